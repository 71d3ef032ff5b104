#include "player/model/media_kinds.h"

// Placeholder bodies until the media handlers are built.

namespace lv6 {

void FileTypeToMediaKind(std::uint32_t /*fileType*/, std::uint16_t& kind) { kind = 65535; }
void GetMediaNaturalBounds(std::int16_t /*mediaIndex*/, tbx::Rect& /*bounds*/) {}
void DrawMediaInRect(std::int16_t /*mediaIndex*/, tbx::Rect /*rect*/) {}
void DrawMediaPreview(std::int16_t /*mediaIndex*/, tbx::Rect /*cell*/) {}
std::int16_t DrawFilePreview(const std::string& /*nativePath*/, tbx::Rect /*cell*/, std::uint8_t /*quick*/) {
    return 0;
}
void DrawMediaPlaceholder(std::int16_t /*mediaIndex*/, std::int16_t /*objectIndex*/, const tbx::Rect* /*rect*/) {}
bool IsMediaInUse(std::int16_t /*mediaIndex*/) { return false; }
tbx::OSErr GetMediaFileSize(std::int16_t /*mediaIndex*/, std::int32_t& size) {
    size = 0;
    return -43;
}

}  // namespace lv6
