#pragma once
// The command line of the bench's programs, read before anything starts
// (no window, no file): "-h" or "--help" prints the program's usage on
// standard output and ends it with status 0; an option it does not know,
// or an argument past those it takes, prints the reason and the usage on
// standard error and ends it with status 2. "--" ends the options.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rte {

struct CommandLine {
    std::vector<std::string> options;   // the known options given, in order
    std::vector<std::string> operands;  // the other arguments
};

// Reads argv[1...] against the options the program knows (flags without a
// value) and the number of other arguments it takes. Nothing when the
// program is to run; else the status it ends with, its answer printed.
std::optional<int> ReadCommandLine(int argc, char** argv, std::string_view usage,
                                   std::initializer_list<std::string_view> knownOptions, std::size_t maxOperands,
                                   CommandLine& line);

}  // namespace rte
