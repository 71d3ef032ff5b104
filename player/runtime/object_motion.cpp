/*
 * Moves objects along straight lines, along curved paths or as slowing pulses, and shifts the
 * objects they carry. RunMotions walks the instances of the current screen and steps those that
 * are due; a step changes the object's rectangle and region, may test for collisions, and notes
 * the places it touched in the shared g_turn. When the turn ends, those places are redrawn and
 * copied to the window together. Path motions read precomputed points from reference-counted
 * tables, so BuildPathTable has to run before a path is stepped, and a path that comes to its end
 * releases its hold.
 */
#include "player/runtime/object_motion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/number_utils.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/ticks.h"
#include "player/runtime/collision_scan.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/idle_wake.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

constexpr int kPathTableSlots = 101;
// The last index is at most 10000, which fits the 16-bit indices used for places.
constexpr int kPathTablePoints = 10001;

// The places of one path, worked out in advance. The two vectors run in parallel and lastPoint is
// their size minus 1, so points must be added through Append. An entry of vertices is the number
// of the path vertex that starts a segment there, or -1 for a place in between.
struct PathTable {
    std::int16_t pathIndex = 0;
    std::int16_t lastPoint = -1;
    std::int16_t frameInterval = 0;
    std::int16_t lastFramePoint = 0;
    // Path motions using the table; freed when the last one lets go.
    int references = 0;
    std::vector<tbx::Point> points;
    std::vector<std::int16_t> vertices;

    void Append(tbx::Point p, std::int16_t vertex) {
        // Places past the limit are dropped, so a very long path ends at its 10001st place.
        if (lastPoint >= kPathTablePoints - 1) return;
        points.push_back(p);
        vertices.push_back(vertex);
        ++lastPoint;
    }
};

// A null slot is free. A path has at most one table, because BuildPathTable shares an existing
// one.
std::array<std::unique_ptr<PathTable>, kPathTableSlots> g_tables;

PathTable* FindTable(std::int16_t pathIndex) {
    for (auto& slot : g_tables) {
        if (slot && slot->pathIndex == pathIndex) return slot.get();
    }
    return nullptr;
}

// Cuts towards zero, so -2.7 becomes -2. Going through 32 bits first matters: converting a double
// outside the 16-bit range directly is undefined. The value still has to fit 32 bits.
std::int16_t Truncated(double value) { return static_cast<std::int16_t>(static_cast<std::int32_t>(value)); }

// Every scene point a step may reach; past it the 16-bit rectangle wraps.
bool FitsScene(double left, double top, const tbx::Rect& size) {
    const double w = size.right - size.left;
    const double h = size.bottom - size.top;
    return left >= -32768.0 && top >= -32768.0 && left + w <= 32767.0 && top + h <= 32767.0;
}

// The loaded-media test of a step and of a drag.
bool MediaLoadedFor(std::int16_t mediaIndex) {
    // With no media loaded the test fails even for an object without media, so nothing steps. Once
    // something is loaded, media index -1 passes.
    if (LastLoadedMediaIndex < 0) return false;
    if (mediaIndex == -1) return true;
    if (mediaIndex < 0 || mediaIndex > TheScenario.LastMediaIndex) return false;
    const std::uint16_t id = MediaListAt(mediaIndex).Id();
    const int last = std::min<int>(LastLoadedMediaIndex, kLoadedMediaSize - 1);
    for (int k = 0; k <= last; ++k) {
        if (LoadedMediaTable[k].mediaId == id) return true;
    }
    return false;
}

void ShowRect(const tbx::Rect& r) {
    if (!PlayerPort) return;
    tbx::ScopedPort keep(PlayerPort);
    ClipToRect(SceneRect);
    BlitSceneToWindow(r, tbx::Point{r.top, r.left});
}

void ShowUnion(const tbx::Rect& a, const tbx::Rect& b) {
    tbx::Rect both;
    tbx::UnionRect(a, b, &both);
    ShowRect(both);
}

// While a turn runs, the places its steps leave and reach are gathered
// and repainted together at its end: one pass over their union draws each
// object once, where a repaint for each step drew the objects around it
// again and again. Null outside a turn.
struct TurnRepaint {
    // The places, each repainted and shown as a step would have.
    std::vector<tbx::Rect> places;
    // Shown at the end, as each step would have shown its own.
    std::vector<tbx::Rect> shown;
    // Made at the first collision test; the boxes follow the objects as
    // they move.
    CollisionScan scan;
    // The lowest and the highest instance the turn moves (-1: none): those
    // below and above them may come from the still and the top layer.
    std::int16_t lowestMoved = -1;
    std::int16_t highestMoved = -1;

    void Moves(std::int16_t instanceIndex) {
        // An object without an instance comes as -1 and is ignored, otherwise it would be taken
        // for the lowest. Calls with 4, 2 and 7 leave the range 2 to 7.
        if (instanceIndex < 0) return;
        if (lowestMoved < 0 || instanceIndex < lowestMoved) lowestMoved = instanceIndex;
        highestMoved = std::max(highestMoved, instanceIndex);
    }
};
// Points to a local of RunMotions, so it must be null again before that function returns.
TurnRepaint* g_turn = nullptr;

// Rectangle, shape region and collision box have to change together. Setting the bounds alone
// would leave drawing and collision tests working with the old place.
void SetObjectRect(std::int16_t objectIndex, const tbx::Rect& r) {
    ObjectRecord& object = ObjectListAt(objectIndex);
    object.SetBounds(r);
    PlaceObjectRegion(object.shapeRegion.Get(), objectIndex);
    if (g_turn) g_turn->scan.Moved(objectIndex);
}

// A step from old to now, kept for the end of its turn (steps run only
// within one), which repaints every place in one pass. Overlapping places
// (most steps) take one rectangle: a repaint costs per object drawn more
// than per pixel.
void RepaintStep(const tbx::Rect& old, const tbx::Rect& now) {
    // A 50-wide object moved 3 to the right gives one place 53 wide. A jump of 200 gives two
    // places to repaint, though the area shown is still the union of both.
    tbx::Rect both;
    tbx::UnionRect(old, now, &both);
    if (tbx::SectRect(old, now, nullptr)) {
        g_turn->places.push_back(both);
    } else {
        g_turn->places.push_back(old);
        g_turn->places.push_back(now);
    }
    g_turn->shown.push_back(both);
}

tbx::Rect MovedTo(const tbx::Rect& r, int left, int top) {
    return tbx::MakeRect(left, top, left + (r.right - r.left), top + (r.bottom - r.top));
}

void PostMotionEnded(const ObjectInstance& instance, bool withMessage) {
    PostEvent(0, kEventMotionEnded, instance.objectIndex, "", 0, 0, 0, 0, nullptr);
    // Path motions pass false because they use motionMessage as the prefix of their vertex
    // messages, not as an end message.
    if (withMessage && !instance.motionMessage.empty())
        PostEvent(0, kEventNamed, instance.messageObject, instance.motionMessage, 0, 0, 0, 0, nullptr);
}


void StepStraight(ObjectInstance& instance) {
    const std::int16_t objectIndex = instance.objectIndex;
    // The position is kept unrounded between steps so that fractions add up: with dx 0.4 from 0, x
    // runs 0.4, 0.8, 1.2 and the object still advances.
    instance.x += instance.dx;
    instance.y += instance.dy;
    const tbx::Rect r = ObjectListAt(objectIndex).Bounds();
    const std::int32_t left = RoundToLong(instance.x);
    const std::int32_t top = RoundToLong(instance.y);
    // Arrival means that both rounded coordinates equal the target in the same step. Whoever sets
    // dx and dy must choose them so that a step lands there, since passing the target does not end
    // the motion.
    if (left == instance.motionTarget.h && top == instance.motionTarget.v) {
        instance.moving = 0;
        PostMotionEnded(instance, true);
        SetObjectRect(objectIndex, MovedTo(r, instance.motionTarget.h, instance.motionTarget.v));
        return;
    }
    SetObjectRect(objectIndex, MovedTo(r, left, top));
}

void StepPulse(ObjectInstance& instance) {
    const std::int16_t objectIndex = instance.objectIndex;
    instance.x += instance.dx;
    instance.y += instance.dy;
    // The power decides how slowly the speed fades: power 1 divides it by 1.1 in each step, power
    // 100 by 1.001, and 101 leaves it unchanged.
    const double d = (101 - instance.pathOrPower) / 1000.0 + 1.0;
    instance.dx /= d;
    instance.dy /= d;
    const tbx::Rect old = ObjectListAt(objectIndex).Bounds();
    // A power above 101 makes the speed grow: it ends as a run-out pulse
    // would rather than overflow.
    const bool runaway = !std::isfinite(instance.dx) || !std::isfinite(instance.dy) ||
                         !std::isfinite(instance.x) || !std::isfinite(instance.y) ||
                         !FitsScene(std::round(instance.x), std::round(instance.y), old);
    // The runaway test comes first, so values that are not finite never reach RoundToLong. A pulse
    // ends when both speeds round to 0, and the object then stays where the previous step put it.
    if (runaway || (RoundToLong(instance.dx) == 0 && RoundToLong(instance.dy) == 0)) {
        instance.moving = 0;
        PostMotionEnded(instance, true);
        return;
    }
    tbx::Rect r = MovedTo(old, RoundToLong(instance.x), RoundToLong(instance.y));
    // An object that crosses an edge is put back against it and its speed on that axis is
    // reversed. In a scene 640 wide, an object 50 wide reaching left 600 is set to 590.
    if (instance.bounce) {
        const int w = r.right - r.left;
        const int h = r.bottom - r.top;
        if (r.left < 0) {
            instance.dx = -instance.dx;
            r = MovedTo(r, 0, r.top);
        }
        if (r.top < 0) {
            instance.dy = -instance.dy;
            r = MovedTo(r, r.left, 0);
        }
        if (r.right > SceneWidth) {
            instance.dx = -instance.dx;
            r = MovedTo(r, SceneWidth - w, r.top);
        }
        if (r.bottom > SceneHeight) {
            instance.dy = -instance.dy;
            r = MovedTo(r, r.left, SceneHeight - h);
        }
        // Taken from the corrected rectangle, or the next step would start from beyond the edge.
        // It happens in every bouncing step, so such a pulse does not carry fractions of a pixel
        // over.
        instance.x = r.left;
        instance.y = r.top;
    }
    SetObjectRect(objectIndex, r);
}

// Advances the object's movie along with its place on the path. It applies when the path's table
// has a frame interval other than 0.
void SyncPathFrames(std::int16_t instanceIndex, const ObjectInstance& instance, std::int16_t p) {
    PathTable* table = nullptr;
    for (auto& slot : g_tables) {
        if (slot && slot->frameInterval != 0 && slot->pathIndex == instance.pathOrPower) {
            table = slot.get();
            break;
        }
    }
    if (!table) return;
    // Back at the first place the movie is rewound, which also covers a loop jumping from the end
    // to 0, a distance the interval test below would not match.
    if (p == 0 && instance.mediaIndex != -1) {
        SeekMediaMovieStart(instanceIndex, instance.mediaIndex, 0);
        table->lastFramePoint = 0;
        return;
    }
    const int delta = p - table->lastFramePoint;
    // With interval 5, frames change at places 5, 10 and 15; on the way back from 15 the movie
    // steps one frame backwards at 10. The exact comparison relies on the index moving by one
    // place at a time.
    if (std::abs(delta) != table->frameInterval) return;
    StepMediaMovieFrames(instanceIndex, instance.mediaIndex, delta >= 0 ? 1 : -1);
    table->lastFramePoint = p;
}

// Chooses the next index first, then posts the vertex message and moves the movie on, and sets the
// object's place last.
void StepPath(std::int16_t instanceIndex, ObjectInstance& instance) {
    const std::int16_t pathIndex = instance.pathOrPower;
    const std::int16_t last = PathTableLastIndex(pathIndex);
    std::int32_t p = instance.pointIndex;
    bool stop = false;
    // Direction 1 runs forward and any other value backward. At the far end backAndForth is asked
    // before loop; back at the start only loop keeps the motion going. With last index 3 and
    // backAndForth alone, the places run 0, 1, 2, 3, 2, 1, 0 and the motion stops.
    if (instance.direction == 1) {
        if (p >= last) {
            if (instance.backAndForth) {
                instance.direction = -1;
                --p;
            } else if (instance.loop) {
                p = 0;
            } else {
                stop = true;
            }
        } else {
            ++p;
        }
    } else if (p <= 0) {
        if (!instance.loop) {
            stop = true;
        } else {
            instance.direction = 1;
            p = instance.backAndForth ? p + 1 : 0;
        }
    } else {
        --p;
    }
    if (stop) {
        // Clearing the flag along with the release makes sure this motion gives up its hold on the
        // table once.
        instance.moving = 0;
        FreePathTable(pathIndex);
        PostMotionEnded(instance, false);
        return;
    }
    // Turning round in a table with a single place would give -1. For a missing or empty table
    // last is -1, so the upper bound is raised to 0 to stay a valid range for clamp.
    p = std::clamp<std::int32_t>(p, 0, std::max<std::int32_t>(last, 0));
    instance.pointIndex = static_cast<std::int16_t>(p);

    if (instance.pathMessages) {
        // With the message "at", reaching vertex 2 posts "at2". Places between vertices answer -1
        // and post nothing.
        const std::int16_t vertex = PathTableVertex(pathIndex, instance.pointIndex);
        if (vertex != -1)
            PostEvent(0, kEventNamed, -1, instance.motionMessage + std::to_string(vertex), 0, 0, 0, 0, nullptr);
    }
    SyncPathFrames(instanceIndex, instance, instance.pointIndex);

    const tbx::Point at = PathTablePoint(pathIndex, instance.pointIndex);
    const tbx::Rect r = ObjectListAt(instance.objectIndex).Bounds();
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    int left = at.h;
    int top = at.v;
    // The anchor names the point of the object that follows the path, counted row by row in a
    // three by three grid; 1, the top left, needs no shift. An object of 100 by 40 with anchor 5
    // at h 300, v 200 gets left 250 and top 180.
    switch (instance.pathAnchor) {
        case 2: left -= w / 2; break;
        case 3: left -= w; break;
        case 4: top -= h / 2; break;
        case 5: left -= w / 2; top -= h / 2; break;
        case 6: left -= w; top -= h / 2; break;
        case 7: top -= h; break;
        case 8: left -= w / 2; top -= h; break;
        case 9: left -= w; top -= h; break;
        default: break;
    }
    // For path motions motionTarget is an offset added to each place of the path, not a
    // destination as in StepStraight.
    SetObjectRect(instance.objectIndex,
                  MovedTo(r, left + instance.motionTarget.h, top + instance.motionTarget.v));
}

// One step of the instance, unless the media test keeps it in place.
void StepFrame(std::int16_t instanceIndex) {
    ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    if (!MediaLoadedFor(instance.mediaIndex)) return;
    const std::int16_t objectIndex = instance.objectIndex;
    // A shape may reach past the rectangle: its places are where the
    // drawing reaches, before and after the step.
    const tbx::Rect old = ObjectDrawingReach(objectIndex);

    ObjectInstance& current = ObjectInstanceAt(instanceIndex);
    switch (current.motionKind) {
        case 1: StepStraight(current); break;
        case 2: StepPath(instanceIndex, current); break;
        case 3: StepPulse(current); break;
        default: break;
    }
    // Tested after the move, when the region is already at its new place. The step that ends a
    // motion is tested as well.
    if (ObjectInstanceAt(instanceIndex).collisionTest) TestCollisions(objectIndex);
    RepaintStep(old, ObjectDrawingReach(objectIndex));
}

}  // namespace

void RunMotions() {
    // Most turns find nothing moving: they make no turn at all, which is
    // dearer than the look (the script loop runs one between statements).
    const std::int16_t last = LastWalkedInstanceIndex();
    std::int16_t first = 0;
    while (first <= last && !(ObjectInstanceAt(first).moving && ObjectInstanceAt(first).shown)) ++first;
    if (first > last) return;

    TurnRepaint turn;
    // Turns do not nest; were one to, its places would join the outer's.
    const bool outer = g_turn == nullptr;
    if (outer) g_turn = &turn;
    // Closing the turn in a destructor covers every way out of RunMotions, an exception included.
    struct EndTurn {
        bool outer;
        TurnRepaint& turn;
        ~EndTurn() {
            if (!outer) return;
            // Cleared before the redraw, so that nothing called from there adds places to a turn
            // that is being finished.
            g_turn = nullptr;
            // Repainted whole, their box is shown whole: one copy of its
            // rows costs less than merging the many places.
            if (const auto box = RedrawScreenRects(turn.places, turn.lowestMoved, turn.highestMoved))
                turn.shown = {*box};
            if (PlayerPort && !turn.shown.empty()) {
                tbx::ScopedPort keep(PlayerPort);
                ClipToRect(SceneRect);
                BlitSceneRectsToWindow(turn.shown);
            }
        }
    } endTurn{outer, turn};
    // The first bound leaves out instances appended during the turn, the second is read again on
    // each pass in case the list has become shorter.
    for (std::int16_t i = first; i <= last && i <= LastWalkedInstanceIndex(); ++i) {
        ObjectInstance& instance = ObjectInstanceAt(i);
        if (!instance.moving || !instance.shown) continue;
        const std::int16_t objectIndex = instance.objectIndex;
        if (!IsObjectIndex(objectIndex)) continue;
        // Moving, though not due this turn: it will be soon.
        g_turn->Moves(i);
        const tbx::Rect old = ObjectListAt(objectIndex).Bounds();

        const std::uint32_t now = static_cast<std::uint32_t>(TickCount());
        // Subtracting unsigned and reading the result as signed survives the wrap of the tick
        // counter: from 0xFFFFFFFE to 3 is 5 ticks. A last step lying in the future gives a
        // negative number and is not due.
        const std::int64_t elapsed = static_cast<std::int32_t>(now - instance.lastStepTick);
        // A path waits steps ticks between places, the other kinds one tick. Ticks missed are not
        // made up: a late turn still takes a single step.
        const bool due = instance.motionKind == 2 ? elapsed >= instance.steps
                                                  : (instance.motionKind == 1 || instance.motionKind == 3) &&
                                                        elapsed >= 1;
        if (due) {
            instance.lastStepTick = now;
            StepFrame(i);
        }

        const tbx::Rect moved = ObjectListAt(objectIndex).Bounds();
        // Measured from the bounds and not taken from dx and dy, so that rounding, a bounce or the
        // arrival at a target carries over to the children exactly.
        const auto dh = static_cast<std::int16_t>(moved.left - old.left);
        const auto dv = static_cast<std::int16_t>(moved.top - old.top);
        const IdList& held = ObjectListAt(objectIndex).children;
        const std::int16_t count = IdListCount(held);
        if (count <= 0) continue;
        std::vector<std::uint16_t> children;
        for (std::int16_t c = 0; c < count && static_cast<std::size_t>(c) < held.ids.size(); ++c)
            children.push_back(held.ids[c]);
        // The mover has moved already: a child list leading back to it
        // stops there.
        std::vector<std::int16_t> movedObjects{objectIndex};
        for (const std::uint16_t id : children) MoveChildObjectOnce(id, dh, dv, movedObjects);
    }
}

// Tells the idle loop how long it may wait. The conditions mirror those of RunMotions and have to
// be changed with them. A path with 6 steps that last moved 4 ticks ago gives 2, an overdue motion
// 0, and with nothing moving the answer is kNoIdleWorkDue.
std::int32_t TicksUntilNextMotionStep() {
    const std::uint32_t now = static_cast<std::uint32_t>(TickCount());
    std::int64_t least = kNoIdleWorkDue;
    for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) {
        const ObjectInstance& instance = ObjectInstanceAt(i);
        if (!instance.moving || !instance.shown || !IsObjectIndex(instance.objectIndex)) continue;
        std::int64_t every = 0;
        if (instance.motionKind == 2)
            every = instance.steps;
        else if (instance.motionKind == 1 || instance.motionKind == 3)
            every = 1;
        else
            continue;
        const std::int64_t elapsed = static_cast<std::int32_t>(now - instance.lastStepTick);
        least = std::min(least, std::max<std::int64_t>(0, every - elapsed));
    }
    return static_cast<std::int32_t>(least);
}

double RaiseToPower(double x, std::int16_t n) {
    double result = 1.0;
    for (std::int16_t k = 0; k < n; ++k) result *= x;
    return result;
}

// Places along a cubic Bézier curve from p0 to p1 with the handles c1 and c2. Both ends are added
// as given, not computed, so neighbouring segments meet exactly.
std::vector<tbx::Point> SegmentMotionPlaces(tbx::Point p0, tbx::Point c1, tbx::Point c2, tbx::Point p1,
                                            std::uint16_t steps) {
    std::vector<tbx::Point> places;
    if (steps == 0) return places;
    const double p0h = p0.h, p0v = p0.v, p1h = p1.h, p1v = p1.v;
    // Single precision, as the motion has always stepped: the unrounded sum
    // decides the end, so some counts give one place more.
    const float dt = 1.0f / static_cast<float>(steps);
    const float e = 1.0f - dt;
    places.push_back(p0);
    float t = dt;
    double q = 0;
    // With 4 steps, dt is 0.25 and places are made for t 0.25 and 0.5; then q reaches 0.75 and the
    // loop ends, giving four places with the two ends. The body runs at least once, so 1 step
    // gives three places.
    do {
        const double tt = t;
        const double u = 1.0 - tt;
        // The four weights add up to 1; halfway along they are 1/8, 3/8, 3/8 and 1/8.
        const double a = RaiseToPower(u, 3), b = 3.0 * tt * u * u, c = 3.0 * tt * tt * u, d = RaiseToPower(tt, 3);
        const double h = a * p0h + b * c1.h + c * c2.h + d * p1h;
        const double v = a * p0v + b * c1.v + c * c2.v + d * p1v;
        places.push_back(tbx::Point{Truncated(v), Truncated(h)});
        q = static_cast<double>(t) + static_cast<double>(dt);
        t = static_cast<float>(q);
    } while (q < e);
    places.push_back(p1);
    return places;
}

// Each call that finds or makes a table takes one reference, to be given back by one
// FreePathTable. For a bad path index, or with no slot free, no table is made and lookups answer a
// last index of -1.
void BuildPathTable(std::int16_t pathIndex) {
    if (PathTable* shared = FindTable(pathIndex)) {
        ++shared->references;
        return;
    }
    if (pathIndex < 0 || pathIndex >= PathListCount()) return;
    std::unique_ptr<PathTable>* free = nullptr;
    for (auto& slot : g_tables) {
        if (!slot) {
            free = &slot;
            break;
        }
    }
    if (!free) return;

    const PathRecord& path = PathListAt(pathIndex);
    auto table = std::make_unique<PathTable>();
    table->pathIndex = pathIndex;
    table->frameInterval = static_cast<std::int16_t>(path.MotionSetting());
    table->references = 1;
    const std::uint16_t n = path.SegmentSteps();
    const std::int16_t lastVertex = std::min<std::int16_t>(path.LastPoint(), kMaxPathLastPoint);
    // A path with 0 steps per segment still gets its table, but one without places.
    for (std::int16_t s = 0; s < lastVertex && n != 0; ++s) {
        const tbx::Point p0{Truncated(path.PointY(s)), Truncated(path.PointX(s))};
        const tbx::Point p1{Truncated(path.PointY(s + 1)), Truncated(path.PointX(s + 1))};
        const std::vector<tbx::Point> places =
            SegmentMotionPlaces(p0, path.FirstHandle(s), path.SecondHandle(s), p1, n);
        // Only the first place of a segment carries its vertex. With 4 steps, the first segment
        // fills places 0 to 3 and the second starts at 4, on the same spot as 3, so vertex 1 is
        // reported once. The path's final point carries no vertex.
        for (std::size_t k = 0; k < places.size(); ++k) table->Append(places[k], k == 0 ? s : std::int16_t{-1});
    }
    *free = std::move(table);
}

void FreePathTable(std::int16_t pathIndex) {
    for (auto& slot : g_tables) {
        if (slot && slot->pathIndex == pathIndex) {
            if (--slot->references <= 0) slot.reset();
            return;
        }
    }
}

// Drops the tables whatever their reference counts. Instances keep their moving flag, and a path
// motion among them then sees a last index of -1.
void FreeAllPathTables() {
    for (auto& slot : g_tables) slot.reset();
}

void ClearPathMotionTable() { FreeAllPathTables(); }

tbx::Point PathTablePoint(std::int16_t pathIndex, std::int16_t pointIndex) {
    const PathTable* table = FindTable(pathIndex);
    // An unknown path or index gives (0, 0), which a caller cannot tell from a real place there.
    if (!table || pointIndex < 0 || pointIndex > table->lastPoint) return tbx::Point{};
    return table->points[static_cast<std::size_t>(pointIndex)];
}

std::int16_t PathTableVertex(std::int16_t pathIndex, std::int16_t pointIndex) {
    const PathTable* table = FindTable(pathIndex);
    if (!table || pointIndex < 0 || pointIndex > table->lastPoint) return -1;
    return table->vertices[static_cast<std::size_t>(pointIndex)];
}

std::int16_t PathTableLastIndex(std::int16_t pathIndex) {
    const PathTable* table = FindTable(pathIndex);
    return table ? table->lastPoint : -1;
}

// Posts a collision event to each active object whose shape meets the mover's, unless one is
// already queued for it. The answer is the last instance met in scan order, -1 for none, and it
// counts objects whose event was held back.
std::int16_t TestCollisions(std::int16_t objectIndex) {
    if (!IsObjectIndex(objectIndex)) return -1;
    tbx::RgnHandle mover = ObjectListAt(objectIndex).shapeRegion.Get();
    if (!mover) return -1;
    const tbx::Rect moverBox = tbx::RegionBounds(mover);
    CollisionScan alone;
    // Within a turn one scan serves every mover and is kept up to date by SetObjectRect; a call
    // from outside makes its own.
    CollisionScan& scan = g_turn ? g_turn->scan : alone;
    if (!scan.Made()) scan.Make();
    const bool moverIsRect = tbx::RegionIsRect(mover);
    tbx::RgnHandle common = nullptr;
    std::int16_t met = -1;
    const ObjectInstance* instances = TheInstanceList.Items();
    // Disjoint boxes: the regions cannot meet. An object without a shape
    // has an empty box.
    for (const CollisionScan::Other& o : scan.Meeting(moverBox, objectIndex)) {
        const std::int16_t j = o.instance;
        const ObjectInstance& other = instances[j];
        if (!other.active) continue;
        const ObjectRecord& hit = ObjectListAt(other.objectIndex);
        const tbx::RgnHandle shape = hit.shapeRegion.Get();
        if (!shape) continue;
        // Two rectangles meet where their boxes do, without region work.
        tbx::Rect box{};
        const bool rects = moverIsRect && tbx::RegionIsRect(shape);
        if (rects ? !tbx::SectRect(tbx::RegionBounds(shape), moverBox, &box) : !tbx::RgnsMeet(shape, mover)) continue;
        met = j;
        if (IsEventQueued(kEventReceivedCollision, other.objectIndex)) continue;
        if (!rects) {
            // Made at the first pair that needs it and reused for later ones, so tests between
            // plain rectangles allocate no region.
            if (!common) common = tbx::NewRgn();
            tbx::SectRgn(shape, mover, common);
            box = tbx::RegionBounds(common);
        }
        const tbx::Rect centre = hit.Bounds();
        std::int16_t angle = 0;
        // The angle runs from the centre of the object hit to the top-left corner of the overlap.
        tbx::PtToAngle(&centre, tbx::Point{box.top, box.left}, &angle);
        // Turns the angle to the opposite direction and folds it into -179 to 180: 90 becomes 270
        // and then -90, 270 becomes 450 and then 90.
        int a = angle + 180;
        if (a > 360) a -= 360;
        if (a > 180) a -= 360;
        PostObjectEvent(kEventReceivedCollision, other.objectIndex, scan.FirstInstanceOf(other.objectIndex), a);
    }
    tbx::DisposeRgn(common);
    return met;
}

// Moves the object and then, depth first, whatever it carries. The list of objects already moved
// stops endless recursion when child lists form a ring, and keeps an object held by two parents
// from moving twice.
void MoveChildObjectOnce(std::uint16_t childId, std::int16_t dh, std::int16_t dv, std::vector<std::int16_t>& moved) {
    const std::int16_t objectIndex = ObjectIndexFromId(childId);
    if (!IsObjectIndex(objectIndex)) return;
    for (const std::int16_t done : moved) {
        if (done == objectIndex) return;
    }
    moved.push_back(objectIndex);

    tbx::Rect target = ObjectListAt(objectIndex).Bounds();
    tbx::OffsetRect(&target, dh, dv);
    const tbx::Rect old = ObjectDrawingReach(objectIndex);
    if (g_turn) {
        // Both places are composed afresh at the end of the turn, the child
        // already at its new one.
        SetObjectRect(objectIndex, target);
        const tbx::Rect reached = ObjectDrawingReach(objectIndex);
        g_turn->Moves(InstanceIndexOfObject(objectIndex));
        g_turn->places.push_back(old);
        g_turn->places.push_back(reached);
        g_turn->shown.push_back(old);
        g_turn->shown.push_back(reached);
    } else {
        const std::int16_t instanceIndex = InstanceIndexOfObject(objectIndex);
        if (instanceIndex >= 0) {
            ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
            const std::uint8_t shown = instance.shown;
            // Hidden while its old place is redrawn, so that the background appears there without
            // it; the flag is put back before the new place is drawn.
            instance.shown = 0;
            RedrawScreenRect(old);
            ObjectInstanceAt(instanceIndex).shown = shown;
        } else {
            RedrawScreenRect(old);
        }
        SetObjectRect(objectIndex, target);
        const tbx::Rect reached = ObjectDrawingReach(objectIndex);
        RedrawScreenRect(reached);
        ShowUnion(old, reached);
    }

    // A copy: the moves below may rebuild records of the object list.
    const IdList& held = ObjectListAt(objectIndex).children;
    const std::int16_t count = IdListCount(held);
    std::vector<std::uint16_t> children;
    for (std::int16_t c = 0; c < count && static_cast<std::size_t>(c) < held.ids.size(); ++c)
        children.push_back(held.ids[c]);
    for (const std::uint16_t id : children) MoveChildObjectOnce(id, dh, dv, moved);
}

// Starts with an empty list of moved objects. Unlike in RunMotions the parent is not in it, so a
// child list leading back to the parent would move the parent too.
void MoveChildObject(std::uint16_t childObjectId, std::int16_t dh, std::int16_t dv) {
    std::vector<std::int16_t> moved;
    MoveChildObjectOnce(childObjectId, dh, dv, moved);
}

void ResetObjectMotion() { FreeAllPathTables(); }

}  // namespace lv6
