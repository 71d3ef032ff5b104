/*
 * Puts the editor's windows inside one top-level frame window and carries out the window layer's
 * requests as host window calls. Open registers the class, creates the frame and hangs the menus
 * on it; FrameProc is static, so it finds its object through g_open. Menu choices go to the
 * handler given to Open, while the close box just posts WM_QUIT, so whoever runs the loop has to
 * call Close afterwards. An EditorWindow is the host handle itself under another type, with 0 for
 * no window, so no table of windows has to be kept in step.
 */
#include "player/shell/editor_frame.h"

#include <utility>

namespace lv6 {

namespace editor_frame_impl {
namespace {

// The one frame that may be open. It is set before the window exists and stays set until Close,
// even when the window has already been destroyed.
EditorFrame* g_open = nullptr;

constexpr std::uint32_t kFrameStyle = tbx::WS_CAPTION | tbx::WS_SYSMENU | tbx::WS_THICKFRAME | tbx::WS_MINIMIZEBOX |
                                      tbx::WS_CLIPCHILDREN | tbx::WS_VISIBLE;
// The frame's client behind the sub-windows.
constexpr tbx::RGBColor kFrameBackground{0x8000, 0x8000, 0x8000};

}  // namespace
}  // namespace editor_frame_impl

using namespace editor_frame_impl;

EditorFrame::~EditorFrame() { Close(); }

bool EditorFrame::Open(std::string_view title, const Rect& frame, std::vector<tbx::MenuEntry> menus,
                       CommandHandler onCommand) {
    // Refuses a second Open on this object and also one while another EditorFrame is open, because
    // g_open can route messages to a single frame.
    if (frame_ || g_open) return false;
    tbx::WindowClass frameClass;
    frameClass.name = kEditorFrameClass;
    frameClass.procedure = &EditorFrame::FrameProc;
    frameClass.background = kFrameBackground;
    tbx::RegisterWindowClass(frameClass);  // kept from an earlier frame
    // A message that comes before CreateHostWindow returns finds frame_ still null, so FrameProc
    // handles it without an object.
    g_open = this;
    onCommand_ = std::move(onCommand);
    frame_ = tbx::CreateHostWindow(0, kEditorFrameClass, title, kFrameStyle, frame.left, frame.top,
                                   frame.right - frame.left, frame.bottom - frame.top, nullptr);
    if (!frame_) {
        g_open = nullptr;
        return false;
    }
    tbx::SetHostMenuBar(frame_, std::move(menus));
    return true;
}

void EditorFrame::Close() {
    // g_open is still set here, so a WM_DESTROY delivered during the call finds this object and
    // clears frame_. The next line covers the case where none came.
    if (frame_) tbx::DestroyHostWindow(frame_);
    frame_ = nullptr;
    // The comparison matters when an object that was never opened is destroyed: it must not unhook
    // the frame another object has open.
    if (g_open == this) g_open = nullptr;
}

tbx::LRESULT EditorFrame::FrameProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam,
                                    tbx::LPARAM lParam) {
    // Any window of this class other than the open frame gets no object, and its commands are
    // dropped.
    EditorFrame* self = g_open && g_open->frame_ == window ? g_open : nullptr;
    switch (message) {
        case tbx::WM_COMMAND:
            if (self && self->onCommand_) self->onCommand_(static_cast<std::int32_t>(wParam));
            return 0;
        case tbx::WM_CLOSE:
            // The editor's loop ends, then closes the frame.
            tbx::PostThreadMessage(tbx::WM_QUIT, 0, 0);
            return 0;
        case tbx::WM_DESTROY:
            if (self) self->frame_ = nullptr;
            return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

EditorWindow EditorFrame::FrameClient() { return WindowOf(frame_); }

Rect EditorFrame::FrameClientRect() { return tbx::GetHostClientRect(frame_); }

EditorWindow EditorFrame::CreateChildWindow(std::uint32_t exStyle, std::string_view className, std::string_view title,
                                            std::uint32_t style, const Rect& frame, EditorWindow parent) {
    tbx::HWND owner = parent ? HandleOf(parent) : frame_;
    if (!owner) return 0;
    // The popup bit is taken out of the caller's style, so that a style written for a free window
    // makes one inside the owner.
    tbx::HWND child = tbx::CreateHostWindow(exStyle, className, title, style & ~tbx::WS_POPUP, frame.left, frame.top,
                                            frame.right - frame.left, frame.bottom - frame.top, owner);
    if (!child) return 0;
    // The port is made along with the window, so WindowPort can look it up from the handle alone.
    tbx::CreatePortAssociation(child, 0);
    return WindowOf(child);
}

CGrafPtr EditorFrame::WindowPort(EditorWindow window) { return tbx::GetNativeWindowPort(HandleOf(window)); }

void EditorFrame::ShowWindow(EditorWindow window, bool shown) {
    tbx::ShowHostWindow(HandleOf(window), shown ? tbx::SW_SHOWNORMAL : tbx::SW_HIDE);
}

void EditorFrame::UpdateWindow(EditorWindow window) { tbx::UpdateHostWindow(HandleOf(window)); }

void EditorFrame::BringToFront(EditorWindow window) {
    // A closed editing window is only hidden: brought to the front, it shows.
    tbx::ShowHostWindow(HandleOf(window), tbx::SW_SHOWNORMAL);
    tbx::BringHostWindowToTop(HandleOf(window));
}

void EditorFrame::MoveWindow(EditorWindow window, int left, int top) {
    // Read back to keep the size. The position is passed on as given, so for a sub-window it is
    // relative to the parent, unlike in MoveAndSizeWindow.
    const Rect r = tbx::GetHostWindowRect(HandleOf(window));
    tbx::MoveHostWindow(HandleOf(window), left, top, r.right - r.left, r.bottom - r.top, true);
}

void EditorFrame::SizeWindow(EditorWindow window, int width, int height) {
    const Rect r = tbx::GetHostWindowRect(HandleOf(window));
    tbx::MoveHostWindow(HandleOf(window), r.left, r.top, width, height, true);
}

Rect EditorFrame::WindowScreenRect(EditorWindow window) {
    const tbx::HWND handle = HandleOf(window);
    Rect r = tbx::GetHostWindowRect(handle);
    // A sub-window's frame is given in its parent's client.
    if (tbx::IsHostSubWindow(handle)) {
        // With the parent's client at (200, 150) on the screen, a sub-window at (10, 20) is
        // reported at (210, 170).
        const Rect parent = tbx::GetHostClientScreenRect(tbx::HostWindowParent(handle));
        tbx::OffsetRect(&r, parent.left, parent.top);
    }
    return r;
}

void EditorFrame::MoveAndSizeWindow(EditorWindow window, int left, int top, int width, int height, bool repaint) {
    const tbx::HWND handle = HandleOf(window);
    // The reverse of WindowScreenRect: the caller gives screen coordinates, and (210, 170) becomes
    // (10, 20) again for that parent.
    if (tbx::IsHostSubWindow(handle)) {
        const Rect parent = tbx::GetHostClientScreenRect(tbx::HostWindowParent(handle));
        left -= parent.left;
        top -= parent.top;
    }
    tbx::MoveHostWindow(handle, left, top, width, height, repaint);
}

void EditorFrame::SetWindowTitle(EditorWindow window, std::string_view title) {
    tbx::SetHostWindowTitle(HandleOf(window), title);
}

void EditorFrame::CloseWindow(EditorWindow window) {
    // Sent: the window's procedure has closed it when this returns.
    tbx::SendHostMessage(HandleOf(window), tbx::WM_CLOSE, 0, 0);
}

void EditorFrame::InvalidateWindowRect(EditorWindow window, const Rect& rect) {
    tbx::InvalidateHostRect(HandleOf(window), &rect, false);
}

void EditorFrame::ScrollWindow(EditorWindow window, const Rect& area, int dh, int dv) {
    tbx::ScrollHostWindow(HandleOf(window), area, dh, dv);
}

EditorWindow EditorFrame::TopChild(EditorWindow parent) { return WindowOf(tbx::TopHostSubWindow(HandleOf(parent))); }

std::vector<EditorWindow> EditorFrame::ShownWindows() {
    std::vector<EditorWindow> shown;
    for (const tbx::HWND window : tbx::VisibleHostChildWindows(frame_)) shown.push_back(WindowOf(window));
    return shown;
}

bool EditorFrame::IsFloatingWindow(EditorWindow window) { return !tbx::IsHostSubWindow(HandleOf(window)); }

// Without a frame the answer is an empty rectangle, and the host is not asked about a null window.
Rect EditorFrame::FrameClientScreenRect() { return frame_ ? tbx::GetHostClientScreenRect(frame_) : Rect{}; }

void EditorFrame::EnableMenuItem(std::int32_t itemId, bool enabled) {
    tbx::EnableHostMenuItem(frame_, itemId, enabled);
}

void EditorFrame::CheckMenuItem(std::int32_t itemId, bool checked) { tbx::CheckHostMenuItem(frame_, itemId, checked); }

}  // namespace lv6
