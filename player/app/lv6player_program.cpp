// The player program's work, in the library that its start loads
// (lv6player_main.cpp): plays the scenario named on its command line, the
// one named after the program beside it, or one chosen in the open dialog;
// with a first "--edit" it opens the scenario named, or chosen, in the
// editor.

#include <string>
#include <utility>
#include <vector>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/toolbox/forced_end.h"
#include "player/toolbox/host_windows.h"

extern "C" int LV6PlayerProgramMain(int argc, char** argv) {
    // First, before Qt's start and the rest that may take seconds on a busy
    // machine: from here a stop ends the program through its own end, with
    // its own status; one it cannot hear in time (its thread held by the
    // display, or by a start that does not listen) still ends it within a
    // second. These handlers take over from the start's.
    tbx::EndProcessOnUnheardStops();
    tbx::WatchStopRequestsForTheProcess();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    lv6::StartPlayerWithAuthoring();
    return lv6::ProgramMainWithEditing(std::move(arguments));
}
