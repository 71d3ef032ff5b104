#include "player/authoring/stage/path_editing.h"

// TEMPORARY (replaced by path editing's implementation before landing).
namespace lv6 {
bool IsEditingPath() { return false; }
void EndPathEditing() {}
void UndoPathEdit() {}
void DrawPathEdit() {}
void ToggleObjectPathEditing() {}
}  // namespace lv6
