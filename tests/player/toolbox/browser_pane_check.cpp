// A browser pane over a host window in a window system: under a virtual X
// display, and in the offscreen platform the program's own tests start it
// in. The pane shows a local page with its table and picture where it was
// placed, the window's own pixels around it, and a click on a link opens
// the next page in the same pane. The pictures are saved beside the test
// for a person to look at.
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTextBrowser>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

#include "player/toolbox/browser_host.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "support/player/qt_check_main.h"
#include "support/player/temp_dir.h"

namespace {

std::string g_pictures = ".";

const tbx::RGBColor kGrey{32896, 32896, 32896};
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kMagenta = 0xFF00FF;
constexpr QRgb kLink = 0x0000FF;

// The window's client on the screen, and the pane in it.
const QRect kClient(100, 80, 320, 240);
const tbx::Rect kPane = tbx::MakeRect(30, 20, 290, 220);

bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// What the screen shows over the window's client (the window's own
// rendering where there is no screen to grab).
QImage Shot() {
    if (OnX()) {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, kClient.x(), kClient.y(), kClient.width(), kClient.height())
            .toImage();
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QLatin1String("pane host")) return w->grab().toImage();
    return QImage();
}

// The bounds of the pixels of a colour (each component within 8).
QRect BoundsOf(const QImage& image, QRgb rgb) {
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(rgb)) > 8 || std::abs(qGreen(p) - qGreen(rgb)) > 8 ||
                std::abs(qBlue(p) - qBlue(rgb)) > 8)
                continue;
            found = found.united(QRect(x, y, 1, 1));
        }
    }
    return found;
}

void Save(const QImage& image, const char* name) {
    const QString path = QString::fromStdString(g_pictures) + QLatin1Char('/') + QLatin1String(name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

void Settle(int milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    tbx::MSG m;
    while (elapsed.elapsed() < milliseconds) {
        while (tbx::PeekHostMessage(&m, true)) tbx::DispatchHostMessage(m);
        tbx::BrowserIdle();
        tbx::WaitForHostEvent(16);
    }
}

// Turns until the screen shows what is asked for (generous: a loaded
// machine's window system may be slow to show it).
template <typename Shown>
void SettleUntil(Shown shown) {
    QElapsedTimer elapsed;
    elapsed.start();
    do {
        Settle(100);
    } while (!shown() && elapsed.elapsed() < 30000);
}

tbx::LRESULT PaneHostProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    return tbx::DefHostWindowProc(window, message, wParam, lParam);
}

class BrowserPaneOnScreen : public ::testing::Test {
protected:
    BrowserPaneOnScreen() {
        tbx::SetHostBackend(&tbx::QtHostBackend());
        tbx::SetBrowserHost(&tbx::QtBrowserHost());
        tbx::WindowClass c;
        c.name = "Pane Host";
        c.procedure = PaneHostProc;
        c.background = kGrey;
        EXPECT_TRUE(tbx::RegisterWindowClass(c));
    }
    ~BrowserPaneOnScreen() override {
        tbx::SetBrowserHost(nullptr);
        tbx::SetHostBackend(nullptr);
        lv6test::RunHostLoopFor(50);
    }
    lv6test::TempDir dir;
};

TEST_F(BrowserPaneOnScreen, ALocalPageShowsOverTheWindowAndItsLinksOpenInThePane) {
    {
        tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, 24, 24), 32);
        for (int v = 0; v < 24; ++v)
            for (int h = 0; h < 24; ++h) tbx::WritePixel(picture.pixels(), h, v, 0xFF000000u | kMagenta);
        ASSERT_EQ(tbx::WriteImageFile(picture.pixels(), tbx::MakeRect(0, 0, 24, 24), dir / "Dot.png",
                                      tbx::ImageFileFormat::Png),
                  tbx::noErr);
    }
    dir.Write("index.htm",
              "<html><body bgcolor='#ffffff'><table cellspacing=0 cellpadding=0><tr>"
              "<td bgcolor='#ff0000' style='font-size:28px'>&nbsp;&nbsp;&nbsp;&nbsp;</td></tr></table>"
              "<p><img src='dot.png'></p><p style='font-size:20px'><a href='Next.htm'>Suite</a></p></body></html>");
    dir.Write("next.htm", "<html><body bgcolor='#00ff00'><p>&nbsp;</p></body></html>");

    tbx::HWND w = tbx::CreateHostWindow(0, "Pane Host", "pane host", tbx::WS_POPUP | tbx::WS_VISIBLE, kClient.x(),
                                        kClient.y(), kClient.width(), kClient.height(), nullptr);
    tbx::GrafPtr port = tbx::CreatePortAssociation(w, 1);
    ASSERT_NE(port, nullptr);
    // The window shown before the pane goes over it.
    ASSERT_TRUE(lv6test::RunHostLoopUntil([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == QLatin1String("pane host")) return true;
        return false;
    }));
    tbx::BrowserHost& host = tbx::InstalledBrowserHost();
    const tbx::BrowserWindow pane = host.CreateWindow(port, kPane);
    ASSERT_NE(pane, 0u);
    ASSERT_EQ(host.Attach(pane), 0);
    ASSERT_EQ(host.Navigate(pane, "file://" + dir.path() + "/INDEX.HTM"), 0);
    SettleUntil([] { return !BoundsOf(Shot(), kMagenta).isEmpty(); });

    QImage shot = Shot();
    ASSERT_FALSE(shot.isNull());
    Save(shot, OnX() ? "browser_pane.png" : "browser_pane_offscreen.png");
    const QRect paneArea(kPane.left, kPane.top, kPane.right - kPane.left, kPane.bottom - kPane.top);
    // The window's brush around the pane, the page's white inside it.
    EXPECT_EQ(shot.pixel(10, 10) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(shot.pixel(300, 230) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(shot.pixel(kPane.right - 10, kPane.bottom - 10) & 0xFFFFFF, 0xFFFFFFu);
    const QRect red = BoundsOf(shot, kRed);
    const QRect dot = BoundsOf(shot, kMagenta);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(dot.isEmpty());
    EXPECT_TRUE(paneArea.contains(red)) << red.x() << "," << red.y();
    EXPECT_EQ(dot.size(), QSize(24, 24));
    EXPECT_GE(dot.top(), red.bottom());

    // A click on the link, as the person's.
    const QRect link = BoundsOf(shot, kLink);
    ASSERT_FALSE(link.isEmpty());
    QTextBrowser* browser = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* b = qobject_cast<QTextBrowser*>(widget)) browser = b;
    ASSERT_NE(browser, nullptr);
    const QPoint at = browser->viewport()->mapFrom(browser->window(), link.center());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, browser->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(browser->viewport(), &click);
    }
    const QRect paneOnScreen(kPane.left, kPane.top, kPane.right - kPane.left, kPane.bottom - kPane.top);
    SettleUntil([&] { return BoundsOf(Shot(), kGreen) == paneOnScreen; });
    EXPECT_NE(host.Address(pane).find("Next.htm"), std::string::npos) << host.Address(pane);
    shot = Shot();
    Save(shot, OnX() ? "browser_pane_link.png" : "browser_pane_link_offscreen.png");
    const QRect green = BoundsOf(shot, kGreen);
    EXPECT_EQ(green, paneArea);

    host.Detach(pane);
    host.DestroyWindow(pane);
    tbx::DestroyHostWindow(w);
}

}  // namespace

int main(int argc, char** argv) { return lv6test::RunQtChecks(argc, argv, g_pictures); }
