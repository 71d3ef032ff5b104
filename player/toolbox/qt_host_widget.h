#pragma once
// Inside the toolbox's Qt files only: the widget the Qt host shows a host
// window in, for the views laid over it (text controls, browser panes,
// popup menus, edit boxes).

#include "player/toolbox/host_windows.h"

class QWidget;

namespace tbx::detail {

// Null for no window, a window the Qt host does not show, or without a
// widget application.
QWidget* HostWidgetOfWindow(HWND window);

}  // namespace tbx::detail
