// The identification on the simulated bench under a virtual X server: a
// person acquires a 30° step, identifies it and reads the model (skipped
// when xvfb-run is missing). The model curve, thick blue, must lie over the
// measured position, along the whole recording.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/own_folders.h"
#include "support/screen_picture.h"
#include "support/xvfb.h"

namespace identification_screenshot_test {
namespace {

using testsupport::Box;
using testsupport::FindInPath;
using testsupport::RunUnderXvfb;
using testsupport::ScreenPicture;

// The graph window (panel 3 of FenDyn), as the response screenshots place it.
constexpr Box kPlot{80, 30, 578, 455};
constexpr Box kText{350, 402, 296, 96};
constexpr int kPosition = 0x008000;
constexpr int kModel = 0x0060FF;

// The mean row of the pixels near `colour` in a box; -1 when there are none.
double MeanRow(const ScreenPicture& p, const Box& b, int colour) {
    double sum = 0;
    int n = 0;
    const auto near = ScreenPicture::Near(colour, 60);
    for (int y = b.y; y < b.y + b.h; ++y) {
        for (int x = b.x; x < b.x + b.w; ++x) {
            if (near(p.At(x, y))) {
                sum += y;
                ++n;
            }
        }
    }
    return n ? sum / n : -1;
}

TEST(IdentificationScreenshot, TheModelOfAStepOfTheSimulatedArmIsDrawnOverItsMeasurement) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = testsupport::PictureFolder(KDX_SCREENSHOT_DIR);
    std::filesystem::create_directories(out);
    char work[] = "/tmp/kdx-identification-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    const char* pictures[] = {"identification_step.png", "identification_final_value.png",
                              "identification_choice.png", "identification_model.png",
                              "identification_model_text.png"};
    for (const char* f : pictures) std::filesystem::remove(out + "/" + f);

    const int status =
        RunUnderXvfb(xvfb, {KDX_SIM, "--load", "2", "--", KDX_BENCH_TOUR, "identification", KDX_PANELS_DIR, out, work});
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);
    for (const char* f : pictures) {
        const ScreenPicture p(out + "/" + f);
        ASSERT_TRUE(p.Loaded()) << f;
        EXPECT_EQ(p.Width(), 960) << f;
        EXPECT_EQ(p.Height(), 640) << f;
        EXPECT_GE(p.CellsWithInk(6, 4), 18) << f << " looks blank or half drawn";
    }
    const ScreenPicture before(out + "/identification_step.png");
    const ScreenPicture after(out + "/identification_model.png");
    // No model before; after, along each third of the time axis.
    EXPECT_LT(before.Count(kPlot, ScreenPicture::Near(kModel, 60)), 10);
    for (int third = 0; third < 3; ++third) {
        const Box part{kPlot.x + third * kPlot.w / 3, kPlot.y, kPlot.w / 3, kPlot.h};
        EXPECT_GE(after.Count(part, ScreenPicture::Near(kModel, 60)), 60) << "third " << third + 1;
    }
    // In the last third, where both have settled, the model lies on the
    // position (the same axes before and after) and hides most of it.
    const Box last{kPlot.x + 2 * kPlot.w / 3, kPlot.y, kPlot.w / 3, kPlot.h};
    const int positionBefore = before.Count(last, ScreenPicture::Near(kPosition, 70));
    ASSERT_GE(positionBefore, 100);
    EXPECT_LE(after.Count(last, ScreenPicture::Near(kPosition, 70)), positionBefore / 2);
    const double model = MeanRow(after, last, kModel), position = MeanRow(before, last, kPosition);
    ASSERT_GT(model, 0);
    EXPECT_NEAR(model, position, 6.0);
    // The model text shows as text over the curves once asked for.
    const ScreenPicture text(out + "/identification_model_text.png");
    EXPECT_GE(text.Ink(kText), 300);
    EXPECT_GE(text.TextContrast(kText), 4.5);
}

}  // namespace
}  // namespace identification_screenshot_test
