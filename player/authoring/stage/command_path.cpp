#include "player/authoring/stage/command_path.h"

// TEMPORARY (replaced by the command-path overlay's implementation before landing).
namespace lv6 {
bool IsEditingCommandPath() { return false; }
void DrawCommandPath() {}
bool BeginCommandPathEditing(std::int16_t) { return false; }
void EndCommandPathEditing(bool) {}
bool CommandPathMouseDown(tbx::Point, std::int16_t) { return false; }
}  // namespace lv6
