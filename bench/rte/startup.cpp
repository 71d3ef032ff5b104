/*
 * Keeps its own copy of the argument strings that InitCVIRTE receives, so later readers do not
 * depend on the caller's array.
 */
#include "bench/rte/startup.h"

namespace rte {
namespace {
std::vector<std::string> g_arguments;
}  // namespace

std::string ProgramArgv0() { return g_arguments.empty() ? std::string() : g_arguments.front(); }

const std::vector<std::string>& ProgramArguments() { return g_arguments; }

}  // namespace rte

int InitCVIRTE(int /*hinstance*/, char** argv, int /*reserved*/) {
    // A null vector leaves the arguments of an earlier call in place.
    if (!argv) return 0;
    rte::g_arguments.clear();
    for (char** arg = argv; *arg; ++arg) rte::g_arguments.emplace_back(*arg);
    return 1;
}
