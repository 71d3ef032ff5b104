// The player program in a real window under a virtual X server (skipped
// when xvfb-run or xdotool is missing), its preferences folder in a
// folder of the test: given a link document whose scenario a loopback
// server holds, it downloads the scenario into its cache and plays it;
// the scenario's two pictures come slowly from the same server, one after
// the other, their progress bars filling their boxes until they show.
// A dial of the same screen is turned a quarter with the X server's test
// input. The pictures stay in the build's
// tests/screenshots/player/download_tour folder for a person to look at.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "player/data/tools/writer/scenario_writer.h"
#include "support/player/scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/loopback_http_server.h"
#include "support/player/temp_dir.h"
#include "support/own_folders.h"
#include "support/xvfb.h"

// Its own namespace: the tours' checks are compiled as one batch.
namespace download_tour_test {

namespace download_tour_test {
namespace {

namespace fs = std::filesystem;

// Window coordinates (top, left, bottom, right).
constexpr lv6write::TestRect kFirst{60, 40, 180, 200};
constexpr lv6write::TestRect kSecond{60, 260, 180, 420};
constexpr lv6write::TestRect kDial{300, 440, 380, 520};
constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 120;
constexpr int kDialFrame = 80;
constexpr int kDialRadius = 30;
// A point of the knob's top-left quadrant.
constexpr lv6write::TestRect kKnobTopLeft{320, 460, 320, 460};

constexpr QRgb kBackgroundRgb = 0xEEEEEE;
constexpr QRgb kFirstRgb = 0xE6781E;
constexpr QRgb kSecondRgb = 0x2040D0;
// The knob's quadrants clockwise from the top left.
constexpr QRgb kQuadrants[4] = {0xD02020, 0x20A040, 0x2020D0, 0xE0C020};

// 1000 bytes every 50 ms: a picture takes about three seconds.
constexpr long kPaceBytes = 1000;
constexpr int kPaceMs = 50;

int Distance(QRgb a, QRgb b) { return lv6test::ColourDistance(0xFF000000u | a, 0xFF000000u | b); }
int CentreH(const lv6write::TestRect& r) { return (r.left + r.right) / 2; }
int CentreV(const lv6write::TestRect& r) { return (r.top + r.bottom) / 2; }

std::string Hex(QRgb rgb) {
    std::ostringstream s;
    s << std::hex << (rgb & 0xFFFFFF);
    return s.str();
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An uncompressed picture, big enough for its download to be watched.
std::string PictureBytes(const std::string& folder, const std::string& name, QRgb rgb) {
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB888);
    picture.fill(QColor(rgb));
    const std::string path = folder + "/" + name;
    if (!picture.save(QString::fromStdString(path), "BMP")) return {};
    return FileBytes(path);
}

// Three knobs (the looks), then three faces, each a frame of the dial's
// size; the knobs alike, so that only their angle shows.
bool WriteDialStrip(const std::string& path) {
    QImage strip(6 * kDialFrame, kDialFrame, QImage::Format_RGB32);
    for (int y = 0; y < kDialFrame; ++y)
        for (int x = 0; x < 6 * kDialFrame; ++x) {
            const int frame = x / kDialFrame;
            const bool right = x % kDialFrame >= kDialFrame / 2;
            const bool below = y >= kDialFrame / 2;
            const int clockwise = below ? (right ? 2 : 3) : (right ? 1 : 0);
            strip.setPixel(x, y, frame < 3 ? kQuadrants[clockwise] : 0x808080);
        }
    return strip.save(QString::fromStdString(path));
}

lv6write::TestMedia Picture(std::uint16_t id, const std::string& name, const std::string& url) {
    lv6write::TestMedia m;
    m.id = id;
    m.name = name;
    m.kind = 1;
    // No file of its own: only the cache copy plays.
    m.location = "###" + url;
    m.bounds = {0, 0, kPictureHeight, kPictureWidth};
    // Kept past the run's end (copies of delay 0 go with it).
    m.cacheDelay = 30;
    return m;
}

// The dial's strip is a local file; the pictures come from their
// addresses.
std::string ScenarioBytes(const std::string& stripPath, const std::string& firstUrl, const std::string& secondUrl) {
    lv6write::TestScenario s;
    s.width = 640;
    s.height = 480;
    s.header.startScreen = 1;
    lv6write::TestMedia dial;
    dial.id = 1;
    dial.name = "cadran";
    dial.kind = 9;
    dial.location = "file:///C:" + stripPath + "###";
    dial.bounds = {0, 0, kDialFrame, kDialFrame};
    dial.minValue = 0;
    dial.maxValue = 100;
    dial.value = 0;
    dial.variableId = 1;
    s.media = {dial, Picture(2, "premiere", firstUrl), Picture(3, "seconde", secondUrl)};
    using lv6test::ObjectOnScreen;
    s.objects = {ObjectOnScreen(1, "Cadran", 1, kDial), ObjectOnScreen(2, "Premiere", 2, kFirst),
                 ObjectOnScreen(3, "Seconde", 3, kSecond)};
    lv6write::TestVariable angle;
    angle.id = 1;
    angle.name = "Angle";
    s.variables = {angle};
    lv6test::AddOneScreen(s, lv6write::WideColor(kBackgroundRgb));
    return lv6write::PackedScenarioBytes(s);
}

struct Shot {
    QImage image;
    std::string name;
    QRgb At(int h, int v) const { return image.pixel(h, v) & 0xFFFFFF; }
    QRgb Centre(const lv6write::TestRect& r) const { return At(CentreH(r), CentreV(r)); }
    bool Shows(const lv6write::TestRect& r, QRgb rgb) const {
        for (const auto& [h, v] : {std::pair{r.left + 2, r.top + 2}, std::pair{r.right - 3, r.bottom - 3},
                                   std::pair{CentreH(r), CentreV(r)}})
            if (Distance(At(h, v), rgb) > 6) return false;
        return true;
    }
    // How far from the box's left edge the bar reaches along its middle
    // row, where the box's crossing lines meet only at the centre: the run
    // of pixels that are not the erased white.
    int Bar(const lv6write::TestRect& r) const {
        int h = r.left;
        while (h < r.right && Distance(At(h, CentreV(r) - 10), 0xFFFFFF) > 24) ++h;
        return h - r.left;
    }
    // The box still waits: erased white, crossed from corner to corner.
    bool Crossed(const lv6write::TestRect& r) const {
        const int w = r.right - r.left - 1;
        const int hgt = r.bottom - r.top - 1;
        const int v = r.top + hgt / 4;
        const int onLine = r.right - 1 - w / 4;
        return Distance(At(onLine, v), 0) < 80 && Distance(At(r.right - 20, r.bottom - 10), 0xFFFFFF) <= 24;
    }
};

Shot Load(const std::string& folder, const std::string& name) {
    Shot shot;
    shot.name = name;
    shot.image = QImage(QString::fromStdString(folder + "/" + name)).convertToFormat(QImage::Format_RGB32);
    return shot;
}

// The knob's quadrants read clockwise from the top left show it turned
// by quarter turns clockwise.
void ExpectKnob(const Shot& shot, int quarterTurns) {
    SCOPED_TRACE(shot.name);
    const int h[4] = {CentreH(kDial) - 20, CentreH(kDial) + 20, CentreH(kDial) + 20, CentreH(kDial) - 20};
    const int v[4] = {CentreV(kDial) - 20, CentreV(kDial) - 20, CentreV(kDial) + 20, CentreV(kDial) + 20};
    for (int q = 0; q < 4; ++q)
        EXPECT_LE(Distance(shot.At(h[q], v[q]), kQuadrants[(q - quarterTurns + 4) % 4]), 8) << "quadrant " << q;
}

std::vector<std::string> TourArguments(const std::string& document, const std::string& out,
                                       const std::vector<std::pair<const lv6write::TestRect*, QRgb>>& marks) {
    // Turned a quarter clockwise, the knob's top-left quadrant shows the
    // colour of its bottom-left one.
    std::vector<std::string> args = {LV6_DOWNLOAD_TOUR, document, out, std::to_string(CentreH(kDial)),
                                     std::to_string(CentreV(kDial)), std::to_string(kDialRadius),
                                     std::to_string(CentreH(kDial) - 20), std::to_string(CentreV(kDial) - 20),
                                     Hex(kQuadrants[3])};
    for (const auto& [rect, rgb] : marks) {
        args.push_back(std::to_string(CentreH(*rect)));
        args.push_back(std::to_string(CentreV(*rect)));
        args.push_back(Hex(rgb));
    }
    return args;
}

class PlayerDownloadTour : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb = testsupport::FindInPath("xvfb-run");
        if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
        if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/download_tour";
        fs::remove_all(out);
        fs::create_directories(out);
        // The program's preferences folder, and so its cache, lies here.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedConfig = old;
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    void TearDown() override {
        if (savedConfig.empty()) unsetenv("XDG_CONFIG_HOME");
        else setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    }
    std::string CacheFolder() const { return dir / "config/LV6Player/TQR_Cache"; }

    lv6test::TempDir dir;
    std::string xvfb, out, savedConfig;
};

TEST_F(PlayerDownloadTour, ALinkDocumentPlaysItsScenarioWhosePicturesFillTheirBarsOneAfterTheOther) {
    ASSERT_TRUE(WriteDialStrip(dir / "cadran.png"));
    const std::string first = PictureBytes(dir.path(), "premiere.bmp", kFirstRgb);
    const std::string second = PictureBytes(dir.path(), "seconde.bmp", kSecondRgb);
    ASSERT_GT(first.size(), 50000u);
    ASSERT_EQ(second.size(), first.size());
    lv6test::LoopbackHttpServer server;
    const std::string scenario = ScenarioBytes(dir / "cadran.png", server.Url("/media/premiere.bmp"),
                                               server.Url("/media/seconde.bmp"));
    server.Serve("/tour/show.lvp", lv6test::LoopbackHttpServer::Reply(200, scenario));
    server.Serve("/media/premiere.bmp", lv6test::LoopbackHttpServer::Reply::Paced(first, kPaceBytes, kPaceMs));
    server.Serve("/media/seconde.bmp", lv6test::LoopbackHttpServer::Reply::Paced(second, kPaceBytes, kPaceMs));
    std::ofstream(dir / "tour.lvu", std::ios::binary) << server.Url("/tour/show.lvp");

    const int status = testsupport::RunUnderXvfb(
        xvfb, TourArguments(dir / "tour.lvu", out,
                            {{&kFirst, kFirstRgb}, {&kSecond, kSecondRgb}, {&kKnobTopLeft, kQuadrants[0]}}));
    ASSERT_EQ(status, 0);

    // The scenario and both pictures were fetched, the first picture first,
    // and their copies lie in the cache under their names.
    std::vector<std::string> paths;
    for (const std::string& request : server.Requests()) {
        const std::size_t space = request.find(' ');
        paths.push_back(request.substr(space + 1, request.find(' ', space + 1) - space - 1));
    }
    const auto where = [&](const std::string& path) { return std::find(paths.begin(), paths.end(), path); };
    ASSERT_NE(where("/tour/show.lvp"), paths.end());
    ASSERT_NE(where("/media/premiere.bmp"), paths.end());
    ASSERT_NE(where("/media/seconde.bmp"), paths.end());
    EXPECT_LT(where("/tour/show.lvp"), where("/media/premiere.bmp"));
    EXPECT_LT(where("/media/premiere.bmp"), where("/media/seconde.bmp"));
    EXPECT_TRUE(FileBytes(CacheFolder() + "/show.lvp") == scenario);
    EXPECT_TRUE(FileBytes(CacheFolder() + "/premiere") == first);
    EXPECT_TRUE(FileBytes(CacheFolder() + "/seconde") == second);

    std::vector<Shot> shots;
    for (int i = 0;; ++i) {
        const std::string number = std::to_string(i);
        const std::string name = "download_" + std::string(number.size() < 2 ? 1 : 0, '0') + number + ".png";
        if (!fs::exists(out + "/" + name)) break;
        shots.push_back(Load(out, name));
        ASSERT_FALSE(shots.back().image.isNull()) << name;
    }
    // While the first downloads the second waits in its crossed box; then
    // the first shows and the second's bar fills. A bar never shrinks.
    int firstFilling = 0, secondFilling = 0;
    int lastFirstBar = 0, lastSecondBar = 0;
    bool firstShown = false;
    std::vector<int> firstBars;
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        EXPECT_LE(Distance(shot.At(20, 20), kBackgroundRgb), 2);
        if (shot.Shows(kFirst, kFirstRgb)) {
            firstShown = true;
            const int bar = shot.Bar(kSecond);
            EXPECT_GE(bar, lastSecondBar);
            lastSecondBar = bar;
            if (bar > 4 && bar < kPictureWidth - 4) ++secondFilling;
            continue;
        }
        EXPECT_FALSE(firstShown) << "the first picture went back to its box";
        EXPECT_FALSE(shot.Shows(kSecond, kSecondRgb)) << "the second came before the first";
        EXPECT_TRUE(shot.Crossed(kSecond));
        const int bar = shot.Bar(kFirst);
        EXPECT_GE(bar, lastFirstBar);
        lastFirstBar = bar;
        if (bar > 4 && bar < kPictureWidth - 4) {
            ++firstFilling;
            if (firstBars.empty() || firstBars.back() != bar) firstBars.push_back(bar);
        }
    }
    EXPECT_GE(firstFilling, 2);
    EXPECT_GE(firstBars.size(), 2u) << "the first bar did not grow while watched";
    EXPECT_GE(secondFilling, 1);

    const Shot pictures = Load(out, "pictures.png");
    ASSERT_FALSE(pictures.image.isNull());
    EXPECT_TRUE(pictures.Shows(kFirst, kFirstRgb));
    EXPECT_TRUE(pictures.Shows(kSecond, kSecondRgb));
    EXPECT_LE(Distance(pictures.At(kFirst.left - 4, kFirst.top - 4), kBackgroundRgb), 2);

    // The dial of the downloaded scenario turns as well.
    ExpectKnob(Load(out, "dial_0.png"), 0);
    ExpectKnob(Load(out, "dial_1.png"), 1);
}

}  // namespace
}  // namespace download_tour_test

}  // namespace download_tour_test
