// The servo-parameter window: what it shows, validate, cancel, the bench
// defaults, and its documents; file and board checked.

#include <cerrno>
#include <cstring>
#include <optional>

#include "bench/app/servo_params_window.h"
#include "desk_fixture.h"
#include "support/bench/damaged_files.h"

namespace servo_params_test {
namespace {

using namespace kdx_asser;

// Enter() and Press() only queue steps on `user`; they take effect while Open() runs the window,
// so a test scripts first, opens, then checks the table, the file and the simulated board.
class ServoParams : public DeskFixture {
protected:
    static void Open() { KdxGererParamAsser(0, VAL_AUTO_CENTER, VAL_AUTO_CENTER); }
    static int Window() { return uisim::FindPanel("FKdx.uir", kPanneau); }
    KorConfCartes SavedTable() {
        KorConfCartes t;
        const auto file = ReadFile(kKdxFichierConf);
        // A file of the wrong size is reported as a failure but not copied, and the table comes
        // back as constructed. EXPECT is used because a failing ASSERT returns without a value and
        // so cannot stand in a function with a result.
        EXPECT_EQ(file.size(), KorConfCartes::kTaille);
        if (file.size() == KorConfCartes::kTaille) std::copy(file.begin(), file.end(), t.octets.begin());
        return t;
    }
    void Enter(int control, double value) { user->Enter("FKdx.uir", kPanneau, control, value); }
    void Press(int control) { user->Press("FKdx.uir", kPanneau, control); }
};

TEST_F(ServoParams, ShowsBoardOnesSettingsInRadiansAndDegrees) {
    Connected();
    int loop = -1, kp = -1, ki = -1, kd = -1, p1 = -1, defaultsLabel = -1, helpLabel = -1, sending = -1;
    double speed = 0, accel = 0, tol16 = 0, tol8 = 0;
    user->Do("look", [&] {
        const int w = Window();
        if (!w || !uisim::PanelShown(w)) return false;
        loop = Val(w, kBoucleFermee);
        kp = Val(w, kKp);
        ki = Val(w, kKi);
        kd = Val(w, kKd);
        p1 = Val(w, kParam1);
        speed = Real(w, kVitesse);
        accel = Real(w, kAcceleration);
        tol16 = Real(w, kTolerance16);
        tol8 = Real(w, kTolerance8);
        defaultsLabel = Attr(w, kDefauts, ATTR_LABEL_VISIBLE);
        helpLabel = Attr(w, kAideReglage, ATTR_LABEL_VISIBLE);
        sending = Attr(w, kEnvoiEnCours, ATTR_VISIBLE);
        return true;
    });
    Press(kAnnuler);
    Open();
    EXPECT_EQ(loop, 1);
    EXPECT_EQ(kp, 150);
    EXPECT_EQ(ki, 0);
    EXPECT_EQ(kd, 0);
    EXPECT_EQ(p1, 2);
    EXPECT_NEAR(speed, 1.5, 1e-3);
    EXPECT_NEAR(accel, 7.7, 1e-3);
    // 431 steps at 43.1 per degree read as 10.0°, and 43 steps as 1.0°.
    EXPECT_NEAR(tol16, KorPasEnDegres(1, 431), 0.005);
    EXPECT_NEAR(tol8, KorPasEnDegres(1, 43), 0.005);
    EXPECT_EQ(defaultsLabel, 0);
    EXPECT_EQ(helpLabel, 0);
    EXPECT_EQ(sending, 0);
}

TEST_F(ServoParams, ValidatingSavesTheTableAndLoadsTheBoards) {
    sim::SimBoard& b = Connected();
    KorCarte c = KorG.carte(1);
    c.setOffset(100);          // a calibrated sensor: the limits follow it
    // The script enters no current, so the 6 expected below shows that validating sets courantMax
    // itself.
    c.setCourantMax(3);
    KorG.setGeneration(1);
    Enter(kKp, 90);
    Enter(kKi, 3);
    Enter(kKd, 20);
    Enter(kParam1, 4);
    Enter(kVitesse, 1.2);
    Enter(kAcceleration, 5.55);
    Enter(kTolerance16, 5.0);
    Enter(kTolerance8, 0.5);
    Press(kValider);
    Open();
    EXPECT_EQ(Window(), 0);
    EXPECT_EQ(GetWaitCursorState(), 0);
    for (const KorConfCartes& t : {KorG, SavedTable()}) {
        KorCarteLue s = t.carte(1);
        EXPECT_EQ(s.asservi(), 1);
        EXPECT_EQ(s.kp(), 90);
        EXPECT_EQ(s.ki(), 3);
        EXPECT_EQ(s.kd(), 20);
        EXPECT_EQ(s.param1(), 4);
        EXPECT_EQ(s.vitesseMax(), 2964);    // trunc(1.2 × 2470)
        // 5.55 × 2470 = 13708.5, so this value shows the truncation, which 1.2 × 2470 = 2964
        // cannot.
        EXPECT_EQ(s.accelMax(), 13708);     // trunc(5.55 × 2470)
        EXPECT_EQ(s.buteeBasse(), 78);      // -0.5° from an offset of 100
        EXPECT_EQ(s.buteeHaute(), 4001);    // 90.5°
        // The tolerances are rounded, not truncated: 5.0 × 43.11 = 215.55 gives 216 and 0.5 ×
        // 43.11 = 21.55 gives 22.
        EXPECT_EQ(s.tolerance16(), 216);
        EXPECT_EQ(s.tolerance8(), 22);
        EXPECT_EQ(s.courantMax(), 6);
        EXPECT_EQ(t.generation(), 1);
    }
    // The board took the new settings and runs the loop.
    EXPECT_EQ(b.Kp(), 90);
    EXPECT_EQ(b.Ki(), 3);
    EXPECT_EQ(b.Kd(), 20);
    EXPECT_EQ(b.ServoParam1(), 4);
    EXPECT_EQ(b.FollowingTolerance(), 216);
    EXPECT_EQ(b.StaticTolerance(), 22);
    EXPECT_TRUE(b.Powered());
    EXPECT_TRUE(b.LoopClosed());
}

TEST_F(ServoParams, ValidatingAnOpenLoopLoadsTheBoardsThenCutsBoardOnesPower) {
    sim::SimBoard& b = Connected();
    Enter(kBoucleFermee, 0);
    Press(kValider);
    Open();
    EXPECT_EQ(KorG.carte(1).asservi(), 0);
    EXPECT_EQ(SavedTable().carte(1).asservi(), 0);
    const auto w = Wire(2);
    const auto on = std::find(w.begin(), w.end(), 'J');
    const auto off = std::find(w.rbegin(), w.rend(), 'K');
    ASSERT_NE(on, w.end());
    ASSERT_NE(off, w.rend());
    // `off` is a reverse iterator: rend() - off counts the bytes up to and including the last 'K',
    // so taking 1 off gives its index. With that 'K' at index 3, rend() - off is 4. The first 'J'
    // must come before it, because loading the boards powers them and would undo an earlier cut.
    EXPECT_LT(on - w.begin(), w.rend() - off - 1);
    EXPECT_FALSE(b.Powered());
}

TEST_F(ServoParams, CancelPutsTheTableBackAndSendsNothing) {
    Connected();
    const KorConfCartes before = KorG;
    const auto file = ReadFile(kKdxFichierConf);
    Enter(kKp, 90);
    Enter(kBoucleFermee, 0);
    Enter(kVitesse, 3.0);
    Press(kAnnuler);
    Open();
    EXPECT_EQ(KorG.octets, before.octets);
    EXPECT_EQ(ReadFile(kKdxFichierConf), file);
    EXPECT_TRUE(Wire(2).empty());
}

TEST_F(ServoParams, TheDefaultsApplyAtOnceAndACancelAfterThemKeepsThem) {
    sim::SimBoard& b = Connected(false);
    KorCarte c = KorG.carte(1);
    // Five values are moved away from the bench defaults, so finding the defaults later cannot be
    // a leftover.
    c.setKp(90);
    c.setKi(7);
    c.setVitesseMax(1000);
    c.setTolerance8(10);
    c.setButeeBasse(78);
    // The file gets the altered values too; without this save, defaults already in the file could
    // pass for ones written by the window.
    KorSauverConf(kKdxFichierConf);
    int kpShown = -1, loopShown = -1;
    double speedShown = 0;
    Press(kDefauts);
    user->Do("look again", [&] {
        kpShown = Val(Window(), kKp);
        loopShown = Val(Window(), kBoucleFermee);
        speedShown = Real(Window(), kVitesse);
        return true;
    });
    // The cancel comes after kDefauts has saved and sent its values: it goes back to the table as
    // the defaults left it, not to the one found at opening.
    Press(kAnnuler);
    Open();
    EXPECT_EQ(kpShown, 150);
    EXPECT_EQ(loopShown, 1);
    EXPECT_NEAR(speedShown, 1.5, 1e-3);
    const KorConfCartes saved = SavedTable();
    KorCarteLue s = saved.carte(1);
    EXPECT_EQ(s.asservi(), 1);
    EXPECT_EQ(s.param1(), 2);
    EXPECT_EQ(s.kp(), 150);
    EXPECT_EQ(s.ki(), 0);
    EXPECT_EQ(s.kd(), 0);
    // 1.5 × 2470 = 3705, and 7.7 × 2470 = 19019 on the next line.
    EXPECT_EQ(s.vitesseMax(), 3705);
    EXPECT_EQ(s.accelMax(), 19019);
    EXPECT_EQ(s.courantMax(), 6);
    EXPECT_EQ(s.buteeBasse(), 5);
    EXPECT_EQ(s.buteeHaute(), 4085);
    EXPECT_EQ(s.tolerance16(), 431);
    // 129 steps are 3°, while the first test finds 43 in the connected table, so the bench
    // defaults are not simply that table again.
    EXPECT_EQ(s.tolerance8(), 129);
    EXPECT_EQ(saved.generation(), 1);
    // The boards have the defaults, and so does the table after the cancel.
    EXPECT_EQ(b.Kp(), 150);
    EXPECT_TRUE(b.LoopClosed());
    EXPECT_TRUE(b.Powered());
    EXPECT_EQ(KorG.octets, saved.octets);
}

TEST_F(ServoParams, TheHelpButtonsOpenTheirDocuments) {
    Connected();
    folder.File("ALire/ReglageParametres.pdf");
    folder.File("ALire/PID-Kordax.pdf");
    rte::RecordingProcessBackend procs;
    // While `scoped` lives, the documents to open are recorded in `procs` instead of being
    // started. `procs` is declared first so that it is destroyed last.
    rte::ScopedProcessBackend scoped(procs);
    Press(kAideReglage);
    Press(kAidePid);
    Press(kAnnuler);
    Open();
    ASSERT_EQ(procs.Documents().size(), 2u);
    EXPECT_EQ(procs.Documents()[0].path, "ALire/ReglageParametres.pdf");
    EXPECT_EQ(procs.Documents()[1].path, "ALire/PID-Kordax.pdf");
    EXPECT_TRUE(user->popups().empty());
}

// Board 1 absent, never connected or lost while the window is open (the
// defaults sent to an unplugged line, the loss told): the window says, in
// the link's words, that what is validated only reaches the file until the
// next connection; validating then saves it, and nothing more is said.
TEST_F(ServoParams, WithoutItsBoardTheWindowSaysValidatingOnlySaves) {
    const std::string kNotice =
        "La carte KORDAX est considerée comme absente.\nCe que vous validez ici est enregistré et lui sera envoyé à "
        "sa prochaine connexion.";
    for (bool lostHere : {false, true}) {
        SCOPED_TRACE(lostHere);
        ResetLinkState();
        messages.clear();
        Connected();
        // Here the board is lost before opening, so the notice is up from the start; in the other
        // turn it must appear while the window is open.
        if (!lostHere) KorPerdreCarte(1);
        int shownAtOpening = -1, shownBeforeValidating = -1;
        std::string notice;
        user->Do("look", [&] {
            const int w = Window();
            if (!w || !uisim::PanelShown(w)) return false;
            shownAtOpening = Attr(w, kCarteAbsente, ATTR_VISIBLE);
            return true;
        });
        if (lostHere) {
            // Done as a step, so the line drops while the window is open and after shownAtOpening
            // has been read.
            user->Do("unplug the arm", [this] {
                sim_.Unplug(2);
                return true;
            });
            // Told at once, before anything is sent to the board.
            Acknowledge();
            // One call for each of the two messages counted at the end; validating then adds none.
            Acknowledge();
            Press(kDefauts);
        }
        // Entered after kDefauts, which puts Kp at 150: the 120 found in the file can then only
        // come from kValider.
        Enter(kKp, 120);
        user->Do("look again", [&] {
            shownBeforeValidating = Attr(Window(), kCarteAbsente, ATTR_VISIBLE);
            GetCtrlVal(Window(), kCarteAbsente, &notice);
            return true;
        });
        Press(kValider);
        Open();
        EXPECT_TRUE(user->ScriptDone());
        EXPECT_EQ(shownAtOpening, lostHere ? 0 : 1);
        EXPECT_EQ(shownBeforeValidating, 1);
        EXPECT_EQ(U(notice), kNotice);
        EXPECT_EQ(messages.size(), lostHere ? 2u : 0u);
        EXPECT_EQ(SavedTable().carte(1).kp(), 120);
        EXPECT_EQ(Window(), 0);
    }
}

// The configuration file held in memory (a save of it failed): what is
// validated without the board is kept for the session, not saved, and the
// window says so; once a save goes through, it says it is saved again.
TEST_F(ServoParams, WithoutItsBoardAndAFileThatCannotBeWrittenTheWindowSaysWhereTheSettingsAre) {
    Connected();
    KorPerdreCarte(1);
    // Held in an optional so that a later step can end the write failures with reset() while the
    // window is open; ENOSPC is the error of a full disk.
    std::optional<testsupport::FailingWrites> full(std::in_place, 0, ENOSPC);
    // This save fails, which leaves the configuration held in memory before the window opens.
    KorSauverConf(kKdxFichierConf);
    std::string held, saved;
    user->Do("look", [&] {
        const int w = Window();
        if (!w || !uisim::PanelShown(w)) return false;
        GetCtrlVal(w, kCarteAbsente, &held);
        return true;
    });
    user->Do("the disk takes saves again", [&] {
        full.reset();
        return true;
    });
    // The writes work again by now, so this validation reaches the file and closes the window; the
    // new wording is read at the second opening.
    Press(kValider);
    Open();
    user->Do("look again", [&] {
        const int w = Window();
        if (!w || !uisim::PanelShown(w)) return false;
        GetCtrlVal(w, kCarteAbsente, &saved);
        return true;
    });
    Press(kAnnuler);
    Open();
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_EQ(U(held),
              "La carte KORDAX est considerée comme absente.\nCe que vous validez ici est gardé en mémoire pour cette "
              "séance et lui sera envoyé à sa prochaine connexion.");
    EXPECT_EQ(U(saved),
              "La carte KORDAX est considerée comme absente.\nCe que vous validez ici est enregistré et lui sera envoyé "
              "à sa prochaine connexion.");
    // The failed save and the lost board are told by the notice alone, with no message.
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace servo_params_test
