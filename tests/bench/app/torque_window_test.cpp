// The torque window on the simulated arm, in front of a scripted user: the
// dedicated board settings and the table put back, the sweep and its point
// counts, a board error, the current readings, the torques against the
// simulator's own, the files, the cursor and the settings callback.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/app/borrowed_settings.h"
#include "bench/app/program_start.h"
#include "bench/app/torque_measurement.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/dialog_fixture.h"
#include "bench/link/hover.h"
#include "bench/link/order_layer.h"
#include "bench/link/units.h"
#include "bench/link/serial_tap.h"
#include "bench/rte/cp1252.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace torque_window_test {

namespace {

namespace uisim = rte::ui::sim;
using namespace kdx_couple;

struct Point {
    double x = 0;
    double y = 0;
};

class Torque : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        user->SetWatchdog(400000, 60.0);
        KdxRazMesureCouple();
        GenSurvolReinitialiser();
        KdxTitreG = "KORDAX - couple";
        std::filesystem::create_directory("RazIra");
    }
    void TearDown() override {
        KdxRazMesureCouple();
        DialogFixture::TearDown();
    }

    // Board 1 on COM2 with the bench's default settings and its sensor
    // calibrated on the simulated arm (0° where the arm is level), loaded and
    // powered; the arm carries `masses` and starts at `armDegrees`.
    sim::SimBoard& Connected(int masses = 0, bool closedLoop = true, double armDegrees = 30.0) {
        sim::SimBoard* b = Board(1, 2);
        b->Arm().SetLoad(masses);
        b->Arm().SetAngleDegrees(armDegrees);
        ServoSettings(1);
        KorCarte c = KorG.carte(1);
        c.setNom("KORDAX");
        CalibrateOnArm(1, *b);
        c.setAsservi(closedLoop ? 1 : 0);
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        sim_.ClearWire();
        return *b;
    }

    static int Window() { return uisim::FindPanel("FKdx.uir", kPanneau); }
    static int Dialog() { return uisim::FindPanel("FKdx.uir", kPanneauReglages); }

    // A step on the window once it shows and is not dimmed.
    void OnTheWindow(const std::string& what, std::function<void(int w)> look) {
        user->Do(what, [look] {
            const int w = Window();
            int dimmed = 1;
            if (!w || !uisim::PanelShown(w) || GetPanelAttribute(w, ATTR_DIMMED, &dimmed) < 0 || dimmed) return false;
            look(w);
            return true;
        });
    }

    // The settings dialog filled in and the sweep started.
    void Measure(double step, int massGrams = 0, int distanceMm = 220, int noTheory = 0) {
        user->Press("FKdx.uir", kPanneau, kMesurer);
        user->Enter("FKdx.uir", kPanneauReglages, kReglagesPas, step);
        user->Enter("FKdx.uir", kPanneauReglages, kReglagesChargeA, massGrams);
        user->Enter("FKdx.uir", kPanneauReglages, kReglagesChargeB, distanceMm);
        user->Enter("FKdx.uir", kPanneauReglages, kReglagesSansTheorique, noTheory);
        user->Press("FKdx.uir", kPanneauReglages, kReglagesLancer);
    }
    void Close() { user->Press("FKdx.uir", kPanneau, kFermer); }
    // The lost link told (its error acknowledged, the message that every
    // board is absent on the screen): `look` sees the window as it is then,
    // before it closes; the message is then acknowledged.
    void WhileTheLossIsTold(std::function<void(int w)> look) {
        Acknowledge();
        user->Do("the loss told", [look] {
            const int d = uisim::FindPanel("FenGen.uir", 3);
            if (!d || !uisim::PanelShown(d) || !Window()) return false;
            look(Window());
            return true;
        });
        Acknowledge();
    }

    // The live plots of the torque graph: handle -> colour.
    static std::map<int, int> Plots(int w) {
        std::map<int, int> plots;
        for (int h = 1; h < 1000; ++h) {
            int colour = 0;
            if (GetPlotAttribute(w, kGraphe, h, ATTR_TRACE_COLOR, &colour) == 0) plots[h] = colour;
        }
        return plots;
    }
    // The points of a plot, read back through the graph's cursor.
    static std::vector<Point> Points(int w, int plot) {
        std::vector<Point> points;
        for (int i = 0; SetGraphCursorIndex(w, kGraphe, 1, plot, i) == 0; ++i) {
            Point p;
            GetGraphCursor(w, kGraphe, 1, &p.x, &p.y);
            points.push_back(p);
        }
        return points;
    }

    static const KdxImageMesureCouple& M() { return KdxMesureCouple; }
    static int Count() { return M().nombrePoints(); }
};

// ---- Opening and leaving ------------------------------------------------------------------

TEST_F(Torque, OpeningResetsTheRecordAndRunsTheBoardOnItsOwnSettingsUntilTheTableComesBackWhole) {
    sim::SimBoard& b = Connected();
    KdxImageMesureCouple& m = KdxMesureCouple;
    m.setNombrePoints(12);
    m.setChargeA(650);
    m.setChargeB(100);
    m.setSansTheorique(1);
    m.setPas(2.0);
    m.setCouleurMesure(0x123456);
    m.setReserve(0x5A5A5A5A);
    // A table with something in every board record, so that any byte lost shows.
    KorG.carte(3).setKp(77);
    KorG.carte(1).setKv(9);
    KorG.carte(1).setReserve124(-5);
    const KorConfCartes before = KorG;
    const int ppr = KorG.carte(1).ptsParRadian();

    OnTheWindow("look at the opened window", [&](int w) {
        std::string title;
        GetPanelAttribute(w, ATTR_TITLE, &title);
        EXPECT_EQ(title, "KORDAX - couple");
        EXPECT_EQ(m.nombrePoints(), 0);
        EXPECT_EQ(m.sansTheorique(), 0);
        EXPECT_EQ(m.chargeA(), 0);
        EXPECT_EQ(m.chargeB(), 220);
        EXPECT_EQ(m.pas(), 5.0);
        EXPECT_EQ(m.couleurMesure(), 0x123456);  // the colours stay
        EXPECT_EQ(m.reserve(), 0x5A5A5A5A);
        for (int id : {kCharger, kSauver, kMesurer, kImprimer, kDocument})
            EXPECT_EQ(Attr(w, id, ATTR_LABEL_VISIBLE), 0) << id;
        EXPECT_EQ(Attr(w, kMesurer, ATTR_DIMMED), 0);
        EXPECT_EQ(Attr(w, kSauver, ATTR_DIMMED), 1);
        // The window's settings as the record has them once opened.
        EXPECT_EQ(Val(w, kChargeA), 0);
        EXPECT_EQ(Val(w, kChargeB), 220);
        EXPECT_EQ(Val(w, kSansTheorique), 0);

        KorCarteLue c = KorG.carte(1);
        EXPECT_EQ(c.kp(), 100);
        EXPECT_EQ(c.ki(), 0);
        EXPECT_EQ(c.kd(), 0);
        EXPECT_EQ(c.kv(), 0);
        EXPECT_EQ(c.vitesseMax(), static_cast<int>(0.5 * ppr));
        EXPECT_EQ(c.accelMax(), static_cast<int>(7.7 * ppr));
        EXPECT_EQ(c.tolerance16(), KorPasEnPts(1, 10.0));
        EXPECT_EQ(c.tolerance8(), KorPasEnPts(1, 10.0));
        EXPECT_EQ(c.param1(), before.carte(1).param1());
        EXPECT_EQ(c.asservi(), 1);
        EXPECT_EQ(KorG.carte(3).kp(), 77);
        // ... and the board runs on them.
        EXPECT_EQ(b.Kp(), 100);
        EXPECT_EQ(b.Ki(), 0);
        // The board takes the static tolerance as one byte: the low byte of the table's.
        EXPECT_EQ(b.StaticTolerance(), KorPasEnPts(1, 10.0) & 0xFF);
        EXPECT_EQ(b.FollowingTolerance(), KorPasEnPts(1, 10.0));
    });
    Close();
    KdxMesuresCoupleGererFen();
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_EQ(Window(), 0);
    EXPECT_EQ(KorG.octets, before.octets);
    EXPECT_EQ(b.Kp(), 150);
    EXPECT_EQ(b.StaticTolerance(), 43);
    EXPECT_EQ(b.FollowingTolerance(), 431);
}

TEST_F(Torque, ClosedByTheWindowManagerTheTableComesBackToo) {
    sim::SimBoard& b = Connected();
    const KorConfCartes before = KorG;
    OnTheWindow("the window shows", [](int) {});
    user->Close("FKdx.uir", kPanneau);
    KdxMesuresCoupleGererFen();
    EXPECT_EQ(Window(), 0);
    EXPECT_EQ(KorG.octets, before.octets);
    EXPECT_EQ(b.Kp(), 150);
}

TEST_F(Torque, MeasuringNeedsBoardOnePresentAndInClosedLoop) {
    struct Case {
        const char* what;
        bool present;
        bool closedLoop;
        int dimmed;
    };
    Connected();
    for (const Case& c : {Case{"closed loop", true, true, 0}, Case{"open loop", true, false, 1},
                          Case{"absent", false, true, 1}}) {
        KorG.carte(1).setAsservi(c.closedLoop ? 1 : 0);
        KorG.carte(1).setPresent(c.present ? 1 : 0);
        int dimmed = -1;
        OnTheWindow(c.what, [&](int w) { dimmed = Attr(w, kMesurer, ATTR_DIMMED); });
        Close();
        KdxMesuresCoupleGererFen();
        EXPECT_EQ(dimmed, c.dimmed) << c.what;
    }
}

// ---- The sweep ----------------------------------------------------------------------------

TEST_F(Torque, TheStepSetsThePointsFromZeroTowardNinetyDegreesWithAMessageAtTheLimit) {
    struct Case {
        double step;
        int points;
        bool limitMessage;
    };
    Connected();
    for (const Case& c : {Case{5.0, 19, false}, Case{100.0, 1, false}, Case{0.5, 180, true}, Case{15.0, 7, false}}) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        KdxRazMesureCouple();
        messages.clear();
        Measure(c.step);
        if (c.limitMessage) Acknowledge();
        int saveDimmed = -1;
        std::vector<Point> measured;
        OnTheWindow("look at the sweep", [&](int w) {
            saveDimmed = Attr(w, kSauver, ATTR_DIMMED);
            measured = Points(w, M().plotMesure());
        });
        Close();
        KdxMesuresCoupleGererFen();
        ASSERT_TRUE(user->ScriptDone());
        EXPECT_EQ(Count(), c.points);
        EXPECT_EQ(M().pas(), c.step);
        EXPECT_EQ(saveDimmed, 0);
        // Each point is held near its angle (the loop alone, no integral: a
        // small droop under the arm's weight).
        for (int k = 0; k < Count(); ++k) EXPECT_NEAR(M().angle(k), k * c.step, 1.0) << k;
        // The last plots hold every point.
        ASSERT_EQ(static_cast<int>(measured.size()), c.points);
        EXPECT_EQ(measured.back().x, M().angle(c.points - 1));
        EXPECT_EQ(measured.back().y, M().coupleMesure(c.points - 1));
        if (c.limitMessage) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, "ACQUISITION COUPLE :");
            EXPECT_EQ(messages[0].text, "Nombre de mesures limites atteintes, régler votre période et durée.");
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

TEST_F(Torque, EachPointIsPlottedAsItComesBothCurvesInTheirColours) {
    Connected();
    struct Seen {
        std::map<int, int> plots;
        std::size_t theoryPoints = 0, measuredPoints = 0;
    };
    std::vector<Seen> seen;
    KdxCoupleSuivreBalayage([&](int) {
        const int w = Window();
        seen.push_back({Plots(w), Points(w, M().plotTheorique()).size(), Points(w, M().plotMesure()).size()});
    });
    user->Enter("FKdx.uir", kPanneau, kCouleurMesure, 0x00FF00);
    user->Enter("FKdx.uir", kPanneau, kCouleurTheorique, 0x800080);
    Measure(30.0, 1300, 220);
    Close();
    KdxMesuresCoupleGererFen();
    ASSERT_EQ(Count(), 4);
    // Points 0-1, 0-2, 0-3: the two curves, each with every point so far.
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        ASSERT_EQ(seen[i].plots.size(), 2u) << i;
        EXPECT_EQ(seen[i].theoryPoints, i + 2) << i;
        EXPECT_EQ(seen[i].measuredPoints, i + 2) << i;
        EXPECT_EQ(seen[i].plots.rbegin()->second, 0x00FF00) << i;
        EXPECT_EQ(seen[i].plots.begin()->second, 0x800080) << i;
    }
    EXPECT_EQ(M().plotMesure(), seen.back().plots.rbegin()->first);
    EXPECT_EQ(M().plotTheorique(), seen.back().plots.begin()->first);
}

TEST_F(Torque, ABoardErrorDuringTheSweepDiscardsItsPointsAndTheWindowShowsTheError) {
    sim::SimBoard& b = Connected();
    int lastProgress = 0;
    KdxCoupleSuivreBalayage([&](int points) {
        lastProgress = points;
        if (points == 6) b.RaiseError('a');
    });
    Measure(5.0);
    Acknowledge();
    int saveDimmed = -1;
    std::size_t plots = 0, measuredPoints = 0;
    OnTheWindow("look after the error", [&](int w) {
        saveDimmed = Attr(w, kSauver, ATTR_DIMMED);
        plots = Plots(w).size();
        measuredPoints = Points(w, M().plotMesure()).size();
    });
    Close();
    KdxMesuresCoupleGererFen();
    ASSERT_TRUE(user->ScriptDone());
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(saveDimmed, 1);
    // The curves drawn up to the error stay on the graph.
    EXPECT_EQ(plots, 2u);
    EXPECT_EQ(measuredPoints, 7u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title.rfind("ERREUR KOR", 0), 0u) << messages[0].title;
    // The point under way when the error came is the last one.
    EXPECT_EQ(lastProgress, 7);
}

TEST_F(Torque, ALinkThatDiesMidSweepAddsNoPointAndTheSweepStopsAtTheLastGoodOne) {
    // The simulator killed (its port gone) or the board fallen silent, after
    // the fourth point: nothing read after that is a measurement.
    struct Case {
        const char* how;
        std::function<void(sim::InProcessBench&, sim::SimBoard&)> kill;
    };
    const Case cases[] = {{"link gone", [](sim::InProcessBench& bench, sim::SimBoard&) { bench.Unplug(2); }},
                          {"board silent", [](sim::InProcessBench&, sim::SimBoard& b) { b.SetSilent(true); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TearDown();
        SetUp();
        sim_.Replug(2);
        messages.clear();
        sim::SimBoard& b = Connected();
        int lastProgress = 0;
        KdxCoupleSuivreBalayage([&](int points) {
            lastProgress = points;
            if (points == 4) c.kill(sim_, b);
        });
        Measure(5.0);
        std::vector<Point> measured;
        bool present = true;
        WhileTheLossIsTold([&](int w) { measured = Points(w, M().plotMesure()); });
        // The window closes by itself once the loss is told.
        KdxMesuresCoupleGererFen();
        ASSERT_TRUE(user->ScriptDone());
        present = KorCartePresente(1);
        EXPECT_EQ(Window(), 0);
        EXPECT_EQ(lastProgress, 4);
        // The four points read were drawn, each where the arm was held.
        ASSERT_EQ(measured.size(), 4u);
        for (std::size_t k = 0; k < measured.size(); ++k) {
            EXPECT_NEAR(measured[k].x, 5.0 * static_cast<double>(k), 1.0) << k;
            EXPECT_EQ(measured[k].y, M().coupleMesure(static_cast<int>(k))) << k;
        }
        // The point under way holds nothing read from a dead link.
        EXPECT_EQ(M().angle(4), 0.0);
        EXPECT_EQ(M().coupleMesure(4), 0.0);
        EXPECT_EQ(Count(), 0);
        // The link's error, then every board absent.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].title.rfind("ERREUR KOR 3", 0), 0u) << messages[0].title;
        EXPECT_EQ(messages[1].title, "COMMUNICATION CARTES KOR :");
        EXPECT_FALSE(present);
    }
}

// Serial ports that count how often the program asks a line whether it is
// sound.
class StatusCounter : public testsupport::SerialTap {
public:
    using SerialTap::SerialTap;
    long asked = 0;

protected:
    int Status(rte::SerialDevice& inner) override {
        ++asked;
        return inner.Status();
    }
};

// Unplugged during the sweep: the loss is told once (its error, then every
// board absent), and the window, which has nothing left to measure, closes
// at once, putting the settings back without a word more and without
// polling the dead line.
TEST_F(Torque, AnArmUnpluggedMidSweepIsToldOnceAndTheWindowClosesAtOnce) {
    StatusCounter counter(sim_);
    rte::SetSerialProvider(&counter);
    Connected();
    KdxCoupleSuivreBalayage([&](int points) {
        if (points == 3) sim_.Unplug(2);
    });
    Measure(5.0);
    WhileTheLossIsTold([&](int) { counter.asked = 0; });
    KdxMesuresCoupleGererFen();
    ASSERT_TRUE(user->ScriptDone());
    EXPECT_EQ(Window(), 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, "ERREUR KOR 301 : ");
    EXPECT_EQ(messages[1].title, "COMMUNICATION CARTES KOR :");
    // Nothing left latched for the next window to show, the board absent,
    // and the line asked a few times at most.
    EXPECT_EQ(KorErreur(), 0);
    EXPECT_FALSE(KorCartePresente(1));
    EXPECT_LT(counter.asked, 100);
    // Whatever a later window sends to the lost board says nothing more.
    KorG.carte(1).setPresent(1);
    KorChargerCarte();
    KorLirePositionAxe(1);
    EXPECT_EQ(KorErreur(), 0);
    EXPECT_FALSE(KorReponseRecue(1));
    rte::SetSerialProvider(&sim_);
}

// The window closing once the loss is told gives back the settings it
// borrowed, but not the board the link lost; a stop then has nothing left
// to give back.
TEST_F(Torque, AStopAfterTheArmWasUnpluggedGivesTheSettingsBackWithoutTheLostBoard) {
    Connected();
    const int kpAvant = KorG.carte(1).kp();
    KdxCoupleSuivreBalayage([&](int points) {
        if (points == 3) sim_.Unplug(2);
    });
    Measure(5.0);
    int kpPendant = -1;
    WhileTheLossIsTold([&](int) { kpPendant = KorG.carte(1).kp(); });
    KdxMesuresCoupleGererFen();
    ASSERT_TRUE(user->ScriptDone());
    KdxRendreReglagesEmpruntes();
    const bool presentApres = KorCartePresente(1);
    const int kpApres = KorG.carte(1).kp();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(kpPendant, kpAvant);
    EXPECT_EQ(kpApres, kpAvant);
    EXPECT_FALSE(presentApres);
}

// ---- The measured torque ------------------------------------------------------------------

// A 'V' order for channel 6 on the wire, as the host sends it.
int CurrentReadings(const std::vector<std::uint8_t>& wire) {
    int n = 0;
    for (std::size_t i = 0; i + 1 < wire.size(); ++i) {
        if (wire[i] == 'V' && wire[i + 1] == 6) {
            ++n;
            ++i;
        }
    }
    return n;
}

TEST_F(Torque, CurrentIsReadForOneSecondAndNeverMoreThanAThousandTimes) {
    Connected();
    struct Case {
        double clockStep;  // seconds per clock read
        bool capped;
    };
    for (const Case& c : {Case{0.00001, true}, Case{0.002, false}}) {
        SCOPED_TRACE(c.clockStep);
        clock_.SetStep(c.clockStep);
        sim_.ClearWire();
        const double start = clock_.Peek();
        KdxCoupleMesure();
        const double elapsed = clock_.Peek() - start;
        const int readings = static_cast<int>(KdxCoupleLectures().size());
        EXPECT_EQ(CurrentReadings(Wire(2)), readings);
        if (c.capped) {
            EXPECT_EQ(readings, 1000);
            EXPECT_LT(elapsed, 1.0);
        } else {
            EXPECT_GT(readings, 10);
            EXPECT_LT(readings, 1000);
            EXPECT_GE(elapsed, 1.0);
        }
    }
}

TEST_F(Torque, TheMeasuredTorqueIsTheMedianCurrentTimesTheTorqueConstant) {
    sim::SimBoard& b = Connected(0, true, -3.5);
    // The motor pushes the arm onto its low stop: a steady current.
    struct Case {
        int command;
        double torque;  // mN·m
    };
    for (const Case& c : {Case{-13, -22.2}, Case{0, 0.0}}) {
        KorCommanderEnBO(1, c.command);
        Delay(0.2);
        const double torque = KdxCoupleMesure();
        EXPECT_NEAR(b.MotorCurrentMilliamps(), c.torque / 0.0555, 30.0) << c.command;
        EXPECT_DOUBLE_EQ(torque, c.torque) << c.command;
        const std::vector<double>& r = KdxCoupleLectures();
        ASSERT_FALSE(r.empty());
        EXPECT_TRUE(std::all_of(r.begin(), r.end(), [&](double v) { return v == r.front(); })) << c.command;
    }
}

// ---- The torques against the simulator's ---------------------------------------------------

TEST_F(Torque, WithTwoMassesTheTorquesMatchTheSimulatedArm) {
    sim::SimBoard& b = Connected(2);
    const sim::ArmModel& arm = b.Arm();
    Measure(5.0, 1300, 220);
    Close();
    KdxMesuresCoupleGererFen();
    ASSERT_EQ(Count(), 19);
    const double dry = arm.Params().motorDryFriction * 1000.0;  // mN·m at the motor
    const double currentStep = 55.5 * 50 / 1000.0;               // one step of the current reading
    // Below the sensor's lowest reading the loop no longer sees the arm.
    const double sensorFloor = KorPosEnDegres(1, 0);
    double worstTheory = 0, worstHeld = 0;
    for (int k = 0; k < Count(); ++k) {
        SCOPED_TRACE("point " + std::to_string(k) + " at " + std::to_string(M().angle(k)) + "°");
        const double theta = M().angle(k) * 3.14159265358979323846 / 180.0;
        const double ratio = arm.RatioAt(theta);
        const double masses = 1000.0 * arm.MassesTorque(theta) / ratio;
        const double holding = 1000.0 * arm.GravityTorque(theta) / ratio;
        EXPECT_NEAR(M().coupleTheorique(k), masses, 0.001 * std::fabs(masses));
        worstTheory = std::max(worstTheory, std::fabs(M().coupleTheorique(k) - masses) / std::fabs(masses));
        if (M().angle(k) > sensorFloor) {
            EXPECT_NEAR(M().coupleMesure(k), holding, dry + currentStep);
            worstHeld = std::max(worstHeld, std::fabs(M().coupleMesure(k) - holding));
        } else {
            // At 0° the loop's droop under two masses takes the arm past the
            // sensor's range onto its low stop, which carries part of the load.
            EXPECT_EQ(k, 0);
            EXPECT_LT(M().coupleMesure(k), holding - dry - currentStep);
            std::printf("  point %d on the low stop: read %.2f°, measured %.2f mN·m, holding %.2f mN·m\n", k,
                        M().angle(k), M().coupleMesure(k), holding);
        }
    }
    std::printf("  theory vs the simulator's masses: %.1e relative at worst; measured vs holding: %.2f mN·m at worst "
                "(bound %.2f)\n",
                worstTheory, worstHeld, dry + currentStep);
}

TEST_F(Torque, TheTheoreticalCurveIsFlatAtZeroWithTheSwitchOrWithoutLoad) {
    Connected(2);
    for (const auto& [mass, noTheory] : {std::pair{1300, 1}, std::pair{0, 0}}) {
        Measure(30.0, mass, 220, noTheory);
        Close();
        KdxMesuresCoupleGererFen();
        ASSERT_EQ(Count(), 4);
        for (int k = 0; k < Count(); ++k) {
            EXPECT_EQ(M().coupleTheorique(k), 0.0) << k;
            EXPECT_GT(M().coupleMesure(k), 0.0) << k;  // the arm is still held
        }
    }
}

// ---- Files --------------------------------------------------------------------------------

class TorqueFiles : public Torque {
protected:
    // A measurement of four points as a file would hold it.
    static KdxImageMesureCouple Sample() {
        KdxImageMesureCouple r;
        r.setCouleurFond(0xFFFFE0);
        r.setCouleurTheorique(0x0000FF);
        r.setCouleurMesure(0xC00000);
        r.setPlotTheorique(901);
        r.setPlotMesure(902);
        r.setReserve(0x01020304);
        for (int i = 0; i < 4; ++i) {
            r.setAngle(i, 30.0 * i);
            r.setCoupleTheorique(i, 40.0 - 9.0 * i);
            r.setCoupleMesure(i, 42.0 - 11.0 * i);
        }
        r.setChargeA(1300);
        r.setChargeB(210);
        r.setSansTheorique(0);
        r.setNombrePoints(4);
        r.setPas(30.0);
        return r;
    }
    std::string Path(const std::string& name) const { return folder.Path() + "/RazIra/" + name; }
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(TorqueFiles, ALoadedMeasurementShowsWithItsSettingsAndSavesBackWithTheWindowsOnes) {
    Connected();
    const KdxImageMesureCouple sample = Sample();
    ASSERT_TRUE(KdxEcrireMesureCouple(Path("a.mescm"), sample));
    std::map<int, int> plots;
    std::vector<Point> theory;
    int bg = -1, saveDimmed = -1, theoryPlot = 0;
    user->ChooseFile(Path("a.mescm"));
    user->Press("FKdx.uir", kPanneau, kCharger);
    OnTheWindow("look at the loaded measurement", [&](int w) {
        EXPECT_EQ(Val(w, kChargeA), 1300);
        EXPECT_EQ(Val(w, kChargeB), 210);
        EXPECT_EQ(Val(w, kSansTheorique), 0);
        EXPECT_EQ(Val(w, kCouleurFond), 0xFFFFE0);
        EXPECT_EQ(Val(w, kCouleurMesure), 0xC00000);
        EXPECT_EQ(Val(w, kCouleurTheorique), 0x0000FF);
        GetCtrlAttribute(w, kGraphe, ATTR_PLOT_BGCOLOR, &bg);
        saveDimmed = Attr(w, kSauver, ATTR_DIMMED);
        plots = Plots(w);
        theoryPlot = M().plotTheorique();
        theory = Points(w, theoryPlot);
    });
    // The background changed before saving is saved; the reserved word
    // stays. Saved over the file loaded, "Non" keeps it as it was and gives
    // the dialog back, for another name.
    user->Enter("FKdx.uir", kPanneau, kCouleurFond, 0x000000);
    user->ChooseFile(Path("a.mescm")).AnswerOverwrite(false).ChooseFile(Path("b.mescm"));
    user->Press("FKdx.uir", kPanneau, kSauver);
    Close();
    KdxMesuresCoupleGererFen();
    ASSERT_TRUE(user->ScriptDone());
    EXPECT_EQ(user->AnswersLeft(), 0);
    EXPECT_EQ(ReadFile(Path("a.mescm")), std::vector<std::uint8_t>(sample.octets.begin(), sample.octets.end()));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(bg, 0xFFFFE0);
    EXPECT_EQ(saveDimmed, 0);
    // Redrawn with fresh handles, not the file's.
    ASSERT_EQ(plots.size(), 2u);
    EXPECT_EQ(plots.count(901) + plots.count(902), 0u);
    ASSERT_EQ(plots.count(theoryPlot), 1u);
    EXPECT_EQ(plots.at(theoryPlot), 0x0000FF);
    ASSERT_EQ(theory.size(), 4u);
    EXPECT_EQ(theory[3].x, 90.0);
    EXPECT_EQ(theory[3].y, 13.0);

    KdxImageMesureCouple saved;
    ASSERT_EQ(KdxLireMesureCouple(Path("b.mescm"), saved), KdxLectureCouple::kLue);
    EXPECT_EQ(saved.couleurFond(), 0x000000);
    EXPECT_EQ(saved.reserve(), 0x01020304);
    EXPECT_EQ(saved.nombrePoints(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(saved.coupleMesure(i), sample.coupleMesure(i)) << i;
    EXPECT_EQ(saved.chargeB(), 210);
}

TEST_F(TorqueFiles, RefusedAndUnreadableFilesAreSaidAndChangeNothing) {
    Connected();
    const KdxImageMesureCouple sample = Sample();
    std::vector<std::uint8_t> shortFile(sample.octets.begin(), sample.octets.begin() + 4000);
    WriteFile("court.mescm", shortFile);
    KdxImageMesureCouple tooMany = sample;
    tooMany.setNombrePoints(181);
    WriteFile("trop.mescm", {tooMany.octets.begin(), tooMany.octets.end()});
    for (const char* f : {"court.mescm", "trop.mescm", "absent.mescm"}) {
        user->ChooseFile(Path(f));
        user->Press("FKdx.uir", kPanneau, kCharger);
        Acknowledge();
    }
    std::vector<std::uint8_t> record;
    int saveDimmed = -1;
    OnTheWindow("look after the refusals", [&](int w) {
        record.assign(M().octets.begin(), M().octets.end());
        saveDimmed = Attr(w, kSauver, ATTR_DIMMED);
        EXPECT_EQ(Val(w, kChargeB), 220);
        EXPECT_TRUE(Plots(w).empty());
    });
    Close();
    KdxMesuresCoupleGererFen();
    ASSERT_TRUE(user->ScriptDone());
    EXPECT_EQ(saveDimmed, 1);
    KdxImageMesureCouple opened;
    opened.setChargeB(220);
    opened.setPas(5.0);
    EXPECT_EQ(record, std::vector<std::uint8_t>(opened.octets.begin(), opened.octets.end()));
    ASSERT_EQ(messages.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(messages[i].title, "CHARGER DES MESURES :");
        EXPECT_EQ(messages[i].text, "Ce fichier n'est pas une mesure de couple valide : il n'a pas été chargé.");
    }
    EXPECT_EQ(messages[2].title, "CHARGER DES MESURES :");
    EXPECT_EQ(messages[2].text, "Le fichier ne peut pas être ouvert : aucune mesure n'a été chargée.");
}

TEST_F(TorqueFiles, ASaveThatCannotCreateItsFileSaysSo) {
    Connected();
    ASSERT_TRUE(KdxEcrireMesureCouple(Path("a.mescm"), Sample()));
    user->ChooseFile(Path("a.mescm"));
    user->Press("FKdx.uir", kPanneau, kCharger);
    user->ChooseFile(Path("pas de dossier/b.mescm"));
    user->Press("FKdx.uir", kPanneau, kSauver);
    Acknowledge();
    Close();
    KdxMesuresCoupleGererFen();
    ASSERT_TRUE(user->ScriptDone());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "SAUVER LA MESURE :");
    EXPECT_EQ(messages[0].text, "Mesure non enregistrée : " + Path("pas de dossier/b.mescm") +
                                    "\nL'écriture a échoué (dossier introuvable) : rien n'a été modifié sur le disque.");
    EXPECT_FALSE(std::filesystem::exists(Path("pas de dossier")));
    EXPECT_EQ(Count(), 4);
}

// The measurement loaded from "cm1.mescm" saved as "CM1": the save would
// replace that file, so the question names it; "Non" keeps it byte for byte and writes no file
// of another case beside it.
TEST_F(TorqueFiles, ASaveNamedInAnotherCaseAsksAboutTheFileThere) {
    Connected();
    const KdxImageMesureCouple sample = Sample();
    ASSERT_TRUE(KdxEcrireMesureCouple(Path("cm1.mescm"), sample));
    user->ChooseFile(Path("cm1.mescm"));
    user->Press("FKdx.uir", kPanneau, kCharger);
    user->ChooseFile(Path("CM1")).AnswerOverwrite(false).CancelFileDialog();
    user->Press("FKdx.uir", kPanneau, kSauver);
    Close();
    KdxMesuresCoupleGererFen();
    ASSERT_TRUE(user->ScriptDone());
    EXPECT_EQ(user->AnswersLeft(), 0);
    ASSERT_EQ(user->popups().size(), 4u);
    EXPECT_EQ(rte::Cp1252ToUtf8(user->popups()[2].message),
              Path("cm1.mescm") + " existe.\nVoulez-vous l'\u00e9craser\u00a0?");
    EXPECT_EQ(ReadFile(Path("cm1.mescm")), std::vector<std::uint8_t>(sample.octets.begin(), sample.octets.end()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("")), std::filesystem::directory_iterator()), 1);
}

// ---- Cursor, settings callback, printing ---------------------------------------------------

TEST_F(TorqueFiles, TheCursorReadsThePointItStandsOn) {
    Connected();
    ASSERT_TRUE(KdxEcrireMesureCouple(Path("a.mescm"), Sample()));
    user->ChooseFile(Path("a.mescm"));
    user->Press("FKdx.uir", kPanneau, kCharger);
    user->DragGraphCursor("FKdx.uir", kPanneau, kGraphe, 61.0, 21.0);
    double angle = -1, measured = -1, theory = -1;
    OnTheWindow("read the cursor", [&](int w) {
        angle = Real(w, kAngleCurseur);
        measured = Real(w, kMesureCurseur);
        theory = Real(w, kTheoriqueCurseur);
    });
    Close();
    KdxMesuresCoupleGererFen();
    EXPECT_EQ(angle, 60.0);
    EXPECT_EQ(measured, 20.0);
    EXPECT_EQ(theory, 22.0);
}

TEST_F(TorqueFiles, ChangingASettingRedrawsTheStoredCurvesWithoutComputingThemAgain) {
    Connected();
    ASSERT_TRUE(KdxEcrireMesureCouple(Path("a.mescm"), Sample()));
    user->ChooseFile(Path("a.mescm"));
    user->Press("FKdx.uir", kPanneau, kCharger);
    user->Enter("FKdx.uir", kPanneau, kChargeA, 650);
    user->Enter("FKdx.uir", kPanneau, kSansTheorique, 1);
    user->Enter("FKdx.uir", kPanneau, kCouleurFond, 0xC0C0C0);
    user->Enter("FKdx.uir", kPanneau, kCouleurTheorique, 0x008000);
    std::map<int, int> plots;
    int bg = -1;
    std::vector<Point> theory;
    OnTheWindow("look at the redrawn curves", [&](int w) {
        plots = Plots(w);
        GetCtrlAttribute(w, kGraphe, ATTR_PLOT_BGCOLOR, &bg);
        theory = Points(w, M().plotTheorique());
    });
    Close();
    KdxMesuresCoupleGererFen();
    EXPECT_EQ(M().chargeA(), 650);
    EXPECT_EQ(M().sansTheorique(), 1);
    EXPECT_EQ(bg, 0xC0C0C0);
    ASSERT_EQ(plots.size(), 2u);
    EXPECT_EQ(plots.at(M().plotTheorique()), 0x008000);
    ASSERT_EQ(theory.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(theory[i].y, 40.0 - 9.0 * i) << i;
}

// A person whose printer dialog looks at the window first.
class WatchingPrinter : public testsupport::ScriptedUser {
public:
    std::function<void()> onPrint;
    rte::ui::PrintChoice ChoosePrinter(bool showDialog, const std::string& pdfFile) override {
        if (onPrint) onPrint();
        return ScriptedUser::ChoosePrinter(showDialog, pdfFile);
    }
};

TEST_F(TorqueFiles, PrintingHidesTheCommandsAndShowsThemAgain) {
    user.reset();
    auto* printer = new WatchingPrinter;
    user.reset(printer);
    user->SetWatchdog(400000, 60.0);
    std::vector<int> shownWhilePrinting;
    int graphWhilePrinting = -1;
    printer->onPrint = [&] {
        const int w = Window();
        for (int id : kCachesImpression) {
            int visible = 0;
            if (GetCtrlAttribute(w, id, ATTR_VISIBLE, &visible) == 0 && visible) shownWhilePrinting.push_back(id);
        }
        graphWhilePrinting = Attr(w, kGraphe, ATTR_VISIBLE);
    };
    Connected();
    ASSERT_TRUE(KdxEcrireMesureCouple(Path("a.mescm"), Sample()));
    user->ChooseFile(Path("a.mescm"));
    user->Press("FKdx.uir", kPanneau, kCharger);
    user->PrintTo(folder.Path() + "/couple.pdf");
    user->Press("FKdx.uir", kPanneau, kImprimer);
    std::vector<int> hidden;
    OnTheWindow("look after printing", [&](int w) {
        for (int id : kCachesImpression) {
            int visible = 1;
            if (GetCtrlAttribute(w, id, ATTR_VISIBLE, &visible) == 0 && !visible) hidden.push_back(id);
        }
        EXPECT_EQ(Attr(w, kGraphe, ATTR_VISIBLE), 1);
    });
    Close();
    KdxMesuresCoupleGererFen();
    ASSERT_TRUE(user->ScriptDone());
    EXPECT_TRUE(hidden.empty());
    EXPECT_TRUE(shownWhilePrinting.empty());
    EXPECT_EQ(graphWhilePrinting, 1);
    ASSERT_FALSE(user->popups().empty());
    EXPECT_EQ(user->popups().back().kind, "print");
    EXPECT_TRUE(user->popups().back().printDialog);
    EXPECT_GT(std::filesystem::file_size(folder.Path() + "/couple.pdf"), 0u);
}

}  // namespace

}  // namespace torque_window_test
