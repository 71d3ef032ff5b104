// Writes the scenario that shows the object and screen statements at work.
//
//   lv6-make-script-demo <output folder>
//
// writes <output folder>/ScriptDemo.lvp and <output folder>/Data/.

#include <cstdio>
#include <string>

#include "player/data/tools/script_demo/script_demo_maker.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!lv6demo::WriteScriptDemo(argv[1], error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
