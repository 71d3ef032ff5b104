/*
 * Checks the conversions between degrees and points, in both directions, on a scale of 2470 points
 * per radian. The board table and the error latch are shared state, so the fixture resets the
 * table and the order layer around each test, which then alters single boards.
 */
#include "bench/link/units.h"

#include <gtest/gtest.h>

#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace units_test {

namespace {

class Units : public ::testing::Test {
protected:
    void SetUp() override {
        KorRazTable();
        KorRazOrdres();
        for (int n = 1; n <= 8; ++n) KorG.carte(n).setPtsParRadian(2470);
    }
    void TearDown() override {
        KorRazTable();
        KorRazOrdres();
    }
};

TEST_F(Units, DegreesAndPointsWithAndWithoutOffset) {
    EXPECT_EQ(KorPasEnPts(1, 10.0), 431);
    EXPECT_EQ(KorPasEnPts(1, 1.0), 43);
    EXPECT_NEAR(KorPosEnDegres(1, 2470), 57.2958, 1e-4);
    EXPECT_NEAR(KorPasEnDegres(1, -2470), -57.2958, 1e-4);
    KorG.carte(1).setOffset(2048);
    EXPECT_EQ(KorPosEnPts(1, 0.0), 2048);
    EXPECT_EQ(KorPosEnDegres(1, 2048), 0.0);
    // 90 degrees is pi/2 * 2470 = 3879.87 points, rounded to 3880 and added to the offset.
    EXPECT_EQ(KorPosEnPts(1, 90.0), 2048 + 3880);
    EXPECT_EQ(KorErreurG, 0);
}

// The expected values follow floor(points + 0.5): -1.5 gives -1, where rounding halves away from
// zero would give -2.
TEST_F(Units, HalvesRoundUpwardNegativesIncluded) {
    const double degreParPoint = kDegresParRadian / 2470;
    struct Cas { double points; int attendu; };
    for (Cas c : {Cas{0.5, 1}, Cas{-0.4, 0}, Cas{-0.6, -1}, Cas{-0.5, 0}, Cas{1.49, 1}, Cas{-1.5, -1}}) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(KorPasEnPts(1, c.points * degreParPoint), c.attendu);
    }
}

TEST_F(Units, PointsPerRadianBelowOneGivesZeroAndLatches) {
    KorG.carte(2).setPtsParRadian(0);
    KorPoserErreur(63);  // whatever was latched is replaced
    EXPECT_EQ(KorPosEnDegres(2, 1000), 0.0);
    EXPECT_EQ(KorErreurG, 272);
    // Cleared so that the 272 checked below must be latched anew; the code is 270 plus the board
    // number.
    KorErreurG = 0;
    EXPECT_EQ(KorPasEnDegres(2, 1000), 0.0);
    EXPECT_EQ(KorPosEnPts(2, 10.0), 0);
    EXPECT_EQ(KorPasEnPts(2, 10.0), 0);
    EXPECT_EQ(KorErreurG, 272);
    KorG.carte(3).setPtsParRadian(-5);
    EXPECT_EQ(KorPasEnPts(3, 10.0), 0);
    EXPECT_EQ(KorErreurG, 273);
}

// 1e12 degrees is about 4.3e13 points, beyond a 32-bit int, so the result stops at its limits.
TEST_F(Units, HugeAnglesSaturateInsteadOfOverflowing) {
    EXPECT_EQ(KorPasEnPts(1, 1e12), 2147483647);
    EXPECT_EQ(KorPasEnPts(1, -1e12), -2147483647 - 1);
}

}  // namespace

}  // namespace units_test
