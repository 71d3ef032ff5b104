/*
 * Sorts the arguments into known options and operands in one pass, left to right, and answers at
 * the first one that settles the outcome. So "-h" placed after an unknown option comes too late
 * and the line is refused, while placed before it the usage is printed.
 */
#include "bench/rte/command_line.h"

#include <algorithm>
#include <cstdio>

namespace rte {
namespace {

constexpr int kUsageStatus = 0;
constexpr int kRefusalStatus = 2;

// The program's name as it was started, without its folder.
std::string ProgramName(int argc, char** argv) {
    const std::string path = argc > 0 && argv[0] ? argv[0] : "";
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Refuse(const std::string& program, const std::string& reason, std::string_view usage) {
    // The precision bounds the output by the view's length, as a string_view need not end in a
    // zero.
    std::fprintf(stderr, "%s : %s\n%.*s", program.c_str(), reason.c_str(), static_cast<int>(usage.size()),
                 usage.data());
    return kRefusalStatus;
}

}  // namespace

std::optional<int> ReadCommandLine(int argc, char** argv, std::string_view usage,
                                   std::initializer_list<std::string_view> knownOptions, std::size_t maxOperands,
                                   CommandLine& line) {
    // Starts from an empty result; after a refusal it holds the arguments accepted so far.
    line = CommandLine{};
    const std::string program = ProgramName(argc, argv);
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A lone "-" is an operand, and so is everything after "--", a second "--" included.
        const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (option && argument == "--") {
            optionsEnded = true;
        } else if (option && (argument == "-h" || argument == "--help")) {
            std::fwrite(usage.data(), 1, usage.size(), stdout);
            return kUsageStatus;
        } else if (option) {
            if (std::find(knownOptions.begin(), knownOptions.end(), argument) == knownOptions.end())
                return Refuse(program, "option inconnue : " + argument, usage);
            line.options.push_back(argument);
        } else if (line.operands.size() == maxOperands) {
            return Refuse(program, "argument en trop : " + argument, usage);
        } else {
            line.operands.push_back(argument);
        }
    }
    return std::nullopt;
}

}  // namespace rte
