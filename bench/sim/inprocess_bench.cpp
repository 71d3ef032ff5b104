#include "bench/sim/inprocess_bench.h"

#include <algorithm>
#include <cerrno>
#include <deque>

#include "bench/rte/clock.h"

namespace sim {

struct InProcessBench::Shared {
    // An answer byte and the instant it reaches the host's side of the line.
    struct Timed {
        std::uint8_t byte;
        double at;
        bool late;  // held back by a fault: there only once `at` has come
    };
    struct Port {
        std::unique_ptr<SimBoard> board;
        bool plugged = true;
        int plugGeneration = 0;  // devices of an older generation are dead
        std::vector<std::uint8_t> wire;
        std::deque<Timed> answers;  // in the order they leave, so `at` never decreases
        int openCount = 0;
        rte::SerialSettings settings;
    };
    std::map<int, Port> ports;

    Port* Find(int comPort) {
        auto it = ports.find(comPort);
        return it == ports.end() ? nullptr : &it->second;
    }
};

namespace {

using Timed = InProcessBench::Shared::Timed;

// Whether an answer byte has reached the host's side. Bytes answered without
// delay are there at once; the clock is read (once) only for late ones, so a
// bench without late answers spends on the fake clock exactly what it did.
struct Arrival {
    bool read = false;
    double now = 0.0;
    bool operator()(const Timed& t) {
        if (!t.late) return true;
        if (!read) {
            now = rte::CurrentClock().Now();
            read = true;
        }
        return t.at <= now;
    }
};

class InProcessDevice final : public rte::SerialDevice {
public:
    InProcessDevice(std::weak_ptr<InProcessBench::Shared> shared, int port, int plugGeneration)
        : shared_(std::move(shared)), port_(port), plugGeneration_(plugGeneration) {}

    int Write(const std::uint8_t* data, int count) override {
        auto* p = Live();
        if (!p) return -1;
        std::vector<std::uint8_t> out;
        for (int i = 0; i < count; ++i) {
            p->wire.push_back(data[i]);
            out.clear();
            const double now = rte::CurrentClock().Now();
            double delay = 0.0;
            p->board->Receive(data[i], now, out, &delay);
            Timed t{0, now + delay, delay > 0};
            // A late answer holds back the ones after it, as on a wire.
            if (!p->answers.empty() && p->answers.back().late && p->answers.back().at > t.at) {
                t.at = p->answers.back().at;
                t.late = true;
            }
            for (std::uint8_t b : out) {
                t.byte = b;
                p->answers.push_back(t);
            }
        }
        return count;
    }

    int Read(std::uint8_t* data, int max, double waitSeconds) override {
        auto* p = Live();
        if (!p) return -1;
        Arrival arrived;
        if (p->answers.empty() || !arrived(p->answers.front())) {
            // Wait for the next byte when it comes within the wait, else the
            // whole wait passes.
            const bool inTime = !p->answers.empty() && p->answers.front().at - arrived.now <= waitSeconds;
            if (!inTime) {
                if (waitSeconds > 0) rte::CurrentClock().Sleep(waitSeconds);
                return 0;
            }
            const double due = p->answers.front().at;
            rte::CurrentClock().Sleep(due - arrived.now);
            arrived.now = std::max(rte::CurrentClock().Now(), due);
        }
        int n = 0;
        while (n < max && !p->answers.empty() && arrived(p->answers.front())) {
            data[n++] = p->answers.front().byte;
            p->answers.pop_front();
        }
        return n;
    }

    int Status() override { return Live() ? 0 : 1; }

    int DiscardInput() override {
        auto* p = Live();
        if (!p) return -1;
        // Only what has reached the port: a late answer still on its way stays.
        Arrival arrived;
        int n = 0;
        while (!p->answers.empty() && arrived(p->answers.front())) {
            p->answers.pop_front();
            ++n;
        }
        return n;
    }

private:
    InProcessBench::Shared::Port* Live() {
        auto shared = shared_.lock();
        if (!shared) return nullptr;
        auto* p = shared->Find(port_);
        if (!p || !p->board || !p->plugged || p->plugGeneration != plugGeneration_) return nullptr;
        return p;
    }

    std::weak_ptr<InProcessBench::Shared> shared_;
    int port_;
    int plugGeneration_;
};

const std::vector<std::uint8_t> kNoBytes;

}  // namespace

InProcessBench::InProcessBench() : shared_(std::make_shared<Shared>()) {}

InProcessBench::~InProcessBench() = default;

SimBoard& InProcessBench::AddBoard(int comPort, int generation, const ArmParams& arm) {
    auto& port = shared_->ports[comPort];
    port.board = std::make_unique<SimBoard>(generation, arm);
    port.answers.clear();
    ++port.plugGeneration;
    return *port.board;
}

SimBoard* InProcessBench::BoardAt(int comPort) {
    auto* p = shared_->Find(comPort);
    return p ? p->board.get() : nullptr;
}

const SimBoard* InProcessBench::BoardAt(int comPort) const {
    auto* p = shared_->Find(comPort);
    return p ? p->board.get() : nullptr;
}

void InProcessBench::Unplug(int comPort) {
    if (auto* p = shared_->Find(comPort)) {
        p->plugged = false;
        p->answers.clear();
        ++p->plugGeneration;
    }
}

void InProcessBench::Replug(int comPort) {
    if (auto* p = shared_->Find(comPort)) p->plugged = true;
}

bool InProcessBench::Plugged(int comPort) const {
    auto* p = shared_->Find(comPort);
    return p && p->board && p->plugged;
}

const std::vector<std::uint8_t>& InProcessBench::Wire(int comPort) const {
    auto* p = shared_->Find(comPort);
    return p ? p->wire : kNoBytes;
}

void InProcessBench::ClearWire() {
    for (auto& [n, p] : shared_->ports) p.wire.clear();
}

int InProcessBench::PendingAnswerBytes(int comPort) const {
    auto* p = shared_->Find(comPort);
    return p ? static_cast<int>(p->answers.size()) : 0;
}

int InProcessBench::OpenCount(int comPort) const {
    auto* p = shared_->Find(comPort);
    return p ? p->openCount : 0;
}

rte::SerialSettings InProcessBench::LastSettings(int comPort) const {
    auto* p = shared_->Find(comPort);
    return p ? p->settings : rte::SerialSettings{};
}

void InProcessBench::AdvanceTo(double seconds) {
    for (auto& [n, p] : shared_->ports) {
        if (p.board) p.board->AdvanceTo(seconds);
    }
}

void InProcessBench::Sync() { AdvanceTo(rte::CurrentClock().Now()); }

std::unique_ptr<rte::SerialDevice> InProcessBench::Open(int port, const std::string&,
                                                        const rte::SerialSettings& settings) {
    auto* p = shared_->Find(port);
    if (!p || !p->board || !p->plugged) {
        errno = ENOENT;  // nothing behind the port, as a device that is not there
        return nullptr;
    }
    // A fresh opening starts with empty queues, as the termios port flushes.
    ++p->plugGeneration;
    p->answers.clear();
    ++p->openCount;
    p->settings = settings;
    p->board->AdvanceTo(rte::CurrentClock().Now());
    return std::make_unique<InProcessDevice>(shared_, port, p->plugGeneration);
}

}  // namespace sim
