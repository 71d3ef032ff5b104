// The whole screen rendered into the stage and into other offscreens: which
// objects show and how (background area, content by kind, frame, overlays)
// read back as pixels at known places, the thumbnail refreshed from the
// stage renderer with each object's region at the render's zoom, the
// edited screen, the stage and the object regions left as they were by a
// render of any screen, and the path modes that hold back overlays and
// thumbnail.
#include "editor_reset.h"
#include "player/authoring/stage/stage_render.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/stage_text.h"
#include "player/model/command_records.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/interface_fixture.h"
#include "player/model/interface_resources.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/screen_thumbnails.h"
#include "player/shell/program_entry.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/region.h"
#include "player/toolbox/scripted_user.h"
#include "support/player/colour_distance.h"
#include "support/player/scenario_fixture.h"
#include "support/player/stop_request.h"

namespace stage_render_test {
namespace {

using lv6::EditStage;
using lv6::ObjectListAt;
using lv6::PlayerSettings;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

constexpr std::uint32_t kScreenA = 0x224466;
constexpr std::uint32_t kScreenB = 0x664422;
constexpr std::uint32_t kBack = 0xCC2222;
constexpr std::uint32_t kFore = 0x2222CC;
constexpr std::uint32_t kPicture = 0x22CC22;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kInvertedA = 0xFFFFFF ^ kScreenA;
constexpr std::uint16_t kNoId = 65535;
constexpr int kDocumentWidth = 320;
constexpr int kDocumentHeight = 240;
// Where the tests put their object, in scenario units.
const Rect kBounds = MakeRect(40, 40, 120, 100);

tbx::RGBColor Wide(std::uint32_t rgb) {
    const auto c = [rgb](int shift) { return static_cast<std::uint16_t>(((rgb >> shift) & 0xFF) * 0x101); };
    return tbx::RGBColor{c(16), c(8), c(0)};
}

std::uint32_t Mix(std::uint32_t s, std::uint32_t d, double w) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double c = ((s >> shift) & 0xFF) * w + ((d >> shift) & 0xFF) * (1.0 - w);
        out |= static_cast<std::uint32_t>(c + 0.5) << shift;
    }
    return out;
}

std::uint32_t At(const tbx::PixMap* pixels, int h, int v) { return tbx::ReadPixel(pixels, h, v) & 0xFFFFFF; }
bool Near(std::uint32_t a, std::uint32_t b) { return lv6test::ColourDistance(a, b) <= 4; }

// What a probe asks of the pixels of its area (stage coordinates).
enum class Expect { All, None, Some };
struct Probe {
    Rect area;
    std::uint32_t colour;
    Expect expect;
};
Probe Px(int h, int v, std::uint32_t colour) { return Probe{MakeRect(h, v, h + 1, v + 1), colour, Expect::All}; }
Probe NoneOf(const Rect& area, std::uint32_t colour) { return Probe{area, colour, Expect::None}; }
Probe SomeOf(const Rect& area, std::uint32_t colour) { return Probe{area, colour, Expect::Some}; }

void CheckProbes(const tbx::PixMap* pixels, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        int matching = 0;
        int total = 0;
        std::uint32_t first = 0;
        for (int v = p.area.top; v < p.area.bottom; ++v)
            for (int h = p.area.left; h < p.area.right; ++h) {
                const std::uint32_t c = At(pixels, h, v);
                if (total++ == 0) first = c;
                if (Near(c, p.colour)) ++matching;
            }
        SCOPED_TRACE(testing::Message() << std::hex << "colour " << p.colour << std::dec << " in (" << p.area.left
                                        << ", " << p.area.top << ")-(" << p.area.right << ", " << p.area.bottom
                                        << "), first pixel " << std::hex << first);
        switch (p.expect) {
            case Expect::All: EXPECT_EQ(matching, total); break;
            case Expect::None: EXPECT_EQ(matching, 0); break;
            case Expect::Some: EXPECT_GT(matching, 0); break;
        }
    }
}

class StageRenderTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        lv6::SetRuntimeServices(&runtime_);
        Fresh(1.0f);
    }
    void TearDown() override {
        if (lv6::IsEditingPath()) lv6::EndPathEditing();
        if (lv6::IsEditingCommandPath()) lv6::EndCommandPathEditing(false);
        ResetAll();
        lv6::SetRuntimeServices(nullptr);
        ScenarioTest::TearDown();
    }
    static void ResetAll() {
        editorfix::ResetEditor();
        tbx::DisposeRgn(lv6::ScratchRegion);
        lv6::ScratchRegion = nullptr;
        lv6::EditorScreenId = -1;
        lv6::ThePlayerState.currentScreen = -1;
        lv6::ThePlayerState.currentSequence = -1;
    }

public:
    // A new scenario of two screens, A edited, and its stage at the zoom;
    // only media content among the stage flags, no guides or grid.
    void Fresh(float zoom) {
        ResetAll();
        lv6::ResetScenarioState();
        lv6::NewScenario(false);
        seams.Clear();
        lv6::EditZoom = zoom;
        TheScenario.DocumentWidth = kDocumentWidth;
        TheScenario.DocumentHeight = kDocumentHeight;
        TheScenario.DocumentDepth = 32;
        for (std::size_t i = 0; i < 6; ++i) PlayerSettings.Set(settings::StageOptions, std::uint8_t{0}, i);
        PlayerSettings.Set(settings::StageOptions, std::uint8_t{1}, settings::ShowMediaContent);
        PlayerSettings.Set(settings::ShowGuides, std::uint8_t{0});
        PlayerSettings.Set(settings::ShowGrid, std::uint8_t{0});
        PlayerSettings.Set(settings::PlainPlaceholders, std::uint8_t{0});
        ASSERT_NE(lv6::AddSequenceRecord("Main"), nullptr);
        lv6::ScreenRecord* a = lv6::AddScreenRecord(Rect{}, false);
        ASSERT_NE(a, nullptr);
        a->SetBackground(Wide(kScreenA));
        screenA = a->Id();
        lv6::ScreenRecord* b = lv6::AddScreenRecord(Rect{}, false);
        ASSERT_NE(b, nullptr);
        b->SetBackground(Wide(kScreenB));
        screenB = b->Id();
        lv6::EditorScreenId = static_cast<std::int16_t>(screenA);
        lv6::CreateStageOffscreen();
        ASSERT_TRUE(EditStage().stage);
    }

    // An opaque object in the back colour, fore colour kFore, no frame,
    // media, text, region or selection; its index.
    static std::int16_t AddObject(std::uint16_t owner, const Rect& bounds, std::uint32_t back = kBack) {
        lv6::ObjectRecord* object = lv6::AddObjectRecord(owner, bounds, false, false);
        EXPECT_NE(object, nullptr);
        if (!object) return -1;
        object->SetBounds(bounds);
        object->SetCropRect(bounds);
        object->SetBackColor(Wide(back));
        object->SetForeColor(Wide(kFore));
        object->SetTransparent(0);
        object->SetInk(0);
        object->SetBlend(0);
        object->SetFrame(0);
        object->SetHasText(0);
        object->SetTextId(kNoId);
        object->SetMediaId(kNoId);
        object->SetVertexPathId(kNoId);
        object->SetRotation(0);
        object->SetSelected(0);
        object->SetEditorFlag(0);
        object->SetGlobal(0);
        object->SetOwnerIsSequence(0);
        object->SetLayer(0);
        object->SetHidden(0);
        object->SetLinkedObjectId(kNoId);
        object->shapeRegion.Reset();
        return TheScenario.LastObjectIndex;
    }
    std::int16_t AddObjectA(const Rect& bounds = kBounds) const { return AddObject(screenA, bounds); }

    // A media of the kind; image media get a palette picture of w × h
    // whose pixel (x, y) is colour(x, y) (opaque when its top byte is 0).
    static std::uint16_t AddMedia(std::uint16_t kind, bool alpha,
                                  const std::function<std::uint32_t(int, int)>& colour = nullptr) {
        const int w = kBounds.right - kBounds.left;
        const int h = kBounds.bottom - kBounds.top;
        lv6::MediaRecord& media = lv6::MediaListAt(++TheScenario.LastMediaIndex);
        media.Clear();
        const auto id = static_cast<std::uint16_t>(300 + TheScenario.LastMediaIndex);
        media.SetId(id);
        media.SetKind(kind);
        media.SetName("Clip");
        media.SetUseAlpha(alpha ? 1 : 0);
        media.SetNaturalBounds(MakeRect(0, 0, w, h));
        media.SetImageFrame(1);
        if (!colour) return id;
        lv6::ScreenMediaPaletteState& palette = lv6::ScreenMediaPalette();
        lv6::ScreenMediaEntry& entry = palette.entries[static_cast<std::size_t>(++palette.lastIndex)];
        entry.mediaId = static_cast<std::int16_t>(id);
        entry.mediaKind = static_cast<std::int16_t>(kind);
        EXPECT_TRUE(lv6::NewOffscreen(entry.offscreen, MakeRect(0, 0, w, h), 32));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = colour(x, y);
                tbx::WritePixel(entry.offscreen.pixMap(), x, y, (c >> 24) ? c : (0xFF000000u | c));
            }
        return id;
    }
    static std::uint16_t AddGreenImage() {
        return AddMedia(lv6::kMediaImage, false, [](int, int) { return kPicture; });
    }
    // "HHHH" in 24-point black Arial, unsmoothed; the string's id.
    static std::uint16_t AddText() {
        std::string name = "Style";
        lv6::StyleRecord* style = lv6::NewStyle(name);
        EXPECT_NE(style, nullptr);
        if (!style) return kNoId;
        style->SetSize(24);
        style->SetAlignment(0);
        style->SetColor(Wide(kBlack));
        style->SetObjectColor(0);
        style->SetAntiAliased(0);
        lv6::StringRecord* string = lv6::AddStringRecord();
        EXPECT_NE(string, nullptr);
        if (!string) return kNoId;
        string->SetText("HHHH");
        string->SetStyleId(style->Id());
        return string->Id();
    }

    // The regions of the edited screen's objects at the edit zoom, as the
    // stage keeps them.
    void BuildStageRegions() const {
        for (std::int16_t i = 0; i <= TheScenario.LastObjectIndex; ++i)
            if (lv6::IsObjectOnScreen(i, screenA)) lv6::BuildObjectRegion(i, lv6::ZoomFactor());
    }

    static const tbx::PixMap* Stage() { return EditStage().stage.pixMap(); }

    lv6::AuthoringRuntimeServices runtime_;
    std::uint16_t screenA = 0;
    std::uint16_t screenB = 0;
};

// --- One object, in each state ------------------------------------------------

struct ObjectCase {
    const char* name;
    float zoom;
    // Adds what the case draws; the object to leave out when excluded.
    std::function<std::int16_t(StageRenderTest&)> setUp;
    bool excluded;
    std::vector<Probe> probes;
};

TEST_F(StageRenderTest, EachObjectShowsWhatItsStateAndTheFlagsAsk) {
    const Rect inside = MakeRect(42, 42, 118, 98);
    const Rect around = MakeRect(32, 32, 128, 108);
    const auto object = [](StageRenderTest& t) { return t.AddObjectA(); };
    const std::vector<ObjectCase> cases = {
        {"an opaque object paints its background area in its shape",
         1.0f,
         object,
         false,
         {Px(40, 40, kBack), Px(119, 99, kBack), Px(39, 70, kScreenA), Px(120, 70, kScreenA), Px(80, 100, kScreenA)}},
        {"the object left out draws nothing",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetSelected(1);
             return i;
         },
         true,
         {NoneOf(around, kBack), Px(38, 38, kScreenA)}},
        {"an object on a hidden layer shows neither itself nor its handles",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             const std::int16_t layer = lv6::AddLayer();
             lv6::LayerListAt(layer).SetVisible(0);
             ObjectListAt(i).SetLayer(static_cast<std::uint16_t>(layer));
             ObjectListAt(i).SetSelected(1);
             return i;
         },
         false,
         {NoneOf(around, kBack), Px(38, 38, kScreenA)}},
        {"an object of another screen shows neither itself nor its handles",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObject(t.screenB, kBounds);
             ObjectListAt(i).SetSelected(1);
             return i;
         },
         false,
         {NoneOf(around, kBack), Px(38, 38, kScreenA)}},
        {"a kind-1 object of another screen shows on this one, handles and all",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObject(t.screenB, kBounds);
             ObjectListAt(i).SetGlobal(1);
             ObjectListAt(i).SetSelected(1);
             return i;
         },
         false,
         {Px(80, 70, kBack), Px(38, 38, kInvertedA)}},
        {"a transparent object gets no background area; its frame is drawn",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetTransparent(1);
             ObjectListAt(i).SetFrame(2);
             return i;
         },
         false,
         {Px(40, 70, kFore), Px(41, 70, kFore), Px(42, 70, kScreenA), NoneOf(around, kBack)}},
        {"an object whose media uses alpha gets no background area; its picture is drawn",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetMediaId(AddMedia(lv6::kMediaImage, true, [](int x, int) {
                 return x < 40 ? (0xFF000000u | kPicture) : 0x01FFFFFFu;
             }));
             return i;
         },
         false,
         {Px(60, 70, kPicture), Px(110, 70, kScreenA), NoneOf(around, kBack)}},
        {"a frame of 0 draws no frame", 1.0f, object, false, {Px(40, 70, kBack), NoneOf(around, kFore)}},
        {"a frame below 0 draws no frame",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetFrame(0xFFFD);
             return i;
         },
         false,
         {NoneOf(around, kFore)}},
        {"a frame of 3 frames the shape inside with a 3 x 3 pen",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetFrame(3);
             return i;
         },
         false,
         {Px(40, 70, kFore), Px(42, 70, kFore), Px(43, 70, kBack), Px(119, 70, kFore), Px(117, 70, kFore),
          Px(116, 70, kBack), Px(80, 40, kFore), Px(80, 42, kFore), Px(80, 43, kBack), Px(80, 99, kFore),
          Px(80, 97, kFore), Px(80, 96, kBack), Px(39, 70, kScreenA)}},
        {"the frame at zoom -2 keeps its 3 x 3 pen",
         -2.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetFrame(3);
             return i;
         },
         false,
         {Px(20, 35, kFore), Px(22, 35, kFore), Px(23, 35, kBack), Px(59, 35, kFore), Px(56, 35, kBack),
          Px(60, 35, kScreenA)}},
        {"an image's picture covers its background area",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetMediaId(AddGreenImage());
             return i;
         },
         false,
         {Probe{MakeRect(40, 40, 120, 100), kPicture, Expect::All}}},
        {"an unknown media shows only its background area and frame",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetMediaId(999);
             ObjectListAt(i).SetFrame(1);
             return i;
         },
         false,
         {Px(40, 70, kFore), Probe{inside, kBack, Expect::All}}},
        {"text media gets the placeholder's frame and diagonals",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetMediaId(AddMedia(lv6::kMediaText, false));
             return i;
         },
         false,
         {Px(40, 50, kBlack), Px(80, 40, kBlack), SomeOf(MakeRect(78, 68, 83, 73), kBlack), Px(50, 60, kBack)}},
        {"HTML media gets the HTML placeholder",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetMediaId(AddMedia(lv6::kMediaHtml, false));
             return i;
         },
         false,
         {Px(40, 50, kBlack), SomeOf(MakeRect(78, 68, 83, 73), kBlack), Px(50, 60, kBack)}},
        {"a text object shows its text",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetHasText(1);
             ObjectListAt(i).SetTextId(AddText());
             return i;
         },
         false,
         {SomeOf(inside, kBlack)}},
        {"a text object linked to an image shows its text, not the image",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetHasText(1);
             ObjectListAt(i).SetTextId(AddText());
             ObjectListAt(i).SetMediaId(AddGreenImage());
             return i;
         },
         false,
         {SomeOf(inside, kBlack), NoneOf(around, kPicture)}},
        {"a text object without a text id shows neither text nor its image",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetHasText(1);
             ObjectListAt(i).SetMediaId(AddGreenImage());
             return i;
         },
         false,
         {Probe{inside, kBack, Expect::All}}},
        {"blend ink weighs the background area by the blend value",
         1.0f,
         [](StageRenderTest& t) {
             const std::int16_t i = t.AddObjectA();
             ObjectListAt(i).SetInk(32);
             ObjectListAt(i).SetBlend(128);
             return i;
         },
         false,
         {Px(80, 70, Mix(kBack, kScreenA, 128.0 * 256.0 / 65535.0))}},
        {"at zoom 2 the object lies at its doubled rectangle",
         2.0f,
         object,
         false,
         {Px(80, 80, kBack), Px(239, 199, kBack), Px(79, 100, kScreenA), Px(240, 150, kScreenA)}},
        {"at zoom -2 the object lies at its halved rectangle",
         -2.0f,
         object,
         false,
         {Px(20, 20, kBack), Px(59, 49, kBack), Px(60, 40, kScreenA), Px(40, 50, kScreenA)}},
        {"later objects cover earlier ones",
         1.0f,
         [](StageRenderTest& t) {
             t.AddObjectA();
             return AddObject(t.screenA, MakeRect(80, 70, 160, 130), kFore);
         },
         false,
         {Px(60, 60, kBack), Px(100, 80, kFore), Px(150, 120, kFore)}},
    };
    for (const ObjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.zoom);
        const std::int16_t index = c.setUp(*this);
        ASSERT_GE(index, 0);
        BuildStageRegions();
        lv6::RenderStage(c.excluded ? index : std::int16_t{-1});
        CheckProbes(Stage(), c.probes);
    }
}

// --- Media content switched off ------------------------------------------------

TEST_F(StageRenderTest, WithoutMediaContentOnlyBackgroundAreasFramesAndOverlaysShow) {
    struct Case {
        const char* name;
        std::function<void(lv6::ObjectRecord&)> setUp;
    };
    const std::vector<Case> cases = {
        {"an image", [](lv6::ObjectRecord& o) { o.SetMediaId(AddGreenImage()); }},
        {"text media", [](lv6::ObjectRecord& o) { o.SetMediaId(AddMedia(lv6::kMediaText, false)); }},
        {"HTML media", [](lv6::ObjectRecord& o) { o.SetMediaId(AddMedia(lv6::kMediaHtml, false)); }},
        {"a text object",
         [](lv6::ObjectRecord& o) {
             o.SetHasText(1);
             o.SetTextId(AddText());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(1.0f);
        const std::int16_t i = AddObjectA();
        ObjectListAt(i).SetFrame(2);
        ObjectListAt(i).SetSelected(1);
        c.setUp(ObjectListAt(i));
        BuildStageRegions();
        PlayerSettings.Set(settings::StageOptions, std::uint8_t{0}, settings::ShowMediaContent);
        lv6::RenderStage(-1);
        // Inside the frame and clear of the handles.
        CheckProbes(Stage(), {Probe{MakeRect(44, 44, 116, 96), kBack, Expect::All}, Px(41, 50, kFore),
                              Px(38, 38, kInvertedA)});
    }
}

// --- Thumbnails ----------------------------------------------------------------

TEST_F(StageRenderTest, EachRenderRefreshesTheThumbnailFromTheStageRenderer) {
    // 320 x 240 into 180 x 135: 0.5625 thumbnail pixels a document pixel.
    Fresh(-2.0f);
    const std::int16_t plain = AddObjectA();
    // Text media: the runtime's stand-in leaves it to its window.
    const std::int16_t placeholder = AddObject(screenA, MakeRect(200, 40, 280, 100), kFore);
    ObjectListAt(placeholder).SetMediaId(AddMedia(lv6::kMediaText, false));
    BuildStageRegions();
    const Rect stageRegion = tbx::RegionBounds(ObjectListAt(plain).shapeRegion.Get());
    ASSERT_EQ(stageRegion, MakeRect(20, 20, 60, 50));

    lv6::RenderStage(-1);
    ASSERT_EQ(lv6::ScreenThumbnailCount(), 1);
    EXPECT_EQ(seams.CountOf("InvalidateOutlineRect -32767,-32767,32767,32767"), 1u);
    const lv6::Offscreen* thumbnail = lv6::ScreenThumbnailAt(lv6::FindThumbnailIndex(screenA));
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_EQ(thumbnail->world->portRect, MakeRect(0, 0, 180, 135));
    // The whole object at zoom 1, not the quarter its stage region covers:
    // (110, 92) lies outside (40, 40)-(80, 70).
    CheckProbes(thumbnail->pixMap(), {Px(25, 25, kBack), Px(62, 52, kBack), Px(70, 30, kScreenA),
                                      Px(135, 28, kFore)});
    // The zoom and the stage's regions are back.
    EXPECT_EQ(lv6::EditZoom, -2.0f);
    EXPECT_EQ(tbx::RegionBounds(ObjectListAt(plain).shapeRegion.Get()), stageRegion);
}

// At full size a render's thumbnail is the one the thumbnail's own render
// makes, pixel for pixel, whether it comes from the stage or not: an object
// left out of the stage, or a stage region that no longer fits its object,
// is in the thumbnail all the same.
TEST_F(StageRenderTest, AThumbnailAtFullSizeIsTheOneItsOwnRenderMakes) {
    struct Case {
        const char* name;
        bool leftOut;     // the framed object left out of the stage
        bool staleRegion; // the picture's object grown since its region was built
        float zoom;
    };
    const Case cases[] = {
        {"every object in a stage of current regions", false, false, 1.0f},
        {"an object left out of the stage", true, false, 1.0f},
        {"a stage region smaller than its object", false, true, 1.0f},
        {"a stage at another zoom", false, false, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.zoom);
        const std::int16_t framed = AddObjectA(MakeRect(20, 30, 90, 80));
        ObjectListAt(framed).SetFrame(3);
        const std::int16_t picture = AddObjectA(MakeRect(150, 60, 230, 120));
        ObjectListAt(picture).SetMediaId(AddGreenImage());
        const std::int16_t selected = AddObjectA(MakeRect(200, 150, 300, 220));
        ObjectListAt(selected).SetSelected(1);
        BuildStageRegions();
        if (c.staleRegion) ObjectListAt(picture).SetBounds(MakeRect(150, 60, 250, 140));

        lv6::RenderStage(c.leftOut ? framed : std::int16_t{-1});
        const lv6::Offscreen* thumbnail = lv6::ScreenThumbnailAt(lv6::FindThumbnailIndex(screenA));
        ASSERT_NE(thumbnail, nullptr);
        const Rect box = thumbnail->world->portRect;
        std::vector<std::uint32_t> fromRender;
        for (int v = box.top; v < box.bottom; ++v)
            for (int h = box.left; h < box.right; ++h) fromRender.push_back(At(thumbnail->pixMap(), h, v));
        // The grown picture's right part, beyond the region kept: the stage
        // leaves it to the screen, the thumbnail does not.
        if (c.staleRegion) CheckProbes(Stage(), {Px(240, 130, kScreenA)});

        lv6::RefreshScreenThumbnail(screenA);
        int differing = 0;
        std::size_t k = 0;
        for (int v = box.top; v < box.bottom; ++v)
            for (int h = box.left; h < box.right; ++h)
                if (At(thumbnail->pixMap(), h, v) != fromRender[k++]) ++differing;
        EXPECT_EQ(differing, 0);
        // 320 x 240 into 180 x 135: the framed object's middle is its back.
        CheckProbes(thumbnail->pixMap(), {Px(30, 30, kBack)});
    }
}

// A smoothed text object far larger than the scene: its whole picture
// would take 576 MB, which the pixels' limit refuses; the stage and the
// thumbnail each make the part they show, and nothing is said.
TEST_F(StageRenderTest, ALargeTextIsRenderedOnTheStageAndTheThumbnailByTheAreaEachShows) {
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser(user);
    const std::uint16_t text = AddText();
    lv6::StyleListAt(lv6::StyleIndexFromId(lv6::StringListAt(lv6::StringIndexFromId(text)).StyleId()))
        .SetAntiAliased(1);
    PlayerSettings.Set(settings::SmoothText, std::uint8_t{1});
    const std::int16_t large = AddObjectA(MakeRect(-1400, -1400, 1600, 1600));
    ObjectListAt(large).SetHasText(1);
    ObjectListAt(large).SetTextId(text);
    BuildStageRegions();

    const std::int64_t kept = tbx::SetPixelBytesLimit(40 << 20);
    lv6::RenderStage(-1);
    // The scene and its margin of 200, four times over; at zoom 1 the
    // thumbnail is taken from that stage.
    EXPECT_EQ(lv6::StageText().lastPictureRect, MakeRect(4 * 1200, 4 * 1200, 4 * 1920, 4 * 1840));
    // The thumbnail's own render: the document's part alone.
    lv6::RefreshScreenThumbnail(screenA);
    EXPECT_EQ(lv6::StageText().lastPictureRect, MakeRect(4 * 1400, 4 * 1400, 4 * 1720, 4 * 1640));
    tbx::SetPixelBytesLimit(kept);
    EXPECT_TRUE(user.boxes.empty()) << user.boxes.front().text;
    CheckProbes(Stage(), {Px(-150, -150, kBack), Px(300, 200, kBack)});
    const lv6::Offscreen* thumbnail = lv6::ScreenThumbnailAt(lv6::FindThumbnailIndex(screenA));
    ASSERT_NE(thumbnail, nullptr);
    CheckProbes(thumbnail->pixMap(), {Px(5, 5, kBack), Px(170, 125, kBack)});
}

TEST_F(StageRenderTest, TheRuntimeRendersThumbnailsItselfUntilTheEditorInstallsItsRenderer) {
    const std::int16_t placeholder = AddObjectA();
    ObjectListAt(placeholder).SetMediaId(AddMedia(lv6::kMediaText, false));
    lv6::SetRuntimeServices(nullptr);
    lv6::MakeScreenThumbnail(screenA);
    const lv6::Offscreen* thumbnail = lv6::ScreenThumbnailAt(lv6::FindThumbnailIndex(screenA));
    ASSERT_NE(thumbnail, nullptr);
    CheckProbes(thumbnail->pixMap(), {Px(35, 40, kScreenA)});

    lv6::SetRuntimeServices(&runtime_);
    lv6::RefreshScreenThumbnail(screenA);
    CheckProbes(thumbnail->pixMap(), {Px(35, 40, kBack)});
}

// --- Any screen into any offscreen ---------------------------------------------

TEST_F(StageRenderTest, RenderingAnyScreenLeavesTheEditedScreenAndTheStageAsTheyWere) {
    struct Case {
        const char* name;
        bool otherScreen;
        std::uint32_t background;
    };
    for (const Case& c : {Case{"the edited screen", false, kScreenA}, Case{"another screen", true, kScreenB}}) {
        SCOPED_TRACE(c.name);
        Fresh(2.0f);
        const std::int16_t onA = AddObjectA();
        ObjectListAt(onA).SetSelected(1);
        // The text painter makes the screen it draws for the player's.
        const std::int16_t onB = AddObject(screenB, MakeRect(10, 10, 150, 100), kFore);
        ObjectListAt(onB).SetHasText(1);
        ObjectListAt(onB).SetTextId(AddText());
        BuildStageRegions();
        const tbx::RgnHandle regionA = ObjectListAt(onA).shapeRegion.Get();
        const Rect boundsA = tbx::RegionBounds(regionA);
        const std::int16_t offsetH = ObjectListAt(onA).RegionOffsetH();
        const std::int16_t offsetV = ObjectListAt(onA).RegionOffsetV();

        // Every stage pixel coded with its place.
        tbx::PixMap* stage = EditStage().stage.pixMap();
        const Rect stageRect = EditStage().stage.world->portRect;
        const auto code = [](int h, int v) {
            return 0xFF000000u | (static_cast<std::uint32_t>(h) & 0xFFFu) << 12 | (static_cast<std::uint32_t>(v) & 0xFFFu);
        };
        for (int v = stageRect.top; v < stageRect.bottom; ++v)
            for (int h = stageRect.left; h < stageRect.right; ++h) tbx::WritePixel(stage, h, v, code(h, v));
        const tbx::GWorldPtr stageWorld = EditStage().stage.world;

        tbx::ScopedGWorld current{MakeRect(0, 0, 8, 8), 32};
        tbx::GWorldPtr keptWorld = nullptr;
        tbx::GDHandle keptDevice = nullptr;
        tbx::GetGWorld(&keptWorld, &keptDevice);
        tbx::SetGWorld(current.get(), nullptr);
        lv6::ThePlayerState.currentScreen = 7;
        lv6::ThePlayerState.currentSequence = 3;

        lv6::Offscreen work;
        ASSERT_TRUE(lv6::NewOffscreen(
            work, MakeRect(-200, -200, kDocumentWidth + 200, kDocumentHeight + 200), 32));
        lv6::RenderScreenToWorld(work, c.otherScreen ? screenB : screenA);

        tbx::GWorldPtr world = nullptr;
        tbx::GDHandle device = nullptr;
        tbx::GetGWorld(&world, &device);
        EXPECT_EQ(world, current.get());
        tbx::SetGWorld(keptWorld, keptDevice);
        EXPECT_EQ(lv6::EditorScreenId, static_cast<std::int16_t>(screenA));
        EXPECT_EQ(EditStage().stage.world, stageWorld);
        EXPECT_EQ(EditStage().targetOverride, nullptr);
        EXPECT_FALSE(EditStage().rendering);
        EXPECT_EQ(lv6::ThePlayerState.currentScreen, 7);
        EXPECT_EQ(lv6::ThePlayerState.currentSequence, 3);
        int changed = 0;
        for (int v = stageRect.top; v < stageRect.bottom; ++v)
            for (int h = stageRect.left; h < stageRect.right; ++h)
                if (tbx::ReadPixel(stage, h, v) != code(h, v)) ++changed;
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(ObjectListAt(onA).shapeRegion.Get(), regionA);
        EXPECT_EQ(tbx::RegionBounds(regionA), boundsA);
        EXPECT_EQ(ObjectListAt(onA).RegionOffsetH(), offsetH);
        EXPECT_EQ(ObjectListAt(onA).RegionOffsetV(), offsetV);
        EXPECT_EQ(ObjectListAt(onB).shapeRegion.Get(), nullptr);

        // The given screen, at the edit zoom (2), into the offscreen.
        if (c.otherScreen) {
            CheckProbes(work.pixMap(), {Px(4, 4, c.background), Px(21, 21, kFore), Px(298, 198, kFore),
                                        SomeOf(MakeRect(20, 20, 300, 200), kBlack),
                                        NoneOf(MakeRect(20, 20, 300, 200), kBack)});
        } else {
            CheckProbes(work.pixMap(), {Px(4, 4, c.background), Px(90, 90, kBack), Px(235, 195, kBack),
                                        NoneOf(MakeRect(20, 20, 79, 79), kFore)});
        }
        lv6::DisposeOffscreen(work);
    }
}

// A stop asked for by the system ends a render before its next object, so
// that a large screen does not hold the program's end: the stage, its
// thumbnail and a render of the screen elsewhere show the screen without
// its object; with no stop pending the object is drawn in all three.
TEST_F(StageRenderTest, AStopAskedForEndsTheRenderBeforeTheNextObject) {
    AddObjectA();
    BuildStageRegions();
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "a stop asked for" : "no stop");
        std::optional<lv6test::ScopedStopRequest> request;
        if (stop) request.emplace();
        ASSERT_EQ(tbx::StopRequested(), stop);
        const std::uint32_t object = stop ? kScreenA : kBack;

        lv6::RenderStage(-1);
        CheckProbes(Stage(), {Px(40, 40, object), Px(119, 99, object), Px(30, 30, kScreenA)});
        // 320 x 240 into 180 x 135.
        const lv6::Offscreen* thumbnail = lv6::ScreenThumbnailAt(lv6::FindThumbnailIndex(screenA));
        ASSERT_NE(thumbnail, nullptr);
        CheckProbes(thumbnail->pixMap(), {Px(45, 40, object), Px(10, 10, kScreenA)});

        lv6::Offscreen work;
        ASSERT_TRUE(lv6::NewOffscreen(work, MakeRect(0, 0, kDocumentWidth, kDocumentHeight), 32));
        lv6::RenderScreenToWorld(work, screenA);
        CheckProbes(work.pixMap(), {Px(80, 70, object), Px(10, 10, kScreenA)});
        lv6::DisposeOffscreen(work);
    }
}

TEST_F(StageRenderTest, AnotherScreensObjectTakesTheShapeOfItsPathForTheRenderOnly) {
    // A right triangle over the object's rectangle, its right angle at the
    // top-left corner.
    lv6::PathRecord* path = lv6::AddPathRecord();
    ASSERT_NE(path, nullptr);
    const float points[4][2] = {{0, 0}, {80, 0}, {0, 60}, {0, 0}};
    const std::uint8_t kinds[4] = {1, 2, 2, 4};
    for (int i = 0; i < 4; ++i) {
        path->SetPoint(i, points[i][0], points[i][1]);
        path->SetPointKind(i, kinds[i]);
    }
    path->SetLastPoint(3);
    const std::int16_t onB = AddObject(screenB, kBounds);
    ObjectListAt(onB).SetVertexPathId(path->Id());

    lv6::Offscreen work;
    ASSERT_TRUE(lv6::NewOffscreen(work, MakeRect(-200, -200, kDocumentWidth + 200, kDocumentHeight + 200), 32));
    lv6::RenderScreenToWorld(work, screenB);
    CheckProbes(work.pixMap(), {Px(45, 45, kBack), Px(70, 55, kBack), Px(110, 90, kScreenB), Px(4, 4, kScreenB)});
    EXPECT_EQ(ObjectListAt(onB).shapeRegion.Get(), nullptr);
    lv6::DisposeOffscreen(work);
}

// --- Path modes ----------------------------------------------------------------

// Beside the edited object, an object whose dotted frame shows.
const Rect kBeside = MakeRect(150, 40, 220, 100);

// The path modes hold back the selection (the top handle's place, clear of
// what either mode draws) and the thumbnail; the aids the View menu has on
// (every object's dotted frame, here the one beside) stay.
void ExpectNoSelectionNorThumbnail(const lv6test::SeamRecorder& seams) {
    CheckProbes(EditStage().stage.pixMap(),
                {Px(100, 50, kBack), Px(80, 38, kScreenA), SomeOf(MakeRect(160, 40, 210, 41), kBlack),
                 Px(185, 70, kBack)});
    EXPECT_EQ(lv6::ScreenThumbnailCount(), 0);
    EXPECT_FALSE(seams.Called("InvalidateOutlineRect -32767,-32767,32767,32767"));
}

// The screen's own commands show as icons along the stage's top-left,
// under its objects: a render must lay them out and draw them.
TEST_F(StageRenderTest, TheScreensCommandsAreDrawnAsIconsOnTheStage) {
    // An icon sheet of one colour, none of the screen's.
    constexpr std::uint32_t kIcons = 0x33CC99;
    drawfix::WritePicture(dir, "TeskImages.pct", 20 * 18, 13 * 18, [](int, int) { return kIcons; });
    ASSERT_GE(lv6::LoadInterfaceResourcesFrom(dir.path()), 1);
    struct Unload {
        ~Unload() { lv6::UnloadInterfaceResources(); }
    } unload;
    lv6::CommandRecord command;
    command.SetType(9);
    command.SetId(7);
    command.SetScope(lv6::kScopeScreen);
    command.SetOwnerId(screenA);
    command.SetRectParam(MakeRect(-1, -1, -1, -1));
    ASSERT_NE(lv6::AppendCommandRecord(command), nullptr);
    ++TheScenario.LastCommandIndex;
    const auto differing = [](const Rect& area) {
        int count = 0;
        for (int v = area.top; v < area.bottom; ++v)
            for (int h = area.left; h < area.right; ++h) count += !Near(At(Stage(), h, v), kScreenA);
        return count;
    };
    lv6::RenderStage(-1);
    const Rect icon = lv6::CommandListAt(TheScenario.LastCommandIndex).RectParam();
    EXPECT_EQ(icon, MakeRect(2, 2, 20, 20));
    EXPECT_GT(differing(MakeRect(2, 2, 20, 20)), 100);
    CheckProbes(Stage(), {SomeOf(MakeRect(2, 2, 20, 20), kIcons)});
    // Beside the icon, the screen as it is.
    EXPECT_EQ(differing(MakeRect(40, 2, 60, 20)), 0);
}

constexpr std::uint32_t kLabelBack = 0xEEEE99;
constexpr std::uint32_t kLabelText = 0x113311;
constexpr std::uint32_t kGrid = 0x00FF00;

// The labels shown in colours of their own over the grid's dots, every 2
// pixels in a colour of its own; the theme put back at the end.
struct LabelsOverTheGrid {
    LabelsOverTheGrid() : theme(lv6::Interface.theme) {
        lv6::Interface.theme[9] = Wide(kLabelBack);
        lv6::Interface.theme[8] = Wide(kLabelText);
        PlayerSettings.Set(settings::StageOptions, std::uint8_t{1}, settings::ShowLayerLabels);
        PlayerSettings.Set(settings::ShowGrid, std::uint8_t{1});
        PlayerSettings.Set(settings::GridStep, std::int16_t{1});
        PlayerSettings.Set(settings::GuideColor, Wide(kGrid));
    }
    ~LabelsOverTheGrid() { lv6::Interface.theme = theme; }
    LabelsOverTheGrid(const LabelsOverTheGrid&) = delete;
    LabelsOverTheGrid& operator=(const LabelsOverTheGrid&) = delete;
    decltype(lv6::Interface.theme) theme;
};

// The labels come last and whole: over an object drawn after theirs and
// over the grid's dots, each in its own colours.
TEST_F(StageRenderTest, LabelsAreDrawnLastOverLaterObjectsAndTheGrid) {
    const LabelsOverTheGrid aids;
    const std::int16_t a = AddObjectA();
    ObjectListAt(a).SetName("Aa");
    // Drawn after A, over the place of A's label under it.
    const std::int16_t b = AddObjectA(MakeRect(30, 95, 130, 130));
    ObjectListAt(b).SetName("Bb");
    BuildStageRegions();
    lv6::RenderStage(-1);
    // A's label, 2 pixels under its bottom-left corner and 2 in; B's under
    // B. Neither B's paint nor a grid dot shows in them.
    for (const Rect& label : {MakeRect(42, 102, 48, 114), MakeRect(32, 132, 38, 144)}) {
        SCOPED_TRACE(testing::Message() << label.left << "," << label.top);
        CheckProbes(Stage(), {NoneOf(label, kBack), NoneOf(label, kGrid), SomeOf(label, kLabelBack)});
    }
    // Beside them, the grid over B.
    CheckProbes(Stage(), {SomeOf(MakeRect(100, 110, 120, 120), kGrid)});
}

// While a path is edited its squares, which take the presses, come over
// the tags and the grid's dots, which come over everything else.
TEST_F(StageRenderTest, APathsSquaresComeOverTheTagsAndTheGrid) {
    constexpr std::uint32_t kAnchor = 0x756441;
    const LabelsOverTheGrid aids;
    const std::int16_t a = AddObjectA();
    ObjectListAt(a).SetSelected(1);
    // Above A: its tag hangs across A's top-left corner, the path's first
    // square.
    const std::int16_t above = AddObjectA(MakeRect(30, 20, 130, 36));
    ObjectListAt(above).SetName("Bb");
    BuildStageRegions();
    tbx::SetGWorld(EditStage().stage.world, nullptr);
    lv6::ToggleObjectPathEditing();
    ASSERT_TRUE(lv6::IsEditingPath()) << "path editing was not entered";
    lv6::RenderStage(-1);
    const Rect square = MakeRect(36, 36, 44, 44);
    CheckProbes(Stage(), {Probe{square, kAnchor, Expect::All}, SomeOf(MakeRect(44, 38, 50, 50), kLabelBack),
                          SomeOf(MakeRect(60, 60, 80, 80), kGrid)});
}

TEST_F(StageRenderTest, WhileAnObjectPathIsEditedNoSelectionNorThumbnail) {
    PlayerSettings.Set(settings::StageOptions, std::uint8_t{1}, settings::ShowAllFrames);
    const std::int16_t i = AddObjectA();
    ObjectListAt(i).SetSelected(1);
    AddObjectA(kBeside);
    BuildStageRegions();
    lv6::RenderStage(-1);
    CheckProbes(Stage(), {Px(80, 38, kInvertedA)});
    ASSERT_EQ(lv6::ScreenThumbnailCount(), 1);

    lv6::ResetScreenThumbnails();
    seams.Clear();
    // The edited shape is recorded in the current port, as the scene
    // window's is when a person enters the mode.
    tbx::SetGWorld(EditStage().stage.world, nullptr);
    lv6::ToggleObjectPathEditing();
    ASSERT_TRUE(lv6::IsEditingPath()) << "path editing was not entered";
    lv6::RenderStage(-1);
    ExpectNoSelectionNorThumbnail(seams);
}

TEST_F(StageRenderTest, WhileACommandPathIsEditedNoSelectionNorThumbnail) {
    PlayerSettings.Set(settings::StageOptions, std::uint8_t{1}, settings::ShowAllFrames);
    const std::int16_t i = AddObjectA();
    ObjectListAt(i).SetSelected(1);
    AddObjectA(kBeside);
    BuildStageRegions();
    lv6::PathRecord* path = lv6::AddPathRecord();
    ASSERT_NE(path, nullptr);
    path->SetPoint(0, 10.0f, 10.0f);
    path->SetPoint(1, 200.0f, 150.0f);
    path->SetLastPoint(1);
    lv6::CommandRecord command;
    command.SetType(23);
    command.SetId(1);
    command.SetScope(lv6::kScopeScreen);
    command.SetOwnerId(screenA);
    command.SetP(6, path->Id());
    ASSERT_NE(lv6::AppendCommandRecord(command), nullptr);
    ++TheScenario.LastCommandIndex;

    ASSERT_TRUE(lv6::BeginCommandPathEditing(TheScenario.LastCommandIndex));
    ASSERT_TRUE(lv6::IsEditingCommandPath());
    seams.Clear();
    lv6::RenderStage(-1);
    ExpectNoSelectionNorThumbnail(seams);
}

// A motion path shows over the screens its command acts on, and no other:
// the screen's command over that screen, an object's where the object is,
// a sequence's and an every-screen object's over both screens.
TEST_F(StageRenderTest, ACommandsPathShowsOverTheScreensItActsOnOnly) {
    const tbx::RGBColor standard = tbx::StandardColor(tbx::yellowColor);
    const std::uint32_t yellow = static_cast<std::uint32_t>(standard.red >> 8) << 16 |
                                 static_cast<std::uint32_t>(standard.green >> 8) << 8 | (standard.blue >> 8);
    lv6::PathRecord* path = lv6::AddPathRecord();
    ASSERT_NE(path, nullptr);
    path->SetPoint(0, 200.0f, 150.0f);
    path->SetLastPoint(0);
    const std::uint16_t pathId = path->Id();
    const std::uint16_t onB = ObjectListAt(AddObject(screenB, MakeRect(10, 10, 30, 30))).Id();
    const std::int16_t everywhere = AddObjectA(MakeRect(10, 10, 30, 30));
    ObjectListAt(everywhere).SetGlobal(1);
    struct Case {
        const char* what;
        std::uint16_t scope, owner;
        bool onA, onB;
    };
    const Case cases[] = {
        {"screen A's", lv6::kScopeScreen, screenA, true, false},
        {"an object's of screen B", lv6::kScopeObject, onB, false, true},
        {"the sequence's", lv6::kScopeSequence, lv6::ScreenListAt(0).SequenceId(), true, true},
        {"an every-screen object's", lv6::kScopeObject, ObjectListAt(everywhere).Id(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::CommandRecord command;
        command.SetType(23);
        command.SetId(static_cast<std::uint16_t>(TheScenario.LastCommandIndex + 2));
        command.SetScope(c.scope);
        command.SetOwnerId(c.owner);
        command.SetP(6, pathId);
        ASSERT_NE(lv6::AppendCommandRecord(command), nullptr);
        ++TheScenario.LastCommandIndex;
        ASSERT_TRUE(lv6::BeginCommandPathEditing(TheScenario.LastCommandIndex));
        for (const std::uint16_t screen : {screenA, screenB}) {
            lv6::EditorScreenId = static_cast<std::int16_t>(screen);
            lv6::RenderStage(-1);
            const bool shown = screen == screenA ? c.onA : c.onB;
            EXPECT_EQ(Near(At(Stage(), 200, 150), yellow), shown) << "screen " << screen;
        }
        lv6::EndCommandPathEditing(false);
    }
}

// An object of 16,000 pixels each way, whose zoomed edges pass the stage's
// last 16-bit coordinate at 300 % and 400 %: a plain rectangle, a text and
// a turned text each show over the whole scene in their colour (the text's
// letters too) at each of these zooms.
TEST_F(StageRenderTest, AnObjectZoomedPastSixteenBitsIsDrawnOverTheScene) {
    struct Case {
        const char* what;
        bool text;
        std::uint16_t angle;
    };
    for (const Case& c : {Case{"a rectangle", false, 0}, Case{"a text", true, 0}, Case{"a turned text", true, 90}}) {
        for (const float zoom : {2.0f, 3.0f, 4.0f}) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << zoom);
            Fresh(zoom);
            const std::int16_t index = AddObjectA(MakeRect(0, 0, 16000, 16000));
            if (c.text) {
                lv6::ObjectListAt(index).SetHasText(1);
                lv6::ObjectListAt(index).SetTextId(AddText());
                lv6::ObjectListAt(index).SetRotation(c.angle);
            }
            BuildStageRegions();
            lv6::RenderStage(-1);
            const int right = static_cast<int>(kDocumentWidth * zoom);
            const int bottom = static_cast<int>(kDocumentHeight * zoom);
            int letters = 0;
            int screen = 0;
            for (int v = 0; v < bottom; v += 2)
                for (int h = 0; h < right; h += 2) {
                    const std::uint32_t pixel = At(Stage(), h, v);
                    letters += Near(pixel, kBlack);
                    screen += Near(pixel, kScreenA);
                }
            EXPECT_EQ(screen, 0);
            // Laid out from the object's top-left corner, unturned the
            // letters stand in the scene.
            if (c.text && c.angle == 0) {
                EXPECT_GT(letters, 100);
            }
            CheckProbes(Stage(), {Px(right - 1, bottom - 1, kBack)});
        }
    }
}

}  // namespace
}  // namespace stage_render_test
