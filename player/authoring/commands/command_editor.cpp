// TEMPORARY stand-in: the state only; the layout and drawing come next.
#include "player/authoring/commands/command_editor.h"

namespace lv6 {

namespace {
CommandEditorState g_commandEditor;
}

CommandRecord EditedCommand;
std::int16_t EditedCommandIndex = -1;

CommandEditorState& CommandEditor() { return g_commandEditor; }
float ListPaneShareSetting() { return 0.1F; }
float HelpPaneShareSetting() { return 0.4F; }
void LayoutCommandEditor() {}
const CommandEditorLayout& CommandEditorRects() { return g_commandEditor.layout; }
void DrawCommandEditor(Rect) {}
void ScrollCommandEditor(std::int16_t) {}
void DrawCommandContent(const Rect&) {}
EditorListRecord& EditorListAt(std::int32_t i) { return g_commandEditor.list.At(i); }
EditorListRecord& LastEditorListRecord() { return g_commandEditor.list.Last(); }
std::int32_t CountListRecords() { return g_commandEditor.list.Count(); }
void ResetCommandEditor() {
    EditedCommand = CommandRecord{};
    EditedCommandIndex = -1;
}

}  // namespace lv6
