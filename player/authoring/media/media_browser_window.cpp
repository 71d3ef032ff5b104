// TEMPORARY stub: replaced by the media browser window's own code.
#include "player/authoring/media/media_browser_window.h"

namespace lv6 {

void OpenMediaBrowserWindow() {}
void CloseMediaBrowserWindow() {}
bool MediaBrowserWindowIsOpen() { return false; }

}  // namespace lv6
