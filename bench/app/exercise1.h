#pragma once
// Exercise 1: the functional chain of the position servo of axis 1. Its
// window (KdxTp1, declared with the framework) shows, beside its pages, the
// arm's state and the live block diagram as child panels, and a quiz on a
// drawing of the bench.

// Shows page `page` of the exercise window (the missing-page message when
// it has none), then makes the quit button the active control.
void AllerPageTp1(int panel, int page);
// Next and previous page of the exercise window.
void PageSuivanteTp1(int panel);
void PagePrecedenteTp1(int panel);

// The block diagram under the page, its organs' names shown or not, the
// page area shrunk above it; and back.
void AfficherSchemaTp1(int organes);
void MasquerSchemaTp1();

// The quiz window, until the student leaves it through the scoring popup.
void FenSchemaTp1();
// Scores the quiz's answers: 1 when the quiz is to end.
int ValiderSchemaTp1(int quiz);
// The numbered markers over the bench drawing of the quiz.
void DessinerReperesTp1(int quiz);

// Callbacks of the exercise panel.
int FTp1KdxDessinerSchema(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FTp1KdxBpAsservir(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FTp1KdxEnvoyerPos(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FTp1KdxBpF1(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// The exercise's state that outlives its window (the power held for the
// later pages, when page 14 was shown, the next trapezoid's displacement),
// back to the program-start values.
void KdxRazTp1();
// That state, read.
int KdxTp1PuissanceTenue();
double KdxTp1DebutPage14();
double KdxTp1DeplacementTrapeze();

// Control ids of the panels.
namespace kdx_tp1 {
inline constexpr int kPanneau = 2;        // of "FKdxTps.uir"
inline constexpr int kQuitter = 2;
inline constexpr int kSuivant = 3;
inline constexpr int kPrecedent = 4;
inline constexpr int kZoneTexte = 5;
inline constexpr int kAngleCible = 6;
inline constexpr int kEnvoyer = 7;
inline constexpr int kAsservir = 8;
inline constexpr int kSchema = 10;
inline constexpr int kNumeroPage = 11;
inline constexpr int kTexte = 12;
inline constexpr int kCadre = 13;
inline constexpr int kF1 = 14;
inline constexpr int kDomaine = 15;
inline constexpr int kCourbes = 16;
inline constexpr int kRepere = 17;
inline constexpr int kTitre = 19;
inline constexpr int kTrait = 20;
inline constexpr int kLegendeCible = 23;
inline constexpr int kMessage = 24;

inline constexpr int kPanneauEtat = 6;    // the arm's state
inline constexpr int kEtatAngle = 3;
inline constexpr int kEtatAsservi = 6;

inline constexpr int kPanneauQuiz = 5;
inline constexpr int kQuizValider = 14;
inline constexpr int kQuizCanevas = 15;
// The answer of marker n is ring 11 - n.
inline constexpr int kQuizPremiereReponse = 2;
inline constexpr int kQuizDerniereReponse = 10;

// Where the block diagram sits on the exercise panel.
inline constexpr int kSchemaHaut = 330;
inline constexpr int kSchemaGauche = 30;
}  // namespace kdx_tp1
