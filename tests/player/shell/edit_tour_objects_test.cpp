// The "objects" mode of the edit tour (edit_tour_objects.cpp) under a
// virtual X server, with xdotool (skipped without them): a small picture's
// label, the palette's name field for two objects and for one, and the
// screen map's frame following the tools.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/temp_dir.h"
#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::objects_test {
namespace {

namespace scene = edit_tour_scene;

// In the real windows: a small picture's label hangs under it and leaves
// its pixels alone; two selected objects named apart leave the palette's
// name field empty, one fills it; the tools' next button moves the screen
// map's highlighted frame with no press in the outline.
TEST_F(PlayerEditTourSteps, LabelsLeaveTheObjectVisibleTheNameFieldShowsTheSharedNameAndTheMapFollowsTheTools) {
    using namespace scene;
    lv6test::TempDir dir;
    constexpr QRgb kSmallRgb = 0xC02020, kOtherRgb = 0x20A040;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    s.sequences = {lv6write::TestSequence{"Suite", 1}};
    for (std::uint16_t n = 1; n <= 2; ++n) {
        lv6write::TestScreen screen;
        screen.name = "Screen " + std::to_string(n);
        screen.id = n;
        screen.sequenceId = 1;
        screen.bounds = {0, 0, static_cast<std::int16_t>(kHeight), static_cast<std::int16_t>(kWidth)};
        screen.background = lv6write::WideColor(kScreenRgb);
        s.screens.push_back(screen);
    }
    s.media = {Media(1, 1, dir.path() + "/small.png", Filled(60, 24, kSmallRgb)),
               Media(2, 1, dir.path() + "/other.png", Filled(60, 40, kOtherRgb))};
    lv6write::TestObject small = Object(1, 1, lv6write::TestRect{40, 40, 64, 100});
    small.name = "Small";
    lv6write::TestObject other = Object(2, 2, lv6write::TestRect{40, 160, 80, 220});
    other.name = "Other";
    s.objects = {small, other};
    lv6write::TestEditingState editing;
    editing.windowRects[0] = lv6write::TestRect{0, 0, 700, 250};
    editing.windowRects[1] = lv6write::TestRect{20, 270, 20 + 300, 270 + 400};
    // The tools under the scene window, clear of the palette on the right.
    editing.windowRects[6] = lv6write::TestRect{450, 300, 450 + 254, 300 + 57};
    const std::string file = dir.Write("objects.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::vector<std::string> names = {"labels", "selected", "palette", "one", "outline", "map", "next"};
    // Each state is waited for in the real windows (pixels on the screen
    // and the editor's state); past its deadline the tour fails.
    const int status = RunTourOn(file, kScreenRgb, "edit_tour", "edit_objects_", names, "objects", "edit_objects.txt");
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(info["palette_name"], (std::vector<std::string>{"[]"}));
    EXPECT_EQ(Ints("palette_name_ink"), (std::vector<int>{0}));
    EXPECT_EQ(info["one_name"], (std::vector<std::string>{"[Small]"}));
    const std::vector<int> ink = Ints("one_name_ink");
    ASSERT_EQ(ink.size(), 1u);
    EXPECT_GT(ink[0], 5);
    EXPECT_EQ(Ints("map_state"), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Ints("next_state"), (std::vector<int>{2, 0, 1}));
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::exists(out + "/edit_objects_" + name + ".png")) << name;
}

}  // namespace
}  // namespace edit_tour_test::objects_test
