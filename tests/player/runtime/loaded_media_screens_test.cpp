// The loaded-media table through the screen changes of a running
// scenario read from a packed file.

#include <gtest/gtest.h>

#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/run_control.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "screens_fixture.h"

namespace loaded_media_screens_test {
namespace {

using namespace screentest;

constexpr std::uint16_t kPictureMedia = 1;
// The alpha byte is part of the value because SlotPixel here compares all 32 bits. The picture's
// file does not hold this colour, so finding it proves that the picture was not read again.
constexpr std::uint32_t kMarker = 0xFF123456;

class LoadedMediaScreensTest : public ScreensTest {
protected:
    // The spare object of Away shows the picture of Home too.
    void LoadSharedPicture() {
        // By sharing the media with an object of Away, the change from Home to Away needs the same
        // picture on both sides.
        LoadScreens([](lv6test::TestScenario& s) {
            s.objects[kSpareObject].mediaId = kPictureMedia;
            s.objects[kSpareObject].hidden = 0;
        });
    }
    static std::uint32_t SlotPixel(int h, int v) {
        const std::int16_t k = lv6::FindMediaSlot(kPictureMedia);
        EXPECT_GE(k, 0);
        // A missing slot or picture reads as 0, which matches no expected colour, so the test
        // fails without indexing the table at -1.
        if (k < 0 || !lv6::LoadedMediaTable[k].offscreen) return 0;
        return tbx::ReadPixel(lv6::LoadedMediaTable[k].offscreen.pixMap(), h, v);
    }
};

TEST_F(LoadedMediaScreensTest, OpeningAScreenKeepsThePictureItStillShowsAndDropsTheRest) {
    LoadSharedPicture();
    Start(kHome);
    ASSERT_TRUE(lv6::MediaHasSlot(kPictureMedia));
    EXPECT_EQ(SlotPixel(10, 10), kRed);
    const std::int16_t k = lv6::FindMediaSlot(kPictureMedia);
    tbx::WritePixel(lv6::LoadedMediaTable[k].offscreen.pixMap(), 0, 0, kMarker);
    // The count includes whatever else the running scenario holds, so the checks below compare
    // differences and not absolute numbers.
    const int worlds = tbx::LiveGWorldCount();

    lv6::OpenScreen(kAway, 0);
    ASSERT_TRUE(lv6::MediaHasSlot(kPictureMedia));
    EXPECT_EQ(SlotPixel(0, 0), kMarker);
    EXPECT_EQ(lv6::LastKeptMediaIndex, -1);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);

    // Third shows no picture: the slot goes.
    lv6::OpenScreen(kThird, 0);
    EXPECT_FALSE(lv6::MediaHasSlot(kPictureMedia));
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds - 1);

    // Back on Home the picture is read again from its file.
    lv6::OpenScreen(kHome, 0);
    EXPECT_EQ(SlotPixel(0, 0), kRed);
}

TEST_F(LoadedMediaScreensTest, APictureKeptForTheRunSurvivesEveryScreenAndTheStopReleasesIt) {
    LoadScreens();
    // This is taken before the start, so the stop has to release every world made during the run
    // and not just the picture.
    const int worldsBefore = tbx::LiveGWorldCount();
    Start(kAway);
    ASSERT_FALSE(lv6::MediaHasSlot(kPictureMedia));
    // Flag 1 holds the slot although Away does not show the picture, as the check above
    // established.
    lv6::PreloadMediaSlot(kPictureMedia, 1);
    ASSERT_TRUE(lv6::MediaHasSlot(kPictureMedia));
    const std::int16_t k = lv6::FindMediaSlot(kPictureMedia);
    tbx::WritePixel(lv6::LoadedMediaTable[k].offscreen.pixMap(), 0, 0, kMarker);

    // Home shows the same picture itself and has to use the held slot. A fresh load there would
    // wipe out the marker.
    for (const std::int16_t screen : {kThird, kFourth, kHome, kFifth}) {
        lv6::OpenScreen(screen, 0);
        ASSERT_TRUE(lv6::MediaHasSlot(kPictureMedia)) << screen;
        EXPECT_EQ(SlotPixel(0, 0), kMarker) << screen;
    }
    lv6::StopScenario(0, 0);
    EXPECT_EQ(lv6::LastLoadedMediaIndex, -1);
    EXPECT_EQ(lv6::LastKeptMediaIndex, -1);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore);
}

}  // namespace
}  // namespace loaded_media_screens_test
