#include "bench/app/exercise_framework.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/app/borrowed_settings.h"
#include "bench/app/program_start.h"
#include "bench/app/response_analysis.h"
#include "bench/app/response_graph.h"
#include "bench/app/response_record.h"
#include "bench/app/response_settings.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/hover.h"
#include "bench/link/message_panels.h"
#include "bench/link/order_layer.h"
#include "bench/link/units.h"
#include "bench/link/window_close.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/paths.h"
#include "bench/rte/ui/userint.h"

char UnePageCviG[kTpPagesMax][kTpLignesMax][kTpLigneOctets];
int NbLigG[kTpPagesMax];
int NumPageG = 0;

namespace {

const char* const kFichierPanneaux = "FKdxTps.uir";
const char* const kTextes[] = {"TP_ASS1.KDX", "TP_ASS2.KDX", "TP_ASS3.KDX"};
constexpr int kTailleTextePage = 4096;
// A stored line: its characters, its line feed and a NUL.
constexpr int kCaracteresLigne = kTpLigneOctets - 2;
constexpr int kPointsVoie = 18;
// The exercises' responses are recorded until the slowest of their steps
// (exercise 3's at KP 50, which creeps on past 1.5 s) has rested long
// enough for its analysis to give its figures.
constexpr int kDureeEchelonTp = 2000;

void ViderPages() {
    std::memset(UnePageCviG, 0, sizeof UnePageCviG);
    std::memset(NbLigG, 0, sizeof NbLigG);
}

bool SlotDansLeMagasin(int slot) { return slot >= 0 && slot < kTpPagesMax; }

// The progress bar of the open exercise window: its length as laid out
// (the whole text), the text's page count and the page it was sized for.
struct Avancement {
    int largeur = 0;
    int pages = 0;
    int page = -1;
};
Avancement gAvancement;

// Sizes the bar after the page number the window shows, when that changed.
void SuivreNumeroPage(int panneau, const KdxTpConstantes& c) {
    if (c.avancement <= 0 || gAvancement.largeur <= 0) return;
    int page = 0;
    if (GetCtrlVal(panneau, c.numeroPage, &page) < 0 || page == gAvancement.page) return;
    gAvancement.page = page;
    const int pages = gAvancement.pages;
    const long long faites = pages > 0 ? std::clamp(page, 0, pages) : 0;
    const int largeur = pages > 0 ? static_cast<int>(gAvancement.largeur * faites / pages) : 0;
    SetCtrlAttribute(panneau, c.avancement, ATTR_WIDTH, largeur);
}

// A text's lines end in CR LF as written on Windows, in LF or in CR alone
// as an editor or a transfer may leave them: each is read as one line feed.
class Lecteur {
public:
    explicit Lecteur(std::FILE* f) : f_(f) {}
    int Suivant() {
        const int c = Brut();
        if (c != '\r') return c;
        const int apres = Brut();
        if (apres != '\n') enAttente_ = apres;
        return '\n';
    }
    // The line end after a '#': up to two characters (a line end counting
    // as one) go unread, and a line end is the last of them.
    void SauterFinDeLigne() {
        for (int i = 0; i < 2; ++i) {
            const int c = Suivant();
            if (c == '\n' || c == EOF) return;
        }
    }
    // A control byte other than tab, CR and LF has been read: not a text.
    bool Binaire() const { return binaire_; }

private:
    int Brut() {
        if (enAttente_ != kRien) {
            const int c = enAttente_;
            enAttente_ = kRien;
            return c;
        }
        const int c = std::getc(f_);
        if (c != EOF && (c < 0x20 || c == 0x7F) && c != '\t' && c != '\r' && c != '\n') binaire_ = true;
        return c;
    }
    static constexpr int kRien = -2;
    std::FILE* f_;
    int enAttente_ = kRien;
    bool binaire_ = false;
};

// A text read before it replaces the store.
struct MagasinPages {
    char pages[kTpPagesMax][kTpLignesMax][kTpLigneOctets] = {};
    int lignes[kTpPagesMax] = {};
};

void ReglagesCarte(int kp) {
    KorCarte c = KorG.carte(1);
    c.setAsservi(1);
    c.setKp(kp);
    c.setKi(0);
    c.setKd(0);
    c.setVitesseMax(6000);
    c.setAccelMax(20000);
    c.setTolerance16(KorPasEnPts(1, 90.0));
    c.setTolerance8(KorPasEnPts(1, 10.0));
}

void ReglagesReponse(int dureeMs) {
    KorDynReponse& r = KorDynG;
    for (int voie = 1; voie < KorDynReponse::kVoies; ++voie) {
        r.setAffichee(voie, 0);
        r.setStyleTrace(voie, 0);
        r.setStyleLigne(voie, 0);
        r.setStylePoint(voie, kPointsVoie);
    }
    r.setAffichee(kKorDynConsigne, 1);
    r.setAffichee(kKorDynPosition, 1);
    r.setCouleur(kKorDynConsigne, 0x808080);
    r.setCouleur(kKorDynPosition, 0x008000);
    r.setCouleur(kKorDynCommande, 0x000080);
    r.setCouleur(kKorDynCourant, 0x800000);
    r.setCouleurFond(0xFFFFFF);
    r.setDuree(dureeMs);
    r.setDecalage(0);
}

bool Disparu(int panel) {
    int visible = 0;
    return GetPanelAttribute(panel, ATTR_VISIBLE, &visible) < 0;
}

// The first `k` controls of the list brought in front of the others, one
// after the other (the last one brought ends in front of all). Raised again
// only when something has come over them, so that a window at rest is not
// redrawn on every turn.
void MettreDevant(int panneau, const std::vector<int>& liste, int k) {
    bool enPlace = true;
    for (int i = 0; i < k && enPlace; ++i) {
        int position = -1;
        GetCtrlAttribute(panneau, liste[static_cast<std::size_t>(i)], ATTR_ZPLANE_POSITION, &position);
        enPlace = position == k - 1 - i;
    }
    if (enPlace) return;
    for (int i = 0; i < k; ++i) SetCtrlAttribute(panneau, liste[static_cast<std::size_t>(i)], ATTR_ZPLANE_POSITION, 0);
}

int AfficheCourbes(int panel, int event) {
    if (event == EVENT_COMMIT) KorDynChargerDerniereCourbe(panel, 0);
    return 0;
}

}  // namespace

int KdxChargeTexte(const std::string& chemin, int pagesAttendues) {
    std::FILE* f = std::fopen(rte::NativePath(chemin).c_str(), "rb");
    if (!f) {
        GenAfficheErreur("", "Impossible de lire le fichier texte du TP !!!", "", "__Valider", 0, "");
        return -1;
    }
    // Read beside the store, which keeps the text before when this one is
    // refused.
    auto lu = std::make_unique<MagasinPages>();
    Lecteur lecteur(f);
    char ligne[kTpLigneOctets] = {};
    int slot = NumPageG;
    int pages = 0, indiceLigne = 0, colonne = 0;
    // Something other than blanks read since the last '#', and whether the
    // text ended on its '$'.
    bool texteEnSuspens = false, dollar = false;
    for (;;) {
        const int c = lecteur.Suivant();
        if (c == EOF) break;
        if (c != '#' && c != '$' && c != ' ' && c != '\t' && c != '\r' && c != '\n') texteEnSuspens = true;
        if (c == '#') {
            // Pages past the store's last slot are read and dropped.
            if (SlotDansLeMagasin(slot)) {
                lu->lignes[slot] = indiceLigne;
                ++pages;
            }
            indiceLigne = 0;
            if (slot < kTpPagesMax) ++slot;
            std::memset(ligne, 0, sizeof ligne);
            lecteur.SauterFinDeLigne();
            colonne = 0;
            texteEnSuspens = false;
            continue;
        }
        if (c == '$') {
            slot = 1;
            dollar = true;
            break;
        }
        // A line too long keeps its first characters and its line feed.
        if (colonne < kCaracteresLigne || c == '\n') ligne[colonne++] = static_cast<char>(c);
        if (c == '\n') {
            if (SlotDansLeMagasin(slot) && indiceLigne < kTpLignesMax) {
                // Up to its terminator, as a C string is copied.
                std::memcpy(lu->pages[slot][indiceLigne], ligne, std::strlen(ligne) + 1);
                ++indiceLigne;
            }
            std::memset(ligne, 0, sizeof ligne);
            colonne = 0;
        }
    }
    std::fclose(f);
    // An empty text, one with no page, bytes no text holds (a NUL ends a
    // line short, and the rest would show as blank pages), or a text cut
    // before the exercise's last page, whose experiments would run under
    // blank pages.
    const bool coupe = pagesAttendues > 0 && (pages < pagesAttendues || (texteEnSuspens && !dollar));
    if (pages == 0 || lecteur.Binaire() || coupe) {
        GenAfficheErreur("FICHIER", rte::Utf8ToCp1252("Fichier de texte du TP endommagé : ") + chemin, "", "__Valider", 0,
                         "");
        return -1;
    }
    std::memcpy(UnePageCviG, lu->pages, sizeof UnePageCviG);
    std::memcpy(NbLigG, lu->lignes, sizeof NbLigG);
    NumPageG = slot;
    return pages;
}

int RechercherTexteTp() {
    for (const char* nom : kTextes) {
        std::FILE* f = std::fopen(rte::NativePath(nom).c_str(), "rb");
        if (!f) return 0;
        std::fclose(f);
    }
    return 1;
}

void AfficherTexteTp(int panneau, int page, int boite) {
    std::string texte;
    texte.reserve(kTailleTextePage);
    if (SlotDansLeMagasin(page)) {
        const int lignes = NbLigG[page] < kTpLignesMax ? NbLigG[page] : kTpLignesMax;
        for (int i = 0; i < lignes; ++i) texte += UnePageCviG[page][i];
    }
    ResetTextBox(panneau, boite, texte);
}

void InitParamTP1() {
    ReglagesCarte(100);
    KorChargerCarte();
    ReglagesReponse(kDureeEchelonTp);
    KorDynG.setCharge(1);
    KorDynG.setPlan(0);
}

void InitParamTP2() {
    ReglagesCarte(150);
    KorChargerCarte();
    ReglagesReponse(kDureeEchelonTp);
    KorDynG.setAxe(1);
}

void InitParamTP3() {
    ReglagesCarte(150);
    KorCarte c = KorG.carte(1);
    c.setButeeBasse(KorPosEnPts(1, -0.5));
    c.setButeeHaute(KorPosEnPts(1, 90.5));
    KorChargerCarte();
    ReglagesReponse(kDureeEchelonTp);
    KorDynG.setCharge(2);
    KorDynG.setPlan(0);
}

namespace {

// A turn of the window, up to its poll: the page followed, the hover, the
// controls in front, a pending board error, the exercise's checks, the
// arm's angle, and what drives the arm dimmed while its board is absent.
void AvantEvenement(int p, const KdxTpDeroulement& d) {
    const KdxTpConstantes& c = d.c;
    const int survol = static_cast<int>(c.survol.size());
    SuivreNumeroPage(p, c);
    GenSurvolBp(p, survol, 1, c.survol.data());
    MettreDevant(p, c.survol, c.premiersPlan < survol ? c.premiersPlan : survol);
    KorBrasGereErreur();
    if (d.verifications) d.verifications(p);
    // Only an angle read is shown: without the board (lost, or never
    // connected) the box keeps the last one read.
    const int position = KorLirePositionAxe(1);
    if (d.afficherAngle && KorReponseRecue(1)) d.afficherAngle(p, KorPosEnDegres(1, position));
    // No experiment without the arm's board (never connected, or lost and
    // told): F1 shows it rather than drawing what nothing measured, and the
    // buttons that would send it orders that nothing receives.
    const int sansBras = KorCartePresente(1) ? 0 : 1;
    if (c.f1 > 0) SetCtrlAttribute(p, c.f1, ATTR_DIMMED, sansBras);
    for (int controle : c.commandesBras) SetCtrlAttribute(p, controle, ATTR_DIMMED, sansBras);
}

}  // namespace

int KdxTpExecuter(const KdxTpDeroulement& d) {
    const KdxTpConstantes& c = d.c;
    // Its recordings last what it sets: an unsettled response is told so.
    struct DureeFixee {
        DureeFixee() { KorDynDureeFixeeG = true; }
        ~DureeFixee() { KorDynDureeFixeeG = false; }
    } dureeFixee;
    rte::ui::RegisterCallback("FTp1KdxAfficheCourbes", FTp1KdxAfficheCourbes);
    rte::ui::RegisterCallback("FTp2KdxAfficheCourbes", FTp2KdxAfficheCourbes);
    rte::ui::RegisterCallback("FTp3KdxAfficheCourbes", FTp3KdxAfficheCourbes);

    NumPageG = 1;
    ViderPages();
    const int p = LoadPanel(0, kFichierPanneaux, c.panneau);
    if (p <= 0) {
        std::fprintf(stderr, "Kordax: the exercise panel %d cannot be loaded (%s)\n", c.panneau, GetUIErrorString(p));
        NumPageG = 0;
        return -1;
    }
    SetPanelAttribute(p, ATTR_TITLE, KdxTitreG);
    gAvancement = Avancement();
    if (c.avancement > 0 && GetCtrlAttribute(p, c.avancement, ATTR_WIDTH, &gAvancement.largeur) >= 0)
        SetCtrlAttribute(p, c.avancement, ATTR_WIDTH, 0);
    if (d.miseEnPlace) d.miseEnPlace(p);
    SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, 1);
    DisplayPanel(p);

    SetCtrlVal(p, c.message, "PATIENCE !!! : CHARGEMENT DU TP.");
    ProcessDrawEvents();
    const int pages = KdxChargeTexte(c.fichier, c.pagesAttendues);
    if (d.nombrePages) *d.nombrePages = pages;
    gAvancement.pages = pages;
    if (pages < 0) {
        NumPageG = 0;
        gAvancement = Avancement();
        if (d.fermeture) d.fermeture(p);
        DiscardPanel(p);
        return -1;
    }

    for (const std::string& message : c.messagesInit) {
        SetCtrlVal(p, c.message, message);
        ProcessDrawEvents();
    }
    // The exercise's settings are its own: the files keep the user's, and
    // re-reading them is what the leave below and a stop put back.
    const KdxEmpruntReglages emprunt([] {
        KorRestaurerConfFichier(kKdxFichierConf);
        KorDynChargeParam(kKdxFichierParamDyn);
    });
    if (d.initParam) d.initParam(p);
    NumPageG = 1;
    SetCtrlVal(p, c.message, "");
    if (d.allerPage) d.allerPage(p, 1);
    SuivreNumeroPage(p, c);

    for (;;) {
        AvantEvenement(p, d);
        int panneau = 0, controle = 0;
        int evenement = GetUserEvent(0, &panneau, &controle);
        // Closed from its frame: as its quit button.
        GenFermetureCommeBouton(panneau, p, c.quitter, evenement, controle);
        if (evenement == EVENT_COMMIT) {
            if (panneau == p) {
                if (controle == c.quitter) break;
                if (controle == c.suivant && d.pageSuivante) d.pageSuivante(p);
                if (controle == c.precedent && d.pagePrecedente) d.pagePrecedente(p);
            }
            SetActivePanel(p);
        }
        if (Disparu(p)) break;  // discarded behind our back
    }

    NumPageG = 0;
    gAvancement = Avancement();
    if (d.fermeture) d.fermeture(p);
    DiscardPanel(p);
    KorCouperPuissance(1);
    KorBrasReprendreCartes(kLiaisonRs232, kKdxFichierConf);
    KorDynChargeParam(kKdxFichierParamDyn);
    return 0;
}

int KdxTpAvancerPage(int panneau, const KdxTpConstantes& c, int sens, const std::function<void(int quittee)>& avant) {
    int page = 0;
    GetCtrlVal(panneau, c.numeroPage, &page);
    ResetTextBox(panneau, c.texte, "");
    if (avant) avant(page);
    NumPageG = page + sens;
    SetCtrlVal(panneau, c.numeroPage, NumPageG);
    SuivreNumeroPage(panneau, c);
    return NumPageG;
}

void KdxTpPageInexistante(int page) {
    char texte[64];
    std::snprintf(texte, sizeof texte, "Page %d TP demand\xE9" "e inexistante!!!", page);
    GenAfficheErreur("ERREUR", texte, "", "__Valider", 0, "");
}

void KdxTpDebutPage(int panneau, const KdxTpConstantes& c, int page, const char* titre) {
    NumPageG = page;
    SetCtrlVal(panneau, c.numeroPage, page);
    SuivreNumeroPage(panneau, c);
    if (titre) SetCtrlVal(panneau, c.titre, titre);
}

int FTp1KdxAfficheCourbes(int panel, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
                          int /*eventData2*/) {
    return AfficheCourbes(panel, event);
}

int FTp2KdxAfficheCourbes(int panel, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
                          int /*eventData2*/) {
    return AfficheCourbes(panel, event);
}

int FTp3KdxAfficheCourbes(int panel, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
                          int /*eventData2*/) {
    return AfficheCourbes(panel, event);
}
