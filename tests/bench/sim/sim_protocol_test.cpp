// The board protocol as the host sees it on the wire.

#include <string>
#include <vector>

#include "sim_fixture.h"

namespace simtest {
namespace {

using simProtocol = SimBench;

// One row of the answer-length table: an order letter, the parameters sent with it, and the number
// of data bytes each board generation answers. The status byte that follows the data is not
// counted.
struct LengthCase {
    char letter;
    std::vector<int> params;  // for generation 1; "A" is cut to 7 for generation 0
    int gen0;
    int gen1;
};

// The rows run in this order on one board, and an error is held until "G", so a row that raised
// one would spoil the status of the rows after it. Each row needs the full number of parameters
// for its letter, or the board would still be waiting for the rest.
const std::vector<LengthCase> kLengths = {
    {'A', {0, 1, 0, 0, 0, 0, 0, 0}, 0, 0},
    {'B', {}, 6, 5},
    {'C', {}, 2, 2},
    {'D', {0x04, 0x00}, 0, 0},
    {'E', {0}, 2, 2},
    {'F', {}, 1, 1},
    {'G', {}, 0, 0},
    {'H', {2, 150, 0, 0, 43, 0x01, 0xAF}, 0, 0},
    {'I', {0x11, 0x09, 0xEB, 0x0F, 0xFD, 0, 0}, 0, 0},
    {'J', {}, 0, 0},
    {'K', {}, 0, 0},
    {'L', {}, 0, 0},
    {'M', {}, 0, 0},
    {'N', {}, 0, 0},
    {'O', {}, 0, 0},
    {'P', {}, 0, 0},
    {'Q', {0}, 0, 0},
    {'R', {0}, 0, 0},
    {'S', {}, 2, 1},
    {'T', {}, 3, 3},
    {'U', {}, 1, 1},
    {'V', {6}, 2, 2},
    {'W', {}, 1, 1},
    {'X', {}, 0, 0},
    {'Y', {10}, 0, 0},
    {'Z', {}, 2, 2},
};

// Each generation gets a fresh board on its own port, 3 for generation 0 and 4 for generation 1,
// and takes the whole table there.
TEST_F(simProtocol, EveryLetterAnswersItsDataLengthThenAcceptsByGeneration) {
    for (int generation : {0, 1}) {
        const int port = 3 + generation;
        bench_.AddBoard(port, generation);
        ASSERT_TRUE(OpenPort(port));
        for (const auto& c : kLengths) {
            SCOPED_TRACE(std::string(1, c.letter) + " generation " + std::to_string(generation));
            std::vector<std::uint8_t> order{static_cast<std::uint8_t>(c.letter)};
            for (int p : c.params) order.push_back(static_cast<std::uint8_t>(p));
            // The letter is at index 0, so this drops the fifth parameter and leaves the letter
            // with seven parameters, 8 bytes in all.
            if (c.letter == 'A' && generation == 0) order.erase(order.begin() + 5);
            const int expected = generation == 0 ? c.gen0 : c.gen1;
            EXPECT_EQ(sim::OrderAnswerLength(c.letter, generation), expected);
            const Reply r = Ask(port, order, expected);
            EXPECT_EQ(r.data.size(), static_cast<size_t>(expected));
            // The status is read straight after the expected data, so it also checks the length:
            // with one data byte too many, that byte would be taken for the status and the real
            // 'p' would stay pending.
            EXPECT_EQ(r.status, 'p');
            // Nothing more than the data and the status was answered.
            EXPECT_EQ(bench_.PendingAnswerBytes(port), 0);
        }
    }
}

TEST_F(simProtocol, OrderBytesGoOnTheWireAsWritten) {
    bench_.AddBoard(2, 0);
    bench_.AddBoard(5, 1);
    ASSERT_TRUE(OpenPort(2));
    ASSERT_TRUE(OpenPort(5));
    Ask(2, RampOrder(0, 10, 0, 0), 0);
    Ask(5, RampOrder(1, 10, 0, 0), 0);
    // The letter counts as a byte on the wire: 1 + 7 parameters for generation 0, 1 + 8 for
    // generation 1.
    EXPECT_EQ(bench_.Wire(2).size(), 8u);
    EXPECT_EQ(bench_.Wire(5).size(), 9u);
    EXPECT_EQ(bench_.Wire(2)[0], 'A');
    bench_.ClearWire();
    EXPECT_TRUE(bench_.Wire(2).empty());
    // Port 7 has no board; asking for its wire record gives an empty one.
    EXPECT_TRUE(bench_.Wire(7).empty());
    // Clearing the wire record leaves the port settings and the count of openings as they were.
    EXPECT_EQ(bench_.LastSettings(2).baudRate, 19200);
    EXPECT_EQ(bench_.OpenCount(2), 1);
}

TEST_F(simProtocol, PortWithoutBoardDoesNotOpen) {
    bench_.AddBoard(2);
    EXPECT_LT(OpenComConfig(3, "", 19200, 0, 8, 1, 512, 512), 0);
    EXPECT_TRUE(OpenPort(2));
    EXPECT_EQ(bench_.BoardAt(3), nullptr);
    EXPECT_NE(bench_.BoardAt(2), nullptr);
}

// The test values have different high and low bytes, so a swap of the two cannot go unnoticed.
TEST_F(simProtocol, MultiByteValuesComeLowByteFirst) {
    auto& b0 = bench_.AddBoard(2, 0);
    auto& b1 = bench_.AddBoard(3, 1);
    PlaceArm(b0, 0x0A0B);
    PlaceArm(b1, 0x0A0B);
    ASSERT_TRUE(OpenPort(2));
    ASSERT_TRUE(OpenPort(3));
    Wait(0.01);

    Reply c = Ask(2, {'C'}, 2);
    ASSERT_EQ(c.data.size(), 2u);
    EXPECT_EQ(c.data[0], 0x0B);
    EXPECT_EQ(c.data[1], 0x0A);

    // Desired position high byte first; the set-point comes back low first.
    Load(2);
    // Both loops must be closed and powered before "D", since the command bytes checked below come
    // from a loop at work.
    Load(3);
    Ask(2, {'D', 0x0B, 0x0C}, 0);
    Ask(3, {'D', 0x0B, 0x0C}, 0);
    // Just over two servo periods of 2.2 ms: long enough for a command to appear, while the arm is
    // still well short of the set-point, 0x0B0C = 2828 against a start of 2571.
    Wait(0.005);
    // Generation 0 answers sign, magnitude, set-point and position, so the two words start at
    // bytes 2 and 4. Generation 1 has no sign byte, and they start at bytes 1 and 3.
    Reply b = Ask(2, {'B'}, 6);
    ASSERT_EQ(b.data.size(), 6u);
    EXPECT_EQ(b.data[0], 0);  // pushing towards the higher set-point
    EXPECT_GT(b.data[1], 0);
    EXPECT_EQ(b.S16(2), 0x0B0C);
    EXPECT_EQ(b.S16(4), b0.Position());
    Reply b5 = Ask(3, {'B'}, 5);
    ASSERT_EQ(b5.data.size(), 5u);
    // Only the magnitude is sent here, so the board's signed command is compared without its sign.
    EXPECT_EQ(b5.data[0], std::abs(b1.Command()));
    EXPECT_EQ(b5.S16(1), 0x0B0C);
    EXPECT_EQ(b5.S16(3), b1.Position());

    // Generation 0 gives the sign of a negative command in byte 0.
    Ask(2, {'D', 0x08, 0x00}, 0);
    // 0x0800 = 2048 lies below the arm, which started at 2571, so the loop now pushes downwards.
    Wait(0.005);
    b = Ask(2, {'B'}, 6);
    EXPECT_EQ(b.data[0], 1);
    EXPECT_EQ(-b.data[1], b0.Command());

    Reply e = Ask(2, {'E', 0}, 2);
    EXPECT_EQ(e.S16(), 0x0800);
}

// The expected values come from the simulated arm itself. Each answer is turned back into physical
// units and may differ by about one raw count, or half a count where the count is coarse.
TEST_F(simProtocol, MeasurementsMatchTheArmInTheBenchsUnits) {
    auto& b0 = bench_.AddBoard(2, 0);
    auto& b1 = bench_.AddBoard(3, 1);
    b0.Arm().SetLoad(2);
    b1.Arm().SetLoad(2);
    PlaceArm(b0, 500);
    PlaceArm(b1, 500);
    ASSERT_TRUE(OpenPort(2));
    ASSERT_TRUE(OpenPort(3));
    Load(2);
    Load(3);
    // A step upwards: the arm lifts its load with a positive current.
    Ask(2, {'D', 1500 >> 8, 1500 & 0xFF}, 0);
    // The target is split high byte first: 1500 is 5 and 220, as 5 * 256 + 220 = 1500.
    Ask(3, {'D', 1500 >> 8, 1500 & 0xFF}, 0);
    Wait(0.05);

    const double mA = b0.MotorCurrentMilliamps();
    // Makes sure a real current flows; near zero, the comparisons below would prove little about
    // the scale.
    ASSERT_GT(mA, 300.0);
    Reply s0 = Ask(2, {'S'}, 2);
    // One count is 12.21 mA around a zero of 2048, so 2100 stands for 52 * 12.21 = 634.9 mA.
    EXPECT_NEAR((s0.S16() - 2048) * 12.21, mA, 12.21);
    Reply s1 = Ask(3, {'S'}, 1);
    ASSERT_EQ(s1.data.size(), 1u);
    // The byte is signed, in steps of 100 mA. Without the cast, -1 would read as 255, or 25.5 A.
    EXPECT_NEAR(static_cast<std::int8_t>(s1.data[0]) * 100.0, b1.MotorCurrentMilliamps(), 50.0);

    Reply v6 = Ask(3, {'V', 6}, 2);
    EXPECT_NEAR(2.2 * (v6.S16() - 2050), b1.MotorCurrentMilliamps(), 2.2);
    Reply v7 = Ask(3, {'V', 7}, 2);
    ASSERT_GT(b1.Arm().MotorSpeed(), 20.0);
    EXPECT_NEAR((v7.S16() - 2077) * 0.155, b1.Arm().MotorSpeed(), 0.155);
    Reply v0 = Ask(3, {'V', 0}, 2);
    EXPECT_EQ(v0.S16(), b1.Arm().SensorPoints());

    // Speed: 1/4096 point per 2.2 ms period, 24-bit signed, low byte first.
    Reply t = Ask(3, {'T'}, 3);
    // 454.545454 is the number of 2.2 ms periods in a second. A raw value of 4096 is one point per
    // period, hence about 454.5 points per second.
    const double pointsPerSecond = t.S24() / 4096.0 * 454.545454;
    EXPECT_GT(pointsPerSecond, 500.0);
    EXPECT_NEAR(pointsPerSecond, b1.Arm().ArmSpeed() * 2470.0, 1.0);

    // Going down, the speed is negative.
    Wait(1.0);
    Ask(3, {'D', 500 >> 8, 500 & 0xFF}, 0);
    // The arm had a second to reach 1500 before being sent down; 50 ms later it is still on its
    // way, so the speed read is that of the move.
    Wait(0.05);
    t = Ask(3, {'T'}, 3);
    EXPECT_LT(t.S24() / 4096.0 * 454.545454, -500.0);
}

TEST_F(simProtocol, CurrentAndAnalogEncodings) {
    EXPECT_EQ(sim::CurrentRawGen0(0.0), 2048);
    // 634.9 / 12.21 is just under 52, so the result 2100 shows rounding to the nearest count;
    // truncation would give 2099.
    EXPECT_EQ(sim::CurrentRawGen0(634.9), 2100);
    EXPECT_EQ(sim::CurrentRawGen0(-1221.0), 1948);
    EXPECT_EQ(sim::CurrentByteGen1(0.0), 0);
    EXPECT_EQ(sim::CurrentByteGen1(149.0), 1);
    EXPECT_EQ(sim::CurrentByteGen1(-149.0), -1);
    EXPECT_EQ(sim::CurrentByteGen1(-2600.0), -26);
    // 20000 mA would be 200 steps, more than a signed byte holds, so the value stops at 127, and
    // at -128 on the negative side.
    EXPECT_EQ(sim::CurrentByteGen1(20000.0), 127);
    EXPECT_EQ(sim::CurrentByteGen1(-20000.0), -128);
    EXPECT_EQ(sim::AnalogCurrentRaw(0.0), 2050);
    // 110 / 2.2 = 50 counts above the zero of 2050.
    EXPECT_EQ(sim::AnalogCurrentRaw(110.0), 2100);
    EXPECT_EQ(sim::AnalogCurrentRaw(-220.0), 1950);
    EXPECT_EQ(sim::AnalogCurrentRaw(50000.0), 4095);  // the converter's range
    EXPECT_EQ(sim::AnalogMotorSpeedRaw(0.0), 2077);
    // 31 / 0.155 = 200 counts above the zero of 2077.
    EXPECT_EQ(sim::AnalogMotorSpeedRaw(31.0), 2277);
    EXPECT_EQ(sim::AnalogMotorSpeedRaw(-31.0), 1877);
}

TEST_F(simProtocol, PowerLoopAndLimitSwitchOrdersSetTheBoard) {
    auto& b = bench_.AddBoard(2);
    ASSERT_TRUE(OpenPort(2));
    EXPECT_FALSE(b.Powered());
    EXPECT_FALSE(b.LoopClosed());
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');

    Ask(2, {'J'}, 0);
    EXPECT_TRUE(b.Powered());
    Ask(2, {'M'}, 0);
    EXPECT_FALSE(b.LimitSwitchesEnabled());
    Ask(2, {'L'}, 0);
    EXPECT_TRUE(b.LimitSwitchesEnabled());

    // Closing the loop takes the present position as set-point: no jump.
    PlaceArm(b, 1234);
    Wait(0.01);
    Ask(2, {'O'}, 0);
    EXPECT_TRUE(b.LoopClosed());
    EXPECT_TRUE(b.LoopActive());
    EXPECT_EQ(b.SetPoint(), 1234);
    EXPECT_EQ(Ask(2, {'E', 0}, 2).S16(), 1234);

    Ask(2, {'P'}, 0);
    EXPECT_FALSE(b.LoopClosed());
    Ask(2, {'K'}, 0);
    EXPECT_FALSE(b.Powered());

    // The settings orders are kept as sent.
    Ask(2, {'H', 3, 150, 7, 9, 43, 0x01, 0xAF}, 0);
    // "H" carries a first byte kept in LastH, then the three gains, the static tolerance and the
    // following tolerance high byte first: 0x01AF = 431.
    EXPECT_EQ(b.Kp(), 150);
    EXPECT_EQ(b.Ki(), 7);
    EXPECT_EQ(b.Kd(), 9);
    EXPECT_EQ(b.StaticTolerance(), 43);
    EXPECT_EQ(b.FollowingTolerance(), 431);
    EXPECT_EQ(b.LastH()[0], 3);
    Ask(2, {'I', 0x91, 0x09, 0xEB, 0x0F, 0xFD, 0x00, 0x07}, 0);
    // After the mode byte come three words, high byte first: current limit 0x09EB = 2539, upper
    // window 0x0FFD = 4093, lower window 0x0007 = 7.
    EXPECT_EQ(b.Mode(), 0x91);
    EXPECT_TRUE(b.MotorReversed());
    EXPECT_EQ(b.SensorType(), 1);
    EXPECT_EQ(b.CurrentLimitRaw(), 2539);
    // 2539 is 491 counts above 2048; at 12.21 mA each that makes 5995 mA, within the 0.01 A
    // allowed.
    EXPECT_NEAR(b.CurrentLimitAmps(), 6.0, 0.01);
    EXPECT_EQ(b.UpperWindow(), 4093);
    EXPECT_EQ(b.LowerWindow(), 7);
    Ask(2, {'Y', 42}, 0);
    EXPECT_EQ(b.LastY(), 42);
    EXPECT_EQ(Ask(2, {'W'}, 1).data.at(0), 'U');
}

TEST_F(simProtocol, StatusByteTellsRestAndSupply) {
    auto& b = bench_.AddBoard(2);
    PlaceArm(b, 2000);
    ASSERT_TRUE(OpenPort(2));
    Load(2);
    Wait(0.5);
    Reply f = Ask(2, {'F'}, 1);
    // Compared as a whole byte, so no other status bit may be set either.
    EXPECT_EQ(f.data.at(0), sim::kStatusAtRest | sim::kStatusSupply);
    // Power goes off before the supply does: losing the supply while powered would raise error 'i'
    // at the next period.
    Ask(2, {'K'}, 0);
    b.SetSupplyPresent(false);
    f = Ask(2, {'F'}, 1);
    EXPECT_EQ(f.data.at(0) & sim::kStatusSupply, 0);
    // Far from the set-point the axis is not at rest.
    b.SetSupplyPresent(true);
    Ask(2, {'J'}, 0);
    Ask(2, {'D', 3000 >> 8, 3000 & 0xFF}, 0);
    // Asked with no wait after the order, while the arm is still about 1000 points away; the
    // supply bit must stand alone.
    EXPECT_EQ(Ask(2, {'F'}, 1).data.at(0), sim::kStatusSupply);
}

TEST_F(simProtocol, UnknownLetterAnswersBAndHoldsTheErrorUntilProbe) {
    auto& b = bench_.AddBoard(2);
    ASSERT_TRUE(OpenPort(2));
    Load(2);
    // int{} gives the list a single element type, which the range-for needs to deduce it. Each
    // turn ends with the error cleared, so the next letter starts from a working board.
    for (int letter : {int{'?'}, int{'a'}, 0, 0xFF}) {
        SCOPED_TRACE(letter);
        EXPECT_EQ(Ask(2, {letter}, 0).status, 'b');
        EXPECT_EQ(b.ErrorLetter(), 'b');
        // The error only suspends the loop: after the probe it is active again without a new "O".
        EXPECT_FALSE(b.LoopActive());
        // Every answer carries the error, data still in place.
        Reply c = Ask(2, {'C'}, 2);
        EXPECT_EQ(c.data.size(), 2u);
        EXPECT_EQ(c.status, 'b');
        EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');
        EXPECT_EQ(b.ErrorLetter(), 0);
        EXPECT_EQ(Ask(2, {'C'}, 2).status, 'p');
        EXPECT_TRUE(b.LoopActive());
    }
}

TEST_F(simProtocol, InErrorMovesAreRefusedButSettingsAreTaken) {
    auto& b = bench_.AddBoard(2);
    PlaceArm(b, 2000);
    ASSERT_TRUE(OpenPort(2));
    Load(2);
    b.RaiseError('a');
    EXPECT_EQ(Ask(2, {'D', 3000 >> 8, 3000 & 0xFF}, 0).status, 'a');
    EXPECT_EQ(Ask(2, RampOrder(1, 100, 10, 0), 0).status, 'a');
    // The answer still carries the held error 'a', yet the new gain is stored, as the next check
    // shows.
    EXPECT_EQ(Ask(2, {'H', 2, 99, 0, 0, 43, 1, 0xAF}, 0).status, 'a');
    EXPECT_EQ(b.Kp(), 99);
    EXPECT_FALSE(b.RampRunning());
    Wait(0.2);
    EXPECT_EQ(b.Command(), 0);
    EXPECT_NEAR(b.Position(), 2000, 1);
    // The probe clears the error and the loop holds where the arm is.
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');
    // The set-point is the arm's present position, not the 3000 of the refused move, so clearing
    // the error causes no jump.
    EXPECT_NEAR(b.SetPoint(), 2000, 1);
    Wait(0.5);
    EXPECT_NEAR(b.Position(), 2000, 10);
}

TEST_F(simProtocol, SilentBoardLetsTheTimeOutPassOnTheFakeClock) {
    auto& b = bench_.AddBoard(2);
    ASSERT_TRUE(OpenPort(2));
    b.SetSilent(true);
    const double before = clock_.Peek();
    Reply r = Ask(2, {'C'}, 2);
    EXPECT_TRUE(r.data.empty());
    EXPECT_EQ(r.status, rte::kComTimeout);
    EXPECT_GE(clock_.Peek() - before, 2.0);  // two reads of 1.0 s each
    EXPECT_LT(clock_.Peek() - before, 2.1);
    EXPECT_EQ(bench_.Wire(2).size(), 1u);  // the byte was on the wire all the same
    b.SetSilent(false);
    // The order sent while the board was silent leaves no late answer behind to upset this
    // exchange.
    EXPECT_EQ(Ask(2, {'C'}, 2).status, 'p');
}

TEST_F(simProtocol, InjectedStatusBytesReplaceTheNextAnswers) {
    auto& b = bench_.AddBoard(2);
    ASSERT_TRUE(OpenPort(2));
    b.InjectStatus('x');
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'x');
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');
    b.InjectStatus('g', 2);
    EXPECT_EQ(Ask(2, {'C'}, 2).status, 'g');
    EXPECT_EQ(Ask(2, {'F'}, 1).status, 'g');
    EXPECT_EQ(Ask(2, {'F'}, 1).status, 'p');
    EXPECT_EQ(b.ErrorLetter(), 0);  // only the answers were changed
    // A count of -1 replaces the status of every answer until another injection; the count of 0
    // below ends it.
    b.InjectStatus('x', -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Ask(2, {'G'}, 0).status, 'x');
    b.InjectStatus('p', 0);
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');
}

TEST_F(simProtocol, DelayedAnswerComesLateOnTheFakeClockAndHoldsBackTheNext) {
    auto& b = bench_.AddBoard(2);
    ASSERT_TRUE(OpenPort(2));
    PlaceArm(b, 1000);
    Wait(0.01);
    b.DelayNextAnswer(1.5);
    EXPECT_EQ(b.NextAnswerDelay(), 1.5);
    double before = clock_.Peek();
    // The data read gives up after its 1.0 s; the status read gets the first
    // late byte when it lands.
    Reply late = Ask(2, {'C'}, 2);
    EXPECT_TRUE(late.data.empty());
    // The position's low byte comes first, so it lands in the status read: for 1000 = 0x03E8 that
    // is 0xE8. The high byte and the true status are the two bytes left pending.
    EXPECT_EQ(late.status, b.Position() & 0xFF);
    EXPECT_NEAR(clock_.Peek() - before, 1.5, 0.01);
    EXPECT_EQ(bench_.PendingAnswerBytes(2), 2);
    EXPECT_EQ(b.NextAnswerDelay(), 0.0);  // one answer only
    // These leftovers must go, or the next exchange would read them as its own answer.
    EXPECT_EQ(FlushInQ(2), 0);
    EXPECT_EQ(bench_.PendingAnswerBytes(2), 0);

    // Answers given while a late one is on its way follow it, in order; a
    // flush meanwhile leaves what has not landed yet.
    b.DelayNextAnswer(0.5);
    ComWrtByte(2, 'F');
    ComWrtByte(2, 'C');
    EXPECT_EQ(FlushInQ(2), 0);
    // Two bytes for "F" and three for "C", all still on their way, since the delay of the first
    // holds back the second.
    EXPECT_EQ(bench_.PendingAnswerBytes(2), 5);
    before = clock_.Peek();
    char got[5] = {};
    EXPECT_EQ(ComRd(2, got, 5), 5);
    EXPECT_NEAR(clock_.Peek() - before, 0.5, 0.01);
    EXPECT_EQ(static_cast<std::uint8_t>(got[0]), b.StatusByte());
    EXPECT_EQ(got[1], 'p');
    // char may be signed, so each byte is made unsigned before joining; otherwise a low byte of
    // 0x80 or more would fill the high bits with ones.
    EXPECT_EQ(static_cast<std::int16_t>(static_cast<std::uint8_t>(got[2]) | static_cast<std::uint8_t>(got[3]) << 8),
              b.Position());
    EXPECT_EQ(got[4], 'p');

    // The next answer is on time again.
    before = clock_.Peek();
    EXPECT_EQ(Ask(2, {'C'}, 2).S16(), b.Position());
    EXPECT_LT(clock_.Peek() - before, 0.01);
}

TEST_F(simProtocol, UnpluggedPortFailsUntilReplugged) {
    bench_.AddBoard(2);
    ASSERT_TRUE(OpenPort(2));
    EXPECT_EQ(GetComStat(2), 0);
    bench_.Unplug(2);
    EXPECT_NE(GetComStat(2), 0);
    EXPECT_LT(ComWrtByte(2, 'G'), 0);
    char c;
    // A failed read returns 0 bytes, as a count; the reason has to be asked for separately.
    EXPECT_EQ(ComRd(2, &c, 1), 0);
    EXPECT_EQ(ReturnRS232Err(), rte::kComReadFailed);
    EXPECT_FALSE(OpenPort(2));
    bench_.Replug(2);
    // The device opened before the unplug stays dead; a new opening works.
    EXPECT_TRUE(OpenPort(2));
    EXPECT_EQ(GetComStat(2), 0);
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');
}

TEST_F(simProtocol, MissingSupplyRefusesPowerAndDropsIt) {
    auto& b = bench_.AddBoard(2);
    ASSERT_TRUE(OpenPort(2));
    b.SetSupplyPresent(false);
    EXPECT_EQ(Ask(2, {'J'}, 0).status, 'i');
    EXPECT_FALSE(b.Powered());
    // The probe clears the error even though the supply is still missing.
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');

    // Losing the supply while powered raises "i" at the next period.
    b.SetSupplyPresent(true);
    EXPECT_EQ(Ask(2, {'J'}, 0).status, 'p');
    b.SetSupplyPresent(false);
    // Several servo periods, as the board notices the lost supply only when a period runs.
    Wait(0.01);
    EXPECT_EQ(b.ErrorLetter(), 'i');
    EXPECT_FALSE(b.Powered());
    EXPECT_EQ(Ask(2, {'F'}, 1).status, 'i');
}

TEST_F(simProtocol, PartialOrderIsDroppedAfterALongGap) {
    auto& b = bench_.AddBoard(2);
    ASSERT_TRUE(OpenPort(2));
    // "D" takes two parameters and gets only one here. If it were kept, the "C" below (0x43) would
    // complete it as a move to 0x0543 = 1347, and no position would be answered.
    ComWrtByte(2, 'D');
    ComWrtByte(2, 0x05);
    clock_.Advance(1.5);
    // The stale "D" is forgotten: this "C" is a question of its own.
    Reply c = Ask(2, {'C'}, 2);
    EXPECT_EQ(c.status, 'p');
    EXPECT_EQ(c.S16(), b.Position());
}

}  // namespace
}  // namespace simtest
