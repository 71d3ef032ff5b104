// The command editor window in the editing frame: which command a call
// opens, where the window goes, what the person's presses change (one
// undo step each, the stage's bytes kept), an undo read back, a deleted
// command closing it, and the script control's place and write-back.
#include "player/authoring/commands/command_editor_window.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_panels.h"
#include "player/authoring/commands/conditions_panel.h"
#include "player/authoring/commands/help_viewer.h"
#include "player/authoring/commands/script_editor.h"
#include "player/model/preferences.h"
#include "player/authoring/editor_main.h"
#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/script_records.h"
#include "player/model/snapshot_files.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/text_control.h"
#include "player/toolbox/user.h"

namespace command_editor_window_test {
namespace {

using lv6::CommandEditor;
using lv6::CommandListAt;
using lv6::EditedCommand;
using lv6::EditedCommandIndex;
using lv6::PlayerSettings;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

// Each test starts from the same settings, adds its commands to TheScenario and opens the editor
// on one of them by index. Presses reach the editor as host messages. Results are read from three
// places: the record in the list, the editor's own EditedCommand, and the stored settings or undo
// count.
class CommandEditorWindowTest : public palettefix::PaletteFrameTest {
protected:
    void SetUp() override {
        PaletteFrameTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // about here before anything builds on the frame.
        if (HasFatalFailure()) return;
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
        // The tests count on these starting values. The window is 600 by 400 (700 - 100 and 460 -
        // 60), which the resizing test measures its growth against, and with both panes off the
        // script band has its full height.
        PlayerSettings.Set(settings::WindowRects, MakeRect(100, 60, 700, 460), lv6::kCommandEditorWindowRect);
        PlayerSettings.Set(settings::TallConditionsBox, std::uint8_t{0});
        PlayerSettings.Set(settings::ListPaneShown, std::uint8_t{0});
        PlayerSettings.Set(settings::HelpPanesShown, std::uint8_t{0});
        PlayerSettings.Set(settings::ScriptColouring, std::uint8_t{1});
        PlayerSettings.Set(settings::ScriptFontName, "Arial");
        PlayerSettings.Set(settings::ScriptFontSize, std::int16_t{8});
        lv6::DocumentOpen = 1;
    }
    void TearDown() override {
        // These are the two types a test here sets a hook for. They are cleared before the base
        // tears down, so that closing a window there cannot run a hook left over from a test.
        for (const std::uint16_t type : {0, 16}) lv6::SetCommandEditorLeaveHook(type, nullptr);
        PaletteFrameTest::TearDown();
    }

    // A command of the type named so: its index.
    static std::int16_t AddCommand(std::uint16_t type, const std::string& name = "") {
        // Types 16 and 26 are added with the second argument true; they are the two the first test
        // expects to show the script control. The new record is the last in the list, so its index
        // is LastCommandIndex, and it holds only until an earlier command is deleted. A record
        // that could not be added gives -1.
        lv6::CommandRecord* command = lv6::AddCommandRecord(type, type == 16 || type == 26);
        if (!command) return -1;
        command->SetName(name);
        return TheScenario.LastCommandIndex;
    }
    // The command has to exist first, because its p0 names the script that the text is stored
    // under. The cast turns the signed parameter into the unsigned id. Either failure gives -1,
    // which the callers pass on to OpenCommandEditor.
    static std::int16_t AddScript(const std::string& text) {
        const std::int16_t index = AddCommand(16, "Script");
        if (index < 0 || !lv6::SetScriptText(static_cast<std::uint16_t>(CommandListAt(index).P(0)), text)) return -1;
        return index;
    }
    // A missing script reads as "(none)", so a failed comparison tells it apart from a script
    // whose text is empty.
    static std::string ScriptOf(std::int16_t index) {
        return lv6::GetScriptText(static_cast<std::uint16_t>(CommandListAt(index).P(0))).value_or("(none)");
    }
    static tbx::HWND EditorWindow() { return CommandEditor().window; }
    // This hands out a reference to the editor's layout, so a test that compares a band before and
    // after a change copies the Rect first.
    static const lv6::CommandEditorLayout& Rects() { return lv6::CommandEditorRects(); }
    // A press on the window in the middle of the control.
    static void Press(const Rect& control) {
        // The middle of an empty rectangle is still a point, and a press there would land on
        // something else, so a control that was not laid out fails here. A failed ASSERT leaves
        // only this helper; the calling test runs on.
        ASSERT_FALSE(tbx::EmptyRect(control));
        ASSERT_NE(EditorWindow(), nullptr);
        // The message is posted and so takes effect only in Drain. The point is in client
        // coordinates, horizontal first: a control from (10, 20) to (50, 40) is pressed at (30,
        // 30). The 0x0001 says that the left button is down.
        tbx::PostHostMessage(EditorWindow(), tbx::WM_LBUTTONDOWN, 0x0001,
                             tbx::MakeLParam((control.left + control.right) / 2, (control.top + control.bottom) / 2));
        Drain();
    }
    // The pointer is tested before it is used, so a control that does not exist counts as not
    // shown.
    static bool ControlShown() { return ScriptEditorControl() && ScriptEditorControl()->IsShown(); }
    static tbx::TextControl* ScriptEditorControl() { return lv6::ScriptEditorControl; }

    palettefix::PaletteUser user_;
    // Declared after user_, so it is built after the backend it refers to and destroyed before it.
    tbx::ScopedUserBackend useUser_{user_};
};

TEST_F(CommandEditorWindowTest, EveryTypeOpensItsRecordAndClosingLeavesNothingEdited) {
    struct Case {
        std::uint16_t type;
        const char* name;
        const char* title;
        bool script;
    };
    // The order matters, since the window stays open from case to case: 26 follows 16 with the
    // control already shown, and 33 after them proves that it is hidden again. Type 5 has no name
    // and so gets the title "Command".
    const Case cases[] = {
        {0, "Go on", "Go on", false},  {5, "", "Command", false},    {16, "Run", "Run", true},
        {26, "Each", "Each", true},    {33, "Odd", "Odd", false},    {180, "Alpha", "Alpha", false},
        {254, "Dialog", "Dialog", false}, {300, "Beyond", "Beyond", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::int16_t index = AddCommand(c.type, c.name);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(lv6::OpenCommandEditor(index));
        Drain();
        EXPECT_TRUE(lv6::CommandEditorIsOpen());
        EXPECT_EQ(EditedCommandIndex, index);
        EXPECT_EQ(EditedCommand.Id(), CommandListAt(index).Id());
        EXPECT_EQ(EditedCommand.Type(), c.type);
        EXPECT_EQ(tbx::HostWindowTitle(EditorWindow()), c.title);
        EXPECT_EQ(ControlShown(), c.script);
        EXPECT_EQ(lv6::ScriptEditorActive != 0, c.script);
    }
    // One window for them all, with its three bars of owner kind 6.
    const lv6::CommandEditorState& editor = CommandEditor();
    for (const std::int16_t bar : {editor.listBar, editor.topicBar, editor.helpTextBar}) {
        const std::int16_t slot = lv6::ScrollerIndexFromId(bar);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(slot)].ownerKind, lv6::kScrollOwnerCommandEditor);
    }
    // The ids are copied before the close, because the editor's state reads -1 afterwards and the
    // old ids could then no longer be looked up in the scroller table.
    const std::vector<std::int16_t> bars{editor.listBar, editor.topicBar, editor.helpTextBar};

    lv6::CloseCommandEditor();
    Drain();
    EXPECT_FALSE(lv6::CommandEditorIsOpen());
    EXPECT_EQ(EditedCommandIndex, -1);
    for (const std::int16_t bar : bars) EXPECT_FALSE(lv6::ScrollerIdExists(bar));
    EXPECT_EQ(CommandEditor().listBar, -1);
    EXPECT_EQ(user_.beeps, 0);
}

TEST_F(CommandEditorWindowTest, TheCloseBoxAndTheEditingWindowsCloseItToo) {
    const std::int16_t index = AddCommand(0, "Go");
    ASSERT_TRUE(lv6::OpenCommandEditor(index));
    // Sent and not posted, so the window has handled it by the time the call returns and no Drain
    // is needed before the checks.
    tbx::SendHostMessage(EditorWindow(), tbx::WM_CLOSE, 0, 0);
    EXPECT_FALSE(lv6::CommandEditorIsOpen());
    EXPECT_EQ(EditedCommandIndex, -1);

    ASSERT_TRUE(lv6::OpenCommandEditor(index));
    authoring.CloseEditingWindows();
    EXPECT_FALSE(lv6::CommandEditorIsOpen());
    EXPECT_EQ(EditedCommandIndex, -1);
}

// An alias holds the id of its target in p0, an id and not an index. Opening one follows the ids
// until a command that is no alias is found: "Twice" leads to "Alias" and that to "Target", so the
// target is what gets edited.
TEST_F(CommandEditorWindowTest, AnAliasOpensItsTargetAndOneOfNothingBeeps) {
    const std::int16_t target = AddCommand(0, "Target");
    const std::int16_t alias = AddCommand(lv6::kCommandAlias, "Alias");
    CommandListAt(alias).SetP(0, CommandListAt(target).Id());
    const std::int16_t aliasOfAlias = AddCommand(lv6::kCommandAlias, "Twice");
    CommandListAt(aliasOfAlias).SetP(0, CommandListAt(alias).Id());
    const std::int16_t dead = AddCommand(lv6::kCommandAlias, "Dead");
    CommandListAt(dead).SetP(0, 9999);
    // Two aliases of each other lead nowhere.
    const std::int16_t ringA = AddCommand(lv6::kCommandAlias, "A");
    const std::int16_t ringB = AddCommand(lv6::kCommandAlias, "B");
    CommandListAt(ringA).SetP(0, CommandListAt(ringB).Id());
    CommandListAt(ringB).SetP(0, CommandListAt(ringA).Id());

    for (const std::int16_t opened : {alias, aliasOfAlias}) {
        ASSERT_TRUE(lv6::OpenCommandEditor(opened));
        EXPECT_EQ(EditedCommandIndex, target);
        EXPECT_EQ(EditedCommand.Name(), "Target");
    }
    // The editor is closed first, so that the index of -1 and the closed window checked below
    // cannot be confused with the target still being edited from the loop above.
    lv6::CloseCommandEditor();
    // Four ways to find nothing: an id that no command here has, a ring that would be followed for
    // ever without a stop, and the indexes just before and just after the list. Each beeps exactly
    // once and opens no window.
    for (const std::int16_t opened : {dead, ringA, std::int16_t{-1}, std::int16_t(TheScenario.LastCommandIndex + 1)}) {
        SCOPED_TRACE(opened);
        const int before = user_.beeps;
        EXPECT_FALSE(lv6::OpenCommandEditor(opened));
        EXPECT_EQ(user_.beeps, before + 1);
        EXPECT_EQ(EditedCommandIndex, -1);
        EXPECT_FALSE(lv6::CommandEditorIsOpen());
    }
}

TEST_F(CommandEditorWindowTest, ADoubleClickOnTheStageOpensTheCommandWhoseIconIsThere) {
    lv6::EditorScreenId = screenId_;
    lv6::EditZoom = 1.0F;
    // The last argument picks one element of a setting that holds several, here the switch that
    // shows command icons; WindowRects is addressed in the same way.
    PlayerSettings.Set(settings::StageOptions, std::uint8_t{1}, settings::ShowCommandIcons);
    const std::int16_t index = AddCommand(21, "On the screen");
    CommandListAt(index).SetScope(lv6::kScopeScreen);
    CommandListAt(index).SetOwnerId(static_cast<std::uint16_t>(screenId_));
    // The test gives the icon no rectangle, so both points rely on where the icon of a new command
    // lies: (300, 300) is outside it and (11, 11) inside. A miss opens nothing and does not beep,
    // as the last check shows.
    EXPECT_FALSE(lv6::OpenCommandAtStagePoint(tbx::Point{300, 300}));
    EXPECT_FALSE(lv6::CommandEditorIsOpen());
    EXPECT_TRUE(lv6::OpenCommandAtStagePoint(tbx::Point{11, 11}));
    EXPECT_EQ(EditedCommandIndex, index);
    EXPECT_EQ(user_.beeps, 0);
}

TEST_F(CommandEditorWindowTest, TheStoredPlaceIsKeptUnlessTooSmallOrOffTheClient) {
    const Rect client = MakeRect(0, 0, 1000, 700);
    // The default size is 600 by 400, centred in the client: (1000 - 600) / 2 = 200 from the left
    // and (700 - 400) / 2 = 150 from the top.
    const Rect centred = MakeRect(200, 150, 800, 550);
    struct Case {
        const char* what;
        Rect stored;
        Rect placed;
    };
    // The least size is 500 by 300, limits included: 510 - 10 = 500 is kept and 509 - 10 = 499 is
    // not, and likewise 300 against 299 in height. A window may hang over the right and bottom
    // edges, but one starting at 695 in a client 700 high shows only 5 pixels and is centred
    // instead.
    const Case cases[] = {
        {"usable", MakeRect(30, 40, 560, 380), MakeRect(30, 40, 560, 380)},
        {"the least size", MakeRect(10, 10, 510, 310), MakeRect(10, 10, 510, 310)},
        {"too narrow", MakeRect(10, 10, 509, 400), centred},
        {"too low", MakeRect(10, 10, 600, 309), centred},
        {"empty", Rect{}, centred},
        {"right of the client", MakeRect(1200, 40, 1800, 440), centred},
        {"below the client", MakeRect(40, 695, 640, 1095), centred},
        {"title above the client", MakeRect(40, -30, 640, 370), centred},
        {"partly out", MakeRect(700, 500, 1300, 900), MakeRect(700, 500, 1300, 900)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lv6::CommandEditorPlace(c.stored, client), c.placed);
    }
    // A client smaller than the default: its top-left corner.
    EXPECT_EQ(lv6::CommandEditorPlace(Rect{}, MakeRect(0, 0, 300, 200)), MakeRect(0, 0, 600, 400));

    // The window itself, and where the person puts it is kept.
    Rect frameClient = lv6::EditorWindows().FrameClientRect();
    // Window places count from the client's top-left corner, so the rectangle is moved to start at
    // (0, 0) before it is given to CommandEditorPlace.
    tbx::OffsetRect(&frameClient, -frameClient.left, -frameClient.top);
    // 100 by 100 is below the least size, so the window must open where an empty stored rectangle
    // would put it.
    PlayerSettings.Set(settings::WindowRects, MakeRect(5, 5, 105, 105), lv6::kCommandEditorWindowRect);
    const std::int16_t index = AddCommand(0);
    ASSERT_TRUE(lv6::OpenCommandEditor(index));
    EXPECT_EQ(tbx::GetHostWindowRect(EditorWindow()), lv6::CommandEditorPlace(Rect{}, frameClient));
    // The arguments are left, top, width and height, while the setting keeps edges: 50 + 640 = 690
    // and 60 + 420 = 480. The new place is stored on the move itself, before the window is closed.
    tbx::MoveHostWindow(EditorWindow(), 50, 60, 640, 420, true);
    Drain();
    EXPECT_EQ(PlayerSettings.Get(settings::WindowRects, lv6::kCommandEditorWindowRect), MakeRect(50, 60, 690, 480));
    lv6::CloseCommandEditor();
    ASSERT_TRUE(lv6::OpenCommandEditor(index));
    EXPECT_EQ(tbx::GetHostWindowRect(EditorWindow()), MakeRect(50, 60, 690, 480));
}

TEST_F(CommandEditorWindowTest, TheEditedItemIsWhatTheShellAsksOf) {
    struct Case {
        std::uint16_t scope;
        std::int16_t kind;
        bool idIsOwner;
        bool idIsCommand;
    };
    // Only two scopes give the shell an item. A command of an object answers with its owner's id,
    // 77, and a group member's with the id of the command itself; the other two scopes answer kind
    // 0 and id -1. The target object comes from p1 whatever the scope.
    const Case cases[] = {
        {lv6::kScopeObject, 1, true, false},
        {lv6::kScopeGroupMember, 5, false, true},
        {lv6::kScopeScreen, 0, false, false},
        {lv6::kScopeSequence, 0, false, false},
    };
    // With no editor open the answers are the same "nothing" values that must come back after the
    // close at the end of the test.
    EXPECT_EQ(authoring.CommandEditorItemKind(), 0);
    EXPECT_EQ(authoring.CommandEditorItemId(), -1);
    EXPECT_EQ(authoring.CommandPanelTargetObject(), 65535);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        const std::int16_t index = AddCommand(1);
        lv6::CommandRecord& command = CommandListAt(index);
        command.SetScope(c.scope);
        command.SetOwnerId(77);
        command.SetP(1, 31);
        ASSERT_TRUE(lv6::OpenCommandEditor(index));
        EXPECT_EQ(authoring.CommandEditorItemKind(), c.kind);
        const std::int32_t id = c.idIsOwner ? 77 : (c.idIsCommand ? command.Id() : -1);
        EXPECT_EQ(authoring.CommandEditorItemId(), id);
        EXPECT_EQ(authoring.CommandPanelTargetObject(), 31);
    }
    // No object: -1 in p1 is 65535.
    CommandListAt(EditedCommandIndex).SetP(1, -1);
    authoring.RefreshCommandEditor();
    EXPECT_EQ(authoring.CommandPanelTargetObject(), 65535);
    // An object's own command targets its owner.
    CommandListAt(EditedCommandIndex).SetScope(lv6::kScopeObject);
    // The owner id is still 77 from the loop, so a p1 of 77 makes target and owner the same
    // object.
    CommandListAt(EditedCommandIndex).SetP(1, 77);
    authoring.RefreshCommandEditor();
    EXPECT_TRUE(lv6::IsTargetOwnerObject());
    lv6::CloseCommandEditor();
    EXPECT_EQ(authoring.CommandEditorItemKind(), 0);
    EXPECT_EQ(authoring.CommandEditorItemId(), -1);
    EXPECT_EQ(authoring.CommandPanelTargetObject(), 65535);
    EXPECT_FALSE(lv6::IsTargetOwnerObject());
}

TEST_F(CommandEditorWindowTest, ANameTypedIsOneUndoStepAndTitlesTheWindow) {
    const std::int16_t index = AddCommand(0, "Old");
    ASSERT_TRUE(lv6::OpenCommandEditor(index));
    Drain();
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend useBoxes(boxes);
    // Each press on the name field uses up one answer: a name that is too long, the old name
    // again, and a box left with Escape.
    boxes.QueueAnswer("A name longer than thirty-one characters", tbx::EditBoxEnding::Return);
    boxes.QueueAnswer("Old", tbx::EditBoxEnding::Return);
    boxes.QueueAnswer("Cancelled", tbx::EditBoxEnding::Escape);
    // Cleared, and the snapshots counted, only after the command was added and opened, so what is
    // checked below comes from the presses alone.
    TheScenario.ScenarioChanged = 0;
    const int snapshots = lv6::UndoSnapshotCount();
    Press(Rects().nameField);
    ASSERT_EQ(boxes.requests.size(), 1U);
    EXPECT_EQ(boxes.requests[0].text, "Old");
    EXPECT_EQ(boxes.requests[0].maxLength, 31U);
    EXPECT_EQ(boxes.requests[0].rect, Rects().nameField);
    const std::string typed = CommandListAt(index).Name();
    // The comparison is with a prefix of whatever length the record kept, so this test does not
    // fix where a long name is cut; the limit of 31 is checked on the box's request.
    EXPECT_EQ(typed, std::string("A name longer than thirty-one characters").substr(0, typed.size()));
    EXPECT_NE(typed, "Old");
    EXPECT_EQ(EditedCommand.Name(), typed);
    EXPECT_EQ(tbx::HostWindowTitle(EditorWindow()), typed);
    EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + 1);
    EXPECT_EQ(TheScenario.ScenarioChanged, 1);
    // Back to the old text, and a box cancelled.
    Press(Rects().nameField);
    Press(Rects().nameField);
    EXPECT_EQ(boxes.requests.size(), 3U);
    EXPECT_EQ(CommandListAt(index).Name(), "Old");
    // Two steps for three presses: the long name and the return to "Old" cost one each, the
    // cancelled box none.
    EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + 2);

    // Undo takes back the last step only, which was the return to "Old", so the long name comes
    // back in the record, in the editor and in the title.
    lv6::EditorCommand(lv6::kMenuUndo);
    EXPECT_EQ(CommandListAt(index).Name(), typed);
    EXPECT_EQ(EditedCommand.Name(), typed);
    EXPECT_EQ(tbx::HostWindowTitle(EditorWindow()), typed);
}

TEST_F(CommandEditorWindowTest, EachToggleFlipsItsFlagAsOneUndoStepAndKeepsWhatTheStageWrote) {
    struct Case {
        const char* what;
        // Pointers to members let one loop body find the toggle in the layout and read the same
        // flag from both the list's record and EditedCommand.
        Rect lv6::CommandEditorLayout::*toggle;
        std::uint8_t (lv6::CommandRecord::*flag)() const;
    };
    const Case cases[] = {
        {"enabled", &lv6::CommandEditorLayout::enabledToggle, &lv6::CommandRecord::Enabled},
        {"second flag", &lv6::CommandEditorLayout::secondFlagToggle, &lv6::CommandRecord::SpareFlag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int16_t index = AddCommand(0, c.what);
        ASSERT_TRUE(lv6::OpenCommandEditor(index));
        Drain();
        lv6::CommandRecord& record = CommandListAt(index);
        const std::uint8_t before = (record.*c.flag)();
        // What the stage and the outline write into the record meanwhile.
        const Rect icon = MakeRect(12, 34, 30, 52);
        record.SetRectParam(icon);
        record.SetTrace(1);
        record.SetOutlineFlag1(1);
        record.SetOutlineFlag2(1);
        record.SetSelected(1);
        const int snapshots = lv6::UndoSnapshotCount();
        Press(Rects().*c.toggle);
        EXPECT_EQ((record.*c.flag)(), before ? 0 : 1);
        EXPECT_EQ((EditedCommand.*c.flag)(), before ? 0 : 1);
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + 1);
        EXPECT_EQ(record.RectParam(), icon);
        EXPECT_EQ(record.Trace(), 1);
        EXPECT_EQ(record.OutlineFlag1(), 1);
        EXPECT_EQ(record.OutlineFlag2(), 1);
        EXPECT_EQ(record.Selected(), 1);
        EXPECT_TRUE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuUndo));
        // Edit > Undo: the old value back in the record and in the editor.
        lv6::EditorCommand(lv6::kMenuUndo);
        // The record is fetched anew and not read through the earlier reference, which an undo
        // that puts the command list back need not keep valid.
        EXPECT_EQ((CommandListAt(index).*c.flag)(), before);
        EXPECT_EQ((EditedCommand.*c.flag)(), before);
        EXPECT_EQ(EditedCommandIndex, index);
    }
}

TEST_F(CommandEditorWindowTest, ADeletedCommandClosesTheEditor) {
    const std::int16_t first = AddCommand(0, "First");
    const std::int16_t shown = AddCommand(0, "Shown");
    ASSERT_TRUE(lv6::OpenCommandEditor(shown));
    // One before it goes: the index follows the id.
    lv6::DeleteCommandRecordAt(first);
    // The redraw looks the command up by its id. With "First" gone, "Shown" has moved down one
    // place, and the old index would now point past it.
    lv6::RedrawCommandEditor();
    EXPECT_TRUE(lv6::CommandEditorIsOpen());
    EXPECT_EQ(EditedCommandIndex, shown - 1);
    EXPECT_EQ(EditedCommand.Name(), "Shown");

    lv6::DeleteCommandRecordAt(EditedCommandIndex);
    // Counted after the deletion, so the comparison below covers the press alone.
    const int snapshots = lv6::UndoSnapshotCount();
    // A press finds it gone, changes nothing and closes the window.
    tbx::PostHostMessage(EditorWindow(), tbx::WM_LBUTTONDOWN, 0x0001, tbx::MakeLParam(5, 5));
    Drain();
    EXPECT_FALSE(lv6::CommandEditorIsOpen());
    EXPECT_EQ(EditedCommandIndex, -1);
    EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots);
}

TEST_F(CommandEditorWindowTest, ARefreshAfterTheCommandWentClosesTheEditor) {
    const std::int16_t index = AddCommand(0, "Gone");
    ASSERT_TRUE(lv6::OpenCommandEditor(index));
    lv6::DeleteCommandRecordAt(index);
    // No message is pumped here: the refresh itself notices that the id is gone and closes the
    // window before it returns.
    authoring.RefreshCommandEditor();
    EXPECT_FALSE(lv6::CommandEditorIsOpen());
    EXPECT_EQ(EditedCommandIndex, -1);
}

TEST_F(CommandEditorWindowTest, AScriptCommandsControlCoversItsBandAndItsTextIsStoredWhenLeft) {
    const std::int16_t script = AddScript("Beep");
    const std::int16_t other = AddScript("End");
    const std::int16_t plain = AddCommand(0, "Plain");
    ASSERT_TRUE(lv6::OpenCommandEditor(script));
    Drain();
    ASSERT_TRUE(ControlShown());
    EXPECT_FALSE(tbx::EmptyRect(Rects().scriptBand));
    EXPECT_EQ(ScriptEditorControl()->Bounds(), Rects().scriptBand);
    EXPECT_EQ(ScriptEditorControl()->Text(), "Beep");

    // Typed: the control tells the window, which colours it and offers
    // the control's undo.
    ScriptEditorControl()->SetSelection(-1, -1);
    for (const char c : std::string("\rWait"))
        ScriptEditorControl()->CharTyped(static_cast<unsigned char>(c));
    Drain();
    EXPECT_TRUE(tbx::IsHostMenuItemEnabled(frame.Frame(), lv6::kMenuUndo));
    // Typing changes the control only; the script in the scenario keeps its old text until the
    // editor leaves the command.
    EXPECT_EQ(ScriptOf(script), "Beep");

    // Another command: the text goes back first.
    ASSERT_TRUE(lv6::OpenCommandEditor(other));
    EXPECT_EQ(ScriptOf(script), "Beep\rWait");
    EXPECT_EQ(ScriptEditorControl()->Text(), "End");
    EXPECT_TRUE(ControlShown());
    ScriptEditorControl()->SetSelection(-1, -1);
    ScriptEditorControl()->CharTyped('!');

    // A gotoScreen: stored, and the control hidden.
    ASSERT_TRUE(lv6::OpenCommandEditor(plain));
    EXPECT_EQ(ScriptOf(other), "End!");
    EXPECT_FALSE(ControlShown());
    EXPECT_EQ(lv6::ScriptEditorActive, 0);

    // Closing stores too.
    ASSERT_TRUE(lv6::OpenCommandEditor(script));
    // The caret goes to the start this time, so "#" lands in front of the text stored earlier and
    // the result shows both edits.
    ScriptEditorControl()->SetSelection(0, 0);
    ScriptEditorControl()->CharTyped('#');
    tbx::SendHostMessage(EditorWindow(), tbx::WM_CLOSE, 0, 0);
    EXPECT_EQ(ScriptOf(script), "#Beep\rWait");
    EXPECT_FALSE(lv6::CommandEditorIsOpen());
}

// Undo and Redo, in the Edit menu and as keys, act where the author last
// worked: the script while it was shown to be edited, pressed or typed in,
// the scenario once the author pressed or typed in another window.
TEST_F(CommandEditorWindowTest, UndoAndRedoActWhereTheAuthorLastWorked) {
    // Messages go through DispatchEditorMessage, so that the control keys posted below are taken
    // as the editor's shortcuts. The limit of 200 ends the loop even if handling a message keeps
    // posting new ones.
    const auto throughTheLoop = [] {
        tbx::MSG m;
        for (int i = 0; i < 200 && tbx::PeekHostMessage(&m, true); ++i) lv6::DispatchEditorMessage(m);
    };
    const auto enabled = [&](std::int32_t item) { return tbx::IsHostMenuItemEnabled(frame.Frame(), item); };
    const auto typeWithControl = [&](tbx::HWND window, int key) {
        tbx::PostHostMessage(window, tbx::WM_KEYDOWN, static_cast<tbx::WPARAM>(key),
                             tbx::KeyDownLParam({key, false}, false, tbx::kKeyControlFlag));
        throughTheLoop();
    };
    lv6::ShowScreenInSceneWindow(screenId_, false);
    const tbx::HWND scene = lv6::EditorFrame::HandleOf(lv6::WindowLayer.sceneWindow);
    ASSERT_NE(scene, nullptr);
    // The scenario's undo holds a step, no redo.
    const std::int16_t script = AddScript("Beep");
    const std::int16_t other = AddCommand(0, "First");
    // The snapshot is taken before the rename, so undoing it brings "First" back. Both commands
    // exist by then and so survive the undo.
    lv6::SaveUndoSnapshot(lv6::kSnapshotCommands, 0);
    CommandListAt(other).SetName("Second");
    // The script typed into and undone: redo, no undo.
    ASSERT_TRUE(lv6::OpenCommandEditor(script));
    throughTheLoop();
    ScriptEditorControl()->SetSelection(-1, -1);
    for (const char c : std::string("ab")) ScriptEditorControl()->CharTyped(static_cast<unsigned char>(c));
    // One undo takes back both letters, typed in one run. The two histories now differ, the script
    // with only a redo and the scenario with only an undo, so the menu's state tells which of them
    // is in charge.
    ScriptEditorControl()->Undo();
    throughTheLoop();
    ASSERT_EQ(ScriptEditorControl()->Text(), "Beep");
    EXPECT_FALSE(enabled(lv6::kMenuUndo));
    EXPECT_TRUE(enabled(lv6::kMenuRedo));

    // A press on the stage: the scenario's undo, and its keys.
    tbx::PostHostMessage(scene, tbx::WM_LBUTTONDOWN, 0x0001, tbx::MakeLParam(5, 5));
    throughTheLoop();
    EXPECT_TRUE(enabled(lv6::kMenuUndo));
    EXPECT_FALSE(enabled(lv6::kMenuRedo));
    // The scenario has nothing to redo, so this key must do nothing at all; in particular it must
    // not reach for the script's waiting redo, which would turn the text into "Beepab".
    typeWithControl(scene, 'Y');
    EXPECT_EQ(ScriptEditorControl()->Text(), "Beep");
    typeWithControl(scene, 'Z');
    EXPECT_EQ(std::string(CommandListAt(other).Name()), "First");
    EXPECT_EQ(ScriptEditorControl()->Text(), "Beep");

    // A press in the script, on the caret (nothing moves): its redo again.
    ScriptEditorControl()->SetSelection(0, 0);
    const Rect band = ScriptEditorControl()->Bounds();
    // A Point takes the vertical coordinate first. One pixel from the left edge is before the
    // first letter, where the caret already is, so the press changes neither selection nor text
    // and only shows where the author is working.
    const tbx::Point first{static_cast<std::int16_t>(band.top + 4), static_cast<std::int16_t>(band.left + 1)};
    ScriptEditorControl()->MouseDown(first);
    ScriptEditorControl()->MouseUp(first);
    ASSERT_EQ(ScriptEditorControl()->SelectionStart(), 0);
    throughTheLoop();
    EXPECT_TRUE(enabled(lv6::kMenuRedo));
    ASSERT_TRUE(tbx::ChooseHostMenuItem(frame.Frame(), lv6::kMenuRedo));
    throughTheLoop();
    // The script's redo has outlived the scenario's undo. Had that undo loaded the unchanged
    // script into the control again, this history would have been lost.
    EXPECT_EQ(ScriptEditorControl()->Text(), "Beepab");
}

TEST_F(CommandEditorWindowTest, AScriptWhoseIndexMovedIsStoredIntoItsOwnCommand) {
    const std::int16_t before = AddScript("Before");
    const std::int16_t script = AddScript("Beep");
    ASSERT_TRUE(lv6::OpenCommandEditor(script));
    ScriptEditorControl()->SetSelection(-1, -1);
    ScriptEditorControl()->CharTyped('!');
    // The typed "!" is not stored yet when the command moves down one place. Storing by the index
    // from the time of opening would miss the command, so the text must follow the id.
    lv6::DeleteCommandRecordAt(before);
    lv6::RedrawCommandEditor();
    EXPECT_EQ(EditedCommandIndex, script - 1);
    EXPECT_EQ(ScriptEditorControl()->Text(), "Beep!");
    EXPECT_TRUE(ControlShown());
    lv6::CloseCommandEditor();
    EXPECT_EQ(ScriptOf(script - 1), "Beep!");
}

TEST_F(CommandEditorWindowTest, AnUndoReloadsTheScriptOnlyWhenItChangedIt) {
    const std::int16_t script = AddScript("Beep");
    ASSERT_TRUE(lv6::OpenCommandEditor(script));
    Drain();
    // A flag changed, then undone (the control hidden, so the undo goes to
    // the lists) while a typed text waits unstored.
    Press(Rects().enabledToggle);
    ScriptEditorControl()->SetSelection(-1, -1);
    ScriptEditorControl()->CharTyped('x');
    lv6::HideScriptEditor();
    // This undoes the toggle, which left the script in the scenario untouched, so the control must
    // keep its unstored "x".
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(EditedCommand.Enabled(), CommandListAt(script).Enabled());
    EXPECT_EQ(ScriptEditorControl()->Text(), "Beepx");
    // The typed text stored, then undone: the control shows the script.
    ASSERT_TRUE(lv6::StoreScriptEditorText());
    EXPECT_EQ(ScriptOf(script), "Beepx");
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(ScriptOf(script), "Beep");
    EXPECT_EQ(ScriptEditorControl()->Text(), "Beep");
}

TEST_F(CommandEditorWindowTest, TheFontAndSizeOfTheToolRowSetTheScriptFont) {
    ASSERT_TRUE(lv6::OpenCommandEditor(AddScript("Beep")));
    Drain();
    tbx::ScriptedPopupMenus menus;
    tbx::ScopedPopupMenuBackend useMenus(menus);
    // Choices count from 1, so 3 is the last of the three fonts listed below. Nothing is queued
    // for the second press, which stands for a menu dismissed.
    menus.QueueChoice(3);
    Press(Rects().fontPopup);
    ASSERT_EQ(menus.requests.size(), 1U);
    std::vector<std::string> texts;
    for (const tbx::MenuEntry& e : menus.requests[0].entries) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Arial", "Times New Roman", "Courier New"}));
    EXPECT_EQ(PlayerSettings.Get(settings::ScriptFontName), "Courier New");
    EXPECT_EQ(ScriptEditorControl()->CharFormatAt(0).face, "Courier New");
    // Dismissed: nothing changes.
    Press(Rects().fontPopup);
    EXPECT_EQ(PlayerSettings.Get(settings::ScriptFontName), "Courier New");

    struct Case {
        const char* typed;
        std::int16_t size;
        bool beeps;
    };
    // Whole numbers from 1 to 255 are taken; anything else beeps and leaves the size from the case
    // before. So the cases depend on their order: the four refused after "12" keep 12, and "-3"
    // keeps the 1 set just before it.
    const Case cases[] = {
        {"12", 12, false}, {"abc", 12, true}, {"0", 12, true},   {"256", 12, true},
        {"9.5", 12, true}, {"255", 255, false}, {"1", 1, false}, {"-3", 1, true},
    };
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend useBoxes(boxes);
    const int snapshots = lv6::UndoSnapshotCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int beeps = user_.beeps;
        boxes.QueueAnswer(c.typed, tbx::EditBoxEnding::Return);
        Press(Rects().sizeField);
        EXPECT_EQ(PlayerSettings.Get(settings::ScriptFontSize), c.size);
        EXPECT_EQ(user_.beeps, beeps + (c.beeps ? 1 : 0));
    }
    // Settings, not the scenario: no undo step.
    EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots);
}

TEST_F(CommandEditorWindowTest, TheToolRowTogglesFlipTheirSettingsAndTheHelpOneNeedsTopics) {
    ASSERT_TRUE(lv6::OpenCommandEditor(AddScript("Beep")));
    Drain();
    struct Case {
        const char* what;
        Rect lv6::CommandEditorLayout::*toggle;
        // A lambda without captures converts to a plain function pointer, so each row can carry
        // its own way of reading its setting.
        std::uint8_t (*read)();
    };
    const Case cases[] = {
        {"colouring", &lv6::CommandEditorLayout::colouringToggle,
         [] { return PlayerSettings.Get(settings::ScriptColouring); }},
        {"list pane", &lv6::CommandEditorLayout::listToggle, [] { return PlayerSettings.Get(settings::ListPaneShown); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint8_t before = c.read();
        Press(Rects().*c.toggle);
        EXPECT_EQ(c.read(), before ? 0 : 1);
        Press(Rects().*c.toggle);
        EXPECT_EQ(c.read(), before);
    }
    // With the list pane shown the control's band starts lower.
    const Rect whole = Rects().scriptBand;
    Press(Rects().listToggle);
    EXPECT_GT(Rects().scriptBand.top, whole.top);
    EXPECT_EQ(ScriptEditorControl()->Bounds(), Rects().scriptBand);
    Press(Rects().listToggle);

    // No topics: the help toggle is not there.
    ASSERT_EQ(lv6::CountHelpTopics(), 0);
    // The toggle's place is laid out even without topics, as Press insists on a rectangle that is
    // not empty. The same point is pressed again once topics are loaded, so only the topics make
    // the difference.
    const Rect help = Rects().helpToggle;
    Press(help);
    EXPECT_EQ(PlayerSettings.Get(settings::HelpPanesShown), 0);
    ASSERT_TRUE(lv6::LoadHelpText("<help><title>First</title><p>One</p><title>Second</title><p>Two</p></help>"));
    ASSERT_GT(lv6::CountHelpTopics(), 0);
    Press(help);
    EXPECT_EQ(PlayerSettings.Get(settings::HelpPanesShown), 1);
    EXPECT_LT(Rects().scriptBand.bottom, whole.bottom);
    EXPECT_EQ(ScriptEditorControl()->Bounds(), Rects().scriptBand);
}

TEST_F(CommandEditorWindowTest, ANewSizeMovesTheControlOverItsNewBand) {
    ASSERT_TRUE(lv6::OpenCommandEditor(AddScript("Beep")));
    Drain();
    const Rect before = Rects().scriptBand;
    // The corner stays at (100, 60) and the size grows from 600 by 400 to 700 by 520, so the
    // band's right and bottom edges must move by 100 and 120. The stored edges become 100 + 700 =
    // 800 and 60 + 520 = 580.
    tbx::MoveHostWindow(EditorWindow(), 100, 60, 700, 520, true);
    Drain();
    const Rect after = Rects().scriptBand;
    EXPECT_EQ(after.right - before.right, 100);
    EXPECT_EQ(after.bottom - before.bottom, 120);
    EXPECT_EQ(ScriptEditorControl()->Bounds(), after);
    EXPECT_TRUE(ControlShown());
    EXPECT_EQ(PlayerSettings.Get(settings::WindowRects, lv6::kCommandEditorWindowRect), MakeRect(100, 60, 800, 580));
}

TEST_F(CommandEditorWindowTest, TheHelpPanesTakeATopicRowAndTheirBarsPresses) {
    std::string help = "<help>";
    // Forty rows of 16 pixels need 640, more than the whole window's height of 400, so the list is
    // sure to have something to scroll.
    for (int i = 0; i < 40; ++i) help += "<title>Topic " + std::to_string(i) + "</title><p>Text</p>";
    ASSERT_TRUE(lv6::LoadHelpText(help + "</help>"));
    PlayerSettings.Set(settings::HelpPanesShown, std::uint8_t{1});
    ASSERT_TRUE(lv6::OpenCommandEditor(AddScript("Beep")));
    Drain();
    const Rect topics = Rects().topicList;
    ASSERT_FALSE(tbx::EmptyRect(topics));
    // Row 2 of the list, left of its bar.
    Press(MakeRect(topics.left, topics.top + 1 + 2 * 16, topics.left + 40, topics.top + 1 + 3 * 16));
    for (std::int32_t i = 0; i < lv6::CountHelpTopics(); ++i) EXPECT_EQ(lv6::HelpTopicAt(i).selected, i == 2 ? 1 : 0) << i;

    // The bar's second arrow, held for three reads, scrolls the list.
    const std::int16_t bar = CommandEditor().topicBar;
    ASSERT_GT(lv6::GetScrollerMax(bar), 0);
    const Rect client = tbx::GetHostClientScreenRect(EditorWindow());
    const int h = topics.right - 8, v = topics.bottom - 8;
    // The scroll loop reads the pointer in screen coordinates, so the client's origin is added,
    // vertical first; the posted message carries the same spot in client coordinates. Eight pixels
    // in from the bottom right corner lies on the bar's lower arrow.
    user_.pointer = tbx::Point{static_cast<std::int16_t>(client.top + v), static_cast<std::int16_t>(client.left + h)};
    user_.held = 3;
    tbx::PostHostMessage(EditorWindow(), tbx::WM_LBUTTONDOWN, 0x0001, tbx::MakeLParam(h, v));
    Drain();
    EXPECT_GT(lv6::GetScrollerValue(bar), 0);
    // Now row 0 is the topic at the bar's value.
    const std::int32_t first = lv6::GetScrollerValue(bar);
    Press(MakeRect(topics.left, topics.top + 1, topics.left + 40, topics.top + 1 + 16));
    // The row pressed is turned into a topic by adding the bar's value, and choosing it takes the
    // mark off topic 2.
    EXPECT_EQ(lv6::HelpTopicAt(first).selected, 1);
    EXPECT_EQ(lv6::HelpTopicAt(2).selected, 0);
}

TEST_F(CommandEditorWindowTest, APressBelowTheHeaderReachesTheConditionsBoxAndThePanel) {
    // A panel of one check box on p3 for a type that has none.
    constexpr std::uint16_t kType = 33;
    lv6::CommandPanelDefinition panel;
    panel.list = 2001;
    lv6::PanelControlRow box;
    box.kind = lv6::kPanelCheckBox;
    box.rect = lv6::PanelColumnRow(1);
    box.binding = lv6::BindParam(3);
    panel.rows.push_back(box);
    // Registered before the command is opened, so that the panel is there when the window is laid
    // out. The registration belongs to the type and not to the window, so the test takes it back
    // at the end.
    lv6::RegisterCommandPanel(kType, panel);
    const std::int16_t index = AddCommand(kType, "Boxed");
    ASSERT_TRUE(lv6::OpenCommandEditor(index));
    Drain();
    ASSERT_EQ(lv6::LaidPanelControls().size(), 1U);
    const int snapshots = lv6::UndoSnapshotCount();
    Press(lv6::LaidPanelControls()[0].rect);
    EXPECT_EQ(CommandListAt(index).P(3), 1);
    EXPECT_EQ(EditedCommand.P(3), 1);
    EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + 1);

    tbx::ScriptedPopupMenus menus;
    tbx::ScopedPopupMenuBackend useMenus(menus);
    // No choice is queued, so this shows only that the press reached the conditions box and that
    // one menu was asked for.
    Press(lv6::ConditionsPanelLayout().triggerPopup);
    EXPECT_EQ(menus.requests.size(), 1U);
    lv6::UnregisterCommandPanel(kType);
}

TEST_F(CommandEditorWindowTest, LeaveHooksRunAfterTheScriptIsStored) {
    // Static, so that the hooks can use it without capturing; it is emptied first because it would
    // keep its entries if the test ran again in the same process.
    static std::vector<std::string> seen;
    seen.clear();
    const std::int16_t script = AddScript("Beep");
    const std::int16_t plain = AddCommand(0, "Plain");
    // The hook reads the script from the scenario and not from the control, so seeing "Beep!"
    // proves that the typed text was stored before the hook ran. It is given the id of the command
    // being left and has to look up the index itself.
    lv6::SetCommandEditorLeaveHook(16, [](std::uint16_t id) {
        const std::int16_t index = lv6::CommandIndexFromId(id);
        seen.push_back("script " + (index < 0 ? std::string("gone") : ScriptOf(index)));
    });
    lv6::SetCommandEditorLeaveHook(0, [](std::uint16_t id) { seen.push_back("plain " + std::to_string(id)); });
    ASSERT_TRUE(lv6::OpenCommandEditor(script));
    ScriptEditorControl()->SetSelection(-1, -1);
    ScriptEditorControl()->CharTyped('!');
    ASSERT_TRUE(lv6::OpenCommandEditor(plain));
    lv6::CloseCommandEditor();
    // Closed already: nothing more.
    lv6::CloseCommandEditor();
    // One entry for each command left, in order: the script when the plain command was opened over
    // it, the plain one at the first close. The second close adds nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"script Beep!", "plain " + std::to_string(CommandListAt(plain).Id())}));
}

}  // namespace
}  // namespace command_editor_window_test
