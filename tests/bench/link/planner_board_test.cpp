// What the planner plans is what the simulated boards run.

#include <random>

#include "bench/link/board_ops.h"
#include "bench/link/planner.h"
#include "support/bench/simulated_link.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace planner_board_test {

namespace {

using PlannerOnBoards = SimulatedLink;

// Lets the queued motion run out, and the boards catch up with the time.
void AttendreFin(sim::InProcessBench& sim) {
    const double fin = KorInstantFinMouvement();
    while (Timer() < fin + 0.05) Delay(0.01);
    sim.Sync();
}

TEST_F(PlannerOnBoards, WorkedExampleSendsItsFirstRamp) {
    sim::SimBoard* b = Board(1, 2, 0);
    ServoSettings(1);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorChargerCarte();
    sim_.ClearWire();
    const int depart = ProchainDepartG[1];
    double total = 0;
    KorMouvementAxe(1, depart + 1000, 100, &total);
    EXPECT_NEAR(total, 0.4686, 1e-4);
    const std::vector<std::uint8_t> w = Wire(2);
    // Three ramps (the blend phase is empty), then the start order.
    ASSERT_EQ(w.size(), 3 * 8 + 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(w.begin(), w.begin() + 5),
              (std::vector<std::uint8_t>{'A', 0, 89, 0x01, 0x73}));  // N = 89, A = 371
    EXPECT_EQ(w.back(), 'X');
    AttendreFin(sim_);
    EXPECT_EQ(b->SetPoint(), ProchainDepartG[1]);
    EXPECT_NEAR(ProchainDepartG[1], depart + 1000, 1);
}

TEST_F(PlannerOnBoards, RandomMovesEndWhereThePlanSaysOnBothGenerations) {
    std::mt19937 rng(2024);
    for (int generation : {0, 1}) {
        SCOPED_TRACE(generation);
        TearDown();
        SetUp();
        sim::SimBoard* b1 = Board(1, 2, generation);
        sim::SimBoard* b2 = Board(2, 3, generation);
        ServoSettings(1);
        ServoSettings(2);
        KorG.carte(2).setVitesseMax(2000);
        KorG.carte(2).setAccelMax(9000);
        ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        std::uniform_int_distribution<int> cible(200, 3900);
        std::uniform_int_distribution<int> pourcent(20, 100);
        for (int i = 0; i < 6; ++i) {
            int cibles[9] = {0, cible(rng), cible(rng)};
            const int voulues[3] = {0, cibles[1], cibles[2]};
            double total = 0;
            KorMouvementVers(cibles, pourcent(rng), &total);
            ASSERT_EQ(KorErreurG, 0) << "move " << i;
            AttendreFin(sim_);
            EXPECT_NEAR(ProchainDepartG[1], voulues[1], 1) << "move " << i;
            EXPECT_NEAR(ProchainDepartG[2], voulues[2], 1) << "move " << i;
            EXPECT_EQ(b1->SetPoint(), ProchainDepartG[1]) << "move " << i;
            EXPECT_EQ(b2->SetPoint(), ProchainDepartG[2]) << "move " << i;
            EXPECT_FALSE(b1->RampRunning());
        }
        // Pass-through moves with their deferred braking, then a final stop.
        int via[9] = {0, 1000, 3000};
        KorPasserPar(via, 100, nullptr);
        int fin[9] = {0, 3000, 1000};
        KorMouvementVers(fin, 100, nullptr);
        ASSERT_EQ(KorErreurG, 0);
        AttendreFin(sim_);
        // Blending rounds each phase to whole board units: the plan lands
        // within a few points of the target, and the boards exactly on the plan.
        EXPECT_NEAR(b1->SetPoint(), 3000, 5);
        EXPECT_NEAR(b2->SetPoint(), 1000, 5);
        EXPECT_EQ(b1->SetPoint(), ProchainDepartG[1]);
        EXPECT_EQ(b2->SetPoint(), ProchainDepartG[2]);
    }
}

TEST_F(PlannerOnBoards, BlockedMovesSendNothingAndWaitsEndWith250) {
    Board(1, 2, 0);
    ServoSettings(1);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorChargerCarte();
    sim_.ClearWire();
    KorBloquerMouvement();
    KorMouvementAxe(1, 3000, 100, nullptr);
    EXPECT_TRUE(Wire(2).empty());
    KorAttendreArret(1.0, 0);
    EXPECT_EQ(KorErreurG, 250);
}

TEST_F(PlannerOnBoards, GenerationOneTimeOutStopsTheAxes) {
    sim::SimBoard* b = Board(1, 2, 1);
    ServoSettings(1);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorChargerCarte();
    // A slow 20 s ramp keeps the board busy: the next phase stays queued.
    double a[9] = {}, v[9] = {0, 10};
    KorRampe(20.0, a, v);
    ASSERT_TRUE(b->RampRunning());
    const double t0 = Timer();
    KorMouvementAxe(1, ProchainDepartG[1] + 500, 100, nullptr);
    EXPECT_EQ(KorErreurG, 231);
    EXPECT_NEAR(Timer() - t0, 10.0, 0.5);
    EXPECT_FALSE(b->RampRunning());
    EXPECT_EQ(b->RampsWaiting(), 0);
    // Nothing more was sent after the time-out.
    EXPECT_EQ(b->RampsReceived(), 2);
}

TEST_F(PlannerOnBoards, WaitForRestEndsOnceTheAxisSettles) {
    Board(1, 2, 0);
    ServoSettings(1);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorChargerCarte();
    KorMouvementAxe(1, 2500, 100, nullptr);
    KorAttendreArret(5.0, 0);
    EXPECT_EQ(KorErreurG, 0);
    int carte;
    EXPECT_EQ(KorEtatMouvement(&carte), kEtatRepos);
}

}  // namespace

}  // namespace planner_board_test
