// The identification in the graph window, in front of a scripted user: the
// graph made ready, the final value read from the cursor on every turn of
// its dialog, the model choice, the model drawn with its text, and the
// failure message that leaves the window as it was.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "bench/app/identification.h"
#include "bench/app/identification_fit.h"
#include "response_fixture.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace identification_window_test {

namespace {

using namespace kor_dyn_graphe;
namespace vf = kdx_valeur_finale;
namespace cm = kdx_choix_modele;

class IdentificationWindow : public ResponseFixture {
protected:
    void SetUp() override {
        ResponseFixture::SetUp();
        KdxRazIdentification();
        BoardOneInTable();
    }
    void TearDown() override {
        if (FKorDynG > 0) DiscardPanel(FKorDynG);
        FKorDynG = 0;
        KdxRazIdentification();
        ResponseFixture::TearDown();
    }

    // A step from `from` to `to` (10 ms samples, set at sample 1) that
    // reaches `peak` at 100 ms and settles on `to` from 200 ms; the last
    // sample moves `tail` points on, away from the one before it (a point
    // is within what a still reading may show).
    static void Step(int from, int to, int peak, int n = 50, int tail = 1) {
        StepRecord(n, from, to, [=](int i) {
            if (i == 0) return from;
            if (i <= 10) return from + (peak - from) * i / 10;
            if (i <= 20) return peak + (to - peak) * (i - 10) / 10;
            return i == n - 1 ? to + (to > from ? tail : -tail) : to;
        });
    }
    void Show() { KorDynFenetreCourbes(0, "", 1); }

    void Identify() { user->Press("FenDyn.uir", kPanneau, kIdentifier); }
    // Once the final-value dialog shows: `look`, then validate.
    void FinalValue(std::function<void(int dialog)> look = nullptr) {
        user->Do("look at the final value", [look] {
            const int d = uisim::FindPanel("FKdx.uir", vf::kPanneau);
            if (!d || !uisim::PanelShown(d)) return false;
            if (look) look(d);
            return true;
        });
        user->Press("FKdx.uir", vf::kPanneau, vf::kValider);
    }
    // Once the model choice shows: `look`, then `choice`.
    void Choose(int choice, std::function<void(int panel)> look = nullptr) {
        user->Do("look at the model choice", [look] {
            const int p = uisim::FindPanel("FKdx.uir", cm::kPanneau);
            if (!p || !uisim::PanelShown(p)) return false;
            if (look) look(p);
            return true;
        });
        user->Press("FKdx.uir", cm::kPanneau, choice);
    }
    // Once both dialogs are gone: `look` at the graph window, then close it.
    void Afterwards(std::function<void(int graph)> look) {
        user->Do("look at the graph afterwards", [look] {
            const int g = Graph();
            if (!g || uisim::FindPanel("FKdx.uir", 1) || uisim::FindPanel("FKdx.uir", 2)) return false;
            look(g);
            return true;
        });
        user->Press("FenDyn.uir", kPanneau, kQuitter);
    }
    static int PlotAttr(int g, int plot, int attribute) {
        int v = -1;
        GetPlotAttribute(g, kGraphe, plot, attribute, &v);
        return v;
    }
};

TEST_F(IdentificationWindow, TheCursorLeftInPlaceTakesTheSecondToLastSampleAndTheModelIsDrawn) {
    Step(1000, 2000, 2100);
    KorDynG.setAffichee(kKorDynCommande, 1);
    KorDynG.setAffichee(kKorDynCourant, 1);
    // The response window's settings give the model curve its look.
    KorDynEnregistrerCallbacks();
    FKorDynG = LoadPanel(0, "FenDyn.uir", kor_dyn_fenetre::kPanneau);
    ASSERT_GT(FKorDynG, 0);
    SetCtrlVal(FKorDynG, kor_dyn_fenetre::kCouleur1 + 6, 0xFF8000);
    SetCtrlVal(FKorDynG, kor_dyn_fenetre::kStyleTrace1 + 6, 3);
    SetCtrlVal(FKorDynG, kor_dyn_fenetre::kStyleLigne1 + 6, 1);
    SetCtrlVal(FKorDynG, kor_dyn_fenetre::kStylePoint1 + 6, 4);

    struct Dialog {
        int time = -1;
        double finale = 0, cible = 0, initiale = 0;
        int precision = -1;
        int cursorIndex = -1, indexControl = -1;
        std::map<int, int> hidden, dimmed;
        int labelVisible = -1, separator = -1;
        std::map<int, int> plotShown;
    } seen;
    Identify();
    FinalValue([&](int d) {
        const int g = Graph();
        seen.time = Val(d, vf::kTemps);
        seen.finale = Real(d, vf::kFinale);
        seen.cible = Real(d, vf::kCible);
        seen.initiale = Real(d, vf::kInitiale);
        seen.precision = Attr(d, vf::kFinale, ATTR_PRECISION);
        int plot = 0;
        GetGraphCursorIndex(g, kGraphe, 1, &plot, &seen.cursorIndex);
        seen.indexControl = Val(g, kIndice);
        for (int id : {23, 22, 21, 20, 19, 18, 17, 16, kNomVoie6, kAnalyse, kTexteAnalyse})
            seen.hidden[id] = Attr(g, id, ATTR_VISIBLE);
        for (int id : {kIdentifier, kSauver, kImprimer}) seen.dimmed[id] = Attr(g, id, ATTR_DIMMED);
        seen.labelVisible = Attr(g, kIdentifier, ATTR_LABEL_VISIBLE);
        seen.separator = Attr(g, kIdentification, ATTR_VISIBLE);
        for (int plot : {KorDynPlotZeroCourantG, KorDynPlotG[kKorDynCommande], KorDynPlotG[kKorDynCourant],
                         KorDynPlotG[kKorDynPosition], KorDynPlotG[kKorDynConsigne], KorDynPlotZeroCourbesG})
            seen.plotShown[plot] = PlotAttr(g, plot, ATTR_TRACE_VISIBLE);
    });
    // An overshoot of 100 points: only the second order.
    int firstDimmed = -1, twoDimmed = -1, secondDimmed = -1, graphDimmed = -1;
    Choose(cm::kSecondOrdre, [&](int p) {
        firstDimmed = Attr(p, cm::kPremierOrdre, ATTR_DIMMED);
        twoDimmed = Attr(p, cm::kDeuxConstantes, ATTR_DIMMED);
        secondDimmed = Attr(p, cm::kSecondOrdre, ATTR_DIMMED);
        GetPanelAttribute(Graph(), ATTR_DIMMED, &graphDimmed);
    });
    struct After {
        std::string text, modelButton;
        std::map<int, int> visible, dimmed;
        int graphDimmed = -1, precision = -1, swatch = -1, textShown = -1;
        double modelValue = 0;
        std::string modelUnit;
    } after;
    Afterwards([&](int g) {
        after.text = Text(g, kTexteAnalyse);
        after.modelButton = Label(g, kAnalyse);
        for (int id : {kCouleur[7], kValeur[7], kGroupeModele, kAnalyse, kTexteAnalyse})
            after.visible[id] = Attr(g, id, ATTR_VISIBLE);
        for (int id : {kAnalyse, kImprimer, kSauver, kIdentifier}) after.dimmed[id] = Attr(g, id, ATTR_DIMMED);
        GetPanelAttribute(g, ATTR_DIMMED, &after.graphDimmed);
        after.precision = Attr(g, kValeur[7], ATTR_PRECISION);
        after.modelUnit = Label(g, kValeur[7]);
        after.swatch = Val(g, kCouleur[7]);
        after.modelValue = Real(g, kValeur[7]);
    });
    Show();

    const KorDynReponse& r = KorDynG;
    // The cursor went to sample n - 2 = 48 (480 ms, 2000), not the last one (2001).
    EXPECT_EQ(seen.cursorIndex, 48);
    EXPECT_EQ(seen.indexControl, 48);
    EXPECT_EQ(seen.time, 480);
    EXPECT_NEAR(seen.finale, KorPosEnDegres(1, 2000), 1e-9);
    EXPECT_NEAR(seen.cible, KorPosEnDegres(1, 2000), 1e-9);
    EXPECT_NEAR(seen.initiale, KorPosEnDegres(1, 1000), 1e-9);
    EXPECT_EQ(seen.precision, 1);
    EXPECT_EQ(r.positionFinale(), 2000);
    EXPECT_EQ(r.deplacement(), 1000);
    EXPECT_DOUBLE_EQ(KdxGainStatiqueG, 1.0);
    // The graph made ready: the right-axis channels and their values gone,
    // the measurement and its reference line left.
    for (const auto& [id, v] : seen.hidden) EXPECT_EQ(v, 0) << id;
    for (const auto& [id, v] : seen.dimmed) EXPECT_EQ(v, 1) << id;
    EXPECT_EQ(seen.labelVisible, 0);
    EXPECT_EQ(seen.separator, 1);
    ASSERT_EQ(seen.plotShown.size(), 6u);
    EXPECT_EQ(seen.plotShown[KorDynPlotZeroCourantG], 0);
    EXPECT_EQ(seen.plotShown[KorDynPlotG[kKorDynCommande]], 0);
    EXPECT_EQ(seen.plotShown[KorDynPlotG[kKorDynCourant]], 0);
    EXPECT_EQ(seen.plotShown[KorDynPlotG[kKorDynPosition]], 1);
    EXPECT_EQ(seen.plotShown[KorDynPlotG[kKorDynConsigne]], 1);
    EXPECT_EQ(seen.plotShown[KorDynPlotZeroCourbesG], 1);
    // The choice.
    EXPECT_EQ(firstDimmed, 1);
    EXPECT_EQ(twoDimmed, 1);
    EXPECT_EQ(secondDimmed, 0);
    EXPECT_EQ(graphDimmed, 1);

    // The model: the fit's own curve and text, drawn in the settings' look.
    const KdxModele m = KdxSecondOrdre(r, 1.0, KorPasEnDegres(1, 1));
    ASSERT_TRUE(m.reussi);
    EXPECT_EQ(r.depassement(), 100);
    EXPECT_EQ(after.text, m.texte);
    for (int i = 0; i < r.echantillons(); ++i) ASSERT_EQ(r.echantillon(kKorDynModele, i), m.courbe[i]) << i;
    EXPECT_EQ(r.affichee(kKorDynModele), 1);
    EXPECT_EQ(r.couleur(kKorDynModele), 0xFF8000);
    EXPECT_EQ(r.styleTrace(kKorDynModele), 3);
    EXPECT_EQ(r.styleLigne(kKorDynModele), 1);
    EXPECT_EQ(r.stylePoint(kKorDynModele), 4);
    ASSERT_GT(KorDynPlotG[kKorDynModele], 0);
    EXPECT_EQ(KorDynMaxVoie(kKorDynModele), *std::max_element(m.courbe.begin(), m.courbe.end()));
    // The window offers the model text and printing, nothing more.
    EXPECT_EQ(U(after.modelButton), "Modèle calculé");
    for (const auto& [id, v] : after.visible) EXPECT_EQ(v, id == kTexteAnalyse ? 0 : 1) << id;
    EXPECT_EQ(after.dimmed[kAnalyse], 0);
    EXPECT_EQ(after.dimmed[kImprimer], 0);
    EXPECT_EQ(after.dimmed[kSauver], 1);
    EXPECT_EQ(after.dimmed[kIdentifier], 1);
    EXPECT_EQ(after.graphDimmed, 0);
    EXPECT_EQ(after.precision, 1);
    EXPECT_EQ(U(after.modelUnit), "°");
    EXPECT_EQ(after.swatch, 0xFF8000);
    EXPECT_NEAR(after.modelValue, KorPosEnDegres(1, m.courbe[48]), 1e-9);
}

TEST_F(IdentificationWindow, TheModelButtonOpensTheModelText) {
    // The last sample below the peak, which the overshoot is.
    Step(1000, 2000, 2010);
    Identify();
    FinalValue();
    Choose(cm::kPremierOrdre);
    int shownBefore = -1, shownAfter = -1;
    std::string text;
    user->Do("before", [&] {
        if (uisim::FindPanel("FKdx.uir", 1)) return false;
        shownBefore = Attr(Graph(), kTexteAnalyse, ATTR_VISIBLE);
        return true;
    });
    user->Press("FenDyn.uir", kPanneau, kAnalyse);
    user->Do("after", [&] {
        shownAfter = Attr(Graph(), kTexteAnalyse, ATTR_VISIBLE);
        text = Text(Graph(), kTexteAnalyse);
        return true;
    });
    user->Press("FenDyn.uir", kPanneau, kQuitter);
    Show();
    EXPECT_EQ(shownBefore, 0);
    EXPECT_EQ(shownAfter, 1);
    EXPECT_EQ(text, KdxPremierOrdre(KorDynG, 1.0, KorPasEnDegres(1, 1)).texte);
    EXPECT_EQ(text.substr(0, 24), " 1.000\n----------------\n");
}

TEST_F(IdentificationWindow, TheDraggedCursorGivesTheFinalValueAndTheGainFollowsIt) {
    Step(1000, 2000, 2100);
    struct Seen {
        int time;
        double finale;
        double gain;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        user->Do("read the dialog", [&] {
            const int d = uisim::FindPanel("FKdx.uir", vf::kPanneau);
            if (!d || !uisim::PanelShown(d)) return false;
            seen.push_back({Val(d, vf::kTemps), Real(d, vf::kFinale), KdxGainStatiqueG});
            return true;
        });
    };
    Identify();
    look();
    // To the peak (100 ms, 2100); then validated and, before the dialog's
    // next turn, dragged on to 150 ms (2050).
    user->DragGraphCursor("FenDyn.uir", kPanneau, kGraphe, 100, 2100);
    look();
    user->Do("validate, then drag", [] {
        return uisim::Press(uisim::FindPanel("FKdx.uir", vf::kPanneau), vf::kValider) == uisim::Result::kOk &&
               uisim::DragGraphCursor(Graph(), kGraphe, 1, 150, 2050) == uisim::Result::kOk;
    });
    Choose(cm::kSecondOrdre);
    Afterwards([](int) {});
    Show();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].time, 480);
    EXPECT_DOUBLE_EQ(seen[0].gain, 1.0);
    EXPECT_EQ(seen[1].time, 100);
    EXPECT_NEAR(seen[1].finale, KorPosEnDegres(1, 2100), 1e-9);
    EXPECT_DOUBLE_EQ(seen[1].gain, 1.1);
    // The last turn, the validation's, read the cursor where it was let go.
    EXPECT_EQ(KorDynG.positionFinale(), 2050);
    EXPECT_EQ(KorDynG.deplacement(), 1050);
    EXPECT_DOUBLE_EQ(KdxGainStatiqueG, 1.05);
    EXPECT_EQ(KorDynG.affichee(kKorDynModele), 1);
}

TEST_F(IdentificationWindow, AnOvershootOf20PointsStillAllowsTheFirstOrderAnd21DoesNot) {
    struct Case {
        int from, to, peak, overshoot, firstDimmed;
    };
    const Case cases[] = {
        {1000, 2000, 2020, 20, 0}, {1000, 2000, 2021, 21, 1},
        {2000, 1000, 980, -20, 0}, {2000, 1000, 979, -21, 1},
    };
    for (const Case& c : cases) {
        // The last sample short of the peak: the overshoot is the curve's
        // farthest point, wherever it lies.
        Step(c.from, c.to, c.peak);
        int first = -1, two = -1, second = -1, overshoot = 0;
        Identify();
        FinalValue();
        Choose(cm::kSecondOrdre, [&](int p) {
            first = Attr(p, cm::kPremierOrdre, ATTR_DIMMED);
            two = Attr(p, cm::kDeuxConstantes, ATTR_DIMMED);
            second = Attr(p, cm::kSecondOrdre, ATTR_DIMMED);
            overshoot = KorDynG.depassement();
        });
        Afterwards([](int) {});
        Show();
        EXPECT_EQ(overshoot, c.overshoot) << c.peak;
        EXPECT_EQ(first, c.firstDimmed) << c.peak;
        EXPECT_EQ(two, 1) << c.peak;
        EXPECT_EQ(second, 0) << c.peak;
        EXPECT_EQ(KorDynG.affichee(kKorDynModele), 1) << c.peak;
    }
}

// A fit that fails says so and leaves the window and the model as they were.
TEST_F(IdentificationWindow, AFailedFitShowsTheMessageAndDrawsNothing) {
    struct Case {
        const char* what;
        int peak, target, samples, choice;
        bool dialogs;
    };
    const Case cases[] = {
        {"second order without an overshoot", 2000, 2000, 50, cm::kSecondOrdre, true},
        {"target = start: gain Δ / 0", 2010, 1000, 50, cm::kPremierOrdre, true},
        {"a single sample: no final value", 2000, 2000, 1, 0, false},
    };
    for (const Case& c : cases) {
        Step(1000, 2000, c.peak, c.samples, 0);
        KorDynG.setPositionCible(c.target);
        for (int i = 0; i < KorDynG.echantillons(); ++i) KorDynG.setEchantillon(kKorDynModele, i, 777);
        const int finalBefore = KorDynG.positionFinale();
        messages.clear();
        Identify();
        if (c.dialogs) {
            FinalValue();
            Choose(c.choice);
        }
        Acknowledge();
        std::map<int, int> visible, dimmed;
        Afterwards([&](int g) {
            for (int id : {kCouleur[7], kValeur[7], kGroupeModele, kAnalyse}) visible[id] = Attr(g, id, ATTR_VISIBLE);
            for (int id : {kImprimer, kSauver, kIdentifier}) dimmed[id] = Attr(g, id, ATTR_DIMMED);
        });
        Show();
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0].title, "IDENTIFICATION :") << c.what;
        EXPECT_EQ(messages[0].text, "Erreur d'identification, réalisez un autre essai.") << c.what;
        for (const auto& [id, v] : visible) EXPECT_EQ(v, 0) << c.what << " " << id;
        for (const auto& [id, v] : dimmed) EXPECT_EQ(v, 1) << c.what << " " << id;
        EXPECT_EQ(KorDynPlotG[kKorDynModele], 0) << c.what;
        EXPECT_EQ(KorDynG.affichee(kKorDynModele), 0) << c.what;
        for (int i = 0; i < KorDynG.echantillons(); ++i)
            ASSERT_EQ(KorDynG.echantillon(kKorDynModele, i), 777) << c.what;
        if (!c.dialogs) {
            EXPECT_EQ(KorDynG.positionFinale(), finalBefore) << c.what;
        }
    }
}

// A record that ends before the arm settles has no final value to take the
// gain from: the identification says so before any dialog and leaves the
// window as it was, its analysis, printing and saving still there.
TEST_F(IdentificationWindow, ARecordThatEndsBeforeTheArmSettlesIsNotIdentified) {
    struct Case {
        const char* what;
        int n;      // samples; at rest from 200 ms
        int tail;   // the last sample's distance beyond the settled position
        bool identified;
    };
    const Case cases[] = {
        {"a last sample moving on", 50, 9, false},
        {"at rest for 190 ms only", 40, 0, false},
        {"at rest for 290 ms", 50, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Step(1000, 2000, 2100, c.n, c.tail);
        messages.clear();
        bool dialog = false;
        Identify();
        user->Do("the final value asked for, or the message", [&] {
            dialog = uisim::FindPanel("FKdx.uir", vf::kPanneau) != 0;
            return dialog || uisim::FindPanel("FenGen.uir", 3) != 0;
        });
        if (c.identified) {
            FinalValue();
            Choose(cm::kSecondOrdre);
        } else {
            Acknowledge();
        }
        std::map<int, int> visible, dimmed;
        Afterwards([&](int g) {
            for (int id : {kAnalyse, kGroupeModele}) visible[id] = Attr(g, id, ATTR_VISIBLE);
            for (int id : {kImprimer, kSauver, kIdentifier}) dimmed[id] = Attr(g, id, ATTR_DIMMED);
        });
        Show();
        EXPECT_EQ(dialog, c.identified);
        EXPECT_EQ(KorDynG.affichee(kKorDynModele), c.identified ? 1 : 0);
        if (c.identified) continue;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "IDENTIFICATION :");
        EXPECT_EQ(messages[0].text, "Réponse non établie en fin d'enregistrement : allongez la durée.");
        EXPECT_EQ(visible[kAnalyse], 1);
        EXPECT_EQ(visible[kGroupeModele], 0);
        for (const auto& [id, v] : dimmed) EXPECT_EQ(v, 0) << id;
        EXPECT_EQ(KorDynPlotG[kKorDynModele], 0);
        EXPECT_EQ(KorDynG.positionFinale(), 2000);
    }
}

}  // namespace

}  // namespace identification_window_test
