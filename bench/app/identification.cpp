#include "bench/app/identification.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "bench/app/identification_fit.h"
#include "bench/app/response_analysis.h"
#include "bench/app/response_graph.h"
#include "bench/app/response_record.h"
#include "bench/app/response_window.h"
#include "bench/link/hover.h"
#include "bench/link/message_panels.h"
#include "bench/link/units.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/ui/userint.h"

double KdxGainStatiqueG = 0.0;

namespace {

using namespace kor_dyn_graphe;

const char* const kFichierPanneaux = "FKdx.uir";

int N() { return KorDynG.echantillons(); }

int Borne32(long long v) {
    constexpr long long lo = std::numeric_limits<std::int32_t>::min();
    constexpr long long hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(std::clamp(v, lo, hi));
}

// The sample under cursor 1 of the graph, within the record.
int IndiceCurseur(int g) {
    int plot = 0, indice = 0;
    GetGraphCursorIndex(g, kGraphe, 1, &plot, &indice);
    return std::clamp(indice, 0, std::max(N() - 1, 0));
}

// The model channel takes the look the response window gives it; only the
// measurement's two curves and the reference line stay on the graph.
void PreparerGraphe(int g) {
    namespace f = kor_dyn_fenetre;
    KorDynReponse& r = KorDynG;
    int v = 0;
    if (GetCtrlVal(FKorDynG, f::kCouleur1 + 6, &v) == 0) r.setCouleur(kKorDynModele, v);
    if (GetCtrlVal(FKorDynG, f::kStyleTrace1 + 6, &v) == 0) r.setStyleTrace(kKorDynModele, v);
    if (GetCtrlVal(FKorDynG, f::kStyleLigne1 + 6, &v) == 0) r.setStyleLigne(kKorDynModele, v);
    if (GetCtrlVal(FKorDynG, f::kStylePoint1 + 6, &v) == 0) r.setStylePoint(kKorDynModele, v);
    SetCtrlAttribute(g, kIdentification, ATTR_VISIBLE, 1);
    for (int id : {kIdentifier, kSauver, kImprimer}) SetCtrlAttribute(g, id, ATTR_DIMMED, 1);
    SetCtrlAttribute(g, kAnalyse, ATTR_VISIBLE, 0);
    for (int id : {23, 22, 21, 20, 19, 18, 17, 16, 36, 37, 38, kNomVoie6}) SetCtrlAttribute(g, id, ATTR_VISIBLE, 0);
    if (KorDynPlotZeroCourantG > 0) SetPlotAttribute(g, kGraphe, KorDynPlotZeroCourantG, ATTR_TRACE_VISIBLE, 0);
    for (int voie = kKorDynCommande; voie <= kKorDynVoie6; ++voie) {
        if (KorDynPlotG[voie] > 0) SetPlotAttribute(g, kGraphe, KorDynPlotG[voie], ATTR_TRACE_VISIBLE, 0);
    }
}

// The final value where the cursor is now, with the displacement and the
// static gain it gives.
void LireValeurFinale(int g, int d) {
    namespace v = kdx_valeur_finale;
    KorDynReponse& r = KorDynG;
    const int k = IndiceCurseur(g);
    SetCtrlVal(d, v::kTemps, r.temps(k));
    const int finale = r.echantillon(kKorDynPosition, k);
    const long long p0 = r.positionInitiale();
    r.setPositionFinale(finale);
    r.setDeplacement(Borne32(finale - p0));
    SetCtrlVal(d, v::kFinale, KorPosEnDegres(r.axe(), finale));
    KdxGainStatiqueG = static_cast<double>(r.deplacement()) / static_cast<double>(r.positionCible() - p0);
}

// Runs until the final value is validated; false when the dialog could not
// be shown or went away behind its back.
bool DialogueValeurFinale(int g) {
    namespace v = kdx_valeur_finale;
    const KorDynReponse& r = KorDynG;
    const int n = N();
    SetGraphCursor(g, kGraphe, 1, r.temps(n - 2), r.echantillon(kKorDynPosition, n - 2));
    const int k = IndiceCurseur(g);
    SetCtrlVal(g, kIndice, k);
    KorDynAfficherValeursCurseur(k);

    const int d = LoadPanel(g, kFichierPanneaux, v::kPanneau);
    if (d <= 0) {
        std::fprintf(stderr, "Kordax: the final-value dialog cannot be loaded (%s)\n", GetUIErrorString(d));
        return false;
    }
    for (int id : {v::kFinale, v::kCible, v::kInitiale}) SetCtrlAttribute(d, id, ATTR_PRECISION, 1);
    SetCtrlVal(d, v::kInitiale, KorPosEnDegres(r.axe(), r.positionInitiale()));
    SetCtrlVal(d, v::kCible, KorPosEnDegres(r.axe(), r.positionCible()));
    LireValeurFinale(g, d);
    SetPanelPos(d, VAL_AUTO_CENTER, 120);
    DisplayPanel(d);
    const int survol[] = {v::kValider};
    for (bool valide = false; !valide;) {
        SetActivePanel(d);
        GenSurvolBp(d, 1, 0, survol);
        int panneau = 0, controle = 0;
        const int evenement = GetUserEvent(0, &panneau, &controle);
        valide = evenement == EVENT_COMMIT && panneau == d && controle == v::kValider;
        int visible = 0;
        if (GetPanelAttribute(d, ATTR_VISIBLE, &visible) < 0) return false;
        // On every turn, the last one too: the user drags the cursor on the graph.
        LireValeurFinale(g, d);
    }
    DiscardPanel(d);
    return true;
}

// The chosen model (a control id of the choice panel), 0 when the panel
// could not be shown or went away.
int ChoixModele(int g) {
    namespace c = kdx_choix_modele;
    SetPanelAttribute(g, ATTR_DIMMED, 1);
    const int p = LoadPanel(g, kFichierPanneaux, c::kPanneau);
    if (p <= 0) {
        std::fprintf(stderr, "Kordax: the model choice cannot be loaded (%s)\n", GetUIErrorString(p));
        SetPanelAttribute(g, ATTR_DIMMED, 0);
        return 0;
    }
    if (!KdxPremierOrdrePermis(KorDynG.depassement())) {
        SetCtrlAttribute(p, c::kPremierOrdre, ATTR_DIMMED, 1);
        SetCtrlAttribute(p, c::kDeuxConstantes, ATTR_DIMMED, 1);
    }
    SetCtrlAttribute(p, c::kDeuxConstantes, ATTR_DIMMED, 1);
    SetPanelPos(p, VAL_AUTO_CENTER, 100);
    DisplayPanel(p);
    const int survol[] = {c::kPremierOrdre, c::kDeuxConstantes, c::kSecondOrdre};
    int choix = 0;
    while (choix == 0) {
        SetActivePanel(p);
        GenSurvolBp(p, 3, 0, survol);
        int panneau = 0, controle = 0;
        const int evenement = GetUserEvent(0, &panneau, &controle);
        if (evenement == EVENT_COMMIT && panneau == p &&
            (controle == c::kPremierOrdre || controle == c::kDeuxConstantes || controle == c::kSecondOrdre))
            choix = controle;
        int visible = 0;
        if (GetPanelAttribute(p, ATTR_VISIBLE, &visible) < 0) break;
    }
    DiscardPanel(p);
    SetPanelAttribute(g, ATTR_DIMMED, 0);
    return choix;
}

void Echec() {
    GenAfficheErreur("IDENTIFICATION :", rte::Utf8ToCp1252("Erreur d'identification, réalisez un autre essai."), "",
                     "__Valider", 0, "");
}

void MontrerModele(int g, const KdxModele& m) {
    KorDynReponse& r = KorDynG;
    for (int i = 0; i < static_cast<int>(m.courbe.size()); ++i)
        r.setEchantillon(kKorDynModele, i, m.courbe[static_cast<std::size_t>(i)]);
    ResetTextBox(g, kTexteAnalyse, m.texte);
    SetCtrlAttribute(g, kValeur[kKorDynModele], ATTR_PRECISION, 1);
    SetCtrlAttribute(g, kValeur[kKorDynModele], ATTR_LABEL_TEXT, rte::Utf8ToCp1252("°"));
    // The swatch in the colour the curve is drawn in.
    SetCtrlVal(g, kCouleur[kKorDynModele], r.couleur(kKorDynModele));
    for (int id : {kCouleur[kKorDynModele], kValeur[kKorDynModele], kGroupeModele})
        SetCtrlAttribute(g, id, ATTR_VISIBLE, 1);
    SetCtrlAttribute(g, kAnalyse, ATTR_VISIBLE, 1);
    SetCtrlAttribute(g, kAnalyse, ATTR_DIMMED, 0);
    SetCtrlAttribute(g, kAnalyse, ATTR_LABEL_TEXT, rte::Utf8ToCp1252("Modèle calculé"));
    SetCtrlAttribute(g, kImprimer, ATTR_DIMMED, 0);
    r.setAffichee(kKorDynModele, 1);
    KorDynTraceXY(kKorDynModele, m.courbe);
    KorDynAfficherValeursCurseur(IndiceCurseur(g));
}

}  // namespace

void KdxIdentifier() {
    const int g = FKorDynGraphG;
    if (g <= 0) return;
    // A record that ends before the arm settles, that did not move or that
    // is damaged has no final value to give the gain: said before the graph
    // is touched, so the window stays as it was. Under two samples it fails
    // as a fit does, below.
    if (N() >= 2) {
        const std::string motif = KorDynSansValeurFinale();
        if (!motif.empty()) {
            GenAfficheErreur("IDENTIFICATION :", motif, "", "__Valider", 0, "");
            return;
        }
    }
    SetCtrlAttribute(g, kTexteAnalyse, ATTR_VISIBLE, 0);
    PreparerGraphe(g);
    // Without two samples there is no final value to place the cursor on.
    if (N() < 2) {
        Echec();
        return;
    }
    if (!DialogueValeurFinale(g)) return;
    const int choix = ChoixModele(g);
    if (choix == 0) return;
    const KorDynReponse& r = KorDynG;
    const double degresParPoint = KorPasEnDegres(r.axe(), 1);
    KdxModele m;
    if (choix == kdx_choix_modele::kPremierOrdre) m = KdxPremierOrdre(r, KdxGainStatiqueG, degresParPoint);
    if (choix == kdx_choix_modele::kSecondOrdre) m = KdxSecondOrdre(r, KdxGainStatiqueG, degresParPoint);
    if (!m.reussi) {
        Echec();
        return;
    }
    MontrerModele(g, m);
}

int KdxIdentification(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    SetCtrlAttribute(panel, control, ATTR_LABEL_VISIBLE, 0);
    KdxIdentifier();
    return 0;
}

void KdxRazIdentification() { KdxGainStatiqueG = 0.0; }
