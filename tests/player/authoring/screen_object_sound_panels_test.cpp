// The panels of the screen, object and sound commands under a message
// table whose texts name their list and entry ("L2101E4"): what each
// control shows and where it stands, read from the laid controls.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_panels.h"
#include "player/authoring/commands/screen_object_sound_panels.h"
#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/interface_fixture.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/screens.h"
#include "player/model/snapshot_files.h"
#include "player/model/variables.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

namespace {

using lv6::CommandRecord;
using lv6::LaidPanelControl;
using tbx::MakeRect;
using tbx::Rect;

// The content box: l 10, t 20, r 590, b 380.
const Rect kBox = MakeRect(10, 20, 590, 380);
// Command types 0 to 11 have their panels here. Loops over types run up to and including this
// value, so a new type needs it raised along with a row in the tables below.
constexpr std::uint16_t kLastType = 11;

// Text(2101, 4) gives "L2101E4". A wrong list or entry in a panel therefore shows up by name in
// the failure message.
std::string Text(int list, int entry) { return "L" + std::to_string(list) + "E" + std::to_string(entry); }

// Builds the table in the form the loader reads: "@ 2101" starts a list, then "1: L2101E1" and so
// on up to entry 20.
std::string FixtureMessages() {
    std::string text;
    std::vector<int> lists = {100, 999, 2150};
    // The twelve panels have their texts in lists 2101 to 2112, but not in the order of the types:
    // type 5 uses 2109 and type 8 uses 2107.
    for (int list = 2101; list <= 2112; ++list) lists.push_back(list);
    for (const int list : lists) {
        text += "@ " + std::to_string(list) + "\n";
        for (int entry = 1; entry <= 20; ++entry) text += std::to_string(entry) + ": " + Text(list, entry) + "\n";
    }
    return text;
}

// A rectangle relative to the content box's left and top.
Rect Rel(int l, int t, int r, int b) { return MakeRect(l, t, r, b); }
// Takes a laid rectangle back to the form used in the tables: (110, 30, 270, 50) in the window
// becomes (100, 10, 260, 30) in the box.
Rect Relative(const Rect& r) {
    return MakeRect(r.left - kBox.left, r.top - kBox.top, r.right - kBox.left, r.bottom - kBox.top);
}

// The parts laid inside the effect box. The box itself, kPanelEffectBox, is not among them and
// stays in the lists that tests compare.
bool IsEffectPiece(std::int16_t kind) {
    return kind == lv6::kPanelEffectPopup || kind == lv6::kPanelEffectDirection || kind == lv6::kPanelEffectSpeed ||
           kind == lv6::kPanelEffectNote;
}

// Panels are registered in global state, so each fixture removes its own again and leaves none for
// tests that follow.
void UnregisterPanels() {
    for (std::uint16_t type = 0; type <= kLastType; ++type) lv6::UnregisterCommandPanel(type);
}

// Draws a panel for a command made by Edit and reads back the controls it laid. The panel shows
// the working copy, EditedCommand; the record in the list is a second copy which must be changed
// with it.
class ScreenObjectSoundPanelTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        editorfix::ResetEditor();
        lv6::ResetCommandEditor();
        lv6::SetAuthoring(&authoring);
        ASSERT_TRUE(lv6::LoadMessageTableText(FixtureMessages()));
        lv6::RegisterScreenObjectSoundPanels();
        screenId = editorfix::MakeEditedDocument();
        ASSERT_NE(screenId, -1);
        lv6::EditorScreenId = screenId;
        // The port is set after ResetCommandEditor, so the reset cannot undo it. The world is a
        // member and already exists when SetUp runs.
        lv6::CommandEditor().port = world.get();
        tbx::SetPort(world.get());
    }
    void TearDown() override {
        // The fixture's world is destroyed only after TearDown. Both the current port and the
        // editor's port are cleared here so that neither points to it afterwards.
        tbx::SetPort(nullptr);
        UnregisterPanels();
        lv6::ResetCommandEditor();
        lv6::CommandEditor().port = nullptr;
        editorfix::ResetEditor();
        // `authoring` is a member of this fixture and is about to go, so the base fixture's
        // services take its place in the global pointer.
        lv6::SetAuthoring(&seams);
        // Needed by the press tests, which set the model lists to null in their own SetUp and rely
        // on this TearDown.
        lv6::SetModelLists(&seams);
        lv6::UnloadMessageTable();
        lv6::DisposeUndoFile();
        lv6::DeleteSnapshotFile();
        lv6::ResetSnapshotFiles();
        tbx::SetPreferencesFolderOverride("");
        lv6::PlayerMode = 1;
        ScenarioTest::TearDown();
    }

    // Returns the new object's id for use in a command's words, or 0xFFFF with a recorded failure.
    std::uint16_t Object(const std::string& name) {
        lv6::ObjectRecord* o = lv6::AddObjectRecord(static_cast<std::uint16_t>(screenId), MakeRect(0, 0, 10, 10), false, false);
        EXPECT_NE(o, nullptr);
        if (!o) return 0xFFFF;
        o->SetName(name);
        return o->Id();
    }
    static void AddMedia(std::uint16_t id, std::uint16_t kind, const std::string& name) {
        const std::int16_t index = ++lv6::TheScenario.LastMediaIndex;
        lv6::MediaRecord& media = lv6::MediaListAt(index);
        media.Clear();
        media.SetId(id);
        media.SetKind(kind);
        media.SetName(name);
    }
    // A screen command of the type, all its words 0, edited.
    std::int16_t Edit(std::uint16_t type) {
        CommandRecord* r = lv6::AddCommandRecord(type, false);
        EXPECT_NE(r, nullptr);
        if (!r) return -1;
        r->SetScope(lv6::kScopeScreen);
        r->SetOwnerId(static_cast<std::uint16_t>(screenId));
        // Every parameter word starts at 0, so a case has to state only the words that matter to
        // it.
        for (int n = 0; n < CommandRecord::kParameterWords; ++n) r->SetP(n, 0);
        r->SetTextParam("");
        r->SetBlend(0);
        // The command just added is the last one, so its index is taken before anything else can
        // be appended.
        lv6::EditedCommandIndex = lv6::TheScenario.LastCommandIndex;
        // This copies the record. From here on a change to one of the two is not seen in the
        // other, which is why tests use SetBoth.
        lv6::EditedCommand = *r;
        return lv6::EditedCommandIndex;
    }
    // The change on the working copy and on the list's record.
    static void SetBoth(const std::function<void(CommandRecord&)>& change) {
        change(lv6::EditedCommand);
        change(lv6::CommandListAt(lv6::EditedCommandIndex));
    }
    // A failed ASSERT in here leaves only this function, not the test that called it, so the
    // checks after a failed draw still run.
    static void Draw() { ASSERT_TRUE(lv6::DrawCommandPanel(lv6::EditedCommand.Type(), kBox)); }
    // Finds the nth control of a kind, counted from 0. The count goes down only on a matching
    // kind, because && does not reach it otherwise. The result is null when there are too few.
    static const LaidPanelControl* Laid(std::int16_t kind, int nth = 0) {
        for (const LaidPanelControl& c : lv6::LaidPanelControls())
            if (c.kind == kind && nth-- == 0) return &c;
        return nullptr;
    }
    // The control laid at the rectangle (relative to the box).
    static const LaidPanelControl* LaidAt(const Rect& relative) {
        for (const LaidPanelControl& c : lv6::LaidPanelControls())
            if (Relative(c.rect) == relative) return &c;
        return nullptr;
    }

    lv6::EditorAuthoringServices authoring;
    std::int16_t screenId = -1;
    // At 600 × 400 the world holds the whole content box, which reaches to 590 and 380.
    tbx::ScopedGWorld world{MakeRect(0, 0, 600, 400), 32};
};

// --- Layout and what the controls show -------------------------------------------

TEST_F(ScreenObjectSoundPanelTest, EachTypeLaysItsControlsWhereItsTableSays) {
    const std::uint16_t lamp = Object("Lamp");
    lv6::ScreenRecord* second = lv6::AddScreenRecord(Rect{}, false);
    ASSERT_NE(second, nullptr);
    second->SetName("Second");
    const std::uint16_t secondId = second->Id();
    lv6::SequenceRecord* extra = lv6::AddSequenceRecord("Extra");
    ASSERT_NE(extra, nullptr);
    const std::uint16_t extraId = extra->Id();
    ASSERT_NE(lv6::AddVariableRecord("Score"), nullptr);
    const std::uint16_t score = lv6::LastVariableRecord().Id();
    AddMedia(300, 3, "Bell");

    // What `state` means depends on the kind. A popup of modes gives the message entry it shows,
    // and a check box gives 2 when on and 0 when off.
    struct Control {
        std::int16_t kind;
        Rect rect;  // relative to the box
        std::int16_t state;
        std::string text;
        std::string caption;
    };
    // `words` sets the parameter words on top of the zeros from Edit, and `controls` lists the
    // result in the order of laying.
    struct Case {
        std::uint16_t type;
        std::function<void(CommandRecord&)> words;
        std::vector<Control> controls;
    };
    using namespace lv6;
    const Rect effect = Rel(5, 300, 575, 355);
    // The rows stand in the order of the types, and each type stands at its own index.
    const std::vector<Case> cases = {
        {0,
         [&](CommandRecord& r) {
             // Mode 3 is the one that needs a screen, so its popup is laid. Word 2 turns on the
             // first check box; word 3 stays 0, so the second is off.
             r.SetP(0, 3);
             r.SetP(1, secondId);
             r.SetP(2, 1);
         },
         {{kPanelModePopup, Rel(100, 10, 260, 30), 3, Text(2101, 3), Text(2101, 4)},
          {kPanelScreenPopup, Rel(100, 35, 260, 55), 0, "Second", Text(2101, 5)},
          {kPanelCheckBox, Rel(100, 65, 280, 81), 2, Text(2101, 6), ""},
          {kPanelCheckBox, Rel(100, 86, 280, 102), 0, Text(2101, 7), ""},
          {kPanelEffectBox, effect, 0, "", ""}}},
        {1,
         [&](CommandRecord& r) {
             // Mode 3 here asks for a sequence. Word 6 belongs to the second check box, so the
             // first stays off.
             r.SetP(0, 3);
             r.SetP(1, extraId);
             r.SetP(6, 1);
         },
         {{kPanelModePopup, Rel(100, 10, 260, 30), 3, Text(2102, 3), Text(2102, 4)},
          {kPanelSequencePopup, Rel(100, 35, 260, 55), 0, "Extra", Text(2102, 5)},
          {kPanelCheckBox, Rel(100, 65, 280, 81), 0, Text(2102, 6), ""},
          {kPanelCheckBox, Rel(100, 86, 280, 102), 2, Text(2102, 7), ""},
          {kPanelEffectBox, effect, 0, "", ""}}},
        {2, [](CommandRecord&) {},
         {{kPanelFreeText, Rel(5, 10, 575, 30), 3, Text(2103, 1), ""}, {kPanelEffectBox, effect, 0, "", ""}}},
        {3, [](CommandRecord&) {}, {{kPanelFreeText, Rel(5, 10, 575, 30), 3, Text(2104, 1), ""}}},
        {4,
         [&](CommandRecord& r) {
             // The entry shown is the mode plus an offset of the row. For this type the offset is
             // 4, so mode 2 shows entry 6 of list 2105.
             r.SetP(0, 2);
             r.SetP(1, lamp);
         },
         {{kPanelModePopup, Rel(100, 10, 260, 30), 6, Text(2105, 6), Text(2105, 1)},
          {kPanelTargetPopup, Rel(100, 35, 260, 55), 0, "Lamp", Text(2105, 2)},
          {kPanelEffectBox, effect, 0, "", ""}}},
        {5, [](CommandRecord&) {}, {{kPanelModePopup, Rel(100, 10, 260, 30), 1, Text(2109, 1), Text(2109, 1)}}},
        {6,
         [&](CommandRecord& r) {
             // Words 2 to 5 are the four small boxes, from top to bottom. Words 2 and 4 are set,
             // so the first and third show 2.
             r.SetP(1, lamp);
             r.SetP(2, 1);
             r.SetP(4, 1);
             r.SetP(6, 12);
             // The second field shows the real parameter as a whole number. The fraction is cut
             // towards zero, which makes -7.9 into -7, not -8.
             r.SetRealParam(-7.9);
             r.SetP(9, 40);
             // A number from kVariableReferenceBase up stands for a variable, and the field shows
             // the variable's name instead of the number.
             r.SetP(10, kVariableReferenceBase + score);
         },
         {{kPanelTargetPopup, Rel(100, 10, 260, 30), 0, "Lamp", Text(2108, 1)},
          {kPanelCustom, Rel(30, 37, 46, 53), 2, "", ""},
          {kPanelNumberField, Rel(100, 35, 260, 55), 0, "12", Text(2108, 2)},
          {kPanelCustom, Rel(30, 62, 46, 77), 0, "", ""},
          {kPanelNumberField, Rel(100, 60, 260, 80), 0, "-7", Text(2108, 3)},
          {kPanelCustom, Rel(30, 87, 46, 102), 2, "", ""},
          {kPanelNumberField, Rel(100, 85, 260, 105), 0, "40", Text(2108, 4)},
          {kPanelCustom, Rel(30, 112, 46, 128), 0, "", ""},
          {kPanelNumberField, Rel(100, 110, 260, 130), 0, "Score", Text(2108, 5)}}},
        {7,
         [&](CommandRecord& r) {
             r.SetP(1, lamp);
             // Words 2 to 4 are the colour of the back swatch, each cut to 16 bits: 0xFFFF,
             // 0x30000 and 0x1234 give "65535 0 4660".
             r.SetP(2, 0xFFFF);
             r.SetP(3, 0x30000);  // only the low 16 bits count
             r.SetP(4, 0x1234);
             // Words 5 and 6 and the real make the fore colour. 0x10000 gives 0, 0x8000 gives
             // 32768, and 70000 leaves 0x1170, which is 4464.
             r.SetP(5, 0x10000);
             r.SetP(6, 0x8000);
             r.SetRealParam(70000.9);  // 70000 is 0x11170
             r.SetTextParam("true");
             r.SetP(9, 3);
             // Ink 37 shows as entry 8 of list 100. The number of an ink and its place in the
             // popup are different things.
             r.SetP(10, 37);
             r.SetBlend(50);
         },
         {{kPanelTargetPopup, Rel(100, 10, 260, 30), 0, "Lamp", Text(2106, 1)},
          {kPanelIcon, Rel(77, 44, 95, 62), 52, "", ""},
          {kPanelCustom, Rel(110, 48, 130, 68), 0, "65535 0 4660", ""},
          {kPanelCustom, Rel(100, 38, 120, 58), 0, "0 32768 4464", ""},
          {kPanelCustom, Rel(160, 43, 260, 59), 2, Text(2106, 2), ""},
          {kPanelCustom, Rel(100, 73, 145, 93), 0, "3", ""},
          {kPanelIcon, Rel(145, 73, 163, 93), 105, "", ""},
          {kPanelIcon, Rel(77, 101, 95, 119), 57, "", ""},
          {kPanelCustom, Rel(100, 101, 190, 119), 8, Text(100, 8), ""},
          {kPanelCustom, Rel(210, 100, 250, 120), 50, "50", ""},
          {kPanelCustom, Rel(100, 130, 220, 148), 0, Text(2106, 5), ""}}},
        {8,
         [&](CommandRecord& r) {
             // The offset for this type is 2, so mode 5 shows entry 7 of list 2107.
             r.SetP(0, 5);
             r.SetP(1, lamp);
         },
         {{kPanelModePopup, Rel(100, 10, 260, 30), 7, Text(2107, 7), Text(2107, 1)},
          {kPanelTargetPopup, Rel(100, 35, 260, 55), 0, "Lamp", Text(2107, 2)}}},
        {9,
         [](CommandRecord& r) {
             // Mode 2 with offset 4 shows entry 6. Word 2 turns the first box on, and the second,
             // still 0, is off.
             r.SetP(0, 2);
             r.SetP(1, 300);
             r.SetP(2, 1);
         },
         {{kPanelModePopup, Rel(100, 10, 260, 30), 6, Text(2110, 6), Text(2110, 1)},
          {kPanelSoundPopup, Rel(100, 35, 260, 55), 0, "Bell", Text(2110, 2)},
          {kPanelCheckBox, Rel(100, 65, 280, 81), 2, Text(2110, 3), ""},
          {kPanelCheckBox, Rel(100, 86, 280, 102), 0, Text(2110, 4), ""}}},
        {10,
         [](CommandRecord& r) {
             // The same word value as for the type before, but with offset 2, so entry 4 is shown.
             r.SetP(0, 2);
             r.SetP(1, 300);
         },
         {{kPanelModePopup, Rel(100, 10, 260, 30), 4, Text(2111, 4), Text(2111, 1)},
          {kPanelSoundPopup, Rel(100, 35, 260, 55), 0, "Bell", Text(2111, 2)}}},
        {11,
         [](CommandRecord& r) {
             r.SetP(0, 4);
             r.SetP(1, 300);
             r.SetP(2, 80);
             // Negative numbers are shown as they are; the field does not clamp them when it is
             // drawn.
             r.SetP(3, -20);
         },
         {{kPanelModePopup, Rel(100, 10, 260, 30), 8, Text(2112, 8), Text(2112, 1)},
          {kPanelSoundPopup, Rel(100, 35, 260, 55), 0, "Bell", Text(2112, 2)},
          {kPanelNumberField, Rel(100, 60, 260, 80), 0, "80", Text(2112, 3)},
          {kPanelNumberField, Rel(100, 85, 260, 105), 0, "-20", Text(2112, 4)}}},
    };
    // A missing row would shift the later ones against the layout functions below, so the count is
    // checked before the loop.
    ASSERT_EQ(cases.size(), kLastType + 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        Edit(c.type);
        SetBoth(c.words);
        Draw();
        std::vector<LaidPanelControl> laid;
        // The parts of the effect box are left out, so that the rows name just the box and not
        // what it holds.
        for (const LaidPanelControl& l : lv6::LaidPanelControls())
            if (!IsEffectPiece(l.kind)) laid.push_back(l);
        // The loop below reads both lists by the same index, so the lengths must match first.
        ASSERT_EQ(laid.size(), c.controls.size());
        for (std::size_t i = 0; i < laid.size(); ++i) {
            SCOPED_TRACE(i);
            const Control& want = c.controls[i];
            EXPECT_EQ(laid[i].kind, want.kind);
            EXPECT_EQ(Relative(laid[i].rect), want.rect);
            EXPECT_EQ(laid[i].state, want.state);
            EXPECT_EQ(laid[i].text, want.text);
            EXPECT_EQ(laid[i].caption, want.caption);
            if (!want.caption.empty()) {
                // A caption runs from 5 to 5 short of its control, at the same height: for a
                // control at (100, 10, 260, 30) that is (5, 10, 95, 30).
                EXPECT_EQ(Relative(laid[i].captionRect), Rel(5, want.rect.top, want.rect.left - 5, want.rect.bottom));
            }
        }
        // The type's named pair lays the same panel.
        const std::size_t count = lv6::LaidPanelControls().size();
        lv6::ResetCommandPanels();
        using Layout = void (*)(tbx::Rect);
        // Indexed by the command type, so the order of these functions must be that of the types
        // and not that of the message lists.
        const Layout layouts[] = {LayoutGotoScreenPanel,     LayoutGotoSequencePanel, LayoutGoBackPanel,
                                  LayoutStopScenarioPanel,   LayoutObjectBasicPanel,  LayoutGroupPanel,
                                  LayoutObjectPositionPanel, LayoutObjectParameterPanel, LayoutObjectLayerPanel,
                                  LayoutSoundBasicPanel,     LayoutSoundStopPanel,    LayoutSoundVolumePanel};
        layouts[c.type](kBox);
        // Only the number of controls is compared here; their places and texts were checked on the
        // first draw alone.
        EXPECT_EQ(lv6::LaidPanelControls().size(), count);
    }
}

TEST_F(ScreenObjectSoundPanelTest, ModesHideWhatTheyDoNotUse) {
    AddMedia(300, 3, "Bell");
    struct Case {
        const char* name;
        std::uint16_t type;
        std::int32_t mode;
        // Only kinds are compared, in the order of laying. A kind that is laid twice, such as the
        // check box, appears twice.
        std::vector<std::int16_t> kinds;  // laid, effect pieces left out
    };
    using namespace lv6;
    // For type 4 the effect box comes with modes 1 to 3 and is absent in 5, 9 and 13. Stop mode 3
    // and volume mode 5 apply to all sounds and so have no sound popup.
    const std::vector<Case> cases = {
        {"gotoScreen next: no screen popup", 0, 1, {kPanelModePopup, kPanelCheckBox, kPanelCheckBox, kPanelEffectBox}},
        {"gotoSequence previous", 1, 2, {kPanelModePopup, kPanelCheckBox, kPanelCheckBox, kPanelEffectBox}},
        {"objectBasic show", 4, 1, {kPanelModePopup, kPanelTargetPopup, kPanelEffectBox}},
        {"objectBasic show or hide", 4, 3, {kPanelModePopup, kPanelTargetPopup, kPanelEffectBox}},
        {"objectBasic activate", 4, 5, {kPanelModePopup, kPanelTargetPopup}},
        {"objectBasic check", 4, 9, {kPanelModePopup, kPanelTargetPopup}},
        {"objectBasic refresh", 4, 13, {kPanelModePopup, kPanelTargetPopup}},
        {"soundStop stop", 10, 1, {kPanelModePopup, kPanelSoundPopup}},
        {"soundStop stopAll", 10, 3, {kPanelModePopup}},
        {"soundVolume set", 11, 1, {kPanelModePopup, kPanelSoundPopup, kPanelNumberField, kPanelNumberField}},
        {"soundVolume setAll", 11, 5, {kPanelModePopup, kPanelNumberField, kPanelNumberField}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit(c.type);
        // The mode is word 0 for all the types listed here, so one setter serves every case.
        SetBoth([&](CommandRecord& r) { r.SetP(0, c.mode); });
        Draw();
        std::vector<std::int16_t> kinds;
        for (const LaidPanelControl& l : lv6::LaidPanelControls())
            if (!IsEffectPiece(l.kind)) kinds.push_back(l.kind);
        EXPECT_EQ(kinds, c.kinds);
        // The effect box's pieces come with it and only with it.
        const bool box = Laid(kPanelEffectBox) != nullptr;
        EXPECT_EQ(Laid(kPanelEffectPopup) != nullptr, box);
    }
}

TEST_F(ScreenObjectSoundPanelTest, ObjectParameterShowsInkTransparencyAndBlendAsItsWordsSay) {
    struct Case {
        const char* name;
        std::int32_t ink;
        std::string text;
        std::uint16_t blend;
        std::string inkShown;
        std::int16_t transparent;
        std::string blendShown;
    };
    // Inks are matched as whole words: 0x10020 has 32 in its low 16 bits but does not count as ink
    // 32, unlike a colour word. An ink without an entry shows entry 1. Any text that is not empty
    // turns the transparent box on, not just "true".
    const std::vector<Case> cases = {
        {"copy, opaque", 0, "", 0, Text(100, 1), 0, "0"},
        {"ink 36 has no name", 36, "x", 50, Text(100, 1), 2, "50"},
        {"an unknown ink", 99, "true", 100, Text(100, 1), 2, "100"},
        {"ink 32 past 16 bits is no ink 32", 0x10020, "", 0, Text(100, 1), 0, "0"},
        {"a negative ink", -1, "", 0, Text(100, 1), 0, "0"},
        {"or", 1, "", 0, Text(100, 3), 0, "0"},
        {"blend", 32, "", 0, Text(100, 7), 0, "0"},
        {"subtract pin", 35, "", 0, Text(100, 13), 0, "0"},
        {"a blend word read as signed", 38, "", 0xFFFF, Text(100, 12), 0, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit(7);
        SetBoth([&](CommandRecord& r) {
            r.SetP(10, c.ink);
            r.SetTextParam(c.text);
            r.SetBlend(c.blend);
        });
        Draw();
        // All three controls are found by their places, so a moved control fails the ASSERT below
        // instead of comparing the wrong one.
        const LaidPanelControl* ink = LaidAt(Rel(100, 101, 190, 119));
        const LaidPanelControl* box = LaidAt(Rel(160, 43, 260, 59));
        const LaidPanelControl* blend = LaidAt(Rel(210, 100, 250, 120));
        ASSERT_TRUE(ink && box && blend);
        EXPECT_EQ(ink->text, c.inkShown);
        EXPECT_EQ(box->state, c.transparent);
        EXPECT_EQ(blend->text, c.blendShown);
    }
}

// A NaN or a real past 32 bits from a damaged file: one conversion, NaN
// 0, others clamped before the low 16 bits are cut.
TEST_F(ScreenObjectSoundPanelTest, TheRealParameterReadsAsAWholeNumberWithoutOverflow) {
    struct Case {
        double real;
        std::string top;
        std::string foreColour;
    };
    // -2.9 becomes -2, whose low 16 bits are 65534. Infinity is clamped to 0x7FFFFFFF, which
    // leaves 65535. -1e300 is clamped to 0x80000000, whose low half is 0.
    const std::vector<Case> cases = {
        {2.9, "2", "0 0 2"},
        {-2.9, "-2", "0 0 65534"},
        {std::nan(""), "0", "0 0 0"},
        {std::numeric_limits<double>::infinity(), "", "0 0 65535"},  // past 0x40000000: a variable reference, none
        {-1e300, "-2147483648", "0 0 0"},
        {1e300, "", "0 0 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.real);
        Edit(6);
        // Only the working copy is changed, which is enough because the panel draws from it and
        // not from the list's record.
        lv6::EditedCommand.SetRealParam(c.real);
        Draw();
        const LaidPanelControl* top = LaidAt(Rel(100, 60, 260, 80));
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->text, c.top);
        // The same record is drawn again as the other type that uses the real, so both panels are
        // checked on one value without setting it twice.
        lv6::EditedCommand.SetType(7);
        Draw();
        const LaidPanelControl* fore = LaidAt(Rel(100, 38, 120, 58));
        ASSERT_NE(fore, nullptr);
        EXPECT_EQ(fore->text, c.foreColour);
    }
}

TEST_F(ScreenObjectSoundPanelTest, SoundPopupsNameTheirEntryWithoutSoundMedia) {
    // Gives the volume field a variable to name. Its id is added to kVariableReferenceBase in the
    // loop.
    ASSERT_NE(lv6::AddVariableRecord("Loud"), nullptr);
    const std::uint16_t loud = lv6::LastVariableRecord().Id();
    AddMedia(301, 7, "Wipe");  // an effect is no sound
    struct Case {
        std::uint16_t type;
        std::int32_t mode;
        std::string shown;
    };
    // With no sound among the media, each popup shows a message of its own list: entry 8, 6 or 10.
    // This happens although word 1 names a media that exists.
    for (const Case& c : {Case{9, 1, Text(2110, 8)}, Case{10, 1, Text(2111, 6)}, Case{11, 1, Text(2112, 10)}}) {
        SCOPED_TRACE(c.type);
        Edit(c.type);
        SetBoth([&](CommandRecord& r) {
            r.SetP(0, c.mode);
            r.SetP(1, 301);
            // Word 2 is the volume only for type 11. That type comes last, so its panel is still
            // the current one for the checks after the loop.
            r.SetP(2, lv6::kVariableReferenceBase + loud);
        });
        Draw();
        ASSERT_NE(Laid(lv6::kPanelSoundPopup), nullptr);
        EXPECT_EQ(Laid(lv6::kPanelSoundPopup)->text, c.shown);
    }
    // The volume of a variable shows its name.
    EXPECT_EQ(Laid(lv6::kPanelNumberField)->text, "Loud");
    // Nothing in the command changes here. One media of the sound kind is enough to make the popup
    // show the name of the media in word 1 again.
    AddMedia(302, 3, "Bell");
    Draw();
    EXPECT_EQ(Laid(lv6::kPanelSoundPopup)->text, "Wipe") << "with sound media: p1's name, whatever its kind";
    // An id that names no media gives an empty text, not the message used when there are no sounds
    // at all.
    SetBoth([](CommandRecord& r) { r.SetP(1, -1); });
    Draw();
    EXPECT_EQ(Laid(lv6::kPanelSoundPopup)->text, "");
}

TEST_F(ScreenObjectSoundPanelTest, TheShippedTableNamesEveryModeCaptionAndBox) {
    // Replaces the fixture's table with the one in the runtime folder. The fixture has 20 entries
    // in each of its lists and could not show that a real text is missing.
    ASSERT_TRUE(lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt"));
    for (std::uint16_t type = 0; type <= kLastType; ++type) {
        const lv6::CommandPanelDefinition* d = lv6::FindCommandPanel(type);
        ASSERT_NE(d, nullptr) << type;
        for (const lv6::PanelControlRow& row : d->rows) {
            SCOPED_TRACE(testing::Message() << "type " << type << " kind " << row.kind);
            // A row may take its texts from a list of its own; 0 means the panel's list.
            const std::int16_t list = row.list != 0 ? row.list : d->list;
            // Only a caption number above 0 names a message; other rows have none to look up.
            if (row.caption > 0) {
                EXPECT_NE(lv6::GetMessageText(row.caption, list), "");
            }
            for (const std::int32_t mode : row.choices)
                EXPECT_NE(lv6::GetMessageText(static_cast<std::int16_t>(mode + row.k), list), "") << mode;
            if (row.kind == lv6::kPanelSoundPopup) {
                // For a sound popup k is itself an entry, the message shown when there are no
                // sounds, and not an offset to a choice.
                EXPECT_NE(lv6::GetMessageText(static_cast<std::int16_t>(row.k), list), "");
            }
        }
    }
    // What type 7's own controls show.
    for (const std::int16_t entry : {2, 5}) EXPECT_NE(lv6::GetMessageText(entry, 2106), "") << entry;
}

// --- Pixels --------------------------------------------------------------------------

class ObjectParameterDrawingTest : public drawfix::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        // The icons come from the fixtures. With none loaded the three icon checks would mean
        // nothing, so the test stops here.
        ASSERT_GT(LoadFixtures(), 0);
        lv6::ResetCommandEditor();
        lv6::ResetCommandPanels();
        lv6::RegisterScreenObjectSoundPanels();
        // The ground is made white first, so a control that was not drawn shows as white and not
        // as black, the colour of the frames.
        tbx::FillPixMap(world.pixels(), 0xFFFFFFFFu);
    }
    void TearDown() override {
        UnregisterPanels();
        lv6::ResetCommandEditor();
        lv6::ResetCommandPanels();
        InterfaceTest::TearDown();
    }
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(world.pixels(), h, v) & 0xFFFFFF; }

    tbx::ScopedGWorld world{MakeRect(0, 0, 400, 300), 32};
};

TEST_F(ObjectParameterDrawingTest, TheForeSwatchCoversTheBackSwatchsCorner) {
    lv6::EditedCommand = CommandRecord{};
    lv6::EditedCommand.SetType(7);
    // Each 16-bit part shows as its top byte on screen, so 0xFFFF, 0 and 0 read back as 0xFF0000.
    lv6::EditedCommand.SetP(2, 0xFFFF);      // back: red
    lv6::EditedCommand.SetP(3, 0x10000);     // high bits left out
    lv6::EditedCommand.SetP(4, 0);
    lv6::EditedCommand.SetP(5, 0);           // fore: blue from the real
    lv6::EditedCommand.SetP(6, 0x8080);
    // 131071.7 is cut to 0x1FFFF, whose low half is 0xFFFF. With 0 and 0x8080 before it, the fore
    // colour reads back as 0x0080FF.
    lv6::EditedCommand.SetRealParam(131071.7);  // 0x1FFFF: its low 16 bits
    {
        tbx::ScopedPort port(world.get());
        // The box starts at (0, 0) here, so places relative to the box are also pixel positions.
        ASSERT_TRUE(lv6::DrawCommandPanel(7, MakeRect(0, 0, 400, 300)));
    }
    // Back (110, 48, 130, 68), fore (100, 38, 120, 58).
    EXPECT_EQ(At(125, 63), 0xFF0000u) << "the back's own part";
    EXPECT_EQ(At(105, 43), 0x0080FFu) << "the fore's own part";
    EXPECT_EQ(At(115, 53), 0x0080FFu) << "the corner they share: the fore over the back";
    // Rectangles leave out their right and bottom edges, so the last pixel of (110, 48, 130, 68)
    // is (129, 67).
    EXPECT_EQ(At(129, 67), 0x000000u) << "the back's frame";
    // Column 119 is the last of the fore swatch and lies within the back. It would be red if the
    // back were drawn second.
    EXPECT_EQ(At(119, 50), 0x000000u) << "the fore's frame over the back";
    // The three icons are read at the centres of their rectangles: (77, 44, 95, 62), for example,
    // has its centre at (86, 53).
    EXPECT_EQ(At(86, 53), drawfix::InterfaceTest::IconColor(52));
    EXPECT_EQ(At(86, 110), drawfix::InterfaceTest::IconColor(57));
    EXPECT_EQ(At(154, 83), drawfix::InterfaceTest::IconColor(105));
}

// --- Presses -------------------------------------------------------------------------

class ScreenObjectSoundPressTest : public ScreenObjectSoundPanelTest {
protected:
    void SetUp() override {
        ScreenObjectSoundPanelTest::SetUp();
        lv6::SetModelLists(nullptr);
        // The undo file is kept in the test's own folder. The tests count its snapshots to see how
        // many steps a press made.
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
    }
    // The Point takes v before h: for (110, 30, 270, 50) this is v 40, h 190.
    static tbx::Point Centre(const Rect& r) {
        return tbx::Point{static_cast<std::int16_t>((r.top + r.bottom) / 2), static_cast<std::int16_t>((r.left + r.right) / 2)};
    }
    static tbx::Point AtRel(const Rect& relative) {
        const LaidPanelControl* c = LaidAt(relative);
        EXPECT_NE(c, nullptr);
        // Without a control the point is (0, 0), which lies outside the content box, so a press
        // there does not hit another control by chance.
        return c ? Centre(c->rect) : tbx::Point{};
    }

public:
    // Public because the scripts in the table reach these members through a reference to this
    // class, which protected access would not allow from a test derived from it.
    tbx::ScriptedUser user;
    // Each backend is declared after the script it refers to, so it is taken down before that
    // script is destroyed.
    tbx::ScopedUserBackend userScope{user};
    tbx::ScriptedPopupMenus popups;
    tbx::ScopedPopupMenuBackend popupScope{popups};
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend boxScope{boxes};
};

TEST_F(ScreenObjectSoundPressTest, EachSpecialControlChangesItsWordInOneUndoStep) {
    struct Case {
        const char* name;
        std::uint16_t type;
        Rect control;
        // `before` sets the starting words, `script` queues the user's answers, and `change`
        // states the one difference expected. `script` is null for the boxes, which ask nothing.
        std::function<void(CommandRecord&)> before;
        std::function<void(ScreenObjectSoundPressTest&)> script;
        std::function<void(CommandRecord&)> change;
    };
    const auto none = [](CommandRecord&) {};
    // The popup's choice is a place, not an ink: entry 8 stores 37 and entry 1 stores 0. A blend
    // of 250 is stored as 100. Turning the transparent box off empties the text, whatever it held.
    const std::vector<Case> cases = {
        {"ink popup: entry 8 is ink 37", 7, Rel(100, 101, 190, 119), none, [](auto& t) { t.popups.QueueChoice(8); },
         [](CommandRecord& r) { r.SetP(10, 37); }},
        {"ink popup: entry 1 is ink 0", 7, Rel(100, 101, 190, 119), [](CommandRecord& r) { r.SetP(10, 36); },
         [](auto& t) { t.popups.QueueChoice(1); }, [](CommandRecord& r) { r.SetP(10, 0); }},
        {"transparent box on", 7, Rel(160, 43, 260, 59), none, nullptr,
         [](CommandRecord& r) { r.SetTextParam("true"); }},
        {"transparent box off", 7, Rel(160, 43, 260, 59), [](CommandRecord& r) { r.SetTextParam("yes"); }, nullptr,
         [](CommandRecord& r) { r.SetTextParam(""); }},
        {"blend", 7, Rel(210, 100, 250, 120), none,
         [](auto& t) { t.boxes.QueueAnswer("50", tbx::EditBoxEnding::Return); }, [](CommandRecord& r) { r.SetBlend(50); }},
        {"blend past 100", 7, Rel(210, 100, 250, 120), none,
         [](auto& t) { t.boxes.QueueAnswer("250", tbx::EditBoxEnding::Return); }, [](CommandRecord& r) { r.SetBlend(100); }},
        {"frame", 7, Rel(100, 73, 145, 93), none, [](auto& t) { t.boxes.QueueAnswer("12", tbx::EditBoxEnding::Return); },
         [](CommandRecord& r) { r.SetP(9, 12); }},
        {"a small box of the position", 6, Rel(30, 62, 46, 77), none, nullptr, [](CommandRecord& r) { r.SetP(3, 1); }},
        {"the position's top is the real", 6, Rel(100, 60, 260, 80), none,
         [](auto& t) { t.boxes.QueueAnswer("33", tbx::EditBoxEnding::Return); },
         [](CommandRecord& r) { r.SetRealParam(33.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit(c.type);
        SetBoth(c.before);
        // The copy is taken after `before` and then given the expected change. Comparing all the
        // bytes later also shows that no other word was touched.
        CommandRecord expected = lv6::CommandListAt(lv6::EditedCommandIndex);
        c.change(expected);
        // A press is matched against the controls laid by the last draw, so each new command has
        // to be drawn first.
        Draw();
        if (c.script) c.script(*this);
        // Read just before the press, so that the snapshot counted below can only come from it.
        const int snapshots = lv6::UndoSnapshotCount();
        // At the centre: a number field's variable button is at its right.
        EXPECT_TRUE(lv6::CommandPanelPress(AtRel(c.control)));
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + 1);
        EXPECT_TRUE(lv6::CommandListAt(lv6::EditedCommandIndex).bytes == expected.bytes);
        // The press has to write both copies. If just one were changed, the panel and the scenario
        // would disagree.
        EXPECT_TRUE(lv6::EditedCommand.bytes == expected.bytes);
        // Empty queues show that the control really asked its question; an answer left over would
        // also be taken by the next case.
        EXPECT_TRUE(popups.choices.empty());
        EXPECT_TRUE(boxes.answers.empty());
    }
    // The ink popup offers list 100's thirteen entries.
    ASSERT_FALSE(popups.requests.empty());
    ASSERT_EQ(popups.requests[0].entries.size(), 13u);
    EXPECT_EQ(popups.requests[0].entries[12].text, Text(100, 13));
}

TEST_F(ScreenObjectSoundPressTest, SwatchesButtonAndIconsTakeNoPressAndTheGroupPopupOffersNothing) {
    Edit(7);
    SetBoth([](CommandRecord& r) { r.SetP(2, 100); });
    Draw();
    const CommandRecord before = lv6::CommandListAt(lv6::EditedCommandIndex);
    const int snapshots = lv6::UndoSnapshotCount();
    // One-pixel rectangles stand for points: the two swatches, the button and the three icons. The
    // first is on the part of the back swatch that the fore does not cover.
    for (const Rect& r : {Rel(125, 63, 126, 64), Rel(105, 43, 106, 44), Rel(150, 135, 151, 136), Rel(80, 50, 81, 51),
                          Rel(150, 80, 151, 81), Rel(80, 105, 81, 106)}) {
        SCOPED_TRACE(testing::Message() << r.left << "," << r.top);
        EXPECT_FALSE(lv6::CommandPanelPress(tbx::Point{static_cast<std::int16_t>(r.top + kBox.top),
                                                       static_cast<std::int16_t>(r.left + kBox.left)}));
    }
    // Adds a second command, so the one of type 7 is now at the index before the edited one, where
    // the last check looks for it.
    Edit(5);
    Draw();
    // The popup does take the press, unlike the controls above, but with no choices it opens
    // nothing and changes nothing.
    EXPECT_TRUE(lv6::CommandPanelPress(AtRel(Rel(100, 10, 260, 30))));
    EXPECT_TRUE(popups.requests.empty()) << "no popup of no choices";
    EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots);
    EXPECT_TRUE(lv6::CommandListAt(lv6::EditedCommandIndex - 1).bytes == before.bytes);
}

TEST_F(ScreenObjectSoundPressTest, ObjectBasicFromHideToActivateLosesItsEffectBox) {
    Edit(4);
    SetBoth([](CommandRecord& r) { r.SetP(0, 2); });
    Draw();
    ASSERT_NE(Laid(lv6::kPanelEffectBox), nullptr);
    // Show, hide, show or hide, activate ...
    popups.QueueChoice(4);
    // The queued 4 is a place in the popup, not a mode. The modes offered start 1, 2, 3, 5, so the
    // fourth is mode 5.
    const int snapshots = lv6::UndoSnapshotCount();
    EXPECT_TRUE(lv6::CommandPanelPress(AtRel(Rel(100, 10, 260, 30))));
    ASSERT_EQ(popups.requests.size(), 1u);
    ASSERT_EQ(popups.requests[0].entries.size(), 10u);
    // With offset 4 the fourth choice, mode 5, shows entry 9, and the last one, mode 13, shows
    // entry 17.
    EXPECT_EQ(popups.requests[0].entries[3].text, Text(2105, 9));
    EXPECT_EQ(popups.requests[0].entries[9].text, Text(2105, 17));
    EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + 1);
    EXPECT_EQ(lv6::CommandListAt(lv6::EditedCommandIndex).P(0), 5);
    // The laid controls are read again only after a new draw, which leaves the effect box and its
    // parts out for mode 5.
    Draw();
    EXPECT_EQ(Laid(lv6::kPanelEffectBox), nullptr);
    EXPECT_EQ(Laid(lv6::kPanelEffectPopup), nullptr);
}

}  // namespace
