// The buttons of the bench's windows that drive the arm, once its link is
// lost (the line unplugged) and told: each is dimmed, its label drawn grey,
// and a press on it starts nothing and says nothing more.

#include <filesystem>
#include <functional>
#include <string>

#include <QtGui/QImage>

#include "bench/app/exercise1.h"
#include "bench/app/exercise2.h"
#include "bench/app/exercise3.h"
#include "bench/app/response_record.h"
#include "bench/app/response_settings.h"
#include "bench/app/sensor_calibration_window.h"
#include "bench/app/set_point_window.h"
#include "desk_fixture.h"

namespace lost_board_buttons_test {
namespace {

namespace fs = std::filesystem;

class LostBoardButtons;

// A button, the window that holds it, and how a person brings it on screen
// (able to be pressed) and then leaves the window.
struct ArmButton {
    const char* name;
    std::function<void()> run;  // the window, until it closes
    std::string resource;
    int panel = 0;
    int control = 0;
    std::function<void(LostBoardButtons&)> reach;
    std::function<void(LostBoardButtons&)> leave;
};

void PrintTo(const ArmButton& b, std::ostream* os) { *os << b.name; }

class LostBoardButtons : public DeskFixture, public ::testing::WithParamInterface<ArmButton> {
protected:
    void SetUp() override {
        DeskFixture::SetUp();
        user->SetWatchdog(400000, 120.0);
        ResetExercises();
        fs::create_directory("RazIra");
        for (const char* text : {"TP_ASS1.KDX", "TP_ASS2.KDX", "TP_ASS3.KDX"})
            fs::copy_file(fs::path(KDX_DATA_DIR) / text, text);
    }
    void TearDown() override {
        ResetExercises();
        DeskFixture::TearDown();
    }
    static void ResetExercises() {
        KdxRazTp1();
        NumPageG = 0;
        KorDynG = KorDynReponse();
    }

public:
    // Board 1 on COM2, calibrated on its arm, at 0° in the horizontal plane
    // (no weight to pull it past a limit while the exercises reload the
    // board); the two settings files saved as a run has them.
    sim::SimBoard& Ready() {
        sim::SimBoard* b = Board(1, 2);
        ServoSettings(1);
        CalibrateOnArm(1, *b);
        b->Arm().SetVerticalPlane(false);
        b->Arm().SetAngleDegrees(0.0);
        KorG.carte(1).setNom("KORDAX");
        KorSauverConf(kKdxFichierConf);
        KorDynChargeParam("absent.dyncnf");
        KorDynSauveParam(kKdxFichierParamDyn);
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        board = b;
        return *b;
    }

    // The exercise on page `page`, as a student on the page before it
    // presses the next button.
    void Jump(int panel, int pageDisplay, int next, int page) {
        user->Do("to page " + std::to_string(page), [=] {
            const int w = uisim::FindPanel("FKdxTps.uir", panel);
            if (!Free(w) || NumPageG == 0) return false;
            SetCtrlVal(w, pageDisplay, page - 1);
            return uisim::Press(w, next) == uisim::Result::kOk;
        });
    }
    void Press(const std::string& resource, int panel, int control) { user->Press(resource, panel, control); }
    void Do(const std::string& what, std::function<bool()> step) { user->Do(what, std::move(step)); }
    sim::SimBoard* board = nullptr;

    // Shown, in front and not dimmed: the person can act on it.
    static bool Free(int w) {
        return w && uisim::PanelShown(w) && uisim::TopPopup() == 0 && PanelAttr(w, ATTR_DIMMED) == 0;
    }

protected:
    // Pixels of a dark ink in the control's place on the panel's picture:
    // the label of a button that can be pressed (a dimmed one draws it grey).
    int DarkInk(int w, int control) {
        const std::string file = (fs::path(folder.Path()) / "panel.png").string();
        if (SavePanelPicture(w, file) != 0) return -1;
        const QImage button = QImage(QString::fromStdString(file))
                                  .copy(Attr(w, control, ATTR_LEFT), Attr(w, control, ATTR_TOP),
                                        Attr(w, control, ATTR_WIDTH), Attr(w, control, ATTR_HEIGHT));
        int dark = 0;
        for (int y = 0; y < button.height(); ++y)
            for (int x = 0; x < button.width(); ++x) dark += qGray(button.pixel(x, y)) < 90 ? 1 : 0;
        return dark;
    }
    // A request to bring the arm somewhere on the way is accepted.
    static bool PlacedTheArm() {
        const int popup = uisim::FindPanel("FKdx.uir", kdx_positionnement::kPanneau);
        if (!popup || !uisim::PanelShown(popup)) return false;
        uisim::Press(popup, kdx_positionnement::kBouton);
        return true;
    }
};

void Exercise1() { KdxTp1(); }
void Exercise2() { KdxTp2(); }
void Exercise3() { KdxTp3(); }

ArmButton OnExercise(const char* name, void (*run)(), int panel, int control, int page, int pageDisplay, int next,
                     int quit) {
    return {name,
            run,
            "FKdxTps.uir",
            panel,
            control,
            [=](LostBoardButtons& f) { f.Jump(panel, pageDisplay, next, page); },
            [=](LostBoardButtons& f) { f.Press("FKdxTps.uir", panel, quit); }};
}

ArmButton OnTheSetPointWindow(const char* name, int control) {
    using namespace kdx_consigne;
    return {name, [] { KdxEnvoyerConsigne(0, VAL_AUTO_CENTER, 105); }, "FKdx.uir", kPanneau, control,
            [](LostBoardButtons&) {}, [](LostBoardButtons& f) { f.Press("FKdx.uir", kPanneau, kFermer); }};
}

// The calibration window, after `steps` of its steps done on the arm at 0°
// then at 90°.
ArmButton OnTheCalibration(const char* name, int control, int steps) {
    using namespace kdx_etalonnage;
    auto reach = [steps](LostBoardButtons& f) {
        const int step[] = {kEtape1, kEtape2};
        for (int i = 0; i < steps; ++i) {
            const double degrees = i == 0 ? 0.0 : 90.0;
            f.Do("the arm brought by hand", [&f, degrees] {
                f.board->Arm().SetAngleDegrees(degrees);
                return true;
            });
            // The window reads the arm where it now is before the step.
            f.Do("read there", [&f] {
                const int w = uisim::FindPanel("FKdx.uir", kPanneau);
                return LostBoardButtons::Free(w) && DeskFixture::Val(w, kMesurePoints) == f.board->Position();
            });
            f.Press("FKdx.uir", kPanneau, step[i]);
        }
    };
    auto leave = [](LostBoardButtons& f) {
        f.Press("FKdx.uir", kPanneau, kQuitter);
        f.Press("FKdx.uir", kPanneau, kQuitterSansEtalonner);
    };
    return {name, [] { KdxEtalonnerCapteur(0, VAL_AUTO_CENTER, 150); }, "FKdx.uir", kPanneau, control, reach, leave};
}

const ArmButton kButtons[] = {
    OnExercise("Exercise1CloseTheLoop", Exercise1, kdx_tp1::kPanneau, kdx_tp1::kAsservir, 6, kdx_tp1::kNumeroPage,
               kdx_tp1::kSuivant, kdx_tp1::kQuitter),
    OnExercise("Exercise1SendThePosition", Exercise1, kdx_tp1::kPanneau, kdx_tp1::kEnvoyer, 7,
               kdx_tp1::kNumeroPage, kdx_tp1::kSuivant, kdx_tp1::kQuitter),
    OnExercise("Exercise2StopTheOscillations", Exercise2, kdx_tp2::kPanneau, kdx_tp2::kArreterOscillations, 6,
               kdx_tp2::kNumeroPage, kdx_tp2::kSuivant, kdx_tp2::kQuitter),
    OnExercise("Exercise3GainOfThePage", Exercise3, kdx_tp3::kPanneau, kdx_tp3::kBoutonGain, 3, kdx_tp3::kNumeroPage,
               kdx_tp3::kSuivant, kdx_tp3::kQuitter),
    OnExercise("Exercise3Kp", Exercise3, kdx_tp3::kPanneau, kdx_tp3::kBoutonKp, 26, kdx_tp3::kNumeroPage,
               kdx_tp3::kSuivant, kdx_tp3::kQuitter),
    OnExercise("Exercise3Ki", Exercise3, kdx_tp3::kPanneau, kdx_tp3::kBoutonKi, 26, kdx_tp3::kNumeroPage,
               kdx_tp3::kSuivant, kdx_tp3::kQuitter),
    OnExercise("Exercise3Kd", Exercise3, kdx_tp3::kPanneau, kdx_tp3::kBoutonKd, 26, kdx_tp3::kNumeroPage,
               kdx_tp3::kSuivant, kdx_tp3::kQuitter),
    OnTheSetPointWindow("SetPointAsAStep", kdx_consigne::kEnvoyerDirect),
    OnTheSetPointWindow("SetPointAsATrapezoid", kdx_consigne::kEnvoyerTrapeze),
    {"BlockDiagramSetPoint", KdxSchemaBloc, "FKdx.uir", kdx_schema::kPanneau, kdx_schema::kConsigne,
     [](LostBoardButtons&) {},
     [](LostBoardButtons& f) { f.Press("FKdx.uir", kdx_schema::kPanneau, kdx_schema::kFermer); }},
    OnTheCalibration("CalibrationZero", kdx_etalonnage::kEtape1, 0),
    OnTheCalibration("CalibrationNinety", kdx_etalonnage::kEtape2, 1),
    OnTheCalibration("CalibrationValidate", kdx_etalonnage::kValider, 2),
};

TEST_P(LostBoardButtons, AreDimmedOnceTheLossIsToldAndAPressSaysNothingMore) {
    const ArmButton& b = GetParam();
    Ready();
    b.reach(*this);
    int dimmedBefore = -1, inkBefore = -1, dimmedAfter = -1, inkAfter = -1;
    uisim::Result press = uisim::Result::kNoSuchPanel;
    user->Do("the button, able to be pressed", [&] {
        if (PlacedTheArm()) return false;
        const int w = uisim::FindPanel(b.resource, b.panel);
        if (!Free(w) || Attr(w, b.control, ATTR_VISIBLE) != 1 || Attr(w, b.control, ATTR_DIMMED) != 0) return false;
        dimmedBefore = Attr(w, b.control, ATTR_DIMMED);
        inkBefore = DarkInk(w, b.control);
        return true;
    });
    user->Do("unplug the arm", [this] {
        sim_.Unplug(2);
        return true;
    });
    Acknowledge();
    Acknowledge();
    user->Wait(3);
    user->Do("press the button", [&] {
        const int w = uisim::FindPanel(b.resource, b.panel);
        if (!Free(w)) return false;
        dimmedAfter = Attr(w, b.control, ATTR_DIMMED);
        inkAfter = DarkInk(w, b.control);
        press = uisim::Press(w, b.control);
        return true;
    });
    user->Wait(20);
    b.leave(*this);
    b.run();
    EXPECT_TRUE(user->ScriptDone()) << user->StepsLeft() << " steps left";

    EXPECT_EQ(dimmedBefore, 0);
    EXPECT_GT(inkBefore, 0);
    // The loss told once: its error, then every axis absent.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title.rfind("ERREUR KOR 30", 0), 0u) << messages[0].title;
    EXPECT_EQ(messages[1].title, "COMMUNICATION CARTES KOR :");
    EXPECT_EQ(dimmedAfter, 1);
    EXPECT_EQ(inkAfter, 0);
    EXPECT_EQ(press, uisim::Result::kDimmed);
    EXPECT_FALSE(KorCartePresente(1));
}

INSTANTIATE_TEST_SUITE_P(Bench, LostBoardButtons, ::testing::ValuesIn(kButtons),
                         [](const ::testing::TestParamInfo<ArmButton>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lost_board_buttons_test
