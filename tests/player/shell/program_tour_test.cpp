// The player program in real windows under a virtual X server (skipped when
// xvfb-run is missing): the bench's presentation, played by a program that
// poses as its copy, shows its first screen centred on the screen, and its
// buttons go forward, back and stop the run. The pictures stay in the
// build's tests/screenshots/player folder for a person to look at.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <set>
#include <string>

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

}  // namespace
}  // namespace program_tour_test
