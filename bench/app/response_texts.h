#pragma once
// Texts of the response windows, written in UTF-8 in the sources and kept
// as the program's Windows-1252 bytes.

#include <string>

// printf-style formatting; the format and any %s argument are UTF-8, the
// result Windows-1252.
std::string KorDynTexte(const char* formatUtf8, ...) __attribute__((format(printf, 1, 2)));
// A Windows-1252 text (a board name, a file name) for a %s of KorDynTexte.
std::string KorDynUtf8(const std::string& cp1252);
