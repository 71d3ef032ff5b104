#pragma once
// The arm test panel: a program of its own around the axis boards, with the
// positions of the eight axes live and a menu that tries each board function.
// It opens no link: the board table is loaded and the link open before
// KorBrasMenu is called.

#include <functional>
#include <string>

// The response window the menu opens; it lives above the link, so the
// program that runs the panel hands it in (parent, settings file, picture,
// axis, units flag).
using KorBrasFenetreDyn = std::function<void(int, const std::string&, const std::string&, int, int)>;
void KorBrasEnregistrerDynVisu(KorBrasFenetreDyn fenetre);

// Runs the arm panel until the user quits it.
void KorBrasMenu(int parent, int linkType, const std::string& fileName);
// Modal axis chooser: the board number 1 to 8 (1 when no board is present).
int KorBrasChoixAxe();
// Asks for confirmation, then discards the arm panel and ends its loop.
void KorBrasQuitter();

// Callbacks the panel resources name.
int FenBras(int panel, int event, void* callbackData, int eventData1, int eventData2);
int TacheFondGeneral(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int BrasPrintPanel(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Monitors: board information, one axis's inputs and outputs, the encoders.
void KorBrasInfoCartes();
void KorBrasLireES(int board);
void KorBrasLireCodeurs();

// Motion panels.
void KorBrasDeplacer();
void KorBrasEnvoyerRampe(int board);
void KorBrasCommanderMoteur(int board);
void KorBrasPilotageManu(int parent, int top, int left, int speedPercent);

// The arm panel's handle, 0 when it is not open (the sub-panels are its
// children).
int KorBrasPanneau();
// No board present (none configured, or the link lost and told): a stop
// or a move would reach nothing.
bool KorBrasAucuneCarte();
