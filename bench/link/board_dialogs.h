#pragma once
// The boards and the user: start-up from a configuration file with its
// failures worded, the latched-error dialog and its recovery, and the two
// dialogs that edit the board table (panels 2 and 11 of "FenBras.uir").

#include <string>

#include "bench/link/board_table.h"

// Loads the table from `fileName`, opens the link and loads the boards, or
// words the failure and marks boards absent. 1 when the start-up failed.
int KorBrasInitCartes(int linkType, const std::string& fileName);
// The same from the table as it is, without reading a file.
int KorBrasDemarrerCartes(int linkType);
// The file's settings put back on the boards when a window leaves, as
// KorBrasInitCartes does; but a link that lost boards since it was opened
// (told then) is not opened again: those boards stay absent without a word
// more, and the others are loaded with the file's settings. 0 then.
int KorBrasReprendreCartes(int linkType, const std::string& fileName);
// The message of a failed start for KorInitCom's result (not 0), and the
// boards it marks absent (the part of KorBrasInitCartes after the failure).
void KorBrasSignalerEchecInit(int linkType, int result);

// Loads the table from `fileName` (KorChargerConf) and, when the file was
// damaged, says so with its name and the name it was put aside under.
KorConfEtat KorBrasChargerConf(const std::string& fileName);
// The message of a damaged settings file: its kind ("Fichier de
// configuration"), its name, and the name it was put aside under or why it
// could not be (then the run's settings are not saved in it). The title and
// the kind are written in UTF-8, the file names held in Windows-1252.
void KorBrasSignalerReglagesEndommages(const std::string& titre, const std::string& fichier,
                                       const std::string& fileName, const KorMiseDeCote& deCote);
// That message for a board configuration file.
void KorBrasSignalerConfEndommagee(const std::string& fileName, const KorMiseDeCote& deCote);
// When a settings file is saved: during the session, which keeps what it
// could not write for a later save, or as the program closes, which loses it.
enum class KorMomentSauvegarde { kSeance, kFermeture };
// Saves the table (KorSauverConf) and, at the first save of that file that
// fails, says so with its name and the reason; the run keeps the table.
KorEcriture KorBrasSauverConf(const std::string& fileName,
                              KorMomentSauvegarde moment = KorMomentSauvegarde::kSeance);
// The message of a settings file that could not be written, when the save
// is the first to fail (KorEcriture::premierEchec): its kind, its name, why,
// and what becomes of the session's settings at that moment; the title and
// the kind in UTF-8.
void KorBrasSignalerReglagesNonEnregistres(const std::string& titre, const std::string& fichier,
                                           const std::string& fileName, const KorEcriture& ecriture,
                                           KorMomentSauvegarde moment = KorMomentSauvegarde::kSeance);

// Shows a latched error and resets the boards; every board absent when a
// link error survives the reset. 1 when an error was shown. Called again
// while its dialog waits (by a timer), it shows nothing and gives 0.
int KorBrasGereErreur();

// Asks whether to save the edited table: "OUI" saves it (1), "NON" reloads
// the file over the edits (0).
int KorBrasValiderConf(const std::string& fileName);

// Hardware dialog: names, ports, presence, kinds, CAN selector, generation.
void KorBrasConfigurerMateriel(int parent, int linkType, const std::string& fileName);
// Servo dialog: gains, limits, speeds and tolerances of the eight boards.
void KorBrasReglerAsservissement(int parent, const std::string& fileName);

// Control ids of the two dialogs, board n = 1..8 at index n - 1.
namespace kor_dialogues {
inline constexpr int kMaterielCan = 2;
inline constexpr int kMaterielGeneration = 12;
inline constexpr int kMaterielValider = 45;
inline constexpr int kMaterielPort[8] = {53, 52, 51, 50, 49, 48, 47, 46};
inline constexpr int kMaterielNom[8] = {3, 4, 5, 6, 8, 9, 10, 11};
inline constexpr int kMaterielPresent[8] = {13, 14, 15, 16, 17, 18, 19, 20};
inline constexpr int kMaterielMoteur[8] = {21, 22, 23, 24, 25, 26, 27, 28};
inline constexpr int kMaterielCapteur[8] = {29, 30, 31, 32, 33, 34, 35, 36};
inline constexpr int kMaterielSens[8] = {37, 38, 39, 40, 41, 42, 43, 44};

inline constexpr int kAsserValider = 2;
inline constexpr int kAsserNom[8] = {3, 18, 32, 46, 60, 74, 88, 102};
inline constexpr int kAsserBoucle[8] = {4, 19, 33, 47, 61, 75, 89, 103};
inline constexpr int kAsserParam1[8] = {5, 20, 34, 48, 62, 76, 90, 104};
inline constexpr int kAsserKp[8] = {6, 21, 35, 49, 63, 77, 91, 105};
inline constexpr int kAsserKi[8] = {8, 22, 36, 50, 64, 78, 92, 106};
inline constexpr int kAsserKd[8] = {9, 23, 37, 51, 65, 79, 93, 107};
inline constexpr int kAsserKv[8] = {11, 25, 39, 53, 67, 81, 95, 109};
inline constexpr int kAsserCourant[8] = {10, 24, 38, 52, 66, 80, 94, 108};
inline constexpr int kAsserAccel[8] = {12, 26, 40, 54, 68, 82, 96, 110};
inline constexpr int kAsserVitesse[8] = {13, 27, 41, 55, 69, 83, 97, 111};
inline constexpr int kAsserButeeBasse[8] = {14, 28, 42, 56, 70, 84, 98, 112};
inline constexpr int kAsserButeeHaute[8] = {15, 29, 43, 57, 71, 85, 99, 113};
inline constexpr int kAsserTolerance16[8] = {17, 31, 45, 59, 73, 87, 101, 115};
inline constexpr int kAsserTolerance8[8] = {16, 30, 44, 58, 72, 86, 100, 114};
}  // namespace kor_dialogues
