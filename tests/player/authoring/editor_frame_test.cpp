// The editing frame over model host windows: the scene window is a
// sub-window of the frame with a port that its paint fills from the stage,
// scrolling moves its pixels and repaints only what they uncover, a press on
// a bar scrolls, a new size lays the bars out again, the close box only
// hides it and Windows > Scene brings it back; the menu bar holds the items
// that do something, in our texts, with the states UpdateMenus gives; a
// plain scenario named is read and its screen shown; the editor's keys
// (undo, redo, select all, Escape) whichever window has them.
#include "editor_reset.h"
#include "player/shell/editor_frame.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/media/media_browser.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/outline/outline.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/stage_input.h"
#include "player/authoring/stage/scene_window.h"
#include "player/data/tools/writer/plain_scenario_writer.h"
#include "player/data/tools/writer/scenario_writer.h"
#include "player/model/interface_fixture.h"
#include "player/model/interface_resources.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"
#include "player/model/string_records.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/shell/window_skin.h"
#include "player/runtime/screen_thumbnails.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/user.h"
#include "support/player/damaged_files.h"
#include "support/player/long_narrow_scenario.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

namespace editor_frame_test {
namespace {

using lv6::PlayerSettings;
using lv6::TheScenario;
using lv6::WindowLayer;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

constexpr std::uint32_t kScreenColour = 0x224466;
constexpr std::uint32_t kMarker = 0x00CC00;
// The scene window's outer frame in the frame's client: a client of
// 414 x 296 whose view, less the bars, is 398 x 280.
const Rect kSceneFrame = MakeRect(100, 50, 516, 366);
const Rect kView = MakeRect(0, 0, 398, 280);

std::uint32_t At(const tbx::PixMap* pixels, int h, int v) { return tbx::ReadPixel(pixels, h, v) & 0xFFFFFF; }

// The button is down for `held` reads; the pointer stays where it is put.
class PressUser final : public tbx::UserBackend {
public:
    int ShowMessageBox(const tbx::MessageBoxRequest& request) override {
        boxes.push_back(request.text);
        return 1;
    }
    void SetCursorShape(tbx::CursorShape) override {}
    void SetCursorVisible(bool) override {}
    void Beep() override {}
    bool IsKeyDown(tbx::Key key) override {
        if (key != tbx::Key::MouseButton) return keys.count(key) != 0;
        return reads++ < held;
    }
    tbx::Point PointerPosition() override { return pointer; }
    tbx::ScreenMetrics Screen() override { return {}; }

    tbx::Point pointer;
    // The modifier keys held.
    std::set<tbx::Key> keys;
    int held = 0;
    int reads = 0;
    std::vector<std::string> boxes;
};

class EditorFrameTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ResetAll();
        lv6::SetAuthoring(&authoring);
        lv6::PlayerMode = 0;
        ASSERT_TRUE(lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt"));
        ASSERT_TRUE(lv6::LoadThemeColors(drawfix::WritePicture(
            dir, "TeskThemeColors.pct", lv6::kThemeColorCount * lv6::kThemeCell, lv6::kThemeCell,
            [](int x, int) { return drawfix::ThemeFixtureColor(x / lv6::kThemeCell); })));
        TheScenario.DocumentWidth = 640;
        TheScenario.DocumentHeight = 480;
        PlayerSettings.Set(settings::ToolsOwnWindow, std::uint8_t{1});
        PlayerSettings.Set(settings::ShowRulers, std::uint8_t{0});
        PlayerSettings.Set(settings::WindowRects, kSceneFrame, 1);
        ASSERT_NE(lv6::AddSequenceRecord("Main"), nullptr);
        lv6::ScreenRecord* screen = lv6::AddScreenRecord(Rect{}, false);
        ASSERT_NE(screen, nullptr);
        screen->SetBackground(tbx::RGBColor{0x2222, 0x4444, 0x6666});
        screenId_ = static_cast<std::int16_t>(screen->Id());
        lv6::RegisterSceneWindowClass();
        ASSERT_TRUE(frame.Open("Frame", MakeRect(0, 0, 1024, 768), lv6::EditorMenus(), lv6::EditorCommand));
        lv6::SetEditorWindows(&frame);
    }
    void TearDown() override {
        tbx::SetPort(nullptr);
        lv6::SetEditorWindows(nullptr);
        frame.Close();
        ResetAll();
        tbx::ResetHostWindows();
        lv6::SetAuthoring(&seams);
        lv6::UnloadInterfaceResources();
        lv6::UnloadMessageTable();
        lv6::DocumentOpen = 0;
        lv6::PlayerMode = 1;
        lv6::DisposeUndoFile();
        lv6::DeleteSnapshotFile();
        lv6::ResetSnapshotFiles();
        tbx::SetPreferencesFolderOverride("");
        ScenarioTest::TearDown();
    }
    static void ResetAll() { editorfix::ResetEditor(); }

    void ShowScreen() {
        lv6::ShowScreenInSceneWindow(screenId_, false);
        ASSERT_NE(Scene(), nullptr);
        ASSERT_NE(Port(), nullptr);
        Drain();
    }
    static tbx::HWND Scene() { return lv6::EditorFrame::HandleOf(WindowLayer.sceneWindow); }
    static tbx::GrafPtr Port() { return WindowLayer.scenePort; }
    static std::int16_t VScroll() {
        std::int16_t v = 0;
        lv6::GetSceneVScroll(nullptr, nullptr, &v);
        return v;
    }
    // Takes and dispatches every message, as the editor's loop does.
    static void Drain() {
        tbx::MSG m;
        for (int i = 0; i < 200 && tbx::PeekHostMessage(&m, true); ++i) lv6::DispatchEditorMessage(m);
    }
    // A key typed into the window with the modifiers held, through the
    // editor's loop; or with the modifiers the message says were held when
    // it went down, let go since.
    void Type(tbx::HWND window, tbx::HostKey key, std::set<tbx::Key> held = {}, tbx::LPARAM heldWhenDown = 0) {
        user_.keys = std::move(held);
        tbx::PostHostMessage(window, tbx::WM_KEYDOWN, static_cast<tbx::WPARAM>(key.virtualKey),
                             tbx::KeyDownLParam(key, false, heldWhenDown));
        Drain();
        user_.keys.clear();
    }
    // The stage coded by point, so that a window pixel tells which it shows.
    static std::uint32_t Code(int h, int v) { return (static_cast<std::uint32_t>(h + 256) << 12) | static_cast<std::uint32_t>(v + 256); }
    static void CodeStage() {
        tbx::PixMap* stage = lv6::EditStage().stage.pixMap();
        const Rect r = lv6::EditStage().stage.world->portRect;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) tbx::WritePixel(stage, h, v, 0xFF000000u | Code(h, v));
    }

    lv6::EditorFrame frame;
    lv6::EditorAuthoringServices authoring;
    PressUser user_;
    tbx::ScopedUserBackend useUser_{user_};
    std::int16_t screenId_ = -1;
};

TEST_F(EditorFrameTest, TheSceneWindowIsASubWindowWhosePaintCopiesTheStage) {
    ShowScreen();
    EXPECT_TRUE(tbx::IsHostSubWindow(Scene()));
    EXPECT_EQ(tbx::HostWindowParent(Scene()), frame.Frame());
    EXPECT_EQ(tbx::HostWindowClassName(Scene()), "Vantiro_Base_Screen");
    EXPECT_EQ(tbx::HostWindowExStyle(Scene()) & tbx::WS_EX_MDICHILD, tbx::WS_EX_MDICHILD);
    EXPECT_EQ(tbx::HostWindowTitle(Scene()), lv6::ScreenListAt(0).Name());
    EXPECT_EQ(tbx::GetHostWindowRect(Scene()), kSceneFrame);
    EXPECT_EQ(tbx::GetNativeWindowPort(Scene()), Port());
    EXPECT_EQ(Port()->portRect, MakeRect(0, 0, 414, 296));
    EXPECT_TRUE(lv6::IsSceneWindowFront());

    // Whatever the port held, a paint puts the stage back: the screen's
    // colour where the scene is, the margin's checker left of it.
    tbx::FillPixMap(Port()->pixMap, 0xFF000000u | kMarker);
    tbx::InvalidateHostRect(Scene(), nullptr, false);
    Drain();
    EXPECT_EQ(At(Port()->pixMap, 10, 10), kScreenColour);
    EXPECT_EQ(At(Port()->pixMap, kView.right - 1, kView.bottom - 1), kScreenColour);
    lv6::SetSceneHScroll(lv6::kSceneScrollKeep, lv6::kSceneScrollKeep, -100);
    tbx::InvalidateHostRect(Scene(), nullptr, false);
    Drain();
    const std::uint32_t margin = At(Port()->pixMap, 10, 10);
    EXPECT_TRUE(margin == 0xFFFFFF || margin == drawfix::ThemeFixtureColor(35)) << std::hex << margin;
    EXPECT_EQ(At(Port()->pixMap, 110, 10), kScreenColour);
}

TEST_F(EditorFrameTest, ScrollingMovesThePixelsAndRepaintsOnlyWhatTheyUncover) {
    ShowScreen();
    CodeStage();
    lv6::UpdateSceneWindow(8);
    const std::int16_t v = VScroll();
    ASSERT_EQ(At(Port()->pixMap, 20, 20), Code(20, 20 + v));

    // Down by 20: the stage copies only the strip at the bottom; the rest
    // are the window's own pixels, moved up.
    lv6::SetSceneVScroll(lv6::kSceneScrollKeep, lv6::kSceneScrollKeep, static_cast<std::int16_t>(v + 20));
    lv6::ScrollSceneContent(20, true, false);
    EXPECT_EQ(tbx::HostUpdateBounds(Scene()), MakeRect(0, kView.bottom - 20, kView.right, kView.bottom));
    for (const int y : {0, 100, kView.bottom - 21, kView.bottom - 1})
        EXPECT_EQ(At(Port()->pixMap, 30, y), Code(30, y + v + 20)) << y;
}

// The wheel over the scene, through the window's queue: upright by three
// lines of 16 pixels a notch, across with Shift or a sideways wheel, the
// window's pixels following.
TEST_F(EditorFrameTest, TheWheelScrollsTheSceneUprightAndWithShiftAcross) {
    ShowScreen();
    CodeStage();
    lv6::UpdateSceneWindow(8);
    const std::int16_t v = VScroll();
    std::int16_t h = 0;
    lv6::GetSceneHScroll(nullptr, nullptr, &h);
    const auto hScroll = [] {
        std::int16_t now = 0;
        lv6::GetSceneHScroll(nullptr, nullptr, &now);
        return now;
    };
    const Rect client = tbx::GetHostClientScreenRect(Scene());
    const tbx::LPARAM where = tbx::MakeLParam(client.left + 100, client.top + 100);
    struct Turn {
        const char* what;
        std::uint32_t message;
        int keys, delta;
        int dh, dv;
    };
    const Turn turns[] = {
        {"a notch toward the person", tbx::WM_MOUSEWHEEL, 0, -120, 0, 48},
        {"two notches back", tbx::WM_MOUSEWHEEL, 0, 240, 0, -48},
        {"with Shift", tbx::WM_MOUSEWHEEL, 0x0004, -120, 48, -48},
        {"sideways to the left", tbx::WM_MOUSEHWHEEL, 0, -120, 0, -48},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        tbx::PostHostMessage(Scene(), t.message, tbx::MakeWheelWParam(t.keys, t.delta), where);
        Drain();
        EXPECT_EQ(hScroll(), h + t.dh);
        EXPECT_EQ(VScroll(), v + t.dv);
        for (const int y : {0, 100, kView.bottom - 1})
            EXPECT_EQ(At(Port()->pixMap, 30, y), Code(30 + hScroll(), y + VScroll())) << y;
    }
}

TEST_F(EditorFrameTest, APressOnABarScrollsAndANewSizeLaysTheBarsOut) {
    ShowScreen();
    const std::int16_t v = VScroll();
    // The second arrow of the vertical bar, held for three reads.
    Rect bar;
    lv6::GetSceneVBarRect(&bar);
    const Rect client = tbx::GetHostClientScreenRect(Scene());
    const int h = bar.left + 8, y = bar.bottom - 8;
    user_.pointer = tbx::Point{static_cast<std::int16_t>(client.top + y), static_cast<std::int16_t>(client.left + h)};
    user_.held = 3;
    tbx::PostHostMessage(Scene(), tbx::WM_LBUTTONDOWN, 0x0001, tbx::MakeLParam(h, y));
    Drain();
    EXPECT_GT(VScroll(), v);

    // Wider and lower by 100: the bars follow the edges, the ranges the view.
    std::int16_t maximum = 0;
    lv6::GetSceneVScroll(nullptr, &maximum, nullptr);
    lv6::EditorWindows().SizeWindow(WindowLayer.sceneWindow, 516, 416);
    Drain();
    lv6::GetSceneVBarRect(&bar);
    EXPECT_EQ(bar, MakeRect(514 - 16, 0, 514, 396 - 16));
    EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(lv6::ScrollerIndexFromId(lv6::SceneStrip.sceneVBar))].rect,
              bar);
    std::int16_t now = 0;
    lv6::GetSceneVScroll(nullptr, &now, nullptr);
    EXPECT_EQ(now, maximum - 100);
}

TEST_F(EditorFrameTest, TheCloseBoxHidesTheSceneWindowAndWindowsSceneTogglesIt) {
    lv6::DocumentOpen = 1;
    ShowScreen();
    tbx::HWND scene = Scene();
    lv6::UpdateMenus();
    EXPECT_TRUE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuScene));

    // The close box: hidden, not destroyed; the scroll values kept.
    lv6::SetSceneVScroll(lv6::kSceneScrollKeep, lv6::kSceneScrollKeep, 37);
    tbx::PostHostMessage(scene, tbx::WM_CLOSE, 0, 0);
    Drain();
    EXPECT_TRUE(tbx::IsHostWindow(scene));
    EXPECT_FALSE(tbx::IsHostWindowVisible(scene));
    EXPECT_FALSE(lv6::IsSceneWindowShown());
    EXPECT_EQ(PlayerSettings.Get(settings::SceneScrollVertical), 37);
    EXPECT_FALSE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuScene));
    EXPECT_EQ(tbx::TopHostSubWindow(frame.Frame()), nullptr);

    // Windows > Scene: the same window again, in front; then closed again.
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuScene));
    Drain();
    EXPECT_EQ(Scene(), scene);
    EXPECT_TRUE(tbx::IsHostWindowVisible(scene));
    EXPECT_TRUE(lv6::IsSceneWindowFront());
    EXPECT_TRUE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuScene));
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuScene));
    Drain();
    EXPECT_FALSE(tbx::IsHostWindowVisible(scene));
    EXPECT_FALSE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuScene));
}

// Windows > Scene hides a shown scene window even when another window
// stands in front of it, and shows it again.
TEST_F(EditorFrameTest, WindowsSceneHidesAShownSceneWindowBehindAnother) {
    lv6::DocumentOpen = 1;
    ShowScreen();
    tbx::WindowClass other;
    other.name = "EditorFrameTest_Other";
    other.procedure = tbx::DefHostWindowProc;
    tbx::RegisterWindowClass(other);
    const tbx::HWND front = tbx::CreateHostWindow(tbx::WS_EX_MDICHILD, other.name, "Other", tbx::WS_VISIBLE, 600, 0,
                                                  200, 200, frame.Frame());
    ASSERT_NE(front, nullptr);
    tbx::BringHostWindowToTop(front);
    ASSERT_FALSE(lv6::IsSceneWindowFront());
    ASSERT_TRUE(tbx::IsHostWindowVisible(Scene()));

    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuScene));
    Drain();
    EXPECT_FALSE(tbx::IsHostWindowVisible(Scene()));
    EXPECT_FALSE(lv6::IsSceneWindowShown());
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuScene));
    Drain();
    EXPECT_TRUE(tbx::IsHostWindowVisible(Scene()));
    EXPECT_TRUE(lv6::IsSceneWindowFront());
    tbx::DestroyHostWindow(front);
}

// A new sub-window goes beside those shown; with no room left it may lie
// over a sub-window, which it comes in front of, but not under a floating
// window.
TEST_F(EditorFrameTest, ANewSubWindowAvoidsTheShownOnesAndAboveAllTheFloatingOnes) {
    tbx::WindowClass other;
    other.name = "EditorFrameTest_Other";
    other.procedure = tbx::DefHostWindowProc;
    tbx::RegisterWindowClass(other);
    const Rect client = tbx::GetHostClientScreenRect(frame.Frame());
    const tbx::HWND left = tbx::CreateHostWindow(tbx::WS_EX_MDICHILD, other.name, "Left", tbx::WS_VISIBLE, 0, 0, 300,
                                                 client.bottom - client.top, frame.Frame());
    ASSERT_NE(left, nullptr);
    const auto overlaps = [](const Rect& a, const Rect& b) {
        Rect common;
        return tbx::SectRect(a, b, &common);
    };
    // Over the left window: moved right of it, the same size.
    const Rect wanted = MakeRect(client.left + 100, client.top + 50, client.left + 400, client.top + 250);
    const Rect beside = lv6::FreeEditorPlace(wanted, false);
    EXPECT_EQ(beside.right - beside.left, 300);
    EXPECT_EQ(beside.bottom - beside.top, 200);
    EXPECT_FALSE(overlaps(beside, frame.WindowScreenRect(lv6::EditorFrame::WindowOf(left))));
    EXPECT_GE(beside.left, client.left + 300);

    // The rest of the client filled by a sub-window, a floating one over it:
    // the new one lies over the sub-window, clear of the floating one.
    const tbx::HWND rest = tbx::CreateHostWindow(tbx::WS_EX_MDICHILD, other.name, "Rest", tbx::WS_VISIBLE, 300, 0,
                                                 client.right - client.left - 300, client.bottom - client.top,
                                                 frame.Frame());
    const tbx::HWND floating = tbx::CreateHostWindow(tbx::WS_EX_TOOLWINDOW, other.name, "", tbx::WS_VISIBLE,
                                                     client.left + 350, client.top + 40, 60, 250, frame.Frame());
    ASSERT_NE(rest, nullptr);
    ASSERT_NE(floating, nullptr);
    const Rect placed = lv6::FreeEditorPlace(MakeRect(client.left + 320, client.top + 60, client.left + 620,
                                                      client.top + 260),
                                             false);
    EXPECT_FALSE(overlaps(placed, tbx::GetHostWindowRect(floating)));
    EXPECT_GE(placed.left, client.left);
    EXPECT_LE(placed.right, client.right);
    EXPECT_GE(placed.top, client.top);
    for (const tbx::HWND w : {floating, rest, left}) tbx::DestroyHostWindow(w);
}

TEST_F(EditorFrameTest, TheMenusHoldTheItemsThatDoSomethingInOurTexts) {
    using tbx::MenuEntry;
    using tbx::MenuEntryKind;
    const auto item = [](const char* text, int id) { return MenuEntry{MenuEntryKind::Item, text, id, {}}; };
    const MenuEntry separator{MenuEntryKind::Separator, {}, 0, {}};
    const std::vector<MenuEntry> want = {
        {MenuEntryKind::Submenu, "File", 0, {item("Open\x85", 12902), item("Quit", 12910)}},
        {MenuEntryKind::Submenu, "Edit", 0,
         {item("Undo\tCtrl+Z", 13001), item("Redo\tCtrl+Y", 13002), item("Select All\tCtrl+A", 13008)}},
        {MenuEntryKind::Submenu, "View", 0,
         {item("Zoom In", 13501), item("Zoom Out", 13502), item("Actual Size", 13503), separator, item("Guides", 13505),
          item("Grid", 13506), item("Rulers", 13507), separator, item("Object Frames", 13509),
          item("Layer Labels", 13510), item("Markers", 13511), item("Command Icons", 13512), item("Links", 13513),
          item("Media Content", 13514), separator, item("Keep Undo Steps", 13516),
          item("Tall Conditions Box", 13517)}},
        {MenuEntryKind::Submenu, "Object", 0, {item("Edit path", 13214)}},
        {MenuEntryKind::Submenu, "Media", 0,
         {item("Show Picture", 13307), item("Show Table", 13308), item("Show Uses", 13309)}},
        {MenuEntryKind::Submenu, "Windows", 0,
         {item("Outline", 13401), item("Scene", 13402), item("Tools", 13404), item("Media browser", 13403),
          item("Inspector palette", 13405),
          item("Tip window", 13406), item("Images", 13408)}},
    };
    EXPECT_EQ(tbx::HostMenuBar(frame.Frame()), want);

    struct State {
        int id;
        bool enabled, checked;
    };
    const auto expect = [&](const std::vector<State>& states) {
        for (const State& s : states) {
            EXPECT_EQ(tbx::IsHostMenuItemEnabled(frame.Frame(), s.id), s.enabled) << s.id;
            EXPECT_EQ(tbx::IsHostMenuItemChecked(frame.Frame(), s.id), s.checked) << s.id;
        }
    };
    // Nothing open: Open and Quit.
    lv6::UpdateMenus();
    expect({{12902, true, false}, {12910, true, false}, {13001, false, false}, {13214, false, false},
            {13402, false, false}, {13405, false, false}, {13406, false, false}, {13307, false, false},
            {13408, false, false}});
    // A document with its screen shown and nothing selected: another may
    // be opened; no path to edit, nothing to undo.
    lv6::DocumentOpen = 1;
    ShowScreen();
    lv6::UpdateMenus();
    expect({{12902, true, false}, {12910, true, false}, {13001, false, false}, {13214, false, false},
            {13402, true, true}, {13405, true, false}, {13406, true, false}, {13307, false, false},
            {13309, false, false}, {13408, true, false}});
    // The layer's calls for items the bar does not hold change nothing.
    EXPECT_FALSE(tbx::HasHostMenuItem(frame.Frame(), 13101));
    EXPECT_FALSE(tbx::ChooseHostMenuItem(frame.Frame(), 13101));
}

TEST_F(EditorFrameTest, UndoRestoresTheLastSnapshotOnlyWhenThereIsOne) {
    editorfix::UseModelUndoFile(dir.path() + "/prefs");
    lv6::DocumentOpen = 1;
    ShowScreen();
    lv6::AddStringRecord()->SetText("before");
    const auto text = [] { return std::string(TheScenario.Strings.At(0).Text()); };

    // Nothing to undo: the item is grey and the command changes nothing.
    lv6::UpdateMenus();
    EXPECT_FALSE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuUndo));
    TheScenario.Strings.At(0).SetText("unsaved");
    lv6::EditorCommand(lv6::kMenuUndo);
    EXPECT_EQ(text(), "unsaved");

    TheScenario.Strings.At(0).SetText("before");
    lv6::SaveUndoSnapshot(0x20, 0);
    TheScenario.Strings.At(0).SetText("changed");
    lv6::UpdateMenus();
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuUndo));
    Drain();
    EXPECT_EQ(text(), "before");
    EXPECT_FALSE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuUndo));
}

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z typed on the stage undo and redo as
// Edit's items do, and only while the item is enabled; a new change
// leaves nothing to redo.
TEST_F(EditorFrameTest, TheStageTakesTheUndoAndRedoKeys) {
    using tbx::Key;
    editorfix::UseModelUndoFile(dir.path() + "/prefs");
    lv6::DocumentOpen = 1;
    ShowScreen();
    lv6::AddStringRecord()->SetText("first");
    const auto text = [] { return std::string(TheScenario.Strings.At(0).Text()); };
    const auto change = [&](const char* to) {
        lv6::SaveUndoSnapshot(0x20, 0);
        TheScenario.Strings.At(0).SetText(to);
        lv6::UpdateMenus();
    };
    change("second");
    change("third");
    const tbx::HostKey z{'Z', false}, y{'Y', false};

    // Without Control a letter is the stage's, which takes none.
    Type(Scene(), z);
    EXPECT_EQ(text(), "third");
    Type(Scene(), z, {Key::Control});
    EXPECT_EQ(text(), "second");
    EXPECT_TRUE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuRedo));
    Type(Scene(), z, {Key::Control});
    EXPECT_EQ(text(), "first");
    // Nothing left to undo: the key does nothing.
    Type(Scene(), z, {Key::Control});
    EXPECT_EQ(text(), "first");
    EXPECT_FALSE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuUndo));
    Type(Scene(), y, {Key::Control});
    EXPECT_EQ(text(), "second");
    Type(Scene(), z, {Key::Control, Key::Shift});
    EXPECT_EQ(text(), "third");
    EXPECT_FALSE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuRedo));
    Type(Scene(), y, {Key::Control});
    EXPECT_EQ(text(), "third");
    // Undone once more, then a new change: the step undone is gone.
    Type(Scene(), z, {Key::Control});
    EXPECT_EQ(text(), "second");
    change("other");
    EXPECT_FALSE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuRedo));
    Type(Scene(), y, {Key::Control});
    EXPECT_EQ(text(), "other");
    // Control let go before the editor took the key: the message tells it.
    Type(Scene(), z, {}, tbx::kKeyControlFlag);
    EXPECT_EQ(text(), "second");
    Type(frame.Frame(), z, {}, tbx::kKeyControlFlag | tbx::kKeyShiftFlag);
    EXPECT_EQ(text(), "other");
    // A plain Z told with its keys, Control pressed after it went down:
    // no undo.
    Type(Scene(), z, {Key::Control}, tbx::kKeyModifiersToldFlag);
    EXPECT_EQ(text(), "other");
}

// Edit > Undo chosen from the menu while a path is edited leaves the keys
// with whichever window had them: Escape there still ends the editing, and
// so does Escape on the stage.
TEST_F(EditorFrameTest, EscapeEndsPathEditingWhicheverWindowHasTheKeys) {
    lv6::DocumentOpen = 1;
    ShowScreen();
    lv6::ObjectRecord* object =
        lv6::AddObjectRecord(static_cast<std::uint16_t>(screenId_), MakeRect(40, 40, 140, 120), false, false);
    ASSERT_NE(object, nullptr);
    object->SetSelected(1);
    for (const tbx::HWND keys : {frame.Frame(), Scene()}) {
        lv6::ToggleObjectPathEditing();
        ASSERT_TRUE(lv6::IsEditingPath());
        lv6::PushPathEditState();
        lv6::PathEditing().edit.path.SetPoint(0, 5.0f, 5.0f);
        lv6::UpdateMenus();
        ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuUndo));
        Drain();
        EXPECT_EQ(lv6::CountPathEditStates(), 0);
        EXPECT_EQ(lv6::CountPathRedoStates(), 1);
        ASSERT_TRUE(lv6::IsEditingPath());
        // A modifier held makes it another key.
        Type(keys, {tbx::VK_ESCAPE, false}, {tbx::Key::Shift});
        EXPECT_TRUE(lv6::IsEditingPath());
        Type(keys, {tbx::VK_ESCAPE, false});
        EXPECT_FALSE(lv6::IsEditingPath());
    }
}

// Edit > Select All and Ctrl+A select every object of the screen shown
// that a click could select, whichever window has the keys, while the
// scene window is in front: not one of a hidden layer, nor another
// screen's, whose selection goes.
TEST_F(EditorFrameTest, SelectAllSelectsEveryObjectOfTheScreenShown) {
    lv6::DocumentOpen = 1;
    ShowScreen();
    const auto add = [&](std::uint16_t screen, int left) {
        lv6::ObjectRecord* o = lv6::AddObjectRecord(screen, MakeRect(left, 40, left + 30, 70), false, false);
        EXPECT_NE(o, nullptr);
        o->SetSelected(0);
        return lv6::TheScenario.LastObjectIndex;
    };
    const auto here = static_cast<std::uint16_t>(screenId_);
    std::vector<std::int16_t> shown;
    for (int i = 0; i < 5; ++i) shown.push_back(add(here, 40 * i));
    lv6::ScreenRecord* otherScreen = lv6::AddScreenRecord(Rect{}, false);
    ASSERT_NE(otherScreen, nullptr);
    const std::int16_t elsewhere = add(otherScreen->Id(), 10);
    const std::int16_t hiddenLayer = add(here, 300);
    const std::int16_t layer = lv6::AddLayer();
    ASSERT_GE(layer, 0);
    lv6::LayerListAt(layer).SetVisible(0);
    lv6::ObjectListAt(hiddenLayer).SetLayer(static_cast<std::uint16_t>(layer));
    const auto selection = [&] {
        std::vector<int> selected;
        for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i)
            if (lv6::ObjectListAt(i).Selected()) selected.push_back(i);
        return selected;
    };
    const std::vector<int> all(shown.begin(), shown.end());
    const auto reset = [&] {
        lv6::ClearObjectSelection();
        lv6::ObjectListAt(elsewhere).SetSelected(1);
        lv6::UpdateMenus();
    };

    reset();
    ASSERT_TRUE(lv6::IsSceneWindowFront());
    EXPECT_TRUE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuSelectAll));
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuSelectAll));
    Drain();
    EXPECT_EQ(selection(), all);
    for (const tbx::HWND keys : {Scene(), frame.Frame()}) {
        reset();
        Type(keys, {'A', false});
        EXPECT_EQ(selection(), std::vector<int>{elsewhere});
        Type(keys, {'A', false}, {tbx::Key::Control});
        EXPECT_EQ(selection(), all);
    }
}

// With the outline in front showing its rows, Edit > Select All and Ctrl+A
// typed there select every row; the menu's state follows the window a
// press brought to the front, and the screen map has nothing to select.
TEST_F(EditorFrameTest, SelectAllInTheOutlineSelectsEveryRow) {
    lv6::DocumentOpen = 1;
    ShowScreen();
    for (const char* name : {"Second", "Third"}) ASSERT_NE(lv6::AddSequenceRecord(name), nullptr);
    lv6::OpenOutlineWindow();
    Drain();
    const tbx::HWND outline = lv6::EditorFrame::HandleOf(WindowLayer.outlineWindow);
    ASSERT_NE(outline, nullptr);
    const int count = lv6::OutlineItems.last + 1;
    ASSERT_GE(count, 3);
    // Below the last row: a press there selects nothing.
    const int below = lv6::GetTabStripHeight() + 20 * count + 5;
    const auto rows = [] {
        lv6::RefreshOutline(0);
        std::vector<bool> selected;
        for (int i = 0; i <= lv6::OutlineItems.last; ++i)
            selected.push_back(lv6::OutlineItems.items[static_cast<std::size_t>(i)].selected != 0);
        return selected;
    };
    const std::vector<bool> all(static_cast<std::size_t>(count), true), none(static_cast<std::size_t>(count), false);
    const auto pressOn = [](tbx::HWND window, int h, int v) {
        tbx::BringHostWindowToTop(window);
        tbx::PostHostMessage(window, tbx::WM_LBUTTONDOWN, 0x0001, tbx::MakeLParam(h, v));
        Drain();
    };

    // In front before, a window with nothing to select: the menu greys
    // Select All, then follows the outline a press brings to the front.
    tbx::WindowClass plainClass;
    plainClass.name = "Plain Sub";
    plainClass.procedure = tbx::DefHostWindowProc;
    tbx::RegisterWindowClass(plainClass);
    ASSERT_NE(tbx::CreateHostWindow(tbx::WS_EX_MDICHILD, "Plain Sub", "", tbx::WS_CAPTION | tbx::WS_VISIBLE, 500, 300,
                                    200, 150, frame.Frame()),
              nullptr);
    lv6::UpdateMenus();
    ASSERT_FALSE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuSelectAll));
    pressOn(outline, 30, below);
    ASSERT_EQ(rows(), none);
    EXPECT_TRUE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuSelectAll));
    Type(outline, {'A', false}, {tbx::Key::Control});
    EXPECT_EQ(rows(), all);

    lv6::ClearOutlineSelection();
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuSelectAll));
    Drain();
    EXPECT_EQ(rows(), all);

    // The screen map selects nothing: the item greys, the key does nothing.
    lv6::ClearOutlineSelection();
    lv6::SetOutlinePage(1);
    EXPECT_FALSE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuSelectAll));
    Type(outline, {'A', false}, {tbx::Key::Control});
    lv6::SetOutlinePage(0);
    EXPECT_EQ(rows(), none);
}

TEST_F(EditorFrameTest, AScenarioOfEachKindIsReadAndItsScreenShown) {
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = 320;
    s.height = 200;
    lv6test::AddOneScreen(s, lv6write::WideColor(0x336699));
    const std::string plain = dir.Write("Edited.LV6", lv6write::PlainScenarioBytes(s));
    const std::string other = dir.Write("edited.txt", lv6write::PlainScenarioBytes(s));
    const std::string missing = dir.path() + "/missing.lv6";

    struct Case {
        std::string path;
        bool opened;
    };
    for (const Case& c : {Case{other, false}, Case{missing, false}, Case{plain, true}}) {
        SCOPED_TRACE(c.path);
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(c.path, spec);
        EXPECT_EQ(lv6::OpenEditorDocument(spec), c.opened);
        EXPECT_EQ(lv6::DocumentOpen, c.opened ? 1 : 0);
    }
    EXPECT_EQ(TheScenario.DocumentWidth, 320);
    EXPECT_EQ(lv6::EditorScreenId, 1);
    ASSERT_NE(Port(), nullptr);
    EXPECT_EQ(tbx::HostWindowTitle(Scene()), "Ecran");
    // Past the tool strip and the rulers, whichever the file's settings ask.
    EXPECT_EQ(At(Port()->pixMap, 30, 60), 0x336699u);
    EXPECT_TRUE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuScene));
    const tbx::HWND scene = Scene();

    // Another, packed and smaller, replaces it in the same window, on a
    // stage of its size.
    s.width = 200;
    s.height = 100;
    lv6test::AddOneScreen(s, lv6write::WideColor(0x993366));
    s.header.playerDocument = 1;
    tbx::FSSpec packed;
    tbx::FSSpecFromHostPath(dir.Write("other.lvp", lv6write::PackedScenarioBytes(s)), packed);
    ASSERT_TRUE(lv6::OpenEditorDocument(packed));
    EXPECT_EQ(Scene(), scene);
    EXPECT_TRUE(lv6::IsSceneWindowShown());
    EXPECT_EQ(lv6::EditStage().stage.world->portRect, MakeRect(-200, -200, 400, 300));
    EXPECT_EQ(At(Port()->pixMap, 30, 60), 0x993366u);
}

// What a window's port shows, every pixel left of `right` (the palette's
// bar, drawn as the window in front, is not the scenario's).
std::vector<std::uint32_t> Shown(tbx::GrafPtr port, int right = 32767) {
    std::vector<std::uint32_t> pixels;
    const Rect r = lv6::GetPortBounds(port);
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < std::min<int>(r.right, right); ++h) pixels.push_back(At(port->pixMap, h, v));
    return pixels;
}

// A packed scenario of `screens` screens and `count` picture media named
// after it.
std::string MediaScenario(lv6test::TempDir& dir, const std::string& name, int screens, int count,
                          std::uint32_t colour) {
    lv6write::TestScenario s;
    s.header.playerDocument = 1;
    lv6test::AddOneScreen(s, lv6write::WideColor(colour));
    for (int i = 1; i < screens; ++i) {
        lv6write::TestScreen screen = s.screens[0];
        screen.id = static_cast<std::uint16_t>(i + 1);
        screen.name = "Ecran " + std::to_string(i + 1);
        s.screens.push_back(screen);
    }
    for (int i = 0; i < count; ++i) {
        lv6write::TestMedia media;
        media.name = name + " " + std::to_string(i + 1);
        media.location = "file:///Data/" + name + std::to_string(i + 1) + ".png###";
        media.id = static_cast<std::uint16_t>(10 + i);
        s.media.push_back(media);
    }
    return dir.Write(name + ".lvp", lv6write::PackedScenarioBytes(s));
}

// After File > Open, every window that shows the scenario shows the one
// opened, as a drawing of it afresh does: the media browser its rows from
// the top, none highlighted; the outline its rows, and its screen map; the
// palette's media section no media of the scenario before. Opened from the
// screen map, the next Open shows that page from its top, its bar ranging
// over the map; an Open that reads nothing leaves them showing nothing.
TEST_F(EditorFrameTest, AfterFileOpenEveryWindowShowsTheScenarioOpen) {
    const std::string first = MediaScenario(dir, "First", 40, 9, 0x336699);
    const std::string second = MediaScenario(dir, "Second", 1, 2, 0x993366);
    PlayerSettings.Set(settings::MediaBrowserMode, std::int16_t{1});
    PlayerSettings.Set(settings::MediaBrowserFilter, "");
    for (std::size_t i = 0; i < 8; ++i) PlayerSettings.Set(settings::BrowseKinds, std::uint8_t{1}, i);
    PlayerSettings.Set(settings::WindowRects, MakeRect(520, 0, 820, 300), lv6::kMediaBrowserWindowRect);
    PlayerSettings.Set(settings::WindowRects, MakeRect(520, 320, 820, 620), lv6::kOutlineWindowRect);
    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(first, spec);
    ASSERT_TRUE(lv6::OpenEditorDocument(spec));
    for (const std::int32_t item : {lv6::kMenuMediaBrowser, lv6::kMenuOutline, lv6::kMenuPalette})
        lv6::EditorCommand(item);
    lv6::Palette().sectionOpen = {0, 0, 1, 0, 0, 0};
    // The fifth media selected, the list scrolled down.
    lv6::MediaListAt(4).SetBrowserSelected(1);
    lv6::RefreshMediaBrowser();
    lv6::SetMediaBrowserScroll(lv6::kScrollKeep, lv6::kScrollKeep, 2);
    lv6::RedrawPaletteRect(Rect{}, 1);
    Drain();
    ASSERT_TRUE(lv6::MediaBrowserWindowIsOpen());
    ASSERT_TRUE(lv6::OutlineWindowIsOpen());
    ASSERT_TRUE(lv6::PaletteWindowIsOpen());

    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend useDialogs(dialogs);
    const auto open = [&](const std::string& path) {
        dialogs.QueueChoice(path);
        ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuOpen));
        Drain();
        ASSERT_EQ(lv6::DocumentOpen, 1);
    };
    const auto showsWhatADrawingGives = [](const char* what, tbx::GrafPtr port, const std::function<void()>& draw,
                                           int right = 32767) {
        SCOPED_TRACE(what);
        ASSERT_NE(port, nullptr);
        const std::vector<std::uint32_t> shown = Shown(port, right);
        ASSERT_GT(shown.size(), 1000u);
        draw();
        EXPECT_TRUE(shown == Shown(port, right));
    };
    const auto outlineDrawing = [] {
        lv6::RenderOutlineWindow(lv6::GetPortBounds(WindowLayer.outlinePort), true);
    };
    open(second);

    // Two rows from the top, with their column lines; none highlighted.
    Rect cells;
    lv6::GetMediaBrowserCellRect(&cells);
    const std::uint32_t line = drawfix::ThemeFixtureColor(6), highlight = drawfix::ThemeFixtureColor(7);
    EXPECT_EQ(lv6::MediaBrowserFirstRow, 0);
    const tbx::PixMap* browser = WindowLayer.mediaBrowserPort->pixMap;
    for (int row = 0; row * 22 + 22 < cells.bottom - cells.top; ++row)
        EXPECT_EQ(At(browser, cells.left + 22, cells.top + 1 + 22 * row + 11) == line, row < 2) << "row " << row;
    for (int v = cells.top; v < cells.bottom; ++v)
        for (int h = cells.left; h < cells.right; ++h) ASSERT_NE(At(browser, h, v), highlight) << h << "," << v;
    showsWhatADrawingGives("media browser", WindowLayer.mediaBrowserPort, [] { lv6::DrawMediaBrowserWindow(); });
    showsWhatADrawingGives("outline", WindowLayer.outlinePort, outlineDrawing);
    showsWhatADrawingGives("palette", lv6::Palette().port, [] { lv6::RedrawPaletteRect(Rect{}, 1); }, lv6::kPaletteWidth);

    // The screen map, scrolled, then the first scenario again.
    lv6::SetOutlinePage(1);
    lv6::SetOutlineScroll(lv6::kScrollKeep, 40, 40);
    Drain();
    open(first);
    // From its top, its bar ranging over the map, not over the rows.
    std::int32_t maximum = -1, value = -1;
    lv6::GetOutlineScroll(nullptr, &maximum, &value);
    EXPECT_EQ(value, 0);
    lv6::UpdateOutlineScrollRange(1);
    std::int32_t mapMaximum = -1;
    lv6::GetOutlineScroll(nullptr, &mapMaximum, nullptr);
    EXPECT_GT(mapMaximum, 0);
    EXPECT_EQ(maximum, mapMaximum);
    showsWhatADrawingGives("screen map", WindowLayer.outlinePort, outlineDrawing);
    showsWhatADrawingGives("media browser again", WindowLayer.mediaBrowserPort, [] { lv6::DrawMediaBrowserWindow(); });

    // A file that cannot be read leaves nothing open, and nothing of the
    // scenario before on show.
    dialogs.QueueChoice(dir.Write("noise.lvp", std::string(3000, '\xFF')));
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuOpen));
    Drain();
    EXPECT_EQ(lv6::DocumentOpen, 0);
    EXPECT_EQ(lv6::MediaBrowserList.last, -1);
    EXPECT_NE(At(WindowLayer.mediaBrowserPort->pixMap, cells.left + 22, cells.top + 12), line);
    showsWhatADrawingGives("media browser, nothing open", WindowLayer.mediaBrowserPort,
                           [] { lv6::DrawMediaBrowserWindow(); });
    showsWhatADrawingGives("screen map, nothing open", WindowLayer.outlinePort, outlineDrawing);
    showsWhatADrawingGives("palette, nothing open", lv6::Palette().port, [] { lv6::RedrawPaletteRect(Rect{}, 1); },
                           lv6::kPaletteWidth);
}

// Files the editor cannot read each say so, once, naming the file and
// why; nothing is left open and the frame's menus still open another.
TEST_F(EditorFrameTest, DamagedOrWrongFilesAreRefusedWithAMessageNamingThem) {
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    lv6test::AddOneScreen(s, lv6write::WideColor(0x336699));
    const std::string whole = lv6write::PlainScenarioBytes(s);
    s.header.playerDocument = 1;
    const std::string forPlaying = lv6write::PlainScenarioBytes(s);
    std::string noise(3000, '\0');
    std::uint32_t seed = 12345;
    for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    noise[8] = 'x';  // a flag any byte but 0 sets
    // A packed file whose screen name fills its field.
    lv6write::TestScenario named = s;
    const std::string longest(21, 'Q');
    named.screens[0].name = longest;
    const std::string endless = lv6test::WithoutTerminatorAfter(lv6write::BodyBytes(named), longest);
    ASSERT_FALSE(endless.empty());

    std::vector<lv6test::DamagedFile> cases = lv6test::WriteDamagedFiles(dir, whole);
    cases.insert(cases.end(), {
                                  {"folder", dir.MakeFolder("folder"), "folder"},
                                  {"noise.lv6", dir.Write("noise.lv6", noise), "not a scenario"},
                                  {"ones.lvp", dir.Write("ones.lvp", std::string(3000, '\xFF')), "not a scenario"},
                                  {"played.lv6", dir.Write("played.lv6", forPlaying), "for playing only"},
                                  {"endless.lvp",
                                   dir.Write("endless.lvp", lv6write::PackedScenarioWithBody(named.header, endless)),
                                   "damaged"},
                              });
    for (const lv6test::DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        user_.boxes.clear();
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(c.path, spec);
        EXPECT_FALSE(lv6::OpenEditorDocument(spec));
        EXPECT_EQ(lv6::DocumentOpen, 0);
        ASSERT_EQ(user_.boxes.size(), 1u);
        EXPECT_EQ(user_.boxes[0].rfind("\"" + c.name + "\" cannot be opened.\n", 0), 0u) << user_.boxes[0];
        EXPECT_NE(user_.boxes[0].find(c.reason), std::string::npos) << user_.boxes[0];
        EXPECT_TRUE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuOpen));
    }

    // File > Open starts on a filter that shows every kind the editor
    // opens (the packed demonstrations too), and a chosen file of another
    // kind is refused aloud too.
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend useDialogs(dialogs);
    dialogs.QueueChoice(dir.path() + "/sound.wav");
    user_.boxes.clear();
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuOpen));
    Drain();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const std::vector<tbx::FileFilter>& filters = dialogs.requests[0].filters;
    const int first = dialogs.requests[0].filterIndex;
    ASSERT_GE(first, 1);
    ASSERT_LE(static_cast<std::size_t>(first), filters.size());
    const std::vector<std::string>& shown = filters[static_cast<std::size_t>(first - 1)].patterns;
    for (const std::string pattern : {"*.LV6", "*.LV5", "*.LV4", "*.LVP"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), pattern), shown.end()) << pattern;
    ASSERT_EQ(user_.boxes.size(), 1u);
    EXPECT_NE(user_.boxes[0].find("\"sound.wav\""), std::string::npos);

    // The editor goes on: a good file opens after them.
    dialogs.QueueChoice(dir.Write("good.lv6", whole));
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuOpen));
    Drain();
    EXPECT_EQ(lv6::DocumentOpen, 1);
    EXPECT_TRUE(lv6::IsSceneWindowShown());
}


// A packed file of another tool: a document of 3,362 x 14 pixels, its
// skin's picture missing. It opens without a word (its screens' reduced
// pictures a row high), and once shown, with the outline's screen map
// showing every screen's picture, the editor left alone sleeps: a minute
// passes in about one turn of its loop a second, no window asking to be
// drawn again and again.
TEST_F(EditorFrameTest, ALongNarrowDocumentOpensQuietlyAndAnIdleEditorSleeps) {
    tbx::FakeClock clock;
    tbx::ScopedClock useClock(clock);
    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(dir.Write("strip.lvp", lv6write::PackedScenarioBytes(lv6test::LongNarrowScenario())),
                            spec);
    ASSERT_TRUE(lv6::OpenEditorDocument(spec));
    PlayerSettings.Set(settings::WindowRects, MakeRect(560, 50, 800, 500), lv6::kOutlineWindowRect);
    lv6::OpenOutlineWindow();
    lv6::SetOutlinePage(1);
    ASSERT_TRUE(lv6::OutlineWindowIsOpen());

    constexpr std::int64_t kMinute = 60000;
    constexpr int kTurnCap = 5000;
    const std::int64_t start = clock.MonotonicMilliseconds();
    int turns = 0;
    while (turns < kTurnCap && clock.MonotonicMilliseconds() - start < kMinute &&
           lv6::EditorLoopTurn(frame.Frame()))
        ++turns;
    EXPECT_TRUE(user_.boxes.empty()) << user_.boxes.front();
    EXPECT_EQ(lv6::ScreenThumbnailCount(), lv6test::kLongNarrowScreens);
    EXPECT_EQ(lv6::ScreenThumbnailHeight, 1);
    EXPECT_GE(clock.MonotonicMilliseconds() - start, kMinute);
    EXPECT_LE(turns, 90);
}

}  // namespace
}  // namespace editor_frame_test
