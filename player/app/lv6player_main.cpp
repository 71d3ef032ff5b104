// LV6Player: plays the scenario named on its command line, the one named
// after the program beside it, or one chosen in the open dialog; with a
// first "--edit" it opens the scenario named, or chosen, in the editor.

#include <string>
#include <utility>
#include <vector>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/forced_end.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // The usage and the refusals come before anything starts: no window,
    // no file.
    if (const lv6::ProgramRequest request = lv6::CheckProgramArguments(arguments);
        request.kind != lv6::ProgramRequest::Kind::run) {
        const std::string program = argc > 0 && argv[0] ? argv[0] : "LV6Player";
        return lv6::AnswerProgramRequest(request, program.substr(program.find_last_of('/') + 1));
    }
    // A stop the program cannot hear in time (its thread held by the
    // display) still ends it within a second.
    tbx::EndProcessOnUnheardStops();
    lv6::StartPlayerWithAuthoring();
    return lv6::ProgramMainWithEditing(std::move(arguments));
}
