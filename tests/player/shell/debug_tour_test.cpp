// The player host with its debug window under a virtual X server (skipped
// when xvfb-run or xdotool is missing): the window beside the scene shows
// the queue bar in blue, a new event in red and the variables under a
// scroll bar that the X server's test input scrolls. The pictures stay in
// the build's tests/screenshots/player/debug_tour folder.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

#include "player/data/tools/writer/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "support/own_folders.h"
#include "support/xvfb.h"
#include "tests/player/shell/debug_tour_look.h"

// Its own namespace: the tours' checks are compiled as one batch.
namespace debug_tour_test {

namespace debug_tour_test {
namespace {

void WriteScenario(const std::string& path) {
    lv6write::TestScenario s;
    s.width = 320;
    s.height = 240;
    s.header.startScreen = 1;
    s.sequences = {lv6write::TestSequence{"Main", 1}};
    lv6write::TestScreen screen;
    screen.name = "Lobby";
    screen.id = 1;
    screen.sequenceId = 1;
    screen.bounds = {0, 0, 240, 320};
    screen.background = {0x9999, 0xCCCC, 0x9999};
    s.screens = {screen};
    std::ofstream(path, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

using debug_tour_look::Shot;

TEST(PlayerDebugTour, TheDebugWindowTracesTheRunBesideTheScene) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    WriteScenario(dir.path() + "/debug.lvp");
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/debug_tour";
    std::filesystem::create_directories(out);
    for (const char* f : {"/debug_0.png", "/debug_1.png", "/client.txt"}) std::filesystem::remove(out + f);

    ASSERT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_DEBUG_TOUR, dir.path() + "/debug.lvp", out, LV6_MODULES_DIR}), 0);

    Shot shots[2];
    int playerLeft = -1, playerTop = -1;
    {
        std::ifstream client(out + "/client.txt");
        client >> shots[0].left >> shots[0].top >> shots[0].right >> shots[0].bottom >> playerLeft >> playerTop;
    }
    ASSERT_GE(shots[0].left, 0);
    ASSERT_GT(shots[0].bottom - shots[0].top, 150);
    shots[1] = shots[0];
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(shots[k].image.load(QString::fromStdString(out + "/debug_" + std::to_string(k) + ".png")));
    }
    // Beside the scene: the player window's content shows the screen's
    // colour and lies clear of the debug window.
    EXPECT_TRUE(playerLeft >= shots[0].right || playerTop >= shots[0].bottom);
    EXPECT_EQ(shots[0].image.pixel(playerLeft + 160, playerTop + 120) & 0xFFFFFF, 0x99CC99u);

    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const Shot& s = shots[k];
        // Queued events in blue, the new event in red, the labels in black.
        EXPECT_GT(s.QueueLength(), 10);
        EXPECT_GT(s.FreshEvent(), 10);
        EXPECT_GT(s.Labels(), 50);
        EXPECT_GE(s.ThumbTop(), 0);
    }
    // The events come due one every half second: the bar shrinks. The
    // press on the lower arrow moved the thumb down and the list with it.
    EXPECT_LT(shots[1].QueueLength(), shots[0].QueueLength());
    EXPECT_GT(shots[1].ThumbTop(), shots[0].ThumbTop());
    int changed = 0;
    for (int v = 123; v < 136; ++v)
        for (int h = 5; h < 140; ++h) changed += shots[0].At(h, v) != shots[1].At(h, v);
    EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace debug_tour_test

}  // namespace debug_tour_test
