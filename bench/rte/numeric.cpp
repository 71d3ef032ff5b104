#include "bench/rte/numeric.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <vector>

namespace {
constexpr int kMedianBadArgument = -1;
}  // namespace

int Median(const double* values, int count, double* median) {
    if (!values || !median || count < 1) return kMedianBadArgument;
    std::vector<double> sorted(values, values + count);
    // A strict weak order even with NaN among the readings.
    std::sort(sorted.begin(), sorted.end(),
              [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; });
    const std::size_t half = sorted.size() / 2;
    *median = sorted.size() % 2 ? sorted[half] : std::midpoint(sorted[half - 1], sorted[half]);
    return 0;
}

long RoundRealToNearestInteger(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::round(value);  // halves away from zero
    // LONG_MAX is not a double; its successor 2^63 is.
    if (r >= -static_cast<double>(LONG_MIN)) return LONG_MAX;
    if (r <= static_cast<double>(LONG_MIN)) return LONG_MIN;
    return static_cast<long>(r);
}
