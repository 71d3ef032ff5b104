// Closing the response windows as the window manager and the close boxes
// ask: the response window, its graph window, the sinusoid dialog, the
// message and the wait panel each answer as their own way out (or not at
// all), a window under a modal one ignores the request, and some window
// always shows while the program runs.

#include <gtest/gtest.h>

#include <filesystem>

#include "bench/app/desk.h"
#include "bench/app/program_start.h"
#include "bench/app/response_settings.h"
#include "bench/link/message_panels.h"
#include "response_fixture.h"

namespace response_close_test {
namespace {

using namespace kor_dyn_fenetre;
namespace graphe = kor_dyn_graphe;
namespace sinus = kor_dyn_sinus;

class ResponseClose : public ResponseFixture {
protected:
    void SetUp() override {
        ResponseFixture::SetUp();
        user->RequireAVisibleWindow();
    }
    void Open() { KorDynVisu(0, "essai.dyncnf", "", 1, 0); }
    void CloseWindow() { user->Close("FenDyn.uir", kPanneau); }
    static int PanelAttr(int panel, int attribute) {
        int v = -1;
        GetPanelAttribute(panel, attribute, &v);
        return v;
    }
    // Waits until the response window is the one taking input again.
    void BackAtTheWindow() {
        user->Do("back at the response window", [] {
            const int w = Window();
            return w && uisim::PanelShown(w) && uisim::TopPopup() == w;
        });
    }
};

// What was seen: graph over the response window, the response window closed
// by the window manager, "Fermer" on the graph, and then no window at all
// while the program kept running.
TEST_F(ResponseClose, TheResponseWindowClosedUnderItsGraphStaysAndTheWayBackToTheDeskIsOpen) {
    Connected(true, 1500);
    KdxEnregistrerCallbacks();
    KdxRazBureau();
    KdxTitreG = "KORDAX";
    int underGraph = -1, graphOnTop = -1;
    user->Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kMesures);
    user->Press("FKdx.uir", kdx_bureau::kPanneauMesures, kdx_bureau::kMesuresReponse);
    user->Enter("FenDyn.uir", kPanneau, kAmplitude, 10.0);
    user->Press("FenDyn.uir", kPanneau, kEchelon);
    user->Do("the graph shows", [] { return Graph() && uisim::TopPopup() == Graph(); });
    CloseWindow();
    user->Wait(5);
    user->Do("look under the graph", [&] {
        underGraph = uisim::PanelShown(Window());
        graphOnTop = uisim::TopPopup() == Graph() && uisim::PanelShown(Graph());
        return true;
    });
    user->Press("FenDyn.uir", graphe::kPanneau, graphe::kQuitter);   // "Fermer"
    BackAtTheWindow();
    user->Wait(5);
    BackAtTheWindow();   // the request made under the graph was not kept for now
    CloseWindow();
    user->Do("back at the desk", [] {
        const int d = uisim::FindPanel("FKdx.uir", kdx_bureau::kPanneau);
        return d && uisim::PanelShown(d) && Window() == 0;
    });
    user->Close("FKdx.uir", kdx_bureau::kPanneau);
    KdxBureau(0);
    KdxRazBureau();
    EXPECT_EQ(underGraph, 1);
    EXPECT_EQ(graphOnTop, 1);
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_EQ(uisim::LivePanels(), std::vector<int>{});
    EXPECT_EQ(ReadFile(kKdxFichierParamDyn).size(), 216u);
    EXPECT_TRUE(std::filesystem::exists("RazIra/CbDyn.tmp"));
}

TEST_F(ResponseClose, ClosingTheResponseWindowIsItsQuitButtonWithTheSettingsKept) {
    Connected();
    user->Enter("FenDyn.uir", kPanneau, kDuree, 2500);
    CloseWindow();
    Open();
    EXPECT_EQ(FKorDynG, 0);
    EXPECT_EQ(Window(), 0);
    KorDynG = KorDynReponse();
    KorDynChargeParam("essai.dyncnf");
    EXPECT_EQ(KorDynG.duree(), 2500);
}

TEST_F(ResponseClose, ClosingTheGraphIsItsQuitButtonAndTheResponseWindowTakesOver) {
    Connected(true, 1500);
    int windowDimmed = -1;
    user->Enter("FenDyn.uir", kPanneau, kAmplitude, 10.0);
    user->Press("FenDyn.uir", kPanneau, kEchelon);
    user->Do("the graph shows", [&] {
        if (!Graph() || uisim::TopPopup() != Graph()) return false;
        windowDimmed = PanelAttr(Window(), ATTR_DIMMED);
        return true;
    });
    user->Close("FenDyn.uir", graphe::kPanneau);
    BackAtTheWindow();
    int dimmedAfter = -1;
    user->Do("look at the window", [&] {
        dimmedAfter = PanelAttr(Window(), ATTR_DIMMED);
        return true;
    });
    CloseWindow();
    Open();
    EXPECT_EQ(windowDimmed, 1);
    EXPECT_EQ(dimmedAfter, 0);
    EXPECT_EQ(Graph(), 0);
    EXPECT_EQ(FKorDynGraphG, 0);
    // The acquisition went on to its end: the curve kept as the last one.
    EXPECT_TRUE(std::filesystem::exists("RazIra/CbDyn.tmp"));
}

TEST_F(ResponseClose, TheSinusoidDialogClosedIsCancelledAndTheWindowUnderItWaits) {
    Connected(true, 1500);
    KorDynAmplitudeFenetreG = 200;
    int dialogAfterWindowClose = -1;
    user->Press("FenDyn.uir", kPanneau, kSinus);
    user->Do("the dialog shows", [] { return Sinus() && uisim::PanelShown(Sinus()); });
    CloseWindow();   // dimmed under the dialog: nothing
    user->Wait(5);
    user->Do("look at the dialog", [&] {
        dialogAfterWindowClose = Sinus() && uisim::PanelShown(Sinus()) && uisim::PanelShown(Window());
        return true;
    });
    user->Close("FenDyn.uir", sinus::kPanneau);
    BackAtTheWindow();
    user->Do("the window is usable again", [] { return PanelAttr(Window(), ATTR_DIMMED) == 0; });
    user->Wait(5);
    CloseWindow();
    sim_.ClearWire();
    Open();
    EXPECT_EQ(dialogAfterWindowClose, 1);
    EXPECT_EQ(Sinus(), 0);
    EXPECT_EQ(Graph(), 0);
    // Cancelled: no acquisition, and the step amplitude is not reset as after a sinusoid.
    EXPECT_EQ(KorDynAmplitudeFenetreG, 200);
    EXPECT_EQ(KorDynG.echantillons(), 0);
}

TEST_F(ResponseClose, MessagesOverTheResponseWindowClosedEndLikeTheirButton) {
    Connected();
    // No last curve yet: the file cannot be read, then "Courbe introuvable !".
    user->Press("FenDyn.uir", kPanneau, kDerniereCourbe);
    std::vector<int> seen;
    std::string lastText;
    for (int i = 0; i < 2; ++i) {
        user->Do("a message shows", [&] {
            const int m = uisim::FindPanel("FenGen.uir", 3);
            if (!m || uisim::TopPopup() != m || (!seen.empty() && seen.back() == m)) return false;
            seen.push_back(m);
            GetCtrlVal(m, 4, &lastText);
            return true;
        });
        CloseWindow();   // under the message: nothing
        user->Close("FenGen.uir", 3);
    }
    BackAtTheWindow();
    user->Wait(5);
    BackAtTheWindow();
    CloseWindow();
    Open();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(lastText, "Courbe introuvable !");
    EXPECT_EQ(uisim::FindPanel("FenGen.uir", 3), 0);
    EXPECT_TRUE(user->ScriptDone());
}

TEST_F(ResponseClose, TheWaitPanelAndTheWindowItDimsIgnoreARequestToClose) {
    KorDynEnregistrerCallbacks();
    const int window = LoadPanel(0, "FenDyn.uir", kPanneau);
    ASSERT_GT(window, 0);
    DisplayPanel(window);
    GenWait(window, "Acquisition en cours");
    const int wait = GenWaitPanneau();
    ASSERT_GT(wait, 0);
    EXPECT_EQ(uisim::ClosePanel(window), uisim::Result::kOk);
    EXPECT_EQ(uisim::ClosePanel(wait), uisim::Result::kNotOperable);   // no close box to click
    int panel = 0, control = 0;
    EXPECT_EQ(GetUserEvent(0, &panel, &control), EVENT_NONE);
    EXPECT_TRUE(uisim::PanelShown(window));
    EXPECT_TRUE(uisim::PanelShown(wait));
    EXPECT_EQ(GenWaitPanneau(), wait);
    GenFermerWait();

    // A wait panel of its own on the screen: the request reaches the loop,
    // which has nothing to do with it; the panel stays until its end.
    GenWait(0, "Acquisition en cours");
    const int alone = GenWaitPanneau();
    EXPECT_EQ(uisim::ClosePanel(alone), uisim::Result::kOk);
    EXPECT_EQ(GetUserEvent(0, &panel, &control), EVENT_CLOSE);
    EXPECT_EQ(panel, alone);
    EXPECT_TRUE(uisim::PanelShown(alone));
    EXPECT_EQ(GenWaitPanneau(), alone);
    GenFermerWait();
    EXPECT_EQ(uisim::FindPanel("FenGen.uir", 4), 0);
    DiscardPanel(window);
}

}  // namespace
}  // namespace response_close_test
