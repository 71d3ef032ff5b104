#pragma once
// The editing frame: a host window with the editor's menu bar whose client
// area holds the editing windows as sub-windows, each with its port. It is
// the window layer's EditorWindowSystem in the editing mode.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "player/shell/window_layer.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/popup_menu.h"

namespace lv6 {

inline constexpr const char* kEditorFrameClass = "Vantiro_Frame";

class EditorFrame final : public EditorWindowSystem {
public:
    // Told each menu choice by its item id (menu x 100 + item).
    using CommandHandler = std::function<void(std::int32_t itemId)>;

    EditorFrame() = default;
    ~EditorFrame() override;
    EditorFrame(const EditorFrame&) = delete;
    EditorFrame& operator=(const EditorFrame&) = delete;

    // Makes the frame, shown, at the outer rectangle (screen coordinates)
    // with the menus; false when it could not be made. One frame at a time:
    // closing it (its close box) posts WM_QUIT for the editor's loop.
    bool Open(std::string_view title, const Rect& frame, std::vector<tbx::MenuEntry> menus, CommandHandler onCommand);
    // Destroys the frame and every window in it.
    void Close();
    tbx::HWND Frame() const { return frame_; }

    static tbx::HWND HandleOf(EditorWindow window) { return reinterpret_cast<tbx::HWND>(window); }
    static EditorWindow WindowOf(tbx::HWND window) { return reinterpret_cast<EditorWindow>(window); }

    EditorWindow FrameClient() override;
    Rect FrameClientRect() override;
    EditorWindow CreateChildWindow(std::uint32_t exStyle, std::string_view className, std::string_view title,
                                   std::uint32_t style, const Rect& frame, EditorWindow parent) override;
    CGrafPtr WindowPort(EditorWindow window) override;
    void ShowWindow(EditorWindow window, bool shown) override;
    void UpdateWindow(EditorWindow window) override;
    void BringToFront(EditorWindow window) override;
    void MoveWindow(EditorWindow window, int left, int top) override;
    void SizeWindow(EditorWindow window, int width, int height) override;
    Rect WindowScreenRect(EditorWindow window) override;
    void MoveAndSizeWindow(EditorWindow window, int left, int top, int width, int height, bool repaint) override;
    void SetWindowTitle(EditorWindow window, std::string_view title) override;
    void CloseWindow(EditorWindow window) override;
    void InvalidateWindowRect(EditorWindow window, const Rect& rect) override;
    void ScrollWindow(EditorWindow window, const Rect& area, int dh, int dv) override;
    EditorWindow TopChild(EditorWindow parent) override;
    std::vector<EditorWindow> ShownWindows() override;
    bool IsFloatingWindow(EditorWindow window) override;
    Rect FrameClientScreenRect() override;
    void EnableMenuItem(std::int32_t itemId, bool enabled) override;
    void CheckMenuItem(std::int32_t itemId, bool checked) override;

private:
    static tbx::LRESULT FrameProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam);

    tbx::HWND frame_ = nullptr;
    CommandHandler onCommand_;
};

}  // namespace lv6
