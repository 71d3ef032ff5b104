// What the graph window computes: the step analysis and its edge cases,
// the trapezoid's largest error, the sinusoid text, the axis speed and its
// smoothing, and the scale factors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
};

TEST_F(Analysis, TheStepExampleGivesItsOvershootErrorAndResponseTime) {
    StepRecord(50, 1000, 2000, StepPositions);
    KorDynAnalyserEchelon();
    EXPECT_EQ(KorDynG.depassement(), 100);
    EXPECT_EQ(KorDynG.tempsDepassement(), 100);
    EXPECT_EQ(Analyse(), "1er dépassement   :  10.0 % à 100 ms\nEcart de position :   0.0°\n\nTemps de réponse à 5% : 150 ms.");
    KorDynG.setUnites(1);
    KorDynAnalyserEchelon();
    EXPECT_EQ(Analyse(), "1er dépassement   :  10.0 % à 100 ms\nEcart de position :    0 pts \n\nTemps de réponse à 5% : 150 ms.");
}

TEST_F(Analysis, ThePositionErrorIsTheFinalPositionLessTheTarget) {
    StepRecord(40, 1000, 2000, [](int i) { return i < 15 ? StepPositions(i) : 1957; });
    KorDynAnalyserEchelon();
    EXPECT_EQ(KorDynG.positionFinale(), 1957);
    EXPECT_NE(Analyse().find("Ecart de position :  -1.0°"), std::string::npos) << Analyse();  // -43 points
    KorDynG.setUnites(1);
    KorDynAnalyserEchelon();
    EXPECT_NE(Analyse().find("Ecart de position :  -43 pts "), std::string::npos) << Analyse();
}

TEST_F(Analysis, AResponseThatNeverPassesItsFinalValueHasNoOvershoot) {
    // A first-order rise that never goes more than 8 points beyond its end.
    StepRecord(70, 1000, 2000, [](int i) { return i == 0 ? 1000 : std::min(2000 + (i > 40 ? 8 : 0), 1000 + 40 * i); });
    KorDynG.setDepassement(77);
    KorDynAnalyserEchelon();
    EXPECT_EQ(KorDynG.depassement(), 77);   // left as it was
    EXPECT_EQ(KorDynG.tempsDepassement(), 0);
    EXPECT_TRUE(AnalyseStartsWith("1er dépassement   :   0.0 % à 0 ms\n")) << Analyse();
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
    EXPECT_TRUE(AnalyseStartsWith("1er dépassement   :  12.0 % à 80 ms\n")) << Analyse();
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
        EXPECT_TRUE(AnalyseStartsWith("1er dépassement   :  13.0 % à 250 ms\n")) << Analyse();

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
        {"a flat top going up", 1000, 2000, [](int i) { return i >= 9 && i <= 11 ? 2100 : StepPositions(i); }, 90, 100},
        {"a flat top going down", 2000, 1000,
         [](int i) { return i >= 9 && i <= 11 ? 900 : 3000 - StepPositions(i); }, 90, -100},
        {"a first reading beyond the peak, going up", 1000, 2000,
         [](int i) { return i == 0 ? 2200 : StepPositions(i); }, 100, 100},
        {"a first reading beyond the peak, going down", 2000, 1000,
         [](int i) { return i == 0 ? 800 : 3000 - StepPositions(i); }, 100, -100},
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
    EXPECT_TRUE(AnalyseStartsWith("1er dépassement   :   0.0 % à 0 ms\n")) << Analyse();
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
        {"settled, then a last sample far off", 40, 1000, 2000, [](int i) { return i == 39 ? 2400 : StepPositions(i); },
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
        EXPECT_EQ(Analyse(), message + "Ecart de position : " + c.degrees);
        EXPECT_EQ(KorDynG.depassement(), 0);
        EXPECT_EQ(KorDynG.tempsDepassement(), 0);
        KorDynG.setUnites(1);
        KorDynAnalyserEchelon();
        EXPECT_EQ(Analyse(), message + "Ecart de position : " + c.points);
    }
}

// Without figures, the analysis says why, in the record's units, above the
// position error the record can give, and the overshoot fields are
// cleared: a noise more than half the 5 % band (±40 points against ±50 on
// a move of 1000), no move beyond twice the noise (a step of nothing; an
// unplugged arm whose target moved 1000 points), a record that has not
// settled in an exercise, whose durations are its own. A damaged record
// gives nothing, not even an error. The identification takes a noisy
// record's final value and refuses the others with the same words.
TEST_F(Analysis, WithoutFiguresTheAnalysisSaysWhy) {
    struct Case {
        const char* what;
        int n, from, to;
        int (*position)(int);
        bool exercise;
        const char* degrees;
        const char* points;
        bool identifiable;
    };
    const Case cases[] = {
        {"readings alternating by 40 points", 40, 1000, 2000,
         [](int i) { return i == 0 ? 1000 : (i % 2 ? 2040 : 1960); }, false,
         "Trop de bruit (±0.9°) pour la bande des 5 % (±1.2°) : ni dépassement ni temps de réponse.\n\n"
         "Ecart de position :   0.1°",
         "Trop de bruit (±40 pts) pour la bande des 5 % (±50 pts) : ni dépassement ni temps de réponse.\n\n"
         "Ecart de position :    3 pts ",
         true},
        {"a step of nothing, the reading flickering by 2 points", 40, 1000, 1000,
         [](int i) { return 1000 + (i % 3 == 1 ? 2 : 0); }, false,
         "Aucun déplacement mesurable (0.0°, bruit ±0.0°) : ni dépassement ni temps de réponse.\n\n"
         "Ecart de position :   0.0°",
         "Aucun déplacement mesurable (1 pts, bruit ±1 pts) : ni dépassement ni temps de réponse.\n\n"
         "Ecart de position :    1 pts ",
         false},
        {"an unplugged arm", 40, 1000, 2000, [](int) { return 1000; }, false,
         "Aucun déplacement mesurable (0.0°, bruit ±0.0°) : ni dépassement ni temps de réponse.\n\n"
         "Ecart de position : -23.2°",
         "Aucun déplacement mesurable (0 pts, bruit ±0 pts) : ni dépassement ni temps de réponse.\n\n"
         "Ecart de position : -1000 pts ",
         false},
        {"still rising at the end of an exercise's recording", 30, 1000, 2000, [](int i) { return 1000 + 30 * i; },
         true,
         "Réponse non établie en fin d'enregistrement. Durée fixe en TP : refaites l'essai.\n\n"
         "Ecart de position :  -3.7°",
         "Réponse non établie en fin d'enregistrement. Durée fixe en TP : refaites l'essai.\n\n"
         "Ecart de position : -160 pts ",
         false},
        {"an initial position of -2^31", 40, 1000, 2000, [](int i) { return i == 0 ? -2147483647 - 1 : 2000; }, false,
         "Enregistrement endommagé : la position initiale (-2147483648 pts) est hors de portée de tout capteur. "
         "Aucune analyse n'est possible.",
         "Enregistrement endommagé : la position initiale (-2147483648 pts) est hors de portée de tout capteur. "
         "Aucune analyse n'est possible.",
         false},
        {"a reading of 70000 at 250 ms", 40, 1000, 2000, [](int i) { return i == 25 ? 70000 : StepPositions(i); },
         false,
         "Enregistrement endommagé : la position à 250 ms (70000 pts) est hors de portée de tout capteur. "
         "Aucune analyse n'est possible.",
         "Enregistrement endommagé : la position à 250 ms (70000 pts) est hors de portée de tout capteur. "
         "Aucune analyse n'est possible.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int unites : {0, 1}) {
            StepRecord(c.n, c.from, c.to, c.position);
            KorDynG.setUnites(unites);
            KorDynG.setDepassement(77);
            KorDynG.setTempsDepassement(88);
            KorDynDureeFixeeG = c.exercise;
            KorDynAnalyserEchelon();
            const std::string motif = KorDynSansValeurFinale();
            KorDynDureeFixeeG = false;
            EXPECT_EQ(Analyse(), unites ? c.points : c.degrees);
            EXPECT_EQ(KorDynG.depassement(), 0);
            EXPECT_EQ(KorDynG.tempsDepassement(), 0);
            if (c.identifiable) {
                EXPECT_EQ(motif, "");
            } else {
                // The message's first lines, without the position error.
                EXPECT_EQ(rte::Cp1252ToUtf8(motif), Analyse().substr(0, Analyse().find("\n\nEcart")));
            }
        }
    }
}

// The band is 5 % of the move exactly, not cut to whole points: 1296 points
// give 64.8, so 64 points off is within and 65 is not; and a move of 40
// points has a band of 2.
TEST_F(Analysis, TheResponseTimeComparesAgainstTheExactBand) {
    struct Case {
        const char* what;
        int from, to;
        int offAt10;   // points from the final value at 100 ms, at rest after
        int time;
    };
    const Case cases[] = {
        {"64 points under, going up", 1000, 2296, -64, 100},
        {"65 points under, going up", 1000, 2296, -65, 110},
        {"64 points over, going down", 2296, 1000, 64, 100},
        {"65 points over, going down", 2296, 1000, 65, 110},
        {"a move of 40 points: on the 2 points' edge", 1000, 1040, -2, 100},
        {"a move of 40 points: 7 points off, before the rest", 1000, 1040, -7, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(40, c.from, c.to, [&](int i) {
            if (i == 0) return c.from;
            if (i < 10) return c.from + (c.to - c.from) * i / 20;   // halfway at 90 ms
            return i == 10 ? c.to + c.offAt10 : c.to;
        });
        KorDynAnalyserEchelon();
        EXPECT_NE(Analyse().find("Temps de réponse à 5% : " + std::to_string(c.time) + " ms."), std::string::npos)
            << Analyse();
    }
}

// One rule for the band's edge: a sample on it is within the band.
TEST_F(Analysis, TheBandsEdgeIsWithinTheBand) {
    struct Case {
        const char* what;
        int from, to;
        int at1, at2;   // positions at 10 and 20 ms
        int time;
    };
    const Case cases[] = {
        {"on the edge at 20 ms", 0, 2000, 1000, 2100, 20},
        {"a point beyond the edge at 20 ms", 0, 2000, 1000, 2101, 30},
        {"going down, on the edge at 20 ms", 2000, 0, 1000, -100, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecord(30, c.from, c.to, [&](int i) {
            if (i == 0) return c.from;
            return i == 1 ? c.at1 : (i == 2 ? c.at2 : c.to);
        });
        EXPECT_TRUE(KorDynReponseEtablie());
        EXPECT_EQ(KorDynMesurerEchelon().tempsReponse, c.time);
    }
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
        StepRecord(50, 1000, 2000, StepPositions);
        KorDynReponse& r = KorDynG;
        int n = 0;
        for (int i = 0; i < 50; ++i) {
            bool out = false;
            for (const Gap& g : c.gaps) out = out || (i >= g.from && i < g.to);
            if (out) continue;
            r.setEchantillon(kKorDynTemps, n, 10 * i);
            r.setEchantillon(kKorDynPosition, n, StepPositions(i));
            ++n;
        }
        r.setNombreEchantillons(n);
        KorDynAnalyserEchelon();
        EXPECT_EQ(Analyse(), c.text);
        // Raw units tell the same.
        r.setUnites(1);
        KorDynAnalyserEchelon();
        auto lines = [](const std::string& t) {
            const std::size_t at = t.find("\nÉchantillons");
            return at == std::string::npos ? std::string() : t.substr(at);
        };
        EXPECT_EQ(lines(Analyse()), lines(c.text));
    }
}

TEST_F(Analysis, AllSamplesWithinTheBandRespondAtTheSecondSample) {
    StepRecord(30, 1000, 2000, [](int i) { return i == 0 ? 1000 : 2000; });
    KorDynAnalyserEchelon();
    EXPECT_NE(Analyse().find("Temps de réponse à 5% : 10 ms."), std::string::npos) << Analyse();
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
    EXPECT_EQ(Analyse(), "\n Erreur dynamique maximum :\n  2.3° au temps 20 ms.");
    r.setUnites(1);
    KorDynAnalyserTrapeze();
    EXPECT_EQ(Analyse(), "\n Erreur dynamique maximum : \n 100 pts au temps 20 ms.");
}

TEST_F(Analysis, TheSinusoidText) {
    KorDynReponse& r = KorDynG;
    r.setAxe(1);
    r.setSinusCentre(KorPosEnPts(1, 45.0));
    r.setSinusAmplitude(KorPasEnPts(1, 10.0));
    r.setSinusPeriode(800);
    KorDynTexteSinus();
    EXPECT_EQ(Analyse(), "Commande Sinusoïdale :\nPosition médiane :  45.0°\nAmplitude :  10.0°\nPériode : 800 ms.");
    r.setUnites(1);
    KorDynTexteSinus();
    EXPECT_EQ(Analyse(), "Commande Sinusoïdale :\nPosition médiane : 1940°\nAmplitude : 431°\nPériode : 800 ms.");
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
