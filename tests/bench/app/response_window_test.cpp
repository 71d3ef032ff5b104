// The response window: its settings file, the step amplitude that changes
// sign and stays within the soft limits, the sinusoid dialog, raw and
// physical units, curve files, dimming, the servo parameters, and the desk's
// measurement menu that opens it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bench/app/desk.h"
#include "bench/app/program_start.h"
#include "bench/app/response_settings.h"
#include "bench/app/servo_params_window.h"
#include "response_fixture.h"

namespace response_window_test {
namespace {

using namespace kor_dyn_fenetre;

// Each test first queues the user's steps, then calls Open, which runs the window while they play,
// and checks the results once Open has returned. Two rules follow: the steps must end with
// something that closes the window, usually Press(kQuitter), and locals captured by reference must
// outlive Open.
class ResponseWindow : public ResponseFixture {
protected:
    // Units 0 shows degrees and volts, 1 shows raw points. The settings name is the file that
    // closing the window writes.
    void Open(int units = 0, const std::string& settings = "essai.dyncnf") { KorDynVisu(0, settings, "", 1, units); }
    void Press(int control) { user->Press("FenDyn.uir", kPanneau, control); }
    void Enter(int control, double value) { user->Enter("FenDyn.uir", kPanneau, control, value); }
    // Queues a look that runs once the window is shown and is the top popup. Until then the step
    // returns false and stays pending, so a look queued after a graph or a dialog waits for that
    // to go. The callback is captured by value because the step runs after Look itself has
    // returned.
    void Look(std::function<void(int window)> look) {
        user->Do("look at the window", [look] {
            const int w = Window();
            if (!w || !uisim::PanelShown(w) || uisim::TopPopup() != w) return false;
            look(w);
            return true;
        });
    }
    // Lets the arm settle on its set-point for a while.
    void Settle(double seconds) {
        // The loop moves the simulated clock itself, 5 ms a pass, so Settle(1.0) takes at most
        // about 200 passes. Without the Advance the arm would get no time to move.
        const double end = Timer() + seconds;
        while (Timer() < end) {
            KorLirePositionAxe(1);
            clock_.Advance(0.005);
        }
    }
};

TEST_F(ResponseWindow, WithoutASettingsFileItShowsTheDefaultsAndClosingWritesThem) {
    Connected();
    std::vector<int> shown, colours, points;
    int background = -1, duration = -1, offset = -1, dataType = -1;
    std::string title, unit1, unit3, name6;
    Look([&](int w) {
        for (int v = 1; v <= 6; ++v) shown.push_back(Val(w, kAffichee1 + v - 1));
        // Seven colours and point styles against six display boxes: the seventh channel, the
        // model, has a style but no box here.
        for (int v = 1; v <= 7; ++v) colours.push_back(Val(w, kCouleur1 + v - 1));
        for (int v = 1; v <= 7; ++v) points.push_back(Val(w, kStylePoint1 + v - 1));
        background = Val(w, kCouleurFond);
        duration = Val(w, kDuree);
        offset = Val(w, kDecalage);
        dataType = Attr(w, kAmplitude, ATTR_DATA_TYPE);
        GetPanelAttribute(w, ATTR_TITLE, &title);
        unit1 = Text(w, kUnite1);
        unit3 = Text(w, kUnite1 + 2);
        name6 = Text(w, kNomVoie6);
    });
    // Closing is what writes essai.dyncnf, so the size check further down also proves that the
    // file was created.
    Press(kQuitter);
    Open();
    // Channels 1 and 2, the set-point and the position, are the two shown by default.
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(colours, (std::vector<int>{0x808080, 0x008000, 0x000080, 0xFF0000, 0xFF00FF, 0x0000FF, 0x000000}));
    EXPECT_EQ(points, std::vector<int>(7, 18));
    EXPECT_EQ(background, 0xFFFFFF);
    EXPECT_EQ(duration, 1000);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(dataType, VAL_DOUBLE);
    EXPECT_EQ(title, "VISUALISATION REPONSE AXE : KORDAX, avec KP = 150, KI = 0, et KD = 0.");
    EXPECT_EQ(U(unit1), "(°)");
    EXPECT_EQ(unit3, "(volts)");
    EXPECT_EQ(name6, "Moteur");
    EXPECT_EQ(ReadFile("essai.dyncnf").size(), 216u);
    EXPECT_EQ(FKorDynG, 0);
}

TEST_F(ResponseWindow, SettingsCommittedInTheWindowGoIntoTheRecordAndTheFile) {
    Connected();
    // The control numbers of a setting follow each other by channel, so + 2 is the third channel,
    // + 1 the second and + 6 the seventh.
    Enter(kAffichee1 + 2, 1);           // command
    Enter(kCouleur1 + 1, 0xFF0000);     // position in red
    Enter(kStyleTrace1 + 1, PLOT_THICK_LINE);
    Enter(kStyleLigne1 + 6, LINE_DOT);  // model
    Enter(kDuree, 2500);
    Enter(kDecalage, 300);
    Enter(kPlan, 1);
    Enter(kCharge, 3);
    Press(kQuitter);
    Open();
    // The record is emptied before the file is loaded, so the values checked below can come from
    // nowhere but the file.
    KorDynG = KorDynReponse();
    KorDynChargeParam("essai.dyncnf");
    EXPECT_EQ(KorDynG.affichee(kKorDynCommande), 1);
    EXPECT_EQ(KorDynG.couleur(kKorDynPosition), 0xFF0000);
    EXPECT_EQ(KorDynG.styleTrace(kKorDynPosition), PLOT_THICK_LINE);
    EXPECT_EQ(KorDynG.styleLigne(kKorDynModele), LINE_DOT);
    EXPECT_EQ(KorDynG.duree(), 2500);
    EXPECT_EQ(KorDynG.decalage(), 300);
    EXPECT_EQ(KorDynG.plan(), 1);
    EXPECT_EQ(KorDynG.charge(), 3);
}

TEST_F(ResponseWindow, TwoStepsGoBackAndForthWithTheSameSizeAndASinusoidResetsTheAmplitude) {
    sim::SimBoard& b = Connected(true, 1500);
    // The set-point starts at 1500 and the arm is given a second to reach it, so that the first
    // step starts from a known place.
    KorPositionDesireeAxe(1, 1500);
    Settle(1.0);
    // The expected size goes through the program's own conversion, so the test does not depend on
    // how many points make a degree.
    const int step = KorPasEnPts(1, 20.0);
    std::vector<int> amplitudes, targets;
    // Queues one reading on the graph an acquisition opens: the amplitude kept in the record and
    // the set-point the simulated board has received.
    auto note = [&] {
        OnTheGraph([&](int) {
            amplitudes.push_back(KorDynG.amplitudeEchelon());
            targets.push_back(b.SetPoint());
        });
    };
    // The amplitude is typed once. After the first step the window turns its sign round, so the
    // second press goes from 1500 + step back to 1500.
    Enter(kAmplitude, 20.0);
    Press(kEchelon);
    note();
    Press(kEchelon);
    note();
    Press(kSinus);
    // The dialog is confirmed with the values it opened with; what matters here is that a sinusoid
    // leaves 0 as the step amplitude, in the record and in the window.
    user->Press("FenDyn.uir", kor_dyn_sinus::kPanneau, kor_dyn_sinus::kValider);
    note();
    double amplitudeShown = -1;
    Look([&](int w) { amplitudeShown = Real(w, kAmplitude); });
    Press(kQuitter);
    Open();
    ASSERT_EQ(amplitudes.size(), 3u);
    EXPECT_EQ(amplitudes[0], step);
    EXPECT_EQ(amplitudes[1], -step);
    EXPECT_EQ(amplitudes[2], 0);
    EXPECT_EQ(targets[0], 1500 + step);
    EXPECT_EQ(targets[1], 1500);
    EXPECT_EQ(KorDynAmplitudeFenetreG, 0);
    EXPECT_EQ(amplitudeShown, 0.0);
    EXPECT_EQ(KorDynG.typeReponse(), kKorDynSinus);
}

TEST_F(ResponseWindow, TheStepAmplitudeStopsAtTheUpperSoftLimit) {
    Connected(true, 4000);
    KorPositionDesireeAxe(1, 4000);
    // 30° is more than the room left above 4000: the upper limit is 4085, so the amplitude is cut
    // to 4085 - 4000 = 85 points.
    Enter(kAmplitude, 30.0);
    double amplitude = 0, target = 0, planned = 0, maximum = 0;
    Look([&](int w) {
        amplitude = Real(w, kAmplitude);
        target = Real(w, kPositionVisee);
        planned = Real(w, kPositionPrevue);
        // The control's own maximum is read as well as its value, since both must have narrowed to
        // the 85 points.
        GetCtrlAttribute(w, kAmplitude, ATTR_MAX_VALUE, &maximum);
    });
    Press(kQuitter);
    Open();
    EXPECT_EQ(KorDynAmplitudeFenetreG, 85);   // 4085 - 4000
    EXPECT_NEAR(amplitude, KorPasEnDegres(1, 85), 1e-9);
    EXPECT_NEAR(maximum, KorPasEnDegres(1, 85), 1e-9);
    EXPECT_NEAR(target, KorPosEnDegres(1, 4085), 1e-9);
    EXPECT_NEAR(planned, KorPosEnDegres(1, 4000), 1e-9);
}

TEST_F(ResponseWindow, TheSinusoidAmplitudeNarrowsToTheNearerSoftLimitAsTheCentreMoves) {
    Connected();
    namespace s = kor_dyn_sinus;
    double amplitude = 0, maximum = 0;
    Press(kSinus);
    // A centre at 4000 leaves 85 points below the upper limit of 4085, and that nearer limit
    // bounds the swing on both sides.
    user->Enter("FenDyn.uir", s::kPanneau, s::kCentre, KorPosEnDegres(1, 4000));
    user->Do("look", [&] {
        const int d = Sinus();
        amplitude = Real(d, s::kAmplitude);
        GetCtrlAttribute(d, s::kAmplitude, ATTR_MAX_VALUE, &maximum);
        return true;
    });
    // Cancelling comes after the centre was committed, which lets the test show that the record
    // keeps the committed centre and amplitude.
    user->Press("FenDyn.uir", s::kPanneau, s::kAnnuler);
    Press(kQuitter);
    Open();
    EXPECT_NEAR(maximum, KorPasEnDegres(1, 85), 1e-9);
    EXPECT_NEAR(amplitude, KorPasEnDegres(1, 85), 1e-9);
    // Values committed in the dialog stay, even though it was cancelled.
    EXPECT_EQ(KorDynG.sinusCentre(), 4000);
    EXPECT_EQ(KorDynG.sinusAmplitude(), 85);
}

TEST_F(ResponseWindow, InRawUnitsEverythingReadsInPoints) {
    Connected();
    std::vector<std::string> units;
    std::vector<int> hidden;
    int dataType = -1;
    std::string title, name6;
    Look([&](int w) {
        for (int k = 0; k < 6; ++k) units.push_back(Text(w, kUnite1 + k));
        // These are ATTR_VISIBLE values, so the five zeros expected below mean that the controls
        // are hidden.
        for (int id : {kUniteAmplitude, kUniteVisee, kUnitePrevue, kCharge, kPlan}) hidden.push_back(Attr(w, id, ATTR_VISIBLE));
        dataType = Attr(w, kAmplitude, ATTR_DATA_TYPE);
        GetPanelAttribute(w, ATTR_TITLE, &title);
        name6 = Text(w, kNomVoie6);
    });
    // In raw units the number typed is already in points: 250 must come out as 250, with no
    // conversion.
    Enter(kAmplitude, 250);
    Press(kQuitter);
    Open(1, "MenuBras.dyncnf");
    EXPECT_EQ(units, (std::vector<std::string>{"(pts)", "(pts)", "(pts)", "(pts)", "(pts/s)", "(pts)"}));
    EXPECT_EQ(hidden, std::vector<int>(5, 0));
    EXPECT_EQ(dataType, VAL_INTEGER);
    // Raw units add KV to the gains in the title; in degrees the title stops at KD.
    EXPECT_EQ(title, "VISUALISATION REPONSE AXE : KORDAX, avec KP = 150, KI = 0, KD = 0 et KV = 0.");
    EXPECT_EQ(U(name6), "Entrée ANA");
    EXPECT_EQ(KorDynAmplitudeFenetreG, 250);
    EXPECT_EQ(ReadFile("MenuBras.dyncnf").size(), 216u);
}

TEST_F(ResponseWindow, TheAcquisitionControlsWorkOnlyForAPresentServoControlledAxis) {
    struct Case {
        bool present, closedLoop;
        // The ATTR_DIMMED value expected of the acquisition controls: 0 usable, 1 dimmed.
        int dimmed;
    };
    for (const Case c : {Case{true, true, 0}, Case{true, false, 1}, Case{false, false, 1}}) {
        SCOPED_TRACE(testing::Message() << c.present << c.closedLoop);
        // The three cases share one fixture, so the link state of the previous case has to go
        // before the next one is set up.
        ResetLinkState();
        if (c.present) {
            Connected(c.closedLoop);
        } else {
            // The absent axis still has its board in the table, but marked as not present.
            BoardOneInTable();
            KorG.carte(1).setPresent(0);
        }
        std::vector<int> dimmed;
        Look([&](int w) {
            for (int id : {kEchelon, kTrapeze, kSinus, kTextePrevue, kTexteVisee, kPositionPrevue, kPositionVisee,
                           kUniteAmplitude, kUniteVisee, kUnitePrevue, kAmplitude})
                dimmed.push_back(Attr(w, id, ATTR_DIMMED));
            // The last curve button must stay usable in the three cases. It adds the expected
            // value when it is not dimmed and -1 when it is, so the single comparison of 12
            // entries (11 controls and this one) covers it too.
            dimmed.push_back(Attr(w, kDerniereCourbe, ATTR_DIMMED) == 0 ? c.dimmed : -1);
        });
        Press(kQuitter);
        Open();
        EXPECT_EQ(dimmed, std::vector<int>(12, c.dimmed));
    }
}

TEST_F(ResponseWindow, TheServoParametersButtonReappliesTheDimming) {
    // The loop starts open, so the acquisition buttons are dimmed until the servo window closes
    // it.
    Connected(false);
    int dimmedBefore = -1, dimmedAfter = -1, windowDimmedMeanwhile = -1;
    Look([&](int w) { dimmedBefore = Attr(w, kEchelon, ATTR_DIMMED); });
    Press(kParametres);
    // Returns false until the servo window is shown; the response window underneath is read at
    // that moment, while it should be dimmed.
    user->Do("look under the servo window", [&] {
        const int s = uisim::FindPanel("FKdx.uir", kdx_asser::kPanneau);
        if (!s || !uisim::PanelShown(s)) return false;
        GetPanelAttribute(Window(), ATTR_DIMMED, &windowDimmedMeanwhile);
        return true;
    });
    user->Enter("FKdx.uir", kdx_asser::kPanneau, kdx_asser::kBoucleFermee, 1);
    user->Press("FKdx.uir", kdx_asser::kPanneau, kdx_asser::kValider);
    // This look waits for the response window to be on top again, hence for the servo window to
    // have closed.
    Look([&](int w) { dimmedAfter = Attr(w, kEchelon, ATTR_DIMMED); });
    Press(kQuitter);
    Open();
    EXPECT_EQ(dimmedBefore, 1);
    EXPECT_EQ(windowDimmedMeanwhile, 1);
    EXPECT_EQ(dimmedAfter, 0);
    EXPECT_EQ(KorG.carte(1).asservi(), 1);
}

TEST_F(ResponseWindow, ALoadedCurveIsShownThenKeptAsTheLastCurveWithItsOwnChannelSettings) {
    Connected();
    BoardOneInTable();
    // Thirty samples: the first at 1000 points, the others at 1500.
    StepRecord(30, 1000, 1500, [](int i) { return i == 0 ? 1000 : 1500; });
    KorDynG.setCouleur(kKorDynConsigne, 0x112233);
    KorDynG.setTitre("Essai du matin");
    const std::string file = folder / "RazIra/matin.dyn";
    KorDynSauverCourbe(file);
    // The record is emptied after saving, so the title and colour seen later must have come from
    // the file.
    KorDynG = KorDynReponse();

    std::string shownName, title;
    // The answer to the file dialog is queued ahead of the press that opens the dialog.
    user->ChooseFile(file);
    Press(kCharger);
    OnTheGraph([&](int g) {
        shownName = Text(g, kor_dyn_graphe::kFichier);
        GetPanelAttribute(g, ATTR_TITLE, &title);
    });
    int colourAfter = -1;
    // Reads the record, not the control: once the graph is gone, the window's default 0x808080
    // must have replaced the 0x112233 that came with the file.
    Look([&](int) { colourAfter = KorDynG.couleur(kKorDynConsigne); });
    Press(kQuitter);
    Open();
    ASSERT_FALSE(user->popups().empty());
    EXPECT_EQ(user->popups()[0].file.title, "CHARGER UNE REPONSE");
    EXPECT_EQ(user->popups()[0].file.buttonLabel, FILE_BUTTON_LOAD);
    EXPECT_EQ(shownName, file);
    EXPECT_EQ(title, "Essai du matin");
    // The last curve holds the file's settings; the same commit then put the
    // window's own back into the record.
    KorDynG = KorDynReponse();
    KorDynChargerCourbe(kKorDynDerniereCourbe);
    EXPECT_EQ(KorDynG.couleur(kKorDynConsigne), 0x112233);
    EXPECT_EQ(colourAfter, 0x808080);
}

// A random file refused just before a cut one: neither leaves a byte in
// the record, and the last curve and its table stay as they were.
TEST_F(ResponseWindow, DamagedCurvesAreSaidAndLeaveTheRecordAndTheLastCurveAsTheyWere) {
    Connected();
    BoardOneInTable();
    StepRecord(30, 1000, 1500, [](int i) { return i == 0 ? 1000 : 1500; });
    KorDynG.setTitre("Echelon de 30");
    const std::string whole = folder / "RazIra/echelon30.dyn";
    KorDynSauverCourbe(whole);
    KorDynSauverCourbe(kKorDynDerniereCourbe);
    const auto lastCurve = ReadFile("RazIra/CbDyn.tmp");
    const auto lastTable = ReadFile("RazIra/CbDyn.Txt");
    ASSERT_EQ(lastCurve.size(), 65168u);
    ASSERT_FALSE(lastTable.empty());
    // A title found in neither saved file: if a refused load touched the record, the title would
    // show it.
    KorDynG.setTitre("Courbe en place");

    const auto bytes = ReadFile(whole);
    // 70000 bytes, longer than the 65168 of a whole curve, so this file cannot be refused for
    // being too short. The fixed seed gives the same bytes on each run.
    std::string noise(70000, '\0');
    unsigned seed = 3;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    const std::string random = folder / "RazIra/hasard.dyn";
    const std::string cut = folder / "RazIra/trunc.dyn";
    std::ofstream(random, std::ios::binary) << noise;
    // The first 30000 of the 65168 bytes: a genuine beginning with the rest cut off.
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 30000);

    for (const std::string& file : {random, cut}) {
        user->ChooseFile(file);
        Press(kCharger);
        // Each refused file raises one message, which has to be acknowledged before the next file
        // can be chosen.
        Acknowledge();
    }
    std::string title;
    int samples = -1;
    Look([&](int) {
        title = KorDynG.titre();
        samples = KorDynG.echantillons();
    });
    Press(kQuitter);
    Open();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, "Charger tracé :");
    EXPECT_EQ(messages[0].text, "Fichier de courbe endommagé : " + random);
    EXPECT_EQ(messages[1].text, "Fichier de courbe endommagé : " + cut);
    EXPECT_EQ(title, "Courbe en place");
    EXPECT_EQ(samples, 30);
    // Compared byte for byte with the copies read before the two loads, as a rewritten file could
    // keep the same size.
    EXPECT_EQ(ReadFile("RazIra/CbDyn.tmp"), lastCurve);
    EXPECT_EQ(ReadFile("RazIra/CbDyn.Txt"), lastTable);
}

TEST_F(ResponseWindow, ACancelledLoadWithNoCurveSaysSoAndStillKeepsTheRecord) {
    Connected();
    user->CancelFileDialog();
    Press(kCharger);
    Acknowledge();
    Press(kQuitter);
    Open();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Charger tracé :");
    EXPECT_EQ(messages[0].text, "Courbe introuvable !");
    // The record has a fixed size on disk, so even one without a recorded curve gives 65168 bytes.
    EXPECT_EQ(ReadFile("RazIra/CbDyn.tmp").size(), 65168u);
}

TEST_F(ResponseWindow, SavingFromTheWindowWritesTheCurrentCurve) {
    Connected();
    const std::string file = folder / "RazIra/courante.dyn";
    user->ChooseFile(file);
    Press(kSauver);
    Press(kQuitter);
    Open();
    ASSERT_EQ(user->popups().size(), 1u);
    EXPECT_EQ(user->popups()[0].file.title, "SAUVER LA REPONSE COURANTE");
    EXPECT_EQ(ReadFile(file).size(), 65168u);
    // Saving also writes the table beside the curve, under the same name with the extension .Txt.
    EXPECT_TRUE(std::filesystem::exists(folder / "RazIra/courante.Txt"));
}

TEST_F(ResponseWindow, TheLastCurveButtonShowsTheLastAcquisition) {
    Connected(true, 1500);
    Enter(kAmplitude, 10.0);
    Press(kEchelon);
    // Nothing to read here: the step just gets past the graph of the acquisition, so that the next
    // press reaches the window.
    OnTheGraph([](int) {});
    Press(kDerniereCourbe);
    std::string title;
    OnTheGraph([&](int g) { GetPanelAttribute(g, ATTR_TITLE, &title); });
    Press(kQuitter);
    Open();
    EXPECT_NE(U(title).find("Echelon de position de  10.0°"), std::string::npos) << U(title);
}

// The arm unplugged while the window waits for the user, alone or under the
// graph of its last curve: nothing is sent, yet the loss is told at once
// (its error, then every axis absent), and the window and its graph close,
// as nothing is left in them to measure. Opened again after the loss, the
// window stays: its curve files still open.
class ResponseWindowUnplugged : public ResponseWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(ResponseWindowUnplugged, WhileIdleTellsTheLossOnceAndCloses) {
    const bool graphOnTop = GetParam();
    Connected(true, 1500);
    if (graphOnTop) {
        Enter(kAmplitude, 10.0);
        Press(kEchelon);
        OnTheGraph([](int) {});
        Press(kDerniereCourbe);
    }
    // The panel expected on top: the graph when the last curve is displayed, otherwise the
    // response window itself.
    const int top = graphOnTop ? kor_dyn_graphe::kPanneau : kPanneau;
    user->Do("the window waiting", [top] {
        const int w = uisim::FindPanel("FenDyn.uir", top);
        return w && uisim::PanelShown(w) && uisim::TopPopup() == w;
    });
    user->Wait(5);
    user->Do("unplug the arm", [this] {
        // The wire is cleared just before the arm is unplugged, so whatever it holds at the end
        // was sent after the loss; it must be empty.
        sim_.ClearWire();
        sim_.Unplug(2);
        return true;
    });
    // Two messages are expected, the error and then the absent axes, so two acknowledgements are
    // queued.
    Acknowledge();
    Acknowledge();
    // No kQuitter was queued: Open returns because the loss itself closes the window, and its
    // graph if there is one.
    Open();
    EXPECT_TRUE(user->ScriptDone()) << user->StepsLeft() << " steps left";
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, "ERREUR KOR 301 : ");
    EXPECT_EQ(messages[1].title, "COMMUNICATION CARTES KOR :");
    EXPECT_EQ(Window(), 0);
    EXPECT_EQ(Graph(), 0);
    EXPECT_TRUE(sim_.Wire(2).empty());
    EXPECT_FALSE(KorCartePresente(1));

    // Second opening, with the arm still absent. The messages are cleared so that a loss told
    // again during the wait would be seen, and this time the window has to be closed by the user.
    messages.clear();
    bool shown = false;
    Look([&](int) { shown = true; });
    user->Wait(20);
    Press(kQuitter);
    Open();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(, ResponseWindowUnplugged, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The parameter becomes the end of the test's name: true gives
                             // UnderItsGraph, false gives Alone.
                             return std::string(info.param ? "UnderItsGraph" : "Alone");
                         });

TEST_F(ResponseWindow, TheDesksMeasurementMenuOpensItOnAxisOneInDegrees) {
    Connected();
    KdxEnregistrerCallbacks();
    // The desk is reset before the test and again after it, so that its state does not carry over
    // from or into another test.
    KdxRazBureau();
    KdxTitreG = "KORDAX";
    bool deskHidden = false;
    int dataType = -1;
    user->Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kMesures);
    user->Press("FKdx.uir", kdx_bureau::kPanneauMesures, kdx_bureau::kMesuresReponse);
    Look([&](int w) {
        // Read while the response window is on top: the desk must be hidden for as long as that
        // window is open.
        deskHidden = !uisim::PanelShown(uisim::FindPanel("FKdx.uir", kdx_bureau::kPanneau));
        dataType = Attr(w, kAmplitude, ATTR_DATA_TYPE);
    });
    Press(kQuitter);
    // Once the response window has closed the desk is back, and it needs its own quit for
    // KdxBureau to return.
    user->Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kQuitter);
    KdxBureau(0);
    KdxRazBureau();
    EXPECT_TRUE(deskHidden);
    EXPECT_EQ(dataType, VAL_DOUBLE);
    EXPECT_EQ(KorDynG.axe(), 1);
    EXPECT_EQ(KorDynG.unites(), 0);
    EXPECT_EQ(ReadFile(kKdxFichierParamDyn).size(), 216u);
}

}  // namespace
}  // namespace response_window_test
