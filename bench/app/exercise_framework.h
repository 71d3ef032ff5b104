#pragma once
// What the three guided exercises share: the page store and the loader of
// the exercise texts, the page-text display, the exercise settings, the
// common window loop with its per-exercise constants, the common next and
// previous steps, and the curves buttons.

#include <functional>
#include <string>
#include <vector>

// Page slots 0..34 (slot 0 holds no page), 30 lines of 80 characters and
// a NUL each.
inline constexpr int kTpPagesMax = 35;
inline constexpr int kTpLignesMax = 30;
inline constexpr int kTpLigneOctets = 81;
extern char UnePageCviG[kTpPagesMax][kTpLignesMax][kTpLigneOctets];
extern int NbLigG[kTpPagesMax];
// Current page of the open exercise (1-based), 0 while none is open; the
// loader's slot cursor while a text is read.
extern int NumPageG;

// Reads an exercise text into the page store from slot NumPageG: the pages
// closed by a '#', or -1 (with its message, nothing changed) when the file
// cannot be read, or holds no page or bytes that no text holds (a control
// character other than tab, CR and LF). The whole store and its counts are
// replaced by the text's: a text shorter than the one before leaves none
// of it. A line longer than 79 characters is cut (its line feed kept),
// lines past 30 and pages past the last slot are dropped. A CR just before a LF is not seen
// (the texts are CR LF); the 2 bytes after a '#' are skipped as they are.
// With `pagesAttendues`, a text cut short is damaged too: one that closes
// fewer pages, or whose lines after the last '#' run to the end of the file
// with no '$' (its last page cut mid-text).
int KdxChargeTexte(const std::string& chemin, int pagesAttendues = 0);
// 1 when the three exercise texts can be read.
int RechercherTexteTp();
// Page `page` of the store into the text box `boite` of the panel.
void AfficherTexteTp(int panneau, int page, int boite);

// The settings each exercise writes on entry: board 1's servo settings,
// the boards loaded, then the response record's. Exercise 1 records its
// window's geometry before calling InitParamTP1.
void InitParamTP1();
void InitParamTP2();
void InitParamTP3();

// The per-exercise constants of the window.
struct KdxTpConstantes {
    int panneau = 0;                 // of "FKdxTps.uir"
    std::string fichier;             // "TP_ASS1.KDX"...
    int pagesAttendues = 0;          // its last page function: a shorter text is cut
    int message = 0;                 // status message
    std::vector<std::string> messagesInit;  // shown in turn before the settings
    int quitter = 0, suivant = 0, precedent = 0;
    int numeroPage = 0;
    // Ours: a bar laid out as long as the whole text, whose length the
    // window keeps in proportion to the page number (0: none).
    int avancement = 0;
    int texte = 0;                   // page text box
    int titre = 0;
    int domaine = 0;                 // study domain (page 1)
    int f1 = 0;
    // The other buttons that drive the arm: dimmed with F1 while its board
    // is absent.
    std::vector<int> commandesBras;
    int courbes = 0;
    std::vector<int> survol;         // hover list, in order
    int premiersPlan = 0;            // first k of the list brought to the front
};

// What each exercise adds to the common window. Empty hooks do nothing.
struct KdxTpDeroulement {
    KdxTpConstantes c;
    // After the panel is loaded and titled, before it is displayed.
    std::function<void(int panneau)> miseEnPlace;
    // The exercise's settings (InitParamTPn and what the exercise adds).
    std::function<void(int panneau)> initParam;
    // Each turn, after the board error: the exercise's own checks.
    std::function<void(int panneau)> verifications;
    // Each turn the board answers a reading: shows the angle of axis 1 in
    // degrees (the box keeps the last one read meanwhile).
    std::function<void(int panneau, double angle)> afficherAngle;
    std::function<void(int panneau, int page)> allerPage;
    std::function<void(int panneau)> pageSuivante;
    std::function<void(int panneau)> pagePrecedente;
    // Discards the exercise's child panels (before the exercise panel).
    std::function<void(int panneau)> fermeture;
    // Receives the page count the loader returned.
    int* nombrePages = nullptr;
};

// Runs the exercise window until its quit button: 0, or -1 when the text
// cannot be read (nothing else changed).
int KdxTpExecuter(const KdxTpDeroulement& d);

// The common next and previous steps: read the page number, empty the text
// box, run `avant` with the page being left (the exercise's own steps
// before the number changes), write page + 1 (or - 1) back and answer the
// new page (the caller adds its own steps, then dispatches).
int KdxTpAvancerPage(int panneau, const KdxTpConstantes& c, int sens,
                     const std::function<void(int quittee)>& avant = {});
// The message of a page without a page function.
void KdxTpPageInexistante(int page);
// The common start of a page function: NumPageG, the page number display
// and the heading (null: the heading of the page before stays). The page
// function shows its text (AfficherTexteTp) after its visibility changes.
void KdxTpDebutPage(int panneau, const KdxTpConstantes& c, int page, const char* titre);

// Curves buttons: the last response curve.
int FTp1KdxAfficheCourbes(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FTp2KdxAfficheCourbes(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FTp3KdxAfficheCourbes(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// The exercise windows.
int KdxTp1();
int KdxTp2();
int KdxTp3();
