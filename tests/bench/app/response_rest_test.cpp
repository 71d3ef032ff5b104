// Whether a step's record shows the arm at rest, read from its own
// readings: the band that holds the rest and its glitches, the trend that
// the noise does not explain, the rest counted in milliseconds after the
// step, the final value and the noise, the verdicts of no move and of a
// noise too large for the 5 % band; and the rule against a plain reading of
// its definition over random records.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "response_fixture.h"

namespace response_rest_test {
namespace {

class Rest : public ResponseFixture {
protected:
    void SetUp() override {
        ResponseFixture::SetUp();
        BoardOneInTable();
    }

    // A flicker of `steps` steps either way, drawn for each sample (the
    // same for the same sample).
    static int Flicker(int i, int steps) {
        std::uint64_t z = static_cast<std::uint64_t>(i + 1) * 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return static_cast<int>(z % static_cast<std::uint64_t>(2 * steps + 1)) - steps;
    }
    // A step from 1000 to 2000 where the arm is at `arm(i)` points, read by
    // a sensor of `step` points whose reading wavers by `steps` steps, and by
    // `points` more that no step divides.
    template <typename F>
    static void Wavering(int n, int step, int steps, F arm, int points = 0) {
        StepRecord(n, 1000, 2000, [&](int i) {
            const int level = step * static_cast<int>(std::lround(static_cast<double>(arm(i)) / step));
            return i == 0 ? level : level + step * Flicker(i, steps) + Flicker(i * 7 + 3, points);
        });
    }
};

// The rest holds readings within a band about the end's level: one reading
// alone beyond it, back within on the next, is a glitch and left out; two
// in a row end the rest there, and so does a last reading beyond it, which
// no reading after it shows a glitch. The rest must last 200 ms after the
// step. Readings 20 points short of a still arm (a point off is within its
// band).
TEST_F(Rest, TheRestIsATailOfReadingsWithinItsBandLasting200MsAfterTheStep) {
    struct Case {
        const char* what;
        int n, from, to;
        std::vector<int> off;  // samples 20 points off the level
        int last;              // points the last reading is off
        int stepAt;            // the start offset (ms)
        KorDynEtat etat;
    };
    const KorDynEtat repos = KorDynEtat::kRepos, mouvement = KorDynEtat::kEnMouvement;
    const Case cases[] = {
        {"at rest from 190 ms: 200 ms", 40, 1000, 2000, {17, 18}, 0, 0, repos},
        {"at rest from 200 ms: 190 ms", 40, 1000, 2000, {18, 19}, 0, 0, mouvement},
        {"going down, at rest from 190 ms", 40, 2000, 1000, {17, 18}, 0, 0, repos},
        {"going down, at rest from 200 ms", 40, 2000, 1000, {18, 19}, 0, 0, mouvement},
        {"one reading off in the rest: a glitch", 40, 1000, 2000, {30}, 0, 0, repos},
        {"two readings off in a row end the rest", 40, 1000, 2000, {29, 30}, 0, 0, mouvement},
        {"the last reading a point off", 40, 1000, 2000, {}, 1, 0, repos},
        {"the last reading 4 points off", 40, 1000, 2000, {}, 4, 0, mouvement},
        {"still for 200 ms, a move of nothing", 21, 1000, 1000, {}, 0, 0, KorDynEtat::kImmobile},
        {"still for 190 ms", 20, 1000, 1000, {}, 0, 0, mouvement},
        {"still for 190 ms after a step at 100 ms", 30, 1000, 2000, {}, 0, 100, mouvement},
        {"still for 200 ms after a step at 100 ms", 31, 1000, 1000, {}, 0, 100, KorDynEtat::kImmobile},
        {"three samples", 3, 1000, 2000, {}, 0, 0, mouvement},
        {"a single sample", 1, 1000, 2000, {}, 0, 0, mouvement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(c.n, c.from, c.to, [&](int i) {
            if (i == 0) return c.from;
            if (i == c.n - 1) return c.to + c.last;
            // Short of the level, within the 5 % band: no overshoot.
            const int off = c.to > c.from ? -20 : 20;
            return std::find(c.off.begin(), c.off.end(), i) != c.off.end() ? c.to + off : c.to;
        });
        KorDynG.setDecalage(c.stepAt);
        const KorDynMesureEchelon m = KorDynMesurerEchelon();
        EXPECT_EQ(m.etat, c.etat);
        EXPECT_EQ(KorDynReponseEtablie(), c.etat != mouvement);
        if (c.etat != repos) continue;
        // A glitch is no overshoot and no way out of the band.
        EXPECT_EQ(m.finale, c.to);
        EXPECT_EQ(m.pic, 0);
        EXPECT_EQ(m.tempsReponse, 10);
    }
}

// A reading wavering at rest, in whole steps of a sensor of 1 to 16 points
// (3 and 12 among them, which no power of two divides), or by a few points
// that no step divides, with one reading a point off or not, is at rest,
// and gives the figures of the same record read steadily, to its noise; an
// arm still moving under the same wavering is not: creeping back a step
// every 40 ms, or turning at a peak three times as high as the reading
// wavers over the last 200 ms.
TEST_F(Rest, AWaveringReadingIsAtRestAndAMovingArmIsNot) {
    struct Sensor {
        int step, steps, points;
    };
    const Sensor sensors[] = {{1, 1, 0}, {4, 1, 0}, {4, 2, 0},  {4, 3, 0}, {16, 1, 0},
                              {3, 2, 0}, {12, 1, 0}, {4, 0, 3}, {16, 0, 3}};
    for (const Sensor& s : sensors) {
        const int noise = s.step * s.steps + s.points;
        for (bool glitch : {false, true}) {
            SCOPED_TRACE(std::to_string(s.step) + " points, ±" + std::to_string(s.steps) + " steps, ±" +
                         std::to_string(s.points) + " points" + (glitch ? ", a reading a point off" : ""));
            Wavering(80, s.step, 0, StepPositions);
            const KorDynMesureEchelon steady = KorDynMesurerEchelon();
            ASSERT_EQ(steady.etat, KorDynEtat::kRepos);
            Wavering(80, s.step, s.steps, StepPositions, s.points);
            if (glitch) KorDynG.setEchantillon(kKorDynPosition, 60, KorDynG.echantillon(kKorDynPosition, 60) + 1);
            const KorDynMesureEchelon m = KorDynMesurerEchelon();
            ASSERT_EQ(m.etat, KorDynEtat::kRepos);
            EXPECT_LE(std::llabs(m.finale - steady.finale), noise);
            EXPECT_NEAR(m.pourcent, steady.pourcent, 100.0 * 2 * (noise + 1) / 1000);
            // The band's edge is crossed 10 points a sample: the noise may
            // move the crossing by a sample or two.
            EXPECT_NEAR(m.tempsReponse, steady.tempsReponse, 10 + noise);
        }

        Wavering(
            80, s.step, s.steps,
            [&](int i) { return i < 20 ? StepPositions(i) : 2000 + 10 * s.step - s.step * ((i - 20) / 4); }, s.points);
        EXPECT_EQ(KorDynMesurerEchelon().etat, KorDynEtat::kEnMouvement) << "creeping";
        const int height = std::max(3 * s.step, 3 * noise);
        Wavering(
            80, s.step, s.steps,
            [&](int i) {
                const double u = (i - 70) / 10.0;  // up at 700 ms, down again at the end
                return i < 60 ? StepPositions(i) : 2000 + static_cast<int>(std::lround(height * (1 - u * u)));
            },
            s.points);
        EXPECT_EQ(KorDynMesurerEchelon().etat, KorDynEtat::kEnMouvement) << "turning";
    }
}

// The simulated arm's 10° step on a sensor of 4 points, read steadily:
// 8 points past its final value at 270 ms, it turns back slowly, a step
// every 100 ms or so. At 440 ms, a step up and a step down over 200 ms, it
// is still turning and has not settled; at 600 ms, its last step down
// (460 ms) is too recent for a rest of 200 ms; by 700 ms it has settled, on
// 2284.
TEST_F(Rest, ASlowTurnOfTwoStepsIsNoRest) {
    const int x[] = {1844, 1848, 1860, 1872, 1896, 1916, 1948, 1972, 2004, 2028, 2060, 2084, 2112, 2136,
                     2156, 2180, 2196, 2216, 2228, 2244, 2252, 2264, 2268, 2276, 2284, 2284, 2288, 2292};
    auto reading = [&](int i) {
        if (i < 28) return x[i];
        return i < 36 ? 2292 : (i < 46 ? 2288 : 2284);
    };
    struct Case {
        int ms;
        bool settled;
    };
    for (const Case& c : {Case{440, false}, Case{600, false}, Case{700, true}, Case{900, true}}) {
        SCOPED_TRACE(c.ms);
        StepRecord(c.ms / 10 + 1, 1844, 2275, reading);
        const KorDynMesureEchelon m = KorDynMesurerEchelon();
        EXPECT_EQ(m.etablie, c.settled);
        if (c.settled) {
            EXPECT_EQ(m.finale, 2284);
        }
    }
}

// Exercise 1's step on the simulated arm, read by a 12-bit sensor: past its
// peak of 2692 at 520 ms it creeps back a point every 30 ms or so, its last
// point at 830 ms. A creep is a drift until it moves the readings by less
// than a fortieth of the 5 % band over 200 ms (3.4 points of this move of
// 2681): at 930 ms, the last 200 ms creep by 3 points, and the record
// settles on 2681, at rest from 730 ms; 10 ms earlier they crept by 4.
TEST_F(Rest, AnArmThatCreepsSettlesOnceItsCreepIsTooSlowToMoveAFigure) {
    const int x[] = {0,    0,    0,    27,   80,   132,  208,  294,  368,  465,  546,  650,  735,  843,  929,
                     1037, 1124, 1231, 1338, 1423, 1529, 1611, 1710, 1786, 1877, 1946, 2027, 2088, 2158, 2223,
                     2271, 2325, 2366, 2411, 2445, 2482, 2509, 2539, 2561, 2584, 2605, 2619, 2635, 2645, 2657,
                     2665, 2672, 2678, 2683, 2686, 2689, 2691, 2692, 2692, 2692, 2692, 2692, 2692, 2691, 2691,
                     2690, 2690, 2689, 2689, 2688, 2688, 2687, 2687, 2686, 2686, 2685, 2685, 2684, 2684, 2684,
                     2683, 2683, 2683, 2683, 2682, 2682, 2682, 2682};
    auto reading = [&](int i) { return i < static_cast<int>(std::size(x)) ? x[i] : 2681; };
    for (int ms : {800, 920, 930}) {
        SCOPED_TRACE(ms);
        StepRecord(ms / 10 + 1, 120, 2707, reading);
        const KorDynMesureEchelon m = KorDynMesurerEchelon();
        EXPECT_EQ(m.etablie, ms == 930);
        if (m.etablie) {
            EXPECT_EQ(m.repos, 73);
            EXPECT_EQ(m.finale, 2681);
            EXPECT_EQ(m.tempsDepassement, 520);
        }
    }
}

// The final value is the mean of the last third of the rest: one reading
// flickering to the other side of the level (the last but one included)
// moves it by a point at most, and the figures with it. As one reading, it
// moved by the flicker's 8 points.
TEST_F(Rest, OneReadingsFlickerDoesNotMoveTheFigures) {
    Wavering(60, 4, 1, StepPositions);
    const KorDynMesureEchelon before = KorDynMesurerEchelon();
    ASSERT_EQ(before.etat, KorDynEtat::kRepos);
    for (int at : {58, 59, 50, 45}) {
        for (int reading : {1996, 2004}) {
            SCOPED_TRACE(std::to_string(at) + ": " + std::to_string(reading));
            Wavering(60, 4, 1, StepPositions);
            KorDynG.setEchantillon(kKorDynPosition, at, reading);
            KorDynG.setPositionFinale(KorDynG.echantillon(kKorDynPosition, 58));
            const KorDynMesureEchelon m = KorDynMesurerEchelon();
            ASSERT_EQ(m.etat, KorDynEtat::kRepos);
            EXPECT_LE(std::llabs(m.finale - before.finale), 1);
            // A point of final value moves 100 points of overshoot over
            // 1000 by 0.11 %.
            EXPECT_NEAR(m.pourcent, before.pourcent, 0.12);
            EXPECT_EQ(m.tempsDepassement, before.tempsDepassement);
            EXPECT_NEAR(m.tempsReponse, before.tempsReponse, 10);
        }
    }
}

// A sampler that falls behind stamps its readings irregularly: the rest is
// counted in milliseconds, not in samples, and the figures take the stamps.
TEST_F(Rest, TheRestIsCountedInMillisecondsAndTheFiguresTakeTheStamps) {
    // 1000 to 2000 by 100 ms, then still; from 200 ms the readings come 5 ms
    // apart: 29 samples at rest over 195 ms are not enough, 200 ms are.
    for (int n : {40, 41}) {
        SCOPED_TRACE(n);
        StepRecord(n, 1000, 2000, [](int i) { return std::min(2000, 1000 + 100 * i); });
        for (int i = 21; i < n; ++i) KorDynG.setEchantillon(kKorDynTemps, i, 200 + 5 * (i - 20));
        EXPECT_EQ(KorDynReponseEtablie(), n == 41);
    }
    // Gaps of 6 to 110 ms, the usual one 39 ms: in the band (1000 points,
    // edge 50) from 41 ms, 10 points beyond the final value at 80 ms, at
    // rest from 150 ms.
    const int t[] = {0, 10, 35, 41, 80, 150, 260, 350};
    const int x[] = {1000, 1500, 1940, 1960, 2010, 2000, 2000, 2000};
    StepRecord(8, 1000, 2000, [&](int i) { return x[i]; });
    for (int i = 0; i < 8; ++i) KorDynG.setEchantillon(kKorDynTemps, i, t[i]);
    KorDynAnalyserEchelon();
    EXPECT_EQ(Analyse(), "1er dépassement   :   1.0 % à 80 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 41 ms.");
    KorDynG.setEchantillon(kKorDynTemps, 7, 349);
    EXPECT_FALSE(KorDynReponseEtablie());
}

// The noise of a rest is half the largest change from one of its readings
// to the next; a move no more than twice that is no measurable move, and a
// noise more than half the 5 % band (|move| / 20) is too large for it.
// Still at 1000 + `move`, readings alternating by ±`waver`.
TEST_F(Rest, TheNoiseDecidesWhetherTheMoveAndTheBandCanBeRead) {
    struct Case {
        int move, waver;
        KorDynEtat etat;
    };
    const Case cases[] = {
        {0, 0, KorDynEtat::kImmobile},   {3, 2, KorDynEtat::kImmobile},    {12, 2, KorDynEtat::kBruite},
        {81, 2, KorDynEtat::kRepos},     {79, 2, KorDynEtat::kBruite},     {1000, 24, KorDynEtat::kRepos},
        {1000, 26, KorDynEtat::kBruite}, {-1000, 26, KorDynEtat::kBruite}, {3, 0, KorDynEtat::kRepos},
        // A point from a still reading: within its band, the first reading
        // joins the rest, and the move is no more than twice its change.
        {1, 0, KorDynEtat::kImmobile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.move) + " ±" + std::to_string(c.waver));
        StepRecord(40, 1000, 1000 + c.move, [&](int i) {
            if (i == 0) return 1000;
            return 1000 + c.move + (i % 2 ? c.waver : -c.waver);
        });
        const KorDynRepos r = KorDynLireRepos();
        EXPECT_EQ(r.etat, c.etat);
        // Beyond the band, the first reading is no part of the rest.
        if (std::abs(c.move) > 10) {
            EXPECT_DOUBLE_EQ(r.bruit, c.waver);
        }
    }
}

// Positions no sensor reads make a damaged record: the initial position,
// the target (beyond the largest step of the settings), or a sample.
TEST_F(Rest, PositionsNoSensorReadsAreADamagedRecord) {
    struct Case {
        const char* what;
        long long initial, target, sample;
        int ou;
    };
    const Case cases[] = {
        {"initial position of -2^31", -2147483648LL, 2000, 2000, -1},
        {"initial position past 16 bits", 65536, 2000, 2000, -1},
        {"a target beyond any step", 1000, 2147483647LL, 2000, -2},
        {"a sample below -32768", 1000, 2000, -32769, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(40, 1000, 2000, [&](int i) { return i == 25 ? static_cast<int>(c.sample) : StepPositions(i); });
        KorDynG.setPositionInitiale(static_cast<int>(c.initial));
        KorDynG.setPositionCible(static_cast<int>(c.target));
        const KorDynRepos r = KorDynLireRepos();
        EXPECT_EQ(r.etat, KorDynEtat::kEndommage);
        EXPECT_EQ(r.ouAbsurde, c.ou);
        EXPECT_FALSE(KorDynReponseEtablie());
    }
    // The edges of what a board answers are readings.
    StepRecord(40, 1000, 2000, [&](int i) { return i == 0 ? -32768 : 65535; });
    EXPECT_NE(KorDynLireRepos().etat, KorDynEtat::kEndommage);
}

// The rule read plainly, straight from its definition, for one record.
struct Plain {
    KorDynEtat etat = KorDynEtat::kEnMouvement;
    int debut = 0;
    double niveau = 0, bruit = 0;
    std::vector<int> isolees;
    // The smallest relative distance of a statistic to its threshold: a
    // record that close to an edge is not compared.
    double marge = 1e300;

    bool Plus(double v, double seuil) {
        marge = std::min(marge, std::fabs(v - seuil) / std::max(1.0, std::fabs(seuil)));
        return v > seuil;
    }
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t k = v.size() / 2;
        return v.size() % 2 ? v[k] : (v[k - 1] + v[k]) / 2;
    }
    // Least squares of y on 1, u, u² (or 1, u), u from the mean time: the
    // coefficients and (XᵀX)⁻¹, by Gauss-Jordan elimination.
    static void Fit(const std::vector<double>& u, const std::vector<double>& y, int p, std::array<double, 3>& c,
                    std::array<std::array<double, 3>, 3>& inv, double& rss) {
        auto pw = [](double v, int k) {
            double p = 1;
            for (int i = 0; i < k; ++i) p *= v;
            return p;
        };
        double a[3][6] = {};
        for (int r = 0; r < p; ++r) {
            for (int k = 0; k < p; ++k)
                for (std::size_t i = 0; i < u.size(); ++i) a[r][k] += pw(u[i], r + k);
            a[r][p + r] = 1;
        }
        for (int r = 0; r < p; ++r) {
            const double d = a[r][r];
            for (int k = 0; k < 2 * p; ++k) a[r][k] /= d;
            for (int o = 0; o < p; ++o) {
                if (o == r) continue;
                const double f = a[o][r];
                for (int k = 0; k < 2 * p; ++k) a[o][k] -= f * a[r][k];
            }
        }
        c = {};
        for (int r = 0; r < p; ++r)
            for (int k = 0; k < p; ++k) {
                inv[r][k] = a[r][p + k];
                for (std::size_t i = 0; i < u.size(); ++i) c[r] += inv[r][k] * pw(u[i], k) * y[i];
            }
        rss = 0;
        for (std::size_t i = 0; i < u.size(); ++i) {
            double f = 0;
            for (int k = 0; k < p; ++k) f += c[k] * pw(u[i], k);
            rss += (y[i] - f) * (y[i] - f);
        }
    }

    Plain(const std::vector<long long>& t, const std::vector<long long>& x, long long x0, long long stepAt) {
        const int n = static_cast<int>(x.size());
        debut = n;
        if (n < 3) return;
        int f = n - 1;
        while (f > 0 && t[n - 1] - t[f - 1] <= 200) --f;
        f = std::min(f, n - 3);
        std::vector<double> end(x.begin() + f, x.end());
        std::sort(end.begin(), end.end());
        const double k = static_cast<double>(end.size() - 1);
        const double mid = (end[static_cast<std::size_t>(std::lround(0.1 * k))] +
                            end[static_cast<std::size_t>(std::lround(0.9 * k))]) / 2;
        std::vector<double> dev;
        for (double v : end) dev.push_back(std::fabs(v - mid));
        const double med = Median(dev);
        std::sort(dev.begin(), dev.end());
        const double w = std::max({3 * 1.4826 * med, 2 * dev[static_cast<std::size_t>(std::lround(0.9 * k))], 1.0});
        auto in = [&](int i) { return std::fabs(static_cast<double>(x[i]) - mid) <= w; };
        auto lone = [&](int i) { return i >= 1 && i + 1 < n && !in(i) && in(i - 1) && in(i + 1); };
        int a0 = n;
        while (a0 > 0 && (in(a0 - 1) || lone(a0 - 1))) --a0;
        auto lasts = [&](int a) { return t[n - 1] - std::max(t[a], stepAt) >= 200; };
        // A trend must move the readings by more than half a point and a
        // fortieth of the 5 % band.
        const double floor = std::max(0.5, std::fabs(mid - static_cast<double>(x0)) / 20 / 40);
        auto trend = [&](int a) {
            std::vector<int> kept;
            for (int i = a; i < n; ++i)
                if (in(i)) kept.push_back(i);
            const double m = static_cast<double>(kept.size());
            if (m < 3) return true;
            const double T = (t[n - 1] - t[a]) / 1000.0;
            double ubar = 0;
            for (int i : kept) ubar += (t[i] - t[n - 1]) / 1000.0 / m;
            std::vector<double> u, y;
            for (int i : kept) {
                u.push_back((t[i] - t[n - 1]) / 1000.0 - ubar);
                y.push_back(static_cast<double>(x[i]) - mid);
            }
            std::array<double, 3> c1{}, c2{};
            std::array<std::array<double, 3>, 3> inv1{}, inv2{};
            double rss1 = 0, rss2 = 0;
            Fit(u, y, 2, c1, inv1, rss1);
            const bool parabola = m >= 5;
            if (parabola) Fit(u, y, 3, c2, inv2, rss2);
            const double res = parabola ? rss2 / (m - 3) : rss1 / (m - 2);
            double ch = 0;
            for (std::size_t j = 1; j < kept.size(); ++j)
                ch += std::pow(static_cast<double>(x[kept[j]] - x[kept[j - 1]]), 2);
            ch /= 2 * (m - 1);
            double var = ch;
            if (ch > res && res > 0) {
                const double rho = std::max(-0.6, 1 - ch / res);
                var = res * (1 + rho) / (1 - rho);
            }
            double suu = 0;
            for (double v : u) suu += v * v;
            const double slope = c1[1];
            if (Plus(std::fabs(slope) * T, floor) && Plus(std::fabs(slope), 3.5 * std::sqrt(var / suu))) return true;
            if (parabola && res > 0 && Plus(std::fabs(c2[2]) * T * T / 8, floor) &&
                Plus(std::fabs(c2[2]), 3.5 * std::sqrt(res * inv2[2][2]) * std::sqrt(var / res)))
                return true;
            const int b[] = {a, a + (n - a) / 3, a + 2 * (n - a) / 3, n};
            double mean[3] = {}, cnt[3] = {}, within = 0;
            for (int j = 0; j < 3; ++j) {
                for (int i = b[j]; i < b[j + 1]; ++i)
                    if (in(i)) {
                        mean[j] += static_cast<double>(x[i]) - mid;
                        ++cnt[j];
                    }
                if (cnt[j] < 2) return false;
                mean[j] /= cnt[j];
                for (int i = b[j]; i < b[j + 1]; ++i)
                    if (in(i)) within += std::pow(static_cast<double>(x[i]) - mid - mean[j], 2);
            }
            within /= m - 3;
            const double creep = mean[2] - mean[0], turn = mean[1] - (mean[0] + mean[2]) / 2;
            // Means of whole readings: their half point is exact.
            return (std::fabs(creep) > floor &&
                    Plus(std::fabs(creep), 3.5 * std::sqrt(within * (1 / cnt[0] + 1 / cnt[2])))) ||
                   (std::fabs(turn) > floor &&
                    Plus(std::fabs(turn), 3.5 * std::sqrt(within * (1 / cnt[1] + (1 / cnt[0] + 1 / cnt[2]) / 4))));
        };
        int a = n - 1;
        while (a >= a0 && !lasts(a)) --a;
        if (a < a0 || trend(a)) return;
        while (a > a0 && !trend(a - 1)) --a;
        debut = a;
        double sum = 0, count = 0, last = 0;
        bool first = true;
        for (int i = a; i < n; ++i) {
            if (!in(i)) {
                isolees.push_back(i);
                continue;
            }
            if (i >= a + 2 * (n - a) / 3) {
                sum += static_cast<double>(x[i]);
                ++count;
            }
            if (!first) bruit = std::max(bruit, std::fabs(static_cast<double>(x[i]) - last) / 2);
            last = static_cast<double>(x[i]);
            first = false;
        }
        niveau = sum / count;
        const double move = std::fabs(niveau - static_cast<double>(x0));
        etat = move <= 2 * bruit ? KorDynEtat::kImmobile
               : 40 * bruit > move ? KorDynEtat::kBruite
                                    : KorDynEtat::kRepos;
    }
};

// The rule against its plain reading, and the figures against their
// definitions, brute force, over random records: irregular stamps, moves of
// nothing to 600 points either way, positions drawn to fall on and around
// every edge, readings wavering at rest, now and then by a few points, some
// creeping at the end, a glitch now and then, a start offset now and then.
// The final value is the mean of the rest's last third (halves up); the 5 %
// band (never narrower than the rest's readings' distance to the final
// value) and the overshoot's 8 points are read as the analysis defines
// them, the rest's glitches left out.
TEST_F(Rest, TheRuleFollowsItsDefinitionOverRandomRecords) {
    std::mt19937 rng(20261217);
    auto pick = [&](std::initializer_list<int> v) {
        return *(v.begin() + std::uniform_int_distribution<int>(0, static_cast<int>(v.size()) - 1)(rng));
    };
    int counts[5] = {}, skipped = 0;
    for (int trial = 0; trial < 8000; ++trial) {
        const int n = std::uniform_int_distribution<int>(1, 50)(rng);
        const int from = 1000, to = from + pick({-600, -41, -40, -20, 0, 20, 40, 41, 600});
        const int quiet = std::uniform_int_distribution<int>(0, n)(rng);  // samples near rest at the end
        const int waver = pick({0, 1, 2, 4}), noise = pick({0, 0, 0, 1, 3}), creep = pick({0, 0, 0, 1, 4});
        std::vector<long long> t(n), x(n);
        for (int i = 0; i < n; ++i) {
            t[i] = i == 0 ? 0 : t[i - 1] + pick({5, 10, 10, 10, 17, 40});
            x[i] = i == 0 ? from
                   : i >= n - quiet ? to + waver * pick({-1, 0, 0, 0, 0, 1, 1, 3}) + pick({-noise, 0, noise}) +
                                          creep * ((i - n + quiet) / 4)
                                    : to + pick({-700, -60, -31, -30, -21, -20, -9, -8, 0, 8, 9, 20, 21, 30, 31, 60});
            if (pick({0, 0, 0, 0, 0, 0, 0, 1})) x[i] += pick({-90, 1, 90});
        }
        StepRecord(n, from, to, [&](int i) { return static_cast<int>(x[i]); });
        for (int i = 0; i < n; ++i) KorDynG.setEchantillon(kKorDynTemps, i, static_cast<int>(t[i]));
        const int stepAt = pick({0, 0, 0, 30});
        KorDynG.setDecalage(stepAt);

        const Plain plain(t, x, x[0], stepAt);
        if (plain.marge < 1e-9) {
            ++skipped;
            continue;
        }
        const KorDynMesureEchelon m = KorDynMesurerEchelon();
        const KorDynRepos r = KorDynLireRepos();
        SCOPED_TRACE(trial);
        ASSERT_EQ(m.etat, plain.etat);
        ++counts[static_cast<int>(plain.etat)];
        ASSERT_EQ(m.repos, plain.debut);
        EXPECT_EQ(r.isolees, plain.isolees);
        if (!m.etablie) {
            EXPECT_EQ(m.ecart, x[n >= 2 ? n - 2 : 0] - to);
            continue;
        }
        const long long F = static_cast<long long>(std::floor(plain.niveau + 0.5));
        ASSERT_EQ(m.finale, F);
        EXPECT_EQ(m.ecart, F - to);
        EXPECT_NEAR(m.bruit, plain.bruit, 1e-9);
        if (m.etat != KorDynEtat::kRepos) continue;
        auto glitch = [&](int i) {
            return std::find(plain.isolees.begin(), plain.isolees.end(), i) != plain.isolees.end();
        };
        const long long moved = F - x[0];
        // The band, never narrower than the rest's readings' distance to F.
        long long band20 = std::llabs(moved);
        for (int k = plain.debut; k < n; ++k)
            if (!glitch(k)) band20 = std::max(band20, 20 * std::llabs(x[k] - F));
        int resp = 1;
        for (int k = 1; k < n; ++k) resp = 20 * std::llabs(x[k] - F) > band20 && !glitch(k) ? k + 1 : resp;
        EXPECT_EQ(m.tempsReponse, t[std::min(resp, n - 1)]);
        int peak = 0;
        if (to != from) {
            const long long sens = to > from ? 1 : -1;
            int far = 1;
            for (int j = 1; j < n; ++j) far = !glitch(j) && sens * x[j] > sens * x[far] ? j : far;
            const long long seuil = std::max<long long>(8, static_cast<long long>(std::ceil(plain.bruit)));
            peak = sens * (x[far] - F) > seuil ? far : 0;
        }
        EXPECT_EQ(m.pic, peak);
        EXPECT_EQ(m.tempsDepassement, t[peak]);
        const double percent = peak && F != 0 && moved != 0 ? (x[peak] - F) * 100.0 / moved : 0.0;
        EXPECT_DOUBLE_EQ(m.pourcent, percent);
    }
    // Every verdict but a damaged record was drawn, and few records fell on
    // an edge.
    for (KorDynEtat e : {KorDynEtat::kEnMouvement, KorDynEtat::kImmobile, KorDynEtat::kBruite, KorDynEtat::kRepos})
        EXPECT_GT(counts[static_cast<int>(e)], 100) << static_cast<int>(e);
    EXPECT_LT(skipped, 80);
}

}  // namespace
}  // namespace response_rest_test
