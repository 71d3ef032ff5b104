/*
 * Ends the process from a separate thread when a stop request has waited too long, after removing
 * the files noted for that case. EndProcessOnUnheardStops starts the thread, which blocks on a
 * semaphore. StopRequestCame stamps the first request's time and posts the semaphore; the thread
 * then sleeps out the rest of the limit before it acts. RemovedOnForcedEnd objects add and drop
 * entries in one list, guarded by a mutex that the thread takes as well.
 */
#include "player/toolbox/forced_end.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "player/toolbox/work_steps.h"

namespace tbx {

namespace forced_end_impl {
namespace {

struct NotedFile {
    std::uint64_t id;
    std::string path;
    dev_t device;
    ino_t inode;
};

struct NotedFiles {
    std::mutex mutex;
    std::vector<NotedFile> files;
    std::uint64_t lastId = 0;
};

// Never destroyed: the watch may end the process while exit() runs the
// destructors.
NotedFiles& Noted() {
    static NotedFiles* noted = new NotedFiles;
    return *noted;
}

std::atomic<bool> g_armed{false};
std::atomic<int> g_status{0};
// When the first request came (CLOCK_MONOTONIC); 0 for none.
std::atomic<long long> g_requestNs{0};
// The signal handler writes this atomic. A version built on a lock could deadlock if the
// interrupted thread held that lock.
static_assert(std::atomic<long long>::is_always_lock_free);
sem_t g_requestCame;

long long MonotonicNow() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// The noted file still at its path; with the lock held.
bool StillThere(const NotedFile& f) {
    struct stat st {};
    // lstat looks at a symbolic link itself, not at its target. Another file renamed over the path
    // has a different inode and so is left alone.
    return ::lstat(f.path.c_str(), &st) == 0 && st.st_dev == f.device && st.st_ino == f.inode;
}

void RemoveNotedFiles() {
    NotedFiles& noted = Noted();
    const std::lock_guard lock(noted.mutex);
    for (const NotedFile& f : noted.files)
        if (StillThere(f)) ::unlink(f.path.c_str());
}

[[noreturn]] void WatchForUnheardStop() {
    // sem_wait also fails when it is interrupted, so it is repeated until a post has really been
    // taken.
    while (::sem_wait(&g_requestCame) != 0) {
    }
    // The deadline is absolute and counts from the request, so going back to sleep after EINTR
    // adds no delay. A request at 2.7 s gives 3.1 s, split into 3 s and 100,000,000 ns.
    const long long at = g_requestNs.load() + kUnheardStopMilliseconds * 1'000'000LL;
    const timespec deadline{static_cast<time_t>(at / 1'000'000'000LL), static_cast<long>(at % 1'000'000'000LL)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
    detail::NoteStopUnheardSteps();
    // Must come before _exit, which runs no destructors and would leave the files behind.
    RemoveNotedFiles();
    ::_exit(g_status.load());
}

}  // namespace
}  // namespace forced_end_impl

using namespace forced_end_impl;

void EndProcessOnUnheardStops() {
    if (g_armed.load() || ::sem_init(&g_requestCame, 0, 0) != 0) return;
    // The watch takes no signal: the handler runs on the program's threads.
    sigset_t all, before;
    // A new thread inherits the mask of the one that starts it, so signals are blocked across the
    // start and the old mask is put back afterwards.
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    bool started = true;
    try {
        std::thread(WatchForUnheardStop).detach();
    } catch (const std::system_error&) {
        // Without a thread g_armed stays false, and StopRequestCame then does nothing.
        started = false;
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    g_armed.store(started);
}

void SetStopExitStatus(int status) { g_status.store(status); }

std::vector<std::string> FilesRemovedOnForcedEnd() {
    NotedFiles& noted = Noted();
    const std::lock_guard lock(noted.mutex);
    std::vector<std::string> paths;
    for (const NotedFile& f : noted.files)
        if (StillThere(f)) paths.push_back(f.path);
    return paths;
}

void RemovedOnForcedEnd::Note(const std::string& hostPath) {
    // Forgetting first means that a failed lstat leaves nothing noted, not the old file.
    Forget();
    struct stat st {};
    if (::lstat(hostPath.c_str(), &st) != 0) return;
    NotedFiles& noted = Noted();
    const std::lock_guard lock(noted.mutex);
    // Ids start at 1, which leaves 0 to mean that nothing is noted.
    id_ = ++noted.lastId;
    noted.files.push_back(NotedFile{id_, hostPath, st.st_dev, st.st_ino});
}

void RemovedOnForcedEnd::Forget() {
    if (id_ == 0) return;
    NotedFiles& noted = Noted();
    const std::lock_guard lock(noted.mutex);
    std::erase_if(noted.files, [this](const NotedFile& f) { return f.id == id_; });
    id_ = 0;
}

namespace detail {

void StopRequestCame() {
    if (!g_armed.load()) return;
    long long none = 0;
    // The exchange succeeds only while the time is still 0, so later requests neither move the
    // deadline nor post again.
    if (g_requestNs.compare_exchange_strong(none, MonotonicNow())) ::sem_post(&g_requestCame);
}

}  // namespace detail

}  // namespace tbx
