/*
 * Reads and writes fixed-size settings files, with an in-memory table standing in for files the
 * run cannot write. A read consults that table first, then the disk, and renames a file of the
 * wrong size or refused by the caller. If the rename fails, the name is held for the run and its
 * file is no longer touched by reads or saves. A failed save also holds its bytes, but the next
 * save that succeeds releases them.
 */
#include "bench/link/settings_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "bench/rte/cp1252.h"
#include "bench/rte/paths.h"
#include "bench/rte/termination.h"

namespace {

namespace fs = std::filesystem;

// Falls back to EIO so that a failure can never return 0, which callers take as success.
int RenommageSysteme(const std::string& de, const std::string& vers) {
    return std::rename(de.c_str(), vers.c_str()) == 0 ? 0 : (errno != 0 ? errno : EIO);
}

KorRenommage gRenommage = RenommageSysteme;

// An entry with laisse set lasts until KorOublierReglagesRetenus; one made by a failed save goes
// away when a later save succeeds.
struct Retenu {
    std::optional<std::vector<std::uint8_t>> octets;  // what the run last saved; none: read as missing
    bool laisse = false;                              // a damaged file left where it was: never written
};

// The files held for the run, by absolute name (a test's folder is not
// another's).
std::map<std::string, Retenu>& Retenus() {
    static std::map<std::string, Retenu> retenus;
    return retenus;
}

// Makes the path absolute and normalised, so that "a/../b" and "b" find the same entry. If the
// absolute path cannot be had, the name is used as given.
std::string Cle(const std::string& fileName) {
    std::error_code ec;
    const fs::path absolu = fs::absolute(rte::NativePath(fileName), ec);
    return (ec ? fs::path(rte::NativePath(fileName)) : absolu).lexically_normal().string();
}

std::string Raison(int erreur) {
    switch (erreur) {
        case EACCES:
        case EPERM: return rte::Utf8ToCp1252("son dossier est protégé en écriture");
        case EROFS: return rte::Utf8ToCp1252("son disque est en lecture seule");
        case EBUSY: return rte::Utf8ToCp1252("il est en cours d'utilisation");
        default: return rte::Utf8ToCp1252("erreur système n° ") + std::to_string(erreur);
    }
}

}  // namespace

void KorSetRenommage(KorRenommage renommage) { gRenommage = renommage ? renommage : RenommageSysteme; }

KorMiseDeCote KorMettreDeCote(const std::string& fileName) {
    // A stop that has come goes before the file is moved.
    rte::ServeTermination();
    const std::string natif = rte::NativePath(fileName);
    for (int i = 1; i <= 99; ++i) {
        const std::string suffixe = i == 1 ? ".endommage" : ".endommage-" + std::to_string(i);
        std::error_code ec;
        // Tests the link itself, so a dangling symbolic link also counts as a taken name. The test
        // is needed because a POSIX rename silently replaces an existing file.
        if (fs::exists(fs::symlink_status(natif + suffixe, ec))) continue;
        const int erreur = gRenommage(natif, natif + suffixe);
        if (erreur == 0) return {fileName + suffixe, ""};
        // The first refusal ends the search; further names are tried only when one is already
        // taken.
        return {"", Raison(erreur)};
    }
    return {"", rte::Utf8ToCp1252("les noms de mise de côté sont tous pris")};
}

KorReglagesSurDisque KorExaminerReglages(const std::string& fileName, std::size_t taille,
                                         std::vector<std::uint8_t>* octets) {
    KorReglagesSurDisque disque;
    const std::string natif = rte::NativePath(fileName);
    std::FILE* f = std::fopen(natif.c_str(), "rb");
    if (!f) {
        disque.erreur = errno != 0 ? errno : EIO;
        return disque;
    }
    // One byte more than the layout tells a longer file from a whole one.
    std::vector<std::uint8_t> lus(taille + 1);
    // Cleared so that a value left by an earlier call is not reported as the cause of a failed
    // read.
    errno = 0;
    const std::size_t n = std::fread(lus.data(), 1, lus.size(), f);
    // A folder opens but does not read: as good as not there.
    const int erreur = n == 0 && std::ferror(f) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(f);
    disque.taille = n;
    // The read stops at taille + 1 bytes, so the real size is asked of the file system. With
    // taille = 100, a 5000-byte file reads as 101 and is then reported as 5000.
    if (n > taille) {
        std::error_code ec;
        const std::uintmax_t tout = fs::file_size(natif, ec);
        if (!ec && tout > n) disque.taille = tout;
    }
    // An empty file leaves with erreur at 0 and the default state kAbsents, so it is never put
    // aside as damaged.
    if (erreur != 0 || n == 0) {
        disque.erreur = erreur;
        return disque;
    }
    disque.etat = n == taille ? KorReglagesEtat::kLus : KorReglagesEtat::kEndommages;
    if (disque.etat == KorReglagesEtat::kLus) {
        lus.resize(n);
        *octets = std::move(lus);
    }
    return disque;
}

KorReglagesEtat KorLireReglages(const std::string& fileName, std::size_t taille,
                                const std::function<bool(const std::vector<std::uint8_t>&)>& accepte,
                                std::vector<std::uint8_t>* octets, KorMiseDeCote* deCote) {
    if (deCote) *deCote = {};
    const auto retenu = Retenus().find(Cle(fileName));
    if (retenu != Retenus().end()) {
        // Held without bytes means a damaged file that could not be renamed and has not been saved
        // since.
        if (!retenu->second.octets) return KorReglagesEtat::kAbsents;
        *octets = *retenu->second.octets;
        // Held bytes are returned without the size test or a call to accepte.
        return KorReglagesEtat::kLus;
    }
    std::vector<std::uint8_t> lus;
    const KorReglagesSurDisque disque = KorExaminerReglages(fileName, taille, &lus);
    if (disque.etat == KorReglagesEtat::kAbsents) return KorReglagesEtat::kAbsents;
    // accepte sees only contents of exactly the right size, so it may index them without checking
    // the length.
    if (disque.etat == KorReglagesEtat::kLus && accepte(lus)) {
        *octets = std::move(lus);
        return KorReglagesEtat::kLus;
    }
    const KorMiseDeCote mise = KorMettreDeCote(fileName);
    // Left where it is: nothing of this run may replace it, and it is not
    // looked at again.
    if (mise.nom.empty()) Retenus()[Cle(fileName)] = {std::nullopt, true};
    if (deCote) *deCote = mise;
    return KorReglagesEtat::kEndommages;
}

KorEcriture KorEcrireReglages(const std::string& fileName, const std::vector<std::uint8_t>& octets,
                              const std::vector<rte::WholeFile>& avec) {
    const std::string cle = Cle(fileName);
    const auto retenu = Retenus().find(cle);
    // Nothing is written here, not even the files in avec. The result says the save did not reach
    // the disk, but names no file and no reason.
    if (retenu != Retenus().end() && retenu->second.laisse) {
        retenu->second.octets = octets;
        return {false, false, "", ""};
    }
    // The settings file goes first, because the test on replaced below takes any replacement to
    // mean that this one is in place.
    std::vector<rte::WholeFile> fichiers{{fileName, rte::OctetsOf(octets)}};
    fichiers.insert(fichiers.end(), avec.begin(), avec.end());
    const rte::WriteOutcome resultat = rte::WriteWholeFiles(fichiers);
    if (resultat.replaced > 0) {
        // Later reads go back to the disk, and the next failure counts as a first one again.
        if (retenu != Retenus().end()) Retenus().erase(retenu);
        if (resultat.ok()) return {};
        // Written, but not a file that goes with it.
        return {true, true, fichiers[resultat.failed].path, rte::WriteFailureReason(resultat.error)};
    }
    // Must be worked out before the line below creates the entry, or no failure would ever be
    // reported as the first.
    const bool premier = retenu == Retenus().end();
    // Reads later in the run find what was saved, as from a file.
    Retenus()[cle].octets = octets;
    return {false, premier, fichiers[resultat.failed].path, rte::WriteFailureReason(resultat.error)};
}

// The pointer refers to the table's own bytes: it is invalid once a save succeeds or the table is
// cleared, and a further failed save changes what it shows.
const std::vector<std::uint8_t>* KorOctetsRetenus(const std::string& fileName) {
    const auto retenu = Retenus().find(Cle(fileName));
    if (retenu == Retenus().end() || !retenu->second.octets) return nullptr;
    return &*retenu->second.octets;
}

// Also true for a name held without bytes, for which KorOctetsRetenus returns nullptr.
bool KorReglagesRetenus(const std::string& fileName) { return Retenus().count(Cle(fileName)) != 0; }

void KorOublierReglagesRetenus() { Retenus().clear(); }
