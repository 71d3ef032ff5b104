// How soon the player program ends when the system asks it to stop while
// it is busy, as a desktop session stops it (the offscreen platform, no
// sound server): during the drawing of a screen of 300 slow text objects,
// in the player and in the editor; while the player opens the first screen
// of a large scene (3762 x 3842 pixels), the stops spread over the opening;
// in the editor at rest on that scene; and while a link document waits for
// a server that holds its answer back. The time from the signal to the
// program's end, the median and the worst of a few runs of each, beside
// what the whole drawing costs the processor when left alone. Goal: every
// stop answered within a second.
//   bench-program-stop [runs]   (3 by default)

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "goal.h"
#include "process_usage.h"
#include "player/toolbox/host_windows.h"
#include "support/child_process.h"
#include "support/player/loopback_http_server.h"
#include "support/player/scenario_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 1000;
constexpr int kObjects = 300;

// The program with its errors read with its output (the platform's notes
// stay out of the figures).
std::unique_ptr<testsupport::Process> Start(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", LV6_PLAYER_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<testsupport::Process>(argv, std::vector<std::string>{}, "", std::chrono::seconds(120));
}

// Polls until `ready` holds; false past two minutes.
bool Until(const std::function<bool()>& ready) {
    const auto end = Clock::now() + std::chrono::minutes(2);
    while (!ready()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // Once this holds, the program is busy where the stop is to find it.
    std::function<bool(testsupport::Process&)> busy;
    int signal;
    // The stops of the runs come from then on to this much later, spread
    // evenly.
    int spreadMilliseconds = 0;
    // Made ready before each run, when set.
    std::function<void()> prepare = nullptr;
};

// It says it rests: it has done what it had to.
bool AtRest(testsupport::Process& program) { return program.WaitFor(std::string(tbx::kRestNote)); }

// The milliseconds from the signal to the end; -1 when it did not end
// with a status.
double TimeStop(const Case& c, int run, int runs) {
    if (c.prepare) c.prepare();
    const auto program = Start(c.arguments);
    if (program->pid() <= 0 || !Until([&] { return c.busy(*program); })) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(c.spreadMilliseconds * run / runs));
    const auto at = Clock::now();
    kill(program->pid(), c.signal);
    const std::optional<int> status = program->Wait();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - at).count();
    return status && WIFEXITED(*status) ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string root = bench_usage::PlayerSessionFolder("/tmp/lv6-stop-XXXXXX");
    if (root.empty()) return 1;
    const std::string config = root + "/config";
    setenv(tbx::kRestNotesVariable, "1", 1);

    const std::string crowded = root + "/crowded.lvp";
    std::ofstream(crowded, std::ios::binary) << lv6write::PackedScenarioBytes(lv6test::SlowScreenScenario(kObjects));
    const std::string large = root + "/large.lvp";
    std::ofstream(large, std::ios::binary) << lv6write::PackedScenarioBytes(lv6test::LargeRandomScenario());
    // Made when its case comes: the server gives up by itself after a
    // minute, and the drawings before it take longer on a loaded machine.
    std::unique_ptr<lv6test::LoopbackHttpServer> server;
    const std::string link = root + "/remote.lvu";
    const auto serveLink = [&] {
        if (server) return;
        server = std::make_unique<lv6test::LoopbackHttpServer>();
        server->Serve("/held/show.lvp", lv6test::LoopbackHttpServer::Reply::Held({200, "never sent"}));
        std::ofstream(link, std::ios::binary) << server->Url("/held/show.lvp") << "\r\n";
    };

    // The snapshot file the program makes once it watches for stops, just
    // before it draws.
    const auto made = [&](const char* marker) {
        return [&config, marker](testsupport::Process& program) {
            return std::filesystem::exists(config + "/LV6Player/" + marker + "." + std::to_string(program.pid()));
        };
    };
    std::size_t asked = 0;
    const auto waitsForServer = [&](testsupport::Process&) {
        if (server->Requests().size() == asked) return false;
        ++asked;
        return true;
    };
    const Case cases[] = {
        {"the player drawing the screen", {crowded}, made("LV6_UndoFile"), SIGTERM},
        {"the editor drawing the screen", {"--edit", crowded}, made("LV6_FastFile"), SIGTERM},
        // The snapshot is taken as the run starts: its scene's pictures,
        // the screen's objects, its composition and showing follow.
        {"the player opening a large first screen", {large}, made("LV6_UndoFile"), SIGTERM, 1500},
        {"the editor at rest on a large scene", {"--edit", large}, AtRest, SIGTERM},
        {"the player waiting for a link's server", {link}, waitsForServer, SIGTERM, 0, serveLink},
    };

    // What the drawing costs when nothing stops it.
    std::printf("%d text objects of the scene's size; %d runs of each stop\n", kObjects, runs);
    for (const Case& c : {cases[0], cases[1], cases[2]}) {
        const auto program = Start(c.arguments);
        if (!Until([&] { return c.busy(*program); })) continue;
        const long long before = program->CpuMilliseconds();
        if (AtRest(*program))
            std::printf("%-40s the whole drawing: %lld ms of processor time\n", c.name,
                        program->CpuMilliseconds() - before);
        kill(program->pid(), SIGTERM);
        program->Wait();
    }

    std::vector<double> worst;
    for (const Case& c : cases) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) ms.push_back(TimeStop(c, i, runs));
        std::sort(ms.begin(), ms.end());
        const bool ended = ms.front() >= 0;
        std::printf("%-40s SIGTERM: median %7.1f ms, worst %7.1f ms%s\n", c.name, ms[ms.size() / 2], ms.back(),
                    ended ? "" : " (a run did not end by itself)");
        worst.push_back(ended ? ms.back() : -1);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        bench_goal::Report(worst[i] >= 0 && worst[i] < kGoalMs, "%s: SIGTERM answered in %.0f ms at worst, under %.0f ms",
                           cases[i].name, worst[i], kGoalMs);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
