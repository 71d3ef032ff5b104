// The welcome window, the desk and the board dialogs in real windows under a
// virtual X server, saved as pictures for a person to look at (skipped when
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

TEST(AppScreenshot, TheWelcomeWindowAndTheDialogsInRealWindows) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = KDX_SCREENSHOT_DIR;
    std::filesystem::create_directories(out);
    for (const char* f : {"welcome.png", "desk.png", "hardware.png", "servo.png"}) std::filesystem::remove(out + "/" + f);
    ASSERT_EQ(RunUnderXvfb(xvfb, {KDX_SCREENSHOT_HELPER, KDX_PANELS_DIR, out}), 0);

    struct Picture {
        const char* file;
        int width, height;
        std::uintmax_t minBytes;
    };
    // The welcome window carries the bench's picture: far more than a blank panel.
    for (const Picture& p : {Picture{"welcome.png", 640, 424, 40000}, Picture{"desk.png", 900, 530, 20000},
                             Picture{"hardware.png", 700, 426, 15000}, Picture{"servo.png", 0, 398, 15000}}) {
        int width = 0, height = 0;
        PngSize(out + "/" + p.file, &width, &height);
        if (p.width) {
            EXPECT_EQ(width, p.width) << p.file;
        }
        EXPECT_EQ(height, p.height) << p.file;
        EXPECT_GT(std::filesystem::file_size(out + "/" + p.file), p.minBytes) << p.file;
    }
}

// The program on the simulated bench, driven as a person drives it: connect,
// servo defaults, jog, a set-point; the pictures are for a person to look at.
TEST(AppScreenshot, OnTheSimulatedBenchAPersonConnectsJogsAndSendsASetPoint) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = KDX_SCREENSHOT_DIR;
    std::filesystem::create_directories(out);
    char work[] = "/tmp/kdx-tour-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    const char* pictures[] = {"tour_welcome.png", "tour_desk_first.png", "tour_link.png", "tour_servo.png",
                              "tour_desk_jogged.png", "tour_setpoint.png", "tour_desk_60.png", "tour_menu.png",
                              "tour_calibration.png"};
    for (const char* f : pictures) std::filesystem::remove(out + "/" + f);

    const int status = RunUnderXvfb(xvfb, {KDX_SIM, "--", KDX_TOUR_HELPER, KDX_PANELS_DIR, out, work});
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);
    for (const char* f : pictures) {
        int width = 0, height = 0;
        PngSize(out + "/" + f, &width, &height);
        EXPECT_GT(std::filesystem::file_size(out + "/" + f), 10000u) << f;
        if (std::string(f) != "tour_welcome.png") {
            EXPECT_EQ(width, 900) << f;
            EXPECT_EQ(height, 530) << f;
        }
    }
}

}  // namespace
