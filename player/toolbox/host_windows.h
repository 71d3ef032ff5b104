#pragma once
// The player's host windows in the window system's manner: window classes
// with their procedures, windows placed in screen coordinates, one message
// queue of our own (posted messages, input, paint and close requests), the
// window ports the drawing layer paints into, and the system metrics.
//
// A backend gives the windows a presence: the Qt backend (qt_host.cpp) makes
// a top-level widget per window that shows its port's pixels and turns the
// person's input into messages; without a backend (tests) windows are
// models, and tests post input themselves. Either way the queue, the
// procedures, the update regions and the ports are this file's, so the two
// behave alike. One thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "player/toolbox/geometry.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"

namespace tbx {

struct HostWindow;
using HWND = HostWindow*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WNDPROC = LRESULT (*)(HWND, std::uint32_t, WPARAM, LPARAM);

// --- Messages (the window system's numbers) ---------------------------------
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_MOVE = 0x0003;
// wParam: how the window now stands (SIZE_...); lParam: its client's width
// and height.
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUERYENDSESSION = 0x0011;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr std::uint32_t WM_NOTIFY = 0x004E;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
// The wheel: wParam's low word the mouse keys, its high word the signed
// turn (120 a notch; up, away from the person, positive; sideways, right
// positive); lParam the pointer in screen coordinates. Sent to the window
// under the pointer.
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_MOUSEHWHEEL = 0x020E;
inline constexpr std::uint32_t WM_USER = 0x0400;

// Notification codes of WM_NOTIFY (lParam points at a NotifyHeader).
inline constexpr std::uint32_t EN_CHANGE = 0x0300;
inline constexpr std::uint32_t EN_MSGFILTER = 0x0700;
inline constexpr std::uint32_t EN_SELCHANGE = 0x0702;
inline constexpr std::uint32_t EN_LINK = 0x070B;
struct NotifyHeader {
    HWND from = nullptr;
    std::uintptr_t id = 0;
    std::uint32_t code = 0;
};
// EN_MSGFILTER and EN_LINK carry the message they filter and, for links,
// the character range.
struct NotifyMessage {
    NotifyHeader header;
    std::uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::int32_t rangeStart = 0;
    std::int32_t rangeEnd = 0;
};

// WM_SIZE's wParam: the window stands in its place (a new size, or given
// back from the minimised state), or the window system minimised it.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;

// Minimum tracking size asked for by WM_GETMINMAXINFO (lParam points here).
struct MinMaxInfo {
    Point minTrackSize;  // v = height, h = width
};

// --- Window styles ------------------------------------------------------------
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000u;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000u;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000u;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000u;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008u;
// A sub-window of its parent's client area (see Sub-windows below).
inline constexpr std::uint32_t WS_EX_MDICHILD = 0x00000040u;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080u;

// ShowHostWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;

// --- Virtual keys -----------------------------------------------------------
// Letters and digits are their capital ASCII codes, the space 32, function
// key n is 111 + n (F1 = 112).
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;

// The key-down message's mark of a named key (the arrows, Insert, Delete,
// Home, End, the page keys, the function keys), in lParam where the window
// system keeps its extended-key bit: their virtual keys share numbers with
// typed characters (VK_LEFT is '%', VK_INSERT '-', VK_F1 'p'), and a
// character's message comes without it.
inline constexpr LPARAM kNamedKeyFlag = LPARAM{1} << 24;
inline bool IsNamedKey(LPARAM keyDownLParam) { return (keyDownLParam & kNamedKeyFlag) != 0; }

// The modifier keys held when the key went down, in bits the window
// system's lParam leaves unused: a message taken late (a busy loop) still
// tells them, whatever the keyboard holds by then.
inline constexpr LPARAM kKeyShiftFlag = LPARAM{1} << 25;
inline constexpr LPARAM kKeyControlFlag = LPARAM{1} << 26;
inline constexpr LPARAM kKeyAltFlag = LPARAM{1} << 27;
// Set when the three above were told with the key: the keyboard read later
// adds nothing to them (a key taken late, then a modifier pressed).
inline constexpr LPARAM kKeyModifiersToldFlag = LPARAM{1} << 28;
enum class Key;
// Whether a modifier (Shift, Control or Alt) was held with a key: as its
// message tells when it was told with the key, else as its flag or the
// keyboard now (a message posted without them).
bool KeyHeldWith(LPARAM keyDown, Key modifier);

// A key as the key-down message carries it: its virtual key and whether it
// is a named key. Letters and digits are their capital ASCII codes; any
// other character key the character it typed (Windows-1252's Latin-1 half).
struct HostKey {
    int virtualKey = 0;
    bool named = false;
    friend bool operator==(const HostKey&, const HostKey&) = default;
};
// The key of a key of the toolkit (a Qt::Key value and the text it typed);
// virtual key 0 when it has none (the caller drops it).
HostKey HostKeyOfToolkitKey(int toolkitKey, std::u32string_view typed);
// The key-down message's lParam: a count of 1, the previous-state bit for
// a repeat, the mark for a named key, and the modifier flags given.
LPARAM KeyDownLParam(const HostKey& key, bool repeat, LPARAM modifierFlags = 0);

// --- System metrics -----------------------------------------------------------
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CYMENU = 15;
// The screen's size comes from the user backend (User().Screen()); the
// frame sizes are ours: border 1, caption 19, menu bar 20.
int GetSystemMetrics(int index);

// --- Window classes -------------------------------------------------------------
struct WindowClass {
    std::string name;
    WNDPROC procedure = nullptr;
    // The brush that erases the client area; the class may change it later.
    RGBColor background{65535, 65535, 65535};
    // Icon resource number (0 the system's application icon); kept.
    int iconResource = 0;
    bool arrowCursor = true;
    bool saveBits = false;
    // A second press soon after the first comes as WM_LBUTTONDBLCLK; for
    // other classes it is one more WM_LBUTTONDOWN.
    bool doubleClicks = false;
};
// False when the name is taken or the class has no procedure.
bool RegisterWindowClass(const WindowClass& windowClass);
// False when no class of that name exists or one of its windows lives.
bool UnregisterWindowClass(std::string_view name);
// Replaces the background brush of the window's class.
void SetClassBackground(HWND window, RGBColor color);
RGBColor ClassBackground(HWND window);
bool ClassTakesDoubleClicks(HWND window);

// --- Windows ------------------------------------------------------------------
// Creates a window of a registered class: (x, y) and (width, height) are the
// outer frame's, in screen coordinates. A captioned window (WS_CAPTION) has
// a client area smaller by the frame (SM_CXBORDER each side, SM_CYCAPTION +
// SM_CYBORDER at the top); a popup's client is its whole frame. The title
// is Windows-1252. A window without WS_POPUP is an overlapped one and gets
// WS_CAPTION; one with WS_THICKFRAME is first asked WM_GETMINMAXINFO and
// made at least that large. WM_CREATE is sent before it returns (-1 refuses
// the window); null when the class is unknown.
HWND CreateHostWindow(std::uint32_t exStyle, std::string_view className, std::string_view title, std::uint32_t style,
                      int x, int y, int width, int height, HWND parent);
// Sends WM_DESTROY to the window's procedure, then the window is gone (its
// posted messages dropped, its port association destroyed). False for a
// handle that is no window.
bool DestroyHostWindow(HWND window);
bool IsHostWindow(HWND window);
// The live window of that class and title (title compared exactly); null
// when none.
HWND FindHostWindow(std::string_view className, std::string_view title);
std::string HostWindowClassName(HWND window);
std::string HostWindowTitle(HWND window);
void SetHostWindowTitle(HWND window, std::string_view title);
std::uint32_t HostWindowStyle(HWND window);
std::uint32_t HostWindowExStyle(HWND window);
HWND HostWindowParent(HWND window);

void ShowHostWindow(HWND window, int command);
bool IsHostWindowVisible(HWND window);
// Sends WM_PAINT at once when the update region is not empty.
void UpdateHostWindow(HWND window);
// Outer frame and client area, in screen coordinates.
Rect GetHostWindowRect(HWND window);
Rect GetHostClientRect(HWND window);  // in client coordinates: (0, 0, w, h)
Rect GetHostClientScreenRect(HWND window);
// Places the outer frame; a change of size sends WM_SIZE and (with
// repaint) invalidates the client area.
bool MoveHostWindow(HWND window, int x, int y, int width, int height, bool repaint);
// Keeps the window above the others.
void SetHostWindowTopmost(HWND window, bool topmost);
// Gives the window another frame (a popup has none; any other style is
// captioned), its visibility and enabling kept. The client stays where it
// is on the screen, at its size, with its port; the outer frame follows.
void SetHostWindowStyle(HWND window, std::uint32_t style);
// Cuts the window to the region (client coordinates; copied). A null
// region gives the rectangle back.
void SetHostWindowRegion(HWND window, RgnHandle region, bool redraw);
// The window's shape: empty when it has none.
void GetHostWindowRegion(HWND window, RgnHandle out);
void EnableHostWindow(HWND window, bool enabled);

// --- Sub-windows ----------------------------------------------------------------
// A window made with WS_EX_MDICHILD and a parent lives inside the parent's
// client area (the parent is then a frame client): its frame is given and
// answered (GetHostWindowRect, MoveHostWindow) in the parent's client
// coordinates, it moves with the parent, and the parent's sub-windows are
// stacked: a new one, or one brought to the top, is the active one.
bool IsHostSubWindow(HWND window);
// A sub-window goes to the top of its siblings; nothing for other windows.
void BringHostWindowToTop(HWND window);
// The visible sub-window on top of the frame client's; null when none.
HWND TopHostSubWindow(HWND frameClient);
// The window's visible children, sub-windows and the windows it owns, in
// the order they were made.
std::vector<HWND> VisibleHostChildWindows(HWND parent);
// The window system asks the window to close (its close box, or a close
// key that a window manager took for itself): WM_CLOSE is posted to it.
// A frame asked by the key hands the request to its top sub-window, the
// one with the keys, as the key does where it reaches the program; the
// frame closes by the key only with no sub-window shown.
void RequestHostWindowClose(HWND window, bool byKey);

// --- Menu bar ---------------------------------------------------------------------
// A window's menu bar: submenus of items (MenuEntry trees), an item's number
// being its id (menu x 100 + item for the editor's). The bar is part of the
// frame: the client area shrinks by SM_CYMENU under it. Items start enabled
// and unchecked; a choice posts WM_COMMAND with the id in wParam.
void SetHostMenuBar(HWND window, std::vector<MenuEntry> menus);
std::vector<MenuEntry> HostMenuBar(HWND window);
bool HasHostMenuItem(HWND window, int id);
// Nothing for an id the bar does not hold.
void EnableHostMenuItem(HWND window, int id, bool enabled);
void CheckHostMenuItem(HWND window, int id, bool checked);
bool IsHostMenuItemEnabled(HWND window, int id);
bool IsHostMenuItemChecked(HWND window, int id);
// The person chose the item: WM_COMMAND posted, when the bar holds it
// enabled; false otherwise.
bool ChooseHostMenuItem(HWND window, int id);

// --- Painting -----------------------------------------------------------------
// The update region: the port's update region when the window has a port,
// else the window's own. A non-empty update region of a visible window
// makes the queue answer WM_PAINT when nothing else is waiting.
void InvalidateHostRect(HWND window, const Rect* rect, bool erase);
void ValidateHostRect(HWND window, const Rect* rect);
Rect HostUpdateBounds(HWND window);
struct PaintInfo {
    Rect paintRect;  // client coordinates
    bool erase = false;
};
// Takes the update region (its bounds in paintRect) and empties it; with
// erase set the client's invalid part was first filled with the class
// brush (the port's pixels).
void BeginHostPaint(HWND window, PaintInfo* paint);
// Shows the port's pixels in the native window.
void EndHostPaint(HWND window, const PaintInfo& paint);
// Shows a rectangle of the port's pixels (port coordinates) in the
// native window at once, outside any paint; nothing for a port that is not
// a window's or without a backend.
void ShowPortPixelsNow(GrafPtr port, const Rect& rect);
// Moves the port's pixels inside the area (client coordinates) by (dh, dv),
// clipped to the area, and invalidates the part of it they uncovered.
void ScrollHostWindow(HWND window, const Rect& area, int dh, int dv);

// --- Ports ----------------------------------------------------------------------
// Gives the window a port of its client size with 32-bit pixels (filled
// with the class brush), placed where the client is on the screen; the
// port's moves and update requests reach the window. Answers the existing
// port when there is one.
GrafPtr CreatePortAssociation(HWND window, std::uint32_t flags);
// The window's port, null when none was made.
GrafPtr GetNativeWindowPort(HWND window);
// The window of a port made by CreatePortAssociation, null otherwise.
HWND GetHostWindowOfPort(GrafPtr port);
void DestroyPortAssociation(GrafPtr port);

// --- The message queue ------------------------------------------------------------
// The modifier keys held when the person's input came, as the window
// system told it with the input (kHeldKnown set); none on other messages.
inline constexpr std::uint8_t kHeldShift = 0x01;
inline constexpr std::uint8_t kHeldControl = 0x02;
inline constexpr std::uint8_t kHeldAlt = 0x04;
inline constexpr std::uint8_t kHeldKnown = 0x80;

struct MSG {
    HWND hwnd = nullptr;  // null: a thread message
    std::uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::uint32_t time = 0;  // CurrentClock().Milliseconds32()
    Point pt;                // the pointer, screen coordinates
    std::uint8_t held = 0;   // kHeld... bits
};
inline LPARAM MakeLParam(int low, int high) {
    return static_cast<LPARAM>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
inline int LowWord(LPARAM value) { return static_cast<std::int16_t>(value & 0xFFFF); }
inline WPARAM MakeWheelWParam(int keys, int delta) {
    return static_cast<WPARAM>((keys & 0xFFFF) | ((static_cast<std::uint32_t>(delta) & 0xFFFF) << 16));
}
inline int WheelDelta(WPARAM value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }
inline int HighWord(LPARAM value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }

// Answers the oldest posted message (input included) for any window or
// none, else WM_PAINT for a window with an update region; false when
// nothing waits. Window-system events are taken in first and the sent
// messages (SetSentMessageService) served, without waiting.
bool PeekHostMessage(MSG* message, bool remove);
// Calls the procedure of the message's window; 0 for a thread message or
// a window that is gone.
LRESULT DispatchHostMessage(const MSG& message);
// Calls the window's procedure now and answers its result; 0 when the
// window is gone.
LRESULT SendHostMessage(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Queues a message; false when the window is gone.
bool PostHostMessage(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
void PostThreadMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam);
// The default handling: WM_CLOSE destroys the window, WM_PAINT validates,
// WM_QUERYENDSESSION answers 1, the rest 0.
LRESULT DefHostWindowProc(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Messages waiting (posted ones; paint requests not counted).
std::size_t PendingHostMessages();
// Waits until a window event or a sent message arrives or the time has
// passed, whichever is first (the fake clock: moves on by the time unless
// something already waits). Never longer.
void WaitForHostEvent(int maxMilliseconds);
// Waits until something new arrives (the person's input or another window
// event, a sent message, a stop request) or the time has passed, whichever
// is first; unlike WaitForHostEvent, messages already waiting in the queue
// do not end it (a loop of the program's own leaves them to the main loop).
// The fake clock moves on by the time.
void WaitForHostInput(int maxMilliseconds);
// Ends a wait at once: work arrived from the window system's own events
// (a transfer a click began) that the loop must take up.
void WakeHostWait();
// A program's main loop says before each wait whether it comes to rest:
// nothing to do and nothing due, only the person or the window system can
// bring work. With kRestNotesVariable set in the environment, each time
// it comes to rest after work it writes kRestNote and a line end on
// standard error, so that what watches it (the tests) knows when it has
// done what it had to, however loaded the machine; otherwise nothing.
void NoteHostRest(bool resting);
inline constexpr const char* kRestNotesVariable = "LV6PLAYER_REST_NOTES";
inline constexpr std::string_view kRestNote = "LV6Player: at rest";
// Lets the window system paint and place the windows while the caller is
// busy: window-system events are taken in and WM_PAINT served; input and
// every other posted message stay queued for the loop.
void ProcessWindowSystemEvents();
// Takes in the window system's events and answers whether the person's
// input waits in the queue for the loop: a key, a button pressed or let
// go, a window to close (the pointer's moves do not count). Nothing leaves
// the queue, nothing is painted, and a statement sent meanwhile waits for
// the loop: the caller is busy with work of its own that it may end to
// answer.
bool HostInputWaiting();
// How many times ProcessWindowSystemEvents was called: it moves while the
// program is busy in a loop of its own (a drag following the button), so
// that what watches the program from outside can wait for that loop.
std::uint64_t BusyEventTurns();
// One turn of a loop that follows a press of the mouse button (a drag, a
// scroll bar's thumb, a slider): with `wait`, which a loop asks for once a
// turn found nothing new, it first waits for the window system's next event
// (WaitForHostInput, at most maxMilliseconds: a loop with work of its own
// on the clock gives the time until it is due), so that a press held still
// costs nothing; then ProcessWindowSystemEvents. True while the button is
// held and no stop was requested: a stop ends the press as a button let go
// does, and the program can end.
inline constexpr int kPressWaitMilliseconds = 100;
bool PressGoesOn(bool wait, int maxMilliseconds = kPressWaitMilliseconds);
// Work to be done whenever messages are looked at or waited for (the
// child-player channel); fd is a descriptor that becomes readable when
// there is work (-1 none). One service; an empty function removes it.
void SetSentMessageService(std::function<void()> service, int fd);
// A stop asked by the system (SIGTERM, SIGHUP, SIGINT) posts WM_CLOSE to
// the window; null stops watching. A request that came before the window
// was named (a long load, the open dialog) closes it at once.
void PostCloseOnTerminationRequest(HWND window);
// Stop requests for the program's whole life, the open dialog and the
// loading included. The handler only notes the request and wakes the loop
// that waits; at the next point where window events are taken in, the
// watched window is asked to close, every modal loop of the window system
// (message box, file, print and compression dialogs, popup menu) ends as
// if cancelled and none opens any more, so that the program ends as a
// person would end it. A signal the process was started with ignored stays
// ignored. A repeat that comes past the grace time while the first request
// still waits to be served (the program is stuck) ends the process at
// once, as the signal would have.
void WatchStopRequests(bool on);
// The program's main, first thing, before anything slow (Qt's start, the
// fonts, the sound output): requests are watched from then on to the end
// of the process, whatever WatchStopRequests says later, so that no stop
// meets the signal's default action. A request that comes before anything
// listens waits for the first look (StopRequested, the first window).
void WatchStopRequestsForTheProcess();
// True from the first stop request on, while requests are watched.
bool StopRequested();
// Requests are watched (by the program or for a window).
bool StopRequestsWatched();
inline constexpr int kStopRequestGraceMilliseconds = 2000;

// --- Backends -------------------------------------------------------------------
// What a window needs from the window system. The layer calls it; the
// backend calls back into the queue (PostHostMessage) with the input.
class HostBackend {
public:
    virtual ~HostBackend() = default;
    virtual void WindowCreated(HWND window) = 0;
    virtual void WindowDestroyed(HWND window) = 0;
    // Visibility, frame, title, shape, order or enabling changed.
    virtual void WindowChanged(HWND window) = 0;
    // The menu bar, or the state of one of its items, changed.
    virtual void MenuBarChanged(HWND /*window*/) {}
    // The pixels of the window's port should be shown (client coordinates).
    virtual void ShowPixels(HWND window, const Rect& rect) = 0;
    // The same, on the screen before it returns: an animation drawn
    // between two looks at the queue is seen frame by frame.
    virtual void ShowPixelsNow(HWND window, const Rect& rect) { ShowPixels(window, rect); }
    // Takes in pending window-system events (posting input and paint
    // requests), then waits at most maxMilliseconds (0: not at all) until
    // something new arrives (HostActivity moves).
    virtual void PumpEvents(int maxMilliseconds) = 0;
    // A stop request: every modal loop of the window system ends as if
    // cancelled.
    virtual void EndModalLoops() {}
};
// Installs a backend; null goes back to model windows (and resets the
// layer: windows, classes and queue dropped).
void SetHostBackend(HostBackend* backend);
// The Qt backend; it needs the application object (InstallQtBackends).
HostBackend& QtHostBackend();
// Drops every window, class and message (tests).
void ResetHostWindows();

}  // namespace tbx
