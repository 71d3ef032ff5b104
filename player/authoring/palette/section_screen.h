#pragma once
// Section 3 of the palette: the current screen and its layers.

#include <cstdint>

#include "player/model/ports_clip.h"

namespace lv6 {

void DrawScreenSection();
// The layer list's bar (owner kind 13), made and disposed with the palette
// window, and its callback.
void CreateLayerListBar();
void DisposeLayerListBar();
void ScrollLayerList(std::int32_t change);
// A press at a point of the offscreen inside the open section: true when
// one of its controls took it.
bool ScreenSectionMouseDown(tbx::Point where);

}  // namespace lv6
