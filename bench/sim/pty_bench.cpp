/*
 * Carries bytes between programs that open a pseudo-terminal and the simulated boards behind it,
 * with one background thread doing the work. The thread sleeps in Serve until a master has input,
 * a queued byte falls due or a wake byte arrives; Pump then feeds the boards and sends their
 * answers. The two queues of a Port hold bytes stamped with the instant they count, which is how
 * pacing and late answers are made. mutex_ guards the ports and is released while the thread
 * sleeps, so public calls get in between turns and wake it when its poll list must change.
 */
#include "bench/sim/pty_bench.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <deque>

namespace sim {
namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Longest sleep of the serving thread: the boards keep up with time at least
// this often even when nobody talks to them.
constexpr double kIdleStep = 0.01;

// A byte and the instant, on the bench's clock, from which it counts as arrived or may leave.
struct Timed {
    std::uint8_t byte;
    double at;
};

}  // namespace

// The board and its wire record outlive an unplugging; only the pseudo-terminal and the queued
// bytes go with it. A master of -1 marks the port as unplugged.
struct PtyBench::Port {
    std::unique_ptr<SimBoard> board;
    int master = -1;
    int slave = -1;
    std::string name;
    std::deque<Timed> received;  // bytes on their way in (paced)
    double lastReceived = 0.0;
    std::deque<Timed> answers;   // bytes on their way out
    double lastAnswer = 0.0;
    std::vector<std::uint8_t> wire;
};

PtyBench::PtyBench(bool paced) : paced_(paced), origin_(SteadySeconds()) {}

PtyBench::~PtyBench() {
    Stop();
    // Stop has joined the serving thread by now, so no poll is still using the descriptors closed
    // here.
    std::lock_guard lock(mutex_);
    for (auto& [n, p] : ports_) ClosePty(*p);
}

double PtyBench::Now() const { return SteadySeconds() - origin_; }

bool PtyBench::OpenPty(Port& port) {
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return false;
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    // Programs the bench starts must not hold the line open behind its back.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    port.master = master;
    port.slave = slave;
    port.name = name;
    return true;
}

// Harmless on a port already closed, since the descriptors are then -1. Callers hold mutex_, or
// the thread could read from a descriptor just closed.
void PtyBench::ClosePty(Port& port) {
    if (port.master >= 0) ::close(port.master);
    if (port.slave >= 0) ::close(port.slave);
    port.master = port.slave = -1;
    port.name.clear();
    port.received.clear();
    port.answers.clear();
    port.lastReceived = port.lastAnswer = 0.0;  // a late answer dies with its line
}

bool PtyBench::AddBoard(int comPort, int generation, const ArmParams& arm) {
    auto port = std::make_unique<Port>();
    if (!OpenPty(*port)) return false;
    port->board = std::make_unique<SimBoard>(generation, arm);
    std::lock_guard lock(mutex_);
    // The first AdvanceTo only sets the board's time origin, so its servo periods count from this
    // instant and not from the bench's start.
    port->board->AdvanceTo(Now());
    if (auto it = ports_.find(comPort); it != ports_.end()) ClosePty(*it->second);
    ports_[comPort] = std::move(port);
    Wake();
    return true;
}

std::vector<int> PtyBench::Ports() const {
    std::lock_guard lock(mutex_);
    std::vector<int> out;
    for (const auto& [n, p] : ports_) out.push_back(n);
    return out;
}

std::string PtyBench::DeviceName(int comPort) const {
    std::lock_guard lock(mutex_);
    auto it = ports_.find(comPort);
    return it == ports_.end() ? std::string() : it->second->name;
}

bool PtyBench::Start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return true;
    int fds[2];
    // Non-blocking on both ends: Wake must not block while holding the lock, and Serve drains the
    // pipe until a read finds nothing.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void PtyBench::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        stop_ = true;
        turned_.notify_all();
        // The lock has to be released before the join, because Serve needs it to see stop_ and
        // return.
        Wake();
    }
    thread_.join();
    std::lock_guard lock(mutex_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
    wakeRead_ = wakeWrite_ = -1;
}

bool PtyBench::Running() const {
    std::lock_guard lock(mutex_);
    return thread_.joinable() && !stop_;
}

void PtyBench::SetPaced(bool paced) {
    std::lock_guard lock(mutex_);
    paced_ = paced;
}

bool PtyBench::Paced() const {
    std::lock_guard lock(mutex_);
    return paced_;
}

void PtyBench::Unplug(int comPort) {
    std::unique_lock lock(mutex_);
    if (auto it = ports_.find(comPort); it != ports_.end()) ClosePty(*it->second);
    // Taken under the same lock as the closing, so any turn counted after this has finished the
    // poll that held the old descriptor.
    const std::uint64_t seen = turns_;
    Wake();
    // The serving thread, blocked in ppoll, still holds the closed master:
    // the host's side hangs up only once that turn is over.
    if (thread_.joinable()) turned_.wait(lock, [&] { return turns_ > seen || stop_; });
}

bool PtyBench::Replug(int comPort) {
    std::lock_guard lock(mutex_);
    auto it = ports_.find(comPort);
    if (it == ports_.end()) return false;
    // A port still plugged keeps its pseudo-terminal and its name.
    if (it->second->master >= 0) return true;
    const bool ok = OpenPty(*it->second);
    Wake();
    return ok;
}

// The lock is not recursive: f must not call back into a method that takes it, such as Wire or
// DeviceName. Now() takes none.
bool PtyBench::WithBoard(int comPort, const std::function<void(SimBoard&)>& f) {
    std::lock_guard lock(mutex_);
    auto it = ports_.find(comPort);
    if (it == ports_.end()) return false;
    it->second->board->AdvanceTo(std::max(Now(), it->second->board->Now()));
    f(*it->second->board);
    return true;
}

std::vector<std::uint8_t> PtyBench::Wire(int comPort) const {
    std::lock_guard lock(mutex_);
    auto it = ports_.find(comPort);
    return it == ports_.end() ? std::vector<std::uint8_t>() : it->second->wire;
}

void PtyBench::ClearWire() {
    std::lock_guard lock(mutex_);
    for (auto& [n, p] : ports_) p->wire.clear();
}

// Does nothing before Start or after Stop. A failed write on a full pipe is no loss, as the bytes
// already in it wake the thread.
void PtyBench::Wake() {
    if (wakeWrite_ >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &c, 1);
    }
}

// Looking at the fronts is enough, because Pump stops at the first byte of a queue that is not yet
// due.
double PtyBench::NextDeadline(double now) const {
    double next = now + kIdleStep;
    for (const auto& [n, p] : ports_) {
        if (!p->received.empty()) next = std::min(next, p->received.front().at);
        if (!p->answers.empty()) next = std::min(next, p->answers.front().at);
    }
    return next;
}

void PtyBench::Pump(double now) {
    for (auto& [n, pp] : ports_) {
        Port& p = *pp;
        // An unplugged board gets no time here; it catches up at the next WithBoard or in the
        // first turn after Replug, within the limit set in AdvanceTo.
        if (p.master < 0) continue;
        // Take what the host wrote.
        std::uint8_t buf[256];
        // The master is non-blocking, so the loop ends once the host's bytes are used up.
        for (;;) {
            const ssize_t got = ::read(p.master, buf, sizeof buf);
            if (got <= 0) break;
            for (ssize_t i = 0; i < got; ++i) {
                p.wire.push_back(buf[i]);
                double at = now;
                // Bytes read together are spread out behind one another: three read at 1.0 s with
                // the line idle count at about 1.00052, 1.00104 and 1.00156 s.
                if (paced_) at = std::max(now, p.lastReceived) + kByteTime;
                p.lastReceived = at;
                p.received.push_back({buf[i], at});
            }
        }
        // Bytes whose time has come reach the board, and its answers leave.
        std::vector<std::uint8_t> out;
        while (!p.received.empty() && p.received.front().at <= now) {
            const Timed in = p.received.front();
            p.received.pop_front();
            out.clear();
            double delay = 0.0;
            // WithBoard may already have taken the board past this byte's instant, and a board's
            // time does not run backwards.
            p.board->Receive(in.byte, std::max(in.at, p.board->Now()), out, &delay);
            // Answers leave in order: one given while a late one waits goes after it.
            const double start = in.at + delay;
            for (std::uint8_t b : out) {
                // Measured from the byte's own due instant, not from this turn, so a thread that
                // wakes late adds no drift to the answers.
                const double at = std::max(start, p.lastAnswer) + (paced_ ? kByteTime : 0.0);
                p.lastAnswer = at;
                p.answers.push_back({b, at});
            }
        }
        p.board->AdvanceTo(std::max(now, p.board->Now()));
        while (!p.answers.empty() && p.answers.front().at <= now) {
            const std::uint8_t b = p.answers.front().byte;
            // Nobody reading and the line full: the byte is lost, as on a wire.
            [[maybe_unused]] ssize_t n = ::write(p.master, &b, 1);
            p.answers.pop_front();
        }
    }
}

void PtyBench::Serve() {
    std::vector<pollfd> fds;
    for (;;) {
        double wait;
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            fds.clear();
            fds.push_back({wakeRead_, POLLIN, 0});
            for (const auto& [n, p] : ports_) {
                if (p->master >= 0) fds.push_back({p->master, POLLIN, 0});
            }
            const double now = Now();
            // Never negative: a byte already overdue gives a wait of 0, and the poll returns at
            // once.
            wait = std::clamp(NextDeadline(now) - now, 0.0, kIdleStep);
        }
        // The wait is at most 0.01 s, so the seconds are 0 and the rest goes in nanoseconds:
        // 0.00052 s gives about 520000.
        timespec ts{static_cast<time_t>(wait), static_cast<long>(std::fmod(wait, 1.0) * 1e9)};
        ::ppoll(fds.data(), fds.size(), &ts, nullptr);
        std::lock_guard lock(mutex_);
        // Counted once the poll is over, whatever ended it; Unplug waits for this.
        ++turns_;
        turned_.notify_all();
        if (stop_) return;
        char drain[64];
        while (::read(wakeRead_, drain, sizeof drain) > 0) {
        }
        Pump(Now());
    }
}

}  // namespace sim
