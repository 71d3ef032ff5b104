// Board operations: the bytes each one puts on the wire for both board
// generations, and the scalings of what the boards answer.

#include "bench/link/board_ops.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/rte/temp_folder.h"

#include "support/bench/simulated_link.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace board_ops_test {

namespace {

using Ops = SimulatedLink;
using Octets = std::vector<std::uint8_t>;

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// vector.
Octets Lire(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty part adds nothing, which lets a test write an order that one generation lacks as {}.
Octets Concat(std::initializer_list<Octets> parts) {
    Octets out;
    for (const Octets& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(Ops, LoadingABoardSendsItsSettingsThenStopsResetsAndPowers) {
    for (int generation : {0, 1}) {
        SCOPED_TRACE(generation);
        // One test runs both generations, so the fixture is torn down and built again by hand to
        // give each a fresh bench and table.
        TearDown();
        SetUp();
        sim::SimBoard* b = Board(1, 2, generation);
        ServoSettings(1);
        // KorCarte is a view on the record in KorG: what is set through this copy is what the load
        // sends.
        KorCarte c = KorG.carte(1);
        c.setKi(3);
        c.setKd(4);
        c.setKv(7);
        c.setTypeMoteur(1);
        c.setSensMoteur(1);
        ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
        sim_.ClearWire();

        KorChargerCarte();

        // Ki 3 and Kd 4 follow the gain of 150. The last two bytes are the tolerance, high byte
        // first: 0x01AF is 431.
        const Octets h = {'H', 2, 150, 3, 4, 43, 0x01, 0xAF};
        // mode = (1 << 1) + (8 << 1) + (1 << 7); 6 A = 2539; window 4093 / 0
        const Octets i = {'I', 0x92, 0x09, 0xEB, 0x0F, 0xFD, 0x00, 0x00};
        // Kv goes out in an order of its own, and only to generation 0; the other bytes are the
        // same for both generations. In the 'I' order above, the mode adds up to 2 + 16 + 128 =
        // 146, which is 0x92.
        const Octets y = generation == 0 ? Octets{'Y', 7} : Octets{};
        // Once the settings are in, the switches are enabled (L) and the loop closed (O), then
        // come the stop and reset orders. Power (J) is last, so the motor is not driven before the
        // board has its gains and limits.
        const Octets fin = {'L', 'O', 'E', 1, 'G', 'E', 0, 'J'};
        EXPECT_EQ(Wire(2), Concat({h, i, y, fin}));
        EXPECT_EQ(KorErreurG, 0);
        EXPECT_TRUE(b->Powered());
        EXPECT_TRUE(b->LoopClosed());
        EXPECT_EQ(KorG.carte(0).puissance(), 1);  // the all-boards power flag lands in record 0
        // The plan starts from the board's own set point; a stale start would make the next move
        // begin with a jump.
        EXPECT_EQ(ProchainDepartG[1], b->SetPoint());
    }
}

TEST_F(Ops, PositionWindowsFollowTheSensorKind) {
    // The window is the limits widened by 8 points on either side, then held to the sensor's
    // range. For the first row, 20000 + 8 = 20008 is 0x4E28 and 100 - 8 = 92 is 0x5C. For the
    // second, 4098 is held to 4095 and 5 - 8 to 0.
    struct Cas { int capteur, basse, haute; Octets fenetre; };
    for (const Cas& cas : {Cas{2, 100, 20000, {0x4E, 0x28, 0x00, 0x5C}},   // encoder: 20008, 92
                           Cas{1, 5, 4090, {0x0F, 0xFF, 0x00, 0x00}},       // 12-bit: 4095 cap, 0
                           Cas{2, 5, 40000, {0x7D, 0x00, 0x00, 0x00}}}) {   // encoder cap 32000
        TearDown();
        SetUp();
        Board(1, 2, 1);
        ServoSettings(1);
        KorG.carte(1).setTypeCapteur(cas.capteur);
        KorG.carte(1).setButeeBasse(cas.basse);
        KorG.carte(1).setButeeHaute(cas.haute);
        KorG.carte(1).setButeesActives(0);
        ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
        sim_.ClearWire();
        KorChargerCarte();
        const Octets w = Wire(2);
        // 'H' takes bytes 0 to 7 and 'I' bytes 8 to 15, with the window in its last four. Byte 16
        // is the switch order because generation 1 has no 'Y' in between.
        ASSERT_GE(w.size(), 17u);
        EXPECT_EQ(Octets(w.begin() + 12, w.begin() + 16), cas.fenetre) << cas.haute;
        // Encoders with limits off inhibit their switches.
        EXPECT_EQ(w[16], cas.capteur == 2 ? 'M' : 'L');
    }
}

// A current limit, whatever the table holds, goes out as the board's 12-bit
// value held at its ends; the table and the file keep theirs.
TEST_F(Ops, CurrentLimitsFromAFileAreHeldToTheBoardsRange) {
    struct Cas { std::int32_t amperes; unsigned brut; };
    // The expected values lie on a line from 0 at -25 A to 4095 at 25 A: 6 A is 31/50 of 4095,
    // 2538.9, sent as 2539. The huge values would overflow a 32-bit integer once scaled, so they
    // check that the result is held at an end and does not wrap round.
    const Cas cases[] = {{6, 2539},        {24, 4013},       {-24, 82},         {-25, 0},
                         {-26, 0},         {-1000, 0},       {INT_MIN, 0},      {25, 4095},
                         {26, 4095},       {60000000, 4095}, {INT_MAX, 4095}};
    rte_test::TempFolder dossier;
    const std::string fichier = dossier / "Carte.kdxcnf";
    for (const Cas& cas : cases) {
        SCOPED_TRACE(cas.amperes);
        TearDown();
        SetUp();
        Board(1, 2);
        ServoSettings(1);
        KorG.carte(1).setCourantMax(cas.amperes);
        KorG.carte(2).setCourantMax(cas.amperes);   // absent: loaded too, never sent
        KorSauverConf(fichier);
        const Octets avant = Lire(fichier);
        // A file is refused with a limit out of the range its dialog gives:
        // those are held to the board's range from the table itself.
        if (KorConfChampHorsBornes(KorG).empty()) {
            // Emptying the table first makes sure the limit that gets sent has been through the
            // file.
            KorRazTable();
            ASSERT_EQ(KorChargerConf(fichier), KorConfEtat::kLue);
        }
        ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
        sim_.ClearWire();
        KorChargerCarte();
        const Octets w = Wire(2);
        ASSERT_GE(w.size(), 16u);
        ASSERT_EQ(w[8], 'I');
        EXPECT_EQ(w[10] << 8 | w[11], cas.brut);
        // Records 1 and 2 as the file has them (loading notes the power in record 0).
        const auto debut = KorG.octets.begin() + 8 + KorCarte::kTaille;
        EXPECT_EQ(Octets(debut, debut + 2 * KorCarte::kTaille),
                  Octets(avant.begin() + 8 + KorCarte::kTaille, avant.begin() + 8 + 3 * KorCarte::kTaille));
        EXPECT_EQ(Lire(fichier), avant);
    }
}

TEST_F(Ops, SimpleOrdersAndTheirBytes) {
    Board(1, 2);
    Board(2, 3);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    // Both wires are checked for each order, so an order meant for one board must leave the
    // other's empty.
    struct Cas { const char* nom; std::function<void()> faire; Octets carte1, carte2; };
    // An open-loop command goes out as P, then Q for a positive value or R for a negative one or
    // zero, with the magnitude held to 255; INT_MIN is there because its magnitude does not fit an
    // int. Positions go high byte first: 2000 is 0x07D0.
    const std::vector<Cas> cas = {
        {"power off all", [] { KorCouperPuissance(0); }, {'K'}, {'K'}},
        {"power on 2", [] { KorMettrePuissance(2); }, {}, {'J'}},
        {"loop", [] { KorAsservir(1); KorDesasservir(2); }, {'O'}, {'P'}},
        {"switches", [] { KorActiverButees(0); KorInhiberButees(1); }, {'L', 'M'}, {'L'}},
        {"counter", [] { KorResetCodeur(2); }, {}, {'N'}},
        {"open loop -200", [] { KorCommanderEnBO(1, -200); }, {'P', 'R', 200}, {}},
        {"open loop 0", [] { KorCommanderEnBO(1, 0); }, {'P', 'R', 0}, {}},
        {"open loop 300 saturates", [] { KorCommanderEnBO(1, 300); }, {'P', 'Q', 255}, {}},
        {"open loop 256 saturates", [] { KorCommanderEnBO(2, 256); }, {}, {'P', 'Q', 255}},
        {"open loop INT_MIN", [] { KorCommanderEnBO(1, INT_MIN); }, {'P', 'R', 255}, {}},
        {"desired 1", [] { KorPositionDesireeAxe(1, 0x0123); }, {'D', 0x01, 0x23}, {}},
        {"desired all", [] { int p[9] = {0, 10, 2000}; KorPositionDesiree(p); }, {'D', 0, 10}, {'D', 0x07, 0xD0}},
        {"analog", [] { int v; KorLireAnaAxe(2, 6, &v); }, {}, {'V', 6}},
        {"analog all", [] { int v[9]; KorLireAna(7, v); }, {'V', 7}, {'V', 7}},
    };
    // The cases run in order on the same boards, so what one changes stays for the next. Board 2's
    // power flag is 1 at the end because "power on 2" comes after "power off all".
    for (const Cas& c : cas) {
        sim_.ClearWire();
        c.faire();
        EXPECT_EQ(Wire(2), c.carte1) << c.nom;
        EXPECT_EQ(Wire(3), c.carte2) << c.nom;
    }
    EXPECT_EQ(KorG.carte(2).puissance(), 1);
    EXPECT_EQ(KorErreurG, 0);
}

TEST_F(Ops, LatchedErrorRefusesDesiredPositionsOnly) {
    Board(1, 2);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    sim_.ClearWire();
    // The error is set directly, with no board at fault. Both forms of the position order must be
    // held back while power still goes through, so the wire holds a lone 'J'.
    KorErreurG = 61;
    KorPositionDesireeAxe(1, 1000);
    int p[9] = {0, 1000};
    KorPositionDesiree(p);
    KorMettrePuissance(1);
    EXPECT_EQ(Wire(2), Octets{'J'});
}

TEST_F(Ops, GenerationOneSkipsTheOrdersItsBoardsLack) {
    Board(1, 2, 1);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    sim_.ClearWire();
    // Start at 5 so that the zeros found afterwards were written by the call, even though no order
    // was sent.
    int a = 5, b = 5;
    KorLireTor(1, &a, &b);
    EXPECT_EQ(KorLireCodeur(1), 0);
    EXPECT_EQ(a + b, 0);
    EXPECT_TRUE(Wire(2).empty());
}

TEST_F(Ops, ScalingsOfTheAnswers) {
    EXPECT_EQ(KorCourantGen0EnMA(2048), 0);
    // 2100 is 52 steps above the zero at 2048, and 1996 is as far below it, so the two results
    // mirror each other. Generation 1 counts in units of 100 mA on a signed byte: 0xFA is -6,
    // hence -600.
    EXPECT_EQ(KorCourantGen0EnMA(2100), 600);   // 634.9 mA to the nearest 100
    EXPECT_EQ(KorCourantGen0EnMA(1996), -600);
    EXPECT_EQ(KorCourantGen1EnMA(6), 600);
    EXPECT_EQ(KorCourantGen1EnMA(0xFA), -600);
    // Speeds are in 1/4096 of a point per period, so 0x1000 is one point per period, about 454
    // points per second.
    EXPECT_EQ(KorVitesseEnPtsParSeconde(0x001000), 454);
    EXPECT_EQ(KorVitesseEnPtsParSeconde(-0x001000), -454);
    struct Cas { int statut, etat; };
    // Bit 0x01 clear gives 1. With it set, the state is 0, or 2 when 0x02 is added, or 3 when 0x08
    // comes on top. Bit 0x10 changes nothing: 0x11 gives the same as 0x01.
    for (Cas c : {Cas{0x03, 2}, Cas{0x01, 0}, Cas{0x00, 1}, Cas{0x10, 1}, Cas{0x0B, 3}, Cas{0x11, 0}}) {
        EXPECT_EQ(KorEtatDepuisStatut(c.statut), c.etat) << c.statut;
    }
}

TEST_F(Ops, ReadingsAgreeWithTheBoardsOnBothGenerations) {
    for (int generation : {0, 1}) {
        SCOPED_TRACE(generation);
        TearDown();
        SetUp();
        sim::SimBoard* b = Board(1, 2, generation);
        ServoSettings(1);
        ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        KorPositionDesireeAxe(1, 1500);
        Delay(0.05);  // the arm is on its way, the motor pulling hard
        int commande, consigne, position;
        KorLireCCP(1, &commande, &consigne, &position);
        EXPECT_EQ(consigne, 1500);
        // The arm goes on moving between the reading and the comparison, so positions are given 30
        // points of slack. The set point does not drift and is compared exactly.
        EXPECT_NEAR(position, b->Position(), 30);
        EXPECT_GT(commande, 0);
        EXPECT_NEAR(KorLirePositionAxe(1), b->Position(), 30);
        EXPECT_NEAR(KorLireCourant(1), b->MotorCurrentMilliamps(), 200);
        const double vitesse = b->MeasuredSpeedFine() / 4096.0 * kPeriodesParSeconde;
        EXPECT_NEAR(KorLireVitesse(1), vitesse, 0.05 * std::abs(vitesse) + 50);
        EXPECT_EQ(KorAlimPuissanceOK(1), 1);
        int positions[9] = {};
        KorLirePosition(positions);
        EXPECT_NEAR(positions[1], b->Position(), 30);
        // The arrays are indexed by board number, and a number with no board keeps the 0 it
        // started with.
        EXPECT_EQ(positions[2], 0);
        EXPECT_EQ(KorErreurG, 0);
    }
}

TEST_F(Ops, MotionStateIsTheHighestOverClosedLoopBoards) {
    Board(1, 2, 1);
    Board(2, 3, 1);
    Board(3, 4, 1);
    for (int n = 1; n <= 3; ++n) ServoSettings(n);
    KorG.carte(3).setAsservi(0);  // open loop: never counted
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorChargerCarte();
    Delay(0.5);
    int carte = -1;
    EXPECT_LE(KorEtatMouvement(&carte), 1);
    // Board 2 runs one ramp and holds the next; board 1 gets empty ramps.
    KorTableRampes table = {};
    // The second index is the board number. Board 3 gets the same ramps as board 2, and it must
    // still not be the one reported, because its loop is open.
    table[1][2] = 100;  // 100 periods
    table[3][2] = 10;
    table[1][3] = 100;
    table[3][3] = 10;
    KorEnvoieRampes(table);
    // The second sending is what leaves a ramp waiting behind the one that runs.
    KorEnvoieRampes(table);
    EXPECT_EQ(KorEtatMouvement(&carte), kEtatMouvement);
    EXPECT_EQ(carte, 2);
}

TEST_F(Ops, StopTakesTheBoardsAnswersAsPlannedPositions) {
    sim::SimBoard* b = Board(1, 2);
    ServoSettings(1);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorChargerCarte();
    FreinagePrevuG = 1;
    // A plan that matches nothing on the board, so that finding the set point there afterwards
    // proves the stop replaced it with the answer. The movement is also taken as ended at once,
    // which is why its end time is now.
    ProchainDepartG[1] = 9999;
    KorStopper(0);
    EXPECT_EQ(ProchainDepartG[1], b->SetPoint());
    EXPECT_EQ(FreinagePrevuG, 0);
    EXPECT_NEAR(KorInstantFinMouvement(), Timer(), 0.01);
}

TEST_F(Ops, RecoveryClearsTheBoardsError) {
    sim::SimBoard* b = Board(1, 2);
    ServoSettings(1);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorChargerCarte();
    b->RaiseError('a');
    // The raised error reaches the program with the next answer, so an order has to be sent to see
    // it. Recovery must then clear it in both places, the program's latch and the board itself.
    KorAsservir(1);
    EXPECT_EQ(KorErreurG, 11);
    KorDeplanter();
    EXPECT_EQ(KorErreurG, 0);
    EXPECT_EQ(b->ErrorLetter(), 0);
}

TEST_F(Ops, HomingAnEncoderAxisFindsBothSwitches) {
    sim::SimBoard* b = Board(1, 2, 0);
    ServoSettings(1);
    KorCarte c = KorG.carte(1);
    c.setTypeCapteur(2);
    c.setCommandeOrigine(120);
    c.setButeeBasse(0);
    c.setButeeHaute(30000);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorChargerCarte();
    EXPECT_EQ(KorInitCodeur(1), 0);
    // Homing ends on the low switch with the count near zero there. The switches and the loop have
    // to be back in service, since a position order afterwards depends on them.
    EXPECT_TRUE(b->Arm().LowSwitch());
    EXPECT_NEAR(static_cast<double>(b->EncoderCount()), 0.0, 200.0);
    EXPECT_TRUE(b->LimitSwitchesEnabled());
    EXPECT_TRUE(b->LoopClosed());
    // Not an encoder: nothing at all.
    c.setTypeCapteur(1);
    sim_.ClearWire();
    EXPECT_EQ(KorInitCodeur(1), 0);
    EXPECT_TRUE(Wire(2).empty());
}

TEST_F(Ops, HomingThatNeverFindsItsSwitchReportsTheTimeOut) {
    sim::SimBoard* b = Board(1, 2, 0);
    ServoSettings(1);
    KorG.carte(1).setTypeCapteur(2);
    KorG.carte(1).setCommandeOrigine(120);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorChargerCarte();
    // Without its supply the arm stays where it is and no switch is ever reached. The call has to
    // give up by itself with its own result, after 60 seconds at the least.
    b->SetSupplyPresent(false);  // the motor cannot move
    const double t0 = Timer();
    EXPECT_EQ(KorInitCodeur(1), kInitCodeurDelaiEcoule);
    EXPECT_GE(Timer() - t0, 60.0);
}

// ---- A link that fails gives no reading --------------------------------------------------

// How a board stops answering: a link gone (the simulator killed, the adapter
// pulled out), a board gone silent, an answer whose status byte is not one.
struct Panne {
    const char* nom;
    // Takes the bench and the board because some failures belong to the link and others to the
    // board.
    std::function<void(sim::InProcessBench&, sim::SimBoard&)> provoquer;
};

std::vector<Panne> Pannes() {
    return {{"link gone", [](sim::InProcessBench& bench, sim::SimBoard&) { bench.Unplug(2); }},
            {"board silent", [](sim::InProcessBench&, sim::SimBoard& b) { b.SetSilent(true); }},
            {"invalid status", [](sim::InProcessBench&, sim::SimBoard& b) { b.InjectStatus('x', -1); }}};
}

TEST_F(Ops, AReadThatGetsNoAnswerGivesNoValueForAnyGeneration) {
    for (int generation : {0, 1}) {
        for (const Panne& panne : Pannes()) {
            SCOPED_TRACE(std::string(panne.nom) + ", generation " + std::to_string(generation));
            TearDown();
            SetUp();
            // The first failure unplugs port 2, so it is plugged in again before the link is
            // opened for the next turn.
            sim_.Replug(2);
            sim::SimBoard* b = Board(1, 2, generation);
            ServoSettings(1);
            ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
            KorChargerCarte();
            KorPositionDesireeAxe(1, 1500);
            Delay(0.2);
            // Good readings first, then an answer of another kind left in
            // the buffer: what a failed read would otherwise decode.
            int commande = 0, consigne = 0, position = 0;
            KorLireCCP(1, &commande, &consigne, &position);
            ASSERT_TRUE(KorReponseRecue(1));
            ASSERT_EQ(consigne, 1500);
            int positions[9] = {};
            KorLirePosition(positions);
            int e1 = 7, e2 = 7;
            KorLireTor(1, &e1, &e2);
            int courant = 0;
            KorLireAnaAxe(1, 6, &courant);
            ASSERT_TRUE(KorReponseRecue(1));
            ASSERT_EQ(KorErreurG, 0);
            const int prevue = ProchainDepartG[1];

            panne.provoquer(sim_, *b);
            // Copies of the good readings. A failed read has to leave its outputs alone, so the
            // same variables are passed again and compared.
            const int avant[] = {commande, consigne, position, positions[1], e1, e2, courant};
            KorLireCCP(1, &commande, &consigne, &position);
            EXPECT_FALSE(KorReponseRecue(1));
            KorLirePosition(positions);
            EXPECT_FALSE(KorReponseRecue(0));
            // On generation 1 this sends nothing and gives 0 both times, so the comparison holds
            // there too, and no check of the answer follows it.
            KorLireTor(1, &e1, &e2);
            // No good reading was taken on this channel, so a marker value stands in for one and
            // must survive.
            int canal7 = -12345;
            KorLireAnaAxe(1, 7, &canal7);
            EXPECT_FALSE(KorReponseRecue(1));
            KorLireAnaAxe(1, 6, &courant);
            const int apres[] = {commande, consigne, position, positions[1], e1, e2, courant};
            EXPECT_TRUE(std::equal(std::begin(avant), std::end(avant), std::begin(apres)));
            EXPECT_EQ(canal7, -12345);
            // Each value read alone says the board did not answer it.
            for (auto lire : std::vector<std::function<int()>>{[] { return KorLirePositionAxe(1); },
                                                               [] { return KorLireCourant(1); },
                                                               [] { return KorLireVitesse(1); },
                                                               [] { return KorAlimPuissanceOK(1); }}) {
                lire();
                EXPECT_FALSE(KorReponseRecue(1));
            }
            // A stop keeps the plan where it was; the motion state has no
            // board to give.
            KorStopper(0);
            // A stop normally takes the board's answer as the new plan. With no answer, the last
            // known plan must stay.
            EXPECT_EQ(ProchainDepartG[1], prevue);
            int carte = -1;
            EXPECT_EQ(KorEtatMouvement(&carte), kEtatRepos);
            EXPECT_EQ(carte, 0);
            EXPECT_NE(KorErreurG, 0);
        }
    }
}

TEST_F(Ops, AnAnswerWithABoardErrorLetterIsStillAReading) {
    sim::SimBoard* b = Board(1, 2);
    ServoSettings(1);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorChargerCarte();
    KorPositionDesireeAxe(1, 1500);
    Delay(0.5);
    b->RaiseError('e');
    // An error letter is still a valid status, unlike the 'x' of the failures above: the error is
    // latched as 41 and the position that came with it is decoded as usual.
    const int position = KorLirePositionAxe(1);
    EXPECT_EQ(KorErreurG, 41);
    EXPECT_TRUE(KorReponseRecue(1));
    EXPECT_NEAR(position, b->Position(), 30);
}

TEST_F(Ops, OneBoardThatFailsLeavesTheOthersReadings) {
    Board(1, 2);
    sim::SimBoard* b2 = Board(2, 3);
    ServoSettings(1);
    ServoSettings(2);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorChargerCarte();
    int positions[9] = {};
    KorLirePosition(positions);
    const int avant = positions[2];
    // A marker that board 1 has to overwrite, which shows that the failure of board 2 did not stop
    // the others from being read.
    positions[1] = -1;
    b2->SetSilent(true);
    KorLirePosition(positions);
    EXPECT_TRUE(KorReponseRecue(1));
    EXPECT_FALSE(KorReponseRecue(2));
    // Number 0 stands for all the boards, so one that fails is enough to make it false.
    EXPECT_FALSE(KorReponseRecue(0));
    EXPECT_NE(positions[1], -1);
    EXPECT_EQ(positions[2], avant);
    EXPECT_FALSE(KorReponseRecue(3));  // absent: never answers
}

}  // namespace

}  // namespace board_ops_test
