// The kinematics window on the simulated arm, in front of a scripted user:
// board gating, the live follow and its threshold, the rounding of the arm
// speed, the movement dialog, a recorded move saved, loaded and stepped,
// the view switches, reopening, printing, and the drawing's geometry read
// from the canvas's picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtGui/QImage>

#include "bench/app/kinematics_model.h"
#include "bench/app/kinematics_params.h"
#include "bench/app/kinematics_views.h"
#include "bench/app/kinematics_window.h"
#include "bench/app/program_start.h"
#include "bench/app/software_trapezoid.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/dialog_fixture.h"
#include "bench/link/hover.h"
#include "bench/link/serial_tap.h"
#include "bench/link/units.h"
#include "bench/app/servo_params_window.h"
#include "bench/rte/recording_process_backend.h"
#include "bench/rte/ui/canvas_list.h"
#include "kinematics_geometry.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace kinematics_window_test {

namespace {

namespace uisim = rte::ui::sim;
using namespace kdx_cine;
using rte::ui::CanvasOp;
using rte::ui::CanvasOpKind;

// The simulated boards, with the speed that board 1 answers to "T" held at a
// chosen value (points per second) while `forced` is set.
class SpeedOverride : public testsupport::SerialTap {
public:
    explicit SpeedOverride(sim::InProcessBench& bench) : SerialTap(bench) {}
    // While this stays false, no answer is marked for replacement and the bytes pass through as
    // the simulator wrote them. Tests set it from inside a script step, so the override starts at
    // a known point of the run.
    bool forced = false;
    // Signed, and looked up when the answer is read rather than when the order is written, so a
    // value set between the two already applies.
    int pointsPerSecond = 0;

protected:
    // Follows the outgoing stream byte by byte to tell order letters from their parameters, then
    // passes the data on unchanged. The count lives in the port's entry and not in a local, so an
    // order split over several writes is still followed correctly.
    int Write(rte::SerialDevice& inner, const std::uint8_t* data, int count) override {
        Port& port = ports_[&inner];
        for (int i = 0; i < count; ++i) {
            // A parameter byte may happen to equal 'T'. Skipping the announced number of
            // parameters first keeps such a byte from being taken for a speed order, which would
            // spoil the next answer of some other order.
            if (port.params > 0) {
                --port.params;
                continue;
            }
            // The number of parameters depends on the board generation as well as on the letter. A
            // negative count is raised to 0, so the following byte is read as the next order.
            port.params = std::max(0, sim::OrderParamCount(data[i], KorG.generation()));
            // Three bytes are marked because the speed answer replaced here is a 24-bit number;
            // Read counts them down as they come in.
            if (data[i] == 'T' && forced) port.replace = 3;
        }
        return inner.Write(data, count);
    }
    // A freshly opened port starts with an empty entry. Without this, parameters still awaited
    // from before the opening would swallow the first orders and the count would stay out of step.
    void Opened(rte::SerialDevice& inner) override { ports_[&inner] = Port{}; }
    // Lets the real answer arrive first and overwrites it in place, so the length and timing the
    // host sees remain the simulator's. A read that returns nothing leaves the count alone, and
    // the replacement goes on with the next read.
    int Read(rte::SerialDevice& inner, std::uint8_t* data, int max, double wait) override {
        const int n = inner.Read(data, max, wait);
        Port& port = ports_[&inner];
        // The board's unit: 1/4096 point per servo period, which the host
        // truncates back to points per second.
        const int v = pointsPerSecond;
        // Rounding the magnitude up is what makes the host's truncation give back the wanted
        // number: rounding down could leave a value just under it, which would then truncate to
        // one point per second less. The sign is applied afterwards, so -13 mirrors 13 exactly.
        const auto fine = static_cast<std::int32_t>(std::ceil(std::abs(v) * 4096.0 / kPeriodesParSeconde)) *
                          (v < 0 ? -1 : 1);
        // The low byte goes first: with replace at 3, 2 and 1 the shifts are 0, 8 and 16. A value
        // of 0x000123 thus leaves as 0x23, 0x01, 0x00, and a negative one as the low 24 bits of
        // its two's complement.
        for (int i = 0; i < n && port.replace > 0; ++i, --port.replace)
            data[i] = static_cast<std::uint8_t>((fine >> (8 * (3 - port.replace))) & 0xFF);
        return n;
    }

private:
    // Where one port stands: parameters of the order still to come, answer
    // bytes still to replace.
    struct Port {
        int params = 0;
        int replace = 0;
    };
    // Keyed by the device's address, so that orders on one port do not disturb the count of
    // another. The map does not own the devices.
    std::map<const rte::SerialDevice*, Port> ports_;
};

// A dialog on the movement files of RazIra.
void ExpectMovementDialog(const testsupport::ScriptedUser::Popup& p, const char* title, int button) {
    SCOPED_TRACE(title);
    const rte::ui::FileSelectRequest& r = p.file;
    EXPECT_EQ(p.kind, "file");
    EXPECT_EQ(r.title, title);
    EXPECT_EQ(r.buttonLabel, button);
    // The last component alone is compared, so the check holds wherever the test's folder lies.
    EXPECT_EQ(std::filesystem::path(r.directory).filename(), "RazIra");
    EXPECT_EQ(r.fileSpec, "*.mvt");
    EXPECT_EQ(r.types, std::vector<std::string>{"*.mvt"});
    EXPECT_FALSE(r.restrictDirectory);
    EXPECT_TRUE(r.restrictExtension);
    EXPECT_TRUE(r.allowCancel);
    EXPECT_FALSE(r.allowMakeDirectory);
}

// Each test first queues its script on `user`, then calls Run, which blocks until the scripted
// close. Lambdas that capture locals by reference rely on this: those locals must live until Run
// returns. Results are mostly gathered inside the steps, while the panels exist, and checked
// afterwards.
class Kinematics : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // From here on the ports are reached through the tap. This has to be in place before
        // Connected opens the link, or the forced speed would have no effect.
        rte::SetSerialProvider(&speed);
        user->SetWatchdog(400000, 60.0);
        KdxEnregistrerCallbacks();
        KdxRazTrapeze();
        GenSurvolReinitialiser();
        // The window's state lives in globals that outlast a test. It is cleared here, in
        // TearDown, and by the tests that loop over cases, so that no case starts from the angle
        // or last position of the one before.
        Reset();
        KdxTitreG = "KORDAX - cinématique";
        // The movement files written by WriteText and by the window's save go into this folder,
        // which has to exist first.
        std::filesystem::create_directory("RazIra");
    }
    void TearDown() override {
        // Done before the base class takes its part down, while everything the base set up is
        // still there.
        Reset();
        DialogFixture::TearDown();
    }
    static void Reset() {
        CinG = CinParam();
        KdxCineSchemaInitParam();
        CineInitOrigine();
        CineModeleReinitialiser();
        KdxCineFenetreReinitialiser();
    }

    // Board 1 on COM2 with the bench's settings, its sensor calibrated on
    // the simulated arm (0° where the arm is level), loaded; the arm at
    // `armPoints`. Unpowered, the screw holds the arm where it is put.
    sim::SimBoard& Connected(bool closedLoop = true, bool powered = true, int armPoints = 1500) {
        sim::SimBoard* b = Board(1, 2);
        // The arm is placed before the link is opened, so the first position the window reads is
        // already `armPoints`.
        b->Arm().SetAngleFromPoints(armPoints);
        ServoSettings(1);
        KorCarte c = KorG.carte(1);
        c.setNom("KORDAX");
        // Calibration precedes KorInitCom and KorChargerCarte so that what is loaded already holds
        // it. Degrees and the window then convert points with the same settings.
        CalibrateOnArm(1, *b);
        c.setAsservi(closedLoop ? 1 : 0);
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        // Power is cut after the load. A powered board would act on the arm itself, and MoveArm
        // could not be relied on to leave it at the chosen points.
        if (!powered) KorCouperPuissance(1);
        // Drops the traffic of the opening and the load, so a test that searches the wire sees
        // what was sent afterwards.
        sim_.ClearWire();
        return *b;
    }

    static int Window() { return uisim::FindPanel(kFichierPanneaux, kPanneau); }
    static int Dialog() { return uisim::FindPanel(kFichierPanneaux, kPanneauMouvement); }
    static int Speeds() { return uisim::FindPanel(kFichierPanneaux, kPanneauVitesses); }
    static bool Usable(int w) {
        // Starts at 1 so that an attribute that cannot be read counts as dimmed. The handle is
        // tested first because FindPanel gives 0 when the panel is not there.
        int dimmed = 1;
        return w && uisim::PanelShown(w) && GetPanelAttribute(w, ATTR_DIMMED, &dimmed) == 0 && !dimmed;
    }

    // A step on the window once it shows and is not dimmed.
    void OnTheWindow(const std::string& what, std::function<void(int w)> look) {
        // A step that returns false is tried again on a later turn, so `look` runs exactly once,
        // on the first turn where the window can be used. The inner lambda keeps its own copy of
        // `look`, since the step runs long after this method has returned.
        user->Do(what, [look] {
            const int w = Window();
            if (!Usable(w)) return false;
            look(w);
            return true;
        });
    }
    // Waits on the window until `done` holds.
    void Until(const std::string& what, std::function<bool(int w)> done) {
        // Here `done` itself may run many times, so it must not record anything until its
        // condition holds. Values it reads just before returning true belong to the same turn as
        // the condition, with no redraw in between.
        user->Do(what, [done] {
            const int w = Window();
            return Usable(w) && done(w);
        });
    }
    // Puts the (unpowered) arm where the sensor reads `points`.
    void MoveArm(sim::SimBoard& b, int points) {
        user->Do("the arm by hand to " + std::to_string(points), [&b, points] {
            // Works on the simulated arm directly, without the link, so it also moves an arm whose
            // board is marked absent. `b` is held by reference and must still exist when the step
            // runs.
            b.Arm().SetAngleFromPoints(points);
            return true;
        });
    }
    void Close() { user->Press(kFichierPanneaux, kPanneau, kFermer); }
    void Run() {
        KdxGereSchemaCinetique();
        // Steps left over mean the window closed, or the run was given up, before the script got
        // to its end. Without this check the values gathered by those steps would keep their
        // initial -1 or 0 and mislead.
        EXPECT_TRUE(user->ScriptDone()) << user->StepsLeft() << " steps left";
    }

    // Converts through the loaded calibration, so it is valid after Connected. With 2470 points
    // per radian one degree is about 43.11 points: 1500 points, 1380 above the 120 read at 0°,
    // give about 32.01°, and Points takes 90° back to 4000.
    static double Degrees(int points) { return KorPosEnDegres(1, points); }
    // Where the simulated sensor reads an angle, before the board is set up.
    static int Points(double degrees) { return static_cast<int>(std::lround(120 + degrees * 2470 / 57.29577950560105)); }
    // A value as the movement file keeps it.
    static double AsFiled(double v, const char* format) {
        // Prints and reads back, so the expected value has lost the same digits as the one in the
        // file: 12.34 with "%5.1f" becomes " 12.3", then 12.3. The padding blank does no harm, as
        // strtod skips it.
        char text[64];
        std::snprintf(text, sizeof text, format, v);
        return std::strtod(text, nullptr);
    }
    static double Shown(int w, int control) { return Real(w, control); }
    static std::vector<CanvasOp> Drawing(int w) { return rte::ui::GetCanvasDisplayList(w, kCanevas); }
    static bool Draws(const std::vector<CanvasOp>& ops, const std::string& text) {
        // The whole string must match, so looking for "5" is not satisfied by a longer label that
        // contains a 5.
        return std::any_of(ops.begin(), ops.end(), [&](const CanvasOp& op) {
            return (op.kind == CanvasOpKind::kText || op.kind == CanvasOpKind::kTextAtPoint) && op.text == text;
        });
    }
    // The first line of the arm (red, width 3): from r to c - r along it.
    static const CanvasOp* ArmLine(const std::vector<CanvasOp>& ops) {
        // The result points into `ops`, so the caller's vector has to outlive it and stay
        // unchanged. Null means no such line was drawn; callers assert on that before using the
        // points.
        for (const CanvasOp& op : ops) {
            if (op.kind == CanvasOpKind::kLine && op.pen.color == 0xFF0000 && op.pen.width == 3) return &op;
        }
        return nullptr;
    }
    static std::vector<double> Ratios(int speeds) {
        std::vector<double> r;
        // The order matters to callers, which pick by index: 1 is v32 and 5 is v51, the speed of
        // the arm. The values can be read while the speed panel is hidden.
        for (int id : {kCineVitV21, kCineVitV32, kCineVitV430, kCineVitV431, kCineVitV54, kCineVitV51})
            r.push_back(Real(speeds, id));
        return r;
    }
    std::string Path(const std::string& name) const { return folder.Path() + "/RazIra/" + name; }
    void WriteText(const std::string& name, const std::string& text) const {
        // Binary mode keeps "\r\n" as written on every platform, so a file can be compared byte
        // for byte with the string it came from.
        std::ofstream out(Path(name), std::ios::binary);
        out << text;
    }

    // The base class is constructed before this member, so `sim_` exists when the tap is bound to
    // it, and the tap goes away first.
    SpeedOverride speed{sim_};
};

// ---- Board 1 --------------------------------------------------------------------------------

TEST_F(Kinematics, WithoutBoardOneTheArmIsDrawnAtFortyFiveDegreesAndNeverMoves) {
    sim::SimBoard& b = Connected(false, false, 1500);
    // Marked absent after the load: the simulated board is still there and its arm can still turn,
    // which makes the unchanged drawing further down mean something.
    KorG.carte(1).setPresent(0);
    // Neither 45 nor the arm's 32°, so a 45 seen later can come from nothing but the opening.
    CinG.theta = 12.0;
    int moveDimmed = -1, servoDimmed = -1;
    double shownTheta = -1;
    std::vector<CanvasOp> first;
    OnTheWindow("look at the opened window", [&](int w) {
        moveDimmed = Attr(w, kDeplacer, ATTR_DIMMED);
        servoDimmed = Attr(w, kAsser, ATTR_DIMMED);
        shownTheta = Shown(w, kCineValTheta);
        first = Drawing(w);
    });
    // 1000 points away from the start, far past the 10 points that a live drawing would ignore.
    MoveArm(b, 2500);
    user->Wait(30);
    double laterTheta = -1, stateTheta = -1;
    std::vector<CanvasOp> later;
    OnTheWindow("look again", [&](int w) {
        laterTheta = Shown(w, kCineValTheta);
        stateTheta = CinG.theta;
        later = Drawing(w);
    });
    Close();
    Run();
    EXPECT_EQ(moveDimmed, 1);
    EXPECT_EQ(servoDimmed, 1);
    EXPECT_EQ(shownTheta, 45.0);
    // The arm's first stretch from A + r·u(45°) to A + (c - r)·u(45°).
    const CanvasOp* arm = ArmLine(first);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->points[0], MakePoint(194, 298));
    // Both coordinates change by 66 pixels, x up and y down, and since y grows downwards on the
    // canvas this is a line rising at 45°.
    EXPECT_EQ(arm->points[1], MakePoint(260, 232));
    EXPECT_EQ(laterTheta, 45.0);
    EXPECT_EQ(stateTheta, 45.0);
    // Compares the complete display lists, so the other links and the texts must also be
    // unchanged, not the arm alone.
    EXPECT_EQ(later, first);
}

TEST_F(Kinematics, BoardOneGatesTheMoveAndTheServoButtons) {
    struct Case {
        const char* what;
        bool present;
        bool closedLoop;
        int moveDimmed;
        int servoDimmed;
        double theta;  // drawn at opening; -1: the arm's angle
    };
    // Move needs the board present and in closed loop; the servo button needs its presence alone.
    // The opening angle of 45° is given to an absent board in open loop, while an absent one in
    // closed loop keeps the 12° set below.
    const Case cases[] = {{"absent, open loop", false, false, 1, 1, 45.0},
                          {"absent, closed loop: the angle stays", false, true, 1, 1, 12.0},
                          {"present, open loop", true, false, 1, 0, -1},
                          {"present, closed loop", true, true, 0, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round opens the link and the window anew, so the link and the window's globals are
        // both cleared first and KorQuitter ends the round.
        ResetLinkState();
        Reset();
        Connected(c.closedLoop, false, 1500);
        KorG.carte(1).setPresent(c.present ? 1 : 0);
        CinG.theta = 12.0;
        int moveDimmed = -1, servoDimmed = -1;
        double theta = 0;
        Until("the first live drawing", [&](int w) {
            // A present board has to have been read once before the angle means anything. An
            // absent one gives no live position, so waiting for 1500 there would keep the step
            // from ending.
            if (c.present && CineDernierePositionG != 1500) return false;
            moveDimmed = Attr(w, kDeplacer, ATTR_DIMMED);
            servoDimmed = Attr(w, kAsser, ATTR_DIMMED);
            theta = Shown(w, kCineValTheta);
            return true;
        });
        Close();
        Run();
        EXPECT_EQ(moveDimmed, c.moveDimmed);
        EXPECT_EQ(servoDimmed, c.servoDimmed);
        // One point is about 0.023°, so a tolerance of 0.005 still tells neighbouring points
        // apart.
        EXPECT_NEAR(theta, c.theta < 0 ? Degrees(1500) : c.theta, 0.005);
        KorQuitter();
    }
}

// ---- The live follow ------------------------------------------------------------------------

TEST_F(Kinematics, TheAngleFollowsEveryTurnButTheDrawingOnlyPastTenPoints) {
    sim::SimBoard& b = Connected(true, false, 1500);
    Until("the first live drawing", [](int) { return CineDernierePositionG == 1500; });
    struct Step {
        int points;
        bool redraws;
    };
    // From the last redraw: 10 points either way never redraw, 11 do.
    const Step steps[] = {{1510, false}, {1511, true}, {1501, false}, {1500, true}, {1490, false}, {1489, true}};
    int lastRedraw = 1500;
    for (const Step& s : steps) {
        // The steps run in Run, after this loop has ended, so a local vector would be gone by
        // then. The shared pointer is copied into both lambdas and keeps the picture alive between
        // them.
        auto before = std::make_shared<std::vector<CanvasOp>>();
        OnTheWindow("the drawing before", [before](int w) { *before = Drawing(w); });
        MoveArm(b, s.points);
        user->Wait(20);
        // Worked out while the script is being queued, not while it runs; `expected` and `s` are
        // therefore captured by value below.
        const int expected = s.redraws ? s.points : lastRedraw;
        OnTheWindow("look at " + std::to_string(s.points), [s, expected, before](int w) {
            SCOPED_TRACE(s.points);
            // The state follows each turn to full precision, while the number on the window and
            // CineDernierePositionG wait for the redraw. At 1510 the state is about 0.23° ahead of
            // what is shown.
            EXPECT_NEAR(CinG.theta, Degrees(s.points), 1e-9);
            EXPECT_EQ(CineDernierePositionG, expected);
            EXPECT_NEAR(Shown(w, kCineValTheta), Degrees(expected), 0.005);
            // An empty list would make the equality below hold for nothing. ASSERT can be used
            // here because the lambda returns void.
            ASSERT_FALSE(before->empty());
            if (s.redraws) {
                EXPECT_NE(Drawing(w), *before);
            } else {
                EXPECT_EQ(Drawing(w), *before);
            }
        });
        if (s.redraws) lastRedraw = s.points;
    }
    Close();
    Run();
    // Leaving stops the axes.
    const std::vector<std::uint8_t> stop = {'E', 1};
    const std::vector<std::uint8_t> wire = Wire(2);
    // The wire was cleared at the end of Connected, so the stop found here was sent while the
    // window was in use or as it closed.
    EXPECT_NE(std::search(wire.begin(), wire.end(), stop.begin(), stop.end()), wire.end());
}

TEST_F(Kinematics, ALinkThatDiesLeavesTheArmWhereItWasLastReadAndRecordsNothing) {
    Connected(true, false, 1500);
    Until("the first live drawing", [](int) { return CineDernierePositionG == 1500; });
    // Another answer left last (the motor current), then the simulator killed.
    OnTheWindow("read the current, then lose the link", [this](int) {
        // Reading the current makes the last answer received something other than a position. If
        // the window reused an old answer after the loss, the angle would jump instead of staying
        // at that of 1500 points.
        int courant = 0;
        KorLireAnaAxe(1, 6, &courant);
        sim_.Unplug(2);
    });
    // The loss brings up two messages, and both have to be closed before the window can be used
    // again.
    Acknowledge();
    Acknowledge();
    int moveDimmed = -1, servoDimmed = -1;
    OnTheWindow("look after the link died", [&](int w) {
        // The state, the last drawn position and the shown number are checked separately, since
        // the first can move without the other two.
        EXPECT_NEAR(CinG.theta, Degrees(1500), 1e-9);
        EXPECT_EQ(CineDernierePositionG, 1500);
        EXPECT_NEAR(Shown(w, kCineValTheta), Degrees(1500), 0.005);
        // Nothing left to move or set: as with a board absent at opening.
        moveDimmed = Attr(w, kDeplacer, ATTR_DIMMED);
        servoDimmed = Attr(w, kAsser, ATTR_DIMMED);
    });
    Close();
    Run();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].title, "COMMUNICATION CARTES KOR :");
    EXPECT_EQ(moveDimmed, 1);
    EXPECT_EQ(servoDimmed, 1);
}

// The link lost while the move dialog is open, told there; its confirm is
// then dimmed, and the way out left, its cancel, starts nothing: the last
// recording stays as it was, to be saved.
TEST_F(Kinematics, AMoveDialogOpenWhenTheLinkDiesCanNoLongerConfirmAndRecordsNothing) {
    // Powered and in closed loop, as a real move is needed first to have a recording that could be
    // spoilt. It starts at 5°, that is 336 points.
    Connected(true, true, Points(5.0));
    auto moveTo = [this] {
        user->Press(kFichierPanneaux, kPanneau, kDeplacer);
        // Waits for the dialog itself: the window is dimmed beneath it, so OnTheWindow would not
        // go on.
        user->Do("the move dialog", [] { return Dialog() && uisim::PanelShown(Dialog()); });
    };
    moveTo();
    user->Press(kFichierPanneaux, kPanneauMouvement, kMvtValider);
    int rows = -1;
    Until("the first move recorded", [&](int) {
        if (CineMouvementEnCoursG) return false;
        // Read on the turn where the move is over, so this is the final number of rows.
        rows = ThetaVitesseG.nombre;
        return true;
    });
    moveTo();
    user->Do("lose the link", [this] {
        sim_.Unplug(2);
        return true;
    });
    Acknowledge();
    Acknowledge();
    int confirmDimmed = -1;
    uisim::Result confirm = uisim::Result::kOk;
    user->Do("confirm", [&] {
        if (!Dialog() || !uisim::PanelShown(Dialog())) return false;
        confirmDimmed = Attr(Dialog(), kMvtValider, ATTR_DIMMED);
        // Pressed through uisim to get the outcome back: the press must be refused as dimmed, and
        // the step still ends so that the cancel can follow.
        confirm = uisim::Press(Dialog(), kMvtValider);
        return true;
    });
    user->Press(kFichierPanneaux, kPanneauMouvement, kMvtAnnuler);
    int rowsAfter = -1;
    Until("at rest again", [&](int) {
        if (CineMouvementEnCoursG) return false;
        rowsAfter = ThetaVitesseG.nombre;
        return true;
    });
    Close();
    Run();
    ASSERT_EQ(messages.size(), 2u);
    // Makes sure there was a real recording. With no row at all, the comparison with `rowsAfter`
    // would hold for 0 and 0.
    EXPECT_GT(rows, 10);
    EXPECT_EQ(confirmDimmed, 1);
    EXPECT_EQ(confirm, uisim::Result::kDimmed);
    EXPECT_EQ(rowsAfter, rows);
}

TEST_F(Kinematics, TheArmSpeedIsRoundedToTwoDecimalsBeforeTheRatios) {
    sim::SimBoard& b = Connected(true, false, 1500);
    Until("the first live drawing", [](int) { return CineDernierePositionG == 1500; });
    struct Case {
        int pointsPerSecond;  // 2470 points per radian
        double omega;
    };
    // 0.004 rad/s and its opposite round to 0; 0.0053 rad/s to 0.01.
    const Case cases[] = {{10, 0.0}, {-10, 0.0}, {13, 0.01}, {-13, -0.01}, {2470, 1.0}};
    int at = 1500;
    for (const Case& c : cases) {
        // The speed is set before the arm is moved, so the redraw that the move causes already
        // reads the new value.
        user->Do("the board's speed", [this, c] {
            speed.forced = true;
            speed.pointsPerSecond = c.pointsPerSecond;
            return true;
        });
        // 40 points exceed the 10-point threshold, so each case brings a redraw of its own: 1540,
        // 1580, and so on up to 1700.
        at += 40;
        MoveArm(b, at);
        Until("the redraw at " + std::to_string(at), [at](int) { return CineDernierePositionG == at; });
        OnTheWindow("read the ratios", [&, c](int) {
            SCOPED_TRACE(c.pointsPerSecond);
            const std::vector<double> r = Ratios(Speeds());
            EXPECT_EQ(CinVitessesG.v51, c.omega);
            // Index 5 is v51 on the speed panel; it must agree with the rounded value in the
            // state, without a further rounding error.
            EXPECT_EQ(r[5], c.omega);
            if (c.omega == 0.0) {
                // With the arm's speed rounded to 0, the other five speeds must also be exactly 0,
                // so rounding has to come before they are derived from it.
                for (double v : r) EXPECT_EQ(v, 0.0);
                for (double v : {CinVitessesG.v21, CinVitessesG.v32, CinVitessesG.v430, CinVitessesG.v431,
                                 CinVitessesG.v54})
                    EXPECT_EQ(v, 0.0);
            } else {
                EXPECT_NE(CinVitessesG.v32, 0.0);
                EXPECT_EQ(CinVitessesG.v430, -CinVitessesG.v32);
            }
        });
    }
    Close();
    Run();
}

TEST_F(Kinematics, ABoardWithoutPointsPerRadianGivesNoSpeedRatherThanInfinity) {
    sim::SimBoard& b = Connected(true, false, 1500);
    b.Arm().SetAngleFromPoints(1800);
    // Set to 0 after the calibration and the load, which need the real factor.
    KorG.carte(1).setPtsParRadian(0);
    speed.forced = true;
    // A speed other than 0, so that zeros in the result come from the missing factor and not from
    // an arm at rest.
    speed.pointsPerSecond = 500;
    // Every conversion latches error 271, which each turn shows: the
    // person acknowledges it each time, looks once, then closes.
    bool looked = false;
    int errors = 0;
    std::vector<double> ratios;
    // One step that handles whatever is on show, because the number of error messages is not known
    // beforehand and a fixed row of Acknowledge calls would not fit. It returns false after each
    // message so as to be called again.
    user->Do("acknowledge the errors, look, then close", [&] {
        const int m = uisim::FindPanel("FenGen.uir", 3);
        if (m && uisim::PanelShown(m)) {
            std::string title;
            GetCtrlAttribute(m, 4, ATTR_LABEL_TEXT, &title);
            // rfind with position 0 tests for a prefix, so text after the error number does not
            // matter.
            if (title.rfind("ERREUR KOR 271", 0) == 0) ++errors;
            uisim::Press(m, 2);
            return false;
        }
        const int w = Window();
        // Goes on once the arm's 1800 points have been drawn, so that the speeds read below belong
        // to a drawing made with the zero factor.
        if (!Usable(w) || CineDernierePositionG != 1800) return false;
        if (!looked) {
            looked = true;
            ratios = Ratios(Speeds());
            ratios.push_back(CinVitessesG.v51);
            ratios.push_back(CinVitessesG.v21);
        }
        // Set right, so that the window can be left.
        KorG.carte(1).setPtsParRadian(2470);
        uisim::Press(w, kFermer);
        return true;
    });
    Run();
    EXPECT_GE(errors, 1);
    EXPECT_TRUE(looked);
    // Six speeds from the panel plus v51 and v21 from the state. The size is asserted because a
    // loop over an empty vector would check nothing.
    ASSERT_EQ(ratios.size(), 8u);
    for (double v : ratios) EXPECT_EQ(v, 0.0);
}

// ---- The movement dialog ----------------------------------------------------------------------

TEST_F(Kinematics, TheDialogProposesNinetyDegreesUpToFortyFiveAndZeroAbove) {
    struct Case {
        int points;   // 45° reads between 2059 and 2060
        double proposed;
    };
    // By the calibration 2059 points are 44.98° and 2060 are 45.0015°. The second would print as
    // 45.00 but counts as above, so the choice rests on the unrounded angle. 120 and 4000 are the
    // two ends, 0° and 90°.
    const Case cases[] = {{2059, 90.0}, {2060, 0.0}, {2064, 0.0}, {120, 90.0}, {4000, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        ResetLinkState();
        Reset();
        sim::SimBoard& b = Connected(true, false, c.points);
        double current = -1, proposed = -1;
        int windowDimmed = -1, ramps = -1;
        user->Press(kFichierPanneaux, kPanneau, kDeplacer);
        user->Do("read the dialog", [&] {
            const int d = Dialog();
            if (!d || !uisim::PanelShown(d)) return false;
            current = Real(d, kMvtActuel);
            proposed = Real(d, kMvtCible);
            GetPanelAttribute(Window(), ATTR_DIMMED, &windowDimmed);
            return true;
        });
        user->Press(kFichierPanneaux, kPanneauMouvement, kMvtAnnuler);
        user->Do("after the dialog", [&] {
            // Read after the cancel and before the window closes, so a ramp started by the cancel
            // would be counted.
            ramps = b.RampsReceived();
            return true;
        });
        Close();
        Run();
        EXPECT_NEAR(current, Degrees(c.points), 0.01);
        EXPECT_EQ(proposed, c.proposed);
        EXPECT_EQ(windowDimmed, 1);
        EXPECT_EQ(ramps, 0);
        KorQuitter();
    }
    // Confirms that these two points really lie on either side of 45° with the calibration in use;
    // if it changed, the cases above would no longer test the limit.
    EXPECT_LE(Degrees(2059), 45.0);
    EXPECT_GT(Degrees(2060), 45.0);
}

TEST_F(Kinematics, ACancelledDialogGivesTheButtonsBackInTheSameTurnAndRecordsNothing) {
    sim::SimBoard& b = Connected(true, true, 1500);
    const int buttons[] = {kDeplacer, kImprimer, kCharger, kSauver, kAsser};
    std::vector<int> during, after;
    int windowDimmed = -1;
    user->Press(kFichierPanneaux, kPanneau, kDeplacer);
    user->Do("look under the dialog", [&] {
        const int d = Dialog();
        if (!d || !uisim::PanelShown(d)) return false;
        for (int id : buttons) during.push_back(Attr(Window(), id, ATTR_DIMMED));
        return true;
    });
    user->Press(kFichierPanneaux, kPanneauMouvement, kMvtAnnuler);
    // The first turn that waits for the user again.
    user->Do("look after the dialog", [&] {
        const int w = Window();
        GetPanelAttribute(w, ATTR_DIMMED, &windowDimmed);
        for (int id : buttons) after.push_back(Attr(w, id, ATTR_DIMMED));
        return true;
    });
    Close();
    Run();
    EXPECT_EQ(during, std::vector<int>(5, 1));
    EXPECT_EQ(after, std::vector<int>(5, 0));
    EXPECT_EQ(windowDimmed, 0);
    EXPECT_EQ(CineMouvementEnCoursG, 0);
    EXPECT_EQ(ThetaVitesseG.nombre, 0);
    EXPECT_EQ(b.RampsReceived(), 0);
}

// Nothing recorded, "Enregistrer" says so and writes no file (one of the
// heads alone would hold no movement to load back).
TEST_F(Kinematics, AfterACancelledDialogTheSaveSaysNothingWasRecordedAndACancelledLoadIsLiveAgain) {
    Connected(true, false, 1500);
    user->Press(kFichierPanneaux, kPanneau, kDeplacer);
    user->Press(kFichierPanneaux, kPanneauMouvement, kMvtAnnuler);
    user->Press(kFichierPanneaux, kPanneau, kSauver);
    Acknowledge();
    // The answer to the file dialog is queued before the press that opens it, so that it is ready
    // when the dialog comes up.
    user->CancelFileDialog();
    user->Press(kFichierPanneaux, kPanneau, kCharger);
    std::vector<int> dimmed;
    int pathVisible = -1, mode = -1;
    OnTheWindow("look after the cancelled load", [&](int w) {
        for (int id : {kDirect, kSuivant, kPrecedent, kCharger, kSauver, kDeplacer, kAsser})
            dimmed.push_back(Attr(w, id, ATTR_DIMMED));
        pathVisible = Attr(w, kChemin, ATTR_VISIBLE);
        mode = CineModeG;
    });
    Close();
    Run();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "FICHIER");
    EXPECT_EQ(messages[0].text, "Aucun mouvement enregistré : aucun fichier n'a été écrit.\nUn mouvement "
                                "s'enregistre pendant un déplacement lancé par le bouton « Déplacer ».");
    EXPECT_TRUE(std::filesystem::is_empty("RazIra"));
    EXPECT_EQ(mode, kCineModeDirect);
    // Live again; the save stays dimmed until a move ends.
    EXPECT_EQ(dimmed, (std::vector<int>{1, 1, 1, 0, 1, 0, 0}));
    EXPECT_EQ(pathVisible, 0);
    // The load's dialog alone, on the movement files of RazIra.
    ASSERT_EQ(user->popups().size(), 1u);
    ExpectMovementDialog(user->popups()[0], "Charger Fichier Mouvement", FILE_BUTTON_LOAD);
}

// A file with no row to show (empty, random, or its heads alone) is said,
// and the window is live again as after a cancelled load: no row of zeros,
// nor one a file before left in the table.
TEST_F(Kinematics, AFileWithNoRowToShowIsSaidAndTheWindowIsLiveAgain) {
    Connected(true, false, 1500);
    std::string noise(2000, '\0');
    // A fixed seed gives the same 2000 bytes on each run, so a failure can be repeated. The
    // unsigned arithmetic wraps around by definition, and the byte is taken from the upper half of
    // the state, where this kind of generator varies better.
    unsigned seed = 5;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    const char* heads = "Theta\tX\tAlpha\tBeta\tDelta\tV2/1\tV3/2\tV4/3(0)\tV4/3(1)\tV5/4\tV5/1\r\n";
    WriteText("un.mvt", std::string(heads) + " 70.0\t 92.0\t -8.0\t19.5\t78.0\t 0.10\t 80.00\t-80.00\t-51.00\t 0.90\t 1.00\r\n");
    WriteText("vide.mvt", "");
    WriteText("hasard.mvt", noise);
    WriteText("tetes.mvt", heads);
    struct Look {
        std::vector<int> dimmed;
        int mode = -1, pathVisible = -1;
        double theta = 0;
    };
    // Takes a pointer to where the result goes and copies that pointer into the step; the Look
    // objects belong to the test and are still there when the step runs.
    auto look = [&](const std::string& what, Look* l) {
        OnTheWindow("look " + what, [l](int w) {
            for (int id : {kDirect, kSuivant, kPrecedent, kCharger, kDeplacer, kAsser})
                l->dimmed.push_back(Attr(w, id, ATTR_DIMMED));
            l->mode = CineModeG;
            l->pathVisible = Attr(w, kChemin, ATTR_VISIBLE);
            l->theta = Shown(w, kCineValTheta);
        });
    };
    Until("the first live drawing", [](int) { return CineDernierePositionG == 1500; });
    Look before;
    look("before any load", &before);
    // A good file first, then back to live: its row stays in the table.
    user->ChooseFile(Path("un.mvt"));
    user->Press(kFichierPanneaux, kPanneau, kCharger);
    user->Press(kFichierPanneaux, kPanneau, kDirect);
    const char* files[] = {"vide.mvt", "hasard.mvt", "tetes.mvt"};
    Look after[3];
    for (int i = 0; i < 3; ++i) {
        user->ChooseFile(Path(files[i]));
        user->Press(kFichierPanneaux, kPanneau, kCharger);
        Acknowledge();
        look(std::string("after ") + files[i], &after[i]);
    }
    Close();
    Run();
    ASSERT_EQ(messages.size(), 3u);
    // Empty and random contents are told as damage, while a file whose heads are right but that
    // has no row gets a message of its own.
    EXPECT_EQ(messages[0].text, "Fichier de mouvement endommagé : " + Path("vide.mvt"));
    EXPECT_EQ(messages[1].text, "Fichier de mouvement endommagé : " + Path("hasard.mvt"));
    EXPECT_EQ(messages[2].text, "Le fichier " + Path("tetes.mvt") + " ne contient aucun mouvement.");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(after[i].mode, kCineModeDirect);
        // Compared with the look taken before any load, so the buttons must return to exactly that
        // state and not merely to a plausible one.
        EXPECT_EQ(after[i].dimmed, before.dimmed);
        EXPECT_EQ(after[i].pathVisible, 0);
        EXPECT_NEAR(after[i].theta, Degrees(1500), 0.05);
    }
}

TEST_F(Kinematics, TheServoSettingsOpenOverTheDimmedWindowAndTheLoopGatesMoveAndSave) {
    Connected(true, true, 1500);
    struct Case {
        int closedLoop;
        int dimmed;
    };
    std::vector<int> windowDimmed;
    std::vector<std::vector<int>> after;
    // The loop is opened first and closed again second, so the buttons are seen going dimmed and
    // coming back within one opening of the window.
    for (const Case c : {Case{0, 1}, Case{1, 0}}) {
        user->Press(kFichierPanneaux, kPanneau, kAsser);
        user->Do("look under the servo settings", [&] {
            const int s = uisim::FindPanel("FKdx.uir", kdx_asser::kPanneau);
            if (!s || !uisim::PanelShown(s)) return false;
            int d = -1;
            GetPanelAttribute(Window(), ATTR_DIMMED, &d);
            windowDimmed.push_back(d);
            return true;
        });
        user->Enter("FKdx.uir", kdx_asser::kPanneau, kdx_asser::kBoucleFermee, c.closedLoop);
        user->Press("FKdx.uir", kdx_asser::kPanneau, kdx_asser::kValider);
        OnTheWindow("look after the servo settings", [&](int w) {
            // Looked at after the settings are confirmed and the window is usable again, when the
            // new loop state has reached the buttons.
            after.push_back({Attr(w, kDeplacer, ATTR_DIMMED), Attr(w, kSauver, ATTR_DIMMED)});
        });
    }
    Close();
    Run();
    EXPECT_EQ(windowDimmed, (std::vector<int>{1, 1}));
    EXPECT_EQ(after, (std::vector<std::vector<int>>{{1, 1}, {0, 0}}));
}

TEST_F(Kinematics, TheDocumentButtonReportsTheMissingKinematicDiagram) {
    // Records the documents that would be opened, so no viewer starts on the machine running the
    // test and the empty list can be checked at the end.
    rte::RecordingProcessBackend processes;
    rte::ScopedProcessBackend use(processes);
    Connected(true, false, 1500);
    user->Press(kFichierPanneaux, kPanneau, kDocument);
    Close();
    Run();
    ASSERT_EQ(user->popups().size(), 1u);
    EXPECT_EQ(U(user->popups()[0].title), "Ouverture fichier PDF");
    EXPECT_NE(U(user->popups()[0].message).find("''ALire\\SchemaCinematique.pdf''"), std::string::npos);
    EXPECT_TRUE(processes.Documents().empty());
}

// ---- A recorded move ------------------------------------------------------------------------

TEST_F(Kinematics, AMoveToNinetyDegreesIsRecordedSavedLoadedAndStepped) {
    Connected(true, true, Points(5.0));
    struct Seen {
        int save = -1, move = -1, print = -1;
    };
    Seen moving, rested;
    double target = 0;
    user->Press(kFichierPanneaux, kPanneau, kDeplacer);
    user->Do("read the target", [&] {
        const int d = Dialog();
        if (!d || !uisim::PanelShown(d)) return false;
        target = Real(d, kMvtCible);
        return true;
    });
    user->Press(kFichierPanneaux, kPanneauMouvement, kMvtValider);
    user->Do("the arm on its way", [&] {
        const int w = Window();
        // The window is usable during the move; the move's buttons alone are dimmed. Ten rows
        // prove that the arm is under way, so the states read here are not those of the moment
        // before the start.
        if (!Usable(w) || ThetaVitesseG.nombre < 10) return false;
        moving = {Attr(w, kSauver, ATTR_DIMMED), Attr(w, kDeplacer, ATTR_DIMMED), Attr(w, kImprimer, ATTR_DIMMED)};
        return true;
    });
    Until("the arm at rest", [&](int w) {
        if (CineMouvementEnCoursG) return false;
        rested = {Attr(w, kSauver, ATTR_DIMMED), Attr(w, kDeplacer, ATTR_DIMMED), Attr(w, kImprimer, ATTR_DIMMED)};
        return true;
    });
    CinTableMouvement recorded;
    // A copy, taken while the window is open, to compare with what comes back from the file after
    // the save and the load.
    OnTheWindow("keep the recording", [&](int) { recorded = ThetaVitesseG; });
    // Saved over a teacher's file: "Non" keeps it byte for byte and gives
    // the dialog back (cancelled here); "Oui" replaces it.
    const std::string teachers = "Theta\tX\tAlpha\tBeta\tDelta\tV2/1\tV3/2\tV4/3(0)\tV4/3(1)\tV5/4\tV5/1\r\n"
                                 " 70.0\t 92.0\t -8.0\t19.5\t78.0\t 0.10\t 80.00\t-80.00\t-51.00\t 0.90\t 1.00\r\n";
    WriteText("montee.mvt", teachers);
    // Three answers in a row for one press: choose the existing file, refuse to replace it, then
    // cancel the dialog that comes back.
    user->ChooseFile(Path("montee.mvt")).AnswerOverwrite(false).CancelFileDialog();
    user->Press(kFichierPanneaux, kPanneau, kSauver);
    std::vector<std::uint8_t> afterNo;
    // Read between the two saves; after the second one the refusal could no longer be checked.
    OnTheWindow("read the file after Non", [&](int) { afterNo = ReadFile("RazIra/montee.mvt"); });
    user->ChooseFile(Path("montee.mvt")).AnswerOverwrite(true);
    user->Press(kFichierPanneaux, kPanneau, kSauver);
    // Loaded back.
    user->ChooseFile(Path("montee.mvt"));
    user->Press(kFichierPanneaux, kPanneau, kCharger);
    struct Loaded {
        std::string path;
        std::vector<int> dimmed;
        int row = -1;
        double theta = 0, x = 0;
        std::vector<double> ratios;
    };
    auto look = [&](Loaded* l) {
        OnTheWindow("look at the loaded movement", [=](int w) {
            GetCtrlVal(w, kChemin, &l->path);
            l->dimmed.clear();
            for (int id : {kSuivant, kPrecedent, kDirect, kDeplacer, kCharger, kSauver, kAsser})
                l->dimmed.push_back(Attr(w, id, ATTR_DIMMED));
            l->row = CineLigneFichierG;
            l->theta = Shown(w, kCineValTheta);
            l->x = Shown(w, kCineValX);
            l->ratios = Ratios(Speeds());
        });
    };
    Loaded atLoad, afterNext, afterTwoNext, afterPrevious, afterTooFar;
    look(&atLoad);
    user->Press(kFichierPanneaux, kPanneau, kSuivant);
    look(&afterNext);
    user->Press(kFichierPanneaux, kPanneau, kSuivant);
    look(&afterTwoNext);
    user->Press(kFichierPanneaux, kPanneau, kPrecedent);
    look(&afterPrevious);
    // The recording is held to 95 rows at most further down, so 200 presses are bound to run past
    // its end and test that stepping stops there.
    for (int i = 0; i < 200; ++i) user->Press(kFichierPanneaux, kPanneau, kSuivant);
    look(&afterTooFar);
    Close();
    Run();

    EXPECT_EQ(target, 90.0);
    EXPECT_EQ(moving.save, 1);
    EXPECT_EQ(moving.move, 1);
    EXPECT_EQ(moving.print, 1);
    EXPECT_EQ(rested.save, 0);
    EXPECT_EQ(rested.move, 0);
    EXPECT_EQ(rested.print, 0);
    EXPECT_TRUE(messages.empty());

    // One row per whole degree crossed on the way up.
    const int n = recorded.nombre;
    // From 5° to 90° about 85 whole degrees are crossed. The bounds leave ten either way, for the
    // start, the end and degrees passed between two readings.
    ASSERT_GE(n, 75);
    ASSERT_LE(n, 95);
    for (int i = 0; i < n; ++i) {
        const CinLigneMouvement& r = recorded.lignes[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        if (i > 0) {
            // Neighbouring rows must differ once rounded to whole degrees: a row at 41.6 may be
            // followed by one at 42.6, but not by one at 42.3.
            EXPECT_NE(std::lround(r.theta), std::lround(recorded.lignes[static_cast<std::size_t>(i - 1)].theta));
        }
        EXPECT_EQ(r.v430, -r.v32);
    }
    EXPECT_NEAR(recorded.lignes[static_cast<std::size_t>(n - 1)].theta, 90.0, 3.0);

    EXPECT_EQ(afterNo, Bytes(teachers));
    ASSERT_GE(user->popups().size(), 6u);
    // Three popups come from the refused save (file, overwrite, file again), two from the accepted
    // one and one from the load.
    const char* const kinds[] = {"file", "overwrite", "file", "file", "overwrite", "file"};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(user->popups()[i].kind, kinds[i]) << i;
    ExpectMovementDialog(user->popups()[0], "Sauvegarde Fichier Mouvement", FILE_BUTTON_SAVE);
    // The dialog that returns after the refusal proposes the name already chosen instead of
    // "*.mvt".
    EXPECT_EQ(user->popups()[2].file.fileSpec, "montee.mvt");
    EXPECT_EQ(atLoad.path, Path("montee.mvt"));
    // In file mode the two stepping buttons and the return to live are enabled; move, load, save
    // and servo settings are dimmed until then.
    EXPECT_EQ(atLoad.dimmed, (std::vector<int>{0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(ThetaVitesseFichierG.nombre, n);
    // The file keeps one decimal for angles and lengths and two for speeds, so the recorded values
    // are cut to that before comparing.
    auto rowTheta = [&](int i) { return AsFiled(recorded.lignes[static_cast<std::size_t>(i)].theta, "%5.1f"); };
    EXPECT_EQ(atLoad.row, 0);
    EXPECT_NEAR(atLoad.theta, rowTheta(0), 1e-9);
    EXPECT_NEAR(atLoad.x, AsFiled(recorded.lignes[0].X, "%5.1f"), 1e-9);
    EXPECT_NEAR(atLoad.ratios[1], AsFiled(recorded.lignes[0].v32, "%5.2f"), 1e-9);
    EXPECT_EQ(afterNext.row, 1);
    EXPECT_NEAR(afterNext.theta, rowTheta(1), 1e-9);
    EXPECT_EQ(afterTwoNext.row, 2);
    EXPECT_EQ(afterPrevious.row, 1);
    EXPECT_NEAR(afterPrevious.theta, rowTheta(1), 1e-9);
    // Rows count from 0, so the last of `n` rows is n - 1.
    EXPECT_EQ(afterTooFar.row, n - 1);
    EXPECT_NEAR(afterTooFar.theta, rowTheta(n - 1), 1e-9);
}

TEST_F(Kinematics, SteppingStopsBeforeARowWhoseAngleIsZeroAndAtRowZero) {
    Connected(true, false, 1500);
    const char* heads = "Theta\tX\tAlpha\tBeta\tDelta\tV2/1\tV3/2\tV4/3(0)\tV4/3(1)\tV5/4\tV5/1\r\n";
    // The middle row is the one with angle 0, and a valid row at 20° follows it. Stepping on from
    // row 0 must not reach either.
    WriteText("zero.mvt", std::string(heads) + " 10.0\t160.0\t-25.0\t 2.5\t35.0\t 0.40\t60.00\t-60.00\t-38.00\t 0.60\t 1.00\r\n" +
                              "  0.0\t170.0\t-28.1\t 0.0\t28.1\t 0.42\t60.58\t-60.58\t-38.56\t 0.58\t 1.00\r\n" +
                              " 20.0\t150.0\t-22.0\t 5.0\t42.0\t 0.38\t59.00\t-59.00\t-37.00\t 0.62\t 1.00\r\n");
    user->ChooseFile(Path("zero.mvt"));
    user->Press(kFichierPanneaux, kPanneau, kCharger);
    std::vector<int> rows;
    std::vector<double> thetas;
    auto look = [&] {
        OnTheWindow("the row on show", [&](int w) {
            rows.push_back(CineLigneFichierG);
            thetas.push_back(Shown(w, kCineValTheta));
        });
    };
    look();
    user->Press(kFichierPanneaux, kPanneau, kSuivant);
    look();
    user->Press(kFichierPanneaux, kPanneau, kPrecedent);
    look();
    Close();
    Run();
    // All three rows were loaded, so it is the stepping that stops at the zero and not the reading
    // of the file.
    EXPECT_EQ(ThetaVitesseFichierG.nombre, 3);
    EXPECT_EQ(rows, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(thetas, (std::vector<double>{10.0, 10.0, 10.0}));
    EXPECT_EQ(CinG.theta, 10.0);
}

// ---- The view switches ----------------------------------------------------------------------

TEST_F(Kinematics, TheSpeedPanelKeepsTheNumbersAndTheFramesOn) {
    Connected(true, false, 1500);
    struct Seen {
        int numbersSwitch = -1, framesSwitch = -1, speedShown = -1;
        int numeros = -1, reperes = -1, points = -1, vitesses = -1;
        bool numbersDrawn = false, framesDrawn = false, pointsDrawn = false;
    };
    auto look = [&](Seen* s) {
        OnTheWindow("look at the views", [=](int w) {
            s->numbersSwitch = Val(w, kNumeros);
            s->framesSwitch = Val(w, kReperes);
            s->speedShown = uisim::PanelShown(Speeds());
            s->numeros = CinG.numeros;
            s->reperes = CinG.reperes;
            s->points = CinG.points;
            s->vitesses = CinG.panneauVitesses;
            const std::vector<CanvasOp> d = Drawing(w);
            // "5" stands for the part numbers, "Y2" for the frames and "B'" for the point labels.
            // They are looked up in the drawing as well, since a switch could change without the
            // canvas being redrawn.
            s->numbersDrawn = Draws(d, "5");
            s->framesDrawn = Draws(d, "Y2");
            s->pointsDrawn = Draws(d, "B'");
        });
    };
    Seen atOpening, speedsOn, numbersOffUnderSpeeds, speedsOff, numbersOff, framesOff;
    look(&atOpening);
    user->Enter(kFichierPanneaux, kPanneau, kVitesses, 1);
    look(&speedsOn);
    // Tried while the speed panel is open, where it must not take hold; the same entry is repeated
    // after the panel has closed, where it must.
    user->Enter(kFichierPanneaux, kPanneau, kNumeros, 0);
    look(&numbersOffUnderSpeeds);
    user->Enter(kFichierPanneaux, kPanneau, kVitesses, 0);
    look(&speedsOff);
    user->Enter(kFichierPanneaux, kPanneau, kNumeros, 0);
    look(&numbersOff);
    user->Enter(kFichierPanneaux, kPanneau, kReperes, 0);
    look(&framesOff);
    Close();
    Run();

    EXPECT_EQ(atOpening.numbersSwitch, 0);
    EXPECT_EQ(atOpening.framesSwitch, 0);
    EXPECT_EQ(atOpening.speedShown, 0);
    EXPECT_FALSE(atOpening.numbersDrawn);
    EXPECT_FALSE(atOpening.framesDrawn);

    // The same expectations hold for both looks, which is how the refused switch-off is shown to
    // have changed nothing.
    for (const Seen* s : {&speedsOn, &numbersOffUnderSpeeds}) {
        EXPECT_EQ(s->numbersSwitch, 1);
        EXPECT_EQ(s->framesSwitch, 1);
        EXPECT_EQ(s->speedShown, 1);
        EXPECT_EQ(s->numeros, 1);
        EXPECT_EQ(s->reperes, 1);
        EXPECT_EQ(s->vitesses, 1);
        // The reset makes the point labels follow the frames.
        EXPECT_EQ(s->points, 1);
        EXPECT_TRUE(s->numbersDrawn);
        EXPECT_TRUE(s->framesDrawn);
        EXPECT_TRUE(s->pointsDrawn);
    }
    EXPECT_EQ(speedsOff.speedShown, 0);
    EXPECT_EQ(speedsOff.vitesses, 0);
    // Closing the speed panel does not restore the earlier views: numbers and frames were off at
    // the opening and are now on.
    EXPECT_EQ(speedsOff.numbersSwitch, 1);
    EXPECT_EQ(speedsOff.numeros, 1);
    EXPECT_EQ(speedsOff.reperes, 1);
    EXPECT_TRUE(speedsOff.numbersDrawn);

    EXPECT_EQ(numbersOff.numbersSwitch, 0);
    EXPECT_EQ(numbersOff.numeros, 0);
    EXPECT_FALSE(numbersOff.numbersDrawn);
    EXPECT_TRUE(numbersOff.framesDrawn);

    EXPECT_EQ(framesOff.reperes, 0);
    // The point labels go off together with the frames, although no switch of their own was
    // touched.
    EXPECT_EQ(framesOff.points, 0);
    EXPECT_FALSE(framesOff.framesDrawn);
    EXPECT_FALSE(framesOff.pointsDrawn);
}

// ---- Reopening ------------------------------------------------------------------------------

TEST_F(Kinematics, ReopenedAfterFileModeTheWindowIsLiveAgain) {
    sim::SimBoard& b = Connected(true, false, 1500);
    WriteText("un.mvt", "Theta\tX\tAlpha\tBeta\tDelta\tV2/1\tV3/2\tV4/3(0)\tV4/3(1)\tV5/4\tV5/1\r\n"
                        " 70.0\t 92.0\t -8.0\t19.5\t78.0\t 0.10\t 80.00\t-80.00\t-51.00\t 0.90\t 1.00\r\n");
    Until("the first live drawing", [](int) { return CineDernierePositionG == 1500; });
    user->ChooseFile(Path("un.mvt"));
    user->Press(kFichierPanneaux, kPanneau, kCharger);
    // Makes sure the window is left in file mode, otherwise the reopening would have nothing to
    // undo.
    OnTheWindow("in file mode", [](int) { EXPECT_EQ(CineModeG, kCineModeFichier); });
    Close();
    Run();

    // No Reset between the two runs: the state left by the first opening is exactly what the
    // second one is tested on.
    std::vector<int> dimmed;
    double atOpening = 0, afterMove = 0;
    OnTheWindow("look at the reopened window", [&](int w) {
        for (int id : {kDirect, kSuivant, kPrecedent, kSauver}) dimmed.push_back(Attr(w, id, ATTR_DIMMED));
        atOpening = Shown(w, kCineValTheta);
        EXPECT_EQ(CineModeG, kCineModeDirect);
    });
    // 11 points from 1500, where the arm was last drawn before the file was loaded: the smallest
    // turn that redraws.
    MoveArm(b, 1511);
    Until("the drawing follows", [&](int w) {
        if (CineDernierePositionG != 1511) return false;
        afterMove = Shown(w, kCineValTheta);
        return true;
    });
    Close();
    Run();
    EXPECT_EQ(dimmed, (std::vector<int>{1, 1, 1, 1}));
    // The angle the window left with until the arm has moved.
    EXPECT_EQ(atOpening, 70.0);
    EXPECT_NEAR(afterMove, Degrees(1511), 0.005);
}

// ---- Printing -------------------------------------------------------------------------------

TEST_F(Kinematics, PrintingHidesTheCommandsAndShowsEveryOneAgain) {
    Connected(true, false, 1500);
    const std::string pdf = folder.Path() + "/cinematique.pdf";
    // The speed panel is opened first so that its own controls take part in the printing and can
    // be checked too.
    user->Enter(kFichierPanneaux, kPanneau, kVitesses, 1);
    user->PrintTo(pdf);
    user->Press(kFichierPanneaux, kPanneau, kImprimer);
    std::vector<int> hidden;
    int pathVisible = -1;
    OnTheWindow("look after printing", [&](int w) {
        for (int id : kSurvol) {
            if (!Attr(w, id, ATTR_VISIBLE)) hidden.push_back(id);
        }
        for (int id : kCachesImpression) {
            if (!Attr(w, id, ATTR_VISIBLE)) hidden.push_back(id);
        }
        for (int id : kCachesImpressionVitesses) {
            // Offset by 1000 so that, in a failure, an id of the speed panel is not mistaken for
            // the same number on the window.
            if (!Attr(Speeds(), id, ATTR_VISIBLE)) hidden.push_back(1000 + id);
        }
        pathVisible = Attr(w, kChemin, ATTR_VISIBLE);
    });
    Close();
    Run();
    // front() on an empty vector would be undefined, but the message is evaluated only when the
    // expectation fails, and then there is at least one entry.
    EXPECT_TRUE(hidden.empty()) << hidden.size() << " controls still hidden, the first " << hidden.front();
    EXPECT_EQ(pathVisible, 1);
    ASSERT_EQ(user->popups().size(), 1u);
    EXPECT_EQ(user->popups()[0].kind, "print");
    EXPECT_TRUE(user->popups()[0].printDialog);
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

// ---- The picture ----------------------------------------------------------------------------

TEST_F(Kinematics, OnTheCanvasPictureTheArmLiesAtTheAngleShownAndThePinAtCAlongIt) {
    // These are 2707, 767 and 3914 points: a middle angle, a flat arm and a nearly upright one.
    for (int points : {Points(60.0), Points(15.0), Points(88.0)}) {
        SCOPED_TRACE(points);
        ResetLinkState();
        Reset();
        Connected(true, false, points);
        double theta = 0;
        kinematics_test::ArmSeen seen;
        Until("the drawing at the arm", [&](int w) {
            if (CineDernierePositionG != points) return false;
            theta = Shown(w, kCineValTheta);
            // The pixels are read inside the step, as the canvas is gone once the window has
            // closed. Colours must match exactly; the measurements are kept in `seen` and judged
            // after Run.
            seen = kinematics_test::SeeArm(
                [w](int x, int y) {
                    int c = 0;
                    CanvasGetPixel(w, kCanevas, MakePoint(x, y), &c);
                    return c;
                },
                560, 400, theta, [](int c, int wanted) { return c == wanted; });
            return true;
        });
        Close();
        Run();
        // The mean and the farthest distance say little when taken over a handful of pixels, so
        // enough of the arm must have been found first.
        ASSERT_GE(seen.angles.size(), 200u);
        EXPECT_NEAR(kinematics_test::MeanAngle(seen), theta, 1.0);
        EXPECT_LE(kinematics_test::FarthestFromLine(seen, theta), 3.5);
        EXPECT_GE(seen.pinOnCircle, 40);
        EXPECT_NEAR(seen.pinX, kinematics_test::PinX(theta), 1.5);
        EXPECT_NEAR(seen.pinY, kinematics_test::PinY(theta), 1.5);
        EXPECT_EQ(seen.redOverPin, 0);
        KorQuitter();
    }
}

// The canvas as the screen shows it, cut from a picture of the window.
QImage CanvasPicture(int w, const std::string& file) {
    // A null image reports the failure; its size is 0 by 0, so callers have to test for it before
    // counting pixels.
    if (SavePanelPicture(w, file) != 0) return QImage();
    int left = 0, top = 0, width = 0, height = 0;
    GetCtrlAttribute(w, kCanevas, ATTR_LEFT, &left);
    GetCtrlAttribute(w, kCanevas, ATTR_TOP, &top);
    GetCtrlAttribute(w, kCanevas, ATTR_WIDTH, &width);
    GetCtrlAttribute(w, kCanevas, ATTR_HEIGHT, &height);
    // The control's left and top are relative to the panel, as are the coordinates of the saved
    // picture, so the rectangle can be cut out without conversion.
    return QImage(QString::fromStdString(file)).copy(left, top, width, height);
}

// Pixels other than the white ground within `depth` pixels of the picture's edges.
int InkAtTheEdges(const QImage& picture, int depth) {
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // For a picture 560 wide and a depth of 2 these are columns 0, 1, 558 and 559, and
            // likewise for the rows. A corner pixel meets two conditions but is counted once.
            const bool edge = x < depth || y < depth || x >= picture.width() - depth || y >= picture.height() - depth;
            // The mask drops the alpha byte, so opaque white and white with another alpha both
            // count as ground.
            if (edge && (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++ink;
        }
    }
    return ink;
}

TEST_F(Kinematics, NothingOfTheDrawingIsCutAtTheCanvasEdges) {
    struct Case {
        double degrees;
        bool numbersAndFrames;
    };
    // The two ends of the travel and two angles between them, with and without the numbers and
    // frames, whose labels reach farther out than the links.
    for (const Case c : {Case{0.0, false}, Case{0.0, true}, Case{30.0, true}, Case{60.0, false}, Case{90.0, true}}) {
        SCOPED_TRACE(c.degrees);
        ResetLinkState();
        Reset();
        const int points = Points(c.degrees);
        Connected(true, false, points);
        user->Enter(kFichierPanneaux, kPanneau, kNumeros, c.numbersAndFrames);
        user->Enter(kFichierPanneaux, kPanneau, kReperes, c.numbersAndFrames);
        QImage picture;
        // The switches were queued before this step, so the picture includes their effect as well
        // as the arm at its place.
        Until("the drawing at the arm", [&](int w) {
            if (CineDernierePositionG != points) return false;
            picture = CanvasPicture(w, folder / "canvas.png");
            return true;
        });
        Close();
        Run();
        // A null picture has no pixels, and the count of ink below would then be 0 and pass
        // without having looked at anything.
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(InkAtTheEdges(picture, 2), 0);
        KorQuitter();
    }
}

}  // namespace

}  // namespace kinematics_window_test
