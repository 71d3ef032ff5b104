// Exercise 2 on the simulated bench under a virtual X server: a student
// reaches page 9 (two masses, horizontal plane) and runs its step of 45°
// (skipped when xvfb-run is missing). The pictures are for a person to look
// at; the page's text, heading, gains, buttons and the response's curves are
// checked where they are drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/screen_picture.h"
#include "support/xvfb.h"

namespace {

using testsupport::Box;
using testsupport::FindInPath;
using testsupport::RunUnderXvfb;
using testsupport::ScreenPicture;

// Places of the exercise window (panel 3 of FKdxTps).
constexpr Box kBanner{0, 0, 800, 36};
constexpr Box kHeading{20, 62, 300, 26};
constexpr Box kDomain{28, 104, 560, 22};
constexpr Box kText{32, 136, 552, 355};
constexpr Box kAngle{604, 152, 168, 30};
constexpr Box kGainValues{612, 234, 152, 28};
constexpr Box kF1{604, 280, 168, 56};
constexpr Box kCurves{638, 346, 100, 76};
constexpr Box kBelowCurves{604, 430, 168, 90};
constexpr Box kButtons{20, 560, 760, 36};
constexpr int kBannerBlue = 0x1f3b63;
// The orange arrow of the curves button's picture.
constexpr int kCurvesIcon = 0xe67800;
// The response's curves as the exercise colours them: set-point grey,
// position green.
constexpr int kSetPoint = 0x808080;
constexpr int kPosition = 0x008000;
// The plot inside the graph window's axes (panel 3 of FenDyn).
constexpr Box kPlot{75, 29, 626, 470};
constexpr Box kPlotFirstHalf{75, 29, 313, 470};
constexpr Box kPlotSecondHalf{388, 29, 313, 470};

TEST(Exercise2Screenshot, AStudentRunsTheStepOfPageNineAndSeesItsCurves) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = KDX_SCREENSHOT_DIR;
    std::filesystem::create_directories(out);
    char work[] = "/tmp/kdx-exercise2-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    // The program's folder as the build lays it out: the exercise's text and
    // the folder that keeps the last curve.
    std::filesystem::copy_file(std::string(KDX_DATA_DIR) + "/TP_ASS2.KDX", std::string(work) + "/TP_ASS2.KDX");
    std::filesystem::create_directory(std::string(work) + "/RazIra");
    const char* pictures[] = {"exercise2_graph.png", "exercise2_page9.png"};
    for (const char* f : pictures) std::filesystem::remove(out + "/" + f);

    const int status = RunUnderXvfb(
        xvfb, {KDX_SIM, "--load", "2", "--horizontal", "--", KDX_EXERCISE2_TOUR, KDX_PANELS_DIR, out, work});
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);
    for (const char* f : pictures) {
        const ScreenPicture p(out + "/" + f);
        ASSERT_TRUE(p.Loaded()) << f;
        EXPECT_GE(p.CellsWithInk(6, 4), 14) << f << " looks blank or half drawn";
    }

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
    // step, the position rising in the first half and settling in the second.
    const ScreenPicture graph(out + "/exercise2_graph.png");
    EXPECT_GE(graph.Count(kPlot, ScreenPicture::Near(kSetPoint, 24)), 100);
    EXPECT_GE(graph.Count(kPlotFirstHalf, ScreenPicture::Near(kPosition, 70)), 100);
    EXPECT_GE(graph.Count(kPlotSecondHalf, ScreenPicture::Near(kPosition, 70)), 100);
}

}  // namespace
