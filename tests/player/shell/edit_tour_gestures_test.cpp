// The "gestures" mode of the edit tour (edit_tour_gestures.cpp) under a
// virtual X server, with xdotool (skipped without them): the aids turned on
// from the View menu, the copy dragged, nudged and the nudge undone, a
// path's last corner and a motion point dragged, and the three ways to
// zoom.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::gestures_test {
namespace {

namespace scene = edit_tour_scene;

// The tour waits for each state in the program and on the screen before
// its picture; the test checks what the program held after each.
TEST_F(PlayerEditTourSteps, TheAuthorZoomsTurnsAidsOnMovesTheCopyAndDragsEveryPathPoint) {
    using namespace scene;
    const std::vector<std::string> names = {"stage",  "aids",         "move",      "nudge",    "undo",    "path",
                                            "corner", "command_path", "zoom_tool", "zoom_key", "zoom_box"};
    RunSceneTourWhole("edit_gestures", "edit_gestures_", names, "gestures", "edit_gestures.txt");
    if (IsSkipped() || HasFatalFailure()) return;

    // The copy moved twice its stage drag, one unit ten more, the undo
    // took the nudge back; each move one undo step.
    const auto moved = [](int dh, int dv) {
        return std::vector<int>{kCopy.top + dv, kCopy.left + dh, kCopy.bottom + dv, kCopy.right + dh};
    };
    EXPECT_EQ(Ints("stage_bounds"), moved(0, 0));
    EXPECT_EQ(Ints("move_bounds"), moved(40, 20));
    EXPECT_EQ(Ints("nudge_bounds"), moved(50, 20));
    EXPECT_EQ(Ints("undo_bounds"), moved(40, 20));
    ASSERT_EQ(Ints("move_undo").size(), 1u);
    EXPECT_EQ(Ints("nudge_undo")[0], Ints("move_undo")[0] + 1);
    EXPECT_EQ(Ints("undo_undo")[0], Ints("move_undo")[0]);
    // The path of four corners, its last one dragged.
    ASSERT_EQ(Ints("corner_start").size(), 3u);
    EXPECT_EQ(Ints("corner_start")[0], 3);
    EXPECT_EQ(Ints("corner_start")[1], Stage(kCopy.left + 40));
    EXPECT_EQ(Ints("corner_start")[2], Stage(kCopy.bottom + 20));
    // 100 % by the magnifier, 50 % by Ctrl+minus, 200 % from the box.
    EXPECT_EQ(Ints("zoom_tool_zoom"), std::vector<int>{1});
    EXPECT_EQ(Ints("zoom_key_zoom"), std::vector<int>{-2});
    EXPECT_EQ(Ints("zoom_box_zoom"), std::vector<int>{2});
}

}  // namespace
}  // namespace edit_tour_test::gestures_test
