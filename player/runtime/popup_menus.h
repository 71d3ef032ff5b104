#pragma once
// Popup menus described by menu files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/popup_menu.h"

namespace lv6 {

// Lines are cut at this many characters; submenus nest at most this deep
// below the main menu; items are numbered up to kMenuLastNumber.
inline constexpr std::size_t kMenuLineLength = 254;
inline constexpr int kMenuDepthLimit = 99;
inline constexpr int kMenuLastNumber = 32767;

// Shows the menu the file describes at a point of the player port; `item`
// is the chosen item's number, 0 when nothing was chosen.
void ShowPopupMenuFromFile(tbx::Point point, const tbx::FSSpec& file, std::int16_t& item);

// Trims the line's trailing white space and cuts it at the first "//"
// outside double quotes; the line's length after.
std::size_t StripMenuLineComment(std::string& line);

// The menu a menu file's bytes describe; none when its submenus nest
// deeper than kMenuDepthLimit.
std::optional<std::vector<tbx::MenuEntry>> ReadMenuDescription(std::string_view bytes);

}  // namespace lv6
