/*
 * Checks how the scene's four offscreen worlds are created, released, erased, drawn into, kept and
 * copied to the window. The fixture puts the shared globals into a known state with a tiny 8 x 6
 * scene, and a test then creates the offscreens before it draws. Drawing goes through a bracket:
 * an erase or a begin call makes the scene world the current port, and the end call brings back
 * the port that was current before. Results are read back as pixels, while live region and world
 * counts show whether anything was leaked.
 */
#include "player/runtime/scene_offscreens.h"

#include <gtest/gtest.h>

#include "player/model/message_table.h"
#include "player/model/screens.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/shapes.h"
#include "support/player/runtime_recorder.h"
#include "support/player/scenario_fixture.h"
#include "support/player/stop_request.h"

// Apart from the other files of the suite, which build as one unit.
namespace scene_offscreens_test {
namespace {

using lv6::Offscreen;
using tbx::MakeRect;
using tbx::Rect;

// Colour channels are 16 bits wide here and 8 bits in a pixel: 0x3333 becomes 0x33, 0x6666 becomes
// 0x66 and 0x9999 becomes 0x99, which gives the 0x336699 below.
constexpr tbx::RGBColor kSceneBackground{0x3333, 0x6666, 0x9999};
constexpr std::uint32_t kSceneBackgroundRgb = 0x336699;

// The top byte is masked off, so a comparison does not depend on what a fill or a copy leaves
// there.
std::uint32_t SceneRgb(const Offscreen& o, int h, int v) { return tbx::ReadPixel(o.pixMap(), h, v) & 0xFFFFFF; }

// Right and bottom are exclusive, so an 8 x 6 map gives at most 48. A match adds 1 because the
// comparison converts to an int.
int CountOf(const tbx::PixMap* pixels, std::uint32_t rgb) {
    int n = 0;
    for (int v = pixels->bounds.top; v < pixels->bounds.bottom; ++v)
        for (int h = pixels->bounds.left; h < pixels->bounds.right; ++h)
            n += (tbx::ReadPixel(pixels, h, v) & 0xFFFFFF) == rgb;
    return n;
}

// The bounding box of the pixels of one colour.
Rect BoxOf(const tbx::PixMap* pixels, std::uint32_t rgb) {
    Rect box{};
    // The first match becomes the box as it is. Joining it to the zero rectangle instead would
    // make the result depend on how UnionRect treats an empty operand.
    bool any = false;
    for (int v = pixels->bounds.top; v < pixels->bounds.bottom; ++v)
        for (int h = pixels->bounds.left; h < pixels->bounds.right; ++h) {
            if ((tbx::ReadPixel(pixels, h, v) & 0xFFFFFF) != rgb) continue;
            const Rect pixel = MakeRect(h, v, h + 1, v + 1);
            if (any)
                tbx::UnionRect(box, pixel, &box);
            else
                box = pixel;
            any = true;
        }
    return box;
}

// The region is made and disposed of inside the call, so asking for the clip leaves the live
// region count as it was.
Rect ClipBounds() {
    tbx::RgnHandle clip = tbx::NewRgn();
    tbx::GetClip(clip);
    const Rect r = tbx::RegionBounds(clip);
    tbx::DisposeRgn(clip);
    return r;
}

// The module under test keeps its state in globals, so the fixture resets them both before and
// after a test. The order in SetUp matters: the resets come first, then the scene's size, format
// and background.
class SceneOffscreensTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        // Message 12 has to be loaded, because the failed creation test expects exactly this text
        // in the box shown to the user.
        ASSERT_TRUE(lv6::LoadMessageTableText("@ 7000\n12: Not enough memory.\n"));
        lv6::ResetHostBinding();
        lv6::ResetPlayerState();
        lv6::ResetSceneOffscreens();
        lv6::SceneWidth = 8;
        lv6::SceneHeight = 6;
        lv6::ScenePixelFormat = lv6::ScenePixelFormatForDepth(32);
        lv6::ScreenListAt(1).SetBackground(kSceneBackground);
        lv6::ThePlayerState.currentScreen = 1;
        // Counted last, once the reset has let go of older offscreens, so a later return to this
        // number means that nothing is still held.
        regionsBefore_ = tbx::LiveRegionCount();
    }
    void TearDown() override {
        lv6::ResetSceneOffscreens();
        lv6::ResetHostBinding();
        lv6::ResetPlayerState();
        // Tests make a local world current that is gone by now, so the port must not go on
        // pointing at it.
        tbx::SetPort(nullptr);
        lv6test::ScenarioTest::TearDown();
    }

    tbx::ScriptedUser user_;
    // Declared after user_, which it refers to, and therefore destroyed before it.
    tbx::ScopedUserBackend userScope_{user_};
    lv6test::RuntimeRecorder services_;
    int regionsBefore_ = 0;
};

TEST_F(SceneOffscreensTest, CreationMakesFourSceneSizedLockedWorlds) {
    struct Case {
        std::int16_t depth;
        int transitionBits;
    };
    // Made before the two counts below, so its own world and regions belong to the baseline.
    tbx::ScopedGWorld drawing(MakeRect(0, 0, 2, 2), 32);
    const int regions = tbx::LiveRegionCount();
    const int worlds = tbx::LiveGWorldCount();
    // Nothing is released between the rounds. Each creation has to replace the four worlds of the
    // round before, or the count would reach worlds + 8 in the second one.
    for (const Case& c : {Case{8, 8}, Case{16, 16}, Case{32, 32}}) {
        SCOPED_TRACE(c.depth);
        lv6::ScenePixelFormat = lv6::ScenePixelFormatForDepth(c.depth);
        tbx::SetPort(drawing.get());
        lv6::OffscreenCreationFlags = 4;
        ASSERT_TRUE(lv6::CreateSceneOffscreens());
        EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 4);
        EXPECT_EQ(lv6::SceneRect, MakeRect(0, 0, 8, 6));
        EXPECT_EQ(lv6::LastGraphicsErr, 0);
        EXPECT_EQ(tbx::GetPort(), drawing.get());  // the drawing target stays
        for (const Offscreen* o : {&lv6::SceneOffscreen, &lv6::TransitionSourceOffscreen,
                                   &lv6::TransitionTargetOffscreen, &lv6::PreviousSceneOffscreen}) {
            ASSERT_TRUE(*o);
            EXPECT_EQ(o->world->portRect, MakeRect(0, 0, 8, 6));
            EXPECT_TRUE(o->pixMap()->locked);
        }
        // The scene offscreen follows the screen's depth whatever the scene format is. The other
        // three follow the format, so for 8 they have 8 bits while the scene keeps the screen's
        // depth.
        EXPECT_EQ(lv6::SceneOffscreen.pixMap()->pixelSize, tbx::ScreenDepth());
        EXPECT_EQ(lv6::TransitionSourceOffscreen.pixMap()->pixelSize, c.transitionBits);
        EXPECT_EQ(lv6::TransitionTargetOffscreen.pixMap()->pixelSize, c.transitionBits);
        EXPECT_EQ(lv6::PreviousSceneOffscreen.pixMap()->pixelSize, c.transitionBits);
        // The cached device context must belong to the newly made world, since the one from the
        // round before went with its world.
        EXPECT_EQ(lv6::SceneDC, tbx::GetPortHDC(lv6::SceneOffscreen.world));
    }
    EXPECT_TRUE(user_.boxes.empty());
    lv6::ReleaseSceneOffscreens();
    EXPECT_FALSE(lv6::SceneOffscreen || lv6::TransitionSourceOffscreen || lv6::TransitionTargetOffscreen ||
                 lv6::PreviousSceneOffscreen);
    EXPECT_EQ(lv6::SceneDC, nullptr);
    EXPECT_EQ(tbx::LiveRegionCount(), regions);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
    lv6::ReleaseSceneOffscreens();  // nothing held: nothing to do
}

TEST_F(SceneOffscreensTest, ASecondStartLeaksNothing) {
    const int worlds = tbx::LiveGWorldCount();
    ASSERT_TRUE(lv6::CreateSceneOffscreens());
    const int held = tbx::LiveRegionCount();
    // Shows that creation does hold regions. Without this, the equal counts further down would
    // prove little.
    EXPECT_GT(held, regionsBefore_);
    // The new height shows that the second start really makes new worlds and does not just keep
    // the old ones: the kept picture must be 8 x 10.
    lv6::SceneHeight = 10;
    ASSERT_TRUE(lv6::CreateSceneOffscreens());
    EXPECT_EQ(tbx::LiveRegionCount(), held);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 4);
    EXPECT_EQ(lv6::PreviousSceneOffscreen.world->portRect, MakeRect(0, 0, 8, 10));
    lv6::ResetSceneOffscreens();
    EXPECT_EQ(tbx::LiveRegionCount(), regionsBefore_);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
}

// Both failures start from a successful creation, so the failing call has old worlds to let go as
// well as those it made itself. Afterwards the counts must be back at the baseline and exactly one
// message shown.
TEST_F(SceneOffscreensTest, AFailedCreationReleasesWhatWasMadeAndSaysSo) {
    struct Case {
        const char* what;
        std::int16_t width;
        tbx::OSType format;
    };
    const Case cases[] = {
        {"no width", 0, tbx::k32BGRAPixelFormat},
        // The scene offscreen (the screen's format) is made, the next fails.
        {"unknown format", 8, 0x3F3F3F3F},
    };
    const int worlds = tbx::LiveGWorldCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A run before holds four that the failed start lets go too.
        lv6::SceneWidth = 8;
        // Restored in each round, because the case before left a width or a format that cannot
        // work.
        lv6::ScenePixelFormat = tbx::k32BGRAPixelFormat;
        ASSERT_TRUE(lv6::CreateSceneOffscreens());
        // Emptied just before the failing call, so the single box counted below comes from that
        // call.
        user_.boxes.clear();
        lv6::SceneWidth = c.width;
        lv6::ScenePixelFormat = c.format;
        EXPECT_FALSE(lv6::CreateSceneOffscreens());
        EXPECT_NE(lv6::LastGraphicsErr, 0);
        EXPECT_FALSE(lv6::SceneOffscreen || lv6::TransitionSourceOffscreen || lv6::TransitionTargetOffscreen ||
                     lv6::PreviousSceneOffscreen);
        EXPECT_EQ(lv6::SceneDC, nullptr);
        EXPECT_EQ(tbx::LiveRegionCount(), regionsBefore_);
        EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
        ASSERT_EQ(user_.boxes.size(), 1u);
        EXPECT_EQ(user_.boxes[0].text, "Not enough memory.");
    }
}

// Each of a large scene's takes long to make: a stop asked for ends the
// start (and the program) without a word, and none is held.
TEST_F(SceneOffscreensTest, AStopAskedForEndsTheCreationWithoutAWord) {
    const int worlds = tbx::LiveGWorldCount();
    // A run before holds four that the stopped start lets go too.
    ASSERT_TRUE(lv6::CreateSceneOffscreens());
    // Takes effect only after the first creation, which has to succeed, and lasts until the end of
    // the test.
    lv6test::ScopedStopRequest stop;
    EXPECT_FALSE(lv6::CreateSceneOffscreens());
    EXPECT_FALSE(lv6::SceneOffscreen || lv6::TransitionSourceOffscreen || lv6::TransitionTargetOffscreen ||
                 lv6::PreviousSceneOffscreen);
    EXPECT_EQ(lv6::SceneDC, nullptr);
    EXPECT_EQ(tbx::LiveRegionCount(), regionsBefore_);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
    EXPECT_TRUE(user_.boxes.empty());
}

TEST_F(SceneOffscreensTest, EraseFillsTheBackgroundUnderTheSkinAndLeavesTheSceneCurrent) {
    ASSERT_TRUE(lv6::CreateSceneOffscreens());
    // Black is not the background colour, so a pixel the erase missed would be absent from the
    // count below.
    tbx::FillPixMap(lv6::SceneOffscreen.pixMap(), 0xFF000000u);
    tbx::ScopedGWorld before(MakeRect(0, 0, 1, 1), 32);
    tbx::SetPort(before.get());
    // The skin paints one corner: it must come over the erased background.
    services_.onDrawWindowSkin = [] {
        const Rect corner = MakeRect(0, 0, 2, 1);
        tbx::PaintRect(&corner);
    };
    lv6::EraseSceneOffscreen();
    EXPECT_EQ(services_.CountOf("DrawWindowSkin"), 1u);
    EXPECT_EQ(tbx::GetPort(), lv6::SceneOffscreen.world);
    // The skin covers 2 x 1 pixels, so 48 - 2 = 46 keep the background. An erase after the skin
    // would give 48.
    EXPECT_EQ(CountOf(lv6::SceneOffscreen.pixMap(), kSceneBackgroundRgb), 8 * 6 - 2);
    EXPECT_EQ(SceneRgb(lv6::SceneOffscreen, 0, 0), 0x000000u);
    EXPECT_EQ(SceneRgb(lv6::SceneOffscreen, 7, 5), kSceneBackgroundRgb);
    // The port's back colour must read white again, not the screen's background, or later drawing
    // in this port would pick that colour up.
    tbx::RGBColor back;
    tbx::GetBackColor(&back);
    EXPECT_EQ(back, (tbx::RGBColor{65535, 65535, 65535}));
    lv6::EndSceneDrawing();
    EXPECT_EQ(tbx::GetPort(), before.get());
}

TEST_F(SceneOffscreensTest, DrawingBracketDrawsTheSkinThroughTheRegionThenOpensTheClip) {
    ASSERT_TRUE(lv6::CreateSceneOffscreens());
    tbx::FillPixMap(lv6::SceneOffscreen.pixMap(), 0xFFFFFFFFu);
    tbx::ScopedGWorld before(MakeRect(0, 0, 1, 1), 32);
    tbx::SetPort(before.get());
    services_.onDrawWindowSkin = [] {
        const Rect all = MakeRect(0, 0, 8, 6);
        tbx::PaintRect(&all);
    };
    // A null region opens the bracket without drawing the skin. The port is still switched, so the
    // end call is needed here too.
    lv6::BeginSceneDrawing(nullptr);
    EXPECT_EQ(tbx::GetPort(), lv6::SceneOffscreen.world);
    EXPECT_FALSE(services_.Called("DrawWindowSkin"));
    lv6::EndSceneDrawing();
    EXPECT_EQ(tbx::GetPort(), before.get());

    // The region is 3 wide and 2 high. The skin paints all 48 pixels, but only these 6 may turn
    // black.
    tbx::RgnHandle redraw = tbx::NewRgn();
    tbx::RectRgn(redraw, MakeRect(2, 1, 5, 3));
    lv6::BeginSceneDrawing(redraw);
    // Disposed of while the bracket is still open: the checks that follow must hold without the
    // caller's region.
    tbx::DisposeRgn(redraw);
    EXPECT_EQ(services_.CountOf("DrawWindowSkin"), 1u);
    EXPECT_EQ(BoxOf(lv6::SceneOffscreen.pixMap(), 0x000000), MakeRect(2, 1, 5, 3));
    EXPECT_EQ(CountOf(lv6::SceneOffscreen.pixMap(), 0x000000), 6);
    // The region limits the skin only. Afterwards the clip is wide open, so what the caller draws
    // next is not cut to it.
    EXPECT_EQ(ClipBounds(), MakeRect(-32000, -32000, 32000, 32000));
    lv6::EndSceneDrawing();
    EXPECT_EQ(tbx::GetPort(), before.get());
}

TEST_F(SceneOffscreensTest, TheKeptPictureOutlivesTheNextErase) {
    ASSERT_TRUE(lv6::CreateSceneOffscreens());
    lv6::EraseSceneOffscreen();
    lv6::EndSceneDrawing();
    lv6::KeepScenePicture();
    // All 48 pixels were copied. This is the reference for the check after the second erase.
    EXPECT_EQ(CountOf(lv6::PreviousSceneOffscreen.pixMap(), kSceneBackgroundRgb), 8 * 6);
    // Another screen, another colour: the kept picture stays the old one.
    lv6::ScreenListAt(2).SetBackground(tbx::RGBColor{65535, 0, 0});
    lv6::ThePlayerState.currentScreen = 2;
    lv6::EraseSceneOffscreen();
    lv6::EndSceneDrawing();
    EXPECT_EQ(CountOf(lv6::SceneOffscreen.pixMap(), 0xFF0000), 8 * 6);
    EXPECT_EQ(CountOf(lv6::PreviousSceneOffscreen.pixMap(), kSceneBackgroundRgb), 8 * 6);
}

TEST_F(SceneOffscreensTest, ShowSceneRectCopiesWhatLiesInTheScene) {
    ASSERT_TRUE(lv6::CreateSceneOffscreens());
    tbx::FillPixMap(lv6::SceneOffscreen.pixMap(), 0xFFFF0000u);
    // The window is larger than the scene.
    tbx::ScopedGWorld window(MakeRect(0, 0, 12, 10), 32);
    // ShowSceneRect takes no target, so the window it copies to is set through these globals.
    lv6::PlayerPort = window.get();
    lv6::PlayerDC = tbx::GetPortHDC(window.get());
    struct Case {
        Rect rect;
        Rect shown;  // empty: nothing
    };
    // Right and bottom are cut to the scene: (3, 1)-(40, 30) shows 5 x 5 = 25 pixels. A negative
    // top or left is not cut but refuses the whole call, so nothing is copied.
    const Case cases[] = {
        {MakeRect(1, 2, 4, 5), MakeRect(1, 2, 4, 5)},
        {MakeRect(0, 0, 8, 6), MakeRect(0, 0, 8, 6)},
        {MakeRect(3, 1, 40, 30), MakeRect(3, 1, 8, 6)},
        {MakeRect(0, 0, 12, 10), MakeRect(0, 0, 8, 6)},
        {MakeRect(0, -1, 8, 6), Rect{}},
        {MakeRect(-1, 0, 8, 6), Rect{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.top << "," << c.rect.left << "," << c.rect.bottom << ","
                                        << c.rect.right);
        tbx::FillPixMap(window.pixels(), 0xFFFFFFFFu);
        tbx::SetPort(window.get());
        // Colours left over from other drawing. CopyBits tints a copy with the port's colours, so
        // a true copy needs black on white.
        const tbx::RGBColor green{0, 65535, 0};
        tbx::RGBForeColor(&green);
        tbx::RGBBackColor(&green);
        lv6::ShowSceneRect(c.rect);
        // The zero rectangle has area 0, which makes the same count check cover the refused cases.
        const int area = tbx::RectWidth(c.shown) * tbx::RectHeight(c.shown);
        EXPECT_EQ(CountOf(window.pixels(), 0xFF0000), area);
        if (area > 0) {
            EXPECT_EQ(BoxOf(window.pixels(), 0xFF0000), c.shown);
        }
        // Holds for copied and refused rectangles alike: the call leaves no narrowed clip behind.
        EXPECT_EQ(ClipBounds(), MakeRect(-32767, -32767, 32767, 32767));
        tbx::RGBColor fore, back;
        tbx::GetForeColor(&fore);
        tbx::GetBackColor(&back);
        if (area > 0) {
            EXPECT_EQ(fore, (tbx::RGBColor{0, 0, 0}));
            EXPECT_EQ(back, (tbx::RGBColor{65535, 65535, 65535}));
        } else {
            EXPECT_EQ(fore, green);  // refused before anything
        }
    }
}

}  // namespace
}  // namespace scene_offscreens_test
