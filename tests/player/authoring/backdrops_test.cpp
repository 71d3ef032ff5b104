// Backdrop pictures: a filled slot is stretched over the destination in the
// current port, through the clip; an id outside the slots or an empty slot
// draws nothing and answers false; the editor's two backdrops load from
// the interface folder and keep to the window background's tone.
#include "player/authoring/commands/backdrops.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "player/model/interface_resources.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "support/player/temp_dir.h"

namespace backdrops_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

constexpr std::uint32_t kMarker = 0xFF123456;
// The 2 × 2 picture: top-left, top-right, bottom-left, bottom-right.
constexpr std::uint32_t kQuadrants[4] = {0xFFCC0000, 0xFF00CC00, 0xFF0000CC, 0xFFCCCC00};
constexpr std::int16_t kFilledSlot = 2;

class BackdropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        lv6::DisposeBackdropPictures();
        ASSERT_TRUE(destination.valid());
        tbx::FillPixMap(destination.pixels(), kMarker);
        lv6::Offscreen& slot = lv6::BackdropPictures[kFilledSlot];
        ASSERT_TRUE(lv6::NewOffscreen(slot, MakeRect(0, 0, 2, 2), 32));
        for (int k = 0; k < 4; ++k) tbx::WritePixel(slot.pixMap(), k % 2, k / 2, kQuadrants[k]);
    }
    void TearDown() override {
        lv6::DisposeBackdropPictures();
        lv6::UnloadInterfaceResources();
    }

    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(destination.pixels(), h, v); }
    // Pixels of the destination no longer the marker.
    int Changed() const {
        int changed = 0;
        for (int v = 0; v < 80; ++v)
            for (int h = 0; h < 100; ++h) changed += At(h, v) != kMarker;
        return changed;
    }

    tbx::ScopedGWorld destination{MakeRect(0, 0, 100, 80), 32};
    tbx::ScopedPort port{destination.get()};
};

TEST_F(BackdropsTest, NothingToDrawAnswersFalse) {
    // -1 is "none"; 5 and beyond are no slot (nor is any other negative
    // id); slot 3 is empty while slot 2 is filled.
    for (const std::int16_t id : {-1, -2, 3, 5, 32767}) {
        SCOPED_TRACE(id);
        const Rect clip = MakeRect(0, 0, 100, 80);
        EXPECT_FALSE(lv6::DrawBackdropPicture(id, MakeRect(0, 0, 100, 80), nullptr));
        EXPECT_FALSE(lv6::DrawBackdropPicture(id, MakeRect(0, 0, 100, 80), &clip));
        EXPECT_EQ(Changed(), 0);
    }
}

TEST_F(BackdropsTest, StretchesThePictureOverTheDestination) {
    ASSERT_TRUE(lv6::DrawBackdropPicture(kFilledSlot, MakeRect(10, 10, 90, 70), nullptr));
    EXPECT_EQ(At(20, 20), kQuadrants[0]);
    EXPECT_EQ(At(80, 20), kQuadrants[1]);
    EXPECT_EQ(At(20, 60), kQuadrants[2]);
    EXPECT_EQ(At(80, 60), kQuadrants[3]);
    // Exactly the destination, and the port it drew into stays current.
    EXPECT_EQ(Changed(), 80 * 60);
    EXPECT_EQ(tbx::GetPort(), destination.get());
}

TEST_F(BackdropsTest, TheClipMasksTheCopy) {
    const Rect clip = MakeRect(0, 0, 50, 40);
    ASSERT_TRUE(lv6::DrawBackdropPicture(kFilledSlot, MakeRect(10, 10, 90, 70), &clip));
    // The picture keeps its stretched place; only the clipped part shows.
    EXPECT_EQ(At(20, 20), kQuadrants[0]);
    EXPECT_EQ(At(49, 39), kQuadrants[0]);
    EXPECT_EQ(At(80, 20), kMarker);
    EXPECT_EQ(At(80, 60), kMarker);
    EXPECT_EQ(Changed(), 40 * 30);
}

TEST_F(BackdropsTest, AClipOffTheDestinationDrawsNothingYetAnswersTrue) {
    const Rect clip = MakeRect(92, 72, 100, 80);
    EXPECT_TRUE(lv6::DrawBackdropPicture(kFilledSlot, MakeRect(10, 10, 90, 70), &clip));
    EXPECT_EQ(Changed(), 0);
}

TEST_F(BackdropsTest, TheEditorsBackdropsLoadIntoSlotsZeroAndOneInTheBackgroundsTone) {
    const std::string folder = std::string(LV6_RUNTIME_DIR) + "/Modules/Interface";
    ASSERT_EQ(lv6::LoadBackdropPicturesFrom(folder), 2);
    ASSERT_TRUE(lv6::LoadThemeColors(folder + "/TeskThemeColors.pct"));
    const tbx::RGBColor tone = lv6::ThemeColor(36);
    for (const std::int16_t id : {0, 1}) {
        SCOPED_TRACE(id);
        const lv6::Offscreen& picture = lv6::BackdropPictures[static_cast<std::size_t>(id)];
        ASSERT_TRUE(picture);
        const Rect b = picture.world->portRect;
        ASSERT_GE(b.right - b.left, 32);
        ASSERT_GE(b.bottom - b.top, 32);
        // Quiet: every pixel within a few levels of the background, and not
        // one flat colour.
        int farthest = 0;
        bool varies = false;
        const std::uint32_t first = tbx::ReadPixel(picture.pixMap(), b.left, b.top);
        for (int v = b.top; v < b.bottom; ++v)
            for (int h = b.left; h < b.right; ++h) {
                const std::uint32_t p = tbx::ReadPixel(picture.pixMap(), h, v);
                varies |= p != first;
                farthest = std::max({farthest, std::abs(static_cast<int>((p >> 16) & 255) - (tone.red >> 8)),
                                     std::abs(static_cast<int>((p >> 8) & 255) - (tone.green >> 8)),
                                     std::abs(static_cast<int>(p & 255) - (tone.blue >> 8))});
            }
        EXPECT_LE(farthest, 12);
        EXPECT_TRUE(varies);
    }
    // The filled slot past them is left alone; a folder without the
    // pictures loads none and keeps what the slots hold.
    EXPECT_TRUE(lv6::BackdropPictures[kFilledSlot]);
    const lv6::Offscreen kept = lv6::BackdropPictures[0];
    lv6test::TempDir empty;
    EXPECT_EQ(lv6::LoadBackdropPicturesFrom(empty.path()), 0);
    EXPECT_EQ(lv6::BackdropPictures[0].world, kept.world);
}

}  // namespace
}  // namespace backdrops_test
