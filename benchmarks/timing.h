#pragma once
// What the link benchmarks share: running an exchange many times and
// printing the spread of its duration.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench_timing {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// The median of the figures.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Figures the same from run to run: a linear congruential sequence.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : seed_(seed) {}
    std::uint32_t Next() {
        seed_ = seed_ * 1103515245u + 12345u;
        return seed_ >> 8;
    }

private:
    std::uint32_t seed_;
};

// Runs `f` `count` times, prints min, mean, p50, p99 and max with the label
// padded to `width`, and answers the median in milliseconds.
inline double Time(const char* what, int count, const std::function<void()>& f, int width = 44) {
    std::vector<double> ms;
    ms.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto t0 = Clock::now();
        f();
        ms.push_back(Ms(t0));
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    std::printf("%-*s min %.3f  mean %.3f  p50 %.3f  p99 %.3f  max %.3f ms\n", width, what, ms.front(), sum / count,
                ms[count / 2], ms[count * 99 / 100], ms.back());
    return ms[count / 2];
}

}  // namespace bench_timing
