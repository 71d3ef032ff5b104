// A bench program's command line: what runs, what answers the usage, what
// is refused.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bench/rte/command_line.h"

namespace command_line_test {
namespace {

// Puts a program path first, as argv[0] would be, and adds the closing null that argc leaves out.
// The pointers are taken only after the insert, which can move the strings, and they point into
// this call's own copy of the arguments. The 1 is the most operands accepted: none or one passes,
// while "a" "b" is refused.
std::optional<int> Read(std::vector<std::string> arguments, rte::CommandLine& line) {
    arguments.insert(arguments.begin(), "/opt/banc/kordax-bras");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    return rte::ReadCommandLine(static_cast<int>(arguments.size()), argv.data(), "Utilisation : x\n", {"--can"}, 1,
                                line);
}

TEST(CommandLine, OptionsOperandsUsageAndRefusals) {
    // No status means the program should run, 0 that the usage was answered, 2 a refusal.
    // Arguments are judged left to right: "-h" before "--bogus" gives 0, "--bogus" before "--help"
    // gives 2.
    const struct {
        std::vector<std::string> arguments;
        std::optional<int> status;
        std::vector<std::string> options;
        std::vector<std::string> operands;
    } cases[] = {
        {{}, std::nullopt, {}, {}},
        {{"--can", "conf.kdxcnf"}, std::nullopt, {"--can"}, {"conf.kdxcnf"}},
        {{"conf.kdxcnf", "--can"}, std::nullopt, {"--can"}, {"conf.kdxcnf"}},
        // "--" ends the options; "-" alone is no option.
        {{"--", "-x.kdxcnf"}, std::nullopt, {}, {"-x.kdxcnf"}},
        {{"-"}, std::nullopt, {}, {"-"}},
        {{"--help"}, 0, {}, {}},
        {{"a", "-h", "--bogus"}, 0, {}, {}},
        {{"--bogus", "--help"}, 2, {}, {}},
        {{"-c"}, 2, {}, {}},
        {{"--CAN"}, 2, {}, {}},
        {{"a", "b"}, 2, {}, {}},
        {{"--", "--help"}, std::nullopt, {}, {"--help"}},
    };
    for (const auto& c : cases) {
        std::string text;
        for (const std::string& a : c.arguments) text += a + " ";
        SCOPED_TRACE(text);
        rte::CommandLine line;
        EXPECT_EQ(Read(c.arguments, line), c.status);
        // Options and operands are compared only for a command line that lets the program run.
        if (c.status) continue;
        EXPECT_EQ(line.options, c.options);
        EXPECT_EQ(line.operands, c.operands);
    }
}

}  // namespace
}  // namespace command_line_test
