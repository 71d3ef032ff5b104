#include "bench/app/response_settings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bench/app/response_record.h"
#include "bench/rte/binary.h"
#include "bench/rte/paths.h"

namespace {

constexpr std::size_t kOctetsVoies = 160;     // 8 channels of 5 fields
constexpr std::size_t kDebutBlocSinus = 184;  // in the file

// The file's 32-bit words in order, as offsets into the record.
std::size_t OffsetDansReponse(std::size_t mot) {
    const std::size_t octet = mot * 4;
    if (octet < kOctetsVoies) {
        const std::size_t voie = octet / 20;
        const std::size_t champ = (octet % 20) / 4;   // shown, plot style, colour, line, point
        return 32 + 32 * champ + 4 * voie;
    }
    if (octet < kDebutBlocSinus) {
        constexpr std::size_t kSuite[] = {192, 204, 208, 200, 220, 224};  // background, duration, offset, step, load, plane
        return kSuite[(octet - kOctetsVoies) / 4];
    }
    return KorDynReponse::kBlocSinus + (octet - kDebutBlocSinus);
}
static_assert(kDebutBlocSinus + KorDynReponse::kTailleBlocSinus == kKorDynTailleParam);

void Defauts() {
    constexpr int kAffichee[] = {1, 1, 0, 0, 0, 0, 1};
    constexpr int kCouleur[] = {0x808080, 0x008000, 0x000080, 0xFF0000, 0xFF00FF, 0x0000FF, 0x000000};
    for (int voie = 1; voie <= 7; ++voie) {
        KorDynG.setAffichee(voie, kAffichee[voie - 1]);
        KorDynG.setStyleTrace(voie, 0);
        KorDynG.setCouleur(voie, kCouleur[voie - 1]);
        KorDynG.setStyleLigne(voie, 0);
        KorDynG.setStylePoint(voie, 18);
    }
    KorDynG.setCouleurFond(0xFFFFFF);
    KorDynG.setDuree(1000);
    KorDynG.setDecalage(0);
    KorDynG.setAmplitudeEchelon(1000);
    KorDynG.setSinusCentre(2047);
    KorDynG.setSinusAmplitude(1000);
    KorDynG.setSinusPeriode(1000);
    KorDynG.setSinusNombrePeriodes(5);
    KorDynG.setSinusPeriodesRestantes(0);
}

}  // namespace

void KorDynChargeParam(const std::string& fileName) {
    std::FILE* f = std::fopen(rte::NativePath(fileName).c_str(), "rb");
    if (!f) {
        Defauts();
        return;
    }
    std::uint8_t image[kKorDynTailleParam];
    const std::size_t lus = std::fread(image, 1, sizeof image, f);
    std::fclose(f);
    for (std::size_t mot = 0; (mot + 1) * 4 <= lus; ++mot)
        std::memcpy(&KorDynG.octets[OffsetDansReponse(mot)], &image[mot * 4], 4);
}

void KorDynSauveParam(const std::string& fileName) {
    std::uint8_t image[kKorDynTailleParam];
    for (std::size_t mot = 0; mot < kKorDynTailleParam / 4; ++mot)
        std::memcpy(&image[mot * 4], &KorDynG.octets[OffsetDansReponse(mot)], 4);
    std::FILE* f = std::fopen(rte::NativePath(fileName).c_str(), "wb");
    if (!f) return;
    std::fwrite(image, 1, sizeof image, f);
    std::fclose(f);
}
