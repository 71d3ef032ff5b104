#include "player/runtime/scene_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"

// Apart from the other files of the suite, which build as one unit.
namespace scene_copy_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

constexpr tbx::RGBColor kCopyKeyGreen{0, 65535, 0};

// One letter a pixel: G the key green, R red, B blue, Y yellow, W white,
// K black, ? anything else.
std::string CopyRow(const tbx::PixMap* pixels, int v = 0) {
    std::string out;
    for (int h = pixels->bounds.left; h < pixels->bounds.right; ++h) {
        switch (tbx::ReadPixel(pixels, h, v) & 0xFFFFFF) {
            case 0x00FF00: out += 'G'; break;
            case 0xFF0000: out += 'R'; break;
            case 0x0000FF: out += 'B'; break;
            case 0xFFFF00: out += 'Y'; break;
            case 0xFFFFFF: out += 'W'; break;
            case 0x000000: out += 'K'; break;
            default: out += '?';
        }
    }
    return out;
}

void PaintSourceRow(tbx::PixMap* pixels) {
    const int left = pixels->bounds.left;
    const int top = pixels->bounds.top;
    tbx::WritePixel(pixels, left, top, 0xFF00FF00u);
    tbx::WritePixel(pixels, left + 1, top, 0xFFFF0000u);
    tbx::WritePixel(pixels, left + 2, top, 0xFF0000FFu);
    tbx::WritePixel(pixels, left + 3, top, 0xFFFFFF00u);
}

class SceneCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        lv6::ResetHostBinding();
        lv6::ResetSceneOffscreens();
        ASSERT_TRUE(source_.valid() && shifted_.valid() && destination_.valid() && window_.valid() && stage_.valid());
        PaintSourceRow(source_.pixels());
        PaintSourceRow(shifted_.pixels());
        // The current port keys transparency on green.
        tbx::SetPort(stage_.get());
        tbx::RGBBackColor(&kCopyKeyGreen);
        tbx::RectRgn(firstTwo_, MakeRect(0, 0, 2, 1));
    }
    void TearDown() override {
        tbx::DisposeRgn(firstTwo_);
        lv6::SceneOffscreen = lv6::Offscreen{};  // a test may have lent it a bare port
        lv6::ResetSceneOffscreens();
        lv6::ResetHostBinding();
        lv6::SceneZoom = 1.0f;
        tbx::SetPort(nullptr);
    }
    void ClearTargets() {
        tbx::FillPixMap(destination_.pixels(), 0xFFFFFFFFu);
        tbx::FillPixMap(window_.pixels(), 0xFFFFFFFFu);
    }

    tbx::ScopedGWorld source_{MakeRect(0, 0, 4, 1), 32};
    // The same pixels in a world whose coordinates start at (100, 50).
    tbx::ScopedGWorld shifted_{MakeRect(100, 50, 104, 51), 32};
    tbx::ScopedGWorld destination_{MakeRect(0, 0, 6, 1), 32};
    // Stands for the player window's pixels, reached through PlayerDC.
    tbx::ScopedGWorld window_{MakeRect(0, 0, 6, 1), 32};
    tbx::ScopedGWorld stage_{MakeRect(0, 0, 1, 1), 32};
    // Pixels 0 and 1 of the destination: the mask of the copies that take one.
    tbx::RgnHandle firstTwo_ = tbx::NewRgn();
    // Ports without pixels: the toolbox's device context of one copies
    // nothing, so the copy looks for a fallback.
    tbx::GrafPort bareScene_{MakeRect(0, 0, 4, 1)};
    tbx::GrafPort barePlayer_{MakeRect(0, 0, 6, 1), true};
    tbx::GrafPort bareOther_{MakeRect(0, 0, 4, 1)};
};

enum class CopyEnd { World, Shifted, SceneFallback, PlayerFallback, PlayerNoDC, Bare, Null };

TEST_F(SceneCopyTest, DispatchByModeMaskDeviceContextsAndSizes) {
    struct Case {
        const char* what;
        bool plain;
        std::int16_t mode;
        bool mask;  // pixels 0 and 1 of the destination
        CopyEnd from;
        CopyEnd to;
        Rect src;
        Rect dst;
        lv6::SceneCopyPath path;
        const char* pixels;  // of the pixels the copy should reach
    };
    const Rect row4 = MakeRect(0, 0, 4, 1);
    using P = lv6::SceneCopyPath;
    const Case cases[] = {
        {"plain copy", false, 0, false, CopyEnd::World, CopyEnd::World, row4, row4, P::BitBlt, "GRBYWW"},
        {"same size elsewhere", false, 0, false, CopyEnd::World, CopyEnd::World, MakeRect(1, 0, 3, 1),
         MakeRect(3, 0, 5, 1), P::BitBlt, "WWWRBW"},
        {"one pixel wider", false, 0, false, CopyEnd::World, CopyEnd::World, row4, MakeRect(0, 0, 5, 1),
         P::StretchBlt, "GRBBYW"},
        {"one pixel taller", false, 0, false, CopyEnd::World, CopyEnd::World, row4, MakeRect(0, 0, 4, 2),
         P::StretchBlt, "GRBYWW"},
        {"transparent", false, 36, false, CopyEnd::World, CopyEnd::World, row4, row4, P::TransparentBlt, "WRBYWW"},
        {"transparent in the mask", false, 36, true, CopyEnd::World, CopyEnd::World, row4, row4, P::TransparentBlt,
         "WRWWWW"},
        {"transparent from moved coordinates", false, 36, false, CopyEnd::Shifted, CopyEnd::World,
         MakeRect(100, 50, 104, 51), row4, P::TransparentBlt, "WRBYWW"},
        {"masked copy", false, 0, true, CopyEnd::World, CopyEnd::World, row4, row4, P::MaskedCopyBits, "GRWWWW"},
        {"masked darkest stays masked", false, 39, true, CopyEnd::World, CopyEnd::World, row4, row4,
         P::MaskedCopyBits, "GRWWWW"},
        {"transparent without a device context", false, 36, false, CopyEnd::Bare, CopyEnd::World, row4, row4,
         P::CopyBits, "WWWWWW"},
        {"copy without a device context", false, 0, false, CopyEnd::World, CopyEnd::Bare, row4, row4, P::CopyBits,
         "WWWWWW"},
        {"other mode", false, 39, false, CopyEnd::World, CopyEnd::World, row4, row4, P::CopyBits, "GRBYWW"},
        {"player window fallback", false, 0, false, CopyEnd::World, CopyEnd::PlayerFallback, row4, row4, P::BitBlt,
         "GRBYWW"},
        {"player window without its DC", false, 0, false, CopyEnd::World, CopyEnd::PlayerNoDC, row4, row4,
         P::CopyBits, "WWWWWW"},
        {"scene fallback", false, 36, false, CopyEnd::SceneFallback, CopyEnd::World, row4, row4, P::TransparentBlt,
         "WRBYWW"},
        {"null source", false, 0, false, CopyEnd::Null, CopyEnd::World, row4, row4, P::None, "WWWWWW"},
        {"null destination", false, 36, false, CopyEnd::World, CopyEnd::Null, row4, row4, P::None, "WWWWWW"},
        {"plain: transparent in the toolbox", true, 36, false, CopyEnd::World, CopyEnd::World, row4, row4,
         P::CopyBits, "WRBYWW"},
        {"plain: transparent with a mask", true, 36, true, CopyEnd::World, CopyEnd::World, row4, row4, P::CopyBits,
         "WRWWWW"},
        {"plain: copy", true, 0, false, CopyEnd::World, CopyEnd::World, row4, row4, P::BitBlt, "GRBYWW"},
        {"plain: masked copy", true, 0, true, CopyEnd::World, CopyEnd::World, row4, row4, P::MaskedCopyBits,
         "GRWWWW"},
    };
    const int gdiObjects = tbx::LiveGdiObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearTargets();
        lv6::PlayerPort = &barePlayer_;
        lv6::PlayerDC = tbx::GetPortHDC(window_.get());
        lv6::SceneOffscreen.world = &bareScene_;
        lv6::SceneDC = tbx::GetPortHDC(source_.get());
        auto port = [&](CopyEnd end) -> tbx::GrafPtr {
            switch (end) {
                case CopyEnd::World: return nullptr;
                case CopyEnd::Shifted: return shifted_.get();
                case CopyEnd::SceneFallback: return &bareScene_;
                case CopyEnd::PlayerFallback: return &barePlayer_;
                case CopyEnd::PlayerNoDC: lv6::PlayerDC = nullptr; return &barePlayer_;
                case CopyEnd::Bare: return &bareOther_;
                case CopyEnd::Null: return nullptr;
            }
            return nullptr;
        };
        tbx::GrafPtr from = c.from == CopyEnd::World ? source_.get() : port(c.from);
        tbx::GrafPtr to = c.to == CopyEnd::World ? destination_.get() : port(c.to);
        lv6::LastSceneCopyPath = lv6::SceneCopyPath::StretchBlt;  // anything but the expected
        if (c.path == lv6::SceneCopyPath::StretchBlt) lv6::LastSceneCopyPath = lv6::SceneCopyPath::None;
        if (c.plain)
            lv6::CopyOffscreenBitsPlain(from, to, c.src, c.dst, c.mode, c.mask ? firstTwo_ : nullptr);
        else
            lv6::CopyOffscreenBits(from, to, c.src, c.dst, c.mode, c.mask ? firstTwo_ : nullptr);
        EXPECT_EQ(lv6::LastSceneCopyPath, c.path);
        const tbx::PixMap* reached = c.to == CopyEnd::PlayerFallback ? window_.pixels() : destination_.pixels();
        EXPECT_EQ(CopyRow(reached), c.pixels);
        if (c.to != CopyEnd::PlayerFallback) {
            EXPECT_EQ(CopyRow(window_.pixels()), "WWWWWW");
        }
        // The current port and its colours are as they were.
        EXPECT_EQ(tbx::GetPort(), stage_.get());
        tbx::RGBColor back, fore;
        tbx::GetBackColor(&back);
        tbx::GetForeColor(&fore);
        EXPECT_EQ(back, kCopyKeyGreen);
        EXPECT_EQ(fore, (tbx::RGBColor{0, 0, 0}));
    }
    // The native region that limited the transparent copies is gone, and
    // no device context keeps a clip from it.
    EXPECT_EQ(tbx::LiveGdiObjectCount(), gdiObjects);
    ClearTargets();
    lv6::CopyOffscreenBits(source_.get(), destination_.get(), row4, row4, 36, nullptr);
    EXPECT_EQ(CopyRow(destination_.pixels()), "WRBYWW");
}

// A device copy into the current port keeps to its clip, as the toolbox's
// copies do: a repaint of part of the scene changes nothing outside it,
// whichever kind of copy each object's drawing takes: plain, stretched,
// keyed, keyed and stretched, masked (the mask and the clip both cut it),
// into a port whose coordinates do not start at 0 and from one. A port
// that is not current is copied into whole.
TEST_F(SceneCopyTest, DeviceCopiesIntoTheCurrentPortKeepToItsClip) {
    struct Case {
        const char* what;
        bool plain;
        std::int16_t mode;
        // Columns of the destination the mask holds; none when equal.
        int maskFrom, maskTo;
        bool current;
        // The destination's coordinates start at (100, 50), and so do the
        // rectangle, the clip and the mask.
        bool moved;
        // From the source whose coordinates start at (100, 50).
        bool shiftedSource;
        int width;  // of the destination rectangle
        lv6::SceneCopyPath path;
        const char* pixels;
    };
    using P = lv6::SceneCopyPath;
    const Case cases[] = {
        {"transparent", false, 36, 0, 0, true, false, false, 4, P::TransparentBlt, "WRBWWW"},
        {"transparent stretched", false, 36, 0, 0, true, false, false, 5, P::TransparentBlt, "WRBWWW"},
        {"transparent in the mask", false, 36, 0, 2, true, false, false, 4, P::TransparentBlt, "WRWWWW"},
        {"transparent, the mask past the clip", false, 36, 2, 4, true, false, false, 4, P::TransparentBlt,
         "WWBWWW"},
        {"transparent into moved coordinates", false, 36, 0, 0, true, true, false, 4, P::TransparentBlt, "WRBWWW"},
        {"transparent in the mask, moved coordinates", false, 36, 2, 4, true, true, false, 4, P::TransparentBlt,
         "WWBWWW"},
        {"transparent from moved coordinates", false, 36, 0, 0, true, false, true, 4, P::TransparentBlt, "WRBWWW"},
        {"copy", false, 0, 0, 0, true, false, false, 4, P::BitBlt, "WRBWWW"},
        {"stretched copy", false, 0, 0, 0, true, false, false, 5, P::StretchBlt, "WRBWWW"},
        {"masked copy", false, 0, 2, 4, true, false, false, 4, P::MaskedCopyBits, "WWBWWW"},
        {"masked copy, moved coordinates", false, 0, 2, 4, true, true, false, 4, P::MaskedCopyBits, "WWBWWW"},
        {"masked other mode", false, 39, 2, 4, true, false, false, 4, P::MaskedCopyBits, "WWBWWW"},
        {"other mode", false, 39, 0, 0, true, false, false, 4, P::CopyBits, "WRBWWW"},
        {"plain: transparent", true, 36, 0, 0, true, false, false, 4, P::CopyBits, "WRBWWW"},
        {"plain: transparent in the mask", true, 36, 2, 4, true, false, false, 4, P::CopyBits, "WWBWWW"},
        {"plain: copy", true, 0, 0, 0, true, false, false, 4, P::BitBlt, "WRBWWW"},
        {"transparent into a port not current", false, 36, 0, 0, false, false, false, 4, P::TransparentBlt,
         "WRBYWW"},
        {"copy into a port not current", false, 0, 0, 0, false, false, false, 4, P::BitBlt, "GRBYWW"},
    };
    tbx::ScopedGWorld movedDestination{MakeRect(100, 50, 106, 51), 32};
    ASSERT_TRUE(movedDestination.valid());
    const int gdiObjects = tbx::LiveGdiObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearTargets();
        tbx::FillPixMap(movedDestination.pixels(), 0xFFFFFFFFu);
        tbx::ScopedGWorld& to = c.moved ? movedDestination : destination_;
        const int h0 = c.moved ? 100 : 0;
        const int v0 = c.moved ? 50 : 0;
        tbx::SetPort(to.get());
        tbx::ClipRect(MakeRect(h0 + 1, v0, h0 + 3, v0 + 1));
        tbx::RGBBackColor(&kCopyKeyGreen);
        if (!c.current) tbx::SetPort(stage_.get());
        tbx::RgnHandle mask = nullptr;
        if (c.maskTo > c.maskFrom) {
            mask = tbx::NewRgn();
            tbx::RectRgn(mask, MakeRect(h0 + c.maskFrom, v0, h0 + c.maskTo, v0 + 1));
        }
        tbx::GrafPtr from = c.shiftedSource ? shifted_.get() : source_.get();
        const Rect src = c.shiftedSource ? MakeRect(100, 50, 104, 51) : MakeRect(0, 0, 4, 1);
        const Rect dst = MakeRect(h0, v0, h0 + c.width, v0 + 1);
        if (c.plain)
            lv6::CopyOffscreenBitsPlain(from, to.get(), src, dst, c.mode, mask);
        else
            lv6::CopyOffscreenBits(from, to.get(), src, dst, c.mode, mask);
        tbx::DisposeRgn(mask);
        EXPECT_EQ(lv6::LastSceneCopyPath, c.path);
        EXPECT_EQ(CopyRow(to.pixels(), v0), c.pixels);
    }
    EXPECT_EQ(tbx::LiveGdiObjectCount(), gdiObjects);
    // The clip limited each copy alone: the device context keeps none.
    tbx::SetPort(stage_.get());
    ClearTargets();
    const Rect row4 = MakeRect(0, 0, 4, 1);
    lv6::CopyOffscreenBits(source_.get(), destination_.get(), row4, row4, 0, nullptr);
    EXPECT_EQ(CopyRow(destination_.pixels()), "GRBYWW");
}

TEST_F(SceneCopyTest, ToolboxCopiesSetTheirColoursAndPutBackForeAndBack) {
    const tbx::RGBColor red{65535, 0, 0};
    const tbx::RGBColor grey{32768, 32768, 32768};
    // A blend in the current port weighs by the op colour, with the fore
    // colour black for the copy only.
    tbx::RGBForeColor(&red);
    tbx::OpColor(&grey);
    tbx::FillPixMap(destination_.pixels(), 0xFFFFFFFFu);
    const Rect one = MakeRect(3, 0, 4, 1);  // yellow
    lv6::CopyOffscreenBits(source_.get(), destination_.get(), one, one, tbx::blend, nullptr);
    EXPECT_EQ(lv6::LastSceneCopyPath, lv6::SceneCopyPath::CopyBits);
    const std::uint32_t mixed = tbx::ReadPixel(destination_.pixels(), 3, 0) & 0xFFFFFF;
    EXPECT_EQ(mixed >> 8, 0xFFFFu);  // red and green stay full
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0x7F, 2);
    tbx::RGBColor fore, op;
    tbx::GetForeColor(&fore);
    tbx::GetOpColor(&op);
    EXPECT_EQ(fore, red);
    EXPECT_EQ(op, grey);  // a blend leaves the op colour as it was
    // A copy through the toolbox (no device context) makes the op colour
    // black and leaves it so.
    lv6::CopyOffscreenBits(source_.get(), &bareOther_, one, one, tbx::srcCopy, nullptr);
    tbx::GetOpColor(&op);
    EXPECT_EQ(op, (tbx::RGBColor{0, 0, 0}));
    tbx::GetForeColor(&fore);
    EXPECT_EQ(fore, red);

    // The masked copy works in the destination port: its pen is reset and
    // its op and back colours set for the copy; the back colour comes back.
    tbx::SetPort(destination_.get());
    tbx::RGBBackColor(&kCopyKeyGreen);
    tbx::PenSize(4, 4);
    tbx::OpColor(&grey);
    tbx::SetPort(stage_.get());
    tbx::RgnHandle mask = tbx::NewRgn();
    tbx::RectRgn(mask, MakeRect(0, 0, 6, 1));
    tbx::FillPixMap(destination_.pixels(), 0xFFFFFFFFu);
    lv6::CopyOffscreenBits(source_.get(), destination_.get(), MakeRect(0, 0, 4, 1), MakeRect(0, 0, 4, 1), 0, mask);
    tbx::DisposeRgn(mask);
    EXPECT_EQ(lv6::LastSceneCopyPath, lv6::SceneCopyPath::MaskedCopyBits);
    // With the back colour white for the copy the source is not coloured.
    EXPECT_EQ(CopyRow(destination_.pixels()), "GRBYWW");
    EXPECT_EQ(tbx::GetPort(), stage_.get());
    tbx::SetPort(destination_.get());
    tbx::RGBColor back;
    tbx::GetBackColor(&back);
    tbx::GetOpColor(&op);
    tbx::PenState pen;
    tbx::GetPenState(&pen);
    EXPECT_EQ(back, kCopyKeyGreen);
    EXPECT_EQ(op, (tbx::RGBColor{0, 0, 0}));
    EXPECT_EQ(pen.pnSize, (tbx::Point{1, 1}));
}

TEST_F(SceneCopyTest, SceneBlitGoesToThePointOfTheWindowUnclipped) {
    lv6::SceneDC = tbx::GetPortHDC(source_.get());
    lv6::PlayerDC = tbx::GetPortHDC(window_.get());
    tbx::FillPixMap(window_.pixels(), 0xFFFFFFFFu);
    // The window port's own clip does not stop a device copy.
    tbx::SetPort(window_.get());
    lv6::ClipToRect(MakeRect(0, 0, 1, 1));
    lv6::BlitSceneToWindow(MakeRect(1, 0, 3, 1), tbx::Point{0, 3});
    EXPECT_EQ(CopyRow(window_.pixels()), "WWWRBW");
    tbx::RgnHandle clip = tbx::NewRgn();
    tbx::GetClip(clip);
    EXPECT_EQ(tbx::RegionBounds(clip), MakeRect(0, 0, 1, 1));
    tbx::DisposeRgn(clip);
}

// Several scene rectangles in one pass change the window as a blit of each
// does: overlaps, rectangles past the scene, the window's device clip, a
// scene whose coordinates do not start at 0.
TEST_F(SceneCopyTest, SceneRectsBlitAsEachAloneWould) {
    const struct Case {
        const char* what;
        std::vector<Rect> rects;
        bool shiftedScene;
        bool clippedWindow;
        const char* row;
    } cases[] = {
        {"apart", {MakeRect(0, 0, 1, 1), MakeRect(2, 0, 3, 1)}, false, false, "GWBWWW"},
        {"overlapping", {MakeRect(0, 0, 3, 1), MakeRect(1, 0, 4, 1)}, false, false, "GRBYWW"},
        {"past the scene", {MakeRect(2, 0, 6, 1), MakeRect(-2, 0, 1, 1)}, false, false, "GWBYWW"},
        {"window clipped", {MakeRect(0, 0, 4, 1)}, false, true, "WRBWWW"},
        {"scene shifted", {MakeRect(1, 0, 3, 1)}, true, false, "WRBWWW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::SceneDC = tbx::GetPortHDC(c.shiftedScene ? shifted_.get() : source_.get());
        lv6::PlayerDC = tbx::GetPortHDC(window_.get());
        tbx::HRGN clip = c.clippedWindow ? tbx::CreateRectRgn(1, 0, 3, 1) : nullptr;
        tbx::SelectClipRgn(lv6::PlayerDC, clip);
        tbx::FillPixMap(window_.pixels(), 0xFFFFFFFFu);
        for (const Rect& r : c.rects) lv6::BlitSceneToWindow(r, tbx::Point{r.top, r.left});
        const std::string eachAlone = CopyRow(window_.pixels());
        tbx::FillPixMap(window_.pixels(), 0xFFFFFFFFu);
        lv6::BlitSceneRectsToWindow(c.rects);
        EXPECT_EQ(CopyRow(window_.pixels()), c.row);
        EXPECT_EQ(eachAlone, c.row);
        tbx::SelectClipRgn(lv6::PlayerDC, nullptr);
        if (clip) tbx::DeleteObject(clip);
    }
}

TEST_F(SceneCopyTest, ZoomScalesEachCoordinateAndTruncates) {
    struct Case {
        float zoom;
        double scale;
        Rect zoomed;
    };
    const Rect object = MakeRect(11, 10, 41, 31);  // top 10, left 11, bottom 31, right 41
    for (const Case& c : {Case{1.0f, 1.0, object}, Case{-2.0f, 0.5, MakeRect(5, 5, 20, 15)},
                          Case{1.5f, 1.5, MakeRect(16, 15, 61, 46)}, Case{-4.0f, 0.25, MakeRect(2, 2, 10, 7)},
                          Case{0.0f, 0.0, Rect{}}}) {
        lv6::SceneZoom = c.zoom;
        EXPECT_DOUBLE_EQ(lv6::SceneScale(), c.scale) << c.zoom;
        EXPECT_EQ(lv6::ZoomedRect(object), c.zoomed) << c.zoom;
    }
    // Toward zero on both sides of it.
    lv6::SceneZoom = -2.0f;
    EXPECT_EQ(lv6::ZoomCoordinate(-11), -5);
    EXPECT_EQ(lv6::ZoomCoordinate(11), 5);
    lv6::SceneZoom = 1.5f;
    EXPECT_EQ(lv6::ZoomCoordinate(-11), -16);
}

}  // namespace
}  // namespace scene_copy_test
