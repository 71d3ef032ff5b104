#pragma once
// Section 4 of the palette: the commands, variables and scripts.

#include <cstdint>

#include "player/model/ports_clip.h"

namespace lv6 {

void DrawVariablesSection();
// The variables list's bar (owner kind 9), made and disposed with the
// palette window, and its callback.
void CreateVariablesListBar();
void DisposeVariablesListBar();
void ScrollVariablesList(std::int32_t change);
// A press at a point of the offscreen inside the open section: true when
// one of its controls took it.
bool VariablesSectionMouseDown(tbx::Point where);

}  // namespace lv6
