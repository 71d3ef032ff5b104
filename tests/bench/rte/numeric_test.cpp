/*
 * Checks Median and RoundRealToNearestInteger with plain calls, most of them from tables, and no
 * shared state. Median returns 0 or a negative refusal and hands its result back through a
 * pointer, so the tests look at both; the rounding returns its long directly.
 */
#include "bench/rte/numeric.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(Median, MiddleOfTheSortedValuesOrMeanOfTheTwoMiddles) {
    struct Case {
        std::vector<double> values;
        double median;
    };
    // An even count takes the mean of the two middles: 4 1 3 2 sorts to 1 2 3 4 and gives (2 + 3)
    // / 2 = 2.5. In the last case the sum of the two middles overflows to infinity, so the mean
    // must not be formed by adding first and halving after.
    const Case cases[] = {
        {{7.0}, 7.0},
        {{3.0, 1.0, 2.0}, 2.0},
        {{2050, 2100, 2049, 2100, 2051}, 2051},
        {{4.0, 1.0, 3.0, 2.0}, 2.5},
        {{-1.0, 1.0}, 0.0},
        {{5.0, 5.0, 1.0, 9.0}, 5.0},
        {{-3.5, -1.5, -2.5}, -2.5},
        {{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
         std::numeric_limits<double>::max()},
    };
    for (const Case& c : cases) {
        const std::vector<double> before = c.values;
        // No case expects -999, so a call that returned 0 without storing a median would still be
        // caught.
        double median = -999;
        ASSERT_EQ(Median(c.values.data(), static_cast<int>(c.values.size()), &median), 0);
        EXPECT_EQ(median, c.median);
        EXPECT_EQ(c.values, before) << "the readings were reordered";
    }
}

TEST(Median, RefusesAnEmptyOrMissingInput) {
    const double values[] = {1.0, 2.0};
    // A refused call must leave the caller's value alone, so 42 has to survive the four calls.
    double median = 42.0;
    EXPECT_LT(Median(values, 0, &median), 0);
    EXPECT_LT(Median(values, -3, &median), 0);
    EXPECT_LT(Median(nullptr, 2, &median), 0);
    EXPECT_LT(Median(values, 2, nullptr), 0);
    EXPECT_EQ(median, 42.0);
}

TEST(Median, ANotANumberReadingDoesNotBreakTheSort) {
    const double values[] = {std::nan(""), 1.0, 3.0, 2.0, 0.0};
    double median = 0;
    ASSERT_EQ(Median(values, 5, &median), 0);
    EXPECT_EQ(median, 2.0);  // NaN sorts last: 0 1 2 3 NaN
}

TEST(RoundRealToNearestInteger, HalvesGoAwayFromZero) {
    struct Case {
        double value;
        long rounded;
    };
    // 0.49999999999999994 is the double just below 0.5; adding 0.5 and cutting off would round it
    // up to 1. Values beyond a long stop at its limits, and NaN gives 0.
    const Case cases[] = {
        {0.0, 0},   {0.4, 0},   {0.5, 1},   {-0.5, -1},  {1.5, 2},   {-1.5, -2},
        {2.5, 3},   {-2.5, -3}, {2.4, 2},   {-2.6, -3},  {12.5, 13}, {-12.5, -13},
        {0.49999999999999994, 0},
        {2.2 * 50 / 50, 2},     // a motor current of 2100 raw
        {2.2 * 125 / 50, 6},    // an exact half on the current scale (5.5)
        {2.2 * -125 / 50, -6},
        {1e300, LONG_MAX},      {-1e300, LONG_MIN},
        {std::numeric_limits<double>::infinity(), LONG_MAX},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundRealToNearestInteger(c.value), c.rounded) << c.value;
}

}  // namespace
