// The player program playing a scenario with a window skin, in a real
// window under a virtual X server (skipped when xvfb-run is missing): the
// window has no frame and is cut to the skin's outline, so the desktop
// shows through the key colour around the shape and through a hole in it,
// while the scene (a picture object) plays over the skin. Once with the
// window made for the skin, once with a captioned window cut later. The
// pictures stay in the build's tests/screenshots/player/skin_tour folder.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "player/data/tools/writer/scenario_writer.h"
#include "support/player/scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/temp_dir.h"
#include "support/player/tour_marks.h"
#include "support/own_folders.h"
#include "support/xvfb.h"

namespace skin_tour_test {
namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 240;
constexpr QRgb kKeyRgb = 0xFF00FF;
constexpr QRgb kDiscRgb = 0xF08020;
constexpr QRgb kPanelRgb = 0x208080;
constexpr QRgb kObjectRgb = 0x2040D0;
constexpr QRgb kScreenRgb = 0x808080;
// The disc, the panel beside it and the hole in the panel.
constexpr int kDiscH = 120, kDiscV = 120, kDiscRadius = 110;
constexpr lv6write::TestRect kPanel{50, 200, 190, 345};
constexpr lv6write::TestRect kHole{100, 260, 140, 300};
// A picture object over the disc.
constexpr lv6write::TestRect kObject{100, 60, 140, 100};

bool Inside(const lv6write::TestRect& r, int h, int v) { return h >= r.left && h < r.right && v >= r.top && v < r.bottom; }

QRgb SkinAt(int h, int v) {
    if (Inside(kHole, h, v)) return kKeyRgb;
    if (Inside(kPanel, h, v)) return kPanelRgb;
    const int dh = h - kDiscH, dv = v - kDiscV;
    if (dh * dh + dv * dv <= kDiscRadius * kDiscRadius) return kDiscRgb;
    return kKeyRgb;
}

std::string FileUrl(const std::string& path) { return "file:///C:" + path + "###"; }

void WriteSkinScenario(const std::string& folder, const std::string& file) {
    QImage skin(kWidth, kHeight, QImage::Format_RGB32);
    for (int v = 0; v < kHeight; ++v)
        for (int h = 0; h < kWidth; ++h) skin.setPixel(h, v, 0xFF000000u | SkinAt(h, v));
    ASSERT_TRUE(skin.save(QString::fromStdString(folder + "/skin.png")));
    QImage square(40, 40, QImage::Format_RGB32);
    square.fill(QColor(kObjectRgb));
    ASSERT_TRUE(square.save(QString::fromStdString(folder + "/square.png")));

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
    lv6write::TestMedia squareMedia;
    squareMedia.id = 2;
    squareMedia.name = "Square";
    squareMedia.kind = 1;
    squareMedia.location = FileUrl(folder + "/square.png");
    squareMedia.bounds = {0, 0, 40, 40};
    s.media = {skinMedia, squareMedia};
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    lv6write::TestObject object;
    object.id = 1;
    object.name = "Carre";
    object.ownerId = 1;
    object.mediaId = 2;
    object.bounds = kObject;
    object.blend = 0;
    s.objects = {object};
    // A title bar asked for: the skin takes its place.
    s.skin.titleBar = 1;
    s.skin.present = true;
    s.skin.enabled = 1;
    s.skin.keyColor = lv6write::WideColor(kKeyRgb);
    s.skin.mediaId = 1;
    std::ofstream(folder + "/" + file, std::ios::binary) << lv6write::PackedScenarioBytes(s);
}

int Distance(QRgb a, QRgb b) { return lv6test::ColourDistance(a, b); }

TEST(PlayerSkinTour, TheWindowIsFramelessAndCutToTheSkinOverTheDesktop) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    lv6test::TempDir dir;
    WriteSkinScenario(dir.path(), "skin.lvp");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string out = testsupport::PictureFolder(LV6_TOUR_DIR) + "/skin_tour";
    std::filesystem::create_directories(out);

    // Inside the outline: the skin under the scene, the object over it.
    struct Look {
        int h, v;
        QRgb rgb;
        const char* what;
    };
    const Look looks[] = {
        {kDiscH + 40, kDiscV + 40, kDiscRgb, "the disc"},
        {kDiscH, kDiscV - kDiscRadius + 3, kDiscRgb, "the disc's top"},
        {kPanel.left + 5, kPanel.top + 5, kPanelRgb, "the panel"},
        {kPanel.right - 2, kPanel.bottom - 2, kPanelRgb, "the panel's far corner"},
        {kObject.left + 20, kObject.top + 20, kObjectRgb, "the object over the skin"},
    };
    // The tour waits for them before its picture.
    lv6test::PictureMarks marks;
    for (const Look& l : looks) marks[0].push_back({l.h, l.v, l.rgb, 6, false});
    ASSERT_TRUE(lv6test::WriteMarks(dir.path() + "/marks.txt", marks));

    for (const std::string mode : {"made", "recut"}) {
        SCOPED_TRACE(mode);
        std::filesystem::remove(out + "/skin_" + mode + ".png");
        std::filesystem::remove(out + "/client_" + mode + ".txt");
        std::filesystem::remove(out + "/desktop.png");
        ASSERT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_SKIN_TOUR, dir.path() + "/skin.lvp", out, dir.path() + "/marks.txt", mode}), 0);

        int left = -1, top = -1;
        std::ifstream(out + "/client_" + mode + ".txt") >> left >> top;
        ASSERT_GE(left, 0);
        ASSERT_GE(top, 0);
        const QImage shot(QString::fromStdString(out + "/skin_" + mode + ".png"));
        const QImage desktop(QString::fromStdString(out + "/desktop.png"));
        ASSERT_FALSE(shot.isNull());
        ASSERT_EQ(shot.size(), desktop.size());
        const auto at = [&](int h, int v) { return shot.pixel(left + h, top + v) & 0xFFFFFF; };
        const auto desktopAt = [&](int h, int v) { return desktop.pixel(left + h, top + v) & 0xFFFFFF; };

        for (const Look& l : looks)
            EXPECT_LE(Distance(at(l.h, l.v), l.rgb), 6) << l.what << " " << std::hex << at(l.h, l.v);

        // Outside the cut the desktop shows as it was before the window;
        // the key colour shows nowhere.
        struct Place {
            int h, v;
            const char* what;
        };
        const Place cuts[] = {
            {2, 2, "the top-left corner"},
            {kWidth - 3, kHeight - 3, "the bottom-right corner"},
            {kWidth - 3, 2, "the top-right corner"},
            {(kHole.left + kHole.right) / 2, (kHole.top + kHole.bottom) / 2, "the hole in the panel"},
            {kPanel.right + 5, (kPanel.top + kPanel.bottom) / 2, "right of the panel"},
            {kDiscH, kDiscV + kDiscRadius + 5, "below the disc"},
        };
        for (const Place& p : cuts) {
            EXPECT_EQ(at(p.h, p.v), desktopAt(p.h, p.v)) << p.what;
            EXPECT_GT(Distance(at(p.h, p.v), kKeyRgb), 40) << p.what;
            EXPECT_GT(Distance(at(p.h, p.v), kScreenRgb), 6) << p.what;
        }
        // No frame: the row above the content and the column left of it
        // are the desktop's too.
        EXPECT_EQ(at(kDiscH, -1), desktopAt(kDiscH, -1));
        EXPECT_EQ(at(-1, kDiscV), desktopAt(-1, kDiscV));
    }
}

}  // namespace
}  // namespace skin_tour_test
