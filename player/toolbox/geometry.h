#pragma once
// The toolbox's plain value types: rectangles and points of 16-bit
// coordinates (top, left, bottom, right; vertical before horizontal),
// colours of three 16-bit components, and the 32-bit rectangle of the
// window system (left, top, right, bottom).

#include <cstdint>

namespace tbx {

struct Rect {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
    std::int16_t v = 0;
    std::int16_t h = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct RGBColor {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    friend bool operator==(const RGBColor&, const RGBColor&) = default;
};

struct WinRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const WinRect&, const WinRect&) = default;
};

inline Rect MakeRect(int left, int top, int right, int bottom) {
    return Rect{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left), static_cast<std::int16_t>(bottom),
                static_cast<std::int16_t>(right)};
}

inline bool EmptyRect(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// QuickDraw's rectangle arithmetic. Coordinates are cut to 16 bits.
inline void SetRect(Rect* r, int left, int top, int right, int bottom) {
    if (r) *r = MakeRect(left, top, right, bottom);
}
inline void OffsetRect(Rect* r, int dh, int dv) {
    if (r) *r = MakeRect(r->left + dh, r->top + dv, r->right + dh, r->bottom + dv);
}
// Moves the left and right edges in by dh and the top and bottom by dv
// (outward when negative); an empty result becomes (0, 0, 0, 0).
inline void InsetRect(Rect* r, int dh, int dv) {
    if (!r) return;
    *r = MakeRect(r->left + dh, r->top + dv, r->right - dh, r->bottom - dv);
    if (EmptyRect(*r)) *r = Rect{};
}
// The intersection; false and (0, 0, 0, 0) when it is empty.
inline bool SectRect(const Rect& a, const Rect& b, Rect* out) {
    const Rect s = MakeRect(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
    const bool any = !EmptyRect(s);
    if (out) *out = any ? s : Rect{};
    return any;
}
// The smallest rectangle holding both.
inline void UnionRect(const Rect& a, const Rect& b, Rect* out) {
    if (out)
        *out = MakeRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                        a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
}
// The pixel below and to the right of the point lies in the rectangle.
inline bool PtInRect(Point pt, const Rect& r) {
    return pt.h >= r.left && pt.h < r.right && pt.v >= r.top && pt.v < r.bottom;
}
inline void SetPt(Point* pt, int h, int v) {
    if (pt) *pt = Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)};
}
// The smallest rectangle with both points as corners.
inline void Pt2Rect(Point a, Point b, Rect* out) {
    if (out)
        *out = MakeRect(a.h < b.h ? a.h : b.h, a.v < b.v ? a.v : b.v, a.h > b.h ? a.h : b.h, a.v > b.v ? a.v : b.v);
}
inline int RectWidth(const Rect& r) { return r.right - r.left; }
inline int RectHeight(const Rect& r) { return r.bottom - r.top; }

}  // namespace tbx
