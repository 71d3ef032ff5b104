#pragma once
// The response windows in front of a scripted user, on simulated boards in a
// folder of their own (with its "RazIra" folder): board 1 on COM2 with the
// bench's settings when a test connects it.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/app/curve_files.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_analysis.h"
#include "bench/app/response_graph.h"
#include "bench/app/response_record.h"
#include "bench/app/response_window.h"
#include "bench/link/board_ops.h"
#include "bench/rte/cp1252.h"
#include "bench/link/board_table.h"
#include "bench/link/dialog_fixture.h"
#include "bench/link/hover.h"
#include "bench/link/units.h"

namespace uisim = rte::ui::sim;

class ResponseFixture : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        user->SetWatchdog(200000, 30.0);
        Reset();
        std::filesystem::create_directory("RazIra");
    }
    void TearDown() override {
        Reset();
        DialogFixture::TearDown();
    }
    static void Reset() {
        KorDynG = KorDynReponse();
        KorDynRazGraphe();
        KorDynRazAcquisition();
        KorDynRazFenetre();
        GenSurvolReinitialiser();
    }

    // Board 1 on COM2 as the bench sets it, loaded and powered with the arm
    // at `armPoints`; the wire cleared.
    sim::SimBoard& Connected(bool closedLoop = true, int armPoints = 1500, int generation = 1) {
        sim::SimBoard* b = Board(1, 2, generation);
        b->Arm().SetAngleFromPoints(armPoints);
        ServoSettings(1);
        KorCarte c = KorG.carte(1);
        c.setNom("KORDAX");
        c.setAsservi(closedLoop ? 1 : 0);
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        sim_.ClearWire();
        return *b;
    }

    // Board 1 in the table only (no link): what conversions need.
    static void BoardOneInTable(int pointsPerRadian = 2470, int offset = 0) {
        KorCarte c = KorG.carte(1);
        c.setNom("KORDAX");
        c.setPresent(1);
        c.setPtsParRadian(pointsPerRadian);
        c.setOffset(offset);
        c.setButeeBasse(5);
        c.setButeeHaute(4085);
    }

    // KorDynG as a record of `kind` on axis 1 in physical units, showing its
    // set-point and position.
    static KorDynReponse& AxisOneRecord(int kind) {
        KorDynReponse& r = KorDynG;
        r.setAxe(1);
        r.setUnites(0);
        r.setTypeReponse(kind);
        r.setAffichee(kKorDynConsigne, 1);
        r.setAffichee(kKorDynPosition, 1);
        return r;
    }

    // The record set for a position step of `amplitude` points on axis 1 in
    // physical units, applied `stepAtMs` into a recording of `durationMs`,
    // with its set-point and position.
    static void StepSettings(int durationMs, int amplitude, int stepAtMs = 0) {
        KorDynReponse& r = AxisOneRecord(kKorDynEchelon);
        r.setDuree(durationMs);
        r.setDecalage(stepAtMs);
        r.setAmplitudeEchelon(amplitude);
    }

    // A record of `n` samples 10 ms apart on axis 1: `positions(i)` and a
    // set-point that steps from `from` to `to` at sample 1.
    template <typename F>
    static void StepRecord(int n, int from, int to, F positions, int kind = kKorDynEchelon) {
        KorDynReponse& r = AxisOneRecord(kind);
        r.setCouleur(kKorDynConsigne, 0x808080);
        r.setCouleur(kKorDynPosition, 0x008000);
        r.setCouleurFond(0xFFFFFF);
        r.setNombreEchantillons(n);
        r.setAmplitudeEchelon(to - from);
        for (int i = 0; i < n; ++i) {
            r.setEchantillon(kKorDynTemps, i, 10 * i);
            r.setEchantillon(kKorDynConsigne, i, i == 0 ? from : to);
            r.setEchantillon(kKorDynPosition, i, positions(i));
        }
        r.setPositionInitiale(r.echantillon(kKorDynPosition, 0));
        r.setPositionCible(from + (to - from));
        r.setPositionFinale(r.echantillon(kKorDynPosition, n >= 2 ? n - 2 : 0));
        // Within the record's 32 bits, as the acquisition keeps it, whatever
        // a test puts at the first sample.
        const long long deplacement = static_cast<long long>(r.positionFinale()) - r.positionInitiale();
        r.setDeplacement(static_cast<int>(std::clamp<long long>(deplacement, INT32_MIN, INT32_MAX)));
    }

    // The record's analysis text, in UTF-8.
    static std::string Analyse() { return rte::Cp1252ToUtf8(KorDynG.analyse()); }
    static bool AnalyseStartsWith(const std::string& start) { return Analyse().rfind(start, 0) == 0; }
    // The positions of a step of +1000 from 1000: up to 2100 at 100 ms, back
    // on the 5 % band's edge at 150 ms, at rest on 2000 from 200 ms.
    static int StepPositions(int i) {
        if (i == 0) return 1000;
        if (i <= 10) return 1000 + 110 * i;
        if (i <= 20) return 2100 - 10 * (i - 10);
        return 2000;
    }

    // The graph window's panel once it shows.
    static int Graph() { return uisim::FindPanel("FenDyn.uir", kor_dyn_graphe::kPanneau); }
    static int Window() { return uisim::FindPanel("FenDyn.uir", kor_dyn_fenetre::kPanneau); }
    static int Sinus() { return uisim::FindPanel("FenDyn.uir", kor_dyn_sinus::kPanneau); }

    // Runs `look` on the graph window once it shows, then closes it.
    void OnTheGraph(std::function<void(int graph)> look) {
        user->Do("look at the graph", [look] {
            const int g = Graph();
            if (!g || !uisim::PanelShown(g) || uisim::TopPopup() != g) return false;
            look(g);
            return true;
        });
        user->Press("FenDyn.uir", kor_dyn_graphe::kPanneau, kor_dyn_graphe::kQuitter);
    }

    static std::string Text(int panel, int control) {
        std::string v;
        GetCtrlVal(panel, control, &v);
        return v;
    }
    static std::string Label(int panel, int control) {
        std::string v;
        GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, &v);
        return v;
    }
};
