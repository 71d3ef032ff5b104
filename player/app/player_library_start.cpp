// The player library's start-up: loading the library starts the player as
// the program's main does, with the library as the player's file, so its
// texts and interface pictures come from "Modules" beside it. A host that
// wants other backends of the toolbox installs them once the library is
// loaded. This unit is linked last: the loader runs the units' initialisers
// in link order, so every value of the engine is made before it starts.
#include "player/authoring/authoring_services.h"
#include "player/toolbox/system_folders.h"

namespace {

void StartLibrary() { lv6::StartPlayerWithAuthoring(tbx::ModuleFilePath(reinterpret_cast<const void*>(&StartLibrary))); }

const bool g_started = (StartLibrary(), true);

}  // namespace
