/*
 * Checks date, clock-text, rounding and random-draw helpers with fixed examples gathered at their
 * edges: leap years, months outside 1 to 12, exact halves, empty spans. The day-number conversion
 * is checked both ways, one function undoing the other. The random draws can only be checked by
 * their bounds, over many repetitions from a fixed seed.
 */
#include "bench/link/gen_arithmetic.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Its own namespace: the bench's link tests are compiled as one batch.
namespace gen_arithmetic_test {

namespace {

TEST(GenCalendar, DaysOfMonth) {
    struct Cas { int mois, annee, jours; };
    for (Cas c : {Cas{2, 2000, 29}, Cas{2, 1900, 28}, Cas{2, 2004, 29}, Cas{2, 2001, 28}, Cas{13, 2001, 31},
                  Cas{4, 2001, 30}, Cas{11, 2001, 30}, Cas{0, 2001, 31}}) {
        EXPECT_EQ(GenGregorienDerJourMois(c.mois, c.annee), c.jours) << c.mois << "/" << c.annee;
    }
}

// Day 0 is 1/1 of year 0, and year 0 counts as a leap year: 1/3/4 is 366 + 3 * 365 + 31 + 29 =
// 1521.
TEST(GenCalendar, DayNumbersAndTheirInverse) {
    EXPECT_EQ(GenGregorienNbJours(1, 1, 0), 0);
    EXPECT_EQ(GenGregorienNbJours(1, 3, 4), 1521);
    int j = -1, m = -1, a = -1;
    GenGregorienDate(1521, &j, &m, &a);
    EXPECT_EQ(j, 1);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(a, 4);
    const std::uint16_t dernier = GenGregorienNbJours(31, 12, 63);
    GenGregorienDate(dernier, &j, &m, &a);
    EXPECT_EQ(j, 31);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(a, 63);
    // The day after 31/12/63 is out of range, and the -7 in all three outputs shows that they are
    // left unwritten.
    j = m = a = -7;
    GenGregorienDate(static_cast<std::uint16_t>(dernier + 1), &j, &m, &a);
    EXPECT_EQ(j, -7);
    EXPECT_EQ(m, -7);
    EXPECT_EQ(a, -7);
    // Every day of the range comes back to itself.
    for (int n = 0; n <= dernier; n += 37) {
        GenGregorienDate(static_cast<std::uint16_t>(n), &j, &m, &a);
        EXPECT_EQ(GenGregorienNbJours(j, m, a), n);
    }
}

TEST(GenClockText, FieldsAndDecimals) {
    std::string t;
    GenSecondesHMS(3725.5, t, 1);
    EXPECT_EQ(t, " 1: 2: 5.5");
    // 59.6 seconds round to 60 without carrying into the minutes.
    GenSecondesHMS(3599.6, t, 0);
    EXPECT_EQ(t, " 0:59:60");
    GenSecondesHMS(61.25, t, 2);
    EXPECT_EQ(t, " 0: 1: 1.25");
    // Seven decimals are asked for and three come out.
    GenSecondesHMS(61.25, t, 7);
    EXPECT_EQ(t, " 0: 1: 1.250");
}

TEST(GenRounding, ExactHalfGoesTowardZero) {
    struct Cas { double x; int attendu; };
    for (Cas c : {Cas{2.5, 2}, Cas{2.5000001, 3}, Cas{2.51, 3}, Cas{-2.5, -2}, Cas{-2.7, -3}, Cas{0.5, 0},
                  Cas{-0.4, 0}, Cas{0.0, 0}, Cas{7.49, 7}}) {
        EXPECT_EQ(GenArrondir(c.x), c.attendu) << c.x;
    }
}

TEST(GenRandom, DrawsStayWithinTheirBounds) {
    std::srand(12345);
    bool vuHaut = false;
    for (int i = 0; i < 20000; ++i) {
        const int r = GenEntierAleatoire(0, 1000);  // 32767 div 1000 = 32 used to reach 1023
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 1000);
        const int d = GenEntierAleatoire(1, 6);
        ASSERT_GE(d, 1);
        ASSERT_LE(d, 6);
        vuHaut = vuHaut || r == 1000;
        const int b = GenBooleenAleatoire();
        ASSERT_TRUE(b == 0 || b == 1);
    }
    // With 1001 possible values, about 20 of the 20000 draws should hit the upper bound, which
    // shows that it can be reached.
    EXPECT_TRUE(vuHaut);
    EXPECT_EQ(GenEntierAleatoire(5, 5), 5);   // used to divide by zero
    EXPECT_EQ(GenEntierAleatoire(9, 3), 9);
    const int large = GenEntierAleatoire(-100000, 100000);  // span beyond 32767
    EXPECT_GE(large, -100000);
    EXPECT_LE(large, 100000);
}

}  // namespace

}  // namespace gen_arithmetic_test
