/*
 * Holds the dialogs between the operator and the board layer: start-up failures, latched errors,
 * damaged or unsaved settings, and the two panels that edit the board table. Starting goes from
 * loading the settings file to opening the link, then sending the parameters to the boards; a
 * failure is told and the boards concerned are marked lost. The editing panels copy the table into
 * controls, write it back on validation, then let KorBrasValiderConf save it or restore the file.
 * Errors stay latched in the order layer until KorBrasGereErreur shows them and calls
 * KorDeplanter. Texts are composed in Windows-1252, so accented literals are converted before they
 * are joined.
 */
#include "bench/link/board_dialogs.h"

#include <cstdio>

#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/error_texts.h"
#include "bench/link/message_panels.h"
#include "bench/link/order_layer.h"
#include "bench/link/rs232_link.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/rs232.h"
#include "bench/rte/ui/userint.h"

namespace {

using namespace kor_dialogues;

const char* const kFichierPanneaux = "FenBras.uir";
constexpr int kPanneauMateriel = 2;
constexpr int kPanneauAsservissement = 11;

int gPanneauMateriel = 0;
int gPanneauAsservissement = 0;
// The error dialog polls events, so the arm panel's timer asks again while
// the error it shows is still latched: one dialog until it is answered.
bool gErreurAffichee = false;

// The program's texts are written here in UTF-8 and held in Windows-1252.
std::string T(const char* utf8) { return rte::Utf8ToCp1252(utf8); }

// Expects both texts already in Windows-1252: callers convert accented literals with T first, and
// pass plain ASCII ones as they are.
void Message(const std::string& titre, const std::string& texte) {
    GenAfficheErreur(titre, texte, "", "__Valider", 0, "");
}

// One line for each port the link could not open: its device and why.
std::string PortsNonOuverts() {
    std::string lignes;
    for (int port : RsPortsNonOuverts()) {
        const rte::ComOpenFailure echec = rte::LastComOpenFailure(port);
        // A port with no recorded device has nothing to explain, so it gets no line.
        if (echec.device.empty()) continue;
        lignes += "\nPort " + std::to_string(port) + " : " + rte::Utf8ToCp1252(echec.device) + " : " +
                  rte::ComOpenFailureReason(echec.error);
    }
    return lignes;
}

void ToutesPerdues() {
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) KorPerdreCarte(n);
}

// Shared by loading and restoring, which differ only in the function passed. A damaged file is
// reported here, so callers may ignore the returned state and go on with the table as the function
// left it.
KorConfEtat ChargerEtSignaler(const std::string& fileName,
                              KorConfEtat (*charger)(const std::string& fileName, KorMiseDeCote* deCote)) {
    KorMiseDeCote deCote;
    const KorConfEtat etat = charger(fileName, &deCote);
    if (etat == KorConfEtat::kEndommagee) KorBrasSignalerConfEndommagee(fileName, deCote);
    return etat;
}

int LireEntier(int panneau, int controle) {
    int v = 0;
    GetCtrlVal(panneau, controle, &v);
    return v;
}

// Polls until the control is committed on the panel; false when the panel
// went away first (then nothing can be read back from it).
bool AttendreValidation(int panneau, int controle) {
    // Commits on other controls are dropped: the values stay in the controls and are read together
    // after validation.
    for (;;) {
        int p = 0, c = 0;
        if (GetUserEvent(0, &p, &c) == EVENT_COMMIT && p == panneau && c == controle) return true;
        int visible = 0;
        // The visibility value is of no interest; a negative return shows that the handle no
        // longer names a panel, without which this loop would never end.
        if (GetPanelAttribute(panneau, ATTR_VISIBLE, &visible) < 0) return false;
    }
}

}  // namespace

// Sorts the result into three ranges: below 9 the link itself failed, 9 to 16 name one silent
// board, and above 16 the code is merely displayed. KorBrasDemarrerCartes calls it for nonzero
// results only.
void KorBrasSignalerEchecInit(int linkType, int result) {
    const std::string titreDefaut = "DEFAUT INITIALISATION CARTES KOR :";
    if (result < 9) {
        if (linkType == kLiaisonRs232) {
            Message(titreDefaut,
                    "Adressage voie SERIE incorrecte, tous les axes sont consideres comme absents." + PortsNonOuverts());
        } else if (linkType == kLiaisonCan) {
            Message(titreDefaut, T("Problème connection carte CAN, tous les axes sont consideres comme absents."));
        }
        // Applies to any link type, including one that has no message above: without a link no
        // board can be reached.
        ToutesPerdues();
    } else if (result <= 16) {
        // Results 9 to 16 map to boards 1 to 8, so 11 names board 3.
        const int carte = result - 8;
        const std::string nom = KorG.carte(carte).nom();
        const std::string debut = linkType == kLiaisonCan ? "Connection CAN correcte, la carte "
                                                          : "Voie SERIE correcte, la carte ";
        Message(titreDefaut, debut + nom + T(" ne repond pas, est-elle branchée ??? "));
        Message("INITIALISATION CARTES KOR :", " La carte " + nom + T(" est considerée comme absente."));
        // The board is marked lost before KorDeplanter, as KorBrasGereErreur also does when it
        // gives up on the link. The other boards keep their state.
        KorPerdreCarte(carte);
        KorDeplanter();
    } else {
        char texte[96];
        std::snprintf(texte, sizeof texte, " Probleme N° %d inconnu, relancer le programme.. ", result);
        // The format contains a non-ASCII sign, so the finished text is converted as a whole.
        Message(titreDefaut, T(texte));
    }
}

// An empty deCote.nom means the damaged file could not be set aside, and deCote.raison then says
// why. titre and fichier must come in UTF-8, as they are converted here, while fileName, the
// reason and the new name are joined unchanged.
void KorBrasSignalerReglagesEndommages(const std::string& titre, const std::string& fichier,
                                       const std::string& fileName, const KorMiseDeCote& deCote) {
    const std::string suite =
        deCote.nom.empty()
            ? T("Il n'a pas pu être mis de côté (") + deCote.raison +
                  T(") : il est laissé tel quel. Les réglages par défaut sont utilisés ; ceux de cette séance ne "
                    "seront pas enregistrés.")
            : T("Il est mis de côté sous le nom ") + deCote.nom + T(" ; les réglages par défaut sont utilisés.");
    Message(rte::Utf8ToCp1252(titre), rte::Utf8ToCp1252(fichier) + T(" endommagé : ") + fileName + "\n" + suite);
}

void KorBrasSignalerConfEndommagee(const std::string& fileName, const KorMiseDeCote& deCote) {
    KorBrasSignalerReglagesEndommages("CONFIGURATION CARTES KOR :", "Fichier de configuration", fileName, deCote);
}

KorConfEtat KorBrasChargerConf(const std::string& fileName) { return ChargerEtSignaler(fileName, KorChargerConf); }

void KorBrasSignalerReglagesNonEnregistres(const std::string& titre, const std::string& fichier,
                                           const std::string& fileName, const KorEcriture& ecriture,
                                           KorMomentSauvegarde moment) {
    // Silent unless the write result flags a first failure, so it can be called after every save
    // without repeating the same dialog.
    if (!ecriture.premierEchec) return;
    // The consequence depends on the moment: at closing the settings are lost, while during the
    // session they remain in memory and a later save may still succeed.
    const char* const suite = moment == KorMomentSauvegarde::kFermeture
                                  ? " Le programme se ferme : les réglages de cette séance sont perdus."
                                  : " Les réglages de cette séance sont gardés en mémoire ; ils seront perdus à la "
                                    "fermeture du programme si aucun enregistrement ne réussit d'ici là.";
    GenAfficheEchecSauvegarde(rte::Utf8ToCp1252(titre), rte::Utf8ToCp1252(fichier) + T(" non enregistré : ") + fileName,
                              ecriture.raison, T(suite));
}

// Reports a failure itself, then returns the result for callers that need to know whether the file
// was written.
KorEcriture KorBrasSauverConf(const std::string& fileName, KorMomentSauvegarde moment) {
    const KorEcriture ecriture = KorSauverConf(fileName);
    KorBrasSignalerReglagesNonEnregistres("CONFIGURATION CARTES KOR :", "Fichier de configuration", fileName, ecriture,
                                          moment);
    return ecriture;
}

// Returns 0 once the link is open and the parameters have been sent, or 1 after telling the
// operator what failed. Even a single silent board gives 1, and KorChargerCarte is then not
// called.
int KorBrasDemarrerCartes(int linkType) {
    const int resultat = KorInitCom(linkType);
    if (resultat == 0) {
        KorChargerCarte();
        return 0;
    }
    KorBrasSignalerEchecInit(linkType, resultat);
    return 1;
}

int KorBrasInitCartes(int linkType, const std::string& fileName) {
    // The table is loaded before the link is opened. A damaged file has been reported by then and
    // does not prevent the start.
    KorBrasChargerConf(fileName);
    return KorBrasDemarrerCartes(linkType);
}

// Puts the boards back to the file's settings. If none was lost this is a full start; if at least
// one was, the link is not opened again: the file is restored and the parameters are sent. This
// second path always returns 0.
int KorBrasReprendreCartes(int linkType, const std::string& fileName) {
    bool perdue = false;
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) perdue = perdue || KorCartePerdue(n);
    if (!perdue) return KorBrasInitCartes(linkType, fileName);
    ChargerEtSignaler(fileName, KorRestaurerConfFichier);
    KorChargerCarte();
    return 0;
}

// Returns 1 when an error has just been shown, which the polling panels take as the signal to
// close. It returns 0 with no error, and also when its own dialog is already open.
int KorBrasGereErreur() {
    if (gErreurAffichee) return 0;
    const int code = KorErreur();
    if (code == 0) return 0;
    // Sets the flag for the rest of the function and clears it on leaving the scope, so an early
    // exit cannot leave error reporting blocked.
    struct Affichage {
        Affichage() { gErreurAffichee = true; }
        ~Affichage() { gErreurAffichee = false; }
    } affichage;
    std::string texte;
    KorTexteErreur(code, texte);
    char titre[32];
    std::snprintf(titre, sizeof titre, "ERREUR KOR %d : ", code);
    Message(titre, texte);
    // Called after the dialog, so the error stays latched while the operator reads it.
    KorDeplanter();
    // From 300 up the codes concern communication. If 300 is shown and a code of 300 or more is
    // still there after KorDeplanter, the link is given up and all boards are marked lost; a code
    // of 120 stops at the first dialog.
    if (code >= 300 && KorErreur() >= 300) {
        Message("COMMUNICATION CARTES KOR :",
                "Dialogue toujours impossible, tous les axes sont consideres comme absents.");
        ToutesPerdues();
        // Called again now that the boards are marked lost, to release the error that the first
        // call left latched.
        KorDeplanter();
    }
    // A line that hung up has been told once: a window that puts its boards
    // back later sends them nothing and says nothing more of it.
    if (code >= 300 && KorLiaisonPerdue()) KorPerteLiaisonSignalee();
    return 1;
}

// Returns 1 when the edits are kept and 0 when the file has replaced them, so callers know whether
// to send the table to the boards. The 1 reflects the operator's answer, not the success of the
// write, whose failure is told separately.
int KorBrasValiderConf(const std::string& fileName) {
    // The last three arguments make OUI the active button and the one Enter presses, and give
    // Escape to NON, so Escape drops the edits.
    const int bouton = GenericMessagePopup(" CONFIGURATION PARAMETRES ", T("Voulez vous sauver ces paramètres ?"),
                                           "OUI", "NON", "", nullptr, 0, GENERIC_POPUP_BTNS_SPREAD,
                                           GENERIC_POPUP_BUTTON1, GENERIC_POPUP_BUTTON1, GENERIC_POPUP_BUTTON2);
    if (bouton == GENERIC_POPUP_BUTTON1) {
        KorBrasSauverConf(fileName);
        return 1;
    }
    // The file put back over the edits, as any restore: a board lost since
    // the link was opened stays absent.
    ChargerEtSignaler(fileName, KorRestaurerConfFichier);
    return 0;
}

// Edits the wiring side of the table: ports, names, presence, motor and sensor types. Depending on
// what changed, the boards are then started again or simply sent their parameters.
void KorBrasConfigurerMateriel(int parent, int linkType, const std::string& fileName) {
    const int p = LoadPanel(parent, kFichierPanneaux, kPanneauMateriel);
    if (p <= 0) return;
    gPanneauMateriel = p;
    // Holds the arm panel's timer, which would otherwise poll the boards while the table is being
    // edited.
    SuspendTimerCallbacks();
    SetCtrlVal(p, kMaterielCan, KorG.selecteurCan());
    // The CAN selector is open to editing on a CAN link only, and the ports below on a serial link
    // only; the others are shown but dimmed.
    SetCtrlAttribute(p, kMaterielCan, ATTR_DIMMED, linkType == kLiaisonCan ? 0 : 1);
    SetCtrlVal(p, kMaterielGeneration, KorG.generation());
    for (int i = 0; i < KorConfCartes::kCartesMax; ++i) {
        // The control tables count from 0 and the boards from 1, hence the i + 1 throughout.
        KorCarteLue c = KorG.carte(i + 1);
        SetCtrlVal(p, kMaterielPort[i], c.port());
        SetCtrlAttribute(p, kMaterielPort[i], ATTR_DIMMED, linkType == kLiaisonRs232 ? 0 : 1);
        SetCtrlVal(p, kMaterielNom[i], c.nom());
        SetCtrlVal(p, kMaterielPresent[i], c.present());
        SetCtrlVal(p, kMaterielMoteur[i], c.typeMoteur());
        SetCtrlVal(p, kMaterielCapteur[i], c.typeCapteur());
        SetCtrlVal(p, kMaterielSens[i], c.sensMoteur());
    }
    InstallPopup(p);

    if (AttendreValidation(p, kMaterielValider)) {
        // Presence and CAN selector are noted before the controls are written into the table, as
        // the old values could not be compared afterwards.
        int presentsAvant[KorConfCartes::kCartesMax];
        for (int i = 0; i < KorConfCartes::kCartesMax; ++i) presentsAvant[i] = KorG.carte(i + 1).present();
        const int canAvant = KorG.selecteurCan();

        KorG.setSelecteurCan(LireEntier(p, kMaterielCan));
        KorG.setGeneration(LireEntier(p, kMaterielGeneration));
        for (int i = 0; i < KorConfCartes::kCartesMax; ++i) {
            KorCarte c = KorG.carte(i + 1);
            c.setPort(LireEntier(p, kMaterielPort[i]));
            std::string nom;
            GetCtrlVal(p, kMaterielNom[i], &nom);
            c.setNom(nom);
            c.setPresent(LireEntier(p, kMaterielPresent[i]));
            c.setTypeMoteur(LireEntier(p, kMaterielMoteur[i]));
            c.setTypeCapteur(LireEntier(p, kMaterielCapteur[i]));
            c.setSensMoteur(LireEntier(p, kMaterielSens[i]));
        }

        // On a refusal the file has already been restored over the edits, so nothing is sent to
        // the boards.
        if (KorBrasValiderConf(fileName)) {
            bool nouvelleCarte = false;
            for (int i = 0; i < KorConfCartes::kCartesMax; ++i) {
                // A board that was absent has not been started, so it needs a full start: presence
                // going from 0 to 1 counts, going from 1 to 0 does not.
                if (presentsAvant[i] == 0 && KorG.carte(i + 1).present() != 0) nouvelleCarte = true;
            }
            if (nouvelleCarte || KorG.selecteurCan() != canAvant) {
                // This path reads the settings file again before opening the link, so it relies on
                // the save made just above.
                KorBrasInitCartes(linkType, fileName);
            } else {
                KorChargerCarte();
            }
        }
    }
    // Reached after a validation, and also when the panel went away while waiting; in both cases
    // the timers must be resumed.
    DiscardPanel(p);
    gPanneauMateriel = 0;
    ResumeTimerCallbacks();
}

// Edits the control-loop side of the table, with the same steps as KorBrasConfigurerMateriel.
// Presence, ports and CAN selector are not touched here, so sending the parameters is enough and
// the link is never opened again.
void KorBrasReglerAsservissement(int parent, const std::string& fileName) {
    const int p = LoadPanel(parent, kFichierPanneaux, kPanneauAsservissement);
    if (p <= 0) return;
    gPanneauAsservissement = p;
    // Every path from here must reach ResumeTimerCallbacks below, otherwise the arm panel would
    // stop refreshing and reporting errors.
    SuspendTimerCallbacks();
    for (int i = 0; i < KorConfCartes::kCartesMax; ++i) {
        KorCarteLue c = KorG.carte(i + 1);
        SetCtrlVal(p, kAsserNom[i], c.nom());
        SetCtrlVal(p, kAsserBoucle[i], c.asservi());
        SetCtrlVal(p, kAsserParam1[i], c.param1());
        SetCtrlVal(p, kAsserKp[i], c.kp());
        SetCtrlVal(p, kAsserKi[i], c.ki());
        SetCtrlVal(p, kAsserKd[i], c.kd());
        SetCtrlVal(p, kAsserKv[i], c.kv());
        SetCtrlVal(p, kAsserCourant[i], c.courantMax());
        SetCtrlVal(p, kAsserAccel[i], c.accelMax());
        SetCtrlVal(p, kAsserVitesse[i], c.vitesseMax());
        SetCtrlVal(p, kAsserButeeBasse[i], c.buteeBasse());
        SetCtrlVal(p, kAsserButeeHaute[i], c.buteeHaute());
        SetCtrlVal(p, kAsserTolerance16[i], c.tolerance16());
        SetCtrlVal(p, kAsserTolerance8[i], c.tolerance8());
    }
    InstallPopup(p);

    // If the panel went away first its controls can no longer be read, so the table is left as it
    // was.
    if (AttendreValidation(p, kAsserValider)) {
        for (int i = 0; i < KorConfCartes::kCartesMax; ++i) {
            KorCarte c = KorG.carte(i + 1);
            std::string nom;
            GetCtrlVal(p, kAsserNom[i], &nom);
            // The name can be edited in both panels and is the same table field, which is why the
            // arm panel refreshes its labels after either.
            c.setNom(nom);
            c.setAsservi(LireEntier(p, kAsserBoucle[i]));
            c.setParam1(LireEntier(p, kAsserParam1[i]));
            c.setKp(LireEntier(p, kAsserKp[i]));
            c.setKi(LireEntier(p, kAsserKi[i]));
            c.setKd(LireEntier(p, kAsserKd[i]));
            c.setKv(LireEntier(p, kAsserKv[i]));
            c.setCourantMax(LireEntier(p, kAsserCourant[i]));
            c.setAccelMax(LireEntier(p, kAsserAccel[i]));
            c.setVitesseMax(LireEntier(p, kAsserVitesse[i]));
            c.setButeeBasse(LireEntier(p, kAsserButeeBasse[i]));
            c.setButeeHaute(LireEntier(p, kAsserButeeHaute[i]));
            c.setTolerance16(LireEntier(p, kAsserTolerance16[i]));
            c.setTolerance8(LireEntier(p, kAsserTolerance8[i]));
        }
        // Sent only when the operator kept the edits. After a refusal the table holds the file's
        // values again and the boards are left with the parameters they had.
        if (KorBrasValiderConf(fileName)) KorChargerCarte();
    }
    DiscardPanel(p);
    gPanneauAsservissement = 0;
    ResumeTimerCallbacks();
}
