// The sensor calibration window: its steps, thresholds, validation and the
// leave page, with the arm placed by hand on the simulated bench.

#include "bench/app/sensor_calibration_window.h"
#include "bench/rte/cp1252.h"
#include "desk_fixture.h"

namespace sensor_calibration_test {
namespace {

using namespace kdx_etalonnage;

// Each test queues its steps on `user` first and then calls Open(): the steps run while the window
// is up, so what they see is written through pointers or references and checked once Open() has
// returned.
class Calibration : public DeskFixture {
protected:
    static void Open() { KdxEtalonnerCapteur(0, VAL_AUTO_CENTER, 150); }
    static int Window() { return uisim::FindPanel("FKdx.uir", kPanneau); }
    // The arm moved by hand until the window reads `points`.
    void PlaceArm(sim::SimBoard& b, int points) {
        // `points` is captured by value because the step runs after PlaceArm() has returned; `b`
        // is a reference and has to outlive Open().
        user->Do("move the arm", [&b, points] {
            b.Arm().SetAngleFromPoints(points);
            return true;
        });
        // Returning false runs the step again, so each try moves the simulated clock on by 3 ms
        // until the window shows exactly `points`. A button pressed sooner would work on the
        // former reading.
        user->Do("wait for the reading", [this, points] {
            clock_.Advance(0.003);
            return Window() && Val(Window(), kMesurePoints) == points;
        });
    }
    void Press(int control) { user->Press("FKdx.uir", kPanneau, control); }
    // kQuitter only brings up the leave page; kQuitterSansEtalonner on that page closes the
    // window, so both presses are needed for Open() to return.
    void Leave() {
        Press(kQuitter);
        Press(kQuitterSansEtalonner);
    }
    struct Seen {
        int errorShown = -1, step1Dimmed = -1, step2Shown = -1, step2Dimmed = -1, validateDimmed = -1;
        int resultShown = -1, instructionsShown = -1;
        std::string result1, result2;
    };
    void Look(Seen* seen) {
        user->Do("look at the window", [seen] {
            const int w = Window();
            seen->errorShown = Attr(w, kErreur1, ATTR_VISIBLE) && Attr(w, kErreur2, ATTR_VISIBLE) &&
                               Attr(w, kErreur3, ATTR_VISIBLE);
            seen->step1Dimmed = Attr(w, kEtape1, ATTR_DIMMED);
            seen->step2Shown = Attr(w, kEtape2, ATTR_VISIBLE);
            seen->step2Dimmed = Attr(w, kEtape2, ATTR_DIMMED);
            seen->validateDimmed = Attr(w, kValider, ATTR_DIMMED);
            seen->resultShown = Attr(w, kResultatEtape2, ATTR_VISIBLE);
            seen->instructionsShown = Attr(w, kConsigneEtape2a, ATTR_VISIBLE) &&
                                      Attr(w, kConsigneEtape2b, ATTR_VISIBLE) &&
                                      Attr(w, kResultatEtape1, ATTR_VISIBLE);
            GetCtrlVal(w, kResultatEtape1, &seen->result1);
            GetCtrlVal(w, kResultatEtape2, &seen->result2);
            // The controls hold Windows-1252 text, while the expected strings, with their ° and é,
            // are UTF-8.
            seen->result1 = rte::Cp1252ToUtf8(seen->result1);
            seen->result2 = rte::Cp1252ToUtf8(seen->result2);
            return true;
        });
    }
};

TEST_F(Calibration, WithoutBoardOneNothingOpens) {
    KdxInitConf();
    KorChargerConf(kKdxFichierConf);
    Open();
    EXPECT_EQ(Window(), 0);
    EXPECT_TRUE(user->ScriptDone());
}

TEST_F(Calibration, OpensOnStepOneWithTheMotorPowerCut) {
    sim::SimBoard& b = Connected(true, false, 1000);
    int step1 = -1, step1Dimmed = -1, step2 = -1, leave = -1, validate = -1, validateDimmed = -1, again = -1;
    int hiddenOthers = 0;
    bool powered = true;
    user->Do("look", [&] {
        const int w = Window();
        if (!w || !uisim::PanelShown(w)) return false;
        step1 = Attr(w, kEtape1, ATTR_VISIBLE);
        step1Dimmed = Attr(w, kEtape1, ATTR_DIMMED);
        step2 = Attr(w, kEtape2, ATTR_VISIBLE);
        leave = Attr(w, kQuitter, ATTR_VISIBLE);
        validate = Attr(w, kValider, ATTR_VISIBLE);
        validateDimmed = Attr(w, kValider, ATTR_DIMMED);
        again = Attr(w, kRecommencer, ATTR_VISIBLE);
        // The list holds 12 controls, so the sum reaches the expected 12 only when each one is
        // hidden.
        for (int c : {kPageQuitter1, kPageQuitter2, kPageQuitter3, kRecommencerQuitter, kQuitterSansEtalonner,
                      kErreur1, kErreur2, kErreur3, kResultatEtape1, kConsigneEtape2a, kConsigneEtape2b,
                      kResultatEtape2})
            hiddenOthers += Attr(w, c, ATTR_VISIBLE) == 0;
        // Read while the window is still open, as the cut is expected then; `powered` starts at
        // true so that an unread value fails.
        powered = b.Powered();
        return true;
    });
    Leave();
    Open();
    EXPECT_EQ(step1, 1);
    EXPECT_EQ(step1Dimmed, 0);
    EXPECT_EQ(step2, 0);
    EXPECT_EQ(leave, 1);
    EXPECT_EQ(validate, 1);
    EXPECT_EQ(validateDimmed, 1);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(hiddenOthers, 12);
    EXPECT_FALSE(powered);
}

TEST_F(Calibration, ACalibrationSetsOffsetScaleAndLimitsSavesAndRestartsTheBoards) {
    sim::SimBoard& b = Connected(true, false, 1000);
    const int opened = sim_.OpenCount(2);
    Seen afterStep1, afterStep2;
    PlaceArm(b, 100);
    Press(kEtape1);
    Look(&afterStep1);
    PlaceArm(b, 3980);
    Press(kEtape2);
    Look(&afterStep2);
    Press(kValider);
    Open();

    EXPECT_EQ(afterStep1.result1, "Offset capteur enregistré : 0° = 100 points.");
    EXPECT_EQ(afterStep1.step1Dimmed, 1);
    EXPECT_EQ(afterStep1.step2Shown, 1);
    EXPECT_EQ(afterStep1.instructionsShown, 1);
    EXPECT_EQ(afterStep1.validateDimmed, 1);
    EXPECT_EQ(afterStep2.result2, "Conversion Points/Degré correcte : 43 points pour 1°.");
    EXPECT_EQ(afterStep2.resultShown, 1);
    EXPECT_EQ(afterStep2.step2Dimmed, 1);
    EXPECT_EQ(afterStep2.validateDimmed, 0);
    EXPECT_EQ(afterStep2.errorShown, 0);

    EXPECT_EQ(Window(), 0);
    KorConfCartes saved;
    const auto file = ReadFile(kKdxFichierConf);
    // The size is asserted before the copy: a longer file would run past the end of `octets`, and
    // a shorter one would leave part of it unset.
    ASSERT_EQ(file.size(), KorConfCartes::kTaille);
    std::copy(file.begin(), file.end(), saved.octets.begin());
    for (const KorConfCartes* t : {&KorG, &saved}) {
        KorCarteLue c = t->carte(1);
        EXPECT_EQ(c.offset(), 100);
        // 3980 - 100 = 3880 points for 90°, and 3880 / (π/2) = 2470.08, truncated to 2470. That is
        // 43.1 points per degree, which the message above gives as 43.
        EXPECT_EQ(c.ptsParRadian(), 2470);
        // 0.5° is 21.55 points, and 100 - 21.55 = 78.45 gives 78. At the other end 90.5° is 3901.4
        // points, giving 4001.
        EXPECT_EQ(c.buteeBasse(), 78);
        EXPECT_EQ(c.buteeHaute(), 4001);
        EXPECT_EQ(c.etalonne(), 1);
    }
    // The link was opened again and the boards loaded, which powers them.
    EXPECT_EQ(sim_.OpenCount(2), opened + 1);
    EXPECT_TRUE(b.Powered());
    EXPECT_EQ(GetWaitCursorState(), 0);
}

TEST_F(Calibration, EachStepChecksItsReading) {
    struct Case {
        int zero;       // reading at step 1
        int ninety;     // reading at step 2, -1: no step 2
        bool step1Ok;
        bool step2Ok;
        int scale;      // points per radian afterwards
    };
    // The scale at opening is 2000: a refused step 2 puts it back.
    const Case cases[] = {
        {14, -1, false, false, 2000},
        {15, -1, true, false, 2000},
        {100, 3980, true, true, 2470},
        {100, 4080, true, true, 2533},
        {100, 4081, true, false, 2000},
        {100, 163, true, true, 40},     // trunc(126 / pi)
        {100, 161, true, false, 2000},  // 38 points per radian: too few
        {100, 50, true, false, 2000},   // below the zero: a negative scale
    };
    // The first two cases sit on either side of the lowest zero accepted, and 4080 and 4081 on
    // either side of the highest second reading: 3980 / (π/2) = 2533.7 passes, 3981 / (π/2) =
    // 2534.4 does not. At the low end 63 points give 40 and 61 give 38.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zero << " then " << c.ninety);
        ResetLinkState();
        sim::SimBoard& b = Connected(true, false, 1000);
        // 2000 is none of the scales a good step 2 gives, so finding it afterwards proves that the
        // value was kept or put back.
        KorG.carte(1).setPtsParRadian(2000);
        Seen afterStep1, afterStep2;
        int offset = -1, scale = -1;
        PlaceArm(b, c.zero);
        Press(kEtape1);
        Look(&afterStep1);
        // After a refused step 1 the step 2 button is hidden, so that case must not press it.
        if (c.ninety >= 0) {
            PlaceArm(b, c.ninety);
            Press(kEtape2);
            Look(&afterStep2);
        }
        // Read before Leave(), which puts the old calibration back: after Open() the table would
        // hold the opening values again.
        user->Do("read the table", [&] {
            offset = KorG.carte(1).offset();
            scale = KorG.carte(1).ptsParRadian();
            return true;
        });
        Leave();
        Open();
        KorQuitter();
        EXPECT_EQ(afterStep1.errorShown, c.step1Ok ? 0 : 1);
        EXPECT_EQ(afterStep1.step1Dimmed, c.step1Ok ? 1 : 0);   // a refused step may be tried again
        EXPECT_EQ(afterStep1.step2Shown, c.step1Ok ? 1 : 0);
        EXPECT_EQ(offset, c.step1Ok ? c.zero : 0);
        EXPECT_EQ(scale, c.scale);
        if (c.ninety >= 0) {
            EXPECT_EQ(afterStep2.errorShown, c.step2Ok ? 0 : 1);
            EXPECT_EQ(afterStep2.step2Dimmed, c.step2Ok ? 1 : 0);
            EXPECT_EQ(afterStep2.validateDimmed, c.step2Ok ? 0 : 1);
        }
    }
}

TEST_F(Calibration, LimitsOutsideTheSensorAreRefusedAndNeedANewStart) {
    struct Case {
        int zero, ninety;
    };
    // -0.5° below point 4, then 90.5° above point 4084.
    for (const Case c : {Case{15, 3900}, Case{200, 4080}}) {
        // Both cases pass steps 1 and 2 and fail only on kValider. From 15, 3885 points give 43.2
        // per degree and a lower limit of 15 - 21.6 = -6.6; from 200, 3880 points put the upper
        // limit at 200 + 3901 = 4101.
        SCOPED_TRACE(c.zero);
        ResetLinkState();
        sim::SimBoard& b = Connected(true, false, 1000);
        const auto file = ReadFile(kKdxFichierConf);
        Seen refused, restarted;
        PlaceArm(b, c.zero);
        Press(kEtape1);
        PlaceArm(b, c.ninety);
        Press(kEtape2);
        Press(kValider);
        Look(&refused);
        Press(kRecommencer);
        Look(&restarted);
        Leave();
        Open();
        KorQuitter();
        EXPECT_EQ(refused.errorShown, 1);
        EXPECT_EQ(refused.validateDimmed, 1);
        EXPECT_EQ(restarted.errorShown, 0);
        EXPECT_EQ(restarted.step1Dimmed, 0);
        EXPECT_EQ(restarted.step2Shown, 0);
        EXPECT_EQ(KorG.carte(1).etalonne(), 0);
        EXPECT_EQ(ReadFile(kKdxFichierConf), file);
    }
}

TEST_F(Calibration, LeavingAfterStepTwoPutsTheOldCalibrationBackAndKeepsThePowerOff) {
    sim::SimBoard& b = Connected(true, false, 1000);
    // `c` writes straight into KorG. These values go to memory and not to the file, so a save made
    // on leaving would change the file and be noticed.
    KorCarte c = KorG.carte(1);
    c.setOffset(90);
    c.setPtsParRadian(2400);
    const KorConfCartes before = KorG;
    const auto file = ReadFile(kKdxFichierConf);
    PlaceArm(b, 100);
    Press(kEtape1);
    PlaceArm(b, 3980);
    Press(kEtape2);
    // Two fields of Seen are reused: errorShown is 1 when all five leave-page controls are
    // visible, step2Shown is 0 when kEtape1, kEtape2 and kValider are all hidden.
    Seen page;
    Press(kQuitter);
    user->Do("look at the leave page", [&] {
        const int w = Window();
        page.errorShown = Attr(w, kPageQuitter1, ATTR_VISIBLE) && Attr(w, kPageQuitter2, ATTR_VISIBLE) &&
                          Attr(w, kPageQuitter3, ATTR_VISIBLE) && Attr(w, kRecommencerQuitter, ATTR_VISIBLE) &&
                          Attr(w, kQuitterSansEtalonner, ATTR_VISIBLE);
        page.step2Shown = Attr(w, kEtape2, ATTR_VISIBLE) || Attr(w, kEtape1, ATTR_VISIBLE) ||
                          Attr(w, kValider, ATTR_VISIBLE);
        return true;
    });
    Press(kQuitterSansEtalonner);
    Open();
    EXPECT_EQ(page.errorShown, 1);   // the whole leave page
    EXPECT_EQ(page.step2Shown, 0);
    EXPECT_EQ(KorG.octets, before.octets);
    EXPECT_EQ(ReadFile(kKdxFichierConf), file);
    EXPECT_FALSE(b.Powered());
}

}  // namespace
}  // namespace sensor_calibration_test
