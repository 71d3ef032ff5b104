// The player program idle on a still screen: the script demonstration's
// first screen and the bench's presentation, each played by the program as
// a person starts it (the offscreen platform, no sound server), left to
// settle, then watched for a while. Its processor time (user + system, all
// threads, from /proc/<pid>/stat) as a share of one core, and how often its
// threads woke (context switches from /proc/<pid>/task/*/status).
//   bench-player-idle [seconds [player [presentation program]]]
// (30 s, and the build's programs, by default; others to compare with).

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "goal.h"
#include "process_usage.h"

extern char** environ;

namespace {

constexpr double kGoalPercent = 0.5;
constexpr int kSettleSeconds = 5;

struct Case {
    const char* name;
    std::vector<std::string> argv;
};

using bench_usage::Between;
using bench_usage::Sample;
using bench_usage::Share;
using bench_usage::Take;

pid_t Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    std::vector<std::string> copy = argv;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, copy[0].c_str(), nullptr, nullptr, args.data(), environ) != 0) return -1;
    return pid;
}

using bench_usage::Describe;
using bench_usage::Stop;

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const std::string root = bench_usage::PlayerSessionFolder("/tmp/lv6-idle-XXXXXX");
    if (root.empty()) return 1;

    const std::string player = argc > 2 ? argv[2] : LV6_PLAYER_PROGRAM;
    const std::string presentation = argc > 3 ? argv[3] : LV6_PRESENTATION_PROGRAM;
    const std::vector<Case> cases = {
        {"the script demonstration's first screen", {player, LV6_SCRIPT_DEMO}},
        {"the presentation's first screen", {presentation}},
    };
    std::printf("each program settles for %d s, then is watched for %d s\n", kSettleSeconds, seconds);
    std::vector<bool> met;
    for (const Case& c : cases) {
        const pid_t pid = Spawn(c.argv);
        if (pid <= 0) {
            std::printf("%s: the program did not start\n", c.name);
            met.push_back(false);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
        const Sample before = Take(pid);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const Sample after = Take(pid);
        const int status = Stop(pid);
        const Share share = Between(before, after);
        if (share.percent < 0) {
            std::printf("%s: the program ended early (%s)\n", c.name, Describe(status).c_str());
            met.push_back(false);
            continue;
        }
        std::printf("%-42s %6.2f %% of a core, %7.1f wake-ups a second; on SIGTERM: %s\n", c.name, share.percent,
                    share.wakes, Describe(status).c_str());
        met.push_back(share.percent < kGoalPercent);
    }
    for (std::size_t i = 0; i < cases.size(); ++i)
        bench_goal::Report(met[i], "the player idle on %s under %.1f %% of a core", cases[i].name, kGoalPercent);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
