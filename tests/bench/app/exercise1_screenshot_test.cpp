// Exercise 1 on the simulated bench under a virtual X server (skipped when
// xvfb-run is missing): a student answers the quiz, closes the loop, reads
// the block diagram under its page and runs the experiments of pages 15 and
// 16. The pictures are for a person to look at; the drawing and its
// markers, the diagram under the text and the experiment's buttons are
// checked where they are drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "exercise_screenshots.h"
#include "support/own_folders.h"
#include "support/screen_picture.h"
#include "support/xvfb.h"

namespace exercise1_screenshot_test {
namespace {

using namespace exshots;
using testsupport::Box;
using testsupport::FindInPath;
using testsupport::ScreenPicture;

// The quiz: the canvas at (16, 54), its background, and the markers'
// centres in canvas pixels.
constexpr int kCanvasX = 16, kCanvasY = 54;
constexpr Box kCanvas{kCanvasX, kCanvasY, 640, 440};
constexpr int kCanvasBackground = 0x1C2C42;
constexpr int kMarkers[9][2] = {{90, 270},  {307, 220}, {355, 200}, {390, 175}, {580, 120},
                                {350, 377}, {221, 230}, {365, 330}, {170, 362}};
// The exercise window: the block diagram at (30, 330), its title; the text
// box above it; the experiment and curves buttons on the right.
constexpr Box kDiagramTitle{46, 338, 360, 22};
constexpr Box kUnderTheText{40, 322, 540, 6};
constexpr Box kTextAboveDiagram{32, 116, 540, 190};
constexpr Box kF1{604, 200, 168, 56};
constexpr Box kCurvesIcon{664, 312, 48, 46};
constexpr Box kCurvesLabel{640, 362, 96, 20};
constexpr Box kArmState{616, 476, 144, 30};
// Exercise 1's text box is shorter: the block diagram goes under it.
constexpr Box kText{32, 136, 540, 300};
constexpr int kTitleBlue = 0x1F3B63;
// The progress bar of page 9 of 18, below the block diagram (220 high).
constexpr Box kProgressPage9{32, 552, 364, 4};
constexpr Box kProgressRest{410, 552, 350, 4};
constexpr int kProgressBlue = 0x3D6FA8;

TEST(Exercise1Screenshot, AStudentSeesTheQuizDrawingTheDiagramUnderItsPageAndTheExperimentButtons) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = testsupport::PictureFolder(KDX_SCREENSHOT_DIR);
    const std::vector<std::string> pictures = {"exercise1_quiz.png", "exercise1_page7.png", "exercise1_diagram.png",
                                               "exercise1_experiment.png"};
    exshots::RunExerciseTour(xvfb, {"--load", "2"}, "exercise1", "TP_ASS1.KDX", out, pictures, 16);
    if (HasFatalFailure()) return;

    // The bench on its dark canvas, its yellow supports and green axes,
    // each marker a red circle around its white number.
    const ScreenPicture quiz(out + "/exercise1_quiz.png");
    EXPECT_EQ(quiz.Width(), 960);
    EXPECT_EQ(quiz.Height(), 512);
    EXPECT_TRUE(ScreenPicture::Near(kCanvasBackground, 12)(quiz.Background(kCanvas)));
    EXPECT_GE(quiz.Count(kCanvas, ScreenPicture::Near(0xFFFF00, 60)), 3000);
    EXPECT_GE(quiz.Count(kCanvas, ScreenPicture::Near(0x00FF00, 80)), 300);
    for (const auto& m : kMarkers) {
        const Box ring{kCanvasX + m[0] - 17, kCanvasY + m[1] - 17, 34, 34};
        const Box number{kCanvasX + m[0] - 7, kCanvasY + m[1] - 8, 14, 16};
        EXPECT_GE(quiz.Count(ring, ScreenPicture::Near(0xFF0000, 70)), 40) << "marker at " << m[0] << ", " << m[1];
        EXPECT_GE(quiz.Count(number, ScreenPicture::Near(0xFFFFFF, 90)), 6) << "marker at " << m[0] << ", " << m[1];
    }
    // The answers and the validate button, readable.
    for (const Box b : {Box{754, 116, 160, 24}, Box{754, 420, 160, 24}, Box{760, 470, 170, 24}}) {
        EXPECT_GE(quiz.Ink(b), 60);
        EXPECT_GE(quiz.TextContrast(b), 4.5);
    }

    // Page 9: the diagram under the page, the text above it.
    const ScreenPicture diagram(out + "/exercise1_diagram.png");
    EXPECT_EQ(diagram.Width(), 800);
    EXPECT_EQ(diagram.Height(), 610);
    EXPECT_GE(diagram.Count(kDiagramTitle, ScreenPicture::Near(kTitleBlue, 60)), 100);
    EXPECT_GE(diagram.Ink(kTextAboveDiagram), 800);
    EXPECT_LT(diagram.Count(kUnderTheText, ScreenPicture::Near(0xFFFFFF, 1)), 20);
    // Half way through the text, its bar shows half filled below the diagram.
    EXPECT_GE(diagram.Count(kProgressPage9, ScreenPicture::Near(kProgressBlue, 30)), 364 * 4 * 9 / 10);
    EXPECT_LT(diagram.Count(kProgressRest, ScreenPicture::Near(kProgressBlue, 30)), 20);

    // Page 16: no diagram, the full page of text, the experiment's button
    // with its label, the curves button as a picture whose label waits for
    // the mouse.
    const ScreenPicture experiment(out + "/exercise1_experiment.png");
    EXPECT_LT(experiment.Count(kDiagramTitle, ScreenPicture::Near(kTitleBlue, 60)), 10);
    EXPECT_GE(experiment.Ink(kText), 800);
    EXPECT_GE(experiment.Ink(kF1), 150);
    EXPECT_GE(experiment.TextContrast(kF1), 4.5);
    EXPECT_GE(experiment.Ink(kCurvesIcon, 0.15), 100);
    EXPECT_LT(experiment.Ink(kCurvesLabel), 10);

    // Page 7: the arm's state says the loop is closed.
    const ScreenPicture page7(out + "/exercise1_page7.png");
    EXPECT_GE(page7.Ink(kArmState), 60);
    EXPECT_GE(page7.TextContrast(kArmState), 4.5);
}

}  // namespace
}  // namespace exercise1_screenshot_test
