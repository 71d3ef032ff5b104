// Transition frames in a window of the window system (offscreen, and under
// a virtual X display): each frame a port shows at once is on the screen
// before the call returns, with no turn of the event loop between frames.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "support/player/qt_check_main.h"

namespace transition_frames_check {
namespace {

std::string g_pictures = ".";

tbx::LRESULT FramesProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    return tbx::DefHostWindowProc(window, message, wParam, lParam);
}

QImage Grab(const QRect& area) {
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

TEST(TransitionFrames, EachFrameShownNowIsOnTheScreenBeforeTheNextIsDrawn) {
    tbx::SetHostBackend(&tbx::QtHostBackend());
    struct Uninstall {
        ~Uninstall() {
            tbx::SetHostBackend(nullptr);
            lv6test::RunHostLoopFor(50);
        }
    } uninstall;
    tbx::WindowClass c;
    c.name = "Frames Window";
    c.procedure = FramesProc;
    ASSERT_TRUE(tbx::RegisterWindowClass(c));
    tbx::HWND w = tbx::CreateHostWindow(0, "Frames Window", "frames", tbx::WS_POPUP | tbx::WS_VISIBLE, 100, 80, 160,
                                        120, nullptr);
    tbx::GrafPtr port = tbx::CreatePortAssociation(w, 1);
    ASSERT_TRUE(port && port->pixMap);
    // Mapped and painted once, as the player window is before a transition;
    // a loaded machine may take its time.
    const auto exposed = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->windowTitle() == QLatin1String("frames") && widget->windowHandle() &&
                widget->windowHandle()->isExposed())
                return true;
        return false;
    };
    lv6test::RunHostLoopUntil(exposed);
    ASSERT_TRUE(exposed());
    const QRect area(100, 80, 160, 120);
    EXPECT_TRUE(lv6test::RunHostLoopUntilAtRest(area));

    int frame = 0;
    for (const std::uint32_t argb : {0xFFC80000u, 0xFF00C800u, 0xFF0000C8u, 0xFF646464u}) {
        SCOPED_TRACE(frame);
        tbx::FillPixMap(port->pixMap, argb);
        // Half the window only, as an object's transition draws its rectangle.
        tbx::ShowPortPixelsNow(port, tbx::MakeRect(0, 0, 80, 120));
        const QImage shot = Grab(area);
        ASSERT_FALSE(shot.isNull());
        for (const QPoint at : {QPoint(10, 10), QPoint(80, 60), QPoint(150, 110)})
            EXPECT_EQ(shot.pixel(at) & 0xFFFFFFu, argb & 0xFFFFFFu) << at.x() << ", " << at.y();
        if (++frame == 2) {
            EXPECT_TRUE(shot.save(QString::fromStdString(g_pictures + "/transition_frame.png")));
        }
    }
}

}  // namespace
}  // namespace transition_frames_check

int main(int argc, char** argv) { return lv6test::RunQtChecks(argc, argv, transition_frames_check::g_pictures); }
