/*
 * Draws small synthetic pictures through the player's media code and reads single scene pixels
 * back to check stretching, colour keying, shape clipping and alpha. The drawing tests follow one
 * path: add media and object records, place instances, fill the slot table with
 * BuildScreenMediaSlots, then run ComposeScene and sample the result. The remaining tests look at
 * the slot table itself and at who holds its off-screen worlds and regions. Records, slots and
 * live counts are global state, so the resource checks compare against a count taken at the start
 * of the test, not against zero.
 */
#include "player/runtime/media_drawing.h"

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/model/motion_paths.h"
#include "player/runtime/loaded_media.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/region.h"

// Apart from the other files of the suite, which build as one unit.
namespace media_drawing_test {
namespace {

using namespace displaytest;
using tbx::MakeRect;

// Quarters of a 10 x 10 picture: red, green above; blue, yellow below.
std::uint32_t Quarters(int h, int v) {
    // The top byte is the alpha, set to opaque. Columns 0 to 4 are left and 5 to 9 right, and rows
    // split the same way, so the quarters are equal only at size 10.
    if (v < 5) return 0xFF000000 | (h < 5 ? kRed : kGreen);
    return 0xFF000000 | (h < 5 ? kBlue : kYellow);
}

class MediaDrawingTest : public DisplayTest {
protected:
    // An image media with its picture and an object of the box showing it.
    std::int16_t AddPictureObject(std::uint16_t mediaId, const tbx::Rect& box,
                                  const std::function<std::uint32_t(int, int)>& paint, int size = 10) {
        AddMedia(mediaId, lv6::kMediaImage);
        // The picture goes to the media record at LastMediaIndex, so this has to follow AddMedia
        // directly; another AddMedia in between would receive the picture instead.
        WritePicture(lv6::TheScenario.LastMediaIndex, size, size, paint);
        return AddObject(box, mediaId);
    }
};

TEST_F(MediaDrawingTest, AnImageIsStretchedOverItsObject) {
    // 80 x 40 at (20, 30): each quarter 40 x 20.
    const std::int16_t object = AddPictureObject(5, MakeRect(20, 30, 100, 70), Quarters);
    AddInstance(object);
    lv6::BuildScreenMediaSlots(1);
    ComposeScene();
    // Samples sit close to the edges to catch a scale or offset that is slightly out. The quarters
    // meet at x = 60 and y = 50. The right and bottom edges are exclusive: (99, 69) is still
    // yellow, while x = 100 and y = 70 already show the scene's grey.
    EXPECT_EQ(ScenePixel(21, 31), kRed);
    EXPECT_EQ(ScenePixel(59, 49), kRed);
    EXPECT_EQ(ScenePixel(61, 31), kGreen);
    EXPECT_EQ(ScenePixel(21, 51), kBlue);
    EXPECT_EQ(ScenePixel(99, 69), kYellow);
    EXPECT_EQ(ScenePixel(19, 50), kGrey);
    EXPECT_EQ(ScenePixel(100, 50), kGrey);
    EXPECT_EQ(ScenePixel(50, 70), kGrey);
}

TEST_F(MediaDrawingTest, ATransparentImageObjectKeysOutItsBackColour) {
    // A magenta left half and a green right half.
    const auto halves = [](int h, int) { return 0xFF000000 | (h < 5 ? kMagenta : kGreen); };
    const std::int16_t keyed = AddPictureObject(6, MakeRect(10, 10, 50, 50), halves);
    // Same media and same back colour as the keyed object but no transparent flag, which shows
    // that the flag, not the colour, turns keying on.
    const std::int16_t plain = AddObject(MakeRect(110, 10, 150, 50), 6);
    const std::int16_t otherKey = AddObject(MakeRect(60, 60, 100, 100), 6);
    for (const std::int16_t object : {keyed, plain, otherKey}) {
        lv6::ObjectListAt(object).SetBackColor(ColorOf(kMagenta));
        AddInstance(object);
    }
    lv6::ObjectListAt(keyed).SetTransparent(1);
    lv6::ObjectListAt(otherKey).SetTransparent(1);
    // Must come after the loop, which gives all three objects magenta. With green as its key this
    // object loses its right half instead, so the key belongs to the object and not to the shared
    // picture.
    lv6::ObjectListAt(otherKey).SetBackColor(ColorOf(kGreen));
    lv6::BuildScreenMediaSlots(1);
    ComposeScene();
    EXPECT_EQ(ScenePixel(20, 30), kGrey);
    EXPECT_EQ(ScenePixel(40, 30), kGreen);
    EXPECT_EQ(ScenePixel(120, 30), kMagenta);
    EXPECT_EQ(ScenePixel(140, 30), kGreen);
    EXPECT_EQ(ScenePixel(70, 80), kMagenta);
    EXPECT_EQ(ScenePixel(90, 80), kGrey);
}

TEST_F(MediaDrawingTest, AShapedObjectDrawsItsImageOnlyInsideItsShape) {
    // A right triangle over the object's top-left half.
    AddTrianglePath(9);
    const std::int16_t object =
        AddPictureObject(7, MakeRect(20, 20, 80, 80), [](int, int) { return 0xFF000000 | kGreen; });
    lv6::ObjectListAt(object).SetVertexPathId(9);
    AddInstance(object);
    lv6::BuildScreenMediaSlots(1);
    ComposeScene();
    // In the 60 x 60 box, (30, 30) is 10 across and 10 down, inside the top-left triangle. (70,
    // 70) is 50 and 50, whose sum of 100 is past the diagonal at 60.
    EXPECT_EQ(ScenePixel(30, 30), kGreen);
    // Neither the background nor the picture reaches past the shape.
    EXPECT_EQ(ScenePixel(70, 70), kGrey);
}

TEST_F(MediaDrawingTest, AnAlphaImageIsLaidOverTheSceneByItsAlpha) {
    // Transparent left half, opaque red right half.
    const auto halves = [](int h, int) { return h < 5 ? 0x00000000u : 0xFF000000 | kRed; };
    // Expected result for the opaque right half; the transparent left half must show the grey
    // scene in every case.
    struct Case {
        std::uint16_t ink;
        std::uint16_t blend;
        bool transparentFlag;
        std::uint32_t right;
        int tolerance;
    };
    const Case cases[] = {
        {0, 0, false, kRed, 0},
        // The key colour has no effect under alpha.
        {0, 0, true, kRed, 0},
        // A blend ink weighs the alpha by the blend value.
        {32, 128, false, 0xBF4040, 2},
    };
    std::uint16_t mediaId = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ink " << c.ink << (c.transparentFlag ? ", transparent" : ""));
        // Objects of earlier cases stay in the object list at the same rectangle, so their
        // instances are dropped first; otherwise they could be drawn along with the current one.
        lv6::ResetInstanceLists();
        const std::int16_t object = AddPictureObject(++mediaId, MakeRect(20, 20, 60, 60), halves);
        lv6::MediaListAt(lv6::TheScenario.LastMediaIndex).SetUseAlpha(1);
        lv6::ObjectRecord& record = lv6::ObjectListAt(object);
        record.SetInk(c.ink);
        record.SetBlend(c.blend);
        record.SetTransparent(c.transparentFlag ? 1 : 0);
        // Red is the picture's own opaque colour. If keying were applied under alpha, the right
        // half would vanish in the transparent case.
        record.SetBackColor(ColorOf(kRed));
        AddInstance(object);
        lv6::BuildScreenMediaSlots(1);
        ComposeScene();
        EXPECT_EQ(ScenePixel(30, 40), kGrey);
        EXPECT_TRUE(NearColor(ScenePixel(50, 40), c.right, c.tolerance));
    }
}

TEST_F(MediaDrawingTest, AnImageWithoutAPictureDrawsOnlyItsObject) {
    AddMedia(8, lv6::kMediaImage).SetLocation("file:///nowhere/missing.png");
    const std::int16_t missing = AddObject(MakeRect(20, 20, 60, 60), 8);
    // No media record has id 77, whereas id 8 has a record whose picture cannot be loaded. Both
    // still get a slot, with an empty off-screen world.
    const std::int16_t unknown = AddObject(MakeRect(100, 20, 140, 60), 77);
    AddInstance(missing);
    AddInstance(unknown);
    lv6::BuildScreenMediaSlots(1);
    // Asserted first so that a negative index never reaches the table below.
    ASSERT_GE(lv6::FindMediaSlot(8), 0);
    EXPECT_FALSE(lv6::LoadedMediaTable[lv6::FindMediaSlot(8)].offscreen);
    ASSERT_GE(lv6::FindMediaSlot(77), 0);
    EXPECT_FALSE(lv6::LoadedMediaTable[lv6::FindMediaSlot(77)].offscreen);
    ComposeScene();
    EXPECT_EQ(ScenePixel(40, 40), kRed);
    EXPECT_EQ(ScenePixel(120, 40), kRed);
}

TEST_F(MediaDrawingTest, TheScreensMediaGetOneSlotEachAndTextObjectsTheirOwn) {
    const int worldsBefore = tbx::LiveGWorldCount();
    const std::int16_t first = AddPictureObject(5, MakeRect(0, 0, 20, 20), Quarters);
    const std::int16_t second = AddObject(MakeRect(30, 0, 50, 20), 5);
    AddMedia(6, lv6::kMediaSlider);
    WritePicture(lv6::TheScenario.LastMediaIndex, 12, 4, [](int, int) { return 0xFF000000 | kBlue; });
    const std::int16_t slider = AddObject(MakeRect(60, 0, 100, 20), 6);
    const std::int16_t text = AddObject(MakeRect(0, 40, 70, 65));
    lv6::ObjectListAt(text).SetHasText(1);
    const std::int16_t plain = AddObject(MakeRect(80, 40, 90, 50));
    for (const std::int16_t object : {first, second, slider, text, plain}) AddInstance(object);
    // Disposing the regions here makes the later non-null check prove that building the slots
    // creates them again.
    for (const std::int16_t object : {first, second, slider, text, plain}) lv6::DisposeObjectRegion(object);

    lv6::BuildScreenMediaSlots(1);
    // The index is zero-based, so 3 means four slots: media 5 shared by two objects, the slider's
    // media, the text object's own, and one without media for the plain object.
    ASSERT_EQ(lv6::LastLoadedMediaIndex, 3);
    const lv6::LoadedMediaSlot* slots = lv6::LoadedMediaTable;
    EXPECT_EQ(slots[0].mediaId, 5);
    EXPECT_EQ(slots[0].objectIndex, -1);
    EXPECT_EQ(slots[0].offscreen.world->portRect, MakeRect(0, 0, 10, 10));
    EXPECT_EQ(slots[1].mediaId, 6);
    EXPECT_EQ(slots[1].offscreen.world->portRect, MakeRect(0, 0, 12, 4));
    EXPECT_EQ(slots[2].mediaId, 65535);
    EXPECT_EQ(slots[2].objectIndex, text);
    EXPECT_EQ(slots[2].contentKind, -1);
    // A text world has the size of its object moved to the origin: 70 wide and 65 - 40 = 25 high.
    EXPECT_EQ(slots[2].offscreen.world->portRect, MakeRect(0, 0, 70, 25));
    EXPECT_EQ(slots[3].mediaId, 65535);
    EXPECT_EQ(slots[3].objectIndex, -1);
    EXPECT_FALSE(slots[3].offscreen);
    // Four slots but three worlds, as the plain object's slot holds none.
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 3);
    for (const std::int16_t object : {first, second, slider, text, plain}) {
        EXPECT_NE(lv6::ObjectListAt(object).shapeRegion.Get(), nullptr) << object;
    }

    // Building again starts from an empty table.
    lv6::BuildScreenMediaSlots(1);
    EXPECT_EQ(lv6::LastLoadedMediaIndex, 3);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 3);

    lv6::ReleaseScreenMediaSlots(0);
    EXPECT_EQ(lv6::LastLoadedMediaIndex, -1);
    EXPECT_FALSE(lv6::MediaHasSlot(5));
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore);
    for (const std::int16_t object : {first, second, slider, text, plain}) {
        EXPECT_EQ(lv6::ObjectListAt(object).shapeRegion.Get(), nullptr) << object;
    }
}

TEST_F(MediaDrawingTest, ADeletedObjectGivesBackItsSlot) {
    const int worldsBefore = tbx::LiveGWorldCount();
    const std::int16_t shared = AddPictureObject(5, MakeRect(0, 0, 20, 20), Quarters);
    const std::int16_t text = AddObject(MakeRect(0, 40, 70, 65));
    lv6::ObjectListAt(text).SetHasText(1);
    const std::int16_t other = AddObject(MakeRect(30, 0, 50, 20), 5);
    const std::int16_t laterText = AddObject(MakeRect(80, 40, 90, 50));
    lv6::ObjectListAt(laterText).SetHasText(1);
    for (const std::int16_t object : {shared, text, other, laterText}) AddInstance(object);
    lv6::BuildScreenMediaSlots(1);
    ASSERT_EQ(lv6::LastLoadedMediaIndex, 2);
    ASSERT_EQ(tbx::LiveGWorldCount(), worldsBefore + 3);

    // The slots are media 5, text, laterText. Releasing the middle one frees its world and moves
    // the last slot down from index 2 to 1.
    lv6::ReleaseObjectMediaSlot(text);
    EXPECT_EQ(lv6::LastLoadedMediaIndex, 1);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 2);
    EXPECT_EQ(lv6::LoadedMediaTable[0].mediaId, 5);
    // The later object's index follows the object list down.
    EXPECT_EQ(lv6::LoadedMediaTable[1].objectIndex, laterText - 1);
    // No slot bound to the object: nothing changes.
    lv6::ReleaseObjectMediaSlot(shared);
    EXPECT_EQ(lv6::LastLoadedMediaIndex, 1);
    EXPECT_TRUE(lv6::MediaHasSlot(5));
}

TEST_F(MediaDrawingTest, TheMediaRuntimeHoldsItsWorldsFromStartToStop) {
    const int worldsBefore = tbx::LiveGWorldCount();
    const int regionsBefore = tbx::LiveRegionCount();
    // The number of regions a start creates is not fixed here; the first pass records it and the
    // second must match it, so a leaked region would show.
    int regionsStarted = 0;
    // A start over a start holds no more than one.
    for (int start = 0; start < 2; ++start) {
        lv6::InitMediaRuntime();
        ASSERT_TRUE(lv6::RotationOffscreen);
        EXPECT_EQ(lv6::RotationOffscreen.world->portRect, MakeRect(0, 0, 200, 200));
        EXPECT_NE(lv6::CollisionRegion, nullptr);
        EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 1);
        if (start == 0) regionsStarted = tbx::LiveRegionCount();
        EXPECT_EQ(tbx::LiveRegionCount(), regionsStarted);
        EXPECT_EQ(lv6::LastLoadedMediaIndex, -1);
    }
    // One stop is enough after two starts, and both counts return to where they were before the
    // first.
    lv6::DisposeMediaRuntime();
    EXPECT_FALSE(lv6::RotationOffscreen);
    EXPECT_EQ(lv6::CollisionRegion, nullptr);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore);
    EXPECT_EQ(tbx::LiveRegionCount(), regionsBefore);
}

}  // namespace
}  // namespace media_drawing_test
