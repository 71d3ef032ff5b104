#pragma once
// Printing a rectangle of the player window on paper, through the print
// dialog or on the default printer.

#include "player/toolbox/geometry.h"

namespace lv6 {

void PrintScreenWithDialog(const tbx::Rect& rect);
void PrintScreenToDefaultPrinter(const tbx::Rect& rect);

}  // namespace lv6
