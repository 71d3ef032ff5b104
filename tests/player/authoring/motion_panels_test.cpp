// The motion commands' panels under a message table whose texts name their
// list and entry ("L2116E4"): what each control shows and where, the
// anchor the path panel corrects, the presses of the controls the panels
// lay themselves, the thumbs and radio cells drawn with the fixture skin,
// and the path of an open motion-path command edited on the stage.
#include "player/authoring/commands/motion_panels.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "panel_fixture.h"
#include "palette_fixture.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/commands/command_panels.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/tools_window.h"
#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/interface_fixture.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/snapshot_files.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

namespace motion_panels_test {
namespace {

using lv6::CommandRecord;
using lv6::LaidPanelControl;
using tbx::MakeRect;
using tbx::Rect;

using panelfix::kBox;
// RegisterMotionPanels is undone by type, so a motion type left out of this table would keep its
// panel registered when the next test starts.
const std::uint16_t kMotionTypes[] = {12, 13, 14, 22, 23, 24};

// A rectangle relative to the box.
Rect P(int l, int t, int r, int b) { return MakeRect(10 + l, 20 + t, 10 + r, 20 + b); }
// Rows count from 1, are 20 high and start 25 apart, which leaves a gap of 5. Row 3 is P(100, 60,
// 260, 80), on the canvas (110, 80, 270, 100).
Rect Column(int row) { return P(100, 10 + 25 * (row - 1), 260, 30 + 25 * (row - 1)); }

using panelfix::Text;

// List 999 supplies the wording for a command's own object (entry 4). The other six lists belong
// to one panel each, and a panel whose list is absent here could not be matched against Text(list,
// entry).
std::string FixtureMessages() { return panelfix::FixtureMessages({999, 2116, 2117, 2118, 2119, 2120, 2121}); }

// The panels go by type, but the motion-path type also has hooks that run when the command editor
// opens or leaves such a command. They are cleared here too, or a later test that opens a type 23
// command would still start editing its path.
void ForgetMotionPanels() {
    for (const std::uint16_t type : kMotionTypes) lv6::UnregisterCommandPanel(type);
    lv6::SetCommandEditorOpenHook(lv6::kMotionPathCommandType, nullptr);
    lv6::SetCommandEditorLeaveHook(lv6::kMotionPathCommandType, nullptr);
}

// The straight segment (0, 0) - (60, 0), its handles on the line.
std::uint16_t AddStraightPath() {
    // Returns the path's id, not its index, because a command names its path by id in word 6.
    // 0xFFFF stands for a record that could not be added.
    lv6::PathRecord* path = lv6::AddPathRecord();
    EXPECT_NE(path, nullptr);
    if (!path) return 0xFFFF;
    path->SetLastPoint(1);
    path->SetPoint(0, 0, 0);
    path->SetPoint(1, 60, 0);
    // Points are written v first, so these handles lie at h 20 and h 40 with v 0. They cut the 60
    // of the segment into thirds, which is why the dots test can expect equal steps, 60 / 4 = 15
    // apart.
    path->SetFirstHandle(0, tbx::Point{0, 20});
    path->SetSecondHandle(0, tbx::Point{0, 40});
    path->SetFirstHandle(1, tbx::Point{30, 60});
    path->SetSecondHandle(1, tbx::Point{30, 90});
    // This is the 3 that the frame interval slider shows later. The step count is left as
    // AddPathRecord gives it, and the tests count on that being 50.
    path->SetMotionSetting(3);
    return path->Id();
}

using panelfix::PanelUser;

// Gives the shared panel fixture its messages and the motion panels, and adds the helpers the
// layout and press tests share: Edit makes a command and puts it in the editor's state, Draw lays
// its controls, and LaidAt finds one of them by rectangle.
class MotionPanelTest : public panelfix::PanelTest {
protected:
    std::string Messages() const override { return FixtureMessages(); }
    void RegisterPanels() override { lv6::RegisterMotionPanels(); }
    void ForgetPanels() override { ForgetMotionPanels(); }

    // A command of the type, all zero, no target, edited.
    static std::int16_t Edit(std::uint16_t type, std::uint16_t scope, std::uint16_t owner,
                             const std::function<void(CommandRecord&)>& set) {
        CommandRecord* r = lv6::AddCommandRecord(type, false);
        EXPECT_NE(r, nullptr);
        if (!r) return -1;
        r->SetScope(scope);
        r->SetOwnerId(owner);
        // Zeroing the words gives the cases a known start, so their lambdas set just what differs.
        // Word 1 then becomes -1, since 0 would not mean "no target". The lambda runs last and may
        // override any of this.
        for (int n = 0; n < CommandRecord::kParameterWords; ++n) r->SetP(n, 0);
        r->SetP(1, -1);
        r->SetRealParam(0.0);
        r->SetTextParam("");
        if (set) set(*r);
        // The new record is the last in the list, so LastCommandIndex is its index. EditedCommand
        // receives a copy: from here on the panel's command and the stored one can differ, and
        // several tests compare the two.
        lv6::EditedCommandIndex = lv6::TheScenario.LastCommandIndex;
        lv6::EditedCommand = *r;
        return lv6::EditedCommandIndex;
    }
    // A failed ASSERT in here returns from this helper and not from the test, so the caller goes
    // on with whatever controls were laid before.
    static void Draw() { ASSERT_TRUE(lv6::DrawCommandPanel(lv6::EditedCommand.Type(), kBox)); }
    // Matches the whole rectangle, so a control that has moved by one pixel counts as missing. The
    // pointer leads into the list of laid controls, and tests look a control up again after
    // drawing instead of keeping it.
    static const LaidPanelControl* LaidAt(const Rect& r) {
        for (const LaidPanelControl& c : lv6::LaidPanelControls())
            if (c.rect == r) return &c;
        return nullptr;
    }
    static tbx::Point Centre(const Rect& r) {
        // Point takes v before h, the reverse of the left, top order of MakeRect.
        return tbx::Point{static_cast<std::int16_t>((r.top + r.bottom) / 2), static_cast<std::int16_t>((r.left + r.right) / 2)};
    }
    // The anchor button that is on (1-9), 0 for none.
    static int AnchorOn() {
        // A second button found on turns the result into -1, and it stays -1 from then on, so two
        // lit buttons cannot pass for one or for none.
        int on = 0;
        for (int i = 1; i <= 9; ++i) {
            // Buttons run row by row in a grid of three, 20 apart. For button 6, (6 - 1) % 3 = 2
            // and (6 - 1) / 3 = 1, which gives P(240, 100, 260, 120).
            const LaidPanelControl* c = LaidAt(P(200 + 20 * ((i - 1) % 3), 80 + 20 * ((i - 1) / 3),
                                                 220 + 20 * ((i - 1) % 3), 100 + 20 * ((i - 1) / 3)));
            EXPECT_NE(c, nullptr) << i;
            if (c && c->state == 2) on = on == 0 ? i : -1;
        }
        return on;
    }

};

// --- What each panel lays -------------------------------------------------------

struct Want {
    // What a laid control should hold. The kinds use state differently: a check box has 0 or 2, a
    // slider its value, a mode or list popup the message entry of its chosen item, while text and
    // number fields leave it 0 and carry their value in text.
    std::int16_t kind;
    Rect rect;
    std::int16_t state;
    std::string text;
    // The words beside the control. Check boxes have none, because their label is their text.
    std::string caption;
};

// The nine cells come first and the heading last, although the heading stands above them. The
// layout test compares by position in the list, so this order is part of what it expects.
std::vector<Want> AnchorGrid(int on) {
    std::vector<Want> grid;
    for (int i = 1; i <= 9; ++i) {
        const int l = 200 + 20 * ((i - 1) % 3);
        const int t = 80 + 20 * ((i - 1) / 3);
        grid.push_back({lv6::kPanelCustom, P(l, t, l + 20, t + 20), static_cast<std::int16_t>(i == on ? 2 : 0), "", ""});
    }
    grid.push_back({lv6::kPanelFreeText, P(200, 60, 300, 80), 1, Text(2119, 13), ""});
    return grid;
}

// Runs one table over the six panels. A case sets up a command, draws its panel and compares the
// laid controls one by one, in order, with the expected list. Adding, dropping or reordering a
// control in a panel therefore has to be followed here.
TEST_F(MotionPanelTest, EachTypeLaysItsControlsFromTheBox) {
    const std::uint16_t ball = Object("Ball");
    const std::uint16_t wall = Object("Wall");
    const std::uint16_t pathId = AddStraightPath();
    using namespace lv6;
    // One command and the controls its panel should lay.
    struct Case {
        const char* name;
        std::uint16_t type;
        bool ownCommand;  // an object's command, else the screen's
        std::function<void(CommandRecord&)> set;
        // Whether editing of the command's path is started before the drawing. Word 6 must then
        // name an existing path.
        bool editPath;
        std::vector<Want> want;
    };
    std::vector<Want> path = {
        {kPanelTargetPopup, Column(1), 0, "Wall", Text(2119, 2)},
        {kPanelSlider, Column(2), 12, "12", Text(2119, 5)},
        {kPanelCheckBox, P(10, 60, 190, 76), 2, Text(2119, 6), ""},
        {kPanelCheckBox, P(10, 81, 190, 97), 0, Text(2119, 7), ""},
        {kPanelCheckBox, P(10, 102, 190, 118), 2, Text(2119, 8), ""},
        {kPanelCheckBox, P(10, 123, 190, 139), 2, Text(2119, 3), ""},
        {kPanelTextField, P(100, 144, 260, 164), 0, "Step", Text(2119, 4)},
    };
    // Copied before the anchor grid is appended to path. The two path sliders belong between the
    // text field and the grid, so taking the copy later would put them in the wrong place.
    std::vector<Want> pathEdited = path;
    // These two show values of the path, not of the command: 50 is its step count and 3 the motion
    // setting given by AddStraightPath.
    pathEdited.push_back({kPanelCustom, P(100, 169, 260, 189), 50, "50", Text(2119, 9)});
    pathEdited.push_back({kPanelCustom, P(100, 194, 260, 214), 3, "3", Text(2119, 12)});
    // The real parameter picks the lit cell: 5.0 in the first path case lights the centre, 9.0 in
    // the edited one the bottom right.
    for (const Want& w : AnchorGrid(5)) path.push_back(w);
    for (const Want& w : AnchorGrid(9)) pathEdited.push_back(w);
    const std::vector<Case> cases = {
        {"motionBasic relative", 12, false,
         [](CommandRecord& r) {
             // A mode popup's items start at entry 2 of its list, as entry 1 is the caption. The
             // state is therefore word 0 plus 2, here 4 + 2 = 6, and the same sum holds for the
             // mouse, stop and screen commands below.
             r.SetP(0, 4);
             // The low half 0x0019 is 25, which both the state and the text must show. The 7 in
             // the high half must leave no trace.
             r.SetP(2, 0x00070019);  // the slider reads the low 16 bits
             r.SetP(3, 10);
             // A negative number keeps its sign in the field's text, while the state stays 0.
             r.SetP(4, -7);
             r.SetP(6, 1);
             r.SetTextParam("Arrived");
         },
         false,
         {{kPanelModePopup, Column(1), 6, Text(2116, 6), Text(2116, 1)},
          {kPanelTargetPopup, Column(2), 0, "", Text(2116, 2)},
          {kPanelSlider, Column(3), 25, "25", Text(2116, 10)},
          {kPanelNumberField, Column(4), 0, "10", Text(2116, 11)},
          {kPanelNumberField, Column(5), 0, "-7", Text(2116, 12)},
          {kPanelCheckBox, P(100, 142, 260, 158), 2, Text(2116, 8), ""},
          {kPanelTextField, P(100, 163, 260, 185), 0, "Arrived", Text(2116, 9)}}},
        {"motionMouse kept in its own object", 13, true,
         [ball](CommandRecord& r) {
             r.SetP(0, 2);
             // The target is the object that owns the command, so the popup shows entry 4 of list
             // 999 instead of the name "Ball". Word 3 does the same for the limit popup.
             r.SetP(1, ball);
             // Ticks the box that brings the limit popup. Without it, as in the case where the
             // object is not kept, the popup is missing but the controls below keep their places,
             // with the slider still at 108.
             r.SetP(2, 1);
             r.SetP(3, ball);
             r.SetP(4, -30);
             r.SetP(5, 1);
             r.SetTextParam("Dropped");
         },
         false,
         {{kPanelModePopup, Column(1), 4, Text(2120, 4), Text(2120, 1)},
          {kPanelTargetPopup, Column(2), 0, Text(999, 4), Text(2120, 2)},
          {kPanelCheckBox, P(100, 62, 260, 78), 2, Text(2120, 10), ""},
          {kPanelCustom, P(100, 83, 260, 103), 0, Text(999, 4), Text(2120, 6)},
          {kPanelSlider, P(100, 108, 260, 128), -30, "-30", Text(2120, 7)},
          {kPanelCheckBox, P(100, 134, 260, 150), 2, Text(2120, 8), ""},
          {kPanelCheckBox, P(100, 155, 260, 171), 0, Text(2120, 11), ""},
          {kPanelTextField, P(100, 176, 260, 196), 0, "Dropped", Text(2120, 9)}}},
        {"motionMouse kept in another object", 13, true,
         [wall](CommandRecord& r) {
             r.SetP(0, 1);
             r.SetP(2, 1);
             // The object's id is the low 16 bits of the word. With the extra high bit set the
             // popup must still find "Wall".
             r.SetP(3, 0x10000 | wall);
         },
         false,
         {{kPanelModePopup, Column(1), 3, Text(2120, 3), Text(2120, 1)},
          {kPanelTargetPopup, Column(2), 0, "", Text(2120, 2)},
          {kPanelCheckBox, P(100, 62, 260, 78), 2, Text(2120, 10), ""},
          {kPanelCustom, P(100, 83, 260, 103), 0, "Wall", Text(2120, 6)},
          {kPanelSlider, P(100, 108, 260, 128), 0, "0", Text(2120, 7)},
          {kPanelCheckBox, P(100, 134, 260, 150), 0, Text(2120, 8), ""},
          {kPanelCheckBox, P(100, 155, 260, 171), 0, Text(2120, 11), ""},
          {kPanelTextField, P(100, 176, 260, 196), 0, "", Text(2120, 9)}}},
        // A screen's command whose p3 is the screen's id: no own object.
        {"motionMouse of a screen naming its owner's id", 13, false,
         [this](CommandRecord& r) {
             r.SetP(2, 1);
             // Matching the owner's id is not enough for the own-object wording, as the owner must
             // also be an object. Here the screen owns the command, so the popup falls back to the
             // name GetObjectName gives for that id.
             r.SetP(3, screenId);
         },
         false,
         {{kPanelModePopup, Column(1), 2, Text(2120, 2), Text(2120, 1)},
          {kPanelTargetPopup, Column(2), 0, "", Text(2120, 2)},
          {kPanelCheckBox, P(100, 62, 260, 78), 2, Text(2120, 10), ""},
          {kPanelCustom, P(100, 83, 260, 103), 0, lv6::GetObjectName(static_cast<std::uint16_t>(screenId)), Text(2120, 6)},
          {kPanelSlider, P(100, 108, 260, 128), 0, "0", Text(2120, 7)},
          {kPanelCheckBox, P(100, 134, 260, 150), 0, Text(2120, 8), ""},
          {kPanelCheckBox, P(100, 155, 260, 171), 0, Text(2120, 11), ""},
          {kPanelTextField, P(100, 176, 260, 196), 0, "", Text(2120, 9)}}},
        {"motionMouse not kept in an object", 13, true, [](CommandRecord& r) { r.SetP(4, 100); }, false,
         {{kPanelModePopup, Column(1), 2, Text(2120, 2), Text(2120, 1)},
          {kPanelTargetPopup, Column(2), 0, "", Text(2120, 2)},
          {kPanelCheckBox, P(100, 62, 260, 78), 0, Text(2120, 10), ""},
          {kPanelSlider, P(100, 108, 260, 128), 100, "100", Text(2120, 7)},
          {kPanelCheckBox, P(100, 134, 260, 150), 0, Text(2120, 8), ""},
          {kPanelCheckBox, P(100, 155, 260, 171), 0, Text(2120, 11), ""},
          {kPanelTextField, P(100, 176, 260, 196), 0, "", Text(2120, 9)}}},
        {"motionStop stop", 14, false,
         [wall](CommandRecord& r) {
             // Mode 1 stops one target and lays the target popup. Mode 2, in the next case, stops
             // everything, so the mode popup is then the panel's sole control.
             r.SetP(0, 1);
             r.SetP(1, wall);
         },
         false,
         {{kPanelModePopup, Column(1), 3, Text(2121, 3), Text(2121, 1)},
          {kPanelTargetPopup, Column(2), 0, "Wall", Text(2121, 2)}}},
        {"motionStop stopAll", 14, false, [](CommandRecord& r) { r.SetP(0, 2); }, false,
         {{kPanelModePopup, Column(1), 4, Text(2121, 4), Text(2121, 1)}}},
        {"motionScreen top right, out", 22, false,
         [wall](CommandRecord& r) {
             r.SetP(0, 7);
             r.SetP(1, wall);
             r.SetP(2, 500);
             r.SetP(3, 1);
             // The way popup's items are entries 16 and 17, so its state is 15 plus word 4: 2
             // gives 17 here, and 1 gives 16 in the next case.
             r.SetP(4, 2);
             r.SetTextParam("Gone");
         },
         false,
         {{kPanelModePopup, Column(1), 9, Text(2117, 9), Text(2117, 1)},
          {kPanelTargetPopup, Column(2), 0, "Wall", Text(2117, 2)},
          {kPanelSlider, Column(3), 500, "500", Text(2117, 14)},
          {kPanelListPopup, Column(4), 17, Text(2117, 17), Text(2117, 15)},
          {kPanelCheckBox, P(100, 142, 260, 158), 2, Text(2117, 12), ""},
          {kPanelTextField, P(100, 163, 260, 185), 0, "Gone", Text(2117, 13)}}},
        {"motionScreen left, in", 22, false,
         [](CommandRecord& r) {
             r.SetP(0, 1);
             r.SetP(2, 1);
             r.SetP(4, 1);
         },
         false,
         {{kPanelModePopup, Column(1), 3, Text(2117, 3), Text(2117, 1)},
          {kPanelTargetPopup, Column(2), 0, "", Text(2117, 2)},
          {kPanelSlider, Column(3), 1, "1", Text(2117, 14)},
          {kPanelListPopup, Column(4), 16, Text(2117, 16), Text(2117, 15)},
          {kPanelCheckBox, P(100, 142, 260, 158), 0, Text(2117, 12), ""},
          {kPanelTextField, P(100, 163, 260, 185), 0, "", Text(2117, 13)}}},
        {"motionPath, its path not edited", 23, false,
         [wall](CommandRecord& r) {
             r.SetP(1, wall);
             r.SetP(2, 12);
             r.SetP(3, 1);
             r.SetP(5, 1);
             r.SetP(9, 1);
             // Word 6 stays 0 and no path editing is started, so the two path sliders are missing
             // from this case's list.
             r.SetRealParam(5.0);
             r.SetTextParam("Step");
         },
         false, path},
        {"motionPath, its path edited", 23, false,
         [wall, pathId](CommandRecord& r) {
             r.SetP(1, wall);
             r.SetP(2, 12);
             r.SetP(3, 1);
             r.SetP(5, 1);
             // BeginCommandPathEditing finds the path to edit through this word.
             r.SetP(6, pathId);
             r.SetP(9, 1);
             r.SetRealParam(9.0);
             r.SetTextParam("Step");
         },
         true, pathEdited},
        {"motionPulse on the collision's angle", 24, false,
         [wall](CommandRecord& r) {
             r.SetP(1, wall);
             r.SetP(2, 45);
             r.SetP(3, 8);
             r.SetP(4, 1);
             r.SetP(6, 1);
             // The collision angle box is on for a real of exactly 1. The next case's 1.0000001
             // must leave it off, so the comparison allows no tolerance.
             r.SetRealParam(1.0);
             r.SetTextParam("Bump");
         },
         false,
         {{kPanelTargetPopup, Column(1), 0, "Wall", Text(2118, 2)},
          {kPanelNumberField, Column(2), 0, "45", Text(2118, 5)},
          {kPanelNumberField, Column(3), 0, "8", Text(2118, 6)},
          {kPanelCheckBox, P(100, 85, 260, 101), 2, Text(2118, 7), ""},
          {kPanelCustom, P(100, 106, 260, 122), 2, Text(2118, 8), ""},
          {kPanelCheckBox, P(100, 127, 260, 143), 0, Text(2118, 9), ""},
          {kPanelCheckBox, P(100, 148, 260, 164), 2, Text(2118, 3), ""},
          {kPanelTextField, P(100, 169, 260, 189), 0, "Bump", Text(2118, 4)}}},
        {"motionPulse, a real near 1", 24, false, [](CommandRecord& r) { r.SetRealParam(1.0000001); }, false,
         {{kPanelTargetPopup, Column(1), 0, "", Text(2118, 2)},
          {kPanelNumberField, Column(2), 0, "0", Text(2118, 5)},
          {kPanelNumberField, Column(3), 0, "0", Text(2118, 6)},
          {kPanelCheckBox, P(100, 85, 260, 101), 0, Text(2118, 7), ""},
          {kPanelCustom, P(100, 106, 260, 122), 0, Text(2118, 8), ""},
          {kPanelCheckBox, P(100, 127, 260, 143), 0, Text(2118, 9), ""},
          {kPanelCheckBox, P(100, 148, 260, 164), 0, Text(2118, 3), ""},
          {kPanelTextField, P(100, 169, 260, 189), 0, "", Text(2118, 4)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Path editing outlives the command it was started for. Ending it first keeps one case's
        // edited path from bringing its sliders into the next one.
        lv6::EndCommandPathEditing(false);
        // The owner decides whether an object in a popup counts as the command's own, so the same
        // id can be shown differently depending on this choice.
        const std::int16_t index = c.ownCommand ? Edit(c.type, kScopeObject, ball, c.set)
                                                : Edit(c.type, kScopeScreen, static_cast<std::uint16_t>(screenId), c.set);
        if (c.editPath) {
            ASSERT_TRUE(lv6::BeginCommandPathEditing(index));
        }
        Draw();
        const std::vector<LaidPanelControl>& laid = lv6::LaidPanelControls();
        // Has to stop the test on a mismatch, because the loop below indexes the laid list by the
        // length of the expected one.
        ASSERT_EQ(laid.size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            SCOPED_TRACE(i);
            const Want& w = c.want[i];
            EXPECT_EQ(laid[i].kind, w.kind);
            EXPECT_EQ(laid[i].rect, w.rect);
            EXPECT_EQ(laid[i].state, w.state);
            EXPECT_EQ(laid[i].text, w.text);
            EXPECT_EQ(laid[i].caption, w.caption);
            if (!w.caption.empty()) {
                // The caption fills the space to the left of its control with 5 pixels free on
                // both sides, at the control's own height. For a control starting at 110 in a box
                // starting at 10 it runs from 15 to 105.
                EXPECT_EQ(laid[i].captionRect, MakeRect(kBox.left + 5, w.rect.top, w.rect.left - 5, w.rect.bottom));
            }
        }
    }
}

// Drawing the path panel replaces an anchor below 1, above 9 or not a number by 1.0, in the edited
// copy and not in the stored command. Anything within the range is kept, even if it matches no
// button.
TEST_F(MotionPanelTest, TheAnchorOutsideOneToNineIsTheTopLeftAndTheCorrectionStays) {
    struct Case {
        double anchor;
        double after;
        int on;  // the button on, 0 none
    };
    // NaN compares false with both ends of the range, so a check written as "less than 1 or
    // greater than 9" would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The edges show that nothing is rounded: 0.99 and 9.5 are outside and become 1.0, while 2.5
    // is inside, stays 2.5 and lights no button.
    const Case cases[] = {
        {0.0, 1.0, 1},  {5.0, 5.0, 5},  {2.5, 2.5, 0},     {nan, 1.0, 1},   {9.0, 9.0, 9},
        {9.5, 1.0, 1},  {0.99, 1.0, 1}, {-4.0, 1.0, 1},    {1e300, 1.0, 1}, {1.0, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        const std::int16_t index = Edit(23, lv6::kScopeScreen, static_cast<std::uint16_t>(screenId),
                                        [&](CommandRecord& r) { r.SetRealParam(c.anchor); });
        // Laying out alone corrects nothing.
        lv6::LayoutMotionPathPanel(kBox);
        // NaN is not equal to itself, so that case needs isnan on both sides.
        EXPECT_TRUE(lv6::EditedCommand.RealParam() == c.anchor || (std::isnan(c.anchor) && std::isnan(lv6::EditedCommand.RealParam())));
        lv6::DrawMotionPathPanel(kBox);
        EXPECT_EQ(lv6::EditedCommand.RealParam(), c.after);
        // The correction happens before the buttons are laid: an anchor of 0.0 lights button 1 in
        // the same drawing, without a second one.
        EXPECT_EQ(AnchorOn(), c.on);
        // The stored command waits for the next change.
        const double stored = lv6::CommandListAt(index).RealParam();
        EXPECT_TRUE(stored == c.anchor || (std::isnan(c.anchor) && std::isnan(stored)));
    }
}

TEST_F(MotionPanelTest, NoSpacingSlidersWhileThePathIsNotEdited) {
    const std::uint16_t pathId = AddStraightPath();
    const std::int16_t index = Edit(23, lv6::kScopeScreen, static_cast<std::uint16_t>(screenId),
                                    [pathId](CommandRecord& r) { r.SetP(6, pathId); });
    const auto sliders = [] {
        // Adds the two lookups, so the expected counts 0 and 2 also rule out one slider appearing
        // without the other.
        return (LaidAt(P(100, 169, 260, 189)) != nullptr) + (LaidAt(P(100, 194, 260, 214)) != nullptr);
    };
    Draw();
    EXPECT_EQ(sliders(), 0);
    ASSERT_TRUE(lv6::BeginCommandPathEditing(index));
    Draw();
    EXPECT_EQ(sliders(), 2);
    lv6::EndCommandPathEditing(true);
    // The laid controls change with a drawing, not with the end of the editing, so the panel is
    // drawn again before counting.
    Draw();
    EXPECT_EQ(sliders(), 0);
}

// --- Presses -----------------------------------------------------------------------

class MotionPanelPressTest : public MotionPanelTest, public panelfix::ScriptedInput {
protected:
    // Adds an undo file under the test's directory to the panel fixture, since these tests count
    // the snapshots a press takes. The base comes first because it prepares the state that this
    // builds on.
    void SetUp() override {
        MotionPanelTest::SetUp();
        lv6::SetModelLists(nullptr);
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
    }
    // Pressed in the middle of the control at that rectangle.
    static bool PressAt(const Rect& r, int dh = 0) {
        // A missing control is reported, but the press is still sent, and the return value tells
        // whether the panel took it.
        EXPECT_NE(LaidAt(r), nullptr);
        tbx::Point p = Centre(r);
        p.h = static_cast<std::int16_t>(p.h + dh);
        return lv6::CommandPanelPress(p);
    }
    // The command as the scenario holds it. A press has to change this one, while a drawing may
    // change EditedCommand alone.
    static const CommandRecord& Stored() { return lv6::CommandListAt(lv6::EditedCommandIndex); }

};

// A press writes the button's number as the whole real and takes one undo step, but only if the
// stored real differs from it. With 5.0 stored, button 5 takes no step, while 2.5 with button 2
// does, as 2.5 is not 2.0.
TEST_F(MotionPanelPressTest, TheAnchorGridWritesTheWholeRealOfTheButton) {
    struct Case {
        double before;
        int button;
        double after;
        int steps;
    };
    const Case cases[] = {
        {2.5, 2, 2.0, 1},  // the real's whole part is 2, yet the real is not
        {2.5, 9, 9.0, 1},
        {5.0, 5, 5.0, 0},
        {0.0, 1, 1.0, 1},  // corrected by the drawing, stored by the press
        {7.0, 3, 3.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Edit(23, lv6::kScopeScreen, static_cast<std::uint16_t>(screenId), [&](CommandRecord& r) { r.SetRealParam(c.before); });
        Draw();
        const int l = 200 + 20 * ((c.button - 1) % 3);
        const int t = 80 + 20 * ((c.button - 1) / 3);
        // The count grows from case to case, so each case measures from its own start.
        const int snapshots = lv6::UndoSnapshotCount();
        EXPECT_TRUE(PressAt(P(l, t, l + 20, t + 20)));
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + c.steps);
        EXPECT_EQ(Stored().RealParam(), c.after);
        EXPECT_EQ(lv6::EditedCommand.RealParam(), c.after);
        Draw();
        EXPECT_EQ(AnchorOn(), c.button);
    }
}

// The box toggles between exactly 1.0 and 0.0. A real other than 1.0 counts as off, so 1.5 and
// -1.0 both become 1.0, and no part of the old value survives.
TEST_F(MotionPanelPressTest, TheCollisionAngleBoxWritesOneOrZero) {
    struct Case {
        double before;
        double after;
    };
    for (const Case& c : {Case{1.0, 0.0}, Case{0.0, 1.0}, Case{1.5, 1.0}, Case{-1.0, 1.0}}) {
        SCOPED_TRACE(c.before);
        Edit(24, lv6::kScopeScreen, static_cast<std::uint16_t>(screenId), [&](CommandRecord& r) { r.SetRealParam(c.before); });
        Draw();
        const int snapshots = lv6::UndoSnapshotCount();
        EXPECT_TRUE(PressAt(P(100, 106, 260, 122)));
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + 1);
        EXPECT_EQ(Stored().RealParam(), c.after);
        Draw();
        EXPECT_EQ(LaidAt(P(100, 106, 260, 122))->state, c.after == 1.0 ? 2 : 0);
    }
}

TEST_F(MotionPanelPressTest, TheWayAndLimitPopupsOfferTheirItemsAndWriteTheirWord) {
    const std::uint16_t ball = Object("Ball");
    const std::uint16_t wall = Object("Wall");
    Edit(22, lv6::kScopeScreen, static_cast<std::uint16_t>(screenId), [](CommandRecord& r) { r.SetP(4, 1); });
    Draw();
    // The answer has to be queued before the press, because the press itself opens the popup and
    // waits for the choice. Choices count from 1, so 2 takes the second entry.
    popups.QueueChoice(2);
    EXPECT_TRUE(PressAt(Column(4)));
    ASSERT_EQ(popups.requests.size(), 1u);
    ASSERT_EQ(popups.requests[0].entries.size(), 2u);
    EXPECT_EQ(popups.requests[0].entries[0].text, Text(2117, 16));
    EXPECT_EQ(popups.requests[0].entries[1].text, Text(2117, 17));
    // The word receives the number of the choice itself, which the drawing then turns back into
    // entry 15 + 2 = 17.
    EXPECT_EQ(Stored().P(4), 2);
    Draw();
    EXPECT_EQ(LaidAt(Column(4))->text, Text(2117, 17));

    // The limit object of an object's motionMouse: its own object first.
    Edit(13, lv6::kScopeObject, ball, [](CommandRecord& r) {
        // The limit popup is laid only while this word is set. Word 3 at -1 names no object, so
        // the popup starts with an empty text.
        r.SetP(2, 1);
        r.SetP(3, -1);
    });
    Draw();
    const Rect limit = P(100, 83, 260, 103);
    EXPECT_EQ(LaidAt(limit)->text, "");
    popups.QueueChoice(3);
    EXPECT_TRUE(PressAt(limit));
    ASSERT_EQ(popups.requests.size(), 2u);
    ASSERT_EQ(popups.requests[1].entries.size(), 3u);
    EXPECT_EQ(popups.requests[1].entries[0].text, Text(999, 4));
    // Entry 3 stores the plain id of Wall.
    EXPECT_EQ(Stored().P(3), wall);
    popups.QueueChoice(1);
    Draw();
    EXPECT_TRUE(PressAt(limit));
    // The own-object entry stores the owner's id and no special mark. The next drawing recognises
    // the id and shows the wording of list 999 again.
    EXPECT_EQ(Stored().P(3), ball);
    Draw();
    EXPECT_EQ(LaidAt(limit)->text, Text(999, 4));
    // Unticking the box takes the popup away.
    EXPECT_TRUE(PressAt(P(100, 62, 260, 78)));
    Draw();
    EXPECT_EQ(LaidAt(limit), nullptr);
}

// A drag goes through several values but ends as one change: the last pointer position decides the
// margin and one undo snapshot covers the whole drag.
TEST_F(MotionPanelPressTest, TheMarginSliderFollowsTheDragOverItsNegativeScale) {
    Edit(13, lv6::kScopeScreen, static_cast<std::uint16_t>(screenId), [](CommandRecord& r) { r.SetP(4, 20); });
    Draw();
    const Rect slider = P(100, 108, 260, 128);
    const auto v = static_cast<std::int16_t>(slider.top + 10);
    // First the right end, then 20 pixels beyond the left one. The result must come from the last
    // point and be held at the scale's low end, -100.
    user.path = {tbx::Point{v, static_cast<std::int16_t>(slider.right)}, tbx::Point{v, static_cast<std::int16_t>(slider.left - 20)}};
    const int snapshots = lv6::UndoSnapshotCount();
    EXPECT_TRUE(lv6::CommandPanelPress(tbx::Point{v, static_cast<std::int16_t>(slider.left + 1)}));
    // An empty script shows that the slider kept tracking to the last position and did not stop
    // after the press.
    EXPECT_TRUE(user.path.empty());
    EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + 1);
    // The low 16 bits of -100, as every slider writes its word.
    EXPECT_EQ(static_cast<std::int16_t>(Stored().P(4) & 0xFFFF), -100);
    Draw();
    EXPECT_EQ(LaidAt(slider)->state, -100);
}

// The two sliders work on the path being edited, held within their scales, and leave the command
// and its undo steps alone.
TEST_F(MotionPanelPressTest, ThePathSlidersSetTheEditedPathWithinTheirScales) {
    const std::uint16_t pathId = AddStraightPath();
    const std::int16_t index = Edit(23, lv6::kScopeScreen, static_cast<std::uint16_t>(screenId),
                                    [pathId](CommandRecord& r) {
                                        r.SetP(6, pathId);
                                        // 1.0 is a valid anchor, so drawing the panel has nothing
                                        // to correct and the sliders are the sole thing under
                                        // test.
                                        r.SetRealParam(1.0);
                                    });
    ASSERT_TRUE(lv6::BeginCommandPathEditing(index));
    const Rect spacing = P(100, 169, 260, 189);
    const Rect interval = P(100, 194, 260, 214);
    struct Case {
        const char* name;
        Rect slider;
        std::vector<int> drag;  // pointer h positions while the button is down
        std::string typed;      // in the value field instead, when not empty
        // Both path values after the case, so that a slider writing into the other one's value is
        // caught.
        std::uint16_t spacing;
        std::uint16_t interval;
    };
    // The cases share one edited path and must run in this order: the spacing of 4 typed in the
    // third case is still expected in the two after it. They also fix the scales, 1 to 150 for the
    // spacing and 0 to 100 for the interval.
    const std::vector<Case> cases = {
        {"spacing dragged past the right end", spacing, {spacing.left + 40, spacing.right + 30}, "", 150, 3},
        {"spacing dragged past the left end", spacing, {spacing.left - 30}, "", 1, 3},
        {"spacing typed", spacing, {}, "4", 4, 3},
        {"interval typed beyond its scale", interval, {}, "250", 4, 100},
        {"interval typed below it", interval, {}, "-3", 4, 0},
    };
    // A copy by value. A reference would follow the stored command and make the comparison at the
    // end meaningless.
    const CommandRecord before = lv6::CommandListAt(index);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draw();
        ASSERT_NE(LaidAt(c.slider), nullptr);
        const auto v = static_cast<std::int16_t>(c.slider.top + 10);
        // One pixel inside the left end is on the track and starts a drag.
        tbx::Point at{v, static_cast<std::int16_t>(c.slider.left + 1)};
        if (!c.typed.empty()) {
            boxes.QueueAnswer(c.typed, tbx::EditBoxEnding::Return);
            // The right part of the slider holds its value. A press 10 pixels from the right end
            // lands there and opens the edit box, which takes the queued answer.
            at.h = static_cast<std::int16_t>(c.slider.right - 10);
        }
        for (const int h : c.drag) user.path.push_back(tbx::Point{v, static_cast<std::int16_t>(h)});
        EXPECT_TRUE(lv6::CommandPanelPress(at));
        // Both scripts must be used up, or a leftover point or answer would feed the next case.
        EXPECT_TRUE(user.path.empty());
        EXPECT_TRUE(boxes.answers.empty());
        EXPECT_EQ(lv6::GetEditedPathSpacing(), c.spacing);
        EXPECT_EQ(lv6::GetEditedPathFrameInterval(), c.interval);
        Draw();
        EXPECT_EQ(LaidAt(spacing)->state, c.spacing);
        EXPECT_EQ(LaidAt(interval)->state, c.interval);
    }
    // The path is no part of the command nor of its undo steps.
    EXPECT_EQ(lv6::UndoSnapshotCount(), 0);
    EXPECT_TRUE(lv6::CommandListAt(index).bytes == before.bytes);
}

// --- Pixels with the fixture skin ----------------------------------------------------

class MotionPanelDrawingTest : public drawfix::InterfaceTest {
protected:
    // The drawing tests need real pixels, so this loads the fixture skin and makes the canvas the
    // current port. The white ground lets the skin's colours be told apart from it.
    void SetUp() override {
        InterfaceTest::SetUp();
        lv6::ResetScenarioState();
        editorfix::ResetEditor();
        lv6::ResetCommandEditor();
        ASSERT_GT(LoadFixtures(), 0);
        ASSERT_TRUE(lv6::LoadMessageTableText(FixtureMessages()));
        lv6::RegisterMotionPanels();
        tbx::SetPort(canvas.get());
        tbx::FillPixMap(canvas.pixels(), 0xFFFFFFFFu);
    }
    void TearDown() override {
        // The port is let go before anything else, as the canvas it points to is a member that is
        // destroyed after TearDown.
        tbx::SetPort(nullptr);
        ForgetMotionPanels();
        lv6::ResetCommandEditor();
        editorfix::ResetEditor();
        lv6::UnloadMessageTable();
        lv6::ResetScenarioState();
        InterfaceTest::TearDown();
    }
    // Drops the top byte, so that colours compare as plain 0xRRGGBB.
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(canvas.pixels(), h, v) & 0xFFFFFF; }
    // The first thumb pixel along the slider's middle row.
    int ThumbLeft(const Rect& slider) const {
        // The thumb is recognised by the skin's first cell colour. Scanning from the left returns
        // its left edge, or -1 if the row does not show it.
        for (int h = slider.left; h < slider.right; ++h)
            if (At(h, (slider.top + slider.bottom) / 2) == drawfix::kCellColors[0]) return h;
        return -1;
    }

    tbx::ScopedGWorld canvas{MakeRect(0, 0, 600, 400), 32};
};

TEST_F(MotionPanelDrawingTest, TheMarginThumbStandsBySignAndTheAnchorsOnCellIsDrawn) {
    // No record is added here: the panels draw from EditedCommand, so setting its type and words
    // is enough.
    lv6::EditedCommand.SetType(13);
    lv6::EditedCommand.SetP(1, -1);
    const Rect slider = P(100, 108, 260, 128);
    // Track 125 wide (the last 35 hold the value), thumb 10: middle at 57.5.
    const int middle = slider.left + 1 + (125 - 10) / 2;
    struct Case {
        std::int32_t margin;
        int side;  // -1 left of the middle, 1 right
    };
    for (const Case& c : {Case{-30, -1}, Case{30, 1}, Case{-100, -1}}) {
        SCOPED_TRACE(c.margin);
        // A thumb left from the case before could be found first by the scan, so the canvas is
        // wiped every time.
        tbx::FillPixMap(canvas.pixels(), 0xFFFFFFFFu);
        lv6::EditedCommand.SetP(4, c.margin);
        lv6::DrawMotionMousePanel(kBox);
        const int left = ThumbLeft(slider);
        // Without this a missing thumb would pass for one on the left, since -1 is less than the
        // middle.
        ASSERT_GE(left, slider.left);
        EXPECT_EQ(left < middle, c.side < 0);
        EXPECT_EQ(left > middle, c.side > 0);
    }

    // Radio cells: 0 off, 2 on; button 5 is the centre one.
    lv6::EditedCommand.SetType(23);
    lv6::EditedCommand.SetRealParam(5.0);
    tbx::FillPixMap(canvas.pixels(), 0xFFFFFFFFu);
    lv6::DrawMotionPathPanel(kBox);
    const Rect centre = P(220, 100, 240, 120);
    const Rect topLeft = P(200, 80, 220, 100);
    // The state is also the index of the drawn cell, so the lit button shows colour 2 and the
    // others colour 0. The sample lies 8 pixels inside the cell.
    EXPECT_EQ(At(centre.left + 8, centre.top + 8), drawfix::kCellColors[2]);
    EXPECT_EQ(At(topLeft.left + 8, topLeft.top + 8), drawfix::kCellColors[0]);
}

// --- The path of an open motion-path command ----------------------------------------

class MotionPathDoorTest : public palettefix::PaletteFrameTest {
protected:
    void SetUp() override {
        PaletteFrameTest::SetUp();
        // A failed ASSERT in the base's SetUp returns from that function alone, so this one has to
        // check before building on it.
        if (HasFatalFailure()) return;
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
        lv6::PlayerSettings.Set(lv6::settings::WindowRects, MakeRect(100, 60, 700, 460), lv6::kCommandEditorWindowRect);
        lv6::DocumentOpen = 1;
        // At zoom 1 a point of the path falls on the pixel of the same coordinates, which the dots
        // below rely on.
        lv6::EditZoom = 1.0f;
        lv6::RegisterMotionPanels();
        pathId = AddStraightPath();
        // The command refers to the path by id, while PathListAt takes an index, so the test keeps
        // both.
        path = lv6::PathIndexFromId(pathId);
        motionPath = AddCommand(lv6::kMotionPathCommandType, pathId);
        other = AddCommand(12, -1);
    }
    void TearDown() override {
        // The editor closes while the hooks are still registered, so that leaving an open
        // motion-path command can still end its path editing.
        lv6::CloseCommandEditor();
        ForgetMotionPanels();
        PaletteFrameTest::TearDown();
    }
    // Unlike the Edit helper above, this leaves EditedCommand alone: here OpenCommandEditor has to
    // load the command, as the hooks that run on the way are what is tested.
    std::int16_t AddCommand(std::uint16_t type, std::int32_t p6) {
        CommandRecord* r = lv6::AddCommandRecord(type, false);
        EXPECT_NE(r, nullptr);
        if (!r) return -1;
        r->SetScope(lv6::kScopeScreen);
        r->SetOwnerId(static_cast<std::uint16_t>(screenId_));
        r->SetP(6, p6);
        r->SetRealParam(1.0);
        return lv6::TheScenario.LastCommandIndex;
    }
    // Here the editor window decides where the panel lies, so controls are found by caption. The
    // fixture's texts name their list and entry, so they tell the controls apart.
    static const LaidPanelControl* Captioned(const std::string& caption) {
        for (const LaidPanelControl& c : lv6::LaidPanelControls())
            if (c.caption == caption) return &c;
        return nullptr;
    }

    palettefix::PaletteUser user_;
    // The scope refers to user_, so it must be declared after it: members are built in this order
    // and destroyed in reverse. The same holds for boxes and boxScope.
    tbx::ScopedUserBackend useUser_{user_};
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend boxScope{boxes};
    std::uint16_t pathId = 0xFFFF;
    std::int16_t path = -1;
    std::int16_t motionPath = -1;
    std::int16_t other = -1;
};

// Follows one path through the whole cycle: opening its command starts the editing on the stage,
// the sliders change a working copy, and leaving the command, by opening another or closing the
// editor, writes that copy to the stored path.
TEST_F(MotionPathDoorTest, OpeningTheCommandEditsItsPathOnTheStageAndLeavingStoresIt) {
    // Without a scene window the command opens as any other.
    ASSERT_TRUE(lv6::OpenCommandEditor(motionPath));
    Drain();
    EXPECT_FALSE(lv6::IsEditingCommandPath());
    lv6::CloseCommandEditor();
    Drain();

    lv6::ShowScreenInSceneWindow(screenId_, false);
    Drain();
    ASSERT_TRUE(lv6::IsSceneWindowShown());
    // An object's path edited on the stage gives way to the command's.
    lv6::ObjectRecord* object =
        lv6::AddObjectRecord(static_cast<std::uint16_t>(screenId_), MakeRect(10, 10, 50, 50), false, false);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(lv6::BeginPathEditing(lv6::ObjectIndexFromId(object->Id())));
    // The tools layout tells the modes apart: 2 for an object's path, 3 for a command's path and 1
    // once neither is edited.
    ASSERT_EQ(lv6::ToolsLayoutForState(), 2);
    ASSERT_TRUE(lv6::OpenCommandEditor(motionPath));
    Drain();
    EXPECT_FALSE(lv6::IsEditingPath());
    EXPECT_TRUE(lv6::IsEditingCommandPath());
    EXPECT_EQ(lv6::ToolsLayoutForState(), 3);
    lv6::RedrawCommandEditor();
    // GetMessageText takes the entry first and then the list, the reverse of Text(list, entry).
    const std::string spacingCaption = lv6::GetMessageText(9, 2119);
    const LaidPanelControl* spacing = Captioned(spacingCaption);
    ASSERT_NE(spacing, nullptr);
    EXPECT_EQ(spacing->state, 50);
    ASSERT_NE(Captioned(lv6::GetMessageText(12, 2119)), nullptr);
    EXPECT_EQ(Captioned(lv6::GetMessageText(12, 2119))->state, 3);

    // Spacing 4 typed in the slider's field: the dots of the motion's four
    // steps at 0, 15, 30 and 60, none at 45.
    boxes.QueueAnswer("4", tbx::EditBoxEnding::Return);
    // Copied out before the press, because spacing points into the list of laid controls.
    const Rect field = spacing->rect;
    EXPECT_TRUE(lv6::CommandPanelPress(tbx::Point{static_cast<std::int16_t>(field.top + 10),
                                                  static_cast<std::int16_t>(field.right - 10)}));
    EXPECT_TRUE(boxes.answers.empty());
    EXPECT_EQ(lv6::GetEditedPathSpacing(), 4);
    {
        // The bounds start at -10 so that the path's start at (0, 0) lies inside the picture, with
        // room around it.
        tbx::ScopedGWorld stage(MakeRect(-10, -10, 110, 40), 32);
        tbx::ScopedPort port(stage.get());
        tbx::FillPixMap(stage.pixels(), 0xFFFFFFFFu);
        lv6::DrawCommandPath();
        const tbx::RGBColor standard = tbx::StandardColor(tbx::redColor);
        // The colour's parts have 16 bits, so the upper 8 of each are packed as 0xRRGGBB to match
        // the pixels read below.
        const std::uint32_t red = static_cast<std::uint32_t>(standard.red >> 8) << 16 |
                                  static_cast<std::uint32_t>(standard.green >> 8) << 8 | (standard.blue >> 8);
        const auto colour = [&](int h, int v) { return tbx::ReadPixel(stage.pixels(), h, v) & 0xFFFFFF; };
        // With 4 steps over 60 the dots are 15 apart. They are read one pixel in from the point.
        for (const int x : {15, 30}) EXPECT_EQ(colour(x + 1, 1), red) << x;
        EXPECT_EQ(colour(45, 1), 0xFFFFFFu);
        EXPECT_EQ(colour(46, 1), 0xFFFFFFu);
    }
    // Its sliders' values go into the path, not into the command.
    EXPECT_EQ(lv6::PathListAt(path).SegmentSteps(), 50);
    EXPECT_EQ(lv6::UndoSnapshotCount(), 0);

    // Another command: the path is stored, the mode ends.
    ASSERT_TRUE(lv6::OpenCommandEditor(other));
    Drain();
    EXPECT_FALSE(lv6::IsEditingCommandPath());
    EXPECT_EQ(lv6::ToolsLayoutForState(), 1);
    // Opening the other command has now stored the 4.
    EXPECT_EQ(lv6::PathListAt(path).SegmentSteps(), 4);

    // Back to it, then the editor closed: stored again.
    ASSERT_TRUE(lv6::OpenCommandEditor(motionPath));
    Drain();
    ASSERT_TRUE(lv6::IsEditingCommandPath());
    // Changes the working copy directly, so that a value exists which only closing the editor can
    // bring into the stored path.
    lv6::EditedCommandPath().SetMotionSetting(77);
    lv6::CloseCommandEditor();
    Drain();
    EXPECT_FALSE(lv6::IsEditingCommandPath());
    EXPECT_EQ(lv6::PathListAt(path).MotionSetting(), 77);
    // The second store keeps the 4 of the first one, so reopening the command took its copy from
    // the stored path.
    EXPECT_EQ(lv6::PathListAt(path).SegmentSteps(), 4);
}

}  // namespace
}  // namespace motion_panels_test
