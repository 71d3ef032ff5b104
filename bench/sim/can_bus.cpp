/*
 * Carries CAN frames between a register model of the controller and up to eight boards over one
 * simulated wire. A register write through the card can raise a transmit request; StartFrames
 * copies that object's frame into wire_, and AdvanceTo lands it once its time on the bus is over.
 * Boards receive the controller's frames, and their answers and alarms queue on the same wire
 * until Deliver stores them in a matching object. Queue tracks busFree_ so frames never overlap,
 * and now_ never moves back.
 */
#include "bench/sim/can_bus.h"

#include <algorithm>

#include "bench/rte/clock.h"

namespace sim {
namespace {

constexpr int kCtrl0 = 0, kCtrl1 = 1;
// Flag pairs of control 0 and control 1.
constexpr int kMsgVal = 3, kTxIE = 2, kRxIE = 1, kIntPnd = 0;
// Positions of two-bit pairs, counted from the low end. Pair 1 has two meanings: message lost on a
// receive object, update in progress on a transmit object.
constexpr int kTxRqst = 2, kMsgLst = 1, kCpuUpd = 1, kNewDat = 0;
constexpr std::uint8_t kDirTransmit = 0x08;

unsigned ObjectReg(int object, int offset) { return static_cast<unsigned>(object * 0x10 + offset); }

}  // namespace

double CanFrameSeconds(int dlc, double crystalHz) {
    // At 16 MHz a bit lasts 2 µs, so 8 data bytes make 111 bits or 222 µs. A length code above 8
    // still carries 8 bytes.
    const int bits = 47 + 8 * std::min(dlc, 8);
    return bits * 32.0 / crystalHz;
}

bool CanSelectorIsMemory(int selector) { return selector >= 10 && selector <= 13; }

std::uint32_t CanSelectorBase(int selector) {
    static const std::uint32_t io[] = {0x280, 0x2A0, 0x2B0, 0x380, 0x3A0, 0x3B0};
    if (selector >= 0 && selector <= 5) return io[selector];
    // Windows lie 0x8000 apart: selector 10 gives 0xC0000 and 13 gives 0xD8000. Unknown selectors
    // fall through to the first I/O base.
    if (CanSelectorIsMemory(selector)) return 0xC0000 + 0x8000u * static_cast<std::uint32_t>(selector - 10);
    return 0x280;
}

// --- controller ---

void Can82527::Reset() {
    regs_.fill(0);
    regs_[can_reg::kControl] = 0x01;
    regs_[can_reg::kCpuInterface] = 0x61;
    // 0x55 is 01 in all four pairs, which reads as reset; plain zero would be neither set nor
    // reset. The init bit in control keeps Running() false until the host clears it.
    for (int k = 1; k <= 15; ++k) {
        regs_[ObjectReg(k, kCtrl0)] = 0x55;
        regs_[ObjectReg(k, kCtrl1)] = 0x55;
    }
    busOff_ = false;
}

std::uint8_t Can82527::Read(unsigned reg) const {
    reg &= 0xFF;
    if (reg == can_reg::kStatus)
        return static_cast<std::uint8_t>((regs_[reg] & 0x3F) | (busOff_ ? can_reg::kBusOff : 0));
    return regs_[reg];
}

void Can82527::Write(unsigned reg, std::uint8_t value) {
    reg &= 0xFF;
    const int object = static_cast<int>(reg >> 4), offset = static_cast<int>(reg & 0x0F);
    if (object >= 1 && object <= 15 && offset <= 1) {
        // Each pair: 01 resets the flag, 10 sets it, 11 (or 00) leaves it.
        std::uint8_t& r = regs_[reg];
        // Pairs are handled separately, so one write can change a flag without a read first: 0xFB
        // written over 0x55 sets only pair 1 and gives 0x59.
        for (int pair = 0; pair < 4; ++pair) {
            const int w = (value >> (2 * pair)) & 3;
            if (w == 1 || w == 2)
                r = static_cast<std::uint8_t>((r & ~(3 << (2 * pair))) | (w << (2 * pair)));
        }
        return;
    }
    if (reg == can_reg::kStatus) {
        regs_[reg] = value & 0x3F;  // warning and bus-off are the controller's
        return;
    }
    regs_[reg] = value;
}

int Can82527::Pair(int object, int controlRegister, int pair) const {
    return (regs_[ObjectReg(object, controlRegister)] >> (2 * pair)) & 3;
}

// Goes through Write with 11 in the other three pairs, so they keep their state. Setting pair 1
// writes 0xFB, resetting it writes 0xF7.
void Can82527::SetPair(int object, int controlRegister, int pair, bool set) {
    Write(ObjectReg(object, controlRegister),
          static_cast<std::uint8_t>(~(3 << (2 * pair)) | ((set ? 2 : 1) << (2 * pair))));
}

// The 11 bits are left-aligned over two registers: 0x24 and 0x60 give 0x123.
std::uint16_t Can82527::Identifier(int object) const {
    return static_cast<std::uint16_t>((regs_[ObjectReg(object, 2)] << 3) | (regs_[ObjectReg(object, 3)] >> 5));
}

int Can82527::PendingTransmission() const {
    if (!Running()) return 0;
    for (int k = 1; k <= 14; ++k) {
        // An object whose update flag is set is passed over, so a frame is not sent while the host
        // is still filling it in. Object 15 only receives and is not searched.
        if (PairSet(k, kCtrl0, kMsgVal) && (regs_[ObjectReg(k, 6)] & kDirTransmit) &&
            PairSet(k, kCtrl1, kTxRqst) && !PairSet(k, kCtrl1, kCpuUpd))
            return k;
    }
    return 0;
}

CanFrame Can82527::FrameOf(int object) const {
    CanFrame f;
    f.id = Identifier(object);
    f.dlc = static_cast<std::uint8_t>(regs_[ObjectReg(object, 6)] >> 4);
    for (int i = 0; i < 8; ++i) f.data[i] = regs_[ObjectReg(object, 7 + i)];
    return f;
}

void Can82527::TransmissionDone(int object) {
    SetPair(object, kCtrl1, kTxRqst, false);
    SetPair(object, kCtrl1, kNewDat, false);
    if (PairSet(object, kCtrl0, kTxIE)) SetPair(object, kCtrl0, kIntPnd, true);
    regs_[can_reg::kStatus] |= can_reg::kTxOk;
}

int Can82527::Deliver(const CanFrame& frame) {
    if (!Running()) return 0;
    // A mask bit of 1 means that identifier bit must match, so a zero mask accepts any identifier.
    // Object 15 compares only the bits set in both masks.
    const unsigned global = (regs_[6] << 3) | (regs_[7] >> 5);
    const unsigned last = (regs_[0x0C] << 3) | (regs_[0x0D] >> 5);
    auto accepts = [&](int k, unsigned mask) {
        return PairSet(k, kCtrl0, kMsgVal) && !(regs_[ObjectReg(k, 6)] & kDirTransmit) &&
               ((frame.id ^ Identifier(k)) & mask & 0x7FF) == 0;
    };
    int object = 0;
    for (int k = 1; k <= 14 && !object; ++k)
        if (accepts(k, global)) object = k;
    if (!object && accepts(15, global & last)) object = 15;
    if (!object) return 0;

    // A frame landing on unread data overwrites it and says so.
    if (PairSet(object, kCtrl1, kNewDat)) SetPair(object, kCtrl1, kMsgLst, true);
    // A shorter frame leaves the old bytes beyond its length in place; the host has to go by the
    // length code.
    for (int i = 0; i < std::min<int>(frame.dlc, 8); ++i) regs_[ObjectReg(object, 7 + i)] = frame.data[i];
    std::uint8_t& config = regs_[ObjectReg(object, 6)];
    // The length code is stored as received, even 12, while the low four bits keep the object's
    // direction.
    config = static_cast<std::uint8_t>((frame.dlc << 4) | (config & 0x0F));
    SetPair(object, kCtrl1, kNewDat, true);
    if (PairSet(object, kCtrl0, kRxIE)) SetPair(object, kCtrl0, kIntPnd, true);
    regs_[can_reg::kStatus] |= can_reg::kRxOk;
    return object;
}

// --- bus ---

CanBus::CanBus() = default;
CanBus::~CanBus() = default;

SimBoard& CanBus::AddBoard(int number, int generation, const ArmParams& arm) {
    // A number outside the array throws from at(). Replacing a board destroys the earlier one, so
    // references to it become invalid.
    boards_.at(static_cast<std::size_t>(number)) = std::make_unique<SimBoard>(generation, arm);
    // The new board starts at the bus's present, not at zero.
    boards_[number]->AdvanceTo(now_);
    return *boards_[number];
}

SimBoard* CanBus::Board(int number) {
    return number >= 1 && number <= 8 ? boards_[number].get() : nullptr;
}

void CanBus::InjectFault(int board, CanFault fault, int count) {
    if (SimBoard* b = Board(board)) b->InjectFrameFault(fault, count);
}

void CanBus::ClearFrames() {
    hostFrames_.clear();
    boardFrames_.clear();
}

void CanBus::ResetController() {
    controller_.Reset();
    // Object 0 marks frames from boards; those stay on the wire and still arrive after the reset.
    std::erase_if(wire_, [](const InFlight& f) { return f.object != 0; });
    // Without this StartFrames would wait for the end of a frame that has just been dropped, and
    // nothing more would be sent.
    controllerSending_ = false;
}

// Each frame starts no earlier than the previous one ends, so wire_ stays sorted by end time. Two
// 8-byte frames ready at 0 end at 222 and 444 µs.
void CanBus::Queue(double ready, const CanFrame& frame, int object) {
    const double start = std::max(ready, busFree_);
    busFree_ = start + CanFrameSeconds(frame.dlc);
    wire_.push_back(InFlight{busFree_, frame, object});
}

void CanBus::StartFrames() {
    // The request flag stays set until the frame has left, so without this guard each call would
    // queue the same frame again.
    if (controllerSending_) return;
    if (const int k = controller_.PendingTransmission()) {
        controllerSending_ = true;
        Queue(now_, controller_.FrameOf(k), k);
    }
}

void CanBus::BoardsTake(const CanFrame& frame, double at) {
    std::vector<CanFrame> answers;
    for (int n = 1; n <= 8; ++n)
        if (boards_[n]) boards_[n]->ReceiveFrame(n, frame, at, answers);
    for (const CanFrame& f : answers) Queue(at, f, 0);
}

void CanBus::Alarms(double at) {
    for (int n = 1; n <= 8; ++n)
        if (boards_[n])
            if (auto alarm = boards_[n]->TakeAlarmFrame(n)) Queue(at, *alarm, 0);
}

// A time in the past is raised to now_, so the call then only starts pending frames. Frames ending
// after the target stay on the wire for a later call.
void CanBus::AdvanceTo(double seconds) {
    seconds = std::max(seconds, now_);
    StartFrames();
    while (!wire_.empty() && wire_.front().end <= seconds) {
        const InFlight f = wire_.front();
        // The entry is copied and removed before it is handled, because the handlers below append
        // to wire_.
        wire_.erase(wire_.begin());
        now_ = f.end;
        if (f.object) {
            controllerSending_ = false;
            controller_.TransmissionDone(f.object);
            if (keepFrames_) hostFrames_.push_back(f.frame);
            BoardsTake(f.frame, now_);
            Alarms(now_);
        } else {
            if (keepFrames_) boardFrames_.push_back(f.frame);
            controller_.Deliver(f.frame);
        }
        // Comes after the boards have queued their answers, so those go ahead of the controller's
        // next frame.
        StartFrames();
    }
    now_ = seconds;
    for (auto& b : boards_)
        if (b) b->AdvanceTo(now_);
    // Boards have just run up to the target time and may have raised alarms on the way; these
    // queue from now and land in a later call.
    Alarms(now_);
    StartFrames();
}

// --- card ---

SimCanCard::SimCanCard(CanBus& bus, int selector)
    : bus_(bus), memory_(CanSelectorIsMemory(selector)), base_(CanSelectorBase(selector)) {}

void SimCanCard::Record(const Access& a) {
    ++accessCount_;
    if (keepAccesses_) accesses_.push_back(a);
}

void SimCanCard::Sync() { bus_.AdvanceTo(rte::CurrentClock().Now()); }

void SimCanCard::OutPort(unsigned port, std::uint8_t value) {
    if (memory_) return;
    if (port == base_) {
        index_ = value;
    } else if (port == base_ + 2) {
        // Frames due by now must land before the write, or it would act on flags that are out of
        // date.
        Sync();
        bus_.Controller().Write(index_, value);
        Record(Access{true, index_, value});
        bus_.AdvanceTo(bus_.Now());  // a transmit request goes on the wire now
    } else if (port == base_ + 6) {
        bus_.ResetController();
        ++resets_;
    }
}

std::uint8_t SimCanCard::InPort(unsigned port) {
    if (memory_) return 0xFF;
    if (port == base_) return index_;
    if (port != base_ + 2) return 0xFF;
    Sync();
    const std::uint8_t v = bus_.Controller().Read(index_);
    Record(Access{false, index_, v});
    return v;
}

void SimCanCard::WriteMemory(std::uint32_t address, std::uint8_t value) {
    if (!memory_) return;
    if (address >= base_ && address < base_ + 0x100) {
        const unsigned reg = address - base_;
        Sync();
        bus_.Controller().Write(reg, value);
        Record(Access{true, reg, value});
        bus_.AdvanceTo(bus_.Now());
    } else if (address == base_ + 0x100 && value == 0) {
        // The address just past the 256 registers is the reset line, pulled by writing zero; other
        // values there do nothing.
        bus_.ResetController();
        ++resets_;
    }
}

std::uint8_t SimCanCard::ReadMemory(std::uint32_t address) {
    if (!memory_ || address < base_ || address >= base_ + 0x100) return 0xFF;
    const unsigned reg = address - base_;
    Sync();
    const std::uint8_t v = bus_.Controller().Read(reg);
    Record(Access{false, reg, v});
    return v;
}

}  // namespace sim
