#include "player/authoring/stage/path_editing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "player/authoring/stage/edit_stage.h"
#include "player/model/number_utils.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/ports_clip.h"
#include "player/model/preferences.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/path_geometry.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

enum : std::uint8_t {
    kKindMove = 1,
    kKindLine = 2,
    kKindCurve = 3,
    kKindClose = 4,
    kKindCurveToo = 5,
    kKindSkipped = 255,
};

PathEditingState g_path;

// Float to pixel: truncation toward zero.
std::int16_t Pixel(double c) { return TruncToInt16(std::trunc(c)); }

std::int16_t EditedObjectIndex() { return g_path.objectId == kNoId ? -1 : ObjectIndexFromId(g_path.objectId); }


// The squares the edit shows, in drawing order: anchor(i) one point's,
// curve(i) the row of a curve segment (points i to i + 2, all present).
template <class Anchor, class Curve>
void WalkPathEditSquares(const PathEditState& state, bool pathBounds, Anchor anchor, Curve curve) {
    const PathRecord& path = state.path;
    const int last = HeldLastPoint(path);
    if (pathBounds) {
        PathPointInfo info;
        if (GetPathPoint(path, last, info)) anchor(last);
        return;
    }
    // The last point too: an author drags every corner of the shape.
    int i = 0;
    while (i <= last) {
        const std::uint8_t kind = path.PointKind(i);
        if (kind == kKindMove && i < last && path.PointKind(i + 1) == kKindMove) {
            ++i;
        } else if (kind == kKindMove || kind == kKindLine) {
            anchor(i);
            ++i;
        } else if (kind == kKindCurve || kind == kKindCurveToo) {
            // A segment cut off by the end has no end point to show.
            if (i + 2 <= last) curve(i);
            i += 3;
        } else {
            ++i;
        }
    }
}

bool ObjectFollowsPath(std::int16_t objectIndex) { return ObjectListAt(objectIndex).TextInPath() != 0; }

tbx::Rect SquareOf(const PathRecord& path, int i) {
    const double x = path.PointX(i);
    const double y = path.PointY(i);
    return tbx::Rect{Pixel(y - kPathHandleHalf), Pixel(x - kPathHandleHalf), Pixel(y + kPathHandleHalf),
                     Pixel(x + kPathHandleHalf)};
}

void DrawSquare(const PathEditState& state, int i, const tbx::RGBColor& plain, const tbx::RGBColor& selected) {
    const tbx::Rect square = SquareOf(state.path, i);
    tbx::RGBBackColor(state.selected[static_cast<std::size_t>(i)] ? &selected : &plain);
    tbx::EraseRect(&square);
}

void PenTo(const PathRecord& path, int i, bool line) {
    const int h = Pixel(path.PointX(i));
    const int v = Pixel(path.PointY(i));
    if (line)
        tbx::LineTo(h, v);
    else
        tbx::MoveTo(h, v);
}

void DrawCurveRow(const PathEditState& state, int i) {
    const PathRecord& path = state.path;
    tbx::RGBForeColor(&kPathControlColor);
    // A curve at point 0 has no point before it.
    if (i > 0) {
        PenTo(path, i - 1, false);
        PenTo(path, i, true);
    }
    PenTo(path, i + 1, false);
    PenTo(path, i + 2, true);
    tbx::ForeColor(tbx::blackColor);
    DrawSquare(state, i, kPathControlColor, kPathControlSelectedColor);
    DrawSquare(state, i + 1, kPathControlColor, kPathControlSelectedColor);
    DrawSquare(state, i + 2, kPathAnchorColor, kPathAnchorSelectedColor);
}

void LoadEditState(const ObjectRecord& object) {
    InitPathEditState();
    PathRecord& edit = g_path.edit.path;
    const double f = ZoomFactor();
    const tbx::Rect b = object.Bounds();
    const std::int16_t pathIndex = object.VertexPathId() == kNoId ? -1 : PathIndexFromId(object.VertexPathId());
    if (pathIndex >= 0) {
        edit = PathListAt(pathIndex);
        // Drawing would turn a polygon into lines in place; done once here,
        // before the first state is pushed.
        ClosePolygonPath(edit);
        const int last = HeldLastPoint(edit);
        for (int i = 0; i <= last; ++i)
            edit.SetPoint(i, static_cast<float>((edit.PointX(i) + b.left) * f),
                          static_cast<float>((edit.PointY(i) + b.top) * f));
        return;
    }
    // No path of its own: its zoomed rectangle, in the order that ends the
    // mode without making one when nothing changed.
    InitNewPathRecord(edit);
    const tbx::Rect z = StageScaleRect(b);
    const tbx::Point corners[4] = {{z.top, z.left}, {z.top, z.right}, {z.bottom, z.right}, {z.bottom, z.left}};
    edit.SetLastPoint(3);
    for (int i = 0; i < 4; ++i) {
        edit.SetPoint(i, corners[i].h, corners[i].v);
        edit.SetPointKind(i, i == 0 ? kKindMove : kKindLine);
    }
}

// What ending the edit makes of the object, worked out before anything
// changes: its rectangle, and its path (none when the edit is the
// object's own rectangle) in object-relative document units.
struct StoredEdit {
    tbx::Rect bounds;
    bool noPath = false;
    PathRecord path;
};

StoredEdit WorkOutStore(const ObjectRecord& object, bool followsPath) {
    StoredEdit store;
    const double f = ZoomFactor();
    store.noPath = IsPathEditDefaultRect();
    store.bounds = object.Bounds();
    if (followsPath) {
        const tbx::Rect b = GetPathBounds(g_path.edit.path);
        store.bounds = tbx::Rect{StageUnscaleAt(b.top, f), StageUnscaleAt(b.left, f), StageUnscaleAt(b.bottom, f),
                                 StageUnscaleAt(b.right, f)};
    }
    store.path = g_path.edit.path;
    const int last = HeldLastPoint(store.path);
    for (int i = 0; i <= last; ++i)
        store.path.SetPoint(i, static_cast<float>((store.path.PointX(i) - store.bounds.left * f) / f),
                            static_cast<float>((store.path.PointY(i) - store.bounds.top * f) / f));
    return store;
}

// Whether storing changes the object or the paths. A path edited back to
// where it was loaded is no change, though loading and storing may move
// its points by a rounding.
bool StoreChanges(const ObjectRecord& object, const StoredEdit& store) {
    if (store.bounds != object.Bounds() || object.PathSetting1() != 1.0f || object.PathSetting2() != 1.0f) return true;
    const std::uint16_t id = object.VertexPathId();
    if (store.noPath || id == kNoId) return store.noPath != (id == kNoId);
    return PathIndexFromId(id) >= 0 && g_path.edit.path.bytes != g_path.loaded.bytes;
}

void StoreEditedPath(std::int16_t objectIndex) {
    ObjectRecord& object = ObjectListAt(objectIndex);
    const StoredEdit store = WorkOutStore(object, ObjectFollowsPath(objectIndex));
    // One step that Undo takes back alone, as any other change.
    if (StoreChanges(object, store)) ModelLists().SaveUndoSnapshot(kSnapshotObject | kSnapshotPaths, object.Id());
    object.SetBounds(store.bounds);
    if (store.noPath) {
        if (object.VertexPathId() != kNoId) DeletePathRecord(object.VertexPathId());
        object.SetVertexPathId(kNoId);
    } else {
        PathRecord* target = nullptr;
        if (object.VertexPathId() == kNoId) {
            target = AddPathRecord();
            if (target) object.SetVertexPathId(target->Id());
        } else {
            const std::int16_t pathIndex = PathIndexFromId(object.VertexPathId());
            if (pathIndex >= 0) target = &PathListAt(pathIndex);
        }
        if (target) {
            const std::uint16_t id = target->Id();
            *target = store.path;
            target->SetId(id);
        }
    }
    object.SetPathSetting1(1.0f);
    object.SetPathSetting2(1.0f);
}

// The tools show the layout of the mode, the stage and the menus follow.
void RedrawForMode() {
    AuthoringServices& authoring = Authoring();
    authoring.FitToolsWindowToLayout();
    authoring.InvalidateToolsRect(tbx::Rect{}, true);
}

}  // namespace

PathEditingState& PathEditing() { return g_path; }

void ResetPathEditing() {
    g_path.undoStack.FreeStorage();
    g_path.redoStack.FreeStorage();
    g_path.editing = 0;
    g_path.objectId = kNoId;
    InitPathEditState();
    InitPathRecord(g_path.loaded);
    g_path.marqueeShown = 0;
    g_path.marquee = tbx::Rect{};
}

bool IsEditingPath() { return g_path.editing != 0; }

void EndPathEditing() {
    // Ended from a menu or another window, the stage's regions are still
    // recorded in the scene window's port, as while the path was edited.
    ScenePortScope port;
    Authoring().SetCurrentTool(1);
    const std::int16_t index = EditedObjectIndex();
    // An object gone meanwhile has nothing to store into, and the mode
    // still ends: the editor would otherwise stay stuck in it.
    if (index >= 0) StoreEditedPath(index);
    g_path.editing = 0;
    g_path.objectId = kNoId;
    g_path.marqueeShown = 0;
    RedrawForMode();
    UpdateSceneWindow(6);
    if (WindowLayer.scenePort) InvalidateSceneRect(GetPortBounds(WindowLayer.scenePort));
    DrawSceneToolStrip();
    UpdateMenus();
}

bool BeginPathEditing(std::int16_t objectIndex) {
    if (!IsObjectIndex(objectIndex)) return false;
    // Another object's edit is stored first, not dropped.
    if (IsEditingPath()) EndPathEditing();
    // A state kept from another object would be undone over this one's.
    g_path.undoStack.FreeStorage();
    g_path.redoStack.FreeStorage();
    g_path.objectId = ObjectListAt(objectIndex).Id();
    g_path.marqueeShown = 0;
    LoadEditState(ObjectListAt(objectIndex));
    g_path.loaded = g_path.edit.path;
    g_path.editing = 1;
    RedrawForMode();
    {
        ScenePortScope port;
        BuildPathEditRegion();
    }
    UpdateSceneWindow(12);
    DrawSceneToolStrip();
    UpdateMenus();
    return true;
}

void ToggleObjectPathEditing() {
    if (IsEditingPath()) {
        EndPathEditing();
        return;
    }
    if (EditorScreenId == -1) return;
    const std::int16_t index = FirstSelectedObjectOnScreen(static_cast<std::uint16_t>(EditorScreenId));
    if (index >= 0) BeginPathEditing(index);
}

bool IsPathEditDefaultRect() {
    const std::int16_t index = EditedObjectIndex();
    const PathRecord& path = g_path.edit.path;
    if (index < 0 || path.LastPoint() != 3) return false;
    const tbx::Rect z = StageScaleRect(ObjectListAt(index).Bounds());
    const tbx::Point corners[4] = {{z.top, z.left}, {z.top, z.right}, {z.bottom, z.right}, {z.bottom, z.left}};
    for (int i = 0; i < 4; ++i)
        if (Pixel(path.PointX(i)) != corners[i].h || Pixel(path.PointY(i)) != corners[i].v) return false;
    return true;
}

void BuildPathEditRegion() {
    const std::int16_t index = EditedObjectIndex();
    if (index < 0) return;
    ObjectRecord& object = ObjectListAt(index);
    object.shapeRegion.Reset();
    const tbx::Rect zoomed = StageScaleRect(object.Bounds());
    tbx::RgnHandle region = tbx::NewRgn();
    object.shapeRegion.Reset(region);
    BeginFigureRegion();
    DrawPathRecord(g_path.edit.path);
    EndFigureRegion(region, ZoomFactor());
    const tbx::Rect bounds = tbx::RegionBounds(region);
    object.SetRegionOffsetH(static_cast<std::int16_t>(zoomed.left - bounds.left));
    object.SetRegionOffsetV(static_cast<std::int16_t>(zoomed.top - bounds.top));
}

void RefreshPathEdit() {
    BuildPathEditRegion();
    EndSceneOverlay();
    UpdateSceneWindow(12);
    BeginSceneOverlay();
}

void UndoPathEdit() {
    if (CountPathEditStates() == 0) return;
    ScenePortScope port;
    g_path.redoStack.Append(g_path.edit, 10);
    g_path.edit = LastPathEditState();
    RemovePathEditStateAt(CountPathEditStates() - 1);
    RefreshPathEdit();
    EndSceneOverlay();
}

void RedoPathEdit() {
    if (CountPathRedoStates() == 0) return;
    ScenePortScope port;
    g_path.undoStack.Append(g_path.edit, 10);
    g_path.edit = g_path.redoStack.Last();
    g_path.redoStack.RemoveAt(CountPathRedoStates() - 1);
    RefreshPathEdit();
    EndSceneOverlay();
}

std::int32_t CountPathRedoStates() { return g_path.redoStack.Count(); }

// The shape an object takes from its path is closed: an open last figure
// is shown with the edge back to its first point.
void DrawClosingEdge(const PathRecord& path) {
    int end = HeldLastPoint(path);
    while (end >= 0 && path.PointKind(end) == kKindSkipped) --end;
    if (end <= 0 || path.PointKind(end) == kKindClose) return;
    int start = end;
    while (start > 0 && path.PointKind(start) != kKindMove) --start;
    if (start == end) return;
    tbx::MoveTo(Pixel(path.PointX(end)), Pixel(path.PointY(end)));
    tbx::LineTo(Pixel(path.PointX(start)), Pixel(path.PointY(start)));
}

void DrawPathEdit() {
    if (!IsEditingPath()) return;
    DrawPathRecord(g_path.edit.path);
    DrawClosingEdge(g_path.edit.path);
    DrawPathEditHandles(&g_path.edit);
    if (!g_path.marqueeShown) return;
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    tbx::PenState pen{};
    tbx::GetPenState(&pen);
    tbx::PenNormal();
    tbx::ForeColor(tbx::blackColor);
    tbx::FrameRect(&g_path.marquee);
    tbx::SetPenState(&pen);
    tbx::RGBForeColor(&fore);
}

void DrawPathEditHandles(const PathEditState* state) {
    const std::int16_t index = EditedObjectIndex();
    if (!state || index < 0) return;
    tbx::RGBColor fore;
    tbx::RGBColor back;
    tbx::GetForeColor(&fore);
    tbx::GetBackColor(&back);
    WalkPathEditSquares(
        *state, ObjectFollowsPath(index),
        [&](int i) { DrawSquare(*state, i, kPathAnchorColor, kPathAnchorSelectedColor); },
        [&](int i) { DrawCurveRow(*state, i); });
    tbx::RGBForeColor(&fore);
    tbx::RGBBackColor(&back);
}

namespace {

// A state holding the object's zoomed rectangle gets the corners of the
// new zoom, exactly, so that it still ends without a path; any other is
// scaled.
void RezoomState(PathEditState& state, const tbx::Rect& before, const tbx::Rect& after, double ratio) {
    PathRecord& path = state.path;
    const int last = HeldLastPoint(path);
    const auto corners = [](const tbx::Rect& z) {
        return std::array<tbx::Point, 4>{tbx::Point{z.top, z.left}, tbx::Point{z.top, z.right},
                                         tbx::Point{z.bottom, z.right}, tbx::Point{z.bottom, z.left}};
    };
    bool corner = last == 3;
    const auto old = corners(before);
    for (int i = 0; corner && i < 4; ++i)
        corner = Pixel(path.PointX(i)) == old[static_cast<std::size_t>(i)].h &&
                 Pixel(path.PointY(i)) == old[static_cast<std::size_t>(i)].v;
    if (corner) {
        const auto now = corners(after);
        for (int i = 0; i < 4; ++i) path.SetPoint(i, now[static_cast<std::size_t>(i)].h, now[static_cast<std::size_t>(i)].v);
        return;
    }
    for (int i = 0; i <= last; ++i)
        path.SetPoint(i, static_cast<float>(path.PointX(i) * ratio), static_cast<float>(path.PointY(i) * ratio));
}

}  // namespace

void RezoomPathEdit(double before, double after) {
    const std::int16_t index = EditedObjectIndex();
    if (!IsEditingPath() || index < 0 || !(before > 0.0) || !(after > 0.0)) return;
    const tbx::Rect bounds = ObjectListAt(index).Bounds();
    const tbx::Rect from = StageScaleRect(bounds, before);
    const tbx::Rect to = StageScaleRect(bounds, after);
    const double ratio = after / before;
    RezoomState(g_path.edit, from, to, ratio);
    PathEditState loaded{g_path.loaded, {}};
    RezoomState(loaded, from, to, ratio);
    g_path.loaded = loaded.path;
    for (std::int32_t i = 0; i < g_path.undoStack.Count(); ++i) RezoomState(g_path.undoStack.At(i), from, to, ratio);
    for (std::int32_t i = 0; i < g_path.redoStack.Count(); ++i) RezoomState(g_path.redoStack.At(i), from, to, ratio);
    g_path.marqueeShown = 0;
}

void PushPathEditState() {
    g_path.redoStack.FreeStorage();
    g_path.undoStack.Append(g_path.edit, 10);
}

std::int32_t CountPathEditStates() { return g_path.undoStack.Count(); }

PathEditState& LastPathEditState() { return g_path.undoStack.Last(); }

void RemovePathEditStateAt(std::int32_t i) { g_path.undoStack.RemoveAt(i); }

void InitPathEditState() {
    InitPathRecord(g_path.edit.path);
    g_path.edit.selected.fill(0);
}

std::int32_t FindPathEditSquare(tbx::Point stagePoint) {
    const std::int16_t index = EditedObjectIndex();
    if (index < 0) return -1;
    std::vector<int> shown;
    WalkPathEditSquares(
        g_path.edit, ObjectFollowsPath(index), [&](int i) { shown.push_back(i); },
        [&](int i) { shown.insert(shown.end(), {i, i + 1, i + 2}); });
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const tbx::Rect square = SquareOf(g_path.edit.path, *it);
        if (tbx::PtInRect(stagePoint, square)) return *it;
    }
    return -1;
}

void SelectPathPointsIn(const tbx::Rect& area) {
    const PathRecord& path = g_path.edit.path;
    const int last = HeldLastPoint(path);
    for (int i = 0; i <= last; ++i) {
        // A close point's place means nothing.
        const std::uint8_t kind = path.PointKind(i);
        if (kind == kKindClose || kind == kKindSkipped) continue;
        const int h = Pixel(path.PointX(i));
        const int v = Pixel(path.PointY(i));
        if (h >= area.left && h <= area.right && v >= area.top && v <= area.bottom)
            g_path.edit.selected[static_cast<std::size_t>(i)] = 1;
    }
}

}  // namespace lv6
