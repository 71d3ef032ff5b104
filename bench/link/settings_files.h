#pragma once
// The bench's settings files (board configuration, response settings): read
// whole or not at all; a damaged one put aside under another name, never
// written over; written whole or not at all. One that this run can neither
// put aside nor write is held in memory, so that the run still works from
// what it last saved; the last curve too, when its file cannot be written.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench/rte/whole_files.h"

enum class KorReglagesEtat {
    kLus,        // read whole and accepted
    kAbsents,    // missing, unreadable or empty
    kEndommages, // another size, or refused by the caller's check
};

// What became of a damaged settings file.
struct KorMiseDeCote {
    std::string nom;     // its new name ("<name>.endommage", ...), "" when it could not be renamed
    std::string raison;  // why it could not (French, Windows-1252), "" when it was renamed
};

// A settings file as it is on the disk, read and nothing done about it
// (nothing put aside, nothing held in memory): what KorLireReglages makes
// of it before the caller's check.
struct KorReglagesSurDisque {
    KorReglagesEtat etat = KorReglagesEtat::kAbsents;  // kLus: exactly the size asked
    int erreur = 0;             // kAbsents: why it does not open or read (errno); 0 when it is empty
    std::uintmax_t taille = 0;  // the bytes it holds
};
// Fills `octets` with the file's bytes when it holds exactly `taille` of them.
KorReglagesSurDisque KorExaminerReglages(const std::string& fileName, std::size_t taille,
                                         std::vector<std::uint8_t>* octets);

// Reads a settings file of exactly `taille` bytes into `octets` when
// `accepte` takes them (`octets` is left as it was otherwise). A damaged
// file is renamed out of the way (`deCote` says how); when it cannot be, it
// stays as it is and the run holds that name in memory from then on. A
// name held so reads what the run last wrote to it, and as missing before.
KorReglagesEtat KorLireReglages(const std::string& fileName, std::size_t taille,
                                const std::function<bool(const std::vector<std::uint8_t>&)>& accepte,
                                std::vector<std::uint8_t>* octets, KorMiseDeCote* deCote = nullptr);
// What became of a save.
struct KorEcriture {
    bool ecrite = true;         // the file holds the bytes
    bool premierEchec = false;  // a failure to say: the run has not said it since the file was last written
    std::string fichier;        // the file whose write failed (the name given), "" when none did
    std::string raison;         // why (French, Windows-1252)
};
// Writes a settings file whole, with the files `avec` (none of them replaced
// unless all are whole: rte::WriteWholeFiles). When that fails, the disk is
// left as it was and the bytes are held in memory for the reads of that
// name that follow, until a later save of it goes through. A damaged file
// left where it was is never written: the bytes are held.
KorEcriture KorEcrireReglages(const std::string& fileName, const std::vector<std::uint8_t>& octets,
                              const std::vector<rte::WholeFile>& avec = {});
// The bytes the run holds in memory for that name (the reads take them in
// place of the file's), nullptr when it holds none.
const std::vector<std::uint8_t>* KorOctetsRetenus(const std::string& fileName);
// Renames a file to "<name>.endommage" (".endommage-2" and on when that
// name is taken).
KorMiseDeCote KorMettreDeCote(const std::string& fileName);
// Whether the run holds that file in memory.
bool KorReglagesRetenus(const std::string& fileName);
// Lets go of every file held (the next run starts from the disk).
void KorOublierReglagesRetenus();

// The rename that puts a file aside: 0, or the errno of its refusal.
// Tests put a folder's refusal in its place, which root never meets;
// nullptr gives the system's back.
using KorRenommage = int (*)(const std::string& de, const std::string& vers);
void KorSetRenommage(KorRenommage renommage);
