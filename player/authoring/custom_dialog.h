#pragma once
// The dialog panel a script describes, in the authoring command editor. Its
// control list is never filled in this program, so the panel draws nothing
// and its scroll bar moves nothing.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

// A control of the panel as its description would give it.
struct CustomDialogControl {
    tbx::Rect rect{};
    std::int16_t kind = 0;
};

// The panel's controls and their values; both stay empty.
std::int32_t CustomDialogControlCount();
std::int32_t CustomDialogValueCount();

// Draws the panel's controls into the current port, clipped to the panel;
// the port's clip region is left as it was. `editorValue` is what the
// command editor passes along and is not used.
void DrawCustomDialogControls(const tbx::Rect& panel, std::int32_t editorValue);

// The scroll callback of the panel's bar (owner kind 14).
void ScrollCustomDialogControls(std::int16_t scrollerId, std::int32_t change);

}  // namespace lv6
