// The player program in a real window under a virtual X server (skipped
// when xvfb-run or xdotool is missing): a popup menu read from a menu file,
// walked by the X server's test input into its open submenu, and the input
// box over a text object with a typed text. The pictures stay in the
// build's tests/screenshots/player/menu_tour folder for a person to look
// at, and each is checked at known places, so a blank or broken window
// fails.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "player/data/tools/writer/scenario_writer.h"
#include "support/player/scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/temp_dir.h"
#include "support/own_folders.h"
#include "support/xvfb.h"

// Its own namespace: the tours' checks are compiled as one batch.
namespace menu_tour_test {

namespace menu_tour_test {
namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 240;
constexpr QRgb kScreenRgb = 0x3070B0;
constexpr QRgb kFieldRgb = 0xF0D060;
constexpr lv6write::TestRect kField{120, 40, 150, 240};

void WriteMenuScenario(const std::string& folder, const std::string& file) {
    lv6write::TestScenario s;
    s.width = kWidth;
    s.height = kHeight;
    s.header.startScreen = 1;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    lv6write::TestStyle style;
    style.name = "Champ";
    style.id = 1;
    style.size = 14;
    s.styles = {style};
    lv6write::TestString text;
    text.id = 1;
    text.text = "Nom";
    text.styleId = 1;
    s.strings = {text};
    lv6write::TestObject field;
    field.id = 1;
    field.name = "Champ";
    field.ownerId = 1;
    field.bounds = kField;
    field.hasText = 1;
    field.textId = 1;
    field.backColor = lv6write::WideColor(kFieldRgb);
    field.foreColor = lv6write::WideColor(0x000000);
    s.objects = {field};
    std::ofstream(folder + "/" + file, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct Results {
    std::map<std::string, Box> boxes;
    int item = -1;
    int accepted = -1;
    std::string typed;
    int clientLeft = -1, clientTop = -1;
};

Results ReadResults(const std::string& file) {
    Results r;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "client") words >> r.clientLeft >> r.clientTop;
        if (key == "item") words >> r.item;
        if (key == "input") words >> r.accepted >> r.typed;
        if (key == "menu" || key == "submenu" || key == "box") {
            Box b;
            words >> b.left >> b.top >> b.right >> b.bottom;
            r.boxes[key] = b;
        }
    }
    return r;
}

int Dark(const QImage& shot, const Box& b) {
    int n = 0;
    for (int y = b.top + 2; y < b.bottom - 2; ++y)
        for (int x = b.left + 2; x < b.right - 2; ++x) n += qGray(shot.pixel(x, y)) < 80 ? 1 : 0;
    return n;
}

TEST(PlayerMenuTour, APopupMenuWithAnOpenSubmenuAndTheInputBoxOverATextObject) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    WriteMenuScenario(dir.path(), "menu.lvp");
    // A, a separator, the submenu "Plus" holding C and E, then D: C is 3.
    const std::string menu = dir.Write("menu.txt", "Alpha\r\n(-\r\nPlus {\r\nCharlie // the third\r\nEcho\r\n}\r\nDelta\r\n");
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/menu_tour";
    std::filesystem::create_directories(out);
    for (const char* f : {"menu.png", "input.png", "results.txt"}) std::filesystem::remove(out + "/" + f);
    ASSERT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_MENU_TOUR, dir.path() + "/menu.lvp", menu, out}), 0);

    const Results r = ReadResults(out + "/results.txt");
    EXPECT_EQ(r.item, 3);
    EXPECT_EQ(r.accepted, 1);
    EXPECT_EQ(r.typed, "Bruno");
    ASSERT_GE(r.clientLeft, 0);
    ASSERT_EQ(r.boxes.count("menu"), 1u);
    ASSERT_EQ(r.boxes.count("submenu"), 1u);
    ASSERT_EQ(r.boxes.count("box"), 1u);
    const Box top = r.boxes.at("menu");
    const Box sub = r.boxes.at("submenu");
    const Box box = r.boxes.at("box");

    const QImage menuShot(QString::fromStdString(out + "/menu.png"));
    ASSERT_FALSE(menuShot.isNull());
    // The menu at the window point (60, 40), the submenu beside it, both
    // painted with their texts over the scene.
    EXPECT_NEAR(top.left, r.clientLeft + 60, 2);
    EXPECT_NEAR(top.top, r.clientTop + 40, 2);
    EXPECT_GE(sub.left, top.right - 8);
    EXPECT_GT(Dark(menuShot, top), 40);
    EXPECT_GT(Dark(menuShot, sub), 20);
    for (const Box& b : {top, sub}) {
        const QRgb middle = menuShot.pixel((b.left + b.right) / 2, b.bottom - 3) & 0xFFFFFF;
        EXPECT_GT(lv6test::ColourDistance(middle, kScreenRgb), 40);
    }
    // The text object below them, and the scene around.
    EXPECT_LE(lv6test::ColourDistance(
                  menuShot.pixel(r.clientLeft + kField.right - 5, r.clientTop + kField.bottom - 5) & 0xFFFFFF, kFieldRgb),
              6);
    EXPECT_LE(lv6test::ColourDistance(menuShot.pixel(r.clientLeft + 10, r.clientTop + 200) & 0xFFFFFF, kScreenRgb), 6);

    const QImage inputShot(QString::fromStdString(out + "/input.png"));
    ASSERT_FALSE(inputShot.isNull());
    // The box one pixel below the object's top, as large; bordered in
    // black, white inside, the typed text dark at its left.
    EXPECT_EQ(box.left, r.clientLeft + kField.left);
    EXPECT_EQ(box.top, r.clientTop + kField.top + 1);
    EXPECT_EQ(box.right - box.left, kField.right - kField.left);
    EXPECT_EQ(box.bottom - box.top, kField.bottom - kField.top);
    EXPECT_LT(qGray(inputShot.pixel(box.left, (box.top + box.bottom) / 2)), 60);
    EXPECT_LT(qGray(inputShot.pixel((box.left + box.right) / 2, box.bottom - 1)), 60);
    EXPECT_GT(qGray(inputShot.pixel(box.right - 6, box.bottom - 5)), 235);
    // The object's top row shows above the box.
    EXPECT_LE(lv6test::ColourDistance(inputShot.pixel((box.left + box.right) / 2, box.top - 1) & 0xFFFFFF, kFieldRgb), 6);
    const Box textPart{box.left, box.top, box.left + 70, box.bottom};
    const Box emptyPart{box.right - 80, box.top, box.right, box.bottom};
    EXPECT_GT(Dark(inputShot, textPart), 20);
    EXPECT_EQ(Dark(inputShot, emptyPart), 0);
    EXPECT_LE(lv6test::ColourDistance(inputShot.pixel(r.clientLeft + 10, r.clientTop + 200) & 0xFFFFFF, kScreenRgb), 6);
}

}  // namespace
}  // namespace menu_tour_test

}  // namespace menu_tour_test
