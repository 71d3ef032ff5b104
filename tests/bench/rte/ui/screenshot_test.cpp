// The sample panel in a real window under a virtual X server, saved as a
// picture for a person to look at (skipped when xvfb-run is missing).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/xvfb.h"

namespace {

using testsupport::FindInPath;
using testsupport::PngSize;
using testsupport::RunUnderXvfb;

TEST(Screenshot, TheSamplePanelInARealWindow) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = KDX_SCREENSHOT_DIR "/sample_panel.png";
    std::filesystem::create_directories(KDX_SCREENSHOT_DIR);
    std::filesystem::remove(out);

    // The helper draws on the virtual screen, not on the headless platform of the tests.
    ASSERT_EQ(RunUnderXvfb(xvfb, {KDX_SCREENSHOT_HELPER, KDX_UI_TEST_PANELS, out}), 0);

    int width = 0, height = 0;
    PngSize(out, &width, &height);
    EXPECT_EQ(width, 664);
    EXPECT_EQ(height, 444);
    // A real picture of a filled panel, not a blank one.
    EXPECT_GT(std::filesystem::file_size(out), 15000u);
}

}  // namespace
