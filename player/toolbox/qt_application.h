#pragma once
// The process's one Qt application object, and the programs' check, before
// it is made, that there is a display to open their windows on.

#include <string>

namespace tbx {

// Before the window system starts: whether there is a display for the
// program's windows. Without one (QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY all unset or empty) it says so in one line on standard
// error under the program's name and answers false: the program then ends
// with status 1. From then on, a display named that the window system
// cannot open ends the process with status 1 too, after the window
// system's own reason and that line, rather than with its abort.
bool CheckDisplay(const std::string& programName);

// Makes the application object (a widget application), the runtime folder
// provided first (ProvideRuntimeFolder). There must be none yet.
void NewQtApplication();

}  // namespace tbx
