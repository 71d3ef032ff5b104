#pragma once
// Start and end of the bench program: the welcome window, the start-up of
// the boards and settings, the desk, and the exit sequence.

#include <string>

// The program's title, set by the welcome window; every later window takes it.
extern std::string KdxTitreG;

// File names, relative to the program's folder.
inline constexpr const char* kKdxFichierConf = "Kordax.kdxcnf";
inline constexpr const char* kKdxFichierParamDyn = "Kordax2.dyncnf";
inline constexpr const char* kKdxFichierProgramme = "Kordax.exe";

// Welcome window (panel 5 of "FKdx.uir"); 1 when the user continues, 0 when
// the window cannot be shown.
int KdxAccueil(int parent);
// Loads and shows the welcome window filled as KdxAccueil shows it, and
// returns its handle (a negative code when it cannot be loaded).
int KdxOuvrirAccueil(int parent);

// Configuration, board start-up and settings; the desk; then both settings
// files saved, the axes stopped, the power cut and the link closed.
void KdxLancerBanc(int parent);

// Writes the bench's default configuration file when none can be opened.
void KdxInitConf();

// Panel callback that panel resources may name.
int ValideFin(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Binds the callback names of the program's panels; before any panel loads.
void KdxEnregistrerCallbacks();
// Gives the running program's file its version record.
bool KdxEnregistrerVersion();
