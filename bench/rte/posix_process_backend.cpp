// Programs start with posix_spawn and an argument vector, so no name or
// argument is ever read by a shell. Every process started is collected
// (waitpid on its own id only), also after the engine has forgotten it.

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "bench/rte/process_backend.h"

extern char** environ;

namespace rte {
namespace {

// How long a document open waits for xdg-open's verdict. Some desktops keep
// xdg-open running as long as the viewer; that counts as opened.
constexpr auto kViewerVerdictWait = std::chrono::milliseconds(1500);

class PosixBackend final : public ProcessBackend {
public:
    int Start(const std::vector<std::string>& argv, int /*windowState*/, ProcessId* process) override {
        if (argv.empty() || argv.front().empty() || !process) return kProcessBadArgument;
        const std::string& program = argv.front();
        struct stat st;
        if (::stat(program.c_str(), &st) != 0) return kProcessNotFound;
        if (!S_ISREG(st.st_mode) || ::access(program.c_str(), X_OK) != 0) return kProcessNotExecutable;
        pid_t pid = 0;
        if (!Spawn(program, argv, false, &pid)) return kProcessStartFailed;
        std::lock_guard<std::mutex> lock(mutex_);
        CollectOrphans();
        ended_[pid] = false;
        *process = pid;
        return kProcessOk;
    }

    bool HasEnded(ProcessId process) override {
        std::lock_guard<std::mutex> lock(mutex_);
        CollectOrphans();
        return Poll(static_cast<pid_t>(process));
    }

    int Terminate(ProcessId process) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const pid_t pid = static_cast<pid_t>(process);
        if (!ended_.count(pid)) return kProcessInvalidHandle;
        // Not yet collected, so the id is still ours to signal.
        if (Poll(pid)) return kProcessOk;
        return ::kill(pid, SIGTERM) == 0 ? kProcessOk : kProcessTerminateFailed;
    }

    void Release(ProcessId process) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const pid_t pid = static_cast<pid_t>(process);
        if (!ended_.count(pid)) return;
        if (!Poll(pid)) orphans_.insert(pid);
        ended_.erase(pid);
        CollectOrphans();
    }

    int OpenDocument(const std::string& path, int /*windowState*/) override {
        // An absolute name cannot pass for an option or a URL.
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) return kDocumentNotFound;
        const std::string absolute = real;
        std::free(real);
        pid_t pid = 0;
        if (!Spawn("xdg-open", {"xdg-open", absolute}, true, &pid)) return kDocumentViewerFailed;
        const auto deadline = std::chrono::steady_clock::now() + kViewerVerdictWait;
        for (;;) {
            int status = 0;
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid)
                return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kProcessOk : kDocumentViewerFailed;
            if (r < 0 && errno != EINTR) return kDocumentViewerFailed;
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard<std::mutex> lock(mutex_);
        orphans_.insert(pid);
        return kProcessOk;
    }

private:
    static bool Spawn(const std::string& program, const std::vector<std::string>& args, bool searchPath,
                      pid_t* pid) {
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        // The child gets the standard streams only (not the serial ports or
        // the window system's connections), default signal handling and an
        // empty signal mask.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        const int error = searchPath
                              ? ::posix_spawnp(pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                              : ::posix_spawn(pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        return error == 0;
    }

    // Whether a process still known here has ended; collects it if so.
    bool Poll(pid_t pid) {
        auto it = ended_.find(pid);
        if (it == ended_.end()) return true;
        if (it->second) return true;
        for (;;) {
            int status = 0;
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == 0) return false;
            if (r < 0 && errno == EINTR) continue;
            // Collected now, or already gone (ECHILD): ended either way.
            it->second = true;
            return true;
        }
    }

    void CollectOrphans() {
        for (auto it = orphans_.begin(); it != orphans_.end();) {
            int status = 0;
            const pid_t r = ::waitpid(*it, &status, WNOHANG);
            if (r == 0 || (r < 0 && errno == EINTR))
                ++it;
            else
                it = orphans_.erase(it);
        }
    }

    std::mutex mutex_;
    std::map<pid_t, bool> ended_;  // started and still known, with whether collected
    std::set<pid_t> orphans_;      // forgotten while running, collected when they end
};

}  // namespace

ProcessBackend& PosixProcessBackend() {
    static PosixBackend backend;
    return backend;
}

}  // namespace rte
