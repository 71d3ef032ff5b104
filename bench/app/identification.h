#pragma once
// Model identification in the response graph window, on the position step
// it shows: the user puts the graph's cursor on the final value (panel 2 of
// "FKdx.uir"), which gives the static gain; chooses the model (panel 1); the
// fit's step response is then drawn over the measurement as channel 7, and
// its transfer function becomes the window's text. A failed fit says so and
// draws nothing.

// The static gain K = Δ / (S − p0) of the last final-value dialog.
extern double KdxGainStatiqueG;

// What the graph window's identification button (its "BpIdent") runs.
int KdxIdentification(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// The identification on the graph window open now.
void KdxIdentifier();
// Back to the program-start state.
void KdxRazIdentification();

// Control ids of the final-value dialog.
namespace kdx_valeur_finale {
inline constexpr int kPanneau = 2;
inline constexpr int kValider = 2;
inline constexpr int kTemps = 3;
inline constexpr int kFinale = 4;
inline constexpr int kCible = 5;
inline constexpr int kInitiale = 6;
}  // namespace kdx_valeur_finale

// Control ids of the model choice.
namespace kdx_choix_modele {
inline constexpr int kPanneau = 1;
inline constexpr int kPremierOrdre = 2;
inline constexpr int kDeuxConstantes = 3;
inline constexpr int kSecondOrdre = 4;
}  // namespace kdx_choix_modele
