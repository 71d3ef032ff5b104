#pragma once
// The kinematics window (panel 1 of "FKdxCine.uir", with its movement
// dialog, panel 2, and its speed panel, panel 3): the arm mechanism drawn
// live from axis 1, or row by row from a loaded movement table; moves sent
// from it are recorded and can be saved as ".mvt" files.

#include "bench/app/kinematics_views.h"

// Runs the window until its close button.
void KdxGereSchemaCinetique();

// Callback of the three view switches (26, 27, 28); acts on a changed value
// only. The speed panel keeps both other switches on.
int GereOption(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Runs the movement dialog over the window: 1 when the user confirmed, 0
// when he cancelled.
int FenEnvoyerMouvement(int dialog);

// Wipes the drawing, puts the origin and scale back and draws again; row
// -1 in live mode, else the row on show.
void CineReinitialiser(int row);
// Live follow of axis 1: the arm angle at every call; a redraw and the
// speeds once the arm has moved more than 10 points since the last redraw.
// 1 when it redrew.
int CineSuivreBras();
// Recomputes and draws the mechanism over a canvas the caller has cleared:
// row -1 at the live angle, else at a row of the loaded table.
void CineRedessiner(int row);
// The moving views, in their fixed order, as the view flags of CinG say.
void CineDessinerVues();

// What the window keeps from one opening to the next.
enum : int { kCineModeDirect = 0, kCineModeFichier = 1 };
extern int CineModeG;
extern int CinePanneauVitessesAfficheG;
// Axis 1's position (points) at the last live redraw.
extern int CineDernierePositionG;
// Back to the program-start state, for tests.
void KdxCineFenetreReinitialiser();

// Control ids of the window and its dialogs.
namespace kdx_cine {
inline constexpr const char* kFichierPanneaux = "FKdxCine.uir";
inline constexpr int kPanneau = 1;
inline constexpr int kPanneauMouvement = 2;
inline constexpr int kPanneauVitesses = 3;

inline constexpr int kFermer = 3;
inline constexpr int kDocument = 5;
inline constexpr int kDeplacer = 11;
inline constexpr int kDirect = 12;
inline constexpr int kSuivant = 13;
inline constexpr int kPrecedent = 14;
inline constexpr int kImprimer = 15;
inline constexpr int kCharger = 18;
inline constexpr int kSauver = 19;
inline constexpr int kAsser = 20;
inline constexpr int kNumeros = 26;
inline constexpr int kReperes = 27;
inline constexpr int kVitesses = 28;
inline constexpr int kChemin = 41;
// The hover list; the first nine show their label on hover.
inline constexpr int kSurvol[] = {kAsser, kDocument, kDeplacer, kSauver, kImprimer,
                                  kCharger, kPrecedent, kSuivant, kDirect, kFermer};
// Hidden while the window prints (after the hover list), in this order.
inline constexpr int kCachesImpression[] = {10, 37, 22, 38, 39, 40, 9, 29, 25, 24, 23, 17, 16, 36, 35, 26, 27, 28};
inline constexpr int kCachesImpressionVitesses[] = {5, 15, 14, 13, 12};

// The movement dialog.
inline constexpr int kMvtValider = 3;
inline constexpr int kMvtAnnuler = 2;
inline constexpr int kMvtCible = 5;
inline constexpr int kMvtActuel = 14;
}  // namespace kdx_cine
