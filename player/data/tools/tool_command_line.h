#pragma once
// The command line of the player's tools, read before they make anything:
// "-h" or "--help" prints the tool's usage on standard output (status 0);
// an option the tool does not know, or another count of arguments than it
// takes, prints the reason and the usage on standard error (status 2).
// "--" ends the options, for a file whose name starts with "-".

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace lv6tools {

// Nothing, with the tool's `count` arguments in `operands`, when the tool is
// to run; else the status it ends with, its answer printed. `usage` ends
// with a new line.
inline std::optional<int> ReadToolArguments(int argc, char** argv, const std::string& usage, std::size_t count,
                                            std::vector<std::string>& operands) {
    std::string program = argc > 0 && argv[0] ? argv[0] : "";
    program = program.substr(program.find_last_of('/') + 1);
    const auto refuse = [&](const std::string& reason) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), reason.c_str(), usage.c_str());
        return 2;
    };
    operands.clear();
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            std::fputs(usage.c_str(), stdout);
            return 0;
        } else {
            return refuse("unknown option " + argument);
        }
    }
    if (operands.size() != count) {
        return refuse(operands.size() < count ? "missing argument"
                                              : "an argument too many: " + operands[count]);
    }
    return std::nullopt;
}

}  // namespace lv6tools
