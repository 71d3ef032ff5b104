// The order layer and the RS-232 link against simulated boards.

#include "bench/link/rs232_link.h"

#include <gmock/gmock.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "bench/link/board_ops.h"
#include "bench/link/serial_tap.h"
#include "bench/rte/termination.h"
#include "support/bench/simulated_link.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace rs232_link_test {

namespace {

using Link = SimulatedLink;

TEST_F(Link, NoPresentBoardOpensNothingAndSendsNothing) {
    sim_.AddBoard(2);
    EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
    EXPECT_EQ(TypeComG, kLiaisonRs232);
    EXPECT_FALSE(rte::ComPortIsOpen(2));
    KorOrdreSimple(0, 'G');
    KorQuestion(0, 'C', 2);
    EXPECT_TRUE(Wire(2).empty());
    EXPECT_EQ(KorErreurG, 0);
}

TEST_F(Link, BoardOnAMissingPortIsReportedWithoutAnyProbe) {
    Board(1, 2);
    Board(3, 5, 1, /*simulated=*/false);
    EXPECT_EQ(KorInitCom(kLiaisonRs232), 3);
    EXPECT_TRUE(Wire(2).empty());
    // The port that did open is closed with the link.
    EXPECT_TRUE(rte::ComPortIsOpen(2));
    KorQuitter();
    EXPECT_FALSE(rte::ComPortIsOpen(2));
}

TEST_F(Link, SilentFirstBoardFailsTheProbeAfterItsTimeOut) {
    Board(1, 2)->SetSilent(true);
    Board(2, 3);
    const double t0 = Timer();
    EXPECT_EQ(KorInitCom(kLiaisonRs232), 9);
    EXPECT_NEAR(Timer() - t0, 1.0, 0.05);
    EXPECT_EQ(KorErreurG, 321);
    EXPECT_EQ(Wire(2), Bytes("G"));
    EXPECT_TRUE(Wire(3).empty());
}

TEST_F(Link, ProbeOfEveryBoardAndAnswersIntoTheirBuffers) {
    sim::SimBoard* b1 = Board(1, 2);
    sim::SimBoard* b2 = Board(2, 3);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    EXPECT_EQ(Wire(2), Bytes("G"));
    EXPECT_EQ(Wire(3), Bytes("G"));
    b1->Arm().SetAngleFromPoints(1234);
    b2->Arm().SetAngleFromPoints(300);
    Delay(0.01);  // the boards measure once per servo period
    KorQuestion(0, 'C', 2);
    EXPECT_EQ(KorReponse16(1), b1->Position());
    EXPECT_EQ(KorReponse16(2), b2->Position());
    EXPECT_NE(b1->Position(), b2->Position());
    EXPECT_EQ(KorErreurG, 0);
    // An order with parameters reaches only its board, high byte first.
    sim_.ClearWire();
    const std::uint8_t pos[2] = {0x07, 0xD0};
    KorOrdreCompose(2, 'D', 2, pos);
    EXPECT_TRUE(Wire(2).empty());
    EXPECT_EQ(Wire(3), (std::vector<std::uint8_t>{'D', 0x07, 0xD0}));
    EXPECT_EQ(b2->SetPoint(), 2000);
}

struct RampCase {
    int generation;
    std::vector<std::uint8_t> expected;
};

TEST_F(Link, RampsPutTheirGenerationsBytesOnTheWire) {
    for (const RampCase& c : {RampCase{0, {'A', 0x00, 0x59, 0x01, 0x73, 0x00, 0x10, 0x00}},
                              RampCase{1, {'A', 0x00, 0x59, 0x01, 0x73, 0x00, 0x00, 0x10, 0x00}}}) {
        SCOPED_TRACE(c.generation);
        TearDown();
        SetUp();
        Board(1, 2, c.generation);
        ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
        sim_.ClearWire();
        KorTableRampes table = {};
        const std::uint8_t colonne[8] = {0x00, 0x59, 0x01, 0x73, 0x00, 0x00, 0x10, 0x00};
        for (int ligne = 0; ligne < 8; ++ligne) table[ligne][1] = colonne[ligne];
        KorEnvoieRampes(table);
        EXPECT_EQ(Wire(2), c.expected);
        EXPECT_EQ(KorErreurG, 0);
    }
}

// Which codes replace a latched one and which keep the first.
struct LatchCase {
    const char* what;
    int before;
    int after;
};

// Printed as words: the test list (and so the test names) would show the
// record's bytes, pointer included.
void PrintTo(const LatchCase& c, std::ostream* os) { *os << c.what << " after " << c.before; }

class LatchMatrix : public SimulatedLink, public ::testing::WithParamInterface<LatchCase> {};

TEST_P(LatchMatrix, ReplaceOrKeep) {
    const LatchCase& c = GetParam();
    sim::SimBoard* b1 = Board(1, 2);
    Board(2, 3);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorErreurG = c.before;
    const std::string what = c.what;
    if (what == "letter g to board 1") {
        b1->InjectStatus('g');
        KorOrdreSimple(1, 'L');
    } else if (what == "letter g to all boards") {
        b1->InjectStatus('g');
        KorOrdreSimple(0, 'L');
    } else if (what == "unknown letter k") {
        b1->InjectStatus('k');
        KorOrdreSimple(1, 'L');
    } else if (what == "invalid status") {
        b1->InjectStatus('x');
        KorOrdreSimple(1, 'L');
    } else if (what == "silent board") {
        b1->SetSilent(true);
        KorOrdreSimple(1, 'L');
    } else if (what == "port gone") {
        sim_.Unplug(2);
        KorOrdreSimple(1, 'L');
    } else if (what == "accepted") {
        KorOrdreSimple(1, 'L');
    }
    EXPECT_EQ(KorErreurG, c.after) << c.what << " with " << c.before << " latched";
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LatchMatrix,
    ::testing::Values(LatchCase{"letter g to board 1", 0, 61}, LatchCase{"letter g to board 1", 322, 61},
                      LatchCase{"letter g to all boards", 0, 60}, LatchCase{"unknown letter k", 0, 131},
                      LatchCase{"invalid status", 0, 321}, LatchCase{"invalid status", 62, 62},
                      LatchCase{"silent board", 0, 321}, LatchCase{"silent board", 45, 45},
                      LatchCase{"port gone", 0, 301}, LatchCase{"port gone", 62, 301},
                      LatchCase{"accepted", 0, 0}, LatchCase{"accepted", 45, 45}),
    [](const auto& info) {
        // A stable name (the case, what was latched before) instead of the
        // record's bytes, which hold a pointer.
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name + "_after_" + std::to_string(info.param.before);
    });

// Serial ports whose line hangs up (the simulator ended) once the host has
// read a given number of bytes of the answer to the order it just sent.
class HangUpInTheAnswer : public testsupport::SerialTap {
public:
    HangUpInTheAnswer(sim::InProcessBench& bench, int port) : SerialTap(bench), bench_(bench), port_(port) {}
    void Arm(int bytesLeft) { left_ = bytesLeft; }

protected:
    int Read(rte::SerialDevice& inner, std::uint8_t* data, int max, double wait) override {
        if (left_ == 0) {
            left_ = -1;
            bench_.Unplug(port_);
        }
        const int n = inner.Read(data, left_ > 0 ? std::min(max, left_) : max, wait);
        if (left_ > 0 && n > 0) left_ -= n;
        return n;
    }

private:
    sim::InProcessBench& bench_;
    int port_;
    int left_ = -1;
};

// The line dies while the host waits for the answer, before any of it or
// between its data and its status: the port gave an end of file, not a
// character. That is the link lost, as when the emission finds the line
// dead: its code replaces any other, and nothing more goes to that port.
TEST_F(Link, ALineThatHangsUpDuringTheAnswerIsTheLinkLost) {
    struct Case {
        const char* what;
        int letter, answer, bytesBeforeTheEnd, latchedBefore;
    };
    const Case cases[] = {{"order alone, before its status", 'L', 0, 0, 0},
                          {"question, before its data", 'C', 2, 0, 0},
                          {"question, between its data and its status", 'C', 2, 2, 0},
                          {"question, with a board error latched", 'C', 2, 1, 62}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        sim_.Replug(2);
        HangUpInTheAnswer tap(sim_, 2);
        rte::SetSerialProvider(&tap);
        Board(1, 2);
        ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorErreurG = c.latchedBefore;
        tap.Arm(c.bytesBeforeTheEnd);
        KorQuestion(1, c.letter, c.answer);
        EXPECT_EQ(KorErreurG, 301);
        EXPECT_TRUE(KorLiaisonPerdue());
        EXPECT_FALSE(KorReponseRecue(1));
        // The loss told, the line is neither written nor asked again.
        KorPerteLiaisonSignalee();
        KorErreurG = 0;
        sim_.ClearWire();
        KorQuestion(1, 'C', 2);
        EXPECT_EQ(KorErreurG, 0);
        EXPECT_TRUE(Wire(2).empty());
        rte::SetSerialProvider(&sim_);
    }
}

TEST_F(Link, StatusByteIsNotStoredAndAFailedAnswerLeavesTheBufferStale) {
    sim::SimBoard* b1 = Board(1, 2);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    b1->Arm().SetAngleFromPoints(1000);
    Delay(0.01);
    KorQuestion(1, 'C', 2);
    const int lu = KorReponse16(1);
    EXPECT_EQ(lu, b1->Position());
    EXPECT_EQ(BufferReceptionG[1][2], 0);  // the status byte stays out of the buffer
    b1->SetSilent(true);
    b1->Arm().SetAngleFromPoints(3000);
    Delay(0.01);
    KorQuestion(1, 'C', 2);
    EXPECT_EQ(KorReponse16(1), lu);
    EXPECT_EQ(KorErreurG, 321);
}

// A board answers late once: what was in the port must not be read as the
// answer of a later order.
class LateAnswer : public SimulatedLink, public ::testing::WithParamInterface<int> {
protected:
    // Board 1 on COM 2 of the generation under test, its arm at `points`, the
    // link open.
    sim::SimBoard* Open(int points) {
        Board(1, 2, GetParam());
        // Without gravity the unpowered arm stays where it is put.
        sim::ArmParams still;
        still.gravity = 0.0;
        sim::SimBoard* b = &sim_.AddBoard(2, GetParam(), still);
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        Place(b, points);
        return b;
    }
    void Place(sim::SimBoard* b, int points) {
        b->Arm().SetAngleFromPoints(points);
        Delay(0.01);  // the board measures once per servo period
        sim_.Sync();
    }
    // Position read through the board's "B" answer, whose length depends on
    // the generation.
    static int PositionFromB() {
        int command = 0, setPoint = 0, position = 0;
        KorLireCCP(1, &command, &setPoint, &position);
        return position;
    }
    // A stale status byte would be an error letter: the case would test
    // something else.
    static bool LowByteIsInvalidStatus(int position) {
        const int low = position & 0xFF;
        return low < 'a' || low > 'p';
    }
};

TEST_P(LateAnswer, CostsOneErrorAndTheRecoveryClearsIt) {
    sim::SimBoard* b = Open(1000);
    ASSERT_TRUE(LowByteIsInvalidStatus(b->Position()));
    b->DelayNextAnswer(1.5);
    const double t0 = Timer();
    KorLirePositionAxe(1);
    // The data read gives up after 1.0 s; the status read takes the first
    // late byte half a second later.
    EXPECT_NEAR(Timer() - t0, 1.5, 0.05);
    EXPECT_EQ(KorErreurG, 321);
    EXPECT_EQ(sim_.PendingAnswerBytes(2), 0);  // the rest was dropped with the exchange

    // The next exchanges are right; the first code stays until the recovery.
    Place(b, 1500);
    EXPECT_EQ(KorLirePositionAxe(1), b->Position());
    EXPECT_EQ(PositionFromB(), b->Position());
    EXPECT_EQ(KorErreurG, 321);
    KorDeplanter();
    EXPECT_EQ(KorErreurG, 0);
    Place(b, 2600);
    for (int turn = 0; turn < 3; ++turn) {
        EXPECT_EQ(KorLirePositionAxe(1), b->Position()) << turn;
        EXPECT_EQ(PositionFromB(), b->Position()) << turn;
    }
    EXPECT_EQ(b->Position(), 2600);
    EXPECT_EQ(KorErreurG, 0);
}

TEST_P(LateAnswer, OneThatLandsBetweenOrdersIsDroppedBeforeTheNextIsSent) {
    sim::SimBoard* b = Open(1000);
    b->DelayNextAnswer(2.5);
    KorLirePositionAxe(1);  // both reads time out (2.0 s)
    EXPECT_EQ(KorErreurG, 321);
    Delay(1.0);  // the program goes on; the answer lands meanwhile
    sim_.Sync();
    EXPECT_EQ(sim_.PendingAnswerBytes(2), 3);
    // The probe of the recovery must read its own status, not the late bytes.
    KorDeplanter();
    EXPECT_EQ(KorErreurG, 0);
    Place(b, 3000);
    EXPECT_EQ(KorLirePositionAxe(1), b->Position());
    EXPECT_EQ(PositionFromB(), b->Position());
    EXPECT_EQ(KorErreurG, 0);
}

TEST_P(LateAnswer, OneLaterThanTheNextOrderCostsThatOrderToo) {
    sim::SimBoard* b = Open(1000);
    const int first = b->Position();
    b->DelayNextAnswer(2.2);
    KorLirePositionAxe(1);
    EXPECT_EQ(KorErreurG, 321);
    // The next order goes out before the late answer lands: its answer waits
    // behind the late one, which is taken for it (nothing can tell them apart).
    Place(b, 2000);
    EXPECT_EQ(KorLirePositionAxe(1), first);
    // The order after it is back in step.
    EXPECT_EQ(KorLirePositionAxe(1), b->Position());
    KorDeplanter();
    EXPECT_EQ(KorErreurG, 0);
    EXPECT_EQ(KorLirePositionAxe(1), b->Position());
    EXPECT_EQ(sim_.PendingAnswerBytes(2), 0);
}

TEST_P(LateAnswer, RampsAfterALateAnswerReadTheirOwnStatus) {
    sim::SimBoard* b = Open(1000);
    b->DelayNextAnswer(2.5);
    KorLirePositionAxe(1);
    Delay(1.0);
    sim_.Sync();
    ASSERT_EQ(sim_.PendingAnswerBytes(2), 3);
    KorErreurG = 0;  // as if the error dialog had shown it
    const int before = b->RampsReceived();
    KorTableRampes table = {};
    table[1][1] = 10;  // 10 servo periods at rest
    KorEnvoieRampes(table);
    EXPECT_EQ(KorErreurG, 0);
    EXPECT_EQ(b->RampsReceived(), before + 1);
    EXPECT_EQ(sim_.PendingAnswerBytes(2), 0);
}

INSTANTIATE_TEST_SUITE_P(Generations, LateAnswer, ::testing::Values(0, 1),
                         [](const auto& info) { return "Generation" + std::to_string(info.param); });

TEST_F(Link, BytesLeftOverFromAnAnswerAreDroppedBeforeTheNextOrder) {
    // No time-out here: the host read fewer bytes than the board answered.
    sim::SimBoard* b = Board(1, 2);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    b->Arm().SetAngleFromPoints(1000);
    Delay(0.01);
    KorOrdreSimple(1, 'C');  // the status read takes the position's low byte
    EXPECT_EQ(KorErreurG, 321);
    EXPECT_EQ(sim_.PendingAnswerBytes(2), 2);
    KorErreurG = 0;
    KorQuestion(1, 'C', 2);
    EXPECT_EQ(KorReponse16(1), b->Position());
    EXPECT_EQ(KorErreurG, 0);
    EXPECT_EQ(sim_.PendingAnswerBytes(2), 0);
}

// The exit's orders with their waits bounded: the stop and the power cut
// reach every board, and their answers are awaited, all together, no longer
// than the bound however many boards are silent; an answer that comes within
// it is still read.
TEST_F(Link, BoundedWaitsEndTheExitOrdersWithinTheBound) {
    struct Case {
        const char* what;
        double bound;  // below 0: none
        bool silent1, silent2;
        double lateAnswer2;  // the stop's answer from board 2, this late
        double least, most;  // engine seconds the stop and the power cut take
        bool read1, read2;   // the power cut's answers read
    };
    const Case cases[] = {
        // The stop's data, then its status; the power cut's status: a second each.
        {"no bound: a second for each silent read", -1, true, true, 0, 6.0, 6.01, false, false},
        {"both silent", 0.4, true, true, 0, 0.4, 0.41, false, false},
        {"board 2 silent", 0.4, false, true, 0, 0.4, 0.41, true, false},
        {"both answer", 0.4, false, false, 0, 0, 0.01, true, true},
        {"an answer late within the bound", 0.4, false, false, 0.3, 0.3, 0.31, true, true},
        {"no time left", 0, true, true, 0, 0, 0.01, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        sim::SimBoard* b1 = Board(1, 2);
        sim::SimBoard* b2 = Board(2, 3);
        ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
        sim_.ClearWire();
        b1->SetSilent(c.silent1);
        b2->SetSilent(c.silent2);
        if (c.lateAnswer2 > 0) b2->DelayNextAnswer(c.lateAnswer2);
        const double t0 = Timer();
        if (c.bound >= 0) KorBornerAttentes(c.bound);
        KorStopper(0);
        KorCouperPuissance(0);
        const double took = Timer() - t0;
        EXPECT_GE(took, c.least);
        EXPECT_LE(took, c.most);
        EXPECT_EQ(Wire(2), Bytes(std::string("E") + '\0' + 'K'));
        EXPECT_EQ(Wire(3), Bytes(std::string("E") + '\0' + 'K'));
        EXPECT_EQ(KorReponseRecue(1), c.read1);
        EXPECT_EQ(KorReponseRecue(2), c.read2);
    }
}

// A stop request that has come is served before the link opens and before
// the next order goes out (a probe, a ramp), never in the middle of one: the
// exit's own orders come first. In a process of its own, as the stop ends
// it; it says what the boards had received and how often their ports opened.
const sim::InProcessBench* gStopBench = nullptr;

void TellWhatTheBoardsReceived() {
    std::string said;
    for (int port : {2, 3}) {
        said += " port " + std::to_string(port) + " opened " + std::to_string(gStopBench->OpenCount(port)) +
                " received";
        for (std::uint8_t b : gStopBench->Wire(port)) said += " " + std::to_string(b);
        said += ";";
    }
    std::fprintf(stderr, "before the stop:%s\n", said.c_str());
}

void RequestStop() {
    rte::InstallTerminationHandlers(TellWhatTheBoardsReceived);
    ::raise(SIGTERM);
}

// The request comes as the first answer has been read.
class RequestAfterTheFirstAnswer : public testsupport::SerialTap {
public:
    using SerialTap::SerialTap;

protected:
    int Read(rte::SerialDevice& inner, std::uint8_t* data, int max, double wait) override {
        const int n = inner.Read(data, max, wait);
        if (n > 0 && !rte::TerminationRequested()) RequestStop();
        return n;
    }
};

struct StopCase {
    const char* name;
    std::function<void()> act;
    const char* before;  // what the stop found done
};

TEST_F(Link, AStopRequestIsServedBeforeTheLinkOpensAndBeforeTheNextOrder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto opened = [] {
        if (KorInitCom(kLiaisonRs232) != 0) std::_Exit(4);
        RequestStop();
    };
    const StopCase cases[] = {
        {"an order",
         [&] {
             opened();
             const std::uint8_t position[2] = {0x07, 0xD0};
             KorOrdreCompose(1, 'D', 2, position);
         },
         " port 2 opened 1 received 71; port 3 opened 1 received 71;"},
        {"the ramps",
         [&] {
             opened();
             KorTableRampes table = {};
             KorEnvoieRampes(table);
         },
         " port 2 opened 1 received 71; port 3 opened 1 received 71;"},
        {"the link's opening",
         [] {
             RequestStop();
             KorInitCom(kLiaisonRs232);
         },
         " port 2 opened 0 received; port 3 opened 0 received;"},
        {"the probe of the next board",
         [this] {
             static RequestAfterTheFirstAnswer tap(sim_);
             rte::SetSerialProvider(&tap);
             KorInitCom(kLiaisonRs232);
         },
         " port 2 opened 1 received 71; port 3 opened 1 received;"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                Board(1, 2);
                Board(2, 3);
                gStopBench = &sim_;
                c.act();
                std::_Exit(3);
            },
            testing::ExitedWithCode(0), testing::HasSubstr(std::string("before the stop:") + c.before + "\n"));
    }
}

TEST_F(Link, ReadingTheLatchNeverTalksToTheBoards) {
    Board(1, 2);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    sim_.ClearWire();
    KorErreurG = 42;
    EXPECT_EQ(KorErreur(), 42);
    EXPECT_TRUE(Wire(2).empty());
}

// A line that hung up is seen when the latch is read, with nothing sent or
// read: its board's emission error, once; told, it is not latched again,
// and a link closed is looked at no more.
TEST_F(Link, ReadingTheLatchSeesALineThatHungUpWithoutAWordToTheBoards) {
    Board(1, 2);
    Board(2, 3);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    sim_.ClearWire();
    EXPECT_EQ(KorErreur(), 0);
    sim_.Unplug(3);
    EXPECT_EQ(KorErreur(), 302);
    EXPECT_TRUE(KorLiaisonPerdue());
    EXPECT_TRUE(Wire(2).empty());
    EXPECT_TRUE(Wire(3).empty());
    KorPoserErreur(0);
    KorPerteLiaisonSignalee();
    EXPECT_EQ(KorErreur(), 0);
    KorQuitter();
    sim_.Unplug(2);
    EXPECT_EQ(KorErreur(), 0);
}

TEST_F(Link, ClosingTheLinkClosesPortsOfBoardsMarkedAbsentSince) {
    Board(1, 2)->SetSilent(true);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 9);
    KorG.carte(1).setPresent(0);  // what the start-up report does with a failed board
    EXPECT_TRUE(rte::ComPortIsOpen(2));
    KorQuitter();
    EXPECT_FALSE(rte::ComPortIsOpen(2));
}

TEST_F(Link, NoLinkSelectedOrdersDoNothing) {
    Board(1, 2);
    KorOrdreSimple(1, 'G');
    EXPECT_EQ(TypeComG, 0);
    EXPECT_TRUE(Wire(2).empty());
    // An unknown link type keeps the selection and opens nothing.
    EXPECT_EQ(KorInitCom(7), 0);
    EXPECT_EQ(TypeComG, 0);
}

TEST_F(Link, CanLinkIsNotBuiltAndFindsNoController) {
    Board(1, 2);
    KorErreurG = 55;
    EXPECT_EQ(KorInitCom(kLiaisonCan), -1);
    EXPECT_EQ(KorErreurG, 0);
    EXPECT_EQ(TypeComG, kLiaisonCan);
}

}  // namespace

}  // namespace rs232_link_test
