// The response windows on the simulated bench under a virtual X server: a
// person acquires a step, a trapezoid and a sinusoid, reads the analysis and
// saves the curve; the pictures are for a person to look at (skipped when
// xvfb-run is missing).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/xvfb.h"

namespace {

using testsupport::FindInPath;
using testsupport::PngSize;
using testsupport::RunUnderXvfb;

TEST(ResponseScreenshot, APersonAcquiresSeesAnalysesAndSavesAStepOfTheSimulatedArm) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = KDX_SCREENSHOT_DIR;
    std::filesystem::create_directories(out);
    char work[] = "/tmp/kdx-response-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    const char* pictures[] = {"response_window.png", "response_window_set.png", "response_step_graph.png",
                              "response_step_analysis.png", "response_step_cursor.png", "response_trapezoid_graph.png",
                              "response_trapezoid_analysis.png", "response_sinus_dialog.png", "response_sinus_graph.png"};
    for (const char* f : pictures) std::filesystem::remove(out + "/" + f);

    const int status = RunUnderXvfb(xvfb, {KDX_SIM, "--", KDX_RESPONSE_TOUR, KDX_PANELS_DIR, out, work});
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);
    for (const char* f : pictures) {
        int width = 0, height = 0;
        PngSize(out + "/" + f, &width, &height);
        // The response window holds its picture: far more than a blank panel.
        EXPECT_GT(std::filesystem::file_size(out + "/" + f), 20000u) << f;
        // The graph window is a window of its own over the response window.
        const bool graph = std::string(f).find("_graph") != std::string::npos ||
                           std::string(f).find("_analysis") != std::string::npos ||
                           std::string(f).find("_cursor") != std::string::npos;
        EXPECT_EQ(width, graph ? 960 : 900) << f;
        EXPECT_EQ(height, graph ? 640 : 612) << f;
    }
}

}  // namespace
