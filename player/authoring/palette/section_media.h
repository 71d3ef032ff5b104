#pragma once
// Section 2 of the palette: the media selected in the media browser. A
// kind box shows the settings of the first selected media's kind (its
// height follows the kind), a loading box the download and cache settings
// that every selected media shares; a change in the kind box reaches the
// first selected media, one in the loading box all of them.

#include <array>
#include <cstdint>

#include "player/model/ports_clip.h"

namespace lv6 {

// The media kind list: the kind box's texts are the message list 300 +
// the kind of the media last drawn.
inline constexpr std::int16_t kMediaKindListBase = 300;
// The loading box's texts.
inline constexpr std::int16_t kMediaLoadingList = 12;
// The link styles of a text media (entry = style).
inline constexpr std::int16_t kLinkStyleList = 108;

// PaletteMediaFlags: a flag is 1 when every selected media has the
// setting; the cache delay is the last selected media's.
struct PaletteMediaFlags {
    std::uint8_t startupDownload = 0;
    std::uint8_t forceReload = 0;
    std::uint8_t cache = 0;
    std::uint8_t streaming = 0;
    std::uint8_t plainFile = 0;
    std::uint8_t idleMedia = 0;
    std::int32_t cacheDelay = 0;
    friend bool operator==(const PaletteMediaFlags&, const PaletteMediaFlags&) = default;
};

// The section's rectangles for one kind, in offscreen coordinates.
struct PaletteMediaLayout {
    Rect section;
    Rect header;
    Rect frameBox;
    Rect nameField;
    Rect kindBox;
    Rect rowA, rowB, rowC, rowD, rowE, rowF;
    std::array<Rect, 5> frameToggles{};
    Rect minimumField, maximumField, valueField;
    Rect variableMenu;
    Rect horizontalRadio, verticalRadio;
    Rect columnsField, furtherField, frameCountField, ticksField;
    Rect loadingBox;
    Rect streamingBox, reloadBox, startupBox, cacheBox, cacheField, cacheUnit, plainFileBox, idleMediaBox;
    // The kind laid out (-1 none) and whether the idle-media row is there.
    std::int16_t kind = -1;
    bool idleRow = false;
};

struct PaletteMediaSectionState {
    // Kept by the last layout for the presses.
    PaletteMediaLayout layout;
    std::int16_t kindList = kMediaKindListBase;
    PaletteMediaFlags flags;
};

PaletteMediaSectionState& PaletteMediaSection();
void ResetPaletteMediaSection();

// The rectangles for a kind (-1 none) in the section's whole rectangle.
PaletteMediaLayout ComputePaletteMediaLayout(const Rect& section, std::int16_t kind, bool idleRow);
// For the selected media, kept for the presses.
void LayoutPaletteMediaSection(const Rect* section);

void DrawPaletteMediaSection();
void DrawPaletteMediaLoadingBox();
void RefreshPaletteMediaFlags();
// The kind boxes' contents; nothing without a selected media.
void DrawPaletteImageMedia();
void DrawPaletteTextMedia();
void DrawPaletteMovieMedia();
void DrawPaletteSpriteMedia();
void DrawPaletteButtonMedia();
void DrawPaletteSliderMedia();
void DrawPaletteDialMedia();
void DrawPaletteFrameGridMedia();
bool CanShowPaletteMediaSection();

// A press at a point of the offscreen inside the open section: true when
// one of its controls took it.
bool PaletteMediaSectionMouseDown(tbx::Point where);

}  // namespace lv6
