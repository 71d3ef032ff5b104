#pragma once
// Rounding, random numbers and sorting.

#include <cstddef>
#include <cstdint>

namespace lv6 {

// Nearest integer, halves away from zero; 0 for not-a-number; values beyond
// 32 bits are held to the range.
std::int32_t RoundToLong(double value);
double AbsoluteValue(std::int32_t value);

// To 16 bits, held to the range: an integer as it is; a real truncated
// toward zero first, not-a-number giving 0.
std::int16_t HeldToInt16(std::int64_t value);
std::int16_t TruncToInt16(double value);

// The player's random generator: the standard linear congruential one
// (state × 1103515245 + 12345, result bits 16 to 30, 0 to 32767).
void SeedRandom(std::uint32_t seed);
int NextRandom();
// A random integer from low to high. Draws r until r <= high - low; for
// low >= 0 the result is low + r, for low < 0 it is -r when r < -low, else
// r + low. Low when high <= low.
std::int16_t RandomBetween(std::int16_t low, std::int16_t high);

// Sorts `count` records of `size` bytes in place, ascending by compare (not
// stable); records are exchanged byte by byte.
void HeapSort(void* base, std::uint32_t count, std::int32_t size, int (*compare)(const void*, const void*));

}  // namespace lv6
