#pragma once
// The line a benchmark prints for each of its goals, the one line
// scripts/bench reads: "goal: " and what is held against what, with the
// figures, then ": met" or ": not met" at the end of the line.

#include <cstdarg>
#include <cstdio>

namespace bench_goal {

// Prints the goal line (the text given printf-style) and answers `met`.
__attribute__((format(printf, 2, 3))) inline bool Report(bool met, const char* format, ...) {
    std::printf("goal: ");
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::printf(": %s\n", met ? "met" : "not met");
    std::fflush(stdout);
    return met;
}

}  // namespace bench_goal
