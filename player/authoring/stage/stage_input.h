#pragma once
// What a person does on the stage in the scene window: presses in window
// coordinates (the stage point is the window point plus the scroll values)
// and keys. A click selects, a drag of a selected object's body moves the
// selection, a selected object's handles resize it, the zoom tool zooms,
// and while an object's path is edited its squares are selected and moved
// and a drag on empty stage selects the points in its rectangle. Drags
// follow the user's button and pointer until the button comes up.

#include <cstdint>

#include "player/toolbox/geometry.h"
#include "player/toolbox/host_windows.h"

namespace lv6 {

// The modifier bit of the shift key, as in the player's event records.
inline constexpr std::int16_t kStageShiftKey = 0x0200;
inline constexpr std::int16_t kStageOptionKey = 0x0800;
inline constexpr std::int16_t kStageControlKey = 0x1000;
// The tools' magnifier: a click zooms in there, with Shift or Alt out.
inline constexpr std::int16_t kStageZoomTool = 9;

// A press on the stage area of the scene window (not on a scroll bar or
// the tool strip).
void StageMouseDown(tbx::Point windowPoint, std::int16_t modifiers);
// A key-down of the scene or tools window, its virtual key marked when it
// is a named key: true when taken. Ctrl with +, - or 0 zooms in, out or to
// 100 %; the arrow keys move the selected objects one unit, ten with
// Shift. A character that shares an arrow's code ('%') moves nothing, and
// a named key that shares a sign's (Insert's is '-') zooms nothing.
bool StageKeyDown(const tbx::HostKey& key, std::int16_t modifiers);

// Every object of the editor's screen that a click could select (on a
// visible layer) selected, the others not; false when that changed nothing.
bool SelectAllStageObjects();

// The topmost object of the editor's screen whose placed region holds the
// stage point; -1 none.
std::int16_t StageObjectAt(tbx::Point stagePoint);

}  // namespace lv6
