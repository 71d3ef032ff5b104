// The player program's work, in the library that its start loads
// (program_launcher.cpp): plays the scenario named on its command line, the
// one named after the program beside it, or one chosen in the open dialog;
// with a first "--edit" it opens the scenario named, or chosen, in the
// editor.

#include <string>
#include <utility>
#include <vector>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/forced_end.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/qt_application.h"

extern "C" int LV6PlayerProgramMain(int argc, char** argv) {
    std::vector<std::string> arguments;
    if (argc > 1) arguments.assign(argv + 1, argv + argc);
    const std::string path = argc > 0 && argv[0] ? argv[0] : "LV6Player";
    const std::string program = path.substr(path.find_last_of('/') + 1);
    // The usage, the refusals and the want of a display come before
    // anything starts: no window, no file.
    if (const lv6::ProgramRequest request = lv6::CheckProgramArguments(arguments);
        request.kind != lv6::ProgramRequest::Kind::run)
        return lv6::AnswerProgramRequest(request, program);
    if (!tbx::CheckDisplay(program)) return 1;
    // First, before Qt's start and the rest that may take seconds on a busy
    // machine: from here a stop ends the program through its own end, with
    // its own status; one it cannot hear in time (its thread held by the
    // display, or by a start that does not listen) still ends it within a
    // second. These handlers take over from the start's.
    tbx::EndProcessOnUnheardStops();
    tbx::WatchStopRequestsForTheProcess();
    lv6::StartPlayerWithAuthoring();
    return lv6::ProgramMainWithEditing(std::move(arguments));
}
