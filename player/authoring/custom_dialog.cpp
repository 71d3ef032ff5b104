/*
 * Holds one panel, shared by the whole program, whose list sizes the count functions report and
 * whose controls are drawn in list order under a temporary clip. Scroll requests are accepted and
 * ignored.
 */
#include "player/authoring/custom_dialog.h"

#include <vector>

#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"

namespace lv6 {
namespace custom_dialog_impl {
namespace {

struct CustomDialogPanel {
    std::vector<CustomDialogControl> controls;
    std::vector<double> values;
};

CustomDialogPanel& Panel() {
    static CustomDialogPanel panel;
    return panel;
}

// Each control would draw itself here; no description fills the list.
void DrawControl(const CustomDialogControl&) {}

}  // namespace
}  // namespace custom_dialog_impl

using namespace custom_dialog_impl;

std::int32_t CustomDialogControlCount() { return static_cast<std::int32_t>(Panel().controls.size()); }

std::int32_t CustomDialogValueCount() { return static_cast<std::int32_t>(Panel().values.size()); }

void DrawCustomDialogControls(const tbx::Rect& panel, std::int32_t editorValue) {
    (void)editorValue;
    // ClipRect replaces the port's clip, so the old one is first copied into a region of our own;
    // SetClip must put it back before that region is disposed.
    tbx::RgnHandle saved = tbx::NewRgn();
    tbx::GetClip(saved);
    tbx::ClipRect(panel);
    for (const CustomDialogControl& control : Panel().controls) DrawControl(control);
    tbx::SetClip(saved);
    tbx::DisposeRgn(saved);
}

void ScrollCustomDialogControls(std::int16_t scrollerId, std::int32_t change) {
    (void)scrollerId;
    (void)change;
}

}  // namespace lv6
