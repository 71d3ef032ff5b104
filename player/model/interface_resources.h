#pragma once
// The interface resources that the skinned controls are drawn from: ten
// skin pictures (one per control kind, cells side by side), the section
// header pictures, the 18 × 18 icon sheet, the background pattern, the
// theme colours and the edit view's two rulers. The program loads its own
// from "Modules/Interface" beside it; tests load fixtures from a folder of
// their own.
//
// A skin record without a picture has id -1, and drawing with it does
// nothing; a record takes an id when its picture loads.
//
// Theme colours come from "TeskThemeColors.pct": a row of 8 × 8 cells,
// colour n being the pixel at the centre of cell n. Colours not given (and
// all of them before loading) are black.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/model/offscreens.h"

namespace lv6 {

using tbx::RGBColor;

enum SkinKind : int {
    kSkinCheckBox = 0,
    kSkinRadioButton = 1,
    kSkinPopupMenu = 2,
    kSkinPushButton = 3,
    kSkinPictureCheckBox = 4,
    kSkinPictureButton = 5,
    kSkinToolCheckBox = 6,
    kSkinToolButton = 7,
    kSkinTriangle = 8,
    kSkinSlider = 9,
    kSkinKindCount = 10,
};

struct SkinRecord {
    std::int16_t id = -1;
    Offscreen picture;
    Rect bounds;
};

// Colours 0-36 have roles; the captions of DrawTextInRect address colour
// n + 13 (up to 53 for the panels' caption colour 40).
inline constexpr int kThemeColorCount = 64;
inline constexpr int kThemeCell = 8;
inline constexpr int kIconSize = 18;
inline constexpr int kIconsPerRow = 20;

struct InterfaceResources {
    std::array<SkinRecord, kSkinKindCount> skins;
    Offscreen tabFrame;  // section header frame
    Offscreen arrows;    // section header arrow: closed and open cells
    Offscreen icons;     // icon sheet
    Offscreen pattern;   // window background pattern
    Offscreen scrollParts;   // skinned scroll bar: arrows and thumbs, 12 cells
    Offscreen scrollVTrack;  // vertical track
    Offscreen scrollHTrack;  // horizontal track
    Offscreen tabStrip;      // tab strip: left cap, middle, right cap
    Offscreen horizontalRuler;  // "TeskRulerH.pct": 14 high, stage 0 at 413
    Offscreen verticalRuler;    // "TeskRulerV.pct": 14 wide, stage 0 at 414
    bool patternLoaded = false;
    bool patternUsed = false;
    std::array<RGBColor, kThemeColorCount> theme{};
};

extern InterfaceResources Interface;

// Theme colour n; black outside the table.
RGBColor ThemeColor(int n);
// The file of a skin kind ("TeskButton.pct", ...).
const char* SkinPictureName(int kind);

// Loads what it finds in the folder (a native path); the number of files
// loaded. Missing or unreadable files leave their resource out.
int LoadInterfaceResourcesFrom(std::string_view folder);
// From "Modules/Interface" in the program's folder.
int LoadInterfaceResources();
bool LoadSkinRecord(int kind, std::string_view path);
// A picture file at its natural size into an offscreen.
bool LoadInterfacePicture(std::string_view path, Offscreen& out);
bool LoadThemeColors(std::string_view path);
// Frees every picture and makes the colours black again.
void UnloadInterfaceResources();

}  // namespace lv6
