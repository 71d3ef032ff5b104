// The "demo_keys" mode of the edit tour (edit_tour_demo_keys.cpp) on a copy
// of the shipped demonstration, under a virtual X server whose window
// manager (openbox) runs before it, with xdotool (skipped without them):
// the stage keeps its keys after a menu or a click on the frame, and the
// window manager's close hides the outline.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "player/data/tools/script_demo/script_demo_maker.h"
#include "support/player/temp_dir.h"
#include "support/own_folders.h"
#include "support/xvfb.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::demo_keys_test {
namespace {

// Runs the tour program in the mode on the scenario under a virtual X
// server whose window manager runs before it; its status, -1 without the
// X tools or openbox.
int RunUnderWindowManager(const std::string& scenario, const std::string& readyFile, const std::string& out,
                          const std::string& mode) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty() || testsupport::FindInPath("xdotool").empty() || testsupport::FindInPath("openbox").empty())
        return -1;
    // The tour starts once the window manager says it runs, so that it
    // manages the editor's frame.
    return testsupport::RunUnderXvfb(
        xvfb, testsupport::UnderWindowManager(readyFile, {LV6_EDIT_TOUR, scenario, out, "1E3A5F", mode}));
}

// On the shipped demonstration: the tile clicked, then each way the keys
// could leave the stage (a menu closed by Escape, a menu item chosen, a
// click on the frame's empty client) followed by Shift+Right, which moves
// the tile ten units each time, on the screen too; then Alt+F4, which the
// window manager turns into a close of the frame, closes the outline that
// has the keys and leaves the editor running.
TEST_F(PlayerEditTourSteps, OnTheDemonstrationTheStageKeepsItsKeysAndTheWindowManagersCloseHidesTheOutline) {
    namespace fs = std::filesystem;
    lv6test::TempDir dir;
    const std::string file = CopyOfTheDemonstration(dir.path());
    ASSERT_TRUE(fs::exists(file)) << file;
    out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/edit_demo";
    fs::create_directories(out);
    const std::vector<std::string> names = {"stage",       "picked",      "menu_escape",
                                            "menu_choice", "frame_click", "outline_closed"};
    for (const std::string& name : names) fs::remove(out + "/edit_demo_" + name + ".png");
    fs::remove(out + "/edit_demo.txt");
    const int status = RunUnderWindowManager(file, dir.path() + "/wm-ready", out, "demo_keys");
    if (status == -1) GTEST_SKIP() << "xvfb-run, xdotool or openbox is not installed";
    info = ReadInfo(out + "/edit_demo.txt");
    // Every picture taken, the editor ended by the tour's own close.
    ASSERT_EQ(status, 0);
    for (const std::string& name : names)
        EXPECT_TRUE(fs::exists(out + "/edit_demo_" + name + ".png")) << name;

    const std::vector<int> home = Ints("demo_stage_tile");
    ASSERT_EQ(home.size(), 4u);
    struct Case {
        const char* shot;
        int dh;
    };
    for (const Case c :
         {Case{"picked", 0}, Case{"menu_escape", 10}, Case{"menu_choice", 20}, Case{"frame_click", 30}}) {
        SCOPED_TRACE(c.shot);
        const std::string name = std::string("demo_") + c.shot;
        EXPECT_EQ(Ints(name + "_tile"), (std::vector<int>{home[0], home[1] + c.dh, home[2], home[3] + c.dh}));
        const Picture p = Shot(name);
        if (p.image.isNull()) continue;
        // A quarter down the tile: its colour inside its new left edge,
        // the stage's just left of it.
        const int v = home[0] + (home[2] - home[0]) / 4;
        EXPECT_TRUE(p.Near(home[1] + c.dh + 2, v, lv6demo::kTileColor, 30));
        EXPECT_TRUE(p.Near(home[1] + c.dh - 3, v, lv6demo::kObjectsStage, 30));
    }

    SCOPED_TRACE("edit_demo_outline_closed.png: the outline hidden, the editor still there");
    EXPECT_EQ(Ints("demo_frame_click_outline"), std::vector<int>{1});
    EXPECT_EQ(Ints("demo_outline_closed_outline"), std::vector<int>{0});
    const QImage before(QString::fromStdString(out + "/edit_demo_stage.png"));
    const QImage after(QString::fromStdString(out + "/edit_demo_outline_closed.png"));
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    const std::vector<int> frameProbe = Ints("frame_probe");
    const std::vector<int> probes = Ints("outline_probe");
    ASSERT_EQ(frameProbe.size(), 2u);
    ASSERT_GE(probes.size(), 20u);
    const QRgb empty = after.pixel(frameProbe[0], frameProbe[1]) & 0xFFFFFF;
    int outlineShown = 0;
    for (std::size_t i = 0; i + 1 < probes.size(); i += 2) {
        EXPECT_EQ(after.pixel(probes[i], probes[i + 1]) & 0xFFFFFF, empty) << probes[i] << ", " << probes[i + 1];
        outlineShown += (before.pixel(probes[i], probes[i + 1]) & 0xFFFFFF) != empty;
    }
    // Where the frame's client shows now, the outline showed before.
    EXPECT_GT(outlineShown, static_cast<int>(probes.size() / 4));
}

}  // namespace
}  // namespace edit_tour_test::demo_keys_test
