// Writes the scenario that shows the object and screen statements at work.
//
//   lv6-make-script-demo <output folder>
//
// writes <output folder>/ScriptDemo.lvp and <output folder>/Data/.

#include <cstdio>
#include <string>
#include <vector>

#include "player/data/tools/script_demo/script_demo_maker.h"
#include "player/data/tools/tool_command_line.h"
#include "player/data/tools/tool_files.h"

namespace {

constexpr const char* kUsage =
    "usage: lv6-make-script-demo FOLDER\n"
    "Writes the demonstration of the script statements, FOLDER/ScriptDemo.lvp,\n"
    "with its pictures in FOLDER/Data (the folders are made).\n"
    "Play it with: LV6Player FOLDER/ScriptDemo.lvp\n";

}  // namespace

int main(int argc, char** argv) {
    lv6tools::TakeStops();
    std::vector<std::string> operands;
    if (const auto status = lv6tools::ReadToolArguments(argc, argv, kUsage, 1, operands)) return *status;
    std::string error;
    if (!lv6demo::WriteScriptDemo(operands[0], error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
