#pragma once
// The board table KorG: the bench hardware as one 1164-byte image, saved and
// loaded whole as the ".kdxcnf" configuration file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "bench/link/settings_files.h"
#include "bench/rte/binary.h"

// View over one 128-byte board record inside the table image.
template <typename Byte>
class KorCarteVue {
public:
    static constexpr std::size_t kTaille = 128;
    static constexpr std::size_t kTailleNom = 12;
    static constexpr bool kModifiable = !std::is_const_v<Byte>;

    explicit KorCarteVue(Byte* octets) : p_(octets) {}
    // A writable view reads as a read-only one.
    template <typename Autre>
        requires(std::is_same_v<Byte, const std::uint8_t> && std::is_same_v<Autre, std::uint8_t>)
    KorCarteVue(const KorCarteVue<Autre>& autre) : p_(autre.octets()) {}

    // The name, bounded by its 12-byte field even without a terminator.
    std::string nom() const { return rte::GetFixedText(p_, kTailleNom); }
    void setNom(const std::string& nom) requires kModifiable { rte::PutFixedText(p_, kTailleNom, nom); }

#define KOR_CHAMP(lire, ecrire, offset)                                                   \
    std::int32_t lire() const { return rte::GetLe32(p_ + (offset)); }                       \
    void ecrire(std::int32_t v) requires kModifiable { rte::PutLe32(p_ + (offset), v); }
    KOR_CHAMP(port, setPort, 12)
    KOR_CHAMP(present, setPresent, 16)
    KOR_CHAMP(typeMoteur, setTypeMoteur, 20)
    KOR_CHAMP(typeCapteur, setTypeCapteur, 24)
    KOR_CHAMP(sensMoteur, setSensMoteur, 28)
    KOR_CHAMP(asservi, setAsservi, 32)
    KOR_CHAMP(param1, setParam1, 36)
    KOR_CHAMP(kp, setKp, 40)
    KOR_CHAMP(ki, setKi, 44)
    KOR_CHAMP(kd, setKd, 48)
    KOR_CHAMP(kv, setKv, 52)
    KOR_CHAMP(courantMax, setCourantMax, 56)
    KOR_CHAMP(vitesseMax, setVitesseMax, 60)
    KOR_CHAMP(accelMax, setAccelMax, 64)
    KOR_CHAMP(buteeBasse, setButeeBasse, 68)
    KOR_CHAMP(buteeHaute, setButeeHaute, 72)
    KOR_CHAMP(tolerance16, setTolerance16, 76)
    KOR_CHAMP(tolerance8, setTolerance8, 80)
    KOR_CHAMP(buteesActives, setButeesActives, 92)
    KOR_CHAMP(numero, setNumero, 96)
    KOR_CHAMP(commandeOrigine, setCommandeOrigine, 100)
    KOR_CHAMP(offset, setOffset, 104)
    KOR_CHAMP(ptsParRadian, setPtsParRadian, 108)
    KOR_CHAMP(puissance, setPuissance, 112)
    KOR_CHAMP(etalonne, setEtalonne, 116)
    KOR_CHAMP(reserve120, setReserve120, 120)
    KOR_CHAMP(reserve124, setReserve124, 124)
#undef KOR_CHAMP

    Byte* octets() const { return p_; }

private:
    Byte* p_;
};

using KorCarte = KorCarteVue<std::uint8_t>;
using KorCarteLue = KorCarteVue<const std::uint8_t>;

struct KorConfCartes {
    static constexpr std::size_t kTaille = 1164;
    static constexpr int kCartesMax = 8;

    std::array<std::uint8_t, kTaille> octets{};

    std::int32_t reserve() const { return rte::GetLe32(&octets[0]); }
    std::int32_t selecteurCan() const { return rte::GetLe32(&octets[4]); }
    void setSelecteurCan(std::int32_t v) { rte::PutLe32(&octets[4], v); }
    std::int32_t generation() const { return rte::GetLe32(&octets[1160]); }
    void setGeneration(std::int32_t v) { rte::PutLe32(&octets[1160], v); }

    // Record n, 0 to 8 (record 0 is never addressed by the program);
    // any other n throws std::out_of_range.
    KorCarte carte(int n);
    KorCarteLue carte(int n) const;
};
static_assert(sizeof(KorConfCartes) == KorConfCartes::kTaille);
static_assert(8 + 9 * KorCarte::kTaille + 4 == KorConfCartes::kTaille);

extern KorConfCartes KorG;

// Description texts of the motor type, sensor type and motor direction.
extern const char* const DecritMoteurG[3];
extern const char* const DecritCapteurG[3];
extern const char* const DecritSensMoteurG[2];
// The descriptions of a value as read from a file: "?" outside the table.
const char* KorDecritMoteur(std::int32_t type);
const char* KorDecritCapteur(std::int32_t type);
const char* KorDecritSensMoteur(std::int32_t sens);

// True for a board number 1 to 8 whose record says present.
bool KorCartePresente(int board);

// What a configuration file turned out to be.
enum class KorConfEtat {
    kLue,        // loaded into the table
    kAbsente,    // missing, unreadable or empty: the built-in defaults
    kEndommagee, // another size than the table's, or a field out of its range:
                 // the built-in defaults, the file put aside
};

// Positions, limits and offsets in points stay within this, either way.
inline constexpr std::int32_t kKorPositionMax = 99999;

// The first field of the table outside the range the program gives it
// ("" when all are within): names of 12 bytes with their NUL, flags 0 or 1,
// kinds in their tables, gains bytes, ports 0 to 99, limits, speeds,
// tolerances, offset and scale as the program's dialogs bound them, and a
// present board with a scale and ordered limits. The reserved fields, which
// nothing reads, are not looked at.
std::string KorConfChampHorsBornes(const KorConfCartes& table);

// Reads a configuration file into `table`, which changes only when the file
// is a whole table within range (kLue). A damaged one is put aside as
// KorLireReglages does (bench/link/settings_files.h), `deCote` telling how.
KorConfEtat KorLireConf(const std::string& fileName, KorConfCartes* table, KorMiseDeCote* deCote = nullptr);
// A configuration file judged as KorLireConf judges it, with nothing done
// about it (not put aside, nothing held): for a tool that only looks.
struct KorConfExamen {
    KorConfEtat etat = KorConfEtat::kAbsente;
    int erreur = 0;             // kAbsente: why it does not open or read (errno); 0 when it is empty
    std::uintmax_t taille = 0;  // the bytes it holds
    std::string champ;          // kEndommagee at the table's size: KorConfChampHorsBornes
};
// `table` changes only when the file is loaded (kLue).
KorConfExamen KorExaminerConf(const std::string& fileName, KorConfCartes* table);
// Loads KorG from a configuration file (KorLireConf); the built-in defaults
// in its place when it is not loaded.
KorConfEtat KorChargerConf(const std::string& fileName, KorMiseDeCote* deCote = nullptr);
// The built-in defaults of boards 1 to 8, the CAN selector and the
// generation: what a missing file gives.
void KorDefautsConf();
// Writes the whole table (KorEcrireReglages): a file this run holds, or one
// that cannot be written, is left as it is, the table held in memory.
KorEcriture KorSauverConf(const std::string& fileName);

// Boards the link lost (its line hung up, the board stayed silent through a
// reset, or it failed the start-up): marked absent, and kept absent by every
// restore until the link is opened again. Nothing sent to them arrives, and
// a board shown present would show a frozen angle and take no order.
void KorPerdreCarte(int board);
// Whether a board was lost since the link was last opened.
bool KorCartePerdue(int board);
// The link opened again: the boards it reaches are back to what the table says.
void KorOublierCartesPerdues();

// Restores: a copy of the table taken earlier put back over it (a window's
// own settings given back when it ends or at a stop), byte for byte, except
// that a board lost since stays absent whatever the copy says.
void KorRestaurerConf(const KorConfCartes& copie);
// The same with the saved file as the copy (KorChargerConf, then the rule).
KorConfEtat KorRestaurerConfFichier(const std::string& fileName, KorMiseDeCote* deCote = nullptr);

// Puts the table back to all zeros and forgets the lost boards (program start).
void KorRazTable();
