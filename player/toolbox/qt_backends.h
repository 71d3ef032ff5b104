#pragma once
// The real backends of the user services: message boxes, cursors, key
// states and screen metrics (QtUser), the file dialogs (QtDialogs), the
// desktop opener (DesktopShell), the popup menus, the edit boxes and the
// clipboard. The program installs them at start-up; tests never do, except
// the one check that runs under a virtual display.

class QWidget;

namespace tbx {

class UserBackend;
class DialogBackend;

// Creates the application object when there is none, then installs the
// backends. False when another kind of application object exists.
bool InstallQtBackends();

// The window that owned dialogs and boxes sit over (the main window); null
// leaves them on their own.
void SetQtMainWindow(QWidget* window);

UserBackend& QtUser();
DialogBackend& QtDialogs();

}  // namespace tbx
