#pragma once
// The response record KorDynG: one response of one axis, with its
// acquisition and drawing settings, up to 2000 samples of time and seven
// channels, the analysis values, its title and the sinusoid settings. A
// curve file is this record's 65168 bytes.

#include <array>
#include <cstddef>
#include <cstdint>

#include "bench/rte/binary.h"

struct KorDynReponse {
    static constexpr std::size_t kTaille = 65168;
    static constexpr int kVoies = 8;            // channel 0 is the time
    static constexpr int kEchantillonsMax = 2000;
    static constexpr std::size_t kBlocSinus = 65136;
    static constexpr std::size_t kTailleBlocSinus = 32;

    std::array<std::uint8_t, kTaille> octets{};

    // Drawing settings of channel 0 to 7.
#define KOR_DYN_TABLE(lire, ecrire, offset)                                                              \
    std::int32_t lire(int voie) const { return rte::GetLe32(&octets[(offset) + 4 * Voie(voie)]); }       \
    void ecrire(int voie, std::int32_t v) { rte::PutLe32(&octets[(offset) + 4 * Voie(voie)], v); }
    KOR_DYN_TABLE(affichee, setAffichee, 32)
    KOR_DYN_TABLE(styleTrace, setStyleTrace, 64)
    KOR_DYN_TABLE(couleur, setCouleur, 96)
    KOR_DYN_TABLE(styleLigne, setStyleLigne, 128)
    KOR_DYN_TABLE(stylePoint, setStylePoint, 160)
#undef KOR_DYN_TABLE

#define KOR_DYN_CHAMP(lire, ecrire, offset)                                  \
    std::int32_t lire() const { return rte::GetLe32(&octets[offset]); }        \
    void ecrire(std::int32_t v) { rte::PutLe32(&octets[offset], v); }
    KOR_DYN_CHAMP(couleurFond, setCouleurFond, 192)
    KOR_DYN_CHAMP(axe, setAxe, 196)
    KOR_DYN_CHAMP(amplitudeEchelon, setAmplitudeEchelon, 200)
    KOR_DYN_CHAMP(duree, setDuree, 204)
    KOR_DYN_CHAMP(decalage, setDecalage, 208)
    KOR_DYN_CHAMP(typeReponse, setTypeReponse, 212)
    KOR_DYN_CHAMP(unites, setUnites, 216)
    KOR_DYN_CHAMP(charge, setCharge, 220)
    KOR_DYN_CHAMP(plan, setPlan, 224)
    KOR_DYN_CHAMP(nombreEchantillons, setNombreEchantillons, 228)
    KOR_DYN_CHAMP(sinusCentre, setSinusCentre, 65136)
    KOR_DYN_CHAMP(sinusAmplitude, setSinusAmplitude, 65140)
    KOR_DYN_CHAMP(sinusPeriode, setSinusPeriode, 65144)
    KOR_DYN_CHAMP(sinusNombrePeriodes, setSinusNombrePeriodes, 65148)
    KOR_DYN_CHAMP(sinusPeriodesRestantes, setSinusPeriodesRestantes, 65152)
#undef KOR_DYN_CHAMP

private:
    // Channel numbers outside 0..7 are a programming error: kept in the table.
    static std::size_t Voie(int voie) { return static_cast<std::size_t>(voie & 7); }
};
static_assert(sizeof(KorDynReponse) == KorDynReponse::kTaille);

extern KorDynReponse KorDynG;
