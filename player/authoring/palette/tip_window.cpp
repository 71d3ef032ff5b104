/*
 * Keeps one tip window and its text: the window is created on first opening, hidden on closing and
 * forgotten when it is destroyed. ShowHintText stores and draws a tip, while paint requests go
 * through RedrawTipWindow, which erases, lays out and then calls ShowHintText in its redraw-only
 * form. A blinking tip calls RedrawTipWindow in turn, but that inner call never blinks, so the two
 * do not recurse further.
 */
#include "player/authoring/palette/tip_window.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "player/authoring/palette/palette.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/rects.h"
#include "player/model/text_ops.h"
#include "player/model/ticks.h"
#include "player/shell/editor_frame.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace tip_window_impl {
namespace {

constexpr std::int16_t kTipMenuList = 134;
constexpr std::int16_t kTipWindowItem = 6;
constexpr std::size_t kTipRectSlot = 8;
constexpr int kTipBlinks = 2;
constexpr std::int32_t kTipBlinkTicks = 20;

TipWindowState g_tip;

void SetTipText(std::string_view text) {
    // Leaves room for the terminator: 300 characters are cut to 255.
    const std::size_t length = std::min(text.size(), kTipTextSize - 1);
    std::copy_n(text.data(), length, g_tip.text);
    g_tip.text[length] = '\0';
}

// The saved place moved, at its size, to lie on the screen where it can
// (the default place hangs below its bottom edge).
Rect TipPlaceOnScreen(Rect r) {
    Rect screen;
    GetScreenRect(screen);
    if (tbx::EmptyRect(screen)) return r;
    int dh = 0;
    int dv = 0;
    // The right and bottom edges are corrected first, the left and top last, so those win when the
    // window is larger than the screen. On a screen from 0 to 800, a place from 700 to 900 moves
    // to 600 to 800, while one from 0 to 1000 stays at 0.
    if (r.right > screen.right) dh = screen.right - r.right;
    if (r.left + dh < screen.left) dh = screen.left - r.left;
    if (r.bottom > screen.bottom) dv = screen.bottom - r.bottom;
    if (r.top + dv < screen.top) dv = screen.top - r.top;
    tbx::OffsetRect(&r, dh, dv);
    return r;
}

// The test for 0 keeps a lookup that finds no window from matching while there is no tip window.
bool IsTipWindow(tbx::HWND window) { return g_tip.handle != 0 && g_tip.handle == EditorFrame::WindowOf(window); }

void PaintTipWindow(tbx::HWND window) {
    tbx::PaintInfo paint;
    // Begin and end are paired even for a window that is not the recorded one, so its paint
    // request is still answered.
    tbx::BeginHostPaint(window, &paint);
    if (IsTipWindow(window)) RedrawTipWindow(paint.paintRect);
    tbx::EndHostPaint(window, paint);
}

}  // namespace
}  // namespace tip_window_impl

using namespace tip_window_impl;

TipWindowState& TipWindow() { return g_tip; }

const char* TipText() { return g_tip.text; }

void ResetTipWindow() { g_tip = TipWindowState{}; }

void ShowHintText(bool blink, std::int16_t list, std::int16_t entry, const char* text, bool redrawOnly, bool force) {
    if (!g_tip.window) return;
    if (!text) text = "";
    const GrafPtr kept = tbx::GetPort();
    SetPortWindowPort(g_tip.window);
    g_tip.drawingRect = g_tip.textRect;
    // Note the order: list comes before entry in this function's parameters, but GetMessageText
    // takes entry first.
    const bool fromTable = list != -1 && entry != -1;
    const std::string candidate = fromTable ? GetMessageText(entry, list) : std::string();
    // Compared before SetTipText overwrites the old tip. Case is ignored, so a tip differing only
    // in case is stored but not redrawn unless forced.
    bool same = EqualTextNoCase(std::string_view(candidate), std::string_view(g_tip.text));
    if (*text) same = EqualTextNoCase(text, g_tip.text);
    if (!redrawOnly) {
        if (list == -1 && entry == -1)
            SetTipText(text);
        else
            SetTipText(GetMessageText(entry, list));
    }
    if (redrawOnly || force || !same) DrawTipText();
    if (blink) {
        // The loop does not run while it blinks: each state is shown as it
        // is drawn.
        for (int k = 0; k < kTipBlinks; ++k) {
            // Each blink shows the red frame for 20 ticks and the plain window for 20, so two
            // blinks hold the caller for 80 ticks.
            const Rect bounds = GetWindowPortBounds(g_tip.window);
            tbx::ForeColor(tbx::redColor);
            tbx::PenSize(2, 2);
            tbx::FrameRect(&bounds);
            tbx::ShowPortPixelsNow(g_tip.window, bounds);
            DelayTicks(kTipBlinkTicks);
            tbx::ForeColor(tbx::blackColor);
            tbx::PenNormal();
            RedrawTipWindow(bounds);
            tbx::ShowPortPixelsNow(g_tip.window, bounds);
            DelayTicks(kTipBlinkTicks);
        }
    }
    tbx::SetPort(kept);
    if (kept) tbx::BackColor(tbx::whiteColor);
}

void RedrawTipWindow(Rect area) {
    if (!g_tip.window) return;
    const GrafPtr kept = tbx::GetPort();
    SetPortWindowPort(g_tip.window);
    tbx::ClipRect(area);
    EraseToBackground(GetWindowPortBounds(g_tip.window));
    // Has to precede ShowHintText, which copies textRect as its drawing rectangle.
    LayoutTipWindow(&area);
    ShowHintText(false, -1, -1, "", true, false);
    // Acts on the tip's port, so it comes before the previous port is restored.
    ResetClip();
    tbx::SetPort(kept);
}

void LayoutTipWindow(Rect* /*area*/) {
    if (!g_tip.window) return;
    g_tip.frameRect = GetWindowPortBounds(g_tip.window);
    g_tip.textRect = g_tip.frameRect;
    // Leaves the two-pixel border that the blinking frame is drawn in.
    tbx::InsetRect(&g_tip.textRect, 2, 2);
}

void DrawTipText() {
    Rect box = g_tip.drawingRect;
    tbx::InsetRect(&box, 4, 4);
    const RGBColor back = ThemeColor(36);
    const RGBColor fore = ThemeColor(13);
    DrawTextBoxOnColor(&box, 0, g_tip.text, &back, &fore);
}

void OpenTipWindow() {
    EditorWindowSystem& windows = EditorWindows();
    if (g_tip.handle) {
        windows.ShowWindow(g_tip.handle, true);
        g_tip.shown = true;
        RedrawPaletteRect(Rect{}, 1);
        return;
    }
    RegisterTipWindowClass();
    const Rect place = TipPlaceOnScreen(PlayerSettings.Get(settings::WindowRects, kTipRectSlot));
    const auto [made, port] = CreateEditorChildWindow(tbx::WS_EX_TOOLWINDOW, kTipWindowClassName,
                                                      GetMessageText(kTipWindowItem, kTipMenuList), 0, place);
    if (!made) return;
    // Stored before the window is shown, so that a paint arriving during ShowWindow or
    // UpdateWindow is recognised and draws the tip.
    g_tip.handle = made;
    g_tip.window = port;
    g_tip.shown = true;
    windows.ShowWindow(made, true);
    windows.UpdateWindow(made);
    // A palette above it keeps clear of it.
    RedrawPaletteRect(Rect{}, 1);
}

void CloseTipWindow() {
    if (!g_tip.handle) return;
    // The handle and port are kept, so ShowHintText still updates the text of a hidden window.
    EditorWindows().ShowWindow(g_tip.handle, false);
    g_tip.shown = false;
    // The palette may reach down again.
    RedrawPaletteRect(Rect{}, 1);
}

bool TipWindowIsOpen() { return g_tip.handle != 0 && g_tip.shown; }

void RegisterTipWindowClass() {
    tbx::WindowClass tipClass;
    tipClass.name = kTipWindowClassName;
    tipClass.procedure = &TipWindowProc;
    // Refused when it is registered already, which is as good.
    tbx::RegisterWindowClass(tipClass);
}

tbx::LRESULT TipWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    switch (message) {
        case tbx::WM_PAINT: PaintTipWindow(window); return 0;
        case tbx::WM_CLOSE:
            // Handled here instead of by the default procedure, which on Windows would destroy the
            // window rather than hide it.
            if (IsTipWindow(window)) {
                CloseTipWindow();
                UpdateMenus();
            }
            return 0;
        case tbx::WM_DESTROY:
            if (IsTipWindow(window)) {
                // With the handle cleared, the next OpenTipWindow creates a new window; the tip
                // text is left in place.
                g_tip.handle = 0;
                g_tip.window = nullptr;
                g_tip.shown = false;
            }
            return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace lv6
