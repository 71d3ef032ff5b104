/*
 * Drives the display mode switches and the input helpers against a scripted user backend, so no
 * real screen, mouse or cursor is touched. The mode tests share a fixture that holds a fake
 * screen, a host that records what the window reports and one window as the full screen target.
 * They compare the display's count of mode changes with its current mode. The input tests set up
 * their own backend, set key states or call cursor functions, and read back what the backend
 * recorded.
 */
#include <gtest/gtest.h>

#include "player/model/display_modes.h"
#include "player/model/input_state.h"
#include "player/toolbox/display.h"
#include "player/toolbox/scripted_user.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace display_input_test {

namespace {

using namespace lv6;
using tbx::MakeRect;

struct RecordingHost final : tbx::WindowHost {
    void WindowMoved(int h, int v) override { moves.push_back({h, v}); }
    void FullScreenChanged(bool on) override { fullScreen.push_back(on); }
    void UpdateRequested() override { ++updates; }
    std::vector<std::pair<int, int>> moves;
    std::vector<bool> fullScreen;
    int updates = 0;
};

class DisplayModesTest : public ::testing::Test {
protected:
    // The screen metrics must be in place before the modes are reset and used, because the tests
    // expect to return to 1920 by 1080 at depth 24. Clearing the moves drops any report of the
    // placement at 300, 200, so the first recorded move belongs to the test.
    void SetUp() override {
        user.screen = tbx::ScreenMetrics{1920, 1080, 1920, 1040, 24};
        window.host = &host;
        tbx::MoveWindow(&window, 300, 200);
        host.moves.clear();
        ResetDisplayModes();
        SetFullScreenTarget(&window, MakeRect(0, 0, 800, 600));
    }
    // Entering full screen makes the window the current port. The port is detached here because
    // the window is a member and dies with the fixture.
    void TearDown() override {
        ResetDisplayModes();
        tbx::SetPort(nullptr);
    }

    // The backend scope refers to the user, so the user is declared first and destroyed last.
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend use{user};
    RecordingHost host;
    tbx::GrafPort window{MakeRect(0, 0, 800, 600), true};
};

TEST_F(DisplayModesTest, FullScreenOnceAndBack) {
    EnterFullScreen();
    // The second call must be a no-op: one mode change, one move and one host report are expected
    // after both.
    EnterFullScreen();
    EXPECT_TRUE(IsFullScreen());
    EXPECT_EQ(tbx::Display().changeCount(), 1);
    EXPECT_EQ(tbx::Display().Current(), (tbx::DisplayMode{800, 600, 24}));
    EXPECT_EQ(host.moves, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(host.fullScreen, std::vector<bool>{true});
    EXPECT_EQ(tbx::RegionBounds(window.updateRgn), MakeRect(0, 0, 800, 600));
    EXPECT_EQ(tbx::GetPort(), &window);

    LeaveFullScreen();
    EXPECT_FALSE(IsFullScreen());
    EXPECT_EQ(tbx::Display().Current(), (tbx::DisplayMode{1920, 1080, 24}));
    // The window goes back where it was on the screen.
    EXPECT_EQ(host.moves.back(), std::make_pair(300, 200));
    EXPECT_EQ(host.fullScreen, (std::vector<bool>{true, false}));
    const int changes = tbx::Display().changeCount();
    LeaveFullScreen();
    EXPECT_EQ(tbx::Display().changeCount(), changes);
}

TEST_F(DisplayModesTest, DepthIsSavedAndPutBack) {
    RestoreScreenDepth();  // nothing set yet
    EXPECT_EQ(tbx::Display().changeCount(), 0);
    // Depth 16 is the first change, the restore to 24 the second, and the repeated restore the
    // third.
    SetScreenDepth(16);
    EXPECT_EQ(tbx::Display().Current().bitsPerPixel, 16);
    RestoreScreenDepth();
    EXPECT_EQ(tbx::Display().Current().bitsPerPixel, 24);
    // The mark stays: a second restore asks again for the saved depth.
    RestoreScreenDepth();
    EXPECT_EQ(tbx::Display().changeCount(), 3);
    EXPECT_EQ(tbx::Display().Current().bitsPerPixel, 24);
}

TEST(InputState, KeysAndButtonFromTheUserBackend) {
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend use(user);
    EXPECT_FALSE(IsMouseButtonDown());
    user.SetKeyDown(tbx::Key::MouseButton, true);
    user.SetKeyDown(tbx::Key::Control, true);
    user.SetKeyDown(tbx::Key::Escape, true);
    EXPECT_TRUE(IsMouseButtonDown());
    EXPECT_TRUE(PollMouseButton());
    EXPECT_TRUE(IsCtrlDown());
    EXPECT_FALSE(IsShiftDown());
    EXPECT_FALSE(IsAltDown());
    EXPECT_TRUE(IsEscapeDown());
}

TEST(InputState, CursorsAndBeep) {
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend use(user);
    SetWaitCursor();
    SetArrowCursor();
    SetCursorResource(2002);
    // Five cursor calls leave four recorded shapes, since the unknown number adds none.
    SetCursorResource(2099);  // no such cursor: unchanged
    SetCursorResource(128);
    EXPECT_EQ(user.cursors, (std::vector<tbx::CursorShape>{tbx::CursorShape::Wait, tbx::CursorShape::Arrow,
                                                           tbx::CursorShape::PointingHand, tbx::CursorShape::Arrow}));
    ForceHideCursor();
    EXPECT_EQ(tbx::CursorDisplayCount(), -1);
    ForceHideCursor();
    EXPECT_EQ(tbx::CursorDisplayCount(), -2);
    // One forced show lifts the count from -2 straight to 0, while a show at 0 still adds one. The
    // backend hears only of the crossings: hidden at -1, visible again at 0, nothing for -2 or 1.
    ForceShowCursor();
    EXPECT_EQ(tbx::CursorDisplayCount(), 0);
    ForceShowCursor();
    EXPECT_EQ(tbx::CursorDisplayCount(), 1);
    EXPECT_EQ(user.visibility, (std::vector<bool>{false, true}));
    SystemBeep();
    EXPECT_EQ(user.beeps, 1);
}

}  // namespace

}  // namespace display_input_test
