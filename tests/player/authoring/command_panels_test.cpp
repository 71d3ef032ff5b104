// The panel framework on a panel of the test's own, under a message table
// whose texts name their list and entry ("L2199E4"), so that what each
// control shows and where it stands is read from the laid controls.
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_icon_fixture.h"
#include "editor_reset.h"
#include "panel_fixture.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_panels.h"
#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/screens.h"
#include "player/model/snapshot_files.h"
#include "player/model/string_records.h"
#include "player/model/variables.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/user.h"
#include "support/player/counted_waits.h"
#include "support/player/scenario_fixture.h"

namespace command_panels_test {
namespace {

using lv6::CommandRecord;
using lv6::LaidPanelControl;
using tbx::MakeRect;
using tbx::Rect;

// Command types are keys in the panel registry. This one, 249 and 4 are the types these tests
// register, and ForgetPanels drops all three again.
constexpr std::uint16_t kTestType = 250;
// The panel's list in the message table. Entry n reads as "L2199En", so Text(2199, 11) is both the
// expected caption and the proof that a row took entry 11.
constexpr std::int16_t kTestList = 2199;
using panelfix::kBox;

using panelfix::Text;

// Fills the three lists the expectations draw on: 2199 for the panel's own texts, 2150 for the
// effect box and the "none" entries, 999 for the own-object entry and for a row that brings its
// own list.
std::string FixtureMessages() { return panelfix::FixtureMessages({999, 2150, 2199}); }


// A row of the right-hand column. Its left edge hangs on the box's left and its right edge on the
// box's right, so a wider box stretches it. With the box at (10, 20, 590, 380), Right(35) becomes
// (410, 55, 570, 75).
lv6::PanelRect Right(int top, int height = 20) {
    return {lv6::FromL(400), lv6::FromT(static_cast<std::int16_t>(top)), lv6::FromR(-20),
            lv6::FromT(static_cast<std::int16_t>(top + height))};
}

// Every kind of row; p2 is an object in every mode but 5, a string in 5.
lv6::CommandPanelDefinition TestPanel() {
    using namespace lv6;
    // The order of push_back is the order in which the controls are laid, and the layout test
    // compares by that index. The mode popup must stay first, because another test reaches it as
    // rows[0].
    CommandPanelDefinition d;
    d.list = kTestList;
    PanelControlRow mode = lv6::PanelRow(kPanelModePopup, PanelColumnRow(1), BindParam(0), 11);
    // The choices are the values written to p0, not positions. The third popup entry writes 3 and
    // the fourth writes 5, as 4 is left out.
    mode.choices = {1, 2, 3, 5};
    d.rows.push_back(mode);
    d.rows.push_back(lv6::PanelRow(kPanelTargetPopup, PanelColumnRow(2), BindParam(1), 12));
    PanelControlRow object = lv6::PanelRow(kPanelObjectPopup, PanelColumnRow(3), BindParam(2), 13);
    object.modes = {5};
    // Turns the mode list round: the row is laid in modes other than 5. The string row below has
    // the same column row and plain modes {5}, so exactly one of the two is laid for a given p0.
    object.exceptModes = true;
    d.rows.push_back(object);
    PanelControlRow text = lv6::PanelRow(kPanelStringField, PanelColumnRow(3), BindString(2), 13);
    text.modes = {5};
    d.rows.push_back(text);
    PanelControlRow sound = lv6::PanelRow(kPanelSoundPopup, PanelColumnRow(4), BindParam(9), 14);
    // For the sound popup k is the entry shown while the scenario has no sound media, whatever id
    // p9 holds.
    sound.k = 7;
    sound.modes = {6};
    sound.exceptModes = true;
    d.rows.push_back(sound);
    PanelControlRow variable = lv6::PanelRow(kPanelVariablePopup, PanelColumnRow(5), BindParam(10), 15);
    variable.modes = {6};
    variable.exceptModes = true;
    d.rows.push_back(variable);
    // Mode 6 shows a sequence and a screen in their place.
    PanelControlRow sequence = lv6::PanelRow(kPanelSequencePopup, PanelColumnRow(4), BindParam(9), 14);
    sequence.modes = {6};
    d.rows.push_back(sequence);
    PanelControlRow screen = lv6::PanelRow(kPanelScreenPopup, PanelColumnRow(5), BindParam(10), 15);
    screen.modes = {6};
    d.rows.push_back(screen);
    d.rows.push_back(lv6::PanelRow(kPanelCheckBox, {FromL(300), FromT(10), FromL(460), FromT(26)}, BindParam(6), 16));
    d.rows.push_back(lv6::PanelRow(kPanelNumberField, Right(35), BindParam(12), 17));
    PanelControlRow slider = lv6::PanelRow(kPanelSlider, Right(60), BindParam(11), 18);
    // The upper end of the slider's range. A typed 250 is brought down to 100, and a drag past the
    // track's right end gives 100 as well.
    slider.maximum = 100;
    d.rows.push_back(slider);
    d.rows.push_back(lv6::PanelRow(kPanelRealField, Right(85), kBindReal, 19));
    d.rows.push_back(lv6::PanelRow(kPanelTextField, Right(110), kBindText, 20));
    PanelControlRow radio = lv6::PanelRow(kPanelRadio, {FromL(300), FromT(140), FromL(460), FromT(156)}, kBindBlend, 10);
    // The value this button stands for: it is on while the blend is 50, and a press writes 50.
    radio.k = 50;
    d.rows.push_back(radio);
    PanelControlRow note = lv6::PanelRow(kPanelFreeText, {FromL(300), FromT(185), FromR(-20), FromT(205)}, PanelBinding{}, 9);
    // For a free text k is the alignment. The layout hands it on as the control's state, which is
    // why the layout test expects state 3 there.
    note.k = 3;
    d.rows.push_back(note);
    d.rows.push_back(lv6::PanelRow(kPanelGroupBox, {FromL(5), FromT(215), FromR(-5), FromB(-70)}, PanelBinding{}, 8));
    // One row that claims three words in a run from its binding: p3 is the effect's media id, p4
    // the speed and p5 the direction flag. It also lays four further controls of its own inside
    // the box.
    d.rows.push_back(lv6::PanelRow(kPanelEffectBox, kEffectBoxRect, BindParam(3), 0));
    return d;
}

using panelfix::PanelUser;

class CommandPanelTest : public panelfix::PanelTest {
protected:
    std::string Messages() const override { return FixtureMessages(); }
    void RegisterPanels() override { lv6::RegisterCommandPanel(kTestType, TestPanel()); }
    // Also drops types 4 and 249, which single tests register in their bodies. Clearing them here
    // means a test that stops early at a failed ASSERT still leaves no panel behind for the next
    // one.
    void ForgetPanels() override {
        lv6::UnregisterCommandPanel(kTestType);
        lv6::UnregisterCommandPanel(4);
        lv6::UnregisterCommandPanel(249);
    }

    // A command of the test's type, edited.
    std::int16_t Edit(std::uint16_t scope, std::uint16_t owner, std::uint16_t type = kTestType) {
        CommandRecord* r = lv6::AddCommandRecord(type, false);
        EXPECT_NE(r, nullptr);
        // EXPECT_NE only records the failure, so the null record has to be turned away here before
        // the setters below use it.
        if (!r) return -1;
        r->SetScope(scope);
        r->SetOwnerId(owner);
        // Sets each parameter word to 0, so a test states just the words it cares about and the
        // rest have a known value.
        for (int n = 0; n < CommandRecord::kParameterWords; ++n) r->SetP(n, 0);
        r->SetTextParam("");
        // The added record is taken to be the last in the list, so LastCommandIndex is its index.
        // The editor then works on two things: the record in the list and EditedCommand, a copy of
        // it. Later changes to one do not reach the other by themselves, hence SetBoth in the
        // tests that need them equal.
        lv6::EditedCommandIndex = lv6::TheScenario.LastCommandIndex;
        lv6::EditedCommand = *r;
        return lv6::EditedCommandIndex;
    }
    // Gives the first laid control of a kind, or null when no row of that kind was laid. The
    // pointer leads into the layout's own list, so fetch it again after the next Draw rather than
    // keeping it.
    static const LaidPanelControl* Laid(std::int16_t kind) {
        for (const LaidPanelControl& c : lv6::LaidPanelControls())
            if (c.kind == kind) return &c;
        return nullptr;
    }
    // A control that was not laid gives a marker text, so it can't be mistaken for one that was
    // laid with an empty text.
    static std::string Shown(std::int16_t kind) {
        const LaidPanelControl* c = Laid(kind);
        return c ? c->text : "<not laid>";
    }
    // Picks the panel by the type in EditedCommand and lays it from that copy. That is why many
    // tests set a word in EditedCommand alone before drawing and leave the listed record as it
    // was.
    static void Draw() { ASSERT_TRUE(lv6::DrawCommandPanel(lv6::EditedCommand.Type(), kBox)); }

};

// --- Layout and what the controls show -------------------------------------------

TEST_F(CommandPanelTest, AnAllZeroCommandLaysEveryRowFromTheBoxWithItsCaption) {
    // With p0 at 0 the rows for modes 5 and 6 (string, sequence and screen) are left out, so the
    // list below has the object, sound and variable popups in their places.
    Edit(lv6::kScopeScreen, static_cast<std::uint16_t>(screenId));
    Draw();
    struct Case {
        std::int16_t kind;
        Rect rect;
        std::string text;
        std::int16_t state;
        std::string caption;
    };
    // In laid order, with the effect box's own four controls after the box itself. The panel box
    // is (10, 20, 590, 380), so the group box from l+5, t+215 to r-5, b-70 comes out as (15, 235,
    // 585, 310). Column rows are 25 apart: tops 30, 55, 80, 105 and 130.
    const std::vector<Case> want = {
        {lv6::kPanelModePopup, MakeRect(110, 30, 270, 50), Text(2199, 1), 0, Text(2199, 11)},
        {lv6::kPanelTargetPopup, MakeRect(110, 55, 270, 75), "", 0, Text(2199, 12)},
        {lv6::kPanelObjectPopup, MakeRect(110, 80, 270, 100), "", 0, Text(2199, 13)},
        {lv6::kPanelSoundPopup, MakeRect(110, 105, 270, 125), Text(2199, 7), 0, Text(2199, 14)},
        // Id 0 is a variable's (the first built-in one).
        {lv6::kPanelVariablePopup, MakeRect(110, 130, 270, 150), "MouseH", 0, Text(2199, 15)},
        // The check box and the radio button carry their own captions.
        {lv6::kPanelCheckBox, MakeRect(310, 30, 470, 46), Text(2199, 16), 0, ""},
        {lv6::kPanelNumberField, MakeRect(410, 55, 570, 75), "0", 0, Text(2199, 17)},
        {lv6::kPanelSlider, MakeRect(410, 80, 570, 100), "0", 0, Text(2199, 18)},
        {lv6::kPanelRealField, MakeRect(410, 105, 570, 125), "0", 0, Text(2199, 19)},
        {lv6::kPanelTextField, MakeRect(410, 130, 570, 150), "", 0, Text(2199, 20)},
        {lv6::kPanelRadio, MakeRect(310, 160, 470, 176), Text(2199, 10), 0, ""},
        // A free text keeps its alignment; a group box its title.
        {lv6::kPanelFreeText, MakeRect(310, 205, 570, 225), Text(2199, 9), 3, ""},
        {lv6::kPanelGroupBox, MakeRect(15, 235, 585, 310), Text(2199, 8), 0, ""},
        {lv6::kPanelEffectBox, MakeRect(15, 320, 585, 375), "", 0, ""},
        // The effect box: E = (15, 320, 585, 375).
        {lv6::kPanelEffectPopup, MakeRect(110, 325, 270, 345), Text(2150, 2), 0, Text(2150, 1)},
        {lv6::kPanelEffectDirection, MakeRect(275, 325, 293, 343), "", 165, ""},
        {lv6::kPanelEffectSpeed, MakeRect(110, 350, 270, 370), "0", 0, Text(2150, 3)},
        {lv6::kPanelEffectNote, MakeRect(275, 350, 580, 370), Text(2150, 4), 0, ""},
    };
    const std::vector<LaidPanelControl>& laid = lv6::LaidPanelControls();
    // Must be an ASSERT: the loop indexes laid by want's positions, and a shorter list would be
    // read past its end.
    ASSERT_EQ(laid.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(laid[i].kind, want[i].kind);
        EXPECT_EQ(laid[i].rect, want[i].rect);
        EXPECT_EQ(laid[i].text, want[i].text);
        EXPECT_EQ(laid[i].state, want[i].state);
        EXPECT_EQ(laid[i].caption, want[i].caption);
        // Right-aligned from l+5 to 5 left of the control, on its rows.
        if (!want[i].caption.empty()) {
            // Captions inside the effect box start 5 in from that box's left edge, 15 + 5 = 20.
            // The others start 5 in from the panel's, 10 + 5 = 15. The test relies on the effect
            // box's parts having kinds numbered from kPanelEffectPopup upward.
            const std::int16_t left = laid[i].kind >= lv6::kPanelEffectPopup ? 20 : 15;
            EXPECT_EQ(laid[i].captionRect, MakeRect(left, want[i].rect.top, want[i].rect.left - 5, want[i].rect.bottom));
        }
    }
}

// Each case registers the panel again with another k, then reads the popup's text and which of the
// two rows sharing column row 3 was laid.
TEST_F(CommandPanelTest, TheModePopupShowsEntryP0PlusKAndRowsFollowTheMode) {
    Edit(lv6::kScopeScreen, static_cast<std::uint16_t>(screenId));
    struct Case {
        std::int32_t p0;
        std::int32_t k;
        std::string text;
        bool stringRow;
    };
    // The sum p0 + k is what has to fit a signed 16-bit entry: 32767 fits alone, but with k = 1 it
    // makes 32768 and shows nothing. 0x7FFFFFFF + 4 wrapped to 32 bits would be 0x80000003, whose
    // low half is entry 3, so the sum must be formed without wrapping.
    const std::vector<Case> cases = {
        {0, 0, Text(2199, 1), false},  // entry 0: the list's first line
        {3, 0, Text(2199, 3), false},
        {3, 4, Text(2199, 7), false},
        {5, 0, Text(2199, 5), true},
        {70000, 0, "", false},         // past the entries a 16-bit number holds
        {32767, 1, "", false},
        {0x7FFFFFFF, 4, "", false},    // no wrap to a small entry
        {-1, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p0);
        lv6::CommandPanelDefinition d = TestPanel();
        // Row 0 is the mode popup. Registering the type a second time replaces the definition that
        // RegisterPanels put there.
        d.rows[0].k = c.k;
        lv6::RegisterCommandPanel(kTestType, d);
        lv6::EditedCommand.SetP(0, c.p0);
        Draw();
        EXPECT_EQ(Shown(lv6::kPanelModePopup), c.text);
        // The string row and the object row are checked as opposites: p0 = 5 swaps one for the
        // other, and any other value here, even one out of range, leaves the object row.
        EXPECT_EQ(Laid(lv6::kPanelStringField) != nullptr, c.stringRow);
        EXPECT_EQ(Laid(lv6::kPanelObjectPopup) != nullptr, !c.stringRow);
    }
}

TEST_F(CommandPanelTest, TheTargetPopupNamesTheCommandsOwnObjectByTheOwnObjectEntry) {
    const std::uint16_t button = Object("Button");
    const std::uint16_t other = Object("Other");
    // An object whose id is its screen's: a screen command aimed at it is
    // not aimed at its own owner.
    constexpr std::uint16_t kTwin = 500;
    // Gives the object a fixed id through its list record, so that the same number can be used
    // below as a screen command's owner. An owner id means nothing without its scope.
    lv6::ObjectListAt(lv6::ObjectIndexFromId(Object("Twin"))).SetId(kTwin);
    lv6::CommandRecord* group = lv6::AddCommandRecord(lv6::kCommandGroup, false);
    ASSERT_NE(group, nullptr);
    group->SetScope(lv6::kScopeObject);
    // The group belongs to the button. A member's owner id is the group's id, so finding the
    // member's own object takes two steps: member to group, then group to button.
    group->SetOwnerId(button);
    const std::uint16_t groupId = group->Id();
    // A screen's group whose screen id is an object's too.
    lv6::CommandRecord* screenGroup = lv6::AddCommandRecord(lv6::kCommandGroup, false);
    ASSERT_NE(screenGroup, nullptr);
    screenGroup->SetScope(lv6::kScopeScreen);
    // Here the step from the group leads to a screen, not an object. Its id equals Twin's, so a
    // comparison of ids that ignored the group's scope would wrongly call Twin the command's own
    // object.
    screenGroup->SetOwnerId(kTwin);
    const std::uint16_t screenGroupId = screenGroup->Id();
    struct Case {
        const char* name;
        std::uint16_t scope;
        std::uint16_t owner;
        std::int32_t p1;
        std::string text;
    };
    // Entry 4 of list 999 stands for "own object" and replaces the object's name. It is expected
    // just where the owner, reached directly or through a group, is an object and equals p1. An id
    // of -1 or one with no object, 777, gives an empty text. In the last case 0x10000 + other is
    // cut to its low 16 bits and names Other.
    const std::vector<Case> cases = {
        {"own object", lv6::kScopeObject, button, button, Text(999, 4)},
        {"another object", lv6::kScopeObject, button, other, "Other"},
        {"group member of the object", lv6::kScopeGroupMember, groupId, button, Text(999, 4)},
        {"group member, other target", lv6::kScopeGroupMember, groupId, other, "Other"},
        {"member of a screen's group", lv6::kScopeGroupMember, screenGroupId, kTwin, "Twin"},
        {"screen command", lv6::kScopeScreen, kTwin, kTwin, "Twin"},
        {"none", lv6::kScopeObject, button, -1, ""},
        {"absent object", lv6::kScopeObject, button, 777, ""},
        {"id in the low 16 bits", lv6::kScopeScreen, static_cast<std::uint16_t>(screenId), 0x10000 + other, "Other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Adds a new command for each case, so scope and owner don't carry over from the case
        // before.
        Edit(c.scope, c.owner);
        SetBoth([&](CommandRecord& r) { r.SetP(1, c.p1); });
        Draw();
        EXPECT_EQ(Shown(lv6::kPanelTargetPopup), c.text);
    }
}

TEST_F(CommandPanelTest, NumberFieldsNameTheVariableByItsIdNotItsIndex) {
    // Indexes 7 and 8, ids 30 and 7: a lookup by index names the wrong one.
    lv6::VariableRecord* alpha = lv6::AddVariableRecord("Alpha");
    ASSERT_NE(alpha, nullptr);
    // The built-in variables fill indexes 0 to 6, so Alpha sits at index 7 and gets id 30, while
    // Beta sits at index 8 and gets id 7. The number 7 is then an index of one and an id of the
    // other.
    alpha->SetId(30);
    lv6::VariableRecord* beta = lv6::AddVariableRecord("Beta");
    ASSERT_NE(beta, nullptr);
    beta->SetId(7);
    // Pins the premise of the test: if the number of built-in variables changes, this fails first
    // and shows why.
    ASSERT_EQ(lv6::VariableListAt(7).Name(), "Alpha");
    Edit(lv6::kScopeScreen, static_cast<std::uint16_t>(screenId));
    struct Case {
        std::int32_t value;
        std::string text;
    };
    // References start at 0x40000001, which is id 0 (MouseH); 0x40000000 is still a plain number
    // and reads 1073741824. 0x40000001 + 7 has to give Beta, whose id is 7, where a lookup by
    // index would give Alpha. Id 99 belongs to no variable and reads as empty, not as a number.
    const std::vector<Case> cases = {
        {42, "42"},
        {-5, "-5"},
        {0x40000000, "1073741824"},
        {0x40000001 + 7, "Beta"},
        {0x40000001 + 30, "Alpha"},
        {0x40000001, "MouseH"},
        {0x40000001 + 99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        lv6::EditedCommand.SetP(12, c.value);
        Draw();
        EXPECT_EQ(Shown(lv6::kPanelNumberField), c.text);
        // The helper must agree with the drawn field, so the same table is checked against both.
        EXPECT_EQ(lv6::NumberParamText(c.value), c.text);
    }
}

TEST_F(CommandPanelTest, NamesComeFromTheLow16BitsAndSoundMediaDecideTheSoundPopup) {
    const std::uint16_t first = Object("First");
    ASSERT_NE(lv6::AddVariableRecord("Score"), nullptr);
    const std::uint16_t score = lv6::LastVariableRecord().Id();
    Edit(lv6::kScopeScreen, static_cast<std::uint16_t>(screenId));
    SetBoth([&](CommandRecord& r) {
        // The high half is filled with other bits on purpose: the name has to be looked up by the
        // low 16 bits alone.
        r.SetP(2, 0x7FFF0000 | first);
        r.SetP(9, 100);
        r.SetP(10, score);
        r.SetP(6, 1);
        // The slider's value is the low half, 0x20 = 32. The 3 in the high half must not reach its
        // state.
        r.SetP(11, 0x00030020);
        r.SetBlend(50);
        r.SetTextParam("hello");
        r.SetRealParam(2.5);
    });
    Draw();
    EXPECT_EQ(Shown(lv6::kPanelObjectPopup), "First");
    EXPECT_EQ(Shown(lv6::kPanelSoundPopup), Text(2199, 7)) << "no sound media: the panel's entry";
    EXPECT_EQ(Shown(lv6::kPanelVariablePopup), "Score");
    // The state of a check box or radio button is 2 when on and 0 when off.
    EXPECT_EQ(Laid(lv6::kPanelCheckBox)->state, 2);
    EXPECT_EQ(Laid(lv6::kPanelRadio)->state, 2);
    EXPECT_EQ(Laid(lv6::kPanelSlider)->state, 0x20);
    EXPECT_EQ(Shown(lv6::kPanelTextField), "hello");
    EXPECT_EQ(Shown(lv6::kPanelRealField), "2.50");

    // Adds the media that p9 already names; 3 is the kind the sound popup takes. The command is
    // unchanged, so the new text on the next draw comes from the media list alone.
    AddMedia(100, 3, "Bell");
    Draw();
    EXPECT_EQ(Shown(lv6::kPanelSoundPopup), "Bell");
    // Once there is a sound, an id of -1 reads as an empty text and no longer as the panel's entry
    // 7.
    lv6::EditedCommand.SetP(9, -1);
    Draw();
    EXPECT_EQ(Shown(lv6::kPanelSoundPopup), "");
    // Values next to the ones that count: the check box is not on for any nonzero word, and the
    // radio button needs exactly 50.
    lv6::EditedCommand.SetP(6, 2);
    lv6::EditedCommand.SetBlend(49);
    Draw();
    EXPECT_EQ(Laid(lv6::kPanelCheckBox)->state, 0) << "on only for 1";
    EXPECT_EQ(Laid(lv6::kPanelRadio)->state, 0);
}

TEST_F(CommandPanelTest, TheEffectBoxReadsItsThreeWordsByType) {
    AddMedia(200, 7, "Wipe");
    AddMedia(201, 3, "Bell");
    // A panel whose effect box is bound one word lower than the test panel's, so effect, speed and
    // flag are p2, p3 and p4. It has no other rows, and lays the box in modes 1 to 3.
    lv6::CommandPanelDefinition objectBasic;
    objectBasic.list = kTestList;
    lv6::PanelControlRow effect = lv6::PanelRow(lv6::kPanelEffectBox, lv6::kEffectBoxRect, lv6::BindParam(2), 0);
    effect.modes = {1, 2, 3};
    objectBasic.rows.push_back(effect);
    lv6::RegisterCommandPanel(4, objectBasic);
    struct Case {
        std::uint16_t type;
        std::int32_t p0;
        std::vector<std::int32_t> words;  // p2 to p5
        bool laid;
        std::string media;
        std::int16_t icon;
        std::int16_t speed;
    };
    // The same four words are read from a different start by type. In the first case type 250
    // skips p2 and takes p3 = 200 (Wipe), speed 0x10020 cut to 0x20, and flag p5 = 1, icon 166.
    // Type 4 takes p2 = 200, speed 0x20010 cut to 0x10, and flag p4. In the fifth case the 1 is in
    // p5, which type 4 does not read, so the icon stays 165.
    const std::vector<Case> cases = {
        {kTestType, 0, {0, 200, 0x10020, 1}, true, "Wipe", 166, 0x20},
        {kTestType, 0, {200, 201, 500, 0}, true, Text(2150, 2), 165, 500},  // a sound is no effect
        {kTestType, 0, {0, 999, 0, 2}, true, Text(2150, 2), 165, 0},        // missing; on only for 1
        {4, 2, {200, 0x20010, 1, 0}, true, "Wipe", 166, 0x10},
        {4, 1, {-1, 7, 0, 1}, true, Text(2150, 2), 165, 7},
        {4, 5, {200, 7, 1, 0}, false, "", 0, 0},  // activate: no effect box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " mode " << c.p0 << " p2 " << c.words[0]);
        Edit(lv6::kScopeScreen, static_cast<std::uint16_t>(screenId), c.type);
        lv6::EditedCommand.SetP(0, c.p0);
        for (int n = 0; n < 4; ++n) lv6::EditedCommand.SetP(2 + n, c.words[static_cast<std::size_t>(n)]);
        Draw();
        // An ASSERT, since the checks below follow the pointers of the box's parts. Where no box
        // is expected the case ends here.
        ASSERT_EQ(Laid(lv6::kPanelEffectBox) != nullptr, c.laid);
        if (!c.laid) continue;
        EXPECT_EQ(Shown(lv6::kPanelEffectPopup), c.media);
        EXPECT_EQ(Laid(lv6::kPanelEffectDirection)->state, c.icon);
        EXPECT_EQ(Laid(lv6::kPanelEffectSpeed)->state, c.speed);
        char name[256];
        // These three functions take no command: they find the words through the edited command
        // and its panel, so they have to agree with what was laid for both types.
        lv6::EffectMediaName(name);
        EXPECT_EQ(std::string(name), c.media);
        EXPECT_EQ(lv6::EffectSpeedParam(), static_cast<std::uint16_t>(c.speed));
        EXPECT_EQ(lv6::EffectFlagParam(), c.icon == 166 ? 1 : 0);
    }
}

TEST_F(CommandPanelTest, TheDrawHookWritesIntoTheCommandBeforeItIsLaid) {
    lv6::CommandPanelDefinition d = TestPanel();
    // The hook gets the edited command itself by reference and raises a mode below 1 to 1. The
    // popup then shows entry 1 because the command was changed, not because the text was adjusted.
    d.beforeDraw = [](CommandRecord& r) {
        if (r.P(0) < 1) r.SetP(0, 1);
    };
    lv6::RegisterCommandPanel(kTestType, d);
    Edit(lv6::kScopeScreen, static_cast<std::uint16_t>(screenId));
    Draw();
    EXPECT_EQ(lv6::EditedCommand.P(0), 1);
    EXPECT_EQ(Shown(lv6::kPanelModePopup), Text(2199, 1));
    // Laying out alone writes nothing; a type without a panel lays nothing.
    lv6::EditedCommand.SetP(0, -3);
    EXPECT_TRUE(lv6::LayoutCommandPanel(kTestType, kBox));
    EXPECT_EQ(lv6::EditedCommand.P(0), -3);
    EXPECT_FALSE(lv6::HasCommandPanel(33));
    // A failed draw also empties the laid list. The controls of the layout just before are gone,
    // so a later press can't land on a panel that is no longer shown.
    EXPECT_FALSE(lv6::DrawCommandPanel(33, kBox));
    EXPECT_TRUE(lv6::LaidPanelControls().empty());
}

// The drawing shows what the layout laid: icons by their numbers from a
// sheet whose icon n is a square of its own colour.
class CommandPanelDrawingTest : public iconfix::CommandIconTest {
protected:
    // The base sets up the icon sheet and the drawing surface first; the editor is reset before
    // the panel is registered, so the test starts from an edited command without leftovers.
    void SetUp() override {
        CommandIconTest::SetUp();
        editorfix::ResetEditor();
        lv6::ResetCommandEditor();
        lv6::CommandPanelDefinition d;
        d.list = kTestList;
        lv6::PanelControlRow icon = lv6::PanelRow(lv6::kPanelIcon, {lv6::FromL(20), lv6::FromT(20), lv6::FromL(38), lv6::FromT(38)},
                                        lv6::PanelBinding{}, 0);
        // For an icon row k is the icon's number, which the drawing test reads back from the
        // colour at the icon's centre.
        icon.k = 60;
        d.rows.push_back(icon);
        d.rows.push_back(lv6::PanelRow(lv6::kPanelEffectBox, lv6::kEffectBoxRect, lv6::BindParam(3), 0));
        lv6::RegisterCommandPanel(kTestType, d);
    }
    // Takes things down in the opposite order: the panel and the editor's state first, the base
    // with its drawing surface last.
    void TearDown() override {
        lv6::UnregisterCommandPanel(kTestType);
        lv6::ResetCommandEditor();
        editorfix::ResetEditor();
        CommandIconTest::TearDown();
    }
};

TEST_F(CommandPanelDrawingTest, TheEffectDirectionIconFollowsItsWord) {
    // The box (0, 0, 390, 290): the direction icon at (265, 235, 283, 253).
    const Rect box = MakeRect(0, 0, 390, 290);
    // No command is added to the scenario here. Drawing needs the type and words of the edited
    // copy and nothing more.
    lv6::EditedCommand.SetType(kTestType);
    for (const std::int32_t flag : {0, 1, 2}) {
        SCOPED_TRACE(flag);
        // Wipes the surface, so the icon found after the draw can't be the one left by the
        // previous flag.
        Clear();
        lv6::EditedCommand.SetP(5, flag);
        ASSERT_TRUE(lv6::DrawCommandPanel(kTestType, box));
        // The point is the middle of the direction icon's rectangle: (265 + 283) / 2 = 274 and
        // (235 + 253) / 2 = 244. The flag 2 is there to show that the icon turns to 166 for 1
        // alone and not for any nonzero word.
        EXPECT_EQ(IconAt(274, 244), flag == 1 ? 166 : 165);
        EXPECT_EQ(IconAt(29, 29), 60);
        EXPECT_EQ(IconAt(300, 100), -1) << "nothing drawn outside the controls";
    }
}

// --- Presses -----------------------------------------------------------------------

class CommandPanelPressTest : public CommandPanelTest, public panelfix::ScriptedInput {
protected:
    void SetUp() override {
        CommandPanelTest::SetUp();
        // Comes after the base's setup. The press tests count snapshots to tell one change from
        // none, so undo has to be running.
        UseUndo();
    }
    // A Point takes the vertical value first, while MakeRect starts with the left edge. The
    // slider's (410, 80, 570, 100) gives v = 90, h = 490.
    static tbx::Point Centre(const Rect& r) {
        return tbx::Point{static_cast<std::int16_t>((r.top + r.bottom) / 2), static_cast<std::int16_t>((r.left + r.right) / 2)};
    }
    // The shift dh reaches a part at the right end of a control. The number field's centre is at h
    // = 490, so 75 lands at 565, on the button just inside the right edge at 570; 70 lands at 560,
    // on the slider's field.
    static tbx::Point At(std::int16_t kind, int dh = 0) {
        const LaidPanelControl* c = Laid(kind);
        EXPECT_NE(c, nullptr) << kind;
        // Returns the point (0, 0) after the recorded failure. It lies outside the panel box, so
        // the press that follows hits nothing.
        if (!c) return {};
        tbx::Point p = Centre(c->rect);
        p.h = static_cast<std::int16_t>(p.h + dh);
        return p;
    }
};

TEST_F(CommandPanelPressTest, EachControlChangesItsOwnFieldInOneUndoStep) {
    const std::uint16_t owner = Object("Owner");
    const std::uint16_t second = Object("Second");
    ASSERT_NE(lv6::AddVariableRecord("Score"), nullptr);
    const std::uint16_t score = lv6::LastVariableRecord().Id();
    AddMedia(300, 3, "Bell");
    AddMedia(301, 7, "Wipe");
    lv6::StringRecord* words = lv6::AddStringRecord();
    ASSERT_NE(words, nullptr);
    words->SetText("old");
    const std::uint16_t wordsId = words->Id();
    // A case is a press plus two functions: script queues the answers the popup or edit box will
    // give, and change makes the same edit on a record by hand. The press has to give the bytes
    // that change gives.
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int16_t kind;
        int dh;
        std::function<void(CommandPanelPressTest&)> script;
        std::function<void(CommandRecord&)> change;
    };
    // Choices count from 1. In the object popups 1 is the own object, 2 Owner and 3 Second; in the
    // sound popup 2 is Bell, as Wipe is no sound. "score" finds the variable Score, so case is
    // ignored, and "3,25" is read with a decimal comma. The slider's field turns 250 into 100 and
    // keeps the high half: 0x00050007 becomes 0x00050064. The last case changes no byte of the
    // command, since the words live in the string record.
    const std::vector<Case> cases = {
        {"mode popup", 0, lv6::kPanelModePopup, 0, [](auto& t) { t.popups.QueueChoice(3); },
         [](CommandRecord& r) { r.SetP(0, 3); }},
        {"target popup: own object first", 0, lv6::kPanelTargetPopup, 0, [](auto& t) { t.popups.QueueChoice(1); },
         [owner](CommandRecord& r) { r.SetP(1, owner); }},
        {"target popup: a screen's object", 0, lv6::kPanelTargetPopup, 0, [](auto& t) { t.popups.QueueChoice(3); },
         [second](CommandRecord& r) { r.SetP(1, second); }},
        {"object popup", 0, lv6::kPanelObjectPopup, 0, [](auto& t) { t.popups.QueueChoice(3); },
         [second](CommandRecord& r) { r.SetP(2, second); }},
        {"sound popup", 0, lv6::kPanelSoundPopup, 0, [](auto& t) { t.popups.QueueChoice(2); },
         [](CommandRecord& r) { r.SetP(9, 300); }},
        {"variable popup: none", 0, lv6::kPanelVariablePopup, 0, [](auto& t) { t.popups.QueueChoice(1); },
         [](CommandRecord& r) { r.SetP(10, -1); }},
        {"check box", 0, lv6::kPanelCheckBox, 0, nullptr, [](CommandRecord& r) { r.SetP(6, 1); }},
        {"radio", 0, lv6::kPanelRadio, 0, nullptr, [](CommandRecord& r) { r.SetBlend(50); }},
        {"number field: a number", 0, lv6::kPanelNumberField, 0, [](auto& t) { t.boxes.QueueAnswer("-12", tbx::EditBoxEnding::Return); },
         [](CommandRecord& r) { r.SetP(12, -12); }},
        {"number field: a variable's name", 0, lv6::kPanelNumberField, 0,
         [](auto& t) { t.boxes.QueueAnswer("score", tbx::EditBoxEnding::Tab); },
         [score](CommandRecord& r) { r.SetP(12, lv6::kVariableReferenceBase + score); }},
        {"number field's button: a variable", 0, lv6::kPanelNumberField, 75,
         [](auto& t) { t.popups.QueueChoice(1); },
         [](CommandRecord& r) { r.SetP(12, lv6::kVariableReferenceBase + lv6::VariableListAt(0).Id()); }},
        {"real field", 0, lv6::kPanelRealField, 0, [](auto& t) { t.boxes.QueueAnswer("3,25", tbx::EditBoxEnding::Return); },
         [](CommandRecord& r) { r.SetRealParam(3.25); }},
        {"text field", 0, lv6::kPanelTextField, 0, [](auto& t) { t.boxes.QueueAnswer("Go", tbx::EditBoxEnding::Return); },
         [](CommandRecord& r) { r.SetTextParam("Go"); }},
        {"slider's field", 0, lv6::kPanelSlider, 70, [](auto& t) { t.boxes.QueueAnswer("250", tbx::EditBoxEnding::Return); },
         [](CommandRecord& r) { r.SetP(11, 0x00050064); }},
        {"effect popup", 0, lv6::kPanelEffectPopup, 0, [](auto& t) { t.popups.QueueChoice(2); },
         [](CommandRecord& r) { r.SetP(3, 301); }},
        {"effect direction", 0, lv6::kPanelEffectDirection, 0, nullptr, [](CommandRecord& r) { r.SetP(5, 1); }},
        {"string field: an existing string", 5, lv6::kPanelStringField, 0,
         [](auto& t) { t.boxes.QueueAnswer("new words", tbx::EditBoxEnding::Return); }, [](CommandRecord&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit(lv6::kScopeObject, owner);
        SetBoth([&](CommandRecord& r) {
            r.SetP(0, c.mode);
            r.SetP(1, -1);
            // In mode 5 p2 is a string's id, otherwise an object's, so it has to match the row
            // that the mode lays.
            r.SetP(2, c.mode == 5 ? wordsId : owner);
            r.SetP(9, 301);
            r.SetP(10, score);
            r.SetP(11, 0x00050007);
            // Both halves hold something, and the words around them have values other than 0, so a
            // write to the wrong word or over a high half shows up in the byte comparison.
            r.SetP(4, 0x00090011);
            r.SetBlend(3);
            r.SetRealParam(1.5);
        });
        // Bytes the editor never writes differ between the copy and the record.
        lv6::CommandListAt(lv6::EditedCommandIndex).SetSelected(1);
        lv6::CommandListAt(lv6::EditedCommandIndex).SetOutlineFlag1(1);
        // Taken after the flags are set and before the press, so it holds every byte the record
        // should keep.
        CommandRecord expected = lv6::CommandListAt(lv6::EditedCommandIndex);
        c.change(expected);
        // A press is matched against the laid controls, so the panel has to be laid for this
        // case's mode first.
        Draw();
        if (c.script) c.script(*this);
        const int snapshots = lv6::UndoSnapshotCount();
        EXPECT_TRUE(lv6::CommandPanelPress(At(c.kind, c.dh)));
        // Exactly one more snapshot: a change that took two would need two undos, and one without
        // would be lost to undo.
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + 1);
        EXPECT_TRUE(lv6::CommandListAt(lv6::EditedCommandIndex).bytes == expected.bytes);
        // The edited copy did not get the two flags, so they are cleared again before the same
        // expectation is used for it.
        expected.SetSelected(0);
        expected.SetOutlineFlag1(0);
        EXPECT_TRUE(lv6::EditedCommand.bytes == expected.bytes);
        EXPECT_EQ(user.beeps, 0);
        // An answer left in a queue would mean the press opened something else than the case
        // meant, and it would be handed to the next case.
        EXPECT_TRUE(popups.choices.empty());
        EXPECT_TRUE(boxes.answers.empty());
    }
    EXPECT_EQ(lv6::StringListAt(lv6::StringIndexFromId(wordsId)).Text(), "new words");
    // The string's text is part of its undo step.
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(lv6::StringListAt(lv6::StringIndexFromId(wordsId)).Text(), "old");
    // The object popups list the screen's objects after the own-object entry.
    ASSERT_FALSE(popups.requests.empty());
    // Request 1 is the second case's, the target popup, as each popup case adds one request in
    // table order.
    const std::vector<tbx::MenuEntry>& objects = popups.requests[1].entries;
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].text, Text(999, 4));
    EXPECT_EQ(objects[1].text, "Owner");
    EXPECT_EQ(objects[2].text, "Second");
}

TEST_F(CommandPanelPressTest, ScreenAndSequencePopupsOfferNoneFirstAndWriteTheId) {
    lv6::SequenceRecord* extra = lv6::AddSequenceRecord("Extra");
    ASSERT_NE(extra, nullptr);
    const std::uint16_t sequenceId = extra->Id();
    lv6::ScreenRecord* second = lv6::AddScreenRecord(Rect{}, false);
    ASSERT_NE(second, nullptr);
    second->SetName("Second");
    const std::uint16_t secondId = second->Id();
    Edit(lv6::kScopeScreen, static_cast<std::uint16_t>(screenId));
    SetBoth([&](CommandRecord& r) {
        r.SetP(0, 6);
        // The sequence popup has to name Extra although the high half holds a 3.
        r.SetP(9, 0x30000 | sequenceId);
        r.SetP(10, -1);
    });
    Draw();
    EXPECT_EQ(Laid(lv6::kPanelSoundPopup), nullptr);
    EXPECT_EQ(Laid(lv6::kPanelVariablePopup), nullptr);
    EXPECT_EQ(Shown(lv6::kPanelSequencePopup), "Extra");
    EXPECT_EQ(Shown(lv6::kPanelScreenPopup), "");

    // None, the screen the fixture made, then the second.
    popups.QueueChoice(3);
    EXPECT_TRUE(lv6::CommandPanelPress(At(lv6::kPanelScreenPopup)));
    ASSERT_EQ(popups.requests.size(), 1u);
    EXPECT_EQ(popups.requests[0].entries.size(), 3u);
    EXPECT_EQ(popups.requests[0].entries[0].text, Text(2150, 2));
    EXPECT_EQ(lv6::CommandListAt(lv6::EditedCommandIndex).P(10), secondId);
    // The laid text is what the last layout found, so the panel is drawn again before the new name
    // is read.
    Draw();
    EXPECT_EQ(Shown(lv6::kPanelScreenPopup), "Second");
    // "None" is written as a full -1. It replaces the whole word, including the 3 that stood in
    // the high half, unlike a slider, which keeps its high half.
    popups.QueueChoice(1);
    EXPECT_TRUE(lv6::CommandPanelPress(At(lv6::kPanelSequencePopup)));
    EXPECT_EQ(popups.requests[1].entries[0].text, Text(2150, 2));
    EXPECT_EQ(lv6::EditedCommand.P(9), -1);
    EXPECT_EQ(lv6::CommandListAt(lv6::EditedCommandIndex).P(9), -1);
}

TEST_F(CommandPanelPressTest, WhatIsNoNumberOrNoVariableBeepsAndChangesNothing) {
    Edit(lv6::kScopeScreen, static_cast<std::uint16_t>(screenId));
    // A value that none of the typed texts could produce, so a field that was cleared or partly
    // read shows at once.
    SetBoth([](CommandRecord& r) { r.SetP(12, 9); });
    struct Case {
        std::string typed;
        int beeps;
    };
    // "12x" must not be taken as 12: the whole text has to be a number or a variable's name.
    for (const Case& c : {Case{"abc", 1}, Case{"Nobody", 1}, Case{"12x", 1}}) {
        SCOPED_TRACE(c.typed);
        user.beeps = 0;
        Draw();
        const CommandRecord before = lv6::CommandListAt(lv6::EditedCommandIndex);
        const int snapshots = lv6::UndoSnapshotCount();
        boxes.QueueAnswer(c.typed, tbx::EditBoxEnding::Return);
        // True means that a control took the press, not that something changed. The refused text
        // leaves the value, the record and the number of undo steps as they were.
        EXPECT_TRUE(lv6::CommandPanelPress(At(lv6::kPanelNumberField)));
        EXPECT_EQ(user.beeps, c.beeps);
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots);
        EXPECT_TRUE(lv6::CommandListAt(lv6::EditedCommandIndex).bytes == before.bytes);
        EXPECT_EQ(lv6::EditedCommand.P(12), 9);
    }
    // A cancelled box, a dismissed popup and a press beside every control
    // change nothing either.
    const int snapshots = lv6::UndoSnapshotCount();
    Draw();
    // No answers are queued for these two presses, so the box ends as cancelled and the popup as
    // dismissed. The controls were still hit, so both return true.
    EXPECT_TRUE(lv6::CommandPanelPress(At(lv6::kPanelTextField)));
    EXPECT_TRUE(lv6::CommandPanelPress(At(lv6::kPanelModePopup)));
    // Lies outside the panel box, which starts at (10, 20). The effect note and the free text
    // below are laid but take no presses, so they return false as well.
    EXPECT_FALSE(lv6::CommandPanelPress(tbx::Point{5, 5}));
    EXPECT_FALSE(lv6::CommandPanelPress(At(lv6::kPanelEffectNote)));
    EXPECT_FALSE(lv6::CommandPanelPress(At(lv6::kPanelFreeText)));
    EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots);
}

TEST_F(CommandPanelPressTest, ASliderFollowsTheDragAndWritesItsLow16BitsOnce) {
    Edit(lv6::kScopeScreen, static_cast<std::uint16_t>(screenId));
    // Stands in the high half of the dragged word throughout. A slider owns the low 16 bits, so
    // the 5 has to be there after each drag.
    const std::int32_t highBits = 0x00050000;
    Draw();
    // The rectangles are copied here because the paths in the table are worked out from them,
    // while each case lays the panel again.
    const Rect slider = Laid(lv6::kPanelSlider)->rect;
    const Rect speed = Laid(lv6::kPanelEffectSpeed)->rect;
    struct Case {
        const char* name;
        std::int16_t kind;
        int word;
        std::int32_t start;
        std::vector<int> path;  // pointer h positions while the button is down
        std::int32_t value;
        int steps;
    };
    // A pointer beyond the track counts as its end: 40 past the right edge still gives 100, and
    // the speed slider ends at 500. The third case moves to the right end and back to 0, where it
    // began, so there is no change and no undo step. The speed is p4, the word after the effect
    // box's p3.
    const std::vector<Case> cases = {
        {"to the right end", lv6::kPanelSlider, 11, 7, {slider.left + 10, slider.left + 60, slider.right + 40}, 100, 1},
        {"to the left end", lv6::kPanelSlider, 11, 7, {slider.left + 50, slider.left - 30}, 0, 1},
        {"back where it was", lv6::kPanelSlider, 11, 0, {slider.right, slider.left - 30}, 0, 0},
        {"the effect speed", lv6::kPanelEffectSpeed, 4, 7, {speed.left, speed.right + 10}, 500, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBoth([&](CommandRecord& r) { r.SetP(c.word, highBits | c.start); });
        Draw();
        const Rect r = Laid(c.kind)->rect;
        const auto v = static_cast<std::int16_t>(r.top + 10);
        // The scripted pointer gives one of these positions for each look while the button is
        // down; the button is up once they run out.
        for (const int h : c.path) user.path.push_back(tbx::Point{v, static_cast<std::int16_t>(h)});
        const int snapshots = lv6::UndoSnapshotCount();
        // Pressed at the track's left end.
        EXPECT_TRUE(lv6::CommandPanelPress(tbx::Point{v, static_cast<std::int16_t>(r.left + 1)}));
        // The drag has to use up the path. Positions left over would mean it ended early, and they
        // would run into the next case.
        EXPECT_TRUE(user.path.empty());
        // One step for a whole drag, however many moves it had, and none when the value ends where
        // it started.
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + c.steps);
        EXPECT_EQ(lv6::CommandListAt(lv6::EditedCommandIndex).P(c.word), highBits | c.value);
        EXPECT_EQ(lv6::EditedCommand.P(c.word), highBits | c.value);
    }
}

// A slider held still between two moves waits for the window system's next
// event each turn that found the pointer where it was, instead of looking
// again at once.
TEST_F(CommandPanelPressTest, ASliderHeldStillWaitsForThePointersNextEvent) {
    // Counts the waits from here on, so it has to exist before the press begins.
    lv6test::CountedWaits backend;
    Edit(lv6::kScopeScreen, static_cast<std::uint16_t>(screenId));
    Draw();
    const Rect r = Laid(lv6::kPanelSlider)->rect;
    const auto v = static_cast<std::int16_t>(r.top + 10);
    // Moved, held for two more looks, moved again.
    for (const int h : {r.left + 40, r.left + 40, r.left + 40, r.left + 60})
        user.path.push_back(tbx::Point{v, static_cast<std::int16_t>(h)});
    EXPECT_TRUE(lv6::CommandPanelPress(tbx::Point{v, static_cast<std::int16_t>(r.left + 1)}));
    EXPECT_TRUE(user.path.empty());
    // The press is at left + 1. Of the four looks the first (40) and the last (60) find the
    // pointer moved; the second and third find it still at 40, and each of those waits once.
    EXPECT_EQ(backend.waits, 2);
}

}  // namespace
}  // namespace command_panels_test

namespace command_panels_test {
namespace {

// --- What a panel adds of its own ----------------------------------------------------

TEST(CommandPanelWords, TheRealParameterReadsAsAWholeNumberThatNeverOverflows) {
    struct Case {
        double real;
        std::int32_t word;
    };
    // The fraction is dropped toward zero, so 2.7 gives 2 and -2.7 gives -2, not -3. Values beyond
    // 32 bits stop at the nearest limit and NaN gives 0. These are tested before any cast, as
    // converting a double that does not fit to an integer is undefined in C++.
    const Case cases[] = {{2.7, 2},           {-2.7, -2},          {0.0, 0},
                          {std::nan(""), 0},  {1e300, INT32_MAX},  {-1e300, INT32_MIN},
                          {2147483647.9, INT32_MAX}, {-2147483648.5, INT32_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.real);
        EXPECT_EQ(lv6::RealParamWord(c.real), c.word);
    }
}

TEST_F(CommandPanelPressTest, ListPopupsCustomControlsAndConditionsOfTheirOwnFollowTheRow) {
    using namespace lv6;
    constexpr std::uint16_t kOwnType = 249;
    int customPresses = 0;
    int customDraws = 0;
    // A row holds a pointer to its custom control, not a copy, so this object has to live as long
    // as the panel is drawn and pressed.
    PanelCustomControl swatch;
    // Runs while the row is laid and fills in what the framework can't know: with p4 = 3 the state
    // is 3 and the text "swatch 3".
    swatch.lay = [](const PanelControlRow&, LaidPanelControl& laid) {
        laid.state = static_cast<std::int16_t>(lv6::EditedCommand.P(4));
        laid.text = "swatch " + std::to_string(laid.state);
    };
    swatch.draw = [&customDraws](const LaidPanelControl&) { ++customDraws; };
    swatch.press = [&customPresses](const LaidPanelControl&, const PanelControlRow&, tbx::Point) {
        ++customPresses;
        // Goes through the framework instead of setting the edited copy directly, so the listed
        // record gets the 7 too, which is checked below.
        lv6::ChangePanelWord(lv6::BindParam(4), 7);
    };
    PanelCustomControl label;  // drawn, never pressed
    label.draw = [](const LaidPanelControl&) {};

    CommandPanelDefinition d;
    d.list = kTestList;
    PanelControlRow way = lv6::PanelRow(kPanelListPopup, PanelColumnRow(1), BindParam(3), 11);
    // As with the mode popup, the entry shown is value plus k: p3 = 2 shows entry 17, and the
    // first choice, value 1, is offered as entry 16.
    way.k = 15;
    way.choices = {1, 2};
    d.rows.push_back(way);
    PanelControlRow cursor = lv6::PanelRow(kPanelListPopup, PanelColumnRow(2), BindParam(2), 12);
    // A list on the row takes the place of the panel's for both the shown text and the caption, so
    // the caption is entry 12 of 999 and not of 2199.
    cursor.list = 999;
    cursor.choices = {1, 2, 4};
    cursor.captionColour = -1;
    d.rows.push_back(cursor);
    PanelControlRow custom = lv6::PanelRow(kPanelCustom, PanelColumnRow(3), BindParam(4), 13);
    custom.custom = &swatch;
    d.rows.push_back(custom);
    // Has no binding and caption entry 0, so it is laid with neither a value nor a caption. It
    // still takes up a place in the laid list, index 3.
    PanelControlRow quiet = lv6::PanelRow(kPanelCustom, PanelColumnRow(4), PanelBinding{}, 0);
    quiet.custom = &label;
    d.rows.push_back(quiet);
    // Only while p5 is 1.
    PanelControlRow anchor = lv6::PanelRow(kPanelRadio, {FromL(300), FromT(10), FromL(320), FromT(26)}, kBindReal, 0);
    // On a real binding k is compared with the whole part of the number.
    anchor.k = 5;
    // The condition sees the command being laid, so the row comes and goes with p5 on the next
    // draw. It needs no mode list.
    anchor.shownWhen = [](const CommandRecord& c) { return c.P(5) == 1; };
    d.rows.push_back(anchor);
    RegisterCommandPanel(kOwnType, d);

    Edit(kScopeScreen, static_cast<std::uint16_t>(screenId), kOwnType);
    SetBoth([](CommandRecord& r) {
        r.SetP(3, 2);
        r.SetP(2, 4);
        r.SetP(4, 3);
        r.SetRealParam(5.9);
    });
    Draw();
    EXPECT_EQ(Shown(kPanelListPopup), Text(kTestList, 17));
    // An ASSERT because the controls are taken by index below: 0 and 1 are the list popups, 2 the
    // swatch and 3 the label.
    ASSERT_EQ(lv6::LaidPanelControls().size(), 4u);  // no radio while p5 is 0
    const LaidPanelControl& cursorLaid = lv6::LaidPanelControls()[1];
    EXPECT_EQ(cursorLaid.text, Text(999, 4));
    EXPECT_EQ(cursorLaid.caption, Text(999, 12));
    EXPECT_EQ(cursorLaid.captionColour, -1);
    EXPECT_EQ(Shown(kPanelCustom), "swatch 3");
    EXPECT_EQ(customDraws, 1);

    // The list popup offers its choices' entries and writes the value.
    popups.QueueChoice(1);
    const int snapshots = lv6::UndoSnapshotCount();
    EXPECT_TRUE(lv6::CommandPanelPress(At(kPanelListPopup)));
    ASSERT_EQ(popups.requests.size(), 1u);
    ASSERT_EQ(popups.requests[0].entries.size(), 2u);
    EXPECT_EQ(popups.requests[0].entries[0].text, Text(kTestList, 16));
    EXPECT_EQ(lv6::CommandListAt(lv6::EditedCommandIndex).P(3), 1);
    EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + 1);

    // The custom control takes its press; the one without a press does not.
    Draw();
    // Pressed by index, since the swatch and the label are of the same kind and Laid would find
    // just the first.
    EXPECT_TRUE(lv6::CommandPanelPress(Centre(lv6::LaidPanelControls()[2].rect)));
    EXPECT_EQ(customPresses, 1);
    EXPECT_EQ(lv6::CommandListAt(lv6::EditedCommandIndex).P(4), 7);
    Draw();
    // Drawn, but with no press function, so the framework reports that nothing took the press.
    EXPECT_FALSE(lv6::CommandPanelPress(Centre(lv6::LaidPanelControls()[3].rect)));

    // The radio, shown once p5 is 1, is on for the real's whole part and
    // writes a whole real.
    SetBoth([](CommandRecord& r) {
        r.SetP(5, 1);
        // The whole part is 4 and the button stands for 5, so it starts off.
        r.SetRealParam(4.0);
    });
    Draw();
    ASSERT_NE(Laid(kPanelRadio), nullptr);
    EXPECT_EQ(Laid(kPanelRadio)->state, 0);
    EXPECT_TRUE(lv6::CommandPanelPress(At(kPanelRadio)));
    EXPECT_EQ(lv6::CommandListAt(lv6::EditedCommandIndex).RealParam(), 5.0);
    Draw();
    EXPECT_EQ(Laid(kPanelRadio)->state, 2);
}

}  // namespace
}  // namespace command_panels_test
