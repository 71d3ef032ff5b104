// The player program in real windows under a virtual X server (skipped when
// xvfb-run is missing): the bench's presentation, played by a program that
// poses as its copy, shows its first screen centred on the screen, and its
// buttons go forward, back and stop the run; a faulty script line shows its
// error box over the window. The pictures stay in the build's
// tests/screenshots/player folder for a person to look at.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "player/data/tools/writer/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "support/xvfb.h"

namespace program_tour_test {
namespace {

// A 640 × 480 document on the 1024 × 768 virtual screen, in a captioned
// window whose frame is at (192, 144): with no window manager to draw the
// caption, the client shows at (193, 164).
const QRect kWindow(193, 164, 640, 480);
// The upper part of the window, above any button row.
const QRect kUpper(193, 164, 640, 300);

QImage Picture(const std::string& file) {
    QImage image(QString::fromStdString(file));
    return image.convertToFormat(QImage::Format_RGB32);
}

int DistinctColours(const QImage& image, const QRect& box) {
    std::set<QRgb> colours;
    for (int y = box.top(); y <= box.bottom(); y += 3) {
        for (int x = box.left(); x <= box.right(); x += 3) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

bool Same(const QImage& a, const QImage& b, const QRect& box) {
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
        }
    }
    return true;
}

TEST(PlayerProgramTour, ThePresentationPlaysCentredAndItsButtonsGoForwardBackAndStop) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = LV6_TOUR_DIR;
    std::filesystem::create_directories(out);
    for (int i = 0; i < 6; ++i) std::filesystem::remove(out + "/player_" + std::to_string(i) + ".png");

    const int status = testsupport::RunUnderXvfb(
        xvfb, {LV6_PROGRAM_TOUR, LV6_PRESENTATION_PROGRAM, out, "Suivant", "Suivant", "Précédent", "Quitter"});
    ASSERT_EQ(status, 0);

    QImage shots[4];
    for (int i = 0; i < 4; ++i) {
        shots[i] = Picture(out + "/player_" + std::to_string(i) + ".png");
        ASSERT_EQ(shots[i].width(), 1024) << i;
        ASSERT_EQ(shots[i].height(), 768) << i;
        // The window shows a drawn screen; around it the bare screen.
        EXPECT_GE(DistinctColours(shots[i], kWindow), 8) << "player_" << i << " looks blank";
        EXPECT_EQ(shots[i].pixel(20, 20), shots[i].pixel(1000, 740)) << i;
        EXPECT_EQ(shots[i].pixel(kWindow.left() + 5, kWindow.top() - 3), shots[i].pixel(20, 20)) << i;
        EXPECT_NE(shots[i].pixel(kWindow.left() + 5, kWindow.top() + 3), shots[i].pixel(20, 20)) << i;
        EXPECT_NE(shots[i].pixel(kWindow.center()), shots[i].pixel(20, 20)) << i;
    }
    // Each "Suivant" shows another screen; "Précédent" gives the second back.
    EXPECT_FALSE(Same(shots[0], shots[1], kUpper));
    EXPECT_FALSE(Same(shots[1], shots[2], kUpper));
    EXPECT_TRUE(Same(shots[1], shots[3], kUpper));
}

// A scenario of one 640 × 480 screen holding one picture, "Bouton", whose
// object script runs on a click: the second line of its section is a
// statement this player does not run yet.
void WriteFaultyScriptScenario(const std::string& folder, const std::string& file) {
    QImage picture(200, 80, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    ASSERT_TRUE(picture.save(QString::fromStdString(folder + "/bouton.png")));
    lv6write::TestScenario s;
    s.width = 640;
    s.height = 480;
    s.header.startScreen = 1;
    lv6write::TestMedia m;
    m.name = "bouton";
    m.location = "file:///C:" + folder + "/bouton.png###";
    m.kind = 1;
    m.id = 1;
    m.bounds = {0, 0, 80, 200};
    s.media = {m};
    s.sequences = {lv6write::TestSequence{"Suite", 1}};
    lv6write::TestScreen screen;
    screen.name = "Ecran";
    screen.id = 1;
    screen.sequenceId = 1;
    screen.bounds = {0, 0, 480, 640};
    screen.background = {0xEEEE, 0xEEEE, 0xEEEE};
    s.screens = {screen};
    lv6write::TestObject button;
    button.name = "Bouton";
    button.id = 1;
    button.ownerId = 1;
    button.bounds = {200, 220, 280, 420};
    button.mediaId = 1;
    s.objects = {button};
    lv6write::TestCommand script;
    script.name = "Script du bouton";
    script.id = 1;
    script.type = 26;
    script.scope = 1;
    script.ownerId = 1;
    script.trigger = 4;
    script.params = {1, 0, 0, -1, -1, 0, 0, 0, 0};
    s.commands = {script};
    s.scripts = {lv6write::TestScript{1, std::string("OnMouseClic\rx = 1\rShow Bouton\rEndOn") + '\0'}};
    std::ofstream(folder + "/" + file, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

TEST(PlayerProgramTour, AFaultyScriptLineShowsTheErrorBoxNamingItsLine) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    lv6test::TempDir dir;
    WriteFaultyScriptScenario(dir.path(), "faulty.lvp");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string out = std::string(LV6_TOUR_DIR) + "/script_error";
    std::filesystem::create_directories(out);
    std::filesystem::remove(out + "/player_box_0.png");

    const int status = testsupport::RunUnderXvfb(xvfb, {LV6_PROGRAM_TOUR, dir.path() + "/faulty.lvp", out, "Bouton"});
    ASSERT_EQ(status, 0);

    std::ifstream textFile(out + "/player_box_0.txt");
    const std::string text((std::istreambuf_iterator<char>(textFile)), std::istreambuf_iterator<char>());
    // The failing line's place in the kept section (the section line
    // itself is not kept), five blanks and its text.
    EXPECT_NE(text.find("\nLine : 1     Show Bouton\n"), std::string::npos) << text;
    // The box over the player's window: something drawn beyond the window's
    // grey page and the button's blue.
    const QImage box = Picture(out + "/player_box_0.png");
    ASSERT_FALSE(box.isNull());
    EXPECT_GE(DistinctColours(box, kWindow), 12) << "no box over the window";
    const QImage before = Picture(out + "/player_0.png");
    EXPECT_FALSE(Same(before, box, kWindow));
}

}  // namespace
}  // namespace program_tour_test
