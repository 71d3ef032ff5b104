// The "damaged" mode of the edit tour (edit_tour_damaged.cpp) under a
// virtual X server (skipped without xvfb-run): each file the editor cannot
// read, named on the command line, is refused by one message in front of
// everything, and the frame is left with nothing open.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/damaged_files.h"
#include "support/player/temp_dir.h"
#include "support/own_folders.h"
#include "support/xvfb.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::damaged_test {
namespace {

// A file the editor cannot read, named on the command line: one message
// naming it and why, in front of everything (the screen shows the box as
// it draws itself, no progress window left), then the frame with nothing
// open and File > Open to choose.
TEST_F(PlayerEditTourSteps, AFileTheEditorCannotReadIsRefusedByAMessageInFront) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    lv6test::TempDir dir;
    lv6write::TestScenario s = OneScreenScenario();
    const std::vector<lv6test::DamagedFile> cases = lv6test::WriteDamagedFiles(dir, lv6write::PlainScenarioBytes(s));
    out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/edit_tour";
    std::filesystem::create_directories(out);
    for (const lv6test::DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"/edit_damaged_box.png", "/edit_damaged_after.png", "/edit_damaged.txt"})
            std::filesystem::remove(out + name);
        EXPECT_EQ(RunEditTour(xvfb, c.path, out, 0x000000, "damaged"), 0);
        info = ReadInfo(out + "/edit_damaged.txt");
        std::string text;
        for (const std::string& word : info["box_text"]) text += (text.empty() ? "" : " ") + word;
        EXPECT_EQ(text.rfind("\"" + c.name + "\" cannot be opened.|", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // Every file that cannot be opened says so in the same box: a file
        // of another version too.
        EXPECT_EQ(info["box_title"], std::vector<std::string>{"Error"});
        EXPECT_EQ(Ints("box_warns"), std::vector<int>{1});
        EXPECT_EQ(Ints("box_hidden_pixels"), std::vector<int>{0});
        EXPECT_EQ(Ints("progress_shown"), std::vector<int>{0});
        EXPECT_EQ(Ints("boxes"), std::vector<int>{1});
        EXPECT_EQ(Ints("document_open"), std::vector<int>{0});
        EXPECT_EQ(Ints("open_enabled"), std::vector<int>{1});
        EXPECT_FALSE(QImage(QString::fromStdString(out + "/edit_damaged_box.png")).isNull());
        EXPECT_FALSE(QImage(QString::fromStdString(out + "/edit_damaged_after.png")).isNull());
    }
}

}  // namespace
}  // namespace edit_tour_test::damaged_test
