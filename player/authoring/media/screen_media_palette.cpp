#include "player/authoring/media/screen_media_palette.h"

namespace lv6 {

namespace {

ScreenMediaPaletteState g_palette;

}  // namespace

ScreenMediaPaletteState& ScreenMediaPalette() { return g_palette; }

void ResetScreenMediaPalette() {
    for (ScreenMediaEntry& entry : g_palette.entries) DisposeOffscreen(entry.offscreen);
    g_palette = ScreenMediaPaletteState{};
}

const ScreenMediaEntry* FindScreenMediaEntry(std::uint16_t mediaId) {
    if (mediaId == 65535) return nullptr;  // what free entries hold
    for (int i = 0; i <= g_palette.lastIndex && i < kScreenMediaEntryCount; ++i) {
        const ScreenMediaEntry& entry = g_palette.entries[static_cast<std::size_t>(i)];
        if (static_cast<std::uint16_t>(entry.mediaId) == mediaId) return &entry;
    }
    return nullptr;
}

}  // namespace lv6

// TEMPORARY (replaced by the palette's implementation before landing).
namespace lv6 {
void ClearScreenMediaPalette() {}
void BuildScreenMediaPalette() {}
void UpdateScreenMediaPalette() {}
}  // namespace lv6
