/*
 * Stands in for the two interfaces the window layer calls, turning each request to act into a line
 * of text, in call order, that a suite can compare word for word. The window side also keeps what
 * it needs to answer later questions: ports, outer frames, the front window and the last state of
 * each menu item. Questions leave no line, and their answers come from public members a test may
 * set beforehand, or from a constant. The two recorders keep separate lists, so the order between
 * a window request and an authoring request is not kept.
 */
#pragma once
// A frame of editing windows that writes down what it is asked (each child
// gets a real offscreen port of its size), and authoring services that do
// the same, for the suites of the window layer and of the edit view.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/seams.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"

namespace windowfix {

// Edges, not a size: a rectangle 30 wide and 20 high at 10,5 reads "10,5,40,25".
inline std::string RectText(const tbx::Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Showing, hiding and closing change no state here: a closed window keeps its port, its frame and
// its place as `top`. A test that cares whether a window is open must look for the lines in
// `calls`.
class RecordingWindows : public lv6::EditorWindowSystem {
public:
    // Children are numbered from 10 up, so the frame's number cannot be taken for a child's in the
    // recorded text, and 0 is left to mean no window.
    static constexpr lv6::EditorWindow kFrame = 1;

    lv6::EditorWindow FrameClient() override { return kFrame; }
    tbx::Rect FrameClientRect() override { return frameRect; }
    // The new window gets the next number and is not made `top`; only BringToFront does that. The
    // line ends with the parent's number, so a child of the frame reads "in 1".
    lv6::EditorWindow CreateChildWindow(std::uint32_t exStyle, std::string_view className, std::string_view title,
                                        std::uint32_t style, const tbx::Rect& frame, lv6::EditorWindow parent) override {
        const lv6::EditorWindow window = next_++;
        // Each style takes "0x" and at most eight digits, so with the space and the end 22
        // characters are the most needed.
        char styles[64];
        std::snprintf(styles, sizeof styles, "0x%X 0x%X", static_cast<unsigned>(exStyle), static_cast<unsigned>(style));
        calls.push_back("create " + std::string(styles) + " " + std::string(className) + " '" + std::string(title) +
                        "' " + RectText(frame) + " in " + std::to_string(parent));
        // The port starts at 0,0 wherever the window lies: a frame of 100,50,420,290 gets a port
        // of 320 by 240.
        ports[window] = std::make_unique<tbx::ScopedGWorld>(
            tbx::MakeRect(0, 0, frame.right - frame.left, frame.bottom - frame.top), 32);
        screenRects[window] = frame;
        return window;
    }
    // The map owns the port, and the caller only borrows it. A number that was never created gives
    // null, and so does the frame itself, which has no port here.
    lv6::CGrafPtr WindowPort(lv6::EditorWindow window) override {
        auto it = ports.find(window);
        return it == ports.end() ? nullptr : it->second->get();
    }
    void ShowWindow(lv6::EditorWindow window, bool shown) override {
        calls.push_back((shown ? "show " : "hide ") + std::to_string(window));
    }
    void UpdateWindow(lv6::EditorWindow window) override { calls.push_back("update " + std::to_string(window)); }
    void BringToFront(lv6::EditorWindow window) override {
        calls.push_back("front " + std::to_string(window));
        top = window;
    }
    // Only the request is written. WindowScreenRect goes on giving the frame from the creation or
    // from the last MoveAndSizeWindow, and the same holds for SizeWindow.
    void MoveWindow(lv6::EditorWindow window, int left, int t) override {
        calls.push_back("move " + std::to_string(window) + " " + std::to_string(left) + "," + std::to_string(t));
    }
    void SizeWindow(lv6::EditorWindow window, int width, int height) override {
        calls.push_back("size " + std::to_string(window) + " " + std::to_string(width) + "x" + std::to_string(height));
    }
    // The frame is not in the map either: asking for kFrame gives a default rectangle, not
    // frameRect.
    tbx::Rect WindowScreenRect(lv6::EditorWindow window) override {
        auto it = screenRects.find(window);
        return it == screenRects.end() ? tbx::Rect{} : it->second;
    }
    void MoveAndSizeWindow(lv6::EditorWindow window, int left, int t, int width, int height, bool repaint) override {
        calls.push_back("place " + std::to_string(window) + " " + std::to_string(left) + "," + std::to_string(t) + " " +
                        std::to_string(width) + "x" + std::to_string(height) + (repaint ? " repaint" : ""));
        // Position and size become edges: 10,20 with 300x200 is kept as 10,20,310,220. The port is
        // left at the size it was created with.
        screenRects[window] = tbx::MakeRect(left, t, left + width, t + height);
    }
    void SetWindowTitle(lv6::EditorWindow window, std::string_view title) override {
        calls.push_back("title " + std::to_string(window) + " '" + std::string(title) + "'");
    }
    void CloseWindow(lv6::EditorWindow window) override { calls.push_back("close " + std::to_string(window)); }
    void InvalidateWindowRect(lv6::EditorWindow window, const tbx::Rect& rect) override {
        calls.push_back("invalidate " + std::to_string(window) + " " + RectText(rect));
    }
    // No pixel of the port is moved; a test sees the scroll only as its area and the two
    // distances.
    void ScrollWindow(lv6::EditorWindow window, const tbx::Rect& area, int dh, int dv) override {
        calls.push_back("scroll " + std::to_string(window) + " " + RectText(area) + " by " + std::to_string(dh) + "," +
                        std::to_string(dv));
    }
    // Gives 0 until the first BringToFront, and for any parent but the frame.
    lv6::EditorWindow TopChild(lv6::EditorWindow parent) override { return parent == kFrame ? top : 0; }
    void EnableMenuItem(std::int32_t itemId, bool enabled) override {
        menuCalls.push_back((enabled ? "enable " : "grey ") + std::to_string(itemId));
        // The parameter hides the map of the same name, so `this->` is needed to reach the map. A
        // later call for the same item replaces its state, while menuCalls keeps both lines.
        this->enabled[itemId] = enabled;
    }
    void CheckMenuItem(std::int32_t itemId, bool checked) override {
        menuCalls.push_back((checked ? "check " : "uncheck ") + std::to_string(itemId));
        this->checked[itemId] = checked;
    }

    // Items of a menu left enabled / checked, in item order.
    std::vector<int> EnabledItems(int menu) const { return Items(enabled, menu); }
    std::vector<int> CheckedItems(int menu) const { return Items(checked, menu); }

    // Menu requests go to menuCalls instead, so a test of window order is not disturbed by menu
    // updates.
    std::vector<std::string> calls;
    std::vector<std::string> menuCalls;
    std::map<std::int32_t, bool> enabled;
    std::map<std::int32_t, bool> checked;
    std::map<lv6::EditorWindow, std::unique_ptr<tbx::ScopedGWorld>> ports;
    // Outer frames as made and placed.
    std::map<lv6::EditorWindow, tbx::Rect> screenRects;
    lv6::EditorWindow top = 0;
    tbx::Rect frameRect = tbx::MakeRect(0, 0, 1000, 800);

private:
    // An item's id is its menu times 100 plus its number in the menu: for menu 3, id 305 gives 5
    // and id 405 is passed over. The map is sorted by id, which gives the item order. Items that
    // were turned off or never mentioned are left out.
    static std::vector<int> Items(const std::map<std::int32_t, bool>& states, int menu) {
        std::vector<int> items;
        for (const auto& [id, on] : states)
            if (on && id / 100 == menu) items.push_back(id % 100);
        return items;
    }
    lv6::EditorWindow next_ = 10;
};

// Nothing is drawn or built: a call that asks for work leaves its name and arguments.
class RecordingAuthoring : public lv6::AuthoringServices {
public:
    void CreateStageOffscreen() override { calls.push_back("CreateStageOffscreen"); }
    void RenderStage(std::int16_t leftOut) override { calls.push_back("RenderStage " + std::to_string(leftOut)); }
    void CopyStageToSceneWindow(const tbx::Rect& view) override {
        calls.push_back("CopyStageToSceneWindow " + RectText(view));
    }
    void DrawStageRulers() override { calls.push_back("DrawStageRulers"); }
    void ClearScreenMediaPalette() override { calls.push_back("ClearScreenMediaPalette"); }
    void BuildScreenMediaPalette() override { calls.push_back("BuildScreenMediaPalette"); }
    void UpdateScreenMediaPalette() override { calls.push_back("UpdateScreenMediaPalette"); }
    void CreateToolsWindow() override { calls.push_back("CreateToolsWindow"); }
    void DrawTools(const tbx::Rect& strip) override { calls.push_back("DrawTools " + RectText(strip)); }
    void InvalidateToolsRect(const tbx::Rect& rect, bool whole) override {
        calls.push_back("InvalidateToolsRect " + RectText(rect) + (whole ? " whole" : ""));
    }
    void UpdatePaletteSelection() override { calls.push_back("UpdatePaletteSelection"); }
    void RedrawPaletteForScreen() override { calls.push_back("RedrawPaletteForScreen"); }
    bool IsEditingPath() override { return editingPath; }
    void EndPathEditing() override {
        calls.push_back("EndPathEditing");
        // The one answer that a call changes: code that asks IsEditingPath again after ending the
        // editing is told it is over, until a test sets the flag again.
        editingPath = false;
    }
    void DrawOutlineRows(const tbx::Rect& r) override { calls.push_back("DrawOutlineRows " + RectText(r)); }
    void DrawOutlineScreenMap(const tbx::Rect& r) override { calls.push_back("DrawOutlineScreenMap " + RectText(r)); }
    bool IsScriptFieldActive() override { return scriptField; }
    bool ClipboardHoldsObject() override { return clipboardObject; }
    bool CanUndo() override { return canUndo; }
    bool CanRedo() override { return canRedo; }
    std::int16_t CommandEditorItemKind() override { return itemKind; }
    std::int32_t CommandEditorItemId() override { return itemId; }
    std::int32_t CommandPanelTargetObject() override { return target; }
    void RedrawOutlineContent(std::int32_t count, bool increased) override {
        calls.push_back("RedrawOutlineContent " + std::to_string(count) + (increased ? " up" : " down"));
    }

    std::vector<std::string> calls;
    // These answers are given as they stand at the moment of the question, so a test can change
    // them between two steps.
    bool editingPath = false;
    bool scriptField = false;
    bool clipboardObject = false;
    bool canUndo = false;
    bool canRedo = false;
    std::int16_t itemKind = 0;
    std::int32_t itemId = -1;
    std::int32_t target = 65535;
};

}  // namespace windowfix
