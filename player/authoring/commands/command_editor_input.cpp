#include "player/authoring/commands/command_editor_input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/model/command_records.h"
#include "player/model/scenario.h"
#include "player/model/snapshot_files.h"
#include "player/authoring/outline/outline.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace command_editor_input_impl {
namespace {

// A number may be written with a comma.
std::optional<double> EditorNumberOf(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    text = text.substr(start);
    if (text.empty()) return std::nullopt;
    for (char& c : text)
        if (c == ',') c = '.';
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::string> EditorRunField(const tbx::Rect& field, const std::string& text, std::size_t maxLength,
                                          tbx::EditBoxAlignment alignment) {
    if (!CommandEditor().port) return std::nullopt;
    tbx::EditBoxRequest request;
    request.window = CommandEditor().port;
    request.rect = field;
    request.text = text;
    request.maxLength = maxLength;
    request.pixelHeight = 11;
    request.alignment = alignment;
    const tbx::EditBoxResult result = tbx::RunEditBox(request);
    if (!result.accepted) return std::nullopt;
    return result.text;
}

}  // namespace
}  // namespace command_editor_input_impl

using namespace command_editor_input_impl;

int CommandEditorPopup(const tbx::Rect& control, const std::vector<tbx::MenuEntry>& entries) {
    if (!CommandEditor().port || entries.empty()) return 0;
    const tbx::Rect client = tbx::GetHostClientScreenRect(tbx::GetHostWindowOfPort(CommandEditor().port));
    tbx::PopupMenuRequest request;
    request.entries = entries;
    request.where = tbx::Point{static_cast<std::int16_t>(client.top + control.bottom),
                               static_cast<std::int16_t>(client.left + control.left)};
    request.owner = CommandEditor().port;
    return tbx::TrackPopupMenu(request);
}

std::vector<tbx::MenuEntry> CommandEditorPopupItems(const std::vector<std::string>& texts, int first) {
    std::vector<tbx::MenuEntry> items;
    int number = first;
    for (const std::string& text : texts) items.push_back({tbx::MenuEntryKind::Item, text, number++, {}});
    return items;
}

std::optional<std::string> CommandEditorEditText(const tbx::Rect& field, const std::string& text,
                                                 std::size_t maxLength) {
    return EditorRunField(field, text, maxLength, tbx::EditBoxAlignment::Left);
}

std::optional<double> CommandEditorEditNumber(const tbx::Rect& field, const std::string& text) {
    const std::optional<std::string> typed = EditorRunField(field, text, 32, tbx::EditBoxAlignment::Right);
    if (!typed) return std::nullopt;
    const std::optional<double> number = EditorNumberOf(*typed);
    if (!number) tbx::User().Beep();
    return number;
}

bool ChangeEditedCommand(const std::function<void(CommandRecord&)>& change) {
    return ChangeEditedCommand(0, {}, change);
}

bool ChangeEditedCommand(std::uint32_t alsoMask, const std::function<void()>& others,
                         const std::function<void(CommandRecord&)>& change) {
    if (!RefindEditedCommand()) return false;
    SaveUndoSnapshot(kSnapshotCommand | alsoMask, static_cast<std::int16_t>(EditedCommand.Id()));
    if (others) others();
    change(EditedCommand);
    change(CommandListAt(EditedCommandIndex));
    MarkScenarioChanged();
    RedrawCommandEditor();
    RefreshOutline(0);
    UpdateMenus();
    return true;
}

}  // namespace lv6
