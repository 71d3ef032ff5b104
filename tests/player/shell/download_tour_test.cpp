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
#include "support/player/colour_distance.h"
#include "support/player/loopback_http_server.h"
#include "support/player/temp_dir.h"
#include "support/xvfb.h"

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

constexpr QRgb kBackgroundRgb = 0xEEEEEE;
constexpr QRgb kFirstRgb = 0xE6781E;
constexpr QRgb kSecondRgb = 0x2040D0;
// The knob's quadrants clockwise from the top left.
constexpr QRgb kQuadrants[4] = {0xD02020, 0x20A040, 0x2020D0, 0xE0C020};

// 1500 bytes every 50 ms: a picture takes about two seconds.
constexpr long kPaceBytes = 1500;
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

lv6write::TestObject Object(std::uint16_t id, const std::string& name, std::uint16_t mediaId,
                            lv6write::TestRect bounds) {
    lv6write::TestObject o;
    o.id = id;
    o.name = name;
    o.ownerId = 1;
    o.mediaId = mediaId;
    o.bounds = bounds;
    o.blend = 0;
    return o;
}

lv6write::TestMedia Picture(std::uint16_t id, const std::string& name, const std::string& url) {
    lv6write::TestMedia m;
    m.id = id;
    m.name = name;
    m.kind = 1;
    // No file of its own: only the cache copy plays.
    m.location = "###" + url;
    m.bounds = {0, 0, kPictureHeight, kPictureWidth};
    return m;
}

// The dial's strip is a local file; the pictures, when given, come from
// their addresses.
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
    s.media = {dial};
    s.objects = {Object(1, "Cadran", 1, kDial)};
    if (!firstUrl.empty()) {
        s.media.push_back(Picture(2, "premiere", firstUrl));
        s.media.push_back(Picture(3, "seconde", secondUrl));
        s.objects.push_back(Object(2, "Premiere", 2, kFirst));
        s.objects.push_back(Object(3, "Seconde", 3, kSecond));
    }
    lv6write::TestVariable angle;
    angle.id = 1;
    angle.name = "Angle";
    s.variables = {angle};
    s.sequences = {lv6write::TestSequence{"Suite", 1}};
    lv6write::TestScreen screen;
    screen.name = "Ecran";
    screen.id = 1;
    screen.sequenceId = 1;
    screen.bounds = {0, 0, 480, 640};
    screen.background = lv6write::WideColor(kBackgroundRgb);
    s.screens = {screen};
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
    std::vector<std::string> args = {LV6_DOWNLOAD_TOUR, document, out, std::to_string(CentreH(kDial)),
                                     std::to_string(CentreV(kDial)), std::to_string(kDialRadius)};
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
        out = std::string(LV6_TOUR_DIR) + "/download_tour";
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

TEST_F(PlayerDownloadTour, ADialTurnsAQuarterUnderTheMouse) {
    ASSERT_TRUE(WriteDialStrip(dir / "cadran.png"));
    std::ofstream(dir / "dial.lvp", std::ios::binary) << ScenarioBytes(dir / "cadran.png", "", "");
    const QRgb topLeft = kQuadrants[0];
    const lv6write::TestRect knobTopLeft{CentreV(kDial) - 20, CentreH(kDial) - 20, CentreV(kDial) - 20,
                                         CentreH(kDial) - 20};
    const int status =
        testsupport::RunUnderXvfb(xvfb, TourArguments(dir / "dial.lvp", out, {{&knobTopLeft, topLeft}}));
    ASSERT_EQ(status, 0);

    const Shot before = Load(out, "dial_0.png");
    const Shot after = Load(out, "dial_1.png");
    ASSERT_FALSE(before.image.isNull());
    ASSERT_FALSE(after.image.isNull());
    EXPECT_LE(Distance(before.At(20, 20), kBackgroundRgb), 2);
    ExpectKnob(before, 0);
    // Pressed at 0 degrees and let go at 90: a quarter of 0-100.
    ExpectKnob(after, 1);
    // Around the dial nothing changed.
    EXPECT_LE(Distance(after.At(kDial.left - 5, kDial.top - 5), kBackgroundRgb), 2);
    EXPECT_LE(Distance(after.At(kDial.right + 4, kDial.bottom + 4), kBackgroundRgb), 2);
}

}  // namespace
}  // namespace download_tour_test
