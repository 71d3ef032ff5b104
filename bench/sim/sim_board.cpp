/*
 * Simulates one axis board: an interpreter of byte orders on top of a position loop that runs in
 * fixed servo periods. Time moves only through AdvanceTo, which runs Tick for the periods gone by,
 * up to a limit; Receive advances first, so an order meets the arm as it is at that instant.
 * Execute changes ramps, set-point, gains and flags, and the next Tick turns them into a motor
 * voltage. Set-points are kept in 1/4096 point, positions in whole points. An error letter in
 * error_ disables the motor and stands in for the normal status until order G.
 */
#include "bench/sim/sim_board.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sim {
namespace {

// The position loop's scaling: command = (KP·e + KD·Δe·kDerivativeGain) /
// kProportionalDivisor + KI·Σe / kIntegralDivisor, with e in points, Σe
// summed every servo period and Δe taken over `servo parameter 1` periods.
constexpr int kProportionalDivisor = 512;
constexpr int kDerivativeGain = 16;
constexpr int kIntegralDivisor = 8192;
constexpr int kMaxCommand = 255;
// Feed-forward while a ramp runs, so that the arm follows the planned motion
// closely: command += speed / kFeedForwardDivisor + acceleration /
// kAccelFeedForwardDivisor (board units).
constexpr int kFeedForwardDivisor = 400;
constexpr int kAccelFeedForwardDivisor = 14;

constexpr double kMilliampsPerStep = 12.21;

// Floor division of set-points in 1/4096 point, halves upward.
std::int64_t NearestPoint(std::int64_t fine) {
    // Division truncates towards zero, so a negative value with a remainder needs one less. 6144
    // (1.5 points) gives 2, -6144 (-1.5) gives -1, and -6145 gives -2.
    std::int64_t q = (fine + 2048) / 4096;
    if ((fine + 2048) % 4096 != 0 && fine + 2048 < 0) --q;
    return q;
}

// The board's registers are 16 bits wide: larger values go out wrapped.
void PutLe16(std::vector<std::uint8_t>& v, std::int64_t value) {
    // Low byte first, negatives in two's complement: 70000 wraps to 4464 and goes out as 70 11, -1
    // as FF FF.
    v.push_back(static_cast<std::uint8_t>(value & 0xFF));
    v.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

// Receive relies on this count to know when an order is complete, so it must match the bytes
// Execute reads. A takes one byte more on generation 1, whose speed has 32 bits instead of 24. An
// unknown letter gives -1.
int OrderParamCount(int letter, int generation) {
    switch (letter) {
        case 'A': return generation == 0 ? 7 : 8;
        case 'D': return 2;
        case 'E': return 1;
        case 'H': return 7;
        case 'I': return 7;
        case 'Q': case 'R': case 'V': case 'Y': return 1;
        case 'B': case 'C': case 'F': case 'G': case 'J': case 'K': case 'L': case 'M': case 'N':
        case 'O': case 'P': case 'S': case 'T': case 'U': case 'W': case 'X': case 'Z':
            return 0;
        default: return -1;
    }
}

// Counts the data bytes only, without the status byte that closes an answer. It must agree with
// what Execute pushes: B on generation 0 sends a sign byte, the magnitude and two 16-bit values,
// hence 6.
int OrderAnswerLength(int letter, int generation) {
    switch (letter) {
        case 'B': return generation == 0 ? 6 : 5;
        case 'C': case 'E': case 'V': case 'Z': return 2;
        case 'F': case 'U': case 'W': return 1;
        case 'S': return generation == 0 ? 2 : 1;
        case 'T': return 3;
        default: return OrderParamCount(letter, generation) < 0 ? -1 : 0;
    }
}

// Zero current reads 2048; 1000 mA is 81.9 steps more and gives 2130.
int CurrentRawGen0(double milliamps) {
    return static_cast<int>(std::floor(2048.0 + milliamps / kMilliampsPerStep + 0.5));
}

// Steps of 100 mA in a signed byte: 1250 mA gives 13, -1250 mA gives -12 as halves round upward,
// and 20000 mA stays at 127.
int CurrentByteGen1(double milliamps) {
    const double steps = std::floor(milliamps / 100.0 + 0.5);
    return static_cast<int>(std::clamp(steps, -128.0, 127.0));
}

int AnalogCurrentRaw(double milliamps) {
    return static_cast<int>(std::clamp(std::floor(2050.0 + milliamps / 2.2 + 0.5), 0.0, 4095.0));
}

// Standstill reads 2077, and 15.5 rad/s adds 100 steps. Clamped to the 12-bit range, so fast
// reverse motion reads 0.
int AnalogMotorSpeedRaw(double radPerSecond) {
    return static_cast<int>(std::clamp(std::floor(2077.0 + radPerSecond / 0.155 + 0.5), 0.0, 4095.0));
}

// Any generation other than 0 behaves as 1. The set-point starts on the arm, so the first position
// error is zero.
SimBoard::SimBoard(int generation, const ArmParams& arm) : generation_(generation == 0 ? 0 : 1), arm_(arm) {
    position_ = MeasurePosition();
    previousPosition_ = position_;
    setPoint_ = position_ * 4096;
}

// ---------------------------------------------------------------- time

void SimBoard::AdvanceTo(double seconds) {
    // The first call only fixes the origin; no servo period runs before it.
    if (!started_) {
        started_ = true;
        origin_ = seconds;
        now_ = seconds;
        return;
    }
    if (seconds <= now_) return;
    // Bounds the periods simulated in one call, so a long gap costs a limited amount of work.
    const std::int64_t limit = periods_ + static_cast<std::int64_t>(kMaxCatchUp / kServoPeriod);
    for (;;) {
        // Computed from the period count rather than by adding up steps, so rounding does not
        // build up. A part period left over is run by a later call.
        const double next = origin_ + static_cast<double>(periods_ + 1) * kServoPeriod;
        if (next > seconds) break;
        if (periods_ >= limit) {
            // Beyond the catch-up limit the board skips ahead with the arm still.
            periods_ = static_cast<std::int64_t>(std::floor((seconds - origin_) / kServoPeriod));
            break;
        }
        ++periods_;
        Tick();
    }
    now_ = seconds;
}

// ---------------------------------------------------------------- faults

void SimBoard::SetSilent(bool silent) {
    silent_ = silent;
    // A half-received order is forgotten, so the first byte after the silence starts a new one.
    order_.clear();
}

// A positive count replaces the status of that many answers, a negative one that of every answer
// until the next call, and 0 ends it. The data bytes are left as they are.
void SimBoard::InjectStatus(std::uint8_t byte, int count) {
    injectedStatus_ = byte;
    injectedCount_ = count;
}

// Used up by the next completed order. The board still carries that order out at once; only the
// delivery of its answer is late.
void SimBoard::DelayNextAnswer(double seconds) { nextAnswerDelay_ = seconds > 0 ? seconds : 0.0; }

void SimBoard::RaiseError(char letter) { Raise(letter); }

void SimBoard::SetSupplyPresent(bool present) { supply_ = present; }

// The code raises b for an unknown order, j for a full ramp queue, i for missing supply, g for an
// arm too far behind its ramp, and e or f for the lower or upper limit.
void SimBoard::Raise(char letter) {
    if (error_ != 0) return;  // the first error stays until "G"
    error_ = letter;
    ClearRamps();
    openLoopCommand_ = 0;
    command_ = 0;
}

// ---------------------------------------------------------------- state

int SimBoard::SetPoint() const { return static_cast<int>(NearestPoint(setPoint_)); }

// Bit 0x20 selects the encoder and wins over 0x08, which selects the coarse analogue reading: mode
// 0x28 gives 2. Positions, windows and tolerances are in the units of the chosen sensor.
int SimBoard::SensorType() const {
    if (mode_ & 0x20) return 2;
    if (mode_ & 0x08) return 0;
    return 1;
}

// A raw limit of 2048 means no current; 2458 is 410 steps above it, about 5.006 A.
double SimBoard::CurrentLimitAmps() const { return (currentLimitRaw_ - 2048) * kMilliampsPerStep / 1000.0; }

std::int64_t SimBoard::EncoderCount() const { return arm_.EncoderCounts() - encoderZero_; }

int SimBoard::DigitalInputs() const { return (arm_.LowSwitch() ? 1 : 0) | (arm_.HighSwitch() ? 2 : 0); }

// In 1/4096 point per servo period, the unit of a ramp's speed: an arm moving one point a period
// gives 4096.
double SimBoard::MeasuredSpeedFine() const {
    const double perRadian = SensorType() == 2 ? arm_.Params().encoderCountsPerRadian : arm_.Params().pointsPerRadian;
    return arm_.ArmSpeed() * perRadian * kServoPeriod * 4096.0;
}

int SimBoard::AnalogChannel(int channel) const {
    switch (channel) {
        case 0: return arm_.SensorReading();
        case 6: return AnalogCurrentRaw(MotorCurrentMilliamps());
        case 7: return AnalogMotorSpeedRaw(arm_.MotorSpeed());
        default: return channel >= 1 && channel <= 5 ? 2048 : 0;  // unwired inputs
    }
}

std::uint8_t SimBoard::StatusByte() const {
    std::uint8_t s = 0;
    // The first three bits exclude one another: waiting ramps hide the last one, and rest is
    // reported only with no ramp left. An idle axis outside its tolerance sets none of them.
    if (!queue_.empty()) {
        s |= kStatusRampsToRun;
    } else if (current_) {
        s |= kStatusLastRamp;
    } else if (std::llabs(NearestPoint(setPoint_) - position_) <= tolerance8_) {
        s |= kStatusAtRest;
    }
    if (supply_) s |= kStatusSupply;
    return s;
}

std::int64_t SimBoard::Reading() const {
    switch (SensorType()) {
        // Clearing the two low bits leaves steps of 4: 1234 reads 1232.
        case 0: return arm_.SensorReading() & ~3;
        case 2: return position_;
        default: return arm_.SensorReading();
    }
}

std::int64_t SimBoard::MeasurePosition() const {
    switch (SensorType()) {
        case 0: return arm_.SensorPoints() & ~3;  // 10 bits on the 0-4095 scale
        case 2: return EncoderCount();
        default: return arm_.SensorPoints();
    }
}

// ---------------------------------------------------------------- serial line

void SimBoard::Receive(std::uint8_t byte, double seconds, std::vector<std::uint8_t>& out,
                       double* answerDelay) {
    if (answerDelay) *answerDelay = 0.0;
    // Time goes on even for a silent board, so its arm keeps moving while the line is dead.
    AdvanceTo(seconds);
    if (silent_) return;
    // Too long a gap inside an order drops what came before it, and this byte is taken as a new
    // order letter.
    if (!order_.empty() && seconds - lastByteAt_ > kOrderByteTimeout) order_.clear();
    lastByteAt_ = seconds;
    order_.push_back(byte);
    if (order_.size() == 1) {
        orderParams_ = OrderParamCount(byte, generation_);
        if (orderParams_ < 0) orderParams_ = 0;  // unknown: answered at once
    }
    // The letter and its parameters must all be in: D runs at its third byte, and the bytes before
    // it get no answer.
    if (static_cast<int>(order_.size()) < 1 + orderParams_) return;
    Execute(out);
    order_.clear();
    // Every order is answered, at least by its status byte.
    if (answerDelay) *answerDelay = nextAnswerDelay_;
    nextAnswerDelay_ = 0.0;
}

void SimBoard::Answer(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& data, std::uint8_t status) {
    out.insert(out.end(), data.begin(), data.end());
    if (injectedCount_ != 0) {
        status = injectedStatus_;
        if (injectedCount_ > 0) --injectedCount_;
    }
    out.push_back(status);
}

// Needs a complete order in order_. The status is chosen after the order has run, so an order that
// raises an error reports it in its own answer, and one refused in error answers with the standing
// letter.
void SimBoard::Execute(std::vector<std::uint8_t>& out) {
    const std::uint8_t letter = order_[0];
    const std::uint8_t* p = order_.data() + 1;
    std::vector<std::uint8_t> data;
    // Orders that move the set-point or drive the motor are refused while the
    // board is in error; settings and questions are still taken.
    const bool inError = error_ != 0;

    if (OrderParamCount(letter, generation_) < 0) {
        Raise('b');
        Answer(out, data, static_cast<std::uint8_t>(error_));
        return;
    }

    switch (letter) {
        case 'A': {
            Ramp r;
            // Parameters come high byte first, unlike the answers: 01 F4 is 500 periods.
            r.periods = static_cast<std::uint16_t>((p[0] << 8) | p[1]);
            r.acceleration = static_cast<std::int16_t>((p[2] << 8) | p[3]);
            if (generation_ == 0) {
                std::int32_t v = (p[4] << 16) | (p[5] << 8) | p[6];
                // Extends the sign of the 24-bit speed: FF F0 00 becomes -4096, one point a period
                // downward.
                if (v & 0x800000) v -= 0x1000000;
                r.speed = v;
            } else {
                r.speed = static_cast<std::int32_t>((static_cast<std::uint32_t>(p[4]) << 24) |
                                                    (static_cast<std::uint32_t>(p[5]) << 16) |
                                                    (static_cast<std::uint32_t>(p[6]) << 8) | p[7]);
            }
            if (!inError) {
                // The running ramp has left the queue but still counts towards the limit.
                const int held = static_cast<int>(queue_.size()) + (current_ ? 1 : 0);
                if (held >= kRampQueueLimit) {
                    Raise('j');
                } else {
                    ++rampsReceived_;
                    QueueRamp(r);
                }
            }
            break;
        }
        case 'B': {
            const int magnitude = std::abs(command_);
            // Generation 0 sends the sign apart; generation 1 sends only the magnitude, which fits
            // a byte because commands stay within 255.
            if (generation_ == 0) data.push_back(command_ < 0 ? 1 : 0);
            data.push_back(static_cast<std::uint8_t>(magnitude));
            PutLe16(data, NearestPoint(setPoint_));
            PutLe16(data, Reading());
            break;
        }
        case 'C': PutLe16(data, Reading()); break;
        case 'D':
            if (!inError) {
                ClearRamps();
                // A jump without a ramp: FF 9C sets point -100. The integral is kept.
                setPoint_ = static_cast<std::int64_t>(static_cast<std::int16_t>((p[0] << 8) | p[1])) * 4096;
            }
            break;
        case 'E': {
            // Stop: the ramps are dropped and the axis holds; with a non-zero
            // flag it holds where the arm is, otherwise where the ramps left
            // the set-point. An axis already at rest within its tolerance
            // has nothing to stop: it keeps its set-point, and the error the
            // arm's weight leaves stays for the integral to act on.
            const bool auRepos = queue_.empty() && !current_ &&
                                 std::llabs(NearestPoint(setPoint_) - position_) <= tolerance8_;
            ClearRamps();
            if (p[0] != 0 && LoopActive() && !auRepos) setPoint_ = position_ * 4096;
            // A ramp cut short can leave a fraction of a point; rounding it makes the answer equal
            // the set-point really held.
            setPoint_ = NearestPoint(setPoint_) * 4096;
            PutLe16(data, NearestPoint(setPoint_));
            break;
        }
        case 'F': data.push_back(StatusByte()); break;
        case 'G':
            if (error_ != 0) {
                error_ = 0;
                // The motor was off while in error and the arm may have moved, so holding the old
                // set-point would make it jump.
                HoldAtPosition();
            }
            break;
        case 'H':
            std::copy(p, p + 7, lastH_.begin());
            param1_ = p[0];
            kp_ = p[1];
            ki_ = p[2];
            kd_ = p[3];
            tolerance8_ = p[4];
            tolerance16_ = (p[5] << 8) | p[6];
            // The integral and past errors were gathered under the old gains and would give a kick
            // under the new ones.
            ResetPid();
            break;
        case 'I': {
            std::copy(p, p + 7, lastI_.begin());
            const int before = SensorType();
            mode_ = p[0];
            currentLimitRaw_ = (p[1] << 8) | p[2];
            upperWindow_ = (p[3] << 8) | p[4];
            lowerWindow_ = (p[5] << 8) | p[6];
            // A new sensor counts in other units, so the old position and set-point would look
            // like a large error. Both are taken afresh from the arm.
            if (SensorType() != before) {
                position_ = previousPosition_ = MeasurePosition();
                HoldAtPosition();
            }
            break;
        }
        case 'J':
            if (!supply_) {
                Raise('i');
            } else if (!powered_) {
                powered_ = true;
                HoldAtPosition();
            }
            break;
        case 'K': powered_ = false; break;
        case 'L': limitsEnabled_ = true; break;
        case 'M': limitsEnabled_ = false; break;
        case 'N': {
            const std::int64_t count = EncoderCount();
            encoderZero_ = arm_.EncoderCounts();
            if (SensorType() == 2) {
                // The counter restarts at 0 under a held set-point: no jump.
                setPoint_ -= count * 4096;
                position_ = previousPosition_ = MeasurePosition();
            }
            break;
        }
        case 'O':
            // Closing the loop holds where the arm is, so that it never
            // jumps; a loop already closed goes on holding its set-point.
            if (!loopClosed_) {
                loopClosed_ = true;
                HoldAtPosition();
            }
            break;
        case 'P':
            loopClosed_ = false;
            // The open loop starts without drive; a Q or R sent while the loop was closed does not
            // carry over.
            openLoopCommand_ = 0;
            ClearRamps();
            HoldAtPosition();
            break;
        case 'Q':
            if (!inError) openLoopCommand_ = p[0];
            break;
        case 'R':
            if (!inError) openLoopCommand_ = -static_cast<int>(p[0]);
            break;
        case 'S':
            if (generation_ == 0) {
                PutLe16(data, CurrentRawGen0(MotorCurrentMilliamps()));
            } else {
                data.push_back(static_cast<std::uint8_t>(CurrentByteGen1(MotorCurrentMilliamps()) & 0xFF));
            }
            break;
        case 'T': {
            // Clamped to 24 signed bits so that the sign survives in three bytes: -4096 goes out
            // as 00 F0 FF.
            const double v = std::clamp(std::trunc(MeasuredSpeedFine()), -8388608.0, 8388607.0);
            const std::int32_t s = static_cast<std::int32_t>(v);
            data.push_back(static_cast<std::uint8_t>(s & 0xFF));
            data.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
            data.push_back(static_cast<std::uint8_t>((s >> 16) & 0xFF));
            break;
        }
        case 'U': data.push_back(static_cast<std::uint8_t>(DigitalInputs())); break;
        case 'V': PutLe16(data, AnalogChannel(p[0])); break;
        case 'W': data.push_back('U'); break;
        case 'X':
            // Ignored while a ramp runs or with nothing queued. The running_ flag then makes
            // FinishRamp chain the following ramps on generation 0.
            if (!inError && !current_ && !queue_.empty()) {
                running_ = true;
                StartNextRamp();
            }
            break;
        case 'Y': kv_ = p[0]; break;
        case 'Z': PutLe16(data, EncoderCount()); break;
        default: break;
    }
    Answer(out, data, error_ != 0 ? static_cast<std::uint8_t>(error_) : 'p');
}

// ---------------------------------------------------------------- ramps

void SimBoard::QueueRamp(const Ramp& ramp) {
    queue_.push_back(ramp);
    // Generation 1 starts a ramp as soon as it is idle; generation 0 waits
    // for "X" unless a run is already going.
    if (!current_ && generation_ == 1) StartNextRamp();
}

// The queue must not be empty; callers check that first. The ramp sets its own starting speed,
// whatever speed the one before it ended with.
void SimBoard::StartNextRamp() {
    current_ = queue_.front();
    queue_.pop_front();
    currentDone_ = 0;
    speed_ = current_->speed;
}

void SimBoard::FinishRamp() {
    // Each ramp ends on a whole point, as the planner counts it.
    setPoint_ = NearestPoint(setPoint_) * 4096;
    current_.reset();
    speed_ = 0;
    if (!queue_.empty() && (generation_ == 1 || running_)) {
        StartNextRamp();
    } else {
        running_ = false;
    }
}

void SimBoard::ClearRamps() {
    current_.reset();
    queue_.clear();
    running_ = false;
    speed_ = 0;
}

// A ramp of 0 periods ends without moving. The acceleration is added before the speed is used:
// from a whole point, speed 4096 with acceleration 1024 over 3 periods steps by 5120, 6144 and
// 7168, which is 4.5 points, and FinishRamp rounds that up to 5.
void SimBoard::RampTick() {
    while (current_ && currentDone_ >= current_->periods) FinishRamp();
    if (!current_) return;
    speed_ += current_->acceleration;
    setPoint_ += speed_;
    if (++currentDone_ >= current_->periods) FinishRamp();
}

// ---------------------------------------------------------------- servo

void SimBoard::ResetPid() {
    integral_ = 0;
    errorHistory_.fill(0);
    historyIndex_ = 0;
}

void SimBoard::HoldAtPosition() {
    // Leaves queued and running ramps alone; callers that want them gone clear them first.
    setPoint_ = position_ * 4096;
    speed_ = 0;
    ResetPid();
}

int SimBoard::Pid(int error) {
    // historyIndex_ is the next slot to write, so a span of 1 finds the previous error. The span
    // stays below the buffer's size, or it would wrap round to the wrong entry.
    const int span = std::clamp(param1_, 1, static_cast<int>(errorHistory_.size()) - 1);
    const int past = errorHistory_[(historyIndex_ + errorHistory_.size() - span) % errorHistory_.size()];
    errorHistory_[historyIndex_] = error;
    historyIndex_ = (historyIndex_ + 1) % static_cast<int>(errorHistory_.size());

    // With kp_ 64, kd_ 32, an error of 100 and a rise of 2 over the span: (6400 + 1024) / 512
    // gives 14.
    std::int64_t out = (static_cast<std::int64_t>(kp_) * error +
                        static_cast<std::int64_t>(kd_) * (error - past) * kDerivativeGain) /
                       kProportionalDivisor;
    if (ki_ > 0) {
        // The integral only grows while the command is not saturated, and never
        // asks for more than the full command by itself (no wind-up on a step).
        const std::int64_t withIntegral = out + static_cast<std::int64_t>(ki_) * integral_ / kIntegralDivisor;
        // A saturated command still lets the integral change when the error has the opposite sign,
        // so that it can unwind.
        if (std::llabs(withIntegral) < kMaxCommand || (withIntegral > 0) != (error > 0)) integral_ += error;
        // With ki_ 16 the cap is 130560, which by itself asks for exactly 255.
        const std::int64_t cap = static_cast<std::int64_t>(kMaxCommand) * kIntegralDivisor / ki_;
        integral_ = std::clamp(integral_, -cap, cap);
        out += static_cast<std::int64_t>(ki_) * integral_ / kIntegralDivisor;
    } else {
        integral_ = 0;
    }
    return static_cast<int>(std::clamp<std::int64_t>(out, -kMaxCommand, kMaxCommand));
}

// The order matters: the ramp moves the set-point, the position is sampled, the checks may raise
// an error, and only then is the command worked out and the arm run. An error therefore cuts the
// motor in the same period.
void SimBoard::Tick() {
    RampTick();
    previousPosition_ = position_;
    position_ = MeasurePosition();

    if (error_ == 0) {
        if (powered_ && !supply_) {
            // Power is dropped as well, so clearing the error with G does not drive the motor
            // again; that takes a new J.
            powered_ = false;
            Raise('i');
        }
    }
    if (!LoopActive()) {
        // The set-point follows the arm while nothing holds it, so closing the
        // loop or powering on never jumps.
        setPoint_ = position_ * 4096;
        ResetPid();
    }

    if (error_ == 0 && LoopActive()) {
        const std::int64_t e = NearestPoint(setPoint_) - position_;
        // Checked only while a ramp runs: an arm pushed off a held set-point raises nothing here.
        // The tolerance itself is still allowed.
        if (current_ && std::llabs(e) > tolerance16_) Raise('g');
    }
    if (error_ == 0 && limitsEnabled_) {
        // The limits stop an axis going further out; going back in is free.
        const bool down = position_ < previousPosition_, up = position_ > previousPosition_;
        // The end switches count only with the encoder; with the analogue sensor the windows alone
        // limit the axis.
        const bool lowSwitch = SensorType() == 2 && arm_.LowSwitch();
        const bool highSwitch = SensorType() == 2 && arm_.HighSwitch();
        if (down && (position_ < lowerWindow_ || lowSwitch)) Raise('e');
        else if (up && (position_ > upperWindow_ || highSwitch)) Raise('f');
    }

    if (error_ != 0 || !powered_) {
        command_ = 0;
    } else if (loopClosed_) {
        // Bounded before the narrowing to int, so that a very large error keeps its sign.
        const int error = static_cast<int>(std::clamp<std::int64_t>(NearestPoint(setPoint_) - position_, -1000000, 1000000));
        // At 10 points a period the speed is 40960 and adds 102 to the command; without a ramp it
        // is 0 and adds nothing.
        std::int64_t feedForward = static_cast<std::int64_t>(speed_) / kFeedForwardDivisor;
        if (current_) feedForward += current_->acceleration / kAccelFeedForwardDivisor;
        command_ = static_cast<int>(std::clamp<std::int64_t>(Pid(error) + feedForward, -kMaxCommand, kMaxCommand));
    } else {
        command_ = openLoopCommand_;
    }
    // Only the voltage is reversed. command_ keeps the sign of the position error, and that is the
    // one B reports.
    const int drive = MotorReversed() ? -command_ : command_;
    const double volts = drive / static_cast<double>(kMaxCommand) * arm_.Params().supplyVolts;
    // In error the drive is disabled: the motor is disconnected like unpowered.
    arm_.Run(kServoPeriod, volts, CurrentLimitAmps(), powered_ && supply_ && error_ == 0);
    // The instant is the end of this period, while the position is the one sampled before the arm
    // ran.
    if (observer_) observer_(origin_ + static_cast<double>(periods_) * kServoPeriod, static_cast<int>(position_));
}

}  // namespace sim
