/*
 * Checks the arithmetic that turns displacements into a four-phase speed profile: acceleration,
 * blend with the previous braking, constant speed, braking. KorCalculerTrapeze fills a KorProfil
 * indexed by phase and board, both counted from 1. KorReporterFreinage takes the braking out of
 * one profile and keeps it in global state, which the next call to KorCalculerTrapeze consumes, so
 * the order of these calls matters. The other tests go through the move functions and read the
 * planned positions in ProchainDepartG. The board table, the latched error and the pending braking
 * are all shared globals.
 */
#include "bench/link/planner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace planner_test {

namespace {

// Planning alone: no link is open, so nothing is sent.
class Planning : public ::testing::Test {
protected:
    // The planner's state is global, so a braking left pending or an error left latched by one
    // test would change the next one's profile. Axe comes last because the table reset would undo
    // it.
    void SetUp() override {
        KorRazTable();
        KorRazOrdres();
        KorRazPlanificateur();
        Axe(1);
    }
    void TearDown() override {
        KorRazTable();
        KorRazOrdres();
        KorRazPlanificateur();
    }
    // The local c still writes to the shared table: the planner later reads these limits through
    // KorG.
    static void Axe(int n, int vitesse = 3705, int accel = 19019) {
        KorCarte c = KorG.carte(n);
        c.setPresent(1);
        c.setAsservi(1);
        c.setVitesseMax(vitesse);
        c.setAccelMax(accel);
        c.setButeeBasse(5);
        c.setButeeHaute(4085);
        c.setButeesActives(1);
    }
};

TEST_F(Planning, WorkedExampleOfOneAxis) {
    int d[9] = {0, 1000};
    KorProfil p;
    double total = 0;
    KorCalculerTrapeze(d, 100, p, &total);
    // Durations are whole numbers of board periods, 454.545 to the second: 89 + 35 + 89 = 213
    // periods make the 0.4686 s total.
    EXPECT_NEAR(p.durees[1], 89 / 454.545454, 1e-9);
    EXPECT_NEAR(p.durees[1], 0.1958, 1e-4);
    EXPECT_EQ(p.durees[2], 0.0);
    EXPECT_NEAR(p.durees[3], 35 / 454.545454, 1e-9);
    EXPECT_NEAR(p.durees[4], 0.1958, 1e-4);
    EXPECT_NEAR(total, 0.4686, 1e-4);
    EXPECT_NEAR(p.accels[1][1], 18713.75, 0.01);
    EXPECT_NEAR(p.accels[4][1], -18713.75, 0.01);
    EXPECT_EQ(p.accels[2][1], 0.0);
    EXPECT_EQ(p.accels[3][1], 0.0);
    // vitesses holds the speed at the start of a phase. The trapeze covers the distance asked:
    // 3665.69 × (35 + 89) / 454.545 = 1000 points.
    EXPECT_NEAR(p.vitesses[3][1], 3665.69, 0.01);
    EXPECT_NEAR(p.vitesses[4][1], 3665.69, 0.01);
    EXPECT_EQ(p.vitesses[1][1], 0.0);
    EXPECT_EQ(p.axeLimiteVitesse, 1);
    EXPECT_EQ(p.axeLimiteAccel, 1);
    EXPECT_EQ(KorErreurG, 0);
}

TEST_F(Planning, ZeroMoveGivesFourEmptyPhases) {
    int d[9] = {};
    KorProfil p;
    // Starting from -1 shows that the zero total is really written.
    double total = -1;
    KorCalculerTrapeze(d, 100, p, &total);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(p.durees[i], 0.0);
    EXPECT_EQ(total, 0.0);
    EXPECT_EQ(p.axeLimiteVitesse, 0);
}

TEST_F(Planning, EqualRatiosKeepTheLowerBoard) {
    Axe(2);
    int d[9] = {0, 1000, 1000};
    KorProfil p;
    KorCalculerTrapeze(d, 100, p, nullptr);
    EXPECT_EQ(p.axeLimiteVitesse, 1);
    EXPECT_EQ(p.axeLimiteAccel, 1);
    // A longer move on board 2 makes it the limiting axis; both share the durations.
    int d2[9] = {0, 500, -2000};
    KorCalculerTrapeze(d2, 100, p, nullptr);
    EXPECT_EQ(p.axeLimiteVitesse, 2);
    EXPECT_LT(p.vitesses[3][2], 0);
    // Sharing the durations leaves speeds in the ratio of the displacements, -2000 / 500 = -4.
    EXPECT_NEAR(p.vitesses[3][1] * -4, p.vitesses[3][2], 1e-6);
}

TEST_F(Planning, PercentOutsideRangeLatches200AndPlansWithZero) {
    int d[9] = {0, 1000};
    KorProfil p;
    // An earlier error does not hide the range error: 63 is replaced by 200.
    KorPoserErreur(63);
    KorCalculerTrapeze(d, 0, p, nullptr);
    EXPECT_EQ(KorErreurG, 200);
    // Cleared so that the next 200 can only come from the 101 percent call.
    KorErreurG = 0;
    KorCalculerTrapeze(d, 101, p, nullptr);
    EXPECT_EQ(KorErreurG, 200);
    // Every phase lasts the displacement over 0.1 board unit.
    EXPECT_GT(p.durees[3], 1000.0);
    // No closed-loop board: no check.
    KorErreurG = 0;
    KorG.carte(1).setAsservi(0);
    KorCalculerTrapeze(d, 0, p, nullptr);
    EXPECT_EQ(KorErreurG, 0);
}

TEST_F(Planning, RoundingOfTheBrakingDisplacement) {
    struct Cas { double x; int attendu; };
    // An exact half goes towards zero, unlike floor(x + 0.5), which would turn 2.5 into 3;
    // anything past the half goes to the nearest integer.
    for (Cas c : {Cas{2.5, 2}, Cas{-2.5, -2}, Cas{2.5000001, 3}, Cas{-3.7, -4}}) EXPECT_EQ(KorArrondir(c.x), c.attendu);
}

TEST_F(Planning, DeferredBrakingBlendsIntoTheNextMove) {
    int d[9] = {0, 1000};
    KorProfil p;
    KorCalculerTrapeze(d, 100, p, nullptr);
    const double t1 = p.durees[1];
    const double a1 = p.accels[1][1];
    KorReporterFreinage(p);
    EXPECT_EQ(FreinagePrevuG, 1);
    EXPECT_EQ(p.durees[4], 0.0);
    EXPECT_EQ(p.accels[4][1], 0.0);
    // The braking still to come adds about v² / 2a = 3665.69² / (2 × 18713.75) points.
    EXPECT_NEAR(KorDeplacementFreinage(1), 359, 5);

    // Same move again: Tb equals t1, so phase 1 is empty and phase 2 blends.
    KorProfil q;
    KorCalculerTrapeze(d, 100, q, nullptr);
    // The pending braking is used once: planning the next move clears the flag.
    EXPECT_EQ(FreinagePrevuG, 0);
    EXPECT_NEAR(q.durees[1], 0.0, 1e-12);
    EXPECT_NEAR(q.durees[2], t1, 1e-12);
    // The new acceleration and the old braking cancel out, so the axis crosses the blend at
    // constant speed.
    EXPECT_NEAR(q.accels[2][1], a1 - a1, 1e-9);
    EXPECT_NEAR(q.vitesses[2][1], t1 * a1, 1e-6);
}

// The old braking alone, 18713.75, already passes twice the new maximum, 2 × 5000 = 10000. Phase 1
// then carries out that braking unchanged, and phase 2 accelerates backwards from rest.
TEST_F(Planning, BrakingTooHardToBlendIsChained) {
    int d[9] = {0, 1000};
    KorProfil p;
    KorCalculerTrapeze(d, 100, p, nullptr);
    const double tb = p.durees[4];
    KorReporterFreinage(p);
    // The axis was slowed down since: braking at the old rate plus accelerating
    // at the new one exceeds twice the new maximum.
    KorG.carte(1).setAccelMax(5000);
    int back[9] = {0, -3000};
    KorProfil q;
    KorCalculerTrapeze(back, 100, q, nullptr);
    EXPECT_NEAR(q.durees[1], tb, 1e-12);
    EXPECT_NEAR(q.accels[1][1], -18713.75, 0.01);
    EXPECT_NEAR(q.vitesses[1][1], 3665.69, 0.01);
    EXPECT_EQ(q.vitesses[2][1], 0.0);
    EXPECT_LT(q.accels[2][1], 0.0);
    EXPECT_GT(q.durees[2], 0.0);
    EXPECT_EQ(FreinagePrevuG, 0);
}

TEST_F(Planning, BlockingKeepsPlanningAndRestoresThePlannedPositions) {
    ProchainDepartG[1] = 2000;
    KorBloquerMouvement();
    EXPECT_EQ(LancerMouvementG, 0);
    int cibles[9] = {0, 3000};
    double total = 0;
    KorMouvementVers(cibles, 100, &total);
    EXPECT_NEAR(ProchainDepartG[1], 3000, 1);
    EXPECT_GT(total, 0.0);
    KorLibererMouvement();
    // Moves planned while blocked were never run, so the start position returns to the 2000 held
    // before blocking.
    EXPECT_EQ(ProchainDepartG[1], 2000);
    EXPECT_EQ(LancerMouvementG, 1);
}

TEST_F(Planning, TargetsAreClampedIntoTheSoftLimitsInTheCallersArray) {
    ProchainDepartG[1] = 2000;
    KorBloquerMouvement();
    int cibles[9] = {0, 5000};
    KorMouvementVers(cibles, 100, nullptr);
    EXPECT_EQ(cibles[1], 4085);
    int bas[9] = {0, -20};
    KorMouvementVers(bas, 100, nullptr);
    EXPECT_EQ(bas[1], 5);
    KorG.carte(1).setButeesActives(0);
    int libre[9] = {0, 5000};
    KorMouvementVers(libre, 100, nullptr);
    EXPECT_EQ(libre[1], 5000);
}

TEST_F(Planning, LatchedErrorRefusesMoves) {
    ProchainDepartG[1] = 2000;
    KorPoserErreur(63);
    int cibles[9] = {0, 3000};
    double total = 5;
    KorMouvementVers(cibles, 100, &total);
    // Had this pass-through been accepted, its braking would have been deferred and FreinagePrevuG
    // set.
    KorPasserPar(cibles, 100, &total);
    EXPECT_EQ(ProchainDepartG[1], 2000);
    EXPECT_EQ(FreinagePrevuG, 0);
}

TEST_F(Planning, LongPhasesAreClampedToWhatTheBoardCounts) {
    // With no maximum speed or acceleration a move lasts far beyond 65535 periods.
    KorG.carte(1).setVitesseMax(0);
    KorG.carte(1).setAccelMax(0);
    // Blocked, the ramp still advances the planned position, which is all this test reads.
    KorBloquerMouvement();
    const double a[9] = {0, 0};
    const double v[9] = {0, 100};
    ProchainDepartG[1] = 0;
    // 200 s × 454.545 gives the 90909 periods; cut to 65535, the axis moves 65535 × 901 / 4096 =
    // 14415.8, rounded to 14416 points.
    KorRampe(200.0, a, v);  // 90909 periods asked
    // 65535 periods at 100 points/s -> 900 board units per period.
    EXPECT_EQ(ProchainDepartG[1], static_cast<int>(std::floor(65535.0 * 901 / 4096 + 0.5)));
    ProchainDepartG[1] = 0;
    // A negative duration counts as an empty phase and leaves the position where it was.
    KorRampe(-1.0, a, v);
    EXPECT_EQ(ProchainDepartG[1], 0);
}

}  // namespace

}  // namespace planner_test
