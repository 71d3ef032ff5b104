/*
 * Keeps a small window system in memory: window classes, window records, one message queue, update
 * regions and menu states, with an optional backend to show them. A call that changes a window
 * writes its record and then tells the backend; the backend's input comes back through the detail
 * functions into the queue and leaves by PeekHostMessage and DispatchHostMessage. Window
 * procedures run inside SendHostMessage and may destroy windows, so code that goes on afterwards
 * looks the handle up again with Live. Stop signals write a byte into a pipe, which
 * ServeTerminationRequests turns into WM_CLOSE outside the handler.
 */
#include "player/toolbox/host_windows.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "player/toolbox/clock.h"
#include "player/toolbox/forced_end.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows_internal.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/qt_storage.h"
#include "player/toolbox/text_encoding.h"
#include "player/toolbox/user.h"
#include "player/toolbox/work_steps.h"

namespace tbx {

struct HostWindow {
    HostWindow() : update(NewRgn()) {}
    ~HostWindow() {
        DisposeRgn(update);
        DisposeRgn(shape);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    std::string className;
    std::string title;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    // The outer frame, in screen coordinates.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Fixed at creation, so a parent stands earlier in the window list than its children.
    HWND parent = nullptr;
    // The update region while the window has no port (client coordinates).
    RgnHandle update;
    RgnHandle shape = nullptr;  // null: the whole rectangle
    Point minimumSize;  // v = height, h = width
    // Asks the next BeginHostPaint to fill the update area with the class brush; that call clears
    // it again.
    bool erase = false;
    bool fullScreen = false;
    // By the window system: the window keeps its place and size meanwhile.
    bool minimised = false;
    // Set before WM_DESTROY goes out. From then on posts to the window are refused and a second
    // destroy returns false.
    bool destroying = false;
    // Owned by the window: CreatePortAssociation makes it and DestroyPortAssociation deletes it.
    GrafPtr port = nullptr;
    // Made with the first port and reused for later ones; it points back at this window.
    std::unique_ptr<WindowHost> link;
    // Sub-windows: the higher, the nearer the top of the siblings.
    std::uint64_t stacking = 0;
    bool hasMenuBar = false;
    std::vector<MenuEntry> menuBar;
    struct ItemState {
        bool enabled = true;
        bool checked = false;
    };
    // Keyed by item number, so entries that share a number share one state.
    std::map<int, ItemState> menuItems;
};

namespace {
namespace hostwin {

constexpr int kBorder = 1;
constexpr int kCaption = 19;
constexpr int kMenuBar = 20;

struct State {
    // FindClass gives pointers into this vector, which registering or removing a class can make
    // stale.
    std::vector<WindowClass> classes;
    std::vector<std::unique_ptr<HostWindow>> windows;  // in creation order
    std::deque<MSG> queue;
    HostBackend* backend = nullptr;
    std::function<void()> service;
    int serviceFd = -1;
    bool inService = false;
    HWND closeOnTermination = nullptr;
    // Goes up whenever something happens that a waiting backend may want to notice; HostActivity
    // hands it out.
    std::uint64_t activity = 0;
    // The last stacking number given out. Each raise takes the next one, so the newest raise is
    // the highest.
    std::uint64_t stacking = 0;
};

State& S() {
    static State state;
    return state;
}

// The termination pipe: the signal handler writes a byte, the queue reads it.
int g_terminationRead = -1;
// Both ends are -1 until the pipe is first needed. It then stays open, also while the handlers are
// taken out.
int g_terminationWrite = -1;
bool g_handlersInstalled = false;
constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The actions found before installing, put back by RestoreSignalHandlers for the signals marked in
// g_taken.
struct sigaction g_previous[std::size(kStopSignals)] {};
bool g_taken[std::size(kStopSignals)] = {};
// Stop requests watched for the whole program (WatchStopRequests), and for
// the whole process (WatchStopRequestsForTheProcess).
bool g_programWatch = false;
bool g_processWatch = false;
// Set by the handler on whichever thread the signal reached: lock-free.
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// When the oldest request not served yet came; 0 for none.
std::atomic<long long> g_unservedSinceNs{0};
static_assert(std::atomic<long long>::is_always_lock_free);

// Used inside the signal handler, so it calls clock_gettime, which POSIX allows there, and not the
// toolbox clock.
long long MonotonicNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// Only what a handler may do: note, write one byte, or give the signal
// back its default action.
void OnTerminationSignal(int sig) {
    // The calls below may change errno, and the interrupted code must find its own value again.
    const int saved = errno;
    const long long now = MonotonicNs();
    g_stopRequested.store(true);
    detail::NoteStopRequestSteps();
    detail::StopRequestCame();
    // The first unserved signal notes its time. A later one within the grace period just writes
    // another byte; one that comes after it, with nothing served in between, gives the signal its
    // default action so that a hung program can still be ended.
    const long long since = g_unservedSinceNs.load();
    if (since == 0) {
        g_unservedSinceNs.store(now);
    } else if (now - since >= kStopRequestGraceMilliseconds * 1'000'000LL) {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        ::sigaction(sig, &dfl, nullptr);
        // Blocked while the handler runs: delivered, and fatal, as it returns.
        ::raise(sig);
    }
    const char byte = 1;
    // The pipe does not block, so a full one fails the write instead of holding up the handler.
    // The bytes already in it wake the reader just as well.
    if (g_terminationWrite >= 0) {
        const ssize_t written = ::write(g_terminationWrite, &byte, 1);
        (void)written;
    }
    errno = saved;
}

bool WatchingStops() { return g_processWatch || g_programWatch || S().closeOnTermination != nullptr; }

// Null when there is no backend or when the backend does not watch descriptors.
detail::DescriptorWatcher* Watcher() { return dynamic_cast<detail::DescriptorWatcher*>(S().backend); }

// Passes on the descriptors that should end a backend's wait. The pipe is given as -1 while nobody
// watches for stops. To be called after each change to the service or to the watching.
void TellWatcher() {
    if (detail::DescriptorWatcher* watcher = Watcher())
        watcher->WatchDescriptors(S().serviceFd, WatchingStops() ? g_terminationRead : -1);
}

WindowClass* FindClass(std::string_view name) {
    for (WindowClass& c : S().classes)
        if (EqualIgnoringCaseCp1252(c.name, name)) return &c;
    return nullptr;
}

// Looks the handle up by comparing addresses, without following it. Null for null and for a
// pointer that is not in the list.
HostWindow* Live(HWND window) {
    if (!window) return nullptr;
    for (const auto& w : S().windows)
        if (w.get() == window) return w.get();
    return nullptr;
}

// Compares with the whole mask, so every bit of WS_CAPTION has to be set.
bool Captioned(const HostWindow& w) { return (w.style & WS_CAPTION) == WS_CAPTION; }
bool SubWindow(const HostWindow& w) { return (w.exStyle & WS_EX_MDICHILD) && w.parent; }
int ClientLeftInset(const HostWindow& w) { return Captioned(w) ? kBorder : 0; }
// Caption, border and menu bar added up: 19 + 1 + 20 = 40 for a captioned window with a menu, 20
// for one without.
int ClientTopInset(const HostWindow& w) {
    return (Captioned(w) ? kCaption + kBorder : 0) + (w.hasMenuBar ? kMenuBar : 0);
}
int ClientWidth(const HostWindow& w) { return std::max(0, w.width - (Captioned(w) ? 2 * kBorder : 0)); }
// Only the top inset comes off, as there is no bottom border: a captioned window of 642 by 500
// with a menu has a client of 640 by 460.
int ClientHeight(const HostWindow& w) { return std::max(0, w.height - ClientTopInset(w)); }
Rect ClientRect(const HostWindow& w) { return MakeRect(0, 0, ClientWidth(w), ClientHeight(w)); }
Point ClientOrigin(const HostWindow& w);
// Where a window's frame coordinates start on the screen: a sub-window's
// are its parent's client coordinates.
Point FrameOrigin(const HostWindow& w) { return SubWindow(w) ? ClientOrigin(*w.parent) : Point{}; }
// On the screen.
Point ClientOrigin(const HostWindow& w) {
    // Calls itself up the chain through FrameOrigin until a window that is no sub-window. With the
    // parent's client at h 101, v 70, a captioned sub-window at x 10, y 5 has its client at h 112,
    // v 95.
    const Point base = FrameOrigin(w);
    return Point{static_cast<std::int16_t>(base.v + w.y + ClientTopInset(w)),
                 static_cast<std::int16_t>(base.h + w.x + ClientLeftInset(w))};
}

// The ports of the window and of its sub-windows follow it on the screen.
void PlacePorts(HostWindow& w);

void Changed(HostWindow& w) {
    if (S().backend) S().backend->WindowChanged(&w);
}

// The port stores its screen position, so whatever moves a client corner has to call this. It
// descends into sub-windows, whose places depend on this one.
void PlacePorts(HostWindow& w) {
    if (w.port) w.port->position = ClientOrigin(w);
    for (const auto& other : S().windows)
        if (other->parent == &w && SubWindow(*other)) PlacePorts(*other);
}

void MenuChanged(HostWindow& w) {
    if (S().backend) S().backend->MenuBarChanged(&w);
}

// Number 0 gets no state, and submenus are searched but have no state of their own. emplace leaves
// an existing entry alone, so a repeated number does no harm.
void CollectItems(const std::vector<MenuEntry>& entries, std::map<int, HostWindow::ItemState>& items) {
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntryKind::Item && e.number != 0) items.emplace(e.number, HostWindow::ItemState{});
        if (e.kind == MenuEntryKind::Submenu) CollectItems(e.entries, items);
    }
}

// A client that changed size (a menu bar set or taken away) gets its
// pixels and WM_SIZE, as a frame that changed size does.
void ClientResized(HostWindow& w);

// The update region lives in the port while there is one, in the port's
// coordinates; the window speaks client coordinates.
RgnHandle UpdateRegion(HostWindow& w) { return w.port ? w.port->updateRgn : w.update; }
// SetOrigin can move the port's corner away from (0, 0). With portRect.left at -200, client column
// 5 is port column -195.
int PortDh(const HostWindow& w) { return w.port ? w.port->portRect.left : 0; }
int PortDv(const HostWindow& w) { return w.port ? w.port->portRect.top : 0; }

void Invalidate(HostWindow& w, const Rect& clientRect) {
    Rect r;
    // The part outside the client is dropped; when nothing is left, no paint is asked for and no
    // activity is counted.
    if (!SectRect(clientRect, ClientRect(w), &r)) return;
    if (w.port) {
        OffsetRect(&r, PortDh(w), PortDv(w));
        InvalRect(w.port, r);  // the port's host counts the activity
    } else {
        RgnHandle add = NewRgn();
        RectRgn(add, r);
        UnionRgn(w.update, add, w.update);
        DisposeRgn(add);
        // Without a port there is no host to count this, so it is counted here.
        ++S().activity;
    }
}

void Validate(HostWindow& w, const Rect& clientRect) {
    // Not cut to the client: taking away area that was never in the region changes nothing.
    Rect r = clientRect;
    if (w.port) {
        OffsetRect(&r, PortDh(w), PortDv(w));
        ValidRect(w.port, r);
    } else {
        RgnHandle drop = NewRgn();
        RectRgn(drop, r);
        DiffRgn(w.update, drop, w.update);
        DisposeRgn(drop);
    }
}

// A hidden window keeps its update region, but gets no WM_PAINT until it is shown.
bool NeedsPaint(HostWindow& w) { return (w.style & WS_VISIBLE) && !EmptyRgn(UpdateRegion(w)); }

HostWindow* WindowNeedingPaint() {
    for (const auto& w : S().windows)
        if (NeedsPaint(*w)) return w.get();
    return nullptr;
}

// Fills the part of the port's pixels under the region (port coordinates)
// with the colour.
void FillPortPixels(GrafPtr port, RgnHandle area, RGBColor color) {
    PixMap* pm = port ? port->pixMap : nullptr;
    if (!pm || !area) return;
    const std::uint32_t argb = ArgbOfColor(color);
    for (const QRect& q : area->area) {
        const int left = std::max(q.left(), static_cast<int>(pm->bounds.left));
        // QRect::right() is left + width - 1, so the exclusive edge is built from left and width
        // instead.
        const int right = std::min(q.left() + q.width(), static_cast<int>(pm->bounds.right));
        const int top = std::max(q.top(), static_cast<int>(pm->bounds.top));
        const int bottom = std::min(q.top() + q.height(), static_cast<int>(pm->bounds.bottom));
        for (int v = top; v < bottom; ++v) {
            if (pm->pixelSize == 32) {
                // baseAddr belongs to the top-left corner of the bounds, which need not be (0, 0),
                // so that corner is subtracted from row and column.
                auto* row = reinterpret_cast<std::uint32_t*>(pm->baseAddr + static_cast<std::ptrdiff_t>(v - pm->bounds.top) * pm->rowBytes);
                std::fill(row + (left - pm->bounds.left), row + (right - pm->bounds.left), argb);
            } else {
                for (int h = left; h < right; ++h) WritePixel(pm, h, v, argb);
            }
        }
    }
}

// White when the class is not found.
RGBColor BrushOf(const HostWindow& w) {
    const WindowClass* c = FindClass(w.className);
    return c ? c->background : RGBColor{65535, 65535, 65535};
}

// A new size of the client gives the port new pixels in the class brush.
void FitPortToClient(HostWindow& w) {
    GrafPtr port = w.port;
    if (!port) return;
    const int width = ClientWidth(w);
    const int height = ClientHeight(w);
    // The same size keeps the pixels and what is drawn in them.
    if (port->portRect.right - port->portRect.left == width && port->portRect.bottom - port->portRect.top == height)
        return;
    // Only the far edges move, so an origin set by SetOrigin survives. It has to come before
    // AttachPortPixels, which sizes the pixels from portRect.
    port->portRect = MakeRect(port->portRect.left, port->portRect.top, port->portRect.left + width,
                              port->portRect.top + height);
    RectRgn(port->visRgn, port->portRect);
    // A client without area gets no new pixels and keeps those it had.
    if (width > 0 && height > 0 && AttachPortPixels(port, 32)) FillPixMap(port->pixMap, ArgbOfColor(BrushOf(w)));
    // Drops update area that now lies beyond the client's edge.
    SectRgn(port->updateRgn, port->visRgn, port->updateRgn);
}

// WM_SIZE: how the window stands and its client's size.
void TellSize(HostWindow& w) {
    SendHostMessage(&w, WM_SIZE, w.minimised ? SIZE_MINIMIZED : SIZE_RESTORED,
                    MakeLParam(ClientWidth(w), ClientHeight(w)));
}

// Port, positions and backend are brought up to date before WM_SIZE, so the procedure sees the new
// size everywhere.
void ClientResized(HostWindow& w) {
    FitPortToClient(w);
    PlacePorts(w);
    Changed(w);
    HWND window = &w;
    TellSize(w);
    // The procedure may have destroyed the window during WM_SIZE. The address was saved so that it
    // can be checked before w is used again.
    if (Live(window)) {
        w.erase = true;
        Invalidate(w, ClientRect(w));
    }
}

// What the window's port tells the window.
class PortLink final : public WindowHost {
public:
    explicit PortLink(HostWindow* window) : window_(window) {}
    // Gets the client's corner on the screen and works back to the frame, the reverse of
    // ClientOrigin: 112 less the parent's 101 and the border of 1 gives x = 10.
    void WindowMoved(int h, int v) override {
        const Point base = FrameOrigin(*window_);
        h -= base.h;
        v -= base.v;
        window_->x = h - ClientLeftInset(*window_);
        window_->y = v - ClientTopInset(*window_);
        Changed(*window_);
    }
    void FullScreenChanged(bool on) override {
        window_->fullScreen = on;
        Changed(*window_);
    }
    // Covers the path through a port, where Invalidate does not count the activity itself.
    void UpdateRequested() override { ++S().activity; }

private:
    HostWindow* window_;
};

void Enqueue(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    // Time and pointer position are those of the posting, not of the later moment when the message
    // is read.
    m.time = CurrentClock().Milliseconds32();
    m.pt = User().PointerPosition();
    S().queue.push_back(m);
    ++S().activity;
}

void CallService() {
    State& s = S();
    // inService stops a service that comes back here, by pumping events for instance, from being
    // entered again.
    if (!s.service || s.inService) return;
    s.inService = true;
    detail::DescriptorWatcher* watcher = Watcher();
    if (watcher) watcher->ServiceBusy(true);
    // The service may replace itself while it runs.
    std::function<void()> service = s.service;
    service();
    s.inService = false;
    // Asked for anew, since the service may have changed the backend while it ran.
    if ((watcher = Watcher())) watcher->ServiceBusy(false);
    ++s.activity;
}

// Looks without waiting. A hang-up or an error counts as readable, so that the service is called
// and can find out about it.
bool Readable(int fd) {
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

// The service is called when its descriptor is readable, or every time when
// it has none. True when it was called.
bool ServeWhenDue() {
    State& s = S();
    if (!s.service) return false;
    if (s.serviceFd >= 0 && !Readable(s.serviceFd)) return false;
    CallService();
    return true;
}

// Several signals before one call give a single true. The loop ends because the read end does not
// block and an empty pipe makes read fail.
bool DrainTermination() {
    if (g_terminationRead < 0) return false;
    char buffer[64];
    bool any = false;
    while (::read(g_terminationRead, buffer, sizeof buffer) > 0) any = true;
    return any;
}

// Puts back only the signals that were taken, and forgets the request and its time, so a later
// watch starts afresh.
void RestoreSignalHandlers() {
    if (!g_handlersInstalled) return;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        if (g_taken[i]) ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
    g_handlersInstalled = false;
    g_stopRequested.store(false);
    g_unservedSinceNs.store(0);
    detail::ForgetStopSteps();
}

bool InstallSignalHandlers() {
    if (g_handlersInstalled) return true;
    if (g_terminationRead < 0) {
        int fds[2];
        // Non-blocking for the handler's write and for the loop in DrainTermination; close-on-exec
        // so that programs started from here do not inherit the ends.
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
        g_terminationRead = fds[0];
        g_terminationWrite = fds[1];
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Each stop signal blocks the others while the handler runs, so on one thread it is not
    // interrupted by itself.
    for (int sig : kStopSignals) sigaddset(&action.sa_mask, sig);
    // Interrupted calls such as read start again by themselves. poll does not, which is why
    // PollDescriptors handles EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        g_taken[i] = false;
        // A signal that was ignored when the program started, as nohup does with SIGHUP, stays
        // ignored.
        if (::sigaction(kStopSignals[i], nullptr, &g_previous[i]) != 0 || g_previous[i].sa_handler == SIG_IGN) continue;
        g_taken[i] = ::sigaction(kStopSignals[i], &action, nullptr) == 0;
    }
    g_handlersInstalled = true;
    return true;
}

// Handlers while anything watches; the request forgotten with the last.
void UpdateSignalHandlers() {
    // Also reached on every change while something is still watching, where installing again does
    // nothing. A failed installation is treated like no watching.
    if (WatchingStops() && InstallSignalHandlers()) return;
    RestoreSignalHandlers();
    // Leftover bytes would otherwise become a WM_CLOSE for whoever watches next.
    DrainTermination();
}

// Window-system events, sent messages and stop requests, without waiting.
void TakeInEvents() {
    // Events come first, so that what the backend brings in is queued before a stop request adds
    // its WM_CLOSE.
    if (S().backend) S().backend->PumpEvents(0);
    detail::ServeTerminationRequests();
    ServeWhenDue();
}

bool SystemClockInUse() { return dynamic_cast<SystemClock*>(&CurrentClock()) != nullptr; }

// Sleeps until the service descriptor or the termination pipe is readable
// or the time has passed.
void PollDescriptors(int milliseconds) {
    State& s = S();
    pollfd fds[2];
    int count = 0;
    int serviceIndex = -1;
    if (s.service && s.serviceFd >= 0) {
        serviceIndex = count;
        fds[count++] = pollfd{s.serviceFd, POLLIN, 0};
    }
    // With neither descriptor the count is 0, and poll is then a plain sleep.
    if (WatchingStops() && g_terminationRead >= 0) fds[count++] = pollfd{g_terminationRead, POLLIN, 0};
    const std::int64_t deadline = CurrentClock().MonotonicMilliseconds() + milliseconds;
    for (;;) {
        // Worked out again on each turn, so signals that interrupt the sleep do not lengthen it:
        // after 30 of 100 milliseconds, 70 are left.
        const std::int64_t left = deadline - CurrentClock().MonotonicMilliseconds();
        if (left <= 0) return;
        const int ready = ::poll(fds, static_cast<nfds_t>(count), static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;  // a signal: its byte is in the pipe
        if (ready <= 0) return;
        // One event ends the wait; whatever else is due is left for the caller's next turn.
        if (serviceIndex >= 0 && fds[serviceIndex].revents) CallService();
        detail::ServeTerminationRequests();
        return;
    }
}

void DropWindow(HostWindow& w) {
    State& s = S();
    // The order matters. The port goes first, as its removal looks the window up in the list and
    // tells the backend of a change. The backend then hears of the end while the pointer is still
    // good, and the last erase frees the window.
    if (w.port) DestroyPortAssociation(w.port);
    if (s.closeOnTermination == &w) PostCloseOnTerminationRequest(nullptr);
    if (s.backend) s.backend->WindowDestroyed(&w);
    // No message may outlive its window, or PeekHostMessage would hand out a handle to freed
    // memory.
    std::erase_if(s.queue, [&](const MSG& m) { return m.hwnd == &w; });
    std::erase_if(s.windows, [&](const std::unique_ptr<HostWindow>& p) { return p.get() == &w; });
}

}  // namespace hostwin
}  // namespace

using namespace hostwin;

// --- System metrics -----------------------------------------------------------

int GetSystemMetrics(int index) {
    // The same constants make up the client insets, so frame sizes a caller works out from them
    // agree with ClientWidth and ClientHeight. An unlisted index gives 0.
    switch (index) {
        case SM_CXSCREEN: return User().Screen().width;
        case SM_CYSCREEN: return User().Screen().height;
        case SM_CYCAPTION: return kCaption;
        case SM_CYMENU: return kMenuBar;
        case SM_CXBORDER:
        case SM_CYBORDER: return kBorder;
        default: return 0;
    }
}

// --- Window classes -------------------------------------------------------------

bool RegisterWindowClass(const WindowClass& windowClass) {
    // A class needs a procedure and a name not yet taken. Names are compared without case, so
    // "Main" and "MAIN" collide.
    if (!windowClass.procedure || windowClass.name.empty() || FindClass(windowClass.name)) return false;
    S().classes.push_back(windowClass);
    return true;
}

// Refused while a window of the class exists, since messages find their procedure through the
// class each time.
bool UnregisterWindowClass(std::string_view name) {
    State& s = S();
    const WindowClass* c = FindClass(name);
    if (!c) return false;
    for (const auto& w : s.windows)
        if (EqualIgnoringCaseCp1252(w->className, c->name)) return false;
    std::erase_if(s.classes, [&](const WindowClass& k) { return &k == c; });
    return true;
}

// Changes the class, so it applies to each window of that class from its next fill on. Nothing is
// repainted here.
void SetClassBackground(HWND window, RGBColor color) {
    if (HostWindow* w = Live(window))
        if (WindowClass* c = FindClass(w->className)) c->background = color;
}

RGBColor ClassBackground(HWND window) {
    HostWindow* w = Live(window);
    return w ? BrushOf(*w) : RGBColor{65535, 65535, 65535};
}

bool ClassTakesDoubleClicks(HWND window) {
    const HostWindow* w = Live(window);
    const WindowClass* c = w ? FindClass(w->className) : nullptr;
    return c && c->doubleClicks;
}

// --- Windows ------------------------------------------------------------------

HWND CreateHostWindow(std::uint32_t exStyle, std::string_view className, std::string_view title, std::uint32_t style,
                      int x, int y, int width, int height, HWND parent) {
    State& s = S();
    const WindowClass* c = FindClass(className);
    if (!c) return nullptr;
    auto owned = std::make_unique<HostWindow>();
    HostWindow* w = owned.get();
    w->className = c->name;
    w->title = std::string(title);
    // A window that is no popup is an overlapped window, which always has
    // a caption.
    w->style = (style & ~WS_VISIBLE) | ((style & WS_POPUP) ? 0u : WS_CAPTION);
    w->exStyle = exStyle;
    w->x = x;
    w->y = y;
    w->width = std::max(0, width);
    w->height = std::max(0, height);
    // A parent that is not in the list becomes null, and the window is then no sub-window whatever
    // its extended style says.
    w->parent = Live(parent);
    if (SubWindow(*w)) w->stacking = ++s.stacking;
    // Listed before the first message goes out, because SendHostMessage reaches only windows that
    // Live finds.
    s.windows.push_back(std::move(owned));
    // A window the person may size asks its procedure for its smallest
    // size, which it gets at once.
    if (w->style & WS_THICKFRAME) {
        MinMaxInfo info;
        SendHostMessage(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        // The procedure may have destroyed the window while answering, and w must then not be
        // touched.
        if (!Live(w)) return nullptr;
        // Negative answers count as 0, so they cannot shrink the window.
        w->minimumSize = Point{std::max<std::int16_t>(0, info.minTrackSize.v), std::max<std::int16_t>(0, info.minTrackSize.h)};
        w->width = std::max(w->width, static_cast<int>(w->minimumSize.h));
        w->height = std::max(w->height, static_cast<int>(w->minimumSize.v));
    }
    if (s.backend) s.backend->WindowCreated(w);
    // An answer of -1 refuses the creation. If the procedure has already destroyed the window, the
    // call below finds nothing and returns false.
    if (SendHostMessage(w, WM_CREATE, 0, 0) == -1) {
        DestroyHostWindow(w);
        return nullptr;
    }
    if (!Live(w)) return nullptr;
    // Visibility was held back until now: ShowHostWindow returns early for a window already marked
    // visible and would skip the first invalidation.
    if (style & WS_VISIBLE) ShowHostWindow(w, SW_SHOWNORMAL);
    return w;
}

// False for an unknown window and for one already on its way out, such as when WM_DESTROY itself
// asks for the destruction.
bool DestroyHostWindow(HWND window) {
    HostWindow* w = Live(window);
    if (!w || w->destroying) return false;
    w->destroying = true;
    // Owned windows go first, as the window system does it.
    for (;;) {
        // The search starts over after each removal because the list has changed. The last match
        // wins, so the newest child goes first.
        HostWindow* owned = nullptr;
        for (const auto& other : S().windows)
            if (other->parent == w && !other->destroying) owned = other.get();
        if (!owned) break;
        DestroyHostWindow(owned);
    }
    if (w->style & WS_VISIBLE) {
        w->style &= ~WS_VISIBLE;
        Changed(*w);
    }
    // The window is still in the list here, so its procedure can ask for its title, parent or port
    // one last time.
    SendHostMessage(w, WM_DESTROY, 0, 0);
    DropWindow(*w);
    return true;
}

bool IsHostWindow(HWND window) { return Live(window) != nullptr; }

// An empty class name matches any class; the title has to match exactly. The oldest match is
// returned, leaving out windows being destroyed.
HWND FindHostWindow(std::string_view className, std::string_view title) {
    for (const auto& w : S().windows) {
        if (w->destroying) continue;
        if (!className.empty() && !EqualIgnoringCaseCp1252(w->className, className)) continue;
        if (w->title == title) return w.get();
    }
    return nullptr;
}

std::string HostWindowClassName(HWND window) {
    HostWindow* w = Live(window);
    return w ? w->className : std::string();
}

std::string HostWindowTitle(HWND window) {
    HostWindow* w = Live(window);
    return w ? w->title : std::string();
}

void SetHostWindowTitle(HWND window, std::string_view title) {
    if (HostWindow* w = Live(window)) {
        w->title = std::string(title);
        Changed(*w);
    }
}

std::uint32_t HostWindowStyle(HWND window) {
    HostWindow* w = Live(window);
    return w ? w->style : 0;
}

std::uint32_t HostWindowExStyle(HWND window) {
    HostWindow* w = Live(window);
    return w ? w->exStyle : 0;
}

HWND HostWindowParent(HWND window) {
    HostWindow* w = Live(window);
    return w ? Live(w->parent) : nullptr;
}

void ShowHostWindow(HWND window, int command) {
    HostWindow* w = Live(window);
    if (!w) return;
    // Any command but SW_HIDE shows the window; the kinds of showing are not told apart.
    const bool show = command != SW_HIDE;
    if (show == static_cast<bool>(w->style & WS_VISIBLE)) return;
    if (show) {
        w->style |= WS_VISIBLE;
        w->erase = true;
        // What was drawn before hiding is not relied on: the whole client is erased and painted
        // again.
        Invalidate(*w, ClientRect(*w));
    } else {
        w->style &= ~WS_VISIBLE;
    }
    Changed(*w);
}

bool IsHostWindowVisible(HWND window) {
    HostWindow* w = Live(window);
    return w && (w->style & WS_VISIBLE);
}

// Sends WM_PAINT straight to the procedure, ahead of whatever waits in the queue.
void UpdateHostWindow(HWND window) {
    HostWindow* w = Live(window);
    if (w && NeedsPaint(*w)) SendHostMessage(w, WM_PAINT, 0, 0);
}

Rect GetHostWindowRect(HWND window) {
    HostWindow* w = Live(window);
    // In the coordinates x and y are kept in: for a sub-window that is the parent's client, not
    // the screen.
    return w ? MakeRect(w->x, w->y, w->x + w->width, w->y + w->height) : Rect{};
}

Rect GetHostClientRect(HWND window) {
    HostWindow* w = Live(window);
    return w ? ClientRect(*w) : Rect{};
}

Rect GetHostClientScreenRect(HWND window) {
    HostWindow* w = Live(window);
    if (!w) return Rect{};
    const Point origin = ClientOrigin(*w);
    return MakeRect(origin.h, origin.v, origin.h + ClientWidth(*w), origin.v + ClientHeight(*w));
}

bool MoveHostWindow(HWND window, int x, int y, int width, int height, bool repaint) {
    HostWindow* w = Live(window);
    if (!w) return false;
    width = std::max(0, width);
    height = std::max(0, height);
    // A mere move gives no WM_SIZE and no repaint; the port just gets its new place.
    const bool resized = width != w->width || height != w->height;
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    PlacePorts(*w);
    if (resized) FitPortToClient(*w);
    Changed(*w);
    if (resized) {
        TellSize(*w);
        // TellSize ran the procedure, which may have destroyed the window.
        if (repaint && Live(window)) {
            w->erase = true;
            Invalidate(*w, ClientRect(*w));
        }
    }
    return true;
}

void SetHostWindowTopmost(HWND window, bool topmost) {
    HostWindow* w = Live(window);
    if (!w) return;
    if (topmost)
        w->exStyle |= WS_EX_TOPMOST;
    else
        w->exStyle &= ~WS_EX_TOPMOST;
    Changed(*w);
}

// Keeps the client where it is and fits the new frame around it. A popup of 640 by 480 at (100,
// 100) that gains a caption ends up at (99, 80) with a frame of 642 by 500.
void SetHostWindowStyle(HWND window, std::uint32_t style) {
    HostWindow* w = Live(window);
    if (!w) return;
    const Point base = FrameOrigin(*w);
    Point origin = ClientOrigin(*w);
    // Back from screen to frame coordinates, since x and y of a sub-window count from the parent's
    // client.
    origin.h = static_cast<std::int16_t>(origin.h - base.h);
    origin.v = static_cast<std::int16_t>(origin.v - base.v);
    const int width = ClientWidth(*w);
    const int height = ClientHeight(*w);
    // Showing and enabling have calls of their own, so a new style cannot change either of them.
    const std::uint32_t kept = w->style & (WS_VISIBLE | WS_DISABLED);
    w->style = (style & ~(WS_VISIBLE | WS_DISABLED)) | kept | ((style & WS_POPUP) ? 0u : WS_CAPTION);
    // The insets are read after the new style is stored, and so are those of the new frame.
    w->x = origin.h - ClientLeftInset(*w);
    w->y = origin.v - ClientTopInset(*w);
    w->width = width + (Captioned(*w) ? 2 * kBorder : 0);
    w->height = height + ClientTopInset(*w);
    Changed(*w);
}

void SetHostWindowRegion(HWND window, RgnHandle region, bool redraw) {
    HostWindow* w = Live(window);
    if (!w) return;
    if (region) {
        if (!w->shape) w->shape = NewRgn();
        // Copied, so the caller keeps its own region and may change or dispose of it.
        CopyRgn(region, w->shape);
    } else {
        DisposeRgn(w->shape);
        w->shape = nullptr;
    }
    Changed(*w);
    if (redraw) {
        w->erase = true;
        Invalidate(*w, ClientRect(*w));
    }
}

void GetHostWindowRegion(HWND window, RgnHandle out) {
    HostWindow* w = Live(window);
    if (w && w->shape)
        CopyRgn(w->shape, out);
    else
        SetEmptyRgn(out);
}

// --- Sub-windows ----------------------------------------------------------------

bool IsHostSubWindow(HWND window) {
    HostWindow* w = Live(window);
    return w && SubWindow(*w);
}

void BringHostWindowToTop(HWND window) {
    HostWindow* w = Live(window);
    if (!w || !SubWindow(*w)) return;
    w->stacking = ++S().stacking;
    Changed(*w);
}

// The visible child with the highest stacking number, or null. Owned windows without the
// sub-window style are passed over.
HWND TopHostSubWindow(HWND frameClient) {
    HostWindow* parent = Live(frameClient);
    if (!parent) return nullptr;
    HostWindow* top = nullptr;
    for (const auto& w : S().windows) {
        if (w->parent != parent || !SubWindow(*w) || w->destroying || !(w->style & WS_VISIBLE)) continue;
        if (!top || w->stacking > top->stacking) top = w.get();
    }
    return top;
}

// Unlike TopHostSubWindow this takes owned windows too, and gives them in creation order, not by
// stacking.
std::vector<HWND> VisibleHostChildWindows(HWND parent) {
    std::vector<HWND> children;
    HostWindow* p = Live(parent);
    if (!p) return children;
    for (const auto& w : S().windows)
        if (w->parent == p && !w->destroying && (w->style & WS_VISIBLE)) children.push_back(w.get());
    return children;
}

void RequestHostWindowClose(HWND window, bool byKey) {
    if (!Live(window)) return;
    // A closing key means the topmost sub-window when there is one; a click on the frame's own
    // close box means the frame.
    if (HWND top = byKey ? TopHostSubWindow(window) : nullptr) window = top;
    PostHostMessage(window, WM_CLOSE, 0, 0);
}

// --- Menu bar ---------------------------------------------------------------------

void SetHostMenuBar(HWND window, std::vector<MenuEntry> menus) {
    HostWindow* w = Live(window);
    if (!w) return;
    const bool had = w->hasMenuBar;
    w->menuBar = std::move(menus);
    w->hasMenuBar = !w->menuBar.empty();
    // A new menu bar starts with each item enabled and unchecked, whatever the old one had.
    w->menuItems.clear();
    CollectItems(w->menuBar, w->menuItems);
    MenuChanged(*w);
    // Only gaining or losing the bar changes the client's height, by 20; swapping one menu for
    // another does not.
    if (had != w->hasMenuBar) ClientResized(*w);
}

std::vector<MenuEntry> HostMenuBar(HWND window) {
    HostWindow* w = Live(window);
    return w ? w->menuBar : std::vector<MenuEntry>{};
}

bool HasHostMenuItem(HWND window, int id) {
    HostWindow* w = Live(window);
    return w && w->menuItems.count(id) != 0;
}

void EnableHostMenuItem(HWND window, int id, bool enabled) {
    HostWindow* w = Live(window);
    if (!w) return;
    auto item = w->menuItems.find(id);
    // An unknown item or an unchanged state does not bother the backend.
    if (item == w->menuItems.end() || item->second.enabled == enabled) return;
    item->second.enabled = enabled;
    MenuChanged(*w);
}

void CheckHostMenuItem(HWND window, int id, bool checked) {
    HostWindow* w = Live(window);
    if (!w) return;
    auto item = w->menuItems.find(id);
    if (item == w->menuItems.end() || item->second.checked == checked) return;
    item->second.checked = checked;
    MenuChanged(*w);
}

bool IsHostMenuItemEnabled(HWND window, int id) {
    HostWindow* w = Live(window);
    if (!w) return false;
    auto item = w->menuItems.find(id);
    return item != w->menuItems.end() && item->second.enabled;
}

bool IsHostMenuItemChecked(HWND window, int id) {
    HostWindow* w = Live(window);
    if (!w) return false;
    auto item = w->menuItems.find(id);
    return item != w->menuItems.end() && item->second.checked;
}

bool ChooseHostMenuItem(HWND window, int id) {
    // An item that is unknown or disabled is refused, so a late click cannot trigger it.
    if (!IsHostMenuItemEnabled(window, id)) return false;
    return PostHostMessage(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void EnableHostWindow(HWND window, bool enabled) {
    HostWindow* w = Live(window);
    if (!w) return;
    if (enabled)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    Changed(*w);
}

// --- Painting -----------------------------------------------------------------

void InvalidateHostRect(HWND window, const Rect* rect, bool erase) {
    HostWindow* w = Live(window);
    if (!w) return;
    // Only ever sets the flag: an erase asked for earlier is not called off by a later call
    // without one.
    if (erase) w->erase = true;
    Invalidate(*w, rect ? *rect : ClientRect(*w));
}

void ValidateHostRect(HWND window, const Rect* rect) {
    HostWindow* w = Live(window);
    if (!w) return;
    if (rect) {
        Validate(*w, *rect);
    } else {
        // Validating everything also drops the pending erase, while a rectangle leaves it for the
        // area that remains.
        SetEmptyRgn(UpdateRegion(*w));
        w->erase = false;
    }
}

Rect HostUpdateBounds(HWND window) {
    HostWindow* w = Live(window);
    if (!w) return Rect{};
    Rect bounds = RegionBounds(UpdateRegion(*w));
    // Back from port to client coordinates.
    OffsetRect(&bounds, -PortDh(*w), -PortDv(*w));
    Rect inside;
    SectRect(bounds, ClientRect(*w), &inside);
    return inside;
}

void BeginHostPaint(HWND window, PaintInfo* paint) {
    HostWindow* w = Live(window);
    if (paint) *paint = PaintInfo{};
    if (!w) return;
    // Taken before the region is emptied below, as the caller needs it for painting and for
    // EndHostPaint.
    const Rect bounds = HostUpdateBounds(window);
    RgnHandle update = UpdateRegion(*w);
    const bool erase = w->erase;
    // Without a port there are no pixels to fill; the flag is still reported in the paint
    // information.
    if (erase && w->port) {
        RgnHandle area = NewRgn();
        RectRgn(area, w->port->portRect);
        SectRgn(area, update, area);
        FillPortPixels(w->port, area, BrushOf(*w));
        DisposeRgn(area);
    }
    // Emptied at the start, so an area invalidated while the procedure paints is kept for the next
    // WM_PAINT.
    SetEmptyRgn(update);
    w->erase = false;
    if (paint) {
        paint->paintRect = bounds;
        paint->erase = erase;
    }
}

void EndHostPaint(HWND window, const PaintInfo& paint) {
    if (Live(window) && S().backend && !EmptyRect(paint.paintRect)) S().backend->ShowPixels(window, paint.paintRect);
}

void ScrollHostWindow(HWND window, const Rect& area, int dh, int dv) {
    HostWindow* w = Live(window);
    if (!w) return;
    Rect inside;
    if (!SectRect(area, ClientRect(*w), &inside)) return;
    if (dh == 0 && dv == 0) return;
    // What the area shows after the move: the pixels that came from inside it.
    Rect kept = inside;
    OffsetRect(&kept, dh, dv);
    // With an area from 0 to 100 and dv = -10, the moved pixels run from 0 to 90, and 90 to 100 is
    // uncovered. A move longer than the area keeps nothing.
    if (!SectRect(kept, inside, &kept)) kept = Rect{};
    PixMap* pm = w->port ? w->port->pixMap : nullptr;
    if (pm && pm->baseAddr && pm->pixelSize == 32 && !EmptyRect(kept)) {
        const int width = (kept.right - kept.left) * 4;
        // Rows in the order that never reads one already written.
        const int first = dv > 0 ? kept.bottom - 1 : kept.top;
        const int step = dv > 0 ? -1 : 1;
        for (int v = first; v >= kept.top && v < kept.bottom; v += step) {
            // The pixel shown at v comes from v - dv. Port offset and bounds then turn client rows
            // into rows of the pixel store.
            const int sourceRow = v - dv + PortDv(*w) - pm->bounds.top;
            const int row = v + PortDv(*w) - pm->bounds.top;
            const int column = kept.left + PortDh(*w) - pm->bounds.left;
            std::uint8_t* to = pm->baseAddr + static_cast<std::ptrdiff_t>(row) * pm->rowBytes + column * 4;
            const std::uint8_t* from =
                pm->baseAddr + static_cast<std::ptrdiff_t>(sourceRow) * pm->rowBytes + (column - dh) * 4;
            // memmove, because in a purely horizontal scroll source and target overlap within one
            // row.
            std::memmove(to, from, static_cast<std::size_t>(width));
        }
    }
    // The uncovered part waits for its paint; the moved part is shown.
    RgnHandle uncovered = NewRgn();
    RgnHandle moved = NewRgn();
    RectRgn(uncovered, inside);
    RectRgn(moved, kept);
    DiffRgn(uncovered, moved, uncovered);
    for (const QRect& q : uncovered->area)
        Invalidate(*w, MakeRect(q.left(), q.top(), q.left() + q.width(), q.top() + q.height()));
    DisposeRgn(moved);
    DisposeRgn(uncovered);
    if (S().backend && !EmptyRect(kept)) S().backend->ShowPixels(w, kept);
}

void ShowPortPixelsNow(GrafPtr port, const Rect& rect) {
    if (!port || !S().backend) return;
    HostWindow* w = GetHostWindowOfPort(port);
    if (!w) return;
    Rect client = rect;
    // The rectangle comes in port coordinates, while the backend is spoken to in client
    // coordinates.
    OffsetRect(&client, -PortDh(*w), -PortDv(*w));
    if (!SectRect(client, ClientRect(*w), &client)) return;
    S().backend->ShowPixelsNow(w, client);
}

// --- Ports ----------------------------------------------------------------------

GrafPtr CreatePortAssociation(HWND window, std::uint32_t /*flags*/) {
    HostWindow* w = Live(window);
    if (!w) return nullptr;
    // One port per window: asking again gives the same one.
    if (w->port) return w->port;
    auto* port = new GrafPort(ClientRect(*w), true);
    // A client without area gets no pixels yet; FitPortToClient attaches them once it has a size.
    if (!EmptyRect(port->portRect) && AttachPortPixels(port, 32)) FillPixMap(port->pixMap, ArgbOfColor(BrushOf(*w)));
    port->position = ClientOrigin(*w);
    if (!w->link) w->link = std::make_unique<PortLink>(w);
    port->host = w->link.get();
    // What was waiting to be painted waits in the port now.
    UnionRgn(port->updateRgn, w->update, port->updateRgn);
    SetEmptyRgn(w->update);
    w->port = port;
    Changed(*w);
    return port;
}

GrafPtr GetNativeWindowPort(HWND window) {
    HostWindow* w = Live(window);
    return w ? w->port : nullptr;
}

HWND GetHostWindowOfPort(GrafPtr port) {
    if (!port) return nullptr;
    for (const auto& w : S().windows)
        if (w->port == port) return w.get();
    return nullptr;
}

void DestroyPortAssociation(GrafPtr port) {
    HostWindow* w = GetHostWindowOfPort(port);
    if (!w) return;
    // Shifted to client coordinates before it joins the window's own region, so paints still due
    // survive the port.
    OffsetRgn(port->updateRgn, -PortDh(*w), -PortDv(*w));
    UnionRgn(w->update, port->updateRgn, w->update);
    port->host = nullptr;
    // Cleared before the delete, so that UpdateRegion and the offsets fall back to the window's
    // own data.
    w->port = nullptr;
    delete port;
    Changed(*w);
}

// --- The message queue ------------------------------------------------------------

bool PeekHostMessage(MSG* message, bool remove) {
    TakeInEvents();
    State& s = S();
    // Posted messages come before painting, so several changes can gather into one WM_PAINT.
    if (!s.queue.empty()) {
        if (message) *message = s.queue.front();
        if (remove) s.queue.pop_front();
        return true;
    }
    // WM_PAINT is made up on the spot and never queued, so remove has no effect on it. It comes
    // back on every call until the update region is emptied.
    if (HostWindow* w = WindowNeedingPaint()) {
        if (message) {
            *message = MSG{};
            message->hwnd = w;
            message->message = WM_PAINT;
            message->time = CurrentClock().Milliseconds32();
            message->pt = User().PointerPosition();
        }
        return true;
    }
    return false;
}

namespace {
// The dispatched input's modifier keys, and the input posted so far.
std::uint8_t g_dispatchedHeld = 0;
std::uint64_t g_inputPosted = 0;
}  // namespace

std::uint8_t detail::DispatchedInputHeld() { return g_dispatchedHeld; }

bool KeyHeldWith(LPARAM keyDown, Key modifier) {
    LPARAM flag = 0;
    switch (modifier) {
        case Key::Shift: flag = kKeyShiftFlag; break;
        case Key::Control: flag = kKeyControlFlag; break;
        case Key::Alt: flag = kKeyAltFlag; break;
        default: return false;
    }
    // Flags in the message win. The live key state is asked only when the message does not say
    // that it carries the modifiers, because a key may have been released since it was posted.
    if (keyDown & flag) return true;
    return (keyDown & kKeyModifiersToldFlag) == 0 && User().IsKeyDown(modifier);
}

LRESULT DispatchHostMessage(const MSG& message) {
    if (!message.hwnd) return 0;
    // Saved because a procedure may dispatch further messages from within this one.
    const std::uint8_t outer = g_dispatchedHeld;
    const std::uint64_t posted = g_inputPosted;
    g_dispatchedHeld = message.held;
    const LRESULT result = SendHostMessage(message.hwnd, message.message, message.wParam, message.lParam);
    // If input was posted meanwhile, PostHostInput has cleared the value, and bringing back the
    // outer one would revive old modifiers.
    g_dispatchedHeld = g_inputPosted == posted ? outer : 0;
    return result;
}

LRESULT SendHostMessage(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    HostWindow* w = Live(window);
    if (!w) return 0;
    // Looked up for every message, as classes can be changed or removed between two of them.
    const WindowClass* c = FindClass(w->className);
    if (!c || !c->procedure) return DefHostWindowProc(window, message, wParam, lParam);
    return c->procedure(window, message, wParam, lParam);
}

bool PostHostMessage(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!window) {
        PostThreadMessage(message, wParam, lParam);
        return true;
    }
    HostWindow* w = Live(window);
    // A window being destroyed takes no more messages; without a window the message goes to the
    // queue with a null handle.
    if (!w || w->destroying) return false;
    Enqueue(window, message, wParam, lParam);
    return true;
}

void PostThreadMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) { Enqueue(nullptr, message, wParam, lParam); }

LRESULT DefHostWindowProc(HWND window, std::uint32_t message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    switch (message) {
        // Closing destroys the window unless its procedure handles WM_CLOSE itself.
        case WM_CLOSE: DestroyHostWindow(window); return 0;
        case WM_PAINT: {
            PaintInfo paint;
            // Begins and ends a paint although nothing is drawn: this empties the update region,
            // without which WM_PAINT would keep coming.
            BeginHostPaint(window, &paint);
            EndHostPaint(window, paint);
            return 0;
        }
        case WM_QUERYENDSESSION: return 1;
        default: return 0;
    }
}

std::size_t PendingHostMessages() { return S().queue.size(); }

namespace {

// The start of both waits: true when they are over already (a sent message
// that arrived is the event waited for; no time to wait).
bool WaitOverAtOnce(int maxMilliseconds) {
    State& s = S();
    detail::ServeTerminationRequests();
    // Only a service with a descriptor can end the wait here; one without is called from
    // TakeInEvents.
    if (s.service && s.serviceFd >= 0 && ServeWhenDue()) return true;
    if (maxMilliseconds > 0) return false;
    if (s.backend) s.backend->PumpEvents(0);
    return true;
}

// The backend's wait for something new, else the descriptors', else the
// fake clock's.
void WaitForSomethingNew(int maxMilliseconds) {
    State& s = S();
    if (s.backend) {
        s.backend->PumpEvents(maxMilliseconds);
        detail::ServeTerminationRequests();
        return;
    }
    // Real time can be slept away on the descriptors. Another clock has to pass the time itself.
    if (SystemClockInUse())
        PollDescriptors(maxMilliseconds);
    else
        CurrentClock().Wait(maxMilliseconds);
}

}  // namespace

void WaitForHostEvent(int maxMilliseconds) {
    // Ends at once for a queued message or a window that needs painting.
    if (WaitOverAtOnce(maxMilliseconds) || detail::HostMessageWaiting()) return;
    WaitForSomethingNew(maxMilliseconds);
}

void WaitForHostInput(int maxMilliseconds) {
    // Does not look at the queue: messages already there do not end this wait, but a stop request
    // does.
    if (WaitOverAtOnce(maxMilliseconds) || StopRequested()) return;
    WaitForSomethingNew(maxMilliseconds);
}

void WakeHostWait() { ++S().activity; }

void NoteHostRest(bool resting) {
    static const bool noted = std::getenv(kRestNotesVariable) != nullptr;
    static bool atRest = false;
    // Writes the note once on each change from busy to resting, and only when the environment
    // variable was set at the first call.
    if (noted && resting && !atRest) {
        std::string line(kRestNote);
        line += '\n';
        const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
        (void)written;
    }
    atRest = resting;
}

namespace {
std::uint64_t g_busyEventTurns = 0;
}  // namespace

std::uint64_t BusyEventTurns() { return g_busyEventTurns; }

void ProcessWindowSystemEvents() {
    ++g_busyEventTurns;
    TakeInEvents();
    // Each window is painted once: a procedure that leaves its update
    // region would otherwise keep this loop going.
    std::vector<HWND> painted;
    for (;;) {
        // Searched from the start each time, since a procedure may create or destroy windows and
        // so change the list.
        HostWindow* next = nullptr;
        for (const auto& w : S().windows)
            if (NeedsPaint(*w) && std::find(painted.begin(), painted.end(), w.get()) == painted.end()) {
                next = w.get();
                break;
            }
        if (!next) break;
        // Noted before the message is sent, so the window counts as painted whatever its procedure
        // does.
        painted.push_back(next);
        SendHostMessage(next, WM_PAINT, 0, 0);
    }
}

bool HostInputWaiting() {
    State& s = S();
    if (s.backend) {
        const bool serving = s.inService;
        // Makes CallService return at once, so that looking for input runs no service from inside
        // the pump. The old value is put back for a caller already within the service.
        s.inService = true;
        s.backend->PumpEvents(0);
        s.inService = serving;
    }
    // Keys, buttons and closing count; mouse moves, paints and other messages do not.
    return std::any_of(s.queue.begin(), s.queue.end(), [](const MSG& m) {
        switch (m.message) {
            case WM_KEYDOWN:
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
            case WM_CLOSE: return true;
            default: return false;
        }
    });
}

bool PressGoesOn(bool wait, int maxMilliseconds) {
    if (wait) WaitForHostInput(maxMilliseconds);
    ProcessWindowSystemEvents();
    // Read after the events were taken in, so a release that has just arrived ends the press.
    return !StopRequested() && User().IsKeyDown(Key::MouseButton);
}

void SetSentMessageService(std::function<void()> service, int fd) {
    State& s = S();
    s.service = std::move(service);
    // Without a service the descriptor is dropped too, so that no wait ends for something nobody
    // will read.
    s.serviceFd = s.service ? fd : -1;
    TellWatcher();
}

void PostCloseOnTerminationRequest(HWND window) {
    State& s = S();
    // Null or an unknown window takes the target away, and with it the handlers if nothing else
    // watches.
    s.closeOnTermination = Live(window);
    UpdateSignalHandlers();
    // Without handlers no byte would ever arrive, so the target is not kept.
    if (!g_handlersInstalled) s.closeOnTermination = nullptr;
    TellWatcher();
    // A stop that came before this window was named still closes it.
    if (s.closeOnTermination && g_stopRequested.load()) PostHostMessage(s.closeOnTermination, WM_CLOSE, 0, 0);
}

void WatchStopRequests(bool on) {
    g_programWatch = on;
    UpdateSignalHandlers();
    TellWatcher();
}

void WatchStopRequestsForTheProcess() {
    // Nothing here turns this off again: it outlasts ResetHostWindows, which ends the program's
    // watch only.
    g_processWatch = true;
    UpdateSignalHandlers();
    TellWatcher();
}

// Asking does not use the request up. It stays true until the handlers are taken out.
bool StopRequested() {
    if (!g_handlersInstalled || !g_stopRequested.load()) return false;
    detail::NoteStopHeardSteps();
    return true;
}

bool StopRequestsWatched() { return g_handlersInstalled; }

// --- Backends -------------------------------------------------------------------

void SetHostBackend(HostBackend* backend) {
    State& s = S();
    if (backend == s.backend) return;
    // Removing or replacing a backend drops all windows. The first backend keeps them, and the
    // loop below introduces each one to it.
    if (!backend || s.backend) ResetHostWindows();
    s.backend = backend;
    if (!backend) return;
    for (const auto& w : s.windows) {
        backend->WindowCreated(w.get());
        backend->WindowChanged(w.get());
    }
    TellWatcher();
}

void ResetHostWindows() {
    State& s = S();
    // No WM_DESTROY is sent. Taking windows from the back removes children before the parents they
    // point to.
    while (!s.windows.empty()) {
        HostWindow& w = *s.windows.back();
        w.destroying = true;
        DropWindow(w);
    }
    s.queue.clear();
    g_dispatchedHeld = 0;
    s.classes.clear();
    s.service = nullptr;
    s.serviceFd = -1;
    s.inService = false;
    g_programWatch = false;
    // Comes last, when the service and the program's watch are already cleared, so that handlers
    // and watcher are set for what is left.
    PostCloseOnTerminationRequest(nullptr);
}

// --- For the backends ---------------------------------------------------------------

namespace detail {

std::uint64_t HostActivity() { return S().activity; }

bool HostMessageWaiting() { return !S().queue.empty() || WindowNeedingPaint() != nullptr; }

void PostHostInput(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam, std::uint8_t held) {
    State& s = S();
    // A run of moves shrinks to its latest. Only the last message in the queue is replaced, so a
    // move before a click stays before it.
    if (message == WM_MOUSEMOVE && !s.queue.empty() && s.queue.back().hwnd == window &&
        s.queue.back().message == WM_MOUSEMOVE)
        s.queue.pop_back();
    ++g_inputPosted;
    g_dispatchedHeld = 0;
    // The message just queued is the last one. After a refused post the last one would be another
    // message, so held is set only on success.
    if (PostHostMessage(window, message, wParam, lParam) && window) s.queue.back().held = held;
}

void HostWindowPlaced(HWND window, int clientLeft, int clientTop, int clientWidth, int clientHeight) {
    HostWindow* w = Live(window);
    if (!w) return;
    // Builds the frame around the client the backend reports, with the same insets ClientOrigin
    // uses.
    const int width = clientWidth + (Captioned(*w) ? 2 * kBorder : 0);
    const int height = clientHeight + ClientTopInset(*w);
    const Point base = FrameOrigin(*w);
    clientLeft -= base.h;
    clientTop -= base.v;
    // Compared before MoveHostWindow overwrites the old place.
    const bool moved = clientLeft - ClientLeftInset(*w) != w->x || clientTop - ClientTopInset(*w) != w->y;
    MoveHostWindow(window, clientLeft - ClientLeftInset(*w), clientTop - ClientTopInset(*w), width, height, true);
    // The window is told where the person put it (its client's corner),
    // as the window system does; the program's own moves are not told.
    if (moved && Live(window)) SendHostMessage(window, WM_MOVE, 0, MakeLParam(clientLeft, clientTop));
}

void HostWindowMinimised(HWND window, bool minimised) {
    HostWindow* w = Live(window);
    if (!w || w->minimised == minimised) return;
    w->minimised = minimised;
    TellSize(*w);
}

// Asks for a paint without an erase.
void HostWindowExposed(HWND window) {
    if (HostWindow* w = Live(window)) Invalidate(*w, ClientRect(*w));
}

bool IsHostWindowFullScreen(HWND window) {
    HostWindow* w = Live(window);
    return w && w->fullScreen;
}

Point HostWindowMinimumSize(HWND window) {
    HostWindow* w = Live(window);
    return w ? w->minimumSize : Point{};
}

// Called without looking at the descriptor first, unlike ServeWhenDue; the guard against entering
// twice still holds.
void ServeSentMessages() { CallService(); }

void ServeTerminationRequests() {
    if (!DrainTermination()) return;
    // The request counts as served, so the next signal starts a new grace period. g_stopRequested
    // stays set for StopRequested.
    g_unservedSinceNs.store(0);
    if (HWND target = S().closeOnTermination) PostHostMessage(target, WM_CLOSE, 0, 0);
    // Loops inside the backend would otherwise hold up the code that is to act on the request.
    if (g_stopRequested.load() && S().backend) S().backend->EndModalLoops();
}

}  // namespace detail

}  // namespace tbx
