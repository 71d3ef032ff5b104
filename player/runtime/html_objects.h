#pragma once
// The browser windows of the current screen's HTML media objects: one
// child window per object over the object's rectangle inset by its frame,
// with a browser that shows the media's web address in URL media mode, else
// its local file. The windows live with the screen and go all together;
// the list grows by 10 entries and is appended to and removed from at the
// end. Also the picture and natural size given for an HTML media.

#include <cstdint>
#include <string>

#include "player/model/record_list.h"
#include "player/toolbox/browser_host.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"

namespace lv6 {

struct HtmlWindowEntry {
    std::int16_t mediaIndex = -1;
    std::int16_t objectIndex = -1;
    // The object's rectangle inset by its frame width, scene coordinates.
    tbx::Rect rect{};
    tbx::BrowserWindow window = 0;
    std::uint8_t controller = 0;
};

inline constexpr std::int16_t kHtmlWindowGrowth = 10;

extern RecordList<HtmlWindowEntry> HtmlWindowList;

// The window and its browser, sent to the media's address; false (and no
// window, no entry) for an index of -1, a window that cannot be made or a
// browser that cannot be attached. A page that cannot be opened leaves the
// window with an empty browser and still answers true.
bool CreateHtmlObjectWindow(std::int16_t mediaIndex, std::int16_t objectIndex, std::uint8_t controller);
// Every browser detached, then its window destroyed; the list emptied and
// its storage freed.
void DestroyHtmlObjectWindows();

// The address a media's window opens: the Internet part of its location in
// URL media mode unless empty, else its file part as a "file:///" address
// with "/" separators.
std::string HtmlObjectAddress(std::int16_t mediaIndex);

// Shown, then repainted.
void ShowHtmlObjectWindows();
// Those of one object only (the screen's composition shows its instances
// one by one).
void ShowHtmlObjectWindowsOf(std::int16_t objectIndex);
void UpdateHtmlObjectWindows();
void UpdateHtmlObjectWindow(std::int16_t objectIndex);
// Their rectangles invalidated in the player port and in the player
// window, without erasing; the second only those that meet the rectangle.
void InvalidateHtmlObjectWindows();
void InvalidateHtmlObjectWindowsInRect(const tbx::Rect& rect);
// What each window shows drawn into the port at its rectangle (the player
// window's captures read the port, over which the windows only float).
void DrawHtmlObjectWindowsInto(tbx::GrafPtr port);
// Reads the mouse; nothing more.
void HtmlObjectsMouseDown();
// The idle turn's share: the browsers' transfers move on.
void HtmlObjectsIdle();

// The HTML media picture of the interface folder, fitted into the target
// (never enlarged, centred) in the current port; each call's result goes
// to LastOSError, and nothing is drawn without the picture.
void DrawHtmlMediaIcon(std::int16_t mediaIndex, const tbx::Rect& target);
// (0, 0, 128, 128) whatever the media.
void GetHtmlMediaBounds(std::int16_t mediaIndex, tbx::Rect& bounds);

// Every window destroyed and the list emptied (tests).
void ResetHtmlObjects();

}  // namespace lv6
