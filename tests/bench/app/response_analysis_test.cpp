// What the graph window computes: the step analysis and its edge cases,
// the trapezoid's largest error, the sinusoid text, the axis speed and its
// smoothing, and the scale factors.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/app/identification_fit.h"
#include "response_fixture.h"

namespace {

class Analysis : public ResponseFixture {
protected:
    void SetUp() override {
        ResponseFixture::SetUp();
        BoardOneInTable();
    }
    static std::string Text() { return rte::Cp1252ToUtf8(KorDynG.analyse()); }
    static bool TextStartsWith(const std::string& start) { return Text().rfind(start, 0) == 0; }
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

// Settled when, from some sample on, the position stays within 2 points of
// the final value (the last sample but one) up to the end, and that rest
// has lasted 200 ms after the step; both edges within.
TEST_F(Analysis, TheSettledRuleAsksForTheArmAtRestForTheLast200Ms) {
    struct Case {
        const char* what;
        int n, from, to;
        int at, off;   // sample `at` set `off` points from the final value
        int stepAt;    // the start offset (ms)
        bool settled;
    };
    const Case cases[] = {
        {"at rest from 190 ms: 200 ms", 40, 1000, 2000, 18, 3, 0, true},
        {"at rest from 200 ms: 190 ms", 40, 1000, 2000, 19, 3, 0, false},
        {"2 points off is at rest", 40, 1000, 2000, 19, 2, 0, true},
        {"2 points under is at rest", 40, 1000, 2000, 19, -2, 0, true},
        {"3 points under is not", 40, 1000, 2000, 19, -3, 0, false},
        {"the last sample 2 points off", 40, 1000, 2000, 39, 2, 0, true},
        {"the last sample 3 points off", 40, 1000, 2000, 39, 3, 0, false},
        {"going down, at rest for 200 ms", 40, 2000, 1000, 18, -3, 0, true},
        {"going down, at rest for 190 ms", 40, 2000, 1000, 19, 3, 0, false},
        {"a move of nothing, still for 200 ms", 21, 1000, 1000, 0, 0, 0, true},
        {"a move of nothing, still for 190 ms", 20, 1000, 1000, 0, 0, 0, false},
        {"still for 190 ms after a step at 100 ms", 30, 1000, 1000, 0, 0, 100, false},
        {"still for 200 ms after a step at 100 ms", 31, 1000, 1000, 0, 0, 100, true},
        {"three samples", 3, 1000, 2000, 0, 0, 0, false},
        {"a single sample", 1, 1000, 2000, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(c.n, c.from, c.to, [&](int i) {
            if (i == 0) return c.from;
            return i == c.at ? c.to + c.off : c.to;
        });
        KorDynG.setDecalage(c.stepAt);
        EXPECT_EQ(KorDynReponseEtablie(), c.settled);
        // A settled record keeps its figures; the others say why they have none.
        KorDynAnalyserEchelon();
        EXPECT_EQ(TextStartsWith("1er dépassement"), c.settled) << Text();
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
    // Gaps of 6 to 110 ms: in the band (1001 points, edge 50.05) from
    // 41 ms, 9 points beyond the final value at 80 ms, at rest from 150 ms.
    const int t[] = {0, 10, 35, 41, 80, 150, 260, 350};
    const int x[] = {1000, 1500, 1940, 1960, 2010, 2000, 2001, 2000};
    StepRecord(8, 1000, 2000, [&](int i) { return x[i]; });
    for (int i = 0; i < 8; ++i) KorDynG.setEchantillon(kKorDynTemps, i, t[i]);
    KorDynAnalyserEchelon();
    EXPECT_EQ(Text(), "1er dépassement   :   0.9 % à 80 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 41 ms.");
    KorDynG.setEchantillon(kKorDynTemps, 7, 349);
    EXPECT_FALSE(KorDynReponseEtablie());
}

// The band is 5 % of the move exactly, not cut to whole points: 1296 points
// give 64.8, so 64 points off is within and 65 is not. Under 40 points of
// move, it is the rest's 2 points.
TEST_F(Analysis, TheResponseTimeComparesAgainstTheExactBand) {
    struct Case {
        const char* what;
        int from, to;
        int offAt10;   // points from the final value at 100 ms, settled after
        int time;
    };
    const Case cases[] = {
        {"64 points under, going up", 1000, 2296, -64, 100},
        {"65 points under, going up", 1000, 2296, -65, 110},
        {"64 points over, going down", 2296, 1000, 64, 100},
        {"65 points over, going down", 2296, 1000, 65, 110},
        {"a move of 40 points: on the 2 points' edge", 1000, 1040, -2, 100},
        {"a move of 40 points: a point beyond", 1000, 1040, -3, 110},
        {"a move of 20 points: the band is the rest's", 1000, 1020, -2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(40, c.from, c.to, [&](int i) {
            if (i == 0) return c.from;
            if (i < 10) return c.from + (c.to - c.from) * i / 20;   // halfway at 90 ms
            return i == 10 ? c.to + c.offAt10 : c.to;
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

// The figures against their definitions, brute force, over random records:
// irregular stamps, moves of nothing to 600 points either way, positions
// drawn to fall on and around every edge, a start offset now and then.
TEST_F(Analysis, TheFiguresFollowTheirDefinitionsOverRandomRecords) {
    std::mt19937 rng(20261217);
    auto pick = [&](std::initializer_list<int> v) {
        return *(v.begin() + std::uniform_int_distribution<int>(0, static_cast<int>(v.size()) - 1)(rng));
    };
    int settled = 0, unsettled = 0;
    for (int trial = 0; trial < 8000; ++trial) {
        const int n = std::uniform_int_distribution<int>(1, 40)(rng);
        const int from = 1000, to = from + pick({-600, -41, -40, -20, 0, 20, 40, 41, 600});
        const int quiet = std::uniform_int_distribution<int>(0, n)(rng);   // samples near rest at the end
        std::vector<long long> t(n), x(n);
        for (int i = 0; i < n; ++i) {
            t[i] = i == 0 ? 0 : t[i - 1] + pick({5, 10, 10, 10, 17, 40});
            x[i] = i == 0 ? from
                   : i >= n - quiet ? to + pick({-1, 0, 0, 0, 0, 1, 1, 3})
                                    : to + pick({-700, -60, -31, -30, -21, -20, -9, -8, 0, 8, 9, 20, 21, 30, 31, 60});
        }
        StepRecord(n, from, to, [&](int i) { return static_cast<int>(x[i]); });
        for (int i = 0; i < n; ++i) KorDynG.setEchantillon(kKorDynTemps, i, static_cast<int>(t[i]));
        const int stepAt = pick({0, 0, 0, 30});
        KorDynG.setDecalage(stepAt);

        const long long F = x[n >= 2 ? n - 2 : 0], moved = F - from, band20 = std::max(std::llabs(moved), 40LL);
        auto allFrom = [&](int q, auto within) {
            for (int k = q; k < n; ++k) {
                if (!within(x[k])) return false;
            }
            return true;
        };
        bool rest = false;
        for (int q = 0; q < n && n >= 3; ++q) {
            rest = rest || (allFrom(q, [&](long long v) { return std::llabs(v - F) <= 2; }) &&
                            t[n - 1] - std::max<long long>(t[q], stepAt) >= 200);
        }
        const KorDynMesureEchelon m = KorDynMesurerEchelon();
        SCOPED_TRACE(trial);
        ASSERT_EQ(m.etablie, rest);
        EXPECT_EQ(m.ecart, F - to);
        if (!rest) {
            ++unsettled;
            continue;
        }
        ++settled;
        int r = 1;
        while (!allFrom(r, [&](long long v) { return 20 * std::llabs(v - F) <= band20; })) ++r;
        EXPECT_EQ(m.tempsReponse, t[r]);
        int peak = 0;
        if (to != from) {
            const long long sens = to > from ? 1 : -1;
            int far = 1;
            for (int j = 1; j < n; ++j) far = sens * x[j] > sens * x[far] ? j : far;
            peak = sens * (x[far] - F) > 8 ? far : 0;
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
