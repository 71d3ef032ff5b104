#pragma once
// The media browser's cells: the shown media list (filtered by kind, name
// or keyword and folder, sorted on request), their layout as a list or a
// grid, the drawing and scrolling of the cell area, and a cache of one
// recorded thumbnail per media.

#include <array>
#include <cstdint>
#include <string_view>

#include "player/model/interface_drawing.h"
#include "player/model/ports_clip.h"
#include "player/toolbox/pictures.h"

namespace lv6 {

inline constexpr int kMediaThumbnailSlots = 3001;

struct MediaThumbnailSlot {
    // 65535 free.
    std::uint16_t mediaId = 65535;
    tbx::PicHandle picture = nullptr;
};

struct MediaBrowserListState {
    std::array<std::uint16_t, kMediaThumbnailSlots> ids{};
    // -1 empty.
    std::int16_t last = -1;
};

extern std::array<MediaThumbnailSlot, kMediaThumbnailSlots> MediaThumbnailCache;
extern MediaBrowserListState MediaBrowserList;
extern std::int16_t MediaBrowserFirstRow;

void InitMediaBrowser();
void DisposeMediaBrowser();
// Back to no thumbnail, no offscreen, an empty list and the first row.
void ResetMediaBrowser();
// Renders the media's cell into a free slot, after freeing any slot the id
// held (ids are reused): nothing when the cache is full or has no offscreens.
void MakeMediaThumbnail(std::uint16_t mediaId);
// Frees the slot the id holds, so that its cell is rendered again on its
// next drawing.
void ForgetMediaThumbnail(std::uint16_t mediaId);
void DrawMediaThumbnail(std::uint16_t mediaId, const Rect& rect);
std::int16_t FindMediaThumbnail(std::uint16_t mediaId);
std::int16_t FindFreeThumbnailSlot();
void RenderMediaCell(const Rect& cell, std::uint16_t mediaId);
void BuildMediaBrowserList();
bool IsMediaFilterKeyword(std::string_view text);
bool MatchMediaFilterKeyword(std::string_view keyword, std::int16_t mediaIndex);
void SortMediaByName();
void SortMediaByType();
int CompareMediaNames(const void* a, const void* b);
int CompareMediaTypes(const void* a, const void* b);
std::int16_t MediaCellWidth();
std::int16_t MediaCellHeight();
std::int16_t LastMediaColumn();
std::int16_t VisibleMediaRows();
void GetMediaCellRect(std::int16_t row, std::int16_t column, Rect* rect);
std::int16_t LastMediaRow();
void DrawMediaCell(const Rect& cell, std::int16_t listIndex);
void DrawMediaBrowserList();
void ResetMediaBrowserScroll();
void ScrollMediaBrowser(std::int32_t rows, bool towardEnd);
// The list index of the cell under the point (media browser port
// coordinates), -1 for none.
std::int16_t MediaBrowserEntryAt(Point where);

}  // namespace lv6
