// The command editor's conditions box: the trigger's description filled
// from the command, what each state of the command draws (controls,
// their places and texts, read from the box's record of its last drawing
// under a fixture message table) and a press on each control changing the
// command's field, one undo snapshot per change, refusals beeping.
#include "player/authoring/commands/conditions_panel.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "player/authoring/commands/command_editor.h"
#include "player/model/command_records.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"
#include "player/model/variables.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

namespace lv6 {
// Readable failures of the drawn-piece tables.
inline void PrintTo(ConditionsControl control, std::ostream* out) { *out << "control " << static_cast<int>(control); }
}  // namespace lv6

namespace conditions_panel_test {
namespace {

using lv6::CommandRecord;
using lv6::ConditionsControl;
using lv6::ConditionsPanelRects;
using lv6::PlayerSettings;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

// Stands for "no trigger", "no condition object" and "no condition variable" in a command. Zero
// cannot do that job: id 0 is a real variable, as the case that draws "MouseH" for id 0 shows.
constexpr std::uint16_t kNone = 0xFFFF;
// The conditions box the cases draw in.
const Rect kBox = MakeRect(10, 50, 410, 150);

// Each "@ n" line opens a message list and the lines after it give entry number and text. The
// texts are short and distinct, so a drawn piece tells which entry it came from. Gaps matter too:
// trigger 3 has no entry in list 8010 and so must come out with an empty caption.
constexpr const char* kFixtureMessages =
    "@ 999\n4: OWN\n"
    "@ 2001\n1: TICKS\n3: OBJ\n4: VAR\n5: IS\n6: OP\n"
    "@ 2002\n1: S1\n2: S2\n4: S4\n5: S5\n7: S7\n8: S8\n10: S10\n11: S11\n"
    "@ 8010\n1: SHOWN\n4: MDOWN\n26: NAMED\n32: STIME\n34: NONE\n";

// Answers every user call with a fixed value and counts the beeps, so that a refused entry can be
// checked without sound. The undo-step test makes a new one per case, so each count starts at
// zero.
class CountingUser final : public tbx::UserBackend {
public:
    int ShowMessageBox(const tbx::MessageBoxRequest&) override { return 1; }
    void SetCursorShape(tbx::CursorShape) override {}
    void SetCursorVisible(bool) override {}
    void Beep() override { ++beeps; }
    bool IsKeyDown(tbx::Key) override { return false; }
    tbx::Point PointerPosition() override { return {}; }
    tbx::ScreenMetrics Screen() override { return {}; }
    int beeps = 0;
};

// One editor screen with objects "Alpha" and "Beta", an object "Other" of
// another screen listed first; the seven built-in variables; a command of
// the screen edited in the box drawn into an offscreen port.
class ConditionsPanelTest : public lv6test::ScenarioTest {
protected:
    // Resets come before the document is made, since the editor's state is global and outlives a
    // test. "Other" is added before "Alpha" so that a search for the screen's first object that
    // forgot to compare screens would find the wrong one.
    void SetUp() override {
        ScenarioTest::SetUp();
        editorfix::ResetEditor();
        lv6::ResetCommandEditor();
        ASSERT_TRUE(lv6::LoadMessageTableText(kFixtureMessages));
        screen_ = editorfix::MakeEditedDocument();
        ASSERT_NE(screen_, -1);
        const lv6::ScreenRecord* other = lv6::AddScreenRecord(Rect{}, false);
        ASSERT_NE(other, nullptr);
        AddObject(other->Id(), "Other");
        alpha_ = AddObject(static_cast<std::uint16_t>(screen_), "Alpha");
        beta_ = AddObject(static_cast<std::uint16_t>(screen_), "Beta");
        lv6::EditorScreenId = screen_;
        ASSERT_EQ(TheVariableCount(), lv6::kBuiltInVariableCount);
        // With this setting off the box draws the trigger row alone, so the fixture turns it on;
        // cases that need it off set it themselves before they call Edit.
        PlayerSettings.Set(settings::TallConditionsBox, std::uint8_t{1});
        lv6::DecimalCount = 2;
        // The editor keeps a plain pointer to the port. world_ is a member, so it exists before
        // SetUp runs and is destroyed after TearDown has cleared the pointer.
        lv6::CommandEditor().port = world_.get();
    }
    // Puts back the globals that the cases change, such as the screen id and the decimal count, so
    // that no test depends on the one that ran before it. The base class is torn down last because
    // the steps above it still use its seams.
    void TearDown() override {
        lv6::CommandEditor().port = nullptr;
        lv6::UnloadInterfaceResources();
        lv6::ResetCommandEditor();
        editorfix::ResetEditor();
        lv6::EditorScreenId = -1;
        lv6::DecimalCount = 2;
        // Reverses UseUndo, which passes null here. It runs after every test, including those that
        // never called UseUndo.
        lv6::SetModelLists(&seams);
        lv6::DisposeUndoFile();
        lv6::ResetSnapshotFiles();
        tbx::SetPreferencesFolderOverride("");
        lv6::DocumentOpen = 0;
        ScenarioTest::TearDown();
    }

    // The scenario stores the index of the last variable, not a count: a last index of 6 means
    // seven variables.
    static int TheVariableCount() { return lv6::TheScenario.LastVariableIndex + 1; }

    // Adds a named object to a screen and returns its id, or kNone on failure. It uses EXPECT
    // because gtest's ASSERT macros can return only from a void function; the null check then
    // stops the name from being set on nothing.
    static std::uint16_t AddObject(std::uint16_t screen, const char* name) {
        lv6::ObjectRecord* object = lv6::AddObjectRecord(screen, MakeRect(0, 0, 10, 10), false, false);
        EXPECT_NE(object, nullptr);
        if (!object) return kNone;
        object->SetName(name);
        return object->Id();
    }

    // A screen command of type 0 waiting for a mouse down, without
    // conditions, changed by `make`, put in the list and edited.
    void Edit(const std::function<void(ConditionsPanelTest&, CommandRecord&)>& make) {
        // Builds the plain command first, so that a case states just the fields in which it
        // differs.
        CommandRecord c;
        c.SetType(0);
        // Each case's command its own id: the editor finds it again by id.
        c.SetId(nextId_++);
        c.SetScope(lv6::kScopeScreen);
        c.SetOwnerId(static_cast<std::uint16_t>(screen_));
        c.SetTrigger(4);
        c.SetConditionObjectId(kNone);
        c.SetConditionVariableId(kNone);
        c.SetConditionOperator(1);
        c.SetEnabled(1);
        // Runs after the defaults so that it can override them; an empty function leaves the plain
        // command. Some cases also use it to change globals, such as the screen id or the variable
        // list, before the box is drawn.
        if (make) make(*this, c);
        // A failure here returns from Edit alone, not from the test that called it, which is why
        // the undo-step test asks HasFatalFailure afterwards.
        ASSERT_NE(lv6::AppendCommandRecord(c), nullptr);
        // The last index is raised here by hand after the append, and the same number becomes the
        // edited index, so that Listed() finds the record just added.
        lv6::EditedCommandIndex = ++lv6::TheScenario.LastCommandIndex;
        // The editor works on its own copy beside the record in the list. A change has to reach
        // both, so the undo-step test runs its checks on each of them.
        lv6::EditedCommand = c;
        // Must come before the drawing: the trigger's caption and value are taken from the
        // description, and the width of the value field depends on its kind. In the other order
        // the box would show the previous command's trigger.
        lv6::FillTriggerDescription(c);
        lv6::DrawConditionsPanel(kBox);
    }
    // Returns the list's own record by reference, not the editor's copy, so it shows what a press
    // has really stored.
    static CommandRecord& Listed() { return lv6::CommandListAt(lv6::EditedCommandIndex); }

    // The model's own undo file, to count the snapshots.
    void UseUndo() {
        // Call this before Edit in tests that count snapshots. Null takes the fixture's seams out
        // so that the model's own lists and undo file are used; TearDown puts the seams back.
        lv6::SetModelLists(nullptr);
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
    }

public:
    // Read by the cases' set-ups.
    std::int16_t screen_ = -1;
    std::uint16_t nextId_ = 7;
    // Public because the cases' lambdas reach these ids through a ConditionsPanelTest reference.
    // C++ does not let a derived test class read protected members through a reference to its
    // base.
    std::uint16_t alpha_ = kNone;
    std::uint16_t beta_ = kNone;

protected:
    // Larger than kBox on every side, with 50 rows above the box and 10 below, so that drawing
    // which spills over its edge lands on pixels a test can read.
    tbx::ScopedGWorld world_{MakeRect(0, 0, 420, 160), 32};
    // Declared after world_ on purpose: members are built in this order and destroyed in reverse,
    // so the port is let go while its world still exists.
    tbx::ScopedPort port_{world_.get()};
};

using Drawn = std::tuple<ConditionsControl, std::int16_t, std::string>;
// Reduces the box's record of its last drawing to control, value and text, in drawing order, so
// that a case can compare the whole list at once. An extra, missing or reordered piece fails.
// Rectangles are left out and checked separately.
std::vector<Drawn> DrawnPieces() {
    std::vector<Drawn> pieces;
    for (const lv6::DrawnConditionsControl& d : lv6::ConditionsPanelLayout().drawn)
        pieces.emplace_back(d.control, d.value, d.text);
    return pieces;
}

// The expected places are offsets from the box's edges. With the top at 50 the three rows start at
// 60, 85 and 110, 25 apart, and the right-hand controls end at 405, 5 inside the right edge. Check
// boxes are 16 high and sit 2 below the top of their row, as 87 to 103 within 85 to 105.
TEST_F(ConditionsPanelTest, TheLayoutPlacesEveryControlFromTheBox) {
    struct Case {
        const char* what;
        Rect ConditionsPanelRects::*control;
        Rect want;
    };
    // l 10, t 50, r 410.
    const std::vector<Case> cases = {
        {"trigger icon", &ConditionsPanelRects::triggerIcon, MakeRect(15, 60, 35, 80)},
        {"trigger popup", &ConditionsPanelRects::triggerPopup, MakeRect(40, 60, 170, 80)},
        {"kind icon", &ConditionsPanelRects::kindIcon, MakeRect(175, 60, 195, 80)},
        {"kind text", &ConditionsPanelRects::kindText, MakeRect(255, 60, 405, 80)},
        {"object check box", &ConditionsPanelRects::objectCheckBox, MakeRect(40, 87, 110, 103)},
        {"object popup", &ConditionsPanelRects::objectPopup, MakeRect(110, 85, 210, 105)},
        {"object state text", &ConditionsPanelRects::objectStateText, MakeRect(216, 87, 230, 103)},
        {"object state popup", &ConditionsPanelRects::objectStatePopup, MakeRect(230, 85, 405, 105)},
        {"variable check box", &ConditionsPanelRects::variableCheckBox, MakeRect(40, 112, 110, 128)},
        {"variable popup", &ConditionsPanelRects::variablePopup, MakeRect(110, 110, 210, 130)},
        {"operator", &ConditionsPanelRects::operatorPopup, MakeRect(212, 110, 253, 130)},
        {"value field", &ConditionsPanelRects::valueField, MakeRect(255, 110, 405, 130)},
    };
    lv6::LayoutConditionsPanel(kBox);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lv6::ConditionsPanelLayout().*c.control, c.want);
    }
    // The value field runs to the right edge for an event name only.
    const std::vector<std::pair<std::int16_t, Rect>> fields = {
        {lv6::kTriggerKindEventName, MakeRect(200, 60, 405, 80)},
        {lv6::kTriggerKindKey, MakeRect(200, 60, 250, 80)},
        {lv6::kTriggerKindTicks, MakeRect(200, 60, 250, 80)},
    };
    // The layout reads the kind from the global description, so it has to run again after each
    // change of kind. The left edge stays at 200; the right edge is 405 for an event name and 250
    // for a key or a tick count, which leaves room for the text that starts at 255.
    for (const auto& [kind, want] : fields) {
        SCOPED_TRACE(kind);
        lv6::TriggerDescription.kind = kind;
        lv6::LayoutConditionsPanel(kBox);
        EXPECT_EQ(lv6::ConditionsPanelLayout().kindField, want);
    }
}

// One trigger number, 26, covers both named events and keys, and the event name decides between
// them. "Key-a" is a key whose value text is "a", while "Key-" with nothing after it stays an
// event name and is shown whole.
TEST_F(ConditionsPanelTest, TheDescriptionFollowsTheTrigger) {
    struct Case {
        const char* what;
        std::uint16_t trigger;
        const char* eventName;
        std::uint16_t timer;
        // Written as plain numbers here: 0 for a trigger without a value, 2 for an event name, 4
        // for a key and 5 for ticks.
        std::int16_t kind;
        const char* caption;
        const char* valueText;
        std::int32_t number;
    };
    // In sequence: each description must replace the one before whole.
    const std::vector<Case> cases = {
        {"a named event", 26, "Open screen", 0, 2, "NAMED", "Open screen", 0},
        {"a key", 26, "Key-a", 0, 4, "NAMED", "a", 0},
        {"the prefix without a key", 26, "Key-", 0, 2, "NAMED", "Key-", 0},
        {"a screen time", 32, "", 600, 5, "STIME", "", 600},
        {"a mouse down keeps no leftovers", 4, "stale", 9, 0, "MDOWN", "", 0},
        {"no trigger", kNone, "", 0, 0, "NONE", "", 0},
        {"a trigger without a name", 3, "", 0, 0, "", "", 0},
    };
    // Calls the fill function directly on a fresh record, without the list or the drawing. The
    // mouse-down case carries a stale event name and timer, which must not show because that
    // trigger uses neither.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandRecord command;
        command.SetTrigger(c.trigger);
        command.SetEventName(c.eventName);
        command.SetTimerValue(c.timer);
        lv6::FillTriggerDescription(command);
        EXPECT_EQ(lv6::TriggerDescription.kind, c.kind);
        EXPECT_STREQ(lv6::TriggerDescription.caption, c.caption);
        EXPECT_STREQ(lv6::TriggerDescription.valueText, c.valueText);
        EXPECT_EQ(lv6::TriggerDescription.number, c.number);
    }
}

TEST_F(ConditionsPanelTest, WhatTheBoxDrawsForEachCommand) {
    using C = ConditionsControl;
    // The full list of pieces is expected, so each case also proves what is not drawn. A check box
    // has value 2 when its condition is set and 0 when it is not, and an unset condition draws its
    // check box and nothing more of its row.
    struct Case {
        const char* what;
        bool tall;
        std::function<void(ConditionsPanelTest&, CommandRecord&)> make;
        std::vector<Drawn> want;
    };
    // Sets both conditions, so that when the rows are missing from the drawing the cause must be
    // the setting or the command's type and not a lack of conditions.
    const auto withBothConditions = [](ConditionsPanelTest& t, CommandRecord& c) {
        c.SetConditionObjectId(t.alpha_);
        c.SetConditionObjectState(1);
        c.SetConditionVariableId(5);
        c.SetConditionOperator(2);
        c.SetConditionValue(4.0);
    };
    const std::vector<Case> cases = {
        {"setting off: the trigger row only, whatever the conditions", false,
         [&](ConditionsPanelTest& t, CommandRecord& c) {
             withBothConditions(t, c);
             // A time trigger adds three pieces to the row: the icon, the field with the number 90
             // as text, and the unit text after it.
             c.SetTrigger(32);
             c.SetTimerValue(90);
         },
         {{C::TriggerIcon, 99, ""},
          {C::TriggerPopup, 0, "STIME"},
          {C::KindIcon, 102, ""},
          {C::KindField, 0, "90"},
          {C::KindText, 0, "TICKS"}}},
        {"a script with the setting on: the tall icon, no rows", true,
         [&](ConditionsPanelTest& t, CommandRecord& c) {
             // The conditions stay in the record; the type alone keeps their rows from being
             // drawn, although the setting is on.
             withBothConditions(t, c);
             c.SetType(lv6::kCommandScript);
         },
         {{C::TriggerIcon, 164, ""}, {C::TriggerPopup, 0, "MDOWN"}}},
        {"no object condition, variable 5", true,
         [](ConditionsPanelTest&, CommandRecord& c) {
             c.SetConditionVariableId(5);
             // Operators are stored by their number in the operator menu, so 3 draws as "<=". The
             // value 2.5 is not whole and gets the two decimals that the fixture's DecimalCount
             // asks for.
             c.SetConditionOperator(3);
             c.SetConditionValue(2.5);
         },
         {{C::TriggerIcon, 164, ""},
          {C::TriggerPopup, 0, "MDOWN"},
          {C::ObjectCheckBox, 0, "OBJ"},
          {C::VariableCheckBox, 2, "VAR"},
          {C::VariablePopup, 0, "DeltaV"},
          {C::OperatorText, 0, "OP"},
          {C::OperatorPopup, 0, "<="},
          {C::ValueField, 0, "2.50"}}},
        {"a whole value shows no decimals; operator 7 shows none", true,
         [](ConditionsPanelTest&, CommandRecord& c) {
             // Id 0 is the built-in "MouseH" and counts as a condition, so its row must be drawn
             // in full.
             c.SetConditionVariableId(0);
             // One past the six operators. The popup is still drawn, with an empty text, instead
             // of being left out or showing a neighbouring operator.
             c.SetConditionOperator(7);
             c.SetConditionValue(3.0);
         },
         {{C::TriggerIcon, 164, ""},
          {C::TriggerPopup, 0, "MDOWN"},
          {C::ObjectCheckBox, 0, "OBJ"},
          {C::VariableCheckBox, 2, "VAR"},
          {C::VariablePopup, 0, "MouseH"},
          {C::OperatorText, 0, "OP"},
          {C::OperatorPopup, 0, ""},
          {C::ValueField, 0, "3"}}},
        {"an object's command tested on its own object", true,
         [](ConditionsPanelTest& t, CommandRecord& c) {
             // Scope, owner and condition object together make the "own object" case: the popup
             // then shows the OWN message in place of the name "Alpha".
             c.SetScope(lv6::kScopeObject);
             c.SetOwnerId(t.alpha_);
             c.SetConditionObjectId(t.alpha_);
             c.SetConditionObjectState(7);
         },
         {{C::TriggerIcon, 164, ""},
          {C::TriggerPopup, 0, "MDOWN"},
          {C::ObjectCheckBox, 2, "OBJ"},
          {C::ObjectPopup, 0, "OWN"},
          {C::ObjectStateText, 0, "IS"},
          {C::ObjectStatePopup, 0, "S7"},
          {C::VariableCheckBox, 0, "VAR"}}},
        {"a screen's command names the object; missing variable and object show no name", true,
         [](ConditionsPanelTest& t, CommandRecord& c) {
             c.SetOwnerId(t.alpha_);  // not an object's command: no substitution
             c.SetConditionObjectId(t.alpha_);
             c.SetConditionObjectState(11);
             // No variable has this id. The condition is still set, so the box stays checked and
             // the row is drawn with an empty name.
             c.SetConditionVariableId(900);
             c.SetConditionOperator(6);
             c.SetConditionValue(-1.0);
         },
         {{C::TriggerIcon, 164, ""},
          {C::TriggerPopup, 0, "MDOWN"},
          {C::ObjectCheckBox, 2, "OBJ"},
          {C::ObjectPopup, 0, "Alpha"},
          {C::ObjectStateText, 0, "IS"},
          {C::ObjectStatePopup, 0, "S11"},
          {C::VariableCheckBox, 2, "VAR"},
          {C::VariablePopup, 0, ""},
          {C::OperatorText, 0, "OP"},
          {C::OperatorPopup, 0, ">"},
          {C::ValueField, 0, "-1"}}},
        {"an object that is gone", true,
         [](ConditionsPanelTest&, CommandRecord& c) {
             // No object has this id. As with a missing variable, the row stays with an empty
             // name, so the user can still see the condition and switch it off.
             c.SetConditionObjectId(777);
             c.SetConditionObjectState(2);
         },
         {{C::TriggerIcon, 164, ""},
          {C::TriggerPopup, 0, "MDOWN"},
          {C::ObjectCheckBox, 2, "OBJ"},
          {C::ObjectPopup, 0, ""},
          {C::ObjectStateText, 0, "IS"},
          {C::ObjectStatePopup, 0, "S2"},
          {C::VariableCheckBox, 0, "VAR"}}},
        {"a named event", false,
         [](ConditionsPanelTest&, CommandRecord& c) {
             c.SetTrigger(26);
             c.SetEventName("Go on");
         },
         {{C::TriggerIcon, 99, ""}, {C::TriggerPopup, 0, "NAMED"}, {C::KindIcon, 100, ""}, {C::KindField, 0, "Go on"}}},
        {"a key", false,
         [](ConditionsPanelTest&, CommandRecord& c) {
             c.SetTrigger(26);
             // The field shows "Return" without the prefix; the prefix exists only in the stored
             // event name.
             c.SetEventName("Key-Return");
         },
         {{C::TriggerIcon, 99, ""}, {C::TriggerPopup, 0, "NAMED"}, {C::KindIcon, 103, ""}, {C::KindField, 0, "Return"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before Edit, because Edit draws the box at its end and the drawing depends on this
        // setting.
        PlayerSettings.Set(settings::TallConditionsBox, static_cast<std::uint8_t>(c.tall ? 1 : 0));
        Edit(c.make);
        EXPECT_EQ(DrawnPieces(), c.want);
        // Each piece stands where the layout put its control.
        const ConditionsPanelRects& r = lv6::ConditionsPanelLayout();
        // Checks the place of one or more pieces from each row. The pieces that fall to the
        // default branch are compared by content only.
        for (const lv6::DrawnConditionsControl& d : r.drawn) {
            switch (d.control) {
            case C::TriggerIcon: EXPECT_EQ(d.rect, r.triggerIcon); break;
            case C::KindField: EXPECT_EQ(d.rect, r.kindField); break;
            case C::ObjectStatePopup: EXPECT_EQ(d.rect, r.objectStatePopup); break;
            // The operator's caption is expected in the rectangle of the operator popup itself.
            case C::OperatorText: EXPECT_EQ(d.rect, r.operatorPopup); break;
            case C::ValueField: EXPECT_EQ(d.rect, r.valueField); break;
            default: break;
            }
        }
    }
}

TEST_F(ConditionsPanelTest, OnlyTheShownControlsReachThePort) {
    // Marker everywhere, then the box of a command with a variable
    // condition only, in the shipped skin: its controls are painted, the
    // object's row beside its check box is left alone.
    ASSERT_GT(lv6::LoadInterfaceResourcesFrom(std::string(LV6_RUNTIME_DIR) + "/Modules/Interface"), 0);
    constexpr std::uint32_t kMarker = 0xFF123456;
    // Done before Edit, which draws. A pixel that still has the marker afterwards counts as never
    // painted.
    tbx::FillPixMap(world_.pixels(), kMarker);
    Edit([](ConditionsPanelTest&, CommandRecord& c) { c.SetConditionVariableId(3); });
    const ConditionsPanelRects& r = lv6::ConditionsPanelLayout();
    // Counts the pixels in a rectangle that no longer hold the marker. Right and bottom are
    // exclusive, so neighbouring rectangles that share an edge do not count the same pixel twice.
    const auto painted = [this](const Rect& rect) {
        int changed = 0;
        for (int v = rect.top; v < rect.bottom; ++v)
            for (int h = rect.left; h < rect.right; ++h) changed += tbx::ReadPixel(world_.pixels(), h, v) != kMarker;
        return changed;
    };
    // Asks for some paint and not an exact count, because how many pixels change depends on the
    // skin.
    for (const Rect& shown : {r.triggerPopup, r.objectCheckBox, r.variablePopup, r.operatorPopup, r.valueField})
        EXPECT_GT(painted(shown), 0);
    EXPECT_EQ(painted(r.objectPopup), 0);
    EXPECT_EQ(painted(r.objectStateText), 0);
    EXPECT_EQ(painted(r.objectStatePopup), 0);
    // Nothing outside the box.
    EXPECT_EQ(painted(MakeRect(0, 0, 420, kBox.top)), 0);
    EXPECT_EQ(painted(MakeRect(0, kBox.bottom, 420, 160)), 0);
}

// A whole value drops its decimals whatever the count, so 3.0 with two decimals gives "3". The
// values 0.25 and 2.5 are exact ties in binary and go to the even digit: "0.2" with one decimal
// and "2" with none.
TEST_F(ConditionsPanelTest, TheDecimalCountShapesTheValue) {
    const std::vector<std::tuple<std::int16_t, double, std::string>> cases = {
        {2, 2.5, "2.50"}, {2, 3.0, "3"}, {1, 0.25, "0.2"}, {3, 2.5, "2.500"}, {0, 2.5, "2"},
    };
    for (const auto& [decimals, value, want] : cases) {
        SCOPED_TRACE(want);
        lv6::DecimalCount = decimals;
        Edit([value](ConditionsPanelTest&, CommandRecord& c) {
            c.SetConditionVariableId(1);
            c.SetConditionValue(value);
        });
        // Guards the next line: back() on an empty vector is undefined. The value field is the
        // last piece drawn when a variable condition is set, so the end of the list is the place
        // to look.
        ASSERT_FALSE(lv6::ConditionsPanelLayout().drawn.empty());
        const lv6::DrawnConditionsControl& last = lv6::ConditionsPanelLayout().drawn.back();
        EXPECT_EQ(last.control, ConditionsControl::ValueField);
        EXPECT_EQ(last.text, want);
    }
}

// Each case edits a command, presses the centre of one control with the answer already queued, and
// compares the fields, the snapshots and the beeps. A change costs one snapshot and no beep, a
// refusal one beep and no snapshot, and a dismissed popup neither.
TEST_F(ConditionsPanelTest, EachControlChangesItsFieldInOneUndoStep) {
    UseUndo();
    struct Case {
        const char* what;
        std::function<void(ConditionsPanelTest&, CommandRecord&)> make;
        Rect ConditionsPanelRects::*control;
        int choice;                        // the popup's answer (0: dismissed)
        std::optional<std::string> typed;  // the edit box's text (none: no box)
        // Runs twice per case, on the editor's copy and on the listed record, so it should only
        // read.
        std::function<void(ConditionsPanelTest&, const CommandRecord&)> check;
        int snapshots;
        int beeps;
    };
    const auto named = [](ConditionsPanelTest&, CommandRecord& c) {
        c.SetTrigger(26);
        c.SetEventName("Go");
    };
    const auto timed = [](ConditionsPanelTest&, CommandRecord& c) {
        c.SetTrigger(32);
        c.SetTimerValue(50);
    };
    const auto keyed = [](ConditionsPanelTest&, CommandRecord& c) {
        c.SetTrigger(26);
        c.SetEventName("Key-a");
    };
    // An object's command tested on its own object. In the object popup the own object is then
    // number 1 and "Beta" number 2, which is why choice 2 must store Beta's id.
    const auto onAlpha = [](ConditionsPanelTest& t, CommandRecord& c) {
        c.SetScope(lv6::kScopeObject);
        c.SetOwnerId(t.alpha_);
        c.SetConditionObjectId(t.alpha_);
        c.SetConditionObjectState(1);
    };
    // Starts with known values, so that a refusal is visible as the old 1.0 still being there.
    // Typing "12,5" must give 12.5: a comma is accepted as the decimal sign.
    const auto onVariable = [](ConditionsPanelTest&, CommandRecord& c) {
        c.SetConditionVariableId(2);
        c.SetConditionOperator(1);
        c.SetConditionValue(1.0);
    };
    const std::vector<Case> cases = {
        {"trigger: a named event becomes a screen time", named, &ConditionsPanelRects::triggerPopup, 32, {},
         [](ConditionsPanelTest&, const CommandRecord& c) {
             EXPECT_EQ(c.Trigger(), 32);
             // The old event name must go with the old trigger, or it would come back when the
             // user chose a named event again. The opposite change clears the timer for the same
             // reason.
             EXPECT_EQ(c.EventName(), "");
             EXPECT_EQ(lv6::TriggerDescription.kind, lv6::kTriggerKindTicks);
             EXPECT_STREQ(lv6::TriggerDescription.caption, "STIME");
         },
         1, 0},
        {"trigger: a screen time becomes a named event", timed, &ConditionsPanelRects::triggerPopup, 26, {},
         [](ConditionsPanelTest&, const CommandRecord& c) {
             EXPECT_EQ(c.Trigger(), 26);
             EXPECT_EQ(c.TimerValue(), 0);
             EXPECT_EQ(lv6::TriggerDescription.kind, lv6::kTriggerKindEventName);
         },
         1, 0},
        {"trigger: the popup dismissed", named, &ConditionsPanelRects::triggerPopup, 0, {},
         [](ConditionsPanelTest&, const CommandRecord& c) {
             EXPECT_EQ(c.Trigger(), 26);
             EXPECT_EQ(c.EventName(), "Go");
         },
         0, 0},
        {"event name typed", named, &ConditionsPanelRects::kindField, 0, "Start",
         [](ConditionsPanelTest&, const CommandRecord& c) {
             EXPECT_EQ(c.EventName(), "Start");
             EXPECT_STREQ(lv6::TriggerDescription.valueText, "Start");
         },
         1, 0},
        {"a key typed is written after the prefix", keyed, &ConditionsPanelRects::kindField, 0, "b",
         [](ConditionsPanelTest&, const CommandRecord& c) {
             // The user types just the key; the prefix is added when it is stored, and that keeps
             // the kind a key. An empty entry is refused, since a bare "Key-" would be read back
             // as an ordinary event name.
             EXPECT_EQ(c.EventName(), "Key-b");
             EXPECT_EQ(lv6::TriggerDescription.kind, lv6::kTriggerKindKey);
             EXPECT_STREQ(lv6::TriggerDescription.valueText, "b");
         },
         1, 0},
        {"no key", keyed, &ConditionsPanelRects::kindField, 0, "",
         [](ConditionsPanelTest&, const CommandRecord& c) { EXPECT_EQ(c.EventName(), "Key-a"); }, 0, 1},
        {"ticks typed", timed, &ConditionsPanelRects::kindField, 0, "120",
         [](ConditionsPanelTest&, const CommandRecord& c) {
             // The timer holds 16 bits, so whole numbers up to 65535 fit. 70000 would wrap to 4464
             // if it were simply cut down, so it is refused like a fraction or a word, and the old
             // 50 stays.
             EXPECT_EQ(c.TimerValue(), 120);
             EXPECT_EQ(lv6::TriggerDescription.number, 120);
         },
         1, 0},
        {"ticks: a fraction", timed, &ConditionsPanelRects::kindField, 0, "2.5",
         [](ConditionsPanelTest&, const CommandRecord& c) { EXPECT_EQ(c.TimerValue(), 50); }, 0, 1},
        {"ticks: past 65535", timed, &ConditionsPanelRects::kindField, 0, "70000",
         [](ConditionsPanelTest&, const CommandRecord& c) { EXPECT_EQ(c.TimerValue(), 50); }, 0, 1},
        {"ticks: not a number", timed, &ConditionsPanelRects::kindField, 0, "abc",
         [](ConditionsPanelTest&, const CommandRecord& c) { EXPECT_EQ(c.TimerValue(), 50); }, 0, 1},
        {"object box on: an object's command tests its owner",
         [](ConditionsPanelTest& t, CommandRecord& c) {
             c.SetScope(lv6::kScopeObject);
             // Beta is not the screen's first object, so finding its id afterwards proves that the
             // owner was taken and not the first object in the list. A screen's command has no
             // owning object and takes the first one, Alpha.
             c.SetOwnerId(t.beta_);
         },
         &ConditionsPanelRects::objectCheckBox, 0, {},
         [](ConditionsPanelTest& t, const CommandRecord& c) {
             EXPECT_EQ(c.ConditionObjectId(), t.beta_);
             EXPECT_EQ(c.ConditionObjectState(), 1);  // a state the runtime tests
         },
         1, 0},
        {"object box on: a screen's command tests the screen's first object", nullptr,
         &ConditionsPanelRects::objectCheckBox, 0, {},
         [](ConditionsPanelTest& t, const CommandRecord& c) { EXPECT_EQ(c.ConditionObjectId(), t.alpha_); }, 1, 0},
        {"object box on: a screen without objects", [](ConditionsPanelTest&, CommandRecord&) { lv6::EditorScreenId = -1; },
         &ConditionsPanelRects::objectCheckBox, 0, {},
         [](ConditionsPanelTest&, const CommandRecord& c) { EXPECT_EQ(c.ConditionObjectId(), kNone); }, 0, 1},
        {"object box off", onAlpha, &ConditionsPanelRects::objectCheckBox, 0, {},
         [](ConditionsPanelTest&, const CommandRecord& c) { EXPECT_EQ(c.ConditionObjectId(), kNone); }, 1, 0},
        {"object popup: the screen's objects after the own one", onAlpha, &ConditionsPanelRects::objectPopup, 2, {},
         [](ConditionsPanelTest& t, const CommandRecord& c) { EXPECT_EQ(c.ConditionObjectId(), t.beta_); }, 1, 0},
        {"state popup", onAlpha, &ConditionsPanelRects::objectStatePopup, 10, {},
         [](ConditionsPanelTest&, const CommandRecord& c) { EXPECT_EQ(c.ConditionObjectState(), 10); }, 1, 0},
        {"variable box on: the first variable, an operator", 
         [](ConditionsPanelTest&, CommandRecord& c) { c.SetConditionOperator(0); },
         &ConditionsPanelRects::variableCheckBox, 0, {},
         [](ConditionsPanelTest&, const CommandRecord& c) {
             // The first variable in the list is taken. The case starts with operator 0, which the
             // menu does not offer, so switching the condition on must also choose a usable
             // operator.
             EXPECT_EQ(c.ConditionVariableId(), lv6::VariableListAt(0).Id());
             EXPECT_EQ(c.ConditionOperator(), 1);
         },
         1, 0},
        {"variable box on: no variables", [](ConditionsPanelTest&, CommandRecord&) { lv6::DisposeVariableList(); },
         &ConditionsPanelRects::variableCheckBox, 0, {},
         [](ConditionsPanelTest&, const CommandRecord& c) { EXPECT_EQ(c.ConditionVariableId(), kNone); }, 0, 1},
        {"variable box off", onVariable, &ConditionsPanelRects::variableCheckBox, 0, {},
         [](ConditionsPanelTest&, const CommandRecord& c) { EXPECT_EQ(c.ConditionVariableId(), kNone); }, 1, 0},
        {"variable popup", onVariable, &ConditionsPanelRects::variablePopup, 6, {},
         [](ConditionsPanelTest&, const CommandRecord& c) {
             // The menu counts from 1 and the list from 0, so choice 6 is the variable at index 5.
             EXPECT_EQ(c.ConditionVariableId(), lv6::VariableListAt(5).Id());
         },
         1, 0},
        {"operator popup", onVariable, &ConditionsPanelRects::operatorPopup, 4, {},
         [](ConditionsPanelTest&, const CommandRecord& c) { EXPECT_EQ(c.ConditionOperator(), 4); }, 1, 0},
        {"value typed", onVariable, &ConditionsPanelRects::valueField, 0, "12,5",
         [](ConditionsPanelTest&, const CommandRecord& c) { EXPECT_EQ(c.ConditionValue(), 12.5); }, 1, 0},
        {"value: not a number", onVariable, &ConditionsPanelRects::valueField, 0, "abc",
         [](ConditionsPanelTest&, const CommandRecord& c) { EXPECT_EQ(c.ConditionValue(), 1.0); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The backends are made anew for each case, so no queued answer or beep carries over. Each
        // scoped installer is declared after the object it installs and is therefore destroyed
        // first, while that object still exists.
        tbx::ScriptedPopupMenus popups;
        tbx::ScopedPopupMenuBackend usePopups(popups);
        tbx::ScriptedEditBoxes boxes;
        tbx::ScopedEditBoxBackend useBoxes(boxes);
        CountingUser user;
        tbx::ScopedUserBackend useUser(user);
        // Restores what an earlier case may have removed: one sets the screen id to -1 and another
        // disposes of the variable list. It has to happen before Edit, whose set-up function may
        // remove them again for this case.
        lv6::EditorScreenId = screen_;
        lv6::InitVariableList();
        Edit(c.make);
        if (HasFatalFailure()) return;
        popups.QueueChoice(c.choice);
        if (c.typed) boxes.QueueAnswer(*c.typed, tbx::EditBoxEnding::Return);
        // Counted after Edit, so that the difference is due to the press alone.
        const int snapshots = lv6::UndoSnapshotCount();
        // Copied before the press. A point takes its vertical part first: for the trigger popup,
        // 40 to 170 across and 60 to 80 down, the centre is v 70, h 105.
        const Rect control = lv6::ConditionsPanelLayout().*c.control;
        const tbx::Point centre{static_cast<std::int16_t>((control.top + control.bottom) / 2),
                                static_cast<std::int16_t>((control.left + control.right) / 2)};

        // True means that the press landed on a control that is shown, not that something changed:
        // refused entries and a dismissed popup return true as well.
        EXPECT_TRUE(lv6::ConditionsPanelPress(centre));
        c.check(*this, lv6::EditedCommand);
        c.check(*this, Listed());
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + c.snapshots);
        EXPECT_EQ(user.beeps, c.beeps);
    }
}

TEST_F(ConditionsPanelTest, ThePopupsOfferWhatTheFieldsCanHold) {
    tbx::ScriptedPopupMenus popups;
    tbx::ScopedPopupMenuBackend usePopups(popups);
    // An object's command with both conditions set, so that the five popups pressed below are all
    // shown. No choice is queued, as the test looks at the entries offered and not at an answer.
    Edit([](ConditionsPanelTest& t, CommandRecord& c) {
        c.SetScope(lv6::kScopeObject);
        c.SetOwnerId(t.alpha_);
        c.SetConditionObjectId(t.alpha_);
        c.SetConditionVariableId(0);
    });
    const auto press = [](const Rect& r) {
        return lv6::ConditionsPanelPress(tbx::Point{static_cast<std::int16_t>(r.top + 2), static_cast<std::int16_t>(r.left + 2)});
    };
    // Reads the latest request, so call it straight after a press that opened a popup; with no
    // request, back() would be undefined.
    const auto items = [&popups]() {
        std::vector<std::pair<int, std::string>> shown;
        for (const tbx::MenuEntry& e : popups.requests.back().entries) shown.emplace_back(e.number, e.text);
        return shown;
    };
    const ConditionsPanelRects& r = lv6::ConditionsPanelLayout();

    ASSERT_TRUE(press(r.triggerPopup));
    const std::vector<std::pair<int, std::string>> triggers = items();
    std::vector<int> numbers;
    for (const auto& [number, text] : triggers) numbers.push_back(number);
    // The menu numbers are the trigger numbers themselves, gaps included, and not positions:
    // choosing 32 stores trigger 32. Just the numbers are compared here, since the fixture table
    // names only a few of these triggers.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 4, 5, 6, 8, 9, 10, 12, 14, 15, 17, 18, 20, 21, 23, 24, 26, 28, 30, 32,
                                         34, 36, 37, 39}));
    // The index is the position in the menu and the pair holds the trigger: the third entry is
    // trigger 4 and the twenty-first is trigger 32.
    EXPECT_EQ(triggers[2], (std::pair<int, std::string>{4, "MDOWN"}));
    EXPECT_EQ(triggers[20], (std::pair<int, std::string>{32, "STIME"}));

    // The own object first, then the screen's other objects; not the one
    // of another screen.
    ASSERT_TRUE(press(r.objectPopup));
    EXPECT_EQ(items(), (std::vector<std::pair<int, std::string>>{{1, "OWN"}, {2, "Beta"}}));

    ASSERT_TRUE(press(r.objectStatePopup));
    // State numbers are stored as they are, like triggers, so the gaps at 3, 6 and 9 must stay;
    // renumbering the entries would store the wrong state.
    EXPECT_EQ(items(), (std::vector<std::pair<int, std::string>>{
                           {1, "S1"}, {2, "S2"}, {4, "S4"}, {5, "S5"}, {7, "S7"}, {8, "S8"}, {10, "S10"}, {11, "S11"}}));

    ASSERT_TRUE(press(r.variablePopup));
    // Checked first so that front() below has an entry to return. Variables are numbered by
    // position from 1, so "MouseH", whose id is 0, is entry 1.
    ASSERT_EQ(popups.requests.back().entries.size(), static_cast<std::size_t>(lv6::kBuiltInVariableCount));
    EXPECT_EQ(items().front(), (std::pair<int, std::string>{1, "MouseH"}));

    ASSERT_TRUE(press(r.operatorPopup));
    EXPECT_EQ(items(), (std::vector<std::pair<int, std::string>>{
                           {1, "="}, {2, "<>"}, {3, "<="}, {4, ">="}, {5, "<"}, {6, ">"}}));
}

// Presses the place of a control that the current command does not show and expects nothing at
// all: no press taken, no popup, no changed byte and no snapshot.
TEST_F(ConditionsPanelTest, TheRowsTakeNoPressWhereTheyAreNotShown) {
    UseUndo();
    struct Case {
        const char* what;
        bool tall;
        std::function<void(ConditionsPanelTest&, CommandRecord&)> make;
        Rect ConditionsPanelRects::*control;
    };
    const auto script = [](ConditionsPanelTest&, CommandRecord& c) { c.SetType(lv6::kCommandScript); };
    const std::vector<Case> cases = {
        {"setting off: object box", false, nullptr, &ConditionsPanelRects::objectCheckBox},
        {"setting off: variable box", false, nullptr, &ConditionsPanelRects::variableCheckBox},
        {"a script: object box", true, script, &ConditionsPanelRects::objectCheckBox},
        {"a script: variable box", true, script, &ConditionsPanelRects::variableCheckBox},
        {"no object condition: its popup", true, nullptr, &ConditionsPanelRects::objectPopup},
        {"no object condition: its state", true, nullptr, &ConditionsPanelRects::objectStatePopup},
        {"no variable condition: its value", true, nullptr, &ConditionsPanelRects::valueField},
        {"no value control for a mouse down", true, nullptr, &ConditionsPanelRects::kindField},
        {"an object script has no box", true,
         [](ConditionsPanelTest&, CommandRecord& c) { c.SetType(lv6::kCommandObjectScript); },
         &ConditionsPanelRects::triggerPopup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tbx::ScriptedPopupMenus popups;
        tbx::ScopedPopupMenuBackend usePopups(popups);
        // An answer is ready on purpose. If a hidden popup did open, it would return a real choice
        // and the record could change, where an unanswered popup might go unnoticed.
        popups.QueueChoice(1);
        PlayerSettings.Set(settings::TallConditionsBox, static_cast<std::uint8_t>(c.tall ? 1 : 0));
        Edit(c.make);
        const CommandRecord before = Listed();
        const int snapshots = lv6::UndoSnapshotCount();
        // The layout gives every control a rectangle whether it is drawn or not, which is what
        // provides a point to press for a hidden one.
        lv6::LayoutConditionsPanel(kBox);
        const Rect control = lv6::ConditionsPanelLayout().*c.control;
        EXPECT_FALSE(lv6::ConditionsPanelPress(tbx::Point{static_cast<std::int16_t>(control.top + 2),
                                                         static_cast<std::int16_t>(control.left + 2)}));
        // Compares the whole record byte for byte, so a change to a field that no case thought of
        // is found too.
        EXPECT_EQ(Listed().bytes, before.bytes);
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots);
        EXPECT_TRUE(popups.requests.empty());
    }
}

TEST_F(ConditionsPanelTest, TheShippedTableNamesEveryChoice) {
    // Replaces the fixture's table, so the texts below come from the English message file that is
    // loaded here.
    ASSERT_TRUE(lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt"));
    tbx::ScriptedPopupMenus popups;
    tbx::ScopedPopupMenuBackend usePopups(popups);
    Edit([](ConditionsPanelTest& t, CommandRecord& c) {
        c.SetConditionObjectId(t.alpha_);
        c.SetConditionObjectState(1);
    });
    const ConditionsPanelRects& r = lv6::ConditionsPanelLayout();
    // The braces copy both rectangles before the first press, so the loop does not depend on the
    // layout staying unchanged while a press is handled.
    for (const Rect& popup : {r.triggerPopup, r.objectStatePopup}) {
        ASSERT_TRUE(lv6::ConditionsPanelPress(
            tbx::Point{static_cast<std::int16_t>(popup.top + 2), static_cast<std::int16_t>(popup.left + 2)}));
        for (const tbx::MenuEntry& e : popups.requests.back().entries) EXPECT_NE(e.text, "") << e.number;
    }
    for (const std::int16_t entry : {1, 3, 4, 5}) EXPECT_NE(lv6::GetMessageText(entry, lv6::kConditionsList), "") << entry;
    // A command without a trigger is named as "none".
    CommandRecord none;
    none.SetTrigger(kNone);
    lv6::FillTriggerDescription(none);
    // Wrapped in a string so that the characters are compared and not two pointers. The last check
    // is needed as well: with the entry missing from the table, both sides could be empty and
    // still be equal.
    EXPECT_EQ(std::string(lv6::TriggerDescription.caption), lv6::GetMessageText(34, lv6::kTriggerNameList));
    EXPECT_NE(std::string(lv6::TriggerDescription.caption), "");
}

}  // namespace
}  // namespace conditions_panel_test
