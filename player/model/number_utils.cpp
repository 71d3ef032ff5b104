/*
 * Turns real numbers into bounded integers, draws pseudo-random numbers and sorts raw records in
 * place. All draws share one 32-bit state: SeedRandom sets it, NextRandom advances it, and
 * RandomBetween may use up several draws, so a seed repeats its results only when the calls after
 * it are the same. The sort knows nothing of its records beyond their size and the caller's
 * compare function.
 */
#include "player/model/number_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace lv6 {
namespace {

std::uint32_t g_state = 1;

}  // namespace

std::int32_t RoundToLong(double value) {
    double rounded;
    if (value > 0)
        rounded = std::trunc(value + 0.5);
    else if (value < 0)
        rounded = std::trunc(value - 0.5);
    else
        return 0;  // zero, or not a number
    // Tested before the cast, since converting a double outside the 32-bit range is undefined;
    // infinities end here too.
    if (rounded >= 2147483647.0) return INT32_MAX;
    if (rounded <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(rounded);
}

double AbsoluteValue(std::int32_t value) { return std::fabs(static_cast<double>(value)); }

void SeedRandom(std::uint32_t seed) { g_state = seed; }

int NextRandom() {
    g_state = g_state * 1103515245u + 12345u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

std::int16_t RandomBetween(std::int16_t low, std::int16_t high) {
    // The span in 32 bits: a 16-bit span wraps negative for wide ranges and
    // for high < low, and no draw would then ever end the loop.
    const std::int32_t span = static_cast<std::int32_t>(high) - low;
    if (span <= 0) return low;
    int r;
    // Draws above the span are thrown away, not reduced by a remainder, which would favour some
    // values. A span of 9 accepts 10 of the 32768 possible draws, so it takes about 3277 on
    // average.
    do {
        r = NextRandom();
    } while (r > span);
    if (low >= 0) return static_cast<std::int16_t>(low + r);
    if (r < -low) return static_cast<std::int16_t>(-r);
    return static_cast<std::int16_t>(r + low);
}

namespace {

void Swap(unsigned char* a, unsigned char* b, std::int32_t size) {
    for (std::int32_t i = 0; i < size; ++i) std::swap(a[i], b[i]);
}

// Both subtrees of root must already be heaps; end is exclusive. Record 3 has children 7 and 8.
void SiftDown(unsigned char* base, std::size_t root, std::size_t end, std::size_t size,
              int (*compare)(const void*, const void*)) {
    for (;;) {
        std::size_t child = 2 * root + 1;
        if (child >= end) return;
        if (child + 1 < end && compare(base + child * size, base + (child + 1) * size) < 0) ++child;
        if (compare(base + root * size, base + child * size) >= 0) return;
        Swap(base + root * size, base + child * size, static_cast<std::int32_t>(size));
        root = child;
    }
}

}  // namespace

void HeapSort(void* base, std::uint32_t count, std::int32_t size, int (*compare)(const void*, const void*)) {
    if (!base || !compare || count < 2 || size <= 0) return;
    auto* bytes = static_cast<unsigned char*>(base);
    const auto width = static_cast<std::size_t>(size);
    // Starts at the last parent, as leaves are heaps already: 5 records take i = 1, then 0.
    for (std::size_t i = count / 2; i-- > 0;) SiftDown(bytes, i, count, width, compare);
    for (std::size_t end = count - 1; end > 0; --end) {
        Swap(bytes, bytes + end * width, size);
        SiftDown(bytes, 0, end, width, compare);
    }
}

std::int16_t HeldToInt16(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}

std::int16_t TruncToInt16(double value) {
    // Needed first: clamp would let not-a-number through to the cast.
    if (std::isnan(value)) return 0;
    return static_cast<std::int16_t>(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

}  // namespace lv6
