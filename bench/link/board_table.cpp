/*
 * Holds the board table KorG and judges, loads, saves and restores it. Bytes from a file are
 * checked in a temporary table and reach the destination only when all the checks pass;
 * KorChargerConf puts the built-in defaults in KorG otherwise. Boards lost by the link are
 * remembered beside the image, in gPerdues, and the two restore functions mark them absent again
 * after their copy. KorChargerConf alone does not apply that rule, so a reload that must respect
 * lost boards goes through KorRestaurerConfFichier.
 */
#include "bench/link/board_table.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

KorConfCartes KorG;

const char* const DecritMoteurG[3] = {"  CC  ", "SB  SC", "SB  AC"};
const char* const DecritCapteurG[3] = {" 10 b ", " 12 b ", "Codeur"};
const char* const DecritSensMoteurG[2] = {"+ Capt", "- Capt"};

namespace {
// Values from a file may lie outside the table, so the index is tested before it is used.
const char* Decrire(const char* const* table, std::int32_t count, std::int32_t value) {
    return value >= 0 && value < count ? table[value] : "?";
}
}  // namespace

const char* KorDecritMoteur(std::int32_t type) { return Decrire(DecritMoteurG, 3, type); }
const char* KorDecritCapteur(std::int32_t type) { return Decrire(DecritCapteurG, 3, type); }
const char* KorDecritSensMoteur(std::int32_t sens) { return Decrire(DecritSensMoteurG, 2, sens); }

// Records follow an 8-byte header: record 1 starts at byte 136, and record 8 ends at 1160, where
// the generation begins. The view writes straight into this image and must not outlive it.
KorCarte KorConfCartes::carte(int n) {
    if (n < 0 || n > kCartesMax) throw std::out_of_range("board number");
    return KorCarte(&octets[8 + static_cast<std::size_t>(n) * KorCarte::kTaille]);
}

KorCarteLue KorConfCartes::carte(int n) const {
    if (n < 0 || n > kCartesMax) throw std::out_of_range("board number");
    return KorCarteLue(&octets[8 + static_cast<std::size_t>(n) * KorCarte::kTaille]);
}

// The range is tested first, so a wrong number gives false instead of the exception of carte().
bool KorCartePresente(int board) {
    return board >= 1 && board <= KorConfCartes::kCartesMax && KorG.carte(board).present() != 0;
}

namespace {

// One row of the range check: both bounds are accepted values, and champ is the name reported when
// the value is outside them.
struct Borne {
    const char* champ;
    std::int32_t valeur, min, max;
};

// A NUL must come within the 12 bytes, so a name has 11 characters at most, and an empty one
// passes. Control characters before the NUL are refused; bytes after it are not looked at.
bool NomTermine(const KorCarteLue& c) {
    const std::uint8_t* p = c.octets();
    for (std::size_t i = 0; i < KorCarteLue::kTailleNom; ++i) {
        if (p[i] == 0) return true;
        if (p[i] < 0x20 || p[i] == 0x7F) return false;
    }
    return false;
}

}  // namespace

// Stops at the first fault and names it with its board: a KP of 300 on board 3 gives "carte 3 :
// KP". Records of absent boards are checked too, except for the last two tests.
std::string KorConfChampHorsBornes(const KorConfCartes& table) {
    const std::int32_t can = table.selecteurCan();
    // The selector has two separate ranges, so 7 is refused although it lies between accepted
    // values.
    if (!((can >= 0 && can <= 5) || (can >= 10 && can <= 13))) return "selecteur CAN";
    if (table.generation() != 0 && table.generation() != 1) return "generation";
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        const KorCarteLue c = table.carte(n);
        const std::string carte = "carte " + std::to_string(n) + " : ";
        if (!NomTermine(c)) return carte + "nom";
        const Borne bornes[] = {
            {"port", c.port(), 0, 99},
            {"presence", c.present(), 0, 1},
            {"type moteur", c.typeMoteur(), 0, 2},
            {"type capteur", c.typeCapteur(), 0, 2},
            {"sens moteur", c.sensMoteur(), 0, 1},
            {"boucle", c.asservi(), 0, 1},
            {"parametre 1", c.param1(), 0, 255},
            {"KP", c.kp(), 0, 255},
            {"KI", c.ki(), 0, 255},
            {"KD", c.kd(), 0, 255},
            {"KV", c.kv(), 0, 255},
            {"courant", c.courantMax(), 0, 99},
            {"vitesse", c.vitesseMax(), 0, 9999999},
            {"acceleration", c.accelMax(), 0, 9999999},
            {"butee basse", c.buteeBasse(), -kKorPositionMax, kKorPositionMax},
            {"butee haute", c.buteeHaute(), -kKorPositionMax, kKorPositionMax},
            {"tolerance 16 bits", c.tolerance16(), 0, 65535},
            {"tolerance 8 bits", c.tolerance8(), 0, 255},
            {"butees actives", c.buteesActives(), 0, 1},
            {"numero", c.numero(), 0, KorConfCartes::kCartesMax},
            {"commande origine", c.commandeOrigine(), -255, 255},
            {"offset", c.offset(), -kKorPositionMax, kKorPositionMax},
            {"points par radian", c.ptsParRadian(), 0, 9999999},
            {"puissance", c.puissance(), 0, 1},
            {"etalonnage", c.etalonne(), 0, 1},
        };
        // The order of the rows decides which field is named when several are wrong.
        for (const Borne& b : bornes) {
            if (b.valeur < b.min || b.valeur > b.max) return carte + b.champ;
        }
        // A board the program drives divides by its scale and moves within
        // its limits.
        if (c.present() == 1 && c.ptsParRadian() == 0) return carte + "points par radian";
        // Equal limits pass; 101 with 100 does not.
        if (c.present() == 1 && c.buteeBasse() > c.buteeHaute()) return carte + "butees";
    }
    return "";
}

namespace {

// The copy has no bound of its own, so the caller must pass no more than the table's 1164 bytes. A
// shorter input would leave zeros at the end.
std::string ChampHorsBornes(const std::vector<std::uint8_t>& octets) {
    KorConfCartes lue;
    std::copy(octets.begin(), octets.end(), lue.octets.begin());
    return KorConfChampHorsBornes(lue);
}

}  // namespace

// Reports in two stages: first the state of the file itself, then the range of its fields. champ
// stays empty when the damage was found in the first stage, which tells the two cases apart.
KorConfExamen KorExaminerConf(const std::string& fileName, KorConfCartes* table) {
    std::vector<std::uint8_t> octets;
    const KorReglagesSurDisque disque = KorExaminerReglages(fileName, KorConfCartes::kTaille, &octets);
    KorConfExamen examen;
    examen.erreur = disque.erreur;
    examen.taille = disque.taille;
    switch (disque.etat) {
        // The state starts as kAbsente, so nothing needs setting here.
        case KorReglagesEtat::kAbsents: return examen;
        case KorReglagesEtat::kEndommages: examen.etat = KorConfEtat::kEndommagee; return examen;
        case KorReglagesEtat::kLus: break;
    }
    examen.champ = ChampHorsBornes(octets);
    if (!examen.champ.empty()) {
        examen.etat = KorConfEtat::kEndommagee;
        return examen;
    }
    std::copy(octets.begin(), octets.end(), table->octets.begin());
    examen.etat = KorConfEtat::kLue;
    return examen;
}

// The range check is handed to KorLireReglages as a test, so that a file of the right size with a
// wild field is treated as damaged there, along with the putting aside. The table is written only
// in the kLus case.
KorConfEtat KorLireConf(const std::string& fileName, KorConfCartes* table, KorMiseDeCote* deCote) {
    auto dansLesBornes = [](const std::vector<std::uint8_t>& octets) { return ChampHorsBornes(octets).empty(); };
    std::vector<std::uint8_t> octets;
    switch (KorLireReglages(fileName, KorConfCartes::kTaille, dansLesBornes, &octets, deCote)) {
        case KorReglagesEtat::kLus:
            std::copy(octets.begin(), octets.end(), table->octets.begin());
            return KorConfEtat::kLue;
        case KorReglagesEtat::kEndommages: return KorConfEtat::kEndommagee;
        case KorReglagesEtat::kAbsents: break;
    }
    return KorConfEtat::kAbsente;
}

// KorG is usable whatever the result; the state returned is the only sign that it holds the
// defaults and not the file.
KorConfEtat KorChargerConf(const std::string& fileName, KorMiseDeCote* deCote) {
    const KorConfEtat etat = KorLireConf(fileName, &KorG, deCote);
    if (etat != KorConfEtat::kLue) KorDefautsConf();
    return etat;
}

// The boards start absent, but with a scale and ordered limits (2470, 100 and 4000), so marking
// one present still passes KorConfChampHorsBornes. Only the listed fields are written: record 0,
// the first four bytes of the image and bytes 84 to 91 of each record keep what they held.
void KorDefautsConf() {
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        KorCarte c = KorG.carte(n);
        c.setNom("Axe " + std::to_string(n));
        c.setPort(1);
        c.setPresent(0);
        c.setTypeMoteur(0);
        c.setTypeCapteur(0);
        c.setSensMoteur(0);
        c.setAsservi(0);
        c.setParam1(2);
        c.setKp(0);
        c.setKi(0);
        c.setKd(0);
        c.setKv(0);
        c.setCourantMax(6);
        c.setVitesseMax(0);
        c.setAccelMax(0);
        c.setButeeBasse(100);
        c.setButeeHaute(4000);
        c.setTolerance16(4095);
        c.setTolerance8(255);
        c.setButeesActives(1);
        c.setNumero(n);
        c.setCommandeOrigine(0);
        c.setOffset(0);
        c.setPtsParRadian(2470);
        c.setPuissance(0);
        c.setEtalonne(0);
        c.setReserve120(0);
        c.setReserve124(0);
    }
    KorG.setSelecteurCan(0);
    KorG.setGeneration(0);
}

// The image is written as it stands in memory, so a board marked absent by KorPerdreCarte is saved
// as absent.
KorEcriture KorSauverConf(const std::string& fileName) {
    return KorEcrireReglages(fileName, std::vector<std::uint8_t>(KorG.octets.begin(), KorG.octets.end()));
}

namespace {

// Indexed by board number, entry 0 unused. Kept outside the image, so it is neither saved nor
// overwritten by a restore.
bool gPerdues[KorConfCartes::kCartesMax + 1] = {};

// Only clears the present flag; it does not bring a board back.
void GarderPerduesAbsentes() {
    for (int n = 1; n <= KorConfCartes::kCartesMax; ++n) {
        if (gPerdues[n]) KorG.carte(n).setPresent(0);
    }
}

}  // namespace

// The flag in KorG takes effect at once, and the note in gPerdues makes it outlast a later
// restore. Numbers outside 1 to 8, 0 included, are ignored.
void KorPerdreCarte(int board) {
    if (board < 1 || board > KorConfCartes::kCartesMax) return;
    KorG.carte(board).setPresent(0);
    gPerdues[board] = true;
}

bool KorCartePerdue(int board) { return board >= 1 && board <= KorConfCartes::kCartesMax && gPerdues[board]; }

// Forgets the losses but leaves KorG alone: a board marked absent stays so until the table is
// loaded or restored again.
void KorOublierCartesPerdues() {
    for (bool& perdue : gPerdues) perdue = false;
}

// The copy comes first, since it would undo the absences: if board 4 was present in the copy and
// lost since, it comes back present and is then cleared.
void KorRestaurerConf(const KorConfCartes& copie) {
    KorG = copie;
    GarderPerduesAbsentes();
}

// When the file cannot be loaded the defaults come back instead, with boards 1 to 8 absent
// already.
KorConfEtat KorRestaurerConfFichier(const std::string& fileName, KorMiseDeCote* deCote) {
    const KorConfEtat etat = KorChargerConf(fileName, deCote);
    GarderPerduesAbsentes();
    return etat;
}

// Clears the whole image, record 0 and reserved bytes included. This is not the same as
// KorDefautsConf: names are empty and scales are zero.
void KorRazTable() {
    KorG.octets.fill(0);
    KorOublierCartesPerdues();
}
