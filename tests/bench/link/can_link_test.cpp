// The order layer and the CAN link against the simulated controller and
// boards on one bus.

#include "bench/link/can_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/link/planner.h"
#include "bench/rte/clock.h"
#include "bench/rte/registers.h"
#include "bench/rte/termination.h"
#include "bench/sim/can_bus.h"
#include "bench/sim/can_socket_server.h"
#include "support/bench/servo_settings.h"

#include <unistd.h>

// Its own namespace: the bench's link tests are compiled as one batch.
namespace can_link_test {

namespace {

using sim::CanFault;

// Gives each test its own clock, bus and card, while the link under test keeps its state in
// globals. Those globals are therefore reset on both sides of a test, and again inside the tests
// that loop over the generations.
class CanLink : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("KORDAX_CAN");
        rte::SetClock(&clock_);
        ResetLinkState();
        UseSelector(0);
    }
    void TearDown() override {
        ResetLinkState();
        // The link holds plain pointers to the card and the clock, so both are withdrawn before
        // the fixture's members are destroyed.
        rte::SetRegisterProvider(nullptr);
        rte::SetClock(nullptr);
    }
    // Clears the order layer, the planner and the board table, which would otherwise carry a
    // latched error or a present board into the next test.
    static void ResetLinkState() {
        KorRazOrdres();
        KorRazPlanificateur();
        KorRazTable();
    }
    // Gives the table and the card the same selector: 0 puts the registers on I/O ports, 12 in the
    // memory window. The assignment destroys the previous card while the provider still points to
    // it, so no register access may come before the next call has replaced the pointer.
    void UseSelector(int selector) {
        KorG.setSelecteurCan(selector);
        card_ = std::make_unique<sim::SimCanCard>(bus_, selector);
        rte::SetRegisterProvider(card_.get());
    }
    // Enters board n in the table and puts it on the bus; a board added through bus_ alone stays
    // unknown to the link. The generation belongs to the whole table, so the last call decides it
    // for all boards. The bus owns the board returned.
    sim::SimBoard* Board(int n, int generation = 1) {
        KorG.setGeneration(generation);
        KorCarte c = KorG.carte(n);
        c.setNom("Axe " + std::to_string(n));
        c.setPresent(1);
        c.setPtsParRadian(2470);
        return &bus_.AddBoard(n, generation);
    }
    static void ServoSettings(int n) { testsupport::BenchServoSettings(n); }
    // Lets the boards run, then the frames they sent meanwhile land.
    void Settle(double seconds = 0.01) {
        // By default two passes of 0.01 s; the bus is brought up to the clock after each, so what
        // the boards send in the first pass can arrive in the second.
        for (int i = 0; i < 2; ++i) {
            Delay(seconds);
            bus_.AdvanceTo(clock_.Peek());
        }
    }
    // Keeps the order of the writes and drops the reads, so the result compares directly with
    // ExpectedSetUp.
    std::vector<std::pair<unsigned, unsigned>> Writes() const {
        std::vector<std::pair<unsigned, unsigned>> w;
        for (const auto& a : card_->Accesses())
            if (a.write) w.emplace_back(a.reg, a.value);
        return w;
    }

    rte::FakeClock clock_{0.0001};
    // Declared before the card, which works on it, so that the card is destroyed first.
    sim::CanBus bus_;
    std::unique_ptr<sim::SimCanCard> card_;
};

// The set-up as the controller must see it, register by register.
std::vector<std::pair<unsigned, unsigned>> ExpectedSetUp() {
    // Registers 0x2F, 0x3F and 0x4F are the last of their blocks of sixteen. The loop below stops
    // at offset 14 of each block, so it leaves these three values alone.
    std::vector<std::pair<unsigned, unsigned>> w = {
        {0x00, 0x43}, {0x01, 0x00}, {0x02, 0x41}, {0x06, 0xFF}, {0x07, 0xE0}, {0x08, 0xFF},
        {0x09, 0xFF}, {0x0A, 0xFF}, {0x0B, 0xFF}, {0x0C, 0xE0}, {0x0D, 0x00}, {0x0E, 0x00},
        {0x0F, 0x00}, {0x2F, 0x4A}, {0x3F, 0xC0}, {0x4F, 0x3A}};
    // Fifteen writes for each of fifteen objects. For k = 1 they go to 0x10, 0x11, 0x16, then 0x12
    // to 0x15, then 0x17 to 0x1E. The jump to offset 6 before offset 2 is part of the expected
    // order.
    for (unsigned k = 1; k <= 15; ++k) {
        const unsigned b = k * 0x10;
        for (auto rv : std::vector<std::pair<unsigned, unsigned>>{
                 {b, 0x55}, {b + 1, 0x55}, {b + 6, 0}, {b + 2, 0xFF}, {b + 3, 0xFF}, {b + 4, 0xFF}, {b + 5, 0xF8}})
            w.push_back(rv);
        for (unsigned i = 0; i < 8; ++i) w.emplace_back(b + 7 + i, 0xFF);
    }
    // Object 15 has just had 0x55 in 0xF0 and 0xFF in 0xF2 from the loop; these two writes replace
    // those values, so they must come after it.
    w.emplace_back(0xF0, 0x95);
    w.emplace_back(0xF2, 0x40);
    // Objects 1-11: identifier bytes and configuration.
    const unsigned objects[11][3] = {{0x20, 0x00, 0x0B}, {0x60, 0x00, 0x1B}, {0x80, 0x00, 0x8B},
                                     {0xA0, 0x20, 0x83}, {0xA0, 0x40, 0x83}, {0xA0, 0x80, 0x83},
                                     {0xA1, 0x00, 0x83}, {0xA2, 0x00, 0x83}, {0xA4, 0x00, 0x83},
                                     {0xA8, 0x00, 0x83}, {0xB0, 0x00, 0x83}};
    // The register at offset 0 is written twice, 0x7F first and 0x97 last, with the identifier and
    // the configuration between the two.
    for (unsigned k = 1; k <= 11; ++k) {
        const unsigned b = k * 0x10;
        for (auto rv : std::vector<std::pair<unsigned, unsigned>>{
                 {b, 0x7F}, {b + 1, 0x55}, {b + 2, objects[k - 1][0]}, {b + 3, objects[k - 1][1]},
                 {b + 4, 0}, {b + 5, 0}, {b + 6, objects[k - 1][2]}, {b, 0x97}})
            w.push_back(rv);
    }
    // Register 0x00 opened the list with 0x43 and closes it with 0x0E. In all 16 + 15 * 15 + 2 +
    // 11 * 8 + 1 = 332 writes are expected.
    w.emplace_back(0x00, 0x0E);
    return w;
}

TEST_F(CanLink, SetUpWritesTheRegistersInOrderOnPortsAndInTheMemoryWindow) {
    // The card logs register numbers, not bus addresses, so one expected list serves for ports and
    // memory alike. The card is new for each selector, hence one reset and a log that starts at
    // the set-up.
    for (int selector : {0, 12}) {
        SCOPED_TRACE(selector);
        UseSelector(selector);
        ASSERT_EQ(KorInitCom(kLiaisonCan), 0);
        EXPECT_EQ(card_->Resets(), 1);
        ASSERT_GE(card_->Accesses().size(), 2u);
        // Two reads come before the first write: register 0x02 must give 0x61 and register 0x00
        // must give 0x01. The first field of an access is its write flag.
        EXPECT_EQ(card_->Accesses()[0], (sim::SimCanCard::Access{false, 0x02, 0x61}));
        EXPECT_EQ(card_->Accesses()[1], (sim::SimCanCard::Access{false, 0x00, 0x01}));
        EXPECT_EQ(Writes(), ExpectedSetUp());
    }
}

// Answers 0xFF to every read and logs every access.
class EmptyBus final : public rte::RegisterProvider {
public:
    void OutPort(unsigned port, std::uint8_t value) override { log.push_back({'o', port, value}); }
    std::uint8_t InPort(unsigned port) override {
        log.push_back({'i', port, 0});
        return 0xFF;
    }
    void WriteMemory(std::uint32_t a, std::uint8_t value) override { log.push_back({'w', a, value}); }
    std::uint8_t ReadMemory(std::uint32_t a) override {
        log.push_back({'r', a, 0});
        return 0xFF;
    }
    // The kind is 'o' or 'i' for a port written or read, 'w' or 'r' for memory. A read is logged
    // with the value 0, not with the 0xFF it returns, so the expected lists show 0 for reads.
    struct E {
        char kind;
        unsigned where, value;
        bool operator==(const E&) const = default;
    };
    std::vector<E> log;
};

TEST_F(CanLink, NoControllerAnswersMinusOneAndWritesNothingMore) {
    Board(1);
    EmptyBus empty;
    rte::SetRegisterProvider(&empty);
    EXPECT_EQ(KorInitCom(kLiaisonCan), -1);
    // On ports a register is reached in two steps: its number 2 goes to 0x280, then its value is
    // read at 0x282. The 0xFF read there ends the set-up, so no register is written.
    const std::vector<EmptyBus::E> io = {{'o', 0x286, 0}, {'o', 0x280, 0x02}, {'i', 0x282, 0}};
    EXPECT_EQ(empty.log, io);
    // Later orders and polls touch nothing either once the module is not ready.
    empty.log.clear();
    EXPECT_EQ(KorErreur(), 0);
    EXPECT_TRUE(empty.log.empty());

    empty.log.clear();
    KorG.setSelecteurCan(12);
    EXPECT_EQ(KorInitCom(kLiaisonCan), -1);
    // In the memory window register 2 is read directly at 0xD0002, without an index step; the
    // set-up again ends on that read.
    const std::vector<EmptyBus::E> mem = {{'w', 0xD0100, 0}, {'w', 0xD0100, 1}, {'r', 0xD0002, 0}};
    EXPECT_EQ(empty.log, mem);

    // No provider at all: the same answer.
    rte::SetRegisterProvider(nullptr);
    EXPECT_EQ(KorInitCom(kLiaisonCan), -1);
}

TEST_F(CanLink, OrdersCarryTheFunctionAndTheBitsOfPresentBoards) {
    sim::SimBoard* b1 = Board(1);
    sim::SimBoard* b3 = Board(3);
    bus_.AddBoard(2);  // on the bus but absent from the table
    ASSERT_EQ(KorInitCom(kLiaisonCan), 0);
    EXPECT_EQ(KorErreurG, 0);
    b1->Arm().SetAngleFromPoints(1234);
    b3->Arm().SetAngleFromPoints(300);
    Settle();
    // Drops the frames of the probe, so that the question is the one host frame counted below.
    bus_.ClearFrames();
    KorQuestion(0, 'C', 2);
    ASSERT_EQ(bus_.HostFrames().size(), 1u);
    // Board n has bit n - 1: boards 1 and 3 give 1 + 4 = 5, added to 0x300. Board number 0
    // addresses all boards present in the table, so board 2 gets no bit although it is on the bus.
    EXPECT_EQ(bus_.HostFrames()[0].id, 0x305);
    EXPECT_EQ(KorReponse16(1), b1->Position());
    EXPECT_EQ(KorReponse16(3), b3->Position());
    EXPECT_EQ(BufferReceptionG[1][2], 'C');  // the echo stays in the buffer
    const std::uint8_t pos[2] = {0x07, 0xD0};
    KorOrdreCompose(0, 'D', 2, pos);
    // An order with data goes out on 0x400 plus the same bits. Its length of 3 is the letter and
    // the two position bytes.
    EXPECT_EQ(bus_.HostFrames().back().id, 0x405);
    EXPECT_EQ(bus_.HostFrames().back().dlc, 3);
    EXPECT_EQ(bus_.HostFrames().back().data[2], 0xD0);
    EXPECT_EQ(BufferReceptionG[3][0], 'D');  // answered by its echo alone
    KorOrdreSimple(2, 'G');  // an absent board: no bit set
    EXPECT_EQ(bus_.HostFrames().back().id, 0x300);
    EXPECT_EQ(KorErreurG, 0);
}

TEST_F(CanLink, ProbeFaults) {
    // "U" with a wrong echo passes the probe but latches 430 + n.
    Board(1);
    bus_.InjectFault(1, CanFault::WrongEcho);
    // The set-up succeeds although an error is latched, so a caller that looks at the return value
    // alone would miss the 431.
    EXPECT_EQ(KorInitCom(kLiaisonCan), 0);
    EXPECT_EQ(KorErreurG, 431);

    // A silent board 2 latches 442 after its 1.0 s and stops the probe.
    Board(2)->SetSilent(true);
    Board(3);
    bus_.ClearFrames();
    const double t0 = Timer();
    // The return value of 10 tells a board that failed the probe from a controller that did not
    // answer, which gives -1.
    EXPECT_EQ(KorInitCom(kLiaisonCan), 10);
    EXPECT_NEAR(Timer() - t0, 1.0 + 0.1 + 0.02, 0.05);
    // The link keeps the first code latched, so 442 can show here only because the new set-up
    // cleared the 431 left from above.
    EXPECT_EQ(KorErreurG, 442);
    EXPECT_EQ(bus_.HostFrames().size(), 2u);  // board 3 never probed

    // A board that passed before and is now silent fails again.
    bus_.Board(2)->SetSilent(false);
    // A board that failed is probed afresh at the next set-up and passes once it answers.
    ASSERT_EQ(KorInitCom(kLiaisonCan), 0);
    bus_.Board(2)->SetSilent(true);
    EXPECT_EQ(KorInitCom(kLiaisonCan), 10);
}

TEST_F(CanLink, AnswerFaultsLatchTheirCodeOnce) {
    Board(1);
    Board(2);
    ASSERT_EQ(KorInitCom(kLiaisonCan), 0);
    const std::uint8_t sentinel[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Board 2's row comes after board 1's in the buffer, so a copy that trusted the length of 12
    // would run on towards it; the marker shows that it was left alone.
    std::memcpy(BufferReceptionG[2], sentinel, 8);

    // A length code of 12: 420 + n, eight bytes copied and nothing beyond.
    bus_.InjectFault(1, CanFault::LongDlc);
    KorQuestion(1, 'C', 2);
    EXPECT_EQ(KorErreurG, 421);
    EXPECT_EQ(BufferReceptionG[1][2], 'C');
    EXPECT_EQ(std::memcmp(BufferReceptionG[2], sentinel, 8), 0);
    EXPECT_FALSE(KorReponseRecue(1));  // not this order's answer: no reading

    // A frame overwritten before it was read: 430 + n.
    KorErreurG = 0;
    bus_.InjectFault(1, CanFault::LostFrame);
    KorQuestion(1, 'C', 2);
    EXPECT_EQ(KorErreurG, 431);
    EXPECT_EQ(BufferReceptionG[1][2], 'C');
    EXPECT_TRUE(KorReponseRecue(1));  // the newer frame is whole

    // The first code stays.
    KorErreurG = 0;
    bus_.InjectFault(2, CanFault::WrongLength);
    // A wrong echo gives the same 431 as an overwritten frame, but here the reading is refused.
    // The code alone does not tell whether the answer can be used; KorReponseRecue does. Board 1's
    // code is the one kept although board 2's fault was injected first.
    bus_.InjectFault(1, CanFault::WrongEcho);
    KorQuestion(0, 'C', 2);
    EXPECT_EQ(KorErreurG, 431);
    EXPECT_FALSE(KorReponseRecue(1));
    EXPECT_FALSE(KorReponseRecue(2));
    KorErreurG = 0;
    KorQuestion(0, 'C', 2);
    EXPECT_EQ(KorErreurG, 0);
    // Board number 0 asks whether the answers of all present boards came in.
    EXPECT_TRUE(KorReponseRecue(0));

    // A board that falls silent: 442 and no reading, the other still read.
    bus_.Board(2)->SetSilent(true);
    KorQuestion(0, 'C', 2);
    EXPECT_EQ(KorErreurG, 442);
    EXPECT_TRUE(KorReponseRecue(1));
    EXPECT_FALSE(KorReponseRecue(2));
}

TEST_F(CanLink, ARampFrameCarriesEightDataBytesOnBothGenerations) {
    // The table and the card are rebuilt for each generation, and the frame expected is the same
    // for both.
    for (int generation : {0, 1}) {
        SCOPED_TRACE(generation);
        ResetLinkState();
        UseSelector(0);
        sim::SimBoard* b = Board(1, generation);
        ASSERT_EQ(KorInitCom(kLiaisonCan), 0);
        KorTableRampes table = {};
        const std::uint8_t column[8] = {0x00, 0x59, 0x01, 0x73, 0x00, 0x00, 0x10, 0x00};
        // A column of the table belongs to a board and its rows are that board's bytes; the other
        // columns stay zero.
        for (int r = 0; r < 8; ++r) table[r][1] = column[r];
        bus_.ClearFrames();
        // Counted as a difference, so ramps the board may have received before this point do not
        // matter.
        const int before = b->RampsReceived();
        KorEnvoieRampes(table);
        ASSERT_EQ(bus_.HostFrames().size(), 1u);
        const sim::CanFrame& f = bus_.HostFrames()[0];
        EXPECT_EQ(f.id, 0x401);
        EXPECT_EQ(f.dlc, 8);
        // The letter takes one of the eight data bytes, so seven of the eight rows follow it: 00
        // 59 01 73 00 10 00. One of the two zeros of rows 4 and 5 is left out.
        EXPECT_EQ(std::vector<std::uint8_t>(f.data.begin(), f.data.end()),
                  (std::vector<std::uint8_t>{'A', 0x00, 0x59, 0x01, 0x73, 0x00, 0x10, 0x00}));
        EXPECT_EQ(b->RampsReceived(), before + 1);
        EXPECT_EQ(KorErreurG, 0);
    }
}

TEST_F(CanLink, AlarmFrameLatchesTheBoardsErrorOnlyWhenNothingIs) {
    sim::SimBoard* b3 = Board(3);
    Board(1);
    ASSERT_EQ(KorInitCom(kLiaisonCan), 0);
    b3->RaiseError('f');
    // Gives the alarm frame time to reach the controller before the first poll.
    Settle();
    // A code latched by hand hides the alarm without consuming it: the poll answers 7, and once
    // the latch is cleared the next poll gives 53, that is 50 + 3 for board 3.
    KorPoserErreur(7);
    EXPECT_EQ(KorErreur(), 7);
    KorErreurG = 0;
    EXPECT_EQ(KorErreur(), 53);
    // The alarm was taken: it does not come back.
    KorErreurG = 0;
    EXPECT_EQ(KorErreur(), 0);
}

TEST_F(CanLink, BusOffLatches400AndRecoveryRedoesTheSetUp) {
    sim::SimBoard* b = Board(1);
    ASSERT_EQ(KorInitCom(kLiaisonCan), 0);
    bus_.SetBusOff(true);
    EXPECT_EQ(KorErreur(), 400);
    const int resets = card_->Resets();
    // Empties the log after the bus-off poll, so that Writes() starts with the recovery.
    card_->ClearAccesses();
    // The test does not lift the bus-off itself; the question at the end gets through because of
    // the set-up made again in here.
    KorDeplanter();
    EXPECT_EQ(card_->Resets(), resets + 1);
    const auto w = Writes();
    const auto setUp = ExpectedSetUp();
    // The recovery may write more after the set-up, so only the beginning is compared. This check
    // must stop the test first, as std::equal would read past the end of a shorter w.
    ASSERT_GE(w.size(), setUp.size());
    EXPECT_TRUE(std::equal(setUp.begin(), setUp.end(), w.begin()));
    EXPECT_EQ(KorErreurG, 0);
    EXPECT_EQ(b->ErrorLetter(), 0);
    KorQuestion(1, 'C', 2);
    EXPECT_EQ(KorErreurG, 0);
}

TEST_F(CanLink, ResettingTheOrdersForgetsTheController) {
    Board(1);
    ASSERT_EQ(KorInitCom(kLiaisonCan), 0);
    KorRazOrdres();
    // Selects the CAN link again after the reset, so that the silence below comes from the
    // controller not being ready and not from the choice of link.
    TypeComG = kLiaisonCan;
    // A poll that did reach the card would find the bus off and latch 400 instead of returning 0.
    bus_.SetBusOff(true);
    card_->ClearAccesses();
    EXPECT_EQ(KorErreur(), 0);  // not ready: no poll
    EXPECT_TRUE(card_->Accesses().empty());
}

// A stop request that has come is served before the card is touched: the
// exit's own orders would be the first. In a process of its own, as the
// stop ends it; it says how often the card was accessed and reset.
const sim::SimCanCard* gStopCard = nullptr;

// Runs as the termination callback, which is given no argument; it finds the card through
// gStopCard. The counts go to stderr, where the death test looks for its text.
void TellWhatTheCardSaw() {
    std::fprintf(stderr, "before the stop: %zu accesses, %d resets\n", gStopCard->Accesses().size(),
                 gStopCard->Resets());
}

TEST_F(CanLink, AStopRequestIsServedBeforeTheCardIsTouched) {
    // In this style the child process runs the test binary again from the start, so it builds its
    // own fixture and its own card.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 must come from the stop being served inside KorInitCom. If that call returned,
    // _Exit(3) would end the child with another code and the test would fail.
    EXPECT_EXIT(
        {
            Board(1);
            gStopCard = card_.get();
            rte::InstallTerminationHandlers(TellWhatTheCardSaw);
            ::raise(SIGTERM);
            KorInitCom(kLiaisonCan);
            std::_Exit(3);
        },
        testing::ExitedWithCode(0), testing::HasSubstr("before the stop: 0 accesses, 0 resets\n"));
}

TEST_F(CanLink, PlannerRandomMovesEndWhereThePlanSaysOnBothGenerations) {
    // A fixed seed, so that a failing move can be repeated.
    std::mt19937 rng(2029);
    for (int generation : {0, 1}) {
        SCOPED_TRACE(generation);
        ResetLinkState();
        UseSelector(0);
        sim::SimBoard* b1 = Board(1, generation);
        sim::SimBoard* b2 = Board(2, generation);
        ServoSettings(1);
        ServoSettings(2);
        // Board 2 gets its own speed and acceleration limits after the common settings, before
        // KorChargerCarte sends them to the boards.
        KorG.carte(2).setVitesseMax(2000);
        KorG.carte(2).setAccelMax(9000);
        ASSERT_EQ(KorInitCom(kLiaisonCan), 0);
        KorChargerCarte();
        ASSERT_EQ(KorErreurG, 0);
        std::uniform_int_distribution<int> cible(200, 3900);
        std::uniform_int_distribution<int> pourcent(20, 100);
        for (int i = 0; i < 5; ++i) {
            // Indexed by board number: element 0 is unused, and boards 3 to 8 are absent here.
            int cibles[9] = {0, cible(rng), cible(rng)};
            // KorMouvementVers takes a writable array, so the targets wanted are kept apart for
            // the check.
            const int voulues[3] = {0, cibles[1], cibles[2]};
            KorMouvementVers(cibles, pourcent(rng), nullptr);
            ASSERT_EQ(KorErreurG, 0) << "move " << i;
            // The planned end is an instant on the bench clock; the loop below runs 0.05 s past it
            // before the boards are looked at.
            const double fin = KorInstantFinMouvement();
            while (Timer() < fin + 0.05) Delay(0.01);
            bus_.AdvanceTo(clock_.Peek());
            // The plan may end one point away from the target asked for. The board, however, must
            // stand exactly where the plan says, or the difference would carry over into the next
            // move, which starts from there.
            EXPECT_NEAR(ProchainDepartG[1], voulues[1], 1) << "move " << i;
            EXPECT_NEAR(ProchainDepartG[2], voulues[2], 1) << "move " << i;
            EXPECT_EQ(b1->SetPoint(), ProchainDepartG[1]) << "move " << i;
            EXPECT_EQ(b2->SetPoint(), ProchainDepartG[2]) << "move " << i;
            EXPECT_FALSE(b1->RampRunning());
        }
    }
}

}  // namespace

namespace {

// The card served by the simulator on a socket, on the system clock.
TEST(CanLinkSocket, TheLinkWorksThroughTheSocketOneRequestPerAccess) {
    // This test does not use the fixture, so it clears the global link state itself, here and at
    // its end.
    KorRazOrdres();
    KorRazTable();
    sim::CanBus bus;
    sim::SimCanCard card(bus, 0);
    sim::CanSocketServer server(card);
    // The process number in the path keeps test runs going on at the same time from sharing a
    // socket.
    const std::string path = "/tmp/kordax-can-test-" + std::to_string(getpid());
    std::string error;
    ASSERT_TRUE(server.Start(path, error)) << error;
    setenv("KORDAX_CAN", path.c_str(), 1);
    // Without a provider the link has to go through the socket named by KORDAX_CAN.
    rte::SetRegisterProvider(nullptr);

    KorCarte c = KorG.carte(2);
    c.setPresent(1);
    sim::SimBoard& b = bus.AddBoard(2, 0);
    EXPECT_EQ(KorInitCom(kLiaisonCan), 0);
    // Both counts are taken after the set-up, so the comparison covers the one question.
    const long before = server.Requests();
    const auto accesses = card.Accesses().size();
    KorQuestion(2, 'B', 6);
    EXPECT_EQ(KorErreurG, 0);
    EXPECT_EQ(BufferReceptionG[2][6], 'B');
    // The position arrives low byte first: 0xD2 then 0x04 would be 0x04D2 = 1234. The echo follows
    // the six bytes asked for, at index 6.
    EXPECT_EQ(static_cast<int>(BufferReceptionG[2][4] | BufferReceptionG[2][5] << 8), b.Position());
    // An I/O register access takes two requests: the index, then the data.
    EXPECT_EQ(server.Requests() - before, 2 * static_cast<long>(card.Accesses().size() - accesses));

    server.Stop();
    unsetenv("KORDAX_CAN");
    KorRazOrdres();
    KorRazTable();
}

}  // namespace

}  // namespace can_link_test
