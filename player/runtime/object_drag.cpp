/*
 * Lets the mouse drag an object about the scene, with others carried along, or drag the player's
 * window about the desktop. Each drag is a loop that lasts while the button is held and keeps the
 * periodic work running, since the caller waits for it. Both note at the start where the pointer
 * gripped and work out each position from pointer minus grip, so errors don't add up from step to
 * step. An object step hides what moves, repaints the old places in the scene, shifts bounds and
 * regions, then repaints the new places and copies them to the window. The carried list is made
 * once, before the first step.
 */
#include "player/runtime/object_drag.h"

#include <algorithm>
#include <vector>

#include "player/model/input_state.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/ticks.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_motion.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace {

// Room of the carried list: the objects past it are not carried.
constexpr std::size_t kDragCarriedRoom = 201;

// One object taken along by the drag. The two indexes stay fixed for the whole drag; shown and
// oldReach are filled in again at each step, to restore the flag and to repaint the place just
// left.
struct DragCarried {
    std::int16_t instanceIndex = -1;
    std::int16_t objectIndex = -1;
    std::uint8_t shown = 0;
    tbx::Rect oldReach;
};

// The step frame's media test: something is loaded, and the object's own
// media among it when it has one.
bool DragMediaReady(std::int16_t mediaIndex) {
    if (LastLoadedMediaIndex < 0) return false;
    if (mediaIndex == -1) return true;
    if (mediaIndex < 0 || mediaIndex > TheScenario.LastMediaIndex) return false;
    return FindMediaSlot(MediaListAt(mediaIndex).Id()) >= 0;
}

// Shared edges count as inside, so an object with exactly the same rectangle is contained.
bool DragContains(const tbx::Rect& outer, const tbx::Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void DragOffset(tbx::Rect& r, int dh, int dv) { tbx::OffsetRect(&r, dh, dv); }

// Copies a part of the scene to the same place in the window. The port is tested each time because
// it may be gone by a later turn of the loop.
void DragShowOnWindow(const tbx::Rect& r) {
    if (!PlayerPort) return;
    tbx::ScopedPort keep(PlayerPort);
    ClipToRect(SceneRect);
    BlitSceneToWindow(r, tbx::Point{r.top, r.left});
}


// Same layer and contained objects, each once, in the order found.
std::vector<DragCarried> DragCollectCarried(std::int16_t draggedInstance, std::int16_t draggedObject, bool carryContained,
                                    bool carrySameLayer) {
    std::vector<DragCarried> carried;
    const std::int32_t last = LastWalkedInstanceIndex();
    // Both passes below may find the same object. Listing it twice would shift it by the full
    // offset twice, so a repeat is dropped, as is anything beyond the list's room.
    const auto add = [&](std::int32_t i) {
        const std::int16_t objectIndex = TheInstanceList.Items()[i].objectIndex;
        if (carried.size() >= kDragCarriedRoom) return;
        for (const DragCarried& c : carried)
            if (c.objectIndex == objectIndex) return;
        carried.push_back(DragCarried{static_cast<std::int16_t>(i), objectIndex, 0, {}});
    };
    const ObjectRecord& dragged = ObjectListAt(draggedObject);
    const tbx::Rect draggedRect = dragged.Bounds();
    if (carryContained) {
        // Starts after the dragged instance, so only objects later in the list, which lie in front
        // of it, are carried for being contained; one behind it stays even if it fits inside.
        for (std::int32_t i = draggedInstance + 1; i <= last; ++i) {
            const std::int16_t objectIndex = TheInstanceList.Items()[i].objectIndex;
            if (!IsObjectIndex(objectIndex) || objectIndex == draggedObject) continue;
            if (DragContains(draggedRect, ObjectListAt(objectIndex).Bounds())) add(i);
        }
    }
    // This pass covers the whole list, so objects of the same layer are carried whether they come
    // before or after the dragged one.
    if (carrySameLayer) {
        const std::uint16_t layer = dragged.Layer();
        for (std::int32_t i = 0; i <= last; ++i) {
            const std::int16_t objectIndex = TheInstanceList.Items()[i].objectIndex;
            if (!IsObjectIndex(objectIndex) || objectIndex == draggedObject) continue;
            if (ObjectListAt(objectIndex).Layer() == layer) add(i);
        }
    }
    return carried;
}

tbx::Point DragMouseInPort() {
    tbx::ScopedPort keep(PlayerPort);
    tbx::Point mouse;
    tbx::GetMouse(&mouse);
    return mouse;
}

// Screen coordinates are needed for the window drag: the window moves with the pointer, so a
// position local to it would hardly change.
tbx::Point DragMouseOnScreen() {
    tbx::ScopedPort keep(PlayerPort);
    tbx::Point mouse;
    tbx::GetMouse(&mouse);
    tbx::LocalToGlobal(&mouse);
    return mouse;
}

// Between two turns of the window drag: one that took no message and
// moved nothing waits for the next event first, at most to the next tick,
// when the services are due again. A stop from the system ends the drag as
// the button let go does.
bool WindowDragGoesOn(bool idle) {
    if (idle) tbx::WaitForHostEvent(static_cast<int>(MillisecondsToTick(1)));
    return IsMouseButtonDown() && !tbx::StopRequested();
}

}  // namespace

// Returns the object's top left corner relative to the bounds, margin included. A drag that can't
// start returns an empty Point, which looks the same as an object left exactly at that corner.
tbx::Point DragObject(std::uint8_t carrySameLayer, std::uint8_t carryContained, std::int16_t boundingInstance,
                      std::int16_t margin, std::uint8_t keepInside, std::uint8_t horizontalOnly,
                      std::uint8_t verticalOnly, std::int16_t instanceIndex, std::int16_t mediaIndex) {
    if (!DragMediaReady(mediaIndex)) return tbx::Point{};
    if (instanceIndex < 0 || instanceIndex > LastWalkedInstanceIndex()) return tbx::Point{};
    const std::int16_t draggedObject = TheInstanceList.Items()[instanceIndex].objectIndex;
    if (!IsObjectIndex(draggedObject)) return tbx::Point{};

    tbx::Point last = DragMouseInPort();
    const tbx::Rect start = ObjectListAt(draggedObject).Bounds();
    // The pointer's place within the object, kept for the whole drag. With the pointer at 120
    // across and the object's left at 100, the grip is 20; when the pointer reaches 135, the left
    // becomes 115.
    const tbx::Point grab{static_cast<std::int16_t>(last.v - start.top),
                          static_cast<std::int16_t>(last.h - start.left)};

    tbx::Rect bounds = tbx::MakeRect(0, 0, SceneWidth, SceneHeight);
    // Without a usable bounding instance the whole scene is the limit. The rectangle is read once,
    // so it doesn't follow a bounding object that moves during the drag.
    if (boundingInstance >= 0 && boundingInstance <= LastWalkedInstanceIndex()) {
        const std::int16_t boundingObject = TheInstanceList.Items()[boundingInstance].objectIndex;
        if (IsObjectIndex(boundingObject)) bounds = ObjectListAt(boundingObject).Bounds();
    }
    // The margin draws in all four sides: a scene of 640 by 480 with a margin of 10 leaves 10..630
    // across and 10..470 down. A negative margin widens the limits instead.
    bounds.left = static_cast<std::int16_t>(bounds.left + margin);
    bounds.top = static_cast<std::int16_t>(bounds.top + margin);
    bounds.right = static_cast<std::int16_t>(bounds.right - margin);
    bounds.bottom = static_cast<std::int16_t>(bounds.bottom - margin);

    // Collected from the positions at the start, so objects that the dragged one passes over later
    // are not picked up.
    std::vector<DragCarried> carried = DragCollectCarried(instanceIndex, draggedObject, carryContained != 0, carrySameLayer != 0);

    // The window system keeps the pointer to the window whose button went
    // down for as long as it stays down, so no capture is asked for here.
    // A turn that finds the pointer where it was waits for its next event,
    // at most to the next tick, when the periodic tasks are due again.
    bool still = false;
    do {
        RunPeriodicTasks();
        const tbx::Point mouse = DragMouseInPort();
        still = mouse == last;
        // In a do loop, continue goes to the condition below, so a still turn gets its wait and
        // the release of the button is still noticed.
        if (still) continue;

        // The instance list may have changed in the periodic tasks.
        if (instanceIndex > LastWalkedInstanceIndex() ||
            TheInstanceList.Items()[instanceIndex].objectIndex != draggedObject)
            break;

        // Read again at each step, as the periodic tasks may have moved the object. The offset for
        // carried objects and children is measured from this rectangle.
        const tbx::Rect oldRect = ObjectListAt(draggedObject).Bounds();
        // A shape may reach past the rectangle: the places repainted are
        // where the drawings reach.
        const tbx::Rect oldReach = ObjectDrawingReach(draggedObject);
        const std::uint8_t draggedShown = ObjectInstanceAt(instanceIndex).shown;
        // The repaint draws what is shown, so everything that moves is hidden first; otherwise the
        // old places would be repainted with the objects still in them.
        ObjectInstanceAt(instanceIndex).shown = 0;
        for (DragCarried& c : carried) {
            // Saved at each step, not once for the drag, so a carried object shown or hidden by a
            // periodic task keeps its new state.
            c.shown = ObjectInstanceAt(c.instanceIndex).shown;
            ObjectInstanceAt(c.instanceIndex).shown = 0;
        }
        RedrawScreenRect(oldReach);
        // Every carried object stays hidden until all old places are
        // repainted, so none is drawn back where it was.
        for (DragCarried& c : carried) {
            c.oldReach = ObjectDrawingReach(c.objectIndex);
            RedrawScreenRect(c.oldReach);
        }
        // The flags go back before the new places are repainted, or the objects would be missing
        // there.
        for (const DragCarried& c : carried) ObjectInstanceAt(c.instanceIndex).shown = c.shown;
        ObjectInstanceAt(instanceIndex).shown = draggedShown;

        tbx::Rect newRect = oldRect;
        const int width = oldRect.right - oldRect.left;
        const int height = oldRect.bottom - oldRect.top;
        // The flag for one direction blocks the other axis, so with both set the object stays put.
        // Right and bottom are rebuilt from the old width and height, which keeps the size.
        if (!verticalOnly) newRect.left = static_cast<std::int16_t>(mouse.h - grab.h);
        if (!horizontalOnly) newRect.top = static_cast<std::int16_t>(mouse.v - grab.v);
        newRect.right = static_cast<std::int16_t>(newRect.left + width);
        newRect.bottom = static_cast<std::int16_t>(newRect.top + height);
        // Right and bottom are corrected last and so win when the object is larger than the
        // bounds. With bounds 0..100 and an object 120 wide at 10..130, the left passes, then the
        // right shifts it by -30 to -20..100.
        if (keepInside) {
            if (newRect.left < bounds.left) DragOffset(newRect, bounds.left - newRect.left, 0);
            if (newRect.top < bounds.top) DragOffset(newRect, 0, bounds.top - newRect.top);
            if (newRect.right > bounds.right) DragOffset(newRect, bounds.right - newRect.right, 0);
            if (newRect.bottom > bounds.bottom) DragOffset(newRect, 0, bounds.bottom - newRect.bottom);
        }
        // Taken after the limits are applied, so the others move as far as the dragged object
        // really did. If the pointer asks for 30 but the limit allows 12, they move 12 and keep
        // their distance, without being checked against the bounds themselves.
        const int dh = newRect.left - oldRect.left;
        const int dv = newRect.top - oldRect.top;

        for (const DragCarried& c : carried) {
            tbx::Rect r = ObjectListAt(c.objectIndex).Bounds();
            DragOffset(r, dh, dv);
            // The bounds are set before the region is placed, because PlaceObjectRegion is given
            // the object's index and no rectangle.
            ObjectListAt(c.objectIndex).SetBounds(r);
            PlaceObjectRegion(ObjectListAt(c.objectIndex).shapeRegion.Get(), c.objectIndex);
        }
        ObjectListAt(draggedObject).SetBounds(newRect);
        PlaceObjectRegion(ObjectListAt(draggedObject).shapeRegion.Get(), draggedObject);

        if (dh != 0 || dv != 0) {
            // Starts with the dragged and carried objects, which already have their new place, so
            // that a child that was also carried is not shifted a second time.
            std::vector<std::int16_t> moved{draggedObject};
            for (const DragCarried& c : carried) moved.push_back(c.objectIndex);
            const IdList& held = ObjectListAt(draggedObject).children;
            // Keeps the range within the ids really held: a count of 5 over 3 ids gives 3, and a
            // negative count gives none.
            const auto count =
                std::clamp<std::ptrdiff_t>(IdListCount(held), 0, static_cast<std::ptrdiff_t>(held.ids.size()));
            // A copy, so the loop doesn't hold on to the object's own list while the calls change
            // object records.
            const std::vector<std::uint16_t> children(held.ids.begin(), held.ids.begin() + count);
            for (const std::uint16_t id : children)
                MoveChildObjectOnce(id, static_cast<std::int16_t>(dh), static_cast<std::int16_t>(dv), moved);
        }

        last = mouse;
        const tbx::Rect newReach = ObjectDrawingReach(draggedObject);
        RedrawScreenRect(newReach);
        // The old place was already repainted without the object, so only the new one needs
        // drawing; a single copy of the union then clears the old place and shows the new one
        // together.
        tbx::Rect both;
        tbx::UnionRect(oldReach, newReach, &both);
        DragShowOnWindow(both);
        for (const DragCarried& c : carried) {
            const tbx::Rect now = ObjectDrawingReach(c.objectIndex);
            RedrawScreenRect(now);
            DragShowOnWindow(now);
            DragShowOnWindow(c.oldReach);
        }
    } while (tbx::PressGoesOn(still, static_cast<int>(MillisecondsToTick(1))));

    // For bounds starting at 10 and an object ending at 115, the result is 105. After an early
    // break this is simply where the object stands at that moment.
    const tbx::Rect final = ObjectListAt(draggedObject).Bounds();
    return tbx::Point{static_cast<std::int16_t>(final.top - bounds.top),
                      static_cast<std::int16_t>(final.left - bounds.left)};
}

void ActDragWindow(std::int16_t) {
    if (!PlayerPort) return;
    const tbx::Point mouse = DragMouseOnScreen();
    tbx::Point corner;
    {
        tbx::ScopedPort keep(PlayerPort);
        // The port's top left corner turned into screen coordinates, to match the pointer position
        // taken above.
        corner = tbx::Point{PlayerPort->portRect.top, PlayerPort->portRect.left};
        tbx::LocalToGlobal(&corner);
    }
    // With the pointer at 500 and the corner at 420 the grip is 80, so a pointer at 530 asks for a
    // window at 450.
    const int grabH = mouse.h - corner.h;
    const int grabV = mouse.v - corner.v;

    RuntimeServices& services = Services();
    bool idle = false;
    do {
        tbx::MSG message;
        // At most one message is handled per turn, so a full queue can't hold up the sound, the
        // movies or the movement of the window.
        const bool got = tbx::PeekHostMessage(&message, true);
        if (got) tbx::DispatchHostMessage(message);
        services.SoundIdle();
        services.MovieIdle();
        services.RunMotions();
        if (!PlayerPort) break;  // the window went with the message
        const tbx::Point now = DragMouseOnScreen();
        // Chosen again each turn, since a dispatched message may have changed the windows; the
        // port itself is moved when there is no separate player window.
        tbx::WindowRef window = PlayerWindow ? PlayerWindow : PlayerPort;
        const int h = now.h - grabH;
        const int v = now.v - grabV;
        const tbx::Point at = tbx::WindowPosition(window);
        const bool moves = at.h != h || at.v != v;
        if (moves) tbx::MoveWindow(window, h, v);
        // Waiting is allowed only after a turn with no message and no move, so queued messages and
        // a moving pointer are followed without delay.
        idle = !got && !moves;
    } while (WindowDragGoesOn(idle));
}

}  // namespace lv6
