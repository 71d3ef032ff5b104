/*
 * Keeps the scroll bars of the windows in one table, draws them from the skin's pictures and turns
 * presses and wheel turns into changes of value. Callers hold ids, while the table index used
 * internally shifts when a bar is deleted. A user's change takes one path: the record gets the new
 * value, the bar is redrawn, and DispatchScrollCallback tells the owner the old value less the
 * new. The setters store without drawing or calling back. A callback may delete bars, so the
 * tracking loops look their bar up again by id on each turn.
 */
#include "player/shell/scrollers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "player/model/blit.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/shell/debug_window.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/user.h"

namespace lv6 {

// The live records are packed at the front, from 0 to LastScrollerIndex. What lies beyond may be
// left over from deleted bars and must not be read as live.
std::array<ScrollerRecord, kScrollerSlots> ScrollerTable{};
// One less than the number of live bars; -1 means there are none.
std::int16_t LastScrollerIndex = -1;

namespace scrollers_impl {
namespace {

// A press on the track moves ten of the bar's lines, where an arrow moves one.
constexpr std::int32_t kPageLines = 10;

// The pointer leads into the table itself. Deleting a bar moves the records behind it, so the
// pointer must not be kept across a callback.
ScrollerRecord* RecordOf(std::int16_t id) {
    const std::int16_t index = ScrollerIndexFromId(id);
    return index < 0 ? nullptr : &ScrollerTable[static_cast<std::size_t>(index)];
}

// Checks against the live part and not the table's size, so a leftover record is not returned.
const ScrollerRecord* RecordAt(std::int16_t index) {
    if (index < 0 || index > LastScrollerIndex) return nullptr;
    return &ScrollerTable[static_cast<std::size_t>(index)];
}

bool Vertical(const ScrollerRecord& r) { return r.orientation == kScrollerVertical; }

// The bar's long axis: its start and end, and the rectangle across it from
// a to b along that axis.
int AxisStart(const ScrollerRecord& r) { return Vertical(r) ? r.rect.top : r.rect.left; }
int AxisEnd(const ScrollerRecord& r) { return Vertical(r) ? r.rect.bottom : r.rect.right; }
Rect Span(const ScrollerRecord& r, int a, int b) {
    // Lets the code below work in one dimension for both orientations: the long axis runs from a
    // to b, and the short one is the bar's own.
    return Vertical(r) ? tbx::MakeRect(r.rect.left, a, r.rect.right, b) : tbx::MakeRect(a, r.rect.top, b, r.rect.bottom);
}

// The thumb's start and end along the axis.
void ThumbSpan(const ScrollerRecord& r, int* start, int* end) {
    // With 16-pixel parts, a bar from 0 to 200 has thumb starts from 16 to 168. A value of 50 in a
    // range of 0 to 100 gives 152 / 100 * 50 + 16 = 92, so the thumb covers 92..108.
    const int low = AxisStart(r) + kScrollerPartSize;
    const int high = AxisEnd(r) - 2 * kScrollerPartSize;
    // A maximum of 0 marks a bar as disabled. Its thumb is empty, so a press cannot land on it.
    if (r.maximum == 0) {
        *start = *end = low;
        return;
    }
    // Worked in doubles, so the difference of two far-apart 32-bit limits cannot overflow.
    double p = double(high - low) / (double(r.maximum) - double(r.minimum)) * (double(r.value) - double(r.minimum)) + low;
    // 0/0 (a range of nothing at its own minimum) puts the thumb at the start.
    if (std::isnan(p) || p < low) p = low;
    // The setters do not clamp, so the stored value may lie past the maximum; the thumb then stays
    // at the end of its travel.
    if (p > high) p = high;
    *start = static_cast<int>(std::trunc(p));
    *end = static_cast<int>(std::trunc(p + 16.0));
}

// Worked out from the record at each call, so the track and thumb areas move as the value changes.
Rect PartRect(std::int16_t index, std::int16_t part) {
    Rect r;
    switch (part) {
        case kScrollerFirstArrow: GetScrollerFirstArrowRect(index, &r); break;
        case kScrollerSecondArrow: GetScrollerSecondArrowRect(index, &r); break;
        case kScrollerThumb: GetScrollerThumbRect(index, &r); break;
        case kScrollerTrackBefore: GetScrollerTrackBeforeThumb(index, &r); break;
        case kScrollerTrackAfter: GetScrollerTrackAfterThumb(index, &r); break;
        default: break;
    }
    return r;
}

// As in QuickDraw, the position is in the current port's coordinates, so the bar's port has to be
// current while a press is tracked.
tbx::Point Mouse() {
    tbx::Point p;
    tbx::GetMouse(&p);
    return p;
}

bool Blit(const Offscreen& picture, const Rect& from, const Rect& to) {
    // An empty target is ordinary: with the thumb at either end, one stretch of the track has no
    // length.
    if (!picture || tbx::EmptyRect(to)) return false;
    return BlitImage(picture.world, tbx::GetPort(), &from, &to, kBlitTransparent, 0, nullptr);
}

// The classes whose procedure is ScrolledWindowProc: their own procedure
// and where their wheel goes.
struct ScrolledClass {
    std::string name;
    tbx::WNDPROC procedure = nullptr;
    WheelBarsOf bars = nullptr;
};
// Keyed by class name, with one entry per name, because ScrolledWindowProc is handed a window and
// has to find the class's own procedure.
std::vector<ScrolledClass> g_scrolledClasses;

// Stands in front of the class's own procedure, taking out the two wheel messages and passing on
// the rest unchanged.
tbx::LRESULT ScrolledWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    const std::string name = tbx::HostWindowClassName(window);
    const auto c = std::find_if(g_scrolledClasses.begin(), g_scrolledClasses.end(),
                                [&](const ScrolledClass& k) { return k.name == name; });
    // A class not in the list, or one without a procedure of its own, gets the host's default
    // handling.
    if (c == g_scrolledClasses.end() || !c->procedure) return tbx::DefHostWindowProc(window, message, wParam, lParam);
    if (message != tbx::WM_MOUSEWHEEL && message != tbx::WM_MOUSEHWHEEL)
        return c->procedure(window, message, wParam, lParam);
    // Asked for at each message, so the answer can follow bars that were made or deleted since the
    // last one.
    const WheelBars wheel = c->bars ? c->bars(window) : WheelBars{};
    if (wheel.port) {
        // DrawScroller paints into the current port, so the window's port is made current for the
        // length of the wheel handling.
        tbx::ScopedPort kept(wheel.port);
        ScrollerWheelMessage(wheel.bars, window, message, wParam, lParam);
    }
    // Wheel messages end here whether or not a bar moved; the class's own procedure does not see
    // them.
    return 0;
}

}  // namespace
}  // namespace scrollers_impl

using namespace scrollers_impl;

// Drops the bars without telling their owners, so ids held elsewhere are stale from here on and
// may be given to new bars.
void ResetScrollers() {
    ScrollerTable.fill(ScrollerRecord{});
    LastScrollerIndex = -1;
}

std::int16_t CreateScroller(std::int32_t minimum, std::int32_t maximum, std::int32_t value, const Rect& rect,
                            std::int16_t ownerKind, std::int16_t orientation) {
    // A full table gives -1, which the other calls treat as an unknown bar.
    if (LastScrollerIndex + 1 >= kScrollerSlots) return -1;
    // Counted before the id is picked, so an id left in this slot by a deleted bar is passed over
    // too: with 0 and 1 live and 2 just deleted from the end, the next id is 3.
    ++LastScrollerIndex;
    const std::int16_t id = NewScrollerId();
    ScrollerRecord& r = ScrollerTable[static_cast<std::size_t>(LastScrollerIndex)];
    // Stored as given, without checking the value against the range. The bar starts with no part
    // tracked and a line of 1.
    r = ScrollerRecord{id, minimum, maximum, value, rect, ownerKind, orientation, kScrollerNoPart, 1};
    return id;
}

// Closes the gap by moving later records down one place. Their ids stay the same but their indexes
// drop by one, so an index held across a deletion may name another bar.
void DeleteScroller(std::int16_t id) {
    const std::int16_t index = ScrollerIndexFromId(id);
    if (index < 0) return;
    for (int i = index; i < LastScrollerIndex; ++i)
        ScrollerTable[static_cast<std::size_t>(i)] = ScrollerTable[static_cast<std::size_t>(i + 1)];
    --LastScrollerIndex;
}

// Like the other setters, ignores an unknown id and does not redraw; the caller draws when it is
// ready.
void SetScrollerRect(std::int16_t id, const Rect& rect) {
    if (ScrollerRecord* r = RecordOf(id)) r->rect = rect;
}
// The limits are not checked against each other, so a new range can be set in either order.
void SetScrollerMin(std::int16_t id, std::int32_t minimum) {
    if (ScrollerRecord* r = RecordOf(id)) r->minimum = minimum;
}
void SetScrollerMax(std::int16_t id, std::int32_t maximum) {
    if (ScrollerRecord* r = RecordOf(id)) r->maximum = maximum;
}
// Stored raw. GetScrollerValue and the thumb's placing fit it to the range when they use it.
void SetScrollerValue(std::int16_t id, std::int32_t value) {
    if (ScrollerRecord* r = RecordOf(id)) r->value = value;
}
void SetScrollerLine(std::int16_t id, std::int32_t line) {
    // At least 1, so that an arrow step moves the bar.
    if (ScrollerRecord* r = RecordOf(id)) r->line = std::max<std::int32_t>(1, line);
}

// An unknown id also gives -1, which cannot be told from a real minimum of -1.
std::int32_t GetScrollerMin(std::int16_t id) {
    const ScrollerRecord* r = RecordOf(id);
    return r ? r->minimum : -1;
}
std::int32_t GetScrollerMax(std::int16_t id) {
    const ScrollerRecord* r = RecordOf(id);
    return r ? r->maximum : -1;
}
std::int32_t GetScrollerValue(std::int16_t id) {
    const ScrollerRecord* r = RecordOf(id);
    if (!r) return -1;
    // Clamps on reading and leaves the record alone. A stored 15 in a range of 0 to 10 reads as
    // 10, and reads as 15 again once the maximum grows to 20. An empty or reversed range reads as
    // its minimum.
    if (r->minimum < r->value && r->minimum < r->maximum) return r->value < r->maximum ? r->value : r->maximum;
    return r->minimum;
}
std::int16_t GetScrollerTrackedPart(std::int16_t id) {
    const ScrollerRecord* r = RecordOf(id);
    return r ? r->trackedPart : -1;
}

std::int16_t ScrollerIndexFromId(std::int16_t id) {
    // Stops at the last live record, so ids left behind by deleted bars are not found.
    for (int i = 0; i <= LastScrollerIndex; ++i)
        if (ScrollerTable[static_cast<std::size_t>(i)].id == id) return static_cast<std::int16_t>(i);
    return -1;
}

bool ScrollerIdExists(std::int16_t id) { return ScrollerIndexFromId(id) >= 0; }

std::int16_t NewScrollerId() {
    // Takes the lowest number not in use, which is how a deleted bar's id comes back; holders must
    // forget an id when its bar goes. The table is finite, so a free number is reached.
    for (std::int16_t candidate = 0;; ++candidate) {
        bool taken = false;
        for (int i = 0; i <= LastScrollerIndex && !taken; ++i)
            taken = ScrollerTable[static_cast<std::size_t>(i)].id == candidate;
        if (!taken) return candidate;
    }
}

// Takes a table index, not an id; a caller with an id converts it through ScrollerIndexFromId
// first. An unknown index gives a default rectangle.
void GetScrollerFirstArrowRect(std::int16_t index, Rect* out) {
    if (!out) return;
    const ScrollerRecord* r = RecordAt(index);
    *out = r ? Span(*r, AxisStart(*r), AxisStart(*r) + kScrollerPartSize) : Rect{};
}

void GetScrollerSecondArrowRect(std::int16_t index, Rect* out) {
    if (!out) return;
    const ScrollerRecord* r = RecordAt(index);
    *out = r ? Span(*r, AxisEnd(*r) - kScrollerPartSize, AxisEnd(*r)) : Rect{};
}

// One of the three stretches the thumb splits the bar into (-1 before it,
// 0 the thumb, 1 after it); empty for an unknown index.
static void GetThumbStretch(std::int16_t index, int which, Rect* out) {
    if (!out) return;
    const ScrollerRecord* r = RecordAt(index);
    if (!r) {
        *out = Rect{};
        return;
    }
    int start = 0, end = 0;
    // The three stretches come from the same calculation and share its edges, so they meet without
    // gaps. On a disabled bar the stretch after the thumb takes the whole track.
    ThumbSpan(*r, &start, &end);
    if (which < 0) *out = Span(*r, AxisStart(*r) + kScrollerPartSize, start);
    else if (which == 0) *out = Span(*r, start, end);
    else *out = Span(*r, end, AxisEnd(*r) - kScrollerPartSize);
}

void GetScrollerThumbRect(std::int16_t index, Rect* out) { GetThumbStretch(index, 0, out); }
void GetScrollerTrackBeforeThumb(std::int16_t index, Rect* out) { GetThumbStretch(index, -1, out); }
void GetScrollerTrackAfterThumb(std::int16_t index, Rect* out) { GetThumbStretch(index, 1, out); }

void DrawScrollerPart(const Rect& rect, std::int16_t cell) {
    // Cells are numbered from 1 and lie side by side in one row: with 16-pixel parts, cell 3 is
    // 32..48.
    const int left = (cell - 1) * kScrollerPartSize;
    Blit(Interface.scrollParts, tbx::MakeRect(left, 0, left + kScrollerPartSize, kScrollerPartSize), rect);
}

void DrawScrollerTrack(const Rect& rect, bool horizontal) {
    // The source has the target's own size, so the track's picture is cut to length and not
    // stretched.
    const Rect from = tbx::MakeRect(0, 0, rect.right - rect.left, rect.bottom - rect.top);
    Blit(horizontal ? Interface.scrollHTrack : Interface.scrollVTrack, from, rect);
}

void DrawScroller(std::int16_t id, std::int16_t pressedPart) {
    const std::int16_t index = ScrollerIndexFromId(id);
    // Draws into whichever port is current, so the caller must have made the bar's window port
    // current.
    if (index < 0 || !tbx::GetPort()) return;
    const ScrollerRecord& r = ScrollerTable[static_cast<std::size_t>(index)];
    const bool vertical = Vertical(r);
    Rect part;
    GetScrollerTrackBeforeThumb(index, &part);
    DrawScrollerTrack(part, !vertical);
    GetScrollerTrackAfterThumb(index, &part);
    DrawScrollerTrack(part, !vertical);
    // Cells: arrows up, down, left, right, then the vertical and the
    // horizontal thumb, each normal then pressed.
    const std::int16_t firstCell = vertical ? 1 : 5;
    const std::int16_t secondCell = vertical ? 3 : 7;
    const std::int16_t thumbCell = vertical ? 9 : 11;
    GetScrollerFirstArrowRect(index, &part);
    DrawScrollerPart(part, static_cast<std::int16_t>(firstCell + (pressedPart == kScrollerFirstArrow)));
    GetScrollerThumbRect(index, &part);
    DrawScrollerPart(part, static_cast<std::int16_t>(thumbCell + (pressedPart == kScrollerThumb)));
    GetScrollerSecondArrowRect(index, &part);
    DrawScrollerPart(part, static_cast<std::int16_t>(secondCell + (pressedPart == kScrollerSecondArrow)));
    // Laid on last, so it dims the arrows and the track together.
    if (r.maximum == 0) {
        const Rect whole = r.rect;
        DrawDisabledOverlay(&whole);
    }
}

// Handles the press to its end, callbacks included, before returning: 1 for a hit, 0 for a miss,
// -1 for an unknown id.
std::int16_t ScrollerMouseDown(std::int16_t id) {
    const std::int16_t index = ScrollerIndexFromId(id);
    if (index < 0) return -1;
    const tbx::Point mouse = Mouse();
    bool hit = true;
    // The arrows and the thumb are tried before the track. On a bar too short for its parts they
    // overlap, and the first match takes the press.
    if (tbx::PtInRect(mouse, PartRect(index, kScrollerFirstArrow)))
        TrackScrollerPart(index, kScrollerFirstArrow);
    else if (tbx::PtInRect(mouse, PartRect(index, kScrollerThumb)))
        TrackScrollerThumb(index);
    else if (tbx::PtInRect(mouse, PartRect(index, kScrollerSecondArrow)))
        TrackScrollerPart(index, kScrollerSecondArrow);
    else if (tbx::PtInRect(mouse, PartRect(index, kScrollerTrackBefore)))
        TrackScrollerPart(index, kScrollerTrackBefore);
    else if (tbx::PtInRect(mouse, PartRect(index, kScrollerTrackAfter)))
        TrackScrollerPart(index, kScrollerTrackAfter);
    else
        hit = false;
    // A callback may have removed bars, this one among them.
    if (ScrollerRecord* r = RecordOf(id)) r->trackedPart = kScrollerNoPart;
    return hit ? 1 : 0;
}

void TrackScrollerPart(std::int16_t index, std::int16_t part) {
    const ScrollerRecord* start = RecordAt(index);
    // A disabled bar ignores its arrows and track.
    if (!start || start->maximum == 0) return;
    // The id is kept because the index can change when a callback deletes a bar.
    const std::int16_t id = start->id;
    // The point stays where the press began: an arrow keeps stepping, a
    // track area stops once the thumb has passed the point.
    const tbx::Point mouse = Mouse();
    bool pressed = false;
    // An arrow's first step stands alone for a moment, so that a click
    // moves one line; held, it repeats.
    bool stepped = false;
    // A click the person let go before the loop looked still steps once.
    bool down = tbx::PressGoesOn(false);
    bool once = !down;
    while (down || once) {
        // A turn that changed nothing and made no pause waits for the
        // pointer's next event before the next.
        bool idle = true;
        // Looked up afresh on each turn; if the bar has gone, tracking ends without touching the
        // table.
        index = ScrollerIndexFromId(id);
        if (index < 0) return;
        ScrollerRecord& r = ScrollerTable[static_cast<std::size_t>(index)];
        r.trackedPart = part;
        // The area is measured again with the present value, so a shrinking track area leaves the
        // point outside once the thumb arrives.
        if (tbx::PtInRect(mouse, PartRect(index, part))) {
            const std::int32_t old = r.value;
            const std::int32_t line = std::max<std::int32_t>(1, r.line);
            const bool arrow = part == kScrollerFirstArrow || part == kScrollerSecondArrow;
            // A range of one unit counts as nothing to scroll, as it does for the wheel.
            if (r.minimum != r.maximum - 1) {
                switch (part) {
                    // The last step is cut short at the limit: from 5 with a minimum of 0 and a
                    // line of 16, the value becomes 0.
                    case kScrollerFirstArrow: r.value = std::max(r.minimum, r.value - line); break;
                    case kScrollerSecondArrow: r.value = std::min(r.maximum, r.value + line); break;
                    // A page is ten lines, so a line of 16 moves the bar 160 units.
                    case kScrollerTrackBefore: r.value = std::max(r.minimum, r.value - kPageLines * line); break;
                    case kScrollerTrackAfter: r.value = std::min(r.maximum, r.value + kPageLines * line); break;
                    default: break;
                }
            }
            pressed = true;
            // At the end of the range nothing changes, so the bar is not redrawn and the owner is
            // not called.
            if (r.value != old) {
                const std::int32_t now = r.value;
                DrawScroller(id, part);
                // The owner is told after the record has the new value, so it can read the new
                // position from the bar.
                DispatchScrollCallback(index, old - now);
                idle = false;
            }
            // The pause also applies when the value is already at its limit, which keeps a held
            // arrow's pace even. Track areas repeat without it.
            if (arrow && !once && r.minimum != r.maximum - 1) {
                DelayTicks(stepped ? kScrollerRepeatPauseTicks : kScrollerFirstPauseTicks);
                stepped = true;
                idle = false;
            }
        } else {
            // Redrawn once, on the change from pressed to not pressed, and not on each turn
            // outside the part.
            if (pressed) DrawScroller(id, kScrollerNoPart);
            pressed = false;
        }
        if (once) break;
        down = tbx::PressGoesOn(idle);
    }
    // Shows the bar released. If a callback deleted it, DrawScroller finds no such id and does
    // nothing.
    DrawScroller(id, kScrollerNoPart);
}

void TrackScrollerThumb(std::int16_t index) {
    const ScrollerRecord* start = RecordAt(index);
    if (!start) return;
    const std::int16_t id = start->id;
    const bool vertical = Vertical(*start);
    const auto along = [vertical](tbx::Point p) { return vertical ? p.v : p.h; };
    // The thumb travels from the end of the first arrow to 16 pixels
    // before the second; the pointer keeps its place on it.
    const int low = AxisStart(*start) + kScrollerPartSize;
    // The distance the thumb's start can move: 200 - 32 - 16 = 152 for a bar from 0 to 200 with
    // 16-pixel parts.
    const int travel = AxisEnd(*start) - 2 * kScrollerPartSize - low;
    int thumbStart = 0, thumbEnd = 0;
    ThumbSpan(*start, &thumbStart, &thumbEnd);
    // Where on the thumb it was taken hold of. Without this the thumb would jump so that its start
    // met the pointer.
    const int grab = along(Mouse()) - thumbStart;
    ScrollerTable[static_cast<std::size_t>(index)].trackedPart = kScrollerThumb;
    // The thumb held still waits for the pointer's next event.
    bool still = false;
    while (tbx::PressGoesOn(still)) {
        // The callback at the end of the last turn may have moved or removed the record.
        index = ScrollerIndexFromId(id);
        if (index < 0) return;
        ScrollerRecord& r = ScrollerTable[static_cast<std::size_t>(index)];
        still = true;
        // No room between the arrows: nothing to map the mouse onto.
        if (travel <= 0) continue;
        const double range = double(r.maximum) - double(r.minimum);
        // The reverse of ThumbSpan. With low 16, travel 152 and a range of 0 to 100, a pointer at
        // 96 holding the thumb 4 pixels in gives 76 * 100 / 152 = 50.
        const double at = std::round(r.minimum + double(along(Mouse()) - grab - low) * range / travel);
        // Clamped while still a double, because a pointer dragged far past the bar could give a
        // number that does not fit 32 bits.
        const std::int32_t value = at > r.maximum   ? r.maximum
                                   : at < r.minimum ? r.minimum
                                                    : static_cast<std::int32_t>(at);
        const std::int32_t old = r.value;
        // Several pointer positions can map to the same value; those cause no redraw and no
        // callback.
        if (value == old) continue;
        still = false;
        r.value = value;
        DrawScroller(id, kScrollerThumb);
        // Sent during the drag, so the content follows the thumb and does not wait for the
        // release.
        DispatchScrollCallback(index, old - value);
    }
    DrawScroller(id, kScrollerNoPart);
}

// Picks a bar for the wheel, moves it and tells its owner. True means that the value changed.
bool ScrollerWheel(std::span<const std::int16_t> bars, tbx::Point where, int delta, bool horizontal) {
    if (delta == 0) return false;
    std::int16_t chosen = -1;
    int nearest = 0;
    for (const std::int16_t id : bars) {
        const ScrollerRecord* r = RecordOf(id);
        if (!r || Vertical(*r) == horizontal) continue;
        // The first bar of the right orientation is the fallback, used when the pointer is beside
        // none of them.
        if (chosen < 0) chosen = id;
        // Across the bar from the point, and how far.
        const bool beside = horizontal ? where.h >= r->rect.left && where.h < r->rect.right
                                       : where.v >= r->rect.top && where.v < r->rect.bottom;
        // Measured to the bar's far edge, so a pointer on the bar itself still counts. With right
        // edges at 200 and 500, a pointer at 100 is 100 and 400 away and takes the first.
        const int distance = horizontal ? r->rect.bottom - where.v : r->rect.right - where.h;
        if (!beside || distance <= 0) continue;
        // Zero can stand for "none yet" because distances of zero or less were skipped above.
        if (nearest == 0 || distance < nearest) {
            nearest = distance;
            chosen = id;
        }
    }
    ScrollerRecord* r = RecordOf(chosen);
    // Covers no fitting bar, a disabled one and a range of one unit.
    if (!r || r->maximum == 0 || r->minimum == r->maximum - 1) return false;
    // Away from the person goes back toward the start; a part of a notch
    // (a fine wheel) still moves at least one unit.
    const double lines = double(delta) * kScrollerLinesPerNotch / kScrollerWheelNotch;
    // A positive delta lowers the value. With 3 lines to a notch and a line of 16, one notch is
    // -48 units.
    double units = -lines * std::max<std::int32_t>(1, r->line);
    units = units < 0 ? std::min(-1.0, std::round(units)) : std::max(1.0, std::round(units));
    const std::int32_t old = r->value;
    const double wanted = double(old) + units;
    // Compared as doubles, so a large step near the 32-bit limits is pinned to the range before
    // the cast.
    const std::int32_t value = wanted > r->maximum   ? r->maximum
                               : wanted < r->minimum ? r->minimum
                                                     : static_cast<std::int32_t>(wanted);
    // Already at the end of the range: no redraw, no callback, and the caller hears that nothing
    // moved.
    if (value == old) return false;
    r->value = value;
    DrawScroller(chosen, kScrollerNoPart);
    DispatchScrollCallback(ScrollerIndexFromId(chosen), old - value);
    return true;
}

bool ScrollerWheelMessage(std::span<const std::int16_t> bars, tbx::HWND window, std::uint32_t message,
                          tbx::WPARAM wParam, tbx::LPARAM lParam) {
    constexpr tbx::WPARAM kShiftKey = 0x0004;
    if (message != tbx::WM_MOUSEWHEEL && message != tbx::WM_MOUSEHWHEEL) return false;
    const Rect client = tbx::GetHostClientScreenRect(window);
    // Wheel messages carry screen coordinates, horizontal in the low word, while the bars are
    // placed in the window. A pointer at 500 across and 300 down over a client area starting at
    // 400, 100 becomes 100 across and 200 down.
    const tbx::Point where{static_cast<std::int16_t>(tbx::HighWord(lParam) - client.top),
                           static_cast<std::int16_t>(tbx::LowWord(lParam) - client.left)};
    int delta = tbx::WheelDelta(wParam);
    // Shift turns an ordinary wheel sideways.
    bool horizontal = (wParam & kShiftKey) != 0;
    // Sideways, right moves toward the end as down does.
    if (message == tbx::WM_MOUSEHWHEEL) {
        horizontal = true;
        // ScrollerWheel takes a positive delta as toward the start, but a sideways wheel reports
        // right as positive.
        delta = -delta;
    }
    // Shift over a window with no bar across scrolls it upright.
    if (horizontal && message == tbx::WM_MOUSEWHEEL &&
        std::none_of(bars.begin(), bars.end(), [](std::int16_t id) {
            const ScrollerRecord* r = RecordOf(id);
            return r && !Vertical(*r);
        }))
        horizontal = false;
    // A true sideways wheel keeps its direction, so over a window without a horizontal bar it
    // moves nothing.
    return ScrollerWheel(bars, where, delta, horizontal);
}

// The class is taken by value, so exchanging the procedure below leaves the caller's copy as it
// was.
bool RegisterScrolledWindowClass(tbx::WindowClass windowClass, WheelBarsOf of) {
    const auto known = std::find_if(g_scrolledClasses.begin(), g_scrolledClasses.end(),
                                    [&](const ScrolledClass& c) { return c.name == windowClass.name; });
    // Must be built before the procedure is replaced: otherwise the entry would hold
    // ScrolledWindowProc, which would then call itself without end.
    const ScrolledClass entry{windowClass.name, windowClass.procedure, of};
    if (known == g_scrolledClasses.end())
        g_scrolledClasses.push_back(entry);
    else
        *known = entry;
    // The entry is already in the list here, so messages sent as soon as a window of the class is
    // made find their procedure.
    windowClass.procedure = &ScrolledWindowProc;
    return tbx::RegisterWindowClass(windowClass);
}

// Tells a bar's owner about a change, given as old value less new: a negative number means the bar
// moved toward its end. Expects the record to hold the new value already.
void DispatchScrollCallback(std::int16_t index, std::int32_t change) {
    const ScrollerRecord* r = RecordAt(index);
    if (!r) return;
    switch (r->ownerKind) {
        case kScrollOwnerOutline: ScrollOutlineBy(change); break;
        // The scene's two bars share one owner kind, so the id goes along to tell them apart.
        case kScrollOwnerScene: ScrollSceneWindowBy(change, r->id); break;
        case kScrollOwnerMediaBrowser: ScrollMediaBrowserBy(change); break;
        case kScrollOwnerFolderList: ScrollMediaFolderList(change); break;
        case kScrollOwnerDebug: ScrollDebugWindow(change); break;
        case kScrollOwnerCommandEditor:
        case kScrollOwnerIconList:
        case kScrollOwnerPaletteList:
        case kScrollOwnerPicture:
        case kScrollOwnerImageView:
        case kScrollOwnerPaletteScreen:
        case kScrollOwnerTableView:
        case kScrollOwnerPalette:
        // These kinds are handled behind the Authoring interface, which gets the kind and the id
        // because one entry point serves them all.
        case kScrollOwnerScriptDialog: Authoring().ScrollCallback(r->ownerKind, r->id, change); break;
        default: break;  // other kinds have no callback
    }
}

}  // namespace lv6
