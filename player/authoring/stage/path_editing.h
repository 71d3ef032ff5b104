#pragma once
// Path editing: an edit mode of the stage in which the author reshapes the
// path of one object, in a working copy in stage coordinates that is stored
// back when the mode ends, with an undo stack of its own.

#include <array>
#include <cstdint>

#include "player/model/motion_paths.h"
#include "player/model/record_list.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

// The working copy: the whole path, its points in stage coordinates (the
// document position times the zoom factor), and which points are selected.
struct PathEditState {
    PathRecord path;
    std::array<std::uint8_t, kPathPointCount> selected{};
};

struct PathEditingState {
    std::uint8_t editing = 0;
    // The edited object; kNoId none.
    std::uint16_t objectId = kNoId;
    PathEditState edit;
    // The path as the mode loaded it: ending with the edit still equal to
    // it stores no change of the author's.
    PathRecord loaded;
    // The last record is the state before the latest change.
    RecordList<PathEditState> undoStack;
    // The last record is the state the latest undo replaced; a new change
    // empties it.
    RecordList<PathEditState> redoStack;
    // The rubber band of a selection drag, in stage coordinates.
    std::uint8_t marqueeShown = 0;
    tbx::Rect marquee{};
};

PathEditingState& PathEditing();
// Mode off, no object, an empty stack (tests, closing the editor).
void ResetPathEditing();

// The squares span the point ± 4 pixels.
inline constexpr double kPathHandleHalf = 4.0;
inline constexpr tbx::RGBColor kPathAnchorColor{0x7500, 0x6400, 0x4100};
inline constexpr tbx::RGBColor kPathAnchorSelectedColor{0x0000, 0x0000, 0x7500};
inline constexpr tbx::RGBColor kPathControlColor{0xE300, 0x2A00, 0x2100};
inline constexpr tbx::RGBColor kPathControlSelectedColor{0x0000, 0x0000, 0xC800};

bool IsEditingPath();
// Leaves the mode and stores the edited path (an edit equal to the
// object's zoomed rectangle leaves the object without a path), one undo
// step of the object and the paths when that changes them. The stack
// keeps its records.
void EndPathEditing();
// Steps back one change; nothing when the stack is empty.
void UndoPathEdit();
// Makes the change the latest undo took back again; nothing when none.
void RedoPathEdit();
std::int32_t CountPathRedoStates();
// The edited path, its squares and the marquee, into the current port in
// stage coordinates (the stage render calls it).
void DrawPathEdit();
// Object > Edit path: enters the mode on the first selected object of the
// editor's screen, or leaves it when it is on.
void ToggleObjectPathEditing();

// Enters the mode on the object (an edit under way is ended first): the
// stack emptied, the edit state loaded from its path (an object without
// one gets its four zoomed corners), the tools and the stage redrawn.
// False for an index outside the object list.
bool BeginPathEditing(std::int16_t objectIndex);

// The edit, truncated to pixels, is the edited object's zoomed rectangle:
// 4 points, from the top-left corner clockwise.
bool IsPathEditDefaultRect();
// The edited object's shape region made from the edit state, as the run
// time makes it from a stored path.
void BuildPathEditRegion();
// After a change of the edit state, with the scene-window overlay open:
// the region, and the stage re-rendered and copied to the window.
void RefreshPathEdit();
// The squares of the points (and control lines of the curves).
void DrawPathEditHandles(const PathEditState* state);

// The edit zoom went from factor `before` to `after`: the edit state and
// the states on the stack follow into the new stage coordinates.
void RezoomPathEdit(double before, double after);

// A copy of the whole edit state onto the stack, before a change; the
// redo stack emptied.
void PushPathEditState();
std::int32_t CountPathEditStates();
PathEditState& LastPathEditState();
void RemovePathEditStateAt(std::int32_t i);
// The edit state emptied (no point, nothing selected).
void InitPathEditState();

// The point whose square lies under the stage point, the one drawn last
// first; -1 when none.
std::int32_t FindPathEditSquare(tbx::Point stagePoint);
// Each point of the edit state inside the rectangle (edges included)
// selected; the others keep their flag.
void SelectPathPointsIn(const tbx::Rect& area);

}  // namespace lv6
