// The step analysis against the truth. Steps of the simulated arm are
// recorded for 3 s and read steadily (the reading the board's loop runs on):
// that record, read plainly here, is the truth: its level (the mean of its
// last second), its farthest reading beyond that level, the last reading
// outside a band about it, and when its reading stopped changing. The same
// record, cut to every duration from 100 ms on and read through a noise
// (the flicker of a real sensor, a glitch), is then analysed; the arm moves
// the same whatever its reading's noise. Each analysis must either say the
// arm has not settled, or give the truth's figures within the noise's share
// of the move, or say there was no measurable move or that the noise is too
// large for the 5 % band, each only when the truth and the noise agree;
// and a cut that goes on 200 ms after the arm came to rest must not say it
// has not settled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/app/exercise_framework.h"
#include "response_fixture.h"

namespace response_sweep_test {
namespace {

int X(const KorDynReponse& r, int i) { return r.echantillon(kKorDynPosition, i); }

// What the acquisition sets from the samples it kept.
void Close(KorDynReponse& r, int n) {
    r.setNombreEchantillons(n);
    r.setPositionFinale(r.echantillon(kKorDynPosition, n >= 2 ? n - 2 : 0));
    r.setDeplacement(r.positionFinale() - r.positionInitiale());
}

// How many of a long record's samples a recording of `durationMs` keeps:
// every sample taken before the duration had passed, and the one taken then.
int Kept(const KorDynReponse& longue, int durationMs) {
    int n = 1;
    while (n < longue.echantillons() && longue.temps(n - 1) < durationMs) ++n;
    return n;
}

KorDynReponse Prefix(const KorDynReponse& longue, int durationMs) {
    KorDynReponse r = longue;
    r.setDuree(durationMs);
    Close(r, Kept(longue, durationMs));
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

// The steady 3 s record read plainly. Its readings and times are copied
// out once: the sweep asks for them hundreds of thousands of times.
struct Truth {
    const KorDynReponse* r = nullptr;
    std::vector<int> x, t;  // readings and times
    int sens = 1;           // the step's direction
    double level = 0;   // the mean of the last second's readings
    double move = 0;    // from the first reading to the level
    int peak = 1;       // the first sample at the farthest reading beyond it
    double excess = 0;  // how far beyond
    int restMs = 0;     // from when the reading stays where it ends

    explicit Truth(const KorDynReponse& steady) : r(&steady) {
        const int n = steady.echantillons();
        for (int i = 0; i < n; ++i) {
            x.push_back(X(steady, i));
            t.push_back(steady.temps(i));
        }
        sens = steady.amplitudeEchelon() >= 0 ? 1 : -1;
        double sum = 0;
        int count = 0;
        for (int i = 0; i < n; ++i) {
            if (t[i] < t[n - 1] - 1000) continue;
            sum += x[i];
            ++count;
        }
        level = sum / count;
        move = level - x[0];
        for (int i = 2; i < n; ++i) peak = sens * x[i] > sens * x[peak] ? i : peak;
        excess = sens * (x[peak] - level);
        int rest = n - 1;
        while (rest >= 1 && x[rest - 1] == x[n - 1]) --rest;
        restMs = t[rest];
    }
    int Sens() const { return sens; }
    // The time of the sample after the last one (before `n`) farther than
    // `band` points from the level; of sample 1 when there is none, of the
    // last when it is that one.
    int After(int n, double band) const {
        int k = n - 1;
        while (k >= 1 && std::fabs(x[k] - level) <= band) --k;
        return t[std::min(std::max(1, k + 1), n - 1)];
    }
    // The times of the first and last samples whose reading lies within
    // `slack` of the peak's.
    std::pair<int, int> NearPeak(double slack) const {
        std::pair<int, int> span{-1, -1};
        for (std::size_t i = 1; i < x.size(); ++i) {
            if (sens * (x[peak] - x[i]) > slack) continue;
            if (span.first < 0) span.first = t[i];
            span.second = t[i];
        }
        return span;
    }
};

// The verdicts of a run of analyses against the truth, and the worst
// distances of their figures from it.
struct Tally {
    int analyses = 0, figures = 0, moving = 0, still = 0, noisy = 0, wrong = 0;
    int due = 0, waited = 0, withheld = 0, longestWaitMs = 0;
    double finalPoints = 0, finalMove = 0, percent = 0, peakMs = 0, responseMs = 0;
    // The final value's and the overshoot's distances over the reading's
    // own: its noise and its sensor's step.
    double finalUnits = 0, percentUnits = 0;

    // `m`, the analysis of the first `n` samples, read through a noise
    // that moves a reading by up to `noise` points, against the truth;
    // `gap` the time between two samples around the figures compared.
    void Compare(const KorDynMesureEchelon& m, int n, const Truth& t, double noise, int step, int gap,
                 const std::string& what) {
        ++analyses;
        const double moved = std::fabs(t.move), band = moved / 20;
        std::string fault;
        switch (m.etat) {
            case KorDynEtat::kEndommage: fault = " said damaged"; break;
            case KorDynEtat::kEnMouvement: ++moving; return;
            case KorDynEtat::kImmobile:
                // A move within twice the noise, from a first reading and a
                // level that each carry it.
                ++still;
                if (moved > 4 * noise + step + 1) fault = " said not to have moved";
                break;
            case KorDynEtat::kBruite:
                // A noise, or a creep of the sensor's step, more than half
                // the band.
                ++noisy;
                if (band > 2 * (noise + step) + 2) fault = " said too noisy for its band";
                break;
            case KorDynEtat::kRepos:
                ++figures;
                if (moved <= noise) fault = " figures of no move";
                else if (noise > band) fault = " figures under a noise wider than its band";
                else fault = Figures(m, n, t, noise, step, gap);
                break;
        }
        if (fault.empty()) return;
        ++wrong;
        ADD_FAILURE() << what << ":" << fault << ": " << m.pourcent << " % at " << m.tempsDepassement
                      << " ms, final " << m.finale << ", response " << m.tempsReponse << " ms; over 3 s "
                      << t.excess * 100.0 / moved << " % at " << t.r->temps(t.peak) << " ms, level " << t.level
                      << ", move " << t.move << ", response " << t.After(n, band) << " ms";
    }

    std::string Figures(const KorDynMesureEchelon& m, int n, const Truth& t, double noise, int step, int gap) {
        std::string fault;
        const double moved = std::fabs(t.move), band = moved / 20;
        // The final value: the level, to three times the noise (a drift or
        // a turn no larger than the noise over 200 ms cannot be told from
        // it, least of all under a noise that holds or swings), a rounding
        // and the sensor's step (an arm may creep by one after its reading
        // held still for 200 ms).
        const double reach = 3 * noise + step + 0.5;
        const double dFinal = std::fabs(static_cast<double>(m.finale) - t.level);
        finalPoints = std::max(finalPoints, dFinal);
        finalMove = std::max(finalMove, 100.0 * dFinal / moved);
        finalUnits = std::max(finalUnits, dFinal / (noise + step));
        if (dFinal > reach) fault += " final value";
        // The 5 % response: a reading a noise away, the final value a reach
        // away: after the last reading surely outside the band, no later
        // than after the last one not surely within it.
        const double slack = noise + reach;
        const int early = t.After(n, band + slack), late = t.After(n, band - slack);
        responseMs = std::max({responseMs, static_cast<double>(early - m.tempsReponse),
                               static_cast<double>(m.tempsReponse - late)});
        if (m.tempsReponse < early - gap || m.tempsReponse > late + gap) fault += " response time";
        // The overshoot: none only when the truth's is within the 8 points
        // and the noise; else as far beyond, near the same sample.
        const double truthPercent = t.excess * 100.0 / moved;
        if (m.pic == 0) {
            if (t.excess > 8 + slack) fault += " overshoot missed";
            return fault;
        }
        const double dp = std::fabs(m.pourcent - truthPercent);
        percent = std::max(percent, dp);
        percentUnits = std::max(percentUnits, dp / (100.0 * (noise + step) / moved));
        // The peak's reading and the final value, off by the slack, and the
        // move by the final value's reach.
        if (dp > (100.0 * slack + truthPercent * reach) / moved) fault += " overshoot";
        const auto [from, to] = t.NearPeak(slack);
        peakMs = std::max({peakMs, static_cast<double>(from - m.tempsDepassement),
                           static_cast<double>(m.tempsDepassement - to)});
        if (m.tempsDepassement < from - gap || m.tempsDepassement > to + gap) fault += " overshoot time";
        return fault;
    }
    std::string Report() const {
        char s[500];
        std::snprintf(s, sizeof s,
                      "%d analyses: %d with figures, %d not settled, %d no move, %d too noisy, %d wrong; %d due of "
                      "which %d waited (%d ms at most) and %d withheld; worst final value %.0f points, %.2f %% of the move, %.2f "
                      "times the noise and step; worst overshoot %.2f %% of the move, %.2f times their share; "
                      "peak %.0f ms, response %.0f ms beyond",
                      analyses, figures, moving, still, noisy, wrong, due, waited, longestWaitMs, withheld, finalPoints,
                      finalMove,
                      finalUnits, percent, percentUnits, peakMs, responseMs);
        return s;
    }
};

class ResponseSweep : public ResponseFixture {
protected:
    // A step of `degrees` from `fromDegrees`, recorded for `durationMs`, from
    // the same start every time: a fresh clock and board, the bench's
    // default settings (or the exercise's, written by `settings`), `masses`
    // on the arm in its plane, held at its start for a second, read by a
    // sensor of `step` points (12 bits whole, or the 10-bit reading), its
    // reading flickering by `flicker` steps either way.
    KorDynReponse Record(int step, int masses, double fromDegrees, double degrees, int durationMs, bool tenBits = false,
                         int flicker = 0, unsigned seed = 1, const std::function<void()>& settings = {},
                         bool vertical = true) {
        rte::CloseAllComPorts();
        ResetLinkState();
        clocks_.emplace_back(0.0001);
        rte::SetClock(&clocks_.back());
        sim::ArmParams arm;
        arm.sensorStepPoints = step;
        arm.flickerSteps = flicker;
        arm.flickerSeed = seed;
        sim::SimBoard* b = Board(1, 2, 1, true, arm);
        ServoSettings(1);
        if (tenBits) KorG.carte(1).setTypeCapteur(0);
        CalibrateOnArm(1, *b);
        // A move of 90° and its overshoot do not fit between the soft limits.
        if (std::fabs(degrees) > 60) KorG.carte(1).setButeesActives(0);
        b->Arm().SetLoad(masses);
        b->Arm().SetVerticalPlane(vertical);
        b->Arm().SetAngleDegrees(fromDegrees);
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        if (settings) settings();
        KorChargerCarte();
        const double end = Timer() + 1.0;
        while (Timer() < end) {
            KorLirePositionAxe(1);
            clocks_.back().Advance(0.005);
        }
        if (!settings) {
            KorDynG = KorDynReponse();
            StepSettings(durationMs, KorPasEnPts(1, degrees));
        }
        KorDynG.setTypeReponse(kKorDynEchelon);
        KorDynG.setAxe(1);
        KorDynG.setAmplitudeEchelon(KorPasEnPts(1, degrees));
        EXPECT_EQ(KorDynAcquerir(), 1) << "error " << KorErreur();
        return KorDynG;
    }

    std::deque<rte::FakeClock> clocks_;
};

TEST_F(ResponseSweep, AShortRecordIsTheStartOfTheLongOne) {
    BoardOneInTable();
    for (int flicker : {0, 2}) {
        SCOPED_TRACE(flicker);
        const KorDynReponse longue = Record(4, 2, 30, 30, 3000, true, flicker, 7);
        for (int d : {100, 250, 370, 640, 1000}) {
            SCOPED_TRACE(d);
            const KorDynReponse courte = Record(4, 2, 30, 30, d, true, flicker, 7);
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

// How long a run of noise that looks like a drift may hold the figures of
// a record at rest back.
constexpr int kAttenteMs = 100;

// The durations due: from 200 ms after the truth's rest on, a record must
// not say it has not settled; a run of noise that looks like a drift may
// hold it back for a moment (counted as waited): the same record
// kAttenteMs longer says it.
void CountDue(const std::vector<std::pair<int, bool>>& verdicts, const Truth& truth, const std::string& what,
              Tally& tally) {
    int run = 0;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        const auto [d, atRest] = verdicts[i];
        if (d < truth.restMs + kKorDynReposMinMs || d + kAttenteMs > verdicts.back().first) continue;
        ++tally.due;
        run = atRest ? 0 : run + 10;
        tally.longestWaitMs = std::max(tally.longestWaitMs, run);
        if (atRest) continue;
        ++tally.waited;
        bool later = false;
        for (std::size_t k = i; k < verdicts.size() && verdicts[k].first <= d + kAttenteMs; ++k)
            later = later || verdicts[k].second;
        if (later) continue;
        ++tally.withheld;
        ADD_FAILURE() << what << " over " << d << " to " << d + kAttenteMs << " ms: at rest from " << truth.restMs
                      << " ms, yet not settled";
    }
}

struct Step {
    int masses;
    double degrees;
};

// Centred on 45°, so that the overshoot stays on the bench.
double From(double degrees) { return 45.0 - degrees / 2; }

// The bench's 10-bit sensor read steadily, with readings answered late or
// skipped: steps of 10° to 90°, up and down, with 0 to 3 masses, every
// duration from 100 ms to 1 s.
TEST_F(ResponseSweep, TheBenchsSensorLateOrSkippingGivesTheTruthOrSaysItHasNotSettled) {
    BoardOneInTable();
    Tally regular, late, skipping;
    for (int masses = 0; masses <= 3; ++masses) {
        for (double amplitude : {10.0, 30.0, 60.0, 90.0}) {
            for (int sens : {1, -1}) {
                const Step s{masses, sens * amplitude};
                const std::string what = std::to_string(s.masses) + " masses, " + std::to_string(s.degrees) + "°";
                SCOPED_TRACE(what);
                const KorDynReponse longue = Record(4, s.masses, From(s.degrees), s.degrees, 3000, true);
                const Truth truth(longue);
                const KorDynReponse longueSautee = Skipping(longue);
                const Truth truthSautee(longueSautee);
                std::vector<std::pair<int, bool>> verdicts;
                for (int d = 100; d <= 1000 + kAttenteMs; d += 10) {
                    const std::string at = what + " over " + std::to_string(d) + " ms";
                    const KorDynReponse courte = Prefix(longue, d);
                    const KorDynMesureEchelon m = Measure(courte);
                    verdicts.emplace_back(d, m.etablie);
                    if (d > 1000) continue;
                    regular.Compare(m, courte.echantillons(), truth, 0, 4, 10, at);
                    for (int k = 1; k <= 5; ++k) {
                        // The held readings hide how far the arm went meanwhile.
                        const KorDynReponse enRetard = Late(courte, k);
                        double cache = 0;
                        for (int i = 0; i < courte.echantillons(); ++i)
                            cache = std::max(cache, std::fabs(X(enRetard, i) - X(courte, i)));
                        late.Compare(Measure(enRetard), courte.echantillons(), truth, cache, 4, 10, at + " late");
                    }
                    const KorDynReponse sautee = Prefix(longueSautee, d);
                    skipping.Compare(Measure(sautee), sautee.echantillons(), truthSautee, 0, 4, 40, at + " skipping");
                }
                CountDue(verdicts, truth, what, regular);
            }
        }
    }
    RecordProperty("regular", regular.Report());
    RecordProperty("late", late.Report());
    RecordProperty("skipping", skipping.Report());
    std::printf("regular: %s\nlate: %s\nskipping: %s\n", regular.Report().c_str(), late.Report().c_str(),
                skipping.Report().c_str());
}

// A sensor's noise: its reading flickers by up to `steps` of its steps
// either way, drawn anew for each reading, alternating from one to the
// next, or held for four readings at a time.
enum class Shape { drawn, alternating, held };
const char* const kShapes[] = {"drawn", "alternating", "held"};

int Flicker(Shape shape, int steps, int i, unsigned seed) {
    switch (shape) {
        case Shape::drawn: {
            // splitmix64, as the simulator draws its flicker.
            std::uint64_t z =
                (static_cast<std::uint64_t>(seed) << 32) + static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ULL;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            z ^= z >> 31;
            return static_cast<int>(z % (2 * static_cast<std::uint64_t>(steps) + 1)) - steps;
        }
        case Shape::alternating: return i % 2 ? steps : -steps;
        case Shape::held: return (i / 4) % 2 ? steps : -steps;
    }
    return 0;
}

// One reading moved by a point: none, the reading at 650 ms (in the rest of
// most steps, in the rise of the slowest), or each record's last one (which
// has no reading after it to show it odd).
enum class Glitch { none, at650, last };
const char* const kGlitches[] = {"", ", one reading a point off at 650 ms", ", the last reading a point off"};

// The sensors of 1, 3, 4, 12 and 16 points, their reading steady or
// flickering by 1 to 4 steps in each shape, with or without one reading a
// point off, under steps of 0° to 60° up and down, every duration from 100
// to 1500 ms and from 2.8 to 3 s: the rule rests on what the readings show,
// whatever the step.
TEST_F(ResponseSweep, ANoisyOrGlitchedReadingGivesTheTruthsFiguresOrSaysWhyNot) {
    BoardOneInTable();
    const Step steps[] = {{0, 0}, {1, 3}, {2, -3}, {3, 10}, {0, -10}, {1, 30}, {2, -30}, {3, 60}, {1, -60}};
    Tally all, noiseless, bySensor[5];
    const int sensors[] = {1, 3, 4, 12, 16};
    for (std::size_t k = 0; k < std::size(sensors); ++k) {
        const int q = sensors[k];
        for (const Step& s : steps) {
            const KorDynReponse steady = Record(q, s.masses, From(s.degrees), s.degrees, 3000);
            const Truth truth(steady);
            for (int flicker = 0; flicker <= 4; ++flicker) {
                for (int shape = 0; shape < (flicker ? 3 : 1); ++shape) {
                    for (int glitch = 0; glitch < 3; ++glitch) {
                        const unsigned seed = static_cast<unsigned>(1000 * q + 100 * s.masses + 500 + s.degrees);
                        const std::string what = "sensor of " + std::to_string(q) + " points, ±" +
                                                 std::to_string(flicker) + " steps " + kShapes[shape] +
                                                 kGlitches[glitch] + ", " + std::to_string(s.masses) + " masses, " +
                                                 std::to_string(s.degrees) + "°";
                        KorDynReponse noisy = steady;
                        const int at650 = Kept(steady, 650) - 1;
                        for (int i = 0; i < steady.echantillons(); ++i) {
                            const int off = q * Flicker(static_cast<Shape>(shape), flicker, i, seed) +
                                            (glitch == 1 && i == at650 ? 1 : 0);
                            noisy.setEchantillon(kKorDynPosition, i, truth.x[i] + off);
                        }
                        noisy.setPositionInitiale(X(noisy, 0));
                        const double noise = q * flicker + (glitch ? 1 : 0);
                        Tally& tally = flicker == 0 && glitch == 0 ? noiseless : all;
                        std::vector<std::pair<int, bool>> verdicts;
                        KorDynG = noisy;
                        // Every duration to 1.5 s, and the last 200 ms of
                        // the 3 s record: two runs of durations.
                        std::vector<std::pair<int, bool>> fin;
                        std::vector<int> durations;
                        for (int d = 100; d <= 1500 + kAttenteMs; d += 10) durations.push_back(d);
                        for (int d = 2800; d <= 3000; d += 10) durations.push_back(d);
                        // Kept(noisy, d), counted on as the durations grow.
                        int n = 1;
                        for (int d : durations) {
                            while (n < static_cast<int>(truth.t.size()) && truth.t[n - 1] < d) ++n;
                            Close(KorDynG, n);
                            const int last = X(KorDynG, n - 1);
                            if (glitch == 2) KorDynG.setEchantillon(kKorDynPosition, n - 1, last + 1);
                            const KorDynMesureEchelon m = KorDynMesurerEchelon();
                            KorDynG.setEchantillon(kKorDynPosition, n - 1, last);
                            (d < 2800 ? verdicts : fin).emplace_back(d, m.etablie);
                            if (d > 1500 && d < 2800) continue;
                            const std::string at = what + " over " + std::to_string(d) + " ms";
                            tally.Compare(m, n, truth, noise, q, 10, at);
                            bySensor[k].Compare(m, n, truth, noise, q, 10, at);
                        }
                        CountDue(verdicts, truth, what, tally);
                        CountDue(fin, truth, what, tally);
                    }
                }
            }
        }
        const std::string name = "sensor of " + std::to_string(q) + " points";
        RecordProperty(name, bySensor[k].Report());
        std::printf("%s: %s\n", name.c_str(), bySensor[k].Report().c_str());
    }
    RecordProperty("steady", noiseless.Report());
    RecordProperty("noisy", all.Report());
    std::printf("steady: %s\nwith a noise: %s\n", noiseless.Report().c_str(), all.Report().c_str());
}

// An exercise's record lasts what the exercise sets. For every step its
// pages make (exercise 1's 60° at KP 100, exercise 2's 30°, 45° and 60° at
// KP 150, from 0°; exercise 3's 30° at KP 50, 100, 150 and 200, from 20°,
// above its lower soft limit of -0.5°, which the arm sags past at KP 50
// when held at 0°), with 0 to 3 masses in either plane, read by the 10-bit
// or the 12-bit sensor, the record gives its figures, their final value
// within two of the sensor's steps, or a tenth of the 5 % band, of the same
// step's level over 4 s (a creep too slow to move a figure may go on);
// only at KP 50, where the arm may creep on for seconds, may it instead
// give the exercise's message, which tells what can be done, and then only
// when the reading changed in the record's last 200 ms.
struct Experience {
    const char* name;
    void (*settings)();
    int kp;
    double from, degrees;
};
const Experience kExperiences[] = {
    {"exercise 1", InitParamTP1, 100, 0, 60},  {"exercise 2", InitParamTP2, 150, 0, 30},
    {"exercise 2", InitParamTP2, 150, 0, 45},  {"exercise 2", InitParamTP2, 150, 0, 60},
    {"exercise 3", InitParamTP3, 50, 20, 30},  {"exercise 3", InitParamTP3, 100, 20, 30},
    {"exercise 3", InitParamTP3, 150, 20, 30}, {"exercise 3", InitParamTP3, 200, 20, 30},
};
constexpr int kKpLent = 50;

TEST_F(ResponseSweep, EveryExerciseRecordsLongEnoughForItsStepsOrTellsWhatCanBeDone) {
    BoardOneInTable();
    int records = 0, messages = 0;
    double worstFinal = 0;
    for (const Experience& e : kExperiences) {
        for (int masses = 0; masses <= 3; ++masses) {
            for (bool vertical : {true, false}) {
                for (bool tenBits : {true, false}) {
                    const std::string what = std::string(e.name) + ", KP " + std::to_string(e.kp) + ", " +
                                             std::to_string(e.degrees) + "°, " + std::to_string(masses) +
                                             " masses, " + (vertical ? "vertical" : "horizontal") +
                                             (tenBits ? ", 10 bits" : ", 12 bits");
                    SCOPED_TRACE(what);
                    auto record = [&](bool longer) {
                        auto settings = [&] {
                            e.settings();
                            KorG.carte(1).setKp(e.kp);
                            if (longer) KorDynG.setDuree(4000);
                        };
                        return Record(tenBits ? 4 : 1, masses, e.from, e.degrees, 0, tenBits, 0, 1, settings, vertical);
                    };
                    const KorDynReponse r = record(false), longue = record(true);
                    ++records;
                    const Truth truth(longue);
                    const int step = tenBits ? 4 : 1, end = r.temps(r.echantillons() - 1);
                    bool held = true;
                    for (int i = 0; i < r.echantillons(); ++i) {
                        if (r.temps(i) >= end - kKorDynReposMinMs)
                            held = held && X(r, i) == X(r, r.echantillons() - 1);
                    }
                    KorDynG = r;
                    KorDynDureeFixeeG = true;
                    KorDynAnalyserEchelon();
                    KorDynDureeFixeeG = false;
                    const std::string text = rte::Cp1252ToUtf8(KorDynG.analyse());
                    const KorDynMesureEchelon m = Measure(r);
                    if (m.etat == KorDynEtat::kRepos) {
                        const double dFinal = std::fabs(static_cast<double>(m.finale) - truth.level);
                        worstFinal = std::max(worstFinal, dFinal);
                        EXPECT_LE(dFinal, std::max(2.0 * step, std::fabs(truth.move) / 20 / 10) + 0.5);
                        continue;
                    }
                    ++messages;
                    EXPECT_EQ(e.kp, kKpLent);
                    EXPECT_FALSE(held);
                    EXPECT_EQ(text.rfind(std::string(kKorDynNonEtablieTp) + "\n\nEcart de position : ", 0), 0u)
                        << text;
                }
            }
        }
    }
    RecordProperty("records", records);
    RecordProperty("messages", messages);
    std::printf("%d exercise records: %d with figures (the final value %.0f points at most from the level over 4 s), "
                "%d with the exercise's message\n",
                records, records - messages, worstFinal, messages);
}

}  // namespace
}  // namespace response_sweep_test
