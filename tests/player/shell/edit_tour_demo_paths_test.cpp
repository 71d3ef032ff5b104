// The "demo_paths" mode of the edit tour (edit_tour_demo_paths.cpp) on the
// shipped demonstration under a virtual X server, with the X server's own
// input (skipped without xvfb-run or xdotool): Lamp1's path edited on the stage (its top-right square dragged, Escape),
// then the tile moved by the palette's X field, Edit > Undo and Edit >
// Redo; after each, Lamp1 is still drawn over the socket it lies on and a
// click on it would still select it. The pictures stay in the build's
// tests/screenshots/player/edit_tour_demo_paths folder.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "player/data/tools/script_demo/script_demo_maker.h"
#include "support/player/colour_distance.h"
#include "support/player/temp_dir.h"
#include "support/xvfb.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::demo_paths_test {
namespace {

TEST(PlayerEditTourDemoPaths, AnObjectWhosePathWasEditedStaysDrawnAndHitWhenAnotherObjectChanges) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    const std::string file = CopyOfTheDemonstration(dir.path());
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const std::string out = FreshTourFolder("edit_tour_demo_paths");
    EXPECT_EQ(RunEditTour(xvfb, file, out, lv6demo::kObjectsBackground, "demo_paths"), 0);
    const Info info = ReadInfo(out + "/edit_demo_paths.txt");

    EXPECT_EQ(Ints(info, "escape_lamp_path"), std::vector<int>{1});
    EXPECT_EQ(Ints(info, "field_tile_left"), std::vector<int>{100});
    EXPECT_EQ(Ints(info, "undo_tile_left"), std::vector<int>{lv6demo::kTileHome.left});
    EXPECT_EQ(Ints(info, "redo_tile_left"), std::vector<int>{100});
    // Drawn in its colour where the socket lies under it, at two places
    // apart inside it, and what a click there selects.
    for (const char* name : {"stage", "escape", "field", "undo", "redo"}) {
        SCOPED_TRACE(name);
        const Picture shot = PictureOf(out + "/edit_demo_paths_" + name + ".png", info, name);
        const std::vector<int> inside = Ints(info, std::string(name) + "_inside");
        ASSERT_EQ(inside.size(), 2u);
        for (const auto& [dh, dv] : {std::pair{0, 0}, std::pair{12, 6}}) {
            const QRgb seen = shot.At(inside[0] + dh, inside[1] + dv);
            EXPECT_LE(lv6test::ColourDistance(seen, lv6demo::kLampColor), 24) << std::hex << seen;
        }
        EXPECT_EQ(Ints(info, std::string(name) + "_hit"), std::vector<int>{1});
    }
}

}  // namespace
}  // namespace edit_tour_test::demo_paths_test
