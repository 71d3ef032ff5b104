#include "player/runtime/popup_menus.h"

namespace lv6 {

void ShowPopupMenuFromFile(tbx::Point, const tbx::FSSpec&, std::int16_t& item) { item = 0; }

std::size_t StripMenuLineComment(std::string& line) { return line.size(); }

}  // namespace lv6
