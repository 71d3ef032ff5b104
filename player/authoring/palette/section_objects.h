#pragma once
// Section 0 of the palette: what the selected objects of the editor's screen
// share. A value on which they disagree shows empty (numbers) or off
// (flags); its controls change every selected object at once.

#include <cstdint>
#include <string>

#include "player/model/ports_clip.h"

namespace lv6 {

// No common value: nothing selected, or the selected objects differ.
inline constexpr std::int16_t kNoCommonValue = -10000;
inline constexpr std::int16_t kInkList = 100;
inline constexpr std::int16_t kCursorList = 104;
inline constexpr std::int16_t kObjectCaptionList = 10;
// Entries of list 100 (inks) and 104 (cursors 2001 to 2013).
inline constexpr int kInkEntryCount = 13;
inline constexpr int kCursorEntryCount = 13;

// PaletteObjectValues.
struct PaletteObjectValues {
    std::string name;
    std::int16_t left = 0, top = 0, width = 0, height = 0;
    std::int16_t rotation = 0;
    // Nothing in this system sets it.
    std::uint8_t sizeToggle = 0;
    tbx::RGBColor backColor{};
    tbx::RGBColor foreColor{};
    std::uint8_t transparent = 0;
    std::int16_t ink = 1;
    std::int16_t frame = 1;
    std::int16_t blend = 100;
    std::int16_t pathSteps = 0;
    // The record's EditorFlag.
    std::uint8_t locked = 0;
    std::uint8_t inSequence = 0, active = 0, hidden = 0, onEveryScreen = 0;
    std::int16_t layer = 1;
    std::uint8_t autoReset = 0;
    std::int16_t cursor = 1;
};

// The rectangles of the last layout, in offscreen coordinates, for the
// window's presses.
struct PaletteObjectLayout {
    Rect header, frameBox;
    Rect nameField, leftField, topField, widthField, heightField, rotationField;
    Rect sizeToggle, autoResetBox, firstLine;
    Rect colourIcon, backSwatch, foreSwatch, transparentBox;
    Rect frameField, frameMark, inkIcon, inkMenu, blendField, secondLine;
    Rect stateIcon, lockedToggle, inactiveToggle, hiddenToggle, sequenceToggle, everyScreenToggle;
    Rect layerIcon, layerMenu, cursorIcon, cursorMenu, thirdLine, stepsSlider;
};

struct PaletteObjectSectionState {
    PaletteObjectValues values;
    PaletteObjectLayout layout;
};

PaletteObjectSectionState& PaletteObjectSection();
void ResetPaletteObjectSection();

void RedrawPaletteObjectSection();
void LayoutPaletteObjectSection(const Rect* section);
void DrawPaletteObjectSection();
// Fills the values from the selected objects; always true.
bool RefreshPaletteObjectValues();
std::int16_t GetPaletteObjectSectionHeight();
bool CanShowPaletteObjectSection();
bool AnySelectedMediaUsesAlpha();
// The entry of list 100 that names the ink (1 for any ink it has none for),
// and its inverse (entry 1 gives ink 0; -1 for no entry).
std::int32_t InkMessageEntry(std::int16_t ink);
std::int16_t InkOfMessageEntry(std::int32_t entry);
std::int32_t RoundHalfAway(double x);
// 0 to 255 as a percentage; -10000 stays.
std::int32_t BlendToPercent(double blend);

// The gatherers: the common value of the selected objects.
std::string SelectedObjectName();
std::int16_t SelectedObjectsLeft();
std::int16_t SelectedObjectsTop();
std::int16_t SelectedObjectsWidth();
std::int16_t SelectedObjectsHeight();
std::int16_t SelectedObjectsRotation();
std::int16_t SelectedObjectsFrame();
std::int16_t SelectedObjectsBlend();
std::int16_t SelectedObjectsInk();
std::int16_t SelectedObjectsLayer();
std::int16_t SelectedObjectsCursor();
std::uint8_t SelectedObjectsTransparent();
std::uint8_t SelectedObjectsLocked();
std::uint8_t SelectedObjectsInSequence();
std::uint8_t SelectedObjectsHidden();
std::uint8_t SelectedObjectsAutoReset();
std::uint8_t SelectedObjectsActive();
bool SelectedObjectsOnEveryScreen();
tbx::RGBColor SelectedObjectsBackColor();
tbx::RGBColor SelectedObjectsForeColor();
std::int16_t SelectedObjectPathSteps();

// A press at a point of the offscreen inside the open section: true when
// one of its controls took it.
bool PaletteObjectSectionMouseDown(tbx::Point where);

}  // namespace lv6
