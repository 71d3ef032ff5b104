// Long rectangles (strict intersection, 16-bit conversion) and the
// nine-slice frame: slice sizes from the picture, drawn outward or inside,
// the centre untouched, the half chosen by the highlight; the generated
// frame picture's three colours.
#include "player/authoring/outline/nine_slice_frame.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/authoring/outline/long_rect.h"
#include "player/model/interface_resources.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"

namespace nine_slice_frame_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

TEST(LongRectTest, BuiltLeftTopRightBottomStoredTopLeftBottomRight) {
    const lv6::LongRect r(1, 2, 3, 4);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 4);
}

TEST(LongRectTest, IntersectsIsStrict) {
    const Rect visible = MakeRect(100, 100, 200, 200);
    const struct {
        lv6::LongRect r;
        bool meets;
    } cases[] = {
        {{0, 100, 100, 200}, false},          // touches the left edge
        {{200, 100, 300, 200}, false},        // touches the right edge
        {{100, 0, 200, 100}, false},          // touches the top edge
        {{100, 200, 200, 300}, false},        // touches the bottom edge
        {{0, 100, 101, 200}, true},           // one pixel across the left edge
        {{199, 199, 300, 300}, true},         // one pixel at the bottom-right corner
        {{150, 70000, 160, 70010}, false},    // far below: no 16-bit wrap
        {{150, 100 + 65536, 160, 110 + 65536}, false},  // would meet if cut to 16 bits
        {{-70000, -70000, 70000, 70000}, true},         // covers it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r.left) + "," + std::to_string(c.r.top));
        EXPECT_EQ(c.r.Intersects(visible), c.meets);
    }
    // The Rect's coordinates are signed.
    EXPECT_TRUE(lv6::LongRect(-20, -20, -5, -5).Intersects(MakeRect(-10, -10, 0, 0)));
}

TEST(LongRectTest, ToRectKeepsTheLow16Bits) {
    const Rect r = lv6::LongRect(-5, 40000, 65536 + 7, 10).ToRect();
    EXPECT_EQ(r.left, -5);
    EXPECT_EQ(r.top, -25536);
    EXPECT_EQ(r.right, 7);
    EXPECT_EQ(r.bottom, 10);
}

constexpr std::uint32_t kMarker = 0xFF123456;
constexpr std::uint32_t kKeyGreen = 0xFF00FF00;

// Slice (column 0-5, row 0-2) of the test picture: each its own colour,
// so that a slice taken from the wrong place shows.
std::uint32_t SliceColour(int column, int row) {
    return 0xFF000000u | static_cast<std::uint32_t>(30 + 40 * column) << 16 |
           static_cast<std::uint32_t>(40 + 60 * row) << 8 | 0x55u;
}
// The top-left corner slice of the plain and the highlighted frame.
const std::uint32_t kPlain = SliceColour(0, 0);
const std::uint32_t kBright = SliceColour(3, 0);

class NineSliceFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        lv6::DisposeFramePicture();
        ASSERT_TRUE(destination.valid());
        tbx::FillPixMap(destination.pixels(), kMarker);
    }
    void TearDown() override {
        lv6::DisposeFramePicture();
        lv6::UnloadInterfaceResources();
    }

    // 60 × 30: 10 × 10 slices, each half a 3 × 3 grid of single-colour
    // slices around a key green centre slice, so that a drawn centre
    // would show.
    void MakePicture() {
        ASSERT_TRUE(lv6::NewOffscreen(lv6::FramePicture, MakeRect(0, 0, 60, 30), 32));
        for (int v = 0; v < 30; ++v)
            for (int h = 0; h < 60; ++h) {
                const bool centre = h % 30 >= 10 && h % 30 < 20 && v >= 10 && v < 20;
                tbx::WritePixel(lv6::FramePicture.pixMap(), h, v, centre ? kKeyGreen : SliceColour(h / 10, v / 10));
            }
    }

    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(destination.pixels(), h, v); }
    // The bounds of the pixels no longer the marker, and their count.
    Rect Drawn(int* count) const {
        Rect r = MakeRect(32767, 32767, -32767, -32767);
        *count = 0;
        for (int v = 0; v < 100; ++v)
            for (int h = 0; h < 140; ++h)
                if (At(h, v) != kMarker) {
                    ++*count;
                    r = MakeRect(std::min<int>(r.left, h), std::min<int>(r.top, v), std::max<int>(r.right, h + 1),
                                 std::max<int>(r.bottom, v + 1));
                }
        return r;
    }

    tbx::ScopedGWorld destination{MakeRect(0, 0, 140, 100), 32};
    tbx::ScopedPort port{destination.get()};
};

TEST_F(NineSliceFrameTest, NoPictureDrawsNothing) {
    lv6::DrawNineSliceFrame(MakeRect(10, 10, 110, 70), false, false);
    lv6::DrawNineSliceFrame(MakeRect(10, 10, 110, 70), true, true);
    int count = 0;
    Drawn(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(NineSliceFrameTest, OutwardSurroundsTheRectangleAndLeavesItUntouched) {
    MakePicture();
    for (const bool highlighted : {false, true}) {
        SCOPED_TRACE(highlighted);
        tbx::FillPixMap(destination.pixels(), kMarker);
        lv6::DrawNineSliceFrame(MakeRect(10, 10, 110, 70), false, highlighted);
        int count = 0;
        const Rect drawn = Drawn(&count);
        EXPECT_EQ(drawn.left, 0);
        EXPECT_EQ(drawn.top, 0);
        EXPECT_EQ(drawn.right, 120);
        EXPECT_EQ(drawn.bottom, 80);
        // The whole band and nothing of the rectangle inside it.
        EXPECT_EQ(count, 120 * 80 - 100 * 60);
        // Each part of the band from its own slice of the half: the corners
        // as they are, the edges stretched along.
        const int x0 = highlighted ? 3 : 0;
        const struct {
            int h, v, column, row;
        } parts[] = {
            {0, 0, 0, 0},   {9, 9, 0, 0},    {60, 5, 1, 0},   {115, 5, 2, 0},  {5, 40, 0, 1},
            {115, 40, 2, 1}, {5, 75, 0, 2},  {60, 75, 1, 2},  {119, 79, 2, 2}, {11, 1, 1, 0},
            {109, 78, 1, 2}, {1, 11, 0, 1},  {118, 68, 2, 1},
        };
        for (const auto& p : parts) {
            SCOPED_TRACE(std::to_string(p.h) + "," + std::to_string(p.v));
            EXPECT_EQ(At(p.h, p.v), SliceColour(x0 + p.column, p.row));
        }
        EXPECT_EQ(At(10, 10), kMarker);
        EXPECT_EQ(At(109, 69), kMarker);
    }
}

TEST_F(NineSliceFrameTest, InsideTakesTheRectanglesBorder) {
    MakePicture();
    lv6::DrawNineSliceFrame(MakeRect(10, 10, 110, 70), true, false);
    int count = 0;
    const Rect drawn = Drawn(&count);
    EXPECT_EQ(drawn.left, 10);
    EXPECT_EQ(drawn.top, 10);
    EXPECT_EQ(drawn.right, 110);
    EXPECT_EQ(drawn.bottom, 70);
    EXPECT_EQ(count, 100 * 60 - 80 * 40);
    EXPECT_EQ(At(10, 10), kPlain);
    EXPECT_EQ(At(60, 40), kMarker);
}

TEST_F(NineSliceFrameTest, EditorThumbnailsWearTheFrameHighlightedForTheSceneWindowsScreen) {
    lv6::AuthoringRuntimeServices services;
    const std::int16_t savedScreen = lv6::EditorScreenId;
    const Rect thumbnail = MakeRect(10, 10, 110, 70);
    // Without the picture the runtime's stand-in stays.
    EXPECT_FALSE(services.DrawScreenThumbnailFrame(thumbnail, 5));
    int count = 0;
    Drawn(&count);
    EXPECT_EQ(count, 0);
    MakePicture();
    const struct {
        std::int16_t shown;
        std::uint16_t screen;
        std::uint32_t colour;
    } cases[] = {{5, 5, kBright}, {5, 6, kPlain}, {-1, 0, kPlain}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shown) + " " + std::to_string(c.screen));
        tbx::FillPixMap(destination.pixels(), kMarker);
        lv6::EditorScreenId = c.shown;
        EXPECT_TRUE(services.DrawScreenThumbnailFrame(thumbnail, c.screen));
        EXPECT_EQ(At(0, 0), c.colour);
        EXPECT_EQ(At(60, 40), kMarker);
    }
    lv6::EditorScreenId = savedScreen;
}

TEST_F(NineSliceFrameTest, TheGeneratedPictureHasBothFramesOnKeyGreen) {
    const std::string folder = std::string(LV6_RUNTIME_DIR) + "/Modules/Interface";
    ASSERT_TRUE(lv6::LoadFramePictureFrom(folder));
    const Rect b = lv6::FramePicture.world->portRect;
    const int w = (b.right - b.left) / 6;
    const int h = (b.bottom - b.top) / 3;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    ASSERT_EQ(b.right - b.left, 6 * w);
    ASSERT_EQ(b.bottom - b.top, 3 * h);
    const auto rgb = [&](int x, int y) { return tbx::ReadPixel(lv6::FramePicture.pixMap(), x, y) & 0xFFFFFF; };
    const auto grey = [](std::uint32_t p) {
        const int r = (p >> 16) & 255, g = (p >> 8) & 255, bl = p & 255;
        return std::abs(r - g) < 24 && std::abs(g - bl) < 24 && r > 60 && r < 200;
    };
    const auto blue = [](std::uint32_t p) {
        const int r = (p >> 16) & 255, g = (p >> 8) & 255, bl = p & 255;
        return bl > r + 80 && bl > g + 40;
    };
    for (int half = 0; half < 2; ++half) {
        SCOPED_TRACE(half);
        const int x0 = half * 3 * w;
        // The corner pixels outside the band and the centre slice are key.
        EXPECT_EQ(rgb(x0, 0), 0x00FF00u);
        EXPECT_EQ(rgb(x0 + 3 * w - 1, 3 * h - 1), 0x00FF00u);
        EXPECT_EQ(rgb(x0 + w + w / 2, h + h / 2), 0x00FF00u);
        // Each edge slice's pixel next to the centre wears the half's colour.
        for (const auto& [x, y] : {std::pair{x0 + w + w / 2, h - 1}, {x0 + w + w / 2, 2 * h}, {x0 + w - 1, h + h / 2},
                                   {x0 + 2 * w, h + h / 2}}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_TRUE(half ? blue(rgb(x, y)) : grey(rgb(x, y))) << std::hex << rgb(x, y);
        }
    }
}

}  // namespace
}  // namespace nine_slice_frame_test
