// The arm test panel on the simulated bench under a virtual X server: a
// person looks at the live positions, the board information panel and the
// jog panel, where board 1 is sent 100 points up (skipped when xvfb-run is
// missing). Boards 1 and 3 are present, the others absent.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/own_folders.h"
#include "support/screen_picture.h"
#include "support/xvfb.h"

namespace arm_screenshot_test {
namespace {

using testsupport::Box;
using testsupport::FindInPath;
using testsupport::RunUnderXvfb;
using testsupport::ScreenPicture;

constexpr int kBanner = 0x1f3b63;

// Runs the tour under kordax-sim with the given link options and checks
// its pictures.
void TourAndPictures(const std::vector<std::string>& link, const std::string& out) {
    const std::string xvfb = FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    std::filesystem::create_directories(out);
    char work[] = "/tmp/kdx-arm-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    const char* pictures[] = {"arm_panel.png", "arm_info.png", "arm_jog.png"};
    for (const char* f : pictures) std::filesystem::remove(out + "/" + f);

    std::vector<std::string> command = {KDX_SIM};
    command.insert(command.end(), link.begin(), link.end());
    for (const char* a : {"--board", "1:2", "--board", "3:4", "--", KDX_BENCH_TOUR, "arm", KDX_PANELS_DIR}) command.push_back(a);
    command.push_back(out);
    command.push_back(work);
    const int status = RunUnderXvfb(xvfb, command);
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);
    for (const char* f : pictures) {
        const ScreenPicture p(out + "/" + f);
        ASSERT_TRUE(p.Loaded()) << f;
        EXPECT_GE(p.CellsWithInk(6, 4), 12) << f << " looks blank or half drawn";
        EXPECT_GE(p.Count(Box{0, 0, 160, 70}, ScreenPicture::Near(kBanner, 40)), 400) << f << ": banner";
    }

    // The arm panel (menu bar above its client area): board 1's position
    // reads clearly, board 2's indicator is dimmed, board 3's reads too.
    const ScreenPicture arm(out + "/arm_panel.png");
    EXPECT_EQ(arm.Width(), 520);
    const Box board1{152, 82, 96, 28}, board2{152, 134, 96, 28}, board3{152, 186, 96, 28};
    EXPECT_GE(arm.Ink(board1), 30);
    EXPECT_GE(arm.TextContrast(board1), 4.5);
    EXPECT_GE(arm.Ink(board3), 30);
    EXPECT_LT(arm.TextContrast(board2), 3.0);
    EXPECT_GE(arm.Ink(Box{20, 82, 110, 28}), 40);   // "Epaule"

    // The information panel: the arm's state is written, board 1's power
    // lamp is lit and board 2's is not.
    const ScreenPicture info(out + "/arm_info.png");
    EXPECT_EQ(info.Width(), 900);
    EXPECT_GE(info.Ink(Box{20, 48, 300, 28}), 100);
    const auto lit = ScreenPicture::Near(0x33ff33, 70);
    EXPECT_GE(info.Count(Box{780, 112, 24, 24}, lit), 80);
    EXPECT_LT(info.Count(Box{780, 148, 24, 24}, lit), 5);
    EXPECT_GE(info.TextContrast(Box{152, 112, 88, 24}), 4.5);

    // The jog panel after one step: board 1's planned position is drawn,
    // board 2's step buttons are dimmed.
    const ScreenPicture jog(out + "/arm_jog.png");
    EXPECT_EQ(jog.Width(), 620);
    EXPECT_GE(jog.TextContrast(Box{152, 74, 106, 24}), 4.5);
    EXPECT_GE(jog.Ink(Box{152, 74, 106, 24}), 30);
    EXPECT_LT(jog.TextContrast(Box{402, 110, 40, 24}), jog.TextContrast(Box{402, 74, 40, 24}));
}


TEST(ArmScreenshot, OverRs232APersonSeesPresentAxesLiveAndAbsentOnesDimmed) {
    TourAndPictures({}, testsupport::PictureFolder(KDX_SCREENSHOT_DIR));
}

TEST(ArmScreenshot, OverTheSimulatedCanBusTheSame) {
    TourAndPictures({"--can"}, testsupport::PictureFolder(KDX_SCREENSHOT_DIR) + "/can");
}

}  // namespace
}  // namespace arm_screenshot_test
