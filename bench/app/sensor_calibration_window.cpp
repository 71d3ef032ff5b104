#include "bench/app/sensor_calibration_window.h"

#include <cstdio>
#include <optional>

#include "bench/app/borrowed_settings.h"
#include "bench/app/program_start.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/hover.h"
#include "bench/link/order_layer.h"
#include "bench/link/units.h"
#include "bench/link/window_close.h"
#include "bench/rte/clock.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/ui/userint.h"

using namespace kdx_etalonnage;

namespace {

const char* const kFichierPanneaux = "FKdx.uir";
constexpr double kPi = 3.141592654;
constexpr double kAttenteRedemarrage = 1.0;

const int kListeEtapes[] = {kRecommencerQuitter, kQuitterSansEtalonner, kEtape1, kEtape2, kQuitter, kValider,
                            kRecommencer};
const int kAutresControles[] = {kPageQuitter1,   kPageQuitter2,    kPageQuitter3, kRecommencerQuitter,
                                kQuitterSansEtalonner, kErreur1,   kErreur2,      kErreur3,
                                kResultatEtape1, kConsigneEtape2b, kConsigneEtape2a, kResultatEtape2};

void Montrer(int p, int controle, bool visible) { SetCtrlAttribute(p, controle, ATTR_VISIBLE, visible ? 1 : 0); }
void Griser(int p, int controle, bool grise) { SetCtrlAttribute(p, controle, ATTR_DIMMED, grise ? 1 : 0); }

void MasquerTout(int p) {
    for (int c : kListeEtapes) Montrer(p, c, false);
    for (int c : kAutresControles) Montrer(p, c, false);
}

void EtatInitial(int p) {
    MasquerTout(p);
    Griser(p, kEtape1, false);
    Montrer(p, kEtape1, true);
    Griser(p, kEtape2, false);
    Montrer(p, kQuitter, true);
    Montrer(p, kValider, true);
    Griser(p, kValider, true);
    Montrer(p, kRecommencer, true);
}

// Shown and not dimmed: the user can press it.
bool Utilisable(int p, int controle) {
    int visible = 0, grise = 1;
    GetCtrlAttribute(p, controle, ATTR_VISIBLE, &visible);
    GetCtrlAttribute(p, controle, ATTR_DIMMED, &grise);
    return visible != 0 && grise == 0;
}

void MontrerErreur(int p) {
    Montrer(p, kErreur1, true);
    Montrer(p, kErreur2, true);
    Montrer(p, kErreur3, true);
}

// A message with one "%d" filled, in the program's text encoding.
std::string Texte(const char* modele, int valeur) {
    char tampon[160];
    std::snprintf(tampon, sizeof tampon, modele, valeur);
    return rte::Utf8ToCp1252(tampon);
}

// The second step, the arm at 90°: the scale from the reading, or the
// error when it gives none the bench can use.
void Etape2(int p, KorCarte& c, int m, int ptsParRadianInitial) {
    if (m <= kMaximumQuatreVingtDix) c.setPtsParRadian(static_cast<int>((2 * (m - c.offset())) / kPi));
    if (m <= kMaximumQuatreVingtDix && c.ptsParRadian() >= kMinimumPtsParRadian) {
        Griser(p, kEtape2, true);
        SetCtrlVal(p, kResultatEtape2,
                   Texte("Conversion Points/Degré correcte : %d points pour 1°.",
                         static_cast<int>(kPi * c.ptsParRadian() / 180)));
        Montrer(p, kResultatEtape2, true);
        Griser(p, kValider, false);
    } else {
        c.setPtsParRadian(ptsParRadianInitial);
        MontrerErreur(p);
    }
}

// "Valider": the soft limits from the new scale, the calibration saved and
// the boards started again on it; false when the limits do not fit.
bool Valider(int p, KorCarte& c, std::optional<KdxEmpruntReglages>& essai) {
    Griser(p, kValider, true);
    const int basse = KorPosEnPts(1, -0.5);
    const int haute = KorPosEnPts(1, 90.5);
    if (basse < kButeeBasseMin || haute > kButeeHauteMax) {
        MontrerErreur(p);
        return false;
    }
    c.setButeeBasse(basse);
    c.setButeeHaute(haute);
    c.setEtalonne(1);
    SetWaitCursor(1);
    KorBrasSauverConf(kKdxFichierConf);
    essai.reset();
    KorBrasInitCartes(kLiaisonRs232, kKdxFichierConf);
    Delay(kAttenteRedemarrage);
    SetWaitCursor(0);
    return true;
}

}  // namespace

void KdxEtalonnerCapteur(int parent, int top, int left) {
    if (!KorCartePresente(1)) return;
    const int offsetInitial = KorG.carte(1).offset();
    const int ptsParRadianInitial = KorG.carte(1).ptsParRadian();
    // The offset and the scale measured here are on trial until Valider
    // saves them; leaving without it, or a stop, puts the old ones back.
    std::optional<KdxEmpruntReglages> essai;
    essai.emplace([offsetInitial, ptsParRadianInitial] {
        KorCarte c = KorG.carte(1);
        c.setOffset(offsetInitial);
        c.setPtsParRadian(ptsParRadianInitial);
    });
    KorCouperPuissance(1);

    const int p = LoadPanel(parent, kFichierPanneaux, kPanneau);
    if (p <= 0) return;
    EtatInitial(p);
    SetPanelPos(p, top, left);
    SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, 1);
    DisplayPanel(p);

    bool fini = false;
    while (!fini) {
        GenSurvolBp(p, 7, 0, kListeEtapes);
        const int m = KorLirePositionAxe(1);
        if (KorReponseRecue(1)) {
            SetCtrlVal(p, kMesureDegres, KorPosEnDegres(1, m));
            SetCtrlVal(p, kMesurePoints, m);
        }
        KorBrasGereErreur();
        // The board lost meanwhile (told): no reading left to record, and no
        // link to start again on a calibration. Leaving is all that remains.
        if (!KorCartePresente(1)) {
            for (int etape : {kEtape1, kEtape2, kValider}) Griser(p, etape, true);
        }
        int panneau = 0, controle = 0;
        int evenement = GetUserEvent(0, &panneau, &controle);
        // The leave button's page asks first; on that page the question
        // already shows and the request changes nothing.
        if (Utilisable(p, kQuitter)) GenFermetureCommeBouton(panneau, p, kQuitter, evenement, controle);
        if (evenement == EVENT_COMMIT && panneau == p) {
            KorCarte c = KorG.carte(1);
            switch (controle) {
                case kRecommencerQuitter:
                case kRecommencer: EtatInitial(p); break;
                case kQuitter:
                    MasquerTout(p);
                    for (int v : {kPageQuitter3, kPageQuitter2, kPageQuitter1, kRecommencerQuitter, kQuitterSansEtalonner})
                        Montrer(p, v, true);
                    break;
                case kQuitterSansEtalonner:
                    c.setOffset(offsetInitial);
                    c.setPtsParRadian(ptsParRadianInitial);
                    fini = true;
                    break;
                case kEtape1:
                    if (m < kMinimumZero) {
                        MontrerErreur(p);
                        break;
                    }
                    c.setOffset(m);
                    Griser(p, kEtape1, true);
                    SetCtrlVal(p, kResultatEtape1, Texte("Offset capteur enregistré : 0° = %d points.", m));
                    for (int v : {kResultatEtape1, kConsigneEtape2b, kConsigneEtape2a, kEtape2}) Montrer(p, v, true);
                    break;
                case kEtape2: Etape2(p, c, m, ptsParRadianInitial); break;
                case kValider: fini = Valider(p, c, essai); break;
                default: break;
            }
        }
        int visible = 0;
        if (GetPanelAttribute(p, ATTR_VISIBLE, &visible) < 0) return;  // discarded behind our back
        if (!fini) SetActivePanel(p);
    }
    DiscardPanel(p);
}
