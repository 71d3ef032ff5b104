// Response acquisitions on a simulated arm and the engine's fake clock: the
// 10 ms schedule, each excitation, the sample limit, the refusals, and
// the whole road from the acquisition to the last-curve file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/app/exercise1.h"
#include "bench/app/exercise2.h"
#include "bench/app/exercise3.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/response_settings.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/order_layer.h"
#include "bench/link/serial_tap.h"
#include "bench/rte/ui/callbacks.h"
#include "response_fixture.h"

namespace response_acquisition_test {
namespace {

class Acquisition : public ResponseFixture {
protected:
    // The record as the response window leaves it: defaults, axis 1,
    // physical units, the response kind, duration and start offset.
    static void Settings(int kind, int durationMs, int offsetMs = 0, int amplitude = 0) {
        KorDynChargeParam("absent.dyncnf");
        KorDynG.setAxe(1);
        KorDynG.setUnites(0);
        KorDynG.setTypeReponse(kind);
        KorDynG.setDuree(durationMs);
        KorDynG.setDecalage(offsetMs);
        KorDynG.setAmplitudeEchelon(amplitude);
    }
    // Lets the arm settle where it is, the board being asked meanwhile.
    void Settle(double seconds) {
        const double end = Timer() + seconds;
        while (Timer() < end) {
            KorLirePositionAxe(1);
            clock_.Advance(0.005);
        }
    }
    static int Samples() { return KorDynG.nombreEchantillons(); }
    static int Sample(int channel, int i) { return KorDynG.echantillon(channel, i); }
};

TEST_F(Acquisition, AStepIsSampledEvery10msAtTheScheduledInstants) {
    sim::SimBoard& b = Connected(true, 1500);
    Settle(0.5);
    Settings(kKorDynEchelon, 1000, 0, 500);
    const int setPointBefore = b.SetPoint();
    ASSERT_EQ(KorDynAcquerir(), 1);

    const int n = Samples();
    EXPECT_GE(n, 100);
    EXPECT_LE(n, 102);
    for (int i = 0; i < n; ++i) ASSERT_EQ(Sample(kKorDynTemps, i), 10 * i) << i;
    // The step went out right after the first sample.
    EXPECT_EQ(b.SetPoint(), setPointBefore + 500);
    EXPECT_EQ(Sample(kKorDynConsigne, 0), setPointBefore);
    for (int i = 2; i < n; ++i) ASSERT_EQ(Sample(kKorDynConsigne, i), setPointBefore + 500) << i;
    EXPECT_EQ(KorDynG.positionInitiale(), Sample(kKorDynPosition, 0));
    EXPECT_EQ(KorDynG.positionCible(), setPointBefore + 500);
    EXPECT_EQ(KorDynG.positionFinale(), Sample(kKorDynPosition, n - 2));
    EXPECT_EQ(KorDynG.deplacement(), KorDynG.positionFinale() - KorDynG.positionInitiale());
    EXPECT_EQ(KorDynG.depassement(), 0);
    EXPECT_EQ(KorDynG.tempsDepassement(), 0);
    // The arm answered the step: it ends near the new set-point.
    EXPECT_NEAR(KorDynG.positionFinale(), setPointBefore + 500, 30);
    // One reading instant per sample, each at or after its scheduled instant.
    const std::vector<double>& instants = KorDynInstantsLecture();
    ASSERT_EQ(static_cast<int>(instants.size()), n);
    for (int i = 1; i < n; ++i) EXPECT_GE(instants[i] - instants[0], Sample(kKorDynTemps, i) / 1000.0 - 0.001) << i;
    EXPECT_EQ(KorErreurG, 0);
}

TEST_F(Acquisition, AStartOffsetKeepsTheAxisAtRestForItsSamples) {
    sim::SimBoard& b = Connected(true, 1500);
    Settle(0.5);
    Settings(kKorDynEchelon, 600, 200, 300);
    const int before = b.SetPoint();
    ASSERT_EQ(KorDynAcquerir(), 1);
    int atRest = 0;
    for (int i = 0; i < Samples(); ++i) {
        if (Sample(kKorDynConsigne, i) == before) ++atRest;
    }
    // Samples 0 to 19 (0 to 190 ms) are taken before the step; the step's
    // own reading may still show the old set-point.
    EXPECT_GE(atRest, 20);
    EXPECT_LE(atRest, 21);
    for (int i = 0; i < Samples(); ++i) ASSERT_EQ(Sample(kKorDynTemps, i), 10 * i);
    EXPECT_EQ(b.SetPoint(), before + 300);
}

TEST_F(Acquisition, ANegativeStepTargetsTheSetPointMinusItsSize) {
    sim::SimBoard& b = Connected(true, 2000);
    KorPositionDesireeAxe(1, 2000);
    Settle(1.0);
    Settings(kKorDynEchelon, 300, 0, -500);
    ASSERT_EQ(KorDynAcquerir(), 1);
    EXPECT_EQ(b.SetPoint(), 1500);
    EXPECT_EQ(KorDynG.positionCible(), 1500);
    EXPECT_EQ(KorProchainePositionAxe(1), 1500);
}

TEST_F(Acquisition, GenerationOneCommandsAreNegativeWhileThePositionIsAboveTheSetPoint) {
    Connected(true, 2500);
    KorPositionDesireeAxe(1, 2500);
    Settle(1.0);
    Settings(kKorDynEchelon, 400, 0, -800);
    KorDynG.setAffichee(kKorDynCommande, 1);
    ASSERT_EQ(KorDynAcquerir(), 1);
    int negative = 0;
    for (int i = 1; i < Samples(); ++i) {
        const int c = Sample(kKorDynCommande, i);
        if (Sample(kKorDynPosition, i) > Sample(kKorDynConsigne, i)) {
            EXPECT_LE(c, 0) << i;
            if (c < 0) ++negative;
        } else {
            EXPECT_GE(c, 0) << i;
        }
    }
    // Driving down is a negative command for a while.
    EXPECT_GT(negative, 5);
}

TEST_F(Acquisition, CurrentAndMotorSpeedAreConvertedInPhysicalUnitsOnly) {
    Connected(true, 1500);
    Settle(0.5);
    for (int units : {0, 1}) {
        SCOPED_TRACE(units);
        Settings(kKorDynEchelon, 300, 0, units == 0 ? 400 : -400);
        KorDynG.setUnites(units);
        KorDynG.setAffichee(kKorDynCourant, 1);
        KorDynG.setAffichee(kKorDynVoie6, 1);
        ASSERT_EQ(KorDynAcquerir(), 1);
        bool moved = false;
        for (int i = 0; i < Samples(); ++i) {
            const int courant = Sample(kKorDynCourant, i), moteur = Sample(kKorDynVoie6, i);
            if (units == 0) {
                EXPECT_EQ(courant % 50, 0) << i;          // mA in steps of 50
                EXPECT_LT(std::abs(moteur), 1000) << i;   // rad/s
                moved = moved || moteur != 0;
            } else {
                EXPECT_GT(courant, 0) << i;               // raw readings around mid-scale
                EXPECT_LT(courant, 4096) << i;
                EXPECT_GT(moteur, 0) << i;
                EXPECT_LT(moteur, 4096) << i;
                moved = moved || std::abs(moteur - 2077) > 20;
            }
        }
        EXPECT_TRUE(moved);
    }
}

TEST_F(Acquisition, ATrapezoidRecordsItsPlanAndSendsTheBrakingRampOnTime) {
    sim::SimBoard& b = Connected(true, 1000);
    Settle(0.5);
    const int start = b.SetPoint();
    Settings(kKorDynTrapeze, 2000, 0, 800);
    KorDynG.setAffichee(kKorDynVitesseAxe, 1);
    ASSERT_EQ(KorDynAcquerir(), 1);
    const KorDynReponse& r = KorDynG;
    EXPECT_GT(r.tempsAcceleration(), 0.0);
    EXPECT_GT(r.tempsAccelCroisiere(), r.tempsAcceleration());
    EXPECT_GT(r.vitesseCroisiere(), 0.0);
    EXPECT_LE(r.vitesseCroisiere(), KorG.carte(1).vitesseMax() + 1.0);
    // Acceleration, cruise, then the braking ramp: the axis ends at the target.
    EXPECT_EQ(b.RampsReceived(), 3);
    EXPECT_FALSE(b.RampRunning());
    EXPECT_NEAR(b.SetPoint(), start + 800, 2);
    EXPECT_NEAR(r.positionFinale(), start + 800, 30);
    for (int i = 0; i < Samples(); ++i) ASSERT_EQ(Sample(kKorDynTemps, i), 10 * i);
}

TEST_F(Acquisition, AGenerationZeroTrapezoidGoesOutWhole) {
    sim::SimBoard& b = Connected(true, 1000, 0);
    Settle(0.5);
    const int start = b.SetPoint();
    Settings(kKorDynTrapeze, 1500, 0, 600);
    ASSERT_EQ(KorDynAcquerir(), 1);
    // A move this short never cruises: acceleration and braking.
    EXPECT_EQ(b.RampsReceived(), 2);
    EXPECT_NEAR(b.SetPoint(), start + 600, 2);
    EXPECT_GT(KorDynG.tempsAcceleration(), 0.0);
    EXPECT_DOUBLE_EQ(KorDynG.tempsAccelCroisiere(), KorDynG.tempsAcceleration());
}

TEST_F(Acquisition, ASinusoidPlaysItsPeriodsThenStaysAtTheCentre) {
    Connected(true, 2000);
    KorPositionDesireeAxe(1, 2000);
    Settle(1.0);
    Settings(kKorDynSinus, 3000);
    KorDynG.setSinusCentre(2000);
    KorDynG.setSinusAmplitude(400);
    KorDynG.setSinusPeriode(1000);
    KorDynG.setSinusNombrePeriodes(2);
    ASSERT_EQ(KorDynAcquerir(), 1);
    EXPECT_EQ(KorDynG.sinusPeriodesRestantes(), -1);
    // The set-point follows centre + amplitude × sin over two periods...
    int high = 0, low = 0;
    for (int i = 0; i < Samples(); ++i) {
        const int t = Sample(kKorDynTemps, i), c = Sample(kKorDynConsigne, i);
        if (t > 0 && t < 2000) {
            EXPECT_LE(std::abs(c - 2000), 401) << t;
            if (c > 2350) ++high;
            if (c < 1650) ++low;
        } else if (t > 2050) {
            // ...then stays about the centre until the end.
            EXPECT_LE(std::abs(c - 2000), 30) << t;
        }
    }
    EXPECT_GE(high, 2 * 10);   // near each crest for a good part of its period
    EXPECT_GE(low, 2 * 10);

    // The window saves the settings as the sinusoid leaves them: they read
    // back as they are, not as a damaged file.
    KorDynSauveParam("sinus.dyncnf");
    KorDynG = KorDynReponse();
    KorDynChargeParam("sinus.dyncnf");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(std::filesystem::exists("sinus.dyncnf"));
    EXPECT_EQ(KorDynG.sinusNombrePeriodes(), 2);
    EXPECT_EQ(KorDynG.sinusPeriodesRestantes(), -1);
}

TEST_F(Acquisition, TheSampleLimitStopsAt2000AndSaysSo) {
    Connected(true, 1500);
    Settings(kKorDynEchelon, 25000, 0, 100);
    Acknowledge();
    EXPECT_EQ(KorDynAcquerir(), 0);
    EXPECT_EQ(Samples(), 2000);
    EXPECT_EQ(Sample(kKorDynTemps, 1999), 19990);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "ACQUISITION COURBES :");
    EXPECT_EQ(messages[0].text, "Nombre de mesures limites atteintes : 2000, régler votre période et durée.");
}

// Each sample's time is the instant it was read, in whole milliseconds of
// the schedule's origin, the first reading's one millisecond or less before.
void ExpectStampedWhenRead() {
    const std::vector<double>& instants = KorDynInstantsLecture();
    ASSERT_EQ(static_cast<int>(instants.size()), KorDynG.nombreEchantillons());
    for (int i = 1; i < KorDynG.nombreEchantillons(); ++i) {
        const double lu = (instants[i] - instants[1]) * 1000.0 + KorDynG.temps(1);
        ASSERT_NEAR(KorDynG.temps(i), lu, 1.0) << i;
        ASSERT_GT(KorDynG.temps(i), KorDynG.temps(i - 1)) << i;
    }
}

TEST_F(Acquisition, TheScheduleStartsAgainFromTheClockWhenItFallsBehind) {
    Connected(true, 1500);
    Settings(kKorDynEchelon, 1000, 0, 100);
    // Every reading of the clock now takes 3 ms: an exchange outlasts a period.
    clock_.SetStep(0.003);
    ASSERT_EQ(KorDynAcquerir(), 1);
    int restarts = 0;
    for (int i = 1; i < Samples(); ++i) {
        if (Sample(kKorDynTemps, i) - Sample(kKorDynTemps, i - 1) > 12) ++restarts;
    }
    EXPECT_GT(restarts, 0);
    EXPECT_LT(Samples(), 100);
    ExpectStampedWhenRead();
}

// The machine takes the program away for 100 ms while it waits for a
// sample: that sample shows where the arm was when it was read, at the time
// it was read; the instants missed are a gap in the curve.
TEST_F(Acquisition, ALateReadingIsStampedWhenItWasReadNotWhenItWasDue) {
    Connected(true, 1000);
    Settle(0.5);
    Settings(kKorDynTrapeze, 1000, 0, 1500);
    double saut = 0;
    KorDynSuivreAcquisition(
        [&](int elapsedMs, int) {
            if (saut == 0 && elapsedMs >= 300) {
                saut = Timer();
                clock_.Advance(0.1);
            }
        },
        nullptr);
    ASSERT_EQ(KorDynAcquerir(), 1);
    ASSERT_GT(saut, 0);
    ExpectStampedWhenRead();
    // The gap is there, once, and no two samples repeat a reading of a moving arm.
    int trous = 0;
    for (int i = 1; i < Samples(); ++i) {
        const int dt = Sample(kKorDynTemps, i) - Sample(kKorDynTemps, i - 1);
        if (dt >= 100) ++trous;
        const int vitesse = KorDynVitesseAxe(i);
        ASSERT_LT(std::abs(vitesse), 2 * KorG.carte(1).vitesseMax()) << i;
    }
    EXPECT_EQ(trous, 1);
}

// How far the fixture's fake clock moves at each reading.
constexpr double kClockStep = 0.0001;

// Serial ports that keep the program waiting once inside the exchange of
// a chosen reading, before the board takes the order or after, and note
// the instant the board took each reading ("B") on the engine's clock.
class ReadingsWatch : public testsupport::SerialTap {
public:
    ReadingsWatch(rte::SerialProvider& inner, rte::FakeClock& clock) : SerialTap(inner), clock_(clock) {}
    // The next reading reaches the board `seconds` late, or (`answer`) its
    // answer reaches the program that late.
    void DelayNextReading(double seconds, bool answer = false) {
        delay_ = seconds;
        answer_ = answer;
    }
    std::vector<double> taken;
    // How long every exchange lasts from its order to its answer.
    double exchange = 0;

protected:
    int Write(rte::SerialDevice& inner, const std::uint8_t* data, int count) override {
        for (int k = 0; k < count; ++k) {
            // Parameter bytes are no orders, whatever their value.
            if (parameters_ > 0) {
                --parameters_;
                continue;
            }
            parameters_ = std::max(0, sim::OrderParamCount(data[k], KorG.generation()));
            exchangeDue_ = exchange > 0;
            if (data[k] != 'B') continue;
            if (answer_) {
                answerDue_ = delay_ > 0;
            } else {
                clock_.Advance(delay_);
                delay_ = 0;
            }
            taken.push_back(clock_.Peek());
        }
        return inner.Write(data, count);
    }
    // The answer of the reading the board took read that late.
    int Read(rte::SerialDevice& inner, std::uint8_t* data, int max, double wait) override {
        if (exchangeDue_) {
            clock_.Advance(exchange);
            exchangeDue_ = false;
        }
        if (answerDue_) {
            clock_.Advance(delay_);
            delay_ = 0;
            answer_ = answerDue_ = false;
        }
        return inner.Read(data, max, wait);
    }

private:
    rte::FakeClock& clock_;
    double delay_ = 0;
    bool answer_ = false, answerDue_ = false, exchangeDue_ = false;
    int parameters_ = 0;
};

// Several channels a sample, each read in an exchange half a period long
// (about what the link's speed gives): the sample is dated when its first
// order reached the board, not when a later one of its exchanges did.
TEST_F(Acquisition, ASampleOfSeveralChannelsIsDatedByItsFirstOrder) {
    struct Case {
        const char* what;
        int generation;
        std::vector<int> channels;
    };
    const Case cases[] = {
        {"position and current, generation 0", 0, {kKorDynPosition, kKorDynCourant}},
        {"position, current and motor speed, generation 1", 1, {kKorDynPosition, kKorDynCourant, kKorDynVoie6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ReadingsWatch watch(sim_, clock_);
        rte::SetSerialProvider(&watch);
        Connected(true, 1000, c.generation);
        Settle(0.3);
        Settings(kKorDynEchelon, 300, 0, 400);
        KorDynG.setAffichee(kKorDynConsigne, 0);
        for (int channel : c.channels) KorDynG.setAffichee(channel, 1);
        watch.taken.clear();
        watch.exchange = 0.005;
        // The engine's clock counts from the fixture's start.
        const double origin = clock_.Peek() - Timer();
        ASSERT_EQ(KorDynAcquerir(), 1);
        watch.exchange = 0;
        const int n = Samples();
        ASSERT_GT(n, 10);
        ASSERT_EQ(static_cast<int>(watch.taken.size()), n);
        const std::vector<double>& instants = KorDynInstantsLecture();
        ASSERT_EQ(static_cast<int>(instants.size()), n);
        // The second sample is due a period after the first was done, and
        // its first order goes out then.
        EXPECT_NEAR(Sample(kKorDynTemps, 1), 10, 1);
        for (int i = 0; i < n; ++i) {
            ASSERT_NEAR(instants[i], watch.taken[i] - origin, 0.001) << i;
            if (i == 0) continue;
            const double taken = (watch.taken[i] - watch.taken[1]) * 1000.0 + Sample(kKorDynTemps, 1);
            ASSERT_NEAR(Sample(kKorDynTemps, i), taken, 1.0) << i;
        }
        rte::SetSerialProvider(&sim_);
    }
}

// The machine keeps the program away for 1, 1.5 or 3 periods while the arm
// cruises, either in the wait for a reading or inside the reading itself,
// before the board takes it or after: each sample still carries the instant
// its reading was taken, no two share one, none follows another within half a
// period, and the speed is the arm's over the real interval between them.
TEST_F(Acquisition, ReadingsMadeLateKeepTheirOwnInstantsAndTheArmsSpeed) {
    enum Where { kWait, kOrder, kAnswer };
    struct Case {
        const char* where;
        double periods;
        Where at;
        int gaps;  // intervals past 12 ms
    };
    // An answer kept 0.6 of a period is read before the next is due: no gap.
    const Case cases[] = {{"the wait", 1.0, kWait, 1},       {"the wait", 1.5, kWait, 1},
                          {"the wait", 3.0, kWait, 1},       {"the order", 1.0, kOrder, 1},
                          {"the order", 1.5, kOrder, 1},     {"the order", 3.0, kOrder, 1},
                          {"the answer", 0.6, kAnswer, 0},   {"the answer", 1.5, kAnswer, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + ", " + std::to_string(c.periods) + " periods");
        TearDown();
        SetUp();
        ReadingsWatch watch(sim_, clock_);
        rte::SetSerialProvider(&watch);
        sim::SimBoard& b = Connected(true, 1000);
        Settle(0.5);
        Settings(kKorDynTrapeze, 1200, 0, KorPasEnPts(1, 60.0));
        const double late = c.periods * 0.010;
        bool stalled = false;
        KorDynSuivreAcquisition(
            [&](int elapsedMs, int) {
                if (stalled) return;
                stalled = true;
                if (c.at != kWait) {
                    watch.DelayNextReading(late, c.at == kAnswer);
                } else {
                    // Into the millisecond the next reading is due, and as
                    // late again: the acquisition's "now" was the clock's
                    // reading before this one, cut to the millisecond.
                    const double now = Timer();
                    const double toldMs = std::trunc(1000.0 * (now - kClockStep));
                    const int dueMs = (elapsedMs + 6 + 9) / 10 * 10;
                    clock_.Advance((toldMs + dueMs - elapsedMs) / 1000.0 + late + kClockStep / 2 - now);
                }
            },
            nullptr);
        watch.taken.clear();
        ASSERT_EQ(KorDynAcquerir(), 1);
        KorDynSuivreAcquisition(nullptr, nullptr);
        ASSERT_TRUE(stalled);
        const int n = Samples();
        ASSERT_EQ(static_cast<int>(watch.taken.size()), n);
        EXPECT_GT(b.RampsReceived(), 0);
        int gaps = 0;
        for (int i = 1; i < n; ++i) {
            const int dt = Sample(kKorDynTemps, i) - Sample(kKorDynTemps, i - 1);
            ASSERT_GE(dt, 5) << i;
            if (dt > 12) ++gaps;
            // The reading's own instant, to the millisecond the record keeps.
            const double taken = (watch.taken[i] - watch.taken[1]) * 1000.0 + Sample(kKorDynTemps, 1);
            ASSERT_NEAR(Sample(kKorDynTemps, i), taken, 1.0) << i;
            // The speed over the interval the board really had between its readings.
            const double moved = Sample(kKorDynPosition, i) - Sample(kKorDynPosition, i - 1);
            const double real = watch.taken[i] - watch.taken[i - 1];
            const double fast = moved / (real - 0.0011), slow = moved / (real + 0.0011);
            const int speed = KorDynVitesseAxe(i);
            ASSERT_GE(speed, std::min(fast, slow) - 1) << i << ": " << moved << " pts in " << real * 1000 << " ms";
            ASSERT_LE(speed, std::max(fast, slow) + 1) << i << ": " << moved << " pts in " << real * 1000 << " ms";
        }
        EXPECT_EQ(gaps, c.gaps);
        rte::SetSerialProvider(&sim_);
    }
}

TEST_F(Acquisition, ASingleSampleIsItsOwnFinalPosition) {
    Connected(true, 1500);
    Settings(kKorDynEchelon, 0, 0, 100);
    KorDynG.setEchantillon(kKorDynPosition, 1999, 777);   // what index -1 would have hit
    ASSERT_EQ(KorDynAcquerir(), 1);
    EXPECT_EQ(Samples(), 1);
    EXPECT_EQ(KorDynG.positionFinale(), Sample(kKorDynPosition, 0));
    EXPECT_EQ(KorDynG.deplacement(), 0);
}

TEST_F(Acquisition, AnAxisInOpenLoopIsRefusedAndTheRecordUntouched) {
    Connected(false, 1500);
    Settings(kKorDynEchelon, 500, 0, 0);
    const KorDynReponse before = KorDynG;
    Acknowledge();
    KorDynDeclenche(0, 300, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, " DEFAUT : ");
    EXPECT_EQ(messages[0].text, "KORDAX n'est pas asservi !!!; reglez les parametres. ");
    EXPECT_TRUE(KorDynG.octets == before.octets);
    EXPECT_TRUE(Wire(2).empty());
}

TEST_F(Acquisition, ASinusoidWithoutAPositivePeriodIsRefused) {
    Connected(true, 1500);
    for (int period : {0, -250}) {
        SCOPED_TRACE(period);
        messages.clear();
        Settings(kKorDynSinus, 500);
        KorDynG.setSinusPeriode(period);
        const KorDynReponse before = KorDynG;
        Acknowledge();
        KorDynDeclenche(0, 0, 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, " DEFAUT : ");
        EXPECT_NE(messages[0].text.find("période"), std::string::npos) << messages[0].text;
        EXPECT_TRUE(KorDynG.octets == before.octets);
    }
    EXPECT_TRUE(Wire(2).empty());
    // The generator itself never turns such a period into a position.
    KorDynG.setSinusPeriodesRestantes(3);
    KorDynG.setSinusPeriode(0);
    KorDynGenererSinus();
    KorDynG.setSinusPeriode(-5);
    KorDynGenererSinus();
    EXPECT_TRUE(Wire(2).empty());
}

TEST_F(Acquisition, TheWholeRoadTitlesShowsAndKeepsTheLastCurve) {
    sim::SimBoard& b = Connected(true, 1500);
    Settle(0.5);
    Settings(kKorDynEchelon, 1200, 0, 0);
    KorDynG.setCharge(2);
    KorDynG.setPlan(0);
    const int step = KorPasEnPts(1, 20.0);
    std::string title, waitMessage;
    bool dimmedMeanwhile = false;
    const int parent = NewPanel(0, "parent", 0, 0, 100, 100);
    DisplayPanel(parent);
    OnTheGraph([&](int g) {
        GetPanelAttribute(g, ATTR_TITLE, &title);
        int dimmed = 0;
        GetPanelAttribute(parent, ATTR_DIMMED, &dimmed);
        dimmedMeanwhile = dimmed == 1;
    });
    KorDynDeclenche(parent, step, 1);
    EXPECT_EQ(U(title), " Echelon de position de  20.0°, avec KP = 150, KI = 0 et KD = 0, plan vertical et 2 masses (1300g).");
    EXPECT_EQ(KorDynG.titre(), title);
    EXPECT_TRUE(dimmedMeanwhile);
    int dimmed = -1;
    GetPanelAttribute(parent, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    EXPECT_EQ(GetWaitCursorState(), 0);
    // The wait panel told how far the recording had gone, and is gone.
    EXPECT_EQ(U(GenWaitMessage()), "Acquisition en cours : 1.0 s sur 1.2 s");
    // Its bar as far along as the time it told.
    EXPECT_NEAR(GenWaitFraction(), 1.0 / 1.2, 0.05);
    EXPECT_EQ(GenWaitPanneau(), -1);
    EXPECT_EQ(KorDynG.amplitudeEchelon(), step);
    EXPECT_EQ(b.SetPoint(), KorDynG.positionCible());
    // The last curve and its table, in the folder the bench names "Razira".
    const auto last = ReadFile("RazIra/CbDyn.tmp");
    ASSERT_EQ(last.size(), 65168u);
    EXPECT_TRUE(std::equal(last.begin(), last.end(), KorDynG.octets.begin()));
    EXPECT_TRUE(std::filesystem::exists("RazIra/CbDyn.Txt"));
}

TEST_F(Acquisition, AFailedAcquisitionOpensNoGraphAndKeepsNoCurve) {
    Connected(true, 1500);
    Settings(kKorDynEchelon, 25000, 0, 100);
    Acknowledge();
    KorDynDeclenche(0, 100, 1);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Samples(), 2000);
    EXPECT_EQ(KorDynG.titre(), "");
    EXPECT_FALSE(std::filesystem::exists("RazIra/CbDyn.tmp"));
    EXPECT_EQ(GenWaitPanneau(), -1);
}

TEST_F(Acquisition, ALinkThatDiesKeepsOnlyTheSamplesReadBeforeIt) {
    // The simulator killed half a second in: the samples stop at the last
    // one read, and none holds a value decoded from an older answer.
    sim::SimBoard& b = Connected(true, 1500);
    Settle(0.5);
    Settings(kKorDynEchelon, 2000, 0, 300);
    KorDynG.setAffichee(kKorDynCourant, 1);
    KorDynG.setAffichee(kKorDynVoie6, 1);
    const int setPointBefore = b.SetPoint();
    bool killed = false;
    int killedAtMs = 0;
    KorDynSuivreAcquisition(
        [&](int elapsedMs, int) {
            if (killed) return;
            sim_.Unplug(2);
            killed = true;
            killedAtMs = elapsedMs;
        },
        nullptr);
    EXPECT_EQ(KorDynAcquerir(), 0);
    KorDynSuivreAcquisition(nullptr, nullptr);
    ASSERT_TRUE(killed);
    const int n = Samples();
    EXPECT_GE(n, 40);
    EXPECT_LT(n, 60);
    EXPECT_EQ(static_cast<int>(KorDynInstantsLecture().size()), n);
    // Each sample kept was read before the link died.
    ASSERT_GT(n, 0);
    EXPECT_LT(Sample(kKorDynTemps, n - 1), killedAtMs);
    for (int i = 0; i < n; ++i) {
        const int consigne = Sample(kKorDynConsigne, i);
        EXPECT_TRUE(consigne == setPointBefore || consigne == setPointBefore + 300) << i << ": " << consigne;
        EXPECT_NEAR(Sample(kKorDynPosition, i), setPointBefore + 150, 250) << i;
        EXPECT_EQ(Sample(kKorDynCourant, i) % 50, 0) << i;
        EXPECT_LT(std::abs(Sample(kKorDynCourant, i)), 6000) << i;
    }
    EXPECT_NE(KorErreurG, 0);
}

// Every way to start an acquisition: the response window's three kinds,
// the arm test panel's step in points, and the exercises' F1 on the
// pages that acquire (tp1 to tp3: their windows).
struct Path {
    const char* what;
    std::function<void()> start;
};

std::vector<Path> LostBoardPaths(int tp1, int tp2, int tp3) {
    // Where the arm is planned: the pages' placing finds it there already.
    auto planned = [](double degrees) { ProchainDepartG[1] = KorPosEnPts(1, degrees); };
    auto kind = [](int k, int units = 0) {
        KorDynG.setTypeReponse(k);
        KorDynG.setUnites(units);
    };
    return {
        {"response window, step", [=] { kind(kKorDynEchelon); KorDynDeclenche(0, 300, 1); }},
        {"response window, trapezoid", [=] { kind(kKorDynTrapeze); KorDynDeclenche(0, 300, 1); }},
        {"response window, sinusoid", [=] { kind(kKorDynSinus); KorDynDeclenche(0, 0, 0); }},
        {"arm test panel, step in points", [=] { kind(kKorDynEchelon, 1); KorDynDeclenche(0, 300, 1); }},
        {"exercise 1, F1 on page 15",
         [=] {
             planned(10.0);
             NumPageG = 15;
             FTp1KdxBpF1(tp1, kdx_tp1::kF1, EVENT_COMMIT, nullptr, 0, 0);
         }},
        {"exercise 1, F1 on page 16",
         [=] {
             NumPageG = 16;
             FTp1KdxBpF1(tp1, kdx_tp1::kF1, EVENT_COMMIT, nullptr, 0, 0);
         }},
        {"exercise 2, F1 on page 3",
         [=] {
             planned(0.0);
             NumPageG = 3;
             FTp2KdxBpF1(tp2, kdx_tp2::kF1, EVENT_COMMIT, nullptr, 0, 0);
         }},
        {"exercise 2, F1 on page 16",
         [=] {
             EchelonTp2Page16G = 60;
             NumPageG = 16;
             FTp2KdxBpF1(tp2, kdx_tp2::kF1, EVENT_COMMIT, nullptr, 0, 0);
         }},
        {"exercise 3, F1",
         [=] {
             planned(0.0);
             NumPageG = 5;
             SetCtrlVal(tp3, kdx_tp3::kNumeroPage, 5);
             FTp3KdxBpF1(tp3, kdx_tp3::kF1, EVENT_COMMIT, nullptr, 0, 0);
         }},
    };
}

// Every way to start an acquisition, once the arm's link was lost and told:
// none reads, draws, analyses or keeps anything. The last curve (record and
// file) stays the one measured before, nothing goes on the wire, and the
// refusal says the board is absent, in the link's words.
TEST_F(Acquisition, NoPathStartsAnAcquisitionOnALostBoard) {
    Connected(true, 1500);
    Settings(kKorDynEchelon, 300, 0, 0);
    OnTheGraph([](int) {});
    KorDynDeclenche(0, 200, 1);
    ASSERT_GT(Samples(), 20);
    sim_.Unplug(2);
    KorLirePositionAxe(1);
    Acknowledge();
    Acknowledge();
    ASSERT_EQ(KorBrasGereErreur(), 1);
    ASSERT_FALSE(KorCartePresente(1));
    const KorDynReponse measured = KorDynG;
    const auto lastCurve = ReadFile("RazIra/CbDyn.tmp");
    ASSERT_FALSE(lastCurve.empty());

    // The exercises' windows, as their F1 buttons find them.
    using Rappel = int (*)(int, int, int, void*, int, int);
    const std::pair<const char*, Rappel> rappels[] = {
        {"FTp1KdxAfficheCourbes", FTp1KdxAfficheCourbes}, {"FTp1KdxBpAsservir", FTp1KdxBpAsservir},
        {"FTp1KdxBpF1", FTp1KdxBpF1},                     {"FTp1KdxDessinerSchema", FTp1KdxDessinerSchema},
        {"FTp1KdxEnvoyerPos", FTp1KdxEnvoyerPos},         {"FTp2KdxAfficheCourbes", FTp2KdxAfficheCourbes},
        {"FTp2KdxArreterOscillations", FTp2KdxArreterOscillations},
        {"FTp2KdxBpF1", FTp2KdxBpF1},                     {"FTp3KdxAfficheCourbes", FTp3KdxAfficheCourbes},
        {"FTp3KdxBpF1", FTp3KdxBpF1},                     {"FTp3KdxBpKD", FTp3KdxBpKD},
        {"FTp3KdxBpKI", FTp3KdxBpKI},                     {"FTp3KdxBpKP", FTp3KdxBpKP},
        {"FTp3KdxBpPID", FTp3KdxBpPID}};
    for (const auto& [name, rappel] : rappels) rte::ui::RegisterCallback(name, rappel);
    const int tp1 = LoadPanel(0, "FKdxTps.uir", kdx_tp1::kPanneau);
    const int tp2 = LoadPanel(0, "FKdxTps.uir", kdx_tp2::kPanneau);
    const int tp3 = LoadPanel(0, "FKdxTps.uir", kdx_tp3::kPanneau);
    ASSERT_GT(tp1, 0);
    ASSERT_GT(tp2, 0);
    ASSERT_GT(tp3, 0);
    for (const Path& path : LostBoardPaths(tp1, tp2, tp3)) {
        SCOPED_TRACE(path.what);
        messages.clear();
        sim_.ClearWire();
        Acknowledge();
        path.start();
        ASSERT_TRUE(user->ScriptDone());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, " DEFAUT : ");
        EXPECT_EQ(messages[0].text, " La carte KORDAX est considerée comme absente.");
        EXPECT_EQ(Samples(), measured.nombreEchantillons());
        EXPECT_EQ(KorDynG.titre(), measured.titre());
        for (int i = 0; i < Samples(); ++i) {
            ASSERT_EQ(Sample(kKorDynTemps, i), measured.echantillon(kKorDynTemps, i)) << i;
            ASSERT_EQ(Sample(kKorDynPosition, i), measured.echantillon(kKorDynPosition, i)) << i;
        }
        EXPECT_EQ(KorDynG.amplitudeEchelon(), measured.amplitudeEchelon());
        EXPECT_EQ(ReadFile("RazIra/CbDyn.tmp"), lastCurve);
        EXPECT_TRUE(Wire(2).empty());
        EXPECT_EQ(Graph(), 0);
    }
    NumPageG = 0;
    for (int p : {tp1, tp2, tp3}) DiscardPanel(p);
}

TEST_F(Acquisition, TheTitlesOfEachKindAndUnit) {
    BoardOneInTable();
    KorCarte c = KorG.carte(1);
    c.setKp(120);
    c.setKi(3);
    c.setKd(40);
    KorDynReponse& r = KorDynG;
    r.setAxe(1);
    r.setAmplitudeEchelon(KorPasEnPts(1, -30.0));
    r.setSinusCentre(KorPosEnPts(1, 45.0));
    r.setPlan(1);
    r.setCharge(1);
    struct Case {
        int kind, units;
        const char* title;
    };
    const Case cases[] = {
        {kKorDynEchelon, 0, " Echelon de position de -30.0°, avec KP = 120, KI = 3 et KD = 40, plan horizontal et 1 masses (650g)."},
        {kKorDynTrapeze, 0, " Trapèze de vitesse de -30.0°, avec KP = 120, KI = 3 et KD = 40, plan horizontal et 1 masses (650g)."},
        {kKorDynSinus, 0, " Commande sinuosidale position  45.0°, avec KP = 120, KI = 3 et KD = 40, plan horizontal et 1 masses (650g)."},
        {kKorDynEchelon, 1, "KORDAX :  Echelon de position de -1293 pts, avec KP = 120, KI = 3 et KD = 40."},
        {kKorDynSinus, 1, "KORDAX :  Commande sinuosidale position 1940 pts, avec KP = 120, KI = 3 et KD = 40."},
    };
    for (const Case& k : cases) {
        r.setTypeReponse(k.kind);
        r.setUnites(k.units);
        EXPECT_EQ(U(KorDynComposerTitre()), k.title);
    }
    // Loads and planes outside their tables leave their texts empty.
    r.setUnites(0);
    r.setTypeReponse(kKorDynEchelon);
    r.setPlan(7);
    r.setCharge(-1);
    EXPECT_EQ(U(KorDynComposerTitre()), " Echelon de position de -30.0°, avec KP = 120, KI = 3 et KD = 40,  et .");
}

TEST_F(Acquisition, CurrentAndMotorSpeedConversions) {
    const std::pair<int, int> courant[] = {{2050, 0}, {2100, 100}, {2200, 350}, {1950, -200}, {2073, 50}, {2061, 0}};
    for (const auto& [raw, mA] : courant) EXPECT_EQ(KordaxCourantEnMA(raw), mA) << raw;
    const std::pair<int, int> vitesse[] = {{2077, 0}, {2277, 31}, {1877, -31}, {2080, 0}, {2081, 1}};
    for (const auto& [raw, radS] : vitesse) EXPECT_EQ(KorDynVitesseMoteur(raw), radS) << raw;
}

}  // namespace
}  // namespace response_acquisition_test
