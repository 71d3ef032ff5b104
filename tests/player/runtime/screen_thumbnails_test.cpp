/*
 * Checks the cache of small screen pictures: how they are sized, rendered, refreshed, drawn with a
 * frame, removed and reached from the model. A test builds a document out of screens, objects and
 * layers, asks for a thumbnail by screen id and reads single pixels of the cached picture, mostly
 * just inside and outside an expected edge. Rendering goes through global drawing state, so
 * several tests record the port, scene, zoom or number of live GWorlds beforehand and compare
 * afterwards. The cache is global as well and is reset around each test.
 */
#include "player/runtime/screen_thumbnails.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/model/layers.h"
#include "player/model/preferences.h"
#include "player/model/seams.h"
#include "player/runtime/scene_copy.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"

namespace screen_thumbnails_test {
namespace {

using namespace displaytest;
using tbx::MakeRect;

// The stand-in frame's two looks.
constexpr std::uint32_t kCurrentFrame = 0x2060E0;
constexpr std::uint32_t kOtherFrame = 0xA0A0A0;
// A marker none of these tests draws with: a pixel that still has it was not painted over.
constexpr std::uint32_t kUntouched = 0x123456;
// The outline's port clips it to the whole window.
const std::string kWholeOutline = "InvalidateOutlineRect -32767,-32767,32767,32767";

class ScreenThumbnailsTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        lv6::ResetScreenThumbnails();
        // Most tests rely on this size. It gives thumbnails of 180 x 135, a scale of 180 / 640 =
        // 0.28125.
        SetDocument(640, 480);
        screenId = lv6::ScreenListAt(0).Id();
        lv6::TheScenario.CurrentScreenId = screenId;
    }
    void TearDown() override {
        lv6::ResetScreenThumbnails();
        // The last test installs the thumbnail services as scene runtime; the recorder goes back
        // in before the base fixture is taken down.
        lv6::SetSceneRuntime(&seams);
        DisplayTest::TearDown();
    }

    static void SetDocument(int width, int height) {
        // The scenario keeps its document size in 16 bits, so a side in these tests may be at most
        // 32767.
        lv6::TheScenario.DocumentWidth = static_cast<std::int16_t>(width);
        lv6::TheScenario.DocumentHeight = static_cast<std::int16_t>(height);
    }
    // A screen after the fixture's, in the colour; its id.
    static std::uint16_t AddScreen(std::uint32_t background) {
        lv6::ScreenRecord* screen = lv6::AddScreenRecord(MakeRect(0, 0, 200, 150), false);
        // ASSERT_NE cannot be used in a function that returns a value, so a null record is
        // reported here and then handled by hand.
        EXPECT_NE(screen, nullptr);
        if (!screen) return 65535;
        screen->SetBackground(ColorOf(background));
        return screen->Id();
    }
    static std::uint32_t ThumbnailPixel(std::uint16_t id, int h, int v) {
        const lv6::Offscreen* thumbnail = lv6::ScreenThumbnailAt(lv6::FindThumbnailIndex(id));
        EXPECT_NE(thumbnail, nullptr);
        // Real pixels are masked to 24 bits, so the value for a missing thumbnail equals no colour
        // and the caller's comparison fails too.
        return thumbnail ? tbx::ReadPixel(thumbnail->pixMap(), h, v) & 0xFFFFFF : 0xFFFFFFFF;
    }
    static tbx::Rect ThumbnailRect(std::uint16_t id) {
        const lv6::Offscreen* thumbnail = lv6::ScreenThumbnailAt(lv6::FindThumbnailIndex(id));
        // A missing thumbnail gives an empty rectangle, which matches none of the expected sizes.
        return thumbnail ? thumbnail->world->portRect : tbx::Rect{};
    }

    std::uint16_t screenId = 0;
};

TEST_F(ScreenThumbnailsTest, TheDocumentIsScaledDownIntoTheBoxNeverUpAndSetsTheOutlineCells) {
    // The values after a reset. The cell is 230 x 230 at this point and follows the size of the
    // picture only once one has been made.
    EXPECT_EQ(lv6::ScreenThumbnailWidth, 180);
    EXPECT_EQ(lv6::ScreenThumbnailHeight, 190);
    EXPECT_EQ(lv6::ScreenThumbnailCellWidth, 230);
    EXPECT_EQ(lv6::ScreenThumbnailCellHeight, 230);
    struct Case {
        int documentWidth, documentHeight, width, height;
    };
    // A long narrow document keeps a row (or a column) of pixels: a picture
    // of no height cannot be made and was refused as if memory ran short.
    tbx::ScriptedUser user;
    // Takes the place of the fixture's user for this test, so that message boxes are collected
    // where the last line looks for them.
    tbx::ScopedUserBackend useUser(user);
    // The longer side is brought down to 180 and the other follows: 200 x 400 becomes 90 x 180. A
    // document that fits already, like 100 x 50, keeps its size. For 3362 x 14 the height would be
    // 14 x 180 / 3362 = 0.75, which is raised to 1.
    for (const Case c : {Case{640, 480, 180, 135}, Case{100, 50, 100, 50}, Case{200, 400, 90, 180},
                         Case{180, 180, 180, 180}, Case{1024, 768, 180, 135}, Case{3362, 14, 180, 1},
                         Case{14, 3362, 1, 180}}) {
        SCOPED_TRACE(testing::Message() << c.documentWidth << " x " << c.documentHeight);
        // Without this the screen would still have the picture made for the previous document
        // size.
        lv6::ClearThumbnailCache();
        SetDocument(c.documentWidth, c.documentHeight);
        lv6::MakeScreenThumbnail(screenId);
        ASSERT_EQ(lv6::FindThumbnailIndex(screenId), 0);
        EXPECT_EQ(ThumbnailRect(screenId), MakeRect(0, 0, c.width, c.height));
        EXPECT_EQ(lv6::ScreenThumbnailWidth, c.width);
        EXPECT_EQ(lv6::ScreenThumbnailHeight, c.height);
        // The cell adds a fixed margin: a 180 x 135 picture gets a cell of 206 x 170.
        EXPECT_EQ(lv6::ScreenThumbnailCellWidth, c.width + 26);
        EXPECT_EQ(lv6::ScreenThumbnailCellHeight, c.height + 35);
    }
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(ScreenThumbnailsTest, OnlyTheDocumentAreaOfTheScreenIsShrunkIntoThePicture) {
    // 640 x 480 into 180 x 135: a quarter of the document is 45 x 33.75.
    AddObject(MakeRect(0, 0, 160, 120));        // red, top-left quarter
    AddObject(MakeRect(-190, -190, -10, -10));  // in the stage margin only
    const std::uint16_t other = AddScreen(kGreen);
    // The bottom right quarter of the other screen. It must show in that screen's picture and not
    // in the one of the open screen.
    lv6::ObjectRecord* elsewhere = lv6::AddObjectRecord(other, MakeRect(480, 360, 640, 480), false, false);
    ASSERT_NE(elsewhere, nullptr);
    elsewhere->SetBackColor(ColorOf(kRed));
    // On this screen, but on a hidden layer.
    const std::int16_t hidden = AddObject(MakeRect(480, 0, 640, 120));
    // The object keeps its place on the screen; only the visibility of its layer takes it out of
    // the picture.
    const std::int16_t layer = lv6::AddLayer();
    ASSERT_GE(layer, 0);
    lv6::LayerListAt(layer).SetVisible(0);
    lv6::ObjectListAt(hidden).SetLayer(static_cast<std::uint16_t>(layer));

    lv6::MakeScreenThumbnail(screenId);
    EXPECT_EQ(ThumbnailPixel(screenId, 0, 0), kRed);
    // Inside the red quarter's edge at (45, 33.75); the next point, (47, 36), is just outside it.
    // Together they pin the scale, and a picture that took in the stage margin would shift both.
    EXPECT_EQ(ThumbnailPixel(screenId, 43, 32), kRed);
    EXPECT_EQ(ThumbnailPixel(screenId, 47, 36), kGrey);
    EXPECT_EQ(ThumbnailPixel(screenId, 170, 10), kGrey);   // the hidden layer's object
    EXPECT_EQ(ThumbnailPixel(screenId, 170, 125), kGrey);  // the other screen's object
    EXPECT_EQ(ThumbnailPixel(screenId, 179, 134), kGrey);

    // This screen is not the current one: a thumbnail can be made without opening its screen.
    lv6::MakeScreenThumbnail(other);
    EXPECT_EQ(ThumbnailPixel(other, 10, 10), kGreen);
    EXPECT_EQ(ThumbnailPixel(other, 170, 125), kRed);
}

TEST_F(ScreenThumbnailsTest, RenderingLeavesTheOpenScreenAsItWas) {
    // A picture of the open screen, whose drawing goes to the scene.
    AddMedia(5, lv6::kMediaImage);
    WritePicture(lv6::TheScenario.LastMediaIndex, 10, 10, [](int, int) { return 0xFF000000 | kGreen; });
    const std::int16_t object = AddObject(MakeRect(0, 0, 320, 240), 5);
    AddInstance(object);
    lv6::BuildScreenMediaSlots(1);
    ComposeScene();
    ASSERT_EQ(ScenePixel(50, 50), kGreen);
    // The composed scene is painted over, so that rendering into it by mistake would show, even if
    // it drew the same picture again.
    tbx::FillPixMap(lv6::SceneOffscreen.pixMap(), 0xFF000000 | kUntouched);
    // The world, the region with its bounds and the region offset are noted to show that rendering
    // puts back whatever it borrows.
    const tbx::GWorldPtr scene = lv6::SceneOffscreen.world;
    const tbx::RgnHandle region = lv6::ObjectListAt(object).shapeRegion.Get();
    ASSERT_NE(region, nullptr);
    const std::int16_t offsetH = lv6::ObjectListAt(object).RegionOffsetH();
    const tbx::Rect regionBounds = tbx::RegionBounds(region);
    // Counted before the test makes its own world. With that one and the thumbnail's, the count at
    // the end must be two higher.
    const int worlds = tbx::LiveGWorldCount();
    tbx::ScopedGWorld current(MakeRect(0, 0, 10, 10), 32);
    // Makes an unrelated port current, so that a failure to restore the port afterwards can be
    // seen.
    tbx::ScopedPort saved(current.get());

    lv6::MakeScreenThumbnail(screenId);

    // The picture covers 320 x 240 of the document, which is 90 x 67.5 in the thumbnail: (40, 30)
    // is inside it and (100, 80) outside.
    EXPECT_EQ(ThumbnailPixel(screenId, 40, 30), kGreen);
    EXPECT_EQ(ThumbnailPixel(screenId, 100, 80), kGrey);
    EXPECT_EQ(tbx::GetPort(), current.get());
    EXPECT_EQ(lv6::SceneOffscreen.world, scene);
    EXPECT_EQ(ScenePixel(50, 50), kUntouched);
    EXPECT_EQ(ScenePixel(150, 100), kUntouched);
    EXPECT_EQ(lv6::ObjectListAt(object).shapeRegion.Get(), region);
    EXPECT_EQ(tbx::RegionBounds(region), regionBounds);
    EXPECT_EQ(lv6::ObjectListAt(object).RegionOffsetH(), offsetH);
    // The working offscreen is gone; the thumbnail's and the test's stay.
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 2);
}

TEST_F(ScreenThumbnailsTest, RenderingIsAtFullSizeWhateverTheZoomAndPutsTheZoomBack) {
    AddObject(MakeRect(0, 0, 320, 240));  // red, top-left quarter
    // If a zoom of 2 were applied, the red object would fill the whole thumbnail and (100, 80)
    // below would be red as well.
    lv6::EditZoom = 2.0f;
    lv6::SceneZoom = -2.0f;
    lv6::MakeScreenThumbnail(screenId);
    EXPECT_EQ(lv6::EditZoom, 2.0f);
    EXPECT_EQ(lv6::SceneZoom, -2.0f);
    EXPECT_EQ(ThumbnailPixel(screenId, 80, 60), kRed);
    EXPECT_EQ(ThumbnailPixel(screenId, 100, 80), kGrey);

    // Refreshing draws into an existing picture, so the zoom is checked on that path too.
    lv6::ScreenListAt(0).SetBackground(ColorOf(kBlue));
    lv6::RefreshScreenThumbnail(screenId);
    EXPECT_EQ(lv6::EditZoom, 2.0f);
    EXPECT_EQ(lv6::SceneZoom, -2.0f);
    EXPECT_EQ(ThumbnailPixel(screenId, 80, 60), kRed);
    EXPECT_EQ(ThumbnailPixel(screenId, 100, 80), kBlue);
}

TEST_F(ScreenThumbnailsTest, RefreshKeepsTheCachedPictureAndReplacesItsPixels) {
    lv6::RefreshScreenThumbnail(screenId);  // made when missing
    ASSERT_EQ(lv6::FindThumbnailIndex(screenId), 0);
    // Kept for comparison: a refresh must draw into this same world and not put a new one in its
    // place.
    const tbx::GWorldPtr world = lv6::ScreenThumbnailAt(0)->world;
    EXPECT_EQ(ThumbnailPixel(screenId, 90, 60), kGrey);
    EXPECT_EQ(seams.CallsStartingWith("InvalidateOutlineRect"), std::vector<std::string>{kWholeOutline});

    lv6::ScreenListAt(0).SetBackground(ColorOf(kYellow));
    // 64 x 48 shrinks to 18 x 13.5, which takes in (5, 5) but not (90, 60).
    AddObject(MakeRect(0, 0, 64, 48));
    const int worlds = tbx::LiveGWorldCount();
    lv6::RefreshScreenThumbnail(screenId);
    EXPECT_EQ(lv6::ScreenThumbnailCount(), 1);
    EXPECT_EQ(lv6::ScreenThumbnailAt(0)->world, world);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
    EXPECT_EQ(ThumbnailPixel(screenId, 90, 60), kYellow);
    EXPECT_EQ(ThumbnailPixel(screenId, 5, 5), kRed);
    // One request to redraw the outline for each refresh, whether the picture was made or only
    // redrawn.
    EXPECT_EQ(seams.CallsStartingWith("InvalidateOutlineRect"),
              (std::vector<std::string>{kWholeOutline, kWholeOutline}));
}

TEST_F(ScreenThumbnailsTest, DrawingCopiesThePictureAtThePointAndFramesItByTheCurrentScreen) {
    const std::uint16_t other = AddScreen(kGreen);
    tbx::ScopedGWorld port(MakeRect(0, 0, 300, 200), 32);
    ASSERT_TRUE(port.valid());
    tbx::ScopedPort saved(port.get());
    // The first id is the current screen and the second is not, which decides the colour of the
    // frame.
    for (const std::uint16_t id : {screenId, other}) {
        SCOPED_TRACE(testing::Message() << "screen " << id);
        tbx::FillPixMap(port.pixels(), 0xFF000000 | kUntouched);
        // Made on the way when missing; left 30, top 20.
        lv6::DrawScreenThumbnail(At(30, 20), id);
        ASSERT_GE(lv6::FindThumbnailIndex(id), 0);
        const auto pixel = [&](int h, int v) { return tbx::ReadPixel(port.pixels(), h, v) & 0xFFFFFF; };
        const std::uint32_t picture = id == screenId ? kGrey : kGreen;
        EXPECT_EQ(pixel(30, 20), picture);
        // The last pixel of the picture: 30 + 180 - 1 = 209 and 20 + 135 - 1 = 154.
        EXPECT_EQ(pixel(209, 154), picture);
        const std::uint32_t frame = id == screenId ? kCurrentFrame : kOtherFrame;
        // The frame lies outside the picture and is two pixels thick: columns 28 and 29 on the
        // left, 210 and 211 on the right. Columns 27 and 212 must be untouched.
        EXPECT_TRUE(NearColor(pixel(29, 80), frame, 2));
        EXPECT_TRUE(NearColor(pixel(28, 80), frame, 2));
        EXPECT_TRUE(NearColor(pixel(210, 80), frame, 2));
        EXPECT_TRUE(NearColor(pixel(100, 19), frame, 2));
        EXPECT_TRUE(NearColor(pixel(100, 155), frame, 2));
        EXPECT_EQ(pixel(27, 80), kUntouched);
        EXPECT_EQ(pixel(212, 80), kUntouched);
        EXPECT_EQ(pixel(100, 157), kUntouched);
    }
    EXPECT_EQ(lv6::ScreenThumbnailCount(), 2);
    // What draws them is being drawn: making them asks for no second paint
    // (one whose picture could not be made would ask at every paint).
    EXPECT_TRUE(seams.CallsStartingWith("InvalidateOutlineRect").empty());
}

TEST_F(ScreenThumbnailsTest, AScreenThatDoesNotExistGetsNoPictureAndDrawsNothing) {
    tbx::ScopedGWorld port(MakeRect(0, 0, 300, 200), 32);
    ASSERT_TRUE(port.valid());
    tbx::ScopedPort saved(port.get());
    tbx::FillPixMap(port.pixels(), 0xFF000000 | kUntouched);
    const int worlds = tbx::LiveGWorldCount();
    // No screen has the id 77. The checks below cover both the picture and its frame, and that no
    // world was left behind by the attempt.
    lv6::DrawScreenThumbnail(At(30, 20), 77);
    EXPECT_EQ(lv6::FindThumbnailIndex(77), -1);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
    EXPECT_EQ(tbx::ReadPixel(port.pixels(), 30, 20) & 0xFFFFFF, kUntouched);
    EXPECT_EQ(tbx::ReadPixel(port.pixels(), 29, 80) & 0xFFFFFF, kUntouched);
}

TEST_F(ScreenThumbnailsTest, TheCacheGrowsByTenRemovesInPlaceAndClearsToNothing) {
    // Clearing an empty cache only resets the list.
    lv6::ClearThumbnailCache();
    EXPECT_EQ(lv6::ScreenThumbnailCapacity(), 0);

    const int worlds = tbx::LiveGWorldCount();
    std::vector<std::uint16_t> ids{screenId};
    // Eleven screens in all, one more than the first block of ten entries can hold.
    for (int i = 0; i < 10; ++i) ids.push_back(AddScreen(kBlue));
    for (std::size_t i = 0; i < 10; ++i) lv6::MakeScreenThumbnail(ids[i]);
    EXPECT_EQ(lv6::ScreenThumbnailCapacity(), 10);
    // The eleventh entry finds the list full, so the capacity goes from 10 to 20.
    lv6::MakeScreenThumbnail(ids[10]);
    EXPECT_EQ(lv6::ScreenThumbnailCount(), 11);
    EXPECT_EQ(lv6::ScreenThumbnailCapacity(), 20);
    // One entry per screen, made again or not.
    lv6::MakeScreenThumbnail(ids[3]);
    EXPECT_EQ(lv6::ScreenThumbnailCount(), 11);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 11);

    // An id without an entry is ignored.
    lv6::RemoveScreenThumbnail(500);
    EXPECT_EQ(lv6::ScreenThumbnailCount(), 11);
    // Later entries move down by one, so ids[4] goes from index 4 to 3 while ids[2] stays. An
    // index is therefore not valid across a removal; look it up again by id.
    lv6::RemoveScreenThumbnail(ids[3]);
    EXPECT_EQ(lv6::FindThumbnailIndex(ids[3]), -1);
    EXPECT_EQ(lv6::FindThumbnailIndex(ids[2]), 2);
    EXPECT_EQ(lv6::FindThumbnailIndex(ids[4]), 3);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 10);

    lv6::ClearThumbnailCache();
    EXPECT_EQ(lv6::ScreenThumbnailCount(), 0);
    // The list itself is given up too, not just its entries.
    EXPECT_EQ(lv6::ScreenThumbnailCapacity(), 0);
    EXPECT_EQ(lv6::FindThumbnailIndex(ids[0]), -1);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
}

TEST_F(ScreenThumbnailsTest, TheModelReachesTheCacheThroughItsSceneRuntimeSeam) {
    lv6::InstallScreenThumbnailServices();
    EXPECT_EQ(&lv6::SceneRuntime(), &lv6::ScreenThumbnailServices());
    lv6::PlayerMode = 0;  // editing: screens keep thumbnails
    // Nothing here asks for a thumbnail directly: adding the record has to reach the cache through
    // the installed services.
    lv6::ScreenRecord* added = lv6::AddScreenRecord(MakeRect(0, 0, 200, 150), true);
    ASSERT_NE(added, nullptr);
    const std::uint16_t id = added->Id();
    EXPECT_GE(lv6::FindThumbnailIndex(id), 0);
    // The recorder still receives outline requests after losing its place as scene runtime.
    EXPECT_TRUE(seams.Called(kWholeOutline));

    // A second entry, at index 1, to show that deleting a screen removes its own thumbnail alone;
    // this one then moves to index 0.
    lv6::MakeScreenThumbnail(screenId);
    lv6::DeleteScreenRecord(id);
    EXPECT_EQ(lv6::FindThumbnailIndex(id), -1);
    EXPECT_EQ(lv6::FindThumbnailIndex(screenId), 0);

    // A new scenario must drop the old pictures, or they could be found under the ids of its
    // screens.
    lv6::NewScenario(false);
    EXPECT_EQ(lv6::ScreenThumbnailCount(), 0);
}

}  // namespace
}  // namespace screen_thumbnails_test
