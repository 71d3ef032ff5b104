/*
 * Reads and changes the pen and colours stored in whichever port GetPort answers at the moment of
 * the call. No state is kept here, so making another port current switches later calls to that
 * port's own pen. Pointer arguments may be null, which turns the call into a no-op. Coordinates,
 * sizes and modes come in as int and are narrowed to the port's 16-bit fields.
 */
#include "player/toolbox/pen.h"

#include "player/toolbox/copy_bits.h"

namespace tbx {

void GetPenState(PenState* state) {
    if (!state) return;
    if (GrafPtr p = GetPort()) {
        *state = PenState{p->pnLoc, p->pnSize, p->pnMode, p->pnPat};
    } else {
        *state = PenState{Point{}, Point{1, 1}, 8, kBlackPattern};
    }
}

// The hide count pnVis and the colours are not part of a PenState, so a save and restore around
// some drawing leaves changes to those in place.
void SetPenState(const PenState* state) {
    GrafPtr p = GetPort();
    if (!p || !state) return;
    p->pnLoc = state->pnLoc;
    p->pnSize = state->pnSize;
    p->pnMode = state->pnMode;
    p->pnPat = state->pnPat;
}

void PenNormal() {
    GrafPtr p = GetPort();
    if (!p) return;
    p->pnSize = Point{1, 1};
    p->pnMode = patCopy;
    p->pnPat = kBlackPattern;
}

void PenSize(int width, int height) {
    // Negative sizes are clamped before the cast to 16 bits, so -3 becomes 0.
    if (GrafPtr p = GetPort()) {
        p->pnSize.h = static_cast<std::int16_t>(width < 0 ? 0 : width);
        p->pnSize.v = static_cast<std::int16_t>(height < 0 ? 0 : height);
    }
}

void PenMode(int mode) {
    if (GrafPtr p = GetPort()) p->pnMode = static_cast<std::int16_t>(mode);
}

void PenPat(const Pattern& pattern) {
    if (GrafPtr p = GetPort()) p->pnPat = pattern;
}

// pnVis is a counter, not a flag: two calls of HidePen need two of ShowPen to bring it back to
// where it was.
void HidePen() {
    if (GrafPtr p = GetPort()) --p->pnVis;
}

void ShowPen() {
    if (GrafPtr p = GetPort()) ++p->pnVis;
}

void GetPen(Point* location) {
    if (!location) return;
    GrafPtr p = GetPort();
    *location = p ? p->pnLoc : Point{};
}

// Point holds v before h, the reverse of the argument order here.
void MoveTo(int h, int v) {
    if (GrafPtr p = GetPort()) p->pnLoc = Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)};
}

// The sum is formed in int, and MoveTo narrows it to 16 bits.
void Move(int dh, int dv) {
    if (GrafPtr p = GetPort()) MoveTo(p->pnLoc.h + dh, p->pnLoc.v + dv);
}

RGBColor StandardColor(std::int32_t number) {
    switch (number) {
        case whiteColor: return RGBColor{65535, 65535, 65535};
        case redColor: return RGBColor{0xDD6B, 0x08C2, 0x06A2};
        case greenColor: return RGBColor{0x0000, 0x8000, 0x11B0};
        case blueColor: return RGBColor{0x0000, 0x0000, 0xD400};
        case cyanColor: return RGBColor{0x0241, 0xAB54, 0xEAFF};
        case magentaColor: return RGBColor{0xF2D7, 0x0856, 0x84EC};
        case yellowColor: return RGBColor{0xFC00, 0xF37D, 0x052F};
        // blackColor has no case of its own and lands here with the unknown numbers.
        default: return RGBColor{0, 0, 0};
    }
}

void ForeColor(std::int32_t number) {
    if (GrafPtr p = GetPort()) p->rgbFgColor = StandardColor(number);
}

void BackColor(std::int32_t number) {
    if (GrafPtr p = GetPort()) p->rgbBkColor = StandardColor(number);
}

void RGBForeColor(const RGBColor* color) {
    GrafPtr p = GetPort();
    if (p && color) p->rgbFgColor = *color;
}

void RGBBackColor(const RGBColor* color) {
    GrafPtr p = GetPort();
    if (p && color) p->rgbBkColor = *color;
}

void GetForeColor(RGBColor* color) {
    if (!color) return;
    GrafPtr p = GetPort();
    *color = p ? p->rgbFgColor : RGBColor{0, 0, 0};
}

void GetBackColor(RGBColor* color) {
    if (!color) return;
    GrafPtr p = GetPort();
    *color = p ? p->rgbBkColor : RGBColor{65535, 65535, 65535};
}

void OpColor(const RGBColor* color) {
    GrafPtr p = GetPort();
    if (p && color) p->rgbOpColor = *color;
}

void GetOpColor(RGBColor* color) {
    if (!color) return;
    GrafPtr p = GetPort();
    *color = p ? p->rgbOpColor : RGBColor{0, 0, 0};
}

void HiliteColor(const RGBColor* color) {
    GrafPtr p = GetPort();
    if (p && color) p->rgbHiliteColor = *color;
}

void BackPat(const Pattern& pattern) {
    if (GrafPtr p = GetPort()) p->bkPat = pattern;
}

}  // namespace tbx
