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

}  // namespace tbx
