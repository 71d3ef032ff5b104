#include "bench/link/board_table.h"

#include <cstdio>
#include <stdexcept>

#include "bench/rte/paths.h"

KorConfCartes KorG;

const char* const DecritMoteurG[3] = {"  CC  ", "SB  SC", "SB  AC"};
const char* const DecritCapteurG[3] = {" 10 b ", " 12 b ", "Codeur"};
const char* const DecritSensMoteurG[2] = {"+ Capt", "- Capt"};

namespace {
const char* Decrire(const char* const* table, std::int32_t count, std::int32_t value) {
    return value >= 0 && value < count ? table[value] : "?";
}
}  // namespace

const char* KorDecritMoteur(std::int32_t type) { return Decrire(DecritMoteurG, 3, type); }
const char* KorDecritCapteur(std::int32_t type) { return Decrire(DecritCapteurG, 3, type); }
const char* KorDecritSensMoteur(std::int32_t sens) { return Decrire(DecritSensMoteurG, 2, sens); }

KorCarte KorConfCartes::carte(int n) {
    if (n < 0 || n > kCartesMax) throw std::out_of_range("board number");
    return KorCarte(&octets[8 + static_cast<std::size_t>(n) * KorCarte::kTaille]);
}

KorCarteLue KorConfCartes::carte(int n) const {
    if (n < 0 || n > kCartesMax) throw std::out_of_range("board number");
    return KorCarteLue(&octets[8 + static_cast<std::size_t>(n) * KorCarte::kTaille]);
}

bool KorCartePresente(int board) {
    return board >= 1 && board <= KorConfCartes::kCartesMax && KorG.carte(board).present() != 0;
}

void KorChargerConf(const std::string& fileName) {
    if (std::FILE* f = std::fopen(rte::NativePath(fileName).c_str(), "rb")) {
        // A short file leaves the rest of the table as it was.
        std::size_t n = std::fread(KorG.octets.data(), 1, KorG.octets.size(), f);
        (void)n;
        std::fclose(f);
        return;
    }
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

void KorSauverConf(const std::string& fileName) {
    std::FILE* f = std::fopen(rte::NativePath(fileName).c_str(), "wb");
    if (!f) return;
    std::fwrite(KorG.octets.data(), 1, KorG.octets.size(), f);
    std::fclose(f);
}

void KorRazTable() { KorG.octets.fill(0); }
