/*
 * Checks the rectangle arithmetic behind window and picture placement: centring, fitting,
 * conversion to and from the window form, and the default window layout. MakeRect takes left, top,
 * right, bottom, and the expected values follow that order. The later tests depend on globals such
 * as the current port, MainWindow and PlayerSettings, which they put back at the end because they
 * point to locals or would carry over into other tests.
 */
#include "player/model/rects.h"

#include <gtest/gtest.h>

#include "player/model/player_settings.h"
#include "player/toolbox/scripted_user.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace rects_test {

namespace {

using namespace lv6;
using tbx::MakeRect;

TEST(Rects, CentringTruncatesTowardZero) {
    Rect out;
    CenterRectOnRect(MakeRect(0, 0, 50, 50), MakeRect(0, 0, 100, 100), out);
    EXPECT_EQ(out, MakeRect(25, 25, 75, 75));
    CenterRectOnRect(MakeRect(0, 0, 5, 3), MakeRect(0, 0, 10, 10), out);
    EXPECT_EQ(out, MakeRect(2, 3, 7, 6));  // 2.5 -> 2, 3.5 -> 3, 7.5 -> 7, 6.5 -> 6
    // Each edge is cut on its own and toward zero. Rounding down would give -10 and -5 here, so
    // negative coordinates tell the two apart.
    CenterRectOnRect(MakeRect(0, 0, 5, 5), MakeRect(-10, -10, -4, -4), out);
    EXPECT_EQ(out, MakeRect(-9, -9, -4, -4));  // -9.5 -> -9, -4.5 -> -4
    // The output may be one of the inputs.
    Rect a = MakeRect(0, 0, 20, 10);
    // The size is 20 by 10 and the centre 150, 150. Writing an edge to the output before all
    // inputs are read would spoil the result.
    CenterRectOnRect(a, MakeRect(100, 100, 200, 200), a);
    EXPECT_EQ(a, MakeRect(140, 145, 160, 155));
}

TEST(Rects, FittingScalesDownNeverUp) {
    Rect out;
    // The width is the tighter side, so both sides are halved to 100 by 50, and the height is then
    // centred from 25 to 75.
    FitRectInRect(MakeRect(0, 0, 200, 100), MakeRect(0, 0, 100, 100), out);
    EXPECT_EQ(out, MakeRect(0, 25, 100, 75));
    // The 50 by 50 rectangle already fits, so it keeps its size and is only centred.
    FitRectInRect(MakeRect(10, 10, 60, 60), MakeRect(0, 0, 100, 100), out);
    EXPECT_EQ(out, MakeRect(25, 25, 75, 75));
    FitRectInRect(MakeRect(0, 0, 300, 200), MakeRect(0, 0, 100, 100), out);
    // A third: 200 becomes 66.67, cut to 66, and is centred on 50.
    EXPECT_EQ(out, MakeRect(0, 17, 100, 83));
    // An empty rectangle is left at its size rather than divided by zero.
    FitRectInRect(MakeRect(0, 0, 0, 0), MakeRect(0, 0, 100, 100), out);
    EXPECT_EQ(out, MakeRect(50, 50, 50, 50));
}

TEST(Rects, WindowRectangleForms) {
    WinRect w;
    RectToWinRect(MakeRect(-5, 10, 300, 400), w);
    EXPECT_EQ(w, (WinRect{-5, 10, 300, 400}));
    Rect r;
    // Only the low 16 bits of each side are kept: 70000 - 65536 is 4464, and -70000 comes out as
    // -4464.
    WinRectToRect(WinRect{1, 2, 70000, -70000}, r);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, static_cast<std::int16_t>(70000 & 0xFFFF));  // 4464
    EXPECT_EQ(r.bottom, static_cast<std::int16_t>(-70000 & 0xFFFF));
    Rect copy;
    EXPECT_EQ(CopyRect(&copy, &r), &copy);
    EXPECT_EQ(copy, r);
}

TEST(Rects, LocalToGlobalUsesTheCurrentPortsPlace) {
    tbx::GrafPort window(MakeRect(0, 0, 640, 480), true);
    tbx::MoveWindow(&window, 100, 50);
    tbx::SetPort(&window);
    Rect r = MakeRect(10, 20, 30, 40);
    LocalToGlobalRect(r);
    EXPECT_EQ(r, MakeRect(110, 70, 130, 90));
    // The port is a global pointer to a local window, so it is cleared before the window goes.
    tbx::SetPort(nullptr);
}

TEST(Rects, ScreenAndMainWindow) {
    tbx::ScriptedUser user;
    user.screen = tbx::ScreenMetrics{1280, 1024, 1280, 994, 32};
    // The scripted user is declared first, so it outlives the scope that makes it the backend.
    tbx::ScopedUserBackend use(user);
    Rect screen;
    GetScreenRect(screen);
    // The height is the 994 of the fourth metric, not the full 1024.
    EXPECT_EQ(screen, MakeRect(0, 0, 1280, 994));

    Rect client = MakeRect(1, 2, 3, 4);
    // With no main window the rectangle passed in is left as it was.
    MainWindow = nullptr;
    GetMainWindowClientRect(client);
    EXPECT_EQ(client, MakeRect(1, 2, 3, 4));
    tbx::GrafPort main(MakeRect(0, 0, 800, 600), true);
    MainWindow = &main;
    GetMainWindowClientRect(client);
    EXPECT_EQ(client, MakeRect(0, 0, 800, 600));
    MainWindow = nullptr;
}

TEST(Rects, DefaultWindowLayout) {
    tbx::ScriptedUser user;
    user.screen = tbx::ScreenMetrics{1024, 768, 1024, 738, 32};
    tbx::ScopedUserBackend use(user);
    PlayerSettings = PlayerSettingsBlock();
    PlayerSettings.Set(settings::DocumentWidth, std::int16_t{640});
    PlayerSettings.Set(settings::DocumentHeight, std::int16_t{480});
    const Rect untouched = MakeRect(7, 7, 8, 8);
    // Slot 11 gets a value beforehand because the layout must leave that slot alone; the other
    // thirteen are set.
    PlayerSettings.Set(settings::WindowRects, untouched, 11);
    SetDefaultWindowRects();
    const int w = 1024, h = 738;  // the client size of a maximised window
    // In slot order. The scene window in slot 1 starts at 240 and is the document plus 8 wide and
    // 40 high, and slots 4 and 5 are 600 by 400 around the screen centre 512, 369.
    const Rect expected[14] = {
        MakeRect(0, 0, 240, h - 240),
        MakeRect(240, 0, 640 + 248, 480 + 40),
        MakeRect(0, h - 240, 365, h - 20),
        MakeRect(w - 251, 46, w, 517),
        MakeRect(512 - 300, 369 - 200, 512 + 300, 369 + 200),
        MakeRect(512 - 300, 369 - 200, 512 + 300, 369 + 200),
        MakeRect(119, 102, 176, 312),
        MakeRect(100, 100, 500, 500),
        MakeRect(w - 251, h - 60, w, h + 26),
        MakeRect(100, 100, 438, 460),
        MakeRect(100, 100, 400, 350),
        untouched,
        MakeRect(w - 246, 410, w, 626),
        MakeRect(365, h - 240, 730, h - 20),
    };
    for (std::size_t slot = 0; slot < 14; ++slot)
        EXPECT_EQ(PlayerSettings.Get(settings::WindowRects, slot), expected[slot]) << "slot " << slot;

    // A document larger than the screen: the scene window stops at it.
    PlayerSettings.Set(settings::DocumentWidth, std::int16_t{1200});
    PlayerSettings.Set(settings::DocumentHeight, std::int16_t{900});
    SetDefaultWindowRects();
    // Unlimited, the window would reach 240 + 1200 + 8 = 1448 across and 940 down, so both edges
    // stop at 1024 and 738.
    EXPECT_EQ(PlayerSettings.Get(settings::WindowRects, 1), MakeRect(240, 0, w, h));
    PlayerSettings = PlayerSettingsBlock();
}

}  // namespace

}  // namespace rects_test
