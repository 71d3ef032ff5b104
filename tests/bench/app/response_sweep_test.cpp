// The step analysis against the truth: steps of the simulated arm with the
// bench's default settings, recorded for 100 to 1000 ms and analysed, each
// compared with the same step recorded for 3 s, read plainly here: its level
// (the mean of its last second), its farthest reading beyond that level and
// the last reading outside the 5 % band. Every analysis either says the
// response has not settled or gives the long record's figures, within what
// the sensor's step and wavering allow; and a record that goes on 200 ms
// after the arm came to rest gives them. The sensor reads in steps of 1, 4
// or 16 points, steadily or wavering by one or two steps; or the bench's
// sensor and one of 16 points read with a noise of 1 to 3 points after
// 500 ms (drawn, alternating, or held for a few readings), which no step
// divides. With the bench's sensor, the sampler also falls behind: readings
// answered late (a flat stretch, then a jump) and readings skipped
// (irregular times).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "response_fixture.h"

namespace response_sweep_test {
namespace {

// The arm's sensor: its step (points) and how many steps its reading
// wavers by either way. A step of 1 is read whole (the 12-bit setting), the
// others as the bench reads its sensor (10 bits, by 4). A noise of `points`
// may be added to the readings from 500 ms on, in one of three shapes.
enum class Shape { none, drawn, alternating, held };
struct Sensor {
    const char* name;
    int step;
    int flicker;
    Shape shape = Shape::none;
    int points = 0;
};

const Sensor kBench{"the bench's sensor", 4, 0};
const Sensor kWavering[] = {{"step 1, ±1", 1, 1},  {"step 1, ±2", 1, 2},   {"step 4, ±1", 4, 1},
                            {"step 4, ±2", 4, 2},  {"step 16, ±1", 16, 1}, {"step 16, ±2", 16, 2}};
const Sensor kNoisy[] = {{"step 4, drawn ±1 point", 4, 0, Shape::drawn, 1},
                         {"step 4, drawn ±2 points", 4, 0, Shape::drawn, 2},
                         {"step 4, drawn ±3 points", 4, 0, Shape::drawn, 3},
                         {"step 4, alternating ±1", 4, 0, Shape::alternating, 1},
                         {"step 4, alternating ±3", 4, 0, Shape::alternating, 3},
                         {"step 4, held ±2", 4, 0, Shape::held, 2},
                         {"step 4, held ±3", 4, 0, Shape::held, 3},
                         {"step 16, drawn ±3 points", 16, 0, Shape::drawn, 3},
                         {"step 16, alternating ±3", 16, 0, Shape::alternating, 3},
                         {"step 16, held ±3", 16, 0, Shape::held, 3}};

// The noise added to reading i: drawn anew from `seed` (the same for the
// same reading), alternating either way, or held for four readings at a
// time.
int NoiseAt(const Sensor& s, int i, unsigned seed) {
    switch (s.shape) {
        case Shape::drawn: {
            unsigned h = (static_cast<unsigned>(i) + 1) * 2654435761u ^ seed * 40503u;
            h ^= h >> 15;
            h *= 0x2c1b3c6du;
            h ^= h >> 12;
            return static_cast<int>(h % (2u * static_cast<unsigned>(s.points) + 1)) - s.points;
        }
        case Shape::alternating: return i % 2 ? s.points : -s.points;
        case Shape::held: return (i / 4) % 2 ? s.points : -s.points;
        case Shape::none: break;
    }
    return 0;
}

int X(const KorDynReponse& r, int i) { return r.echantillon(kKorDynPosition, i); }

class ResponseSweep : public ResponseFixture {
protected:
    // A step of `degrees` from `fromDegrees`, recorded for `durationMs`, from
    // the same start every time: a fresh clock and board, the bench's
    // default settings, `masses` on the arm in the vertical plane, the arm
    // held at its start for a second, the sensor flickering from `seed`, and
    // its noise added.
    KorDynReponse Record(const Sensor& sensor, unsigned seed, int masses, double fromDegrees, double degrees,
                         int durationMs) {
        rte::CloseAllComPorts();
        ResetLinkState();
        clocks_.emplace_back(0.0001);
        rte::SetClock(&clocks_.back());
        sim::ArmParams arm;
        arm.sensorStepPoints = sensor.step;
        arm.flickerSteps = sensor.flicker;
        arm.flickerSeed = seed;
        sim::SimBoard* b = Board(1, 2, 1, true, arm);
        ServoSettings(1);
        if (sensor.step >= 4) KorG.carte(1).setTypeCapteur(0);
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
        return WithNoise(KorDynG, sensor, seed);
    }
    // The record with the sensor's noise added to its readings from 500 ms
    // on, and what the acquisition sets from them.
    static KorDynReponse WithNoise(KorDynReponse r, const Sensor& sensor, unsigned seed) {
        const int n = r.echantillons();
        for (int i = 0; i < n; ++i) {
            if (r.temps(i) >= 500) r.setEchantillon(kKorDynPosition, i, X(r, i) + NoiseAt(sensor, i, seed));
        }
        r.setPositionFinale(X(r, n >= 2 ? n - 2 : 0));
        r.setDeplacement(r.positionFinale() - r.positionInitiale());
        return r;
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

// The long record read plainly, with `noise` points of allowance: the
// wavering, and the steps either way by which a final value read from fewer
// readings may miss the long record's level (`reach`: two steps, and the
// `hidden` two more when the reading flickers by whole steps, which hides a
// slow move of that much over 200 ms).
struct Truth {
    const KorDynReponse* r = nullptr;
    int step = 1;
    double noise = 0;
    double hidden = 0;
    double reach = 0;
    double level = 0;  // the mean of the last second's readings
    double move = 0;   // from the first reading to the level
    int peak = 1;      // the first sample at the farthest reading beyond it
    double excess = 0; // how far beyond
    int restMs = 0;    // from when the steady reading stays where it ends

    // `steady`: the same step read without the flicker or the noise (the arm
    // moves the same), which tells when the arm came to rest.
    Truth(const KorDynReponse& longue, const Sensor& s, const KorDynReponse& steady) : r(&longue), step(s.step) {
        const int n = longue.echantillons();
        noise = (s.flicker + 3) * s.step + s.points;
        hidden = s.flicker > 0 ? 2 * s.step : 0;
        reach = 2 * s.step + hidden + 0.5;
        double sum = 0;
        int count = 0;
        for (int i = 0; i < n; ++i) {
            if (longue.temps(i) < longue.temps(n - 1) - 1000) continue;
            sum += X(longue, i);
            ++count;
        }
        level = sum / count;
        move = level - X(longue, 0);
        const int sens = longue.amplitudeEchelon() > 0 ? 1 : -1;
        for (int i = 2; i < n; ++i) peak = sens * X(longue, i) > sens * X(longue, peak) ? i : peak;
        excess = sens * (X(longue, peak) - level);
        const int ns = steady.echantillons();
        int rest = ns - 1;
        while (rest >= 1 && X(steady, rest - 1) == X(steady, ns - 1)) --rest;
        restMs = steady.temps(rest);
    }
    // The time of the sample after the last one (before `n`) farther than
    // `band` points from the level; of sample 1 when there is none.
    int After(int n, double band) const {
        int k = n - 1;
        while (k >= 1 && std::fabs(X(*r, k) - level) <= band) --k;
        return r->temps(std::max(1, k + 1));
    }
};

struct Tally {
    int analyses = 0, settled = 0, wrong = 0, due = 0, waited = 0, withheld = 0;
    double percent = 0, points = 0;
    int peakMs = 0, responseMs = 0;

    // `m`, the analysis of the first `n` samples, against the truth; `gap`
    // the time between two samples around the figures compared.
    void Compare(const KorDynMesureEchelon& m, int n, const Truth& t, int gap, const std::string& what) {
        ++analyses;
        if (!m.etablie) return;
        ++settled;
        std::string fault;
        const double moved = std::fabs(t.move);
        // The final value, and with it the position error: within reach of
        // the level.
        const double dFinal = std::fabs(static_cast<double>(m.finale) - t.level);
        points = std::max(points, dFinal);
        if (dFinal > t.reach) fault += " final value";
        // The 5 % response: after the last reading surely outside the band,
        // no later than after the last one not surely within it.
        const int early = t.After(n, moved / 20 + t.noise), late = t.After(n, moved / 20 - t.noise);
        responseMs = std::max({responseMs, early - m.tempsReponse, m.tempsReponse - late});
        if (m.tempsReponse < early - gap || m.tempsReponse > late + gap) fault += " response time";
        // The overshoot: the same farthest reading, as far beyond within the
        // allowance; none only when the long record shows none beyond it.
        if (m.pic == 0) {
            if (t.excess > 8 + t.noise + t.hidden) fault += " overshoot missed";
        } else {
            const double dp = std::fabs(m.pourcent - t.excess * 100.0 / moved);
            const int dt = std::abs(m.tempsDepassement - t.r->temps(t.peak));
            percent = std::max(percent, dp);
            peakMs = std::max(peakMs, dt);
            // The final value's reach, over the move and beyond the peak.
            if (dp > t.reach * 120.0 / moved || dt > gap) fault += " overshoot";
        }
        if (fault.empty()) return;
        ++wrong;
        ADD_FAILURE() << what << ":" << fault << ": " << m.pourcent << " % at " << m.tempsDepassement
                      << " ms, final " << m.finale << ", response " << m.tempsReponse << " ms; over 3 s "
                      << t.excess * 100.0 / moved << " % at " << t.r->temps(t.peak) << " ms, level " << t.level
                      << ", response " << early << " to " << late << " ms";
    }
    std::string Report() const {
        char s[200];
        std::snprintf(s, sizeof s,
                      "%d analyses, %d settled, %d wrong, %d due of which %d waited and %d withheld; worst %.2f %%, "
                      "%.1f points, peak %d ms, response %d ms beyond",
                      analyses, settled, wrong, due, waited, withheld, percent, points, peakMs, responseMs);
        return s;
    }
};

struct Step {
    int masses;
    double degrees;
};

std::vector<Step> Steps(bool ninety = true) {
    std::vector<Step> steps;
    for (int masses = 0; masses <= 3; ++masses) {
        for (double amplitude : {10.0, 30.0, 60.0, 90.0}) {
            if (amplitude == 90.0 && !ninety) continue;
            for (int sens : {1, -1}) steps.push_back({masses, sens * amplitude});
        }
    }
    return steps;
}

// Centred on 45°, so that the overshoot stays on the bench.
double From(double degrees) { return 45.0 - degrees / 2; }

unsigned Seed(const Step& s) { return static_cast<unsigned>(1000 * s.masses + 500 + s.degrees); }

TEST_F(ResponseSweep, AShortRecordIsTheStartOfTheLongOne) {
    BoardOneInTable();
    for (const Sensor& sensor : {kBench, kWavering[3], kNoisy[2]}) {
        SCOPED_TRACE(sensor.name);
        const KorDynReponse longue = Record(sensor, 7, 2, From(30), 30, 3000);
        for (int d : {100, 250, 370, 640, 1000}) {
            SCOPED_TRACE(d);
            const KorDynReponse courte = Record(sensor, 7, 2, From(30), 30, d);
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
}

// Every duration from 100 to `maxMs` of one long record, regular; with
// `variants`, also read late and skipping.
void SweepDurations(const KorDynReponse& longue, const KorDynReponse& steady, const Sensor& sensor,
                    const std::string& what, int maxMs, bool variants, Tally& regular, Tally& late,
                    Tally& skipping) {
    const Truth truth(longue, sensor, steady);
    const KorDynReponse longueSautee = Skipping(longue);
    const Truth truthSautee(longueSautee, sensor, Skipping(steady));
    // At rest from then on, the arm has shown its figures once the rest has
    // lasted 200 ms, however its reading wavers. A run of the wavering that
    // looks like a creep may hold them back for a moment (counted as
    // waited): the same record 100 ms longer gives them.
    const int shown = truth.restMs + kKorDynReposMinMs;
    std::vector<bool> settled;
    for (int d = 100; d <= maxMs + 100; d += 10) {
        const std::string at = what + " over " + std::to_string(d) + " ms";
        const KorDynReponse courte = Prefix(longue, d);
        const KorDynMesureEchelon m = Measure(courte);
        settled.push_back(m.etablie);
        if (d > maxMs) continue;
        regular.Compare(m, courte.echantillons(), truth, 10, at);
        if (!variants) continue;
        for (int k = 1; k <= 5; ++k)
            late.Compare(Measure(Late(courte, k)), courte.echantillons(), truth, 10, at + " late");
        const KorDynReponse sautee = Prefix(longueSautee, d);
        skipping.Compare(Measure(sautee), sautee.echantillons(), truthSautee, 40, at + " skipping");
    }
    for (std::size_t i = 0; 100 + 10 * static_cast<int>(i) <= maxMs; ++i) {
        const int d = 100 + 10 * static_cast<int>(i);
        if (d < shown) continue;
        ++regular.due;
        if (!settled[i]) ++regular.waited;
        if (std::find(settled.begin() + static_cast<long>(i), settled.begin() + static_cast<long>(i) + 11, true) !=
            settled.begin() + static_cast<long>(i) + 11)
            continue;
        ++regular.withheld;
        ADD_FAILURE() << what << " over " << d << " to " << d + 100 << " ms: at rest from " << truth.restMs
                      << " ms, yet not settled";
    }
}

TEST_F(ResponseSweep, EveryShortRecordSaysItHasNotSettledOrGivesTheLongRecordsFigures) {
    BoardOneInTable();
    Tally regular, late, skipping;
    for (const Step& s : Steps()) {
        const std::string what = std::to_string(s.masses) + " masses, " + std::to_string(s.degrees) + "°";
        SCOPED_TRACE(what);
        const KorDynReponse longue = Record(kBench, Seed(s), s.masses, From(s.degrees), s.degrees, 3000);
        SweepDurations(longue, longue, kBench, what, 1000, true, regular, late, skipping);
    }
    RecordProperty("regular", regular.Report());
    RecordProperty("late", late.Report());
    RecordProperty("skipping", skipping.Report());
    std::printf("regular: %s\nlate: %s\nskipping: %s\n", regular.Report().c_str(), late.Report().c_str(),
                skipping.Report().c_str());
}

std::string Named(const Sensor& sensor, const Step& s) {
    return std::string(sensor.name) + ", " + std::to_string(s.masses) + " masses, " + std::to_string(s.degrees) + "°";
}

// A reading that wavers at rest by one or two of its sensor's steps still
// settles 200 ms after the arm came to rest, and gives the same figures as
// the long record. A 90° step runs past the sensor's last reading (4095),
// where its flicker is cut off: the wavering sweep leaves it out.
TEST_F(ResponseSweep, AWaveringReadingSettlesAndGivesTheLongRecordsFigures) {
    BoardOneInTable();
    for (const Sensor& sensor : kWavering) {
        SCOPED_TRACE(sensor.name);
        Tally regular, unused;
        for (const Step& s : Steps(false)) {
            const KorDynReponse longue = Record(sensor, Seed(s), s.masses, From(s.degrees), s.degrees, 3000);
            const Sensor steadily{sensor.name, sensor.step, 0};
            const KorDynReponse steady = Record(steadily, Seed(s), s.masses, From(s.degrees), s.degrees, 3000);
            SweepDurations(longue, steady, sensor, Named(sensor, s), 1500, false, regular, unused, unused);
        }
        RecordProperty(sensor.name, regular.Report());
        std::printf("%s: %s\n", sensor.name, regular.Report().c_str());
    }
}

// So does a reading that wavers by a few points that no step divides, on the
// bench's sensor and on a coarser one: the steps found in its readings are
// then of one point.
TEST_F(ResponseSweep, ANoiseOfAFewPointsSettlesAndGivesTheLongRecordsFigures) {
    BoardOneInTable();
    Tally regular[std::size(kNoisy)], unused;
    for (const Step& s : Steps(false)) {
        for (int step : {4, 16}) {
            const Sensor steadily{"", step, 0};
            const KorDynReponse steady = Record(steadily, Seed(s), s.masses, From(s.degrees), s.degrees, 3000);
            for (std::size_t k = 0; k < std::size(kNoisy); ++k) {
                const Sensor& sensor = kNoisy[k];
                if (sensor.step != step) continue;
                SweepDurations(WithNoise(steady, sensor, Seed(s)), steady, sensor, Named(sensor, s), 1500, false,
                               regular[k], unused, unused);
            }
        }
    }
    for (std::size_t k = 0; k < std::size(kNoisy); ++k) {
        RecordProperty(kNoisy[k].name, regular[k].Report());
        std::printf("%s: %s\n", kNoisy[k].name, regular[k].Report().c_str());
    }
}

}  // namespace
}  // namespace response_sweep_test
