#pragma once
// The CAN side of the simulated bench: an 82527 controller modelled register
// by register, the axis boards on one bus with it, and the ISA card that
// puts the controller's registers behind I/O ports or a memory window.
// Install the card with rte::SetRegisterProvider(&card), usually with a
// rte::FakeClock: every register access first brings the bus to the clock's
// present, so frames take their time on the wire and a poll sees them land.
//
// The boards' side of the frames is SimBoard's (sim_board.h).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bench/rte/registers.h"
#include "bench/sim/sim_board.h"

namespace sim {

// The card's crystal: bit rate crystal / 32 = 500 kbit/s.
constexpr double kCanCrystalHz = 16.0e6;

// Seconds a standard data frame holds the bus (bit stuffing left out).
double CanFrameSeconds(int dlc, double crystalHz = kCanCrystalHz);

// Controller registers and bits the model gives meaning to.
namespace can_reg {
constexpr unsigned kControl = 0x00, kStatus = 0x01, kCpuInterface = 0x02;
constexpr std::uint8_t kInit = 0x01;
constexpr std::uint8_t kTxOk = 0x08, kRxOk = 0x10, kBusOff = 0x80;
}  // namespace can_reg

class Can82527 {
public:
    Can82527() { Reset(); }
    // A hardware reset: control 0x01 (initialising), CPU interface 0x61.
    void Reset();
    std::uint8_t Read(unsigned reg) const;
    void Write(unsigned reg, std::uint8_t value);

    // The lowest valid transmit object with a request pending, or 0.
    int PendingTransmission() const;
    CanFrame FrameOf(int object) const;
    // The frame of `object` left: request and new data cleared, TXOK set.
    void TransmissionDone(int object);
    // A frame seen on the bus lands in the first object that accepts it (1
    // to 14, then 15 through its own mask); 0 when none does.
    int Deliver(const CanFrame& frame);

    void SetBusOff(bool busOff) { busOff_ = busOff; }
    bool Running() const { return !busOff_ && !(regs_[can_reg::kControl] & can_reg::kInit); }

    // A flag pair of an object's control register (0 or 1), as read: 2 set, 1 reset.
    int Pair(int object, int controlRegister, int pair) const;

private:
    bool PairSet(int object, int controlRegister, int pair) const { return Pair(object, controlRegister, pair) == 2; }
    void SetPair(int object, int controlRegister, int pair, bool set);
    std::uint16_t Identifier(int object) const;
    std::array<std::uint8_t, 256> regs_{};
    bool busOff_ = false;
};

class CanBus {
public:
    CanBus();
    ~CanBus();
    CanBus(const CanBus&) = delete;
    CanBus& operator=(const CanBus&) = delete;

    // Board `number` (1-8) on the bus (replaces one already there).
    SimBoard& AddBoard(int number, int generation = 1, const ArmParams& arm = ArmParams());
    SimBoard* Board(int number);
    Can82527& Controller() { return controller_; }

    // The board's next `count` answers carry the fault: one byte short, a
    // wrong echo, sent twice (the first is overwritten), or a data length
    // code of 12 with its 8 bytes.
    void InjectFault(int board, CanFault fault, int count = 1);
    void SetBusOff(bool busOff) { controller_.SetBusOff(busOff); }
    // The card's reset line: the controller as after power-up, its frame on
    // the wire dropped.
    void ResetController();

    // Frames that left the controller and frames the boards sent, in order.
    const std::vector<CanFrame>& HostFrames() const { return hostFrames_; }
    const std::vector<CanFrame>& BoardFrames() const { return boardFrames_; }
    void ClearFrames();
    // A long-running server keeps no record (on by default).
    void KeepFrames(bool keep) { keepFrames_ = keep; }

    // Runs the bus and the boards up to `seconds`.
    void AdvanceTo(double seconds);
    double Now() const { return now_; }

private:
    struct InFlight {
        double end;
        CanFrame frame;
        int object;  // controller object sending it, 0 for a board's frame
    };
    void StartFrames();
    void Queue(double ready, const CanFrame& frame, int object);
    void BoardsTake(const CanFrame& frame, double at);
    void Alarms(double at);

    Can82527 controller_;
    std::array<std::unique_ptr<SimBoard>, 9> boards_;
    std::vector<InFlight> wire_;
    bool controllerSending_ = false;
    double busFree_ = 0.0;
    double now_ = 0.0;
    std::vector<CanFrame> hostFrames_, boardFrames_;
    bool keepFrames_ = true;
};

// The ISA card carrying the controller, set as the program's selector says
// (0-5 and others: I/O ports, 10-13: memory window).
class SimCanCard final : public rte::RegisterProvider {
public:
    explicit SimCanCard(CanBus& bus, int selector = 0);
    void OutPort(unsigned port, std::uint8_t value) override;
    std::uint8_t InPort(unsigned port) override;
    void WriteMemory(std::uint32_t address, std::uint8_t value) override;
    std::uint8_t ReadMemory(std::uint32_t address) override;

    bool MemoryCard() const { return memory_; }
    CanBus& Bus() { return bus_; }
    std::uint32_t Base() const { return base_; }
    // Every register access, in order (reads have write false).
    struct Access {
        bool write;
        unsigned reg;
        std::uint8_t value;
        bool operator==(const Access&) const = default;
    };
    const std::vector<Access>& Accesses() const { return accesses_; }
    void ClearAccesses() { accesses_.clear(); }
    // A long-running server keeps no record (on by default); the count stays.
    void KeepAccesses(bool keep) { keepAccesses_ = keep; }
    long AccessCount() const { return accessCount_; }
    int Resets() const { return resets_; }

private:
    void Sync();
    CanBus& bus_;
    bool memory_;
    std::uint32_t base_;
    std::uint8_t index_ = 0;
    void Record(const Access& a);
    std::vector<Access> accesses_;
    bool keepAccesses_ = true;
    long accessCount_ = 0;
    int resets_ = 0;
};

// The card's address for a selector: I/O base or memory window.
bool CanSelectorIsMemory(int selector);
std::uint32_t CanSelectorBase(int selector);

}  // namespace sim
