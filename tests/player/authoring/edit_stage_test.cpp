// The edit view's stage: its rectangle at each zoom and the fall-back when
// it cannot be made, the background a render paints (margin checker in
// its phase, screen colour, keyed skin), and the copies into the scene
// window of the recording frame at the scroll position, cut and clipped,
// with the overlay bracket in stage coordinates.
#include "editor_reset.h"
#include "player/authoring/stage/edit_stage.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/model/interface_fixture.h"
#include "player/model/interface_resources.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/window_skin_settings.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/shell/window_skin.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/region.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/shapes.h"
#include "support/player/scenario_fixture.h"
#include "support/player/window_layer_recorder.h"

namespace edit_stage_test {
namespace {

using lv6::EditStage;
using lv6::PlayerSettings;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

// Not-a-number and infinity are zoom inputs that no size can be computed from; the tests expect
// both to give the same stage as zoom 1.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Expected colours are 24-bit values without alpha, to match what At returns. Fills of a whole
// pixel map add 0xFF000000 themselves.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kScreenColour = 0x224466;
constexpr std::uint32_t kUntouched = 0x0000CC;
// The margin's dark squares take theme colour 35. SetUp writes the theme picture with the same
// fixture function, so expectation and drawing share one source.
const std::uint32_t kMargin = drawfix::ThemeFixtureColor(35);

// Drops the alpha byte, so a comparison tests red, green and blue only. The point is in the pixel
// map's own coordinates, which for the stage start at (-200, -200).
std::uint32_t At(const tbx::PixMap* pixels, int h, int v) { return tbx::ReadPixel(pixels, h, v) & 0xFFFFFF; }

// A colour for every stage point, so that a pixel tells where it came from.
std::uint32_t StagePointCode(int h, int v) {
    // Twelve bits for each coordinate, h above v. Masking turns a negative margin coordinate into
    // its two's complement: -200 becomes 0xF38, so the stage corner (-200, -200) is coded
    // 0xFFF38F38. Codes stay distinct while a stage spans at most 4096 points each way.
    return 0xFF000000u | (static_cast<std::uint32_t>(h) & 0xFFFu) << 12 | (static_cast<std::uint32_t>(v) & 0xFFFu);
}

// Puts recording windows, the editor's authoring services and a scripted user in place of the real
// ones, then builds a document with one edited screen. The globals hold pointers to members of
// this object, so TearDown has to take them out before the members are destroyed.
class EditStageTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ResetAll();
        lv6::SetEditorWindows(&windows);
        lv6::SetAuthoring(&authoring);
        lv6::UnloadInterfaceResources();
        // The picture is one row of square cells, one per theme colour, and x / kThemeCell picks
        // the colour of a cell. Cell 35 therefore holds kMargin.
        ASSERT_TRUE(lv6::LoadThemeColors(drawfix::WritePicture(
            dir, "TeskThemeColors.pct", lv6::kThemeColorCount * lv6::kThemeCell, lv6::kThemeCell,
            [](int x, int) { return drawfix::ThemeFixtureColor(x / lv6::kThemeCell); })));
        // Channels are 16 bits wide; their high bytes 0x22, 0x44 and 0x66 make up kScreenColour.
        const tbx::RGBColor colour{0x2222, 0x4444, 0x6666};
        screenId_ = editorfix::MakeEditedDocument(&colour);
        ASSERT_GE(screenId_, 0);
    }
    // Clears the current port before the reset, so that no world freed from here on is still
    // current. The windows and authoring pointers are replaced while the members they point to are
    // alive, and the base class is torn down last, the reverse of SetUp.
    void TearDown() override {
        tbx::SetPort(nullptr);
        ResetAll();
        lv6::SetEditorWindows(nullptr);
        lv6::SetAuthoring(&seams);
        lv6::UnloadInterfaceResources();
        lv6::PlayerMode = 1;
        ScenarioTest::TearDown();
    }
    static void ResetAll() { editorfix::ResetEditor(); }

    // The stage's port rectangle, in stage coordinates with the scene's corner at (0, 0). Without
    // a stage it is an empty rectangle, so a comparison fails instead of reading through a null
    // world.
    static Rect StageRect() {
        const tbx::GWorldPtr world = EditStage().stage.world;
        return world ? world->portRect : Rect{};
    }
    static const tbx::PixMap* StagePixels() { return EditStage().stage.pixMap(); }
    static tbx::GWorldPtr Window() { return lv6::WindowLayer.scenePort; }

    // The screen shown in a scene window of the frame (own tools window, no
    // rulers: the view is the port less the two bars).
    void ShowScreen(float zoom, const Rect& window) {
        // The reset comes first, as it would otherwise act on the zoom and window set below it.
        // The document from SetUp has to survive it, because screenId_ is used again. Zoom and
        // window rectangle must be in place before the screen is shown, since showing it makes the
        // stage and the window.
        ResetAll();
        lv6::EditZoom = zoom;
        PlayerSettings.Set(settings::WindowRects, window, 1);
        lv6::ShowScreenInSceneWindow(screenId_, false);
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(EditStage().stage);
    }
    // Every stage pixel coded with its point, the window filled.
    static void CodeStageAndClearWindow() {
        // Call this after ShowScreen, which renders the stage and copies it to the window; coding
        // earlier would be painted over. The loops run from the port's negative left and top, so
        // the margin is coded as well as the scene.
        tbx::PixMap* stage = EditStage().stage.pixMap();
        const Rect r = StageRect();
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) tbx::WritePixel(stage, h, v, StagePointCode(h, v));
        tbx::FillPixMap(Window()->pixMap, 0xFF000000u | kUntouched);
    }
    // Widens both bars to -1000..1000 before setting the value, so a test can scroll past the
    // margin's corner at -200, for instance to -700.
    static void ScrollTo(int h, int v) {
        lv6::SetSceneHScroll(-1000, 1000, static_cast<std::int16_t>(h));
        lv6::SetSceneVScroll(-1000, 1000, static_cast<std::int16_t>(v));
    }
    // A picture media of the skin: key colour on the left half, red on the
    // right; enabled with that key.
    void LoadHalfKeyedSkin() {
        // 64 × 48 has the proportions of the 640 × 480 scene, ten scene pixels to one of the
        // picture. The colour change at column 32 therefore falls at scene column 320.
        const std::string path = drawfix::WritePicture(dir, "skin.png", 64, 48,
                                                       [](int x, int) { return x < 32 ? kMagenta : kRed; });
        // Appends the record by raising the last index first. The id is derived from the index, so
        // each call gets a record and id of its own.
        const std::int16_t index = ++TheScenario.LastMediaIndex;
        lv6::MediaRecord& media = lv6::MediaListAt(index);
        media.Clear();
        media.SetId(static_cast<std::uint16_t>(50 + index));
        media.SetKind(lv6::kMediaImage);
        media.SetName("Skin");
        media.SetVariableId(-1);
        tbx::FSSpec spec;
        ASSERT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        lv6::SetMediaFileSpec(index, spec);
        ASSERT_EQ(lv6::LoadWindowSkin(media.Id()), tbx::noErr);
        // Switched on and keyed after the load, so these values hold whatever the load stores. The
        // 16-bit key is the same colour as kMagenta.
        lv6::WindowSkin.enabled = 1;
        lv6::WindowSkin.keyColor = tbx::RGBColor{0xFFFF, 0, 0xFFFF};
    }

    windowfix::RecordingWindows windows;
    lv6::EditorAuthoringServices authoring;
    // Collects the message boxes in boxes, which the tests count to see whether a failure was
    // reported. It must be declared before useUser_, which is constructed from it and, members
    // being destroyed in reverse order, goes first.
    tbx::ScriptedUser user_;
    tbx::ScopedUserBackend useUser_{user_};
    std::int16_t screenId_ = -1;
};

// --- The stage and the zoom ------------------------------------------------------

TEST_F(EditStageTest, TheStageHoldsTheZoomedSceneAndAnUnscaledMargin) {
    struct Case {
        const char* what;
        float zoom;
        Rect stage;
    };
    // Zoom scales the scene only, and 200 pixels are added on each side. At 2 the right edge is
    // 640 × 2 + 200 = 1480; a negative zoom divides, so -2 gives 640 / 2 + 200 = 520. At 60 the
    // scene would be 38400 wide, past the 32767 a 16-bit coordinate holds.
    const Case cases[] = {
        {"natural size", 1.0f, MakeRect(-200, -200, 840, 680)},
        {"half size", -2.0f, MakeRect(-200, -200, 520, 440)},
        {"twice", 2.0f, MakeRect(-200, -200, 1480, 1160)},
        {"zoom 0 reads as 1", 0.0f, MakeRect(-200, -200, 840, 680)},
        {"NaN reads as 1", kNaN, MakeRect(-200, -200, 840, 680)},
        {"infinity reads as 1", kInfinity, MakeRect(-200, -200, 840, 680)},
        {"1e30 reads as 1", 1e30f, MakeRect(-200, -200, 840, 680)},
        {"a stage past 16 bits reads as 1", 60.0f, MakeRect(-200, -200, 840, 680)},
    };
    // Counted before the first stage is made. Each pass must then show exactly one world more,
    // which proves the earlier stage was freed and not just replaced.
    const int worlds = tbx::LiveGWorldCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::EditZoom = c.zoom;
        // Made again for each set-up, the earlier stage freed.
        lv6::CreateStageOffscreen();
        EXPECT_EQ(StageRect(), c.stage);
        EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 1);
        ASSERT_NE(StagePixels(), nullptr);
        EXPECT_EQ(StagePixels()->pixelSize, 32);  // the display's depth
    }
    // An unusable zoom is read as 1 quietly; it is not the failure that puts up a box.
    EXPECT_TRUE(user_.boxes.empty());
    lv6::ResetEditStage();
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
}

TEST_F(EditStageTest, ScalingTruncatesEachEdgeTowardZero) {
    struct Case {
        float zoom;
        int scenario;
        int stage;
    };
    // Truncation, not flooring: 1.5 × -3 = -4.5 gives -4, and -100 / 3 gives -33. The two signs
    // are paired because flooring would differ only on the negative one.
    const Case cases[] = {
        {1.5f, 3, 4}, {1.5f, -3, -4}, {-3.0f, 100, 33}, {-3.0f, -100, -33}, {2.0f, 7, 14},
        {0.0f, 100, 100}, {kNaN, 100, 100}, {1e30f, 100, 100}, {-kInfinity, 100, 100},
    };
    for (const Case& c : cases) {
        lv6::EditZoom = c.zoom;
        EXPECT_EQ(lv6::StageScale(c.scenario), c.stage) << c.zoom << " " << c.scenario;
    }
    // Edge by edge: scaling the width 3 would put the right edge at 5.
    lv6::EditZoom = 1.5f;
    // Left 1.5 becomes 1, top -4.5 becomes -4, right is exactly 6 and bottom 4.5 becomes 4.
    EXPECT_EQ(lv6::StageScaleRect(MakeRect(1, -3, 4, 3)), MakeRect(1, -4, 6, 4));
    // Unscaling truncates too, so it does not undo scaling: 3 scales to 4, but 4 / 1.5 = 2.67
    // comes back as 2. Likewise 100 scales to 33 and returns as 99 below.
    EXPECT_EQ(lv6::StageUnscale(4), 2);
    lv6::EditZoom = -3.0f;
    EXPECT_EQ(lv6::StageUnscale(33), 99);
}

TEST_F(EditStageTest, AStageThatCannotBeMadeFallsBackTo640By480Once) {
    struct Case {
        const char* what;
        float zoom;
        std::int16_t width;
        std::int16_t height;
        bool fails;
        Rect stage;
    };
    // A stage fails when its right or bottom edge does not pass -200. Width -300 at twice puts the
    // right edge at -600 + 200 = -400, and width -400 at natural size puts it at exactly -200,
    // which is empty. The zoom outlives the fall-back: the first case ends with a 640 × 480 scene
    // at twice its size.
    const Case cases[] = {
        {"width -300 at twice", 2.0f, -300, 480, true, MakeRect(-200, -200, 1480, 1160)},
        {"width -400 at natural size", 1.0f, -400, 480, true, MakeRect(-200, -200, 840, 680)},
        {"height -500 at natural size", 1.0f, 640, -500, true, MakeRect(-200, -200, 840, 680)},
        // The margin still leaves 100 pixels: made as asked.
        {"width -300 at natural size", 1.0f, -300, 480, false, MakeRect(-200, -200, -100, 680)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::ResetEditStage();
        user_.boxes.clear();
        // 800 × 600 differs from the scenario's size and from the fall-back. The checks below can
        // thus tell settings left alone from settings overwritten with 640 × 480.
        PlayerSettings.Set(settings::DocumentWidth, std::int16_t{800});
        PlayerSettings.Set(settings::DocumentHeight, std::int16_t{600});
        TheScenario.DocumentWidth = c.width;
        TheScenario.DocumentHeight = c.height;
        lv6::EditZoom = c.zoom;
        lv6::CreateStageOffscreen();
        EXPECT_EQ(StageRect(), c.stage);
        // One box for a failure, although the stage is made a second time at the fall-back size.
        EXPECT_EQ(user_.boxes.size(), c.fails ? 1u : 0u);
        EXPECT_EQ(PlayerSettings.Get(settings::DocumentWidth), c.fails ? 640 : 800);
        EXPECT_EQ(PlayerSettings.Get(settings::DocumentHeight), c.fails ? 480 : 600);
        EXPECT_EQ(TheScenario.DocumentWidth, c.fails ? 640 : c.width);
        EXPECT_EQ(TheScenario.DocumentHeight, c.fails ? 480 : c.height);
    }
}

// --- A render's background ---------------------------------------------------

TEST_F(EditStageTest, ARenderPaintsTheMarginCheckerTheScreenColourAndTheKeyedSkin) {
    struct Case {
        const char* what;
        float zoom;
        int sceneRight;
        int sceneBottom;
    };
    const Case cases[] = {
        {"natural size", 1.0f, 640, 480},
        {"half size", -2.0f, 320, 240},
        {"twice", 2.0f, 1280, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::EditZoom = c.zoom;
        // No window is shown in this test, so the edited screen is named directly; the render
        // takes its background colour from it.
        lv6::EditorScreenId = screenId_;
        lv6::CreateStageOffscreen();
        tbx::ScopedGWorld caller(MakeRect(0, 0, 4, 4), 32);
        tbx::SetGWorld(caller.get(), nullptr);

        // Begin makes the stage the current port and End puts the caller's back. The small caller
        // world is there so that the return can be told from a port that was simply left alone.
        lv6::BeginStageRender();
        EXPECT_EQ(tbx::GetPort(), EditStage().stage.world);
        lv6::EndStageRender();
        EXPECT_EQ(tbx::GetPort(), caller.get());

        const tbx::PixMap* stage = StagePixels();
        // The checker starts with a white pixel at the margin's corner (the
        // pattern 0x55, 0xAA, ...), so both neighbours are the margin colour.
        EXPECT_EQ(At(stage, -200, -200), kWhite);
        // In all the margin probes white falls where h + v is even and the margin colour where it
        // is odd. The pattern's phase is thus tied to stage coordinates and does not shift with
        // the zoom.
        EXPECT_EQ(At(stage, -199, -200), kMargin);
        EXPECT_EQ(At(stage, -200, -199), kMargin);
        EXPECT_EQ(At(stage, -199, -199), kWhite);
        EXPECT_EQ(At(stage, -1, 0), kMargin);
        EXPECT_EQ(At(stage, 0, -1), kMargin);
        EXPECT_EQ(At(stage, c.sceneRight, 0), kWhite);
        EXPECT_EQ(At(stage, c.sceneRight + 1, 0), kMargin);
        // The last pixel of the stage, which shows that the checker reaches the far corner.
        EXPECT_EQ(At(stage, c.sceneRight + 199, c.sceneBottom + 199), kWhite);
        // The scene, every corner.
        EXPECT_EQ(At(stage, 0, 0), kScreenColour);
        EXPECT_EQ(At(stage, c.sceneRight - 1, 0), kScreenColour);
        EXPECT_EQ(At(stage, 0, c.sceneBottom - 1), kScreenColour);
        EXPECT_EQ(At(stage, c.sceneRight - 1, c.sceneBottom - 1), kScreenColour);
        EXPECT_EQ(At(stage, 1, c.sceneBottom), kMargin);
    }

    // The skin over the scene: its key colour lets the screen colour show.
    LoadHalfKeyedSkin();
    lv6::EditZoom = 1.0f;
    lv6::CreateStageOffscreen();
    lv6::BeginStageRender();
    lv6::EndStageRender();
    // Picture column 31 covers scene columns 310 to 319 and column 32 starts at 320, so 319 and
    // 320 are the two sides of the key's edge.
    EXPECT_EQ(At(StagePixels(), 0, 0), kScreenColour);
    EXPECT_EQ(At(StagePixels(), 319, 479), kScreenColour);
    EXPECT_EQ(At(StagePixels(), 320, 0), kRed);
    EXPECT_EQ(At(StagePixels(), 639, 479), kRed);
    EXPECT_EQ(At(StagePixels(), 640, 0), kWhite);  // none in the margin

    // A world standing in for the stage (a thumbnail's) gets the render,
    // the stage nothing.
    tbx::ScopedGWorld thumbnail(MakeRect(-200, -200, 840, 680), 32);
    // Wipes the earlier render, so that anything drawn into the stage instead of the override
    // would show.
    tbx::FillPixMap(EditStage().stage.pixMap(), 0xFF000000u | kUntouched);
    EditStage().targetOverride = thumbnail.get();
    lv6::BeginStageRender();
    EXPECT_EQ(tbx::GetPort(), thumbnail.get());
    lv6::EndStageRender();
    // The override is a plain pointer to a local world. It stays set until End has run and is
    // cleared before that world is destroyed.
    EditStage().targetOverride = nullptr;
    EXPECT_EQ(At(thumbnail.pixels(), -199, -200), kMargin);
    EXPECT_EQ(At(thumbnail.pixels(), 0, 0), kScreenColour);
    EXPECT_EQ(At(thumbnail.pixels(), 639, 0), kRed);
    EXPECT_EQ(At(StagePixels(), -199, -200), kUntouched);
    EXPECT_EQ(At(StagePixels(), 0, 0), kUntouched);
}

TEST_F(EditStageTest, WithoutAStageRendersAndCopiesDoNothing) {
    ShowScreen(1.0f, MakeRect(0, 0, 400, 300));
    // Frees the stage but keeps the window, so the calls below have a place to draw and nothing to
    // draw from.
    lv6::ResetEditStage();
    tbx::FillPixMap(Window()->pixMap, 0xFF000000u | kUntouched);
    tbx::ScopedGWorld caller(MakeRect(0, 0, 4, 4), 32);
    tbx::SetGWorld(caller.get(), nullptr);
    const int regions = tbx::LiveRegionCount();

    lv6::BeginStageRender();
    EXPECT_EQ(tbx::GetPort(), caller.get());
    // The flag stays clear when Begin finds no stage, and the End that follows must leave the
    // caller's port alone.
    EXPECT_FALSE(EditStage().rendering);
    lv6::EndStageRender();
    EXPECT_EQ(tbx::GetPort(), caller.get());
    lv6::UpdateSceneWindow(0xC);
    EXPECT_EQ(tbx::GetPort(), caller.get());
    // First, middle and last pixel of the view, which is the 400 × 300 port less 16 pixels for
    // each bar.
    for (const auto& [h, v] : {std::pair{0, 0}, std::pair{200, 150}, std::pair{383, 283}})
        EXPECT_EQ(At(Window()->pixMap, h, v), kUntouched) << h << "," << v;
    EXPECT_EQ(tbx::LiveRegionCount(), regions);
    EXPECT_EQ(lv6::ClipStackDepth(), 0);
    EXPECT_TRUE(user_.boxes.empty());
}

// --- Into the scene window -----------------------------------------------------

TEST_F(EditStageTest, ShowingAScreenRendersTheStageAndCopiesItIntoTheWindow) {
    ShowScreen(1.0f, MakeRect(0, 0, 400, 300));
    // The bars start at (0, 0): the scene's corner at the window's.
    const tbx::PixMap* window = Window()->pixMap;
    EXPECT_EQ(At(window, 0, 0), kScreenColour);
    EXPECT_EQ(At(window, 383, 283), kScreenColour);
    // Scrolled to the bars' minimum the margin's corner shows, in phase.
    ScrollTo(-200, -200);
    // A window pixel shows the stage point at its own position plus the scroll. With -200 both
    // ways, (199, 200) shows stage (-1, 0) in the margin and (200, 200) shows the scene's corner.
    lv6::UpdateSceneWindow(8);
    EXPECT_EQ(At(window, 0, 0), kWhite);
    EXPECT_EQ(At(window, 1, 0), kMargin);
    EXPECT_EQ(At(window, 199, 200), kMargin);
    EXPECT_EQ(At(window, 200, 200), kScreenColour);
}

TEST_F(EditStageTest, ACopyShowsTheStageAtTheScrollPositionCutAndClipped) {
    // A window pixel, and whether the copy should have reached it. Pixels not reached must keep
    // the fill colour.
    struct Probe {
        int h;
        int v;
        bool shown;
    };
    struct Case {
        const char* what;
        float zoom;
        Rect window;
        int h;
        int v;
        Rect asked;    // empty: the view, through the shell's update
        Rect visible;  // empty: the whole port
        Rect hidden;   // taken out of the visible region
        std::vector<Probe> probes;
    };
    // Probes sit in pairs on either side of an edge. The cut is measured from the window's corner,
    // not the scene's: at zoom -2 it lies at 320 + 800 = 1120 across and 240 + 800 = 1040 down,
    // although the stage itself runs on to 520 + 700 = 1220. In the last case the hole takes out
    // columns 100 to 149, so 99 and 150 are drawn.
    const Case cases[] = {
        {"window (0, 0) shows the margin's corner",
         1.0f, MakeRect(0, 0, 400, 300), -200, -200, Rect{}, Rect{}, Rect{},
         {{0, 0, true}, {383, 283, true}, {384, 0, false}, {0, 284, false}}},
        // The stage reaches window (1220, 1140); the copy stops 800 past the
        // zoomed scene (320 × 240).
        {"cut 800 past the zoomed scene",
         -2.0f, MakeRect(0, 0, 1400, 1200), -700, -700, Rect{}, Rect{}, Rect{},
         {{1119, 600, true}, {1120, 600, false}, {1219, 600, false}, {600, 1039, true}, {600, 1040, false},
          {600, 1139, false}}},
        {"nothing of a rectangle wholly past the cut",
         -2.0f, MakeRect(0, 0, 1400, 1200), -700, -700, MakeRect(1150, 600, 1250, 700), Rect{}, Rect{},
         {{1150, 600, false}, {1219, 699, false}}},
        {"only the rectangle asked for",
         1.0f, MakeRect(0, 0, 400, 300), -100, -50, MakeRect(10, 20, 50, 60), Rect{}, Rect{},
         {{10, 20, true}, {49, 59, true}, {9, 20, false}, {50, 20, false}, {10, 60, false}}},
        {"only what is visible of the window",
         2.0f, MakeRect(0, 0, 400, 300), 0, 0, Rect{}, MakeRect(0, 0, 300, 200), MakeRect(100, 50, 150, 80),
         {{99, 60, true}, {100, 50, false}, {149, 79, false}, {150, 79, true}, {300, 10, false}, {10, 200, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowScreen(c.zoom, c.window);
        // After the screen is shown and before the copy under test, so each coded pixel in the
        // window can only come from that copy.
        CodeStageAndClearWindow();
        ScrollTo(c.h, c.v);
        tbx::GWorldPtr window = Window();
        // Sets the visible region directly, as if other windows covered part of this one. An empty
        // rectangle leaves the region as the window has it.
        if (!tbx::EmptyRect(c.visible)) {
            tbx::RectRgn(window->visRgn, c.visible);
            const tbx::RgnHandle hole = tbx::NewRgn();
            tbx::RectRgn(hole, c.hidden);
            tbx::DiffRgn(window->visRgn, hole, window->visRgn);
            tbx::DisposeRgn(hole);
        }
        // A clip of the window's own, kept by the copy.
        tbx::SetPort(window);
        // Larger than any window in the table, so it cuts nothing, yet it differs from the port's
        // own rectangle and a lost clip would be noticed.
        tbx::ClipRect(MakeRect(0, 0, 5000, 5000));
        const tbx::RgnHandle clip = tbx::NewRgn();
        tbx::GetClip(clip);
        tbx::ScopedGWorld caller(MakeRect(0, 0, 4, 4), 32);
        tbx::SetGWorld(caller.get(), nullptr);
        // Taken once the test's own regions and worlds exist, so a later difference can come only
        // from the copy.
        const int regions = tbx::LiveRegionCount();

        if (tbx::EmptyRect(c.asked)) lv6::UpdateSceneWindow(8);
        else lv6::CopyStageToSceneWindow(c.asked);

        for (const Probe& p : c.probes) {
            // Window point plus scroll gives the stage point. In the first case (383, 283)
            // scrolled by -200 must carry the code of (183, 83).
            const std::uint32_t expected = p.shown ? StagePointCode(p.h + c.h, p.v + c.v) & 0xFFFFFF : kUntouched;
            EXPECT_EQ(At(window->pixMap, p.h, p.v), expected) << p.h << "," << p.v;
        }
        EXPECT_EQ(tbx::GetPort(), caller.get());
        EXPECT_EQ(tbx::LiveRegionCount(), regions);
        EXPECT_EQ(lv6::ClipStackDepth(), 0);
        EXPECT_TRUE(tbx::EqualRgn(window->clipRgn, clip));
        EXPECT_TRUE(user_.boxes.empty());
        tbx::DisposeRgn(clip);
    }
}

TEST_F(EditStageTest, TheOverlayBracketDrawsInStageCoordinatesAndPutsTheClipBack) {
    ShowScreen(1.0f, MakeRect(0, 0, 400, 300));
    ScrollTo(-200, -150);
    tbx::GWorldPtr window = Window();
    tbx::FillPixMap(window->pixMap, 0xFF000000u | kUntouched);
    tbx::SetPort(window);
    const tbx::RgnHandle found = tbx::NewRgn();
    tbx::GetClip(found);
    // This count includes found. Once found is disposed of, a clean end is regions - 1, which is
    // the figure used from there on.
    const int regions = tbx::LiveRegionCount();

    lv6::BeginSceneOverlay();
    // The origin moves to the scroll position while the size stays 400 × 300. Stage (0, 0) then
    // lies 200 across and 150 down in the window, where the red square is looked for after the
    // end.
    EXPECT_EQ(window->portRect, MakeRect(-200, -150, 200, 150));
    const tbx::RGBColor red{0xFFFF, 0, 0};
    tbx::RGBForeColor(&red);
    const Rect stageSquare = MakeRect(0, 0, 10, 10);
    tbx::PaintRect(&stageSquare);
    tbx::ForeColor(tbx::blackColor);
    // Narrows the clip inside the bracket, so that the end has something to undo.
    tbx::ClipRect(MakeRect(0, 0, 1, 1));
    lv6::EndSceneOverlay();

    EXPECT_EQ(window->portRect, MakeRect(0, 0, 400, 300));
    EXPECT_EQ(At(window->pixMap, 200, 150), kRed);
    EXPECT_EQ(At(window->pixMap, 209, 159), kRed);
    EXPECT_EQ(At(window->pixMap, 199, 150), kUntouched);
    EXPECT_EQ(At(window->pixMap, 210, 159), kUntouched);
    EXPECT_EQ(At(window->pixMap, 0, 0), kUntouched);
    // The clip the bracket found is back, and nothing is kept.
    EXPECT_TRUE(tbx::EqualRgn(window->clipRgn, found));
    tbx::DisposeRgn(found);
    EXPECT_EQ(EditStage().overlayClip, nullptr);
    EXPECT_EQ(tbx::LiveRegionCount(), regions - 1);

    // Not nested: a second begin replaces the kept clip, without a leak.
    tbx::ClipRect(MakeRect(0, 0, 50, 50));
    // Keeps the 50 × 50 clip. The second begin below finds the 20 × 20 one and keeps that in its
    // place, so a single end brings back 20 × 20 and the first is gone for good.
    lv6::BeginSceneOverlay();
    tbx::ClipRect(MakeRect(0, 0, 20, 20));
    lv6::BeginSceneOverlay();
    tbx::ClipRect(MakeRect(0, 0, 1, 1));
    lv6::EndSceneOverlay();
    const tbx::RgnHandle expected = tbx::NewRgn();
    tbx::RectRgn(expected, MakeRect(0, 0, 20, 20));
    EXPECT_TRUE(tbx::EqualRgn(window->clipRgn, expected));
    tbx::DisposeRgn(expected);
    EXPECT_EQ(tbx::LiveRegionCount(), regions - 1);
    // An end without a begin only moves the origin back.
    lv6::EndSceneOverlay();
    EXPECT_EQ(window->portRect, MakeRect(0, 0, 400, 300));
    EXPECT_EQ(tbx::LiveRegionCount(), regions - 1);
}

}  // namespace
}  // namespace edit_stage_test
