#include "bench/link/message_panels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench/rte/cp1252.h"
#include "bench/rte/termination.h"
#include "bench/rte/ui/userint.h"
#include "bench/rte/whole_files.h"

namespace {

const char* const kFichierPanneaux = "FenGen.uir";
constexpr int kPanneauMessage = 3;
constexpr int kPanneauWait = 4;

// Message panel controls.
constexpr int kBoutonPremier = 2;
constexpr int kBoutonSecond = 3;
constexpr int kTexte = 4;
constexpr int kDetail = 5;
constexpr int kHauteurSansDetail = 105;
// Room left around a dialog on the screen for the window's frame and title.
constexpr int kMargeEcran = 60;
// How much wider a dialog grows at a time when its text would not fit the
// screen's height.
constexpr int kPasElargissement = 40;
// Wait panel controls: the busy bar, the text, and the bar that fills in
// its frame for a wait of known length.
constexpr int kOccupe = 2;
constexpr int kTexteWait = 3;
constexpr int kAvance = 4;
constexpr int kCadreAvance = 5;

int gWaitPanneau = -1;
int gWaitParent = 0;
char gWaitMessage[kGenTailleMessageWait] = {};
double gWaitFraction = -1;

// Copies into the fixed buffer, cutting what does not fit.
void CopierBorne(char* dest, std::size_t taille, const std::string& source) {
    const std::size_t n = source.size() < taille - 1 ? source.size() : taille - 1;
    std::memcpy(dest, source.data(), n);
    dest[n] = '\0';
}

int Lire(int panneau, int controle, int attribut) {
    int valeur = 0;
    GetCtrlAttribute(panneau, controle, attribut, &valeur);
    return valeur;
}

void Ajouter(int panneau, int controle, int attribut, int ajout) {
    SetCtrlAttribute(panneau, controle, attribut, Lire(panneau, controle, attribut) + ajout);
}

// The dialog without a detail sized to its text, centred on the screen: the
// text box as tall as its text, the buttons (and the detail, cut off) going
// down with it. A text that would make it taller than the screen first makes
// it wider, as far as the screen lets; only a text that fills the whole
// screen still scrolls.
void TaillerAuTexte(int panneau) {
    int hauteurEcran = 0, largeurEcran = 0, largeur = 0;
    GetScreenSize(&hauteurEcran, &largeurEcran);
    GetPanelAttribute(panneau, ATTR_WIDTH, &largeur);
    const int hauteur = Lire(panneau, kTexte, ATTR_HEIGHT);
    const int ajoutMax = std::max(0, hauteurEcran - kMargeEcran - kHauteurSansDetail);
    const int elargissementMax = std::max(0, largeurEcran - kMargeEcran - largeur);
    int elargi = 0;
    while (Lire(panneau, kTexte, ATTR_TEXT_HEIGHT_NEEDED) - hauteur > ajoutMax && elargi < elargissementMax) {
        const int pas = std::min(kPasElargissement, elargissementMax - elargi);
        elargi += pas;
        for (int large : {kTexte, kDetail}) Ajouter(panneau, large, ATTR_WIDTH, pas);
        for (int bouton : {kBoutonPremier, kBoutonSecond}) Ajouter(panneau, bouton, ATTR_LEFT, pas);
    }
    const int besoin = Lire(panneau, kTexte, ATTR_TEXT_HEIGHT_NEEDED) - hauteur;
    const int ajout = std::clamp(besoin, 0, ajoutMax);
    // The scroll bar that the text took in the box's first size would stay
    // and narrow the box: its lines would wrap again, the last one hidden.
    SetCtrlAttribute(panneau, kTexte, ATTR_SCROLL_BARS, besoin > ajout ? SCROLL_BARS_VERTICAL : SCROLL_BARS_NONE);
    Ajouter(panneau, kTexte, ATTR_HEIGHT, ajout);
    for (int dessous : {kBoutonPremier, kBoutonSecond, kDetail}) Ajouter(panneau, dessous, ATTR_TOP, ajout);
    SetPanelAttribute(panneau, ATTR_WIDTH, largeur + elargi);
    SetPanelAttribute(panneau, ATTR_HEIGHT, kHauteurSansDetail + ajout);
    SetPanelPos(panneau, VAL_AUTO_CENTER, VAL_AUTO_CENTER);
}

}  // namespace

int GenAfficheErreur(const std::string& heading, const std::string& text, const std::string& detail,
                     const std::string& firstLabel, int secondVisible, const std::string& secondLabel) {
    SetWaitCursor(0);
    SetMouseCursor(CURSOR_DEFAULT);
    const int actif = GetActivePanel();
    if (actif > 0) SetPanelAttribute(actif, ATTR_DIMMED, 1);

    int resultat = 0;
    const int panneau = LoadPanel(0, kFichierPanneaux, kPanneauMessage);
    if (panneau > 0) {
        SetCtrlAttribute(panneau, kBoutonPremier, ATTR_LABEL_TEXT, firstLabel);
        SetCtrlAttribute(panneau, kBoutonSecond, ATTR_VISIBLE, secondVisible);
        SetCtrlAttribute(panneau, kBoutonSecond, ATTR_LABEL_TEXT, secondLabel);
        SetCtrlAttribute(panneau, kTexte, ATTR_LABEL_TEXT, heading);
        ResetTextBox(panneau, kTexte, text);
        if (detail.empty()) {
            TaillerAuTexte(panneau);
        } else {
            ResetTextBox(panneau, kDetail, detail);
        }
        SetPanelAttribute(panneau, ATTR_CLOSE_ITEM_VISIBLE, 1);
        InstallPopup(panneau);
        // Return answers with the first button, whichever button comes
        // first in the panel's order.
        SetActiveCtrl(panneau, kBoutonPremier);
        for (;;) {
            int p = 0, c = 0;
            const int evenement = GetUserEvent(0, &p, &c);
            if (evenement == EVENT_COMMIT && p == panneau) {
                resultat = c == kBoutonPremier ? 1 : (c == kBoutonSecond ? 2 : 0);
                break;
            }
            // Closed: the message has been seen, though neither button was pressed.
            if (evenement == EVENT_CLOSE && p == panneau) break;
            // Discarded behind our back (by a timer callback): nothing can answer any more.
            int visible = 0;
            if (GetPanelAttribute(panneau, ATTR_VISIBLE, &visible) < 0) break;
        }
        DiscardPanel(panneau);
    }
    if (actif > 0) SetPanelAttribute(actif, ATTR_DIMMED, 0);
    return resultat;
}

void GenAfficheEchecSauvegarde(const std::string& heading, const std::string& text) {
    if (rte::TerminationRequested()) {
        std::fprintf(stderr, "%s\n%s\n", rte::Cp1252ToUtf8(heading).c_str(), rte::Cp1252ToUtf8(text).c_str());
        return;
    }
    GenAfficheErreur(heading, text, "", "__Valider", 0, "");
}

void GenAfficheEchecSauvegarde(const std::string& heading, const std::string& what, const std::string& reason,
                               const std::string& more) {
    GenAfficheEchecSauvegarde(heading, what + "\n" + rte::Utf8ToCp1252("L'écriture a échoué (") + reason +
                                           rte::Utf8ToCp1252(") : rien n'a été modifié sur le disque.") + more);
}

void GenWait(int parent, const std::string& message) {
    CopierBorne(gWaitMessage, sizeof gWaitMessage, message);
    if (gWaitPanneau != -1) {
        SetCtrlVal(gWaitPanneau, kTexteWait, gWaitMessage);
        return;
    }
    SetWaitCursor(1);
    gWaitParent = parent;
    if (gWaitParent > 0) SetPanelAttribute(gWaitParent, ATTR_DIMMED, 1);
    const int panneau = LoadPanel(parent, kFichierPanneaux, kPanneauWait);
    if (panneau <= 0) {
        // No panel to close later: leave nothing dimmed and no wait cursor behind.
        if (gWaitParent > 0) SetPanelAttribute(gWaitParent, ATTR_DIMMED, 0);
        SetWaitCursor(0);
        return;
    }
    gWaitPanneau = panneau;
    gWaitFraction = -1;
    SetCtrlVal(gWaitPanneau, kTexteWait, gWaitMessage);
    SetCtrlAttribute(gWaitPanneau, kAvance, ATTR_VISIBLE, 0);
    SetCtrlAttribute(gWaitPanneau, kCadreAvance, ATTR_VISIBLE, 0);
    DisplayPanel(gWaitPanneau);
}

void GenWaitAvancement(double fraction) {
    if (gWaitPanneau == -1) return;
    const double f = fraction > 1.0 ? 1.0 : (fraction > 0.0 ? fraction : 0.0);
    int largeur = 0;
    GetCtrlAttribute(gWaitPanneau, kCadreAvance, ATTR_WIDTH, &largeur);
    SetCtrlAttribute(gWaitPanneau, kOccupe, ATTR_VISIBLE, 0);
    SetCtrlAttribute(gWaitPanneau, kCadreAvance, ATTR_VISIBLE, 1);
    SetCtrlAttribute(gWaitPanneau, kAvance, ATTR_WIDTH, static_cast<int>(f * largeur + 0.5));
    SetCtrlAttribute(gWaitPanneau, kAvance, ATTR_VISIBLE, 1);
    gWaitFraction = f;
}

void GenFermerWait() {
    if (gWaitPanneau == -1) return;
    DiscardPanel(gWaitPanneau);
    gWaitPanneau = -1;
    if (gWaitParent > 0) SetPanelAttribute(gWaitParent, ATTR_DIMMED, 0);
    SetWaitCursor(0);
}

void GenPrintPanel(int ask) {
    SetWaitCursor(1);
    const int actif = GetActivePanel();
    SetPrintAttribute(ATTR_PRINT_HEIGHT, -1);
    SetPrintAttribute(ATTR_PRINT_WIDTH, -1);
    SetPrintAttribute(ATTR_PRINT_GREYSCALE, 0);
    PrintPanel(actif, "", PRINT_AS_IS, PRINT_FULL_PANEL, ask);
    SetWaitCursor(0);
    GenSignalerEchecImpression();
}

void GenSignalerEchecImpression() {
    std::string pdf;
    const int erreur = GetPrintFileError(&pdf);
    if (erreur == 0) return;
    GenAfficheEchecSauvegarde(rte::Utf8ToCp1252("IMPRESSION :"), rte::Utf8ToCp1252("Impression non enregistrée : " + pdf),
                              rte::WriteFailureReason(erreur));
}

int GenMasquerBureau(int colour) {
    int hauteur = 0, largeur = 0;
    GetScreenSize(&hauteur, &largeur);
    if (hauteur < 600 || largeur < 800) {
        hauteur = 600;
        largeur = 800;
    }
    const int panneau = NewPanel(0, "", 0, 0, hauteur, largeur);
    SetPanelAttribute(panneau, ATTR_BACKCOLOR, colour);
    SetPanelAttribute(panneau, ATTR_TITLEBAR_VISIBLE, 0);
    DisplayPanel(panneau);
    return panneau;
}

int GenTailleEcranInferieurTaillePanel(int height, int width) {
    int hauteur = 0, largeur = 0;
    GetScreenSize(&hauteur, &largeur);
    return (hauteur < height || largeur < width) ? 1 : 0;
}

int GenWaitPanneau() { return gWaitPanneau; }

std::string GenWaitMessage() { return gWaitMessage; }

double GenWaitFraction() { return gWaitFraction; }

void GenWaitReinitialiser() {
    gWaitPanneau = -1;
    gWaitParent = 0;
    gWaitMessage[0] = '\0';
    gWaitFraction = -1;
}
