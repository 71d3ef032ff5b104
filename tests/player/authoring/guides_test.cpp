// The edit view's drawing aids: the guide table (cleared with the
// preferences, read from a plain file's block, whole or not at all), the
// guides and grid a render draws into the stage, and the rulers drawn into
// the scene window of the recording frame after each copy, with our own
// ruler pictures and without any.
#include "editor_reset.h"
#include "player/authoring/stage/guides_rulers.h"

#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/model/interface_fixture.h"
#include "player/model/interface_resources.h"
#include "player/model/plain_reader.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/runtime/runtime_services.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/region.h"
#include "player/toolbox/scripted_user.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"
#include "support/player/window_layer_recorder.h"

namespace guides_test {
namespace {

using lv6::Guides;
using lv6::PlayerSettings;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

// The 24-bit form of kGuideColour as At reads it back: the high byte of each 16-bit channel, so
// FFFF, 0000, 8080 give FF, 00, 80. Change the two together.
constexpr std::uint32_t kGuide = 0xFF0080;
constexpr tbx::RGBColor kGuideColour{0xFFFF, 0x0000, 0x8080};
// A fill colour that nothing these tests draw uses, so a pixel still holding it was not drawn on
// since the fill.
constexpr std::uint32_t kUntouched = 0x0000CC;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// Drops the top byte, so pixels filled with FF there compare equal to the 24-bit constants.
// Coordinates are the pixel map's own, which in a stage run negative in the left and top margins.
std::uint32_t At(const tbx::PixMap* pixels, int h, int v) { return tbx::ReadPixel(pixels, h, v) & 0xFFFFFF; }

// Counts matching pixels in the rectangle, its right and bottom edges excluded. A total over the
// whole stage also catches stray drawing that checks of single points would miss.
int CountOf(const tbx::PixMap* pixels, const Rect& r, std::uint32_t colour) {
    int n = 0;
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h) n += At(pixels, h, v) == colour;
    return n;
}

// Four bytes a slot, as a plain file of the given byte order holds them.
std::string Slot(std::int16_t position, std::uint8_t orientation, std::uint8_t spare, bool bigEndian) {
    // Made unsigned before the shift, so a negative position splits into its two's complement
    // bytes: -50 is FFCE, high byte FF, low byte CE.
    const auto word = static_cast<std::uint16_t>(position);
    const char low = static_cast<char>(word & 0xFF);
    const char high = static_cast<char>(word >> 8);
    // The byte order touches the two position bytes alone; orientation and spare follow as single
    // bytes in either order.
    std::string slot = bigEndian ? std::string{high, low} : std::string{low, high};
    return slot + static_cast<char>(orientation) + static_cast<char>(spare);
}

// Slot 0 at 100, slot 1 at -50 horizontal, the rest empty.
std::string Block(bool bigEndian) {
    std::string block = Slot(100, 0, 0x11, bigEndian) + Slot(-50, 3, 0x22, bigEndian);
    for (int slot = 2; slot < lv6::kGuideSlots; ++slot) block += Slot(lv6::kNoGuide, 0, 0, bigEndian);
    return block;
}

// Runs each test on a fresh 640 × 480 document with one screen, a recording window layer and the
// real authoring services. Tests either render into an offscreen stage with Render, or show the
// screen in a scene window with ShowWithRulers and read the window's pixels.
class GuidesTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        // Reset comes before the installs and settings below, so leftovers of an earlier suite are
        // gone before this test's own state is built.
        ResetAll();
        lv6::SetEditorWindows(&windows);
        lv6::SetAuthoring(&authoring);
        PlayerSettings.Set(settings::GuideColor, kGuideColour);
        PlayerSettings.Set(settings::GridStep, std::int16_t{10});
        const tbx::RGBColor colour{0x2222, 0x4444, 0x6666};
        screenId_ = editorfix::MakeEditedDocument(&colour);
        // Render and ShowWithRulers both work on this screen, so a test cannot go on with the -1
        // that means it was not made.
        ASSERT_GE(screenId_, 0);
    }
    void TearDown() override {
        // No port is current while the resets run, so the current port cannot name a stage or
        // window that they let go.
        tbx::SetPort(nullptr);
        ResetAll();
        // The window recorder and the services are members of this object, so the global pointers
        // to them must be replaced before it is destroyed, and after the resets that may still use
        // them.
        lv6::SetEditorWindows(nullptr);
        lv6::SetAuthoring(&seams);
        lv6::SetRuntimeServices(nullptr);
        // Undoes what a test may have installed through InstallAuthoringServices, so default
        // preferences do not go on clearing the guide table in later suites.
        lv6::SetClearGuidesHandler(nullptr);
        lv6::PlayerMode = 1;
        ScenarioTest::TearDown();
    }
    static void ResetAll() {
        editorfix::ResetEditor();
        // The ruler pictures are not part of the editor's reset. Left loaded, they would spoil the
        // test that expects strips without pictures.
        lv6::UnloadInterfaceResources();
    }

    // A render of the shown screen into a fresh stage, through the services.
    void Render(float zoom) {
        // A negative zoom is a divisor: 2 is twice the size, -2 half, -100 a hundredth. Zoom and
        // document size must be set before the stage is made, since its bounds follow from them.
        lv6::EditZoom = zoom;
        lv6::EditorScreenId = screenId_;
        lv6::CreateStageOffscreen();
        // A failed assertion leaves this helper, not the calling test, which then carries on to
        // its own checks.
        ASSERT_TRUE(lv6::EditStage().stage);
        authoring.RenderStage(-1);
    }
    // Fetch this again after each Render, which makes a new stage; a pointer kept from before may
    // refer to the old one.
    static const tbx::PixMap* Stage() { return lv6::EditStage().stage.pixMap(); }
    // The stage's origin is the scene's top left corner, with a margin of 200 stage pixels on all
    // sides at any zoom. At full size a 640 × 480 document gives (-200, -200)-(840, 680).
    static Rect StageRect() { return lv6::EditStage().stage.world->portRect; }

    // The screen in a 400 × 300 scene window with the rulers on; the view
    // is the port less the rulers' strips and the two bars.
    void ShowWithRulers() {
        PlayerSettings.Set(settings::ShowRulers, std::uint8_t{1});
        PlayerSettings.Set(settings::WindowRects, MakeRect(0, 0, 400, 300), 1);
        lv6::ShowScreenInSceneWindow(screenId_, false);
        ASSERT_NE(Window(), nullptr);
        Rect view;
        lv6::GetSceneViewRect(&view);
        // 13 pixels go to each ruler strip at the left and top, and 16 to each bar at the right
        // and bottom: 400 - 16 = 384 and 300 - 16 = 284.
        ASSERT_EQ(view, MakeRect(13, 13, 384, 284));
    }
    static tbx::GWorldPtr Window() { return lv6::WindowLayer.scenePort; }
    // The scroll value is the stage coordinate at the window's own left or top edge, not at the
    // view's: scrolled to -200, stage 0 lies at window x 200. The wide range leaves room for the
    // values the tests use.
    static void ScrollTo(int h, int v) {
        lv6::SetSceneHScroll(-1000, 1000, static_cast<std::int16_t>(h));
        lv6::SetSceneVScroll(-1000, 1000, static_cast<std::int16_t>(v));
    }
    static void LoadOurRulers() {
        ASSERT_TRUE(lv6::LoadInterfacePicture(LV6_RUNTIME_DIR "/Modules/Interface/TeskRulerH.pct",
                                              lv6::Interface.horizontalRuler));
        ASSERT_TRUE(lv6::LoadInterfacePicture(LV6_RUNTIME_DIR "/Modules/Interface/TeskRulerV.pct",
                                              lv6::Interface.verticalRuler));
    }

    windowfix::RecordingWindows windows;
    lv6::EditorAuthoringServices authoring;
    tbx::ScriptedUser user_;
    // Declared after user_, which it is built from, and so destroyed before it.
    tbx::ScopedUserBackend useUser_{user_};
    std::int16_t screenId_ = -1;
};

// --- The table ---------------------------------------------------------------

TEST_F(GuidesTest, ThePreferencesClearThePositionsAndKeepTheOtherBytes) {
    // At start every slot is empty.
    for (int slot = 0; slot < lv6::kGuideSlots; ++slot) EXPECT_EQ(Guides().Position(slot), lv6::kNoGuide) << slot;

    // Gives all slots a position, alternating orientations and a marked spare byte, so that
    // clearing too much shows as clearly as clearing too little. A slot is two position bytes, the
    // orientation, then the spare.
    for (int slot = 0; slot < lv6::kGuideSlots; ++slot) {
        Guides().SetPosition(slot, static_cast<std::int16_t>(slot * 3));
        Guides().SetOrientation(slot, static_cast<std::uint8_t>(slot & 1));
        Guides().bytes[static_cast<std::size_t>(4 * slot + 3)] = 0x5A;
    }
    // The preferences reach the table once the services are installed.
    lv6::SetDefaultPreferences();
    // Slot 100 still holds 100 × 3: without the installed handler the default preferences leave
    // the guides alone.
    EXPECT_EQ(Guides().Position(100), 300);
    lv6::InstallAuthoringServices();
    lv6::SetDefaultPreferences();
    for (int slot = 0; slot < lv6::kGuideSlots; ++slot) {
        EXPECT_EQ(Guides().Position(slot), lv6::kNoGuide) << slot;
        EXPECT_EQ(Guides().Orientation(slot), slot & 1) << slot;
        EXPECT_EQ(Guides().bytes[static_cast<std::size_t>(4 * slot + 3)], 0x5A) << slot;
    }
}

// The same big-endian bytes are read under five byte orders. Orders 1 and 2 swap the positions;
// the others, a negative one included, keep them as they lie in the file.
TEST_F(GuidesTest, AWholeBlockReplacesTheTableSwappedForByteOrdersOneAndTwo) {
    struct Case {
        std::int16_t byteOrder;
        std::int16_t position;  // of slot 0, read as 00 64
    };
    // 0x6400 read; swapped it is 100.
    const Case cases[] = {{0, 0x6400}, {1, 100}, {2, 100}, {3, 0x6400}, {-1, 0x6400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byteOrder);
        lv6::ResetGuides();
        std::string block = Block(true);
        // The five extra bytes stand for the next block; exactly these must be left once the
        // guides are read.
        const std::int16_t ref = OpenFileOf(block + "after");
        EXPECT_EQ(lv6::ReadGuides(ref, c.byteOrder), tbx::noErr);
        EXPECT_EQ(Guides().Position(0), c.position);
        // Orientation and spare bytes as read, in either order.
        EXPECT_EQ(Guides().Orientation(0), 0);
        EXPECT_EQ(Guides().bytes[3], 0x11);
        EXPECT_EQ(Guides().Orientation(1), 3);
        EXPECT_EQ(Guides().bytes[7], 0x22);
        // -50 is stored as FF CE and reads as CEFF when not swapped. Likewise the empty mark
        // -10000, stored as D8 F0, reads as F0D8 in the check below.
        EXPECT_EQ(Guides().Position(1), c.position == 100 ? -50 : static_cast<std::int16_t>(0xCEFF));
        EXPECT_EQ(Guides().Position(100), c.position == 100 ? lv6::kNoGuide : static_cast<std::int16_t>(0xF0D8));
        // The next block starts where this one ends.
        EXPECT_EQ(lv6::FileBytesLeft(ref), 5);
    }
}

// The cuts fall before the first byte, after slot 1's position, and late in the block. Slot 0 is
// complete in the last two, so a reader filling the table as it went would be caught.
TEST_F(GuidesTest, ACutBlockLeavesTheTableAsItWasAndAnswersTheReadsCode) {
    for (const std::size_t kept : {std::size_t{0}, std::size_t{6}, std::size_t{403}}) {
        SCOPED_TRACE(kept);
        lv6::ResetGuides();
        Guides().SetPosition(0, 7);
        Guides().SetPosition(50, 8);
        const std::int16_t ref = OpenFileOf(Block(false).substr(0, kept));
        // Order 2 asks for a swap, so a swap done despite the error would show too: the 7 in slot
        // 0 would become 1792.
        EXPECT_EQ(lv6::ReadGuides(ref, 2), tbx::eofErr);
        // Nothing of the cut block, nothing swapped.
        EXPECT_EQ(Guides().Position(0), 7);
        EXPECT_EQ(Guides().Position(1), lv6::kNoGuide);
        EXPECT_EQ(Guides().Position(50), 8);
        EXPECT_EQ(Guides().Orientation(1), 0);
    }
    // A file that is not open: its error, the table kept.
    EXPECT_NE(lv6::ReadGuides(-77, 0), tbx::noErr);
    // Slot 50 still has the 8 set in the loop's last pass, since the failed read changed nothing.
    EXPECT_EQ(Guides().Position(50), 8);
}

TEST_F(GuidesTest, ThePlainReaderReadsTheGuidesAndGoesOnPastACutBlock) {
    lv6test::TestScenario s = lv6test::SmallScenario(true, 6003);
    s.header.playerDocument = 0;
    lv6test::TestEditingState editing;
    editing.guides = Block(true);
    const std::string whole = lv6test::PlainScenarioBytes(s, editing);
    // Writes the bytes to a file, starts a new scenario and reads the file into it. It does not
    // reset the guide table, so the second use below resets it by hand.
    const auto read = [this](const std::string& bytes) {
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir.Write("plain.lv6", bytes), spec), tbx::noErr);
        lv6::NewScenario(false);
        return lv6::ReadPlainScenario(spec);
    };

    ASSERT_TRUE(read(whole));
    EXPECT_EQ(Guides().Position(0), 100);
    EXPECT_EQ(Guides().Position(1), -50);
    EXPECT_EQ(Guides().Orientation(1), 3);
    EXPECT_EQ(Guides().Position(2), lv6::kNoGuide);

    // Cut inside the guides block (the window block and zoom follow it).
    lv6::ResetGuides();
    Guides().SetPosition(0, 7);
    // The 200 bytes removed take what follows the guides and the end of the guides block itself.
    // The reader still answers true, and the guide at 7 outlives both the new scenario and the cut
    // block.
    ASSERT_TRUE(read(whole.substr(0, whole.size() - 200)));
    EXPECT_EQ(Guides().Position(0), 7);
    EXPECT_EQ(Guides().Position(1), lv6::kNoGuide);
    // The cut is passed over without a message to the user, and the file is closed on that path
    // too.
    EXPECT_TRUE(user_.boxes.empty());
    EXPECT_EQ(tbx::OpenFileCount(), 0);
}

// --- Guides and grid in the stage --------------------------------------------------

TEST_F(GuidesTest, GuidesRunThroughTheSceneAndBothMarginsAtTheZoom) {
    PlayerSettings.Set(settings::ShowGuides, std::uint8_t{1});
    // None at start, even shown.
    Render(1.0f);
    EXPECT_EQ(CountOf(Stage(), StageRect(), kGuide), 0);

    // Half size: the stage is (-200, -200)-(520, 440).
    Guides().SetPosition(0, 100);
    Guides().SetOrientation(0, 0);
    Guides().SetPosition(1, 60);
    // Orientation 0 is a vertical line and any other value a horizontal one, hence the 9. At half
    // size the guides at 100 and 60 fall on column 50 and row 30.
    Guides().SetOrientation(1, 9);
    Render(-2.0f);
    // Half of 640 × 480 is 320 × 240, and the margins add 200 on each side without being scaled.
    ASSERT_EQ(StageRect(), MakeRect(-200, -200, 520, 440));
    const tbx::PixMap* stage = Stage();
    for (const int v : {-200, 0, 29, 31, 439}) EXPECT_EQ(At(stage, 50, v), kGuide) << v;
    EXPECT_NE(At(stage, 49, 0), kGuide);
    EXPECT_NE(At(stage, 51, 0), kGuide);
    for (const int h : {-200, 0, 519}) EXPECT_EQ(At(stage, h, 30), kGuide) << h;
    EXPECT_NE(At(stage, 0, 29), kGuide);
    EXPECT_NE(At(stage, 0, 31), kGuide);
    // One vertical line of 640 pixels and one horizontal line of 720, less the pixel where they
    // cross, so both are one pixel wide and unbroken.
    EXPECT_EQ(CountOf(stage, StageRect(), kGuide), 640 + 720 - 1);

    // Off: none drawn.
    PlayerSettings.Set(settings::ShowGuides, std::uint8_t{0});
    Render(-2.0f);
    EXPECT_EQ(CountOf(Stage(), StageRect(), kGuide), 0);
}

// A guide's place is its position times the zoom, which must be worked out in more than 16 bits
// before it is compared with the stage's edges. At twice the size -100 lands on the first column,
// -200, while -101 gives -202 and is dropped.
TEST_F(GuidesTest, AGuideScaledOffTheStageIsNotDrawn) {
    PlayerSettings.Set(settings::ShowGuides, std::uint8_t{1});
    struct Case {
        const char* what;
        float zoom;
        std::int16_t position;
        std::uint8_t orientation;
        int drawnAt;  // the line's x or y; 9999 none
    };
    // The empty mark has to be tested before scaling, as -10000 / 100 = -100 lies inside the
    // margin. The neighbouring -9999 gives -99.99, which is cut towards zero to -99.
    const Case cases[] = {
        // 32767 × 2 held to 16 bits would be -2, a line in the margin.
        {"past 16 bits at twice", 2.0f, 32767, 0, 9999},
        {"past 16 bits, horizontal", 2.0f, 32767, 1, 9999},
        {"below the margin", 2.0f, -101, 0, 9999},
        {"at the margin's edge", 2.0f, -100, 0, -200},
        {"the stage's last column", 1.0f, 839, 0, 839},
        {"just past it", 1.0f, 840, 0, 9999},
        {"the stage's last row", 1.0f, 679, 1, 679},
        {"just past it, horizontal", 1.0f, 680, 1, 9999},
        // At 1/100 the empty mark would fall on the margin.
        {"-10000 is an empty slot", -100.0f, lv6::kNoGuide, 0, 9999},
        {"-9999 is a guide", -100.0f, -9999, 0, -99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the slot of the case before, so the count below belongs to one guide.
        lv6::ResetGuides();
        Guides().SetPosition(7, c.position);
        Guides().SetOrientation(7, c.orientation);
        Render(c.zoom);
        const Rect r = StageRect();
        const int count = CountOf(Stage(), r, kGuide);
        if (c.drawnAt == 9999) {
            EXPECT_EQ(count, 0);
        } else if (c.orientation == 0) {
            // A count equal to the stage's full height means one unbroken line one pixel wide; the
            // next check places it.
            EXPECT_EQ(count, r.bottom - r.top);
            EXPECT_EQ(At(Stage(), c.drawnAt, 0), kGuide);
        } else {
            EXPECT_EQ(count, r.right - r.left);
            EXPECT_EQ(At(Stage(), 0, c.drawnAt), kGuide);
        }
    }
}

// Dots start at the scene's corner and stand step + 1 stage pixels apart, whatever the zoom. The
// far edge counts when a dot lands on it.
TEST_F(GuidesTest, GridDotsAreGridStepPlusOneStagePixelsApartAtAnyZoom) {
    PlayerSettings.Set(settings::ShowGrid, std::uint8_t{1});
    struct Case {
        float zoom;
        std::int16_t width;
        std::int16_t height;
        std::int16_t step;
        int columns;
        int rows;
        int lastX;
        int lastY;
    };
    // At full size with step 10 the spacing is 11: 640 / 11 gives 58 whole steps, so 59 columns,
    // the last at 58 × 11 = 638. Step 79 spaces them by 80, and 8 × 80 = 640 puts the ninth column
    // on the edge itself.
    const Case cases[] = {
        {1.0f, 640, 480, 10, 59, 44, 638, 473},   // x 0, 11, ..., 638
        {2.0f, 640, 480, 10, 117, 88, 1276, 957},  // spacing in stage pixels
        {-2.0f, 640, 480, 10, 30, 22, 319, 231},
        {1.0f, 640, 480, 79, 9, 7, 640, 480},  // a dot on the scene's far edges
        {1.0f, 20, 10, 0, 21, 11, 20, 10},     // every pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + " step " + std::to_string(c.step));
        TheScenario.DocumentWidth = c.width;
        TheScenario.DocumentHeight = c.height;
        PlayerSettings.Set(settings::GridStep, c.step);
        Render(c.zoom);
        const tbx::PixMap* stage = Stage();
        // Counted over the whole stage, so dots in the margins would make the total too large.
        EXPECT_EQ(CountOf(stage, StageRect(), kGuide), c.columns * c.rows);
        EXPECT_EQ(At(stage, 0, 0), kGuide);
        EXPECT_EQ(At(stage, c.lastX, c.lastY), kGuide);
        EXPECT_EQ(At(stage, c.step + 1, c.step + 1), kGuide);
        // With step 0 the neighbouring pixels are dots as well, so the gaps are checked for larger
        // steps alone.
        if (c.step > 0) {
            EXPECT_NE(At(stage, c.step + 2, c.step + 1), kGuide);
            EXPECT_NE(At(stage, 1, 0), kGuide);
        }
        EXPECT_NE(At(stage, -1, 0), kGuide);
        EXPECT_NE(At(stage, c.lastX + 1, c.lastY), kGuide);
    }
    // A damaged step draws no grid rather than never ending.
    TheScenario.DocumentWidth = 640;
    TheScenario.DocumentHeight = 480;
    // With a spacing of step + 1, a step of -1 would never advance and -30000 would move
    // backwards, so neither could reach the far edge.
    for (const std::int16_t step : {std::int16_t{-1}, std::int16_t{-30000}}) {
        PlayerSettings.Set(settings::GridStep, step);
        Render(1.0f);
        EXPECT_EQ(CountOf(Stage(), StageRect(), kGuide), 0) << step;
    }
}

// Calls the drawing directly with a red fore colour set, to show that it ends on black and does
// not put the caller's colour back.
TEST_F(GuidesTest, GuidesAndGridLeaveTheForeColourBlack) {
    PlayerSettings.Set(settings::ShowGuides, std::uint8_t{1});
    PlayerSettings.Set(settings::ShowGrid, std::uint8_t{1});
    Guides().SetPosition(0, 10);
    lv6::CreateStageOffscreen();
    // The guides and grid go into the current port, so the stage has to be made current first.
    tbx::SetGWorld(lv6::EditStage().stage.world, nullptr);
    const tbx::RGBColor red{0xFFFF, 0, 0};
    tbx::RGBForeColor(&red);
    lv6::DrawGuidesAndGrid();
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    EXPECT_EQ(fore, (tbx::RGBColor{0, 0, 0}));
    EXPECT_EQ(At(Stage(), 10, 5), kGuide);
    EXPECT_EQ(At(Stage(), 11, 11), kGuide);
}

// --- Rulers --------------------------------------------------------------------

TEST_F(GuidesTest, WithoutRulerPicturesOnlyTheCornerBoxIsDrawn) {
    ShowWithRulers();
    const tbx::PixMap* window = Window()->pixMap;
    tbx::FillPixMap(Window()->pixMap, 0xFF000000u | kUntouched);
    // Compared after the update, so a region allocated for the drawing and not disposed of would
    // show.
    const int regions = tbx::LiveRegionCount();
    lv6::UpdateSceneWindow(8);

    // The box is (-1, -1)-(13, 13): its inside erased to the back colour,
    // its right and bottom edges framed in the fore colour.
    for (int v = 0; v < 12; ++v)
        for (int h = 0; h < 12; ++h) ASSERT_EQ(At(window, h, v), kWhite) << h << "," << v;
    // The box's top and left edges lie at -1, outside the window, which leaves its right and
    // bottom edges to be seen at column 12 and row 12.
    for (int k = 0; k <= 12; ++k) {
        EXPECT_EQ(At(window, 12, k), kBlack) << k;
        EXPECT_EQ(At(window, k, 12), kBlack) << k;
    }
    // The strips are left as they were; the view has the stage.
    EXPECT_EQ(CountOf(window, MakeRect(13, 0, 400, 13), kUntouched), 387 * 13);
    EXPECT_EQ(CountOf(window, MakeRect(0, 13, 13, 300), kUntouched), 13 * 287);
    EXPECT_NE(At(window, 13, 13), kUntouched);
    EXPECT_EQ(tbx::LiveRegionCount(), regions);
    EXPECT_EQ(lv6::ClipStackDepth(), 0);

    // Rulers off, or no scene window: nothing.
    tbx::FillPixMap(Window()->pixMap, 0xFF000000u | kUntouched);
    PlayerSettings.Set(settings::ShowRulers, std::uint8_t{0});
    // Called directly rather than through an update, which would also copy the stage and so change
    // pixels for other reasons.
    lv6::DrawStageRulers();
    EXPECT_EQ(At(window, 5, 5), kUntouched);
    EXPECT_EQ(At(window, 12, 12), kUntouched);
    PlayerSettings.Set(settings::ShowRulers, std::uint8_t{1});
    // The port is taken away for one call and put back, because the later clean-up still needs the
    // scene window.
    const tbx::GWorldPtr port = Window();
    lv6::WindowLayer.scenePort = nullptr;
    lv6::DrawStageRulers();
    lv6::WindowLayer.scenePort = port;
    EXPECT_EQ(At(window, 5, 5), kUntouched);
}

TEST_F(GuidesTest, OurRulerPicturesTickEveryTenAndNumberEveryHundred) {
    LoadOurRulers();
    struct Ruler {
        const char* what;
        const lv6::Offscreen& picture;
        bool vertical;
        // Where stage 0 lies along the picture. The two pictures differ by one pixel here, and the
        // drawing must allow for it.
        int zero;
    };
    const Ruler rulers[] = {
        {"horizontal", lv6::Interface.horizontalRuler, false, 413},
        {"vertical", lv6::Interface.verticalRuler, true, 414},
    };
    for (const Ruler& r : rulers) {
        SCOPED_TRACE(r.what);
        const tbx::PixMap* pixels = r.picture.pixMap();
        EXPECT_EQ(r.picture.world->portRect, r.vertical ? MakeRect(0, 0, 14, 8192) : MakeRect(0, 0, 8192, 14));
        // along the ruler; across from the outer edge to the stage's (13)
        const auto at = [&](int along, int across) {
            return r.vertical ? At(pixels, across, along) : At(pixels, along, across);
        };
        // This point lies within the area where the number after the zero tick is looked for, so
        // it must be a pixel the digit leaves bare. If the pictures are redrawn, check that it
        // still is.
        const std::uint32_t face = at(r.zero + 5, 6);
        const std::uint32_t mark = at(r.zero, 6);
        EXPECT_NE(face, mark);
        // How far each tick reaches in from the stage's edge, for stage
        // -410 to 7770.
        for (int stage = -410; r.zero + stage < 8192; stage += 10) {
            // Ticks are 12 pixels long at hundreds, 6 at other fifties and 3 elsewhere. The
            // remainders are only compared with zero, so negative stage values need no special
            // care.
            const int length = stage % 100 == 0 ? 12 : stage % 50 == 0 ? 6 : 3;
            ASSERT_EQ(at(r.zero + stage, 13 - length), mark) << stage;
            // One pixel beyond the tick's end must be plain again, which fixes the length exactly;
            // the next check does the same for its width.
            ASSERT_EQ(at(r.zero + stage, 12 - length), face) << stage;
            ASSERT_EQ(at(r.zero + stage + 1, 12), face) << stage;
            // A number after each long tick, none after the middle one.
            if (stage % 50 != 0) continue;
            int inked = 0;
            // Looks for ink in a box six pixels along and five across, starting two pixels past
            // the tick so that the tick itself is not counted.
            for (int along = r.zero + stage + 2; along < r.zero + stage + 8; ++along)
                for (int across = 3; across < 8; ++across) inked += at(along, across) == mark;
            ASSERT_EQ(inked > 0, stage % 100 == 0) << stage;
        }
    }
}

// Guides at 0 in both directions mark where the stage's origin lands in the window, giving the
// rulers something independent to be measured against.
TEST_F(GuidesTest, OurRulersPutTheirZeroOverStageZeroAtAnyScroll) {
    LoadOurRulers();
    PlayerSettings.Set(settings::ShowGuides, std::uint8_t{1});
    Guides().SetPosition(0, 0);
    Guides().SetOrientation(0, 0);
    Guides().SetPosition(1, 0);
    Guides().SetOrientation(1, 1);
    ShowWithRulers();
    const tbx::PixMap* window = Window()->pixMap;
    const tbx::PixMap* horizontal = lv6::Interface.horizontalRuler.pixMap();
    const tbx::PixMap* vertical = lv6::Interface.verticalRuler.pixMap();
    for (const auto& [h, v] : {std::pair{-200, -150}, std::pair{-37, -101}}) {
        SCOPED_TRACE(std::to_string(h) + "," + std::to_string(v));
        ScrollTo(h, v);
        // Filled after the scroll and before the update, so what still has this colour was left
        // alone by the update itself.
        tbx::FillPixMap(Window()->pixMap, 0xFF000000u | kUntouched);
        lv6::UpdateSceneWindow(8);
        // The guides at 0 show where the stage's 0 landed.
        EXPECT_EQ(At(window, -h, 150), kGuide);
        EXPECT_EQ(At(window, 100, -v), kGuide);
        // The strips are the pictures, their zero at the guides.
        for (int y = 0; y < 13; ++y)
            for (int x = 13; x < 384; ++x)
                ASSERT_EQ(At(window, x, y), At(horizontal, x + h + 413, y + 1)) << x << "," << y;
        // The vertical strip follows the same rule as the horizontal one: scrolled to -150, window
        // row 150 shows picture row 150 - 150 + 414 = 414, its zero. The picture's outermost
        // column is left out, as 14 pixels meet a strip of 13.
        for (int y = 13; y < 284; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(At(window, x, y), At(vertical, x + 1, y + v + 414)) << x << "," << y;
        // Window row 1 shows picture row 2, which the 12-pixel ticks alone reach. The neighbours
        // on both sides must therefore differ, so a shift of one pixel is caught.
        EXPECT_EQ(At(window, -h, 1), At(horizontal, 413, 2));
        EXPECT_NE(At(window, -h + 1, 1), At(window, -h, 1));
        EXPECT_NE(At(window, -h - 1, 1), At(window, -h, 1));
        EXPECT_EQ(At(window, 1, -v), At(vertical, 2, 414));
        EXPECT_NE(At(window, 1, -v + 1), At(window, 1, -v));
        EXPECT_NE(At(window, 1, -v - 1), At(window, 1, -v));
        // The corner box over both.
        EXPECT_EQ(At(window, 5, 5), kWhite);
        EXPECT_EQ(At(window, 12, 5), kBlack);
        // Past the strips' ends nothing of the rulers.
        EXPECT_EQ(At(window, 390, 5), kUntouched);
        // The strips end with the view, at 384 across and 284 down, so the stretches beside the
        // scroll bars stay clear of ruler.
        EXPECT_EQ(At(window, 5, 290), kUntouched);
    }
    EXPECT_EQ(lv6::ClipStackDepth(), 0);
}

// The window gets a small clip, a thick pen and a blue fore colour, then another port is made
// current. The rulers must draw in the window regardless of that clip and leave all of this as it
// was.
TEST_F(GuidesTest, RulersKeepTheCallersPortAndTheWindowsClipAndPen) {
    LoadOurRulers();
    ShowWithRulers();
    tbx::SetPort(Window());
    tbx::ClipRect(MakeRect(0, 0, 50, 50));
    tbx::PenSize(3, 3);
    const tbx::RGBColor blue{0, 0, 0xFFFF};
    tbx::RGBForeColor(&blue);
    // A small world unrelated to the window, so a port left switched after the drawing cannot pass
    // unnoticed.
    tbx::ScopedGWorld caller(MakeRect(0, 0, 4, 4), 32);
    tbx::SetGWorld(caller.get(), nullptr);

    tbx::FillPixMap(Window()->pixMap, 0xFF000000u | kUntouched);
    lv6::DrawStageRulers();
    EXPECT_EQ(tbx::GetPort(), caller.get());
    // Clipped by nothing of the caller's, the box in the window's fore colour.
    EXPECT_NE(At(Window()->pixMap, 300, 5), kUntouched);
    EXPECT_EQ(At(Window()->pixMap, 12, 5), 0x0000FF);

    // The clip, pen and fore colour are read from the current port, so the window has to be made
    // current before they can be checked.
    tbx::SetPort(Window());
    const tbx::RgnHandle clip = tbx::NewRgn();
    tbx::GetClip(clip);
    Rect bounds;
    lv6::GetRegionBounds(clip, &bounds);
    // The region was allocated here to receive a copy of the clip, so it is disposed of once its
    // bounds are known.
    tbx::DisposeRgn(clip);
    EXPECT_EQ(bounds, MakeRect(0, 0, 50, 50));
    tbx::PenState pen;
    tbx::GetPenState(&pen);
    EXPECT_EQ(pen.pnSize.h, 3);
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    EXPECT_EQ(fore, blue);
}

}  // namespace
}  // namespace guides_test
