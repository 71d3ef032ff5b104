// How soon the player program ends when the system asks it to stop while
// it is busy, as a desktop session stops it (the offscreen platform, no
// sound server): during the drawing of a screen of 300 slow text objects,
// in the player and in the editor; while the player opens the first screen
// of a large scene (3762 x 3842 pixels), the stops spread over the opening,
// offscreen and on an X server of its own (Xvfb, when installed), where
// the stops come as the windows are made; while a screen loads a panorama
// whose sample tables name a million tiles, the stops spread over the
// load; in the editor at rest on the large scene; and while a link
// document waits for a server that holds its answer back. The time from
// the signal to the program's end, the median and the worst of the runs of
// each, beside what the whole work costs when left alone. Goal: every stop
// answered within a second. A case that cannot run here (no X server, the
// panorama not written) says why and counts as not met; the status is 2
// when a goal is not met.
//   bench-program-stop [runs]   (3 by default; 5 times as many on the X server)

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
#include "support/player/panorama_writer.h"
#include "support/virtual_display.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 1000;
constexpr int kObjects = 300;
// The stops of a case spread over the time its whole work takes.
constexpr int kOverTheWork = -1;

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

// The programs started while it lives run on that X server; on the
// offscreen platform again after it. An empty name changes nothing.
class OnDisplay {
public:
    explicit OnDisplay(const std::string& name) : on_(!name.empty()) {
        if (!on_) return;
        setenv("DISPLAY", name.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    ~OnDisplay() {
        if (on_) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    OnDisplay(const OnDisplay&) = delete;
    OnDisplay& operator=(const OnDisplay&) = delete;

private:
    bool on_;
};

struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // Once this holds, the program is busy where the stop is to find it.
    std::function<bool(testsupport::Process&)> busy;
    // The stops of the runs come from then on to this much later, spread
    // evenly (kOverTheWork: over what the whole work took when let be).
    int spreadMilliseconds = 0;
    // What the whole work costs is shown (and measured first).
    bool measured = false;
    // Made ready before each run, when set.
    std::function<void()> prepare = nullptr;
    // The X server it runs on; empty: offscreen.
    std::string display = "";
    // Runs for each of the benchmark's.
    int runsEach = 1;
    // Why the case cannot run here (empty: it can); it then counts as not
    // met.
    std::string unavailable = "";
};

// It says it rests: it has done what it had to.
bool AtRest(testsupport::Process& program) { return program.WaitFor(std::string(tbx::kRestNote)); }

// What the case's whole work takes, left alone: on the clock from `busy`
// to rest (-1 when it never came to rest), with what it cost the processor
// shown.
double WholeWork(const Case& c) {
    const OnDisplay on(c.display);
    const auto program = Start(c.arguments);
    if (!Until([&] { return c.busy(*program); })) return -1;
    const auto at = Clock::now();
    const long long before = program->CpuMilliseconds();
    double ms = -1;
    if (AtRest(*program)) {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - at).count();
        std::printf("%-46s the whole work: %lld ms of processor time, %.0f ms on the clock\n", c.name,
                    program->CpuMilliseconds() - before, ms);
    } else {
        std::printf("%-46s the whole work: not at rest within two minutes\n", c.name);
    }
    kill(program->pid(), SIGTERM);
    program->Wait();
    return ms;
}

// The milliseconds from the signal to the end; -1 when it did not end
// with a status.
double TimeStop(const Case& c, int spread, int run, int runs) {
    if (c.prepare) c.prepare();
    const OnDisplay on(c.display);
    const auto program = Start(c.arguments);
    if (program->pid() <= 0 || !Until([&] { return c.busy(*program); })) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(spread * run / runs));
    const auto at = Clock::now();
    kill(program->pid(), SIGTERM);
    const std::optional<int> status = program->Wait();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - at).count();
    return status && WIFEXITED(*status) ? ms : -1;
}

// The worst of the case's runs, their median printed; -1 when a run did
// not end by itself.
double Measure(const Case& c, int runs) {
    int spread = c.spreadMilliseconds;
    if (c.measured || spread == kOverTheWork) {
        const double whole = WholeWork(c);
        if (spread == kOverTheWork) spread = static_cast<int>(std::max(0.0, whole));
    }
    std::vector<double> ms;
    for (int i = 0; i < runs * c.runsEach; ++i) ms.push_back(TimeStop(c, spread, i, runs * c.runsEach));
    std::sort(ms.begin(), ms.end());
    const bool ended = ms.front() >= 0;
    std::printf("%-46s SIGTERM: median %7.1f ms, worst %7.1f ms of %zu%s\n", c.name, ms[ms.size() / 2], ms.back(),
                ms.size(), ended ? "" : " (a run did not end by itself)");
    std::fflush(stdout);
    return ended ? ms.back() : -1;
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
    const std::string pano = root + "/pano.lvp";
    std::ofstream(pano, std::ios::binary) << lv6write::PackedScenarioBytes(lv6test::PanoramaLoadingScenario());
    std::filesystem::create_directory(root + "/Data");
    // A million tiles of one pixel: the sample tables are most of the load.
    lv6test::TestPanoramaOptions tiles = lv6test::OneTileNamedOverTestPanorama(1024, 1024, 1024, 1024);
    tiles.codec = "rawvideo";
    std::string panoramaError;
    if (!lv6test::WriteTestPanorama(root + "/Data/pano.mov", tiles, &panoramaError) && panoramaError.empty())
        panoramaError = "not written";
    const testsupport::VirtualDisplay display;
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

    // A file the program makes once it watches for stops: a snapshot file
    // (just before it draws), or its channel's socket (its windows are
    // made next).
    const auto made = [](std::string path) {
        return [path](testsupport::Process& program) {
            std::string file = path;
            if (const std::size_t at = file.find("%d"); at != std::string::npos)
                file.replace(at, 2, std::to_string(program.pid()));
            return std::filesystem::exists(file);
        };
    };
    const std::string undo = config + "/LV6Player/LV6_UndoFile.%d";
    const std::string fast = config + "/LV6Player/LV6_FastFile.%d";
    std::size_t asked = 0;
    const auto waitsForServer = [&](testsupport::Process&) {
        if (server->Requests().size() == asked) return false;
        ++asked;
        return true;
    };
    std::vector<Case> cases = {
        {"the player drawing the screen", {crowded}, made(undo), 0, true},
        {"the editor drawing the screen", {"--edit", crowded}, made(fast), 0, true},
        // The snapshot is taken as the run starts: its scene's pictures,
        // the screen's objects, its composition and showing follow.
        {"the player opening a large first screen", {large}, made(undo), 1500, true},
        {"the player starting a large scene on X", {large, "-=STOPPED"}, made(root + "/run/lv6player/STOPPED.sock"),
         1000, true, nullptr, display.Name(), 5},
        {"the player loading a panorama's sample table", {pano}, made(undo), kOverTheWork},
        {"the editor at rest on a large scene", {"--edit", large}, AtRest},
        {"the player waiting for a link's server", {link}, waitsForServer, 0, false, serveLink},
    };
    const auto unavailable = [&cases](const std::string& name, const std::string& why) {
        for (Case& c : cases)
            if (name == c.name) c.unavailable = why;
    };
    if (display.Name().empty())
        unavailable("the player starting a large scene on X", "no X server: " + display.Problem());
    if (!panoramaError.empty())
        unavailable("the player loading a panorama's sample table", "the panorama was not written: " + panoramaError);

    std::printf("%d text objects of the scene's size; %d runs of each stop\n", kObjects, runs);
    std::vector<double> worst;
    for (const Case& c : cases) {
        if (!c.unavailable.empty()) std::printf("%-46s not measured: %s\n", c.name, c.unavailable.c_str());
        worst.push_back(c.unavailable.empty() ? Measure(c, runs) : -1);
    }
    bool met = true;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].unavailable.empty()) {
            bench_goal::Report(false, "%s: not measured (%s)", cases[i].name, cases[i].unavailable.c_str());
            met = false;
            continue;
        }
        met = bench_goal::Report(worst[i] >= 0 && worst[i] < kGoalMs,
                                 "%s: SIGTERM answered in %.0f ms at worst, under %.0f ms", cases[i].name, worst[i],
                                 kGoalMs) &&
              met;
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    // A goal not met, or a case that could not run here, shows in the status.
    return met ? 0 : 2;
}
