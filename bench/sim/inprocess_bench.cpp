#include "bench/sim/inprocess_bench.h"

#include <algorithm>
#include <deque>

#include "bench/rte/clock.h"

namespace sim {

struct InProcessBench::Shared {
    struct Port {
        std::unique_ptr<SimBoard> board;
        bool plugged = true;
        int plugGeneration = 0;  // devices of an older generation are dead
        std::vector<std::uint8_t> wire;
        std::deque<std::uint8_t> answers;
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
            p->board->Receive(data[i], rte::CurrentClock().Now(), out);
            p->answers.insert(p->answers.end(), out.begin(), out.end());
        }
        return count;
    }

    int Read(std::uint8_t* data, int max, double waitSeconds) override {
        auto* p = Live();
        if (!p) return -1;
        if (p->answers.empty()) {
            if (waitSeconds > 0) rte::CurrentClock().Sleep(waitSeconds);
            return 0;
        }
        int n = 0;
        while (n < max && !p->answers.empty()) {
            data[n++] = p->answers.front();
            p->answers.pop_front();
        }
        return n;
    }

    int Status() override { return Live() ? 0 : 1; }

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
    if (!p || !p->board || !p->plugged) return nullptr;
    // A fresh opening starts with empty queues, as the termios port flushes.
    ++p->plugGeneration;
    p->answers.clear();
    ++p->openCount;
    p->settings = settings;
    p->board->AdvanceTo(rte::CurrentClock().Now());
    return std::make_unique<InProcessDevice>(shared_, port, p->plugGeneration);
}

}  // namespace sim
