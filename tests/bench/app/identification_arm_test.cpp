// The fits against the simulator's own arm: a 30° step from 10° acquired on
// the in-process bench while the board's every servo period is recorded;
// the reference model comes from that fine trace by the same definitions
// (settled position, 63 % level, first peak), the identified one from the
// 10 ms record.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/app/identification_fit.h"
#include "bench/app/response_texts.h"
#include "response_fixture.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace identification_arm_test {

namespace {

constexpr double kPi = 3.141592654;

struct Reference {
    double K = 0, T = 0, zeta = 0, wn = 0;  // T in ms, wn in rad/ms
    int overshoot = 0;                      // points above the settled position
};

class ArmIdentification : public ResponseFixture {
protected:
    // Board 1 with two masses in the vertical plane, its sensor's zero in the
    // table so that degrees are the arm's, loaded with `kp`, the arm held at
    // 10° and settled.
    sim::SimBoard& Arm(int kp) {
        sim::SimBoard* b = Board(1, 2);
        b->Arm().SetLoad(2);
        b->Arm().SetVerticalPlane(true);
        ServoSettings(1, kp);
        KorCarte c = KorG.carte(1);
        c.setNom("KORDAX");
        c.setOffset(static_cast<int>(b->Arm().Params().sensorZeroPoints));
        b->Arm().SetAngleFromPoints(KorPosEnPts(1, 10.0));
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        Settle(2.0);
        return *b;
    }
    void Settle(double seconds) {
        const double end = Timer() + seconds;
        while (Timer() < end) {
            KorLirePositionAxe(1);
            clock_.Advance(0.005);
        }
    }

    // A 1.5 s step of +30° applied at 100 ms, the board's measured position
    // kept every servo period, then 2 s more for the arm to settle.
    Reference Step(sim::SimBoard& b) {
        KorDynReponse& r = KorDynG;
        StepSettings(1500, KorPasEnPts(1, 30.0), 100);
        const int before = b.SetPoint();
        std::vector<double> at;
        std::vector<int> position;
        double stepAt = -1;
        b.SetPeriodObserver([&](double seconds, int measured) {
            if (stepAt < 0 && b.SetPoint() != before) stepAt = seconds;
            at.push_back(seconds);
            position.push_back(measured);
        });
        EXPECT_EQ(KorDynAcquerir(), 1);
        sim_.AdvanceTo(rte::CurrentClock().Now() + 2.0);
        b.SetPeriodObserver(nullptr);
        KorDynAnalyserEchelon();

        Reference ref;
        const double p0 = r.positionInitiale();
        const double settled = position.back();
        const double delta = settled - p0;
        ref.K = delta / (r.positionCible() - p0);
        const double level = p0 + 0.63 * delta;
        std::size_t i = 0;
        while (i < at.size() && (at[i] < stepAt || position[i] < level)) ++i;
        EXPECT_LT(i, at.size());
        if (i == at.size()) return ref;
        ref.T = 1000.0 * (at[i] - stepAt);
        // The first peak: where the position, beyond the settled one, first
        // stops rising.
        for (std::size_t j = i; j + 1 < at.size(); ++j) {
            if (position[j] > settled && position[j + 1] <= position[j]) {
                ref.overshoot = static_cast<int>(position[j] - settled);
                const double L = std::log(ref.overshoot / delta);
                ref.zeta = -L / std::sqrt(kPi * kPi + L * L);
                ref.wn = kPi / (std::sqrt(1 - ref.zeta * ref.zeta) * 1000.0 * (at[j] - stepAt));
                break;
            }
        }
        return ref;
    }
    // The final-value dialog's gain with the cursor left on sample n - 2.
    static double Gain() {
        const KorDynReponse& r = KorDynG;
        return static_cast<double>(r.deplacement()) / (r.positionCible() - r.positionInitiale());
    }
};

// Two masses in the vertical plane: at KP 50 the arm creeps up to its
// final value, at KP 200 it overshoots by some 160 points.
TEST_F(ArmIdentification, TheFitsFindTheModelOfTheArmsOwnTrace) {
    struct Case {
        int kp;
        bool overshoots;
    };
    for (const Case c : {Case{50, false}, Case{200, true}}) {
        SCOPED_TRACE("KP " + std::to_string(c.kp));
        sim::SimBoard& b = Arm(c.kp);
        const Reference ref = Step(b);
        const double degres = KorPasEnDegres(1, 1);
        const KdxModele first = KdxPremierOrdre(KorDynG, Gain(), degres);
        const KdxModele second = KdxSecondOrdre(KorDynG, Gain(), degres);
        RecordProperty("KP" + std::to_string(c.kp),
                       KorDynTexte("reference K %.4f T %.1f ms overshoot %d zeta %.3f wn %.2f rad/s; "
                                   "fits K %.4f T %.1f ms E %.2f, D %d zeta %.3f wn %.2f rad/s E %.2f",
                                   ref.K, ref.T, ref.overshoot, ref.zeta, 1000 * ref.wn, first.gain,
                                   first.constanteTemps, first.ecart, KorDynG.depassement(), second.amortissement,
                                   1000 * second.pulsation, second.ecart));
        // The first order always fits; its gain and time constant are the
        // trace's, the time constant up to one 10 ms sample late.
        ASSERT_TRUE(first.reussi);
        EXPECT_NEAR(first.gain, ref.K, 0.01);
        EXPECT_GE(first.constanteTemps - ref.T, -2.0);
        EXPECT_LE(first.constanteTemps - ref.T, 12.0);
        if (!c.overshoots) {
            EXPECT_EQ(ref.overshoot, 0);
            EXPECT_TRUE(KdxPremierOrdrePermis(KorDynG.depassement()));
            // No peak: the second order has no overshoot to work from.
            EXPECT_FALSE(second.reussi);
            EXPECT_LT(first.ecart, 2.0);
            continue;
        }
        EXPECT_GE(ref.overshoot, 120);
        EXPECT_LE(ref.overshoot, 200);
        EXPECT_FALSE(KdxPremierOrdrePermis(KorDynG.depassement()));
        ASSERT_TRUE(second.reussi);
        EXPECT_NEAR(second.amortissement, ref.zeta, 0.03);
        EXPECT_NEAR(second.pulsation / ref.wn, 1.0, 0.06);
        // Close to the measurement, closer than the first order.
        EXPECT_LT(second.ecart, 1.5);
        EXPECT_LT(second.ecart, first.ecart);
    }
}

}  // namespace

}  // namespace identification_arm_test
