#include "player/toolbox/decoding_thread.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "player/toolbox/work_steps.h"

namespace tbx {
namespace {

struct Job {
    std::function<void()> work;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
};

// The thread and its queue. Never destroyed: a job given up may still run
// while the program ends.
struct DecodingThread {
    std::mutex lock;
    std::condition_variable queued;
    std::deque<std::shared_ptr<Job>> jobs;
    pid_t owner = 0;

    void Serve() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> hold(lock);
                queued.wait(hold, [this] { return !jobs.empty(); });
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            std::exchange(job->work, nullptr)();
            std::lock_guard<std::mutex> hold(job->lock);
            job->done = true;
            job->ended.notify_all();
        }
    }
};

// The process's thread: a child forked from the program has none of its
// parent's threads, and starts its own. Null when no thread can be made.
DecodingThread* Thread() {
    static DecodingThread* thread = nullptr;
    if (thread && thread->owner == ::getpid()) return thread;
    auto* made = new DecodingThread;
    made->owner = ::getpid();
    // It takes no signal: the stop handlers run on the program's thread.
    sigset_t all, before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    bool started = true;
    try {
        std::thread([made] { made->Serve(); }).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!started) {
        delete made;
        return nullptr;
    }
    thread = made;
    return thread;
}

}  // namespace

bool RunWhileListening(std::function<void()> job) {
    DecodingThread* thread = Thread();
    if (!thread) {
        // Without a thread of its own it runs here, unheard.
        job();
        return true;
    }
    auto running = std::make_shared<Job>();
    running->work = std::move(job);
    {
        std::lock_guard<std::mutex> hold(thread->lock);
        thread->jobs.push_back(running);
    }
    thread->queued.notify_one();
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(running->lock);
            if (running->ended.wait_for(hold, std::chrono::milliseconds(kInputLookMilliseconds),
                                        [&] { return running->done; }))
                return true;
        }
        if (WorkShouldEnd()) return false;
    }
}

}  // namespace tbx
