#pragma once
// Simulated boards behind the engine's RS-232 library, in the test's own
// thread: install with rte::SetSerialProvider(&bench), usually with a
// rte::FakeClock. A write reaches the board at the clock's present instant
// and its answer is ready at once, or as late as the board's DelayNextAnswer
// says; a read with nothing to read lets the asked wait pass on the clock (up
// to a late byte's arrival), so a silent board's time-out passes instantly on
// a fake clock.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/rte/rs232.h"
#include "bench/sim/sim_board.h"

namespace sim {

class InProcessBench : public rte::SerialProvider {
public:
    InProcessBench();
    ~InProcessBench() override;
    InProcessBench(const InProcessBench&) = delete;
    InProcessBench& operator=(const InProcessBench&) = delete;

    // A board reachable at COM port `comPort` (replaces one already there).
    SimBoard& AddBoard(int comPort, int generation = 1, const ArmParams& arm = ArmParams());
    SimBoard* BoardAt(int comPort);
    const SimBoard* BoardAt(int comPort) const;

    // Unplugged, a port cannot be opened and its open devices fail their
    // Status, Write and Read; replugged, it opens again (devices opened
    // before stay dead, as a serial adapter pulled out and put back).
    void Unplug(int comPort);
    void Replug(int comPort);
    bool Plugged(int comPort) const;

    // Every byte the host wrote to a port since the last ClearWire().
    const std::vector<std::uint8_t>& Wire(int comPort) const;
    void ClearWire();
    // Bytes answered and not yet read by the host, late ones on their way
    // included.
    int PendingAnswerBytes(int comPort) const;
    // Times the port was opened, and the settings of the last opening.
    int OpenCount(int comPort) const;
    rte::SerialSettings LastSettings(int comPort) const;

    // Brings every board to an instant, or to the current clock's present
    // (which reads the clock: a fake clock moves by its step).
    void AdvanceTo(double seconds);
    void Sync();

    std::unique_ptr<rte::SerialDevice> Open(int port, const std::string& deviceName,
                                            const rte::SerialSettings& settings) override;

    struct Shared;  // state shared with the devices the bench opened

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace sim
