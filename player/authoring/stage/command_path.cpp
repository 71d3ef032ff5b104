/*
 * Edits the curve of one motion-path command on a working copy in stage coordinates.
 * BeginCommandPathEditing scales the stored path by the zoom into g_state, drawing and dragging
 * work on that copy, and EndCommandPathEditing divides the changed entries by the zoom kept with
 * it. A snapshot taken at load decides which entries count as changed, so copy, snapshot and
 * factor belong together and must be replaced together. After a zoom change during editing
 * RezoomCommandPath has to run, or the copy no longer matches the stage.
 */
#include "player/authoring/stage/command_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "player/authoring/stage/edit_stage.h"
#include "player/model/number_utils.h"
#include "player/model/command_records.h"
#include "player/model/motion_paths.h"
#include "player/model/object_placement.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/runtime/object_motion.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace {

// The last point whose handle entries exist.
constexpr std::int16_t kLastHandledPoint = kPathHandleCount - 1;

struct CommandPathState {
    std::uint8_t editing = 0;
    // EditedCommandPath.
    PathRecord path;
    // 65535 stands for no path. The id is kept rather than a list index and looked up again on
    // each store and rezoom, so a path that has gone meanwhile is noticed.
    std::uint16_t pathId = 65535;
    // The command whose path it is: the path belongs to its screens.
    std::uint16_t commandId = 65535;
    // The zoom it was loaded at, which stores it back whatever the zoom is
    // by then.
    double factor = 1.0;
    // The working copy as it was loaded: entries the author left alone are
    // not stored back, so opening and closing the overlay at a zoom that
    // cuts handles to whole pixels leaves the path as it was.
    PathRecord loaded;
};

CommandPathState g_state;

// A stored coordinate as a pixel, truncated; what a file may hold beyond
// 16 bits is held at the edge.
std::int16_t Pixel(float c) {
    // NaN has to be caught before the clamp, which would let it through to a cast with no defined
    // result. Otherwise -3.7 becomes -3 and 40000 becomes 32767.
    if (!std::isfinite(c)) return 0;
    return static_cast<std::int16_t>(std::clamp(std::trunc(static_cast<double>(c)), -32768.0, 32767.0));
}

// The toolbox point lists v before h, hence Y before X.
tbx::Point PointAt(const PathRecord& path, int i) { return tbx::Point{Pixel(path.PointY(i)), Pixel(path.PointX(i))}; }

// Four pixels each way, reaching from p - 2 up to but not including p + 2. Painting and hit
// testing share it, so what is seen is what can be pressed.
tbx::Rect SquareOf(tbx::Point p) { return tbx::MakeRect(p.h - 2, p.v - 2, p.h + 2, p.v + 2); }

void PaintSquare(tbx::Point p) {
    const tbx::Rect r = SquareOf(p);
    tbx::PaintRect(&r);
}

void LineFromTo(tbx::Point from, tbx::Point to) {
    tbx::MoveTo(from.h, from.v);
    tbx::LineTo(to.h, to.v);
}

// Both handles at index i shape the segment from point i to point i + 1. The first belongs to the
// near end; the second belongs to the far end and is drawn joined to point i + 1.
enum class Part { Point, FirstHandle, SecondHandle };

struct Square {
    std::int16_t index = 0;
    Part part = Part::Point;
};

// The square under a stage point, the one drawn last when several overlap.
std::optional<Square> SquareAt(const PathRecord& path, tbx::Point at) {
    const std::int16_t last = HeldLastPoint(path);
    // The exact reverse of DrawMotionPathOverlay, which paints first handle, second handle, then
    // point, with rising index. Changing one order means changing the other.
    for (std::int16_t i = last; i >= 0; --i) {
        if (tbx::PtInRect(at, SquareOf(PointAt(path, i)))) return Square{i, Part::Point};
        if (i > kLastHandledPoint) continue;
        // The last point starts no segment, so its second handle is not drawn and must not take a
        // press. Its first handle is drawn and does.
        if (i < last && tbx::PtInRect(at, SquareOf(path.SecondHandle(i)))) return Square{i, Part::SecondHandle};
        if (tbx::PtInRect(at, SquareOf(path.FirstHandle(i)))) return Square{i, Part::FirstHandle};
    }
    return std::nullopt;
}

// The sum is made in int and only then held to 16 bits, so a long drag stops at the edge instead
// of wrapping round.
tbx::Point Moved(tbx::Point p, int dh, int dv) { return tbx::Point{HeldToInt16(p.v + dv), HeldToInt16(p.h + dh)}; }

// The square's place in `from`, moved by (dh, dv), into `to`.
void MoveSquare(const PathRecord& from, PathRecord& to, Square s, int dh, int dv) {
    switch (s.part) {
        case Part::Point:
            // Added as floats, so the point keeps its fraction: 10.6 moved by 3 is 13.6.
            to.SetPoint(s.index, from.PointX(s.index) + static_cast<float>(dh),
                        from.PointY(s.index) + static_cast<float>(dv));
            // The handles beside the point go with it: the segments on
            // either side keep their shape and start where it now is.
            if (s.index <= kLastHandledPoint) to.SetFirstHandle(s.index, Moved(from.FirstHandle(s.index), dh, dv));
            // The handle arriving at this point is stored one index lower: moving point 4 takes
            // first handle 4 and second handle 3 along. Point 0 has no segment before it. Point
            // 101 has no first handle of its own but still carries second handle 100.
            if (s.index >= 1 && s.index - 1 <= kLastHandledPoint)
                to.SetSecondHandle(s.index - 1, Moved(from.SecondHandle(s.index - 1), dh, dv));
            break;
        case Part::FirstHandle: to.SetFirstHandle(s.index, Moved(from.FirstHandle(s.index), dh, dv)); break;
        case Part::SecondHandle: to.SetSecondHandle(s.index, Moved(from.SecondHandle(s.index), dh, dv)); break;
    }
}

// The tools change layout with the mode, the stage shows or drops the
// overlay.
void RedrawForModeChange() {
    Authoring().InvalidateToolsRect(tbx::Rect{}, true);
    UpdateSceneWindow(12);
}

// Compares bits, not values: a NaN from a file equals itself here and so counts as untouched,
// where == would call it changed.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A stored path in stage coordinates at the current zoom.
PathRecord ZoomedPath(const PathRecord& stored) {
    const double f = ZoomFactor();
    // The copy brings the step count and motion setting along; only the geometry is scaled below.
    // Every slot is scaled, including those past the last point, because storing compares them
    // all.
    PathRecord path = stored;
    for (int i = 0; i < kPathPointCount; ++i)
        path.SetPoint(i, static_cast<float>(path.PointX(i) * f), static_cast<float>(path.PointY(i) * f));
    for (int i = 0; i < kPathHandleCount; ++i) {
        const tbx::Point h1 = path.FirstHandle(i);
        const tbx::Point h2 = path.SecondHandle(i);
        path.SetFirstHandle(i, tbx::Point{StageScale(h1.v), StageScale(h1.h)});
        path.SetSecondHandle(i, tbx::Point{StageScale(h2.v), StageScale(h2.h)});
    }
    return path;
}

// Whether the screen shown is one the command acts on: another screen
// shows no path of it, nor takes presses on its squares.
bool PathOnScreenShown() {
    return EditorScreenId >= 0 &&
           CommandBelongsToScreen(CommandIndexFromId(g_state.commandId), static_cast<std::uint16_t>(EditorScreenId));
}

}  // namespace

PathRecord& EditedCommandPath() { return g_state.path; }

// Drops unsaved edits without storing them and without a redraw, unlike EndCommandPathEditing.
void ResetCommandPath() {
    g_state.editing = 0;
    InitPathRecord(g_state.path);
    InitPathRecord(g_state.loaded);
    g_state.pathId = 65535;
    g_state.commandId = 65535;
    g_state.factor = 1.0;
}

bool IsEditingCommandPath() { return g_state.editing != 0; }

std::uint16_t GetEditedPathSpacing() { return g_state.path.SegmentSteps(); }

std::uint16_t GetEditedPathFrameInterval() { return g_state.path.MotionSetting(); }

void DrawCommandPath() {
    if (PathOnScreenShown()) DrawMotionPathOverlay(g_state.path);
}

void PlotBezierDots(tbx::Point p0, tbx::Point c1, tbx::Point c2, tbx::Point p3, std::uint16_t steps) {
    for (const tbx::Point p : SegmentMotionPlaces(p0, c1, c2, p3, steps)) {
        // A line from a point to itself leaves one mark the size of the pen, so the caller's pen
        // size decides how large the dots are.
        tbx::MoveTo(p.h, p.v);
        tbx::LineTo(p.h, p.v);
    }
}

void DrawMotionPathOverlay(const PathRecord& path) {
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    const std::int16_t last = HeldLastPoint(path);
    const std::uint16_t spacing = path.SegmentSteps();
    for (std::int16_t i = 0; i <= last; ++i) {
        const tbx::Point p = PointAt(path, i);
        if (i <= kLastHandledPoint) {
            const tbx::Point h1 = path.FirstHandle(i);
            const tbx::Point h2 = path.SecondHandle(i);
            if (i < last) {
                const tbx::Point q = PointAt(path, i + 1);
                tbx::ForeColor(tbx::redColor);
                // The wide pen is for the dots only; it goes back to one pixel before the handle
                // lines.
                tbx::PenSize(2, 2);
                PlotBezierDots(p, h1, h2, q, spacing);
                tbx::PenSize(1, 1);
                tbx::ForeColor(tbx::blueColor);
                LineFromTo(p, h1);
                PaintSquare(h1);
                tbx::ForeColor(tbx::greenColor);
                LineFromTo(q, h2);
                PaintSquare(h2);
            } else {
                // Black marks the handle of the last point, which leads into no segment.
                tbx::ForeColor(tbx::blackColor);
                LineFromTo(p, h1);
                PaintSquare(h1);
            }
        }
        // Painted after its own handles, so a handle lying on the point is hidden and the point
        // takes the press.
        tbx::ForeColor(tbx::yellowColor);
        PaintSquare(p);
    }
    tbx::PenNormal();
    // The caller's colour comes back exactly; the pen is only reset to normal, so a caller with a
    // pen of its own must set it again.
    tbx::RGBForeColor(&fore);
}

bool BeginCommandPathEditing(std::int16_t commandIndex) {
    // Every check comes before the first change, so a refused call leaves a path already being
    // edited as it was.
    if (commandIndex < 0 || commandIndex > TheScenario.LastCommandIndex || commandIndex >= CommandListCount())
        return false;
    const CommandRecord& command = CommandListAt(commandIndex);
    if (command.Type() != kMotionPathCommandType) return false;
    // Only the low half of the parameter is the id: 0x0001000C names path 12.
    const auto id = static_cast<std::uint16_t>(command.P(6) & 0xFFFF);
    if (id == 65535) return false;
    const std::int16_t index = PathIndexFromId(id);
    if (index < 0) return false;

    // Has to come before the load: it stores from g_state, which the load overwrites, and if the
    // same path is opened again the load then sees the stored edits.
    if (g_state.editing) EndCommandPathEditing(true);
    AuthoringServices& authoring = Authoring();
    if (authoring.IsEditingPath()) authoring.EndPathEditing();

    const double f = ZoomFactor();
    g_state.path = ZoomedPath(PathListAt(index));
    // Taken from the zoomed copy, not from the stored path, so that later comparisons are between
    // values in the same coordinates.
    g_state.loaded = g_state.path;
    g_state.pathId = id;
    g_state.commandId = command.Id();
    g_state.factor = f;
    // Set before the redraw, so that tools and stage are drawn for the new mode.
    g_state.editing = 1;
    RedrawForModeChange();
    return true;
}

void EndCommandPathEditing(bool store) {
    if (!g_state.editing) return;
    g_state.editing = 0;
    // -1 both when the caller discards and when the path no longer exists; either way the edits
    // are dropped and the mode still ends.
    const std::int16_t index = store ? PathIndexFromId(g_state.pathId) : -1;
    if (index >= 0) {
        PathRecord& target = PathListAt(index);
        const PathRecord& path = g_state.path;
        const PathRecord& loaded = g_state.loaded;
        const double f = g_state.factor;
        for (int i = 0; i < kPathPointCount; ++i) {
            // A point is one unit: if either coordinate changed, both are stored.
            if (SameFloat(path.PointX(i), loaded.PointX(i)) && SameFloat(path.PointY(i), loaded.PointY(i))) continue;
            target.SetPoint(i, static_cast<float>(path.PointX(i) / f), static_cast<float>(path.PointY(i) / f));
        }
        for (int i = 0; i < kPathHandleCount; ++i) {
            const tbx::Point h1 = path.FirstHandle(i);
            const tbx::Point h2 = path.SecondHandle(i);
            // Handles are whole pixels, so a round trip loses detail: a stored 5 at zoom 0.5 is
            // cut to 2, and 2 unzoomed is 4. Skipping unmoved ones keeps the 5.
            if (h1 != loaded.FirstHandle(i))
                target.SetFirstHandle(i, tbx::Point{StageUnscaleAt(h1.v, f), StageUnscaleAt(h1.h, f)});
            if (h2 != loaded.SecondHandle(i))
                target.SetSecondHandle(i, tbx::Point{StageUnscaleAt(h2.v, f), StageUnscaleAt(h2.h, f)});
        }
        // These have no zoom in them and are stored without a comparison.
        target.SetSegmentSteps(path.SegmentSteps());
        target.SetMotionSetting(path.MotionSetting());
    }
    g_state.pathId = 65535;
    g_state.commandId = 65535;
    RedrawForModeChange();
}

void ShowCommandScreen(std::int16_t commandIndex) {
    if (EditorScreenId >= 0 && CommandBelongsToScreen(commandIndex, static_cast<std::uint16_t>(EditorScreenId)))
        return;
    // Rebuilt first so that the walk follows the current order; the first negative entry ends the
    // table.
    BuildScreenOrderTable();
    for (const std::int16_t screenIndex : ScreenOrderTable) {
        if (screenIndex < 0) break;
        const std::uint16_t screenId = ScreenListAt(screenIndex).Id();
        if (!CommandBelongsToScreen(commandIndex, screenId)) continue;
        // Takes the screen's id, not its index in the list.
        ShowScreenInSceneWindow(static_cast<std::int16_t>(screenId), false);
        return;
    }
}

void RezoomCommandPath() {
    if (!g_state.editing) return;
    const std::int16_t index = PathIndexFromId(g_state.pathId);
    if (index < 0) return;
    const double f = ZoomFactor();
    // The copy is already at the old zoom, so only the quotient is applied: from 0.5 to 1.0 a
    // point dragged to 30 goes to 60.
    const double ratio = f / g_state.factor;
    // What the author left alone comes afresh from the stored path; what
    // was moved is scaled.
    const PathRecord fresh = ZoomedPath(PathListAt(index));
    PathRecord& path = g_state.path;
    const PathRecord& loaded = g_state.loaded;
    for (int i = 0; i < kPathPointCount; ++i) {
        if (SameFloat(path.PointX(i), loaded.PointX(i)) && SameFloat(path.PointY(i), loaded.PointY(i)))
            path.SetPoint(i, fresh.PointX(i), fresh.PointY(i));
        else
            path.SetPoint(i, static_cast<float>(path.PointX(i) * ratio), static_cast<float>(path.PointY(i) * ratio));
    }
    const auto scaled = [ratio](tbx::Point p) {
        return tbx::Point{TruncToInt16(p.v * ratio), TruncToInt16(p.h * ratio)};
    };
    for (int i = 0; i < kPathHandleCount; ++i) {
        const tbx::Point h1 = path.FirstHandle(i);
        const tbx::Point h2 = path.SecondHandle(i);
        path.SetFirstHandle(i, h1 == loaded.FirstHandle(i) ? fresh.FirstHandle(i) : scaled(h1));
        path.SetSecondHandle(i, h2 == loaded.SecondHandle(i) ? fresh.SecondHandle(i) : scaled(h2));
    }
    // Snapshot and factor move to the new zoom together. Entries that still differ from the fresh
    // load remain edits to be stored; one that lands exactly on its fresh value counts as unmoved
    // from here on.
    g_state.loaded = fresh;
    g_state.factor = f;
}

bool CommandPathMouseDown(tbx::Point stagePoint, std::int16_t /*modifiers*/) {
    // False leaves the press to the caller: the mode is off, the path is not on this screen, or no
    // square was hit.
    if (!g_state.editing || !PathOnScreenShown()) return false;
    const std::optional<Square> square = SquareAt(g_state.path, stagePoint);
    if (!square) return false;
    // Each move starts from this copy rather than from the last position, so coordinates held at
    // the 16-bit edge do not build up an error during the drag.
    const PathRecord before = g_state.path;
    tbx::Point shown = stagePoint;
    bool still = false;
    while (tbx::PressGoesOn(still)) {
        const tbx::Point mouse = StageMouse();
        still = mouse == shown;
        // No redraw while the pointer rests; the flag also tells PressGoesOn that nothing moved in
        // the last turn.
        if (still) continue;
        shown = mouse;
        // Measured from the press, not from the square's centre, so the square does not jump:
        // pressed at 100, 50 and now at 103, 48, it moves by 3 and -2.
        MoveSquare(before, g_state.path, *square, mouse.h - stagePoint.h, mouse.v - stagePoint.v);
        UpdateSceneWindow(12);
    }
    return true;
}

}  // namespace lv6
