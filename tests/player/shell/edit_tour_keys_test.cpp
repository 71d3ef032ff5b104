// The "keys" mode of the edit tour (edit_tour_keys.cpp) under a virtual X
// server, with xdotool (skipped without them): the editor's keys typed
// through the X server into the window that has them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::keys_test {
namespace {

namespace scene = edit_tour_scene;

// The editor's keys typed through the X server: Ctrl+A, Shift+Right,
// Ctrl+Z and Ctrl+Y on the stage; Escape typed into the outline after
// Edit > Undo while a path is edited; the outline's arrow keys; a name
// typed into the palette. The tour waits for each state, pixels included,
// before its picture.
TEST_F(PlayerEditTourSteps, TheEditorTakesItsKeysWhicheverWindowHasThem) {
    using namespace scene;
    const std::vector<std::string> names = {"stage", "select_all", "nudge_all", "undo_key", "redo_key", "copy_alone",
                                            "path",  "point",      "outline",   "menu_undo", "escape",  "outline_keys",
                                            "name"};
    RunSceneTourWhole("edit_keys", "edit_keys_", names, "keys", "edit_keys.txt");
    if (IsSkipped() || HasFatalFailure()) return;

    const auto moved = [](int dh) {
        return std::vector<int>{kCopy.top, kCopy.left + dh, kCopy.bottom, kCopy.right + dh};
    };
    EXPECT_EQ(Ints("select_all_all_selected"), std::vector<int>{1});
    EXPECT_EQ(Ints("nudge_all_bounds"), moved(10));
    EXPECT_EQ(Ints("undo_key_bounds"), moved(0));
    EXPECT_EQ(Ints("redo_key_bounds"), moved(10));
    // One undo step for the move; Redo made it again.
    ASSERT_EQ(Ints("nudge_all_undo").size(), 2u);
    EXPECT_EQ(Ints("undo_key_undo"), (std::vector<int>{Ints("nudge_all_undo")[0] - 1, 1}));
    EXPECT_EQ(Ints("redo_key_undo"), Ints("nudge_all_undo"));
    EXPECT_EQ(Ints("copy_alone_all_selected"), std::vector<int>{0});
    EXPECT_EQ(Ints("copy_alone_copy_selected"), std::vector<int>{1});
    EXPECT_EQ(Ints("point_editing_path"), (std::vector<int>{1, 1}));
    EXPECT_EQ(Ints("menu_undo_editing_path"), (std::vector<int>{1, 0}));
    EXPECT_EQ(Ints("menu_undo_outline_keys"), std::vector<int>{1});
    EXPECT_EQ(Ints("escape_editing_path"), (std::vector<int>{0, 0}));
    EXPECT_EQ(Ints("outline_keys_outline_selected"), std::vector<int>{1});
    // The name's box showed what the name became, the characters no name
    // holds refused as they were typed.
    EXPECT_EQ(info["name_box"], std::vector<std::string>{"Tile\u00e9"});
    EXPECT_EQ(info["name_copy"], std::vector<std::string>{"Tile\u00e9"});
    EXPECT_TRUE(std::filesystem::exists(out + "/edit_keys_name_box.png"));
}

}  // namespace
}  // namespace edit_tour_test::keys_test
