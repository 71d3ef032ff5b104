#pragma once
// A small graphics world made current for one test, with helpers that read
// its pixels back as 0xRRGGBB and as pictures of characters.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace drawtest {

inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlack = 0x000000;

class World {
public:
    World(int width, int height, int depth = 32, int left = 0, int top = 0)
        : world_(tbx::MakeRect(left, top, left + width, top + height), depth), keep_(world_.get()) {
        tbx::Rect all = tbx::MakeRect(left, top, left + width, top + height);
        tbx::EraseRect(&all);
    }
    tbx::GWorldPtr port() const { return world_.get(); }
    tbx::PixMap* pixels() const { return world_.pixels(); }
    // 0xRRGGBB of the pixel at local coordinates.
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(pixels(), h, v) & 0xFFFFFF; }
    std::uint32_t Alpha(int h, int v) const { return tbx::ReadPixel(pixels(), h, v) >> 24; }
    // One row per line: '#' where the pixel is `ink`, '.' elsewhere.
    std::string Picture(std::uint32_t ink = kBlack) const {
        std::string out;
        const tbx::Rect b = pixels()->bounds;
        for (int v = b.top; v < b.bottom; ++v) {
            for (int h = b.left; h < b.right; ++h) out += At(h, v) == ink ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    int Count(std::uint32_t color) const {
        int n = 0;
        const tbx::Rect b = pixels()->bounds;
        for (int v = b.top; v < b.bottom; ++v)
            for (int h = b.left; h < b.right; ++h) n += At(h, v) == color;
        return n;
    }

private:
    tbx::ScopedGWorld world_;
    tbx::ScopedPort keep_;
};

inline std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* r : rows) (out += r) += '\n';
    return out;
}

}  // namespace drawtest
