// LV6Player --edit on the shipped demonstration under a virtual X server,
// with the X server's own input (skipped without xvfb-run or xdotool):
// Lamp1's path edited on the stage (its top-right square dragged, Escape),
// then the tile moved by the palette's X field, Edit > Undo and Edit >
// Redo; after each, Lamp1 is still drawn over the socket it lies on and a
// click on it would still select it. The pictures stay in the build's
// tests/screenshots/player/edit_tour_demo_paths folder.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "player/data/tools/script_demo/script_demo_maker.h"
#include "support/player/colour_distance.h"
#include "support/player/temp_dir.h"
#include "support/xvfb.h"
#include "tests/player/shell/edit_tour_info.h"

namespace edit_tour_demo_paths_test {
namespace {

using Info = std::map<std::string, std::vector<std::string>>;

std::vector<int> Ints(const Info& info, const std::string& key) {
    std::vector<int> values;
    const auto found = info.find(key);
    if (found != info.end())
        for (const std::string& word : found->second) values.push_back(std::stoi(word));
    return values;
}

// A picture of the screen and where the scene window's stage lies in it.
struct Shot {
    QImage image;
    int left = 0, top = 0, h = 0, v = 0;
    QRgb At(int x, int y) const { return image.pixel(left + x - h, top + y - v) & 0xFFFFFF; }
};

Shot ShotOf(const std::string& out, const Info& info, const std::string& name) {
    Shot shot;
    shot.image = QImage(QString::fromStdString(out + "/edit_demo_paths_" + name + ".png"));
    const std::vector<int> at = Ints(info, name);
    EXPECT_FALSE(shot.image.isNull()) << name;
    EXPECT_EQ(at.size(), 4u) << name;
    if (at.size() == 4) shot.left = at[0], shot.top = at[1], shot.h = at[2], shot.v = at[3];
    return shot;
}

TEST(PlayerEditTourDemoPaths, AnObjectWhosePathWasEditedStaysDrawnAndHitWhenAnotherObjectChanges) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    // The shipped folder copied: the tour keeps its preferences beside the
    // scenario.
    lv6test::TempDir dir;
    std::filesystem::copy(LV6_SCRIPT_DEMO_DIR, dir.path(), std::filesystem::copy_options::recursive);
    const std::string file = dir.path() + "/ScriptDemo.lvp";
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string out = std::string(LV6_TOUR_DIR) + "/edit_tour_demo_paths";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(lv6demo::kObjectsBackground));
    EXPECT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, colour, "demo_paths"}), 0);
    const Info info = edit_tour_info::ReadInfo(out + "/edit_demo_paths.txt");

    EXPECT_EQ(Ints(info, "escape_lamp_path"), std::vector<int>{1});
    EXPECT_EQ(Ints(info, "field_tile_left"), std::vector<int>{100});
    EXPECT_EQ(Ints(info, "undo_tile_left"), std::vector<int>{lv6demo::kTileHome.left});
    EXPECT_EQ(Ints(info, "redo_tile_left"), std::vector<int>{100});
    // Drawn in its colour where the socket lies under it, at two places
    // apart inside it, and what a click there selects.
    for (const char* name : {"stage", "escape", "field", "undo", "redo"}) {
        SCOPED_TRACE(name);
        const Shot shot = ShotOf(out, info, name);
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
}  // namespace edit_tour_demo_paths_test
