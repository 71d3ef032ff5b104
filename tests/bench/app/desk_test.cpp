// The desk: its refresh, dimming rules, the rounded angle, the jog with and
// without a board, the menus and the presentation.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

#include <QtGui/QImage>

#include "bench/app/presentation.h"
#include "bench/app/servo_params_window.h"
#include "bench/rte/processes.h"
#include "desk_fixture.h"

namespace desk_test {
namespace {

using namespace kdx_bureau;

// These tests share one shape. The calls on the user queue steps, KdxBureau(0) then runs the desk
// and works through them until the quit button is pressed, and the expectations follow. Locals
// captured by reference in the steps must therefore stay alive until KdxBureau returns, and a
// value checked before that call would still hold its starting value.
class Desk : public DeskFixture {};

// The fields start at -1, a value that neither a lamp nor a dimming attribute is expected to have.
// If the script never reaches the look, the expectations fail instead of passing on a default 0.
struct Lamps {
    int present = -1, connect = -1, servo = -1;
    int setPoint = -1, calibration = -1, exercises = -1, plus = -1, minus = -1;
    int notCalibrated = -1;
};

// The fields mix three kinds of reading. The first three are control values where 1 means on, the
// next five are dimming attributes where 1 means unusable, and the last is a visibility where 1
// means the not-calibrated notice shows. An expected 0 thus means "usable" for a button but "off"
// for a lamp.
Lamps Read(int d) {
    Lamps l;
    l.present = DeskFixture::Val(d, kVoyantPresent);
    l.connect = DeskFixture::Val(d, kConnecter);
    l.servo = DeskFixture::Val(d, kVoyantAsservi);
    l.setPoint = DeskFixture::Attr(d, kConsigne, ATTR_DIMMED);
    l.calibration = DeskFixture::Attr(d, kEtalonnage, ATTR_DIMMED);
    l.exercises = DeskFixture::Attr(d, kExercices, ATTR_DIMMED);
    l.plus = DeskFixture::Attr(d, kPlusUnDegre, ATTR_DIMMED);
    l.minus = DeskFixture::Attr(d, kMoinsUnDegre, ATTR_DIMMED);
    l.notCalibrated = DeskFixture::Attr(d, kNonEtalonne, ATTR_VISIBLE);
    return l;
}

// Everything is read in one look on the open desk, because the panel is gone once KdxBureau
// returns. The locals start at -1 so that an expected 0 can come from the desk alone.
TEST_F(Desk, OpensWithTheTitleThePictureLabelsHiddenAndTheSimulatedAngleAtZero) {
    Lamps l;
    std::string title;
    int servoLabel = -1, calibrationLabel = -1, rounded = -1;
    double angle = -1;
    AtTheDesk([&](int d) {
        l = Read(d);
        GetPanelAttribute(d, ATTR_TITLE, &title);
        servoLabel = Attr(d, kAsservissement, ATTR_LABEL_VISIBLE);
        calibrationLabel = Attr(d, kEtalonnage, ATTR_LABEL_VISIBLE);
        angle = Real(d, kAngle);
        rounded = Val(d, kAngleArrondi);
        return true;
    });
    Quit();
    KdxBureau(0);
    EXPECT_EQ(title, "KORDAX");
    EXPECT_EQ(servoLabel, 0);
    EXPECT_EQ(calibrationLabel, 0);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(rounded, 0);
    // No board: everything that needs one is dimmed, the jog is free.
    EXPECT_EQ(l.present, 0);
    EXPECT_EQ(l.connect, 0);
    EXPECT_EQ(l.servo, 0);
    EXPECT_EQ(l.setPoint, 1);
    EXPECT_EQ(l.calibration, 1);
    // The exercises stay open without a board, unlike the set-point and the calibration, so this 0
    // is a rule of its own.
    EXPECT_EQ(l.exercises, 0);
    EXPECT_EQ(l.plus, 0);
    EXPECT_EQ(l.minus, 0);
    EXPECT_EQ(l.notCalibrated, 0);
    // FindPanel gives 0 when no such panel exists, so this checks that quitting discards the
    // desk's panel and does not merely hide it.
    EXPECT_EQ(DeskPanel(), 0);
}

// Each row gives the link state, then what the desk must show. Opening the loop turns the servo
// lamp off and dims the set-point and both jog buttons. Losing the calibration changes nothing but
// the notice: the row {true, false} keeps the lamp at 1 and the buttons usable, and expects the
// notice at 1. The calibration button stays usable in all three rows.
TEST_F(Desk, TheLampsAndDimmingFollowBoardOne) {
    struct Case {
        bool closedLoop, calibrated;
        int servo, setPoint, jog, notCalibrated;
    };
    for (const Case c : {Case{true, true, 1, 0, 0, 0}, Case{false, true, 0, 1, 1, 0}, Case{true, false, 1, 0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "closed loop " << c.closedLoop << ", calibrated " << c.calibrated);
        // The cases share one test and so one fixture, so the link is reset before each connection
        // and closed with KorQuitter after it. Otherwise a row would start from the board state
        // left by the row before.
        ResetLinkState();
        sim_.ClearWire();
        Connected(c.closedLoop, c.calibrated);
        Lamps l;
        AtTheDesk([&](int d) {
            l = Read(d);
            return true;
        });
        Quit();
        KdxBureau(0);
        KorQuitter();
        EXPECT_EQ(l.present, 1);
        EXPECT_EQ(l.connect, 1);
        EXPECT_EQ(l.servo, c.servo);
        EXPECT_EQ(l.setPoint, c.setPoint);
        EXPECT_EQ(l.calibration, 0);
        EXPECT_EQ(l.plus, c.jog);
        EXPECT_EQ(l.minus, c.jog);
        EXPECT_EQ(l.notCalibrated, c.notCalibrated);
    }
}

TEST_F(Desk, TheAngleIsTheBoardsReadingInDegrees) {
    sim::SimBoard& b = Connected(true, true, 100 + 1294);  // 30.016° from an offset of 100
    // The offset goes into the configuration in memory after Connected has saved the file and
    // loaded the board. The arm stands at 1394 points; less the offset of 100 that leaves 1294,
    // which at about 43.1 points a degree reads as 30.0 degrees.
    KorG.carte(1).setOffset(100);
    double angle = -1, expected = 0;
    int rounded = -1;
    Turns(5);
    AtTheDesk([&](int d) {
        angle = Real(d, kAngle);
        // The expected angle is worked out from the simulated arm in the same look as the desk's
        // value. The arm is at rest, so the two can be compared to 1e-9, while the looser check
        // against 30.0 guards the conversion itself.
        expected = KorPosEnDegres(1, b.Position());
        rounded = Val(d, kAngleArrondi);
        return true;
    });
    Quit();
    KdxBureau(0);
    EXPECT_NEAR(angle, expected, 1e-9);
    EXPECT_NEAR(angle, 30.0, 0.1);
    EXPECT_EQ(rounded, 30);
    // KdxAngleBras is asked after the desk has closed, so the angle has to outlive the panel that
    // displayed it.
    EXPECT_NEAR(KdxAngleBras(), angle, 1e-9);
}

TEST_F(Desk, ALinkThatDiesLeavesTheLastAngleReadNotAnOlderAnswerDecoded) {
    // A window read the motor current last (as the torque sweep does), then
    // the simulator was killed: the desk keeps the angle it last read, then
    // shows the link's error and every board absent.
    Connected(true, true, 100 + 1294);
    KorG.carte(1).setOffset(100);
    Turns(5);
    double before = -1, after = -1;
    AtTheDesk([&](int d) {
        before = Real(d, kAngle);
        int courant = 0;
        // This makes the motor current the last answer received before the link goes. A desk that
        // decoded that old answer on a failed read would then show a wrong angle, which the
        // comparison with the earlier angle catches.
        KorLireAnaAxe(1, 6, &courant);
        sim_.Unplug(2);
        return true;
    });
    Acknowledge();
    Acknowledge();
    AtTheDesk([&](int d) {
        after = Real(d, kAngle);
        return true;
    });
    Quit();
    KdxBureau(0);
    ASSERT_TRUE(user->ScriptDone());
    EXPECT_NEAR(before, 30.0, 0.1);
    // The comparison is exact on purpose: the desk has to keep the very value it had, not
    // recompute one close to it.
    EXPECT_EQ(after, before);
    EXPECT_EQ(KdxAngleBras(), before);
    ASSERT_EQ(messages.size(), 2u);
    // rfind with position 0 tests the start of the title only, so whatever follows the error
    // number in the title is left open. The title is printed if the check fails.
    EXPECT_EQ(messages[0].title.rfind("ERREUR KOR 3", 0), 0u) << messages[0].title;
    EXPECT_EQ(messages[1].title, "COMMUNICATION CARTES KOR :");
}

// The simulator ends while the servo window is open: its defaults button
// finds the link lost (its error, then every axis absent), and its cancel
// puts the settings back. The board stays absent, and the desk says so as
// after a loss seen from the desk itself: lamps and switch off, the
// set-point and the calibration dimmed, the jog on the simulated angle.
TEST_F(Desk, ABoardLostInTheServoWindowStaysAbsentWhenTheWindowPutsTheSettingsBack) {
    Connected(true, true);
    Lamps before, after;
    AtTheDesk([&](int d) {
        before = Read(d);
        return true;
    });
    user->Press("FKdx.uir", kPanneau, kAsservissement);
    // The step waits until the servo window shows before it unplugs the port. An earlier unplug
    // would be noticed by the desk, and that is the case of the test above.
    user->Do("end the simulator", [this] {
        const int w = uisim::FindPanel("FKdx.uir", kdx_asser::kPanneau);
        if (!w || !uisim::PanelShown(w)) return false;
        sim_.Unplug(2);
        return true;
    });
    // Told at once, before anything is sent to the board.
    Acknowledge();
    Acknowledge();
    user->Press("FKdx.uir", kdx_asser::kPanneau, kdx_asser::kDefauts);
    user->Press("FKdx.uir", kdx_asser::kPanneau, kdx_asser::kAnnuler);
    AtTheDesk([&](int d) {
        // The desk is dimmed while a window is open over it. Waiting for the dimming to go makes
        // this look happen after the servo window has closed and given control back.
        if (PanelAttr(d, ATTR_DIMMED) != 0) return false;
        after = Read(d);
        return true;
    });
    Quit();
    KdxBureau(0);
    ASSERT_TRUE(user->ScriptDone());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title.rfind("ERREUR KOR 30", 0), 0u) << messages[0].title;
    EXPECT_EQ(messages[1].title, "COMMUNICATION CARTES KOR :");
    EXPECT_EQ(before.present, 1);
    EXPECT_EQ(before.servo, 1);
    // The cancel button puts settings back, and this checks that doing so does not mark the board
    // as present again. The lamps checked below have to agree with it.
    EXPECT_FALSE(KorCartePresente(1));
    EXPECT_EQ(after.present, 0);
    EXPECT_EQ(after.connect, 0);
    EXPECT_EQ(after.servo, 0);
    EXPECT_EQ(after.setPoint, 1);
    EXPECT_EQ(after.calibration, 1);
    EXPECT_EQ(after.plus, 0);
    EXPECT_EQ(after.minus, 0);
}

// The desk has to compare the new rounded angle with the one it wrote last, not with what the
// control holds. With no board the typed angle is the simulated one. Exact halves go to 12 for
// 12.5 and to -2 for -2.5, while 12.51 and -2.51 go on to 13 and -3.
TEST_F(Desk, TheRoundedAngleIsWrittenOnlyWhenItChanges) {
    struct Step {
        double typed;
        int shown;
    };
    std::vector<int> seen;
    std::vector<int> untouched;
    for (const Step s : {Step{12.5, 12}, Step{12.51, 13}, Step{13.4, 13}, Step{-2.5, -2}, Step{-2.51, -3}}) {
        user->Enter("FKdx.uir", kPanneau, kAngle, s.typed);
        Turns(2);
        AtTheDesk([&](int d) {
            seen.push_back(Val(d, kAngleArrondi));
            // Overwritten behind the desk's back: a desk that writes on every
            // turn would put the angle back at once.
            SetCtrlVal(d, kAngleArrondi, 777);
            return true;
        });
        // The typed angle does not change during these turns, so the planted 777 must survive
        // them. In the third step it also survives the new entry: 13.4 rounds to the 13 written
        // for 12.51, which is why 777 appears in the first list too.
        Turns(3);
        AtTheDesk([&](int d) {
            untouched.push_back(Val(d, kAngleArrondi));
            return true;
        });
    }
    Quit();
    KdxBureau(0);
    EXPECT_EQ(seen, (std::vector<int>{12, 13, 777, -2, -3}));  // 13.4 rounds to 13, already written
    EXPECT_EQ(untouched, (std::vector<int>{777, 777, 777, 777, 777}));
}

// The end values follow from whole steps of 0.15 s. Holding for 0.95 s gives six steps, so 0
// becomes 6, and 0.5 s gives three, so 10 becomes 7. At the limits a step is cut short rather than
// refused: 94.5 plus 1 would be 95.5 and ends at 95, and -4.5 minus 1 ends at -5.
TEST_F(Desk, WithoutABoardTheJogWalksTheSimulatedAngleWithinItsTravel) {
    struct Case {
        double start;
        int button;
        double seconds;
        double end;
    };
    // No board: one degree every 0.15 s of holding, limited to -5..95.
    for (const Case c : {Case{0.0, kPlusUnDegre, 0.95, 6.0}, Case{10.0, kMoinsUnDegre, 0.5, 7.0},
                         Case{-5.0, kMoinsUnDegre, 0.5, -5.0}, Case{94.5, kPlusUnDegre, 0.5, 95.0},
                         Case{-4.5, kMoinsUnDegre, 0.3, -5.0}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " with button " << c.button);
        double after = 0;
        int rounded = 0;
        user->Enter("FKdx.uir", kPanneau, kAngle, c.start);
        // Pressing starts the jog's own loop, which reads the mouse until the button is up. The
        // look queued next therefore sees the final angle, not one on the way.
        user->Do("hold the button", [&] {
            holder->HoldFor(DeskPanel(), c.button, c.seconds);
            return true;
        });
        AtTheDesk([&](int d) {
            after = Real(d, kAngle);
            rounded = Val(d, kAngleArrondi);
            return true;
        });
        Quit();
        KdxBureau(0);
        EXPECT_DOUBLE_EQ(after, c.end);
        EXPECT_EQ(rounded, static_cast<int>(c.end));
    }
}

TEST_F(Desk, AJogEndsWhenTheMouseLeavesTheButton) {
    double after = 0;
    user->Do("hold +1 then slide off", [&] {
        holder->HoldFor(DeskPanel(), kPlusUnDegre, 100.0);
        holder->SlideOffIn(0.5);
        return true;
    });
    AtTheDesk([&](int d) {
        after = Real(d, kAngle);
        return true;
    });
    Quit();
    KdxBureau(0);
    EXPECT_DOUBLE_EQ(after, 3.0);
}

TEST_F(Desk, ThePictureButtonsShowTheirLabelsUnderTheMouse) {
    Connected();
    int servoLabel = -1, calibrationLabel = -1, servoAway = -1, calibrationAway = -1;
    user->Do("point at the servo button", [&] {
        holder->SetMouseOn(DeskPanel(), kAsservissement, 10, 10, false);
        return true;
    });
    // This look reads both labels while the pointer is on the servo button, then moves it to the
    // calibration button. The look after it reads them again, so both buttons are seen with and
    // without the mouse. The turn between the two lets the desk react to the move.
    AtTheDesk([&](int d) {
        servoLabel = Attr(d, kAsservissement, ATTR_LABEL_VISIBLE);
        calibrationAway = Attr(d, kEtalonnage, ATTR_LABEL_VISIBLE);
        holder->SetMouseOn(d, kEtalonnage, 10, 10, false);
        return true;
    });
    Turns(1);
    AtTheDesk([&](int d) {
        servoAway = Attr(d, kAsservissement, ATTR_LABEL_VISIBLE);
        calibrationLabel = Attr(d, kEtalonnage, ATTR_LABEL_VISIBLE);
        return true;
    });
    Quit();
    KdxBureau(0);
    EXPECT_EQ(servoLabel, 1);
    EXPECT_EQ(calibrationAway, 0);
    EXPECT_EQ(servoAway, 0);
    EXPECT_EQ(calibrationLabel, 1);
}

// The button as the screen shows it, cut from a picture of the desk.
QImage ButtonPicture(int desk, int control, const std::string& file) {
    // A failed save returns a null picture. The caller asserts that the first picture is not null,
    // and a null second picture would then differ from it, so a failure to save cannot pass as
    // equal labels.
    if (SavePanelPicture(desk, file) != 0) return QImage();
    // The control's position within its panel is used directly as pixel coordinates in the saved
    // picture, so the crop relies on the picture starting at the panel's top left corner at its
    // natural size.
    return QImage(QString::fromStdString(file))
        .copy(DeskFixture::Attr(desk, control, ATTR_LEFT), DeskFixture::Attr(desk, control, ATTR_TOP),
              DeskFixture::Attr(desk, control, ATTR_WIDTH), DeskFixture::Attr(desk, control, ATTR_HEIGHT));
}

// Pixels are compared rather than the label attribute, so a label drawn in another place or style
// is caught as well. The picture buttons hide their labels when the mouse leaves; the jog buttons
// must not.
TEST_F(Desk, TheJogButtonsKeepTheirLabelsOnceTheMouseHasBeenOverThem) {
    for (const int jog : {kMoinsUnDegre, kPlusUnDegre}) {
        SCOPED_TRACE(jog);
        QImage before, after;
        AtTheDesk([&](int d) {
            // The first picture is taken before the pointer is put on the button in the same look,
            // so it shows the button untouched by the mouse. On the second pass the pointer starts
            // in the corner, where the first pass left it.
            before = ButtonPicture(d, jog, folder / "before.png");
            holder->SetMouseOn(d, jog, 10, 10, false);
            return true;
        });
        Turns(2);
        user->Do("the mouse leaves", [&] {
            holder->SetMouse(0, 0, false);
            return true;
        });
        Turns(2);
        AtTheDesk([&](int d) {
            after = ButtonPicture(d, jog, folder / "after.png");
            return true;
        });
        Quit();
        KdxBureau(0);
        ASSERT_FALSE(before.isNull());
        EXPECT_TRUE(after == before) << "the label is shown otherwise";
    }
}

TEST_F(Desk, TheJogButtonTurnsYellowWhileHeld) {
    int during = -1, before = -1, after = -1;
    // The wrapper takes the place of the jog callback to note the colour on the click, before
    // FKdxMobilite runs and changes it, and then passes the event on unchanged. It captures locals
    // by reference, so it must not be called once this test has returned.
    rte::ui::RegisterCallback("FKdxMobilite", [&](int p, int ctl, int ev, void* cd, int e1, int e2) {
        if (ev == EVENT_LEFT_CLICK) before = Attr(p, ctl, ATTR_CMD_BUTTON_COLOR);
        return FKdxMobilite(p, ctl, ev, cd, e1, e2);
    });
    // Looks at the button from inside the jog loop, through the mouse it reads.
    class Looking : public HoldingUser {
    public:
        using HoldingUser::HoldingUser;
        // The colour is read before the base class works out the mouse state. The poll that
        // reports the release therefore still sees the button as it was while held, and the value
        // kept is that of the latest poll.
        rte::ui::MouseState Mouse() override {
            if (const int d = DeskPanel()) colour = Attr(d, kPlusUnDegre, ATTR_CMD_BUTTON_COLOR);
            return HoldingUser::Mouse();
        }
        int colour = -1;
    };
    // The old user is destroyed before the new one is built, the same order as in the fixture's
    // SetUp. `user` owns the object; `looking` and `holder` only point to it, and `holder` has to
    // be moved along or it would point to the destroyed user.
    user.reset();
    auto* looking = new Looking(clock_);
    user.reset(looking);
    holder = looking;
    user->Do("hold +1", [&] {
        holder->HoldFor(DeskPanel(), kPlusUnDegre, 0.2);
        return true;
    });
    user->Do("note the colour", [&] {
        during = looking->colour;
        after = Attr(DeskPanel(), kPlusUnDegre, ATTR_CMD_BUTTON_COLOR);
        return true;
    });
    Quit();
    KdxBureau(0);
    EXPECT_EQ(during, 0xFFFF00);
    EXPECT_EQ(after, before);
    // Without this check a button that was yellow from the start would satisfy both expectations
    // above.
    EXPECT_NE(before, 0xFFFF00);
}

// One degree is 43 points on this axis. The number of steps made in one second depends on how the
// moves follow each other, so the test accepts 5 to 10 of them, 215 to 430 points, but insists on
// a whole number of degrees: 129 would be three steps, 130 would be an error.
TEST_F(Desk, WithABoardInClosedLoopTheJogMovesTheArmOneDegreeAStep) {
    sim::SimBoard& b = Connected();
    const int start = KorProchainePositionAxe(1);
    const int degree = KorPasEnPts(1, 1.0);
    ASSERT_EQ(degree, 43);
    user->Do("hold +1", [&] {
        holder->HoldFor(DeskPanel(), kPlusUnDegre, 1.0);
        return true;
    });
    // Then the desk alone finishes the last move.
    user->Do("wait for the arm", [&] {
        // All three conditions are needed before the set-point is final: the program has sent its
        // last ramp, the board runs none and none waits on the board. Quitting earlier could leave
        // the board short of the planned position checked at the end.
        return KdxDerRampeEnvoyeeG == 1 && !b.RampRunning() && b.RampsWaiting() == 0;
    });
    Quit();
    KdxBureau(0);
    const int moved = KorProchainePositionAxe(1) - start;
    EXPECT_GE(moved, 5 * degree);
    EXPECT_EQ(moved % degree, 0) << moved;
    EXPECT_LE(moved, 10 * degree);
    // The board's set-point ends where the plan says, and the arm follows.
    EXPECT_EQ(b.SetPoint(), KorProchainePositionAxe(1));
}

TEST_F(Desk, AnOpenLoopAxisDoesNotMoveUnderAJogCallback) {
    sim::SimBoard& b = Connected(false);
    const int before = KorProchainePositionAxe(1);
    // The buttons are dimmed; a callback that still came would change nothing.
    AtTheDesk([&](int d) {
        // The mouse is placed on the button and held for 0.5 s before the callback is called by
        // hand. A jog loop that started by mistake would find the button down and move the plan,
        // and the release would still end it.
        holder->SetMouseOn(d, kPlusUnDegre, 2, 2, true);
        holder->ReleaseIn(0.5);
        FKdxMobilite(d, kPlusUnDegre, EVENT_LEFT_CLICK, nullptr, 0, 0);
        return true;
    });
    Quit();
    KdxBureau(0);
    EXPECT_EQ(KorProchainePositionAxe(1), before);
    // An unchanged plan alone would not show that the board was left in peace, so the ramps it
    // received are counted too.
    EXPECT_EQ(b.RampsReceived(), 0);
}

// The panels and controls are given by number, and the last column is the left edge at which the
// window must open. The desk is observed twice, under the window and after it has closed, because
// both the dimming and the hidden rounded angle have to be undone.
TEST_F(Desk, WindowsOpenOverTheDimmedDeskWithTheRoundedAngleHidden) {
    Connected();
    struct Case {
        int button;
        const char* resource;
        int panel;
        int close;
        int left;
    };
    for (const Case c : {Case{kConsigne, "FKdx.uir", 11, 2, 105}, Case{kAsservissement, "FKdx.uir", 4, 3, 110},
                         Case{kEtalonnage, "FKdx.uir", 12, 15, 150}, Case{kMesures, "FKdx.uir", 15, 2, 210},
                         Case{kExercices, "FKdx.uir", 16, 2, 210}}) {
        SCOPED_TRACE(c.panel);
        int dimmed = -1, roundedShown = -1, left = -1;
        int dimmedAfter = -1, roundedAfter = -1;
        user->Press("FKdx.uir", kPanneau, c.button);
        user->Do("look at the window", [&] {
            const int w = uisim::FindPanel(c.resource, c.panel);
            // Returning false makes the user try this step again on a later idle turn, so the
            // readings are taken only once the window is on the screen.
            if (!w || !uisim::PanelShown(w)) return false;
            dimmed = PanelAttr(DeskPanel(), ATTR_DIMMED);
            roundedShown = Attr(DeskPanel(), kAngleArrondi, ATTR_VISIBLE);
            left = PanelAttr(w, ATTR_LEFT);
            return true;
        });
        // Panel 12 takes two presses, control 15 and then control 7. The other windows take one
        // press of their closing control.
        if (c.panel == 12) user->Press("FKdx.uir", 12, 15);
        user->Press(c.resource, c.panel, c.panel == 12 ? 7 : c.close);
        AtTheDesk([&](int d) {
            dimmedAfter = PanelAttr(d, ATTR_DIMMED);
            roundedAfter = Attr(d, kAngleArrondi, ATTR_VISIBLE);
            return true;
        });
        Quit();
        KdxBureau(0);
        EXPECT_EQ(dimmed, 1);
        EXPECT_EQ(roundedShown, 0);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(dimmedAfter, 0);
        EXPECT_EQ(roundedAfter, 1);
    }
}

// Only the entry for the block diagram is examined. The menu is closed through its back button
// before quitting, and the last check makes sure its panel was discarded and not just hidden.
TEST_F(Desk, TheMeasurementMenuDimsTheBlockDiagramUnlessTheAxisIsServoed) {
    for (int closedLoop : {0, 1}) {
        ResetLinkState();
        Connected(closedLoop == 1);
        int dimmed = -1;
        user->Press("FKdx.uir", kPanneau, kMesures);
        user->Do("look at the menu", [&] {
            const int m = uisim::FindPanel("FKdx.uir", kPanneauMesures);
            if (!m || !uisim::PanelShown(m)) return false;
            dimmed = Attr(m, kMesuresSchemaBloc, ATTR_DIMMED);
            return true;
        });
        user->Press("FKdx.uir", kPanneauMesures, kMenuRetour);
        Quit();
        KdxBureau(0);
        KorQuitter();
        EXPECT_EQ(dimmed, closedLoop ? 0 : 1);
        EXPECT_EQ(uisim::FindPanel("FKdx.uir", kPanneauMesures), 0);
    }
}

TEST_F(Desk, AMenuEntryRunsItsWindowWithTheDeskHiddenAndBackBringsNothing) {
    Connected();
    struct Entry {
        const char* name;
        int menu, entry;
        const char* resource;  // the window's panel
        int panel;
    };
    const Entry entries[] = {
        {"block diagram", kMesures, kMesuresSchemaBloc, "FKdx.uir", kdx_schema::kPanneau},
        {"response", kMesures, kMesuresReponse, "FenDyn.uir", kor_dyn_fenetre::kPanneau},
        {"kinematics", kMesures, kMesuresCinematique, kdx_cine::kFichierPanneaux, kdx_cine::kPanneau},
        {"torque", kMesures, kMesuresCouple, "FKdx.uir", kdx_couple::kPanneau},
        {"exercise 1", kExercices, kExercice1, "FKdxTps.uir", 2},
        {"exercise 2", kExercices, kExercice2, "FKdxTps.uir", 3},
        {"exercise 3", kExercices, kExercice3, "FKdxTps.uir", 4},
    };
    // As many pages as the longest exercise: a shorter text is cut.
    std::string pages;
    for (int page = 1; page <= 31; ++page) pages += "Page " + std::to_string(page) + "\r\n#\r\n";
    for (const char* text : {"TP_ASS1.KDX", "TP_ASS2.KDX", "TP_ASS3.KDX"}) folder.File(text, 0644, pages + "$");
    struct Run {
        std::string name;
        bool deskShown;
        bool menuGone;
    };
    std::vector<Run> runs;
    // The desk's button and the menu panel it opens have different numbers; this turns the first
    // into the second.
    auto menuOf = [](int menu) { return menu == kMesures ? kPanneauMesures : kPanneauExercices; };
    // Back first: a window it ran would hide the desk, and the desk would never show again.
    for (int menu : {kMesures, kExercices}) {
        user->Press("FKdx.uir", kPanneau, menu);
        user->Press("FKdx.uir", menuOf(menu), kMenuRetour);
        // The condition itself is the look's result, so the script does not go on until the desk
        // is shown and undimmed. A desk left hidden or dimmed would hold the script here.
        AtTheDesk([](int d) { return uisim::PanelShown(d) && PanelAttr(d, ATTR_DIMMED) == 0; });
    }
    for (const Entry& e : entries) {
        user->Press("FKdx.uir", kPanneau, e.menu);
        user->Press("FKdx.uir", menuOf(e.menu), e.entry);
        // The entry is captured by copy because the step runs inside KdxBureau, long after this
        // loop has moved on. The list of runs is captured by reference and lives until the end of
        // the test.
        user->Do(std::string("look at the ") + e.name + " window", [&runs, e] {
            const int w = uisim::FindPanel(e.resource, e.panel);
            if (!w || !uisim::PanelShown(w)) return false;
            // The state is recorded while the entry's window is on the screen: whether the desk is
            // still shown, and whether both menu panels are gone. The menu has to be discarded
            // before the window runs, not when it closes.
            runs.push_back({e.name, uisim::PanelShown(DeskPanel()), uisim::FindPanel("FKdx.uir", kPanneauMesures) == 0 &&
                                                                      uisim::FindPanel("FKdx.uir", kPanneauExercices) == 0});
            return true;
        });
        user->Close(e.resource, e.panel);
    }
    bool shownAtEnd = false;
    AtTheDesk([&](int d) {
        shownAtEnd = uisim::PanelShown(d) && PanelAttr(d, ATTR_DIMMED) == 0;
        return true;
    });
    Quit();
    KdxBureau(0);
    EXPECT_TRUE(user->ScriptDone());
    // This must be an assertion that stops the test, since the loop below uses one index for both
    // lists and would read past the shorter one.
    ASSERT_EQ(runs.size(), std::size(entries));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].name, entries[i].name);
        EXPECT_FALSE(runs[i].deskShown) << runs[i].name;
        EXPECT_TRUE(runs[i].menuGone) << runs[i].name;
        EXPECT_EQ(uisim::FindPanel(entries[i].resource, entries[i].panel), 0) << runs[i].name;
        // The user notes the panels shown on idle turns, so this confirms the window from a second
        // source, independent of the step that looked at it.
        EXPECT_TRUE(holder->Showed(entries[i].resource, entries[i].panel)) << runs[i].name;
    }
    EXPECT_TRUE(shownAtEnd);
}

// No exercise text is put in the folder here. Each of the three entries must give one message,
// leave no exercise panel behind and bring the desk back, and the wire, the configuration and the
// page number are compared with their state before.
TEST_F(Desk, AnExerciseWhoseTextIsMissingSaysSoAndTheDeskComesBackWithTheBoardUntouched) {
    sim::SimBoard& b = Connected();
    // This is a copy by value, taken once the board is connected, so a later change to the global
    // configuration shows up as a difference in its bytes.
    const KorConfCartes before = KorG;
    for (int entry : {kExercice3, kExercice2, kExercice1}) {
        user->Press("FKdx.uir", kPanneau, kExercices);
        user->Press("FKdx.uir", kPanneauExercices, entry);
        Acknowledge();
        AtTheDesk([](int d) { return uisim::PanelShown(d) && PanelAttr(d, ATTR_DIMMED) == 0; });
    }
    Quit();
    KdxBureau(0);
    EXPECT_TRUE(user->ScriptDone());
    ASSERT_EQ(messages.size(), 3u);
    for (const auto& m : messages) {
        EXPECT_EQ(m.title, "");
        EXPECT_EQ(m.text, "Impossible de lire le fichier texte du TP !!!");
    }
    for (int panel : {2, 3, 4}) EXPECT_EQ(uisim::FindPanel("FKdxTps.uir", panel), 0) << panel;
    // Only the desk's position readings went to the board.
    for (std::uint8_t byte : Wire(2)) EXPECT_EQ(byte, 'C');
    EXPECT_EQ(KorG.octets, before.octets);
    EXPECT_EQ(b.Kp(), 150);
    EXPECT_TRUE(b.Powered());
    EXPECT_EQ(NumPageG, 0);
}

// ---- The presentation -------------------------------------------------------------------

class Presentation : public DeskFixture {
protected:
    // The recording backend takes the place of real launches, so an empty executable file is
    // enough for the presentation. It is installed after the base fixture is ready.
    void SetUp() override {
        DeskFixture::SetUp();
        folder.File("Dezuravo/Dezuravo_KORDAX", 0755, "");
        rte::SetProcessBackend(&procs);
    }
    // The backend is a member of this fixture while the runtime holds a plain pointer to it, so
    // the pointer is cleared before the object can be destroyed.
    void TearDown() override {
        rte::SetProcessBackend(nullptr);
        DeskFixture::TearDown();
    }
    // The button's dimming and the handle, seen on the next idle turn.
    void Look(int* dimmed, int* handle) {
        // The lambda copies the two pointers, not the integers. The variables they point to must
        // live until KdxBureau has run the step.
        user->Do("look at the presentation button", [=] {
            *dimmed = Attr(DeskPanel(), kPresentation, ATTR_DIMMED);
            *handle = KdxPresentationHandle();
            return true;
        });
    }
    rte::RecordingProcessBackend procs;
};

// The order of events matters. The press starts the program, dims the button and gives a positive
// handle. Opening the measurement menu asks for the end, but the process is still there, so
// dimming and handle stay. Once it has ended, the desk needs a turn to notice, after which the
// button is free and the handle is -1.
TEST_F(Presentation, StartsShownWithoutArgumentsAndEndsOnTheNextDeskCommit) {
    procs.SetEndOnTerminate(false);  // it takes a moment to go
    int dimmedRunning = -1, handleRunning = -1, dimmedInMenu = -1, handleInMenu = -1;
    // The handle starts at 0 here because -1 is the value expected at the end; starting at -1
    // would hide a look that never ran.
    int dimmedAfter = -1, handleAfter = 0;
    user->Press("FKdx.uir", kPanneau, kPresentation);
    Look(&dimmedRunning, &handleRunning);
    user->Press("FKdx.uir", kPanneau, kMesures);
    user->Do("look from the menu", [&] {
        if (!uisim::FindPanel("FKdx.uir", kPanneauMesures)) return false;
        dimmedInMenu = Attr(DeskPanel(), kPresentation, ATTR_DIMMED);
        handleInMenu = KdxPresentationHandle();
        return true;
    });
    user->Press("FKdx.uir", kPanneauMesures, kMenuRetour);
    user->Do("the presentation goes", [&] {
        procs.End(0);
        return true;
    });
    Turns(2);
    Look(&dimmedAfter, &handleAfter);
    Quit();
    KdxBureau(0);

    ASSERT_EQ(procs.Launches().size(), 1u);
    const auto& launch = procs.Launches()[0];
    // The argument list holds the program's path alone, which is how the test checks that nothing
    // is passed to it.
    EXPECT_EQ(launch.argv, std::vector<std::string>{"Dezuravo/Dezuravo_KORDAX"});
    EXPECT_EQ(launch.windowState, 1);
    EXPECT_EQ(dimmedRunning, 1);
    EXPECT_GT(handleRunning, 0);
    // The menu's commit asked it to end; the button waits until it has.
    EXPECT_TRUE(launch.terminateAsked);
    EXPECT_EQ(dimmedInMenu, 1);
    EXPECT_EQ(handleInMenu, handleRunning);
    EXPECT_EQ(dimmedAfter, 0);
    EXPECT_EQ(handleAfter, -1);
    EXPECT_TRUE(launch.released);
    EXPECT_EQ(rte::OpenExecutableHandleCount(), 0);
}

// Here nobody asks the process to end, so the desk has to discover it by itself. The handle must
// be released all the same, and the record must show no request.
TEST_F(Presentation, APresentationThatEndsByItselfGivesTheButtonBack) {
    int dimmed = -1, handle = 0;
    user->Press("FKdx.uir", kPanneau, kPresentation);
    user->Do("the presentation ends", [&] {
        procs.End(0);
        return true;
    });
    Turns(2);
    Look(&dimmed, &handle);
    Quit();
    KdxBureau(0);
    ASSERT_EQ(procs.Launches().size(), 1u);
    EXPECT_FALSE(procs.Launches()[0].terminateAsked);
    EXPECT_TRUE(procs.Launches()[0].released);
    EXPECT_EQ(dimmed, 0);
    EXPECT_EQ(handle, -1);
}

TEST_F(Presentation, QuittingTheDeskEndsAndReleasesARunningPresentation) {
    // The process ignores the request and stays alive, so quitting can succeed only if the desk
    // does not wait for the end before it releases the handle.
    procs.SetEndOnTerminate(false);
    user->Press("FKdx.uir", kPanneau, kPresentation);
    Turns(2);
    Quit();
    KdxBureau(0);
    ASSERT_EQ(procs.Launches().size(), 1u);
    EXPECT_TRUE(procs.Launches()[0].terminateAsked);
    EXPECT_TRUE(procs.Launches()[0].released);
    EXPECT_EQ(KdxPresentationHandle(), -1);
    EXPECT_EQ(rte::OpenExecutableHandleCount(), 0);
}

TEST_F(Presentation, AStartThatFailsIsSaidAndLeavesTheButtonUsable) {
    // The backend refuses the start, so no handle is obtained and the button must not stay dimmed.
    // The second press proves it: two messages are expected, one for each press.
    procs.SetStartResult(rte::kProcessNotFound);
    int dimmed = -1, handle = 0;
    user->Press("FKdx.uir", kPanneau, kPresentation);
    Look(&dimmed, &handle);
    // And again: the button still works.
    user->Press("FKdx.uir", kPanneau, kPresentation);
    Quit();
    KdxBureau(0);
    EXPECT_EQ(dimmed, 0);
    EXPECT_EQ(handle, -1);
    ASSERT_EQ(user->popups().size(), 2u);
    EXPECT_EQ(user->popups()[0].kind, "message");
    EXPECT_EQ(U(user->popups()[0].title), "Lancement de la présentation");
    // The message names the program with a backslash and .exe, although the desk launches it by
    // the path with a slash and no extension. The text is fixed and must not be built from the
    // launch path.
    EXPECT_EQ(U(user->popups()[0].message),
              "Impossible de lancer la présentation ''Dezuravo\\Dezuravo_KORDAX.exe'' :\n"
              "   - vérifier la présence du programme.");
}

// An environment variable set for a scope, put back after it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        // The old value is copied at once because the pointer from getenv may no longer be valid
        // after setenv. The flag keeps a variable that was set but empty apart from one that was
        // not set, which has to be removed at the end.
        if (had_) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would put the variable back twice, the first time while the other object's scope was
    // still running.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // The name is not copied, so the string passed in must outlive the object. String literals, as
    // used below, do.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Sockets in a folder (none when it does not exist).
int SocketsIn(const std::string& path) {
    // With an error code the iterator does not throw: a missing folder gives an empty loop and so
    // a count of 0, which the test below relies on before the player has created its folder.
    std::error_code error;
    int sockets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
        if (entry.is_socket(error)) ++sockets;
    return sockets;
}

// The presentation as the build lays it out (the player copied under the
// presentation's name, its scenario with its Data folder, the player's
// Modules), started for real from the program's folder without a display:
// it plays on until the desk turns to something else, whose request to end
// it closes its window. A player listens on its channel (a socket of the
// runtime folder) from when its scenario is read until its window has
// closed, so the socket tells one that plays and one that ends cleanly.
TEST_F(Presentation, TheRealPresentationPlaysUntilTheDeskTurnsToSomethingElse) {
    rte::SetProcessBackend(nullptr);
    // SetUp has put an empty placeholder program in this folder. It is removed so that the real
    // files are copied into a fresh place.
    std::filesystem::remove_all(folder / "Dezuravo");
    std::filesystem::copy(KDX_PRESENTATION_DIR, folder / "Dezuravo", std::filesystem::copy_options::recursive);
    // The player's copy finds the library of its work and the toolbox
    // library in the folder above, as in the program folder.
    for (const char* library : {"liblv6program.so", "liblv6_toolbox.so"})
        std::filesystem::copy_file(std::string(KDX_PRESENTATION_DIR) + "/../" + library, folder / library,
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(std::filesystem::exists(folder / "Dezuravo/Dezuravo_KORDAX.lvp"));
    // Its preferences and its channel's socket stay in the test's folder.
    std::filesystem::create_directories(folder / "config");
    std::filesystem::create_directories(folder / "runtime");
    // A runtime folder is expected to be accessible to its owner alone, and a newly created folder
    // usually is not.
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    // The player inherits the program's environment when it is started, so these must be set
    // before KdxBureau runs. They stay in place until the test ends and are then put back.
    const ScopedEnvironment platform("QT_QPA_PLATFORM", "offscreen");
    const ScopedEnvironment config("XDG_CONFIG_HOME", folder / "config");
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder / "runtime");

    const std::string channels = folder / "runtime/lv6player";
    int playing = -1, dimmed = -1;
    user->Press("FKdx.uir", kPanneau, kPresentation);
    // Once it listens, the person turns to the exercises, the player still
    // running as the press goes in.
    user->Do("see it play, then turn to the exercises", [&] {
        const int handle = KdxPresentationHandle();
        const bool running = handle > 0 && !ExecutableHasTerminated(handle);
        // The player needs real time to start, which the fake clock does not measure, so the step
        // sleeps for real between tries. If the player is not running, the step goes on instead of
        // waiting, and the 0 stored in `playing` makes the test fail with its message.
        if (running && SocketsIn(channels) != 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return false;
        }
        playing = running ? 1 : 0;
        dimmed = Attr(DeskPanel(), kPresentation, ATTR_DIMMED);
        // The press is made in the same step as the check, so no idle turn comes between seeing
        // the player alive and turning to the exercises. A press that is not accepted makes the
        // whole step run again.
        return uisim::Press(DeskPanel(), kExercices) == uisim::Result::kOk;
    });
    user->Press("FKdx.uir", kPanneauExercices, kMenuRetour);
    // The button becomes usable again once the desk has noticed that the process is gone, so the
    // socket count taken after KdxBureau looks at a player that has finished closing.
    user->Do("wait for the button to come back", [&] {
        if (Attr(DeskPanel(), kPresentation, ATTR_DIMMED) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    });
    Quit();
    KdxBureau(0);
    EXPECT_EQ(playing, 1) << "the presentation ended by itself";
    EXPECT_EQ(dimmed, 1);
    // The watchdog fails a presentation that never ends; this one ended on
    // the request, closing its channel as a player does when it closes.
    EXPECT_EQ(SocketsIn(channels), 0) << "the player was killed instead of closing";
    EXPECT_EQ(KdxPresentationHandle(), -1);
    EXPECT_EQ(rte::OpenExecutableHandleCount(), 0);
}

}  // namespace
}  // namespace desk_test
