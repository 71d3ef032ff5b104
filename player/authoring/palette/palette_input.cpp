/*
 * Opens popups and edit boxes over the palette's controls and redraws after a change. Callers pass
 * offscreen rectangles, which PaletteWindowRect moves by the scroll before the popup or box opens
 * on the palette's port. The edit functions only return what was typed; storing it and then
 * calling PaletteChanged is left to the caller.
 */
#include "player/authoring/palette/palette_input.h"

#include "player/authoring/field_input.h"
#include "player/authoring/palette/palette.h"
#include "player/model/number_text.h"
#include "player/model/scenario.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/user.h"

namespace lv6 {

// With a scroll of 100, a control at offscreen rows 250 to 270 is found at window rows 150 to 170;
// columns stay as they are.
Rect PaletteWindowRect(const Rect& offscreen) {
    Rect r = offscreen;
    tbx::OffsetRect(&r, 0, -Palette().scroll);
    return r;
}

int PalettePopup(const Rect& control, const std::vector<tbx::MenuEntry>& entries) {
    return PopupUnderControl(Palette().port, PaletteWindowRect(control), entries);
}

std::vector<tbx::MenuEntry> PalettePopupItems(const std::vector<std::string>& texts) { return NumberedMenuItems(texts); }

std::optional<double> PaletteEditNumber(const Rect& field, double value, double minimum, double maximum,
                                        int decimals) {
    return PaletteEditNumber(field, DoubleToText(value, decimals), minimum, maximum);
}

std::optional<double> PaletteEditNumber(const Rect& field, const std::string& text, double minimum, double maximum) {
    const std::optional<std::string> typed =
        TypeInField(Palette().port, PaletteWindowRect(field), text, 32, tbx::EditBoxAlignment::Right);
    if (!typed) return std::nullopt;
    const std::optional<double> number = TypedNumber(*typed);
    // The test for no number comes first, since the comparisons read its value. Both bounds are
    // themselves accepted.
    if (!number || *number < minimum || *number > maximum) {
        tbx::User().Beep();
        return std::nullopt;
    }
    return number;
}

std::optional<std::string> PaletteEditText(const Rect& field, const std::string& text, std::size_t maxLength,
                                           bool name) {
    return TypeInField(Palette().port, PaletteWindowRect(field), text, maxLength, tbx::EditBoxAlignment::Left, name);
}

void PaletteChanged() {
    MarkScenarioChanged();
    UpdateSceneWindow(12);
    RedrawPaletteRect(Rect{}, 1);
}

}  // namespace lv6
