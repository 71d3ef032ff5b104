#include "player/runtime/screen_printing.h"

namespace lv6 {

void PrintScreenWithDialog(const tbx::Rect&) {}
void PrintScreenToDefaultPrinter(const tbx::Rect&) {}

}  // namespace lv6
