#pragma once
// Connecting the arm: the desk's connect switch and the link set-up window
// (panel 3 of "FKdx.uir") where the user picks the serial port of axis 1.

// Modal window as a child of `parent`; validating marks board 1 present on
// the chosen port, saves the board table and restarts the link and boards.
void KdxFenInitCom(int parent, int top, int left);

// The connect switch's callback: off stops the arm, cuts its power, closes
// the link and marks board 1 absent; on opens the link set-up window.
int FKdxSwConnecter(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Control ids of the window.
namespace kdx_liaison {
inline constexpr int kPanneau = 3;
inline constexpr int kValider = 2;
inline constexpr int kAnnuler = 3;
inline constexpr int kPort = 4;
inline constexpr int kChoix1 = 8;
inline constexpr int kChoix2 = 9;
inline constexpr int kConnexionEnCours = 10;
// Where the connect switch opens the window, left edge within the desk.
inline constexpr int kGauche = 95;
}  // namespace kdx_liaison
