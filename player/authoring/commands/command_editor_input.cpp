/*
 * Turns a person's input in the command editor into changes of the edited command. The popup and
 * field helpers work in the editor's port and only hand back a choice, text or number. The caller
 * then gives its change to ChangeEditedCommand, which finds the command again, takes the undo
 * snapshot, writes both copies and redraws.
 */
#include "player/authoring/commands/command_editor_input.h"

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/field_input.h"
#include "player/model/command_records.h"
#include "player/model/scenario.h"
#include "player/model/snapshot_files.h"
#include "player/authoring/outline/outline.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/user.h"

namespace lv6 {

int CommandEditorPopup(const tbx::Rect& control, const std::vector<tbx::MenuEntry>& entries) {
    return PopupUnderControl(CommandEditor().port, control, entries);
}

std::vector<tbx::MenuEntry> CommandEditorPopupItems(const std::vector<std::string>& texts, int first) {
    return NumberedMenuItems(texts, first);
}

std::optional<std::string> CommandEditorEditText(const tbx::Rect& field, const std::string& text,
                                                 std::size_t maxLength) {
    return TypeInField(CommandEditor().port, field, text, maxLength, tbx::EditBoxAlignment::Left);
}

std::optional<double> CommandEditorEditNumber(const tbx::Rect& field, const std::string& text) {
    const std::optional<std::string> typed =
        TypeInField(CommandEditor().port, field, text, 32, tbx::EditBoxAlignment::Right);
    if (!typed) return std::nullopt;
    const std::optional<double> number = TypedNumber(*typed);
    if (!number) tbx::User().Beep();
    return number;
}

bool ChangeEditedCommand(const std::function<void(CommandRecord&)>& change) {
    return ChangeEditedCommand(0, {}, change);
}

bool ChangeEditedCommand(std::uint32_t alsoMask, const std::function<void()>& others,
                         const std::function<void(CommandRecord&)>& change) {
    // Finding the command again also corrects EditedCommandIndex, which the write to the list
    // below relies on.
    if (!RefindEditedCommand()) return false;
    SaveUndoSnapshot(kSnapshotCommand | alsoMask, static_cast<std::int16_t>(EditedCommand.Id()));
    if (others) others();
    // The change runs twice, on the working copy and on the list's record, so it must set a value
    // worked out beforehand. One that toggled what it found would keep two differing copies
    // different.
    change(EditedCommand);
    change(CommandListAt(EditedCommandIndex));
    MarkScenarioChanged();
    RedrawCommandEditor();
    RefreshOutline(0);
    UpdateMenus();
    return true;
}

}  // namespace lv6
