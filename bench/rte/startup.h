#pragma once
// Start of the engine: the program's own arguments, kept for the services
// that need them (the program folder when /proc is missing, the window
// toolkit's start).

#include <string>
#include <vector>

namespace rte {

// argv[0] as InitCVIRTE received it ("" before, or when there was none).
std::string ProgramArgv0();
// The whole argument vector InitCVIRTE received.
const std::vector<std::string>& ProgramArguments();

}  // namespace rte

// Starts the engine with the program's argument vector (terminated by a
// null pointer). The instance handle and the reserved value have no use
// here. 1 on success, 0 when there is no argument vector.
int InitCVIRTE(int hinstance, char** argv, int reserved);
