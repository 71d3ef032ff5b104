// The two load progress displays in a real window system, under a virtual
// X display: the progress window shaped by its picture with its bar at a
// step, and the load progress dialog with its box, lines and bar, where the
// screen shows them. The pictures are saved beside the test for a person
// to look at.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "player/model/interface_resources.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/shell/load_progress.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/qt_backends.h"
#include "support/player/temp_dir.h"
#include "support/player/qt_check_main.h"

namespace {

std::string g_pictures = ".";


QImage Grab(const tbx::Rect& area) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.left, area.top, area.right - area.left, area.bottom - area.top)
        .toImage();
}

void Save(const QImage& image, const char* name) {
    const QString path = QString::fromStdString(g_pictures) + QLatin1Char('/') + QLatin1String(name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

void ExpectColor(const QImage& image, int x, int y, int red, int green, int blue) {
    const QColor c = image.pixelColor(x, y);
    EXPECT_NEAR(c.red(), red, 2) << "at " << x << "," << y;
    EXPECT_NEAR(c.green(), green, 2) << "at " << x << "," << y;
    EXPECT_NEAR(c.blue(), blue, 2) << "at " << x << "," << y;
}

bool IsDark(const QColor& c) { return c.red() + c.green() + c.blue() < 3 * 128; }

bool Near(const QImage& image, int x, int y, int red, int green, int blue) {
    if (!image.valid(x, y)) return false;
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - red) <= 2 && std::abs(c.green() - green) <= 2 && std::abs(c.blue() - blue) <= 2;
}

class LoadProgressOnScreen : public ::testing::Test {
protected:
    LoadProgressOnScreen() {
        tbx::SetHostBackend(&tbx::QtHostBackend());
        lv6::ResetLoadProgress();
        lv6::Interface.theme[8] = tbx::RGBColor{65535, 0, 65535};
        lv6::TheScenario.FilePath = tbx::NativePathFromHost(dir.Write("show.lvp", "scenario"));
    }
    ~LoadProgressOnScreen() override {
        lv6::ResetLoadProgress();
        tbx::SetHostBackend(nullptr);
        lv6test::RunHostLoopFor(50);
        lv6::TheScenario.FilePath.clear();
        lv6::Interface.theme[8] = tbx::RGBColor{};
    }

    lv6test::TempDir dir;
};

TEST_F(LoadProgressOnScreen, ProgressWindowShowsItsShapeAndTheBarAtAStep) {
    // Blue empty look with a key-coloured corner, red full look whose
    // first ten rows are transparent.
    tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, 300, 400), 32);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x) {
            std::uint32_t c = 0xFFFF0000u;
            if (y < 200)
                c = x < 20 && y < 20 ? 0xFFFF00FFu : 0xFF0000FFu;
            else if (y < 210)
                c = 0x00FF0000u;
            tbx::WritePixel(picture.pixels(), x, y, c);
        }
    dir.MakeFolder("Data");
    ASSERT_EQ(tbx::WriteImageFile(picture.pixels(), tbx::MakeRect(0, 0, 300, 400), dir / "Data/p_rogress_bar.png",
                                  tbx::ImageFileFormat::Png),
              tbx::noErr);

    ASSERT_EQ(lv6::RegisterProgressWindowClass(), 0);
    lv6::PlayerSettings.Set(lv6::settings::ProgressCounter, std::int16_t{0});
    lv6::PlayerSettings.Set(lv6::settings::ProgressStyle, std::int16_t{0});
    lv6::ShowProgressWindow();
    ASSERT_NE(lv6::ProgressWindow(), nullptr);
    lv6::PlayerSettings.Set(lv6::settings::ProgressCounter, std::int16_t{9});
    lv6::DrawProgressWindow();
    // Shown once the screen has both looks where they meet.
    lv6test::RunHostLoopUntil([] {
        const QImage shot = Grab(tbx::GetHostWindowRect(lv6::ProgressWindow()));
        return Near(shot, 157, 100, 255, 0, 0) && Near(shot, 158, 100, 0, 0, 255);
    });

    const tbx::Rect frame = tbx::GetHostWindowRect(lv6::ProgressWindow());
    EXPECT_EQ(frame.left, (tbx::GetSystemMetrics(tbx::SM_CXSCREEN) - 300) / 2);
    const QImage shot = Grab(frame);
    ASSERT_FALSE(shot.isNull());
    Save(shot, "progress_window.png");
    ExpectColor(shot, 50, 100, 255, 0, 0);
    ExpectColor(shot, 157, 100, 255, 0, 0);
    ExpectColor(shot, 158, 100, 0, 0, 255);
    ExpectColor(shot, 299, 199, 0, 0, 255);
    ExpectColor(shot, 100, 5, 0, 0, 255);
    // The key-coloured corner is cut out of the window.
    const QColor corner = shot.pixelColor(5, 5);
    EXPECT_FALSE(corner.red() > 200 && corner.green() < 50 && corner.blue() > 200) << "the key colour shows";
}

TEST_F(LoadProgressOnScreen, DialogShowsItsBoxLinesAndBar) {
    lv6::OpenLoadProgress(17);
    ASSERT_NE(lv6::LoadProgressWindow(), nullptr);
    for (int step = 0; step < 8; ++step) lv6::AdvanceLoadProgress(1, "Reading the file header.", "Opening file ...");
    // Shown once the screen has the box, its inside and its bar's edge.
    lv6test::RunHostLoopUntil([] {
        const QImage shot = Grab(tbx::GetHostWindowRect(lv6::LoadProgressWindow()));
        return Near(shot, 0, 40, 0, 0, 0) && Near(shot, 5, 60, 255, 255, 255) &&
               shot.pixelColor(60, 43) != shot.pixelColor(220, 43);
    });

    const tbx::Rect frame = tbx::GetHostWindowRect(lv6::LoadProgressWindow());
    EXPECT_EQ(frame.right - frame.left, 300);
    EXPECT_EQ(frame.bottom - frame.top, 95);
    const QImage shot = Grab(frame);
    ASSERT_FALSE(shot.isNull());
    Save(shot, "load_progress_dialog.png");
    ExpectColor(shot, 0, 40, 0, 0, 0);              // the box's frame
    ExpectColor(shot, 5, 60, 255, 255, 255);        // inside the box
    EXPECT_TRUE(IsDark(shot.pixelColor(299, 40)));  // its shadow
    // 8 of 17 steps: the bar filled to about its middle.
    EXPECT_NE(shot.pixelColor(60, 43), shot.pixelColor(220, 43));
    int darkFirst = 0;
    int darkSecond = 0;
    for (int y = 5; y < 27; ++y)
        for (int x = 10; x < 290; ++x) darkFirst += IsDark(shot.pixelColor(x, y));
    for (int y = 65; y < 87; ++y)
        for (int x = 10; x < 290; ++x) darkSecond += IsDark(shot.pixelColor(x, y));
    EXPECT_GT(darkFirst, 20);
    EXPECT_GT(darkSecond, 20);
    lv6::CloseLoadProgress();
}

}  // namespace

int main(int argc, char** argv) { return lv6test::RunQtChecks(argc, argv, g_pictures); }
