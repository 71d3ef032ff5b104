#include "player/toolbox/processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

extern char** environ;

namespace tbx {
namespace {

// How long a document waits for the opener's or the printing program's
// verdict. Some desktops keep xdg-open running as long as the viewer; that
// counts as opened.
constexpr auto kVerdictWait = std::chrono::milliseconds(1500);

// The child's exit status, -1 when it could not be collected. A thread of
// its own waits for the one child, so none is left a zombie however long it
// runs, and no other child of the program is touched.
std::future<int> CollectWhenEnded(pid_t pid) {
    auto status = std::make_shared<std::promise<int>>();
    std::future<int> verdict = status->get_future();
    std::thread([pid, status] {
        int s = 0;
        pid_t r;
        do {
            r = ::waitpid(pid, &s, 0);
        } while (r < 0 && errno == EINTR);
        status->set_value(r == pid && WIFEXITED(s) ? WEXITSTATUS(s) : -1);
    }).detach();
    return verdict;
}

// Starts `program` (a path, or a name looked up on PATH when `searchPath`)
// with the argument vector; 0 when it failed.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
            bool searchPath) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The child gets the standard streams only (not the window system's
    // connections or the player's open files), default signal handling and
    // an empty signal mask.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int error = searchPath
                          ? ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                          : ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Hands the document to `helper` (found on PATH) and waits a moment for its
// verdict: an exit status of 0, or still running when the wait ends.
bool HandDocumentTo(const char* helper, const std::string& path) {
    // An absolute name cannot pass for an option or an address.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return false;
    const std::string absolute = real;
    std::free(real);
    const pid_t pid = Spawn(helper, {helper, absolute}, {}, true);
    if (pid == 0) return false;
    std::future<int> verdict = CollectWhenEnded(pid);
    if (verdict.wait_for(kVerdictWait) != std::future_status::ready) return true;
    return verdict.get() == 0;
}

class PosixBackend final : public ProcessBackend {
public:
    bool StartProgram(const std::vector<std::string>& argv, const std::string& folder) override {
        if (argv.empty() || argv.front().empty()) return false;
        const std::string& program = argv.front();
        if (!IsProgramFile(program)) return false;
        if (!folder.empty() && !IsFolder(folder)) return false;
        // The child changes folder before it starts the program, so a
        // relative name would name another file there.
        char* real = ::realpath(program.c_str(), nullptr);
        if (!real) return false;
        const std::string path = real;
        std::free(real);
        const pid_t pid = Spawn(path, argv, folder, false);
        if (pid == 0) return false;
        CollectWhenEnded(pid);
        return true;
    }
    bool OpenDocument(const std::string& path) override { return HandDocumentTo("xdg-open", path); }
    bool PrintDocument(const std::string& path) override { return HandDocumentTo("lp", path); }
};

ProcessBackend* g_backend = nullptr;

}  // namespace

bool IsProgramFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

ProcessBackend& PosixProcesses() {
    static PosixBackend backend;
    return backend;
}

ProcessBackend& Processes() { return g_backend ? *g_backend : PosixProcesses(); }

void SetProcessBackend(ProcessBackend* backend) { g_backend = backend; }

}  // namespace tbx
