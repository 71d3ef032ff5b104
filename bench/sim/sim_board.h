#pragma once
// One simulated axis board, seen from the board's side of the serial line:
// it takes order bytes one at a time, acts once an order is complete and
// answers its data bytes (low byte first) and a status byte. Every servo
// period it runs its ramps, closes its position loop on the arm model and
// watches for the faults it reports itself. Time only moves when the owner
// says so (AdvanceTo), so a board is deterministic for a given sequence of
// bytes and instants.
//
// Firmware choices the host leaves open:
// - "S" on generation 1: one byte, the current in steps of 100 mA (nearest,
//   two's complement, -128..127). On generation 0: 2048 + mA / 12.21.
// - "V": channel 0 the raw 12-bit sensor; 1-5 unwired inputs at mid-scale
//   2048; 6 the motor current 2050 + mA / 2.2; 7 the motor speed
//   2077 + rad/s / 0.155; others 0. Values stay within the converter's 0-4095.
// - "T": the measured arm speed, 1/4096 point (or count) per servo period.
// - "E" flag: 0 holds where the ramps left the set-point, non-zero holds
//   where the arm is; both drop the ramps and answer the held set-point.
// - "D" drops the ramps: the set-point jumps and stays.
// - "P" opens the loop with the open-loop command at 0 and drops the ramps.
//   While the loop is open or the power off, the set-point follows the arm,
//   so "O" and "J" never make it jump.
// - Generation 1 starts a ramp at once when idle ("X" does no harm);
//   generation 0 queues ramps until "X", then runs the queue out.
// - Speed and acceleration feed-forward while ramps run, on both
//   generations; KV ("Y") is kept but not modelled.
// - Sensor types: 10-bit reads the 12-bit sensor in steps of 4 (same 0-4095
//   scale), 12-bit reads it whole, the encoder counts the arm pivot from the
//   last "N". "U" and "Z" answer on both generations. A flickering sensor
//   (ArmParams) flickers in the answers ("B", "C", "V" 0); the loop, the
//   limits and the status run on its steady reading.
// - Servo parameter 1: the derivative's span in periods (1-16).
// - Errors: the first one stays until "G". Meanwhile every answer ends with
//   its letter, the drive is off (the arm holds, as unpowered), and the orders
//   that move ("A", "D", "Q", "R", "X") are ignored; settings, power and
//   loop orders are still taken and apply once "G" has cleared the error.
//   "G" then holds the arm where it is.
// - Limits: "e"/"f" when the position goes further below/above the "I"
//   window (encoder boards: onto their end switches) while enabled ("L");
//   going back in is free.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "bench/sim/arm_model.h"

namespace sim {

struct CanFrame {
    std::uint16_t id = 0;
    std::uint8_t dlc = 0;  // as on the wire, 0-15; at most 8 bytes follow
    std::array<std::uint8_t, 8> data{};
};

// Faults of a board's answer frames: one byte short, a wrong echo, sent twice
// (the first is overwritten), a data length code of 12 with its 8 bytes.
enum class CanFault { WrongLength, WrongEcho, LostFrame, LongDlc };

constexpr double kServoPeriod = 0.0022;  // seconds
// Catch-up limit of one AdvanceTo: time beyond it passes without motion.
constexpr double kMaxCatchUp = 60.0;
// Ramps a board holds (the running one included); one more answers "j".
constexpr int kRampQueueLimit = 32;
// A partial order older than this is dropped when the next byte comes.
constexpr double kOrderByteTimeout = 1.0;

// Bits of the "F" status byte.
constexpr std::uint8_t kStatusAtRest = 0x01;
constexpr std::uint8_t kStatusLastRamp = 0x02;
constexpr std::uint8_t kStatusRampsToRun = 0x08;
constexpr std::uint8_t kStatusSupply = 0x10;

struct Ramp {
    std::uint16_t periods = 0;
    std::int16_t acceleration = 0;  // 1/4096 point per period²
    std::int32_t speed = 0;         // start speed, 1/4096 point per period
};

// Parameter bytes that follow an order letter, and answer data bytes before
// the status byte, for a board generation (0 or 1); -1 for an unknown letter.
int OrderParamCount(int letter, int generation);
int OrderAnswerLength(int letter, int generation);

// Raw values of the board's analog and current answers.
int CurrentRawGen0(double milliamps);   // "S", generation 0
int CurrentByteGen1(double milliamps);  // "S", generation 1 (two's complement)
int AnalogCurrentRaw(double milliamps);      // "V" channel 6
int AnalogMotorSpeedRaw(double radPerSecond);  // "V" channel 7

class SimBoard {
public:
    explicit SimBoard(int generation = 1, const ArmParams& arm = ArmParams());

    int Generation() const { return generation_; }

    // --- time ---
    // Runs every servo period up to `seconds` (the first call only sets the
    // board's time origin). At most kMaxCatchUp seconds of periods are run per
    // call; the rest passes with the arm still.
    void AdvanceTo(double seconds);
    // The instant the board has caught up with.
    double Now() const { return now_; }
    std::int64_t Periods() const { return periods_; }
    // Called at the end of every servo period run, with the period's instant
    // and the position the board measured in it (what the host reads until
    // the next period); nothing when empty.
    using PeriodObserver = std::function<void(double seconds, int position)>;
    void SetPeriodObserver(PeriodObserver observer) { observer_ = std::move(observer); }

    // --- the serial line ---
    // One byte from the host at `seconds` (the board first catches up); the
    // answer bytes, if the order is now complete, are appended to `out`, and
    // `answerDelay` (when given) gets how late they leave (DelayNextAnswer).
    void Receive(std::uint8_t byte, double seconds, std::vector<std::uint8_t>& out,
                 double* answerDelay = nullptr);

    // --- the CAN bus, as board `number` (1-8) ---
    // Firmware choices: an order frame (0x300 or 0x400 + board bits) is taken
    // when the board's bit is set; its data are the letter and parameters.
    // The answer frame (0x500 + its bit) carries the answer's data bytes and
    // then the letter echoed in place of the status byte. "A" brings 7 ramp
    // bytes on both generations (speed on 3 bytes, widened with its sign on
    // generation 1). An error raised goes out once as an alarm frame (0x200 +
    // its bit; data: the board number, the error letter).
    // The answer frames of an order, appended to `out` (none when silent or
    // not addressed).
    void ReceiveFrame(int number, const CanFrame& frame, double seconds, std::vector<CanFrame>& out);
    // The alarm frame of an error raised since the last call, if any.
    std::optional<CanFrame> TakeAlarmFrame(int number);
    // The next `count` answer frames carry the fault.
    void InjectFrameFault(CanFault fault, int count = 1);

    // --- faults on demand ---
    // A silent board takes no byte and answers nothing.
    void SetSilent(bool silent);
    bool Silent() const { return silent_; }
    // The status byte of the next `count` answers (-1: every answer until
    // cleared with count 0) becomes `byte`, e.g. 'x' or an error letter; the
    // board's own state does not change.
    void InjectStatus(std::uint8_t byte, int count = 1);
    // The next answer leaves `seconds` late; the peer serving the board holds
    // its bytes back, and answers given meanwhile wait behind them.
    void DelayNextAnswer(double seconds);
    double NextAnswerDelay() const { return nextAnswerDelay_; }
    // Raises an error as the board does itself ("a" temperature, ...).
    void RaiseError(char letter);
    // The motor power supply (12 V command supply) present or missing.
    void SetSupplyPresent(bool present);
    bool SupplyPresent() const { return supply_; }

    // --- board state ---
    std::int64_t SetPointFine() const { return setPoint_; }  // 1/4096 point
    int SetPoint() const;                                    // points, nearest
    std::int32_t SetPointSpeed() const { return speed_; }     // 1/4096 point per period
    int Position() const { return static_cast<int>(position_); }  // measured, points
    // What the board answers for its position: the measure with the
    // sensor's flicker (encoders do not flicker).
    std::int64_t Reading() const;
    int Command() const { return command_; }                 // -255..255
    int OpenLoopCommand() const { return openLoopCommand_; }
    bool Powered() const { return powered_; }
    // The loop mode set by "O"/"P"; LoopActive() also needs power and no error.
    bool LoopClosed() const { return loopClosed_; }
    bool LoopActive() const { return loopClosed_ && powered_ && error_ == 0; }
    bool LimitSwitchesEnabled() const { return limitsEnabled_; }
    char ErrorLetter() const { return error_; }  // 0 when none
    bool RampRunning() const { return current_.has_value(); }
    int RampsWaiting() const { return static_cast<int>(queue_.size()); }
    std::optional<Ramp> CurrentRamp() const { return current_; }
    const std::deque<Ramp>& WaitingRamps() const { return queue_; }
    int RampsReceived() const { return rampsReceived_; }
    std::uint8_t StatusByte() const;  // what "F" answers

    // Settings as the last "H", "I", "Y" brought them.
    const std::array<std::uint8_t, 7>& LastH() const { return lastH_; }
    const std::array<std::uint8_t, 7>& LastI() const { return lastI_; }
    int LastY() const { return kv_; }
    int Kp() const { return kp_; }
    int Ki() const { return ki_; }
    int Kd() const { return kd_; }
    int ServoParam1() const { return param1_; }
    int StaticTolerance() const { return tolerance8_; }
    int FollowingTolerance() const { return tolerance16_; }
    int Mode() const { return mode_; }
    int SensorType() const;  // 0 10-bit, 1 12-bit, 2 encoder
    bool MotorReversed() const { return (mode_ & 0x80) != 0; }
    int CurrentLimitRaw() const { return currentLimitRaw_; }
    double CurrentLimitAmps() const;
    int UpperWindow() const { return upperWindow_; }
    int LowerWindow() const { return lowerWindow_; }
    std::int64_t EncoderCount() const;  // counts since the last "N"
    int DigitalInputs() const;          // bit 0 low switch, bit 1 high switch
    int AnalogChannel(int channel) const;
    double MotorCurrentMilliamps() const { return arm_.MotorCurrent() * 1000.0; }
    double MeasuredSpeedFine() const;  // 1/4096 point per period

    ArmModel& Arm() { return arm_; }
    const ArmModel& Arm() const { return arm_; }

private:
    void Execute(std::vector<std::uint8_t>& out);
    void Answer(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& data, std::uint8_t status);
    void Tick();
    void RampTick();
    void StartNextRamp();
    void FinishRamp();
    void ClearRamps();
    void QueueRamp(const Ramp& ramp);
    int Pid(int error);
    void ResetPid();
    void Raise(char letter);
    std::int64_t MeasurePosition() const;
    void HoldAtPosition();

    int generation_;
    ArmModel arm_;

    // Time.
    bool started_ = false;
    double origin_ = 0.0;
    double now_ = 0.0;
    std::int64_t periods_ = 0;
    PeriodObserver observer_;

    // Order being received.
    std::vector<std::uint8_t> order_;
    int orderParams_ = 0;
    double lastByteAt_ = 0.0;

    // Faults.
    std::deque<CanFault> frameFaults_;
    char alarmed_ = 0;
    bool silent_ = false;
    int injectedCount_ = 0;
    std::uint8_t injectedStatus_ = 'p';
    double nextAnswerDelay_ = 0.0;
    bool supply_ = true;

    // Servo state.
    std::int64_t setPoint_ = 0;  // 1/4096 point
    std::int32_t speed_ = 0;     // 1/4096 point per period
    std::int64_t position_ = 0;
    std::int64_t previousPosition_ = 0;
    int command_ = 0;
    int openLoopCommand_ = 0;
    bool powered_ = false;
    bool loopClosed_ = false;
    bool limitsEnabled_ = true;
    char error_ = 0;
    std::int64_t integral_ = 0;
    std::array<int, 17> errorHistory_{};
    int historyIndex_ = 0;

    // Ramps.
    std::optional<Ramp> current_;
    int currentDone_ = 0;
    std::deque<Ramp> queue_;
    bool running_ = false;  // generation 0: started by "X", runs the queue out
    int rampsReceived_ = 0;

    // Settings.
    std::array<std::uint8_t, 7> lastH_{};
    std::array<std::uint8_t, 7> lastI_{};
    int param1_ = 2, kp_ = 0, ki_ = 0, kd_ = 0, kv_ = 0;
    int tolerance8_ = 255, tolerance16_ = 4095;
    int mode_ = 0x11;  // DC motor, 12-bit sensor
    int currentLimitRaw_ = 2539;  // 6 A
    int upperWindow_ = 4095, lowerWindow_ = 0;
    std::int64_t encoderZero_ = 0;
};

}  // namespace sim
