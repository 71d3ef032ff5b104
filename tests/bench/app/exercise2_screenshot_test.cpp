// Exercise 2 on the simulated bench under a virtual X server: a student
// reaches page 9 (two masses, horizontal plane) and runs its step of 45°;
// another reaches page 3 and loses the simulator (skipped when xvfb-run is
// missing). The pictures are for a person to look at; the page's text,
// heading, gains, buttons and the response's curves are checked where they
// are drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "exercise_screenshots.h"
#include "support/own_folders.h"
#include "support/screen_picture.h"
#include "support/xvfb.h"

namespace exercise2_screenshot_test {
namespace {

using namespace exshots;
using testsupport::Box;
using testsupport::FindInPath;
using testsupport::ScreenPicture;

// Places of the exercise window (panel 3 of FKdxTps).
constexpr Box kHeading{20, 62, 300, 26};
constexpr Box kDomain{28, 104, 560, 22};
constexpr Box kGainValues{612, 234, 152, 28};
constexpr Box kF1{604, 280, 168, 56};
constexpr Box kCurves{638, 346, 100, 76};
constexpr Box kBelowCurves{604, 430, 168, 90};

TEST(Exercise2Screenshot, AStudentRunsTheStepOfPageNineAndSeesItsCurves) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = testsupport::PictureFolder(KDX_SCREENSHOT_DIR);
    const std::vector<std::string> pictures = {"exercise2_graph.png", "exercise2_page9.png"};
    exshots::RunExerciseTour(xvfb, {"--load", "2", "--horizontal"}, "exercise2", "TP_ASS2.KDX", out, pictures);
    if (HasFatalFailure()) return;

    const ScreenPicture page(out + "/exercise2_page9.png");
    EXPECT_EQ(page.Width(), 800);
    EXPECT_EQ(page.Height(), 610);
    EXPECT_GE(page.Count(kBanner, ScreenPicture::Near(kBannerBlue, 40)), 2000);
    // The heading and the page's text, readable on their grounds.
    EXPECT_GE(page.Ink(kHeading), 150);
    EXPECT_GE(page.TextContrast(kHeading), 4.5);
    EXPECT_GE(page.Ink(kText), 3000);
    EXPECT_GE(page.TextContrast(kText), 4.5);
    EXPECT_EQ(page.Background(kText), qRgb(255, 255, 255)) << ScreenPicture::Describe(page.Background(kText));
    // No study domain past page 1.
    EXPECT_EQ(page.Ink(kDomain, 0.1), 0);
    // The angle, the three gains, the F1 button, the curves button shown
    // after the step; nothing below them.
    EXPECT_GE(page.Ink(kAngle), 40);
    EXPECT_GE(page.Ink(kGainValues), 60);
    EXPECT_GE(page.Ink(kF1), 150);
    EXPECT_GE(page.Count(kCurves, ScreenPicture::Near(kCurvesIcon, 30)), 40);
    EXPECT_EQ(page.Ink(kBelowCurves, 0.1), 0);
    EXPECT_GE(page.Ink(kButtons), 200);

    // The step's response over the graph window's plot: the set-point's
    // step, the position rising in the first 300 ms and coming back from its
    // overshoot in the next 300 (then it lies under the set-point).
    const ScreenPicture graph(out + "/exercise2_graph.png");
    EXPECT_GE(graph.Count(kPlot, ScreenPicture::Near(kSetPoint, 24)), 100);
    EXPECT_GE(graph.Count(kPlotFirst300Ms, ScreenPicture::Near(kPosition, 70)), 70);
    EXPECT_GE(graph.Count(kPlotNext300Ms, ScreenPicture::Near(kPosition, 70)), 70);
}

// The F1 button of page 3 ("Bras à 60°", top 220).
constexpr Box kF1Page3{604, 220, 168, 56};

// Dark ink: the label of a button that can be pressed (a dimmed one draws
// it grey).
int DarkInk(const ScreenPicture& p, const Box& b) {
    return p.Count(b, [](QRgb c) { return qGray(c) < 90; });
}

// The simulator ended by its pid on page 3, F1 typed twice: the loss is
// told once, no response graph ever shows, and F1 shows it cannot run; the
// tour itself exits 1 otherwise.
TEST(Exercise2Screenshot, TheSimulatorEndedOnPageThreeF1DrawsNothingAndTheLossIsToldOnce) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = testsupport::PictureFolder(KDX_SCREENSHOT_DIR);
    std::filesystem::create_directories(out);
    std::string work = "/tmp/kdx-exercise-XXXXXX";
    ASSERT_NE(mkdtemp(work.data()), nullptr) << "cannot make a work folder";
    std::filesystem::copy_file(std::string(KDX_DATA_DIR) + "/TP_ASS2.KDX", work + "/TP_ASS2.KDX");
    std::filesystem::create_directory(work + "/RazIra");
    const char* const pictures[] = {"exercise2_page3.png", "exercise2_page3_lost.png"};
    for (const char* f : pictures) std::filesystem::remove(out + "/" + f);
    const int status = testsupport::RunUnderXvfb(xvfb, {KDX_BENCH_TOUR, "exercise2-unplug", KDX_PANELS_DIR, out, work});
    // Nothing was kept as a last curve.
    const bool lastCurve = std::filesystem::exists(work + "/RazIra/CbDyn.tmp");
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(lastCurve);

    const ScreenPicture before(out + "/exercise2_page3.png"), after(out + "/exercise2_page3_lost.png");
    ASSERT_TRUE(before.Loaded());
    ASSERT_TRUE(after.Loaded());
    for (const ScreenPicture* p : {&before, &after}) {
        EXPECT_EQ(p->Width(), 800);
        EXPECT_EQ(p->Height(), 610);
        EXPECT_GE(p->Count(kBanner, ScreenPicture::Near(kBannerBlue, 40)), 2000);
        EXPECT_GE(p->Ink(kText), 3000);
        // The F1 button is there, labelled.
        EXPECT_GE(p->Ink(kF1Page3, 0.1), 100);
    }
    // Its label black while the board answers, grey once it is lost.
    EXPECT_GE(DarkInk(before, kF1Page3), 40);
    EXPECT_EQ(DarkInk(after, kF1Page3), 0);
}

}  // namespace
}  // namespace exercise2_screenshot_test
