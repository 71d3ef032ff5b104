#pragma once
// Start and end of the bench program: the welcome window, the start-up of
// the boards and settings, the desk, and the exit sequence.

#include <string>

#include "bench/link/board_table.h"
#include "bench/rte/termination.h"
#include "bench/rte/whole_files.h"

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

// Settles the saves that earlier runs left between the renames of their
// files (rte::SettleKilledSaves), in the folders the bench writes to by
// itself: the program's folder and "RazIra" (and the folders their links
// lead to); then says, one line each, which file was put back, removed or
// finished, and why. The folders a user saved to are not known at start.
void KdxRetirerRestesEcriture();
// That line for one file, in Windows-1252.
std::string KdxLigneEnregistrementRepris(const rte::SettledFile& fichier);
// The leftovers put back or removed, then configuration, board start-up and settings;
// the desk; then the exit sequence.
void KdxLancerBanc(int parent);
// The exit sequence: both settings files saved (each only once it has been
// loaded), the axes stopped, the power cut and the link closed. Quitting the
// desk and a stop request from outside both end the bench with it.
void KdxFinBanc();
// A stop request from outside (SIGINT, SIGTERM, SIGHUP): ends the
// presentation as quitting the desk does, gives back the settings the open
// windows borrowed (bench/app/borrowed_settings.h), then the exit sequence
// once the bench has started. The engine then ends the process with status 0.
void KdxFinSurDemande();

// The first line of the bench's programs (Kordax, kordax-bras): the stop
// requests (SIGINT, SIGTERM, SIGHUP) taken before anything slow starts.
// Until KdxCommencerTravail a request ends the program at once with status
// 0, nothing being loaded yet; from then on it runs `routine`, then ends.
void KdxPrendreArrets(rte::TerminationRoutine routine);
// The program is about to load, write or open something: from here a stop
// request runs its routine.
void KdxCommencerTravail();
// The start both programs share, after KdxPrendreArrets: the engine with
// the argument vector, the version record and the callbacks, the program's
// folder made current, and the window system started while a stop still
// ends the program at once. False when the engine cannot start.
bool KdxDemarrer(char** argv);
// The program after KdxPrendreArrets: KdxDemarrer, the welcome window and
// the bench. main's status.
int KdxProgramme(char** argv);
// kordax-bras after KdxDemarrer: the leftovers put back or removed, its
// configuration file (written with the bench's defaults when missing, empty
// or damaged), the boards started over `liaison`, the arm test panel until
// it is quit, then the link closed.
void KdxLancerBras(int liaison, const std::string& fichier);
// kordax-bras's stop routine: the axes stopped, the power cut and the link
// closed, a silent board holding it back no more than the stop's budget.
void KdxFinBrasSurDemande();

// Loads the board table from the configuration file, or, when it is
// missing, empty or damaged (then said, and put aside when it can be), puts
// the bench's defaults in the table and saves them (KorSauverConf).
void KdxInitConf();
// Board 1 and the generation of the bench's default configuration, put into
// the table; the other fields keep what they hold.
void KdxConfDefaut();
// The arm test panel's configuration file, when missing, empty or damaged:
// the bench's defaults with board 1 present on COM2, as the simulator
// serves it. A good file is left as it is, and the table too.
void KdxConfBras(const std::string& fileName);

// Panel callback that panel resources may name.
int ValideFin(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Binds the callback names of the program's panels; before any panel loads.
void KdxEnregistrerCallbacks();
// Gives the running program's file its version record.
bool KdxEnregistrerVersion();
