// The response windows on the simulated bench under a virtual X server: a
// person acquires a step, a trapezoid and a sinusoid, reads the analysis and
// saves the curve, then reads the analysis of a step recorded too short for
// the arm to settle (skipped when xvfb-run is missing). The pictures are for a
// person to look at; the curves and the analysis are checked where the graph
// window draws them.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/own_folders.h"
#include "support/screen_picture.h"
#include "support/screen_question.h"
#include "support/xvfb.h"

namespace response_screenshot_test {
namespace {

using testsupport::Box;
using testsupport::FindInPath;
using testsupport::RunUnderXvfb;
using testsupport::ScreenPicture;

// The graph window (panel 3 of FenDyn): the plot inside the graph's axes,
// and the analysis text box.
constexpr Box kPlot{80, 30, 578, 455};  // above the green helper line along the bottom
constexpr Box kAnalysis{350, 402, 296, 96};
// Its lines, 16 pixels apart, and the words "Ecart de position :" at the
// start of one.
constexpr int kLine1 = 410, kLine2 = 426, kLine4 = 458;
constexpr Box Line(int top) { return Box{356, top, 280, 14}; }
constexpr Box EcartDePosition(int top) { return Box{356, top, 124, 14}; }
// Channel colours of the default settings: position green, command navy.
constexpr int kPosition = 0x008000;
constexpr int kCommand = 0x000080;

// A curve drawn along the whole time axis: its colour in each third of the plot.
void ExpectCurve(const ScreenPicture& p, int colour, const std::string& what) {
    for (int third = 0; third < 3; ++third) {
        const Box part{kPlot.x + third * kPlot.w / 3, kPlot.y, kPlot.w / 3, kPlot.h};
        EXPECT_GE(p.Count(part, ScreenPicture::Near(colour, 70)), 40) << what << ", third " << third + 1;
    }
}

TEST(ResponseScreenshot, APersonAcquiresSeesAnalysesAndSavesAStepOfTheSimulatedArm) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = testsupport::PictureFolder(KDX_SCREENSHOT_DIR);
    std::filesystem::create_directories(out);
    char work[] = "/tmp/kdx-response-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    const char* pictures[] = {"response_window.png", "response_window_set.png", "response_step_graph.png",
                              "response_step_analysis.png", "response_step_cursor.png", "response_trapezoid_graph.png",
                              "response_trapezoid_analysis.png", "response_sinus_dialog.png", "response_sinus_graph.png",
                              "response_short_step_analysis.png"};
    for (const char* f : pictures) std::filesystem::remove(out + "/" + f);
    for (const char* f : {"response_overwrite.txt", "response_overwrite_non.png", "response_overwrite_non.txt",
                          "response_overwrite_oui.png", "response_overwrite_oui.txt"})
        std::filesystem::remove(out + "/" + f);

    const int status = RunUnderXvfb(xvfb, {KDX_SIM, "--", KDX_BENCH_TOUR, "response", KDX_PANELS_DIR, out, work});
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);
    for (const char* f : pictures) {
        const ScreenPicture p(out + "/" + f);
        ASSERT_TRUE(p.Loaded()) << f;
        // The graph window is a window of its own over the response window.
        const std::string name = f;
        const bool graph = name.find("_graph") != std::string::npos || name.find("_analysis") != std::string::npos ||
                           name.find("_cursor") != std::string::npos;
        EXPECT_EQ(p.Width(), graph ? 960 : 900) << f;
        EXPECT_EQ(p.Height(), graph ? 640 : 612) << f;
        EXPECT_GE(p.CellsWithInk(6, 4), 18) << f << " looks blank or half drawn";
        // The measured position is drawn across the whole recording.
        if (graph) ExpectCurve(p, kPosition, name + ": position");
    }
    // The step recorded the command too: it swings while the arm moves (later
    // it lies at zero under the current and speed curves).
    const ScreenPicture step(out + "/response_step_graph.png");
    EXPECT_GE(step.Count(Box{kPlot.x, kPlot.y, kPlot.w / 3, kPlot.h}, ScreenPicture::Near(kCommand, 60)), 150);
    // The analysis shows as text over the curves once asked for.
    for (const char* f : {"response_step_analysis.png", "response_trapezoid_analysis.png",
                          "response_short_step_analysis.png"}) {
        const ScreenPicture p(out + "/" + f);
        EXPECT_GE(p.Ink(kAnalysis), 300) << f;
        EXPECT_GE(p.TextContrast(kAnalysis), 4.5) << f;
    }
    // The step recorded for 100 ms ends with the arm still moving: its
    // analysis starts otherwise than with the settled step's overshoot, and
    // its position error comes on the fourth line, where the settled one
    // gives its response time: two lines of message above it, no figure.
    const ScreenPicture settled(out + "/response_step_analysis.png");
    const ScreenPicture cut(out + "/response_short_step_analysis.png");
    // The same words, up to a few edge pixels over what shows behind the box.
    EXPECT_LE(settled.InkDifferences(EcartDePosition(kLine2), cut, EcartDePosition(kLine4)), 10);
    EXPECT_GE(settled.InkDifferences(Line(kLine1), cut, Line(kLine1)), 100) << "an overshoot line";
    EXPECT_GE(settled.InkDifferences(EcartDePosition(kLine2), cut, EcartDePosition(kLine2)), 100);
    EXPECT_GE(settled.InkDifferences(Line(kLine4), cut, Line(kLine4)), 100) << "a response time line";
    for (int top : {kLine1, kLine2, kLine4}) EXPECT_GE(cut.Ink(Line(top)), 150) << top;

    // The step saved over a teacher's curve and table under its name typed
    // in capitals: the one question on the screen names both files as they
    // are on the disk; "Non" kept both byte for byte, "Oui" replaced both,
    // and no file of another case was made.
    std::stringstream answers;
    answers << std::ifstream(out + "/response_overwrite.txt").rdbuf();
    EXPECT_EQ(answers.str(), "non: kept\noui: replaced\nfiles: CbDyn.Txt CbDyn.tmp echelon30.dyn echelon30.txt\n");
    const std::string folder = std::string(work) + "/RazIra/";
    for (const char* answer : {"non", "oui"}) {
        SCOPED_TRACE(answer);
        testsupport::ExpectScreenQuestion(out + "/response_overwrite_" + answer,
                                          folder + "echelon30.dyn existe.\n" + folder +
                                              "echelon30.txt existe.\nVoulez-vous les \u00e9craser\u00a0?");
    }
}

}  // namespace
}  // namespace response_screenshot_test
