#include "bench/app/program_start.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "bench/app/borrowed_settings.h"
#include "bench/app/desk.h"
#include "bench/app/kinematics_params.h"
#include "bench/app/link_setup_window.h"
#include "bench/app/presentation.h"
#include "bench/app/response_settings.h"
#include "bench/app/response_window.h"
#include "bench/app/version_record.h"
#include "bench/link/arm_test_panel.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/document_openers.h"
#include "bench/link/hover.h"
#include "bench/link/message_panels.h"
#include "bench/link/order_layer.h"
#include "bench/link/units.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/termination_watch.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"
#include "bench/rte/version_resource.h"
#include "bench/rte/whole_files.h"

std::string KdxTitreG;

namespace {

const char* const kFichierPanneaux = "FKdx.uir";
constexpr int kPanneauAccueil = 5;
// Welcome window controls.
constexpr int kAccueilImage = 2;
constexpr int kAccueilContinuer = 3;
constexpr int kAccueilVersion = 4;

// Panel that ValideFin closes; nothing sets it.
int gPanneauFermeture = 0;

// How far the bench has gone, for the exit sequence: settings that were
// never loaded are not written over the files.
bool gConfChargee = false;
bool gParamDynCharges = false;

void ComposerTitre() {
    KdxTitreG = rte::Utf8ToCp1252("KORDAX  -  Banc d'asservissement de position  -  version ") + KdxTexteVersion();
}

}  // namespace

int KdxOuvrirAccueil(int parent) {
    const int p = LoadPanel(parent, kFichierPanneaux, kPanneauAccueil);
    if (p <= 0) return p;
    int largeur = 0;
    if (parent != 0 && GetPanelAttribute(parent, ATTR_WIDTH, &largeur) >= 0 && largeur <= 800) SetPanelPos(p, 0, 0);
    DisplayPanel(p);
    ComposerTitre();
    SetPanelAttribute(p, ATTR_TITLE, KdxTitreG);
    SetCtrlAttribute(p, kAccueilContinuer, ATTR_VISIBLE, 1);
    return p;
}

int KdxAccueil(int parent) {
    const int p = KdxOuvrirAccueil(parent);
    if (p <= 0) {
        std::fprintf(stderr, "Kordax: the welcome window cannot be loaded (%s)\n", GetUIErrorString(p));
        return 0;
    }
    const int survol[] = {kAccueilVersion, kAccueilContinuer, kAccueilImage};
    int resultat = 0;
    for (;;) {
        GenSurvolBp(p, 3, 1, survol);
        int panneau = 0, controle = 0;
        if (GetUserEvent(0, &panneau, &controle) == EVENT_COMMIT && panneau == p) {
            if (controle == kAccueilContinuer) {
                resultat = 1;
                break;
            }
            if (controle == kAccueilVersion) {
                SetPanelAttribute(p, ATTR_DIMMED, 1);
                GenGetVersionInfo(kKdxFichierProgramme, true, true, false);
                SetPanelAttribute(p, ATTR_DIMMED, 0);
            }
        }
        int visible = 0;
        if (GetPanelAttribute(p, ATTR_VISIBLE, &visible) < 0) return 0;  // discarded behind our back
    }
    DiscardPanel(p);
    return resultat;
}

void KdxConfDefaut() {
    KorCarte c = KorG.carte(1);
    c.setNom("KORDAX");
    c.setPort(2);
    c.setPresent(0);
    c.setTypeMoteur(0);
    c.setTypeCapteur(0);
    c.setSensMoteur(0);
    c.setAsservi(0);
    c.setParam1(2);
    c.setKp(150);
    c.setKi(0);
    c.setKd(0);
    c.setKv(0);
    c.setCourantMax(6);
    c.setPtsParRadian(2470);
    c.setVitesseMax(static_cast<int>(1.5 * c.ptsParRadian()));
    c.setAccelMax(static_cast<int>(7.7 * c.ptsParRadian()));
    c.setButeeBasse(5);
    c.setButeeHaute(4085);
    c.setTolerance16(KorPasEnPts(1, 10.0));
    c.setTolerance8(KorPasEnPts(1, 1.0));
    c.setOffset(0);
    KorG.setGeneration(1);
}

namespace {

// A whole file within range is used as it is (read into the table, or just
// looked at); anything else gets the bench's defaults in the table, a
// damaged file said and put aside first (its gains would drive the arm).
// True when the table got the defaults, for the caller to write.
bool ConfOuDefauts(const std::string& fileName, bool charger) {
    KorConfCartes vue;
    KorMiseDeCote deCote;
    const KorConfEtat etat = KorLireConf(fileName, charger ? &KorG : &vue, &deCote);
    if (etat == KorConfEtat::kLue) return false;
    if (etat == KorConfEtat::kEndommagee) KorBrasSignalerConfEndommagee(fileName, deCote);
    KdxConfDefaut();
    return true;
}

}  // namespace

void KdxInitConf() {
    if (ConfOuDefauts(kKdxFichierConf, true)) KorBrasSauverConf(kKdxFichierConf);
}

void KdxConfBras(const std::string& fileName) {
    // The table's built-in defaults leave the loop open with the lower limit
    // above where the arm comes to rest: every recovery lets it sink past
    // the limit again.
    if (!ConfOuDefauts(fileName, false)) return;
    KorG.carte(1).setPresent(1);
    KorBrasSauverConf(fileName);
}

std::string KdxLigneEnregistrementRepris(const rte::SettledFile& fichier) {
    std::string avec;
    for (std::size_t i = 0; i < fichier.others.size(); ++i)
        avec += (i == 0 ? "" : i + 1 == fichier.others.size() ? " et " : ", ") + fichier.others[i];
    std::string ligne = fichier.file;
    switch (fichier.kind) {
        case rte::SettledFile::Kind::kPutBack:
            ligne += " a été remis comme avant : son enregistrement avec " + avec + " a été interrompu avant la fin.";
            break;
        case rte::SettledFile::Kind::kRemoved:
            ligne += " a été retiré (il n'existait pas avant) : son enregistrement avec " + avec +
                     " a été interrompu avant la fin.";
            break;
        case rte::SettledFile::Kind::kFinished:
            ligne += " a été mis à jour : son enregistrement avec " + avec +
                     " avait abouti, mais son propre remplacement avait été perdu.";
            break;
    }
    return rte::Utf8ToCp1252(ligne);
}

void KdxRetirerRestesEcriture() {
    const rte::SettledSaves reglees = rte::SettleKilledSaves({"", "RazIra"});
    if (reglees.files.empty()) return;
    std::string texte;
    for (const rte::SettledFile& fichier : reglees.files)
        texte += (texte.empty() ? "" : "\n") + KdxLigneEnregistrementRepris(fichier);
    const char* const titre = reglees.files.size() == 1 ? "Enregistrement interrompu :" : "Enregistrements interrompus :";
    GenAfficheErreur(titre, texte, "", "__Valider", 0, "");
}

void KdxLancerBanc(int parent) {
    KdxCommencerTravail();
    KdxRetirerRestesEcriture();
    gConfChargee = false;
    gParamDynCharges = false;
    SetWaitCursor(1);
    KdxInitConf();
    // The table is read from the file before the start-up can show anything.
    gConfChargee = true;
    KorBrasDemarrerCartes(kLiaisonRs232);
    KorDynChargeParam(kKdxFichierParamDyn);
    gParamDynCharges = true;
    KdxCineSchemaInitParam();
    SetWaitCursor(0);

    KdxBureau(parent);

    KdxFinBanc();
}

namespace {

// Before the power is cut: the table notes the boards powered.
void SauverReglages() {
    if (gParamDynCharges) KorDynSauveParam(kKdxFichierParamDyn, KorMomentSauvegarde::kFermeture);
    if (gConfChargee) KorBrasSauverConf(kKdxFichierConf, KorMomentSauvegarde::kFermeture);
}

}  // namespace

void KdxFinBanc() {
    SauverReglages();
    KorStopper(0);
    KorCouperPuissance(0);
    KorQuitter();
}

void KdxFinSurDemande() {
    // The arm is told to stop before anything else; then a silent board
    // holds the exit back no more than the stop's budget.
    if (gConfChargee) {
        KorBornerAttentes(kKorAttenteReponsesArret);
        KorStopper(0);
    }
    KdxAbandonnerPresentation();
    // The request may come inside a window that put in its own settings:
    // the user's are saved, never the window's.
    KdxRendreReglagesEmpruntes();
    // Nothing was loaded before the configuration: no file to write, no link.
    if (!gConfChargee) return;
    SauverReglages();
    KorCouperPuissance(0);
    KorQuitter();
}

void KdxPrendreArrets(rte::TerminationRoutine routine) {
    rte::SetEndAtOnceOnStop(true);
    rte::ui::EndOnStopRequests(routine);
}

void KdxCommencerTravail() { rte::SetEndAtOnceOnStop(false); }

bool KdxDemarrer(char** argv) {
    if (!InitCVIRTE(0, argv, 0)) return false;
    KdxEnregistrerVersion();
    KdxEnregistrerCallbacks();
    // Every file the program names is relative to its own folder.
    char dossier[MAX_PATHNAME_LEN];
    if (GetProjectDir(dossier) == 0) SetDir(dossier);
    rte::ui::StartWindowSystem();
    return true;
}

int KdxProgramme(char** argv) {
    if (!KdxDemarrer(argv)) return -1;
    if (KdxAccueil(0) == 1) KdxLancerBanc(0);
    return 0;
}

void KdxLancerBras(int liaison, const std::string& fichier) {
    KdxCommencerTravail();
    KdxRetirerRestesEcriture();
    KorBrasEnregistrerDynVisu(KorDynVisu);
    KdxConfBras(fichier);
    KorBrasInitCartes(liaison, fichier);
    KorBrasMenu(0, liaison, fichier);
    KorQuitter();
}

void KdxFinBrasSurDemande() {
    KorBornerAttentes(kKorAttenteReponsesArret);
    KorStopper(0);
    KorCouperPuissance(0);
    KorQuitter();
}

int ValideFin(int /*panel*/, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
              int /*eventData2*/) {
    if (event == EVENT_COMMIT && gPanneauFermeture > 0) DiscardPanel(gPanneauFermeture);
    return 0;
}

void KdxEnregistrerCallbacks() {
    rte::ui::RegisterCallback("ValideFin", ValideFin);
    rte::ui::RegisterCallback("FKdxMobilite", FKdxMobilite);
    rte::ui::RegisterCallback("FKdxSwConnecter", FKdxSwConnecter);
}

bool KdxEnregistrerVersion() {
    const std::string argv0 = rte::ProgramArgv0();
    const std::size_t barre = argv0.find_last_of('/');
    const std::string nom = barre == std::string::npos ? argv0 : argv0.substr(barre + 1);
    const std::string dossier = rte::ProgramFolder();
    if (nom.empty() || dossier.empty()) return false;
    return rte::RegisterVersionResource(dossier + "/" + nom, KdxRecordVersion());
}
