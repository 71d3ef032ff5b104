#pragma once
// Where the arm stands on a picture of the kinematics drawing, read from
// its pixels alone: the red arm's pixels seen from the pivot A, and the pin
// circle (dark yellow) found around the point c along the arm.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace kinematics_test {

// Defaults of the window: A and the sizes at scale 1.4, in canvas pixels.
inline constexpr double kAx = 188.0;
inline constexpr double kAy = 305.0;
inline constexpr double kC = 112.0;   // A to the pin C
inline constexpr double kRayon = 9.0;  // pin circle

struct ArmSeen {
    // The red pixels of the arm's outer stretch, between the pin and the
    // load block: their angles from A (degrees, counter-clockwise from +x)
    // and their distances from A.
    std::vector<double> angles;
    std::vector<double> distances;
    // Dark-yellow pixels within 14 pixels of the expected pin centre (the
    // pin's outline and the start of the nut's bracket), the centre of the
    // circle of radius r that passes through most of them, and the red
    // pixels within 5 pixels of the expected centre (the pin's white disc
    // breaks the arm there).
    int pinPixels = 0;
    int pinOnCircle = 0;
    double pinX = 0.0;
    double pinY = 0.0;
    int redOverPin = 0;
};

inline double Degrees(double radians) { return radians * 180.0 / 3.14159265358979323846; }

// `pixel(x, y)` gives the colour 0xRRGGBB of a canvas pixel; `near` says
// whether a colour is the one asked for (exact on a headless canvas, within
// a tolerance on a screen).
inline ArmSeen SeeArm(const std::function<int(int x, int y)>& pixel, int width, int height, double thetaDegrees,
                      const std::function<bool(int colour, int wanted)>& near) {
    ArmSeen seen;
    const double t = thetaDegrees * 3.14159265358979323846 / 180.0;
    const double px = kAx + kC * std::cos(t), py = kAy - kC * std::sin(t);
    std::vector<std::pair<int, int>> yellow;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int c = pixel(x, y);
            const double d = std::hypot(x - kAx, kAy - y);
            const double dp = std::hypot(x - px, y - py);
            if (near(c, 0xFF0000)) {
                // Far enough from A for the line's width to count little,
                // short of the load block (195k = 273 pixels).
                if (d >= 140.0 && d <= 266.0) {
                    seen.angles.push_back(Degrees(std::atan2(kAy - y, x - kAx)));
                    seen.distances.push_back(d);
                }
                if (dp <= 5.0) ++seen.redOverPin;
            }
            if (near(c, 0x808000) && dp <= 14.0) yellow.emplace_back(x, y);
        }
    }
    seen.pinPixels = static_cast<int>(yellow.size());
    // Centres within 4 pixels of the expected one, by quarter pixels.
    for (double cy = py - 4; cy <= py + 4; cy += 0.25) {
        for (double cx = px - 4; cx <= px + 4; cx += 0.25) {
            int on = 0;
            for (const auto& [x, y] : yellow) on += std::fabs(std::hypot(x - cx, y - cy) - kRayon) <= 0.75 ? 1 : 0;
            if (on > seen.pinOnCircle) {
                seen.pinOnCircle = on;
                seen.pinX = cx;
                seen.pinY = cy;
            }
        }
    }
    return seen;
}

// Where the pin should be for an arm angle.
inline double PinX(double thetaDegrees) { return kAx + kC * std::cos(thetaDegrees * 3.14159265358979323846 / 180.0); }
inline double PinY(double thetaDegrees) { return kAy - kC * std::sin(thetaDegrees * 3.14159265358979323846 / 180.0); }

// The mean angle of the arm's pixels, and the farthest of them from the
// line through A at `thetaDegrees` (pixels).
inline double MeanAngle(const ArmSeen& seen) {
    double sum = 0;
    for (double a : seen.angles) sum += a;
    return seen.angles.empty() ? 0.0 : sum / static_cast<double>(seen.angles.size());
}
inline double FarthestFromLine(const ArmSeen& seen, double thetaDegrees) {
    double worst = 0;
    for (std::size_t i = 0; i < seen.angles.size(); ++i) {
        const double off = seen.distances[i] * std::sin((seen.angles[i] - thetaDegrees) * 3.14159265358979323846 / 180.0);
        worst = std::max(worst, std::fabs(off));
    }
    return worst;
}

}  // namespace kinematics_test
