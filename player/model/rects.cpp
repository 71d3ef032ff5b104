/*
 * Converts rectangles between the 16-bit form and the window system's, maps them to screen
 * coordinates, and centres and fits them. Fitting scales a copy held at the origin and leaves the
 * placing to the centring step, so both share the same float arithmetic and truncation. The screen
 * size then feeds the default layout, which goes into the player settings one window slot at a
 * time.
 */
#include "player/model/rects.h"

#include <algorithm>

#include "player/model/player_settings.h"
#include "player/toolbox/user.h"

namespace lv6 {
namespace {

// Toward zero; values outside the 16-bit range (or not numbers) are held to it.
std::int16_t Truncated(float v) {
    // Written as a negated test so that NaN fails it too and becomes 0 instead of reaching the
    // cast.
    if (!(v > -32768.0f)) return v != v ? 0 : -32768;
    if (v > 32767.0f) return 32767;
    return static_cast<std::int16_t>(static_cast<int>(v));
}

}  // namespace

Rect* CopyRect(Rect* destination, const Rect* source) {
    if (destination && source) *destination = *source;
    return destination;
}

// Rect runs top, left, bottom, right and WinRect left, top, right, bottom, so the values change
// places.
void RectToWinRect(const Rect& rect, WinRect& out) { out = WinRect{rect.left, rect.top, rect.right, rect.bottom}; }

void WinRectToRect(const WinRect& rect, Rect& out) {
    out = Rect{static_cast<std::int16_t>(rect.top), static_cast<std::int16_t>(rect.left),
               static_cast<std::int16_t>(rect.bottom), static_cast<std::int16_t>(rect.right)};
}

void LocalToGlobalRect(Rect& rect) {
    Point topLeft{rect.top, rect.left};
    Point bottomRight{rect.bottom, rect.right};
    tbx::LocalToGlobal(&topLeft);
    tbx::LocalToGlobal(&bottomRight);
    rect = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

// Truncation toward zero can cost a pixel when the edges straddle 0. A width of 101 centred on 0
// to 200 gives 49.5 and 150.5, so 49 to 150, still 101 wide; centred on 0 to 20 it gives -40.5 and
// 60.5, so -40 to 60, only 100 wide.
void CenterRectOnRect(const Rect& a, const Rect& b, Rect& out) {
    const float halfWidth = static_cast<float>(a.right - a.left) / 2.0f;
    const float halfHeight = static_cast<float>(a.bottom - a.top) / 2.0f;
    const float centreX = static_cast<float>(b.left) + static_cast<float>(b.right - b.left) / 2.0f;
    const float centreY = static_cast<float>(b.top) + static_cast<float>(b.bottom - b.top) / 2.0f;
    out = Rect{Truncated(centreY - halfHeight), Truncated(centreX - halfWidth), Truncated(centreY + halfHeight),
               Truncated(centreX + halfWidth)};
}

void FitRectInRect(const Rect& a, const Rect& b, Rect& out) {
    Rect moved{0, 0, static_cast<std::int16_t>(a.bottom - a.top), static_cast<std::int16_t>(a.right - a.left)};
    // A zero side of a gives infinity, or NaN for 0 over 0; neither compares below 1, so that side
    // does not affect the scale.
    const float widthRatio = static_cast<float>(b.right - b.left) / static_cast<float>(moved.right);
    const float heightRatio = static_cast<float>(b.bottom - b.top) / static_cast<float>(moved.bottom);
    float scale = 1.0f;
    // The smaller ratio wins, which keeps the proportions: 800 by 600 into 400 by 400 gives 0.5
    // and about 0.67, so 400 by 300, placed from 50 to 350 vertically.
    if (widthRatio < scale) scale = widthRatio;
    if (heightRatio < scale) scale = heightRatio;
    if (scale != 1.0f) {
        moved.right = Truncated(static_cast<float>(moved.right) * scale);
        moved.bottom = Truncated(static_cast<float>(moved.bottom) * scale);
    }
    CenterRectOnRect(moved, b, out);
}

void GetScreenRect(Rect& out) {
    const tbx::ScreenMetrics screen = tbx::User().Screen();
    out = tbx::MakeRect(0, 0, screen.clientWidth, screen.clientHeight);
}

void GetMainWindowClientRect(Rect& out) {
    if (MainWindow) out = MainWindow->portRect;
}

void SetDefaultWindowRects() {
    Rect screen;
    GetScreenRect(screen);
    const int w = screen.right;
    const int h = screen.bottom;
    const int dw = PlayerSettings.Get(settings::DocumentWidth);
    const int dh = PlayerSettings.Get(settings::DocumentHeight);
    const int cx = w / 2;
    const int cy = h / 2;
    // Takes left before top, unlike the field order of Rect.
    auto set = [](int slot, int left, int top, int right, int bottom) {
        PlayerSettings.Set(settings::WindowRects, tbx::MakeRect(left, top, right, bottom), static_cast<std::size_t>(slot));
    };
    set(0, 0, 0, 240, h - 240);
    set(1, 240, 0, std::min(dw + 248, w), std::min(dh + 40, h));
    set(2, 0, h - 240, 365, h - 20);
    set(3, w - 251, 46, w, 517);
    set(4, cx - 300, cy - 200, cx + 300, cy + 200);
    set(5, cx - 300, cy - 200, cx + 300, cy + 200);
    set(6, 119, 102, 176, 312);
    set(7, 100, 100, 500, 500);
    set(8, w - 251, h - 60, w, h + 26);
    set(9, 100, 100, 438, 460);
    set(10, 100, 100, 400, 350);
    set(12, w - 246, 410, w, 626);
    set(13, 365, h - 240, 730, h - 20);
}

}  // namespace lv6
