/*
 * Turns what a person types or picks at a field into a value, with an empty optional or 0 standing
 * for no answer. NumberedMenuItems makes entries in the form PopupUnderControl takes.
 */
#include "player/authoring/field_input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "player/model/text_ops.h"
#include "player/toolbox/host_windows.h"

namespace lv6 {

std::optional<double> TypedNumber(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    text = text.substr(start);
    if (text.empty()) return std::nullopt;
    // "1,5" becomes "1.5"; "1,234.5" becomes "1.234.5", where strtod stops at the second point and
    // the check below refuses it.
    for (char& c : text)
        if (c == ',') c = '.';
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a stale error would refuse a good
    // number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Text left over refuses "12px", errno refuses "1e999", and isfinite refuses "inf" and "nan",
    // which strtod accepts.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::string> TypeInField(tbx::GrafPtr port, const tbx::Rect& field, const std::string& text,
                                       std::size_t maxLength, tbx::EditBoxAlignment alignment, bool nameCharacters) {
    if (!port) return std::nullopt;
    tbx::EditBoxRequest request;
    request.window = port;
    request.rect = field;
    request.text = text;
    request.maxLength = maxLength;
    request.pixelHeight = 11;
    request.alignment = alignment;
    if (nameCharacters) request.takes = IsNameCharacter;
    const tbx::EditBoxResult result = tbx::RunEditBox(request);
    if (!result.accepted) return std::nullopt;
    return result.text;
}

int PopupUnderControl(tbx::GrafPtr port, const tbx::Rect& control, const std::vector<tbx::MenuEntry>& entries) {
    if (!port || entries.empty()) return 0;
    const tbx::Rect client = tbx::GetHostClientScreenRect(tbx::GetHostWindowOfPort(port));
    tbx::PopupMenuRequest request;
    request.entries = entries;
    // From port to screen coordinates, vertical first: a client top of 200 and a control bottom of
    // 30 give 230.
    request.where = tbx::Point{static_cast<std::int16_t>(client.top + control.bottom),
                               static_cast<std::int16_t>(client.left + control.left)};
    request.owner = port;
    return tbx::TrackPopupMenu(request);
}

// Keep `first` above 0, since PopupUnderControl answers 0 for no choice.
std::vector<tbx::MenuEntry> NumberedMenuItems(const std::vector<std::string>& texts, int first) {
    std::vector<tbx::MenuEntry> items;
    int number = first;
    for (const std::string& text : texts) items.push_back({tbx::MenuEntryKind::Item, text, number++, {}});
    return items;
}

}  // namespace lv6
