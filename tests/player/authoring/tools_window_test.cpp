// The tools: the three layouts against their tables in both places, the
// drawing's order, pressed, dimmed and zoom looks read back from the
// pixels, the window's heights and invalidations in the recording frame, a
// refused window; and over the editing frame's model windows a floating
// tool window whose presses pick a tool and change screens, which follows
// the scene window and keeps the place the person moves it to.
#include "editor_reset.h"
#include "player/authoring/stage/tools_window.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/palette/tip_window.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/scene_window.h"
#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/skin_controls.h"
#include "player/shell/editor_frame.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/host_windows_internal.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/scripted_user.h"
#include "support/player/scenario_fixture.h"
#include "support/player/window_layer_recorder.h"

namespace tools_window_test {
namespace {

using lv6::PlayerSettings;
using lv6::Tools;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

// Both the tools' port and the comparison image are filled with this colour before anything is
// drawn. A pixel that neither drawing touches then compares equal, and a pixel that only one of
// them paints shows up as a difference.
constexpr std::uint32_t kGround = 0xFF00FF;

// One row of a layout's table: own-window and docked rectangles (left,
// top, right, bottom), the widget (t tool, m marked tool, g toggle, z zoom
// box), the tool and the icon.
struct Row {
    // Relative to the tools window's own port, whose corner is (0, 0). Neighbouring rectangles
    // share an edge of one pixel, as with 0..26 and 25..52, so the order of the rows decides who
    // owns it.
    Rect own;
    // Relative to the strip's corner, so a test shifts it by wherever the strip lies before
    // comparing.
    Rect docked;
    char widget;
    // Zero for the toggles and the zoom box, which pick no tool; the test of the pressed look
    // skips rows by this value.
    std::int16_t tool;
    // Also how the screen buttons are found in any layout: 77 is previous and 78 is next. The zoom
    // box has 0, since it is drawn with text.
    std::int16_t icon;
};

// Docked buttons run from top 2 to bottom 23 (the zoom box to 24).
Row TableRow(int l, int t, int r, int b, int dl, int dr, char widget, int tool, int icon, int db = 23) {
    // The arguments give only the left and right of the docked rectangle, because its top is 2 in
    // each row. Row 6 of layout 1, with 25, 0, 52, 22 and 27, 52, becomes own (25, 0, 52, 22) and
    // docked (27, 2, 52, 23).
    return {MakeRect(l, t, r, b), MakeRect(dl, 2, dr, db), widget, static_cast<std::int16_t>(tool),
            static_cast<std::int16_t>(icon)};
}

// A row's index is the button's index in Tools().buttons, and a later row is drawn over an earlier
// one, so the order is part of what is tested. Tests address rows by number: 0, 2 and 6 are tools
// 1, 3 and 10, 8 and 9 previous and next, 10 to 12 the grid, guides and rulers toggles, 13 the
// lock and 17 the zoom box. Inserting a row means changing those numbers too.
const std::vector<Row> kLayout1 = {
    TableRow(0, 0, 26, 22, 2, 27, 't', 1, 71),
    TableRow(25, 21, 52, 43, 82, 107, 'm', 2, 222),
    TableRow(25, 42, 52, 64, 132, 157, 't', 3, 73),
    TableRow(0, 63, 26, 85, 162, 187, 't', 4, 76),
    TableRow(0, 42, 26, 64, 107, 132, 'm', 7, 244),
    TableRow(25, 63, 52, 85, 187, 212, 't', 9, 179),
    TableRow(25, 0, 52, 22, 27, 52, 't', 10, 74),
    TableRow(0, 21, 26, 43, 52, 77, 't', 12, 51),
    TableRow(0, 84, 26, 106, 217, 242, 'g', 0, 77),
    TableRow(25, 84, 52, 106, 242, 267, 'g', 0, 78),
    TableRow(0, 105, 26, 127, 272, 297, 'g', 0, 79),
    TableRow(25, 105, 52, 127, 297, 322, 'g', 0, 80),
    TableRow(0, 126, 26, 148, 327, 352, 'g', 0, 81),
    TableRow(25, 126, 52, 148, 352, 377, 'g', 0, 82),
    TableRow(0, 147, 26, 169, 382, 407, 'g', 0, 83),
    TableRow(25, 147, 52, 169, 407, 432, 'g', 0, 84),
    TableRow(0, 168, 26, 190, 437, 462, 'g', 0, 171),
    TableRow(-1, 189, 52, 210, 462, 502, 'z', 0, 0, 24),
    TableRow(25, 168, 52, 190, 501, 526, 'g', 0, 170),
};
// The layout while a path is edited. Its tool numbers mean other buttons than in layout 1: tool 2
// has icon 148 here and 222 there. The press test uses row 4 for tool 5 and row 7 for next.
const std::vector<Row> kLayout2 = {
    TableRow(0, 0, 26, 22, 2, 27, 't', 1, 147),
    TableRow(0, 21, 26, 43, 57, 82, 't', 2, 148),
    TableRow(25, 21, 52, 43, 82, 107, 't', 3, 149),
    TableRow(0, 42, 25, 64, 107, 132, 't', 4, 150),
    TableRow(25, 42, 52, 64, 132, 157, 'm', 5, 222),
    TableRow(25, 0, 52, 22, 27, 52, 't', 10, 74),
    TableRow(0, 62, 26, 84, 162, 187, 'g', 0, 77),
    TableRow(25, 62, 52, 84, 187, 212, 'g', 0, 78),
    TableRow(0, 83, 26, 105, 217, 242, 'g', 0, 79),
    TableRow(25, 83, 52, 105, 242, 267, 'g', 0, 80),
    TableRow(0, 104, 26, 126, 272, 297, 'g', 0, 81),
    TableRow(25, 104, 52, 126, 297, 322, 'g', 0, 82),
    TableRow(0, 125, 26, 147, 327, 352, 'g', 0, 83),
    TableRow(25, 125, 52, 147, 352, 377, 'g', 0, 84),
    TableRow(0, 146, 26, 168, 382, 407, 'g', 0, 171),
    TableRow(-1, 167, 52, 188, 407, 447, 'z', 0, 0, 24),
    TableRow(25, 146, 52, 168, 446, 471, 'g', 0, 170),
};
// The layout while a command's motion path is edited. It has four tools and no marked one, which
// makes it the shortest window of the three.
const std::vector<Row> kLayout3 = {
    TableRow(0, 0, 26, 22, 2, 27, 't', 1, 147),
    TableRow(0, 21, 26, 43, 57, 82, 't', 2, 148),
    TableRow(25, 21, 52, 43, 82, 107, 't', 3, 149),
    TableRow(25, 0, 52, 22, 27, 52, 't', 10, 74),
    TableRow(0, 42, 26, 64, 112, 137, 'g', 0, 77),
    TableRow(25, 42, 52, 64, 137, 162, 'g', 0, 78),
    TableRow(0, 63, 26, 85, 167, 192, 'g', 0, 79),
    TableRow(25, 63, 52, 85, 192, 217, 'g', 0, 80),
    TableRow(0, 84, 26, 106, 222, 247, 'g', 0, 81),
    TableRow(25, 84, 52, 106, 247, 272, 'g', 0, 82),
    TableRow(0, 105, 26, 127, 277, 302, 'g', 0, 83),
    TableRow(25, 105, 52, 127, 302, 327, 'g', 0, 84),
    TableRow(0, 126, 26, 148, 332, 357, 'g', 0, 171),
    TableRow(-1, 147, 52, 168, 357, 397, 'z', 0, 0, 24),
    TableRow(25, 126, 52, 148, 396, 421, 'g', 0, 170),
};

// Any number other than 2 or 3 gives the table of layout 1.
const std::vector<Row>& LayoutRows(int layout) {
    return layout == 2 ? kLayout2 : layout == 3 ? kLayout3 : kLayout1;
}

// Works on its own copy of the rectangle, so the tables stay unchanged. A positive amount shrinks
// all four sides.
Rect Inset(Rect r, int by) {
    tbx::InsetRect(&r, by, by);
    return r;
}

// A button's skin cell is 24 pixels high: a button drawn later over the
// rows below covers up to 3 of this one's top rows. What is its own for
// sure.
Rect OwnPart(const Rect& r) { return Inset(r, 4); }

// Runs the tools against a frame that records each window call as text, with the real editor
// services and skin in place. Tests choose a layout, draw into the recorded window's port, and
// compare pixels or the list of calls.
class ToolsTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        editorfix::ResetEditor();
        lv6::SetAuthoring(&authoring);
        lv6::SetEditorWindows(&windows);
        lv6::PlayerMode = 0;
        lv6::EditZoom = 1.0f;
        // The pixel comparisons need the skin's pictures, so a run without them stops here and
        // does not go on to compare empty drawings.
        ASSERT_GT(lv6::LoadInterfaceResourcesFrom(LV6_RUNTIME_DIR "/Modules/Interface"), 0);
        lv6::TheScenario.DocumentWidth = 640;
        lv6::TheScenario.DocumentHeight = 480;
        // Tests start with the tools in a window of their own; those about the docked strip set
        // this to 0 before they show the scene window.
        PlayerSettings.Set(settings::ToolsOwnWindow, std::uint8_t{1});
        PlayerSettings.Set(settings::ShowRulers, std::uint8_t{0});
        // Entry 6 is the tools window's place. Its height of 210 is deliberately not that of a
        // layout: the window is created 234 high, which shows that only the corner is taken from
        // here.
        PlayerSettings.Set(settings::WindowRects, MakeRect(119, 102, 176, 312), 6);
        PlayerSettings.Set(settings::WindowRects, MakeRect(300, 40, 940, 560), 1);
        ASSERT_NE(lv6::AddSequenceRecord("Main"), nullptr);
        // Two screens are the least that lets previous and next differ: on the first one, previous
        // has nowhere to go while next does.
        for (const char* name : {"First", "Second"}) {
            lv6::ScreenRecord* screen = lv6::AddScreenRecord(Rect{}, false);
            ASSERT_NE(screen, nullptr);
            screen->SetName(name);
            screens.push_back(static_cast<std::int16_t>(screen->Id()));
        }
    }
    // The editor state, zoom, mode and window frame are globals that outlive a test, so each is
    // put back here. The authoring and frame pointers must leave this fixture's members before
    // those are destroyed.
    void TearDown() override {
        tbx::SetPort(nullptr);
        lv6::EndCommandPathEditing(false);
        editorfix::ResetEditor();
        lv6::SetEditorWindows(nullptr);
        lv6::SetAuthoring(&seams);
        lv6::UnloadInterfaceResources();
        lv6::EditZoom = 1.0f;
        lv6::DocumentOpen = 0;
        lv6::PlayerMode = 1;
        ScenarioTest::TearDown();
    }

    // The editing state of the layout: path editing, a motion path's.
    void EnterLayout(int layout, bool both = false) {
        if (layout == 3 || both) {
            lv6::PathRecord* path = lv6::AddPathRecord();
            ASSERT_NE(path, nullptr);
            // The argument is the index of the last point, not a count: 1 makes room for points 0
            // and 1, set next.
            path->SetLastPoint(1);
            path->SetPoint(0, 10, 10);
            path->SetPoint(1, 60, 40);
            lv6::CommandRecord* motion = lv6::AddCommandRecord(lv6::kMotionPathCommandType, false);
            ASSERT_NE(motion, nullptr);
            // Parameter 6 of the motion command holds the id of its path, which ties the two
            // records together before editing begins.
            motion->SetP(6, path->Id());
            // Editing starts by command index, and the command added just above is the last one.
            ASSERT_TRUE(lv6::BeginCommandPathEditing(lv6::TheScenario.LastCommandIndex));
        }
        if (layout == 2 || both) lv6::PathEditing().editing = 1;
    }

    // The tools window made in the recording frame, its port filled with a
    // ground colour and the tools drawn over it.
    tbx::GrafPtr DrawOwnTools() {
        lv6::CreateToolsWindow();
        tbx::GrafPtr port = Tools().port;
        // EXPECT with a plain return is used because gtest's ASSERT macros work only in functions
        // that return void. Callers assert the result themselves.
        EXPECT_NE(port, nullptr);
        if (!port) return nullptr;
        tbx::FillPixMap(port->pixMap, 0xFF000000u | kGround);
        lv6::DrawTools(lv6::GetPortBounds(port));
        return port;
    }

    // The same port size on the same ground, with one widget drawn alone.
    static bool SameAsAlone(tbx::GrafPtr port, const Rect& compared, const std::function<void()>& draw) {
        tbx::ScopedGWorld alone(port->portRect, 32);
        {
            tbx::ScopedPort current(alone.get());
            tbx::FillPixMap(alone.pixels(), 0xFF000000u | kGround);
            draw();
        }
        for (int v = compared.top; v < compared.bottom; ++v)
            for (int h = std::max<int>(compared.left, 0); h < compared.right; ++h)
                if (tbx::ReadPixel(port->pixMap, h, v) != tbx::ReadPixel(alone.pixels(), h, v)) return false;
        return true;
    }
    // Makes a drawing of one table row for SameAsAlone. State 1 is pressed and 0 is up. A toggle
    // is drawn as off whatever the state, so the test of a toggle that is on draws it itself. The
    // row is captured by value, so it may be a loop variable.
    static std::function<void()> Button(const Row& row, int state, bool dimmed = false) {
        return [row, state, dimmed] {
            if (row.widget == 'm')
                lv6::DrawSkinToolButtonMarked(&row.own, static_cast<std::int16_t>(state), row.icon, true);
            else if (row.widget == 'g')
                lv6::DrawSkinToolToggle(&row.own, 0, row.icon);
            else
                lv6::DrawSkinToolButton(&row.own, static_cast<std::int16_t>(state), row.icon);
            if (dimmed) {
                // The dimming overlay leaves the button's outer pixel free, so it is drawn over a
                // rectangle one pixel smaller on each side.
                const Rect inner = Inset(row.own, 1);
                lv6::DrawDisabledOverlay(&inner);
            }
        };
    }
    // Keeps the pointer to the text, not a copy, so the text must live until the drawing has run;
    // string literals do.
    static std::function<void()> ZoomText(const Rect& r, const char* text) {
        return [r, text] { lv6::DrawSkinTextToolButton(&r, 0, text, 0); };
    }

    void ShowFirstScreen() { lv6::ShowScreenInSceneWindow(screens[0], false); }

    lv6::EditorAuthoringServices authoring;
    windowfix::RecordingWindows windows;
    std::vector<std::int16_t> screens;
};

TEST_F(ToolsTest, EachLayoutPlacesItsButtonsAsTabledInBothPlaces) {
    for (int layout : {1, 2, 3}) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        // Ends the states of the layout before, so that each pass starts from layout 1. A path
        // editing flag left on from layout 2 would win over the motion path of layout 3.
        editorfix::ResetEditor();
        lv6::EndCommandPathEditing(false);
        EnterLayout(layout);
        const std::vector<Row>& rows = LayoutRows(layout);
        EXPECT_EQ(lv6::ToolsLayoutForState(), layout);

        // Own window: from the port's corner, the area taken from the port.
        tbx::ScopedGWorld port(MakeRect(0, 0, 57, 214), 32);
        lv6::SetToolsPort(port.get());
        // Given on purpose with a wrong rectangle: in a window of its own the layout must take the
        // port's bounds and not this argument.
        Rect ignored = MakeRect(30, 30, 40, 40);
        lv6::LayoutTools(&ignored);
        EXPECT_EQ(Tools().area, MakeRect(0, 0, 57, 214));
        EXPECT_EQ(Tools().keptCount, static_cast<int>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(Tools().buttons[i], rows[i].own) << i;
            EXPECT_EQ(lv6::ToolsButtonToolAt(static_cast<std::int16_t>(layout), static_cast<int>(i)), rows[i].tool)
                << i;
        }

        // Docked: from the strip's corner, the strip left as it is.
        PlayerSettings.Set(settings::ToolsOwnWindow, std::uint8_t{0});
        Rect strip = MakeRect(10, 40, 600, 67);
        lv6::LayoutTools(&strip);
        EXPECT_EQ(strip, MakeRect(10, 40, 600, 67));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Rect expected = rows[i].docked;
            // The strip's corner is (10, 40), so tool 1, docked at (2, 2, 27, 23), is expected at
            // (12, 42, 37, 63).
            tbx::OffsetRect(&expected, 10, 40);
            EXPECT_EQ(Tools().buttons[i], expected) << i;
        }
        PlayerSettings.Set(settings::ToolsOwnWindow, std::uint8_t{1});
        // The off-screen port is destroyed at the end of this pass, so the tools must let go of it
        // first.
        lv6::SetToolsPort(nullptr);
    }
}

TEST_F(ToolsTest, WithBothEditingStatesTheLayoutIsThePathOne) {
    EnterLayout(2, true);
    ASSERT_TRUE(lv6::IsEditingPath());
    ASSERT_TRUE(lv6::IsEditingCommandPath());
    ASSERT_NE(DrawOwnTools(), nullptr);
    EXPECT_EQ(Tools().layout, 2);
    EXPECT_EQ(Tools().keptCount, static_cast<int>(kLayout2.size()));
}

TEST_F(ToolsTest, TheDrawingOrderGivesTheOverlapToTheLaterButton) {
    tbx::GrafPtr port = DrawOwnTools();
    ASSERT_NE(port, nullptr);
    // Column 25 is tool 1's right edge and tool 10's left one: tool 10 is
    // drawn later. Tool 1 is pressed, so the two looks differ there.
    // Tool 12 below takes row 21.
    const Rect column = MakeRect(25, 0, 26, 21);
    EXPECT_TRUE(SameAsAlone(port, column, Button(kLayout1[6], 0)));
    // The second comparison shows that the first can fail: if both looks were the same in this
    // column, a wrong order would go unnoticed.
    EXPECT_FALSE(SameAsAlone(port, column, Button(kLayout1[0], 1)));
}

TEST_F(ToolsTest, TheZoomBoxShowsTheTruncatedPercentage) {
    struct Case {
        float zoom;
        const char* text;
    };
    // A negative zoom is a divisor and a positive one a factor. -3 gives 100 / 3 = 33.3, cut to
    // 33%, and 1.5 gives 150%.
    const Case cases[] = {{-3.0f, "33%"}, {-2.0f, "50%"}, {1.0f, "100%"}, {1.5f, "150%"}, {2.0f, "200%"}};
    const Row& zoomBox = kLayout1[17];
    // Rows that toggles 170 and 171 do not overlap.
    const Rect inside = MakeRect(0, zoomBox.own.top + 2, 52, zoomBox.own.bottom - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        lv6::EditZoom = c.zoom;
        tbx::GrafPtr port = DrawOwnTools();
        ASSERT_NE(port, nullptr);
        EXPECT_TRUE(SameAsAlone(port, inside, ZoomText(zoomBox.own, c.text)));
        for (const Case& other : cases) {
            // Compared as string views, by content; comparing the two char pointers would only
            // tell whether the addresses match.
            if (std::string_view(other.text) == c.text) continue;
            EXPECT_FALSE(SameAsAlone(port, inside, ZoomText(zoomBox.own, other.text))) << other.text;
        }
    }
}

TEST_F(ToolsTest, OnlyTheCurrentToolOfTheLayoutIsDrawnDown) {
    struct Case {
        int layout;
        std::int16_t tool;
    };
    // 5 is no tool of layout 1, 12 none of layout 2; 1 and 5 are.
    for (const Case c : {Case{1, 5}, Case{2, 12}, Case{1, 1}, Case{2, 5}}) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + " tool " + std::to_string(c.tool));
        editorfix::ResetEditor();
        EnterLayout(c.layout);
        lv6::SetCurrentTool(c.tool);
        tbx::GrafPtr port = DrawOwnTools();
        ASSERT_NE(port, nullptr);
        for (const Row& row : LayoutRows(c.layout)) {
            if (row.tool == 0) continue;
            const int state = row.tool == c.tool ? 1 : 0;
            EXPECT_TRUE(SameAsAlone(port, OwnPart(row.own), Button(row, state))) << row.tool;
            // Also compares with the opposite state, since equal looks for up and pressed would
            // let a wrong one pass.
            EXPECT_FALSE(SameAsAlone(port, OwnPart(row.own), Button(row, 1 - state))) << row.tool;
        }
    }
}

TEST_F(ToolsTest, PreviousIsDimmedOnTheFirstScreenAndBothInThePathLayouts) {
    ShowFirstScreen();
    for (int layout : {1, 2, 3}) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        // Both states are ended by hand, while the scene window and its screen stay as shown
        // before the loop. Without clearing the flag, layout 3 would still be drawn as layout 2.
        lv6::EndCommandPathEditing(false);
        lv6::PathEditing().editing = 0;
        EnterLayout(layout);
        tbx::GrafPtr port = DrawOwnTools();
        ASSERT_NE(port, nullptr);
        const std::vector<Row>& rows = LayoutRows(layout);
        for (const Row& row : rows) {
            if (row.icon != 77 && row.icon != 78) continue;
            // In layout 1 the screens decide: on the first of two, only previous (77) is dimmed.
            // In layouts 2 and 3 both are dimmed, although a next screen exists.
            const bool dimmed = layout != 1 || row.icon == 77;
            EXPECT_TRUE(SameAsAlone(port, OwnPart(row.own), Button(row, 0, dimmed))) << row.icon;
            EXPECT_FALSE(SameAsAlone(port, OwnPart(row.own), Button(row, 0, !dimmed))) << row.icon;
        }
    }
}

TEST_F(ToolsTest, TheWindowIsMadeOnceAtItsPlaceAndSizedToTheLayout) {
    // Nothing before it is made.
    lv6::SizeToolsWindow(1);
    lv6::InvalidateToolsRect(Rect{}, true);
    lv6::DrawTools(MakeRect(0, 0, 57, 214));
    EXPECT_TRUE(windows.calls.empty());

    lv6::CreateToolsWindow();
    const lv6::EditorWindow tools = Tools().window;
    const std::string w = std::to_string(tools);
    ASSERT_FALSE(windows.calls.empty());
    // With a close box (the system menu's style).
    EXPECT_EQ(windows.calls.front(), "create 0x80 0x80000 Vantiro_Base_Tools '' 119,102,176,336 in 1");
    EXPECT_EQ(PlayerSettings.Get(settings::WindowRects, 6), MakeRect(119, 102, 176, 356));
    EXPECT_EQ(Tools().created, 1);
    EXPECT_EQ(Tools().port, windows.WindowPort(tools));
    // Made again while it lives: only shown.
    windows.calls.clear();
    lv6::CreateToolsWindow();
    EXPECT_EQ(windows.calls, std::vector<std::string>{"show " + w});

    // Moved by the person, then sized: the place kept, 57 wide.
    windows.screenRects[tools] = MakeRect(700, 80, 757, 314);
    windows.calls.clear();
    // The layout is passed in here, whatever the editing state; FitToolsWindowToLayout below works
    // it out from that state.
    for (std::int16_t layout : {1, 2, 3}) lv6::SizeToolsWindow(layout);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"place " + w + " 700,80 57x233 repaint",
                                                       "place " + w + " 700,80 57x212 repaint",
                                                       "place " + w + " 700,80 57x191 repaint"}));
    EnterLayout(3);
    windows.calls.clear();
    lv6::FitToolsWindowToLayout();
    EXPECT_EQ(windows.calls, std::vector<std::string>{"place " + w + " 700,80 57x191 repaint"});

    // Invalidated whole: the port's rectangle; else the one given.
    windows.calls.clear();
    lv6::InvalidateToolsRect(MakeRect(3, 4, 9, 10), false);
    // With the flag set the given rectangle is ignored. The port keeps the height it was created
    // with, 234, since placing the window in the recording frame leaves it unchanged.
    lv6::InvalidateToolsRect(MakeRect(3, 4, 9, 10), true);
    EXPECT_EQ(windows.calls,
              (std::vector<std::string>{"invalidate " + w + " 3,4,9,10", "invalidate " + w + " 0,0,57,234"}));
}

TEST_F(ToolsTest, ARefusedWindowLeavesNothingMadeToSizeOrPaint) {
    lv6::SetEditorWindows(nullptr);  // the null frame refuses every window
    lv6::CreateToolsWindow();
    EXPECT_EQ(Tools().created, 0);
    EXPECT_EQ(Tools().port, nullptr);
    EXPECT_EQ(Tools().window, 0u);
    lv6::SetEditorWindows(&windows);
    lv6::SizeToolsWindow(1);
    lv6::InvalidateToolsRect(Rect{}, true);
    lv6::DrawTools(MakeRect(0, 0, 57, 214));
    // A working frame is back in place, so a call would be recorded. None comes, because nothing
    // was made that could be sized, invalidated or painted.
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(Tools().keptCount, 0);
}

TEST_F(ToolsTest, DockedAnyInvalidationIsTheWholeStrip) {
    PlayerSettings.Set(settings::ToolsOwnWindow, std::uint8_t{0});
    ShowFirstScreen();
    const std::string scene = std::to_string(lv6::WindowLayer.sceneWindow);
    windows.calls.clear();
    lv6::InvalidateToolsRect(MakeRect(5, 5, 10, 10), false);
    // The small rectangle passed in is widened to the strip, 27 high along the top of the scene
    // window, and the call goes to that window.
    EXPECT_EQ(windows.calls, std::vector<std::string>{"invalidate " + scene + " 0,0,640,27"});
    // Docked, no tools window is made.
    EXPECT_EQ(Tools().created, 0);
}

TEST_F(ToolsTest, PressesPickAToolChangeScreensAndSkipDimmedButtons) {
    ShowFirstScreen();
    // A press is looked up in what the last drawing kept, so the tools have to be drawn before the
    // first one.
    ASSERT_NE(DrawOwnTools(), nullptr);
    // Point takes the vertical part first. Tool 3 at (25, 42, 52, 64) gives v = 53 and h = 38.
    const auto centre = [](const Rect& r) {
        return tbx::Point{static_cast<std::int16_t>((r.top + r.bottom) / 2),
                          static_cast<std::int16_t>((r.left + r.right) / 2)};
    };
    lv6::ToolsMouseDown(centre(kLayout1[2].own));
    EXPECT_EQ(Tools().currentTool, 3);
    // The shared edge belongs to the later button: tool 10.
    lv6::ToolsMouseDown(tbx::Point{10, 25});
    EXPECT_EQ(Tools().currentTool, 10);
    // Previous is dimmed on the first screen; a toggle and the zoom box
    // pick no tool.
    for (int row : {8, 10, 17}) lv6::ToolsMouseDown(centre(kLayout1[static_cast<std::size_t>(row)].own));
    EXPECT_EQ(lv6::EditorScreenId, screens[0]);
    EXPECT_EQ(Tools().currentTool, 10);
    lv6::ToolsMouseDown(centre(kLayout1[9].own));
    EXPECT_EQ(lv6::EditorScreenId, screens[1]);
    // Back again once redrawn: previous is no longer dimmed.
    ASSERT_NE(DrawOwnTools(), nullptr);
    lv6::ToolsMouseDown(centre(kLayout1[8].own));
    EXPECT_EQ(lv6::EditorScreenId, screens[0]);

    // In the path layout previous and next are dimmed whatever the screens.
    EnterLayout(2);
    ASSERT_NE(DrawOwnTools(), nullptr);
    // This is next, pressed on the first of two screens. It would have somewhere to go, so only
    // the layout can be what holds it back.
    lv6::ToolsMouseDown(centre(kLayout2[7].own));
    EXPECT_EQ(lv6::EditorScreenId, screens[0]);
    lv6::ToolsMouseDown(centre(kLayout2[4].own));
    EXPECT_EQ(Tools().currentTool, 5);
}

TEST_F(ToolsTest, TheZoomBoxOffersTheZoomsAndTheFirstTogglesShowTheGridGuidesAndRulers) {
    ShowFirstScreen();
    tbx::GrafPtr port = DrawOwnTools();
    ASSERT_NE(port, nullptr);
    const auto centre = [](const Rect& r) {
        return tbx::Point{static_cast<std::int16_t>((r.top + r.bottom) / 2),
                          static_cast<std::int16_t>((r.left + r.right) / 2)};
    };
    tbx::ScriptedPopupMenus popups;
    tbx::ScopedPopupMenuBackend usePopups(popups);
    // Choices count from 1: the fifth entry of the list below is 200%, hence the zoom of 2.0.
    popups.QueueChoice(5);
    lv6::ToolsMouseDown(centre(kLayout1[17].own));
    ASSERT_EQ(popups.requests.size(), 1u);
    std::vector<std::string> texts;
    for (const tbx::MenuEntry& e : popups.requests[0].entries) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"25%", "33%", "50%", "100%", "200%", "300%", "400%"}));
    EXPECT_EQ(lv6::EditZoom, 2.0f);
    ASSERT_NE(DrawOwnTools(), nullptr);
    // Rows that toggles 170 and 171 do not overlap.
    const Rect zoomBox = kLayout1[17].own;
    EXPECT_TRUE(SameAsAlone(port, MakeRect(0, zoomBox.top + 2, 52, zoomBox.bottom - 1), ZoomText(zoomBox, "200%")));
    // Dismissed, the menu changes nothing.
    lv6::ToolsMouseDown(centre(kLayout1[17].own));
    EXPECT_EQ(lv6::EditZoom, 2.0f);

    struct Toggle {
        std::size_t row;
        // A plain function pointer is enough, as the lambdas below capture nothing, and it lets
        // one loop read three different settings.
        std::uint8_t (*setting)();
    };
    const Toggle toggles[] = {
        {10, [] { return PlayerSettings.Get(settings::ShowGrid); }},
        {11, [] { return PlayerSettings.Get(settings::ShowGuides); }},
        {12, [] { return PlayerSettings.Get(settings::ShowRulers); }},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.row);
        const Row& row = kLayout1[t.row];
        // Each toggle must start off, or the first press would turn it off and the checks after it
        // would be reversed.
        ASSERT_EQ(t.setting(), 0);
        lv6::ToolsMouseDown(centre(row.own));
        EXPECT_NE(t.setting(), 0);
        ASSERT_NE(DrawOwnTools(), nullptr);
        const Rect inner = Inset(row.own, 1);
        EXPECT_TRUE(SameAsAlone(port, inner, [row] { lv6::DrawSkinToolToggle(&row.own, 1, row.icon); }));
        EXPECT_FALSE(SameAsAlone(port, inner, Button(row, 0)));
        lv6::ToolsMouseDown(centre(row.own));
        EXPECT_EQ(t.setting(), 0);
        ASSERT_NE(DrawOwnTools(), nullptr);
        EXPECT_TRUE(SameAsAlone(port, inner, Button(row, 0)));
    }
    // The lock toggle is no view aid: it stays as drawn.
    const auto before = PlayerSettings.bytes;
    lv6::ToolsMouseDown(centre(kLayout1[13].own));
    // Comparing the settings' bytes covers more than the three view flags: a press that wrote some
    // other setting would show as well.
    EXPECT_EQ(PlayerSettings.bytes, before);
}

// --- Over the editing frame's model windows ----------------------------------

class ToolsFrameTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        // The scene window's class has to be registered before a test shows a screen, which
        // creates a window of that class.
        lv6::RegisterSceneWindowClass();
        ASSERT_TRUE(frame.Open("Frame", MakeRect(0, 0, 1024, 768), lv6::EditorMenus(), lv6::EditorCommand));
        lv6::SetEditorWindows(&frame);
    }
    void TearDown() override {
        // The editor lets go of the frame before it closes, and the host windows are cleared
        // before the base fixture resets the editor state.
        lv6::SetEditorWindows(nullptr);
        frame.Close();
        tbx::ResetHostWindows();
        ToolsTest::TearDown();
    }
    static tbx::HWND ToolsHandle() { return lv6::EditorFrame::HandleOf(Tools().window); }
    static tbx::HWND SceneHandle() { return lv6::EditorFrame::HandleOf(lv6::WindowLayer.sceneWindow); }
    // Posted messages do nothing until they are pumped here. The limit of 200 ends the loop even
    // if a window keeps posting or invalidating itself.
    static void Drain() {
        tbx::MSG m;
        for (int i = 0; i < 200 && tbx::PeekHostMessage(&m, true); ++i) tbx::DispatchHostMessage(m);
    }
    // Takes client coordinates, horizontal first, unlike tbx::Point. Draining afterwards also runs
    // the repaint that the press asked for, so a test can read the new pixels at once.
    static void Press(tbx::HWND window, int h, int v) {
        tbx::PostHostMessage(window, tbx::WM_LBUTTONDOWN, 1, tbx::MakeLParam(h, v));
        Drain();
    }

    lv6::EditorFrame frame;
};

TEST_F(ToolsFrameTest, TheZoomKeysReachTheStageFromTheToolWindow) {
    ShowFirstScreen();
    Drain();
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser(user);
    // The key message does not say whether Control is held; that is asked of the scripted user, so
    // it has to be set before the message is handled.
    user.SetKeyDown(tbx::Key::Control, true);
    tbx::PostHostMessage(ToolsHandle(), tbx::WM_KEYDOWN, '+', 1);
    Drain();
    EXPECT_EQ(lv6::EditZoom, 2.0f);
    tbx::PostHostMessage(ToolsHandle(), tbx::WM_KEYDOWN, '0', 1);
    Drain();
    EXPECT_EQ(lv6::EditZoom, 1.0f);
    // Without Control a plus is no zoom key.
    user.SetKeyDown(tbx::Key::Control, false);
    tbx::PostHostMessage(ToolsHandle(), tbx::WM_KEYDOWN, '+', 1);
    Drain();
    EXPECT_EQ(lv6::EditZoom, 1.0f);
}

TEST_F(ToolsFrameTest, AFloatingToolWindowPaintsAndAnswersPresses) {
    ShowFirstScreen();
    Drain();
    const tbx::HWND tools = ToolsHandle();
    ASSERT_TRUE(tbx::IsHostWindow(tools));
    // It floats on its own rather than lying inside the frame: not a sub-window, yet with the
    // frame as its parent, so its rectangle below is in screen coordinates.
    EXPECT_FALSE(tbx::IsHostSubWindow(tools));
    EXPECT_EQ(tbx::HostWindowParent(tools), frame.Frame());
    EXPECT_EQ(tbx::HostWindowExStyle(tools) & tbx::WS_EX_TOOLWINDOW, tbx::WS_EX_TOOLWINDOW);
    EXPECT_EQ(tbx::HostWindowClassName(tools), "Vantiro_Base_Tools");
    EXPECT_EQ(tbx::GetHostWindowRect(tools), MakeRect(119, 102, 176, 336));
    EXPECT_EQ(frame.WindowScreenRect(Tools().window), MakeRect(119, 102, 176, 336));
    EXPECT_TRUE(tbx::IsHostWindowVisible(tools));

    // Its paint draws the tools: the pressed tool 1 and tool 10 beside it.
    tbx::GrafPtr port = Tools().port;
    ASSERT_NE(port, nullptr);
    tbx::FillPixMap(port->pixMap, 0xFF000000u | kGround);
    // Invalidates the whole window without erasing, so only the paint itself can remove the ground
    // colour.
    tbx::InvalidateHostRect(tools, nullptr, false);
    Drain();
    EXPECT_TRUE(SameAsAlone(port, OwnPart(kLayout1[0].own), Button(kLayout1[0], 1)));
    EXPECT_TRUE(SameAsAlone(port, OwnPart(kLayout1[6].own), Button(kLayout1[6], 0)));
    // What was there before is gone where no button covers the window.
    EXPECT_NE(tbx::ReadPixel(port->pixMap, 54, 10) & 0xFFFFFF, kGround);
    EXPECT_NE(tbx::ReadPixel(port->pixMap, 54, 200) & 0xFFFFFF, kGround);

    // Tool 3 is picked and drawn down at the next paint.
    Press(tools, 38, 53);
    EXPECT_EQ(Tools().currentTool, 3);
    EXPECT_TRUE(SameAsAlone(port, OwnPart(kLayout1[2].own), Button(kLayout1[2], 1)));
    EXPECT_TRUE(SameAsAlone(port, OwnPart(kLayout1[0].own), Button(kLayout1[0], 0)));
    // Dimmed previous: nothing; next: the second screen, titled so.
    Press(tools, 12, 95);
    EXPECT_EQ(lv6::EditorScreenId, screens[0]);
    Press(tools, 38, 95);
    EXPECT_EQ(lv6::EditorScreenId, screens[1]);
    EXPECT_EQ(tbx::HostWindowTitle(SceneHandle()), "Second");

    // The close box hides it, Windows > Tools shows it again; the scene
    // window's close hides it, showing the scene window again shows it.
    lv6::DocumentOpen = 1;
    lv6::UpdateMenus();
    EXPECT_TRUE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuTools));
    tbx::SendHostMessage(tools, tbx::WM_CLOSE, 0, 0);
    // Closing only hides the window. It has to stay alive, since the menu item and the scene
    // window show the same one again, as the last check of this test confirms.
    EXPECT_TRUE(tbx::IsHostWindow(tools));
    EXPECT_FALSE(tbx::IsHostWindowVisible(tools));
    EXPECT_TRUE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuTools));
    EXPECT_FALSE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuTools));
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuTools));
    Drain();
    EXPECT_TRUE(tbx::IsHostWindowVisible(tools));
    EXPECT_TRUE(tbx::IsHostMenuItemChecked(frame.Frame(), lv6::kMenuTools));
    lv6::CloseSceneWindow();
    EXPECT_FALSE(tbx::IsHostWindowVisible(SceneHandle()));
    EXPECT_FALSE(tbx::IsHostWindowVisible(tools));
    lv6::ShowScreenInSceneWindow(screens[0], false);
    EXPECT_TRUE(tbx::IsHostWindowVisible(SceneHandle()));
    EXPECT_TRUE(tbx::IsHostWindowVisible(tools));
    EXPECT_EQ(ToolsHandle(), tools);
}

TEST_F(ToolsFrameTest, APersonsMoveIsKeptAndTheSizeFollowsTheLayoutThere) {
    ShowFirstScreen();
    Drain();
    const tbx::HWND tools = ToolsHandle();
    ASSERT_TRUE(tbx::IsHostWindow(tools));
    const Rect client = tbx::GetHostClientScreenRect(tools);
    // The window system places the client 200 right and 50 down.
    tbx::detail::HostWindowPlaced(tools, client.left + 200, client.top + 50, client.right - client.left,
                                  client.bottom - client.top);
    EXPECT_EQ(PlayerSettings.Get(settings::WindowRects, 6), MakeRect(319, 152, 376, 386));
    // A move by the program is not the person's.
    tbx::MoveHostWindow(tools, 10, 10, 57, 234, true);
    EXPECT_EQ(PlayerSettings.Get(settings::WindowRects, 6), MakeRect(319, 152, 376, 386));
    // Puts the window back at the person's place, so that the sizing below starts from there.
    tbx::MoveHostWindow(tools, 319, 152, 57, 234, true);

    EnterLayout(2);
    lv6::FitToolsWindowToLayout();
    // Layout 2 is 212 high, so the bottom moves to 152 + 212 = 364 while the corner stays.
    EXPECT_EQ(tbx::GetHostWindowRect(tools), MakeRect(319, 152, 376, 364));
}

TEST_F(ToolsFrameTest, DockedTheSceneWindowsStripTakesThePresses) {
    // Set before the screen is shown, because showing it is what would otherwise create the tools
    // window.
    PlayerSettings.Set(settings::ToolsOwnWindow, std::uint8_t{0});
    ShowFirstScreen();
    Drain();
    EXPECT_EQ(Tools().window, 0u);
    const tbx::HWND scene = SceneHandle();
    // Its paint lays the strip out from (2, 2).
    tbx::InvalidateHostRect(scene, nullptr, false);
    Drain();
    EXPECT_EQ(Tools().buttons[0], MakeRect(2, 2, 27, 23));
    // In the strip tool 10 spans 27..52 and next spans 242..267, both from 2 to 23, so their
    // middles are (39, 12) and (254, 12).
    Press(scene, 39, 12);
    EXPECT_EQ(Tools().currentTool, 10);
    Press(scene, 254, 12);
    EXPECT_EQ(lv6::EditorScreenId, screens[1]);
    EXPECT_EQ(tbx::HostWindowTitle(scene), "Second");
}

TEST_F(ToolsFrameTest, ThePointerEnteringTheScreenButtonsOrTheZoomBoxSetsTheirHint) {
    // The hints come from the message table, which the fixture does not load; the test loads it
    // and unloads it again at its end.
    ASSERT_TRUE(lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt"));
    ShowFirstScreen();
    lv6::OpenTipWindow();
    Drain();
    const tbx::HWND tools = ToolsHandle();
    auto move = [&](const Rect& r) {
        tbx::PostHostMessage(tools, tbx::WM_MOUSEMOVE, 0, tbx::MakeLParam((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Drain();
    };
    const auto hint = [](std::int16_t entry) { return lv6::GetMessageText(entry, lv6::kHintList); };
    // Were the hint empty, an empty tip window would equal it and the comparisons below would
    // prove nothing.
    ASSERT_FALSE(hint(lv6::kHintNextScreen).empty());
    move(kLayout1[9].own);
    EXPECT_EQ(std::string(lv6::TipText()), hint(lv6::kHintNextScreen));
    move(kLayout1[17].own);
    EXPECT_EQ(std::string(lv6::TipText()), hint(lv6::kHintZoomBox));
    // A dimmed previous still says what it is; a tool button or a toggle
    // has no hint and leaves the last one.
    move(kLayout1[8].own);
    EXPECT_EQ(std::string(lv6::TipText()), hint(lv6::kHintPreviousScreen));
    move(kLayout1[2].own);
    move(kLayout1[10].own);
    // Moving over a tool and a toggle must not clear the text, so the hint from the step before is
    // still expected.
    EXPECT_EQ(std::string(lv6::TipText()), hint(lv6::kHintPreviousScreen));
    lv6::UnloadMessageTable();
}

}  // namespace
}  // namespace tools_window_test
