#pragma once
// The tools: tool buttons, previous and next screen, toggles and the zoom
// box, in a narrow tool window of their own or docked in the scene
// window's strip (settings::ToolsOwnWindow). Three layouts follow the
// editing state: 1 standard, 2 path editing, 3 command-path editing. The
// rectangles of the last layout are kept for the presses.

#include <array>
#include <cstdint>

#include "player/model/ports_clip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/host_windows.h"

namespace lv6 {

inline constexpr const char* kToolsWindowClassName = "Vantiro_Base_Tools";
inline constexpr int kToolsWindowWidth = 57;
// The most buttons a layout has.
inline constexpr int kToolsButtonSlots = 19;

// CurrentTool and ToolsLayout are currentTool and layout.
struct ToolsState {
    EditorWindow window = 0;
    std::uint8_t created = 0;
    CGrafPtr port = nullptr;
    std::int16_t layout = 1;
    std::int16_t currentTool = 1;
    // The tools window's port rectangle at the last own-window layout.
    Rect area{};
    // The layout the rectangles below belong to, and how many it has.
    std::int16_t keptLayout = 1;
    int keptCount = 0;
    std::array<Rect, kToolsButtonSlots> buttons{};
    // The control under the pointer at its last move; -1 none.
    int hovered = -1;
    // Shown, not hidden by its close box or with the scene window.
    std::uint8_t shown = 0;
};

ToolsState& Tools();
// No window, tool 1, layout 1, nothing kept (tests, closing the editor).
void ResetToolsWindow();

// The layout the editing state asks: 2 path editing, 3 command-path
// editing, else 1.
std::int16_t ToolsLayoutForState();

// Made at rectangle 6 of the settings and shown; a window that lives is
// only shown again.
void CreateToolsWindow();
// The tools window follows the scene window: shown with it (made when the
// tools are in their own window and it is missing), hidden with it.
void ShowToolsWindow();
void HideToolsWindow();
bool IsToolsWindowShown();
void SetToolsPort(CGrafPtr port);
void FitToolsWindowToLayout();
// 57 wide, 254 − 21 × layout high, at its place; nothing before the
// window is made.
void SizeToolsWindow(std::int16_t layout);
void InvalidateToolsRect(Rect r, bool whole);
void InvalidateToolsWindowRect(const tbx::WinRect& rect);
void LayoutTools(Rect* area);
void DrawTools(Rect r);
void DrawStandardTools();
void DrawPathTools();
void DrawCommandPathTools();
void SetCurrentTool(std::int16_t tool);

// The tool number of a button of the layout; 0 for the other buttons.
std::int16_t ToolsButtonToolAt(std::int16_t layout, int button);
// The kept button under the point (last drawn first); -1 none.
int HitTestTools(tbx::Point where);
// A press and a pointer move at a point of the tools (own window or strip).
void ToolsMouseDown(tbx::Point where);
void ToolsPointerMoved(tbx::Point where);

tbx::LRESULT ToolsWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam);

}  // namespace lv6
