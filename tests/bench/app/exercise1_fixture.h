#pragma once
// Exercise 1 in front of a scripted user, on a simulated arm in a folder of
// its own holding the exercise text and the bench's settings files: board 1
// on COM2, calibrated on its arm, which carries two masses in the vertical
// plane.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/app/block_diagram.h"
#include "bench/app/exercise1.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/program_start.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_graph.h"
#include "bench/app/response_record.h"
#include "bench/app/response_settings.h"
#include "bench/app/response_window.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/dialog_fixture.h"
#include "bench/link/hover.h"
#include "bench/link/units.h"

namespace uisim = rte::ui::sim;

class Exercise1Fixture : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        user->SetWatchdog(400000, 120.0);
        Reset();
        KdxTitreG = "KORDAX - TP";
        std::filesystem::create_directory("RazIra");
        std::filesystem::copy_file(std::string(KDX_DATA_DIR) + "/TP_ASS1.KDX", "TP_ASS1.KDX");
    }
    void TearDown() override {
        Reset();
        DialogFixture::TearDown();
    }
    static void Reset() {
        KdxRazTp1();
        NumPageG = 0;
        KorDynG = KorDynReponse();
        KorDynRazGraphe();
        KorDynRazAcquisition();
        KorDynRazFenetre();
        GenSurvolReinitialiser();
    }

    // The bench's own settings (KP 150, 1.5 s responses) in the two files
    // the exercise restores at its exit, loaded and powered.
    static constexpr int kKpBanc = 150;
    static constexpr int kDureeBanc = 1500;
    sim::SimBoard& Connected(double armDegrees = 30.0) {
        sim::SimBoard* b = Board(1, 2);
        b->Arm().SetLoad(2);
        b->Arm().SetVerticalPlane(true);
        b->Arm().SetAngleDegrees(armDegrees);
        ServoSettings(1, kKpBanc);
        KorCarte c = KorG.carte(1);
        c.setNom("KORDAX");
        CalibrateOnArm(1, *b);
        c.setAsservi(1);
        KorSauverConf(kKdxFichierConf);
        KorDynChargeParam("absent.dyncnf");  // the settings a run starts from
        KorDynG.setDuree(kDureeBanc);
        KorDynSauveParam(kKdxFichierParamDyn);
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        KorPositionDesireeAxe(1, KorPosEnPts(1, armDegrees));
        sim_.ClearWire();
        board = b;
        return *b;
    }

    static int Window() { return uisim::FindPanel("FKdxTps.uir", kdx_tp1::kPanneau); }
    static int ArmState() { return uisim::FindPanel("FKdxTps.uir", kdx_tp1::kPanneauEtat); }
    static int Diagram() { return uisim::FindPanel("FKdx.uir", kdx_schema::kPanneauSchema); }
    static int Quiz() { return uisim::FindPanel("FKdxTps.uir", kdx_tp1::kPanneauQuiz); }
    static int Positioning() { return uisim::FindPanel("FKdx.uir", kdx_positionnement::kPanneau); }
    static int Graph() { return uisim::FindPanel("FenDyn.uir", kor_dyn_graphe::kPanneau); }
    static int MessageDialog() { return uisim::FindPanel("FenGen.uir", 3); }
    static bool Shown(int panel) { return panel && uisim::PanelShown(panel); }
    static int PanelAttr(int panel, int attribute) {
        int v = -1;
        GetPanelAttribute(panel, attribute, &v);
        return v;
    }
    static std::string Text(int panel, int control) {
        std::string v;
        GetCtrlVal(panel, control, &v);
        return U(v);
    }
    static std::string Label(int panel, int control) {
        std::string v;
        GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, &v);
        return U(v);
    }

    // Once page `page` shows, ready for the student (nothing over it), look
    // at it. A request to place the arm on the way is accepted, its label kept.
    void OnPage(int page, std::function<void(int w)> look = nullptr) {
        user->Do("page " + std::to_string(page), [this, page, look] {
            const int pos = Positioning();
            if (Shown(pos) && uisim::TopPopup() == pos) {
                positionings.push_back(Label(pos, kdx_positionnement::kBouton));
                uisim::Press(pos, kdx_positionnement::kBouton);
                return false;
            }
            const int w = Window();
            if (!Shown(w) || NumPageG != page || PanelAttr(w, ATTR_DIMMED) != 0 || uisim::TopPopup() != 0 ||
                Shown(Graph()) || Shown(MessageDialog()))
                return false;
            if (look) look(w);
            return true;
        });
    }
    void Next() { user->Press("FKdxTps.uir", kdx_tp1::kPanneau, kdx_tp1::kSuivant); }
    void Previous() { user->Press("FKdxTps.uir", kdx_tp1::kPanneau, kdx_tp1::kPrecedent); }
    void Quit() { user->Press("FKdxTps.uir", kdx_tp1::kPanneau, kdx_tp1::kQuitter); }
    void ClearWireNow() {
        user->Do("clear the wire", [this] {
            sim_.ClearWire();
            return true;
        });
    }

    // The quiz answered all right, and left.
    void QuizRight() {
        user->Press("FKdxTps.uir", kdx_tp1::kPanneau, kdx_tp1::kSchema);
        SetAnswers(kAnswers);
        user->Press("FKdxTps.uir", kdx_tp1::kPanneauQuiz, kdx_tp1::kQuizValider);
        user->AnswerGeneric(GENERIC_POPUP_BUTTON2);
    }
    // Rings 10 down to 2.
    static constexpr int kAnswers[9] = {3, 4, 6, 0, 2, 8, 5, 7, 1};
    static constexpr int kRestart[9] = {2, 2, 2, 2, 0, 0, 0, 2, 2};
    void SetAnswers(const int (&values)[9]) {
        for (int i = 0; i < 9; ++i) user->Enter("FKdxTps.uir", kdx_tp1::kPanneauQuiz, 10 - i, values[i]);
    }

    // The graph window of an acquisition, once it shows: look, then close it.
    void OnTheGraph(std::function<void()> look = nullptr) {
        user->Do("look at the graph", [look] {
            const int g = Graph();
            if (!Shown(g) || uisim::TopPopup() != g) return false;
            if (look) look();
            return true;
        });
        user->Press("FenDyn.uir", kor_dyn_graphe::kPanneau, kor_dyn_graphe::kQuitter);
    }

    // From page 1 to `page`, doing what each page asks on the way: the
    // quiz, closing the loop, sending the position, the step of page 15.
    void WalkTo(int page) {
        for (int p = 1; p < page; ++p) {
            OnPage(p);
            if (p == 3) {
                QuizRight();
                OnPage(3);
            }
            if (p == 6) {
                user->Press("FKdxTps.uir", kdx_tp1::kPanneau, kdx_tp1::kAsservir);
                continue;  // to page 7
            }
            if (p == 7) {
                user->Press("FKdxTps.uir", kdx_tp1::kPanneau, kdx_tp1::kEnvoyer);
                continue;  // to page 8
            }
            if (p == 15) {
                user->PressShortcut("FKdxTps.uir", kdx_tp1::kPanneau, "F1");
                OnTheGraph();
                continue;  // to page 16
            }
            Next();
        }
        OnPage(page);
    }

    // The text of each page of a text file, as the text box shows it.
    static std::vector<std::string> PagesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> pages;
        std::string page;
        std::size_t i = 0;
        while (i < all.size() && all[i] != '$') {
            const std::size_t end = all.find("\r\n", i);
            const std::string line = all.substr(i, end - i);
            i = end + 2;
            if (line == "#") {
                pages.push_back(U(page));
                page.clear();
            } else {
                page += line + "\n";
            }
        }
        return pages;
    }

    // Where the bytes first hold `part`, -1 when nowhere.
    static std::ptrdiff_t Where(const std::vector<std::uint8_t>& bytes, const std::string& part) {
        const std::vector<std::uint8_t> p(part.begin(), part.end());
        const auto it = std::search(bytes.begin(), bytes.end(), p.begin(), p.end());
        return it == bytes.end() ? -1 : it - bytes.begin();
    }
    static bool Holds(const std::vector<std::uint8_t>& bytes, const std::string& part) { return Where(bytes, part) >= 0; }

    sim::SimBoard* board = nullptr;
    std::vector<std::string> positionings;
};
