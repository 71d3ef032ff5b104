// What the graph window computes: the step analysis and its edge cases,
// the trapezoid's largest error, the sinusoid text, the axis speed and its
// smoothing, and the scale factors.

#include <gtest/gtest.h>

#include <cmath>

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

// +1000 from 1000: up to 2100 at 100 ms, back into the 5 % band at 160 ms,
// settled at 2000.
int Example(int i) {
    if (i == 0) return 1000;
    if (i <= 10) return 1000 + 110 * i;
    if (i <= 20) return 2100 - 10 * (i - 10);
    return 2000;
}

TEST_F(Analysis, TheStepExampleGivesItsOvershootErrorAndResponseTime) {
    StepRecord(40, 1000, 2000, Example);
    KorDynAnalyserEchelon();
    EXPECT_EQ(KorDynG.depassement(), 100);
    EXPECT_EQ(KorDynG.tempsDepassement(), 100);
    EXPECT_EQ(Text(), "1er dépassement   :  10.0 % à 100 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 160 ms.");
    KorDynG.setUnites(1);
    KorDynAnalyserEchelon();
    EXPECT_EQ(Text(), "1er dépassement   :  10.0 % à 100 ms\nEcart de position :    0 pts \n\nTemps de réponse à 5% : 160 ms.");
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
    StepRecord(60, 1000, 2000, [](int i) { return i == 0 ? 1000 : std::min(2000 + (i > 40 ? 8 : 0), 1000 + 40 * i); });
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
        StepRecord(60, from, to, rise);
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
        StepRecord(40, c.from, c.to, c.position);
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

// Settled when no sample of the record's last tenth (at least three, never
// the first) lies farther from the final value (the last sample but one)
// than 5 % of the move, the band's edge counting as within.
TEST_F(Analysis, TheSettledRuleLooksAtTheLastTenthOfTheRecord) {
    struct Case {
        const char* what;
        int n, from, to;
        int at, off;   // sample `at` set `off` points from the final value
        bool settled;
    };
    const Case cases[] = {
        {"40 samples: the last 4 looked at, the one before not", 40, 1000, 2000, 35, 51, true},
        {"40 samples: the first of the last 4 off", 40, 1000, 2000, 36, 51, false},
        {"on the band's edge", 40, 1000, 2000, 36, -50, true},
        {"the last sample on the edge", 40, 1000, 2000, 39, 50, true},
        {"the last sample a point beyond the edge", 40, 1000, 2000, 39, 51, false},
        {"41 samples: the last 5", 41, 1000, 2000, 36, 51, false},
        {"20 samples: the last 3", 20, 1000, 2000, 17, -51, false},
        {"20 samples: the one before the last 3", 20, 1000, 2000, 16, -51, true},
        {"going down, beyond the edge", 40, 2000, 1000, 39, 51, false},
        {"going down, on the edge", 40, 2000, 1000, 39, -50, true},
        {"4 samples: three after the first", 4, 1000, 2000, 0, 0, true},
        {"3 samples: two after the first", 3, 1000, 2000, 0, 0, false},
        {"3 samples of a move of nothing: two after the first", 3, 1000, 1000, 0, 0, false},
        {"a single sample", 1, 1000, 2000, 0, 0, false},
        {"a move of nothing that stays put", 30, 1000, 1000, 0, 0, true},
        {"a move of nothing a point off at the end", 30, 1000, 1000, 29, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(c.n, c.from, c.to, [&](int i) {
            if (i == 0) return c.from;
            return i == c.at ? c.to + c.off : c.to;
        });
        EXPECT_EQ(KorDynReponseEtablie(), c.settled);
        // A settled record keeps its figures; the others say why they have none.
        KorDynAnalyserEchelon();
        EXPECT_EQ(TextStartsWith("1er dépassement"), c.settled) << Text();
    }
}

TEST_F(Analysis, ResponseTimeWithTheLastSampleOutsideTheBandStaysWithinTheSamples) {
    // Settled, then a last sample on the band's edge, outside for the
    // response time: the response sample is the last one, not the one after
    // it.
    StepRecord(40, 1000, 2000, [](int i) { return i == 39 ? 2050 : Example(i); });
    KorDynG.setEchantillon(kKorDynTemps, 40, 99999);   // never recorded by this response
    KorDynAnalyserEchelon();
    EXPECT_NE(Text().find("Temps de réponse à 5% : 390 ms."), std::string::npos) << Text();
}

// The band is 5 % of the move exactly, not cut to whole points: 1296 points
// give 64.8, so 64 points off is within and 65 is not.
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
        {"a band of exactly one point keeps its edge outside", 1000, 1020, -1, 110},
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

// Under 20 points the band is under a point: the final value alone is in
// it. A move of nothing has no band, and its response is the last sample.
TEST_F(Analysis, AMoveSmallerThan20PointsHoldsOnlyItsFinalValue) {
    StepRecord(30, 1000, 1010, [](int i) { return i == 0 ? 1000 : 1010; });
    KorDynG.setEchantillon(kKorDynTemps, 30, 99999);
    KorDynAnalyserEchelon();
    EXPECT_NE(Text().find("Temps de réponse à 5% : 10 ms."), std::string::npos) << Text();
    StepRecord(30, 1000, 1010, [](int i) { return i == 0 ? 1000 : i < 20 ? 1011 : 1010; });
    KorDynAnalyserEchelon();
    EXPECT_NE(Text().find("Temps de réponse à 5% : 200 ms."), std::string::npos) << Text();
    StepRecord(30, 1000, 1000, [](int) { return 1000; });
    KorDynAnalyserEchelon();
    EXPECT_NE(Text().find("Temps de réponse à 5% : 290 ms."), std::string::npos) << Text();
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
