// LV6Player --edit on a plain scenario, in a real window under a virtual X
// server (skipped when xvfb-run is missing): the editing frame shows its
// menu bar and the scene window shows the stage, the screen's colour over
// the scene and the margin's checker beside it; a text object far larger
// than the scene, and strips whose zoomed ends pass the stage's last 16-bit
// coordinate, show their colours and letters.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "support/own_folders.h"
#include "support/xvfb.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::frame_test {
namespace {

// What the frame tour saw: the scene window's client corner, its scroll
// and view, the margin's two colours, the menu titles and the picture.
struct FrameShot {
    int left = -1, top = -1, h = 0, v = 0;
    int viewLeft = 0, viewTop = 0, viewRight = 0, viewBottom = 0;
    std::string white, checker, titles;
    QImage shot;
    // Stage point (x, y) shows at window point (x - h, y - v).
    QRgb At(int x, int y) const { return shot.pixel(left + x - h, top + y - v) & 0xFFFFFF; }
    bool InView(int x, int y) const {
        return x - h >= viewLeft && x - h < viewRight && y - v >= viewTop && y - v < viewBottom;
    }
};

// The scenario of one screen opened for editing (at the zoom) under the
// virtual X server until the scene's top-left corner shows `colour`, the
// scene window wide enough to show the margin right of the scene; the
// picture stays in the folder named. False (with the failure said) when the
// run failed.
bool RunFrameTour(const std::string& xvfb, lv6write::TestScenario s, const std::string& folder, QRgb colour,
                  FrameShot& seen, float zoom = 1.0f) {
    lv6test::TempDir dir;
    s.header.playerDocument = 0;
    lv6write::TestEditingState editing;
    editing.zoom = zoom;
    editing.windowRects[1] = lv6write::TestRect{20, 40, 20 + 320, 40 + 460};
    editing.windowRects[6] = kToolsAside;
    const std::string file = dir.Write("edited.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/" + folder;
    std::filesystem::create_directories(out);
    std::filesystem::remove(out + "/edit_frame.png");
    std::filesystem::remove(out + "/edit_frame.txt");

    const int status = RunEditTour(xvfb, file, out, colour, "");
    EXPECT_EQ(status, 0);
    std::ifstream info(out + "/edit_frame.txt");
    info >> seen.left >> seen.top >> seen.h >> seen.v >> seen.viewLeft >> seen.viewTop >> seen.viewRight >>
        seen.viewBottom >> seen.white >> seen.checker;
    std::getline(info >> std::ws, seen.titles);
    seen.shot = QImage(QString::fromStdString(out + "/edit_frame.png"));
    EXPECT_GE(seen.left, 0);
    EXPECT_GE(seen.top, 0);
    EXPECT_FALSE(seen.shot.isNull());
    return status == 0 && seen.left >= 0 && seen.top >= 0 && !seen.shot.isNull();
}

TEST(PlayerEditTour, TheFrameHasItsMenusAndTheSceneWindowShowsTheStage) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    lv6write::TestScenario s = OneScreenScenario();
    FrameShot seen;
    ASSERT_TRUE(RunFrameTour(xvfb, s, "edit_tour", kScreenRgb, seen));
    EXPECT_EQ(seen.titles, "File Edit View Object Media Windows");

    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{kWidth / 2, kHeight / 2}, std::pair{kWidth - 3, 40}}) {
        ASSERT_TRUE(seen.InView(x, y)) << x << "," << y;
        EXPECT_LE(lv6test::ColourDistance(seen.At(x, y), kScreenRgb), 6)
            << x << "," << y << " " << std::hex << seen.At(x, y);
    }
    // Right of the scene: the margin's checker, its two colours side by side.
    ASSERT_TRUE(seen.InView(kWidth + 6, 40));
    const QRgb one = seen.At(kWidth + 5, 40), two = seen.At(kWidth + 6, 40), below = seen.At(kWidth + 5, 41);
    const QRgb a = static_cast<QRgb>(std::stoul(seen.white, nullptr, 16));
    const QRgb b = static_cast<QRgb>(std::stoul(seen.checker, nullptr, 16));
    ASSERT_NE(a, b);
    EXPECT_TRUE((one == a && two == b) || (one == b && two == a)) << std::hex << one << " " << two;
    EXPECT_EQ(two, below);
}

// The scene of one screen with string 1, the text, in style 1: black, of
// the size, smoothed or not.
lv6write::TestScenario OneScreenWithText(const std::string& text, std::uint16_t size, bool smoothed) {
    lv6write::TestScenario s = OneScreenScenario();
    lv6write::TestStyle style;
    style.name = "Words";
    style.id = 1;
    style.size = size;
    style.color = lv6write::WideColor(0);
    style.objectColor = 0;
    style.antiAliased = smoothed ? 1 : 0;
    s.styles = {style};
    s.strings = {lv6write::TestString{1, text, 1}};
    return s;
}

// A smoothed text object of 8,000 pixels a side over the whole scene: the
// editor opens on it, its stage shows the object's colour over the scene
// and into the margin, and the letters of its text.
TEST(PlayerEditTour, ALargeTextObjectShowsOnTheStage) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    constexpr QRgb kObjectRgb = 0xF0E0A0;
    // Three empty lines first: the tour waits for the object's colour at
    // the scene's top-left corner.
    lv6write::TestScenario s =
        OneScreenWithText("\r\r\rWords of a text object far larger than the scene it lies on.", 24, true);
    lv6write::TestObject object = lv6test::ObjectOnScreen(1, "large", 65535, lv6write::TestRect{0, 0, 8000, 8000});
    object.hasText = 1;
    object.textId = 1;
    object.backColor = lv6write::WideColor(kObjectRgb);
    s.objects = {object};
    FrameShot seen;
    ASSERT_TRUE(RunFrameTour(xvfb, s, "edit_tour_large_text", kObjectRgb, seen));

    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{kWidth - 3, 40}, std::pair{kWidth + 6, 40}}) {
        ASSERT_TRUE(seen.InView(x, y)) << x << "," << y;
        EXPECT_LE(lv6test::ColourDistance(seen.At(x, y), kObjectRgb), 6)
            << x << "," << y << " " << std::hex << seen.At(x, y);
    }
    // The first line of words, below the three empty ones.
    int letters = 0;
    for (int y = 90; y < 140; ++y)
        for (int x = 0; x < 300; ++x) letters += lv6test::ColourDistance(seen.At(x, y), 0) < 120;
    EXPECT_GT(letters, 100);
}

// Three strips 16,000 pixels long, at 300 % and 400 %, where their zoomed
// ends pass the stage's last 16-bit coordinate: a plain rectangle, a text
// and a text turned half round each show their colour across the view, and
// the text its letters.
TEST(PlayerEditTour, ObjectsZoomedPastSixteenBitsShowAtThreeAndFourHundredPercent) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    constexpr QRgb kStripRgb[] = {0xF0E0A0, 0xA0E0F0, 0xE0A0F0};
    constexpr int kStrip = 20;
    lv6write::TestScenario s = OneScreenWithText("Words along a strip far longer than the stage.", 12, false);
    for (int i = 0; i < 3; ++i) {
        lv6write::TestObject strip = lv6test::ObjectOnScreen(
            static_cast<std::uint16_t>(i + 1), "strip " + std::to_string(i + 1), 65535,
            lv6write::TestRect{static_cast<std::int16_t>(kStrip * i), 0, static_cast<std::int16_t>(kStrip * (i + 1)),
                               16000});
        strip.backColor = lv6write::WideColor(kStripRgb[i]);
        strip.hasText = i > 0 ? 1 : 0;
        strip.textId = i > 0 ? 1 : 65535;
        strip.rotation = i == 2 ? 180 : 0;
        s.objects.push_back(strip);
    }
    for (const float zoom : {3.0f, 4.0f}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        FrameShot seen;
        ASSERT_TRUE(RunFrameTour(xvfb, s, "edit_tour_zoomed_strips", kStripRgb[0], seen, zoom));
        const int height = static_cast<int>(kStrip * zoom);
        for (int i = 0; i < 3; ++i) {
            // A corner of the strip in the scene, clear of the letters.
            const int y = height * (i + 1) - 3;
            for (const int x : {3, 150, kWidth - 3}) {
                ASSERT_TRUE(seen.InView(x, y)) << x << "," << y;
                EXPECT_LE(lv6test::ColourDistance(seen.At(x, y), kStripRgb[i]), 6)
                    << "strip " << i << " at " << x << "," << y << " " << std::hex << seen.At(x, y);
            }
        }
        int letters = 0;
        for (int y = height; y < 2 * height; ++y)
            for (int x = 0; x < kWidth; ++x) letters += lv6test::ColourDistance(seen.At(x, y), 0) < 120;
        EXPECT_GT(letters, 50);
    }
}

}  // namespace
}  // namespace edit_tour_test::frame_test
