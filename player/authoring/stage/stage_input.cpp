#include "player/authoring/stage/stage_input.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/object_overlays.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/stage_view.h"
#include "player/authoring/stage/tools_window.h"
#include "player/model/number_utils.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"
#include "player/runtime/object_regions.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace {

// The pointer as a stage point; a window's paint in the turn may have
// left another port current, and the gesture draws in the scene window's.
tbx::Point ScenePortMouse() {
    tbx::SetPort(WindowLayer.scenePort);
    return StageMouse();
}

// Follows the pointer until the button comes up: `moved` gets each new
// stage place; false from it ends the drag. A pointer held still is
// waited for.
template <class Moved>
void FollowDrag(tbx::Point start, Moved moved) {
    tbx::Point last = start;
    bool still = false;
    while (tbx::PressGoesOn(still)) {
        const tbx::Point p = ScenePortMouse();
        still = p == last;
        if (still) continue;
        last = p;
        if (!moved(p)) return;
    }
}

bool OnEditorScreen(std::int16_t index) {
    return EditorScreenId != -1 && IsObjectOnScreen(index, static_cast<std::uint16_t>(EditorScreenId));
}

// --- Selection and handles ------------------------------------------------

void AfterSelectionChange() {
    Authoring().UpdatePaletteSelection();
    UpdateMenus();
    UpdateSceneWindow(12);
}

// --- Moving the selection -------------------------------------------------

struct MovedObject {
    std::uint16_t id;
    // Where it stood when the move began: found again by its id should the
    // list have changed since.
    std::int16_t index;
    tbx::Rect bounds;
};

// The selected objects of the screen that may move: locked ones stay.
std::vector<MovedObject> MovableSelection() {
    std::vector<MovedObject> objects;
    for (std::int16_t i = 0; i <= LastWalkedObjectIndex(); ++i) {
        if (!OnEditorScreen(i)) continue;
        const ObjectRecord& object = ObjectListAt(i);
        if (object.Selected() && object.EditorFlag() == 0) objects.push_back({object.Id(), i, object.Bounds()});
    }
    return objects;
}

// The objects placed at their rectangles offset by (dh, dv) scenario
// units. The list's state goes to the undo file once, before the first
// change (`saved` remembers it); false when nothing would move.
bool PlaceMoved(const std::vector<MovedObject>& objects, int dh, int dv, bool& saved) {
    bool changed = false;
    for (const MovedObject& m : objects) {
        const std::int16_t index =
            m.index <= LastWalkedObjectIndex() && ObjectListAt(m.index).Id() == m.id ? m.index : ObjectIndexFromId(m.id);
        if (index < 0) continue;
        tbx::Rect r = m.bounds;
        r.left = HeldToInt16(r.left + dh);
        r.right = HeldToInt16(r.right + dh);
        r.top = HeldToInt16(r.top + dv);
        r.bottom = HeldToInt16(r.bottom + dv);
        if (r == ObjectListAt(index).Bounds()) continue;
        if (!saved) {
            ModelLists().SaveUndoSnapshot(kSnapshotObjects, 0);
            saved = true;
        }
        ObjectListAt(index).SetBounds(r);
        changed = true;
    }
    if (!changed) return false;
    RefreshScreenObjectRegions();
    UpdateSceneWindow(12);
    return true;
}

// The palette shows the new places or rectangle; the stage already does.
void AfterMove() {
    Authoring().UpdatePaletteSelection();
    UpdateMenus();
}

// A drag of a selected object's body moves the selection with the
// pointer; with Shift held, along the axis it went further on. True when
// anything moved.
bool TrackMoveDrag(tbx::Point start) {
    const std::vector<MovedObject> objects = MovableSelection();
    if (objects.empty()) return false;
    bool saved = false;
    FollowDrag(start, [&](tbx::Point p) {
        int dh = p.h - start.h;
        int dv = p.v - start.v;
        if (tbx::User().IsKeyDown(tbx::Key::Shift)) {
            if (std::abs(dh) >= std::abs(dv))
                dv = 0;
            else
                dh = 0;
        }
        PlaceMoved(objects, StageUnscale(dh), StageUnscale(dv), saved);
        return true;
    });
    if (saved) AfterMove();
    return saved;
}

// An arrow key: the selection moved by `step` scenario units, one undo
// step for each key.
bool NudgeSelection(int dh, int dv) {
    const std::vector<MovedObject> objects = MovableSelection();
    bool saved = false;
    if (objects.empty() || !PlaceMoved(objects, dh, dv, saved)) return false;
    AfterMove();
    return true;
}

// A press on an object: unselected, it is selected (Shift adds it, or
// takes a selected one away); then a drag moves the selection. A press on
// a selected object that does not move it selects it alone, as a click.
void PressObject(tbx::Point stage, bool shift) {
    const std::int16_t hit = StageObjectAt(stage);
    if (hit < 0) {
        ClearObjectSelection();
        AfterSelectionChange();
        return;
    }
    ObjectRecord& object = ObjectListAt(hit);
    const bool wasSelected = object.Selected() != 0;
    if (shift) {
        object.SetSelected(wasSelected ? 0 : 1);
        AfterSelectionChange();
        if (wasSelected) return;
    } else if (!wasSelected) {
        ClearObjectSelection();
        object.SetSelected(1);
        AfterSelectionChange();
    }
    const std::uint16_t id = object.Id();
    if (TrackMoveDrag(stage) || shift || !wasSelected) return;
    const std::int16_t index = ObjectIndexFromId(id);
    if (index < 0) return;
    ClearObjectSelection();
    ObjectListAt(index).SetSelected(1);
    AfterSelectionChange();
}

struct HandleHit {
    std::int16_t object = -1;
    int handle = -1;
};

// The handles of the selected, unlocked objects, the topmost object's
// first.
HandleHit HandleAt(tbx::Point stage) {
    for (std::int16_t i = LastWalkedObjectIndex(); i >= 0; --i) {
        if (!OnEditorScreen(i)) continue;
        const ObjectRecord& object = ObjectListAt(i);
        if (!object.Selected() || object.EditorFlag() != 0) continue;
        const tbx::Rect z = StageScaleRect(object.Bounds());
        for (int n = 0; n < 8; ++n)
            if (tbx::PtInRect(stage, ObjectHandleRect(z, n))) return HandleHit{i, n};
    }
    return HandleHit{};
}

// The rectangle with the handle's edges moved by (dh, dv) on the stage:
// those edges come back to scenario units, the others stay as they were,
// and a moved edge stops one unit short of the edge it faces.
tbx::Rect ResizedBounds(const tbx::Rect& original, int handle, int dh, int dv) {
    const tbx::Rect z = StageScaleRect(original);
    const bool left = handle == 0 || handle == 3 || handle == 7;
    const bool right = handle == 1 || handle == 2 || handle == 5;
    const bool top = handle == 0 || handle == 1 || handle == 4;
    const bool bottom = handle == 2 || handle == 3 || handle == 6;
    tbx::Rect r = original;
    if (left) r.left = std::min<std::int16_t>(StageUnscale(z.left + dh), HeldToInt16(r.right - 1));
    if (right) r.right = std::max<std::int16_t>(StageUnscale(z.right + dh), HeldToInt16(r.left + 1));
    if (top) r.top = std::min<std::int16_t>(StageUnscale(z.top + dv), HeldToInt16(r.bottom - 1));
    if (bottom) r.bottom = std::max<std::int16_t>(StageUnscale(z.bottom + dv), HeldToInt16(r.top + 1));
    return r;
}

void TrackHandleDrag(const HandleHit& hit, tbx::Point start) {
    const std::uint16_t id = ObjectListAt(hit.object).Id();
    const tbx::Rect original = ObjectListAt(hit.object).Bounds();
    bool saved = false;
    FollowDrag(start, [&](tbx::Point p) {
        const std::int16_t index = ObjectIndexFromId(id);
        if (index < 0) return false;
        const tbx::Rect bounds = ResizedBounds(original, hit.handle, p.h - start.h, p.v - start.v);
        if (bounds == ObjectListAt(index).Bounds()) return true;
        // The state before the drag, once: one Undo takes the whole drag back.
        if (!saved) {
            ModelLists().SaveUndoSnapshot(kSnapshotObject, id);
            saved = true;
        }
        ObjectListAt(index).SetBounds(bounds);
        RefreshScreenObjectRegions();
        UpdateSceneWindow(12);
        return true;
    });
    if (saved) AfterMove();
}

// --- Path editing ---------------------------------------------------------

// A change of the edit state shown: the overlay is open only for the
// refresh, so that a paint in the drag's turns lands where it should.
void ShowPathEdit() {
    tbx::SetPort(WindowLayer.scenePort);
    BeginSceneOverlay();
    RefreshPathEdit();
    EndSceneOverlay();
}

void TrackPointDrag(tbx::Point start) {
    PathEditingState& editing = PathEditing();
    // The places at the press: each step moves the selected points from
    // there, so that no rounding adds up.
    const PathEditState before = editing.edit;
    const int lastPoint = std::min<int>(before.path.LastPoint(), kMaxPathLastPoint);
    bool pushed = false;
    FollowDrag(start, [&](tbx::Point p) {
        if (!pushed) {
            PushPathEditState();
            pushed = true;
        }
        const int dh = p.h - start.h;
        const int dv = p.v - start.v;
        for (int i = 0; i <= lastPoint; ++i)
            if (before.selected[static_cast<std::size_t>(i)])
                editing.edit.path.SetPoint(i, before.path.PointX(i) + static_cast<float>(dh),
                                           before.path.PointY(i) + static_cast<float>(dv));
        ShowPathEdit();
        return true;
    });
}

void TrackMarquee(tbx::Point start, bool shift) {
    PathEditingState& editing = PathEditing();
    if (!shift) editing.edit.selected.fill(0);
    const auto kept = editing.edit.selected;
    editing.marqueeShown = 1;
    editing.marquee = tbx::Rect{start.v, start.h, start.v, start.h};
    FollowDrag(start, [&](tbx::Point p) {
        editing.marquee = tbx::Rect{std::min(start.v, p.v), std::min(start.h, p.h), std::max(start.v, p.v),
                                    std::max(start.h, p.h)};
        editing.edit.selected = kept;
        SelectPathPointsIn(editing.marquee);
        ShowPathEdit();
        return true;
    });
    editing.marqueeShown = 0;
    ShowPathEdit();
}

void PathEditMouseDown(tbx::Point stage, bool shift) {
    PathEditingState& editing = PathEditing();
    const std::int32_t square = FindPathEditSquare(stage);
    if (square < 0) {
        TrackMarquee(stage, shift);
    } else {
        auto& selected = editing.edit.selected;
        const auto point = static_cast<std::size_t>(square);
        // A press on a point already selected keeps the others, to move
        // them together.
        if (!selected[point]) {
            if (!shift) selected.fill(0);
            selected[point] = 1;
            ShowPathEdit();
        }
        TrackPointDrag(stage);
    }
    // Undo follows the stack.
    UpdateMenus();
}

}  // namespace

std::int16_t StageObjectAt(tbx::Point stagePoint) {
    tbx::RgnHandle placed = tbx::NewRgn();
    std::int16_t hit = -1;
    const double f = ZoomFactor();
    for (std::int16_t i = LastWalkedObjectIndex(); i >= 0 && hit < 0; --i) {
        if (!OnEditorScreen(i)) continue;
        const ObjectRecord& object = ObjectListAt(i);
        // Placed as the painters place it.
        if (object.shapeRegion.Get()) {
            tbx::CopyRgn(object.shapeRegion.Get(), placed);
            PlaceObjectRegion(placed, i, f);
        } else {
            tbx::RectRgn(placed, StageScaleRect(object.Bounds()));
        }
        if (tbx::PtInRgn(stagePoint, placed)) hit = i;
    }
    tbx::DisposeRgn(placed);
    return hit;
}

void StageMouseDown(tbx::Point windowPoint, std::int16_t modifiers) {
    if (!WindowLayer.scenePort || EditorScreenId == -1) return;
    ScenePortScope port;
    const tbx::Point stage = WindowToStage(windowPoint);
    const bool shift = (modifiers & kStageShiftKey) != 0;
    if (IsEditingCommandPath() && CommandPathMouseDown(stage, modifiers)) return;
    if (IsEditingPath()) {
        PathEditMouseDown(stage, shift);
        return;
    }
    if (Tools().currentTool == kStageZoomTool) {
        StepEditZoom((modifiers & (kStageShiftKey | kStageOptionKey)) != 0 ? -1 : 1, windowPoint);
        return;
    }
    const HandleHit handle = HandleAt(stage);
    if (handle.object >= 0)
        TrackHandleDrag(handle, stage);
    else
        PressObject(stage, shift);
}

bool StageKeyDown(const tbx::HostKey& key, std::int16_t modifiers) {
    if ((modifiers & kStageControlKey) != 0) {
        if (key.named) return false;
        switch (key.virtualKey) {
            case '+':
            case '=': StepEditZoom(1); return true;
            case '-': StepEditZoom(-1); return true;
            case '0': SetEditZoom(1.0f); return true;
            default: return false;
        }
    }
    // The arrows move the objects, not the points of a path being edited.
    if (!key.named || IsEditingPath() || IsEditingCommandPath() || EditorScreenId == -1) return false;
    const int step = (modifiers & kStageShiftKey) != 0 ? 10 : 1;
    switch (key.virtualKey) {
        case tbx::VK_LEFT: NudgeSelection(-step, 0); return true;
        case tbx::VK_RIGHT: NudgeSelection(step, 0); return true;
        case tbx::VK_UP: NudgeSelection(0, -step); return true;
        case tbx::VK_DOWN: NudgeSelection(0, step); return true;
        default: return false;
    }
}

bool SelectAllStageObjects() {
    if (EditorScreenId == -1) return false;
    bool changed = false;
    for (std::int16_t i = 0; i < ObjectListCount(); ++i) {
        const std::uint8_t selected = i <= LastWalkedObjectIndex() && OnEditorScreen(i) ? 1 : 0;
        ObjectRecord& object = ObjectListAt(i);
        if (object.Selected() == selected) continue;
        object.SetSelected(selected);
        changed = true;
    }
    if (changed) AfterSelectionChange();
    return changed;
}

}  // namespace lv6
