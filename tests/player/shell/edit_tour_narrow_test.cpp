// The "narrow" mode of the edit tour (edit_tour_narrow.cpp) under a virtual
// X server, with xdotool (skipped without them): a packed scenario of
// another tool, 3,362 x 14 pixels, opens without a message, its screen map
// showing every screen's reduced picture. The pictures stay in the build's
// tests/screenshots/player/edit_tour_narrow folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/long_narrow_scenario.h"
#include "support/player/temp_dir.h"
#include "support/xvfb.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::narrow_test {
namespace {

// Another tool's packed file, 3,362 x 14 pixels with its skin's picture
// missing: no message comes, and the screen map shows each screen's
// reduced picture, a row high, in the screens' colour.
TEST(PlayerEditTourScreens, ALongNarrowPackedScenarioOpensWithoutAMessageAndItsMapShowsEveryScreen) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    const std::string file = dir.Write("strip.lvp", lv6write::PackedScenarioBytes(lv6test::LongNarrowScenario()));
    const std::string out = FreshTourFolder("edit_tour_narrow");
    EXPECT_EQ(RunEditTour(xvfb, file, out, lv6test::kLongNarrowScreenRgb, "narrow"), 0);
    const Info info = ReadInfo(out + "/edit_narrow.txt");
    // Boxes, reduced pictures made, their height, those in view, those
    // showing the screens' colour.
    const std::vector<int> map = Ints(info, "map");
    ASSERT_EQ(map.size(), 5u);
    EXPECT_EQ(map[0], 0) << "messages";
    EXPECT_EQ(map[1], lv6test::kLongNarrowScreens);
    EXPECT_EQ(map[2], 1);
    EXPECT_GT(map[3], 0);
    EXPECT_EQ(map[4], map[3]);
}

}  // namespace
}  // namespace edit_tour_test::narrow_test
