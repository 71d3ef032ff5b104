#pragma once
// Callbacks of panels, controls and menu items. A panel resource names its
// callbacks (the property "callback" of a control, of the panel itself or of
// a menu item); the program registers the function behind each name before
// it loads the panel. A name without a function makes LoadPanel fail with
// UIE_CALLBACK_NOT_FOUND and a message on the error output.

#include <functional>
#include <string>

// A control's callback. Returns 0; a non-zero result keeps a commit from
// reaching GetUserEvent.
using CtrlCallbackPtr = std::function<int(int panel, int control, int event, void* callbackData,
                                          int eventData1, int eventData2)>;
using PanelCallbackPtr = std::function<int(int panel, int event, void* callbackData, int eventData1,
                                           int eventData2)>;
using MenuCallbackPtr = std::function<void(int menuBar, int menuItem, void* callbackData, int panel)>;

namespace rte::ui {

void RegisterCallback(const std::string& name, CtrlCallbackPtr function);
void RegisterPanelCallback(const std::string& name, PanelCallbackPtr function);
void RegisterMenuCallback(const std::string& name, MenuCallbackPtr function);
// Forgets every registered name (panels already loaded keep their functions).
void ClearCallbackRegistry();

}  // namespace rte::ui

// Callbacks installed by the program after the load; a null function removes it.
int InstallCtrlCallback(int panel, int control, CtrlCallbackPtr function, void* callbackData);
int InstallPanelCallback(int panel, PanelCallbackPtr function, void* callbackData);
