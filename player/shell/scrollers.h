#pragma once
// Skinned scroll bars: one program-wide table of bars that their owners
// (the editing windows, the debug window) create, lay out, draw into the
// current port and hand mouse presses to. A bar tells its owner how far its
// value moved through the scroll callback of its owner kind.
//
// Bars are drawn from the interface's scroll pictures (Interface.scrollParts,
// scrollVTrack, scrollHTrack); a picture that is not loaded is left out.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "player/toolbox/geometry.h"

namespace tbx {
struct GrafPort;
struct HostWindow;
struct WindowClass;
}

namespace lv6 {

using tbx::Rect;

// Parts of a bar, as pressed and tracked.
enum : std::int16_t {
    kScrollerNoPart = -1,
    kScrollerFirstArrow = 1,
    kScrollerSecondArrow = 2,
    kScrollerThumb = 3,
    kScrollerTrackBefore = 4,
    kScrollerTrackAfter = 5,
};

inline constexpr std::int16_t kScrollerVertical = 1;
inline constexpr std::int16_t kScrollerHorizontal = 2;  // any value but 1
inline constexpr int kScrollerSlots = 101;
inline constexpr int kScrollerPartSize = 16;

// Owner kinds with a callback.
enum : std::int16_t {
    kScrollOwnerOutline = 1,
    kScrollOwnerScene = 2,
    kScrollOwnerMediaBrowser = 3,
    kScrollOwnerCommandEditor = 6,
    kScrollOwnerIconList = 8,
    kScrollOwnerPaletteList = 9,
    kScrollOwnerFolderList = 10,
    kScrollOwnerPicture = 11,
    kScrollOwnerImageView = 12,
    kScrollOwnerPaletteScreen = 13,
    kScrollOwnerScriptDialog = 14,
    kScrollOwnerDebug = 20,
    kScrollOwnerTableView = 22,
    kScrollOwnerPalette = 23,
};

struct ScrollerRecord {
    std::int16_t id = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;  // 0: the bar is disabled
    std::int32_t value = 0;    // not clamped when set
    Rect rect;
    std::int16_t ownerKind = 0;
    std::int16_t orientation = 0;
    std::int16_t trackedPart = 0;  // -1 none once made
    // Value units an arrow step or a wheel line moves: 1 for a bar counted
    // in rows, more for one counted in pixels.
    std::int32_t line = 1;
};

// A held arrow steps once, waits the first pause, then steps at the
// repeat pause; a wheel notch (120) is three lines; a page is ten lines.
inline constexpr std::int32_t kScrollerFirstPauseTicks = 21;
inline constexpr std::int32_t kScrollerRepeatPauseTicks = 3;
inline constexpr int kScrollerWheelNotch = 120;
inline constexpr int kScrollerLinesPerNotch = 3;
// The line of a bar counted in pixels.
inline constexpr std::int32_t kScrollerPixelLine = 16;

// Slots from 0 to LastScrollerIndex are in use (-1: none). Slots past it
// keep what they last held; never-used ones hold zeros.
extern std::array<ScrollerRecord, kScrollerSlots> ScrollerTable;
extern std::int16_t LastScrollerIndex;

// Empties the table and zeroes every slot.
void ResetScrollers();

// The new bar's id; -1, with nothing made, when the 101 slots are in use.
std::int16_t CreateScroller(std::int32_t minimum, std::int32_t maximum, std::int32_t value, const Rect& rect,
                            std::int16_t ownerKind, std::int16_t orientation);
// The later bars move down one slot.
void DeleteScroller(std::int16_t id);

// Nothing for an id that no bar holds.
void SetScrollerRect(std::int16_t id, const Rect& rect);
void SetScrollerMin(std::int16_t id, std::int32_t minimum);
void SetScrollerMax(std::int16_t id, std::int32_t maximum);
void SetScrollerValue(std::int16_t id, std::int32_t value);
void SetScrollerLine(std::int16_t id, std::int32_t line);

// -1 for an id that no bar holds.
std::int32_t GetScrollerMin(std::int16_t id);
std::int32_t GetScrollerMax(std::int16_t id);
// The value clamped to the range.
std::int32_t GetScrollerValue(std::int16_t id);
std::int16_t GetScrollerTrackedPart(std::int16_t id);

// The bar into the current port; part 1, 2 or 3 drawn pressed, -1 none.
void DrawScroller(std::int16_t id, std::int16_t pressedPart);
// Tracks a press at the mouse until the button goes up: 1 when a part was
// hit, 0 when none, -1 for an id that no bar holds. The owner's port is the
// current one.
std::int16_t ScrollerMouseDown(std::int16_t id);

std::int16_t ScrollerIndexFromId(std::int16_t id);
bool ScrollerIdExists(std::int16_t id);
// The smallest id from 0 up that no slot from the first to the last holds.
std::int16_t NewScrollerId();

// The parts of the bar at a slot; an empty rectangle for a slot not in use.
void GetScrollerFirstArrowRect(std::int16_t index, Rect* out);
void GetScrollerSecondArrowRect(std::int16_t index, Rect* out);
void GetScrollerThumbRect(std::int16_t index, Rect* out);
void GetScrollerTrackBeforeThumb(std::int16_t index, Rect* out);
void GetScrollerTrackAfterThumb(std::int16_t index, Rect* out);

// Cell n (from 1) of the parts picture, or the top-left of a track picture
// the rectangle's size, copied transparently into the rectangle.
void DrawScrollerPart(const Rect& rect, std::int16_t cell);
void DrawScrollerTrack(const Rect& rect, bool horizontal);

// The press loops: at the point where the button went down (part 1, 2, 4
// or 5), and following the mouse (the thumb, which keeps the place where
// it was grabbed under the pointer).
void TrackScrollerPart(std::int16_t index, std::int16_t part);
void TrackScrollerThumb(std::int16_t index);

// The wheel turned by delta (kScrollerWheelNotch a notch, positive away
// from the person, which scrolls toward the start) over the point (the
// owner's port coordinates, current). Of the bars given, those of the
// orientation asked for are candidates: the nearest one right of the point
// (below it, for horizontal bars) and beside it along its length, else the
// first. The value moves by the notches' lines, held to the range; a
// change is drawn and told to the owner. False when no bar moved.
bool ScrollerWheel(std::span<const std::int16_t> bars, tbx::Point where, int delta, bool horizontal);
inline bool ScrollerWheel(std::initializer_list<std::int16_t> bars, tbx::Point where, int delta, bool horizontal) {
    return ScrollerWheel(std::span<const std::int16_t>(bars.begin(), bars.size()), where, delta, horizontal);
}
// A window's wheel message (WM_MOUSEWHEEL or WM_MOUSEHWHEEL, wParam and
// lParam as they came) to ScrollerWheel over the window's client: Shift
// turns an upright wheel sideways. The window's port is the current one.
bool ScrollerWheelMessage(std::span<const std::int16_t> bars, tbx::HostWindow* window, std::uint32_t message,
                          std::uintptr_t wParam, std::intptr_t lParam);

// What a window's wheel moves: its bars, drawn in its port. No port: the
// window has nothing to move (it is not the one shown, or not made yet).
struct WheelBars {
    tbx::GrafPort* port = nullptr;
    std::vector<std::int16_t> bars;
};
using WheelBarsOf = WheelBars (*)(tbx::HostWindow* window);
// Registers a window class whose wheel, upright or sideways, goes to the
// bars `of` answers for the window (ScrollerWheelMessage, in its port);
// every other message goes to the class's own procedure. The one place
// where the scrolled windows take the wheel. False as RegisterWindowClass.
bool RegisterScrolledWindowClass(tbx::WindowClass windowClass, WheelBarsOf of);

// Tells the bar's owner: change is the old value minus the new one.
void DispatchScrollCallback(std::int16_t index, std::int32_t change);

}  // namespace lv6
