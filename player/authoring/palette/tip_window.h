#pragma once
// The tip window: one short hint about the control under the pointer or
// the editor's state, set directly or from the message table, whose frame
// can blink to draw the eye.

#include <cstddef>
#include <cstdint>

#include "player/model/ports_clip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/host_windows.h"

namespace lv6 {

// The hints of our own windows (list 8001).
inline constexpr std::int16_t kHintList = 8001;
inline constexpr std::int16_t kHintPreviousScreen = 1;
inline constexpr std::int16_t kHintNextScreen = 2;
inline constexpr std::int16_t kHintZoomBox = 3;
// The palette's section headers: this entry + the section index.
inline constexpr std::int16_t kHintPaletteHeader = 4;

inline constexpr const char* kTipWindowClassName = "Vantiro_Base_Tip";
// TipText's size: a longer text keeps its first 255 characters.
inline constexpr std::size_t kTipTextSize = 256;

struct TipWindowState {
    // The frame's window, 0 while there is none.
    EditorWindow handle = 0;
    // TipWindow: the window's port, where the tip draws; null with no
    // window, and then every tip operation does nothing.
    WindowRef window = nullptr;
    bool shown = false;
    // TipText, NUL-terminated.
    char text[kTipTextSize] = {};
    // The port rectangle and the same inset by 2, both from
    // LayoutTipWindow (all zero until the first redraw); the drawing
    // rectangle is the text rectangle as each ShowHintText began.
    Rect frameRect{};
    Rect textRect{};
    Rect drawingRect{};
};

TipWindowState& TipWindow();
const char* TipText();
// No window, an empty tip, zero rectangles (tests; the window itself is
// the frame's to destroy).
void ResetTipWindow();

// list and entry name a message-table text, both -1 when text gives it;
// text is never null. redrawOnly repaints the tip shown without changing
// it; force repaints even the same tip. Nothing without the window.
void ShowHintText(bool blink, std::int16_t list, std::int16_t entry, const char* text, bool redrawOnly, bool force);
// Erases the window and draws the tip again, clipped to the area.
void RedrawTipWindow(Rect area);
// The frame and text rectangles from the window's port; the area is left
// as it was.
void LayoutTipWindow(Rect* area);
// TipText wrapped in the drawing rectangle inset by 4, on the window
// background's theme colour.
void DrawTipText();

// Windows > Tip window: made at its place (rectangle 8, pulled onto the
// screen) and shown, or shown again; closed, it is hidden and keeps its
// tip. The window the Windows menu checks.
void OpenTipWindow();
void CloseTipWindow();
bool TipWindowIsOpen();

// The class's procedure: paint redraws the tip, the close box closes it.
void RegisterTipWindowClass();
tbx::LRESULT TipWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam);

}  // namespace lv6
