// The host windows in a window system: under a virtual X display, and in
// the offscreen platform the program's own tests start it in. A popup
// shows its port's pixels where it stands (drawing outside paint too), a
// shape cuts it, a captioned window carries its title with its client where
// the layer says, the person's clicks, keys and moves reach the queue, and
// waits stay idle and wake up for a sent message or a stop request. The
// pictures are saved beside the test for a person to look at.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "player/toolbox/compression_dialog.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/qt_backends.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text_encoding.h"
#include "player/toolbox/user.h"
#include "support/player/qt_check_main.h"

namespace {

std::string g_pictures = ".";

const tbx::RGBColor kGreen{0, 40000, 0};
const tbx::RGBColor kRed{65535, 0, 0};
const tbx::RGBColor kBlue{0, 0, 65535};

std::vector<tbx::MSG> g_input;

tbx::LRESULT CheckProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    switch (message) {
        case tbx::WM_LBUTTONDOWN:
        case tbx::WM_LBUTTONDBLCLK:
        case tbx::WM_LBUTTONUP:
        case tbx::WM_RBUTTONDOWN:
        case tbx::WM_MOUSEMOVE:
        case tbx::WM_KEYDOWN:
        case tbx::WM_COMMAND:
        case tbx::WM_CLOSE: g_input.push_back(tbx::MSG{window, message, wParam, lParam, 0, {}}); return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }


// What the screen shows there (outside every window only on X).
QImage Grab(const QRect& area) {
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

void ExpectColor(const QImage& image, int x, int y, tbx::RGBColor want) {
    const QColor c = At(image, x, y);
    EXPECT_NEAR(c.red(), want.red >> 8, 2) << "at " << x << "," << y;
    EXPECT_NEAR(c.green(), want.green >> 8, 2) << "at " << x << "," << y;
    EXPECT_NEAR(c.blue(), want.blue >> 8, 2) << "at " << x << "," << y;
}

bool Near(const QImage& image, int x, int y, tbx::RGBColor want) {
    if (!image.valid(x, y)) return false;
    const QColor c = At(image, x, y);
    return std::abs(c.red() - (want.red >> 8)) <= 2 && std::abs(c.green() - (want.green >> 8)) <= 2 &&
           std::abs(c.blue() - (want.blue >> 8)) <= 2;
}

// Runs the loop until the screen shows each colour at its point of the
// area (screen coordinates), within the check's deadline.
struct Spot {
    int x, y;
    tbx::RGBColor colour;
};
bool LoopUntilShown(const QRect& area, std::initializer_list<Spot> spots) {
    return lv6test::RunHostLoopUntil([&] {
        const QImage shot = Grab(area);
        for (const Spot& s : spots)
            if (!Near(shot, s.x, s.y, s.colour)) return false;
        return true;
    });
}

void Save(const QImage& image, const char* name) {
    const QString path = QString::fromStdString(g_pictures) + QLatin1Char('/') + QLatin1String(name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

QWidget* WidgetTitled(const std::string& utf8) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().toStdString() == utf8) return w;
    return nullptr;
}

// A window class of the checks', in green.
bool RegisterCheckClass(const char* name, tbx::WNDPROC procedure, bool doubleClicks = false) {
    tbx::WindowClass c;
    c.name = name;
    c.procedure = procedure;
    c.background = kGreen;
    c.doubleClicks = doubleClicks;
    return tbx::RegisterWindowClass(c);
}

class HostWindowsOnScreen : public ::testing::Test {
protected:
    HostWindowsOnScreen() {
        tbx::SetHostBackend(&tbx::QtHostBackend());
        EXPECT_TRUE(RegisterCheckClass("Check Window", CheckProc));
        g_input.clear();
    }
    ~HostWindowsOnScreen() override {
        tbx::SetHostBackend(nullptr);
        lv6test::RunHostLoopFor(50);
    }

    void Paint(tbx::GrafPtr port, const tbx::Rect& r, tbx::RGBColor color) {
        tbx::SetPort(port);
        tbx::RGBForeColor(&color);
        tbx::PaintRect(&r);
        tbx::SetPort(nullptr);
    }
};

TEST_F(HostWindowsOnScreen, APopupShowsItsPortWhereItStands) {
    tbx::HWND w = tbx::CreateHostWindow(0, "Check Window", "popup", tbx::WS_POPUP | tbx::WS_VISIBLE, 100, 80, 200, 150,
                                        nullptr);
    tbx::GrafPtr port = tbx::CreatePortAssociation(w, 1);
    ASSERT_NE(port, nullptr);
    // Its first paint erases it to the class brush.
    EXPECT_TRUE(LoopUntilShown(QRect(100, 80, 200, 150), {{150, 100, kGreen}}));
    Paint(port, tbx::MakeRect(20, 20, 80, 60), kRed);
    tbx::InvalRect(port, tbx::MakeRect(20, 20, 80, 60));
    EXPECT_TRUE(LoopUntilShown(QRect(100, 80, 200, 150), {{50, 40, kRed}}));
    QImage shot = Grab(QRect(100, 80, 200, 150));
    ASSERT_FALSE(shot.isNull());
    ExpectColor(shot, 50, 40, kRed);     // drawn
    ExpectColor(shot, 150, 100, kGreen);  // the class brush
    ExpectColor(shot, 0, 0, kGreen);
    ExpectColor(shot, 199, 149, kGreen);

    // Drawn outside paint, nothing invalidated: it shows all the same.
    Paint(port, tbx::MakeRect(120, 90, 180, 130), kBlue);
    EXPECT_TRUE(LoopUntilShown(QRect(100, 80, 200, 150), {{150, 110, kBlue}}));
    shot = Grab(QRect(100, 80, 200, 150));
    ExpectColor(shot, 150, 110, kBlue);
    ExpectColor(shot, 50, 40, kRed);
    if (OnX()) {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        ExpectColor(screen, 99, 79, tbx::RGBColor{});  // the bare root around it
        ExpectColor(screen, 300, 230, tbx::RGBColor{});
        Save(screen, "host_popup.png");
    } else {
        Save(shot, "host_popup_offscreen.png");
    }

    // The person (or the window manager) moves it: the port follows.
    QWidget* widget = WidgetTitled("popup");
    ASSERT_NE(widget, nullptr);
    widget->move(400, 300);
    lv6test::RunHostLoopUntil([&] { return port->position == tbx::Point{300, 400}; });
    EXPECT_EQ(port->position, (tbx::Point{300, 400}));
    EXPECT_EQ(tbx::GetHostWindowRect(w), tbx::MakeRect(400, 300, 600, 450));
    // And the layer moves it.
    tbx::MoveHostWindow(w, 120, 100, 200, 150, true);
    LoopUntilShown(QRect(120, 100, 200, 150), {{50, 40, kRed}, {150, 110, kBlue}});
    EXPECT_EQ(widget->geometry(), QRect(120, 100, 200, 150));
    shot = Grab(QRect(120, 100, 200, 150));
    ExpectColor(shot, 50, 40, kRed);

    // Full screen and back, as the display modes do it.
    tbx::MoveWindow(port, 0, 0);
    tbx::SetWindowFullScreen(port, true);
    lv6test::RunHostLoopUntil([&] { return (widget->windowState() & Qt::WindowFullScreen) != 0; });
    EXPECT_TRUE(widget->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(port->position, (tbx::Point{0, 0}));
    tbx::SetWindowFullScreen(port, false);
    tbx::MoveWindow(port, 120, 100);
    lv6test::RunHostLoopUntil([&] {
        return !(widget->windowState() & Qt::WindowFullScreen) && widget->geometry() == QRect(120, 100, 200, 150) &&
               port->position == tbx::Point{100, 120};
    });
    EXPECT_FALSE(widget->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(widget->geometry(), QRect(120, 100, 200, 150));
    EXPECT_EQ(port->position, (tbx::Point{100, 120}));
}

// Once a stop is asked for a window shows nothing more of its port, as the
// program ends (copying and painting a large window would hold its end):
// neither what it was handed before nor what is shown at once, nor a paint
// the window system asks for. A request taken back leaves the whole port
// to be shown again.
TEST_F(HostWindowsOnScreen, AStopAskedForShowsNothingMoreUntilTakenBack) {
    const QRect area(100, 80, 200, 150);
    tbx::HWND w = tbx::CreateHostWindow(0, "Check Window", "stopped", tbx::WS_POPUP | tbx::WS_VISIBLE, area.x(),
                                        area.y(), area.width(), area.height(), nullptr);
    tbx::GrafPtr port = tbx::CreatePortAssociation(w, 1);
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(LoopUntilShown(area, {{150, 100, kGreen}}));
    // Handed to the window system, not on the screen yet.
    Paint(port, port->portRect, kRed);
    tbx::InvalidateHostRect(w, nullptr, false);
    tbx::PaintInfo paint;
    tbx::BeginHostPaint(w, &paint);
    tbx::EndHostPaint(w, paint);

    tbx::WatchStopRequests(true);
    ::raise(SIGTERM);
    ASSERT_TRUE(tbx::StopRequested());
    const tbx::Rect band = tbx::MakeRect(20, 20, 80, 40);
    Paint(port, band, kBlue);
    tbx::ShowPortPixelsNow(port, band);
    lv6test::RunHostLoopFor(200);
    const QImage shot = Grab(area);
    ExpectColor(shot, 50, 30, kGreen);
    ExpectColor(shot, 150, 100, kGreen);

    tbx::WatchStopRequests(false);
    EXPECT_TRUE(LoopUntilShown(area, {{50, 30, kBlue}, {150, 100, kRed}, {10, 140, kRed}}));
}

TEST_F(HostWindowsOnScreen, AShapeCutsTheWindow) {
    if (!OnX()) GTEST_SKIP() << "only a window system cuts windows";
    tbx::HWND w = tbx::CreateHostWindow(0, "Check Window", "shaped", tbx::WS_POPUP | tbx::WS_VISIBLE, 500, 400, 200,
                                        100, nullptr);
    tbx::CreatePortAssociation(w, 1);
    tbx::RgnHandle shape = tbx::NewRgn();
    tbx::SetRectRgn(shape, 0, 0, 100, 100);
    tbx::SetHostWindowRegion(w, shape, true);
    tbx::DisposeRgn(shape);
    LoopUntilShown(QRect(0, 0, 1024, 768), {{550, 450, kGreen}, {650, 450, tbx::RGBColor{}}});
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ExpectColor(screen, 550, 450, kGreen);
    ExpectColor(screen, 650, 450, tbx::RGBColor{});
    Save(screen, "host_shaped.png");
}

TEST_F(HostWindowsOnScreen, ACaptionedWindowHasItsTitleAndItsClientWhereTheLayerSays) {
    const std::string title = "Fen\xEAtre du lecteur";
    tbx::HWND w = tbx::CreateHostWindow(0, "Check Window", title,
                                        tbx::WS_CAPTION | tbx::WS_SYSMENU | tbx::WS_MINIMIZEBOX | tbx::WS_VISIBLE, 300,
                                        300, 202, 170, nullptr);
    tbx::GrafPtr port = tbx::CreatePortAssociation(w, 1);
    LoopUntilShown(QRect(301, 320, 200, 150), {{100, 100, kGreen}});
    Paint(port, tbx::MakeRect(0, 0, 10, 10), kRed);
    LoopUntilShown(QRect(301, 320, 200, 150), {{5, 5, kRed}, {100, 100, kGreen}});
    QWidget* widget = WidgetTitled(tbx::Cp1252ToUtf8(title));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->windowTitle().toStdString(), "Fen\xC3\xAAtre du lecteur");
    EXPECT_EQ(widget->geometry(), QRect(301, 320, 200, 150));
    const QImage shot = Grab(QRect(301, 320, 200, 150));
    ExpectColor(shot, 5, 5, kRed);
    ExpectColor(shot, 100, 100, kGreen);
    if (OnX()) Save(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "host_captioned.png");

    tbx::SetHostWindowTitle(w, "Autre");
    lv6test::RunHostLoopUntil([&] { return widget->windowTitle() == QStringLiteral("Autre"); });
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Autre"));
}

TEST_F(HostWindowsOnScreen, AFrameShowsItsMenuBarAndItsSubWindowsWhereTheLayerSays) {
    using tbx::MenuEntry;
    using tbx::MenuEntryKind;
    tbx::HWND frame = tbx::CreateHostWindow(0, "Check Window", "frame", tbx::WS_CAPTION | tbx::WS_VISIBLE, 40, 40,
                                            602, 460, nullptr);
    tbx::SetHostMenuBar(frame, {MenuEntry{MenuEntryKind::Submenu, "File", 0,
                                          {{MenuEntryKind::Item, "Open\x85", 12902, {}},
                                           {MenuEntryKind::Item, "Quit", 12910, {}}}}});
    tbx::HWND sub = tbx::CreateHostWindow(tbx::WS_EX_MDICHILD, "Check Window", "sub", tbx::WS_CAPTION | tbx::WS_VISIBLE,
                                          20, 30, 202, 170, frame);
    tbx::GrafPtr port = tbx::CreatePortAssociation(sub, 1);
    ASSERT_NE(port, nullptr);
    const auto client = [&] {
        const tbx::Rect r = tbx::GetHostClientScreenRect(sub);
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    // Drawn once its first paint has erased it.
    lv6test::RunHostLoopUntil([&] { return tbx::HostUpdateBounds(sub) == tbx::Rect{}; });
    Paint(port, tbx::MakeRect(10, 10, 60, 40), kRed);
    tbx::InvalRect(port, tbx::MakeRect(10, 10, 60, 40));
    // The sub-window's client where the layer has it, over the frame's.
    EXPECT_TRUE(LoopUntilShown(client(), {{35, 25, kRed}, {150, 100, kGreen}}));
    const QImage shot = Grab(client());
    ExpectColor(shot, 35, 25, kRed);
    ExpectColor(shot, 150, 100, kGreen);
    if (OnX()) Save(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "host_frame.png");

    // The menu bar: our texts; a greyed item shows grey; a choice is a
    // WM_COMMAND with the item's id.
    QWidget* frameWidget = WidgetTitled("frame");
    ASSERT_NE(frameWidget, nullptr);
    QMenuBar* bar = frameWidget->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("File"));
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->actions().size(), 2);
    EXPECT_EQ(file->actions()[0]->text(), QString::fromUtf8("Open\xE2\x80\xA6"));
    tbx::EnableHostMenuItem(frame, 12902, false);
    tbx::CheckHostMenuItem(frame, 12910, true);
    lv6test::RunHostLoopUntil([&] { return !file->actions()[0]->isEnabled(); });
    EXPECT_FALSE(file->actions()[0]->isEnabled());
    EXPECT_TRUE(file->actions()[1]->isChecked());
    g_input.clear();
    file->actions()[1]->trigger();
    lv6test::RunHostLoopUntil([] { return !g_input.empty(); });
    ASSERT_EQ(g_input.size(), 1u);
    EXPECT_EQ(g_input[0].hwnd, frame);
    EXPECT_EQ(g_input[0].message, tbx::WM_COMMAND);
    EXPECT_EQ(g_input[0].wParam, tbx::WPARAM{12910});

    // The sub-window's close box asks its procedure, which keeps it.
    QWidget* subWidget = WidgetTitled("sub");
    if (!subWidget)
        for (QWidget* w : QApplication::allWidgets())
            if (w->windowTitle() == QStringLiteral("sub") && qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                subWidget = w;
    ASSERT_NE(subWidget, nullptr);
    auto* subFrame = qobject_cast<QMdiSubWindow*>(subWidget->parentWidget());
    ASSERT_NE(subFrame, nullptr);
    g_input.clear();
    subFrame->close();
    lv6test::RunHostLoopUntil([] { return !g_input.empty(); });
    ASSERT_EQ(g_input.size(), 1u);
    EXPECT_EQ(g_input[0].hwnd, sub);
    EXPECT_EQ(g_input[0].message, tbx::WM_CLOSE);
    EXPECT_TRUE(subFrame->isVisible());

    // The person moves it inside the frame: the layer and the port follow.
    subFrame->move(subFrame->pos() + QPoint(15, 5));
    lv6test::RunHostLoopUntil([&] { return tbx::GetHostWindowRect(sub) == tbx::MakeRect(35, 35, 237, 205); });
    EXPECT_EQ(tbx::GetHostWindowRect(sub), tbx::MakeRect(35, 35, 237, 205));
    EXPECT_EQ(port->position, (tbx::Point{static_cast<std::int16_t>(client().top()),
                                          static_cast<std::int16_t>(client().left())}));

    // A second one is on top; activating the first in the frame raises it.
    tbx::HWND other = tbx::CreateHostWindow(tbx::WS_EX_MDICHILD, "Check Window", "other",
                                            tbx::WS_CAPTION | tbx::WS_VISIBLE, 200, 100, 202, 170, frame);
    lv6test::RunHostLoopUntil([&] { return subFrame->mdiArea()->activeSubWindow() != subFrame; });
    EXPECT_EQ(tbx::TopHostSubWindow(frame), other);
    subFrame->mdiArea()->setActiveSubWindow(subFrame);
    lv6test::RunHostLoopUntil([&] { return tbx::TopHostSubWindow(frame) == sub; });
    EXPECT_EQ(tbx::TopHostSubWindow(frame), sub);
    // Hidden by the layer, the sub-window's frame goes.
    tbx::ShowHostWindow(sub, tbx::SW_HIDE);
    lv6test::RunHostLoopUntil([&] { return !subFrame->isVisible(); });
    EXPECT_FALSE(subFrame->isVisible());
    tbx::DestroyHostWindow(frame);
}

TEST_F(HostWindowsOnScreen, ClicksKeysAndCloseBecomeMessages) {
    tbx::HWND w = tbx::CreateHostWindow(0, "Check Window", "input", tbx::WS_POPUP | tbx::WS_VISIBLE, 50, 50, 100, 100,
                                        nullptr);
    tbx::CreatePortAssociation(w, 1);
    lv6test::RunHostLoopUntil([] { return WidgetTitled("input") != nullptr; });
    QWidget* widget = WidgetTitled("input");
    ASSERT_NE(widget, nullptr);
    const QPointF at(10, 20);
    const QPointF global(60, 70);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent move1(QEvent::MouseMove, QPointF(11, 21), QPointF(61, 71), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move2(QEvent::MouseMove, QPointF(12, 22), QPointF(62, 72), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move1);
    QCoreApplication::sendEvent(widget, &move2);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(12, 22), QPointF(62, 72), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &f5);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(widget, &tab);
    widget->close();
    lv6test::RunHostLoopUntil([] { return g_input.size() >= 6; });

    ASSERT_EQ(g_input.size(), 6u);
    EXPECT_EQ(g_input[0].message, tbx::WM_LBUTTONDOWN);
    EXPECT_EQ(tbx::LowWord(g_input[0].lParam), 10);
    EXPECT_EQ(tbx::HighWord(g_input[0].lParam), 20);
    // Two moves in a row arrive as the last one.
    EXPECT_EQ(g_input[1].message, tbx::WM_MOUSEMOVE);
    EXPECT_EQ(tbx::LowWord(g_input[1].lParam), 12);
    EXPECT_EQ(g_input[2].message, tbx::WM_LBUTTONUP);
    EXPECT_EQ(g_input[3].message, tbx::WM_KEYDOWN);
    EXPECT_EQ(g_input[3].wParam, static_cast<tbx::WPARAM>(tbx::VK_F1 + 4));
    EXPECT_EQ(g_input[4].wParam, static_cast<tbx::WPARAM>(tbx::VK_TAB));
    EXPECT_EQ(g_input[5].message, tbx::WM_CLOSE);
    // Closing is the procedure's to decide: this one kept its window.
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(tbx::IsHostWindow(w));

    // A disabled window takes no input: what a press would have queued
    // comes before a message posted after it, which is all there is.
    g_input.clear();
    tbx::EnableHostWindow(w, false);
    QCoreApplication::sendEvent(widget, &press);
    tbx::PostHostMessage(w, tbx::WM_CLOSE, 0, 0);
    lv6test::RunHostLoopUntil([] { return !g_input.empty(); });
    ASSERT_EQ(g_input.size(), 1u);
    EXPECT_EQ(g_input[0].message, tbx::WM_CLOSE);
}

// A disabled window that holds another (the player's backdrop) asks the
// window system to keep it below and never give it the focus; made active
// all the same, it hands the activation to the window it holds.
TEST_F(HostWindowsOnScreen, ADisabledWindowStaysBelowAndHandsTheFocusToTheWindowItHolds) {
    tbx::HWND backdrop = tbx::CreateHostWindow(0, "Check Window", "backdrop",
                                               tbx::WS_POPUP | tbx::WS_VISIBLE | tbx::WS_DISABLED, 0, 0, 300, 200, nullptr);
    tbx::HWND held = tbx::CreateHostWindow(0, "Check Window", "held", tbx::WS_POPUP | tbx::WS_VISIBLE, 100, 50, 80, 60,
                                           backdrop);
    tbx::HWND other = tbx::CreateHostWindow(0, "Check Window", "other", tbx::WS_POPUP | tbx::WS_VISIBLE, 400, 50, 80, 60,
                                            nullptr);
    for (tbx::HWND w : {backdrop, held, other}) tbx::CreatePortAssociation(w, 1);
    QWidget* backdropWidget = nullptr;
    QWidget* heldWidget = nullptr;
    QWidget* otherWidget = nullptr;
    ASSERT_TRUE(lv6test::RunHostLoopUntil([&] {
        backdropWidget = WidgetTitled("backdrop");
        heldWidget = WidgetTitled("held");
        otherWidget = WidgetTitled("other");
        return backdropWidget && heldWidget && otherWidget;
    }));
    const Qt::WindowFlags flags = backdropWidget->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(flags & Qt::WindowStaysOnBottomHint);
    EXPECT_FALSE(heldWidget->windowFlags() & (Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnBottomHint));

    otherWidget->activateWindow();
    ASSERT_TRUE(lv6test::RunHostLoopUntil([&] { return QApplication::activeWindow() == otherWidget; }));
    // What a window manager that ignores the hints does on a click.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(backdropWidget, &activate);
    EXPECT_TRUE(lv6test::RunHostLoopUntil([&] { return QApplication::activeWindow() == heldWidget; }));
    for (tbx::HWND w : {other, held, backdrop}) tbx::DestroyHostWindow(w);
}

std::vector<tbx::WPARAM> g_sizes;

tbx::LRESULT SizeProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    if (message == tbx::WM_SIZE) g_sizes.push_back(wParam);
    return tbx::DefHostWindowProc(window, message, wParam, lParam);
}

// The window system's minimising of a window, and its giving it back, reach
// the window as WM_SIZE; a click on the disabled window that holds a
// minimised one gives that one back and makes it the active one.
TEST_F(HostWindowsOnScreen, AMinimisedWindowIsToldAndAClickOnTheDisabledOneHoldingItGivesItBack) {
    ASSERT_TRUE(RegisterCheckClass("Check Sized", SizeProc));
    tbx::HWND backdrop = tbx::CreateHostWindow(0, "Check Window", "holder",
                                               tbx::WS_POPUP | tbx::WS_VISIBLE | tbx::WS_DISABLED, 0, 0, 300, 200, nullptr);
    tbx::HWND held = tbx::CreateHostWindow(0, "Check Sized", "minimised", tbx::WS_POPUP | tbx::WS_VISIBLE, 100, 50, 80,
                                           60, backdrop);
    for (tbx::HWND w : {backdrop, held}) tbx::CreatePortAssociation(w, 1);
    QWidget* backdropWidget = nullptr;
    QWidget* heldWidget = nullptr;
    ASSERT_TRUE(lv6test::RunHostLoopUntil([&] {
        backdropWidget = WidgetTitled("holder");
        heldWidget = WidgetTitled("minimised");
        return backdropWidget && heldWidget;
    }));
    g_sizes.clear();
    // What the toolkit does when the window manager minimised it.
    heldWidget->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(lv6test::RunHostLoopUntil([] { return !g_sizes.empty(); }));
    EXPECT_EQ(g_sizes, (std::vector<tbx::WPARAM>{tbx::SIZE_MINIMIZED}));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(backdropWidget, &press);
    EXPECT_TRUE(lv6test::RunHostLoopUntil(
        [&] { return !heldWidget->isMinimized() && QApplication::activeWindow() == heldWidget; }));
    EXPECT_EQ(g_sizes, (std::vector<tbx::WPARAM>{tbx::SIZE_MINIMIZED, tbx::SIZE_RESTORED}));
    // The disabled window itself takes no click.
    EXPECT_TRUE(g_input.empty());
    for (tbx::HWND w : {held, backdrop}) tbx::DestroyHostWindow(w);
    EXPECT_TRUE(tbx::UnregisterWindowClass("Check Sized"));
}

// What the input method composes (a dead key and the next) comes as keys
// that typed each character, in Windows-1252; a character it has none for,
// or text still being composed, comes as nothing.
TEST_F(HostWindowsOnScreen, ComposedCharactersComeAsTheKeysThatTypedThem) {
    tbx::HWND w = tbx::CreateHostWindow(0, "Check Window", "composed", tbx::WS_POPUP | tbx::WS_VISIBLE, 50, 50, 100,
                                        100, nullptr);
    tbx::CreatePortAssociation(w, 1);
    lv6test::RunHostLoopUntil([] { return WidgetTitled("composed") != nullptr; });
    QWidget* widget = WidgetTitled("composed");
    ASSERT_NE(widget, nullptr);
    // The input method serves only a widget that asks for it.
    EXPECT_TRUE(widget->testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodEvent composing(QStringLiteral("~"), {});
    QCoreApplication::sendEvent(widget, &composing);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u00f1\u0107\u20ac"));
    QCoreApplication::sendEvent(widget, &composed);
    tbx::PostHostMessage(w, tbx::WM_CLOSE, 0, 0);
    lv6test::RunHostLoopUntil([] { return !g_input.empty() && g_input.back().message == tbx::WM_CLOSE; });
    ASSERT_EQ(g_input.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(g_input[i].message, tbx::WM_KEYDOWN);
        EXPECT_FALSE(tbx::IsNamedKey(g_input[i].lParam));
        EXPECT_EQ(g_input[i].lParam & (tbx::LPARAM{1} << 30), 0);
    }
    EXPECT_EQ(g_input[0].wParam, 0xF1u);
    EXPECT_EQ(g_input[1].wParam, 0x80u);
    tbx::DestroyHostWindow(w);
}

// The second press of a double-click: a press again, unless the window's
// class takes double-clicks.
TEST_F(HostWindowsOnScreen, ADoubleClickComesAsOnlyItsClassAsks) {
    ASSERT_TRUE(RegisterCheckClass("Check Double", CheckProc, true));
    struct Case {
        const char* className;
        std::uint32_t message;
    };
    for (const Case& k : {Case{"Check Window", tbx::WM_LBUTTONDOWN}, Case{"Check Double", tbx::WM_LBUTTONDBLCLK}}) {
        SCOPED_TRACE(k.className);
        const std::string title = std::string("double ") + k.className;
        tbx::HWND w = tbx::CreateHostWindow(0, k.className, title, tbx::WS_POPUP | tbx::WS_VISIBLE, 50, 50, 100, 100,
                                            nullptr);
        tbx::CreatePortAssociation(w, 1);
        lv6test::RunHostLoopUntil([&] { return WidgetTitled(title) != nullptr; });
        QWidget* widget = WidgetTitled(title);
        ASSERT_NE(widget, nullptr);
        g_input.clear();
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(10, 20), QPointF(60, 70), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &twice);
        lv6test::RunHostLoopUntil([] { return !g_input.empty(); });
        ASSERT_EQ(g_input.size(), 1u);
        EXPECT_EQ(g_input[0].hwnd, w);
        EXPECT_EQ(g_input[0].message, k.message);
        EXPECT_EQ(tbx::LowWord(g_input[0].lParam), 10);
        EXPECT_EQ(tbx::HighWord(g_input[0].lParam), 20);
        tbx::DestroyHostWindow(w);
    }
    EXPECT_TRUE(tbx::UnregisterWindowClass("Check Double"));
}

// What the modifier keys read while a key is handled, and once the
// handler has taken newer input in.
struct HeldRead {
    bool shift, control, alt;
    bool operator==(const HeldRead& o) const { return shift == o.shift && control == o.control && alt == o.alt; }
};
// And what the key's own message says was held.
std::vector<HeldRead> g_heldWithKey, g_heldAfterNewerInput, g_flagsOfKey;
QWidget* g_newerInputTo = nullptr;

HeldRead ReadHeld() {
    tbx::UserBackend& user = tbx::User();
    return {user.IsKeyDown(tbx::Key::Shift), user.IsKeyDown(tbx::Key::Control), user.IsKeyDown(tbx::Key::Alt)};
}

tbx::LRESULT HeldProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    if (message != tbx::WM_KEYDOWN) return tbx::DefHostWindowProc(window, message, wParam, lParam);
    g_heldWithKey.push_back(ReadHeld());
    g_flagsOfKey.push_back({(lParam & tbx::kKeyShiftFlag) != 0, (lParam & tbx::kKeyControlFlag) != 0,
                            (lParam & tbx::kKeyAltFlag) != 0});
    if (g_newerInputTo) {
        // A loop of the handler's own takes a move in: from then on the
        // keys are read as they are.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(55, 55), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(g_newerInputTo, &move);
        g_heldAfterNewerInput.push_back(ReadHeld());
    }
    return 0;
}

// A key handled late (Ctrl+minus taken after Ctrl was let go, on a loaded
// machine) reads the modifiers the person held with it, not those of the
// moment it is handled: none is held when these keys are handled.
TEST_F(HostWindowsOnScreen, AKeyHandledLateReadsTheModifiersHeldWithIt) {
    ASSERT_TRUE(RegisterCheckClass("Check Held", HeldProc));
    tbx::HWND w = tbx::CreateHostWindow(0, "Check Held", "held", tbx::WS_POPUP | tbx::WS_VISIBLE, 50, 50, 100, 100,
                                        nullptr);
    lv6test::RunHostLoopUntil([] { return WidgetTitled("held") != nullptr; });
    QWidget* widget = WidgetTitled("held");
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(ReadHeld(), (HeldRead{false, false, false})) << "no key is held here";
    const struct {
        Qt::KeyboardModifiers modifiers;
        HeldRead read;
    } cases[] = {
        {Qt::ControlModifier, {false, true, false}},
        {Qt::ShiftModifier, {true, false, false}},
        {Qt::AltModifier | Qt::ShiftModifier, {true, false, true}},
        {Qt::NoModifier, {false, false, false}},
    };
    for (const bool newerInput : {false, true}) {
        g_heldWithKey.clear();
        g_heldAfterNewerInput.clear();
        g_flagsOfKey.clear();
        g_newerInputTo = newerInput ? widget : nullptr;
        for (const auto& k : cases) {
            QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, k.modifiers, QStringLiteral("-"));
            QCoreApplication::sendEvent(widget, &minus);
        }
        lv6test::RunHostLoopUntil([&] { return g_heldWithKey.size() >= std::size(cases); });
        ASSERT_EQ(g_heldWithKey.size(), std::size(cases));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(testing::Message() << "key " << i << (newerInput ? ", newer input taken in" : ""));
            EXPECT_EQ(g_heldWithKey[i], cases[i].read);
            EXPECT_EQ(g_flagsOfKey[i], cases[i].read);
            if (newerInput) {
                EXPECT_EQ(g_heldAfterNewerInput[i], (HeldRead{false, false, false}));
            }
        }
        // Handled, the keys read as they are.
        EXPECT_EQ(ReadHeld(), (HeldRead{false, false, false}));
    }
    g_newerInputTo = nullptr;
    tbx::DestroyHostWindow(w);
    EXPECT_TRUE(tbx::UnregisterWindowClass("Check Held"));
}

TEST_F(HostWindowsOnScreen, WaitsAreIdleAndWakeForSentMessagesAndStopRequests) {
    tbx::HWND w = tbx::CreateHostWindow(0, "Check Window", "waits", tbx::WS_POPUP | tbx::WS_VISIBLE, 0, 0, 50, 50,
                                        nullptr);
    // Shown and painted: an exposure that came late (a loaded machine)
    // would end the first wait with its paint.
    lv6test::RunHostLoopUntil([] {
        QWidget* widget = WidgetTitled("waits");
        return widget && widget->windowHandle() && widget->windowHandle()->isExposed();
    });

    // Nothing happens: the wait lasts and costs no processor time.
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    QElapsedTimer elapsed;
    elapsed.start();
    tbx::WaitForHostEvent(400);
    const qint64 waited = elapsed.elapsed();
    ::getrusage(RUSAGE_SELF, &after);
    const double cpu = (after.ru_utime.tv_sec - before.ru_utime.tv_sec) * 1000.0 +
                       (after.ru_utime.tv_usec - before.ru_utime.tv_usec) / 1000.0 +
                       (after.ru_stime.tv_sec - before.ru_stime.tv_sec) * 1000.0 +
                       (after.ru_stime.tv_usec - before.ru_stime.tv_usec) / 1000.0;
    EXPECT_GE(waited, 350);
    EXPECT_LT(cpu, 200.0);

    // A sent message is served inside a loop of the toolkit's own (a
    // message box), and it ends a wait.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    int served = 0;
    tbx::SetSentMessageService(
        [&] {
            char byte;
            while (::read(fds[0], &byte, 1) == 1) ++served;
        },
        fds[0]);
    QEventLoop box;
    QTimer::singleShot(50, [&] { EXPECT_EQ(::write(fds[1], "x", 1), 1); });
    // A deadline for a loop that is never served; served, it ends at once.
    QTimer::singleShot(30000, &box, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (served) box.quit();
    });
    poll.start(10);
    box.exec();
    EXPECT_EQ(served, 1);

    // A wait of two minutes that the message ends before their time.
    QTimer::singleShot(50, [&] { EXPECT_EQ(::write(fds[1], "x", 1), 1); });
    elapsed.start();
    tbx::WaitForHostEvent(120000);
    EXPECT_LT(elapsed.elapsed(), 120000);
    EXPECT_EQ(served, 2);
    tbx::SetSentMessageService({}, -1);
    ::close(fds[0]);
    ::close(fds[1]);

    // A stop request in the middle of a wait: WM_CLOSE at once.
    tbx::PostCloseOnTerminationRequest(w);
    QTimer::singleShot(50, [] { ::raise(SIGTERM); });
    elapsed.start();
    tbx::WaitForHostEvent(120000);
    EXPECT_LT(elapsed.elapsed(), 120000);
    tbx::MSG m;
    ASSERT_TRUE(tbx::PeekHostMessage(&m, true));
    EXPECT_EQ(m.hwnd, w);
    EXPECT_EQ(m.message, tbx::WM_CLOSE);
    tbx::PostCloseOnTerminationRequest(nullptr);
}

}  // namespace

// Each modal loop of the window system, run until it answers: true when
// it ended as cancelled.
struct ModalCase {
    const char* name;
    std::function<bool()> run;
};

TEST_F(HostWindowsOnScreen, AStopRequestEndsEveryModalLoopAsCancelledAndNoneOpensAfterIt) {
    // The compression dialog is the program's own once its user is.
    tbx::ScopedUserBackend qtUser(tbx::QtUser());
    const std::vector<ModalCase> cases = {
        {"message box",
         [] {
             tbx::MessageBoxRequest box;
             box.text = "Stop me";
             box.buttons = tbx::MessageButtons::OkCancel;
             return tbx::QtUser().ShowMessageBox(box) == tbx::kAnswerCancel;
         }},
        {"open dialog", [] { return !tbx::QtDialogs().Run(tbx::FileDialogRequest{}).has_value(); }},
        {"popup menu",
         [] {
             tbx::PopupMenuRequest menu;
             menu.entries = {tbx::MenuEntry{tbx::MenuEntryKind::Item, "One", 1, {}}};
             menu.where = tbx::Point{100, 100};
             return tbx::QtPopupMenus().Track(menu) == 0;
         }},
        {"compression dialog", [] { return !tbx::CompressionDialogs().Run(tbx::CompressionSettings{}).has_value(); }},
    };
    // Runs the loop with a watchdog that answers it some other way after
    // a long while; true when the loop ended before that, as cancelled.
    const auto endsCancelled = [](const ModalCase& c) {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        bool barked = false;
        QObject::connect(&watchdog, &QTimer::timeout, [&barked] {
            barked = true;
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->done(QDialog::Accepted);
        });
        watchdog.start(30000);
        const bool cancelled = c.run();
        watchdog.stop();
        return cancelled && !barked;
    };
    for (const ModalCase& c : cases) {
        SCOPED_TRACE(c.name);
        tbx::WatchStopRequests(true);
        bool raised = false;
        QTimer::singleShot(100, [&raised] {
            raised = true;
            ::raise(SIGTERM);
        });
        EXPECT_TRUE(endsCancelled(c));
        EXPECT_TRUE(raised) << "ended before the request came";
        EXPECT_TRUE(tbx::StopRequested());
        // Asked again while the program ends: answered at once.
        bool shown = false;
        QTimer::singleShot(0, [&shown] { shown = QApplication::activeModalWidget() || QApplication::activePopupWidget(); });
        EXPECT_TRUE(endsCancelled(c));
        lv6test::RunHostLoopFor(20);
        EXPECT_FALSE(shown);
        tbx::WatchStopRequests(false);
        EXPECT_FALSE(tbx::StopRequested());
        lv6test::RunHostLoopFor(50);
    }
}

int main(int argc, char** argv) { return lv6test::RunQtChecks(argc, argv, g_pictures); }
