// Exercise 3 on the simulated bench under a virtual X server: a student reads
// the description, runs the step of page 9, comes back to 0° on page 11 and
// types KP 120 into the gain dialog, then on page 26 sets KD under its gain
// and runs the step again (skipped when xvfb-run is missing). The pictures
// are for a person to look at; the pages' texts, gains, buttons, the dialog
// and the response's curves are checked where they are drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "exercise_screenshots.h"
#include "support/own_folders.h"
#include "support/screen_picture.h"
#include "support/xvfb.h"

namespace exercise3_screenshot_test {
namespace {

using namespace exshots;
using testsupport::Box;
using testsupport::FindInPath;
using testsupport::ScreenPicture;

// Places of the exercise window (panel 4 of FKdxTps).
constexpr Box kHeading{20, 62, 360, 26};
constexpr Box kDomain{28, 104, 560, 22};
constexpr Box kGainsTitle{612, 195, 152, 18};
constexpr Box kGainValues[] = {{612, 236, 48, 28}, {664, 236, 48, 28}, {716, 236, 48, 28}};
// Under each gain, where its button is; between the column lines.
constexpr Box kGainButtons[] = {{612, 268, 46, 22}, {664, 268, 46, 22}, {716, 268, 46, 22}};
constexpr Box kGainButton{604, 300, 168, 40};
constexpr Box kGainButtonAboveCurves{604, 300, 168, 18};
constexpr Box kF1{604, 400, 168, 56};
constexpr Box kCurves{638, 320, 100, 76};
constexpr Box kBelowCurves{604, 400, 168, 100};
constexpr Box kF1At370{604, 370, 168, 56};
constexpr Box kGroup{604, 192, 168, 102};
// The text box's last lines of a long page, and below what a page holds.
constexpr Box kTextLastLines{32, 380, 552, 50};
constexpr Box kTextBottom{32, 440, 552, 50};
constexpr Box kQuitButton{20, 560, 120, 36};
// The gain dialog, a frame inside the window: its banner, its label and value.
constexpr Box kDialogBanner{560, 328, 228, 26};
constexpr Box kDialogEntry{600, 372, 160, 30};

TEST(Exercise3Screenshot, AStudentSetsTheGainsAndRunsTheSteps) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = testsupport::PictureFolder(KDX_SCREENSHOT_DIR);
    const std::vector<std::string> pictures = {"exercise3_page2.png",  "exercise3_page11.png", "exercise3_gain.png",
                                               "exercise3_page26.png", "exercise3_graph.png",  "exercise3_page27.png"};
    exshots::RunExerciseTour(xvfb, {"--load", "2", "--horizontal"}, "exercise3", "TP_ASS3.KDX", out, pictures);
    if (HasFatalFailure()) return;

    // The experiment page: heading and text readable, the angle and the
    // three gains, the gain button and the step; no curves button, no
    // buttons under the gains, no study domain.
    const ScreenPicture page(out + "/exercise3_page11.png");
    EXPECT_EQ(page.Width(), 800);
    EXPECT_EQ(page.Height(), 610);
    EXPECT_GE(page.Count(kBanner, ScreenPicture::Near(kBannerBlue, 40)), 2000);
    EXPECT_GE(page.Ink(kHeading), 150);
    EXPECT_GE(page.TextContrast(kHeading), 4.5);
    EXPECT_GE(page.Ink(kText), 1500);
    EXPECT_GE(page.TextContrast(kText), 4.5);
    EXPECT_EQ(page.Background(kText), qRgb(255, 255, 255)) << ScreenPicture::Describe(page.Background(kText));
    EXPECT_EQ(page.Ink(kDomain, 0.1), 0);
    EXPECT_GE(page.Ink(kAngle), 40);
    EXPECT_GE(page.Ink(kGainsTitle), 60);
    for (const Box& b : kGainValues) EXPECT_GE(page.Ink(b), 15);
    for (const Box& b : kGainButtons) EXPECT_EQ(page.Ink(b, 0.1), 0);
    EXPECT_GE(page.Ink(kGainButton), 100);
    EXPECT_GE(page.Ink(kF1), 150);
    EXPECT_EQ(page.Count(kCurves, ScreenPicture::Near(kCurvesIcon, 30)), 0);
    EXPECT_GE(page.Ink(kButtons), 200);

    // The gain dialog over the window's right column, its banner, label and
    // value drawn; the gains stay in sight and the window behind is dimmed.
    const ScreenPicture gain(out + "/exercise3_gain.png");
    EXPECT_GE(gain.Count(kDialogBanner, ScreenPicture::Near(kBannerBlue, 40)), 1500);
    EXPECT_EQ(page.Count(kDialogBanner, ScreenPicture::Near(kBannerBlue, 40)), 0);
    EXPECT_GE(gain.Ink(kDialogEntry), 100);
    EXPECT_GE(gain.TextContrast(kDialogEntry), 4.5);
    for (const Box& b : kGainValues) EXPECT_TRUE(gain.SameAs(b, page, b));
    EXPECT_LT(gain.TextContrast(kQuitButton), page.TextContrast(kQuitButton));

    // The step's response over the graph window's plot: the set-point's
    // step, the position rising in the first half and settling in the second.
    const ScreenPicture graph(out + "/exercise3_graph.png");
    EXPECT_GE(graph.Count(kPlot, ScreenPicture::Near(kSetPoint, 24)), 100);
    EXPECT_GE(graph.Count(kPlotFirstHalf, ScreenPicture::Near(kPosition, 70)), 100);
    EXPECT_GE(graph.Count(kPlotSecondHalf, ScreenPicture::Near(kPosition, 70)), 100);

    // The longest page of the text fits its box with room to spare.
    const ScreenPicture description(out + "/exercise3_page2.png");
    EXPECT_GE(description.Ink(kText), 3000);
    EXPECT_GE(description.Ink(kTextLastLines), 200);
    EXPECT_EQ(description.Ink(kTextBottom, 0.1), 0);
    EXPECT_EQ(description.Count(kGroup, ScreenPicture::Near(0xffffff, 0)), 0);

    // The last section's page: a button under each gain, the step lower.
    const ScreenPicture complete(out + "/exercise3_page26.png");
    for (const Box& b : kGainButtons) EXPECT_GE(complete.Ink(b), 40);
    EXPECT_GE(complete.Ink(kF1At370), 150);
    EXPECT_EQ(complete.Ink(kGainButtonAboveCurves, 0.1), 0);
    EXPECT_EQ(complete.Count(kCurves, ScreenPicture::Near(kCurvesIcon, 30)), 0);

    // The page after the step: its curves button in place of the step's
    // buttons, and the gains as set, KD among them.
    const ScreenPicture after(out + "/exercise3_page27.png");
    EXPECT_GE(after.Count(kCurves, ScreenPicture::Near(kCurvesIcon, 30)), 40);
    EXPECT_EQ(after.Ink(kBelowCurves, 0.1), 0);
    EXPECT_EQ(after.Ink(kGainButtonAboveCurves, 0.1), 0);
    for (const Box& b : kGainButtons) EXPECT_EQ(after.Ink(b, 0.1), 0);
    EXPECT_GE(after.Ink(kText), 1000);
    EXPECT_FALSE(after.SameAs(kGainValues[2], page, kGainValues[2]));
    EXPECT_TRUE(after.SameAs(kGainValues[1], page, kGainValues[1]));
}

}  // namespace
}  // namespace exercise3_screenshot_test
