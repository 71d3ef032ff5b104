// LV6Player: plays the scenario named on its command line, the one named
// after the program beside it, or one chosen in the open dialog.

#include <string>
#include <vector>

#include "player/authoring/authoring_services.h"
#include "player/shell/program_entry.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    lv6::StartPlayerWithAuthoring();
    return lv6::PlayerProgramMain(arguments);
}
