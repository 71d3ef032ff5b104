#pragma once
// The screen media palette: the edit view's cache of the current screen's
// media, each rendered once at its natural size into an offscreen that the
// stage's painters copy from, and the shape regions of the screen's
// objects at the edit zoom, which mask those copies.

#include <array>
#include <cstdint>

#include "player/model/offscreens.h"

namespace lv6 {

inline constexpr int kScreenMediaEntryCount = 301;

struct ScreenMediaEntry {
    std::int16_t mediaId = -1;  // -1: free
    std::int16_t mediaKind = 0;
    std::int16_t objectId = -1;  // the first object found using the media
    Offscreen offscreen;         // none until rendered
};

struct ScreenMediaPaletteState {
    std::array<ScreenMediaEntry, kScreenMediaEntryCount> entries{};
    std::int16_t lastIndex = -1;
};

ScreenMediaPaletteState& ScreenMediaPalette();
// Disposes every entry's offscreen and empties the table (tests).
void ResetScreenMediaPalette();

// The painters' lookup: the first of entries 0 to the last index holding
// the media id, null when none does.
const ScreenMediaEntry* FindScreenMediaEntry(std::uint16_t mediaId);

void ClearScreenMediaPalette();
void BuildScreenMediaPalette();
// The entries alone, for the screen EditorScreenId names; no regions.
void BuildScreenMediaEntries();

// While it lives, the palette holds the media of the screen EditorScreenId
// now names (a thumbnail's render of another screen), the current
// screen's kept aside and put back after.
class ScopedScreenMedia {
public:
    explicit ScopedScreenMedia(bool otherScreen);
    ~ScopedScreenMedia();
    ScopedScreenMedia(const ScopedScreenMedia&) = delete;
    ScopedScreenMedia& operator=(const ScopedScreenMedia&) = delete;

private:
    ScreenMediaPaletteState kept_;
    bool active_;
};
void UpdateScreenMediaPalette();
// The last entry when none is free: an update then leaves the media out.
std::int16_t FirstFreeScreenMediaEntry();
// 0 when no entry holds a media.
std::int16_t LastUsedScreenMediaEntry();
// Both false for -1.
bool IsMediaUsedOnScreen(std::int16_t mediaId);
bool IsMediaInScreenPalette(std::int16_t mediaId);
// The caption strip, into the current port.
void DrawScreenMediaCaption(std::int16_t mediaId, std::int16_t entryIndex);
void BuildScreenObjectRegions();
void DisposeObjectRegions();
void RefreshScreenObjectRegions();

}  // namespace lv6
