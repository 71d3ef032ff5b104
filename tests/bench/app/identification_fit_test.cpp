// The two fits on records made by hand: the model points, the time
// constant, damping and pulsation, both texts byte for byte, the direction
// of the step, the samples before the step, and every record on which a fit
// would reach an undefined value and fails instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "bench/app/identification_fit.h"
#include "bench/link/units.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace identification_fit_test {

namespace {

constexpr double kDegresParPoint = kDegresParRadian / 2470;

struct Step {
    std::vector<int> temps, positions;
    int p0 = 0, deplacement = 0, amplitude = 0, t0 = 0, depassement = 0, tempsDepassement = 0;
};

KorDynReponse Record(const Step& s) {
    KorDynReponse r;
    r.setAxe(1);
    r.setNombreEchantillons(static_cast<int>(s.temps.size()));
    for (std::size_t i = 0; i < s.temps.size(); ++i) {
        r.setEchantillon(kKorDynTemps, static_cast<int>(i), s.temps[i]);
        r.setEchantillon(kKorDynPosition, static_cast<int>(i), s.positions[i]);
        r.setEchantillon(kKorDynModele, static_cast<int>(i), -12345);
    }
    r.setPositionInitiale(s.p0);
    r.setDeplacement(s.deplacement);
    r.setAmplitudeEchelon(s.amplitude);
    r.setDecalage(s.t0);
    r.setDepassement(s.depassement);
    r.setTempsDepassement(s.tempsDepassement);
    return r;
}

std::vector<int> Every(int step, int last) {
    std::vector<int> t;
    for (int v = 0; v <= last; v += step) t.push_back(v);
    return t;
}

// +400 from 500 applied at 20 ms; sample 5 lies exactly on the 63 % threshold
// 752; sample 1 comes before the step.
Step Rising() {
    Step s;
    s.temps = Every(10, 100);
    s.positions = {500, 497, 503, 600, 700, 752, 790, 830, 860, 880, 900};
    s.p0 = 500;
    s.deplacement = 400;
    s.amplitude = 400;
    s.t0 = 20;
    return s;
}

// -800 from 2000 at 0 ms; sample 9 lies exactly on the threshold 1496, and
// every sample from 1 on is above it.
Step Falling() {
    Step s;
    s.temps = Every(10, 140);
    s.positions = {2000, 1940, 1880, 1820, 1760, 1700, 1640, 1580, 1520, 1496, 1300, 1250, 1220, 1205, 1200};
    s.p0 = 2000;
    s.deplacement = -800;
    s.amplitude = -800;
    return s;
}

// +1000 from 0 at 60 ms, 16.3 % overshoot 200 ms after the step (ζ = 0.5).
Step Overshooting() {
    Step s;
    s.temps = Every(50, 400);
    s.positions = {0, 3, 50, 400, 900, 1150, 1160, 1080, 1000};
    s.p0 = 0;
    s.deplacement = 1000;
    s.amplitude = 1000;
    s.t0 = 60;
    s.depassement = 163;
    s.tempsDepassement = 260;
    return s;
}

TEST(IdentificationFit, FirstOrderFromTheFirstSampleOnTheThreshold) {
    const KorDynReponse r = Record(Rising());
    const KdxModele m = KdxPremierOrdre(r, 400.0 / 380.0, kDegresParPoint);
    ASSERT_TRUE(m.reussi);
    EXPECT_DOUBLE_EQ(m.constanteTemps, 30.0);
    // Sample 1, before the step, is the measurement's; from the step on,
    // 500 + trunc(400 (1 - exp(-(t - 20) / 30))).
    EXPECT_EQ(m.courbe, (std::vector<int>{500, 497, 500, 613, 694, 752, 794, 824, 845, 861, 872}));
    EXPECT_NEAR(m.ecart, 0.2966998513705158, 1e-12);
    EXPECT_EQ(m.texte, " 1.053\n----------------\n1 +  0.030 p\n\xe9" "cart moyen de  0.3\xb0");
    // The fit reads the record; it writes nothing into it.
    EXPECT_EQ(r.echantillon(kKorDynModele, 3), -12345);
}

TEST(IdentificationFit, ADownwardStepLooksForTheFirstSampleAtOrBelowTheThreshold) {
    const KdxModele m = KdxPremierOrdre(Record(Falling()), 800.0 / 790.0, kDegresParPoint);
    ASSERT_TRUE(m.reussi);
    EXPECT_DOUBLE_EQ(m.constanteTemps, 90.0);
    EXPECT_EQ(m.courbe, (std::vector<int>{2000, 1916, 1841, 1774, 1713, 1660, 1611, 1568, 1529, 1495, 1464, 1436, 1411,
                                          1389, 1369}));
    EXPECT_NEAR(m.ecart, 2.5522288153270094, 1e-12);
    EXPECT_EQ(m.texte, " 1.013\n----------------\n1 +  0.090 p\n\xe9" "cart moyen de  2.6\xb0");
    // The same samples read as a step up stop at sample 1.
    Step up = Falling();
    up.amplitude = 800;
    EXPECT_DOUBLE_EQ(KdxPremierOrdre(Record(up), 1.0, kDegresParPoint).constanteTemps, 10.0);
}

TEST(IdentificationFit, SecondOrderFromTheFirstOvershootAndItsTime) {
    const KdxModele m = KdxSecondOrdre(Record(Overshooting()), 1.0, kDegresParPoint);
    ASSERT_TRUE(m.reussi);
    EXPECT_NEAR(m.amortissement, 0.5000425291571452, 1e-12);
    EXPECT_NEAR(m.pulsation, 0.018138507950843707, 1e-15);
    // Sample 1 (50 ms) comes before the step: the measurement's own.
    EXPECT_EQ(m.courbe, (std::vector<int>{0, 3, 201, 678, 1033, 1160, 1130, 1052, 994}));
    EXPECT_NEAR(m.ecart, 2.836190392137127, 1e-12);
    EXPECT_EQ(m.texte,
              " 1.000\n-------------------------------------------------\n"
              "1 + 2* 0.50/ 18.1 p + p\xb2/ 18.1\xb2\n\xe9" "cart moyen de  2.8\xb0");
}

TEST(IdentificationFit, ASecondOrderDownwardStepHasItsOvershootBelowTheFinalValue) {
    Step s = Overshooting();
    s.positions = {3000, 3000, 2950, 2600, 2100, 1850, 1840, 1920, 2000};
    s.p0 = 3000;
    s.deplacement = s.amplitude = -1000;
    s.depassement = -163;
    const KdxModele m = KdxSecondOrdre(Record(s), 1.0, kDegresParPoint);
    ASSERT_TRUE(m.reussi);
    EXPECT_NEAR(m.amortissement, 0.5000425291571452, 1e-12);
    EXPECT_EQ(m.courbe, (std::vector<int>{3000, 3000, 2799, 2322, 1967, 1840, 1870, 1948, 2006}));
}

TEST(IdentificationFit, AModelBeyondTheRecordsRangeIsHeldAtItsEdge) {
    // A displacement of the whole 32-bit range and a 50 % overshoot: the
    // model's peak lies far beyond what a sample holds.
    Step s = Overshooting();
    s.deplacement = s.amplitude = std::numeric_limits<std::int32_t>::max();
    s.depassement = s.deplacement / 2;
    const KdxModele m = KdxSecondOrdre(Record(s), 1.0, kDegresParPoint);
    ASSERT_TRUE(m.reussi);
    EXPECT_EQ(*std::max_element(m.courbe.begin(), m.courbe.end()), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(*std::min_element(m.courbe.begin(), m.courbe.end()), 0);
}

// 20 s records, long enough for both models to settle: every point, the
// settled tail included, is the full formula's to the bit. A large
// displacement shows a damped term too small for the sine but still large
// enough to pull the truncation one point short of the final value.
TEST(IdentificationFit, SettledModelPointsAreTheFullFormulas) {
    struct Case {
        int deplacement, seuil, depassement, tempsDepassement;  // threshold sample, ms
    };
    const Case cases[] = {
        {1293, 4, 161, 380}, {-1293, 4, -161, 380}, {1 << 30, 2, 1 << 24, 150},
        {-(1 << 30), 30, -(1 << 27), 300}, {1 << 30, 9, 1 << 18, 200},
    };
    for (const Case& c : cases) {
        Step s;
        s.temps = Every(10, 19990);
        s.p0 = 476;
        s.deplacement = s.amplitude = c.deplacement;
        s.t0 = 100;
        s.depassement = c.depassement;
        s.tempsDepassement = c.tempsDepassement;
        for (std::size_t i = 0; i < s.temps.size(); ++i)
            s.positions.push_back(s.temps[i] < s.t0 + 10 * c.seuil ? s.p0 : s.p0 + c.deplacement);
        const KorDynReponse r = Record(s);
        const double delta = c.deplacement;
        const double t0 = s.t0;

        const KdxModele premier = KdxPremierOrdre(r, 1.0, kDegresParPoint);
        ASSERT_TRUE(premier.reussi) << c.deplacement;
        const double T = premier.constanteTemps;
        EXPECT_EQ(T, 10.0 * c.seuil);
        const KdxModele second = KdxSecondOrdre(r, 1.0, kDegresParPoint);
        ASSERT_TRUE(second.reussi) << c.deplacement;
        const double zeta = second.amortissement;
        const double wn = second.pulsation;
        const double w = std::sqrt(1.0 - zeta * zeta);
        const double phase = std::atan(w / zeta);
        int differents = 0;
        for (std::size_t k = 1; k < s.temps.size(); ++k) {
            const double t = s.temps[k];
            if (t < t0) continue;
            const int attendu1 = static_cast<int>(s.p0 + std::trunc(delta * (1.0 - std::exp(-(t - t0) / T))));
            const double tau = t - t0;
            const double reste = std::exp(-zeta * wn * tau) * std::sin(wn * w * tau + phase) / w;
            const int attendu2 = static_cast<int>(s.p0 + std::trunc(delta * (1.0 - reste)));
            if (premier.courbe[k] != attendu1 || second.courbe[k] != attendu2) ++differents;
            EXPECT_EQ(premier.courbe[k], attendu1) << c.deplacement << " at " << t << " ms";
            EXPECT_EQ(second.courbe[k], attendu2) << c.deplacement << " at " << t << " ms";
            if (differents > 3) break;
        }
        // Both models have settled on the final value by the end.
        EXPECT_EQ(premier.courbe.back(), s.p0 + c.deplacement);
        EXPECT_EQ(second.courbe.back(), s.p0 + c.deplacement);
    }
}

// Every record on which a fit has no finite answer: it fails, with no model.
TEST(IdentificationFit, RecordsWithoutAFiniteModelFail) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Step step;
        double gain;
        bool first, second;  // the fit that must fail
    };
    auto with = [](Step s, auto change) {
        change(s);
        return s;
    };
    auto samples = [](Step s, int n) {
        s.temps.resize(static_cast<std::size_t>(n));
        s.positions.resize(static_cast<std::size_t>(n));
        return s;
    };
    const Case cases[] = {
        {"no sample", samples(Overshooting(), 0), 1.0, true, true},
        {"a single sample", samples(Overshooting(), 1), 1.0, true, true},
        {"target = start: gain Δ / 0", Overshooting(), inf, true, true},
        {"target = start and Δ = 0: gain 0 / 0", Overshooting(), nan, true, true},
        {"threshold never reached", with(Rising(), [](Step& s) { s.deplacement = 900; }), 1.0, true, false},
        {"threshold reached at the step instant", with(Rising(), [](Step& s) { s.t0 = 50; }), 1.0, true, false},
        {"threshold reached before the step", with(Rising(), [](Step& s) { s.t0 = 80; }), 1.0, true, false},
        {"gain 0", Overshooting(), 0.0, false, true},
        {"no displacement", with(Overshooting(), [](Step& s) { s.deplacement = 0; }), 1.0, false, true},
        {"no overshoot found", with(Overshooting(), [](Step& s) { s.depassement = 0; }), 1.0, false, true},
        {"undershoot of a step up", with(Overshooting(), [](Step& s) { s.depassement = -50; }), 1.0, false, true},
        {"overshoot of a step down above its final value",
         with(Overshooting(), [](Step& s) { s.deplacement = s.amplitude = -1000; }), 1.0, false, true},
        {"overshoot as large as the displacement", with(Overshooting(), [](Step& s) { s.depassement = 1000; }), 1.0,
         false, true},
        {"overshoot beyond the displacement", with(Overshooting(), [](Step& s) { s.depassement = 1500; }), 1.0, false,
         true},
        {"overshoot at the step instant", with(Overshooting(), [](Step& s) { s.tempsDepassement = 60; }), 1.0, false,
         true},
        {"overshoot before the step", with(Overshooting(), [](Step& s) { s.tempsDepassement = 0; }), 1.0, false, true},
    };
    for (const Case& c : cases) {
        const KorDynReponse r = Record(c.step);
        if (c.first) {
            const KdxModele m = KdxPremierOrdre(r, c.gain, kDegresParPoint);
            EXPECT_FALSE(m.reussi) << c.what;
            EXPECT_TRUE(m.courbe.empty()) << c.what;
            EXPECT_TRUE(m.texte.empty()) << c.what;
        }
        if (c.second) {
            const KdxModele m = KdxSecondOrdre(r, c.gain, kDegresParPoint);
            EXPECT_FALSE(m.reussi) << c.what;
            EXPECT_TRUE(m.courbe.empty()) << c.what;
            EXPECT_TRUE(m.texte.empty()) << c.what;
        }
    }
}

}  // namespace

}  // namespace identification_fit_test
