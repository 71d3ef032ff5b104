/*
 * Checks the clip stack and the port helpers through the toolbox's current port. The fixture makes
 * its own port current for each test, so clip changes land in port.clipRgn, where Clip() reads
 * them back as a rectangle. The stack outlives a single test, so teardown empties it before
 * comparing the number of live regions with the count taken at the start.
 */
#include "player/model/ports_clip.h"

#include <gtest/gtest.h>

// Its own namespace: the player's model tests are compiled as one batch.
namespace ports_clip_test {

namespace {

using namespace lv6;
using tbx::MakeRect;

class ClipStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The port member is built before SetUp runs, so regions it already holds are in this
        // count and do not look like a leak in TearDown.
        live_ = tbx::LiveRegionCount();
        tbx::SetPort(&port);
    }
    void TearDown() override {
        ClearClipStack();
        tbx::SetPort(nullptr);
        EXPECT_EQ(tbx::LiveRegionCount(), live_);
    }
    Rect Clip() const { return tbx::RegionBounds(port.clipRgn); }

    tbx::GrafPort port{MakeRect(0, 0, 640, 480)};

private:
    int live_ = 0;
};

TEST_F(ClipStackTest, PushThenPopPutsTheClipBack) {
    tbx::ClipRect(MakeRect(10, 10, 100, 100));
    EXPECT_TRUE(PushClip());
    tbx::ClipRect(MakeRect(0, 0, 5, 5));
    EXPECT_TRUE(PushClip());
    // Resetting widens the current clip only. Both saved clips stay on the stack, so the depth is
    // still 2 and the pops bring back 0,0,5,5 and then 10,10,100,100.
    ResetClip();
    EXPECT_EQ(Clip(), MakeRect(-32000, -32000, 32000, 32000));
    EXPECT_EQ(ClipStackDepth(), 2);
    PopClip();
    EXPECT_EQ(Clip(), MakeRect(0, 0, 5, 5));
    PopClip();
    EXPECT_EQ(Clip(), MakeRect(10, 10, 100, 100));
    EXPECT_EQ(ClipStackDepth(), 0);
    PopClip();  // empty: nothing changes
    EXPECT_EQ(Clip(), MakeRect(10, 10, 100, 100));
}

TEST_F(ClipStackTest, TheHundredAndFirstPushIsRefusedAndItsPopRestoresNothing) {
    tbx::ClipRect(MakeRect(1, 1, 2, 2));
    for (int i = 0; i < kClipStackSlots; ++i) ASSERT_TRUE(PushClip()) << i;
    tbx::ClipRect(MakeRect(3, 3, 4, 4));
    // A refused push saves no clip but is still remembered: the next pop cancels it and leaves
    // 5,5,6,6 alone, and the pop after that restores 1,1,2,2.
    EXPECT_FALSE(PushClip());
    EXPECT_EQ(ClipStackDepth(), kClipStackSlots);
    tbx::ClipRect(MakeRect(5, 5, 6, 6));
    PopClip();  // pairs with the refused push
    EXPECT_EQ(Clip(), MakeRect(5, 5, 6, 6));
    EXPECT_EQ(ClipStackDepth(), kClipStackSlots);
    PopClip();
    EXPECT_EQ(Clip(), MakeRect(1, 1, 2, 2));
    EXPECT_EQ(ClipStackDepth(), kClipStackSlots - 1);
}

TEST_F(ClipStackTest, PortAccessors) {
    tbx::GrafPort window(MakeRect(0, 0, 300, 200), true);
    EXPECT_EQ(GetWindowPort(&window), &window);
    EXPECT_EQ(GetWindowFromPort(&window), &window);
    EXPECT_EQ(GetWindowPort(nullptr), nullptr);
    EXPECT_EQ(GetPortBounds(&window), MakeRect(0, 0, 300, 200));
    EXPECT_EQ(GetWindowPortBounds(nullptr), Rect{});
    EXPECT_EQ(GetPortPixMap(nullptr), nullptr);
    EXPECT_EQ(GetPortPixMap(&window), &window.pixMap);
    EXPECT_EQ(GetPortBitMapForCopyBits(nullptr), nullptr);
    RgnHandle vis = tbx::NewRgn();
    GetPortVisibleRegion(&window, vis);
    Rect bounds{};
    GetRegionBounds(vis, &bounds);
    EXPECT_EQ(bounds, MakeRect(0, 0, 300, 200));
    GetRegionBounds(nullptr, &bounds);  // nothing for a null region
    EXPECT_EQ(bounds, MakeRect(0, 0, 300, 200));
    // Disposed by hand, since a region left over would fail the count in TearDown.
    tbx::DisposeRgn(vis);

    SetPortWindowPort(&window);
    EXPECT_EQ(tbx::GetPort(), &window);
    SetPortWindowPort(nullptr);
    EXPECT_EQ(tbx::GetPort(), &window);
    InvalWindowRect(&window, MakeRect(0, 0, 50, 50));
    EXPECT_EQ(tbx::RegionBounds(window.updateRgn), MakeRect(0, 0, 50, 50));
    ValidWindowRect(&window, MakeRect(0, 0, 50, 50));
    EXPECT_TRUE(tbx::EmptyRgn(window.updateRgn));
    InvalWindowRect(nullptr, MakeRect(0, 0, 1, 1));
    // The local window dies before TearDown runs, so the fixture's port is made current again
    // first.
    tbx::SetPort(&port);
}

}  // namespace

}  // namespace ports_clip_test
