// The pointer read through the user backend, and the graphics worlds' count,
// 16-bit formats, cleared pixels and fills.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"

namespace {

using tbx::MakeRect;
using tbx::Point;

TEST(Pointer, GetMouseIsLocalToTheCurrentPort) {
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend installed(user);
    user.pointer = Point{230, 350};  // v, h on the screen

    tbx::ScopedPort keep;
    tbx::SetPort(nullptr);
    Point pt;
    tbx::GetMouse(&pt);
    EXPECT_EQ(pt, (Point{230, 350})) << "without a port the screen's coordinates";

    // A window whose content sits at (100, 80) on the screen.
    tbx::GrafPort window(MakeRect(0, 0, 640, 480), true);
    tbx::MoveWindow(&window, 100, 80);
    tbx::SetPort(&window);
    tbx::GetMouse(&pt);
    EXPECT_EQ(pt, (Point{150, 250}));

    // Its origin moved: local numbers follow the port rectangle.
    tbx::SetOrigin(-20, 10);
    tbx::GetMouse(&pt);
    EXPECT_EQ(pt, (Point{160, 230}));

    // Above and left of the window: negative local coordinates.
    user.pointer = Point{5, 7};
    tbx::SetOrigin(0, 0);
    tbx::GetMouse(&pt);
    EXPECT_EQ(pt, (Point{-75, -93}));

    tbx::GetMouse(nullptr);  // ignored
}

TEST(Pointer, HeadlessUserStartsAtTheOrigin) {
    tbx::SetUserBackend(nullptr);
    EXPECT_EQ(tbx::User().PointerPosition(), Point{});
}

TEST(GWorlds, LiveCountFollowsMadeAndDisposedWorlds) {
    const int live = tbx::LiveGWorldCount();
    const tbx::Rect bounds = MakeRect(0, 0, 16, 8);
    tbx::GWorldPtr a = nullptr;
    tbx::GWorldPtr b = nullptr;
    ASSERT_EQ(tbx::QTNewGWorld(&a, tbx::k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), tbx::noErr);
    ASSERT_EQ(tbx::NewGWorld(&b, 8, &bounds), tbx::noErr);
    EXPECT_EQ(tbx::LiveGWorldCount(), live + 2);
    {
        tbx::ScopedGWorld scoped(bounds, 16);
        ASSERT_TRUE(scoped.valid());
        EXPECT_EQ(tbx::LiveGWorldCount(), live + 3);
    }
    EXPECT_EQ(tbx::LiveGWorldCount(), live + 2);

    // Refused worlds are not counted.
    tbx::GWorldPtr refused = nullptr;
    const tbx::Rect empty = MakeRect(5, 5, 5, 20);
    EXPECT_NE(tbx::NewGWorld(&refused, 32, &empty), tbx::noErr);
    EXPECT_EQ(tbx::QTNewGWorld(&refused, 0x4C353636, &bounds, nullptr, nullptr, 0), tbx::cMatchErr);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(tbx::LiveGWorldCount(), live + 2);

    tbx::DisposeGWorld(a);
    tbx::DisposeGWorld(nullptr);
    EXPECT_EQ(tbx::LiveGWorldCount(), live + 1);
    tbx::DisposeGWorld(b);
    EXPECT_EQ(tbx::LiveGWorldCount(), live);
}

std::uint16_t RawWord(const tbx::PixMap* pm, int h, int v) {
    std::uint16_t word = 0;
    std::memcpy(&word, pm->baseAddr + static_cast<std::ptrdiff_t>(v - pm->bounds.top) * pm->rowBytes + 2 * (h - pm->bounds.left),
                2);
    return word;
}

TEST(GWorlds, L565WorldsStoreFiveBitsPerComponent) {
    const tbx::Rect bounds = MakeRect(-4, -2, 12, 6);
    tbx::GWorldPtr world = nullptr;
    ASSERT_EQ(tbx::QTNewGWorld(&world, tbx::k16LE565PixelFormat, &bounds, nullptr, nullptr, 0), tbx::noErr);
    ASSERT_NE(world, nullptr);
    tbx::PixMapHandle pixels = tbx::GetGWorldPixMap(world);
    EXPECT_EQ(tbx::GetPixDepth(pixels), 16);
    EXPECT_EQ((*pixels)->pixelFormat, tbx::k16LE555PixelFormat);
    EXPECT_GE(tbx::GetPixRowBytes(pixels), 2 * 16);
    EXPECT_EQ(world->portRect, bounds);

    // Pure green is 0x03E0 in 5-5-5 (0x07E0 would be 5-6-5).
    tbx::WritePixel(*pixels, -4, -2, 0xFF00FF00);
    EXPECT_EQ(RawWord(*pixels, -4, -2), 0x03E0);
    tbx::WritePixel(*pixels, 11, 5, 0xFFFF0000);
    EXPECT_EQ(RawWord(*pixels, 11, 5), 0x7C00);
    // Three low bits of each component are lost.
    tbx::WritePixel(*pixels, 3, 1, 0xFF1F2F3F);
    const std::uint32_t back = tbx::ReadPixel(*pixels, 3, 1);
    EXPECT_EQ(back & 0xFF000000u, 0xFF000000u);
    EXPECT_EQ((back >> 19) & 0x1F, 0x1Fu >> 3);
    EXPECT_EQ((back >> 11) & 0x1F, 0x2Fu >> 3);
    EXPECT_EQ((back >> 3) & 0x1F, 0x3Fu >> 3);
    tbx::DisposeGWorld(world);
}

// A new world's pixels are all zero bytes, also where freed pixels lay
// just before; a fill gives every pixel its colour, to the last row and
// column, at every depth. Odd widths leave each row's padding.
TEST(GWorlds, NewPixelsAreClearAndAFillReachesEveryPixel) {
    struct Case {
        tbx::OSType format;
        std::uint32_t colour;
    };
    const tbx::Rect bounds = MakeRect(-3, 2, 30, 19);
    for (const Case c : {Case{tbx::k8IndexedPixelFormat, 0xFFFF0000}, Case{tbx::k16LE555PixelFormat, 0xFF00FF00},
                         Case{tbx::k32BGRAPixelFormat, 0xFF2060C0}}) {
        SCOPED_TRACE(c.format);
        tbx::PixMap* dirty = tbx::NewPixMap(bounds, c.format);
        ASSERT_NE(dirty, nullptr);
        std::memset(dirty->baseAddr, 0xA5, static_cast<std::size_t>(dirty->rowBytes) * dirty->height);
        tbx::DisposePixMap(dirty);

        tbx::PixMap* pm = tbx::NewPixMap(bounds, c.format);
        ASSERT_NE(pm, nullptr);
        const std::size_t bytes = static_cast<std::size_t>(pm->rowBytes) * pm->height;
        EXPECT_EQ(std::count(pm->baseAddr, pm->baseAddr + bytes, 0), static_cast<std::ptrdiff_t>(bytes));

        // What one pixel written holds, every pixel holds after the fill.
        tbx::WritePixel(pm, bounds.left, bounds.top, c.colour);
        const std::uint32_t expected = tbx::ReadPixel(pm, bounds.left, bounds.top);
        tbx::FillPixMap(pm, c.colour);
        int wrong = 0;
        for (int v = bounds.top; v < bounds.bottom; ++v)
            for (int h = bounds.left; h < bounds.right; ++h) wrong += tbx::ReadPixel(pm, h, v) != expected;
        EXPECT_EQ(wrong, 0);
        tbx::DisposePixMap(pm);
    }
}

}  // namespace
