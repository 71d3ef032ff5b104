#include "player/runtime/media_loading.h"

// Placeholder bodies until media loading is built.

namespace lv6 {

tbx::FSSpec ResolveMediaFile(std::int16_t /*mediaIndex*/, tbx::FSSpec spec) { return spec; }
std::int32_t LookupMediaIdByName(std::string_view /*name*/) { return -1; }
void LoadMediaContent(std::int16_t /*mediaIndex*/, const tbx::Rect& /*rect*/, tbx::GWorldPtr /*offscreen*/,
                      tbx::GDHandle /*device*/) {}
void LoadSliderMediaContent(std::int16_t mediaIndex, const tbx::Rect& rect, tbx::GWorldPtr offscreen,
                            tbx::GDHandle device) {
    LoadMediaContent(mediaIndex, rect, offscreen, device);
}
void DrawMediaFileImage(std::int16_t /*mediaIndex*/, tbx::GWorldPtr /*offscreen*/, tbx::GDHandle /*device*/) {}
void DrawPackedMediaImage(std::int16_t /*mediaIndex*/, tbx::GWorldPtr /*offscreen*/, tbx::GDHandle /*device*/) {}
void DrawMoviePoster(std::int16_t /*mediaIndex*/, const tbx::Rect& /*rect*/, tbx::GWorldPtr /*offscreen*/,
                     tbx::GDHandle /*device*/) {}
tbx::OSErr MakeModuleFileSpec(std::string_view /*name*/, tbx::FSSpec& /*spec*/) { return -43; }
tbx::OSErr MakeCacheFileSpec(std::string_view /*name*/, tbx::FSSpec& /*spec*/) { return -43; }
void QueueMediaDownload(std::int16_t /*mediaIndex*/) {}
bool MediaDownloadQueued(std::int16_t /*mediaIndex*/) { return false; }
void ResetMediaDownloadMarks() {}

}  // namespace lv6
