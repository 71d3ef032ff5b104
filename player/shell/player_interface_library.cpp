// The shared library's own unit: the entry points come whole from the
// shell. Loading the library puts the script engine and the shell's
// runtime services in place, as the program's main does.
#include "player/shell/player_interface.h"
#include "player/shell/shell_services.h"

namespace {

const bool g_engineInstalled = (lv6::InstallPlayerRuntimeServices(), true);

}  // namespace
