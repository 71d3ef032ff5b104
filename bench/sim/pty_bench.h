#pragma once
// Simulated boards served on pseudo-terminals, so that a program opening a
// real serial device talks to them. A background thread runs the boards on
// the real clock. The server keeps each slave side open itself, so the
// master never sees a hang-up between host sessions. Paced, a byte received
// counts only once its 19200-baud byte time has passed and answer bytes leave
// one byte time apart, as on the real line. A board's late answer
// (SimBoard::DelayNextAnswer) leaves that much later, the answers after it
// behind it.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/sim/sim_board.h"

namespace sim {

// 10 bits a byte at 19200 baud.
constexpr double kByteTime = 10.0 / 19200.0;

class PtyBench {
public:
    explicit PtyBench(bool paced = false);
    ~PtyBench();  // stops and closes everything
    PtyBench(const PtyBench&) = delete;
    PtyBench& operator=(const PtyBench&) = delete;

    // A board served at COM port `comPort` on a new pseudo-terminal; false
    // when no pseudo-terminal could be made. Allowed before and after Start.
    bool AddBoard(int comPort, int generation = 1, const ArmParams& arm = ArmParams());
    std::vector<int> Ports() const;
    // The slave device the host opens ("/dev/pts/N"); empty while unplugged.
    std::string DeviceName(int comPort) const;

    bool Start();
    void Stop();
    bool Running() const;
    void SetPaced(bool paced);
    bool Paced() const;

    // Unplug closes the port's pseudo-terminal: the host's open port hangs
    // up and the device name disappears. Replug makes a new one (its name may
    // differ); false when that fails.
    void Unplug(int comPort);
    bool Replug(int comPort);

    // Seconds on the bench's clock (its start is 0).
    double Now() const;

    // Runs `f` on a board brought up to now, under the bench's lock: state
    // queries, faults, arm settings. Returns false when there is no such board.
    bool WithBoard(int comPort, const std::function<void(SimBoard&)>& f);
    // Every byte the host wrote to a port so far, and forgetting them.
    std::vector<std::uint8_t> Wire(int comPort) const;
    void ClearWire();

private:
    struct Port;
    void Serve();
    void Pump(double now);
    double NextDeadline(double now) const;
    bool OpenPty(Port& port);
    static void ClosePty(Port& port);
    void Wake();

    mutable std::mutex mutex_;
    std::map<int, std::unique_ptr<Port>> ports_;
    bool paced_;
    bool stop_ = false;
    std::thread thread_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::uint64_t turns_ = 0;  // serving turns completed
    std::condition_variable turned_;
    double origin_;
};

}  // namespace sim
