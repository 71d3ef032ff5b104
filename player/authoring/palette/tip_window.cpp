// TEMPORARY stub: replaced by the tip window's implementation.
#include "player/authoring/palette/tip_window.h"

namespace lv6 {

void ShowHintText(bool, std::int16_t, std::int16_t, const char*, bool, bool) {}
void OpenTipWindow() {}
void CloseTipWindow() {}
bool TipWindowIsOpen() { return false; }

}  // namespace lv6
