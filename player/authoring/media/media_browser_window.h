#pragma once
// The media browser window: its header (filter field, mode popup, kind
// toggles), the shell's folder list and the cell area, from the Windows
// menu; its shown flag is kept in the settings.

#include <cstddef>

namespace lv6 {

// Its entry in settings::EditWindowsShown.
inline constexpr std::size_t kMediaBrowserShownFlag = 2;

void OpenMediaBrowserWindow();
void CloseMediaBrowserWindow();
bool MediaBrowserWindowIsOpen();

}  // namespace lv6
