/*
 * Runs the editor's window layer against recorders and checks the text of the calls it makes.
 * WindowLayerTest installs one recorder for the window system and one for the authoring side, so a
 * test sets global settings and records, calls a lv6 function, and then reads both call lists and
 * the WindowLayer state. Since that state is global, the fixtures put it back around every test
 * that uses them. MenuTest and NumberFieldTest build on the same fixture, adding a selected object
 * over a media and a generated icon sheet compared pixel by pixel.
 */
#include "player/shell/window_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/skin_controls.h"
#include "player/model/variables.h"
#include "player/shell/program_entry.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text.h"
#include "support/player/scenario_fixture.h"
#include "support/player/window_layer_recorder.h"

namespace window_layer_test {
namespace {

using lv6::EditorScreenId;
using lv6::PlayerSettings;
using lv6::TheScenario;
using lv6::WindowLayer;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

// A line with @ opens a group and the lines under it are numbered entries. Entry 2 of group 997 is
// the 'Scene' that the window creation test expects in its create call.
constexpr const char* kMessages =
    "@ 997\n"
    "2: Scene\n"
    "@ 999\n"
    "1: Object\n"
    "2: Screen\n"
    "5: Normal\n";

// Compares whole strings, so a recorded call with other arguments does not count as found. Tests
// that care about just the start of a call use rfind(prefix, 0) instead.
bool Contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The recorders are members, so they live exactly as long as one test. The globals that point at
// them must be set back before the fixture goes away.
class WindowLayerTest : public lv6test::ScenarioTest {
protected:
    // The base fixture goes first, because the lines below replace the authoring object with this
    // fixture's own. Mode 0 with no document open is the state from which each test starts.
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(lv6::LoadMessageTableText(kMessages));
        lv6::ResetScrollers();
        lv6::ResetSceneStrip();
        lv6::ResetWindowLayer();
        lv6::SetEditorWindows(&windows);
        lv6::SetAuthoring(&authoring);
        lv6::PlayerMode = 0;
        lv6::DocumentOpen = 0;
        lv6::DocumentModeByte = 0;
        lv6::DocumentHasFile = 0;
    }
    // Undoes SetUp while the recorders still exist. The authoring pointer goes back to the base
    // fixture's seams object rather than to null, and the base TearDown runs last.
    void TearDown() override {
        lv6::ResetSceneStrip();
        lv6::ResetWindowLayer();
        lv6::ResetScrollers();
        lv6::SetEditorWindows(nullptr);
        lv6::SetAuthoring(&seams);
        lv6::PlayerMode = 1;
        lv6::DocumentOpen = 0;
        lv6::DocumentModeByte = 0;
        lv6::DocumentHasFile = 0;
        ScenarioTest::TearDown();
    }

    // A sequence with `count` screens named "S<n>"; their ids.
    static std::vector<std::uint16_t> AddSequence(const std::string& name, int count) {
        std::vector<std::uint16_t> ids;
        // Non-fatal checks are used here because GoogleTest's ASSERT macros return without a value
        // and so do not compile in a function that returns a vector.
        EXPECT_NE(lv6::AddSequenceRecord(name), nullptr);
        for (int i = 0; i < count; ++i) {
            lv6::ScreenRecord* screen = lv6::AddScreenRecord(Rect{}, false);
            EXPECT_NE(screen, nullptr);
            // A failed add ends the loop, so the returned list can be shorter than count.
            if (!screen) break;
            screen->SetName("S" + std::to_string(screen->Id()));
            ids.push_back(screen->Id());
        }
        return ids;
    }

    windowfix::RecordingWindows windows;
    windowfix::RecordingAuthoring authoring;
};

// Each side of the saved rectangle is raised to 250 while the left and top stay. 30,40,130,140 is
// 100 by 100, so it becomes 30,40,280,290; 250 by 251 passes unchanged; a rectangle turned inside
// out, 10,10,5,5, has negative sides and becomes 10,10,260,260.
TEST_F(WindowLayerTest, TheSceneWindowIsMadeAtItsSavedPlaceNoSmallerThan250) {
    struct Case {
        Rect saved;
        const char* made;
    };
    for (const Case& c : {Case{MakeRect(30, 40, 130, 140), "30,40,280,290"},
                          Case{MakeRect(0, 0, 250, 251), "0,0,250,251"},
                          Case{MakeRect(5, 6, 405, 306), "5,6,405,306"},
                          Case{MakeRect(10, 10, 5, 5), "10,10,260,260"}}) {
        // Every case starts with no window made, otherwise the window of the case before would
        // still be recorded in WindowLayer.
        lv6::ResetSceneStrip();
        lv6::ResetWindowLayer();
        windows.calls.clear();
        PlayerSettings.Set(settings::WindowRects, c.saved, 1);
        lv6::CreateSceneWindow();
        ASSERT_FALSE(windows.calls.empty());
        // The create call must be the first one recorded, before the window is shown or anything
        // else is asked of it.
        EXPECT_EQ(windows.calls.front(),
                  std::string("create 0x350 0x300 Vantiro_Base_Screen 'Scene' ") + c.made + " in 1");
        EXPECT_EQ(WindowLayer.sceneWindowMade, 1u);
        EXPECT_EQ(WindowLayer.sceneWindowShown, 1);
        EXPECT_EQ(WindowLayer.scenePort, windows.WindowPort(WindowLayer.sceneWindow));
        EXPECT_TRUE(Contains(windows.calls, "show " + std::to_string(WindowLayer.sceneWindow)));
    }
    // No screen yet: the stage is made, the title left alone.
    EXPECT_TRUE(Contains(authoring.calls, "CreateStageOffscreen"));
    // rfind with position 0 can match only at the start of the string, so npos means that the call
    // does not begin with "title".
    for (const std::string& call : windows.calls) EXPECT_EQ(call.rfind("title", 0), std::string::npos) << call;
}

// A screen exists here, so the call is ignored because of the id -1 and not because the scenario
// is empty.
TEST_F(WindowLayerTest, ShowingScreenMinusOneChangesNothing) {
    AddSequence("A", 1);
    lv6::ShowScreenInSceneWindow(-1, false);
    EXPECT_EQ(EditorScreenId, -1);
    EXPECT_EQ(WindowLayer.sceneWindowMade, 0u);
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_TRUE(authoring.calls.empty());
}

// Follows one window through three shows: made for the second screen, closed by a show with the
// flag set while it is in front, and brought back for the first screen. The steps build on each
// other, so their order matters.
TEST_F(WindowLayerTest, ShowingAScreenMakesTheWindowTitlesItAndScrollsToTheStripTop) {
    const std::vector<std::uint16_t> ids = AddSequence("A", 2);
    PlayerSettings.Set(settings::WindowRects, MakeRect(0, 0, 400, 300), 1);
    // A start value far from the expected -27, so that the result must come from the show and not
    // from what was stored before.
    PlayerSettings.Set(settings::SceneScrollVertical, std::int16_t{-1000});
    authoring.editingPath = true;
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(ids[1]), false);

    EXPECT_EQ(EditorScreenId, ids[1]);
    const lv6::EditorWindow scene = WindowLayer.sceneWindow;
    EXPECT_TRUE(Contains(windows.calls, "title " + std::to_string(scene) + " 'S" + std::to_string(ids[1]) + "'"));
    // Path editing ends first; then the palette, every refresh step in order
    // and the palette and tools.
    const std::vector<std::string> expected = {"EndPathEditing",
                                               "CreateStageOffscreen",
                                               "ClearScreenMediaPalette",
                                               "BuildScreenMediaPalette",
                                               "UpdateScreenMediaPalette",
                                               "RenderStage -1",
                                               "CopyStageToSceneWindow 0,27,384,284",
                                               "DrawStageRulers",
                                               "UpdatePaletteSelection",
                                               "RedrawPaletteForScreen",
                                               "InvalidateToolsRect 0,0,0,0 whole"};
    // The whole list is compared, so an extra, missing or moved step fails. In the copy step the
    // 400 by 300 window loses 16 pixels at the right and at the bottom, giving 384 and 284, and
    // its first 27 rows, which match the scroll value of -27.
    EXPECT_EQ(authoring.calls, expected);
    // Both start at values other than the expected ones, so a getter that leaves its output
    // untouched is noticed. The two null arguments are outputs that are not asked for.
    std::int16_t vertical = 0, horizontal = 99;
    lv6::GetSceneVScroll(nullptr, nullptr, &vertical);
    lv6::GetSceneHScroll(nullptr, nullptr, &horizontal);
    EXPECT_EQ(vertical, -27);
    EXPECT_EQ(horizontal, 0);
    EXPECT_EQ(PlayerSettings.Get(settings::SceneScrollVertical), -27);
    // The same scroll value is held by two settings, and both must follow the show.
    EXPECT_EQ(PlayerSettings.Get(settings::SceneStripValue2), -27);
    // The whole window is invalidated, including the 16 pixel margins that the stage copy leaves
    // out.
    EXPECT_TRUE(Contains(windows.calls, "invalidate " + std::to_string(scene) + " 0,0,400,300"));

    // In front with the close flag: the values are kept and the window closes.
    windows.top = scene;
    // Moves the live value to 40 while the settings held -27 after the first show, so the check
    // below can tell a kept value from an old one.
    lv6::SetSceneVScroll(lv6::kSceneScrollKeep, lv6::kSceneScrollKeep, 40);
    windows.calls.clear();
    // The flag closes the front window even though another screen than the one shown is asked for.
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(ids[0]), true);
    EXPECT_EQ(windows.calls, std::vector<std::string>{"close " + std::to_string(scene)});
    EXPECT_EQ(PlayerSettings.Get(settings::SceneScrollVertical), 40);

    // Behind another window it comes to the front, and is not made again.
    windows.top = 0;
    // The close left the window's handle in place, so the next show must reuse it: its first call
    // is "front" with the same number, and no call begins with "create".
    windows.calls.clear();
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(ids[0]), true);
    ASSERT_FALSE(windows.calls.empty());
    EXPECT_EQ(windows.calls.front(), "front " + std::to_string(scene));
    for (const std::string& call : windows.calls) EXPECT_EQ(call.rfind("create", 0), std::string::npos) << call;
}

// The second show finds the scene window already made and must not make the tools window again,
// hence a count of exactly one.
TEST_F(WindowLayerTest, TheToolsWindowIsMadeOnlyWithTheSceneWindow) {
    const std::vector<std::uint16_t> ids = AddSequence("A", 1);
    PlayerSettings.Set(settings::ToolsOwnWindow, std::uint8_t{1});
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(ids[0]), false);
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(ids[0]), false);
    EXPECT_EQ(std::count(authoring.calls.begin(), authoring.calls.end(), "CreateToolsWindow"), 1);
    // With the tools in their own window the top rows are free, so the scroll starts at 0 where
    // the other show test gets -27.
    std::int16_t vertical = 99;
    lv6::GetSceneVScroll(nullptr, nullptr, &vertical);
    EXPECT_EQ(vertical, 0);
}

// With no window system installed the layer still records that the scene window was made, but its
// handle stays 0 and its port null. Later calls must therefore test the port or the handle and not
// the made flag.
TEST_F(WindowLayerTest, ThePlayersNullFrameMakesNoWindowAndDrawsNothing) {
    const std::vector<std::uint16_t> ids = AddSequence("A", 1);
    lv6::SetEditorWindows(nullptr);
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(ids[0]), true);
    EXPECT_EQ(EditorScreenId, ids[0]);
    EXPECT_EQ(WindowLayer.sceneWindowMade, 1u);
    EXPECT_EQ(WindowLayer.sceneWindow, 0u);
    EXPECT_EQ(WindowLayer.scenePort, nullptr);
    // Without a port no refresh step runs, and a window of 0 is never in front.
    EXPECT_FALSE(Contains(authoring.calls, "UpdateScreenMediaPalette"));
    EXPECT_FALSE(Contains(authoring.calls, "RenderStage -1"));
    EXPECT_TRUE(Contains(authoring.calls, "BuildScreenMediaPalette"));
    EXPECT_FALSE(lv6::IsSceneWindowFront());
    // The calls from here to the invalidation have no result to check. They pass by returning
    // although there is neither a window nor a port.
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(ids[0]), true);
    lv6::FitSceneWindow();
    lv6::CloseSceneWindow();
    lv6::InvalidateSceneRect(MakeRect(0, 0, 10, 10));
    EXPECT_FALSE(lv6::CanCut());
}

// Takes the two conditions one at a time: a screen without a port, then a port without a screen,
// and last both together.
TEST_F(WindowLayerTest, UpdateSceneWindowNeedsAPortAndAScreen) {
    const std::vector<std::uint16_t> ids = AddSequence("A", 1);
    EditorScreenId = static_cast<std::int16_t>(ids[0]);
    lv6::UpdateSceneWindow(15);
    EXPECT_TRUE(authoring.calls.empty());

    tbx::ScopedGWorld port(MakeRect(0, 0, 300, 200), 32);
    WindowLayer.scenePort = port.get();
    EditorScreenId = -1;
    lv6::UpdateSceneWindow(15);
    EXPECT_TRUE(authoring.calls.empty());

    EditorScreenId = static_cast<std::int16_t>(ids[0]);
    // The argument is a set of bits. Two of them yield two of the refresh steps, in the order they
    // have in a full refresh, and no call reaches the window recorder.
    lv6::UpdateSceneWindow(4 | 2);
    EXPECT_EQ(authoring.calls, (std::vector<std::string>{"UpdateScreenMediaPalette", "RenderStage -1"}));
    EXPECT_TRUE(windows.calls.empty());
}

// The window is the zoomed scene plus 16 pixels each way, plus 28 more rows while the tools share
// it: 640 by 480 gives 656 by 524. It is centred in the frame below the top 30 rows: left is (1000
// - 656) / 2 = 172 and top is 30 + (770 - 524) / 2 = 153.
TEST_F(WindowLayerTest, FitSceneWindowScalesTheZoomedSceneIntoTheFrameBelowItsBar) {
    struct Case {
        // A negative zoom divides: -2 makes 640 by 480 into 320 by 240, and the window 336 by 284.
        float zoom;
        // When set, the 28 rows for the tools fall away: the height is 496 and the top is 30 +
        // (770 - 496) / 2 = 167.
        std::uint8_t toolsOwnWindow;
        // 554 is the tight case: 554 - 30 = 524 is just the window's height, so the top lands on
        // 30 with no rows to spare.
        std::int16_t frameHeight;
        const char* move;
        const char* size;
    };
    // 640 × 480 scene; the frame client 1000 wide, 30 pixels kept at its top.
    for (const Case& c : {Case{1.0f, 0, 800, "172,153", "656x524"}, Case{-2.0f, 0, 800, "332,273", "336x284"},
                          Case{1.0f, 1, 800, "172,167", "656x496"}, Case{1.0f, 0, 554, "172,30", "656x524"}}) {
        tbx::ScopedGWorld port(MakeRect(0, 0, 300, 200), 32);
        WindowLayer.scenePort = port.get();
        WindowLayer.sceneWindow = 7;
        lv6::EditZoom = c.zoom;
        PlayerSettings.Set(settings::ToolsOwnWindow, c.toolsOwnWindow);
        windows.frameRect = MakeRect(0, 0, 1000, c.frameHeight);
        windows.calls.clear();
        TheScenario.DocumentWidth = 640;
        TheScenario.DocumentHeight = 480;
        lv6::FitSceneWindow();
        // Guards the three indexed reads below; it is fatal because reading past the end of the
        // vector would be undefined.
        ASSERT_GE(windows.calls.size(), 3u) << c.zoom;
        EXPECT_EQ(windows.calls[0], std::string("move 7 ") + c.move) << c.zoom << " " << c.frameHeight;
        EXPECT_EQ(windows.calls[1], std::string("size 7 ") + c.size) << c.zoom << " " << c.frameHeight;
        EXPECT_EQ(windows.calls[2], "show 7");
    }
    // The port of the last pass ended with its scope. The window number is still 7, so the empty
    // call list shows that a null port alone is enough to stop the fit.
    WindowLayer.scenePort = nullptr;
    windows.calls.clear();
    lv6::FitSceneWindow();
    EXPECT_TRUE(windows.calls.empty());
}

// A new window goes where it hides none of those shown, the nearest to
// where it asked, inside the area; with no such place it stays asked.
TEST(FreePlaceTest, ANewWindowGoesBesideThoseShownNearestToItsPlace) {
    // The shown windows stand two pixels apart, outline to 240 and scene from 242, and the
    // expected places keep the same gap of two.
    const Rect area = MakeRect(0, 40, 1280, 1024);
    const Rect outline = MakeRect(0, 40, 240, 800);
    const Rect scene = MakeRect(242, 40, 890, 580);
    const Rect palette = MakeRect(1010, 60, 1272, 520);
    struct Case {
        const char* what;
        Rect wanted;
        std::vector<Rect> taken;
        Rect placed;
    };
    // In the second case the window is 57 by 254. Below the outline it would end at 802 + 254 =
    // 1056, past the area's 1024, and right of the scene it would move 773 pixels. Going to
    // 242,582 moves it 123 across and 480 down, which is nearer. In the fourth case the place to
    // the right, at 180 + 2 = 182, is the nearest one inside the area.
    const Case cases[] = {
        {"free where asked", MakeRect(900, 100, 957, 354), {outline, scene, palette}, MakeRect(900, 100, 957, 354)},
        {"over the outline: below the scene, beside the outline", MakeRect(119, 102, 176, 356),
         {outline, scene, palette}, MakeRect(242, 582, 299, 836)},
        {"nothing shown", MakeRect(119, 102, 176, 356), {}, MakeRect(119, 102, 176, 356)},
        {"over one window only: beside it", MakeRect(100, 100, 200, 200), {MakeRect(50, 50, 180, 400)},
         MakeRect(182, 100, 282, 200)},
        {"a place asked outside the area comes in", MakeRect(1250, 900, 1350, 1000), {}, MakeRect(1180, 900, 1280, 1000)},
        {"below a window when that is nearest", MakeRect(300, 560, 600, 700), {scene}, MakeRect(300, 582, 600, 722)},
        {"no room anywhere: as asked", MakeRect(10, 50, 1270, 1000), {scene}, MakeRect(10, 50, 1270, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect placed = lv6::FreePlaceAmong(c.wanted, area, c.taken);
        EXPECT_EQ(placed, c.placed);
        // The overlap check is skipped when the window stays put, since the case with no room
        // keeps its place on top of the scene.
        if (placed != c.wanted) {
            // SectRect needs somewhere to write the shared rectangle; just its return value is
            // used.
            Rect common;
            for (const Rect& t : c.taken) EXPECT_FALSE(tbx::SectRect(placed, t, &common));
        }
    }
}

// The table holds list indexes, not ids: the three screens of A at 0 to 2, the one of B at 3, then
// -1 as the end mark. The orphan's sequence id 999 names no sequence, so it gets no slot.
TEST_F(WindowLayerTest, ScreenOrderFollowsSequencesAndSkipsScreensOfNone) {
    const std::vector<std::uint16_t> a = AddSequence("A", 3);
    const std::vector<std::uint16_t> b = AddSequence("B", 1);
    lv6::ScreenRecord* orphan = lv6::AddScreenRecord(Rect{}, false);
    ASSERT_NE(orphan, nullptr);
    orphan->SetSequenceId(999);
    const std::uint16_t orphanId = orphan->Id();

    lv6::BuildScreenOrderTable();
    EXPECT_EQ(lv6::ScreenOrderTable[0], lv6::ScreenIndexFromId(a[0]));
    EXPECT_EQ(lv6::ScreenOrderTable[3], lv6::ScreenIndexFromId(b[0]));
    EXPECT_EQ(lv6::ScreenOrderTable[4], -1);

    struct Case {
        std::int32_t id;
        bool previous;
        bool next;
    };
    // Neighbours cross from one sequence to the next: the last screen of A has a next one, which
    // is B's, and B's screen has a previous one. The orphan and the id -1 are not in the table and
    // so have neither.
    for (const Case& c : {Case{a[0], false, true}, Case{a[1], true, true}, Case{a[2], true, true},
                          Case{b[0], true, false}, Case{orphanId, false, false}, Case{-1, false, false}}) {
        EditorScreenId = static_cast<std::int16_t>(c.id);
        EXPECT_EQ(lv6::HasPreviousScreen(), c.previous) << c.id;
        EXPECT_EQ(lv6::HasNextScreen(), c.next) << c.id;
    }
}

// With every slot taken there is no room for the -1 end mark, so the search for a next screen must
// stop at the table's size. The table is not built by hand here; HasPreviousScreen and
// HasNextScreen have to fill it, as the check of its last slot shows.
TEST_F(WindowLayerTest, AFullScreenOrderTableEndsWithoutANextScreen) {
    ASSERT_NE(lv6::AddSequenceRecord("A"), nullptr);
    const std::uint16_t sequence = lv6::SequenceListAt(TheScenario.LastSequenceIndex).Id();
    for (int i = 0; i < lv6::kScreenOrderSlots; ++i) {
        lv6::ScreenRecord& screen = lv6::ScreenListAt(static_cast<std::int16_t>(i));
        screen = lv6::ScreenRecord{};
        // Ids equal the list indexes, so the table's last slot can be compared with a plain
        // number. It also makes 0 a valid screen id, used further down.
        screen.SetId(static_cast<std::uint16_t>(i));
        screen.SetSequenceId(sequence);
    }
    // Holds the index of the last screen and not a count, hence one less than the number of slots.
    TheScenario.LastScreenIndex = lv6::kScreenOrderSlots - 1;
    EditorScreenId = lv6::kScreenOrderSlots - 1;
    EXPECT_TRUE(lv6::HasPreviousScreen());
    EXPECT_FALSE(lv6::HasNextScreen());
    EXPECT_EQ(lv6::ScreenOrderTable[lv6::kScreenOrderSlots - 1], lv6::kScreenOrderSlots - 1);
    EditorScreenId = 0;
    EXPECT_FALSE(lv6::HasPreviousScreen());
    EXPECT_TRUE(lv6::HasNextScreen());
}

// Gives the scenario one screen and two made-up window handles. No window is created: 21 and 22
// need only differ, so that windows.top can name one or the other as the front window.
class MenuTest : public WindowLayerTest {
protected:
    void SetUp() override {
        WindowLayerTest::SetUp();
        screen = AddSequence("A", 1)[0];
        EditorScreenId = static_cast<std::int16_t>(screen);
        WindowLayer.sceneWindow = 21;
        WindowLayer.mediaBrowserWindow = 22;
    }
    // A selected object of the given size showing a media of the given size.
    void SelectObjectOverMedia(int objectWidth, int objectHeight, int mediaWidth, int mediaHeight) {
        // Slot 0 is overwritten on every call, so there is one media at a time. The object,
        // however, is added to those already there, which is why a test that calls this repeatedly
        // empties the object list first.
        lv6::MediaRecord& media = lv6::MediaListAt(0);
        media = lv6::MediaRecord{};
        media.SetId(5);
        media.SetNaturalBounds(MakeRect(0, 0, mediaWidth, mediaHeight));
        TheScenario.LastMediaIndex = 0;
        lv6::ObjectRecord* object = lv6::AddObjectRecord(screen, MakeRect(10, 10, 10 + objectWidth, 10 + objectHeight),
                                                         false, false);
        // Being fatal, this leaves the helper but not the test that called it.
        ASSERT_NE(object, nullptr);
        object->SetMediaId(5);
        object->SetSelected(1);
    }
    std::uint16_t screen = 0;
};

// Modes 1 and 3 must make no menu call at all, even with a document open and the scene window
// shown; mode 2 does refresh them.
TEST_F(MenuTest, ThePlayingModesLeaveTheMenusAlone) {
    lv6::DocumentOpen = 1;
    WindowLayer.sceneWindowShown = 1;
    for (const std::int16_t mode : {1, 3}) {
        lv6::PlayerMode = mode;
        lv6::UpdateMenus();
        EXPECT_TRUE(windows.menuCalls.empty()) << mode;
    }
    lv6::PlayerMode = 2;
    lv6::UpdateMenus();
    EXPECT_FALSE(windows.menuCalls.empty());
}

TEST_F(MenuTest, MenusAreGreyedThenEnabledInTheirOrder) {
    lv6::UpdateMenus();
    // Each menu's first call greys its item 1, in the refresh order.
    std::vector<std::string> firsts;
    // A call names its item as the menu number followed by two digits, so "grey 13101" is item 1
    // of menu 131. The filter keeps grey calls ending in 01 and cuts out the three digits after
    // "grey ".
    for (const std::string& call : windows.menuCalls)
        if (call.size() > 5 && call.compare(call.size() - 2, 2, "01") == 0 && call.rfind("grey", 0) == 0)
            firsts.push_back(call.substr(5, 3));
    EXPECT_EQ(firsts, (std::vector<std::string>{"131", "129", "130", "132", "133", "134", "202", "201", "203"}));
    // Guards the reads at 10 and 11. These show that enabling comes after greying: item 11 of menu
    // 131 is greyed, then its item 10 is enabled.
    ASSERT_GE(windows.menuCalls.size(), 12u);
    EXPECT_EQ(windows.menuCalls[10], "grey 13111");
    EXPECT_EQ(windows.menuCalls[11], "enable 13110");

    // No document: only the items that need none.
    EXPECT_EQ(windows.EnabledItems(131), std::vector<int>{10});
    EXPECT_EQ(windows.EnabledItems(129), (std::vector<int>{1, 2, 10}));
    EXPECT_EQ(windows.EnabledItems(130), (std::vector<int>{10, 11}));
    for (const int menu : {132, 133, 134, 201, 202, 203}) EXPECT_TRUE(windows.EnabledItems(menu).empty()) << menu;
}

// The recorder's state is the full set of conditions: a document with a file, both windows shown,
// the scene window on top, an undo step and one selected object. Changing canRedo alone then adds
// item 2 to menu 130 and nothing else.
TEST_F(MenuTest, AnOpenDocumentWithASelectionInTheFrontSceneWindow) {
    lv6::DocumentOpen = 1;
    lv6::DocumentHasFile = 1;
    WindowLayer.sceneWindowShown = 1;
    WindowLayer.mediaBrowserShown = 1;
    windows.top = WindowLayer.sceneWindow;
    authoring.canUndo = true;
    SelectObjectOverMedia(100, 100, 100, 100);
    lv6::UpdateMenus();
    EXPECT_EQ(windows.EnabledItems(131), (std::vector<int>{1, 2, 4, 5, 6, 8, 9, 10, 12}));
    EXPECT_EQ(windows.EnabledItems(129), (std::vector<int>{2, 3, 5, 6, 8, 10}));
    // Paste needs an object on the clipboard; Redo a step undone.
    EXPECT_EQ(windows.EnabledItems(130), (std::vector<int>{1, 3, 4, 6, 8, 10, 11}));
    authoring.canRedo = true;
    lv6::UpdateMenus();
    EXPECT_EQ(windows.EnabledItems(130), (std::vector<int>{1, 2, 3, 4, 6, 8, 10, 11}));
    // One object without a reference: items 3 and 4 stay grey.
    EXPECT_EQ(windows.EnabledItems(132), (std::vector<int>{1, 6, 7, 8, 9, 11, 12, 14}));
    // No media selected in the browser: Show Picture, Show Table and Show
    // Uses stay grey.
    EXPECT_EQ(windows.EnabledItems(133), (std::vector<int>{1, 3, 4, 5, 11, 13}));
    EXPECT_EQ(windows.EnabledItems(134), (std::vector<int>{1, 2, 3, 5, 6, 8, 10}));
    EXPECT_EQ(windows.CheckedItems(134), (std::vector<int>{2, 3}));
    EXPECT_EQ(windows.EnabledItems(201).size(), 10u);
    EXPECT_EQ(windows.EnabledItems(202).size(), 20u);
    EXPECT_EQ(windows.EnabledItems(203), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(windows.CheckedItems(202), std::vector<int>{10});
}

// Item n stands for n tenths of the media's size, from 2 to 20: 150 over 100 checks 15, while 250
// would be 25 and checks none. Uneven sides agree with the mean of both ratios, halves rounded up:
// 150 by 100 gives 12.5 and item 13, 210 by 200 gives 20.5 and none. A media side of 0 checks
// none.
TEST_F(MenuTest, TheZoomItemFollowsTheObjectOverItsMediaSize) {
    struct Case {
        int objectWidth, objectHeight, mediaWidth, mediaHeight;
        std::vector<int> checked;
    };
    const Case cases[] = {
        {150, 150, 100, 100, {15}}, {100, 100, 100, 100, {10}}, {250, 250, 100, 100, {}},
        {200, 200, 100, 100, {20}}, {210, 200, 100, 100, {}},   {110, 100, 100, 100, {11}},   {20, 20, 100, 100, {2}},
        {10, 10, 100, 100, {}},     {150, 100, 100, 100, {13}}, {100, 100, 0, 100, {}},
        {100, 100, 100, 0, {}},
    };
    lv6::DocumentOpen = 1;
    WindowLayer.sceneWindowShown = 1;
    for (const Case& c : cases) {
        // Removes the object of the case before, since two selected objects would not test a
        // single ratio. The recorded check marks are emptied for the same reason.
        lv6::InitObjectList(true);
        windows.checked.clear();
        SelectObjectOverMedia(c.objectWidth, c.objectHeight, c.mediaWidth, c.mediaHeight);
        lv6::UpdateMenus();
        EXPECT_EQ(windows.CheckedItems(202), c.checked)
            << c.objectWidth << "x" << c.objectHeight << " over " << c.mediaWidth << "x" << c.mediaHeight;
    }
}

// A text field allows everything, even paste with no object on the clipboard. The scene window in
// front allows cut and copy, and paste once an object is held. The media browser in front leaves
// just select all and clear.
TEST_F(MenuTest, EditTestsFollowTheFieldTheFrontWindowAndTheClipboard) {
    struct Case {
        bool field, sceneFront, browserFront, clipboard;
        bool cut, paste, selectAll;
    };
    for (const Case& c : {Case{false, false, false, false, false, false, false},
                          Case{true, false, false, false, true, true, true},
                          Case{false, true, false, false, true, false, true},
                          Case{false, true, false, true, true, true, true},
                          Case{false, false, true, true, false, false, true}}) {
        authoring.scriptField = c.field;
        authoring.clipboardObject = c.clipboard;
        WindowLayer.sceneWindowShown = 1;
        WindowLayer.mediaBrowserShown = 1;
        windows.top = c.sceneFront ? WindowLayer.sceneWindow : c.browserFront ? WindowLayer.mediaBrowserWindow : 0;
        EXPECT_EQ(lv6::CanCut(), c.cut);
        EXPECT_EQ(lv6::CanCopy(), c.cut);
        EXPECT_EQ(lv6::CanPaste(), c.paste);
        EXPECT_TRUE(lv6::CanClear());
        EXPECT_EQ(lv6::CanSelectAll(), c.selectAll);
    }
    // A window that is not shown is not in front, even on top.
    WindowLayer.sceneWindowShown = 0;
    windows.top = WindowLayer.sceneWindow;
    EXPECT_FALSE(lv6::IsSceneWindowFront());
}

// Value 1 turns both flags off, 2 leaves A alone and 3 leaves B alone. Every other value tried, 0
// and 255 included, gives both, so an unknown mode counts as having both.
TEST(WindowLayerHeader, ModeFlags) {
    struct Case {
        std::uint8_t mode;
        bool a, b;
    };
    for (const Case& c : {Case{1, false, false}, Case{2, true, false}, Case{3, false, true}, Case{4, true, true},
                          Case{0, true, true}, Case{5, true, true}, Case{255, true, true}}) {
        lv6::DocumentModeByte = c.mode;
        // The mode is a byte and would print as a character, so it is cast to show its number.
        EXPECT_EQ(lv6::TestHeaderModeA(), c.a) << int(c.mode);
        EXPECT_EQ(lv6::TestHeaderModeB(), c.b) << int(c.mode);
    }
    lv6::DocumentModeByte = 0;
}

// Both parts must agree: the item's kind is 1 and its id equals the target. With kind 0 the
// matching id 12 is not enough.
TEST_F(WindowLayerTest, TheTargetOwnsAnEditedObjectOfItsId) {
    authoring.target = 12;
    authoring.itemKind = 1;
    authoring.itemId = 12;
    EXPECT_TRUE(lv6::IsTargetOwnerObject());
    authoring.itemId = 13;
    EXPECT_FALSE(lv6::IsTargetOwnerObject());
    authoring.itemKind = 0;
    authoring.itemId = 12;
    EXPECT_FALSE(lv6::IsTargetOwnerObject());
}

TEST_F(WindowLayerTest, InvalidationGoesToTheWindowOnlyWithAPort) {
    lv6::InvalidateSceneRect(MakeRect(1, 2, 3, 4));
    EXPECT_TRUE(windows.calls.empty());
    tbx::ScopedGWorld port(MakeRect(0, 0, 300, 200), 32);
    WindowLayer.scenePort = port.get();
    WindowLayer.sceneWindow = 9;
    lv6::InvalidateSceneRect(MakeRect(1, 2, 3, 4));
    EXPECT_EQ(windows.calls, std::vector<std::string>{"invalidate 9 1,2,3,4"});
    // Four different numbers, so a copy that swaps two sides would show in the recorded call. The
    // destination is the first argument of CopyWinRect.
    lv6::WinRect win{5, 6, 7, 8};
    lv6::WinRect copy;
    lv6::CopyWinRect(&copy, &win);
    lv6::InvalidateSceneWindowRect(copy);
    EXPECT_EQ(windows.calls.back(), "invalidate 9 5,6,7,8");
}

// The count is kept beside the items and not taken from them, so both must be emptied.
TEST_F(WindowLayerTest, TheAuxiliaryListEmpties) {
    lv6::SceneAux.items = {1, 2, 3};
    lv6::SceneAux.count = 3;
    lv6::SceneAux.capacity = 8;
    lv6::ClearSceneAuxList();
    EXPECT_EQ(lv6::SceneAux.count, 0);
    EXPECT_TRUE(lv6::SceneAux.items.empty());
}

// The number field against the same field drawn by hand with the text it
// should hold: the icon in the 18 pixels at the right, the field one pixel
// short of them.
class NumberFieldTest : public WindowLayerTest {
protected:
    void SetUp() override {
        WindowLayerTest::SetUp();
        // A sheet of 20 by 13 cells of 18 pixels, in which each icon has a colour of its own
        // number, so a wrong icon shows as a wrong colour.
        tbx::ScopedGWorld sheet(MakeRect(0, 0, 20 * 18, 13 * 18), 32);
        for (int y = 0; y < 13 * 18; ++y)
            for (int x = 0; x < 20 * 18; ++x) {
                // The outer two pixels on each side of a cell are green, leaving a 14 by 14 square
                // in the icon's colour.
                const bool border = x % 18 < 2 || x % 18 > 15 || y % 18 < 2 || y % 18 > 15;
                tbx::WritePixel(sheet.pixels(), x, y, border ? 0xFF00FF00u : 0xFF000000u | IconColor((y / 18) * 20 + x / 18));
            }
        ASSERT_EQ(tbx::WriteImageFile(sheet.pixels(), MakeRect(0, 0, 20 * 18, 13 * 18), dir / "TeskImages.pct",
                                      tbx::ImageFileFormat::Png),
                  0);
        lv6::UnloadInterfaceResources();
        ASSERT_EQ(lv6::LoadInterfaceResourcesFrom(dir.path()), 1);
    }
    void TearDown() override {
        lv6::UnloadInterfaceResources();
        WindowLayerTest::TearDown();
    }
    // Puts the number in the green byte: 101 gives 0x206540. The 260 cells exceed a byte, so 256
    // to 259 repeat the colours of 0 to 3, but 101 stays unique.
    static std::uint32_t IconColor(int n) { return 0x200000u | static_cast<std::uint32_t>(n & 255) << 8 | 0x40u; }
    // Also makes the world the current port and leaves it so. The drawing calls that follow take
    // no port and draw into whichever world was cleared last.
    static void Clear(tbx::ScopedGWorld& world) {
        tbx::SetPort(world.get());
        const Rect all = MakeRect(0, 0, 200, 40);
        tbx::EraseRect(&all);
    }
    static bool SamePixels(const tbx::ScopedGWorld& a, const tbx::ScopedGWorld& b) {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if ((tbx::ReadPixel(a.pixels(), x, y) & 0xFFFFFF) != (tbx::ReadPixel(b.pixels(), x, y) & 0xFFFFFF))
                    return false;
        return true;
    }

    tbx::ScopedTestFont font_;
    tbx::ScopedGWorld drawn{MakeRect(0, 0, 200, 40), 32};
    tbx::ScopedGWorld expected{MakeRect(0, 0, 200, 40), 32};
};

TEST_F(NumberFieldTest, ANumberOrAVariableNameBesideTheVariableIcon) {
    std::string variableName;
    lv6::GetVariableName(lv6::VariableListAt(1).Id(), variableName);
    ASSERT_FALSE(variableName.empty());
    const Rect rect = MakeRect(10, 5, 150, 25);
    struct Case {
        std::int32_t value;
        std::string text;
    };
    // The value 0x40000000 itself is still shown as a number, while 0x40000002 shows the name of
    // the variable at list index 1.
    for (const Case& c : {Case{42, "42"}, Case{-7, "-7"}, Case{0x40000000, "1073741824"},
                          Case{0x40000002, variableName}}) {
        Clear(drawn);
        lv6::DrawNumberParamField(rect, c.value);
        Clear(expected);
        // The expected picture follows from the rectangle 10,5,150,25: the icon starts at 150 - 18
        // = 132, and the field ends one pixel before it, at 131.
        lv6::DrawSkinIconCentered(101, MakeRect(132, 5, 150, 23));
        const Rect field = MakeRect(10, 5, 131, 25);
        lv6::DrawValueField(&field, c.text, "", 0, -1);
        EXPECT_TRUE(SamePixels(drawn, expected)) << c.value;
    }
    // The icon's colour inside its square, and only there.
    Clear(drawn);
    lv6::DrawNumberParamField(rect, 42);
    // Two pixels in from the icon's corner at 132,5 is the first pixel inside the green border.
    // The pixel read next, at 129, lies in the field.
    EXPECT_EQ(tbx::ReadPixel(drawn.pixels(), 134, 7) & 0xFFFFFF, IconColor(101));
    EXPECT_NE(tbx::ReadPixel(drawn.pixels(), 129, 7) & 0xFFFFFF, IconColor(101));
    // The current port is one of the fixture's worlds, which are about to be destroyed, so it is
    // let go here.
    tbx::SetPort(nullptr);
}

TEST(WindowLayerMessages, TheShippedTableNamesTheSceneWindowAndTheOutlineTabs) {
    std::string error;
    // Reads the real table file instead of the short text used by the fixture, so a renumbered
    // entry is found here. GetMessageText takes the entry first and the group second.
    ASSERT_TRUE(lv6::LoadMessageTableFile(LV6_MESSAGES_EN, &error)) << error;
    EXPECT_EQ(lv6::GetMessageText(2, 997), "Scene");
    EXPECT_EQ(lv6::GetMessageText(1, 9002), "Outline");
    EXPECT_EQ(lv6::GetMessageText(2, 9002), "Screen map");
    lv6::UnloadMessageTable();
}

}  // namespace
}  // namespace window_layer_test
