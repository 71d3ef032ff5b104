#pragma once
// The inspector palette: six collapsible sections stacked in one offscreen
// (section 0 at its top), of which the palette window shows a slice from
// row `scroll` down, beside a skinned scroll bar. Each redraw paints every
// section into the offscreen and copies it whole, so the window never shows
// a half-drawn palette. A press on a header opens or closes its section.

#include <array>
#include <cstdint>
#include <string>

#include "player/model/offscreens.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"

namespace lv6 {

inline constexpr int kPaletteSectionCount = 6;
inline constexpr std::int16_t kPaletteWidth = 246;
inline constexpr std::int16_t kPaletteHeaderHeight = 23;
// The offscreen's columns and the scroll bar beside them.
inline constexpr std::int16_t kPaletteClientWidth = kPaletteWidth + 16;
// Section titles: entry = section index + 1.
inline constexpr std::int16_t kPaletteTitleList = 8000;
inline constexpr std::int16_t kPaletteBackdrop = 1;
// The sections' captions: colour argument 40 of DrawTextInRect (theme 53).
inline constexpr std::int16_t kPaletteCaptionColour = 40;
// The state of a skinned toggle, check box or radio button: 2 on, 0 off.
inline std::int16_t ToggleState(bool on) { return on ? 2 : 0; }
inline constexpr const char* kPaletteWindowClassName = "Vantiro_Base_Palette";
// Where the palette window's place is kept in settings::WindowRects.
inline constexpr std::size_t kPaletteWindowRect = 3;
// Its shown flag in settings::EditWindowsShown (byte 115).
inline constexpr std::size_t kPaletteShownFlag = 3;

struct PaletteState {
    // PaletteWindow: the host window and its port (null while closed).
    EditorWindow window = 0;
    CGrafPtr port = nullptr;
    // PaletteOffscreen.
    Offscreen offscreen;
    // PaletteScroll: the offscreen row shown at the window's top row.
    std::int16_t scroll = 0;
    // PaletteSectionOpen.
    std::array<std::uint8_t, kPaletteSectionCount> sectionOpen{1, 0, 0, 0, 0, 0};
    // The whole heights of sections 0, 1 and 2 at the last resized test.
    std::array<std::int16_t, 3> rememberedHeights{};
    // PaletteHintText: handed to the tip window at the end of each drawing.
    std::string hintText;
    // What BeginPaletteDrawing replaced.
    GWorldPtr keptWorld = nullptr;
    tbx::GDHandle keptDevice = nullptr;
    // What the window's frame adds to the client's width and height.
    std::int16_t frameWidth = 0;
    std::int16_t frameHeight = 0;
    // The window's scroll bar; -1 none.
    std::int16_t scrollBar = -1;
    // The header under the pointer at its last move; -1 none.
    std::int16_t hoveredHeader = -1;
};

PaletteState& Palette();
// Forgets the window and its bar, disposes the offscreen and puts every
// value back to its start (tests).
void ResetPalette();

// Section 2's kind box height by media kind (index = kind; 0, 12 and above
// take kNoKindBoxHeight), which its layout shares.
inline constexpr std::array<std::int16_t, 12> kMediaKindBoxHeights{10, 80, 70, 67, 89, 67, 60, 67, 153, 132, 67, 99};
inline constexpr std::int16_t kNoKindBoxHeight = 10;
std::int16_t MediaKindBoxHeight(std::int16_t kind);
// Section 2's whole height: 210 + the selected media's kind box, 16 more
// when a media is selected that nothing uses.
std::int16_t GetPaletteMediaSectionHeight();

// True when exactly one object of the editor's screen is selected and its
// path has a curve point.
bool HasSingleCurvedPath();

// False for an index outside 0 to 5.
bool IsPaletteSectionOpen(std::int32_t index);
// 340 for an index outside 0 to 5.
std::int16_t GetPaletteSectionHeight(std::int32_t index);
// In offscreen coordinates: the whole section when `whole` and it is open,
// else its 23-pixel header; an index of 6 or more lies below section 5.
Rect GetPaletteSectionRect(std::int32_t index, bool whole);
bool PaletteObjectSectionResized();
bool PaletteStyleSectionResized();
bool PaletteMediaSectionResized();

// Redraws the whole palette and copies the whole offscreen to the window,
// whatever the area and flag; nothing while the window is closed.
void RedrawPaletteRect(Rect area, std::uint8_t flag);
// A press on a section's list bar (its rectangle in offscreen rows),
// tracked with the window's origin moved by PaletteScroll.
void TrackPaletteListBar(std::int16_t bar);
void DrawPaletteSections(Rect area);
void CopyPaletteRect(const Rect& area);
void CopyPaletteToWindow(Rect area);
void BeginPaletteDrawing();
void EndPaletteDrawing();
// All zero without an offscreen.
Rect GetPaletteOffscreenBounds();
void UpdatePaletteSelection();
void RedrawPaletteForScreen();
// After another scenario is open, or none: every section's values read
// again and the whole palette drawn; nothing while the window is closed.
void RefreshPalette();
// The scenario takes the settings' colour depth; when it differs (or when
// forced) the scene window is reopened on its screen and fitted.
void ApplySceneDepth(bool force);

// A section's header at the top of its rectangle (the last thing its
// draw function draws); the sections' own files hold the draw functions.
void DrawPaletteSectionHeader(std::int16_t index);

// --- The palette window ---------------------------------------------------

void RegisterPaletteWindowClass();
// Windows > Inspector palette: made at its place and shown, or closed.
void OpenPaletteWindow();
void ClosePaletteWindow();
bool PaletteWindowIsOpen();
// The window's height for the content (the sections' bottom) within the
// screen's area left to windows and above the tip window when that is
// shown below it, the offscreen tall enough for the largest layout, the
// bar's range with the scroll kept inside it.
void FitPaletteWindow();
// A press at a point of the window: the bar tracks it, a header toggles
// its section.
void PalettePress(tbx::Point where);
// The pointer moved to a point of the window: entering another header
// sets its hint in the tip window.
void PalettePointerMoved(tbx::Point where);
// The bar's callback: the offscreen is shown from the bar's value.
void ScrollPalette(std::int32_t change);
// The header at a window point; -1 none.
std::int16_t PaletteHeaderAt(tbx::Point where);

}  // namespace lv6
