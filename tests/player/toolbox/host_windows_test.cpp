// The host windows without a window system: the queue, paint, geometry,
// ports, waits, the sent-message service and the termination request.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <thread>
#include <vector>

#include "player/toolbox/clock.h"
#include "player/toolbox/forced_end.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"
#include "support/player/temp_dir.h"

namespace host_windows_test {
namespace {

using tbx::HWND;
using tbx::MakeRect;

struct Received {
    HWND window;
    std::uint32_t message;
    tbx::WPARAM wParam;
    tbx::LPARAM lParam;
    tbx::Rect paintRect;  // WM_PAINT: what BeginHostPaint gave
    bool erased = false;
};

std::vector<Received> g_received;
// When set, WM_PAINT is left unanswered (the update region stays).
bool g_ignorePaint = false;
tbx::LRESULT g_createAnswer = 0;

tbx::LRESULT RecordingProc(HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    Received r{window, message, wParam, lParam, {}, false};
    if (message == tbx::WM_CREATE) {
        g_received.push_back(r);
        return g_createAnswer;
    }
    if (message == tbx::WM_PAINT && g_ignorePaint) {
        g_received.push_back(r);
        return 0;
    }
    if (message == tbx::WM_PAINT) {
        tbx::PaintInfo paint;
        tbx::BeginHostPaint(window, &paint);
        tbx::EndHostPaint(window, paint);
        r.paintRect = paint.paintRect;
        r.erased = paint.erase;
        g_received.push_back(r);
        return 0;
    }
    g_received.push_back(r);
    return tbx::DefHostWindowProc(window, message, wParam, lParam);
}

std::vector<std::uint32_t> MessagesOf(HWND window) {
    std::vector<std::uint32_t> out;
    for (const Received& r : g_received)
        if (r.window == window) out.push_back(r.message);
    return out;
}

class HostWindows : public ::testing::Test {
protected:
    HostWindows() : clockScope_(clock), userScope_(user) {
        tbx::ResetHostWindows();
        g_received.clear();
        g_ignorePaint = false;
        g_createAnswer = 0;
        tbx::WindowClass c;
        c.name = "Test Window";
        c.procedure = RecordingProc;
        c.background = tbx::RGBColor{0, 0, 65535};
        EXPECT_TRUE(tbx::RegisterWindowClass(c));
    }
    ~HostWindows() override { tbx::ResetHostWindows(); }

    HWND Popup(int x = 100, int y = 50, int width = 200, int height = 150, HWND parent = nullptr,
               std::uint32_t style = tbx::WS_POPUP | tbx::WS_VISIBLE) {
        return tbx::CreateHostWindow(0, "Test Window", "", style, x, y, width, height, parent);
    }

    // Takes and dispatches every message; answers what was taken.
    std::vector<tbx::MSG> Drain() {
        std::vector<tbx::MSG> taken;
        tbx::MSG m;
        while (taken.size() < 100 && tbx::PeekHostMessage(&m, true)) {
            taken.push_back(m);
            tbx::DispatchHostMessage(m);
        }
        return taken;
    }

    tbx::FakeClock clock{5000};
    tbx::ScriptedUser user;

private:
    tbx::ScopedClock clockScope_;
    tbx::ScopedUserBackend userScope_;
};

TEST_F(HostWindows, PostedMessagesComeInOrderAndPaintOnlyWhenNothingIsPosted) {
    user.pointer = tbx::Point{300, 200};
    HWND w = Popup();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(MessagesOf(w), std::vector<std::uint32_t>{tbx::WM_CREATE});
    // Shown: its whole client waits to be painted, behind what is posted.
    tbx::PostHostMessage(w, tbx::WM_LBUTTONDOWN, 1, tbx::MakeLParam(10, 20));
    clock.Advance(7);
    tbx::PostThreadMessage(tbx::WM_USER + 5, 3, 4);
    tbx::PostHostMessage(w, tbx::WM_KEYDOWN, tbx::VK_ESCAPE, 1);
    EXPECT_EQ(tbx::PendingHostMessages(), 3u);

    tbx::MSG m;
    ASSERT_TRUE(tbx::PeekHostMessage(&m, false));  // looked at, left there
    EXPECT_EQ(m.message, tbx::WM_LBUTTONDOWN);
    EXPECT_EQ(tbx::PendingHostMessages(), 3u);

    const std::vector<tbx::MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[0].hwnd, w);
    EXPECT_EQ(taken[0].message, tbx::WM_LBUTTONDOWN);
    EXPECT_EQ(tbx::LowWord(taken[0].lParam), 10);
    EXPECT_EQ(tbx::HighWord(taken[0].lParam), 20);
    EXPECT_EQ(taken[0].time, 5000u);
    EXPECT_EQ(taken[0].pt, (tbx::Point{300, 200}));
    EXPECT_EQ(taken[1].hwnd, nullptr);
    EXPECT_EQ(taken[1].message, tbx::WM_USER + 5);
    EXPECT_EQ(taken[1].time, 5007u);
    EXPECT_EQ(taken[2].message, tbx::WM_KEYDOWN);
    EXPECT_EQ(taken[3].hwnd, w);
    EXPECT_EQ(taken[3].message, tbx::WM_PAINT);

    // The thread message reached no procedure; the paint validated.
    EXPECT_EQ(MessagesOf(w), (std::vector<std::uint32_t>{tbx::WM_CREATE, tbx::WM_LBUTTONDOWN, tbx::WM_KEYDOWN, tbx::WM_PAINT}));
    EXPECT_EQ(g_received.back().paintRect, MakeRect(0, 0, 200, 150));
    EXPECT_TRUE(g_received.back().erased);
    EXPECT_FALSE(tbx::PeekHostMessage(&m, true));
    EXPECT_EQ(tbx::DispatchHostMessage(tbx::MSG{}), 0);
}

TEST_F(HostWindows, HiddenWindowsAreNotPaintedAndUpdateSendsThePaintAtOnce) {
    HWND w = Popup(0, 0, 100, 100, nullptr, tbx::WS_POPUP);
    tbx::InvalidateHostRect(w, nullptr, false);
    tbx::MSG m;
    EXPECT_FALSE(tbx::PeekHostMessage(&m, true));
    tbx::UpdateHostWindow(w);
    EXPECT_EQ(MessagesOf(w), std::vector<std::uint32_t>{tbx::WM_CREATE});

    tbx::ShowHostWindow(w, tbx::SW_SHOWNORMAL);
    EXPECT_TRUE(tbx::IsHostWindowVisible(w));
    EXPECT_TRUE(tbx::HostWindowStyle(w) & tbx::WS_VISIBLE);
    tbx::UpdateHostWindow(w);
    EXPECT_EQ(MessagesOf(w), (std::vector<std::uint32_t>{tbx::WM_CREATE, tbx::WM_PAINT}));
    EXPECT_EQ(tbx::HostUpdateBounds(w), tbx::Rect{});
    EXPECT_FALSE(tbx::PeekHostMessage(&m, true));

    // A procedure that leaves its update region gets the paint again.
    g_ignorePaint = true;
    tbx::InvalidateHostRect(w, nullptr, false);
    EXPECT_EQ(Drain().size(), 100u);
}

TEST_F(HostWindows, CloseDestroysTheWindowItsPortAndWhatWasPostedToIt) {
    const int regions = tbx::LiveRegionCount();
    HWND owner = Popup();
    HWND owned = Popup(10, 10, 50, 50, owner);
    HWND other = Popup(300, 300, 50, 50);
    tbx::GrafPtr port = tbx::CreatePortAssociation(owner, 1);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(tbx::CreatePortAssociation(owner, 1), port);
    EXPECT_EQ(tbx::GetHostWindowOfPort(port), owner);
    EXPECT_EQ(tbx::HostWindowParent(owned), owner);
    Drain();
    g_received.clear();

    tbx::PostHostMessage(owner, tbx::WM_CLOSE, 0, 0);
    tbx::PostHostMessage(owner, tbx::WM_KEYDOWN, 'A', 0);
    tbx::PostHostMessage(other, tbx::WM_KEYDOWN, 'B', 0);
    tbx::PostHostMessage(owned, tbx::WM_KEYDOWN, 'C', 0);
    const std::vector<tbx::MSG> taken = Drain();
    // The close (default handling) took the owner and the window it owned
    // with it, the owned one first; only the other window's key is left.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].hwnd, other);
    EXPECT_FALSE(tbx::IsHostWindow(owner));
    EXPECT_FALSE(tbx::IsHostWindow(owned));
    EXPECT_TRUE(tbx::IsHostWindow(other));
    ASSERT_GE(g_received.size(), 3u);
    EXPECT_EQ(g_received[0].message, tbx::WM_CLOSE);
    EXPECT_EQ(g_received[1].window, owned);
    EXPECT_EQ(g_received[1].message, tbx::WM_DESTROY);
    EXPECT_EQ(g_received[2].window, owner);
    EXPECT_EQ(g_received[2].message, tbx::WM_DESTROY);
    EXPECT_FALSE(tbx::PostHostMessage(owner, tbx::WM_USER, 0, 0));
    EXPECT_EQ(tbx::SendHostMessage(owner, tbx::WM_USER, 0, 0), 0);
    EXPECT_FALSE(tbx::DestroyHostWindow(owner));
    EXPECT_EQ(tbx::GetNativeWindowPort(owner), nullptr);
    // The port went with its window (its regions are freed).
    EXPECT_TRUE(tbx::DestroyHostWindow(other));
    EXPECT_EQ(tbx::LiveRegionCount(), regions);
}

TEST_F(HostWindows, ClassesAreFoundByNameAndOutliveNoWindow) {
    tbx::WindowClass again;
    again.name = "TEST WINDOW";
    again.procedure = RecordingProc;
    EXPECT_FALSE(tbx::RegisterWindowClass(again));  // the name is taken, whatever its case
    tbx::WindowClass none;
    none.name = "No Procedure";
    EXPECT_FALSE(tbx::RegisterWindowClass(none));
    EXPECT_EQ(tbx::CreateHostWindow(0, "Unknown", "", tbx::WS_POPUP, 0, 0, 10, 10, nullptr), nullptr);

    HWND w = tbx::CreateHostWindow(0, "test window", "Lecteur \xE9t\xE9", tbx::WS_POPUP, 0, 0, 10, 10, nullptr);
    EXPECT_EQ(tbx::FindHostWindow("Test Window", "Lecteur \xE9t\xE9"), w);
    EXPECT_EQ(tbx::FindHostWindow("Test Window", "lecteur \xE9t\xE9"), nullptr);
    EXPECT_EQ(tbx::HostWindowTitle(w), "Lecteur \xE9t\xE9");
    EXPECT_EQ(tbx::HostWindowClassName(w), "Test Window");
    EXPECT_FALSE(tbx::UnregisterWindowClass("Test Window"));
    tbx::DestroyHostWindow(w);
    EXPECT_TRUE(tbx::UnregisterWindowClass("Test Window"));
    EXPECT_FALSE(tbx::UnregisterWindowClass("Test Window"));

    // A procedure refusing its creation leaves no window.
    EXPECT_TRUE(tbx::RegisterWindowClass(again));
    g_createAnswer = -1;
    EXPECT_EQ(tbx::CreateHostWindow(0, "TEST WINDOW", "x", tbx::WS_POPUP, 0, 0, 10, 10, nullptr), nullptr);
    EXPECT_EQ(tbx::FindHostWindow("", "x"), nullptr);
}

tbx::LRESULT SizableProc(HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    if (message == tbx::WM_GETMINMAXINFO) {
        reinterpret_cast<tbx::MinMaxInfo*>(lParam)->minTrackSize = tbx::Point{200, 200};
        return 1;
    }
    return tbx::DefHostWindowProc(window, message, wParam, lParam);
}

TEST_F(HostWindows, ASizableWindowIsMadeAtLeastAsLargeAsItsProcedureAsks) {
    tbx::WindowClass c;
    c.name = "Sizable";
    c.procedure = SizableProc;
    ASSERT_TRUE(tbx::RegisterWindowClass(c));
    HWND sizable = tbx::CreateHostWindow(tbx::WS_EX_TOOLWINDOW, "Sizable", "Debug", tbx::WS_THICKFRAME, 0, 0, 188, 200,
                                         nullptr);
    EXPECT_EQ(tbx::GetHostWindowRect(sizable), MakeRect(0, 0, 200, 200));
    // Only a window the person may size asks.
    HWND fixed = tbx::CreateHostWindow(0, "Sizable", "", tbx::WS_CAPTION, 0, 0, 188, 150, nullptr);
    EXPECT_EQ(tbx::GetHostWindowRect(fixed), MakeRect(0, 0, 188, 150));
}

struct FrameCase {
    std::uint32_t style;
    tbx::Rect frame;   // left, top, right, bottom through MakeRect
    tbx::Rect client;  // on the screen
};

TEST_F(HostWindows, ClientAreaOfCaptionedAndPopupWindows) {
    user.screen.width = 1280;
    user.screen.height = 1024;
    EXPECT_EQ(tbx::GetSystemMetrics(tbx::SM_CXSCREEN), 1280);
    EXPECT_EQ(tbx::GetSystemMetrics(tbx::SM_CYSCREEN), 1024);
    EXPECT_EQ(tbx::GetSystemMetrics(tbx::SM_CXBORDER), 1);
    EXPECT_EQ(tbx::GetSystemMetrics(tbx::SM_CYBORDER), 1);
    EXPECT_EQ(tbx::GetSystemMetrics(tbx::SM_CYCAPTION), 19);

    const FrameCase cases[] = {
        {tbx::WS_POPUP, MakeRect(192, 144, 832, 624), MakeRect(192, 144, 832, 624)},
        {tbx::WS_CAPTION | tbx::WS_SYSMENU | tbx::WS_MINIMIZEBOX, MakeRect(192, 144, 834, 644),
         MakeRect(193, 164, 833, 644)},
        // An overlapped window (no popup) always has its caption.
        {tbx::WS_THICKFRAME, MakeRect(0, 0, 188, 200), MakeRect(1, 20, 187, 200)},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.style);
        HWND w = tbx::CreateHostWindow(0, "Test Window", "", c.style, c.frame.left, c.frame.top,
                                       c.frame.right - c.frame.left, c.frame.bottom - c.frame.top, nullptr);
        EXPECT_EQ(tbx::GetHostWindowRect(w), c.frame);
        EXPECT_EQ(tbx::GetHostClientScreenRect(w), c.client);
        EXPECT_EQ(tbx::GetHostClientRect(w),
                  MakeRect(0, 0, c.client.right - c.client.left, c.client.bottom - c.client.top));
        // The port is the client: its size, its place, the class brush.
        tbx::GrafPtr port = tbx::CreatePortAssociation(w, 1);
        EXPECT_TRUE(port->isWindow);
        EXPECT_EQ(port->portRect, tbx::GetHostClientRect(w));
        EXPECT_EQ(port->position, (tbx::Point{c.client.top, c.client.left}));
        ASSERT_NE(port->pixMap, nullptr);
        EXPECT_EQ(port->pixMap->pixelSize, 32);
        EXPECT_EQ(tbx::ReadPixel(port->pixMap, 3, 3), 0xFF0000FFu);
        tbx::DestroyHostWindow(w);
    }
}

TEST_F(HostWindows, MovesReachThePortAndThePortsMovesTheWindow) {
    HWND w = tbx::CreateHostWindow(0, "Test Window", "", tbx::WS_CAPTION | tbx::WS_VISIBLE, 100, 100, 202, 170, nullptr);
    tbx::GrafPtr port = tbx::CreatePortAssociation(w, 1);
    Drain();
    g_received.clear();
    tbx::WritePixel(port->pixMap, 5, 5, 0xFFFF0000u);

    // Placed elsewhere at the same size: the port follows, nothing to paint.
    ASSERT_TRUE(tbx::MoveHostWindow(w, 10, 20, 202, 170, true));
    EXPECT_EQ(port->position, (tbx::Point{40, 11}));
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(tbx::HostUpdateBounds(w), tbx::Rect{});

    // A new size: WM_SIZE with the client's, new pixels of that size in the
    // class brush, the whole client to paint.
    ASSERT_TRUE(tbx::MoveHostWindow(w, 10, 20, 302, 220, true));
    ASSERT_EQ(MessagesOf(w), std::vector<std::uint32_t>{tbx::WM_SIZE});
    EXPECT_EQ(tbx::LowWord(g_received[0].lParam), 300);
    EXPECT_EQ(tbx::HighWord(g_received[0].lParam), 200);
    EXPECT_EQ(port->portRect, MakeRect(0, 0, 300, 200));
    EXPECT_EQ(tbx::ReadPixel(port->pixMap, 299, 199), 0xFF0000FFu);
    EXPECT_EQ(tbx::HostUpdateBounds(w), MakeRect(0, 0, 300, 200));

    // The drawing layer moves the content: the frame goes around it.
    tbx::MoveWindow(port, 0, 0);
    EXPECT_EQ(tbx::GetHostWindowRect(w), MakeRect(-1, -20, 301, 200));
    EXPECT_EQ(tbx::GetHostClientScreenRect(w), MakeRect(0, 0, 300, 200));
}

TEST_F(HostWindows, AnInvalidatedPortAsksForPaintWithItsRectangle) {
    HWND w = Popup(40, 30, 200, 150);
    tbx::GrafPtr port = tbx::CreatePortAssociation(w, 1);
    Drain();
    g_received.clear();

    // The engine draws outside paint, then says what needs it again.
    tbx::FillPixMap(port->pixMap, 0xFFFF0000u);
    tbx::InvalRect(port, MakeRect(10, 10, 50, 40));
    tbx::InvalRect(port, MakeRect(30, 20, 60, 45));
    EXPECT_EQ(tbx::HostUpdateBounds(w), MakeRect(10, 10, 60, 45));
    Drain();
    ASSERT_EQ(MessagesOf(w), std::vector<std::uint32_t>{tbx::WM_PAINT});
    EXPECT_EQ(g_received[0].paintRect, MakeRect(10, 10, 60, 45));
    EXPECT_FALSE(g_received[0].erased);
    EXPECT_TRUE(tbx::EmptyRgn(port->updateRgn));
    EXPECT_EQ(tbx::ReadPixel(port->pixMap, 20, 20), 0xFFFF0000u);  // not erased

    // Invalidated with erase: the update region (only) gets the class brush.
    g_received.clear();
    const tbx::Rect r = MakeRect(100, 100, 120, 110);
    tbx::InvalidateHostRect(w, &r, true);
    Drain();
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_TRUE(g_received[0].erased);
    EXPECT_EQ(tbx::ReadPixel(port->pixMap, 105, 105), 0xFF0000FFu);
    EXPECT_EQ(tbx::ReadPixel(port->pixMap, 125, 105), 0xFFFF0000u);

    // Validation takes a part back.
    tbx::InvalRect(port, MakeRect(0, 0, 100, 100));
    const tbx::Rect top = MakeRect(0, 0, 100, 50);
    tbx::ValidateHostRect(w, &top);
    EXPECT_EQ(tbx::HostUpdateBounds(w), MakeRect(0, 50, 100, 100));
    tbx::ValidateHostRect(w, nullptr);
    tbx::MSG m;
    EXPECT_FALSE(tbx::PeekHostMessage(&m, true));

    // Without its port the window keeps what waits itself.
    tbx::InvalRect(port, MakeRect(1, 2, 3, 4));
    tbx::DestroyPortAssociation(port);
    EXPECT_EQ(tbx::GetNativeWindowPort(w), nullptr);
    EXPECT_EQ(tbx::HostUpdateBounds(w), MakeRect(1, 2, 3, 4));
}

TEST_F(HostWindows, WindowSystemEventsServePaintAndLeaveInputQueued) {
    HWND a = Popup(0, 0, 100, 100);
    HWND b = Popup(200, 0, 100, 100);
    tbx::PostHostMessage(a, tbx::WM_LBUTTONDOWN, 1, tbx::MakeLParam(5, 5));
    tbx::PostHostMessage(b, tbx::WM_KEYDOWN, 'K', 1);
    tbx::PostHostMessage(a, tbx::WM_USER + 100, 0, 0);
    tbx::PostThreadMessage(tbx::WM_TIMER, 0, 0);

    tbx::ProcessWindowSystemEvents();
    EXPECT_EQ(MessagesOf(a), (std::vector<std::uint32_t>{tbx::WM_CREATE, tbx::WM_PAINT}));
    EXPECT_EQ(MessagesOf(b), (std::vector<std::uint32_t>{tbx::WM_CREATE, tbx::WM_PAINT}));
    EXPECT_EQ(tbx::PendingHostMessages(), 4u);
    const std::vector<tbx::MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[0].message, tbx::WM_LBUTTONDOWN);
    EXPECT_EQ(taken[1].message, tbx::WM_KEYDOWN);
    EXPECT_EQ(taken[2].message, tbx::WM_USER + 100);
    EXPECT_EQ(taken[3].message, tbx::WM_TIMER);

    // A window that never validates is painted once per call, not forever.
    g_ignorePaint = true;
    g_received.clear();
    tbx::InvalidateHostRect(a, nullptr, false);
    tbx::ProcessWindowSystemEvents();
    EXPECT_EQ(MessagesOf(a), std::vector<std::uint32_t>{tbx::WM_PAINT});
}

TEST_F(HostWindows, WaitOnTheFakeClockNeverPassesTheTimeAndEndsAtOnceWhenSomethingWaits) {
    HWND w = Popup();
    // The first paint waits: no time passes.
    const std::int64_t start = clock.MonotonicMilliseconds();
    tbx::WaitForHostEvent(500);
    EXPECT_EQ(clock.MonotonicMilliseconds(), start);
    Drain();

    tbx::WaitForHostEvent(17);
    EXPECT_EQ(clock.MonotonicMilliseconds(), start + 17);
    tbx::WaitForHostEvent(0);
    EXPECT_EQ(clock.MonotonicMilliseconds(), start + 17);

    tbx::PostHostMessage(w, tbx::WM_MOUSEMOVE, 0, 0);
    tbx::WaitForHostEvent(1000);
    EXPECT_EQ(clock.MonotonicMilliseconds(), start + 17);
    Drain();
    tbx::PostThreadMessage(tbx::WM_USER, 0, 0);
    tbx::WaitForHostEvent(1000);
    EXPECT_EQ(clock.MonotonicMilliseconds(), start + 17);
}

// A descriptor the service empties, as the child channel accepts its peer.
class ServicePipe {
public:
    ServicePipe() { EXPECT_EQ(::pipe2(fds_, O_NONBLOCK | O_CLOEXEC), 0); }
    ~ServicePipe() {
        tbx::SetSentMessageService({}, -1);
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    void Install() {
        tbx::SetSentMessageService(
            [this] {
                char byte;
                while (::read(fds_[0], &byte, 1) == 1) ++served;
                ++calls;
            },
            fds_[0]);
    }
    void Send() { EXPECT_EQ(::write(fds_[1], "x", 1), 1); }
    int served = 0;
    int calls = 0;

private:
    int fds_[2] = {-1, -1};
};

TEST_F(HostWindows, SentMessagesAreServedWhereMessagesAreLookedAtOrWaitedFor) {
    ServicePipe pipe;
    pipe.Install();
    tbx::MSG m;
    EXPECT_FALSE(tbx::PeekHostMessage(&m, true));
    EXPECT_EQ(pipe.calls, 0);  // nothing to read: not called
    pipe.Send();
    EXPECT_FALSE(tbx::PeekHostMessage(&m, true));
    EXPECT_EQ(pipe.served, 1);

    // A sent message ends a wait at once.
    const std::int64_t start = clock.MonotonicMilliseconds();
    pipe.Send();
    tbx::WaitForHostEvent(1000);
    EXPECT_EQ(pipe.served, 2);
    EXPECT_EQ(clock.MonotonicMilliseconds(), start);

    // A service without descriptor runs at every look.
    int looks = 0;
    tbx::SetSentMessageService([&] { ++looks; }, -1);
    tbx::PeekHostMessage(&m, true);
    tbx::PeekHostMessage(&m, false);
    EXPECT_EQ(looks, 2);
}

TEST_F(HostWindows, ARealWaitWakesForASentMessage) {
    tbx::SetClock(nullptr);  // the system clock: the wait sleeps in poll()
    ServicePipe pipe;
    pipe.Install();
    const auto start = std::chrono::steady_clock::now();
    std::thread sender([&pipe] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        pipe.Send();
    });
    // Two minutes, which the event ends before their time.
    tbx::WaitForHostEvent(120000);
    const auto waited = std::chrono::steady_clock::now() - start;
    sender.join();
    EXPECT_EQ(pipe.served, 1);
    EXPECT_LT(waited, std::chrono::minutes(2));
}

struct SignalCase {
    int signal;
    const char* name;
};

int g_testHandlerCalls = 0;
void TestHandler(int) { ++g_testHandlerCalls; }

TEST_F(HostWindows, TerminationSignalsPostCloseToTheWatchedWindow) {
    struct sigaction mine {};
    mine.sa_handler = TestHandler;
    sigemptyset(&mine.sa_mask);
    struct sigaction savedTerm {}, savedHup {};
    ::sigaction(SIGTERM, &mine, &savedTerm);
    ::sigaction(SIGHUP, &mine, &savedHup);

    HWND w = Popup();
    Drain();
    tbx::PostCloseOnTerminationRequest(w);
    for (const SignalCase& c : {SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(c.name);
        g_received.clear();
        ::raise(c.signal);
        tbx::MSG m;
        ASSERT_TRUE(tbx::PeekHostMessage(&m, true));
        EXPECT_EQ(m.hwnd, w);
        EXPECT_EQ(m.message, tbx::WM_CLOSE);
        EXPECT_FALSE(tbx::PeekHostMessage(&m, true));
        EXPECT_TRUE(tbx::IsHostWindow(w));  // only asked to close
    }
    // A wait ends for it too, without the time passing.
    const std::int64_t start = clock.MonotonicMilliseconds();
    ::raise(SIGTERM);
    tbx::WaitForHostEvent(1000);
    EXPECT_EQ(clock.MonotonicMilliseconds(), start);
    EXPECT_EQ(tbx::PendingHostMessages(), 1u);
    EXPECT_EQ(g_testHandlerCalls, 0);

    // Not watching any more: the earlier handlers are back.
    tbx::PostCloseOnTerminationRequest(nullptr);
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, TestHandler);
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, TestHandler);
    ::raise(SIGHUP);
    EXPECT_EQ(g_testHandlerCalls, 1);

    // The watched window's end ends the watch as well.
    tbx::PostCloseOnTerminationRequest(w);
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_NE(now.sa_handler, TestHandler);
    tbx::DestroyHostWindow(w);
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, TestHandler);

    ::sigaction(SIGTERM, &savedTerm, nullptr);
    ::sigaction(SIGHUP, &savedHup, nullptr);
}

TEST_F(HostWindows, ARealWaitWakesForATerminationSignal) {
    tbx::SetClock(nullptr);
    HWND w = Popup();
    Drain();
    tbx::PostCloseOnTerminationRequest(w);
    const auto start = std::chrono::steady_clock::now();
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ::kill(::getpid(), SIGTERM);
    });
    // Two minutes, which the event ends before their time.
    tbx::WaitForHostEvent(120000);
    const auto waited = std::chrono::steady_clock::now() - start;
    stopper.join();
    EXPECT_LT(waited, std::chrono::minutes(2));
    tbx::MSG m;
    ASSERT_TRUE(tbx::PeekHostMessage(&m, true));
    EXPECT_EQ(m.message, tbx::WM_CLOSE);
    tbx::PostCloseOnTerminationRequest(nullptr);
}

// What the layer asks of a backend.
struct RecordingBackend final : tbx::HostBackend {
    void WindowCreated(HWND w) override { log.push_back({"created", w, 0}); }
    void WindowDestroyed(HWND w) override { log.push_back({"destroyed", w, 0}); }
    void WindowChanged(HWND w) override { log.push_back({"changed", w, 0}); }
    void ShowPixels(HWND w, const tbx::Rect& r) override {
        log.push_back({"show", w, 0});
        shown = r;
    }
    void PumpEvents(int ms) override {
        log.push_back({"pump", nullptr, ms});
        if (inputOnPump) tbx::PostHostMessage(inputOnPump, tbx::WM_MOUSEMOVE, 0, 0);
        inputOnPump = nullptr;
    }
    void EndModalLoops() override { log.push_back({"end modal loops", nullptr, 0}); }
    struct Call {
        std::string what;
        HWND window;
        int ms;
        friend bool operator==(const Call&, const Call&) = default;
    };
    int Count(const std::string& what) const {
        int n = 0;
        for (const Call& c : log) n += c.what == what;
        return n;
    }
    std::vector<Call> log;
    tbx::Rect shown;
    HWND inputOnPump = nullptr;
};

TEST_F(HostWindows, ABackendSeesTheWindowsAndIsPumpedBeforeEveryLook) {
    RecordingBackend backend;
    struct Uninstall {
        ~Uninstall() { tbx::SetHostBackend(nullptr); }
    } uninstall;
    tbx::SetHostBackend(&backend);
    tbx::WindowClass c;
    c.name = "Test Window";
    c.procedure = RecordingProc;
    EXPECT_FALSE(tbx::RegisterWindowClass(c));  // the backend's arrival kept the class
    HWND w = Popup();
    ASSERT_GE(backend.log.size(), 2u);
    EXPECT_EQ(backend.log[0], (RecordingBackend::Call{"created", w, 0}));
    EXPECT_EQ(backend.log.back(), (RecordingBackend::Call{"changed", w, 0}));  // shown

    // The paint's end shows the pixels; input arrives while the queue looks.
    Drain();
    EXPECT_EQ(backend.shown, MakeRect(0, 0, 200, 150));
    backend.log.clear();
    backend.inputOnPump = w;
    tbx::MSG m;
    ASSERT_TRUE(tbx::PeekHostMessage(&m, true));
    EXPECT_EQ(m.message, tbx::WM_MOUSEMOVE);
    EXPECT_EQ(backend.log.front(), (RecordingBackend::Call{"pump", nullptr, 0}));

    // A wait is the backend's, bounded by the time.
    backend.log.clear();
    tbx::WaitForHostEvent(40);
    EXPECT_EQ(backend.log, (std::vector<RecordingBackend::Call>{{"pump", nullptr, 40}}));

    backend.log.clear();
    tbx::SetHostWindowTitle(w, "t");
    tbx::EnableHostWindow(w, false);
    tbx::SetHostWindowTopmost(w, true);
    EXPECT_EQ(backend.Count("changed"), 3);
    EXPECT_TRUE(tbx::HostWindowStyle(w) & tbx::WS_DISABLED);
    EXPECT_TRUE(tbx::HostWindowExStyle(w) & tbx::WS_EX_TOPMOST);

    // Leaving the backend drops every window.
    tbx::SetHostBackend(nullptr);
    EXPECT_EQ(backend.Count("destroyed"), 1);
    EXPECT_FALSE(tbx::IsHostWindow(w));
}

// The stop signals' handlers as the test left them: its own.
class OwnStopHandlers {
public:
    OwnStopHandlers() {
        struct sigaction mine {};
        mine.sa_handler = TestHandler;
        sigemptyset(&mine.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &mine, &saved_[i]);
        g_testHandlerCalls = 0;
    }
    ~OwnStopHandlers() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &saved_[i], nullptr);
    }
    static bool Ours(int signal) {
        struct sigaction now {};
        ::sigaction(signal, nullptr, &now);
        return now.sa_handler == TestHandler;
    }
    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

private:
    struct sigaction saved_[3] {};
};

// The backend installed for the test; at its end, the backend taken away
// and the stop requests no longer watched.
class BackendWhileStopsWatched {
public:
    explicit BackendWhileStopsWatched(tbx::HostBackend& backend) { tbx::SetHostBackend(&backend); }
    ~BackendWhileStopsWatched() {
        tbx::WatchStopRequests(false);
        tbx::SetHostBackend(nullptr);
    }
    BackendWhileStopsWatched(const BackendWhileStopsWatched&) = delete;
    BackendWhileStopsWatched& operator=(const BackendWhileStopsWatched&) = delete;
};

TEST_F(HostWindows, StopRequestsWatchedForTheWholeProgramReachAWindowNamedLaterAndEndModalLoops) {
    OwnStopHandlers handlers;
    RecordingBackend backend;
    const BackendWhileStopsWatched installed(backend);
    tbx::WatchStopRequests(true);
    for (int signal : OwnStopHandlers::kSignals) EXPECT_FALSE(OwnStopHandlers::Ours(signal)) << signal;
    EXPECT_FALSE(tbx::StopRequested());

    // Ctrl-C in a terminal, before the program has a window (the open
    // dialog, a load): noted at once, served where the queue is looked at.
    ::raise(SIGINT);
    EXPECT_TRUE(tbx::StopRequested());
    tbx::MSG m;
    EXPECT_FALSE(tbx::PeekHostMessage(&m, true));
    EXPECT_EQ(backend.Count("end modal loops"), 1);

    // The window named afterwards is asked to close at once.
    HWND w = Popup();
    Drain();
    tbx::PostCloseOnTerminationRequest(w);
    ASSERT_TRUE(tbx::PeekHostMessage(&m, true));
    EXPECT_EQ(m.hwnd, w);
    EXPECT_EQ(m.message, tbx::WM_CLOSE);

    // The window's watch ends with it; the program's goes on.
    tbx::PostCloseOnTerminationRequest(nullptr);
    EXPECT_TRUE(tbx::StopRequested());
    EXPECT_FALSE(OwnStopHandlers::Ours(SIGTERM));
    tbx::WatchStopRequests(false);
    EXPECT_FALSE(tbx::StopRequested());
    for (int signal : OwnStopHandlers::kSignals) EXPECT_TRUE(OwnStopHandlers::Ours(signal)) << signal;
    EXPECT_EQ(g_testHandlerCalls, 0);

    // Watched again, the earlier request is forgotten.
    tbx::WatchStopRequests(true);
    EXPECT_FALSE(tbx::StopRequested());
    tbx::PostCloseOnTerminationRequest(w);
    EXPECT_FALSE(tbx::PeekHostMessage(&m, true));
}

// A press loop's turn waits through the backend only when asked, for
// something new (input already queued is the main loop's and does not end
// it), and tells the button held until it goes up or a stop comes.
TEST_F(HostWindows, APressLoopWaitsForTheNextEventOnlyWhenAskedAndEndsOnAStop) {
    OwnStopHandlers handlers;
    RecordingBackend backend;
    const BackendWhileStopsWatched installed(backend);
    HWND w = Popup();
    Drain();
    tbx::PostHostMessage(w, tbx::WM_MOUSEMOVE, 0, 0);
    user.SetKeyDown(tbx::Key::MouseButton, true);
    const std::vector<RecordingBackend::Call> looked = {{"pump", nullptr, 0}};
    const std::vector<RecordingBackend::Call> waited = {{"pump", nullptr, tbx::kPressWaitMilliseconds},
                                                        {"pump", nullptr, 0}};
    struct Case {
        const char* what;
        bool wait, stop, down;
        std::vector<RecordingBackend::Call> pumps;
    };
    const Case cases[] = {
        {"a turn that found something new looks at once", false, false, true, looked},
        {"a turn that found nothing waits, the queued move notwithstanding", true, false, true, waited},
        {"the button let go ends the press", true, false, false, waited},
        {"a stop ends it, without a wait", true, true, true, {{"end modal loops", nullptr, 0}, {"pump", nullptr, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.SetKeyDown(tbx::Key::MouseButton, c.down);
        if (c.stop) {
            tbx::WatchStopRequests(true);
            ::raise(SIGTERM);
        }
        backend.log.clear();
        EXPECT_EQ(tbx::PressGoesOn(c.wait), c.down && !c.stop);
        EXPECT_EQ(backend.log, c.pumps);
    }
    // A wait for an event, unlike the press's, ends at once for the move.
    backend.log.clear();
    tbx::WaitForHostEvent(40);
    EXPECT_TRUE(backend.log.empty());
    EXPECT_EQ(tbx::PendingHostMessages(), 1u);
}

TEST_F(HostWindows, AStopSignalTheProgramWasStartedWithIgnoredStaysIgnored) {
    OwnStopHandlers handlers;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGHUP, &ignore, nullptr);
    tbx::WatchStopRequests(true);
    struct sigaction now {};
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    EXPECT_FALSE(OwnStopHandlers::Ours(SIGTERM));
    ::raise(SIGHUP);
    EXPECT_FALSE(tbx::StopRequested());
    tbx::WatchStopRequests(false);
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
}

// A program that serves nothing (stuck in a long computation) still ends
// on a repeated request; one that serves its requests is never cut short.
TEST(StopRequestDeathTest, ARepeatPastTheGraceWhileTheFirstWaitsUnservedEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            tbx::WatchStopRequests(true);
            ::raise(SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(tbx::kStopRequestGraceMilliseconds + 100));
            ::raise(SIGTERM);
            std::_Exit(3);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EXIT(
        {
            tbx::WatchStopRequests(true);
            ::raise(SIGTERM);
            tbx::MSG m;
            tbx::PeekHostMessage(&m, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(tbx::kStopRequestGraceMilliseconds + 100));
            ::raise(SIGTERM);
            std::_Exit(tbx::StopRequested() ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

// A program held where it cannot hear a stop (a call of the window system
// that waits for the display) is ended from the watch's own thread once
// the stop has waited its time: with the status it said a stop ends it
// with, and the files it noted gone; a file noted then forgotten stays, and
// so does one another program put at a noted path since.
TEST(StopRequestDeathTest, AStopNotHeardInTimeEndsTheProcessWithItsStatusAndTakesItsNotedFiles) {
    GTEST_FLAG_SET(death_test_style, "fast");
    lv6test::TempDir dir;
    const std::string noted = dir.Write("noted", "mine"), forgotten = dir.Write("forgotten", "kept");
    const std::string replaced = dir.Write("replaced", "mine");
    EXPECT_EXIT(
        {
            tbx::EndProcessOnUnheardStops();
            tbx::SetStopExitStatus(7);
            const tbx::RemovedOnForcedEnd mine(noted);
            { const tbx::RemovedOnForcedEnd forgottenAgain(forgotten); }
            const tbx::RemovedOnForcedEnd gone(replaced);
            // Another file put there by rename: never the noted one's inode.
            std::filesystem::rename(dir.Write("other", "theirs"), replaced);
            tbx::WatchStopRequests(true);
            ::raise(SIGTERM);
            // Never looks at its requests again.
            for (int i = 0; i < 600; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_FALSE(std::filesystem::exists(noted));
    EXPECT_EQ(lv6test::ReadFileText(forgotten), "kept");
    EXPECT_EQ(lv6test::ReadFileText(replaced), "theirs");
}

TEST_F(HostWindows, TheShapeIsKeptAsACopy) {
    HWND w = Popup();
    tbx::RgnHandle shape = tbx::NewRgn();
    tbx::RgnHandle read = tbx::NewRgn();
    tbx::SetRectRgn(shape, 0, 0, 50, 50);
    tbx::SetHostWindowRegion(w, shape, false);
    tbx::SetEmptyRgn(shape);
    tbx::GetHostWindowRegion(w, read);
    EXPECT_EQ(tbx::RegionBounds(read), MakeRect(0, 0, 50, 50));
    tbx::SetHostWindowRegion(w, nullptr, false);
    tbx::GetHostWindowRegion(w, read);
    EXPECT_TRUE(tbx::EmptyRgn(read));
    tbx::DisposeRgn(shape);
    tbx::DisposeRgn(read);
}

TEST_F(HostWindows, ANewFrameKeepsTheClientAndItsPortInPlace) {
    HWND w = Popup(100, 50, 200, 150, nullptr, tbx::WS_POPUP | tbx::WS_VISIBLE | tbx::WS_DISABLED);
    tbx::GrafPtr port = tbx::CreatePortAssociation(w, 1);
    ASSERT_NE(port, nullptr);
    const tbx::Rect client = tbx::GetHostClientScreenRect(w);

    // Captioned: the frame grows around the client by the border and caption.
    tbx::SetHostWindowStyle(w, tbx::WS_CAPTION | tbx::WS_SYSMENU);
    EXPECT_EQ(tbx::HostWindowStyle(w) & tbx::WS_POPUP, 0u);
    EXPECT_EQ(tbx::GetHostClientScreenRect(w), client);
    EXPECT_EQ(tbx::GetHostWindowRect(w), MakeRect(99, 30, 301, 200));
    EXPECT_TRUE(tbx::IsHostWindowVisible(w));
    EXPECT_TRUE(tbx::HostWindowStyle(w) & tbx::WS_DISABLED);
    EXPECT_EQ(tbx::GetNativeWindowPort(w), port);
    EXPECT_EQ(port->portRect, MakeRect(0, 0, 200, 150));

    // A style without WS_POPUP is captioned whatever it names; back to a
    // popup the frame is the client again.
    tbx::SetHostWindowStyle(w, 0);
    EXPECT_EQ(tbx::HostWindowStyle(w) & tbx::WS_CAPTION, tbx::WS_CAPTION);
    EXPECT_EQ(tbx::GetHostClientScreenRect(w), client);
    tbx::SetHostWindowStyle(w, tbx::WS_POPUP);
    EXPECT_EQ(tbx::GetHostWindowRect(w), client);
    EXPECT_EQ(tbx::GetHostClientScreenRect(w), client);
    EXPECT_TRUE(tbx::IsHostWindowVisible(w));
    // Nothing for a handle that is no window.
    tbx::DestroyHostWindow(w);
    tbx::SetHostWindowStyle(w, tbx::WS_CAPTION);
}

TEST_F(HostWindows, SubWindowsLiveInTheFrameClientMoveWithItAndStack) {
    HWND frame = tbx::CreateHostWindow(0, "Test Window", "Frame", tbx::WS_CAPTION | tbx::WS_VISIBLE, 100, 100, 602,
                                       420, nullptr);
    HWND first = tbx::CreateHostWindow(tbx::WS_EX_MDICHILD, "Test Window", "One", tbx::WS_CAPTION | tbx::WS_VISIBLE,
                                       10, 20, 202, 170, frame);
    HWND second = tbx::CreateHostWindow(tbx::WS_EX_MDICHILD, "Test Window", "Two", tbx::WS_CAPTION, 50, 60, 202,
                                        170, frame);
    // Without a parent the style makes no sub-window.
    HWND loose = tbx::CreateHostWindow(tbx::WS_EX_MDICHILD, "Test Window", "", tbx::WS_POPUP, 0, 0, 50, 50, nullptr);
    EXPECT_FALSE(tbx::IsHostSubWindow(loose));
    ASSERT_TRUE(tbx::IsHostSubWindow(first));
    EXPECT_FALSE(tbx::IsHostSubWindow(frame));
    tbx::GrafPtr port = tbx::CreatePortAssociation(first, 0);

    // The frame in the frame client's coordinates, the client on the screen.
    EXPECT_EQ(tbx::GetHostWindowRect(first), MakeRect(10, 20, 212, 190));
    EXPECT_EQ(tbx::GetHostClientScreenRect(first), MakeRect(101 + 11, 120 + 40, 101 + 211, 120 + 190));
    EXPECT_EQ(port->position, (tbx::Point{160, 112}));

    // The frame moves: so does the sub-window's port; the sub-window's own
    // place in the client stays.
    ASSERT_TRUE(tbx::MoveHostWindow(frame, 200, 150, 602, 420, true));
    EXPECT_EQ(port->position, (tbx::Point{210, 212}));
    EXPECT_EQ(tbx::GetHostWindowRect(first), MakeRect(10, 20, 212, 190));
    // The port's own move is taken back into client coordinates.
    tbx::MoveWindow(port, 201 + 31, 170 + 40);
    EXPECT_EQ(tbx::GetHostWindowRect(first), MakeRect(30, 20, 232, 190));
    // Another frame keeps the client where it is in the frame client.
    tbx::SetHostWindowStyle(first, tbx::WS_POPUP);
    EXPECT_EQ(tbx::GetHostWindowRect(first), MakeRect(31, 40, 231, 190));
    tbx::SetHostWindowStyle(first, tbx::WS_CAPTION);
    EXPECT_EQ(tbx::GetHostWindowRect(first), MakeRect(30, 20, 232, 190));

    // The one made last is on top once shown; hidden ones are never on top.
    EXPECT_EQ(tbx::TopHostSubWindow(frame), first);
    tbx::ShowHostWindow(second, tbx::SW_SHOWNORMAL);
    EXPECT_EQ(tbx::TopHostSubWindow(frame), second);
    tbx::BringHostWindowToTop(first);
    EXPECT_EQ(tbx::TopHostSubWindow(frame), first);
    tbx::ShowHostWindow(first, tbx::SW_HIDE);
    EXPECT_EQ(tbx::TopHostSubWindow(frame), second);
    tbx::DestroyHostWindow(second);
    EXPECT_EQ(tbx::TopHostSubWindow(frame), nullptr);
    EXPECT_EQ(tbx::TopHostSubWindow(first), nullptr);
    // Destroying the frame takes its sub-windows with it.
    tbx::DestroyHostWindow(frame);
    EXPECT_FALSE(tbx::IsHostWindow(first));
}

// A close asked by the window system: the close box closes the window it
// belongs to; the close key that a window manager took for itself, asked
// of the frame, closes the sub-window with the keys, and the frame only
// when it shows none.
TEST_F(HostWindows, TheCloseKeyAskedOfAFrameClosesItsTopSubWindow) {
    HWND frame = tbx::CreateHostWindow(0, "Test Window", "Frame", tbx::WS_CAPTION | tbx::WS_VISIBLE, 0, 0, 600, 400,
                                       nullptr);
    HWND first = tbx::CreateHostWindow(tbx::WS_EX_MDICHILD, "Test Window", "One", tbx::WS_CAPTION | tbx::WS_VISIBLE,
                                       10, 20, 200, 150, frame);
    HWND second = tbx::CreateHostWindow(tbx::WS_EX_MDICHILD, "Test Window", "Two", tbx::WS_CAPTION | tbx::WS_VISIBLE,
                                        50, 60, 200, 150, frame);
    Drain();
    tbx::BringHostWindowToTop(first);
    struct Case {
        const char* what;
        HWND asked;
        bool byKey;
        HWND closed;
    };
    const Case cases[] = {
        {"the frame's close box", frame, false, frame},
        {"the key, asked of the frame", frame, true, first},
        {"the key, asked of a sub-window", second, true, second},
        {"a sub-window's close box", second, false, second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tbx::RequestHostWindowClose(c.asked, c.byKey);
        tbx::MSG m;
        ASSERT_TRUE(tbx::PeekHostMessage(&m, true));
        EXPECT_EQ(m.hwnd, c.closed);
        EXPECT_EQ(m.message, tbx::WM_CLOSE);
        EXPECT_FALSE(tbx::PeekHostMessage(&m, true));
    }
    // With every sub-window hidden, the key closes the frame.
    tbx::ShowHostWindow(first, tbx::SW_HIDE);
    tbx::ShowHostWindow(second, tbx::SW_HIDE);
    Drain();
    tbx::RequestHostWindowClose(frame, true);
    tbx::MSG m;
    ASSERT_TRUE(tbx::PeekHostMessage(&m, true));
    EXPECT_EQ(m.hwnd, frame);
    tbx::DestroyHostWindow(frame);
}

struct MenuBackend final : tbx::HostBackend {
    void WindowCreated(HWND) override {}
    void WindowDestroyed(HWND) override {}
    void WindowChanged(HWND) override {}
    void MenuBarChanged(HWND) override { ++menuChanges; }
    void ShowPixels(HWND, const tbx::Rect&) override {}
    void PumpEvents(int) override {}
    int menuChanges = 0;
};

std::vector<tbx::MenuEntry> TwoMenus() {
    using tbx::MenuEntry;
    using tbx::MenuEntryKind;
    MenuEntry file{MenuEntryKind::Submenu, "File", 0, {}};
    file.entries = {{MenuEntryKind::Item, "Open", 12902, {}},
                    {MenuEntryKind::Separator, "", 0, {}},
                    {MenuEntryKind::Item, "Quit", 12910, {}}};
    MenuEntry windows{MenuEntryKind::Submenu, "Windows", 0, {}};
    MenuEntry more{MenuEntryKind::Submenu, "More", 0, {{MenuEntryKind::Item, "Scene", 13402, {}}}};
    windows.entries = {more};
    return {file, windows};
}

TEST_F(HostWindows, AMenuBarTakesItsRowFromTheClientAndPostsTheEnabledChoices) {
    MenuBackend backend;
    tbx::SetHostBackend(&backend);
    struct Uninstall {
        ~Uninstall() { tbx::SetHostBackend(nullptr); }
    } uninstall;
    HWND frame = tbx::CreateHostWindow(0, "Test Window", "", tbx::WS_CAPTION | tbx::WS_VISIBLE, 0, 0, 402, 320, nullptr);
    tbx::GrafPtr port = tbx::CreatePortAssociation(frame, 0);
    Drain();
    g_received.clear();

    tbx::SetHostMenuBar(frame, TwoMenus());
    EXPECT_EQ(tbx::HostMenuBar(frame), TwoMenus());
    ASSERT_EQ(MessagesOf(frame), std::vector<std::uint32_t>{tbx::WM_SIZE});
    EXPECT_EQ(tbx::HighWord(g_received[0].lParam), 320 - 20 - tbx::GetSystemMetrics(tbx::SM_CYMENU));
    EXPECT_EQ(port->portRect, MakeRect(0, 0, 400, 280));
    EXPECT_EQ(tbx::GetHostClientScreenRect(frame), MakeRect(1, 40, 401, 320));
    EXPECT_EQ(backend.menuChanges, 1);

    // Items of any depth start enabled and unchecked; separators and
    // submenus are no items, and calls for absent ids change nothing.
    for (int id : {12902, 12910, 13402}) {
        EXPECT_TRUE(tbx::HasHostMenuItem(frame, id)) << id;
        EXPECT_TRUE(tbx::IsHostMenuItemEnabled(frame, id)) << id;
        EXPECT_FALSE(tbx::IsHostMenuItemChecked(frame, id)) << id;
    }
    EXPECT_FALSE(tbx::HasHostMenuItem(frame, 0));
    tbx::EnableHostMenuItem(frame, 12905, true);
    tbx::CheckHostMenuItem(frame, 12905, true);
    EXPECT_FALSE(tbx::IsHostMenuItemEnabled(frame, 12905));
    EXPECT_FALSE(tbx::IsHostMenuItemChecked(frame, 12905));
    EXPECT_FALSE(tbx::ChooseHostMenuItem(frame, 12905));
    EXPECT_EQ(backend.menuChanges, 1);

    // A state the item already has tells the backend nothing.
    tbx::EnableHostMenuItem(frame, 12902, true);
    EXPECT_EQ(backend.menuChanges, 1);
    tbx::EnableHostMenuItem(frame, 12902, false);
    tbx::CheckHostMenuItem(frame, 13402, true);
    EXPECT_EQ(backend.menuChanges, 3);
    EXPECT_TRUE(tbx::IsHostMenuItemChecked(frame, 13402));

    g_received.clear();
    EXPECT_FALSE(tbx::ChooseHostMenuItem(frame, 12902));
    EXPECT_TRUE(tbx::ChooseHostMenuItem(frame, 13402));
    Drain();
    std::vector<tbx::WPARAM> commands;
    for (const Received& r : g_received)
        if (r.message == tbx::WM_COMMAND) commands.push_back(r.wParam);
    EXPECT_EQ(commands, std::vector<tbx::WPARAM>{13402});

    // Taken away: the client has its row back.
    tbx::SetHostMenuBar(frame, {});
    EXPECT_FALSE(tbx::HasHostMenuItem(frame, 13402));
    EXPECT_EQ(port->portRect, MakeRect(0, 0, 400, 300));
}

struct ScrollCase {
    int dh, dv;
    tbx::Rect uncovered;  // in the area (10, 10)-(110, 60)
};

TEST_F(HostWindows, ScrollingMovesThePortPixelsInsideTheAreaAndInvalidatesWhatTheyUncover) {
    const ScrollCase cases[] = {
        {0, 10, MakeRect(10, 10, 110, 20)},
        {0, -10, MakeRect(10, 50, 110, 60)},
        {7, 0, MakeRect(10, 10, 17, 60)},
        {-7, 0, MakeRect(103, 10, 110, 60)},
        {0, 50, MakeRect(10, 10, 110, 60)},  // all of it
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dh << "," << c.dv);
        HWND w = Popup(0, 0, 200, 100);
        tbx::GrafPtr port = tbx::CreatePortAssociation(w, 0);
        Drain();
        // A column of markers: pixel (h, v) holds h * 256 + v.
        for (int v = 0; v < 100; ++v)
            for (int h = 0; h < 200; ++h)
                tbx::WritePixel(port->pixMap, h, v, 0xFF000000u | static_cast<std::uint32_t>(h * 256 + v));
        tbx::ScrollHostWindow(w, MakeRect(10, 10, 110, 60), c.dh, c.dv);
        EXPECT_EQ(tbx::HostUpdateBounds(w), c.uncovered);
        // Moved inside the area; what lies outside it untouched.
        const int h = 60, v = 35;
        if (c.dv != 50) {
            EXPECT_EQ(tbx::ReadPixel(port->pixMap, h, v),
                      0xFF000000u | static_cast<std::uint32_t>((h - c.dh) * 256 + (v - c.dv)));
        }
        EXPECT_EQ(tbx::ReadPixel(port->pixMap, 5, 35), 0xFF000000u | static_cast<std::uint32_t>(5 * 256 + 35));
        EXPECT_EQ(tbx::ReadPixel(port->pixMap, 60, 65), 0xFF000000u | static_cast<std::uint32_t>(60 * 256 + 65));
        tbx::DestroyHostWindow(w);
    }
}

struct KeyCase {
    int qtKey;
    std::u32string typed;
    int vk;
    bool named;
};

TEST(VirtualKeys, ToolkitKeysGiveTheWindowSystemsCodesWithNamedKeysMarked) {
    // Qt::Key values.
    const KeyCase cases[] = {
        {0x41, U"a", 'A', false},                   // a letter, typed small
        {0x5A, U"Z", 'Z', false},
        {0x50, U"p", 'P', false},                   // not F1, whose code is 'p'
        {0x37, U"7", '7', false},
        {0x20, U" ", tbx::VK_SPACE, false},
        {0x01000030, U"", tbx::VK_F1, true},        // F1
        {0x01000030 + 11, U"", tbx::VK_F1 + 11, true},
        {0x01000030 + 23, U"", tbx::VK_F1 + 23, true},  // F24
        {0x01000001, U"\t", tbx::VK_TAB, false},
        {0x01000002, U"", tbx::VK_TAB, false},      // Shift+Tab
        {0x01000004, U"\r", tbx::VK_RETURN, false},
        {0x01000005, U"\r", tbx::VK_RETURN, false},  // keypad Enter
        {0x01000003, U"\b", tbx::VK_BACK, false},
        {0x01000020, U"", tbx::VK_SHIFT, false},
        {0x01000021, U"", tbx::VK_CONTROL, false},
        {0x01000023, U"", tbx::VK_MENU, false},
        {0x01000000, U"\x1b", tbx::VK_ESCAPE, false},
        {0x01000012, U"", tbx::VK_LEFT, true},
        {0x01000013, U"", tbx::VK_UP, true},
        {0x01000014, U"", tbx::VK_RIGHT, true},
        {0x01000015, U"", tbx::VK_DOWN, true},
        {0x01000016, U"", tbx::VK_PRIOR, true},
        {0x01000017, U"", tbx::VK_NEXT, true},
        {0x01000011, U"", tbx::VK_END, true},
        {0x01000010, U"", tbx::VK_HOME, true},
        {0x01000006, U"", tbx::VK_INSERT, true},
        {0x01000007, U"\x7f", tbx::VK_DELETE, true},
        // Characters whose codes are named keys' come unmarked.
        {0x25, U"%", tbx::VK_LEFT, false},
        {0x26, U"&", tbx::VK_UP, false},
        {0x27, U"'", tbx::VK_RIGHT, false},
        {0x28, U"(", tbx::VK_DOWN, false},
        {0x2D, U"-", tbx::VK_INSERT, false},
        {0x2E, U".", tbx::VK_DELETE, false},
        {0x24, U"$", tbx::VK_HOME, false},
        {0x23, U"#", tbx::VK_END, false},
        {0x21, U"!", tbx::VK_PRIOR, false},
        {0x2C, U",", ',', false},                   // punctuation: what it typed
        {0x3C, U">", '>', false},                   // the shifted character wins
        {0xC9, U"\u00e9", 0xE9, false},             // é on a French keyboard
        {0xC9, U"\u00c9", 0xC9, false},             // É, with Shift
        {0x20AC, U"\u20ac", 0x80, false},           // €, Windows-1252's 0x80 (AltGr+5)
        // The text names the key, letters included; a control character
        // (Control held) leaves a letter or digit to its code.
        {0x4E, U"\u00f1", 0xF1, false},             // ñ, the N key after a dead tilde
        {0, U"\u00f1", 0xF1, false},                // ñ composed, no key of its own
        {0, U"a", 'A', false},
        {0, U"\u0153", 0x9C, false},                // œ
        {0, U"\u00b4", 0xB4, false},                // ´, dead acute twice
        {0x41, U"\x01", 'A', false},                // Control+A
        {0x36, U"\x1e", '6', false},                // Control+6
        {0x5B, U"\x1b", 0, false},                  // Control+[: no key of its own
        {0x5B, U"", '[', false},                     // a key without text: its code
        {0, U"\u0107", 0, false},                   // ć: none in Windows-1252
        {0, U"\u0081", 0, false},                   // a C1 control
        {0x01001253, U"", 0, false},                // a dead tilde alone
        {0x01000022, U"", 0, false},                // Meta
        {0x01001103, U"", 0, false},                // AltGr
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.qtKey);
        const tbx::HostKey key = tbx::HostKeyOfToolkitKey(c.qtKey, c.typed);
        EXPECT_EQ(key.virtualKey, c.vk);
        EXPECT_EQ(key.named, c.named);
        // The message carries the mark, and a repeat says so beside it.
        EXPECT_EQ(tbx::IsNamedKey(tbx::KeyDownLParam(key, false)), c.named);
        EXPECT_EQ(tbx::IsNamedKey(tbx::KeyDownLParam(key, true)), c.named);
        EXPECT_EQ(tbx::KeyDownLParam(key, true) & (tbx::LPARAM{1} << 30), tbx::LPARAM{1} << 30);
    }
    // The modifiers held go with the message, and nothing else of the
    // flags given.
    const tbx::LPARAM held =
        tbx::KeyDownLParam({'Z', false}, false, tbx::kKeyControlFlag | tbx::kKeyShiftFlag | 0x70000);
    EXPECT_EQ(held, 1 | tbx::kKeyControlFlag | tbx::kKeyShiftFlag);
    EXPECT_FALSE(tbx::IsNamedKey(held));
}

}  // namespace
}  // namespace host_windows_test
