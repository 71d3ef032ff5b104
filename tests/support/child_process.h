#pragma once
// Programs a test starts and watches: output read through a pipe, every wait
// bounded, and nothing left running when the test ends.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

// Generous: the machine may be a loaded 2-core box.
inline constexpr std::chrono::seconds kDefaultDeadline{45};

// A program started in a process group (or session) of its own, its output
// on a pipe; it and its group are killed if the test leaves it running.
class Process {
    using Clock = std::chrono::steady_clock;

public:
    // `env` is added to the test's own; with a `tty`, the program leads a
    // session of its own whose controlling terminal that is.
    Process(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}, const std::string& tty = "",
            std::chrono::seconds deadline = kDefaultDeadline)
        : deadline_(deadline) {
        const bool ownSession = !tty.empty();
        int out[2], in[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (ownSession) {
            // Opened by the leader of a new session: its controlling terminal.
            posix_spawn_file_actions_addopen(&actions, 0, tty.c_str(), O_RDWR, 0);
        } else {
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        }
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none, stops;
        sigemptyset(&none);
        sigemptyset(&stops);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &stops);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                            (ownSession ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP));
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        auto pointers = [](std::vector<std::string>& v) {
            std::vector<char*> p;
            for (auto& x : v) p.push_back(x.data());
            p.push_back(nullptr);
            return p;
        };
        auto argv = pointers(args);
        auto envp = pointers(env);
        if (posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(in[0]);
        out_ = out[0];
        in_ = in[1];
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~Process() {
        if (pid_ > 0 && !ended_) {
            killpg(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (in_ >= 0) close(in_);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }

    // Reads its output until `enough(output)` holds; false when it has not
    // within the deadline.
    template <typename Enough>
    bool WaitUntil(Enough enough) {
        const auto end = Clock::now() + deadline_;
        while (!enough(output_)) {
            if (Clock::now() > end) return false;
            if (!Drain()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // Reads its output until `text` shows; false when it has not within the deadline.
    bool WaitFor(const std::string& text) {
        return WaitUntil([&](const std::string& output) { return output.find(text) != std::string::npos; });
    }
    // The first number after `text` in its output (0 when none).
    int NumberAfter(const std::string& text) const {
        const std::size_t at = output_.find(text);
        return at == std::string::npos ? 0 : std::atoi(output_.c_str() + at + text.size());
    }
    void Input(const std::string& text) { [[maybe_unused]] auto n = write(in_, text.data(), text.size()); }

    // Its wait status once it has ended; nothing (and it is killed) when it
    // has not within the deadline.
    std::optional<int> Wait() {
        const auto end = Clock::now() + deadline_;
        for (;;) {
            int status = 0;
            rusage usage{};
            if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
                ended_ = true;
                endCpuMs_ = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL +
                            (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
                Drain();
                return status;
            }
            if (Clock::now() > end) return std::nullopt;
            Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The processor time it has spent, its threads together, in
    // milliseconds (all of it once it has ended); -1 when unknown.
    long long CpuMilliseconds() const {
        if (ended_) return endCpuMs_;
        const long long ticks = ReadCpuTicks();
        return ticks < 0 ? -1 : ticks * 1000 / sysconf(_SC_CLK_TCK);
    }

private:
    // utime + stime; -1 when unknown.
    long long ReadCpuTicks() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string line;
        if (pid_ <= 0 || !std::getline(in, line)) return -1;
        // The command's name may hold blanks: the fields count from its ')'.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream rest(line.substr(close + 2));
        long long ticks = 0;
        std::string field;
        for (int i = 3; i <= 15 && rest >> field; ++i)
            if (i == 14 || i == 15) ticks += std::atoll(field.c_str());
        return ticks;
    }

    bool Drain() {
        char buf[4096];
        bool any = false;
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0) {
            output_.append(buf, static_cast<std::size_t>(n));
            any = true;
        }
        return any;
    }

    std::chrono::seconds deadline_;
    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    bool ended_ = false;
    long long endCpuMs_ = -1;
    std::string output_;
};

// A wait status in words, for failure messages.
inline std::string Describe(const std::optional<int>& status) {
    if (!status) return "still running at the deadline";
    if (WIFEXITED(*status)) return "exit status " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status)) return std::string("killed by ") + strsignal(WTERMSIG(*status));
    return "status " + std::to_string(*status);
}

inline bool ExitedWith(const std::optional<int>& status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

}  // namespace testsupport
