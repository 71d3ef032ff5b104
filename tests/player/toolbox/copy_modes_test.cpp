/*
 * Checks pixel copies on tiny off-screen pixel maps, where every expected pixel can be worked out
 * by hand. Most tests write known source pixels, set the colours, clip or mask that the mode
 * depends on, copy, and then read single pixels of the destination or count those of one colour.
 * Colours and clip are state of the current port, so a test sets them once its destination `World`
 * exists, and the order of those calls matters. Elsewhere two routes to the same result are
 * compared on pseudo-random pixels, so that a quick path cannot drift from the general rule. The
 * last tests leave drawing aside and check how modes are decoded and how rectangles are cut into
 * row spans.
 */
#include "player/toolbox/copy_bits.h"

#include <functional>

#include <gtest/gtest.h>

#include "drawing_fixture.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/raster.h"
#include "player/toolbox/region.h"

// Its own namespace: the toolbox's tests are compiled as one batch.
namespace copy_modes_test {

namespace {

using drawtest::kBlack;
using drawtest::kWhite;
using drawtest::World;
using tbx::MakeRect;
using tbx::Rect;

// One source pixel over one destination pixel in a mode, 32 bits.
std::uint32_t Combine(std::uint32_t src, std::uint32_t dst, int mode, const tbx::RGBColor* op = nullptr,
                      const tbx::RGBColor* back = nullptr) {
    // Source and destination are made anew on each call, so no pixel is left over from an earlier
    // mode. The optional colours are set after `to` is made and before the copy, which reads them
    // from the current port.
    tbx::ScopedGWorld from(MakeRect(0, 0, 1, 1), 32);
    World to(1, 1);
    tbx::WritePixel(from.pixels(), 0, 0, 0xFF000000u | src);
    tbx::WritePixel(to.pixels(), 0, 0, 0xFF000000u | dst);
    if (op) tbx::OpColor(op);
    if (back) tbx::RGBBackColor(back);
    Rect r = MakeRect(0, 0, 1, 1);
    tbx::CopyBits(from.pixels(), to.pixels(), &r, &r, mode, nullptr);
    return to.At(0, 0);
}

TEST(CopyModes, EachModeOnAKnownPixelPair) {
    // The pair is chosen so that the components differ in their order: red is larger in the
    // destination, green and blue in the source. Blue also adds up to 0x100, just past one byte,
    // which tells pinning from wrapping.
    const std::uint32_t s = 0x3080F0;
    const std::uint32_t d = 0xC06010;
    const tbx::RGBColor op{0x4000, 0x8000, 0xFFFF};
    struct Case {
        int mode;
        std::uint32_t expected;
    };
    // The bitwise modes treat black as the set bits, so Or comes out as AND on the colour values:
    // 0x3080F0 & 0xC06010 = 0x000010. The arithmetic modes work on each component alone. For
    // addPin the sums are 0xF0, 0xE0 and 0x100, cut to 0x40, 0x80 and 0xFF; addOver drops the
    // carry and gives 0xF0, 0xE0, 0x00. For subPin the differences are 0x90, −0x20 and −0xE0, so
    // only red stays above its floor; subOver wraps them to 0x90, 0xE0, 0x20.
    const Case cases[] = {
        {tbx::srcCopy, s},
        {tbx::srcOr, s & d},
        {tbx::srcXor, ~(s ^ d) & 0xFFFFFF},
        {tbx::srcBic, (d | ~s) & 0xFFFFFF},
        {tbx::notSrcCopy, ~s & 0xFFFFFF},
        {tbx::notSrcOr, d & ~s & 0xFFFFFF},
        {tbx::notSrcXor, s ^ d},
        {tbx::notSrcBic, d | s},
        // addPin pinned to the op colour (0x40, 0x80, 0xFF).
        {tbx::addPin, (0x40u << 16) | (0x80u << 8) | 0xFFu},
        {tbx::addOver, (((0x30 + 0xC0) & 255u) << 16) | (((0x80 + 0x60) & 255u) << 8) | ((0xF0 + 0x10) & 255u)},
        // subPin: d − s pinned below by the op colour.
        {tbx::subPin, (0x90u << 16) | (0x80u << 8) | 0xFFu},
        {tbx::addMax, (0xC0u << 16) | (0x80u << 8) | 0xF0u},
        {tbx::subOver, (((0xC0 - 0x30) & 255u) << 16) | (((0x60 - 0x80) & 255u) << 8) | ((0x10 - 0xF0) & 255u)},
        {tbx::adMin, (0x30u << 16) | (0x60u << 8) | 0x10u},
        {tbx::ditherCopy, s},
    };
    // The op colour is passed for every mode, though only the pinning ones in this table have
    // results that depend on it. The others thereby show that they ignore it.
    for (const Case& c : cases) EXPECT_EQ(Combine(s, d, c.mode, &op), c.expected) << "mode " << c.mode;
    // Blend: (s × w + d × (65535 − w)) / 65535 per component.
    const auto mix = [](std::uint32_t a, std::uint32_t b, std::uint32_t w) { return (a * w + b * (65535 - w) + 32767) / 65535; };
    // Each component has its own weight. Red gives 0x30 × 0x4000 + 0xC0 × 0xBFFF, which rounds to
    // 0x9C; green gives 0x70; blue has the full weight 0xFFFF and is the source's 0xF0. The whole
    // pixel is 0x9C70F0.
    EXPECT_EQ(Combine(s, d, tbx::blend, &op),
              (mix(0x30, 0xC0, 0x4000) << 16) | (mix(0x80, 0x60, 0x8000) << 8) | mix(0xF0, 0x10, 0xFFFF));
}

TEST(CopyModes, TransparentKeysOutTheBackColourInTheSourceFormat) {
    const tbx::RGBColor green{0, 65535, 0};
    // At 32 bits the key must match in all eight bits of each component: 0x00FF00 is left out and
    // the destination shows, while 0x00FE00, one step away, is copied.
    EXPECT_EQ(Combine(0x00FF00, 0x123456, tbx::transparent, nullptr, &green), 0x123456u);
    EXPECT_EQ(Combine(0x00FE00, 0x123456, tbx::transparent, nullptr, &green), 0x00FE00u);
    // In 5-5-5, pure green is (0, 31, 0): 0x00F800 reads as pure green too.
    tbx::ScopedGWorld from(MakeRect(0, 0, 3, 1), 16);
    World to(3, 1);
    tbx::WritePixel(from.pixels(), 0, 0, 0xFF00FF00u);
    tbx::WritePixel(from.pixels(), 1, 0, 0xFF00F800u);
    tbx::WritePixel(from.pixels(), 2, 0, 0xFF00F000u);
    const std::uint16_t* raw = reinterpret_cast<const std::uint16_t*>(from.pixels()->baseAddr);
    // Pins the 16-bit layout that the key test rests on: green sits in bits 5 to 9, and the top
    // bit stays clear although the pixel was written opaque.
    EXPECT_EQ(raw[0], 31u << 5);
    tbx::RGBBackColor(&green);
    Rect r = MakeRect(0, 0, 3, 1);
    tbx::CopyBits(from.pixels(), to.pixels(), &r, &r, tbx::transparent, nullptr);
    // White here means untouched, since a new `World` starts white. 0xFF and 0xF8 both shorten to
    // 31 in five bits and match the key; 0xF0 shortens to 30, so the third pixel is copied.
    EXPECT_EQ(to.At(0, 0), kWhite);
    EXPECT_EQ(to.At(1, 0), kWhite);
    EXPECT_NE(to.At(2, 0), kWhite);
}

TEST(CopyModes, CopyColoursItsSourceWithForeAndBackColours) {
    World w(1, 1);
    const tbx::RGBColor red{65535, 0, 0};
    const tbx::RGBColor blue{0, 0, 65535};
    tbx::RGBForeColor(&red);
    tbx::RGBBackColor(&blue);
    tbx::ScopedGWorld from(MakeRect(0, 0, 2, 1), 32);
    tbx::WritePixel(from.pixels(), 0, 0, 0xFF000000u);  // black takes the fore colour
    tbx::WritePixel(from.pixels(), 1, 0, 0xFFFFFFFFu);  // white the back colour
    World to(2, 1);
    // The colours are set again because the ones above went to the port that was current then, and
    // the copy takes those of the port that is current now. Without them the copy could come out
    // in plain black and white.
    tbx::RGBForeColor(&red);
    tbx::RGBBackColor(&blue);
    Rect r = MakeRect(0, 0, 2, 1);
    tbx::CopyBits(from.pixels(), to.pixels(), &r, &r, tbx::srcCopy, nullptr);
    EXPECT_EQ(to.At(0, 0), 0xFF0000u);
    EXPECT_EQ(to.At(1, 0), 0x0000FFu);
}

TEST(CopyModes, AlphaFormulas) {
    tbx::ScopedGWorld from(MakeRect(0, 0, 4, 1), 32);
    World to(4, 1);
    const std::uint32_t d = 0x204060;
    for (int x = 0; x < 4; ++x) tbx::WritePixel(to.pixels(), x, 0, 0xFF000000u | d);
    // One source pixel for each case of the alpha rule. The clear one is white on purpose: if its
    // alpha were ignored, it would show at once over the dark destination.
    tbx::WritePixel(from.pixels(), 0, 0, 0x80C08040u);  // half transparent
    tbx::WritePixel(from.pixels(), 1, 0, 0x00FFFFFFu);  // clear
    tbx::WritePixel(from.pixels(), 2, 0, 0xFF102030u);  // opaque
    tbx::WritePixel(from.pixels(), 3, 0, 0x40402010u);  // pre-multiplied with black
    Rect r = MakeRect(0, 0, 4, 1);
    tbx::CopyBits(from.pixels(), to.pixels(), &r, &r, tbx::graphicsModeStraightAlpha, nullptr);
    const auto straight = [](std::uint32_t s, std::uint32_t dd, std::uint32_t a) {
        // Widens the 8-bit alpha to 16 bits, 0x80 to 32896. Unsigned arithmetic is enough: even
        // alpha 255 gives 65535 × 65535 + 32767 = 4294868992, just below 2 to the 32nd.
        const std::uint32_t A = (a * 257 * 65535 + 32767) / 65535;
        return (s * A + dd * (65535 - A) + 32767) / 65535;
    };
    // With alpha 0x80 the three components come to 0x70, 0x60 and 0x50. The expected value follows
    // the same rounding steps as the formula, because a simple average may be one off.
    EXPECT_EQ(to.At(0, 0), (straight(0xC0, 0x20, 0x80) << 16) | (straight(0x80, 0x40, 0x80) << 8) | straight(0x40, 0x60, 0x80));
    EXPECT_EQ(to.At(1, 0), d);
    EXPECT_EQ(to.At(2, 0), 0x102030u);
    // Pre-black: d = s + d × (1 − a).
    World pre(1, 1);
    tbx::WritePixel(pre.pixels(), 0, 0, 0xFF000000u | d);
    // Source and destination rectangles have the same size but different places, so the fourth
    // source pixel lands on the single pixel of `pre`.
    Rect one = MakeRect(3, 0, 4, 1);
    Rect at = MakeRect(0, 0, 1, 1);
    tbx::CopyBits(from.pixels(), pre.pixels(), &one, &at, tbx::graphicsModePreBlackAlpha, nullptr);
    const auto keep = [](std::uint32_t dd) { return (dd * (65535 - 0x40 * 257) + 32767) / 65535; };
    // The source components are added unscaled, since they already hold their share of alpha. Of
    // the destination 1 − 0x40/0xFF stays: 0x20 becomes 0x18, 0x40 becomes 0x30 and 0x60 becomes
    // 0x48, so the sum is 0x585058.
    EXPECT_EQ(pre.At(0, 0), ((0x40 + keep(0x20)) << 16) | ((0x20 + keep(0x40)) << 8) | (0x10 + keep(0x60)));
    // Straight alpha blend: the op colour scales the alpha.
    World blend(1, 1);
    tbx::WritePixel(blend.pixels(), 0, 0, 0xFF000000u);
    const tbx::RGBColor half{32768, 32768, 32768};
    tbx::OpColor(&half);
    Rect opaque = MakeRect(2, 0, 3, 1);
    // Replaces the third source pixel with opaque white, so that the op colour alone decides the
    // weight. It has to come after the straight alpha checks, which needed the old value.
    tbx::WritePixel(from.pixels(), 2, 0, 0xFFFFFFFFu);
    tbx::CopyBits(from.pixels(), blend.pixels(), &opaque, &at, tbx::graphicsModeStraightAlphaBlend, nullptr);
    // Full alpha times the op colour's 32768 gives a weight of 32768, and white over black at that
    // weight gives 128, so each component is 0x80.
    const std::uint32_t A = (255u * 257u * 32768u + 32767u) / 65535u;
    const std::uint32_t v = (255u * A + 32767u) / 65535u;
    EXPECT_EQ(blend.At(0, 0), (v << 16) | (v << 8) | v);
}

TEST(CopyModes, FastRowsGiveWhatThePixelRulesGive) {
    // The same copy through the row loops (same size, 32 bits) and through
    // the per-pixel rules (an identity matrix), on pixels of every alpha.
    constexpr int kW = 37;
    tbx::ScopedGWorld from(MakeRect(0, 0, kW, 1), 32);
    // A fixed seed gives the same pixels in every run, so a failure can be repeated. The unsigned
    // multiplication wraps by definition.
    std::uint32_t seed = 99;
    for (int x = 0; x < kW; ++x) {
        seed = seed * 1103515245u + 12345u;
        std::uint32_t p = seed ^ (seed >> 13);
        if (x % 5 == 0) p = (p & 0xFF000000u) | 0x00FF00u;  // key colour now and then
        if (x % 7 == 0) p |= 0xFF000000u;
        // This step comes last and therefore wins over the opaque one. Pixel 0 meets all three
        // conditions and ends as 0x0000FF00, the key colour with no alpha; pixel 35 is the key
        // colour and opaque.
        if (x % 11 == 0) p &= 0x00FFFFFFu;
        tbx::WritePixel(from.pixels(), x, 0, p);
    }
    for (int mode : {tbx::graphicsModeStraightAlpha, tbx::transparent}) {
        World fast(kW, 1);
        World slow(kW, 1);
        for (int x = 0; x < kW; ++x) {
            // Both destinations start with the same pixels, different in each column and with
            // alpha 0x80, so a wrong column or a lost alpha shows in the comparison.
            const std::uint32_t under = 0x80000000u | (0x010203u * static_cast<std::uint32_t>(x * 5));
            tbx::WritePixel(fast.pixels(), x, 0, under);
            tbx::WritePixel(slow.pixels(), x, 0, under);
        }
        const tbx::RGBColor green{0, 65535, 0};
        Rect r = MakeRect(0, 0, kW, 1);
        {
            // `slow` was made last and its port is current, so `fast` is made current just for its
            // own copy. When the scope ends the port changes back, and the back colour must be set
            // once more for the second route.
            tbx::ScopedPort at(fast.port());
            tbx::RGBBackColor(&green);
            tbx::CopyBits(from.pixels(), fast.pixels(), &r, &r, mode, nullptr);
        }
        tbx::ImageDescriptionHandle desc = nullptr;
        tbx::MakeImageDescriptionForPixMap(tbx::GetGWorldPixMap(from.get()), &desc);
        tbx::RGBBackColor(&green);
        tbx::FDecompressImage(tbx::GetGWorldPixMap(from.get()), desc, tbx::GetGWorldPixMap(slow.port()), nullptr, nullptr,
                              mode, nullptr, tbx::codecNormalQuality);
        // The description belongs to this test and is made anew for each mode, so it is released
        // on each turn of the loop.
        tbx::DisposeImageDescription(desc);
        // Whole 32-bit pixels are compared here, alpha included, where `At` gives only the colour.
        for (int x = 0; x < kW; ++x)
            EXPECT_EQ(tbx::ReadPixel(fast.pixels(), x, 0), tbx::ReadPixel(slow.pixels(), x, 0)) << "mode " << mode << " x " << x;
    }
    // Stretched, against the per-pixel rules a black mask (keeping all of
    // the source) leads the copy through.
    constexpr int kWide = 2 * kW + 3;
    // The stretch goes from 37 columns to 77, which is not a whole multiple, so some source
    // columns are repeated twice and others three times. Both routes must choose the same ones.
    tbx::ScopedGWorld black(MakeRect(0, 0, kW, 1), 32);
    for (int x = 0; x < kW; ++x) tbx::WritePixel(black.pixels(), x, 0, 0xFF000000u);
    for (int mode : {tbx::graphicsModeStraightAlpha, tbx::transparent, tbx::srcCopy}) {
        World fast(kWide, 2);
        World slow(kWide, 2);
        for (int v = 0; v < 2; ++v)
            for (int x = 0; x < kWide; ++x) {
                const std::uint32_t under = 0x80000000u | (0x030201u * static_cast<std::uint32_t>(x * 3 + v));
                tbx::WritePixel(fast.pixels(), x, v, under);
                tbx::WritePixel(slow.pixels(), x, v, under);
            }
        const tbx::RGBColor green{0, 65535, 0};
        tbx::RGBBackColor(&green);
        Rect r = MakeRect(0, 0, kW, 1);
        Rect d = MakeRect(0, 0, kWide, 2);
        tbx::CopyBits(from.pixels(), fast.pixels(), &r, &d, mode, nullptr);
        tbx::CopyDeepMask(from.pixels(), black.pixels(), slow.pixels(), &r, &r, &d, mode, nullptr);
        for (int v = 0; v < 2; ++v)
            for (int x = 0; x < kWide; ++x)
                EXPECT_EQ(tbx::ReadPixel(fast.pixels(), x, v), tbx::ReadPixel(slow.pixels(), x, v))
                    << "stretched, mode " << mode << " at " << x << "," << v;
    }
    // Puts white back as the back colour. If green stayed, a later plain copy into the same port
    // would paint its white source pixels green.
    const tbx::RGBColor white{65535, 65535, 65535};
    tbx::RGBBackColor(&white);
}

TEST(CopyModes, ModeSumsFollowOneRule) {
    using tbx::DecodeTransferMode;
    using tbx::TransferOp;
    // 36 turns on the second field and 64 the third, each on top of a base mode. The base 32 is
    // the blend, so 32 + 36 is a blend with the second field set.
    EXPECT_EQ(DecodeTransferMode(0 + 36), (tbx::TransferMode{TransferOp::Copy, true}));
    EXPECT_EQ(DecodeTransferMode(32 + 36), (tbx::TransferMode{TransferOp::Blend, true}));
    EXPECT_EQ(DecodeTransferMode(64 + 36), (tbx::TransferMode{TransferOp::Copy, true, true}));
    // A mode of the table stays itself: 2 + 36 is subOver.
    EXPECT_EQ(DecodeTransferMode(2 + 36), (tbx::TransferMode{TransferOp::SubOver}));
    EXPECT_EQ(DecodeTransferMode(64 + 1), (tbx::TransferMode{TransferOp::Or, false, true}));
    // Under alpha only the blend weight of the rest counts.
    tbx::TransferMode straight;
    // With 256 added, 36 leaves no trace, but the blend's 32 survives as the weighting. So 32 + 36
    // + 256 = 324 reads the same as 260.
    straight.alpha = tbx::AlphaKind::Straight;
    EXPECT_EQ(DecodeTransferMode(256), straight);
    EXPECT_EQ(DecodeTransferMode(0 + 36 + 256), straight);
    tbx::TransferMode weighted = straight;
    weighted.alphaWeighted = true;
    EXPECT_EQ(DecodeTransferMode(260), weighted);
    EXPECT_EQ(DecodeTransferMode(32 + 36 + 256), weighted);
    tbx::TransferMode preBlack;
    preBlack.alpha = tbx::AlphaKind::PreBlack;
    EXPECT_EQ(DecodeTransferMode(258), preBlack);
    // A number below zero is no error: it falls back to the default mode, as does one that fits no
    // sum.
    EXPECT_EQ(DecodeTransferMode(-5), tbx::TransferMode{});
    EXPECT_EQ(DecodeTransferMode(90), tbx::TransferMode{});  // no reading: a plain copy
}

TEST(CopyModes, StretchingTakesTheNearestPixel) {
    tbx::ScopedGWorld from(MakeRect(0, 0, 2, 2), 32);
    tbx::WritePixel(from.pixels(), 0, 0, 0xFFFF0000u);
    tbx::WritePixel(from.pixels(), 1, 0, 0xFF00FF00u);
    tbx::WritePixel(from.pixels(), 0, 1, 0xFF0000FFu);
    tbx::WritePixel(from.pixels(), 1, 1, 0xFF000000u);
    World to(4, 4);
    Rect s = MakeRect(0, 0, 2, 2);
    Rect d = MakeRect(0, 0, 4, 4);
    tbx::CopyBits(from.pixels(), to.pixels(), &s, &d, tbx::srcCopy, nullptr);
    // Destination column h reads source column h × 2 / 4, rounded down: 0, 0, 1, 1, and rows go
    // the same way. No mixed colours appear, as they would with smoothing.
    const std::uint32_t expect[4][4] = {{0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00},
                                        {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00},
                                        {0x0000FF, 0x0000FF, 0x000000, 0x000000},
                                        {0x0000FF, 0x0000FF, 0x000000, 0x000000}};
    for (int v = 0; v < 4; ++v)
        for (int h = 0; h < 4; ++h) EXPECT_EQ(to.At(h, v), expect[v][h]) << h << "," << v;
    // Shrinking back takes one pixel of each 2 × 2 block.
    World small(2, 2);
    tbx::CopyBits(to.pixels(), small.pixels(), &d, &s, tbx::srcCopy, nullptr);
    EXPECT_EQ(small.At(0, 0), 0xFF0000u);
    EXPECT_EQ(small.At(1, 1), 0x000000u);
}

TEST(CopyModes, MaskRegionLimitsTheCopy) {
    tbx::ScopedGWorld from(MakeRect(0, 0, 4, 4), 32);
    tbx::FillPixMap(from.pixels(), 0xFF000000u);
    World to(4, 4);
    tbx::RgnHandle mask = tbx::NewRgn();
    // The sides are left, top, right, bottom, with right and bottom left out, so the region holds
    // just the pixels (1, 1) and (2, 1). The count below shows that nothing else was painted.
    tbx::SetRectRgn(mask, 1, 1, 3, 2);
    Rect r = MakeRect(0, 0, 4, 4);
    tbx::CopyBits(from.pixels(), to.pixels(), &r, &r, tbx::srcCopy, mask);
    EXPECT_EQ(to.Count(kBlack), 2);
    EXPECT_EQ(to.At(1, 1), kBlack);
    EXPECT_EQ(to.At(2, 1), kBlack);
    tbx::DisposeRgn(mask);
}

TEST(CopyModes, NativeRegionOfAToolboxRegionLimitsADeviceCopy) {
    tbx::ScopedGWorld from(MakeRect(0, 0, 4, 4), 32);
    tbx::FillPixMap(from.pixels(), 0xFF000000u);
    World to(4, 4);
    // Two separate pixels: the native region keeps the region's shape, not
    // its bounding box.
    tbx::RgnHandle a = tbx::NewRgn();
    tbx::RgnHandle b = tbx::NewRgn();
    tbx::SetRectRgn(a, 0, 0, 1, 1);
    tbx::SetRectRgn(b, 3, 2, 4, 3);
    tbx::UnionRgn(a, b, a);
    // Counted before the conversion, to show that it makes exactly one native object and that
    // deleting this object brings the count back.
    const int live = tbx::LiveGdiObjectCount();
    tbx::HRGN native = tbx::MacRegionToNativeRegion(a);
    // Both toolbox regions go away before the native one is used, so it has to hold its own copy
    // of the shape.
    tbx::DisposeRgn(a);
    tbx::DisposeRgn(b);
    EXPECT_EQ(tbx::LiveGdiObjectCount(), live + 1);
    tbx::HDC dc = tbx::GetPortHDC(to.port());
    EXPECT_EQ(tbx::SelectClipRgn(dc, native), tbx::COMPLEXREGION);
    // The source is all black and the key is green, so the key holds nothing back and only the
    // clip can limit the copy.
    EXPECT_TRUE(tbx::TransparentBlt(dc, 0, 0, 4, 4, tbx::GetPortHDC(from.get()), 0, 0, 4, 4, tbx::RGB(0, 255, 0)));
    EXPECT_EQ(to.Count(kBlack), 2);
    EXPECT_EQ(to.At(0, 0), kBlack);
    EXPECT_EQ(to.At(3, 2), kBlack);
    // The clip is taken off before its region is deleted, so the device context is not left with a
    // clip for the checks that follow.
    tbx::SelectClipRgn(dc, nullptr);
    EXPECT_TRUE(tbx::DeleteObject(native));
    EXPECT_EQ(tbx::LiveGdiObjectCount(), live);
    // No region: an empty native one.
    tbx::HRGN none = tbx::MacRegionToNativeRegion(nullptr);
    EXPECT_EQ(tbx::SelectClipRgn(dc, none), tbx::NULLREGION);
    tbx::SelectClipRgn(dc, nullptr);
    tbx::DeleteObject(none);
}

TEST(CopyModes, DeepMaskMixesByGreyLevel) {
    tbx::ScopedGWorld from(MakeRect(0, 0, 3, 1), 32);
    tbx::FillPixMap(from.pixels(), 0xFF000000u);
    tbx::ScopedGWorld mask(MakeRect(0, 0, 3, 1), 32);
    tbx::WritePixel(mask.pixels(), 0, 0, 0xFF000000u);
    tbx::WritePixel(mask.pixels(), 1, 0, 0xFFFFFFFFu);
    tbx::WritePixel(mask.pixels(), 2, 0, 0xFF808080u);
    World to(3, 1);
    Rect r = MakeRect(0, 0, 3, 1);
    tbx::CopyDeepMask(from.pixels(), mask.pixels(), to.pixels(), &r, &r, &r, tbx::srcCopy, nullptr);
    // Black in the mask takes the source, white keeps the destination, and grey mixes by its
    // level: black over white under 0x80 leaves 255 × 128 / 255 = 128, or 0x80.
    EXPECT_EQ(to.At(0, 0), kBlack);
    EXPECT_EQ(to.At(1, 0), kWhite);
    EXPECT_EQ(to.At(2, 0), 0x808080u);
}

TEST(CopyModes, CopiesStayInsideBothPixMaps) {
    // A source whose every pixel differs from the others and from white.
    tbx::ScopedGWorld from(MakeRect(0, 0, 4, 4), 32);
    // The column goes into red and the row into green, so a misplaced pixel tells where it came
    // from: (2, 3) is 0x80C020. The constant blue of 0x20 keeps every pixel different from white.
    const auto source = [](int h, int v) { return static_cast<std::uint32_t>((h * 0x40) << 16 | (v * 0x40) << 8 | 0x20); };
    for (int v = 0; v < 4; ++v)
        for (int h = 0; h < 4; ++h) tbx::WritePixel(from.pixels(), h, v, 0xFF000000u | source(h, v));
    const tbx::RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    // The transparent copy below keys on the back colour. As no source pixel is white, each one
    // inside both maps must be copied.
    tbx::RGBBackColor(&white);
    World to(4, 4);
    const auto fresh = [&] { tbx::FillPixMap(to.pixels(), 0xFFFFFFFFu); };
    // The destination as expected: `copied(h, v)` gives a pixel's colour,
    // or white where nothing lands.
    const auto expect = [&](const char* what, const std::function<std::uint32_t(int, int)>& copied) {
        for (int v = 0; v < 4; ++v)
            for (int h = 0; h < 4; ++h)
                EXPECT_EQ(to.At(h, v), copied(h, v)) << what << " at " << h << "," << v;
    };

    // Rectangles far beyond both: only what lies inside both moves, in place.
    fresh();
    // The two rectangles are equal, so nothing is scaled or moved. Their start must be cut off on
    // both sides together; cutting one alone would shift the pixels.
    Rect s = MakeRect(-30000, -30000, 2, 2);
    Rect d = MakeRect(-30000, -30000, 2, 2);
    tbx::CopyBits(from.pixels(), to.pixels(), &s, &d, tbx::srcCopy, nullptr);
    expect("far corner", [&](int h, int v) { return h < 2 && v < 2 ? source(h, v) : kWhite; });

    // A source reaching far past its pixels, moved by two: its last two
    // rows and columns land at the destination's corner.
    fresh();
    // Both rectangles are 31998 on a side, so this is a move by two without stretching, although
    // the source rectangle goes far past its four columns.
    Rect s2 = MakeRect(2, 2, 32000, 32000);
    Rect d2 = MakeRect(0, 0, 31998, 31998);
    tbx::CopyBits(from.pixels(), to.pixels(), &s2, &d2, tbx::transparent, nullptr);
    expect("far reach", [&](int h, int v) { return h < 2 && v < 2 ? source(h + 2, v + 2) : kWhite; });

    // Stretched over 30003 x 4 from (-3, -3): the destination's first row
    // is the stretch's last, all of it from the source's first column and
    // last row, blended over white as one pixel would be.
    fresh();
    Rect s3 = MakeRect(0, 0, 4, 4);
    // Destination row 0 is the fourth of the four stretched rows and reads source row 3. Columns 0
    // to 3 are steps 3 to 6 of 30003, and 6 × 4 / 30003 rounds down to 0, so all of them read
    // source column 0.
    Rect d3 = MakeRect(-3, -3, 30000, 1);
    const std::uint32_t blended = Combine(source(0, 3), kWhite, tbx::blend);
    tbx::CopyBits(from.pixels(), to.pixels(), &s3, &d3, tbx::blend, nullptr);
    expect("stretched", [&](int, int v) { return v == 0 ? blended : kWhite; });

    // No source or no destination: nothing moves.
    fresh();
    tbx::CopyBits(nullptr, to.pixels(), &s3, &d3, tbx::srcCopy, nullptr);
    expect("no source", [](int, int) { return kWhite; });
    // With no destination there is nothing to look at but the source, which must still hold its
    // own pixels.
    tbx::CopyBits(from.pixels(), nullptr, &s3, &d3, tbx::srcCopy, nullptr);
    for (int v = 0; v < 4; ++v)
        for (int h = 0; h < 4; ++h) EXPECT_EQ(tbx::ReadPixel(from.pixels(), h, v) & 0xFFFFFF, source(h, v));
}

TEST(CopyModes, CopyWithinOnePixMapReadsTheOriginal) {
    World w(6, 1);
    for (int x = 0; x < 6; ++x) tbx::WritePixel(w.pixels(), x, 0, 0xFF000000u | (x * 0x10));
    Rect s = MakeRect(0, 0, 4, 1);
    Rect d = MakeRect(2, 0, 6, 1);
    // The ranges overlap in columns 2 and 3. Copying from left to right in place would overwrite
    // column 2 with 0 before column 4 reads it, and give 0 there where 0x20 is expected.
    tbx::CopyBits(w.pixels(), w.pixels(), &s, &d, tbx::srcCopy, nullptr);
    for (int x = 2; x < 6; ++x) EXPECT_EQ(w.At(x, 0), static_cast<std::uint32_t>((x - 2) * 0x10)) << x;
}

TEST(CopyModes, CopyIntoTheCurrentPortObeysItsClip) {
    tbx::ScopedGWorld from(MakeRect(0, 0, 4, 4), 32);
    tbx::FillPixMap(from.pixels(), 0xFF000000u);
    World to(4, 4);
    // The clip goes to the port of `to`, which is current once made. With no mask region given,
    // the clip alone cuts the copy to two columns of four rows, eight pixels.
    tbx::ClipRect(MakeRect(0, 0, 2, 4));
    Rect r = MakeRect(0, 0, 4, 4);
    tbx::CopyBits(from.pixels(), to.pixels(), &r, &r, tbx::srcCopy, nullptr);
    EXPECT_EQ(to.Count(kBlack), 8);
}

TEST(CopyModes, BetweenDepths) {
    tbx::ScopedGWorld from(MakeRect(0, 0, 2, 1), 32);
    tbx::WritePixel(from.pixels(), 0, 0, 0xFFFF0000u);
    tbx::WritePixel(from.pixels(), 1, 0, 0xFF336699u);
    for (int depth : {8, 16}) {
        World to(2, 1, depth);
        Rect r = MakeRect(0, 0, 2, 1);
        tbx::CopyBits(from.pixels(), to.pixels(), &r, &r, tbx::srcCopy, nullptr);
        EXPECT_EQ(to.At(0, 0), 0xFF0000u) << depth;
        // 0x33, 0x66, 0x99 is in the palette's cube; in 5-5-5 it loses its low bits.
        EXPECT_EQ(to.At(1, 0), depth == 8 ? 0x336699u : 0x31639Cu) << depth;
        // Going back to 32 bits cannot restore lost bits, so only red, exact at both depths, is
        // compared. Alpha must come back as 255, although it was not stored on the way.
        World back(2, 1);
        tbx::CopyBits(to.pixels(), back.pixels(), &r, &r, tbx::srcCopy, nullptr);
        EXPECT_EQ(back.At(0, 0), 0xFF0000u);
        EXPECT_EQ(back.Alpha(0, 0), 255u);
    }
}

// The copies' inline shortcut for a plain copy gives what the mode's rule
// gives, for every mode, depth and colour pair (random pixels).
TEST(CopyModes, PlainCopyShortcutGivesWhatTheRuleGives) {
    namespace raster = tbx::raster;
    std::uint32_t seed = 53;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed ^ (seed >> 15);
    };
    const tbx::RGBColor black{0, 0, 0};
    const tbx::RGBColor white{65535, 65535, 65535};
    const tbx::RGBColor red{65535, 0, 0};
    const tbx::RGBColor teal{0, 32768, 32768};
    const raster::ModeColors pairs[] = {{black, white, teal, red}, {red, white, teal, black}, {black, teal, red, white}};
    int shortcuts = 0;
    for (const int depth : {8, 16, 32})
        for (const raster::ModeColors& colors : pairs)
            for (int mode = 0; mode < 320; ++mode) {
                // The context is prepared once for each depth, mode and colour set, and then used
                // for 16 pixel pairs. The modes up to 319 take in sums and alpha modes as well as
                // numbers with no reading.
                const raster::PixelContext c = raster::PrepareContext(depth, tbx::DecodeTransferMode(mode), colors);
                shortcuts += c.plainCopy;
                for (int n = 0; n < 16; ++n) {
                    const std::uint32_t src = next();
                    // The destination is turned into the depth's own pixel form, while the source
                    // stays as 32-bit ARGB, the form in which both functions take it.
                    const std::uint32_t dst = raster::NativeOfArgb(depth, next());
                    ASSERT_EQ(raster::CombinePixel(c, src, dst), raster::CombinePixelByRule(c, src, dst))
                        << "depth " << depth << " mode " << mode;
                }
            }
    // Guards against an empty success: if no context took the shortcut, the comparisons above
    // would say nothing about it.
    EXPECT_GT(shortcuts, 0);
}

}  // namespace

// The rows of several rectangles, each row's pieces merged: what overlaps,
// nests or touches is one span, what lies apart stays apart, and rows
// between rectangles are left out.
TEST(CopyModes, RowsOfRectanglesMergeWhereTheyMeet) {
    namespace raster = tbx::raster;
    struct Case {
        const char* what;
        std::vector<Rect> rects;
        std::vector<raster::Span> spans;  // y, x0, x1
    };
    // Spans are expected by row and then from left to right, whatever the order of the rectangles;
    // x1 is just past the last pixel. In "staggered", row 1 has the pieces 0–3, 2–5 and 6–7: the
    // first two overlap and become 0–5, and the gap at 5 keeps the third apart. Rectangles without
    // width or height add no span.
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {MakeRect(2, 1, 5, 3)}, {{1, 2, 5}, {2, 2, 5}}},
        {"overlapping", {MakeRect(0, 0, 4, 1), MakeRect(2, 0, 6, 1)}, {{0, 0, 6}}},
        {"nested", {MakeRect(0, 0, 8, 2), MakeRect(2, 1, 4, 2)}, {{0, 0, 8}, {1, 0, 8}}},
        {"touching", {MakeRect(4, 0, 6, 1), MakeRect(0, 0, 4, 1)}, {{0, 0, 6}}},
        {"apart", {MakeRect(5, 0, 7, 1), MakeRect(0, 0, 2, 1)}, {{0, 0, 2}, {0, 5, 7}}},
        {"rows apart", {MakeRect(0, 4, 2, 5), MakeRect(0, 0, 2, 1)}, {{0, 0, 2}, {4, 0, 2}}},
        {"staggered", {MakeRect(0, 0, 3, 2), MakeRect(2, 1, 5, 3), MakeRect(6, 1, 7, 2)},
         {{0, 0, 3}, {1, 0, 5}, {1, 6, 7}, {2, 2, 5}}},
        {"empty ones", {MakeRect(3, 0, 3, 4), MakeRect(0, 2, 2, 2)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const raster::Spans spans = raster::MergedRowSpans(c.rects);
        // Stops this test if the counts differ, since the loop below uses one index for both lists
        // and would run past the end of the shorter one.
        ASSERT_EQ(spans.size(), c.spans.size());
        for (std::size_t k = 0; k < spans.size(); ++k) {
            EXPECT_EQ(spans[k].y, c.spans[k].y) << k;
            EXPECT_EQ(spans[k].x0, c.spans[k].x0) << k;
            EXPECT_EQ(spans[k].x1, c.spans[k].x1) << k;
        }
    }
}

}  // namespace copy_modes_test
