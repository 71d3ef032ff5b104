// The torque window on the simulated bench under a virtual X server: a
// person sweeps the arm, loaded with two masses, in 15° steps (skipped when
// xvfb-run is missing). The pictures are for a person to look at; both
// curves, the cursor's values and the window's texts are checked where they
// are drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/own_folders.h"
#include "support/screen_picture.h"
#include "support/xvfb.h"

namespace torque_screenshot_test {
namespace {

using testsupport::Box;
using testsupport::FindInPath;
using testsupport::RunUnderXvfb;
using testsupport::ScreenPicture;

// The torque window (panel 7 of FKdx): the plot inside the graph's axes,
// and the cursor's three values.
constexpr Box kPlot{80, 68, 524, 400};
constexpr Box kCursorValues{764, 82, 74, 82};
// The curves' colours as the window opens: measured red, theoretical blue.
constexpr int kMeasured = 0xFF0000;
constexpr int kTheoretical = 0x0000FF;

// A curve across the sweep: its colour in both halves of the plot.
int CurveHalves(const ScreenPicture& p, int colour) {
    int halves = 0;
    for (int half = 0; half < 2; ++half) {
        const Box part{kPlot.x + half * kPlot.w / 2, kPlot.y, kPlot.w / 2, kPlot.h};
        halves += p.Count(part, ScreenPicture::Near(colour, 70)) >= 40 ? 1 : 0;
    }
    return halves;
}

TEST(TorqueScreenshot, APersonSweepsTheLoadedArmAndSeesBothTorqueCurves) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = testsupport::PictureFolder(KDX_SCREENSHOT_DIR);
    std::filesystem::create_directories(out);
    char work[] = "/tmp/kdx-torque-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    const char* pictures[] = {"torque_window.png", "torque_settings.png", "torque_sweep.png", "torque_cursor.png"};
    for (const char* f : pictures) std::filesystem::remove(out + "/" + f);

    const int status = RunUnderXvfb(xvfb, {KDX_SIM, "--load", "2", "--", KDX_BENCH_TOUR, "torque", KDX_PANELS_DIR, out, work});
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);
    for (const char* f : pictures) {
        const ScreenPicture p(out + "/" + f);
        ASSERT_TRUE(p.Loaded()) << f;
        EXPECT_EQ(p.Width(), 900) << f;
        EXPECT_EQ(p.Height(), 600) << f;
        EXPECT_GE(p.CellsWithInk(6, 4), 18) << f << " looks blank or half drawn";
    }
    // Nothing plotted before the sweep; both curves across the graph after it.
    const ScreenPicture before(out + "/torque_window.png");
    EXPECT_LT(before.Count(kPlot, ScreenPicture::Near(kMeasured, 70)), 10);
    EXPECT_LT(before.Count(kPlot, ScreenPicture::Near(kTheoretical, 70)), 10);
    for (const char* f : {"torque_sweep.png", "torque_cursor.png"}) {
        const ScreenPicture p(out + "/" + f);
        EXPECT_EQ(CurveHalves(p, kMeasured), 2) << f << ": measured torque";
        EXPECT_EQ(CurveHalves(p, kTheoretical), 2) << f << ": theoretical torque";
    }
    // The cursor's values show, readable, and change as the cursor moves.
    const ScreenPicture sweep(out + "/torque_sweep.png"), cursor(out + "/torque_cursor.png");
    EXPECT_GE(cursor.Ink(kCursorValues), 60);
    EXPECT_GE(cursor.TextContrast(kCursorValues), 4.5);
    EXPECT_FALSE(cursor.SameAs(kCursorValues, sweep, kCursorValues));
    // The settings dialog over the graph, its banner and its texts drawn.
    const ScreenPicture settings(out + "/torque_settings.png");
    EXPECT_GE(settings.Count(Box{310, 150, 200, 28}, ScreenPicture::Near(0x1f3b63, 40)), 500);
    EXPECT_EQ(sweep.Count(Box{310, 150, 200, 28}, ScreenPicture::Near(0x1f3b63, 40)), 0);
    EXPECT_GE(settings.Ink(Box{316, 196, 200, 130}), 300);
}

}  // namespace
}  // namespace torque_screenshot_test
