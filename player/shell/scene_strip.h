#pragma once
// The editing windows' layout and scrolling: the scene window's tool strip,
// view, rulers and two scroll bars; the outline's tab strip and bar; the
// media browser's header, folder list and cell area; the layer tabs and
// the generic tab strip. Coordinates are in the window's port.

#include <cstdint>

#include "player/model/layers.h"
#include "player/model/ports_clip.h"

namespace lv6 {

struct SceneStripState {
    // Scroller ids; -1 none.
    std::int16_t sceneVBar = -1;
    std::int16_t sceneHBar = -1;
    std::int16_t outlineBar = -1;
    std::int16_t mediaBrowserBar = -1;
    std::int16_t folderListBar = -1;
    // Pixels the layer tabs are scrolled left.
    std::int32_t layerTabOffset = 0;
    // 0 the row page, 1 the screen overview.
    std::int16_t outlinePage = 0;
};

extern SceneStripState SceneStrip;

// Deletes the scrollers it made and clears the state.
void ResetSceneStrip();

// "Unchanged" for the scene setters and for the outline and media browser's.
inline constexpr std::int16_t kSceneScrollKeep = -10000;
inline constexpr std::int32_t kScrollKeep = -1;

void GetSceneViewRect(Rect* rect);
void GetSceneVBarRect(Rect* rect);
void GetSceneHBarRect(Rect* rect);
void CreateSceneScrollBars();
// Outputs may be null; the value is the minimum while maximum = minimum + 1.
void GetSceneVScroll(std::int16_t* minimum, std::int16_t* maximum, std::int16_t* value);
void GetSceneHScroll(std::int16_t* minimum, std::int16_t* maximum, std::int16_t* value);
// kSceneScrollKeep leaves a field; the value is clamped to the range and
// copied to the settings.
void SetSceneVScroll(std::int16_t minimum, std::int16_t maximum, std::int16_t value);
void SetSceneHScroll(std::int16_t minimum, std::int16_t maximum, std::int16_t value);
// Each bar from −200 to the zoomed document + 200 less the view.
void UpdateSceneScrollRanges();
// Scroll callback of owner kind 2: change = old value − new value.
void ScrollSceneWindowBy(std::int32_t change, std::int16_t scrollerId);
void ScrollSceneContent(std::int32_t pixels, bool increased, bool horizontal);

void GetOutlineScroll(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* value);
void SetOutlineScroll(std::int32_t minimum, std::int32_t maximum, std::int32_t value);
void GetOutlineBarRect(Rect* rect);
void GetOutlineContentRect(Rect* rect);
void DrawOutlineScrollBar();
// Into the current port, laid out on the outline port's bounds.
void DrawOutlineContent();

// 1 wide to 4 narrow, by the media browser port's width.
std::int16_t GetMediaBrowserLayout();
void GetMediaBrowserHeaderRect(Rect* rect);
void GetMediaFolderListRect(Rect* rect);
void GetMediaBrowserCellRect(Rect* rect);
void GetMediaBrowserScroll(std::int16_t* minimum, std::int16_t* maximum, std::int16_t* value);
void SetMediaBrowserScroll(std::int32_t minimum, std::int32_t maximum, std::int32_t value);
void GetMediaFolderListScroll(std::int16_t* minimum, std::int16_t* maximum, std::int16_t* value);
void DrawMediaFolderList(const Rect& rect);
// Scroll callback of owner kind 10.
void ScrollMediaFolderList(std::int32_t change);

// The tab frame picture's height; 0 when it is not loaded.
std::int16_t GetTabStripHeight();
// Tabs 0..lastTab labelled by entries 1.. of the message list; the
// selected one drawn last, in bold.
void DrawTabStrip(std::int16_t list, std::int16_t lastTab, std::int16_t selected, std::int16_t width,
                  std::int16_t fixedWidth, bool useFixedWidth, std::int16_t top);

std::int32_t GetLayerTabsOverflow();
void DrawLayerTabs(std::int16_t selected);
void DrawSceneToolStrip();

}  // namespace lv6
