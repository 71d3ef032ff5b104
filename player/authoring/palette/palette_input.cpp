#include "player/authoring/palette/palette_input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "player/authoring/palette/palette.h"
#include "player/model/number_text.h"
#include "player/model/scenario.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace palette_input_impl {
namespace {

// Where the edit box runs: a number may be written with a comma.
std::optional<double> NumberOf(std::string text) {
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

std::optional<std::string> RunField(const Rect& field, const std::string& text, std::size_t maxLength,
                                    tbx::EditBoxAlignment alignment) {
    if (!Palette().port) return std::nullopt;
    tbx::EditBoxRequest request;
    request.window = Palette().port;
    request.rect = PaletteWindowRect(field);
    request.text = text;
    request.maxLength = maxLength;
    request.pixelHeight = 11;
    request.alignment = alignment;
    const tbx::EditBoxResult result = tbx::RunEditBox(request);
    if (!result.accepted) return std::nullopt;
    return result.text;
}

}  // namespace
}  // namespace palette_input_impl

using namespace palette_input_impl;

Rect PaletteWindowRect(const Rect& offscreen) {
    Rect r = offscreen;
    tbx::OffsetRect(&r, 0, -Palette().scroll);
    return r;
}

int PalettePopup(const Rect& control, const std::vector<tbx::MenuEntry>& entries) {
    if (!Palette().port || entries.empty()) return 0;
    const Rect shown = PaletteWindowRect(control);
    const Rect client = tbx::GetHostClientScreenRect(tbx::GetHostWindowOfPort(Palette().port));
    tbx::PopupMenuRequest request;
    request.entries = entries;
    request.where = tbx::Point{static_cast<std::int16_t>(client.top + shown.bottom),
                               static_cast<std::int16_t>(client.left + shown.left)};
    request.owner = Palette().port;
    return tbx::TrackPopupMenu(request);
}

std::vector<tbx::MenuEntry> PalettePopupItems(const std::vector<std::string>& texts) {
    std::vector<tbx::MenuEntry> items;
    int number = 0;
    for (const std::string& text : texts) items.push_back({tbx::MenuEntryKind::Item, text, ++number, {}});
    return items;
}

std::optional<double> PaletteEditNumber(const Rect& field, double value, double minimum, double maximum,
                                        int decimals) {
    return PaletteEditNumber(field, DoubleToText(value, decimals), minimum, maximum);
}

std::optional<double> PaletteEditNumber(const Rect& field, const std::string& text, double minimum, double maximum) {
    const std::optional<std::string> typed = RunField(field, text, 32, tbx::EditBoxAlignment::Right);
    if (!typed) return std::nullopt;
    const std::optional<double> number = NumberOf(*typed);
    if (!number || *number < minimum || *number > maximum) {
        tbx::User().Beep();
        return std::nullopt;
    }
    return number;
}

std::optional<std::string> PaletteEditText(const Rect& field, const std::string& text, std::size_t maxLength) {
    return RunField(field, text, maxLength, tbx::EditBoxAlignment::Left);
}

void PaletteChanged() {
    MarkScenarioChanged();
    UpdateSceneWindow(12);
    RedrawPaletteRect(Rect{}, 1);
}

}  // namespace lv6
