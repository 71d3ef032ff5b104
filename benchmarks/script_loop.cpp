// A script loop run a million times by the runner, as a script runs in the
// player (keyword look-up, block tables, conditions, assignments, the
// Escape test, the message hook and the periodic tasks after each line),
// against tclsh running the same for/if loop at global level, timed inside
// Tcl, in the same run. Each runs several times, taking turns, so that a
// burst of load on the machine does not fall on one side only; the best
// time of each is held against the other. Goal: the engine at most 1.0
// times tclsh.
//
//   bench-script-loop [iterations] [rounds]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "goal.h"
#include "player/model/scenario.h"
#include "player/model/variables.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::int16_t IndexOf(const char* name) {
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastVariableIndex; ++i)
        if (lv6::VariableListAt(i).Name() == name) return i;
    return -1;
}

// The loop in tclsh: its time in milliseconds and the final x; false when
// tclsh8.6 cannot be run.
bool RunTcl(long iterations, double& ms, double& x) {
    char path[] = "/tmp/script-loop-XXXXXX.tcl";
    const int fd = mkstemps(path, 4);
    if (fd < 0) return false;
    const std::string script =
        "set x 0; set c 0\n"
        "set t0 [clock microseconds]\n"
        "for {set i 0} {$i < " + std::to_string(iterations) + "} {incr i} {\n"
        "  set x [expr {$x + $i * 2}]\n"
        "  if {$x > 1000} {\n"
        "    set c 1\n"
        "  }\n"
        "}\n"
        "puts \"[expr {([clock microseconds] - $t0) / 1000.0}] $x\"\n";
    const bool written = write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
    close(fd);
    bool ok = false;
    if (written) {
        const std::string command = std::string("tclsh8.6 ") + path;
        if (FILE* tcl = popen(command.c_str(), "r")) {
            ok = std::fscanf(tcl, "%lf %lf", &ms, &x) == 2;
            ok = pclose(tcl) == 0 && ok;
        }
    }
    unlink(path);
    return ok;
}

// The loop through the runner: its time in milliseconds; false when the
// script stopped with an error.
bool RunScriptLoop(const std::string& script, double& ms, double& x) {
    lv6::PrepareLinesFromText(script);
    const auto t0 = Clock::now();
    lv6::RunPreparedLines(65535, -1, -1, "");
    ms = Milliseconds(Clock::now() - t0);
    const std::int16_t index = IndexOf("x");
    if (index < 0 || lv6::ScriptErrorPending()) {
        std::printf("the script stopped with error %d\n", lv6::PendingScriptError());
        return false;
    }
    x = lv6::VariableListAt(index).CurrentValue();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const long iterations = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    lv6::ResetScenarioState();
    lv6::NewScenario(false);
    lv6::InitScriptVocabulary();
    lv6::ResetScriptContext();
    // The shell's hook lets a window message through; here it only costs
    // its call.
    long messagesLetThrough = 0;
    lv6::LetOneMessageThroughHook() = [&messagesLetThrough] { ++messagesLetThrough; };

    lv6::RegisterEngineStatements();
    const std::string script = "x = 0\rc = 0\r"
                               "For i = 0, i < " + std::to_string(iterations) + ", i = i + 1\r"
                               "x = x + i * 2\r"
                               "If x > 1000\r"
                               "c = 1\r"
                               "End\r"
                               "EndFor\r";
    double bestScript = 0;
    double bestTcl = 0;
    for (int round = 1; round <= rounds; ++round) {
        double scriptMs = 0;
        double scriptX = 0;
        messagesLetThrough = 0;
        if (!RunScriptLoop(script, scriptMs, scriptX)) {
            bench_goal::Report(false, "script engine at most 1.00 times tclsh (the script stopped)");
            return 1;
        }
        std::printf("round %d: script engine %ld iterations in %9.1f ms, x = %.0f (%ld turns of the message hook)\n",
                    round, iterations, scriptMs, scriptX, messagesLetThrough);
        double tclMs = 0;
        double tclX = 0;
        if (!RunTcl(iterations, tclMs, tclX)) {
            std::printf("tclsh8.6: not run (scripts/setup installs it)\n");
            bench_goal::Report(false, "script engine at most 1.00 times tclsh (tclsh8.6 not run)");
            return 1;
        }
        std::printf("round %d: tclsh8.6      %ld iterations in %9.1f ms, x = %.0f; script engine / tclsh %.2f\n", round,
                    iterations, tclMs, tclX, scriptMs / tclMs);
        bestScript = round == 1 ? scriptMs : std::min(bestScript, scriptMs);
        bestTcl = round == 1 ? tclMs : std::min(bestTcl, tclMs);
    }
    const double ratio = bestScript / bestTcl;
    std::printf("best of %d: script engine %.1f ms, tclsh8.6 %.1f ms\n", rounds, bestScript, bestTcl);
    std::printf("script engine / tclsh: %.2f\n", ratio);
    bench_goal::Report(ratio <= 1.0, "script engine at most 1.00 times tclsh, best of %d runs each (%.2f)", rounds,
                       ratio);
    return 0;
}
