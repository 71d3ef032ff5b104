#include "bench/app/servo_params_window.h"

#include "bench/app/program_start.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/document_openers.h"
#include "bench/link/hover.h"
#include "bench/link/settings_files.h"
#include "bench/link/units.h"
#include "bench/rte/clock.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/ui/userint.h"

using namespace kdx_asser;

namespace {

const char* const kFichierPanneaux = "FKdx.uir";
const char* const kDossierAide = "ALire\\";
constexpr int kCourantMax = 6;  // amperes, whatever was set before
constexpr double kAttenteEnvoi = 1.0;

void Remplir(int p) {
    KorCarteLue c = KorG.carte(1);
    // A table without a scale (a damaged file) shows zeros, not infinities.
    const double ppr = c.ptsParRadian();
    const double vitesse = ppr > 0 ? c.vitesseMax() / ppr : 0.0;
    const double accel = ppr > 0 ? c.accelMax() / ppr : 0.0;
    const double tol16 = KorPasEnDegres(1, c.tolerance16());
    const double tol8 = KorPasEnDegres(1, c.tolerance8());
    SetCtrlVal(p, kBoucleFermee, c.asservi());
    SetCtrlVal(p, kKp, c.kp());
    SetCtrlVal(p, kKi, c.ki());
    SetCtrlVal(p, kKd, c.kd());
    SetCtrlVal(p, kParam1, c.param1());
    SetCtrlVal(p, kVitesse, vitesse);
    SetCtrlVal(p, kAcceleration, accel);
    SetCtrlVal(p, kTolerance16, tol16);
    SetCtrlVal(p, kTolerance8, tol8);
}

int Entier(int p, int controle) {
    int v = 0;
    GetCtrlVal(p, controle, &v);
    return v;
}

double Reel(int p, int controle) {
    double v = 0;
    GetCtrlVal(p, controle, &v);
    return v;
}

void Valider(int p) {
    KorCarte c = KorG.carte(1);
    const double ppr = c.ptsParRadian();
    c.setAsservi(Entier(p, kBoucleFermee));
    c.setKp(Entier(p, kKp));
    c.setKi(Entier(p, kKi));
    c.setParam1(Entier(p, kParam1));
    c.setKd(Entier(p, kKd));
    c.setVitesseMax(static_cast<int>(Reel(p, kVitesse) * ppr));
    c.setAccelMax(static_cast<int>(Reel(p, kAcceleration) * ppr));
    c.setButeeBasse(KorPosEnPts(1, -0.5));
    c.setButeeHaute(KorPosEnPts(1, 90.5));
    c.setTolerance16(KorPasEnPts(1, Reel(p, kTolerance16)));
    c.setTolerance8(KorPasEnPts(1, Reel(p, kTolerance8)));
    c.setCourantMax(kCourantMax);
    KorG.setGeneration(1);

    SetWaitCursor(1);
    SetCtrlAttribute(p, kEnvoiEnCours, ATTR_VISIBLE, 1);
    ProcessDrawEvents();
    KorBrasSauverConf(kKdxFichierConf);
    KorChargerCarte();
    // Loading powers every board; an open loop is left without power.
    if (KorG.carte(1).asservi() == 0) KorCouperPuissance(1);
    Delay(kAttenteEnvoi);
    SetWaitCursor(0);
}

void Defauts() {
    KorCarte c = KorG.carte(1);
    const double ppr = c.ptsParRadian();
    c.setAsservi(1);
    c.setParam1(2);
    c.setKp(150);
    c.setKi(0);
    c.setKd(0);
    c.setVitesseMax(static_cast<int>(1.5 * ppr));
    c.setAccelMax(static_cast<int>(7.7 * ppr));
    c.setCourantMax(kCourantMax);
    c.setButeeBasse(5);
    c.setButeeHaute(4085);
    c.setTolerance16(KorPasEnPts(1, 10.0));
    c.setTolerance8(KorPasEnPts(1, 3.0));
    KorG.setGeneration(1);
    KorBrasSauverConf(kKdxFichierConf);
    KorChargerCarte();
}

// Board 1 absent (never connected, or the link lost and told): what is
// validated here only reaches the file, or this session's memory while the
// file cannot be written, and the window says so before the person presses
// anything, in the link's own words.
void MontrerAbsence(int p) {
    const bool absente = !KorCartePresente(1);
    SetCtrlAttribute(p, kCarteAbsente, ATTR_VISIBLE, absente ? 1 : 0);
    if (!absente) return;
    const char* ou = KorReglagesRetenus(kKdxFichierConf) ? "gardé en mémoire pour cette séance" : "enregistré";
    const std::string texte = "La carte " + KorG.carte(1).nom() +
                              rte::Utf8ToCp1252(std::string(" est considerée comme absente.\nCe que vous validez ici est ") +
                                                ou + " et lui sera envoyé à sa prochaine connexion.");
    std::string montre;
    GetCtrlVal(p, kCarteAbsente, &montre);
    if (montre != texte) SetCtrlVal(p, kCarteAbsente, texte);
}

}  // namespace

void KdxGererParamAsser(int parent, int top, int left) {
    KorConfCartes sauvegarde = KorG;
    const int p = LoadPanel(parent, kFichierPanneaux, kPanneau);
    if (p <= 0) return;
    SetPanelPos(p, top, left);
    SetCtrlAttribute(p, kDefauts, ATTR_LABEL_VISIBLE, 0);
    SetCtrlAttribute(p, kAideReglage, ATTR_LABEL_VISIBLE, 0);
    Remplir(p);
    MontrerAbsence(p);
    SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, 1);
    DisplayPanel(p);

    const int survol[] = {kDefauts, kAideReglage, kValider, kAnnuler, kAidePid};
    for (;;) {
        GenSurvolBp(p, 5, 2, survol);
        KorBrasGereErreur();
        MontrerAbsence(p);
        int panneau = 0, controle = 0;
        const int evenement = GetUserEvent(0, &panneau, &controle);
        // Closed: as its cancel button, the table as it was at the opening.
        if (evenement == EVENT_CLOSE && panneau == p) {
            KorRestaurerConf(sauvegarde);
            break;
        }
        if (evenement == EVENT_COMMIT && panneau == p) {
            if (controle == kValider) {
                Valider(p);
                break;
            }
            if (controle == kAnnuler) {
                KorRestaurerConf(sauvegarde);
                break;
            }
            if (controle == kDefauts) {
                Defauts();
                // File and boards now hold the defaults: a cancel keeps them
                // rather than putting back a table that neither holds.
                sauvegarde = KorG;
                Remplir(p);
            } else if (controle == kAideReglage) {
                GenOuvrirPdf(kDossierAide, "ReglageParametres.pdf");
            } else if (controle == kAidePid) {
                GenOuvrirPdf(kDossierAide, "PID-Kordax.pdf");
            }
        }
        int visible = 0;
        if (GetPanelAttribute(p, ATTR_VISIBLE, &visible) < 0) return;  // discarded behind our back
    }
    // An entry field that still has the focus would hand its text back as
    // the window goes; the focus leaves it first.
    SetActiveCtrl(p, kAnnuler);
    DiscardPanel(p);
}
