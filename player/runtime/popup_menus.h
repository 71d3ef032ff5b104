#pragma once
// Popup menus described by menu files.

#include <cstddef>
#include <cstdint>
#include <string>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

// Shows the menu the file describes at a point of the player port; `item`
// is the chosen item's number, 0 when nothing was chosen.
void ShowPopupMenuFromFile(tbx::Point point, const tbx::FSSpec& file, std::int16_t& item);

// Trims the line's trailing white space and cuts it at the first "//"
// outside double quotes; the line's length after.
std::size_t StripMenuLineComment(std::string& line);

}  // namespace lv6
