#pragma once
// Path editing: an edit mode of the stage in which the author reshapes the
// path of one object, in a working copy in stage coordinates that is stored
// back when the mode ends, with an undo stack of its own.

#include <cstdint>

namespace lv6 {

bool IsEditingPath();
// Leaves the mode and stores the edited path.
void EndPathEditing();
// Steps back one change; nothing when the stack is empty.
void UndoPathEdit();
// The edited path, its squares and the marquee, into the current port in
// stage coordinates (the stage render calls it).
void DrawPathEdit();
// Object > Edit path: enters the mode on the first selected object of the
// editor's screen, or leaves it when it is on.
void ToggleObjectPathEditing();

}  // namespace lv6
