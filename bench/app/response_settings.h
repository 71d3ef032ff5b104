#pragma once
// The response settings file (".dyncnf", 216 bytes): the drawing settings of
// the eight channels, the background colour, the durations, the step
// amplitude, the load and plane and the sinusoid block of KorDynG.

#include <string>

inline constexpr int kKorDynTailleParam = 216;

// Reads the settings into KorDynG; the built-in defaults when the file
// cannot be opened. A short file sets only the fields it holds whole.
void KorDynChargeParam(const std::string& fileName);
// Writes the settings of KorDynG; an uncreatable file writes nothing.
void KorDynSauveParam(const std::string& fileName);
