#pragma once
// Serial ports that tell, on standard output, what the bench program does on
// the line once a stop request has come: each byte it writes ("stop: wrote
// 45") and each wait for an answer ("stop: awaited 0.400", in seconds). With
// `silent`, the boards' answers are left unread from then on, as boards gone
// silent: each wait lets its time pass and brings nothing.

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <utility>

#include "bench/link/serial_tap.h"
#include "bench/rte/termination.h"

namespace testsupport {

class StopWatchPorts : public SerialTap {
public:
    // `onAnswer` runs after each read made before the stop.
    StopWatchPorts(rte::SerialProvider& inner, bool silent, std::function<void()> onAnswer = {})
        : SerialTap(inner), silent_(silent), onAnswer_(std::move(onAnswer)) {}

protected:
    int Write(rte::SerialDevice& inner, const std::uint8_t* data, int count) override {
        for (int i = 0; rte::TerminationRequested() && i < count; ++i) std::printf("stop: wrote %02X\n", data[i]);
        std::fflush(stdout);
        return inner.Write(data, count);
    }
    int Read(rte::SerialDevice& inner, std::uint8_t* data, int max, double wait) override {
        if (!rte::TerminationRequested()) {
            const int n = inner.Read(data, max, wait);
            if (onAnswer_) onAnswer_();
            return n;
        }
        std::printf("stop: awaited %.3f\n", wait);
        std::fflush(stdout);
        if (!silent_) return inner.Read(data, max, wait);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        return 0;
    }

private:
    bool silent_;
    std::function<void()> onAnswer_;
};

}  // namespace testsupport
