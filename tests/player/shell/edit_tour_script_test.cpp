// The "script" mode of the edit tour (edit_tour_script.cpp) under a
// virtual X server, with xdotool (skipped without them): the script editor
// as a person types in it, its undo, redo and colouring.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::script_test {
namespace {

namespace scene = edit_tour_scene;

// The script editor as a person types in it: four lines, one Ctrl+Z that
// takes back at most the last one, Ctrl+Y that puts it back coloured, and
// the colouring toggle that shows the text plain at once.
TEST_F(PlayerEditTourSteps, TheScriptEditorUndoesALineAtATimeRedoesAndShowsPlainTextWhenColouringGoesOff) {
    using namespace scene;
    lv6test::TempDir dir;
    lv6write::TestScenario s = OneScreenScenario();
    s.commands = {lv6write::ScriptWhenScreenOpens("Count", kScriptCommandId, kScriptRecordId, kEditedScreenId)};
    s.scripts = {lv6write::TestScript{kScriptRecordId, ""}};
    lv6write::TestEditingState editing;
    editing.windowRects[0] = lv6write::TestRect{0, 0, 700, 250};
    editing.windowRects[4] = lv6write::TestRect{10, 270, 10 + 460, 270 + 620};
    editing.windowRects[1] = lv6write::TestRect{490, 270, 490 + 200, 270 + 300};
    editing.windowRects[6] = kToolsAside;
    const std::string file = dir.Write("script.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::vector<std::string> names = {"outline", "script", "lines", "undo", "redo", "plain"};
    // The tour waits for each state in the real windows (the text, and the
    // words' colours in the band's pixels) and fails past its deadline.
    const int status = RunTourOn(file, kScreenRgb, "edit_tour", "edit_script_", names, "script", "edit_script.txt");
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    EXPECT_EQ(status, 0);
    const std::vector<std::string> four = {"If", "x", "=", "1|Beep|End|Beep"};
    EXPECT_EQ(info["lines_text"], four);
    EXPECT_EQ(info["redo_text"], four);
    EXPECT_EQ(info["plain_text"], four);
    // One undo: the first three lines whole, the fourth's typing gone.
    const std::vector<std::string> undone = info["undo_text"];
    ASSERT_EQ(undone.size(), 4u);
    EXPECT_EQ(undone[3].rfind("1|Beep|End", 0), 0u) << undone[3];
    EXPECT_NE(undone[3], "1|Beep|End|Beep");
    // Colouring on: both word colours in the band; off: neither.
    const std::vector<int> coloured = Ints("redo_colours");
    ASSERT_EQ(coloured.size(), 3u);
    EXPECT_EQ(coloured[0], 1);
    EXPECT_GT(coloured[1], 10);
    EXPECT_GT(coloured[2], 10);
    EXPECT_EQ(Ints("plain_colours"), (std::vector<int>{0, 0, 0}));
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::exists(out + "/edit_script_" + name + ".png")) << name;
}

}  // namespace
}  // namespace edit_tour_test::script_test
