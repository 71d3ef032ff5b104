/*
 * Checks the small numeric helpers: rounding to 32 bits, the random generator with its ranges, and
 * a heap sort over raw records. The generator keeps its state between calls, so a test that
 * expects particular values or spreads seeds it first. The sort gets its records as bytes with a
 * count, a size and a comparison function.
 */
#include "player/model/number_utils.h"

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

// Its own namespace: the player's model tests are compiled as one batch.
namespace number_utils_test {

namespace {

using namespace lv6;

TEST(RoundToLong, HalvesGoAwayFromZero) {
    // Results are held to the 32-bit limits, so 1e12 gives INT32_MAX instead of overflowing.
    const std::pair<double, std::int32_t> cases[] = {
        {2.5, 3}, {-2.5, -3}, {2.49, 2}, {-2.49, -2}, {0.0, 0}, {-0.0, 0}, {0.5, 1}, {-0.5, -1},
        {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {2147483646.6, 2147483647},
    };
    for (const auto& [value, rounded] : cases) EXPECT_EQ(RoundToLong(value), rounded) << value;
    EXPECT_EQ(RoundToLong(std::nan("")), 0);
    EXPECT_DOUBLE_EQ(AbsoluteValue(-7), 7.0);
    // The result is a double because 2147483648 does not fit a 32-bit integer.
    EXPECT_DOUBLE_EQ(AbsoluteValue(INT32_MIN), 2147483648.0);
}

TEST(Random, TheStandardGenerator) {
    SeedRandom(1);
    // The first values of the standard linear congruential generator.
    EXPECT_EQ(NextRandom(), 16838);
    // These depend on the draws before them; an extra NextRandom anywhere above shifts the
    // sequence.
    EXPECT_EQ(NextRandom(), 5758);
    EXPECT_EQ(NextRandom(), 10113);
}

TEST(Random, RangesAsDocumented) {
    SeedRandom(12345);
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
        const int v = RandomBetween(0, 255);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 255);
        seen.insert(v);
    }
    EXPECT_GT(seen.size(), 240u);
    for (int i = 0; i < 500; ++i) {
        const int v = RandomBetween(5, 10);
        ASSERT_GE(v, 5);
        ASSERT_LE(v, 10);
    }
    // A negative low: -r below -low, r + low above, so -179 never comes and
    // 0 comes from two draws.
    std::set<int> signedSeen;
    int zeros = 0;
    for (int i = 0; i < 20000; ++i) {
        // With 359 values r runs from 0 to 358: r = 178 gives -178, r = 179 gives 0 as r = 0 does,
        // and r = 358 gives 179.
        const int v = RandomBetween(-179, 179);
        ASSERT_GE(v, -178);
        ASSERT_LE(v, 179);
        signedSeen.insert(v);
        zeros += v == 0;
    }
    EXPECT_TRUE(signedSeen.count(-178));
    EXPECT_TRUE(signedSeen.count(179));
    EXPECT_GT(zeros, 20000 / 359);  // about twice any other value
}

// Reversed limits answer the low one. A draw that never ended would hang here rather than fail an
// expectation.
TEST(Random, BadAndWideRangesEnd) {
    EXPECT_EQ(RandomBetween(10, 3), 10);
    EXPECT_EQ(RandomBetween(7, 7), 7);
    EXPECT_EQ(RandomBetween(-32768, -32768), -32768);
    // Wider than the generator's 0..32767: still answers, within range.
    for (int i = 0; i < 200; ++i) {
        const int v = RandomBetween(-20000, 20000);
        ASSERT_GE(v, -20000);
        ASSERT_LE(v, 20000);
        const int w = RandomBetween(0, 32767);
        ASSERT_GE(w, 0);
    }
}

struct Entry {
    int key;
    char tag[3];
};

// Subtracting the two comparisons gives -1, 0 or 1 without the overflow that x - y risks for
// distant ints.
int CompareEntries(const void* a, const void* b) {
    const int x = static_cast<const Entry*>(a)->key;
    const int y = static_cast<const Entry*>(b)->key;
    return (x > y) - (x < y);
}

// Copies the bytes, so the elements need no alignment; the difference of two 16-bit values always
// fits an int.
int CompareShorts(const void* a, const void* b) {
    std::int16_t x, y;
    std::memcpy(&x, a, 2);
    std::memcpy(&y, b, 2);
    return x - y;
}

TEST(HeapSort, SortsRecordsOfAnySize) {
    std::vector<Entry> entries;
    SeedRandom(7);
    // 257 entries over 50 possible keys guarantee duplicates.
    for (int i = 0; i < 257; ++i) entries.push_back({NextRandom() % 50, {'a', static_cast<char>('a' + i % 26), 0}});
    std::multiset<int> keys;
    for (const Entry& e : entries) keys.insert(e.key);
    HeapSort(entries.data(), static_cast<std::uint32_t>(entries.size()), sizeof(Entry), CompareEntries);
    for (std::size_t i = 1; i < entries.size(); ++i) ASSERT_LE(entries[i - 1].key, entries[i].key);
    std::multiset<int> after;
    for (const Entry& e : entries) after.insert(e.key);
    // Order alone would also hold if one record had overwritten others; equal multisets show that
    // no key was lost or doubled.
    EXPECT_EQ(after, keys);

    std::int16_t ids[] = {5, -2, 9, 0, 9, 1};
    HeapSort(ids, 6, 2, CompareShorts);
    EXPECT_EQ(std::vector<std::int16_t>(ids, ids + 6), (std::vector<std::int16_t>{-2, 0, 1, 5, 9, 9}));
    std::int16_t one[] = {3};
    HeapSort(one, 1, 2, CompareShorts);
    // A null array with a count above zero has to return without calling the comparison.
    HeapSort(nullptr, 5, 2, CompareShorts);
    EXPECT_EQ(one[0], 3);
}

}  // namespace

}  // namespace number_utils_test
