// What the graph window computes: the step analysis and its edge cases,
// the trapezoid's largest error, the sinusoid text, the axis speed and its
// smoothing, and the scale factors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/app/identification_fit.h"
#include "response_fixture.h"

namespace response_analysis_test {
namespace {

class Analysis : public ResponseFixture {
protected:
    void SetUp() override {
        ResponseFixture::SetUp();
        BoardOneInTable();
    }
    static std::string Text() { return rte::Cp1252ToUtf8(KorDynG.analyse()); }
    static bool TextStartsWith(const std::string& start) { return Text().rfind(start, 0) == 0; }

    // A flicker of `steps` steps either way, the same for the same sample.
    static int Flicker(int i, int steps) {
        const unsigned h = static_cast<unsigned>(i) * 2654435761u;
        return static_cast<int>((h >> 16) % static_cast<unsigned>(2 * steps + 1)) - steps;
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

// +1000 from 1000: up to 2100 at 100 ms, back on the 5 % band's edge at
// 150 ms, at rest on 2000 from 200 ms.
int Example(int i) {
    if (i == 0) return 1000;
    if (i <= 10) return 1000 + 110 * i;
    if (i <= 20) return 2100 - 10 * (i - 10);
    return 2000;
}

TEST_F(Analysis, TheStepExampleGivesItsOvershootErrorAndResponseTime) {
    StepRecord(50, 1000, 2000, Example);
    KorDynAnalyserEchelon();
    EXPECT_EQ(KorDynG.depassement(), 100);
    EXPECT_EQ(KorDynG.tempsDepassement(), 100);
    EXPECT_EQ(Text(), "1er dépassement   :  10.0 % à 100 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 150 ms.");
    KorDynG.setUnites(1);
    KorDynAnalyserEchelon();
    EXPECT_EQ(Text(), "1er dépassement   :  10.0 % à 100 ms\nEcart de position :    0 pts \n\nTemps de réponse à 5% : 150 ms.");
}

TEST_F(Analysis, ThePositionErrorIsTheFinalPositionLessTheTarget) {
    StepRecord(40, 1000, 2000, [](int i) { return i < 15 ? Example(i) : 1957; });
    KorDynAnalyserEchelon();
    EXPECT_EQ(KorDynG.positionFinale(), 1957);
    EXPECT_NE(Text().find("Ecart de position :  -1.0°"), std::string::npos) << Text();  // -43 points
    KorDynG.setUnites(1);
    KorDynAnalyserEchelon();
    EXPECT_NE(Text().find("Ecart de position :  -43 pts "), std::string::npos) << Text();
}

TEST_F(Analysis, AResponseThatNeverPassesItsFinalValueHasNoOvershoot) {
    // A first-order rise that never goes more than 8 points beyond its end.
    StepRecord(70, 1000, 2000, [](int i) { return i == 0 ? 1000 : std::min(2000 + (i > 40 ? 8 : 0), 1000 + 40 * i); });
    KorDynG.setDepassement(77);
    KorDynAnalyserEchelon();
    EXPECT_EQ(KorDynG.depassement(), 77);   // left as it was
    EXPECT_EQ(KorDynG.tempsDepassement(), 0);
    EXPECT_TRUE(TextStartsWith("1er dépassement   :   0.0 % à 0 ms\n")) << Text();
}

TEST_F(Analysis, ANegativeStepLooksForItsLowestPoint) {
    // -1000 from 2000: down to 1880 at 80 ms, settled at 1000.
    StepRecord(40, 2000, 1000, [](int i) {
        if (i == 0) return 2000;
        if (i <= 8) return 2000 - 140 * i;
        return std::min(1000, 880 + 20 * (i - 8));
    });
    KorDynAnalyserEchelon();
    EXPECT_EQ(KorDynG.tempsDepassement(), 80);
    EXPECT_EQ(KorDynG.depassement(), 880 - 2000 + 1000);
    EXPECT_TRUE(TextStartsWith("1er dépassement   :  12.0 % à 80 ms\n")) << Text();
}

// A rise that pauses on a flat spot (200 and 210 ms) before its peak at
// 250 ms: the overshoot is the peak, and the second-order model built from
// the analysis peaks where the curve does, as high.
TEST_F(Analysis, AFlatSpotOnTheWayUpIsNotThePeakAndTheModelFollowsThePeak) {
    struct Case {
        const char* what;
        int sens;
    };
    for (const Case& c : {Case{"upward", 1}, Case{"downward", -1}}) {
        SCOPED_TRACE(c.what);
        const int from = 2000, to = 2000 + c.sens * 1000;
        auto rise = [&](int i) {
            static const int kVersLeSommet[] = {1105, 1115, 1124, 1130};  // 220 to 250 ms
            int above = 1000;  // points beyond the start
            if (i < 20) above = 55 * i;
            else if (i <= 21) above = 1095;  // the flat spot
            else if (i <= 25) above = kVersLeSommet[i - 22];
            else if (i <= 35) above = 1130 - 13 * (i - 25);
            return from + c.sens * above;
        };
        StepRecord(70, from, to, rise);
        KorDynAnalyserEchelon();
        EXPECT_EQ(KorDynG.tempsDepassement(), 250);
        EXPECT_EQ(KorDynG.depassement(), c.sens * 130);
        EXPECT_TRUE(TextStartsWith("1er dépassement   :  13.0 % à 250 ms\n")) << Text();

        const KdxModele m = KdxSecondOrdre(KorDynG, 1.0, KorPasEnDegres(1, 1));
        ASSERT_TRUE(m.reussi);
        std::size_t sommet = 1;
        for (std::size_t k = 1; k < m.courbe.size(); ++k) {
            if (c.sens * m.courbe[k] > c.sens * m.courbe[sommet]) sommet = k;
        }
        EXPECT_EQ(KorDynG.temps(static_cast<int>(sommet)), 250);
        EXPECT_NEAR(m.courbe[sommet], from + c.sens * 1130, 2);
    }
}

// The peak is the curve's first sample at its farthest point beyond the
// final value, after the step: a flat top counts from its first sample, and
// the sample taken before the step is never the peak, even beyond it.
TEST_F(Analysis, ThePeakIsTheFirstOfEqualMaximaAfterTheStep) {
    struct Case {
        const char* what;
        int from, to;
        int (*position)(int);
        int time, overshoot;
    };
    const Case cases[] = {
        {"a flat top going up", 1000, 2000, [](int i) { return i >= 9 && i <= 11 ? 2100 : Example(i); }, 90, 100},
        {"a flat top going down", 2000, 1000,
         [](int i) { return i >= 9 && i <= 11 ? 900 : 3000 - Example(i); }, 90, -100},
        {"a first reading beyond the peak, going up", 1000, 2000,
         [](int i) { return i == 0 ? 2200 : Example(i); }, 100, 100},
        {"a first reading beyond the peak, going down", 2000, 1000,
         [](int i) { return i == 0 ? 800 : 3000 - Example(i); }, 100, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(50, c.from, c.to, c.position);
        KorDynAnalyserEchelon();
        EXPECT_EQ(KorDynG.tempsDepassement(), c.time);
        EXPECT_EQ(KorDynG.depassement(), c.overshoot);
    }
}

TEST_F(Analysis, APositionAlreadyBeyondItsFinalValueAtTheStartIsNoPeak) {
    StepRecord(30, 1000, 2000, [](int i) { return i == 0 ? 2050 : 2000; });
    KorDynAnalyserEchelon();
    EXPECT_EQ(KorDynG.tempsDepassement(), 0);
    EXPECT_TRUE(TextStartsWith("1er dépassement   :   0.0 % à 0 ms\n")) << Text();
}

// A record that ends before the arm settles has no final value: no
// overshoot beyond it, no time to reach it, only the position error where
// the record ends. The first case is a 150 ms step of 60° stopped at 31° of
// 62.8°, which was said to overshoot by 10.1 % at 150 ms and respond in
// 150 ms: its last sample but one taken as the final value.
TEST_F(Analysis, ARecordThatEndsBeforeTheArmSettlesGivesNoFigures) {
    struct Case {
        const char* what;
        int n, from, to;
        int (*position)(int);
        const char* degrees;
        const char* points;
    };
    const Case cases[] = {
        {"still rising", 16, 120, 2707,
         [](int i) {
             static const int kRise[] = {115, 115, 124, 154, 204, 274, 364, 464,
                                         574, 684, 794, 904, 1004, 1112, 1224, 1336};
             return kRise[i];
         },
         "-34.4°", "-1483 pts "},
        {"in the middle of a swing", 35, 1000, 2000,
         [](int i) {
             // ±300 points around 2000, 160 ms a swing, through 2000 at sample 33.
             return i == 0 ? 1000 : 2000 + static_cast<int>(std::lround(300 * std::sin(3.141592654 * (i - 1) / 8)));
         },
         "  0.0°", "   0 pts "},
        {"settled, then a last sample far off", 40, 1000, 2000, [](int i) { return i == 39 ? 2400 : Example(i); },
         "  0.0°", "   0 pts "},
        {"turning at its peak", 41, 1000, 2000,
         [](int i) { return i == 0 ? 1000 : (i < 20 ? 1000 + 50 * i : 2080 - (i - 39) * (i - 39)); }, "  1.9°",
         "  80 pts "},
        {"creeping back a point every 30 ms", 50, 1000, 2000,
         [](int i) { return i == 0 ? 1000 : (i < 10 ? 1000 + 112 * i : 2030 - (i - 10) / 3); }, "  0.4°",
         "  18 pts "},
        // A sampler that fell behind: readings answered late all hold the
        // same value, and the last one jumps to where the arm is.
        {"a flat stretch, then a jump at the last sample", 11, 1000, 2000,
         [](int i) {
             static const int kLate[] = {1000, 1100, 1250, 1400, 1400, 1400, 1400, 1400, 1400, 1400, 1900};
             return kLate[i];
         },
         "-13.9°", "-600 pts "},
    };
    const std::string message = "Réponse non établie en fin d'enregistrement : allongez la durée.\n\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(c.n, c.from, c.to, c.position);
        KorDynG.setDepassement(77);
        KorDynG.setTempsDepassement(88);
        EXPECT_FALSE(KorDynReponseEtablie());
        KorDynAnalyserEchelon();
        EXPECT_EQ(Text(), message + "Ecart de position : " + c.degrees);
        EXPECT_EQ(KorDynG.depassement(), 0);
        EXPECT_EQ(KorDynG.tempsDepassement(), 0);
        KorDynG.setUnites(1);
        KorDynAnalyserEchelon();
        EXPECT_EQ(Text(), message + "Ecart de position : " + c.points);
    }
}

// The sensor's step is the largest power of two (up to 64 points) that every
// difference between successive readings shares: a reading wavering by
// whole steps keeps it, a single odd reading brings it down to 1.
TEST_F(Analysis, TheSensorsStepIsTheOneTheReadingsShare) {
    struct Case {
        const char* what;
        std::vector<int> x;
        int step;
    };
    const Case cases[] = {
        {"a sensor of 4 points wavering a step", {1000, 1404, 1808, 2000, 1996, 2004, 2000}, 4},
        {"a sensor of 16 points wavering two steps", {992, 1504, 2000, 2032, 1968, 2000}, 16},
        {"one odd reading", {1000, 1404, 1808, 2000, 2001, 2000}, 1},
        {"a sensor of one point", {1000, 1500, 1999, 2000, 2001}, 1},
        {"readings that never change", {1000, 1000, 1000}, 1},
        {"a single reading", {1000}, 1},
        {"no more than 64 points", {1000, 1256, 1512}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(static_cast<int>(c.x.size()), 1000, 2000, [&](int i) { return c.x[static_cast<std::size_t>(i)]; });
        EXPECT_EQ(KorDynPasCapteur(), c.step);
    }
}

// Settled when, from some sample on, the readings stay in a band four of the
// sensor's steps wide up to the end, and that rest has lasted 200 ms after
// the step: a reading four steps off a still arm is within the band, five
// steps are not. A sensor of 4 points, the move 996 points so that the
// readings share no larger step.
TEST_F(Analysis, TheRestRuleCountsInTheSensorsSteps) {
    struct Case {
        const char* what;
        int n, from, to;
        int at, off;   // sample `at` set `off` steps from the final value
        int stepAt;    // the start offset (ms)
        bool settled;
    };
    const Case cases[] = {
        {"at rest from 190 ms: 200 ms", 40, 1004, 2000, 18, 5, 0, true},
        {"at rest from 200 ms: 190 ms", 40, 1004, 2000, 19, 5, 0, false},
        {"a reading 4 steps over is at rest", 40, 1004, 2000, 19, 4, 0, true},
        {"a reading 4 steps under is at rest", 40, 1004, 2000, 19, -4, 0, true},
        {"5 steps under is not", 40, 1004, 2000, 19, -5, 0, false},
        {"the last reading 4 steps off", 40, 1004, 2000, 39, 4, 0, true},
        {"the last reading 5 steps off", 40, 1004, 2000, 39, 5, 0, false},
        {"going down, at rest for 200 ms", 40, 2000, 1004, 18, -5, 0, true},
        {"going down, at rest for 190 ms", 40, 2000, 1004, 19, 5, 0, false},
        {"a move of nothing, still for 200 ms", 21, 1000, 1000, 0, 0, 0, true},
        {"a move of nothing, still for 190 ms", 20, 1000, 1000, 0, 0, 0, false},
        {"still for 190 ms after a step at 100 ms", 30, 1000, 1000, 0, 0, 100, false},
        {"still for 200 ms after a step at 100 ms", 31, 1000, 1000, 0, 0, 100, true},
        {"three samples", 3, 1004, 2000, 0, 0, 0, false},
        {"a single sample", 1, 1004, 2000, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(c.n, c.from, c.to, [&](int i) {
            if (i == 0) return c.from;
            return i == c.at ? c.to + 4 * c.off : c.to;
        });
        KorDynG.setDecalage(c.stepAt);
        EXPECT_EQ(KorDynReponseEtablie(), c.settled);
        // A settled record keeps its figures; the others say why they have none.
        KorDynAnalyserEchelon();
        EXPECT_EQ(TextStartsWith("1er dépassement"), c.settled) << Text();
    }
}

// A reading wavering a step or two around its level at rest, or a few
// points that no step divides, is at rest, and gives the figures of the
// same record read steadily, to a step; an arm still moving under the same
// wavering is not: creeping back a step every 40 ms, or turning at a peak 3
// steps high over the last 200 ms.
TEST_F(Analysis, AWaveringReadingIsAtRestAndAMovingArmIsNot) {
    struct Sensor {
        int step, steps, points;
    };
    for (const Sensor& s : {Sensor{1, 1, 0}, Sensor{4, 1, 0}, Sensor{4, 2, 0}, Sensor{16, 1, 0}, Sensor{4, 0, 3},
                            Sensor{16, 0, 3}}) {
        SCOPED_TRACE(std::to_string(s.step) + " points, ±" + std::to_string(s.steps) + " steps, ±" +
                     std::to_string(s.points) + " points");
        // The steady record's figures.
        Wavering(80, s.step, 0, Example);
        const KorDynMesureEchelon steady = KorDynMesurerEchelon();
        ASSERT_TRUE(steady.etablie);
        Wavering(80, s.step, s.steps, Example, s.points);
        const KorDynMesureEchelon m = KorDynMesurerEchelon();
        ASSERT_TRUE(m.etablie);
        EXPECT_LE(std::llabs(m.finale - steady.finale), s.step);
        EXPECT_NEAR(m.pourcent, steady.pourcent, 100.0 * ((s.steps + 1) * s.step + s.points) / 1000);
        // The noise may take the readings by the band's edge across it for a
        // sample or two.
        EXPECT_NEAR(m.tempsReponse, steady.tempsReponse, s.points ? 20 : 10);

        Wavering(
            80, s.step, s.steps,
            [&](int i) { return i < 20 ? Example(i) : 2000 + 10 * s.step - s.step * ((i - 20) / 4); }, s.points);
        EXPECT_FALSE(KorDynReponseEtablie()) << "creeping";
        Wavering(
            80, s.step, s.steps,
            [&](int i) {
                const double u = (i - 70) / 10.0;   // 3 steps up at 700 ms, down again at the end
                return i < 60 ? Example(i) : 2000 + static_cast<int>(std::lround(3 * s.step * (1 - u * u)));
            },
            s.points);
        EXPECT_FALSE(KorDynReponseEtablie()) << "turning";
    }
}

// The simulated arm's 10° step on a sensor of 4 points, read steadily:
// 8 points past its final value at 270 ms, it turns back slowly, a step
// every 100 ms or so. At 440 ms, a step up and a step down over 200 ms, it
// is still turning and has not settled; at 600 ms, its last step down
// (460 ms) is too recent for a rest of 200 ms; by 700 ms it has settled, on
// 2284.
TEST_F(Analysis, ASlowTurnOfTwoStepsIsNoRest) {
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
// point at 830 ms. A steady reading cannot tell its level better than half a
// step: from 800 ms, the means of the rest's thirds differ by less, so the
// record settles on 2681 at 1000 ms, and not 10 ms earlier.
TEST_F(Analysis, AnArmThatCreepsItsLastPointSettlesWithinHalfAStep) {
    const int x[] = {0,    0,    0,    27,   80,   132,  208,  294,  368,  465,  546,  650,  735,  843,  929,
                     1037, 1124, 1231, 1338, 1423, 1529, 1611, 1710, 1786, 1877, 1946, 2027, 2088, 2158, 2223,
                     2271, 2325, 2366, 2411, 2445, 2482, 2509, 2539, 2561, 2584, 2605, 2619, 2635, 2645, 2657,
                     2665, 2672, 2678, 2683, 2686, 2689, 2691, 2692, 2692, 2692, 2692, 2692, 2692, 2691, 2691,
                     2690, 2690, 2689, 2689, 2688, 2688, 2687, 2687, 2686, 2686, 2685, 2685, 2684, 2684, 2684,
                     2683, 2683, 2683, 2683, 2682, 2682, 2682, 2682};
    auto reading = [&](int i) { return i < static_cast<int>(std::size(x)) ? x[i] : 2681; };
    for (int ms : {990, 1000}) {
        SCOPED_TRACE(ms);
        StepRecord(ms / 10 + 1, 120, 2707, reading);
        const KorDynMesureEchelon m = KorDynMesurerEchelon();
        EXPECT_EQ(m.etablie, ms == 1000);
        if (m.etablie) {
            EXPECT_EQ(m.finale, 2681);
            EXPECT_EQ(m.tempsDepassement, 520);
        }
    }
}

// The final value is the mean of the last third of the rest: one reading
// flickering to the other side of the level (the last but one included)
// moves it by a point at most, and the figures with it. As one reading, it
// moved by the flicker's 8 points.
TEST_F(Analysis, OneReadingsFlickerDoesNotMoveTheFigures) {
    Wavering(60, 4, 1, Example);
    const KorDynMesureEchelon before = KorDynMesurerEchelon();
    ASSERT_TRUE(before.etablie);
    for (int at : {58, 59, 50, 45}) {
        for (int reading : {1996, 2004}) {
            SCOPED_TRACE(std::to_string(at) + ": " + std::to_string(reading));
            Wavering(60, 4, 1, Example);
            KorDynG.setEchantillon(kKorDynPosition, at, reading);
            KorDynG.setPositionFinale(KorDynG.echantillon(kKorDynPosition, 58));
            const KorDynMesureEchelon m = KorDynMesurerEchelon();
            ASSERT_TRUE(m.etablie);
            EXPECT_LE(std::llabs(m.finale - before.finale), 1);
            EXPECT_NEAR(m.pourcent, before.pourcent, 0.11);
            EXPECT_EQ(m.tempsDepassement, before.tempsDepassement);
            EXPECT_NEAR(m.tempsReponse, before.tempsReponse, 10);
        }
    }
}

// A sampler that falls behind stamps its readings irregularly: the rest is
// counted in milliseconds, not in samples, and the figures take the stamps.
TEST_F(Analysis, TheRestIsCountedInMillisecondsAndTheFiguresTakeTheStamps) {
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
    EXPECT_EQ(Text(), "1er dépassement   :   1.0 % à 80 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 41 ms.");
    KorDynG.setEchantillon(kKorDynTemps, 7, 349);
    EXPECT_FALSE(KorDynReponseEtablie());
}

// The band is 5 % of the move exactly, not cut to whole points: 1296 points
// give 64.8, so 64 points off is within and 65 is not. It is never narrower
// than the readings' wavering at rest: a move of 20 points whose rest
// wavers by 2 points has a band of 2, and of 3 when a reading 3 points off
// joins the rest (a fine sensor's reading may waver by 3 points either way);
// 5 points off, outside the rest, is outside the band.
TEST_F(Analysis, TheResponseTimeComparesAgainstTheExactBand) {
    struct Case {
        const char* what;
        int from, to;
        int offAt10;   // points from the final value at 100 ms, at rest after
        int waver;     // points the rest wavers by either way
        int time;
    };
    const Case cases[] = {
        {"64 points under, going up", 1000, 2296, -64, 0, 100},
        {"65 points under, going up", 1000, 2296, -65, 0, 110},
        {"64 points over, going down", 2296, 1000, 64, 0, 100},
        {"65 points over, going down", 2296, 1000, 65, 0, 110},
        {"a move of 20 points: 2 points off, as far as the rest wavers", 1000, 1020, -2, 2, 100},
        {"a move of 20 points: 3 points off, in the rest", 1000, 1020, -3, 2, 100},
        {"a move of 20 points: 5 points off, before the rest", 1000, 1020, -5, 2, 110},
        {"a move of 40 points at rest: on the 2 points' edge", 1000, 1040, -2, 0, 100},
        {"a move of 40 points at rest: 7 points off, before the rest", 1000, 1040, -7, 0, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(40, c.from, c.to, [&](int i) {
            if (i == 0) return c.from;
            if (i < 10) return c.from + (c.to - c.from) * i / 20;   // halfway at 90 ms
            if (i == 10) return c.to + c.offAt10;
            return c.to + (i % 4 == 1 ? c.waver : (i % 4 == 3 ? -c.waver : 0));
        });
        KorDynAnalyserEchelon();
        EXPECT_NE(Text().find("Temps de réponse à 5% : " + std::to_string(c.time) + " ms."), std::string::npos)
            << Text();
    }
}

// One rule for the band's edge: a sample on it is within the band, for the
// 5 % time as for the rest. A record at rest whose last sample lies on the
// edge responds when it entered the band, not at the record's end.
TEST_F(Analysis, TheBandsEdgeIsWithinTheBand) {
    struct Case {
        const char* what;
        int from, to;
        int at1, at2, last;   // positions at 10 and 20 ms, and of the last sample
        int time;
    };
    const Case cases[] = {
        {"on the edge at 20 ms", 0, 2000, 1000, 2100, 2000, 20},
        {"a point beyond the edge at 20 ms", 0, 2000, 1000, 2101, 2000, 30},
        {"going down, on the edge at 20 ms", 2000, 0, 1000, -100, 0, 20},
        {"a move of 40 points, the last sample on the edge", 1000, 1040, 1040, 1040, 1042, 10},
        {"a move of nothing, the last sample on the edge", 1000, 1000, 1000, 1000, 998, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(30, c.from, c.to, [&](int i) {
            if (i == 0) return c.from;
            if (i == 29) return c.last;
            return i == 1 ? c.at1 : (i == 2 ? c.at2 : c.to);
        });
        EXPECT_TRUE(KorDynReponseEtablie());
        EXPECT_EQ(KorDynMesurerEchelon().tempsReponse, c.time);
    }
}

// The rest read plainly from the readings: their step (the largest power of
// two up to 64 that every change shares), and the earliest sample from which
// they span no more than four steps (six points at least) and the means of
// the rest's thirds agree, two by two, to half a step or to three times the
// flicker's spread of such a mean (the flicker: the root mean square of the
// changes from one reading to the next, over √2).
int PlainRest(const std::vector<long long>& x) {
    const int n = static_cast<int>(x.size());
    int step = 1;
    auto shared = [&](int s) {
        for (int i = 1; i < n; ++i) {
            if ((x[i] - x[i - 1]) % s != 0) return false;
        }
        return true;
    };
    bool changes = false;
    for (int i = 1; i < n; ++i) changes = changes || x[i] != x[i - 1];
    while (changes && step < 64 && shared(2 * step)) step *= 2;
    const long long band = 2 * std::max(2 * step, 3);
    for (int a = 0; a < n; ++a) {
        const auto [lo, hi] = std::minmax_element(x.begin() + a, x.end());
        if (*hi - *lo > band) continue;
        const int b = a + (n - a) / 3, c = a + 2 * (n - a) / 3;
        if (b == a || c == b) return a;
        double changes2 = 0;
        for (int k = a + 1; k < n; ++k) changes2 += static_cast<double>((x[k] - x[k - 1]) * (x[k] - x[k - 1]));
        const double flicker = std::sqrt(changes2 / (2.0 * (n - a - 1)));
        auto mean = [&](int u, int v) {
            long long sum = 0;
            for (int k = u; k < v; ++k) sum += x[k];
            return static_cast<double>(sum) / (v - u);
        };
        const int from[] = {a, b, c}, to[] = {b, c, n};
        bool level = true;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const double allowed = 3.0 * flicker * std::sqrt(1.0 / (to[i] - from[i]) + 1.0 / (to[j] - from[j]));
            level = level && std::fabs(mean(from[i], to[i]) - mean(from[j], to[j])) <= std::max(allowed, step / 2.0);
        }
        if (level) return a;
    }
    return n;
}

// The figures against their definitions, brute force, over random records:
// irregular stamps, moves of nothing to 600 points either way, positions
// drawn to fall on and around every edge, readings wavering at rest, now and
// then by a few points that no step divides, some creeping at the end, a
// start offset now and then. Settled when the rest read plainly lasted
// 200 ms after the step, the final value the mean of its last third (halves
// up), the 5 % band and the overshoot's 8 points never narrower than its
// readings' distance to it.
TEST_F(Analysis, TheFiguresFollowTheirDefinitionsOverRandomRecords) {
    std::mt19937 rng(20261217);
    auto pick = [&](std::initializer_list<int> v) {
        return *(v.begin() + std::uniform_int_distribution<int>(0, static_cast<int>(v.size()) - 1)(rng));
    };
    int settled = 0, unsettled = 0;
    for (int trial = 0; trial < 8000; ++trial) {
        const int n = std::uniform_int_distribution<int>(1, 50)(rng);
        const int from = 1000, to = from + pick({-600, -41, -40, -20, 0, 20, 40, 41, 600});
        const int quiet = std::uniform_int_distribution<int>(0, n)(rng);   // samples near rest at the end
        const int waver = pick({1, 1, 2, 4}), noise = pick({0, 0, 0, 1, 3}), creep = pick({0, 0, 0, 1, 4});
        std::vector<long long> t(n), x(n);
        for (int i = 0; i < n; ++i) {
            t[i] = i == 0 ? 0 : t[i - 1] + pick({5, 10, 10, 10, 17, 40});
            x[i] = i == 0 ? from
                   : i >= n - quiet ? to + waver * pick({-1, 0, 0, 0, 0, 1, 1, 3}) + pick({-noise, 0, noise}) +
                                          creep * ((i - n + quiet) / 4)
                                    : to + pick({-700, -60, -31, -30, -21, -20, -9, -8, 0, 8, 9, 20, 21, 30, 31, 60});
        }
        StepRecord(n, from, to, [&](int i) { return static_cast<int>(x[i]); });
        for (int i = 0; i < n; ++i) KorDynG.setEchantillon(kKorDynTemps, i, static_cast<int>(t[i]));
        const int stepAt = pick({0, 0, 0, 30});
        KorDynG.setDecalage(stepAt);

        const KorDynMesureEchelon m = KorDynMesurerEchelon();
        SCOPED_TRACE(trial);
        const int q = m.repos;
        ASSERT_EQ(q, PlainRest(x));
        const bool rest = n >= 3 && t[n - 1] - std::max<long long>(t[q], stepAt) >= 200;
        ASSERT_EQ(m.etablie, rest);
        if (!rest) {
            ++unsettled;
            EXPECT_EQ(m.ecart, x[n >= 2 ? n - 2 : 0] - to);
            continue;
        }
        ++settled;
        const int h = q + 2 * (n - q) / 3;
        long long sum = 0;
        for (int k = h; k < n; ++k) sum += x[k];
        const long long F = static_cast<long long>(std::floor(static_cast<double>(sum) / (n - h) + 0.5));
        ASSERT_EQ(m.finale, F);
        EXPECT_EQ(m.ecart, F - to);
        long long wavering = 0;
        for (int k = q; k < n; ++k) wavering = std::max(wavering, std::llabs(x[k] - F));
        const long long moved = F - from, band20 = std::max(std::llabs(moved), 20 * wavering);
        int r = 1;
        for (int k = 1; k < n; ++k) r = 20 * std::llabs(x[k] - F) > band20 ? k + 1 : r;
        EXPECT_EQ(m.tempsReponse, t[std::min(r, n - 1)]);
        int peak = 0;
        if (to != from) {
            const long long sens = to > from ? 1 : -1;
            int far = 1;
            for (int j = 1; j < n; ++j) far = sens * x[j] > sens * x[far] ? j : far;
            peak = sens * (x[far] - F) > std::max(8LL, wavering) ? far : 0;
        }
        EXPECT_EQ(m.pic, peak);
        EXPECT_EQ(m.tempsDepassement, t[peak]);
        const double percent = peak && F != 0 && moved != 0 ? (x[peak] - F) * 100.0 / moved : 0.0;
        EXPECT_DOUBLE_EQ(m.pourcent, percent);
    }
    // Both sides of the rule were drawn.
    EXPECT_GT(settled, 500);
    EXPECT_GT(unsettled, 500);
}

// Samples missing where a figure is read (more than two of the record's
// usual periods between two samples, beside the peak or where the 5 % band
// is entered) leave that figure approximate and say so on a line of their
// own; a gap elsewhere changes nothing. The step example, 10 ms apart, with
// the samples of one or two stretches taken out.
TEST_F(Analysis, SamplesMissingWhereAFigureIsReadAreTold) {
    struct Gap {
        int from, to;   // samples of the example taken out, from..to − 1
    };
    struct Case {
        const char* what;
        std::vector<Gap> gaps;
        const char* text;
    };
    const Case cases[] = {
        {"none", {}, "1er dépassement   :  10.0 % à 100 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 150 ms."},
        {"over the peak: 2080 at 120 ms is the farthest left", {{8, 12}},
         "1er dépassement   : ~8.0 % à ~120 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 150 ms.\n"
         "Échantillons manquants entre 70 et 120 ms : 1er dépassement approché."},
        {"just after the peak", {{11, 14}},
         "1er dépassement   : ~10.0 % à ~100 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 150 ms.\n"
         "Échantillons manquants entre 100 et 140 ms : 1er dépassement approché."},
        {"over the 5 % crossing: in the band at 170 ms", {{14, 17}},
         "1er dépassement   :  10.0 % à 100 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : ~170 ms.\n"
         "Échantillons manquants entre 130 et 170 ms : temps de réponse approché."},
        {"over both", {{8, 12}, {14, 17}},
         "1er dépassement   : ~8.0 % à ~120 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : ~170 ms.\n"
         "Échantillons manquants entre 70 et 120 ms : 1er dépassement approché.\n"
         "Échantillons manquants entre 130 et 170 ms : temps de réponse approché."},
        {"two periods are no gap", {{9, 10}, {15, 16}},
         "1er dépassement   :  10.0 % à 100 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 160 ms."},
        {"during the rise", {{3, 7}},
         "1er dépassement   :  10.0 % à 100 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 150 ms."},
        {"at rest", {{30, 40}},
         "1er dépassement   :  10.0 % à 100 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 150 ms."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(50, 1000, 2000, Example);
        KorDynReponse& r = KorDynG;
        int n = 0;
        for (int i = 0; i < 50; ++i) {
            bool out = false;
            for (const Gap& g : c.gaps) out = out || (i >= g.from && i < g.to);
            if (out) continue;
            r.setEchantillon(kKorDynTemps, n, 10 * i);
            r.setEchantillon(kKorDynPosition, n, Example(i));
            ++n;
        }
        r.setNombreEchantillons(n);
        KorDynAnalyserEchelon();
        EXPECT_EQ(Text(), c.text);
        // Raw units tell the same.
        r.setUnites(1);
        KorDynAnalyserEchelon();
        auto lines = [](const std::string& t) {
            const std::size_t at = t.find("\nÉchantillons");
            return at == std::string::npos ? std::string() : t.substr(at);
        };
        EXPECT_EQ(lines(Text()), lines(c.text));
    }
}

TEST_F(Analysis, AllSamplesWithinTheBandRespondAtTheSecondSample) {
    StepRecord(30, 1000, 2000, [](int i) { return i == 0 ? 1000 : 2000; });
    KorDynAnalyserEchelon();
    EXPECT_NE(Text().find("Temps de réponse à 5% : 10 ms."), std::string::npos) << Text();
}

TEST_F(Analysis, AStepOfZeroHasNoOvershoot) {
    StepRecord(30, 1000, 1000, [](int i) { return i < 5 ? 1000 : 1100; });
    KorDynAnalyserEchelon();
    EXPECT_EQ(KorDynG.tempsDepassement(), 0);
}

TEST_F(Analysis, TheTrapezoidsLargestErrorDuringThePlannedMotionFirstWins) {
    StepRecord(80, 1000, 1000, [](int) { return 1000; }, kKorDynTrapeze);
    KorDynReponse& r = KorDynG;
    const int set[] = {1000, 1040, 1100, 1100, 1300, 1300, 1500};   // errors 0, 40, 100, 100
    for (int i = 0; i < 7; ++i) r.setEchantillon(kKorDynConsigne, i, set[i]);
    r.setEchantillon(kKorDynConsigne, 70, 5000);                     // after the planned end
    r.setTempsAcceleration(20.0);
    r.setTempsAccelCroisiere(15.0);    // the planned end: 35 ms from the first sample
    KorDynAnalyserTrapeze();
    EXPECT_EQ(Text(), "\n Erreur dynamique maximum :\n  2.3° au temps 20 ms.");
    r.setUnites(1);
    KorDynAnalyserTrapeze();
    EXPECT_EQ(Text(), "\n Erreur dynamique maximum : \n 100 pts au temps 20 ms.");
}

TEST_F(Analysis, TheSinusoidText) {
    KorDynReponse& r = KorDynG;
    r.setAxe(1);
    r.setSinusCentre(KorPosEnPts(1, 45.0));
    r.setSinusAmplitude(KorPasEnPts(1, 10.0));
    r.setSinusPeriode(800);
    KorDynTexteSinus();
    EXPECT_EQ(Text(), "Commande Sinusoïdale :\nPosition médiane :  45.0°\nAmplitude :  10.0°\nPériode : 800 ms.");
    r.setUnites(1);
    KorDynTexteSinus();
    EXPECT_EQ(Text(), "Commande Sinusoïdale :\nPosition médiane : 1940°\nAmplitude : 431°\nPériode : 800 ms.");
}

TEST_F(Analysis, TheAxisSpeedIsSmoothedInPlaceOverFourNeighbours) {
    KorDynReponse& r = KorDynG;
    r.setNombreEchantillons(7);
    const int t[] = {0, 10, 20, 30, 30, 50, 60};
    const int p[] = {0, 10, 30, 60, 70, 70, 100};
    for (int i = 0; i < 7; ++i) {
        r.setEchantillon(kKorDynTemps, i, t[i]);
        r.setEchantillon(kKorDynPosition, i, p[i]);
    }
    // Raw speeds: 0, 1000, 2000, 3000, 0 (equal time stamps), 0, 3000.
    EXPECT_EQ(KorDynVitesseAxe(4), 0);
    EXPECT_EQ(KorDynVitesseAxe(6), 3000);
    KorDynCalculerVitesses();
    // s2 = (0 + 1000 + 3000 + 0) / 4 = 1000; s3 = (1000 + 1000 + 0 + 0) / 4 = 500;
    // s4 = (1000 + 500 + 0 + 3000) / 4 = 1125; the first two and last two as computed.
    const int expected[] = {0, 1000, 1000, 500, 1125, 0, 3000};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r.echantillon(kKorDynVitesseAxe, i), expected[i]) << i;
}

TEST_F(Analysis, SmoothingTruncatesTowardZero) {
    KorDynReponse& r = KorDynG;
    r.setNombreEchantillons(5);
    const int p[] = {0, -1, -1, -2, -2};   // 3 ms apart: raw speeds 0, -333, 0, -333, 0
    for (int i = 0; i < 5; ++i) {
        r.setEchantillon(kKorDynTemps, i, 3 * i);
        r.setEchantillon(kKorDynPosition, i, p[i]);
    }
    KorDynCalculerVitesses();
    EXPECT_EQ(r.echantillon(kKorDynVitesseAxe, 1), -333);
    EXPECT_EQ(r.echantillon(kKorDynVitesseAxe, 2), -166);   // -666 / 4, not -167
}

TEST_F(Analysis, ScaleFactorsBringTheLargestMagnitudeTo230) {
    struct Case {
        std::vector<int> samples;
        double factor;
    };
    const Case cases[] = {
        {{-115, 230}, 1.0}, {{0, 460}, 0.5}, {{-460, 0}, 0.5}, {{-100, 50}, 2.3}, {{10, 20}, 11.5},
        {{0, 0, 0}, 1.0},   // no magnitude: no scaling
        {{}, 230.0 / 1000000},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(KorDynFacteurEchelle(c.samples), c.factor) << c.samples.size();
}

}  // namespace
}  // namespace response_analysis_test
