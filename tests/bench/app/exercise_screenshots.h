#pragma once
// What the exercise screenshot checks share: the places and colours of the
// exercise windows and of the response graph, and the program's folder of
// a tour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/screen_picture.h"
#include "support/xvfb.h"

namespace exshots {

using testsupport::Box;

// The exercise windows' banner and the two controls every page shows.
constexpr Box kBanner{0, 0, 800, 36};
constexpr Box kText{32, 136, 552, 355};
constexpr Box kAngle{604, 152, 168, 30};
constexpr Box kButtons{20, 560, 760, 36};
constexpr int kBannerBlue = 0x1f3b63;
// The orange arrow of the curves button's picture.
constexpr int kCurvesIcon = 0xe67800;
// The response's curves as the exercises colour them: set-point grey,
// position green; the plot inside the graph window's axes (panel 3 of
// FenDyn).
constexpr int kSetPoint = 0x808080;
constexpr int kPosition = 0x008000;
constexpr Box kPlot{75, 29, 626, 470};
constexpr Box kPlotFirstHalf{75, 29, 313, 470};
constexpr Box kPlotSecondHalf{388, 29, 313, 470};
// Its first 300 ms and the next 300 ms of a 2 s step.
constexpr Box kPlotFirst300Ms{75, 29, 94, 470};
constexpr Box kPlotNext300Ms{169, 29, 94, 470};

// Runs the tour (of bench_tour) under xvfb-run and the simulator, whose
// options come before it, in a work folder laid out as the program's (the
// exercise's text and the folder that keeps the last curve); the earlier
// pictures are removed first. Then each picture must be there and drawn:
// at least `inkedCells` of its 6 x 4 cells hold ink. Test failures
// otherwise.
inline void RunExerciseTour(const std::string& xvfb, std::vector<std::string> simulator, const char* tour,
                            const char* text, const std::string& out, const std::vector<std::string>& pictures,
                            int inkedCells = 14) {
    std::filesystem::create_directories(out);
    std::string work = "/tmp/kdx-exercise-XXXXXX";
    ASSERT_NE(mkdtemp(work.data()), nullptr) << "cannot make a work folder";
    std::filesystem::copy_file(std::string(KDX_DATA_DIR) + "/" + text, work + "/" + text);
    std::filesystem::create_directory(work + "/RazIra");
    for (const std::string& f : pictures) std::filesystem::remove(out + "/" + f);

    std::vector<std::string> command{KDX_SIM};
    command.insert(command.end(), simulator.begin(), simulator.end());
    command.insert(command.end(), {"--", KDX_BENCH_TOUR, tour, KDX_PANELS_DIR, out, work});
    const int status = testsupport::RunUnderXvfb(xvfb, command);
    std::filesystem::remove_all(work);
    ASSERT_EQ(status, 0);
    for (const std::string& f : pictures) {
        const testsupport::ScreenPicture p(out + "/" + f);
        ASSERT_TRUE(p.Loaded()) << f;
        EXPECT_GE(p.CellsWithInk(6, 4), inkedCells) << f << " looks blank or half drawn";
    }
}

}  // namespace exshots
