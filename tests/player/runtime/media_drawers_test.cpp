// The drawers by media kind, read back pixel by pixel. Each test paints its
// pictures straight into loaded-media slots, so nothing here depends on
// loading files.
#include "player/runtime/media_drawing.h"

#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/model/last_os_error.h"
#include "player/model/motion_paths.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"

namespace media_drawers_test {
namespace {

using namespace displaytest;
using tbx::MakeRect;
using tbx::Rect;

// A pixel of a coded picture names its own place: red = h, green = v, and
// a blue no other colour of these tests has.
constexpr std::uint32_t kCodeBlue = 0x5A;
std::uint32_t Coded(int h, int v) {
    return 0xFF000000u | (static_cast<std::uint32_t>(h) << 16) | (static_cast<std::uint32_t>(v) << 8) | kCodeBlue;
}

struct Source {
    int h = -1;
    int v = -1;
    bool found() const { return h >= 0; }
};

std::string Show(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

class MediaDrawersTest : public DisplayTest {
protected:
    using Paint = std::function<std::uint32_t(int, int)>;

    // A slot of the media holding a picture of w x h painted as given.
    lv6::LoadedMediaSlot& AddSlot(std::uint16_t mediaId, int width, int height, const Paint& paint = Coded) {
        return AddPictureSlot(mediaId, width, height, paint);
    }
    // A media of the kind, its slot and an object of the box showing it
    // with an instance; answers the instance index.
    std::int16_t AddShown(std::uint16_t mediaId, std::uint16_t kind, const Rect& box, int width, int height,
                          const Paint& paint = Coded) {
        AddMedia(mediaId, kind);
        AddSlot(mediaId, width, height, paint);
        return AddInstance(AddObject(box, mediaId));
    }
    static lv6::ObjectInstance& Instance(std::int16_t index) { return lv6::TheInstanceList.Items()[index]; }
    static lv6::ObjectRecord& ObjectOf(std::int16_t instance) {
        return lv6::ObjectListAt(Instance(instance).objectIndex);
    }
    static lv6::MediaRecord& MediaOf(std::int16_t instance) { return lv6::MediaListAt(Instance(instance).mediaIndex); }

    // The scene in grey, then the one instance drawn by its media's kind
    // with the scene current, as a composition reaches it.
    static void Draw(std::int16_t instance) {
        lv6::EraseSceneOffscreen();
        const lv6::ObjectRecord& object = ObjectOf(instance);
        lv6::DrawObjectMedia(instance, Instance(instance).mediaIndex, object.Id(), object.Bounds());
        lv6::EndSceneDrawing();
    }
    static Source SourceAt(int h, int v) {
        const std::uint32_t pixel = ScenePixel(h, v);
        if ((pixel & 0xFF) != kCodeBlue) return {};
        return {static_cast<int>(pixel >> 16), static_cast<int>((pixel >> 8) & 0xFF)};
    }
    // Every scene pixel within 3 of the box: inside `drawn` (and the box
    // when cut) it shows the picture, elsewhere the grey.
    static void ExpectCoverage(const Rect& box, const Rect& drawn, bool cutByBox) {
        Rect visible = drawn;
        if (cutByBox && !tbx::SectRect(drawn, box, &visible)) visible = Rect{};
        Rect around = box;
        tbx::UnionRect(around, drawn, &around);
        int wrong = 0;
        for (int v = around.top - 3; v < around.bottom + 3; ++v) {
            for (int h = around.left - 3; h < around.right + 3; ++h) {
                const bool inside = tbx::PtInRect(At(h, v), visible);
                const bool shown = SourceAt(h, v).found();
                if (inside != shown && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel (" << h << ", " << v << ") " << (inside ? "not drawn" : "drawn")
                                  << ", expected " << Show(visible);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(MediaDrawersTest, TheImageFramePlacesThePictureInItsObject) {
    struct Case {
        std::uint16_t imageFrame;
        Rect box;
        Rect drawn;    // where the 20 x 10 picture lands
        bool oneToOne; // drawn at its own size: pixels checked one by one
    };
    const Case cases[] = {
        {1, MakeRect(40, 30, 100, 70), MakeRect(40, 30, 100, 70), false},
        {2, MakeRect(40, 30, 100, 70), MakeRect(60, 45, 80, 55), true},
        // Larger than its object: centred and cut by the object's shape.
        {2, MakeRect(40, 30, 50, 36), MakeRect(35, 28, 55, 38), true},
        {3, MakeRect(40, 30, 50, 39), MakeRect(40, 32, 50, 37), false},
        // Never scaled up.
        {3, MakeRect(40, 30, 100, 70), MakeRect(60, 45, 80, 55), true},
        {5, MakeRect(40, 30, 100, 70), MakeRect(40, 30, 60, 40), true},
        {5, MakeRect(40, 30, 50, 36), MakeRect(40, 30, 60, 40), true},
        {0, MakeRect(40, 30, 100, 70), MakeRect(40, 30, 100, 70), false},
        {9, MakeRect(40, 30, 100, 70), MakeRect(40, 30, 100, 70), false},
    };
    std::uint16_t mediaId = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "image frame " << c.imageFrame << " in " << Show(c.box));
        lv6::ResetLoadedMedia();
        lv6::ResetInstanceLists();
        const std::int16_t instance = AddShown(++mediaId, lv6::kMediaImage, c.box, 20, 10);
        MediaOf(instance).SetImageFrame(c.imageFrame);
        EXPECT_EQ(lv6::PlaceImageInObject(c.imageFrame, MakeRect(0, 0, 20, 10), c.box), c.drawn);
        Draw(instance);
        ExpectCoverage(c.box, c.drawn, true);
        Rect visible{};
        tbx::SectRect(c.drawn, c.box, &visible);
        const Source first = SourceAt(visible.left, visible.top);
        const Source last = SourceAt(visible.right - 1, visible.bottom - 1);
        if (c.oneToOne) {
            EXPECT_EQ(first.h, visible.left - c.drawn.left);
            EXPECT_EQ(first.v, visible.top - c.drawn.top);
            EXPECT_EQ(last.h, visible.right - 1 - c.drawn.left);
            EXPECT_EQ(last.v, visible.bottom - 1 - c.drawn.top);
        } else {
            // Scaled: the picture's corners reach the destination's (the
            // nearest pixel of a halved picture may be the second).
            EXPECT_LE(first.h, 1);
            EXPECT_LE(first.v, 1);
            EXPECT_GE(last.h, 18);
            EXPECT_GE(last.v, 8);
        }
    }
}

TEST_F(MediaDrawersTest, TheImageModeFollowsInkTransparencyAndAlpha) {
    // Magenta (the key colour), opaque green, then blue of no alpha at all.
    const auto stripes = [](int h, int) -> std::uint32_t {
        if (h < 10) return 0xFF000000u | kMagenta;
        if (h < 20) return 0xFF000000u | kGreen;
        return kBlue;
    };
    const std::uint32_t halfMagenta = 0xC040C0;
    const std::uint32_t halfGreen = 0x40C040;
    const std::uint32_t halfBlue = 0x4040C0;
    struct Case {
        const char* name;
        std::uint16_t ink;
        bool transparentFlag;
        bool alpha;
        std::uint32_t expected[3];
    };
    const Case cases[] = {
        {"copy", 0, false, false, {kMagenta, kGreen, kBlue}},
        {"keyed", 0, true, false, {kGrey, kGreen, kBlue}},
        // The key replaces the ink: a blend object keyed does not blend.
        {"blend keyed", 32, true, false, {kGrey, kGreen, kBlue}},
        {"blend", 32, false, false, {halfMagenta, halfGreen, halfBlue}},
        {"alpha", 0, false, true, {kMagenta, kGreen, kGrey}},
        // Under alpha the key colour has no effect.
        {"alpha keyed", 0, true, true, {kMagenta, kGreen, kGrey}},
        {"alpha blend", 32, false, true, {halfMagenta, halfGreen, kGrey}},
        // Any other ink under alpha is plain straight alpha.
        {"alpha xor", 2, false, true, {kMagenta, kGreen, kGrey}},
    };
    std::uint16_t mediaId = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lv6::ResetLoadedMedia();
        lv6::ResetInstanceLists();
        const std::int16_t instance = AddShown(++mediaId, lv6::kMediaImage, MakeRect(20, 20, 50, 30), 30, 10, stripes);
        lv6::LoadedMediaTable[lv6::LastLoadedMediaIndex].useAlpha = c.alpha ? 1 : 0;
        lv6::ObjectRecord& object = ObjectOf(instance);
        object.SetInk(c.ink);
        object.SetBlend(128);
        object.SetTransparent(c.transparentFlag ? 1 : 0);
        object.SetBackColor(ColorOf(kMagenta));
        Draw(instance);
        for (int stripe = 0; stripe < 3; ++stripe) {
            EXPECT_TRUE(NearColor(ScenePixel(25 + 10 * stripe, 25), c.expected[stripe], 2)) << "stripe " << stripe;
        }
        // The port's back colour is left white for whoever draws next.
        tbx::ScopedPort scene(lv6::SceneOffscreen.world);
        tbx::RGBColor back{};
        tbx::GetBackColor(&back);
        EXPECT_EQ(back, ColorOf(0xFFFFFF));
    }
}

TEST_F(MediaDrawersTest, APlainCopyAfterAKeyedOneKeepsItsOwnColours) {
    // The keyed copy leaves the fore colour white behind it.
    const auto green = [](int, int) -> std::uint32_t { return 0xFF000000u | kGreen; };
    const std::int16_t keyed = AddShown(11, lv6::kMediaImage, MakeRect(0, 0, 30, 10), 30, 10, green);
    ObjectOf(keyed).SetTransparent(1);
    ObjectOf(keyed).SetBackColor(ColorOf(kMagenta));
    const std::int16_t plain = AddShown(12, lv6::kMediaImage, MakeRect(20, 20, 50, 30), 30, 10);
    lv6::EraseSceneOffscreen();
    for (const std::int16_t instance : {keyed, plain}) {
        const lv6::ObjectRecord& object = ObjectOf(instance);
        lv6::DrawObjectMedia(instance, Instance(instance).mediaIndex, object.Id(), object.Bounds());
    }
    lv6::EndSceneDrawing();
    EXPECT_TRUE(NearColor(ScenePixel(5, 5), kGreen, 2));
    for (const int h : {20, 35, 49}) EXPECT_EQ(SourceAt(h, 25).h, h - 20) << h;
}

TEST_F(MediaDrawersTest, OffsetMovesThePictureAtItsOwnSizeOnlyWhenBothAreSet) {
    struct Case {
        std::int16_t offsetX;
        std::int16_t offsetY;
        std::uint16_t imageFrame;
        Rect drawn;
    };
    const std::int16_t unset = lv6::kUnsetTransform;
    const Case cases[] = {
        {5, 3, 1, MakeRect(45, 33, 65, 43)},
        {-10, -4, 1, MakeRect(30, 26, 50, 36)},
        // From the placed picture's top-left corner.
        {5, 3, 2, MakeRect(65, 48, 85, 58)},
        {0, 0, 1, MakeRect(40, 30, 60, 40)},
        {5, unset, 1, MakeRect(40, 30, 100, 70)},
        {unset, 3, 1, MakeRect(40, 30, 100, 70)},
    };
    std::uint16_t mediaId = 10;
    const Rect box = MakeRect(40, 30, 100, 70);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offsetX << ", " << c.offsetY << " frame " << c.imageFrame);
        lv6::ResetLoadedMedia();
        lv6::ResetInstanceLists();
        const std::int16_t instance = AddShown(++mediaId, lv6::kMediaImage, box, 20, 10);
        MediaOf(instance).SetImageFrame(c.imageFrame);
        Instance(instance).offsetX = c.offsetX;
        Instance(instance).offsetY = c.offsetY;
        Draw(instance);
        ExpectCoverage(box, c.drawn, true);
    }
}

TEST_F(MediaDrawersTest, ScaleIsAboutTheCentreWithHalvesAwayFromZero) {
    struct Case {
        Rect rect;
        std::int16_t percent;
        Rect scaled;
    };
    const Case cases[] = {
        // Width 51 and height 21 (50.5 and 20.5 rounded up) about (50, 20).
        {MakeRect(0, 0, 101, 41), 50, MakeRect(25, 10, 76, 31)},
        {MakeRect(10, 10, 30, 20), 200, MakeRect(0, 5, 40, 25)},
        {MakeRect(10, 10, 30, 20), 100, MakeRect(10, 10, 30, 20)},
        {MakeRect(10, 10, 30, 20), 0, MakeRect(20, 15, 20, 15)},
        // 3 x 1.5 = 4.5 goes to 5; centre 11 (integer half of 3 added).
        {MakeRect(10, 10, 13, 13), 150, MakeRect(9, 9, 14, 14)},
        // Left of the origin the half goes further left: -0.5 to -1.
        {MakeRect(-1, -1, 1, 1), 50, MakeRect(-1, -1, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(lv6::ScaleRectAboutCentre(c.rect, c.percent)), Show(c.scaled))
            << Show(c.rect) << " at " << c.percent;
    }

    const Rect box = MakeRect(0, 0, 101, 41);
    const std::int16_t instance = AddShown(10, lv6::kMediaImage, box, 20, 10);
    Instance(instance).scale = 50;
    Draw(instance);
    ExpectCoverage(box, MakeRect(25, 10, 76, 31), true);
    EXPECT_EQ(SourceAt(25, 10).h, 0);
    EXPECT_EQ(SourceAt(75, 30).h, 19);
    EXPECT_EQ(SourceAt(75, 30).v, 9);
}

TEST_F(MediaDrawersTest, TilesHaveEvenSizesAndCoverTheObjectCutByItsShape) {
    // 31 x 21: tiles of 30 x 20, the last column and row never shown.
    const Rect box = MakeRect(10, 10, 110, 60);
    const std::int16_t instance = AddShown(10, lv6::kMediaImage, box, 31, 21);
    MediaOf(instance).SetImageFrame(4);
    Draw(instance);
    ExpectCoverage(box, box, true);
    struct Expect {
        int h, v;
        int sourceH, sourceV;
    };
    const Expect expectations[] = {
        {10, 10, 0, 0}, {39, 29, 29, 19}, {40, 10, 0, 0}, {69, 10, 29, 0},
        {10, 30, 0, 0}, {10, 50, 0, 0}, {100, 50, 0, 0}, {109, 59, 9, 9},
    };
    for (const Expect& e : expectations) {
        const Source s = SourceAt(e.h, e.v);
        EXPECT_EQ(s.h, e.sourceH) << "at " << e.h << ", " << e.v;
        EXPECT_EQ(s.v, e.sourceV) << "at " << e.h << ", " << e.v;
    }
}

TEST_F(MediaDrawersTest, APictureTooThinToTileIsNotTiled) {
    struct Case {
        int width, height;
    };
    // A tile of no width or height would never get across the object.
    const Case cases[] = {{1, 20}, {20, 1}, {1, 1}};
    std::uint16_t mediaId = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        lv6::ResetLoadedMedia();
        lv6::ResetInstanceLists();
        const Rect box = MakeRect(10, 10, 60, 40);
        const std::int16_t instance = AddShown(++mediaId, lv6::kMediaImage, box, c.width, c.height);
        MediaOf(instance).SetImageFrame(4);
        Draw(instance);
        ExpectCoverage(box, Rect{}, true);
    }
    // Two pixels make a tile.
    lv6::ResetLoadedMedia();
    lv6::ResetInstanceLists();
    const Rect box = MakeRect(10, 10, 60, 40);
    const std::int16_t instance = AddShown(20, lv6::kMediaImage, box, 2, 3);
    MediaOf(instance).SetImageFrame(4);
    Draw(instance);
    ExpectCoverage(box, box, true);
    EXPECT_EQ(SourceAt(13, 13).h, 1);
    EXPECT_EQ(SourceAt(13, 13).v, 1);
}

TEST_F(MediaDrawersTest, AButtonShowsTheCellOfItsVisualState) {
    // Six 10 x 10 cells, cell n coded with its own column.
    const Rect box = MakeRect(50, 50, 60, 60);
    const std::int16_t instance = AddShown(10, lv6::kMediaButton, box, 60, 10);
    MediaOf(instance).SetNaturalBounds(MakeRect(0, 0, 10, 10));
    for (std::int16_t state = 1; state <= 6; ++state) {
        SCOPED_TRACE(testing::Message() << "state " << state);
        Instance(instance).visualState = state;
        Draw(instance);
        ExpectCoverage(box, box, true);
        EXPECT_EQ(SourceAt(50, 50).h, (state - 1) * 10);
        EXPECT_EQ(SourceAt(59, 59).h, (state - 1) * 10 + 9);
        EXPECT_EQ(SourceAt(59, 59).v, 9);
    }
}

TEST_F(MediaDrawersTest, AButtonAddsTheKeyToItsInkAndAlphaToBoth) {
    // Each cell: a magenta left half, a right half of green with no alpha.
    const auto cells = [](int h, int) -> std::uint32_t {
        return h % 10 < 5 ? 0xFF000000u | kMagenta : kGreen;
    };
    struct Case {
        const char* name;
        std::uint16_t ink;
        bool transparentFlag;
        bool alpha;
        std::uint32_t left;
        std::uint32_t right;
    };
    const Case cases[] = {
        {"copy", 0, false, false, kMagenta, kGreen},
        {"keyed", 0, true, false, kGrey, kGreen},
        // Blend plus the key: blended, and the key still holds.
        {"blend keyed", 32, true, false, kGrey, 0x40C040},
        {"alpha", 0, false, true, kMagenta, kGrey},
        {"alpha keyed", 0, true, true, kMagenta, kGrey},
        {"alpha blend", 32, false, true, 0xC040C0, kGrey},
    };
    std::uint16_t mediaId = 10;
    const Rect box = MakeRect(50, 50, 60, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lv6::ResetLoadedMedia();
        lv6::ResetInstanceLists();
        const std::int16_t instance = AddShown(++mediaId, lv6::kMediaButton, box, 60, 10, cells);
        lv6::MediaRecord& media = MediaOf(instance);
        media.SetNaturalBounds(MakeRect(0, 0, 10, 10));
        media.SetUseAlpha(c.alpha ? 1 : 0);
        Instance(instance).visualState = 2;
        lv6::ObjectRecord& object = ObjectOf(instance);
        object.SetInk(c.ink);
        object.SetBlend(128);
        object.SetTransparent(c.transparentFlag ? 1 : 0);
        object.SetBackColor(ColorOf(kMagenta));
        Draw(instance);
        EXPECT_TRUE(NearColor(ScenePixel(52, 55), c.left, 2));
        EXPECT_TRUE(NearColor(ScenePixel(57, 55), c.right, 2));
    }
}

TEST_F(MediaDrawersTest, AnimatedFramesRunBackwardsFromTheLast) {
    // 8 frames of 10 x 10, four to a row; each frame coded by its place.
    struct Case {
        std::int16_t current;
        std::int16_t ticks;
        std::int16_t shown;
    };
    const Case cases[] = {
        {0, -2, 0}, {1, -2, 7}, {2, -2, 6}, {7, -2, 1},
        {0, 2, 0}, {1, 2, 1}, {6, 2, 6},
    };
    const Rect box = MakeRect(50, 50, 70, 70);
    const std::int16_t instance = AddShown(10, lv6::kMediaAnimatedImage, box, 40, 20);
    lv6::FrameGrid& grid = lv6::LoadedMediaTable[0].frameGrid;
    grid = lv6::FrameGrid{0, 8, 10, 10, 4, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.current << " ticks " << c.ticks);
        grid.currentFrame = c.current;
        grid.ticksPerFrame = c.ticks;
        EXPECT_EQ(lv6::AnimationFrameShown(grid), c.shown);
        Draw(instance);
        ExpectCoverage(box, box, true);
        // Stretched twice over the object.
        const Source s = SourceAt(50, 50);
        EXPECT_EQ(s.h, c.shown % 4 * 10);
        EXPECT_EQ(s.v, c.shown / 4 * 10);
        EXPECT_EQ(SourceAt(69, 69).h, c.shown % 4 * 10 + 9);
    }
}

TEST_F(MediaDrawersTest, AGridWithoutFramesOrRowsStillDrawsItsCurrentCell) {
    struct Case {
        const char* name;
        lv6::FrameGrid grid;
        Rect cell;
    };
    const Case cases[] = {
        // No frames: nothing to count back from, the current frame stays.
        {"no frames, backwards", {3, 0, 10, 10, 4, 0, -2}, MakeRect(30, 0, 40, 10)},
        {"negative count", {1, -5, 10, 10, 4, 0, -2}, MakeRect(10, 0, 20, 10)},
        // No frames per row: one to a row.
        {"no rows", {2, 4, 10, 5, 0, 0, 2}, MakeRect(0, 10, 10, 15)},
        {"negative rows, backwards", {1, 4, 10, 5, -3, 0, -2}, MakeRect(0, 15, 10, 20)},
    };
    const Rect box = MakeRect(50, 50, 60, 60);
    const std::int16_t instance = AddShown(10, lv6::kMediaAnimatedImage, box, 40, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lv6::LoadedMediaTable[0].frameGrid = c.grid;
        EXPECT_EQ(Show(lv6::AnimationFrameCell(c.grid)), Show(c.cell));
        Draw(instance);
        EXPECT_EQ(SourceAt(50, 50).h, c.cell.left);
        EXPECT_EQ(SourceAt(50, 50).v, c.cell.top);
    }
    // A grid of no frame size has no cell to draw.
    lv6::LoadedMediaTable[0].frameGrid = lv6::FrameGrid{};
    Draw(instance);
    ExpectCoverage(box, Rect{}, true);
}

TEST_F(MediaDrawersTest, ADirectToScreenMovieWithAControllerIsNeverDrawnIntoTheScene) {
    struct Case {
        std::uint8_t directToScreen;
        std::uint8_t controller;
        bool drawn;
    };
    const Case cases[] = {{0, 0, true}, {0, 1, true}, {1, 0, true}, {1, 1, false}};
    std::uint16_t mediaId = 10;
    const Rect box = MakeRect(40, 30, 100, 70);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direct " << int(c.directToScreen) << ", controller " << int(c.controller));
        lv6::ResetLoadedMedia();
        lv6::ResetInstanceLists();
        // The slot holds a picture even so: only the media's flags decide.
        const std::int16_t instance = AddShown(++mediaId, lv6::kMediaMovie, box, 20, 10);
        MediaOf(instance).SetDirectToScreen(c.directToScreen);
        MediaOf(instance).SetController(c.controller);
        Draw(instance);
        ExpectCoverage(box, c.drawn ? box : Rect{}, true);
        // Not even through a composition of the whole scene.
        ComposeScene();
        EXPECT_EQ(SourceAt(70, 50).found(), c.drawn);
    }
}

TEST_F(MediaDrawersTest, AMoviePictureTakesOffsetScaleKeyAndAlpha) {
    // The movie's current picture: a magenta left half, a green right half
    // of no alpha.
    const auto halves = [](int h, int) -> std::uint32_t { return h < 10 ? 0xFF000000u | kMagenta : kGreen; };
    const std::int16_t unset = lv6::kUnsetTransform;
    struct Case {
        const char* name;
        std::uint16_t ink;
        bool transparentFlag;
        bool alpha;
        std::int16_t offset;
        std::int16_t scale;
        Rect drawn;
        std::uint32_t left, right;
    };
    const Rect box = MakeRect(40, 30, 100, 70);
    const Case cases[] = {
        {"stretched", 0, false, false, unset, unset, box, kMagenta, kGreen},
        {"keyed", 0, true, false, unset, unset, box, kGrey, kGreen},
        {"blend keyed", 32, true, false, unset, unset, box, kGrey, 0x40C040},
        {"no alpha: copied as it is", 0, false, false, unset, unset, box, kMagenta, kGreen},
        {"alpha", 0, false, true, unset, unset, box, kMagenta, kGrey},
        {"alpha blend keyed", 32, true, true, unset, unset, box, 0xC040C0, kGrey},
        {"offset", 0, false, false, 4, unset, MakeRect(44, 34, 64, 44), kMagenta, kGreen},
        {"scaled", 0, false, false, unset, 50, MakeRect(55, 40, 85, 60), kMagenta, kGreen},
    };
    std::uint16_t mediaId = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lv6::ResetLoadedMedia();
        lv6::ResetInstanceLists();
        const std::int16_t instance = AddShown(++mediaId, lv6::kMediaMovie, box, 20, 10, halves);
        MediaOf(instance).SetUseAlpha(c.alpha ? 1 : 0);
        lv6::ObjectRecord& object = ObjectOf(instance);
        object.SetInk(c.ink);
        object.SetBlend(128);
        object.SetTransparent(c.transparentFlag ? 1 : 0);
        object.SetBackColor(ColorOf(kMagenta));
        Instance(instance).offsetX = c.offset;
        Instance(instance).offsetY = c.offset;
        Instance(instance).scale = c.scale;
        Draw(instance);
        const int middle = (c.drawn.top + c.drawn.bottom) / 2;
        EXPECT_TRUE(NearColor(ScenePixel(c.drawn.left, middle), c.left, 2));
        EXPECT_TRUE(NearColor(ScenePixel(c.drawn.right - 1, middle), c.right, 2));
        if (c.drawn != box) {
            EXPECT_EQ(ScenePixel(c.drawn.left - 1, middle), kGrey);
            EXPECT_EQ(ScenePixel(c.drawn.right, middle), kGrey);
        }
    }
}

TEST_F(MediaDrawersTest, AMovieTurnsAboutItsDestinationsCentreWhateverTheInstancesCentre) {
    const Rect box = MakeRect(40, 40, 60, 60);
    struct Case {
        std::int16_t centre;
        std::int16_t skew;
    };
    const Case cases[] = {{0, lv6::kUnsetTransform}, {10, lv6::kUnsetTransform}, {-7, 0}};
    std::uint16_t mediaId = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.centre << ", skew " << c.skew);
        lv6::ResetLoadedMedia();
        lv6::ResetInstanceLists();
        const std::int16_t instance = AddShown(++mediaId, lv6::kMediaMovie, box, 20, 20);
        Instance(instance).rotation = 180;
        Instance(instance).centreX = c.centre;
        Instance(instance).centreY = c.centre;
        Instance(instance).skewX = c.skew;
        Instance(instance).skewY = c.skew;
        Draw(instance);
        ExpectCoverage(box, box, true);
        EXPECT_EQ(SourceAt(40, 40).h, 19);
        EXPECT_EQ(SourceAt(40, 40).v, 19);
        EXPECT_EQ(SourceAt(59, 59).h, 0);
        EXPECT_EQ(SourceAt(59, 59).v, 0);
    }
}

TEST_F(MediaDrawersTest, AnObjectWithoutItsMediasPictureDrawsNothing) {
    const Rect box = MakeRect(40, 30, 100, 70);
    struct Case {
        const char* name;
        std::uint16_t kind;
    };
    const Case kinds[] = {{"image", lv6::kMediaImage},
                          {"strip", lv6::kMediaAnimatedImage},
                          {"movie", lv6::kMediaMovie},
                          {"button", lv6::kMediaButton}};
    std::uint16_t mediaId = 10;
    for (const Case& c : kinds) {
        SCOPED_TRACE(c.name);
        lv6::ResetLoadedMedia();
        lv6::ResetInstanceLists();
        // No slot at all; another media's slot is not taken for it.
        AddMedia(++mediaId, c.kind).SetNaturalBounds(MakeRect(0, 0, 10, 10));
        AddSlot(999, 20, 10);
        const std::int16_t noSlot = AddInstance(AddObject(box, mediaId));
        Draw(noSlot);
        ExpectCoverage(box, Rect{}, false);
        // A slot that holds no picture.
        lv6::LoadedMediaSlot& empty = lv6::LoadedMediaTable[++lv6::LastLoadedMediaIndex];
        empty.mediaId = mediaId;
        Draw(noSlot);
        ExpectCoverage(box, Rect{}, false);
    }
}

TEST_F(MediaDrawersTest, TheFirstSlotOfTheMediaIsTheOneDrawn) {
    const Rect box = MakeRect(40, 30, 100, 70);
    AddMedia(10, lv6::kMediaImage);
    AddSlot(10, 20, 10, [](int, int) { return 0xFF000000u | kGreen; });
    AddSlot(10, 20, 10, [](int, int) { return 0xFF000000u | kBlue; });
    const std::int16_t instance = AddInstance(AddObject(box, 10));
    Draw(instance);
    EXPECT_EQ(ScenePixel(70, 50), kGreen);
}

TEST_F(MediaDrawersTest, OnlyBothSkewsTurnTheCopyIntoTheMatrixCopy) {
    // 20 x 20 over a 20 x 20 object: a plain copy is pixel for pixel.
    const Rect box = MakeRect(40, 40, 60, 60);
    const std::int16_t unset = lv6::kUnsetTransform;
    struct Case {
        std::int16_t skewX, skewY;
        bool plain;
    };
    const Case cases[] = {{50, unset, true}, {unset, 50, true}, {unset, unset, true}, {50, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "skew " << c.skewX << ", " << c.skewY);
        lv6::ResetLoadedMedia();
        lv6::ResetInstanceLists();
        const std::int16_t instance = AddShown(10, lv6::kMediaImage, box, 20, 20);
        Instance(instance).skewX = c.skewX;
        Instance(instance).skewY = c.skewY;
        Draw(instance);
        // The bottom row slides right by half its distance from the
        // centre (50): 10 rows down, 5 pixels.
        const Source s = SourceAt(55, 59);
        ASSERT_TRUE(s.found());
        EXPECT_EQ(s.h, c.plain ? 15 : 10);
        EXPECT_EQ(s.v, 19);
    }
}

TEST_F(MediaDrawersTest, RotationTurnsThePictureAboutItsCentreMovedByTheInstancesCentre) {
    const Rect box = MakeRect(40, 40, 60, 60);
    struct Case {
        const char* name;
        std::int16_t rotation;
        std::int16_t centreX, centreY;
        int h, v;              // a scene pixel
        int sourceH, sourceV;  // the picture pixel seen there
    };
    const Case cases[] = {
        // Clockwise: the picture's top-left corner goes to the top-right.
        {"quarter", 90, 0, 0, 59, 40, 0, 0},
        {"quarter", 90, 0, 0, 40, 40, 0, 19},
        {"half", 180, 0, 0, 40, 40, 19, 19},
        {"half", 180, 0, 0, 59, 59, 0, 0},
        // About (60, 60), the object's bottom-right corner: the picture
        // lands below and right of its object, cut away by the shape.
        {"half about the corner", 180, 10, 10, 59, 59, -1, -1},
    };
    std::uint16_t mediaId = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lv6::ResetLoadedMedia();
        lv6::ResetInstanceLists();
        const std::int16_t instance = AddShown(++mediaId, lv6::kMediaImage, box, 20, 20);
        Instance(instance).rotation = c.rotation;
        Instance(instance).centreX = c.centreX;
        Instance(instance).centreY = c.centreY;
        Draw(instance);
        const Source s = SourceAt(c.h, c.v);
        EXPECT_EQ(s.h, c.sourceH);
        EXPECT_EQ(s.v, c.sourceV);
        // Cut by the object's shape.
        EXPECT_EQ(ScenePixel(39, 50), kGrey);
        EXPECT_EQ(ScenePixel(60, 50), kGrey);
    }
}

TEST_F(MediaDrawersTest, ARotatedImageTakesItsWholeCropRectangle) {
    // The object shows the middle 20 x 20 of a 40 x 40 crop: cropped 10 in
    // from the crop's left and top.
    const Rect box = MakeRect(40, 40, 60, 60);
    const std::int16_t instance = AddShown(10, lv6::kMediaImage, box, 40, 40);
    ObjectOf(instance).SetCropRect(MakeRect(30, 30, 70, 70));
    Instance(instance).cropOffsetH = 10;
    Instance(instance).cropOffsetV = 10;
    Instance(instance).rotation = 180;
    Draw(instance);
    // The crop is turned about (50, 50): the scene pixel (40, 40) shows the
    // picture's (29, 29) at its own size.
    EXPECT_EQ(SourceAt(40, 40).h, 29);
    EXPECT_EQ(SourceAt(40, 40).v, 29);
    EXPECT_EQ(SourceAt(59, 59).h, 10);
    EXPECT_EQ(ScenePixel(39, 50), kGrey);
}

TEST_F(MediaDrawersTest, ARotatedAnimationFrameTurnsInPlace) {
    // 4 frames of 10 x 10 in a row; frame 2 shown over the 10 x 10 object.
    const Rect box = MakeRect(50, 50, 60, 60);
    const std::int16_t instance = AddShown(10, lv6::kMediaAnimatedImage, box, 40, 10);
    lv6::LoadedMediaTable[0].frameGrid = lv6::FrameGrid{2, 4, 10, 10, 4, 0, 3};
    Instance(instance).rotation = 180;
    lv6::LastOSError = 1;
    Draw(instance);
    EXPECT_EQ(lv6::LastOSError, 0);
    ExpectCoverage(box, box, true);
    // Only the one frame, upside down.
    EXPECT_EQ(SourceAt(50, 50).h, 29);
    EXPECT_EQ(SourceAt(50, 50).v, 9);
    EXPECT_EQ(SourceAt(59, 59).h, 20);
    EXPECT_EQ(SourceAt(59, 59).v, 0);
}

// Scripted movies opened as the loader opens them: into the slot's own
// offscreen, or straight into the player window.
class MovieDrawingTest : public MediaDrawersTest {
protected:
    void TearDown() override {
        for (int k = 0; k <= lv6::LastLoadedMediaIndex; ++k) {
            lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[k];
            if (slot.movie) tbx::DisposeMovie(slot.movie);
            slot.movie = nullptr;
        }
        MediaDrawersTest::TearDown();
    }
    // A movie media, its object at the box and instance, and its slot.
    std::int16_t AddMovie(std::uint16_t id, const Rect& box, bool direct, bool controller) {
        lv6::MediaRecord& media = AddMedia(id, lv6::kMediaMovie);
        media.SetDirectToScreen(direct ? 1 : 0);
        media.SetController(controller ? 1 : 0);
        const std::int16_t instance = AddInstance(AddObject(box, id));
        const std::string file = media.Name() + ".mov";
        movies.Add(file, tbx::FakeMovieScript{.width = tbx::RectWidth(box), .height = tbx::RectHeight(box)});
        std::ofstream(dir / file) << "scripted";
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir / file, spec), tbx::noErr);
        std::int16_t ref = 0;
        EXPECT_EQ(tbx::OpenMovieFile(&spec, &ref, 1), tbx::noErr);

        lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[++lv6::LastLoadedMediaIndex];
        slot.mediaId = id;
        slot.contentKind = lv6::kMediaMovie;
        slot.directToScreen = direct ? 1 : 0;
        tbx::ScopedPort keep;
        if (direct) {
            tbx::SetPort(lv6::PlayerPort);
        } else {
            EXPECT_TRUE(lv6::NewMediaOffscreen(slot.offscreen, SizeOf(box), 32));
            tbx::SetGWorld(slot.offscreen.world, nullptr);
        }
        // Somewhere else than the object, so that moving it shows.
        slot.movieBox = direct ? MakeRect(0, 0, 8, 8) : SizeOf(box);
        EXPECT_EQ(tbx::NewMovieFromFile(&slot.movie, ref, tbx::newMovieActive), tbx::noErr);
        tbx::CloseMovieFile(ref);
        if (slot.movie) tbx::SetMovieBox(slot.movie, &slot.movieBox);
        return instance;
    }
    static Rect SizeOf(const Rect& r) { return MakeRect(0, 0, tbx::RectWidth(r), tbx::RectHeight(r)); }
    static lv6::LoadedMediaSlot& Slot() { return lv6::LoadedMediaTable[0]; }
    static std::uint32_t FrameRgb(int n) { return tbx::FakeFrameColor(n) & 0xFFFFFF; }
    std::uint32_t WindowRgb(int h, int v) const { return host.Pixel(h, v) & 0xFFFFFF; }

    tbx::FakeMovies movies;
};

TEST_F(MovieDrawingTest, AMovieInItsOffscreenShowsItsCurrentFrameInTheScene) {
    const Rect box = MakeRect(40, 30, 100, 70);
    const std::int16_t instance = AddMovie(10, box, false, false);
    ASSERT_NE(Slot().movie, nullptr);
    for (const int frame : {5, 12}) {
        tbx::SetMovieTimeValue(Slot().movie, frame * tbx::kMovieUnitsPerFrame);
        tbx::UpdateMovie(Slot().movie);
        Draw(instance);
        EXPECT_EQ(ScenePixel(40, 30), FrameRgb(frame)) << frame;
        EXPECT_EQ(ScenePixel(99, 69), FrameRgb(frame)) << frame;
        EXPECT_EQ(ScenePixel(100, 50), kGrey);
    }
    // Its box stays the offscreen's.
    Rect movieBox{};
    tbx::GetMovieBox(Slot().movie, &movieBox);
    EXPECT_EQ(Show(movieBox), Show(SizeOf(box)));
}

TEST_F(MovieDrawingTest, ADirectToScreenMovieIsBoxedAndClippedToItsObjectInTheWindow) {
    // A right triangle over the object's top-left half.
    AddTrianglePath(9);
    const Rect box = MakeRect(40, 30, 100, 90);
    const std::int16_t instance = AddMovie(10, box, true, false);
    ASSERT_NE(Slot().movie, nullptr);
    ObjectOf(instance).SetVertexPathId(9);
    lv6::BuildObjectRegion(Instance(instance).objectIndex);

    Draw(instance);
    EXPECT_EQ(Show(Slot().movieBox), Show(box));
    Rect movieBox{};
    tbx::GetMovieBox(Slot().movie, &movieBox);
    EXPECT_EQ(Show(movieBox), Show(box));

    // Its frame reaches the window inside the object's shape only.
    tbx::SetMovieTimeValue(Slot().movie, 3 * tbx::kMovieUnitsPerFrame);
    tbx::UpdateMovie(Slot().movie);
    EXPECT_EQ(WindowRgb(45, 35), FrameRgb(3));
    EXPECT_NE(WindowRgb(95, 85), FrameRgb(3));
    EXPECT_NE(WindowRgb(20, 20), FrameRgb(3));
}

TEST_F(MovieDrawingTest, AMoviePlayingInTheWindowWithItsControllerIsLeftAlone) {
    const Rect box = MakeRect(40, 30, 100, 70);
    AddMovie(10, box, true, true);
    ASSERT_NE(Slot().movie, nullptr);
    tbx::SetMovieTimeValue(Slot().movie, 4 * tbx::kMovieUnitsPerFrame);
    tbx::UpdateMovie(Slot().movie);
    ComposeScene();
    for (int v = 0; v < 150; v += 7) {
        for (int h = 0; h < 200; h += 7) ASSERT_NE(ScenePixel(h, v), FrameRgb(4)) << h << ", " << v;
    }
    // The loader's box stays: the drawer never reached the movie.
    Rect movieBox{};
    tbx::GetMovieBox(Slot().movie, &movieBox);
    EXPECT_EQ(Show(movieBox), Show(MakeRect(0, 0, 8, 8)));
    EXPECT_EQ(Show(Slot().movieBox), Show(MakeRect(0, 0, 8, 8)));
}

}  // namespace
}  // namespace media_drawers_test
