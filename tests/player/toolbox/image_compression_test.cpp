/*
 * Checks fixed-point and matrix arithmetic against hand-worked points, then uses such matrices to
 * place small pictures through the decompression calls. A decompression test paints an offscreen
 * source, builds an image description from its pixel map, maps a source rectangle to its place and
 * reads single pixels back from a World. The shared 4 × 2 picture gives each pixel its own colour,
 * so a pixel that lands in the wrong place shows up as a mismatch.
 */
#include "player/toolbox/image_compression.h"

#include <gtest/gtest.h>

#include <memory>

#include "drawing_fixture.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/pen.h"

// Its own namespace: the toolbox's tests are compiled as one batch.
namespace image_compression_test {

namespace {

using drawtest::kWhite;
using drawtest::World;
using tbx::MakeRect;
using tbx::Rect;

// A 4 × 2 picture with a distinct colour per pixel.
tbx::ScopedGWorld* MakeSource() {
    // The caller owns the returned world; the tests that use it wrap it in a unique_ptr.
    auto* w = new tbx::ScopedGWorld(MakeRect(0, 0, 4, 2), 32);
    // Red grows with the column and blue with the row: column 2, row 1 gives 0xFF300080. No colour
    // is white, so a painted pixel can be told from the background.
    for (int v = 0; v < 2; ++v)
        for (int h = 0; h < 4; ++h) tbx::WritePixel(w->pixels(), h, v, 0xFF000000u | (0x10 * (h + 1)) << 16 | (0x40 * (v + 1)));
    return w;
}

// Repeats the formula of MakeSource without the alpha byte, since values read back are compared
// with the top byte clear. The two must change together.
std::uint32_t ColorAt(int h, int v) { return (0x10u * (h + 1)) << 16 | (0x40u * (v + 1)); }

TEST(Matrices, FixedPointAndMatrixBuilding) {
    // Fixed values carry 16 fraction bits, so one half is 0x8000.
    EXPECT_EQ(tbx::FixRatio(1, 2), 0x8000);
    EXPECT_EQ(tbx::FixRatio(-3, 1), -3 * tbx::fixed1);
    // 2.6 comes back as 3: the round trip rounds to nearest, where truncation would give 2.
    EXPECT_EQ(tbx::Fix2Long(tbx::X2Fix(2.6)), 3);
    tbx::MatrixRecord m;
    Rect s = MakeRect(0, 0, 10, 20);
    Rect d = MakeRect(100, 50, 120, 60);
    // The map scales x by 20/10 and y by 10/20, then moves to (100, 50), so (10, 20) goes to (10 ×
    // 2 + 100, 20 × 0.5 + 50) = (120, 60).
    tbx::RectMatrix(&m, &s, &d);
    double x = 0, y = 0;
    tbx::TransformPoint(&m, 10, 20, &x, &y);
    EXPECT_DOUBLE_EQ(x, 120);
    EXPECT_DOUBLE_EQ(y, 60);
    tbx::TransformPoint(&m, 0, 0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 100);
    EXPECT_DOUBLE_EQ(y, 50);
    // Rotation about a point: 90 degrees takes right of the centre to below it.
    tbx::MatrixRecord r;
    tbx::SetIdentityMatrix(&r);
    tbx::RotateMatrix(&r, tbx::Long2Fix(90), tbx::Long2Fix(10), tbx::Long2Fix(10));
    // The point lies (5, 0) from the centre; with y growing downward the turn makes that (0, 5),
    // giving (10, 15).
    tbx::TransformPoint(&r, 15, 10, &x, &y);
    EXPECT_NEAR(x, 10, 1e-4);
    EXPECT_NEAR(y, 15, 1e-4);
    // Concatenation applies the first matrix, then the second.
    tbx::MatrixRecord shift;
    tbx::SetIdentityMatrix(&shift);
    tbx::TranslateMatrix(&shift, tbx::Long2Fix(5), 0);
    // The result replaces r. (10, 10) shifts to (15, 10) and then turns to (10, 15); in the other
    // order it would stay put as the centre and end at (15, 10).
    tbx::ConcatMatrix(&shift, &r);  // shift then rotate
    tbx::TransformPoint(&r, 10, 10, &x, &y);
    EXPECT_NEAR(x, 10, 1e-4);
    EXPECT_NEAR(y, 15, 1e-4);
    // Skew about a point moves x by skewX × (y − about).
    tbx::MatrixRecord k;
    tbx::SetIdentityMatrix(&k);
    // At y = 20 the shift is 0.5 × (20 − 10) = 5, and y itself is unchanged.
    tbx::SkewMatrix(&k, tbx::FixRatio(50, 100), 0, 0, tbx::Long2Fix(10));
    tbx::TransformPoint(&k, 0, 20, &x, &y);
    EXPECT_NEAR(x, 5, 1e-4);
    EXPECT_NEAR(y, 20, 1e-4);
    tbx::MatrixRecord inv;
    // m still holds the rectangle map built at the top of the test, so its inverse takes (120, 60)
    // back to (10, 20).
    EXPECT_TRUE(tbx::InverseMatrix(&m, &inv));
    tbx::TransformPoint(&inv, 120, 60, &x, &y);
    EXPECT_NEAR(x, 10, 1e-3);
    EXPECT_NEAR(y, 20, 1e-3);
}

TEST(Decompression, NinetyDegreeRotationLandsWhereItShould) {
    std::unique_ptr<tbx::ScopedGWorld> src(MakeSource());
    World dst(10, 10);
    tbx::ImageDescriptionHandle desc = nullptr;
    // ASSERT ends the test on failure, before desc is dereferenced below.
    ASSERT_EQ(tbx::MakeImageDescriptionForPixMap(tbx::GetGWorldPixMap(src->get()), &desc), tbx::noErr);
    EXPECT_EQ(desc->width, 4);
    EXPECT_EQ(desc->height, 2);
    // The 4 × 2 picture placed at (3, 4), then turned 90 degrees about the
    // centre of its place (5, 5): it stands 2 wide and 4 tall at (4, 3).
    tbx::MatrixRecord m;
    Rect s = MakeRect(0, 0, 4, 2);
    Rect d = MakeRect(3, 4, 7, 6);
    tbx::RectMatrix(&m, &s, &d);
    tbx::RotateMatrix(&m, tbx::Long2Fix(90), tbx::Long2Fix(5), tbx::Long2Fix(5));
    ASSERT_EQ(tbx::FDecompressImage(tbx::GetGWorldPixMap(src->get()), desc, tbx::GetGWorldPixMap(dst.port()), &s, &m,
                                    tbx::srcCopy, nullptr, tbx::codecNormalQuality),
              tbx::noErr);
    // Worked from pixel centres: source (0, 0) is placed at (3.5, 4.5), which is (−1.5, −0.5) from
    // the centre. Turned, that is (0.5, −1.5), so it lands at (5.5, 3.5), in pixel (5, 3).
    EXPECT_EQ(dst.At(5, 3), ColorAt(0, 0));  // top-left pixel turns to the top-right
    EXPECT_EQ(dst.At(4, 3), ColorAt(0, 1));
    EXPECT_EQ(dst.At(5, 6), ColorAt(3, 0));
    EXPECT_EQ(dst.At(4, 6), ColorAt(3, 1));
    int painted = 0;
    for (int v = 0; v < 10; ++v)
        for (int h = 0; h < 10; ++h) painted += dst.At(h, v) != kWhite;
    // Eight is 4 × 2: the turn leaves no holes and paints nothing extra.
    EXPECT_EQ(painted, 8);
    tbx::DisposeImageDescription(desc);
}

TEST(Decompression, MaskCutsTheTransformedPictureAndAlphaBlends) {
    std::unique_ptr<tbx::ScopedGWorld> src(MakeSource());
    tbx::WritePixel(src->pixels(), 0, 0, 0x00FFFFFFu);  // a clear pixel
    World dst(8, 4);
    tbx::ImageDescriptionHandle desc = nullptr;
    tbx::MakeImageDescriptionForPixMap(tbx::GetGWorldPixMap(src->get()), &desc);
    tbx::MatrixRecord m;
    Rect s = MakeRect(0, 0, 4, 2);
    Rect d = MakeRect(0, 0, 8, 4);
    tbx::RectMatrix(&m, &s, &d);  // doubled
    tbx::RgnHandle mask = tbx::NewRgn();
    // The mask is in destination coordinates and keeps the left half, which source columns 0 and 1
    // fill once doubled.
    tbx::SetRectRgn(mask, 0, 0, 4, 4);
    tbx::FDecompressImage(tbx::GetGWorldPixMap(src->get()), desc, tbx::GetGWorldPixMap(dst.port()), nullptr, &m,
                          tbx::graphicsModeStraightAlpha, mask, tbx::codecNormalQuality);
    EXPECT_EQ(dst.At(0, 0), kWhite);  // clear source pixel
    // At twice the size, destination (2, 0) reads source (1, 0) and (3, 3) reads (1, 1).
    EXPECT_EQ(dst.At(2, 0), ColorAt(1, 0));
    EXPECT_EQ(dst.At(3, 3), ColorAt(1, 1));
    EXPECT_EQ(dst.At(4, 0), kWhite);  // cut by the mask
    tbx::DisposeRgn(mask);
    // Plain decompression from a source rectangle onto a rectangle.
    World plain(4, 2);
    // The single source pixel (2, 1) is stretched over the whole destination, so opposite corners
    // show the same colour.
    Rect one = MakeRect(2, 1, 3, 2);
    Rect to = MakeRect(0, 0, 4, 2);
    tbx::DecompressImage(tbx::GetGWorldPixMap(src->get()), desc, tbx::GetGWorldPixMap(plain.port()), &one, &to,
                         tbx::srcCopy, nullptr);
    EXPECT_EQ(plain.At(0, 0), ColorAt(2, 1));
    EXPECT_EQ(plain.At(3, 1), ColorAt(2, 1));
    // A description larger than the pixels is refused.
    desc->width = 100;
    // The pixels are only 4 wide. This check comes last because desc no longer describes them.
    EXPECT_EQ(tbx::DecompressImage(tbx::GetGWorldPixMap(src->get()), desc, tbx::GetGWorldPixMap(plain.port()), nullptr,
                                   nullptr, tbx::srcCopy, nullptr),
              tbx::codecBadDataErr);
    tbx::DisposeImageDescription(desc);
}

TEST(Decompression, HighAccuracyMixesNeighbours) {
    tbx::ScopedGWorld src(MakeRect(0, 0, 2, 1), 32);
    tbx::WritePixel(src.pixels(), 0, 0, 0xFF000000u);
    tbx::WritePixel(src.pixels(), 1, 0, 0xFFFFFFFFu);
    World dst(4, 1);
    tbx::ImageDescriptionHandle desc = nullptr;
    tbx::MakeImageDescriptionForPixMap(tbx::GetGWorldPixMap(src.get()), &desc);
    tbx::MatrixRecord m;
    Rect s = MakeRect(0, 0, 2, 1);
    Rect d = MakeRect(0, 0, 4, 1);
    tbx::RectMatrix(&m, &s, &d);
    // Destination pixel 1 has its centre at 1.5, or 0.75 in the source, between the source centres
    // 0.5 and 1.5. Nearest-pixel sampling would give plain black there, so a mixed shade shows
    // that neighbours are blended. The exact shade is left open.
    tbx::FDecompressImage(tbx::GetGWorldPixMap(src.get()), desc, tbx::GetGWorldPixMap(dst.port()), nullptr, &m,
                          tbx::srcCopy, nullptr, tbx::codecLosslessQuality);
    EXPECT_EQ(dst.At(0, 0), 0x000000u);
    EXPECT_NE(dst.At(1, 0), 0x000000u);
    EXPECT_NE(dst.At(1, 0), kWhite);
    EXPECT_EQ(dst.At(3, 0), kWhite);
    tbx::DisposeImageDescription(desc);
}

}  // namespace

}  // namespace image_compression_test
