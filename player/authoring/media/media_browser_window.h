#pragma once
// The media browser window: its header (filter field, mode popup, kind
// toggles), the shell's folder list and the cell area, from the Windows
// menu; its shown flag is kept in the settings.

#include <array>
#include <cstddef>
#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

// Its entry in settings::EditWindowsShown.
inline constexpr std::size_t kMediaBrowserShownFlag = 2;
// Its place and size: entry of settings::WindowRects.
inline constexpr std::size_t kMediaBrowserWindowRect = 2;
inline constexpr const char* kMediaBrowserWindowClassName = "Vantiro_Base_Media";
// The header's texts: entry 1 the filter field's caption, entries 2 to 5
// the display modes of the popup (list, grid, grid with names, grid
// without names).
inline constexpr std::int16_t kMediaBrowserHeaderList = 9010;
inline constexpr int kMediaBrowserKindToggles = 9;

// The header's controls, in the window port's coordinates, laid out for
// the port's width: one row from 380 pixels, two rows from 246, three
// below. Toggles 0 to 7 are the kinds of settings::BrowseKinds, toggle 8
// the plain texts.
struct MediaBrowserHeaderLayout {
    tbx::Rect filterField;
    tbx::Rect modePopup;
    std::array<tbx::Rect, kMediaBrowserKindToggles> kindToggles{};
};

void OpenMediaBrowserWindow();
void CloseMediaBrowserWindow();
bool MediaBrowserWindowIsOpen();
// Forgets the window without closing it (its bars deleted).
void ResetMediaBrowserWindow();

MediaBrowserHeaderLayout GetMediaBrowserHeaderLayout();
// The media kind a toggle shows (its icon is 84 + kind).
std::int16_t MediaBrowserToggleKind(int toggle);
bool IsMediaBrowserKindShown(int toggle);
// The display mode's entry of the header list.
std::int16_t MediaBrowserModeEntry(std::int16_t mode);

void GetMediaBrowserBarRect(tbx::Rect* rect);
void GetMediaFolderBarRect(tbx::Rect* rect);

// Draws the whole window into its port now.
void DrawMediaBrowserWindow();
// A press at a point of the port: a header control, a folder row, a cell
// (shift adds to the selection) or a bar.
void MediaBrowserPress(tbx::Point where, bool shift);
// Edit > Select All with the browser in front: every media it lists
// selected, the others not; nothing while the window is closed.
void SelectAllBrowserMedia();
// After the settings or the media changed: the list rebuilt, scrolled to
// its top and redrawn.
void RefreshMediaBrowser();

}  // namespace lv6
