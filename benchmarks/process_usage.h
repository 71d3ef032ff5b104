// A watched process: what it has spent, read from /proc (its CPU ticks and
// the context switches of all its threads: a share of a core and its
// wake-ups), and its stop as a session asks it.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace bench_usage {

// utime + stime, or -1 once the process is gone.
inline long long ReadCpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    // The command's name may hold blanks: the fields count from its ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

// Every thread's switches, voluntary and not.
inline long long ReadSwitches(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    long long total = 0;
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream status(tasks + "/" + entry->d_name + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::atoll(line.c_str() + line.find(':') + 1);
        }
    }
    closedir(dir);
    return total;
}

struct Sample {
    long long cpuTicks = -1;  // utime + stime
    long long switches = 0;   // every thread's, voluntary and not
    std::chrono::steady_clock::time_point at;
};

inline Sample Take(pid_t pid) { return Sample{ReadCpuTicks(pid), ReadSwitches(pid), std::chrono::steady_clock::now()}; }

// A share of a core in percent and wake-ups a second; percent -1 when the
// process was gone at either sample.
struct Share {
    double percent = -1;
    double wakes = 0;
};

inline Share Between(const Sample& a, const Sample& b) {
    if (a.cpuTicks < 0 || b.cpuTicks < 0) return {};
    const double wall = std::chrono::duration<double>(b.at - a.at).count();
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    return Share{(b.cpuTicks - a.cpuTicks) / ticksPerSecond / wall * 100.0, (b.switches - a.switches) / wall};
}

// Asks it to stop as a session would; its status, or -1 when it had to be
// killed.
inline int Stop(pid_t pid) {
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

// A folder of its own under /tmp (named from `pattern`, ending in XXXXXX)
// with a desktop session's runtime folder there (run/). Empty when it cannot
// be made.
inline std::string SessionFolder(std::string pattern) {
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return "";
    }
    const std::string run = pattern + "/run";
    mkdir(run.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    return pattern;
}

// The same for the player run as a desktop session starts it: its settings
// folder there too (config/), the offscreen platform, and a sound server
// that is not there.
inline std::string PlayerSessionFolder(std::string pattern) {
    pattern = SessionFolder(pattern);
    if (pattern.empty()) return "";
    const std::string config = pattern + "/config";
    mkdir(config.c_str(), 0700);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + pattern + "/no-sound-server").c_str(), 1);
    return pattern;
}

inline std::string Describe(int status) {
    if (status < 0) return "still running 30 s after SIGTERM: killed";
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace bench_usage
