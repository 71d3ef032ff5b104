// bench_tour <tour> <arguments of the tour>: the helpers and tours that the
// bench's window checks run in real windows, one program for all of them
// (each was a program of its own, a link and a unit of its own). The tour
// runs as if it were the program: the argument vector it gets starts with
// this program's path, then the arguments that follow its name.

#include <cstdio>
#include <cstring>

namespace ui_screenshot { int Run(int argc, char** argv); }
namespace ui_stacking { int Run(int argc, char** argv); }
namespace message_focus { int Run(int argc, char** argv); }
namespace arm_tour { int Run(int argc, char** argv); }
namespace app_screenshot { int Run(int argc, char** argv); }
namespace desk_tour { int Run(int argc, char** argv); }
namespace presentation_tour { int Run(int argc, char** argv); }
namespace response_tour { int Run(int argc, char** argv); }
namespace block_diagram_tour { int Run(int argc, char** argv); }
namespace identification_tour { int Run(int argc, char** argv); }
namespace torque_tour { int Run(int argc, char** argv); }
namespace kinematics_tour { int Run(int argc, char** argv); }
namespace exercise1_tour { int Run(int argc, char** argv); }
namespace exercise2_tour { int Run(int argc, char** argv); }
namespace exercise2_unplug_tour { int Run(int argc, char** argv); }
namespace exercise3_tour { int Run(int argc, char** argv); }

namespace {

struct Tour {
    const char* name;
    int (*run)(int argc, char** argv);
};

constexpr Tour kTours[] = {
    {"ui-screenshot", ui_screenshot::Run},
    {"ui-stacking", ui_stacking::Run},
    {"message-focus", message_focus::Run},
    {"arm", arm_tour::Run},
    {"screenshot", app_screenshot::Run},
    {"desk", desk_tour::Run},
    {"presentation", presentation_tour::Run},
    {"response", response_tour::Run},
    {"block-diagram", block_diagram_tour::Run},
    {"identification", identification_tour::Run},
    {"torque", torque_tour::Run},
    {"kinematics", kinematics_tour::Run},
    {"exercise1", exercise1_tour::Run},
    {"exercise2", exercise2_tour::Run},
    {"exercise2-unplug", exercise2_unplug_tour::Run},
    {"exercise3", exercise3_tour::Run},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        for (const Tour& tour : kTours) {
            if (std::strcmp(argv[1], tour.name) != 0) continue;
            argv[1] = argv[0];
            return tour.run(argc - 1, argv + 1);
        }
    }
    std::fprintf(stderr, "usage: %s <tour> [arguments], the tour one of:", argc > 0 ? argv[0] : "bench_tour");
    for (const Tour& tour : kTours) std::fprintf(stderr, " %s", tour.name);
    std::fprintf(stderr, "\n");
    return 2;
}
