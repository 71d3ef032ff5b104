// The shared library's own unit: the entry points come whole from the
// shell. Loading the library puts the script engine in place, as the
// program's main does.
#include "player/script/engine_services.h"
#include "player/shell/player_interface.h"

namespace {

const bool g_engineInstalled = (lv6::InstallScriptEngine(), true);

}  // namespace
