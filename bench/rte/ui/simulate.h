#pragma once
// What a person does to the panels, for the scripted user of the tests:
// each action goes through the widgets the way a click or a typed value
// would, and queues the same events. An action the person could not do
// (the panel is not shown, the control hidden or dimmed, another panel is
// the modal popup, the control is an indicator) is refused with the reason.

#include <string>
#include <vector>

namespace rte::ui::sim {

enum class Result {
    kOk,
    kNoSuchPanel,
    kNoSuchControl,
    kPanelNotShown,
    kHidden,
    kDimmed,
    kBlockedByPopup,
    kNotOperable,   // an indicator, or a control that takes no such action
    kBadValue,
};
const char* ToString(Result result);

// The newest live panel loaded from panel `number` of `resourceFile`
// (compared without case), 0 when none.
int FindPanel(const std::string& resourceFile, int number);
std::vector<int> LivePanels();
// Resource file and panel number a panel was loaded from ("" and 0 for NewPanel).
std::string PanelResource(int panel);
int PanelNumber(int panel);
// Shown on the screen: displayed, and every parent too, and truly visible
// (neither its window nor its client area hidden by Qt).
bool PanelShown(int panel);
// The topmost modal popup, 0 when none.
int TopPopup();

// Button press and release: EVENT_LEFT_CLICK then EVENT_COMMIT.
Result Press(int panel, int control);
// Only the press (EVENT_LEFT_CLICK), as when the button is held down.
Result PressDown(int panel, int control);
// Types a value into a numeric or string control (or sets a switch, ring or
// colour control): EVENT_VAL_CHANGED then EVENT_COMMIT. Numbers coerce as
// the control does on entry.
Result Enter(int panel, int control, double value);
Result Enter(int panel, int control, const std::string& text);
// A key typed while the control has the keyboard: the key press and
// release go to the control's widget and on to its panel as Qt passes them.
enum class Key { kEscape, kReturn };
Result PressKey(int panel, int control, Key key);
// The key of a button's shortcut ("F1"), typed while the panel's window
// is the active one: the shown, undimmed button of the panel that has it is
// pressed and released. Refused when no button of the panel has it
// (kNoSuchControl), when the one that has it is hidden or dimmed, or when
// two shown buttons share it (kNotOperable).
Result PressShortcut(int panel, const std::string& key);
// Moves cursor `cursor` of a graph where the user lets go of it (graph
// coordinates); it snaps to the nearest point and the graph commits.
Result DragGraphCursor(int panel, int control, int cursor, double x, double y);
// A request to close the panel as a person makes it: a window (top-level
// panel or popup) is closed through the window system, as its window
// manager's close button or Alt-F4 does, with or without a button shown; a
// frame inside its parent window by a click on its drawn close box
// (kNotOperable when it has none). The engine decides what becomes of the
// request: a modal popup in the way or a dimmed panel drops it.
Result ClosePanel(int panel);
// A menu item of the panel's menu bar, by its id.
Result ChooseMenuItem(int panel, int item);
// One tick of a timer control, or of every timer control of the live
// panels (suspended ticks are dropped, as the engine drops them).
Result FireTimer(int panel, int control);
void FireAllTimers();

// Where a point relative to a control's top-left corner is on the screen.
Result ScreenPosition(int panel, int control, int x, int y, int* screenX, int* screenY);

}  // namespace rte::ui::sim
