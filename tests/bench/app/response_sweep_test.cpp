// The step analysis against the truth: steps of the simulated arm with the
// bench's default settings, recorded for 100 to 1000 ms and analysed, each
// compared with the same step recorded for 3 s. Every analysis either says
// the response has not settled or gives the long record's figures; and a
// record that goes on long enough after the arm came to rest gives them.
// The same holds for a sampler that falls behind: readings answered late
// (a flat stretch, then a jump) and readings skipped (irregular times).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>

#include "response_fixture.h"

namespace {

class ResponseSweep : public ResponseFixture {
protected:
    // A step of `degrees` from `fromDegrees`, recorded for `durationMs`, from
    // the same start every time: a fresh clock and board, the bench's
    // default settings, `masses` on the arm in the vertical plane, the arm
    // held at its start for a second.
    KorDynReponse Record(int masses, double fromDegrees, double degrees, int durationMs) {
        rte::CloseAllComPorts();
        ResetLinkState();
        clocks_.emplace_back(0.0001);
        rte::SetClock(&clocks_.back());
        sim::SimBoard* b = Board(1, 2);
        ServoSettings(1);
        CalibrateOnArm(1, *b);
        // A move of 90° and its overshoot do not fit between the soft limits.
        if (std::fabs(degrees) > 60) KorG.carte(1).setButeesActives(0);
        b->Arm().SetLoad(masses);
        b->Arm().SetVerticalPlane(true);
        b->Arm().SetAngleDegrees(fromDegrees);
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        const double end = Timer() + 1.0;
        while (Timer() < end) {
            KorLirePositionAxe(1);
            clocks_.back().Advance(0.005);
        }
        KorDynG = KorDynReponse();
        StepSettings(durationMs, KorPasEnPts(1, degrees));
        EXPECT_EQ(KorDynAcquerir(), 1) << "error " << KorErreur();
        return KorDynG;
    }

    std::deque<rte::FakeClock> clocks_;
};

// What the acquisition sets from the samples it kept.
void Close(KorDynReponse& r, int n) {
    r.setNombreEchantillons(n);
    r.setPositionFinale(r.echantillon(kKorDynPosition, n >= 2 ? n - 2 : 0));
    r.setDeplacement(r.positionFinale() - r.positionInitiale());
}

// The first samples of a long record, as a recording of `durationMs` keeps
// them: every sample taken before the duration had passed, and the one
// taken then.
KorDynReponse Prefix(const KorDynReponse& longue, int durationMs) {
    KorDynReponse r = longue;
    int n = 1;
    while (n < longue.echantillons() && longue.temps(n - 1) < durationMs) ++n;
    r.setDuree(durationMs);
    Close(r, n);
    return r;
}

// A sampler that skips readings now and then: gaps of 10, 20, 40 and 30 ms
// in turn.
KorDynReponse Skipping(const KorDynReponse& r0) {
    static const int kGaps[] = {10, 20, 40, 30};
    KorDynReponse r = r0;
    int n = 1, due = kGaps[0];
    for (int i = 1; i < r0.echantillons(); ++i) {
        const int t = r0.temps(i);
        if (t < due) continue;
        due = t + kGaps[n % 4];
        r.setEchantillon(kKorDynTemps, n, t);
        r.setEchantillon(kKorDynPosition, n, r0.echantillon(kKorDynPosition, i));
        r.setEchantillon(kKorDynConsigne, n, r0.echantillon(kKorDynConsigne, i));
        ++n;
    }
    Close(r, n);
    return r;
}

// Readings answered late: the last `late` samples before the last one all
// hold the reading of the sample before them, and the last one jumps to
// where the arm is.
KorDynReponse Late(const KorDynReponse& r0, int late) {
    KorDynReponse r = r0;
    const int n = r.echantillons();
    const int from = std::max(1, n - 2 - late);
    for (int i = from + 1; i < n - 1; ++i) r.setEchantillon(kKorDynPosition, i, r.echantillon(kKorDynPosition, from));
    Close(r, n);
    return r;
}

KorDynMesureEchelon Measure(const KorDynReponse& r) {
    KorDynG = r;
    return KorDynMesurerEchelon();
}

// From when the record stays at rest on its final value up to its end.
int RestFrom(const KorDynReponse& r) {
    int q = r.echantillons() - 1;
    while (q >= 1 && std::abs(r.echantillon(kKorDynPosition, q - 1) - r.positionFinale()) <= kKorDynReposPoints) --q;
    return r.temps(q);
}

struct Tally {
    int analyses = 0, unsettled = 0, wrong = 0, withheld = 0;
    double percent = 0, degrees = 0;
    int peakMs = 0, responseMs = 0;

    // `m` against the truth; `gap` the time between two samples around the
    // figures compared.
    void Compare(const KorDynMesureEchelon& m, const KorDynMesureEchelon& truth, int gap, const std::string& what) {
        ++analyses;
        if (!m.etablie) {
            ++unsettled;
            return;
        }
        const double dp = std::fabs(m.pourcent - truth.pourcent);
        const double de = std::fabs(KorPasEnDegres(1, static_cast<int>(m.ecart - truth.ecart)));
        const int dtp = std::abs(m.tempsDepassement - truth.tempsDepassement);
        const int dtr = std::abs(m.tempsReponse - truth.tempsReponse);
        percent = std::max(percent, dp);
        degrees = std::max(degrees, de);
        peakMs = std::max(peakMs, dtp);
        responseMs = std::max(responseMs, dtr);
        if (dp > 0.5 || de > 0.2 || dtp > gap || dtr > gap) {
            ++wrong;
            ADD_FAILURE() << what << ": " << m.pourcent << " % at " << m.tempsDepassement << " ms, error " << m.ecart
                          << ", response " << m.tempsReponse << " ms; over 3 s " << truth.pourcent << " % at "
                          << truth.tempsDepassement << " ms, error " << truth.ecart << ", response "
                          << truth.tempsReponse << " ms";
        }
    }
    std::string Report() const {
        char s[200];
        std::snprintf(s, sizeof s, "%d analyses, %d unsettled, %d wrong; worst %.2f points, %.3f°, peak %d ms, "
                      "response %d ms", analyses, unsettled, wrong, percent, degrees, peakMs, responseMs);
        return s;
    }
};

struct Step {
    int masses;
    double degrees;
};

std::vector<Step> Steps() {
    std::vector<Step> steps;
    for (int masses = 0; masses <= 3; ++masses) {
        for (double amplitude : {10.0, 30.0, 60.0, 90.0}) {
            for (int sens : {1, -1}) steps.push_back({masses, sens * amplitude});
        }
    }
    return steps;
}

// Centred on 45°, so that the overshoot stays on the bench.
double From(double degrees) { return 45.0 - degrees / 2; }

TEST_F(ResponseSweep, AShortRecordIsTheStartOfTheLongOne) {
    BoardOneInTable();
    const KorDynReponse longue = Record(2, From(30), 30, 3000);
    for (int d : {100, 250, 370, 640, 1000}) {
        SCOPED_TRACE(d);
        const KorDynReponse courte = Record(2, From(30), 30, d);
        const KorDynReponse debut = Prefix(longue, d);
        ASSERT_EQ(courte.echantillons(), debut.echantillons());
        for (int i = 0; i < courte.echantillons(); ++i) {
            ASSERT_EQ(courte.temps(i), debut.temps(i)) << i;
            ASSERT_EQ(courte.echantillon(kKorDynPosition, i), debut.echantillon(kKorDynPosition, i)) << i;
        }
        EXPECT_EQ(courte.positionFinale(), debut.positionFinale());
        EXPECT_EQ(courte.deplacement(), debut.deplacement());
    }
}

TEST_F(ResponseSweep, EveryShortRecordSaysItHasNotSettledOrGivesTheLongRecordsFigures) {
    BoardOneInTable();
    Tally regular, late, skipping;
    for (const Step& s : Steps()) {
        const std::string what = std::to_string(s.masses) + " masses, " + std::to_string(s.degrees) + "°";
        SCOPED_TRACE(what);
        const KorDynReponse longue = Record(s.masses, From(s.degrees), s.degrees, 3000);
        const KorDynMesureEchelon truth = Measure(longue);
        ASSERT_TRUE(truth.etablie);
        const KorDynReponse longueSautee = Skipping(longue);
        const KorDynMesureEchelon truthSautee = Measure(longueSautee);
        ASSERT_TRUE(truthSautee.etablie);
        // At rest from then on, the arm has shown its figures once the rest
        // has lasted long enough.
        const int shown = RestFrom(longue) + kKorDynReposMinMs;
        for (int d = 100; d <= 1000; d += 10) {
            const std::string at = what + " over " + std::to_string(d) + " ms";
            const KorDynReponse courte = Prefix(longue, d);
            const KorDynMesureEchelon m = Measure(courte);
            regular.Compare(m, truth, 10, at);
            if (d >= shown && !m.etablie) {
                ++regular.withheld;
                ADD_FAILURE() << at << ": at rest from " << RestFrom(longue) << " ms, yet not settled";
            }
            for (int k = 1; k <= 5; ++k) late.Compare(Measure(Late(courte, k)), truth, 10, at + " late");
            const KorDynReponse sautee = Prefix(longueSautee, d);
            skipping.Compare(Measure(sautee), truthSautee, 40, at + " skipping");
        }
    }
    RecordProperty("regular", regular.Report());
    RecordProperty("late", late.Report());
    RecordProperty("skipping", skipping.Report());
    std::printf("regular: %s, %d withheld\nlate: %s\nskipping: %s\n", regular.Report().c_str(), regular.withheld,
                late.Report().c_str(), skipping.Report().c_str());
}

}  // namespace
