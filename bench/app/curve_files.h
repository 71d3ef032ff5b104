#pragma once
// Curve files (".dyn"): the response record written and read whole, and the
// text table of its samples written beside each curve for other programs.

#include <string>

// The last acquired or loaded curve, relative to the program's folder.
inline constexpr const char* kKorDynDerniereCourbe = "Razira\\CbDyn.tmp";

// Writes KorDynG as a curve file and its text table beside it, both whole
// or neither (rte::WriteWholeFiles); a failure is said with the file and
// the reason. The last curve that cannot be written is held in memory for
// the reads of its name that follow, and said at its first failure only.
void KorDynSauverCourbe(const std::string& fileName);
// What reading a curve file did.
enum class KorDynChargement {
    kChargee,     // the record is the file's
    kAbsente,     // the file cannot be opened: said, the record kept
    kEndommagee,  // not a whole, coherent curve: said, the record kept
};
// Reads a curve file into KorDynG (from memory, for a name the run holds
// there: KorOctetsRetenus). The record is replaced only by a file of exactly its size whose
// fields hold (KorDynReponse::coherente); any other file, or one that
// cannot be opened, leaves it as it was and says so.
KorDynChargement KorDynChargerCourbe(const std::string& fileName);

// The file dialog of the curve files (in "RazIra", "*.dyn") with its title
// and FILE_BUTTON_* code: the path chosen, "" when none. A save asks before
// it replaces the curve or its table, naming each that is there.
std::string KorDynChoisirFichier(const std::string& titre, int bouton);

// The text table's name beside a curve file: its extension replaced by
// "Txt", or ".Txt" added when it has none ("pas1.dyn" -> "pas1.Txt").
std::string KorDynNomTexte(const std::string& curveFileName);
// The text table's bytes: Windows-1252, lines ending in CR LF.
std::string KorDynTexteTableau();
