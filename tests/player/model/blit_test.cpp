/*
 * Checks how pixels travel from one offscreen to another surface: with a key colour left out,
 * blended by alpha, through the device context, or not at all. The fixture makes a source of four
 * pixels that each follow a different rule, and a white destination, so one blit shows the rules
 * side by side. Failures show in the return value, the last error and the message boxes that the
 * inherited fixture records. A destination is filled with white again wherever an earlier result
 * would hide or change a later one.
 */
#include "player/model/blit.h"

#include <gtest/gtest.h>

#include "interface_fixture.h"
#include "player/model/file_paths.h"
#include "player/model/last_os_error.h"
#include "player/model/offscreens.h"
#include "player/model/picture_files.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gdi.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace blit_test {

namespace {

using drawfix::InterfaceTest;
using lv6::Offscreen;
using tbx::MakeRect;
using tbx::Rect;

// Drops the top byte, so a comparison sees colour only: 0xFFCC0000 and 0x00CC0000 both read as
// 0xCC0000.
std::uint32_t At(const Offscreen& o, int h, int v) { return tbx::ReadPixel(o.pixMap(), h, v) & 0xFFFFFF; }

class BlitTest : public InterfaceTest {
protected:
    // The base fixture is set up first and torn down last, so the offscreens live inside it. A
    // failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        InterfaceTest::SetUp();
        ASSERT_TRUE(lv6::NewOffscreen(src_, MakeRect(0, 0, 4, 1), 32));
        ASSERT_TRUE(lv6::NewOffscreen(dst_, MakeRect(0, 0, 4, 1), 32));
        tbx::WritePixel(src_.pixMap(), 0, 0, 0xFF00FF00u);  // key green
        tbx::WritePixel(src_.pixMap(), 1, 0, 0xFFCC0000u);
        tbx::WritePixel(src_.pixMap(), 2, 0, 0x800000CCu);  // half transparent blue
        tbx::WritePixel(src_.pixMap(), 3, 0, 0x00FFFFFFu);  // clear
        tbx::FillPixMap(dst_.pixMap(), 0xFFFFFFFFu);
    }
    void TearDown() override {
        // A blit leaves its destination as the current port, so the port is cleared before that
        // world is disposed of; otherwise the current port would point at a dead world.
        tbx::SetPort(nullptr);
        lv6::DisposeOffscreen(src_);
        lv6::DisposeOffscreen(dst_);
        InterfaceTest::TearDown();
    }
    Offscreen src_;
    Offscreen dst_;
    Rect all_ = MakeRect(0, 0, 4, 1);
};

TEST_F(BlitTest, OffscreenDepthsAndDisposal) {
    struct Case {
        std::int16_t depth;
        tbx::OSType format;
        int bits;
    };
    // The depth asked for is not always the depth given: 24 and 16 both end as 16 bits in the 555
    // format, and 0 gives 32 bits.
    for (const Case& c : {Case{24, tbx::k16LE555PixelFormat, 16}, Case{16, tbx::k16LE555PixelFormat, 16},
                          Case{32, tbx::k32BGRAPixelFormat, 32}, Case{8, tbx::k8IndexedPixelFormat, 8},
                          Case{0, tbx::k32BGRAPixelFormat, 32}}) {
        tbx::GWorldPtr world = nullptr;
        tbx::PixMapHandle pixels = nullptr;
        ASSERT_TRUE(lv6::NewOffscreen(&world, &pixels, MakeRect(-200, -200, 840, 680), c.depth)) << c.depth;
        EXPECT_EQ(lv6::LastOSError, 0);
        EXPECT_EQ((*pixels)->pixelFormat, c.format) << c.depth;
        EXPECT_EQ((*pixels)->pixelSize, c.bits);
        EXPECT_TRUE((*pixels)->locked);
        // The bounds keep their negative origin and are not moved to zero; the size here is 1040
        // by 880.
        EXPECT_EQ(world->portRect, MakeRect(-200, -200, 840, 680));
        lv6::DisposeOffscreen(&world, &pixels);
        EXPECT_EQ(world, nullptr);
        EXPECT_EQ(pixels, nullptr);
        lv6::DisposeOffscreen(&world, &pixels);  // already cleared: nothing
    }
    // An offscreen that cannot be made shows message 12.
    Offscreen bad;
    // Left and right are both 10, so the width is zero and no offscreen can be made.
    EXPECT_FALSE(lv6::NewOffscreen(bad, MakeRect(10, 10, 10, 20), 32));
    EXPECT_NE(lv6::LastOSError, 0);
    ASSERT_EQ(user_.boxes.size(), 1u);
    EXPECT_EQ(user_.boxes[0].caption, "Error");
    EXPECT_EQ(user_.boxes[0].icon, tbx::MessageIcon::Warning);
    EXPECT_FALSE(bad);
}

TEST_F(BlitTest, TransparentModeLeavesTheKeyColourOut) {
    // The colours are set on a third port, so the checks at the end prove that the blit carried
    // them over to the destination.
    tbx::GrafPort other(MakeRect(0, 0, 1, 1));
    tbx::SetPort(&other);
    const tbx::RGBColor red{65535, 0, 0};
    const tbx::RGBColor blue{0, 0, 65535};
    tbx::RGBForeColor(&red);
    tbx::RGBBackColor(&blue);
    EXPECT_TRUE(lv6::BlitImage(src_.world, dst_.world, &all_, &all_, lv6::kBlitTransparent, 0, nullptr));
    EXPECT_EQ(At(dst_, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(At(dst_, 1, 0), 0xCC0000u);
    EXPECT_EQ(At(dst_, 2, 0), 0x0000CCu);  // no blending: copied as it is
    // The destination is current, with the colours the port had before.
    EXPECT_EQ(tbx::GetPort(), dst_.world);
    tbx::RGBColor fore, back;
    tbx::GetForeColor(&fore);
    tbx::GetBackColor(&back);
    EXPECT_EQ(fore, red);
    EXPECT_EQ(back, blue);
}

// Blending needs both the sixth argument and AlphaOption. The first blit lacks the option and the
// last lacks the argument, so both copy the half transparent pixel as it stands.
TEST_F(BlitTest, AlphaCapableBlitsBlendWhenTheOptionIsOn) {
    EXPECT_TRUE(lv6::BlitImage(src_.world, dst_.world, &all_, &all_, lv6::kBlitTransparent, 1, nullptr));
    EXPECT_EQ(At(dst_, 2, 0), 0x0000CCu);  // option off: a keyed copy
    // Blending reads the destination, so white must be restored. Over the blue left by the first
    // blit the mixed red would be 0 and miss the range below.
    tbx::FillPixMap(dst_.pixMap(), 0xFFFFFFFFu);
    lv6::PlayerSettings.Set(lv6::settings::AlphaOption, std::uint8_t{1});
    EXPECT_TRUE(lv6::BlitImage(src_.world, dst_.world, &all_, &all_, lv6::kBlitTransparent, 1, nullptr));
    EXPECT_EQ(At(dst_, 1, 0), 0xCC0000u);
    const std::uint32_t mixed = At(dst_, 2, 0);
    // Red is 0 in the source and 255 in the destination, so alpha 0x80 leaves about 127, or 0x7F.
    // The range leaves room for rounding.
    EXPECT_GT(mixed >> 16, 0x70u);  // half white over half blue
    EXPECT_LT(mixed >> 16, 0x90u);
    EXPECT_EQ(At(dst_, 3, 0), 0xFFFFFFu);  // a clear pixel adds nothing
    // Not alpha-capable: the option changes nothing.
    tbx::FillPixMap(dst_.pixMap(), 0xFFFFFFFFu);
    EXPECT_TRUE(lv6::BlitImage(src_.world, dst_.world, &all_, &all_, lv6::kBlitTransparent, 0, nullptr));
    EXPECT_EQ(At(dst_, 2, 0), 0x0000CCu);
}

TEST_F(BlitTest, ModeFourCopiesNothingAndNullPortsFail) {
    // Copying nothing still counts as success: the result is true and no message appears.
    EXPECT_TRUE(lv6::BlitImage(src_.world, dst_.world, &all_, &all_, lv6::kBlitNone, 0, nullptr));
    EXPECT_EQ(At(dst_, 1, 0), 0xFFFFFFu);
    EXPECT_TRUE(user_.boxes.empty());
    // This port is made current to show that a failing call returns without switching ports, even
    // when the destination itself is valid.
    tbx::GrafPort other(MakeRect(0, 0, 1, 1));
    tbx::SetPort(&other);
    EXPECT_FALSE(lv6::BlitImage(nullptr, dst_.world, &all_, &all_, lv6::kBlitCopy, 0, nullptr));
    EXPECT_EQ(user_.boxes.size(), 1u);
    EXPECT_FALSE(lv6::BlitImage(src_.world, nullptr, &all_, &all_, lv6::kBlitCopy, 0, nullptr));
    EXPECT_EQ(user_.boxes.size(), 2u);
    EXPECT_EQ(tbx::GetPort(), &other);  // the current port stays
    EXPECT_EQ(At(dst_, 1, 0), 0xFFFFFFu);
}

TEST_F(BlitTest, PlainCopiesGoThroughTheDeviceContextUnlessMasked) {
    // The path depends on the call: equal sizes use BitBlt, different sizes use StretchBlt, and a
    // mask region keeps the copy off the device context. In this mode the key green is copied like
    // any other colour.
    EXPECT_TRUE(lv6::BlitImage(src_.world, dst_.world, &all_, &all_, lv6::kBlitCopy, 0, nullptr));
    EXPECT_EQ(lv6::LastGdiCopyPath(), lv6::GdiCopyPath::BitBlt);
    EXPECT_EQ(At(dst_, 0, 0), 0x00FF00u);
    Offscreen big;
    ASSERT_TRUE(lv6::NewOffscreen(big, MakeRect(0, 0, 8, 2), 32));
    Rect wide = MakeRect(0, 0, 8, 2);
    EXPECT_TRUE(lv6::BlitImage(src_.world, big.world, &all_, &wide, lv6::kBlitCopy, 0, nullptr));
    EXPECT_EQ(lv6::LastGdiCopyPath(), lv6::GdiCopyPath::StretchBlt);
    // Scaling 4 by 1 up to 8 by 2 makes each source pixel a 2 by 2 block, so column 3 shows source
    // column 1.
    EXPECT_EQ(At(big, 3, 1), 0xCC0000u);
    tbx::RgnHandle mask = tbx::NewRgn();
    // The region holds column 0 only. Column 3 was red after the stretch, so the white fill that
    // follows is what lets the last check see that it was left alone.
    tbx::SetRectRgn(mask, 0, 0, 1, 2);
    tbx::FillPixMap(big.pixMap(), 0xFFFFFFFFu);
    EXPECT_TRUE(lv6::BlitImage(src_.world, big.world, &all_, &wide, lv6::kBlitCopy, 0, mask));
    EXPECT_EQ(lv6::LastGdiCopyPath(), lv6::GdiCopyPath::None);
    EXPECT_EQ(At(big, 0, 0), 0x00FF00u);
    EXPECT_EQ(At(big, 3, 0), 0xFFFFFFu);
    tbx::DisposeRgn(mask);
    lv6::DisposeOffscreen(big);
    // The device copy declines the transparent mode.
    EXPECT_FALSE(lv6::GdiCopyBits(src_.world, dst_.world, &all_, &all_, tbx::transparent));
    EXPECT_FALSE(lv6::GdiCopyBits(nullptr, dst_.world, &all_, &all_, tbx::srcCopy));
}

TEST_F(BlitTest, DeviceCopiesFollowPortCoordinates) {
    // A stage with its origin at (-200, -200) copied to a window at (0, 0).
    Offscreen stage;
    ASSERT_TRUE(lv6::NewOffscreen(stage, MakeRect(-200, -200, -190, -190), 32));
    tbx::FillPixMap(stage.pixMap(), 0xFFFFFFFFu);
    // The pixel lies 5 right of and 5 below the stage's origin, so it must arrive at (5, 5) in the
    // window.
    tbx::WritePixel(stage.pixMap(), -195, -195, 0xFF123456u);
    tbx::GrafPort window(MakeRect(0, 0, 10, 10), true);
    ASSERT_TRUE(tbx::AttachPortPixels(&window, 32));
    ASSERT_TRUE(lv6::RegisterProgramWindow(&window));
    Rect from = MakeRect(-200, -200, -190, -190);
    Rect to = MakeRect(0, 0, 10, 10);
    EXPECT_TRUE(lv6::BlitImage(stage.world, &window, &from, &to, lv6::kBlitCopy, 0, nullptr));
    EXPECT_EQ(tbx::ReadPixel(window.pixMap, 5, 5) & 0xFFFFFF, 0x123456u);
    // The registered window is a local variable, so its registration has to end before the test
    // returns.
    lv6::UnregisterProgramWindow(&window);
    lv6::DisposeOffscreen(stage);
}

TEST_F(BlitTest, PictureFilesLoadByContentScaledIntoTheRectangle) {
    const std::string path = drawfix::WriteCells(dir_, "Skin.pct", 2, 4, 4);
    lv6::FSSpec spec;
    tbx::GWorldPtr world = nullptr;
    tbx::PixMapHandle pixels = nullptr;
    ASSERT_TRUE(lv6::LoadPictureFromPath(path, &world, &pixels, MakeRect(0, 0, 16, 8), &spec));
    EXPECT_EQ(spec.hostPath, path);
    EXPECT_EQ((*pixels)->pixelSize, 32);
    // The picture fills 16 columns with two cells, 8 columns each, so column 5 lies in the first
    // cell and column 13 in the second.
    EXPECT_EQ(tbx::ReadPixel(*pixels, 5, 3) & 0xFFFFFF, drawfix::kCellColors[0]);
    EXPECT_EQ(tbx::ReadPixel(*pixels, 13, 3) & 0xFFFFFF, drawfix::kCellColors[1]);
    // This also sets both pointers to null, which lets the checks below show that a failed load
    // stores no world.
    lv6::DisposeOffscreen(&world, &pixels);
    // Missing, and not a picture: false, nothing made.
    EXPECT_FALSE(lv6::LoadPictureFromPath(dir_ / "none.pct", &world, &pixels, MakeRect(0, 0, 4, 4), nullptr));
    EXPECT_EQ(world, nullptr);
    // The name ends like a picture's, so the refusal has to come from the bytes.
    const std::string text = dir_.Write("text.pct", "plain words");
    EXPECT_FALSE(lv6::LoadPictureFromPath(text, &world, &pixels, MakeRect(0, 0, 4, 4), nullptr));
    EXPECT_EQ(world, nullptr);
    EXPECT_NE(lv6::LastOSError, 0);
    // An offscreen that cannot be made: false with message 12.
    EXPECT_FALSE(lv6::LoadPictureFromPath(path, &world, &pixels, MakeRect(0, 0, 0, 0), nullptr));
    EXPECT_EQ(world, nullptr);
    // The count covers the whole test: the missing file and the text file showed no box, only the
    // failed offscreen did.
    EXPECT_EQ(user_.boxes.size(), 1u);
}

}  // namespace

}  // namespace blit_test
