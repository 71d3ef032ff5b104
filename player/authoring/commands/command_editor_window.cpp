// TEMPORARY stand-in: no window yet.
#include "player/authoring/commands/command_editor_window.h"

#include "player/authoring/commands/command_editor.h"
#include "player/model/command_records.h"

namespace lv6 {

bool OpenCommandEditor(std::int16_t) { return false; }
bool OpenCommandEditorById(std::uint16_t) { return false; }
void CloseCommandEditor() {}
bool CommandEditorIsOpen() { return false; }
void RedrawCommandEditor() {}
bool RefindEditedCommand() {
    if (EditedCommandIndex < 0) return false;
    EditedCommandIndex = CommandIndexFromId(EditedCommand.Id());
    return EditedCommandIndex >= 0;
}
void RefreshCommandEditor() {}
void CommandEditorPress(tbx::Point, bool) {}
bool OpenCommandAtStagePoint(tbx::Point) { return false; }
void ResetCommandEditorWindow() {}

}  // namespace lv6
