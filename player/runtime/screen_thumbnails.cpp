#include "player/runtime/screen_thumbnails.h"

namespace lv6 {

std::int16_t FindThumbnailIndex(std::uint16_t) { return -1; }
void MakeScreenThumbnail(std::uint16_t) {}
void RefreshScreenThumbnail(std::uint16_t) {}
void DrawScreenThumbnail(tbx::Point, std::uint16_t) {}
void RemoveScreenThumbnail(std::uint16_t) {}
void ClearThumbnailCache() {}

}  // namespace lv6
