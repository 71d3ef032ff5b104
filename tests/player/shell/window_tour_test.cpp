// The player window commanded by script statements in a real window under
// a virtual X server (skipped when xvfb-run is missing): moved partly off
// the screen, centred, dragged, an alert answered, full screen and back,
// and a skin from a picture media. Each place is checked in the picture of
// the whole screen, at positions worked out here, not read from the
// program. The pictures stay in the build's
// tests/screenshots/player/window_tour folder.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "player/data/tools/writer/scenario_writer.h"
#include "support/player/scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/temp_dir.h"
#include "support/own_folders.h"
#include "support/xvfb.h"

// Its own namespace: the tours' checks are compiled as one batch.
namespace window_tour_test {

namespace window_tour_test {
namespace {

constexpr int kScreenWidth = 1024;  // xvfb-run's screen (support/xvfb.h)
constexpr int kScreenHeight = 768;
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr QRgb kSceneRgb = 0x30A040;
constexpr QRgb kObjectRgb = 0x2040D0;
constexpr QRgb kKeyRgb = 0xFF00FF;
constexpr QRgb kDiscRgb = 0xF08020;
constexpr lv6write::TestRect kObject{100, 200, 160, 280};  // top, left, bottom, right
// The skin: a disc in the key colour's surround.
constexpr int kDiscH = 160, kDiscV = 120, kDiscRadius = 110;

QRgb SkinAt(int h, int v) {
    const int dh = h - kDiscH, dv = v - kDiscV;
    return dh * dh + dv * dv <= kDiscRadius * kDiscRadius ? kDiscRgb : kKeyRgb;
}

std::string FileUrl(const std::string& path) { return "file:///C:" + path + "###"; }

void WriteWindowScenario(const std::string& folder, const std::string& file) {
    QImage skin(kWidth, kHeight, QImage::Format_RGB32);
    for (int v = 0; v < kHeight; ++v)
        for (int h = 0; h < kWidth; ++h) skin.setPixel(h, v, 0xFF000000u | SkinAt(h, v));
    ASSERT_TRUE(skin.save(QString::fromStdString(folder + "/skin.png")));
    QImage block(kObject.right - kObject.left, kObject.bottom - kObject.top, QImage::Format_RGB32);
    block.fill(QColor(kObjectRgb));
    ASSERT_TRUE(block.save(QString::fromStdString(folder + "/block.png")));

    lv6write::TestScenario s;
    s.width = kWidth;
    s.height = kHeight;
    s.header.startScreen = 1;
    lv6write::TestMedia skinMedia;
    skinMedia.id = 1;
    skinMedia.name = "Skin";
    skinMedia.kind = 1;
    skinMedia.location = FileUrl(folder + "/skin.png");
    skinMedia.bounds = {0, 0, kHeight, kWidth};
    lv6write::TestMedia blockMedia;
    blockMedia.id = 2;
    blockMedia.name = "Block";
    blockMedia.kind = 1;
    blockMedia.location = FileUrl(folder + "/block.png");
    blockMedia.bounds = {0, 0, kObject.bottom - kObject.top, kObject.right - kObject.left};
    s.media = {skinMedia, blockMedia};
    lv6test::AddOneScreen(s, lv6write::WideColor(kSceneRgb));
    lv6write::TestObject object;
    object.id = 1;
    object.name = "Bloc";
    object.ownerId = 1;
    object.mediaId = 2;
    object.bounds = kObject;
    object.blend = 0;
    s.objects = {object};
    lv6write::TestVariable answer;
    answer.name = "answer";
    answer.id = 1;
    answer.currentValue = answer.initialValue = 7;
    s.variables = {answer};
    // A skin that may be used, with no picture yet: the window starts
    // plain, with its title bar.
    s.skin.titleBar = 1;
    s.skin.present = true;
    s.skin.enabled = 1;
    s.skin.keyColor = lv6write::WideColor(kKeyRgb);
    std::ofstream(folder + "/" + file, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

int Distance(QRgb a, QRgb b) { return lv6test::ColourDistance(a, b); }

class WindowTour {
public:
    explicit WindowTour(std::string out) : out_(std::move(out)) {
        std::ifstream in(out_ + "/steps.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string name;
            words >> name;
            std::vector<double> numbers;
            double n = 0;
            while (words >> n) numbers.push_back(n);
            lines_[name] = numbers;
        }
        desktop_ = Picture("desktop");
    }
    QImage Picture(const std::string& step) const { return QImage(QString::fromStdString(out_ + "/" + step + ".png")); }
    const std::vector<double>& Line(const std::string& name) { return lines_[name]; }
    QRgb Desktop(int h, int v) const { return desktop_.pixel(h, v) & 0xFFFFFF; }

private:
    std::string out_;
    std::map<std::string, std::vector<double>> lines_;
    QImage desktop_;
};

// The scene seen with its content's corner at (left, top) on the screen:
// its colour and the object's where they lie on the screen, the desktop
// just outside the content's right and bottom edges where those are on it.
void ExpectSceneAt(const QImage& shot, const WindowTour& tour, int left, int top) {
    ASSERT_FALSE(shot.isNull());
    const auto at = [&](int h, int v) { return shot.pixel(left + h, top + v) & 0xFFFFFF; };
    struct Look {
        int h, v;
        QRgb rgb;
        const char* what;
    };
    const Look looks[] = {
        {60, 20, kSceneRgb, "the scene"},
        {kWidth - 3, kHeight - 3, kSceneRgb, "the scene's far corner"},
        {kObject.left + 10, kObject.top + 10, kObjectRgb, "the object"},
        {kObject.right - 2, kObject.bottom - 2, kObjectRgb, "the object's far corner"},
        {kObject.right + 2, kObject.top + 10, kSceneRgb, "beside the object"},
    };
    for (const Look& l : looks) {
        if (left + l.h < 0 || top + l.v < 0) continue;
        EXPECT_LE(Distance(at(l.h, l.v), l.rgb), 6) << l.what << " " << std::hex << at(l.h, l.v);
    }
    if (left + kWidth + 2 < kScreenWidth) {
        EXPECT_EQ(at(kWidth + 2, kHeight / 2), tour.Desktop(left + kWidth + 2, top + kHeight / 2)) << "right of it";
    }
    if (top + kHeight + 2 < kScreenHeight) {
        EXPECT_EQ(at(kWidth / 2, kHeight + 2), tour.Desktop(left + kWidth / 2, top + kHeight + 2)) << "below it";
    }
}

TEST(PlayerWindowTour, ScriptsMoveCentreDragAlertFillAndReskinTheWindow) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    lv6test::TempDir dir;
    WriteWindowScenario(dir.path(), "window.lvp");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/window_tour";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    ASSERT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_WINDOW_TOUR, dir.path() + "/window.lvp", out}), 0);
    WindowTour tour(out);

    {
        SCOPED_TRACE("moved to -40, 30: its left part off the screen");
        ExpectSceneAt(tour.Picture("moved"), tour, -40, 30);
        EXPECT_EQ(tour.Line("x_moved"), (std::vector<double>{-40, 30, kWidth, kHeight}));
    }
    {
        SCOPED_TRACE("centred");
        const int left = (kScreenWidth - kWidth) / 2, top = (kScreenHeight - kHeight) / 2;
        ExpectSceneAt(tour.Picture("centred"), tour, left, top);
        EXPECT_EQ(tour.Line("x_centred"), (std::vector<double>{left, top, kWidth, kHeight}));
    }
    {
        SCOPED_TRACE("dragged: grabbed 10 in, the pointer moved to 610, 410");
        ExpectSceneAt(tour.Picture("dragged"), tour, 600, 400);
        EXPECT_EQ(tour.Line("x_dragged"), (std::vector<double>{600, 400, kWidth, kHeight}));
    }
    {
        SCOPED_TRACE("the alert over the window, answered OK");
        const QImage shot = tour.Picture("alert");
        ASSERT_FALSE(shot.isNull());
        const std::vector<double>& box = tour.Line("box");
        ASSERT_EQ(box.size(), 4u);
        // The box is painted: not the desktop, not flat, not the scene.
        int differ = 0, colours = 0;
        QRgb first = shot.pixel(static_cast<int>(box[0]) + 5, static_cast<int>(box[1]) + 5);
        for (int v = static_cast<int>(box[1]) + 2; v < box[3] - 2; v += 4) {
            for (int h = static_cast<int>(box[0]) + 2; h < box[2] - 2; h += 4) {
                const QRgb p = shot.pixel(h, v) & 0xFFFFFF;
                if (p != tour.Desktop(h, v)) ++differ;
                if (p != (first & 0xFFFFFF)) ++colours;
            }
        }
        EXPECT_GT(differ, 20);
        EXPECT_GT(colours, 5);
        EXPECT_GT(Distance(shot.pixel(static_cast<int>(box[0] + box[2]) / 2, static_cast<int>(box[1]) + 8), kSceneRgb),
                  20);
        ASSERT_EQ(tour.Line("answer").size(), 1u);
        EXPECT_EQ(tour.Line("answer")[0], 1);
        ExpectSceneAt(tour.Picture("answered"), tour, 600, 400);
    }
    {
        SCOPED_TRACE("full screen: the window covers the screen from its corner");
        const QImage shot = tour.Picture("fullscreen");
        ASSERT_FALSE(shot.isNull());
        EXPECT_LE(Distance(shot.pixel(60, 20) & 0xFFFFFF, kSceneRgb), 6);
        EXPECT_LE(Distance(shot.pixel(kObject.left + 10, kObject.top + 10) & 0xFFFFFF, kObjectRgb), 6);
        // The X server has the window over the whole screen (the part past
        // the scene is the window's own colour, which may be the desktop's).
        EXPECT_EQ(tour.Line("x_fullscreen"), (std::vector<double>{0, 0, kScreenWidth, kScreenHeight}));
        EXPECT_EQ(tour.Line("x_restored"), (std::vector<double>{600, 400, kWidth, kHeight}));
        ExpectSceneAt(tour.Picture("restored"), tour, 600, 400);
    }
    {
        SCOPED_TRACE("the skin: the window cut to the disc");
        const QImage shot = tour.Picture("skin");
        ASSERT_FALSE(shot.isNull());
        const auto at = [&](int h, int v) { return shot.pixel(600 + h, 400 + v) & 0xFFFFFF; };
        EXPECT_LE(Distance(at(kObject.left + 10, kObject.top + 10), kObjectRgb), 6);
        for (const auto& [h, v] : {std::pair{3, 3}, std::pair{kWidth - 4, 3}, std::pair{3, kHeight - 4},
                                   std::pair{kWidth - 4, kHeight - 4}}) {
            EXPECT_EQ(at(h, v), tour.Desktop(600 + h, 400 + v)) << h << ", " << v;
            EXPECT_GT(Distance(at(h, v), kKeyRgb), 40);
        }
        EXPECT_NE(at(kDiscH, kDiscV + 60), tour.Desktop(600 + kDiscH, 400 + kDiscV + 60));
    }
}

// Under a window manager (openbox, when installed) the title bar is drawn
// by it: seen above the content while the window has one, the desktop
// there once the statement took it away.
TEST(PlayerWindowTour, TheTitleBarGoesAndComesBackUnderAWindowManager) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("openbox").empty()) GTEST_SKIP() << "no window manager (openbox) is installed";
    lv6test::TempDir dir;
    WriteWindowScenario(dir.path(), "window.lvp");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/window_title_tour";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const std::string ready = dir.path() + "/wm-ready";
    ASSERT_EQ(testsupport::RunUnderXvfb(xvfb, testsupport::UnderWindowManager(
                                                  ready, {LV6_WINDOW_TOUR, dir.path() + "/window.lvp", out, "title"})),
              0);
    WindowTour tour(out);
    struct Case {
        const char* step;
        bool titled;
    };
    for (const Case c : {Case{"titled", true}, Case{"untitled", false}, Case{"untitled_again", false},
                         Case{"retitled", true}}) {
        SCOPED_TRACE(c.step);
        const QImage shot = tour.Picture(c.step);
        ASSERT_FALSE(shot.isNull());
        // Where the host placed the content (xdotool counts a reparented
        // window's frame into its place); the picture confirms it.
        const std::vector<double>& placed = tour.Line(c.step);
        ASSERT_EQ(placed.size(), 2u);
        const int left = static_cast<int>(placed[0]), top = static_cast<int>(placed[1]);
        ExpectSceneAt(shot, tour, left, top);
        const std::vector<double>& x = tour.Line(std::string("x_") + c.step);
        ASSERT_EQ(x.size(), 4u);
        EXPECT_EQ(x[2], kWidth);
        EXPECT_EQ(x[3], kHeight);
        // A band a few pixels above the content, across its middle.
        int desktop = 0;
        for (int h = left + 40; h < left + kWidth - 40; h += 10)
            if (top >= 8 && (shot.pixel(h, top - 8) & 0xFFFFFF) == tour.Desktop(h, top - 8)) ++desktop;
        if (c.titled) {
            EXPECT_GE(top, 8) << "no room for a title bar";
            EXPECT_EQ(desktop, 0);
        } else if (top >= 8) {
            EXPECT_EQ(desktop, (kWidth - 80) / 10);
        }
    }
}

}  // namespace
}  // namespace window_tour_test

}  // namespace window_tour_test
