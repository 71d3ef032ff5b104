/*
 * Checks a simulated 82527 CAN controller at three levels: its bare registers, the card that
 * exposes them through ports or memory, and a bus with simulated boards behind it. In the bus
 * tests an order is written into a transmit object, the bus is advanced, and the answers are read
 * back from the receive objects. Simulated time moves only through AdvanceTo, so a test must
 * advance the shared t before it can expect a frame.
 */
#include "bench/sim/can_bus.h"

#include <gtest/gtest.h>

#include <vector>

#include "bench/rte/clock.h"
#include "bench/rte/registers.h"

namespace {

using sim::Can82527;
using sim::CanBus;
using sim::CanFault;

// Sets the controller up as the bench program does, with objects 2 (orders
// without parameters), 3 (orders with), 4-11 (answers of boards 1-8) and 15
// (alarms, top 3 identifier bits compared).
void SetUpController(Can82527& c) {
    c.Write(0x00, 0x43);
    c.Write(0x01, 0);
    c.Write(0x06, 0xFF);
    // Together with the next write this compares all eleven identifier bits: FF covers the upper
    // eight and E0 the lower three, the same split as in the objects' identifiers.
    c.Write(0x07, 0xE0);
    c.Write(0x0C, 0xE0);
    c.Write(0x0D, 0);
    auto object = [&](int k, unsigned id, std::uint8_t config) {
        // Makes the object invalid while its identifier and length change: 0x7F resets the top
        // flag pair and keeps the others. The closing 0x95 makes it valid again.
        c.Write(k * 0x10, 0x7F);
        c.Write(k * 0x10 + 1, 0x55);
        c.Write(k * 0x10 + 2, static_cast<std::uint8_t>(id >> 3));
        c.Write(k * 0x10 + 3, static_cast<std::uint8_t>((id & 7) << 5));
        c.Write(k * 0x10 + 6, config);
        c.Write(k * 0x10, 0x95);
    };
    object(2, 0x300, 0x18);
    object(3, 0x400, 0x88);
    for (int n = 1; n <= 8; ++n) object(3 + n, 0x500 + (1u << (n - 1)), 0x80);
    object(15, 0x200, 0x00);
    // Drops the initialisation bit that 0x43 set, so the controller joins the bus only after its
    // objects are ready.
    c.Write(0x00, 0x0E);
}

class SimCanTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpController(bus.Controller()); }

    // Sends an order from object 2 (no parameters) or 3 and lets `wait` pass.
    void Send(unsigned boardBits, std::vector<std::uint8_t> bytes, double wait = 0.01) {
        Can82527& c = bus.Controller();
        const int k = bytes.size() == 1 ? 2 : 3;
        // The low bits select the boards, so one order can address several: 0x300 + 0x05 is 0x305,
        // stored as 0x60 and 0xA0.
        const unsigned id = (k == 2 ? 0x300u : 0x400u) + boardBits;
        c.Write(k * 0x10 + 2, static_cast<std::uint8_t>(id >> 3));
        c.Write(k * 0x10 + 3, static_cast<std::uint8_t>((id & 7) << 5));
        c.Write(k * 0x10 + 6, static_cast<std::uint8_t>((bytes.size() << 4) | 0x08));
        // Holds off transmission while the data bytes change. Afterwards 0xF6 ends the hold and
        // marks the data new, and 0x6F requests the transmission; asking earlier could send a
        // half-written order.
        c.Write(k * 0x10 + 1, 0xFB);
        for (std::size_t i = 0; i < 8; ++i)
            c.Write(k * 0x10 + 7 + static_cast<unsigned>(i), i < bytes.size() ? bytes[i] : 0);
        c.Write(k * 0x10 + 1, 0xF6);
        c.Write(k * 0x10 + 1, 0x6F);
        t += wait;
        bus.AdvanceTo(t);
    }
    std::vector<std::uint8_t> Data(int object) {
        const Can82527& c = bus.Controller();
        std::vector<std::uint8_t> d;
        // The length code has four bits but an object holds eight data bytes, so a code of 12
        // still reads only eight.
        const int dlc = std::min(c.Read(object * 0x10 + 6) >> 4, 8);
        for (int i = 0; i < dlc; ++i) d.push_back(c.Read(object * 0x10 + 7 + i));
        return d;
    }
    int Control1(int object) { return bus.Controller().Read(object * 0x10 + 1); }

    CanBus bus;
    double t = 0.0;
};

// Each flag takes two bits, so one write can change some flags and leave the rest alone. Writing
// 0x6F (01 10 11 11) over 0x55 resets the first, sets the second and keeps two, giving 0x65.
TEST(SimCanControllerTest, FlagPairsReset01Set10Keep11) {
    struct Row {
        std::uint8_t write, fromReset, fromSet;
    };
    // Starting from every flag reset (0x55) and every flag set (0xAA).
    const Row rows[] = {{0x55, 0x55, 0x55}, {0x7F, 0x55, 0x6A}, {0x95, 0x95, 0x95},
                        {0xBF, 0x95, 0xAA}, {0xFB, 0x59, 0xAA}, {0xF6, 0x56, 0xA6},
                        {0x6F, 0x65, 0x6A}, {0xFD, 0x55, 0xA9}};
    for (const Row& row : rows) {
        // These are both control registers of the first and the last message object.
        for (unsigned reg : {0x10u, 0x11u, 0xF0u, 0xF1u}) {
            SCOPED_TRACE(testing::Message() << "write 0x" << std::hex << int(row.write) << " reg 0x" << reg);
            Can82527 c;
            c.Write(reg, 0x55);
            c.Write(reg, row.write);
            EXPECT_EQ(c.Read(reg), row.fromReset);
            c.Write(reg, 0xAA);
            c.Write(reg, row.write);
            EXPECT_EQ(c.Read(reg), row.fromSet);
        }
    }
}

TEST(SimCanControllerTest, ResetValuesAndReadOnlyStatusBits) {
    Can82527 c;
    EXPECT_EQ(c.Read(0x02), 0x61);
    EXPECT_EQ(c.Read(0x00), 0x01);
    c.Write(0x02, 0x41);
    c.Write(0x3F, 0xC0);
    c.SetBusOff(true);
    c.Write(0x01, 0x00);
    EXPECT_EQ(c.Read(0x01), 0x80);  // bus-off is the controller's, not the CPU's
    c.Write(0x01, 0xFF);
    // The low six bits take what is written, bit 6 stays 0 and bit 7 still shows bus-off: 0x3F +
    // 0x80 is 0xBF.
    EXPECT_EQ(c.Read(0x01), 0xBF);
    c.Reset();
    EXPECT_EQ(c.Read(0x02), 0x61);
    EXPECT_EQ(c.Read(0x3F), 0x00);
    EXPECT_EQ(c.Read(0x01) & 0x80, 0);
}

TEST(SimCanCardTest, SelectorsPutTheRegistersOnPortsOrInTheMemoryWindow) {
    rte::FakeClock clock(0.0);
    rte::ScopedClock scoped(clock);
    CanBus bus;
    {
        sim::SimCanCard card(bus, 3);  // I/O at 0x380
        rte::SetRegisterProvider(&card);
        CVI_outp(0x386, 0);
        // The port card is reached in two steps: the register number goes to the base port, then
        // the value passes through base + 2. Only the second step appears in the access list
        // below.
        CVI_outp(0x380, 0x02);
        EXPECT_EQ(CVI_inp(0x382), 0x61);
        CVI_outp(0x380, 0x00);
        EXPECT_EQ(CVI_inp(0x382), 0x01);
        CVI_outp(0x380, 0x3F);
        CVI_outp(0x382, 0xC0);
        std::uint8_t b = 0;
        ReadFromPhysicalMemory(0xD0002, &b, 1);
        EXPECT_EQ(b, 0xFF);  // an I/O card has no memory window
        const std::vector<sim::SimCanCard::Access> expected = {
            {false, 0x02, 0x61}, {false, 0x00, 0x01}, {true, 0x3F, 0xC0}};
        EXPECT_EQ(card.Accesses(), expected);
        EXPECT_EQ(card.Resets(), 1);
    }
    {
        sim::SimCanCard card(bus, 12);
        rte::SetRegisterProvider(&card);
        const std::uint8_t zero = 0, one = 1, v = 0x4A;
        // Both cards share one bus, so the controller still holds the 0xC0 written through the
        // first card. Writing 0 and then 1 counts as a single reset and clears it.
        WriteToPhysicalMemory(0xD0100, &zero, 1);
        WriteToPhysicalMemory(0xD0100, &one, 1);
        EXPECT_EQ(bus.Controller().Read(0x3F), 0x00);  // the reset cleared it
        WriteToPhysicalMemory(0xD002F, &v, 1);
        std::uint8_t b = 0;
        ReadFromPhysicalMemory(0xD0002, &b, 1);
        EXPECT_EQ(b, 0x61);
        EXPECT_EQ(CVI_inp(0x282), 0xFF);
        EXPECT_EQ(bus.Controller().Read(0x2F), 0x4A);
        EXPECT_EQ(card.Resets(), 1);
    }
    // The provider pointer still refers to a card that ended with its block, so it is cleared
    // before later code can use it.
    rte::SetRegisterProvider(nullptr);
}

TEST_F(SimCanTest, AnOrderTakesItsFrameTimeAndEachAddressedBoardAnswersWithItsEcho) {
    bus.AddBoard(1);
    bus.AddBoard(3);
    bus.AddBoard(2);
    // Board bits 0x05 address boards 1 and 3 and leave out 2. No time passes yet, so the order is
    // still on the wire when the status is read.
    Send(0x05, {'W'}, 0.0);
    EXPECT_EQ(bus.Controller().Read(0x01) & sim::can_reg::kTxOk, 0);
    t += sim::CanFrameSeconds(1) * 0.99;
    // The two advances stop at 99% and 101% of the frame time, which pins the completion to within
    // 1% either way.
    bus.AdvanceTo(t);
    EXPECT_EQ(bus.Controller().Read(0x01) & sim::can_reg::kTxOk, 0);
    t += sim::CanFrameSeconds(1) * 0.02;
    bus.AdvanceTo(t);
    EXPECT_NE(bus.Controller().Read(0x01) & sim::can_reg::kTxOk, 0);
    ASSERT_EQ(bus.HostFrames().size(), 1u);
    EXPECT_EQ(bus.HostFrames()[0].id, 0x305);
    EXPECT_EQ(Control1(2) & 0x30, 0x10);  // request done

    t += 0.01;
    bus.AdvanceTo(t);
    EXPECT_EQ(Data(4), (std::vector<std::uint8_t>{'U', 'W'}));
    EXPECT_EQ(Data(6), (std::vector<std::uint8_t>{'U', 'W'}));
    EXPECT_EQ(Control1(4) & 0x03, 0x02);  // new data
    EXPECT_EQ(Control1(5) & 0x03, 0x01);  // board 2 was not addressed
    EXPECT_NE(bus.Controller().Read(0x01) & sim::can_reg::kRxOk, 0);
    EXPECT_EQ(bus.BoardFrames().size(), 2u);
}

TEST_F(SimCanTest, AcceptanceGoesByIdentifierAndMasks) {
    sim::CanFrame f;
    f.dlc = 2;
    f.id = 0x502;
    EXPECT_EQ(bus.Controller().Deliver(f), 5);
    f.id = 0x2A4;  // any alarm identifier lands in object 15
    EXPECT_EQ(bus.Controller().Deliver(f), 15);
    f.id = 0x503;  // no object for two boards at once
    EXPECT_EQ(bus.Controller().Deliver(f), 0);
    f.id = 0x600;
    EXPECT_EQ(bus.Controller().Deliver(f), 0);
    // Only the upper eight bits now count, and 0x503 shares them with objects 4, 5 and 6; the
    // lowest number takes the frame.
    bus.Controller().Write(0x07, 0x00);  // low identifier bits no longer compared
    f.id = 0x503;
    EXPECT_EQ(bus.Controller().Deliver(f), 4);
}

TEST_F(SimCanTest, AnUnreadFrameOverwrittenSetsMessageLost) {
    bus.AddBoard(2);
    Send(0x02, {'C'});
    EXPECT_EQ(Control1(5) & 0x0F, 0x06);  // new data, nothing lost
    // Resets the new-data flag as a host does after reading. Without it the next answer would
    // already count as an overwrite, before the fault plays a part.
    bus.Controller().Write(0x51, 0xFD);
    bus.InjectFault(2, CanFault::LostFrame);
    Send(0x02, {'C'});
    EXPECT_EQ(Control1(5) & 0x0F, 0x0A);  // new data and message lost
    // One frame came from the first order and two from the second, the later of which overwrote
    // the unread one.
    EXPECT_EQ(bus.BoardFrames().size(), 3u);
}

TEST_F(SimCanTest, FaultsOnDemand) {
    bus.AddBoard(1);
    bus.InjectFault(1, CanFault::WrongEcho);
    Send(0x01, {'W'});
    EXPECT_EQ(Data(4), (std::vector<std::uint8_t>{'U', 'V'}));
    bus.InjectFault(1, CanFault::WrongLength);
    Send(0x01, {'W'});
    EXPECT_EQ(Data(4), (std::vector<std::uint8_t>{'U'}));
    bus.InjectFault(1, CanFault::LongDlc);
    Send(0x01, {'W'});
    EXPECT_EQ(bus.Controller().Read(0x46) >> 4, 12);
    EXPECT_EQ(Data(4).size(), 8u);
    EXPECT_EQ(Data(4)[1], 'W');

    bus.Board(1)->SetSilent(true);
    // Earlier answers left the new-data flag set; it has to be reset here, or the silent board
    // would seem to have answered.
    bus.Controller().Write(0x41, 0x55);
    Send(0x01, {'W'});
    EXPECT_EQ(Control1(4) & 0x03, 0x01);
    bus.Board(1)->SetSilent(false);

    bus.SetBusOff(true);
    // Clears the leftover status bits so that the final read can be exactly 0x80, bus-off alone.
    bus.Controller().Write(0x01, 0x00);
    const auto sent = bus.HostFrames().size();
    Send(0x01, {'W'}, 1.0);
    EXPECT_EQ(bus.HostFrames().size(), sent);
    EXPECT_EQ(bus.Controller().Read(0x01), 0x80);
}

TEST_F(SimCanTest, ARampOfSevenBytesRunsOnBothGenerations) {
    bus.AddBoard(1, 0);
    // The order letter and seven parameter bytes fill a CAN frame, leaving three bytes for the
    // speed on either generation. FF FF FE must therefore be sign-extended to -2 on both.
    bus.AddBoard(2, 1);
    // 100 periods, acceleration 0, speed -2 (1/4096 point per period).
    Send(0x03, {'A', 0x00, 0x64, 0x00, 0x00, 0xFF, 0xFF, 0xFE}, 0.001);
    ASSERT_FALSE(bus.HostFrames().empty());
    EXPECT_EQ(bus.HostFrames().back().dlc, 8);
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        sim::SimBoard* b = bus.Board(n);
        ASSERT_EQ(b->RampsReceived(), 1);
        std::optional<sim::Ramp> r = b->CurrentRamp();
        // A ramp may be running already or still be queued, so both places are searched.
        if (!r && !b->WaitingRamps().empty()) r = b->WaitingRamps().front();
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->periods, 100);
        EXPECT_EQ(r->speed, -2);
    }
    t += 0.01;
    bus.AdvanceTo(t);
    EXPECT_EQ(Data(4), (std::vector<std::uint8_t>{'A'}));
    EXPECT_EQ(Data(5), (std::vector<std::uint8_t>{'A'}));
}

TEST_F(SimCanTest, ARaisedErrorGoesOutOnceAsAnAlarmFrame) {
    bus.AddBoard(3);
    bus.Board(3)->RaiseError('f');
    // Seen at one instant, on the wire for a frame's time.
    for (int i = 0; i < 2; ++i) bus.AdvanceTo(t += 0.01);
    EXPECT_EQ(Data(15), (std::vector<std::uint8_t>{3, 'f'}));
    // The alarm identifier is 0x200 plus the board's bit, 0x04 for board 3, while the first data
    // byte carries the plain number 3.
    EXPECT_EQ(bus.BoardFrames().back().id, 0x204);
    Send(0x04, {'F'});
    ASSERT_EQ(Data(6).size(), 2u);
    EXPECT_EQ(Data(6)[0], bus.Board(3)->StatusByte());
    EXPECT_EQ(Data(6)[1], 'F');  // the echo, not the error letter
    // The alarm and the answer to F make two; a repeated alarm would make it three.
    EXPECT_EQ(bus.BoardFrames().size(), 2u);
}

}  // namespace
