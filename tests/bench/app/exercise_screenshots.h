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

// A work folder laid out as the program's: the exercise's text and the
// folder that keeps the last curve; the earlier pictures of the check are
// removed from `out`. Empty (a test failure) when it cannot be made.
inline std::string PrepareExerciseTour(const char* text, const std::string& out,
                                       const std::vector<std::string>& pictures) {
    std::filesystem::create_directories(out);
    std::string work = "/tmp/kdx-exercise-XXXXXX";
    if (!mkdtemp(work.data())) {
        ADD_FAILURE() << "cannot make a work folder";
        return "";
    }
    std::filesystem::copy_file(std::string(KDX_DATA_DIR) + "/" + text, work + "/" + text);
    std::filesystem::create_directory(work + "/RazIra");
    for (const std::string& f : pictures) std::filesystem::remove(out + "/" + f);
    return work;
}

}  // namespace exshots
