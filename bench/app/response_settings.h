#pragma once
// The response settings file (".dyncnf", 216 bytes): the drawing settings of
// the eight channels, the background colour, the durations, the step
// amplitude, the load and plane and the sinusoid block of KorDynG.

#include <cstdint>
#include <string>
#include <vector>

#include "bench/link/board_dialogs.h"

inline constexpr int kKorDynTailleParam = 216;

// The first field of a settings file's image outside the range the
// response window and its sinusoid dialog let the user set ("" when all are
// within; "taille" for an image of another size). The 12 reserved bytes
// are not looked at.
std::string KorDynParamHorsBornes(const std::vector<std::uint8_t>& image);
// Reads the settings into KorDynG; the built-in defaults, which set every
// field of the file, when it is missing, empty or damaged (another size, or
// a field out of range: then said with its name and put aside, as
// KorLireReglages does).
void KorDynChargeParam(const std::string& fileName);
// Writes the settings of KorDynG (KorEcrireReglages): a file this run
// holds, or one that cannot be written, is left as it is, the settings
// held in memory; the first save of it that fails says so, in the words of
// that moment (board_dialogs.h).
void KorDynSauveParam(const std::string& fileName, KorMomentSauvegarde moment = KorMomentSauvegarde::kSeance);
