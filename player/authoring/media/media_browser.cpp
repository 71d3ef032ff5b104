// TEMPORARY stub: replaced by the media browser's own code.
#include "player/authoring/media/media_browser.h"

namespace lv6 {

std::array<MediaThumbnailSlot, kMediaThumbnailSlots> MediaThumbnailCache;
MediaBrowserListState MediaBrowserList;
std::int16_t MediaBrowserFirstRow = 0;

void InitMediaBrowser() {}
void DisposeMediaBrowser() {}
void MakeMediaThumbnail(std::uint16_t) {}
void DrawMediaThumbnail(std::uint16_t, const Rect&) {}
std::int16_t FindMediaThumbnail(std::uint16_t) { return -1; }
std::int16_t FindFreeThumbnailSlot() { return -1; }
void RenderMediaCell(const Rect&, std::uint16_t) {}
void BuildMediaBrowserList() { MediaBrowserList.last = -1; }
bool IsMediaFilterKeyword(std::string_view) { return false; }
bool MatchMediaFilterKeyword(std::string_view, std::int16_t) { return false; }
void SortMediaByName() {}
void SortMediaByType() {}
int CompareMediaNames(const void*, const void*) { return 0; }
int CompareMediaTypes(const void*, const void*) { return 0; }
std::int16_t MediaCellWidth() { return 64; }
std::int16_t MediaCellHeight() { return 80; }
std::int16_t LastMediaColumn() { return 0; }
std::int16_t VisibleMediaRows() { return 0; }
void GetMediaCellRect(std::int16_t, std::int16_t, Rect* rect) { *rect = Rect{}; }
std::int16_t LastMediaRow() { return 0; }
void DrawMediaCell(const Rect&, std::int16_t) {}
void DrawMediaBrowserList() {}
void ResetMediaBrowserScroll() {}
void ScrollMediaBrowser(std::int32_t, bool) {}
std::int16_t MediaBrowserEntryAt(Point) { return -1; }

}  // namespace lv6
