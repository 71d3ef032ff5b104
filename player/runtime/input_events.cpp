/*
 * Turns mouse and keyboard input into queued events. Each handler starts with TakeInputPoint,
 * which records the mouse position and the activity time. The left-button and move handlers also
 * look up the object under the mouse and store it in hoveredObject, which the right-button
 * handlers and UpdateHoverCursor read without a new lookup. Moves compare it with
 * previousHoveredObject to find objects entered and left.
 */
#include "player/runtime/input_events.h"

#include <cstdlib>
#include <string>

#include "player/model/input_state.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/object_display.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/sliders.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace {

// Applies to each axis separately: a press 2 right and 2 down of the last one is still close, 3 on
// either axis is not.
constexpr std::int16_t kDoubleClickSlop = 2;
constexpr std::uint32_t kDoubleClickTicks = 20;
// Far from any press: no double click until a first single click.
constexpr tbx::Point kNoSingleClick{-32768, -32768};

tbx::Point LastSingleClickPoint = kNoSingleClick;
std::uint32_t LastSingleClickTime = 0;

// Every input first reads the mouse in the player port.
tbx::Point TakeInputPoint() {
    tbx::Point point;
    {
        // GetMouse answers in the current port's coordinates, so the player port is made current
        // just for the reading.
        tbx::ScopedPort keep(PlayerPort);
        tbx::GetMouse(&point);
    }
    ThePlayerState.mousePoint = point;
    ThePlayerState.lastActivityTick = static_cast<std::uint32_t>(TickCount());
    return point;
}

void UpdateControlLooks(std::int16_t objectIndex) {
    RedrawSliderOfObject(objectIndex);
    Services().UpdateDialLook(objectIndex);
}

void PostInputEvent(std::int16_t kind, std::int16_t objectIndex, const tbx::Point& point) {
    PostEvent(0, kind, objectIndex, "", 0, 0, 0, 0, &point);
}

// Key events belong to no object (-1) and carry no point.
void PostKeyEvent(std::string_view name) { PostEvent(0, kEventNamed, -1, name, 0, 0, 0, 0, nullptr); }

// The press's time and place come from the host's event record.
bool IsDoubleClickPress() {
    const tbx::Point where = CurrentEvent.Where();
    const std::uint32_t when = CurrentEvent.When();
    const bool close = std::abs(where.h - LastSingleClickPoint.h) <= kDoubleClickSlop &&
                       std::abs(where.v - LastSingleClickPoint.v) <= kDoubleClickSlop;
    // Unsigned subtraction keeps the interval right when the tick counter wraps. A double click
    // does not replace the stored press: after presses at ticks 100 and 110, one at 125 lies 25
    // ticks from the first and counts as single.
    if (close && when - LastSingleClickTime <= kDoubleClickTicks) return true;
    LastSingleClickPoint = where;
    LastSingleClickTime = when;
    return false;
}

}  // namespace

void HandleMouseDown() {
    const tbx::Point point = TakeInputPoint();
    const std::int16_t hovered = ObjectAtPoint(point);
    ThePlayerState.hoveredObject = hovered;
    if (hovered == -1) return;
    // The double-click test also stores the press, and it runs only over an object, so a press on
    // empty ground is never the first half of a double click.
    PostInputEvent(IsDoubleClickPress() ? kEventDoubleClick : kEventMouseDown, hovered, point);
    UpdateControlLooks(hovered);
}

void HandleMouseUp() {
    const tbx::Point point = TakeInputPoint();
    const std::int16_t hovered = ObjectAtPoint(point);
    ThePlayerState.hoveredObject = hovered;
    if (hovered == -1) return;
    PostInputEvent(kEventMouseUp, hovered, point);
    UpdateControlLooks(hovered);
}

void HandleRightMouseDown() {
    const tbx::Point point = TakeInputPoint();
    const std::int16_t hovered = ThePlayerState.hoveredObject;
    if (hovered != -1) PostInputEvent(kEventRightMouseDown, hovered, point);
}

void HandleRightMouseUp() {
    const tbx::Point point = TakeInputPoint();
    const std::int16_t hovered = ThePlayerState.hoveredObject;
    // A release already waiting for this object is not queued a second time.
    if (hovered != -1 && !IsEventQueued(kEventRightMouseUp, hovered))
        PostInputEvent(kEventRightMouseUp, hovered, point);
}

void HandleMouseMove() {
    const tbx::Point point = TakeInputPoint();
    PostEvent(0, kEventNamed, -1, "Global mouse move", 0, 0, 0, 0, &point);
    const std::int16_t hovered = ObjectAtPoint(point);
    ThePlayerState.hoveredObject = hovered;
    const std::int16_t previous = ThePlayerState.previousHoveredObject;
    if (hovered == previous) {
        if (hovered != -1) {
            UpdateControlLooks(hovered);
            // One waiting event is enough; fast moves would otherwise fill the queue with repeats.
            if (!IsEventQueued(kEventMouseMovedInside, hovered))
                PostInputEvent(kEventMouseMovedInside, hovered, point);
        }
        UpdateHoverCursor();
        return;
    }
    // Leaving is queued before entering: a move from object 3 to object 5 posts the out event for
    // 3, then the in event for 5.
    if (previous != -1) {
        PostInputEvent(kEventMouseOut, previous, point);
        UpdateControlLooks(previous);
    }
    if (hovered != -1) PostInputEvent(kEventMouseIn, hovered, point);
    // The button handlers change hoveredObject but not this field, so after a press on a new
    // object the next move still posts its out and in events.
    ThePlayerState.previousHoveredObject = hovered;
    UpdateHoverCursor();
}

int HandleKeyboard(std::uint8_t character, std::int16_t modifierCode) {
    TakeInputPoint();
    switch (character) {
        case 27:
            if (PlayerSettings.Get(settings::EscapeQuits) != 0 || PlayerMode != 1) {
                QuitRequested = 1;
                Services().DestroyTextControls();
                Services().DestroyHtmlObjectWindows();
                // Leaves before the modifier switch as well, so this key queues no event at all.
                return 0;
            }
            PostKeyEvent("Escape");
            break;
        case 9: PostKeyEvent("Tab"); break;
        case 13: PostKeyEvent("Return"); break;
        case 28: PostKeyEvent("Left arrow"); break;
        case 29: PostKeyEvent("Right arrow"); break;
        case 30: PostKeyEvent("Up arrow"); break;
        case 31: PostKeyEvent("Down arrow"); break;
        case kHomeKeyCharacter: PostKeyEvent("Home"); break;
        case kEndKeyCharacter: PostKeyEvent("End"); break;
        case kInsertKeyCharacter: PostKeyEvent("Insert"); break;
        case kPageUpKeyCharacter: PostKeyEvent("Page up"); break;
        case kPageDownKeyCharacter: PostKeyEvent("Page down"); break;
        case kDeleteKeyCharacter: PostKeyEvent("Delete"); break;
        // Character 0 posts no key name, but the modifier below is still looked at.
        case 0: break;
        default: {
            // Character 16, for example, posts "F3" (16 - 14 + 1).
            if (character >= kF1KeyCharacter && character < kF1KeyCharacter + kFunctionKeyCharacters) {
                PostKeyEvent("F" + std::to_string(character - kF1KeyCharacter + 1));
                break;
            }
            std::string name = "Key-";
            name.push_back(static_cast<char>(character));
            PostKeyEvent(name);
            break;
        }
    }
    // The modifier is an event of its own after the key's: character 65 with code 3 queues
    // "Key-A", then "Ctrl".
    switch (modifierCode) {
        case 1: PostKeyEvent("Maj"); break;
        case 2: PostKeyEvent("Alt"); break;
        case 3: PostKeyEvent("Ctrl"); break;
        default: break;
    }
    return 1;
}

void UpdateHoverCursor() {
    if (!HasCurrentScreen()) return;
    const std::int16_t hovered = ThePlayerState.hoveredObject;
    if (hovered != -1) {
        const auto cursor = static_cast<std::int16_t>(ObjectListAt(hovered).Cursor());
        // An unchanged cursor is not set again on each move.
        if (cursor == ThePlayerState.currentCursor) return;
        ThePlayerState.currentCursor = cursor;
        SetCursorResource(2000 + cursor);
        return;
    }
    if (ThePlayerState.currentCursor == -1) return;
    SetCursorResource(128);
    ThePlayerState.currentCursor = -1;
}

void StampSingleClickTime() { LastSingleClickTime = static_cast<std::uint32_t>(TickCount()); }

void ResetInputEvents() {
    LastSingleClickPoint = kNoSingleClick;
    LastSingleClickTime = static_cast<std::uint32_t>(TickCount());
}

}  // namespace lv6
