#pragma once
// The pen and the colours of the current port: size, location, transfer
// mode and pattern of the pen; fore, back, op (blend weight and pin) and
// hilite colours. Without a current port every call does nothing (and the
// getters answer the defaults).

#include <cstdint>

#include "player/toolbox/ports.h"

namespace tbx {

inline constexpr Pattern kBlackPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
inline constexpr Pattern kWhitePattern{{0, 0, 0, 0, 0, 0, 0, 0}};
// The one-pixel grey checker.
inline constexpr Pattern kGrayPattern{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
inline constexpr Pattern kLightGrayPattern{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
inline constexpr Pattern kDarkGrayPattern{{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};

struct PenState {
    Point pnLoc;
    Point pnSize;
    std::int16_t pnMode = 8;
    Pattern pnPat;
    friend bool operator==(const PenState&, const PenState&) = default;
};

void GetPenState(PenState* state);
void SetPenState(const PenState* state);
// Size 1 × 1, mode patCopy, black pattern.
void PenNormal();
// Negative sizes count as 0 (the pen then draws nothing).
void PenSize(int width, int height);
void PenMode(int mode);
void PenPat(const Pattern& pattern);
void HidePen();
void ShowPen();
void GetPen(Point* location);
void MoveTo(int h, int v);
void Move(int dh, int dv);

// The standard colour numbers of ForeColor and BackColor.
enum : std::int32_t {
    blackColor = 33,
    whiteColor = 30,
    redColor = 205,
    greenColor = 341,
    blueColor = 409,
    cyanColor = 273,
    magentaColor = 137,
    yellowColor = 69,
};
// The colour of a standard number (black for numbers it does not know).
RGBColor StandardColor(std::int32_t number);

void ForeColor(std::int32_t number);
void BackColor(std::int32_t number);
void RGBForeColor(const RGBColor* color);
void RGBBackColor(const RGBColor* color);
void GetForeColor(RGBColor* color);
void GetBackColor(RGBColor* color);
void OpColor(const RGBColor* color);
void GetOpColor(RGBColor* color);
void HiliteColor(const RGBColor* color);
void BackPat(const Pattern& pattern);

}  // namespace tbx
