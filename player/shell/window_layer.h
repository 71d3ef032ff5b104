#pragma once
// The authoring window layer: the frame's child windows (scene window,
// outline, media browser), their invalidation, the menus, the order of
// screens for previous/next and the Edit-menu tests. The windows
// themselves come from one interface: the player installs none (every
// handle 0, so these operations act on nothing), tests a recording one,
// the editing frame its own.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/layers.h"
#include "player/model/offscreens.h"
#include "player/model/ports_clip.h"
#include "player/model/text_styles.h"

namespace lv6 {

// A window of the editing frame; 0 none.
using EditorWindow = std::uintptr_t;

// The frame, its client and child windows and its menu bar. Every default
// does nothing and answers none.
class EditorWindowSystem {
public:
    virtual ~EditorWindowSystem() = default;
    // The client window that parents the editing windows, and its client
    // rectangle in frame coordinates.
    virtual EditorWindow FrameClient() { return 0; }
    virtual Rect FrameClientRect() { return Rect{}; }
    // A child of a registered class at frame.left, frame.top, of the
    // frame's size.
    virtual EditorWindow CreateChildWindow(std::uint32_t /*exStyle*/, std::string_view /*className*/,
                                           std::string_view /*title*/, std::uint32_t /*style*/, const Rect& /*frame*/,
                                           EditorWindow /*parent*/) {
        return 0;
    }
    // The drawing port that goes with the window.
    virtual CGrafPtr WindowPort(EditorWindow /*window*/) { return nullptr; }
    virtual void ShowWindow(EditorWindow /*window*/, bool /*shown*/) {}
    virtual void UpdateWindow(EditorWindow /*window*/) {}
    // To the top of its siblings, neither moved nor sized.
    virtual void BringToFront(EditorWindow /*window*/) {}
    virtual void MoveWindow(EditorWindow /*window*/, int /*left*/, int /*top*/) {}
    virtual void SizeWindow(EditorWindow /*window*/, int /*width*/, int /*height*/) {}
    // The outer frame in screen coordinates, and a place and size given so
    // in one step.
    virtual Rect WindowScreenRect(EditorWindow /*window*/) { return Rect{}; }
    virtual void MoveAndSizeWindow(EditorWindow /*window*/, int /*left*/, int /*top*/, int /*width*/, int /*height*/,
                                   bool /*repaint*/) {}
    virtual void SetWindowTitle(EditorWindow /*window*/, std::string_view /*title*/) {}
    // Asks the window to close (its procedure decides what that does).
    virtual void CloseWindow(EditorWindow /*window*/) {}
    // Marks the rectangle for redraw without erasing.
    virtual void InvalidateWindowRect(EditorWindow /*window*/, const Rect& /*rect*/) {}
    // Moves the pixels of the area by (dh, dv) and marks what is uncovered.
    virtual void ScrollWindow(EditorWindow /*window*/, const Rect& /*area*/, int /*dh*/, int /*dv*/) {}
    virtual EditorWindow TopChild(EditorWindow /*parent*/) { return 0; }
    // The frame's shown windows, sub-windows and floating ones alike, and
    // its client in screen coordinates.
    virtual std::vector<EditorWindow> ShownWindows() { return {}; }
    // A window that floats over the frame's sub-windows.
    virtual bool IsFloatingWindow(EditorWindow /*window*/) { return false; }
    virtual Rect FrameClientScreenRect() { return Rect{}; }
    // Menu items by id: menu × 100 + item.
    virtual void EnableMenuItem(std::int32_t /*itemId*/, bool /*enabled*/) {}
    virtual void CheckMenuItem(std::int32_t /*itemId*/, bool /*checked*/) {}
};

EditorWindowSystem& EditorWindows();
// Null puts the do-nothing one back.
void SetEditorWindows(EditorWindowSystem* windows);

// A child of the frame's client, hidden, and its port; both none when
// either cannot be had (a window made without a port is closed again).
struct EditorChildWindow {
    EditorWindow window = 0;
    CGrafPtr port = nullptr;
};
EditorChildWindow CreateEditorChildWindow(std::uint32_t exStyle, std::string_view className, std::string_view title,
                                          std::uint32_t style, const Rect& frame);

// Where an editing window is made: its stored place, unless that is
// smaller than the least size or cannot be reached on the client (less
// than `reach` pixels of it there, or its title bar above the client;
// reach 0: any overlap will do); else the default size centred on the
// client, never left of or above it.
struct EditorWindowSizes {
    int minWidth = 0;
    int minHeight = 0;
    int defaultWidth = 0;
    int defaultHeight = 0;
    int reach = 20;
};
Rect PlaceEditorWindow(const Rect& stored, const Rect& client, const EditorWindowSizes& sizes);
// A place of the wanted size inside the area that overlaps none of the
// taken rectangles, the nearest to the wanted one (the wanted place itself
// when it is free); the wanted place as it is when there is none, or no
// area.
Rect FreePlaceAmong(const Rect& wanted, const Rect& area, const std::vector<Rect>& taken);
// The same, false when there is none.
bool FindFreePlace(const Rect& wanted, const Rect& area, const std::vector<Rect>& taken, Rect* out);
// The same among the frame's shown windows but `self`, in screen
// coordinates, inside the frame's client (a floating window: the screen);
// a sub-window with no such place may lie over other sub-windows, not under
// a floating one.
Rect FreeEditorPlace(const Rect& wanted, bool floating, EditorWindow self = 0);
// The frame's client in its own coordinates, where child windows stand.
Rect EditorClientArea();

// The editing windows the layer keeps.
struct WindowLayerState {
    EditorWindow sceneWindow = 0;
    std::uint32_t sceneWindowMade = 0;
    CGrafPtr scenePort = nullptr;
    std::uint8_t sceneWindowShown = 0;
    EditorWindow outlineWindow = 0;
    CGrafPtr outlinePort = nullptr;
    std::uint8_t outlineShown = 0;
    Offscreen outlineOffscreen;
    EditorWindow mediaBrowserWindow = 0;
    CGrafPtr mediaBrowserPort = nullptr;
    std::uint8_t mediaBrowserShown = 0;
    // The window RenderOutlineWindow draws for.
    EditorWindow drawingWindow = 0;
};

extern WindowLayerState WindowLayer;
// The screen shown in the scene window; -1 none.
extern std::int16_t EditorScreenId;

inline constexpr int kScreenOrderSlots = 2001;
// Screen indexes in sequence order; -1 an empty slot.
extern std::array<std::int16_t, kScreenOrderSlots> ScreenOrderTable;

// The scene window module's own record list, which nothing fills.
struct SceneAuxList {
    std::int32_t capacity = 0;
    std::int32_t count = 0;
    std::vector<std::int32_t> items;
};
extern SceneAuxList SceneAux;

// Back to no window, no screen and an empty order table (the outline
// offscreen freed).
void ResetWindowLayer();

// A window-system rectangle: four 32-bit fields.
using tbx::WinRect;
void CopyWinRect(WinRect* destination, const WinRect* source);

void InvalidateMediaBrowserWindowRect(const WinRect& rect);
void InvalidateOutlineWindowRect(const WinRect& rect);
void InvalidateSceneWindowRect(const WinRect& rect);
// In the window's port and in the window; nothing without a port.
void InvalidateSceneRect(const Rect& rect);
void InvalidateOutlineRect(const Rect& rect);
// The whole port, or the cell area, in place of the rectangle when asked.
void InvalidateMediaBrowserRect(const Rect& rect, bool wholeWindow, bool cellArea);

void EnableMenuItemById(std::int16_t menu, std::int16_t item, bool enabled);
void CheckMenuItemById(std::int16_t menu, std::int16_t item, bool checked);

void CreateSceneWindow();
void MakeSceneWindowCurrent(CGrafPtr port);
void ShowScreenInSceneWindow(std::int16_t screenId, bool closeWhenInFront);
// Keeps the scroll values in the settings and asks the window to close.
void CloseSceneWindow();
// Mask bits: 1 title, 2 media palette, 4 stage, 8 stage to window and rulers.
void UpdateSceneWindow(std::int16_t mask);
void FitSceneWindow();
void RenderOutlineWindow(const Rect& rect, bool withScrollBar);
// Scroll callbacks of the outline (owner kind 1) and media browser cells (3):
// change = old value − new value.
void ScrollOutlineBy(std::int32_t change);
void ScrollMediaBrowserBy(std::int32_t change);

void BuildScreenOrderTable();
bool HasPreviousScreen();
bool HasNextScreen();

// Nothing in the playing modes 1 and 3.
void UpdateMenus();

bool CanCut();
bool CanCopy();
bool CanPaste();
bool CanClear();
bool CanSelectAll();

// The two flags coded in DocumentModeByte 1-4; both true outside 1-4.
bool TestHeaderModeA();
bool TestHeaderModeB();

bool IsDocumentOpen();
bool IsSceneWindowShown();
bool IsOutlineShown();
bool IsMediaBrowserShown();
// Shown and the top child of the frame client.
bool IsSceneWindowFront();
bool IsMediaBrowserFront();
// The outline in front showing its rows (page 0), which Select All selects.
bool IsOutlineRowsFront();

// 27 while the tools are docked in the scene window, else 0.
std::int16_t GetSceneToolStripHeight();
void GetSceneToolStripRect(Rect* rect);

// The model's style accessors under the names the command panels use.
inline StyleRecord& LastStyleRecord() { return StyleListAt(INT16_MAX); }

bool HasSoundMedia();
// A numeric parameter field with the variable button at its right: the
// number, or for values above 0x40000000 the name of the variable whose id
// is value − 0x40000001 (empty when none has it).
void DrawNumberParamField(const Rect& rect, std::int32_t value);
std::string NumberParamText(std::int32_t value);
bool IsTargetOwnerObject();
void ClearSceneAuxList();

}  // namespace lv6
