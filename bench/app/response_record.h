#pragma once
// The response record KorDynG: one response of one axis, with its
// acquisition and drawing settings, up to 2000 samples of time and seven
// channels, the analysis values, its title and the sinusoid settings. A
// curve file is this record's 65168 bytes.
//
// A record read from a file is kept as read; the accessors that other code
// indexes with (sample count, axis, texts) have bounded forms.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bench/rte/binary.h"

// Channel numbers.
inline constexpr int kKorDynTemps = 0;
inline constexpr int kKorDynConsigne = 1;
inline constexpr int kKorDynPosition = 2;
inline constexpr int kKorDynCommande = 3;
inline constexpr int kKorDynCourant = 4;
inline constexpr int kKorDynVitesseAxe = 5;
inline constexpr int kKorDynVoie6 = 6;      // motor speed, or the raw analog input
inline constexpr int kKorDynModele = 7;

// Response kinds.
inline constexpr int kKorDynTrapeze = 1;
inline constexpr int kKorDynEchelon = 2;
inline constexpr int kKorDynSinus = 3;

struct KorDynReponse {
    static constexpr std::size_t kTaille = 65168;
    static constexpr int kVoies = 8;            // channel 0 is the time
    static constexpr int kEchantillonsMax = 2000;
    static constexpr std::size_t kBlocSinus = 65136;
    static constexpr std::size_t kTailleBlocSinus = 32;
    static constexpr std::size_t kTailleAnalyse = 500;
    static constexpr std::size_t kTailleTitre = 256;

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
    KOR_DYN_CHAMP(positionInitiale, setPositionInitiale, 64856)
    KOR_DYN_CHAMP(positionCible, setPositionCible, 64860)
    KOR_DYN_CHAMP(positionFinale, setPositionFinale, 64864)
    KOR_DYN_CHAMP(deplacement, setDeplacement, 64868)
    KOR_DYN_CHAMP(depassement, setDepassement, 64872)
    KOR_DYN_CHAMP(tempsDepassement, setTempsDepassement, 64876)
    KOR_DYN_CHAMP(sinusCentre, setSinusCentre, 65136)
    KOR_DYN_CHAMP(sinusAmplitude, setSinusAmplitude, 65140)
    KOR_DYN_CHAMP(sinusPeriode, setSinusPeriode, 65144)
    KOR_DYN_CHAMP(sinusNombrePeriodes, setSinusNombrePeriodes, 65148)
    KOR_DYN_CHAMP(sinusPeriodesRestantes, setSinusPeriodesRestantes, 65152)
#undef KOR_DYN_CHAMP

    // The planned trapezoid (ms, points per second, ms).
#define KOR_DYN_REEL(lire, ecrire, offset)                                   \
    double lire() const { return rte::GetLeDouble(&octets[offset]); }         \
    void ecrire(double v) { rte::PutLeDouble(&octets[offset], v); }
    KOR_DYN_REEL(tempsAcceleration, setTempsAcceleration, 232)
    KOR_DYN_REEL(vitesseCroisiere, setVitesseCroisiere, 240)
    KOR_DYN_REEL(tempsAccelCroisiere, setTempsAccelCroisiere, 248)
#undef KOR_DYN_REEL

    // Sample i (0 to 1999) of channel 0 (time, ms) to 7.
    std::int32_t echantillon(int voie, int i) const { return rte::GetLe32(&octets[OffsetEchantillon(voie, i)]); }
    void setEchantillon(int voie, int i, std::int32_t v) { rte::PutLe32(&octets[OffsetEchantillon(voie, i)], v); }
    std::int32_t temps(int i) const { return echantillon(kKorDynTemps, i); }

    // The sample count within 0..2000, as every use reads it.
    int echantillons() const {
        const std::int32_t n = nombreEchantillons();
        return n < 0 ? 0 : (n > kEchantillonsMax ? kEchantillonsMax : n);
    }
    // A board number the board table holds (1 to 8).
    bool axeValide() const { return axe() >= 1 && axe() <= 8; }
    // Degrees, volts, mA and rad/s; a curve whose axis is not a board is
    // shown in raw units.
    bool unitesPhysiques() const { return unites() == 0 && axeValide(); }

    // What a curve file must hold before it replaces the record: a sample
    // count and an axis within their tables, times that never go back (the
    // speeds divide by their steps), finite planned-trapezoid values, and
    // both texts ending within their fields. Every record the bench writes
    // is one.
    bool coherente() const;

    // Texts, read up to their terminator or the end of their field. Writing
    // one leaves the bytes after its terminator as they were.
    std::string analyse() const { return rte::GetFixedText(&octets[kOffsetAnalyse], kTailleAnalyse); }
    void setAnalyse(const std::string& texte) { EcrireTexte(kOffsetAnalyse, kTailleAnalyse, texte); }
    std::string titre() const { return rte::GetFixedText(&octets[kOffsetTitre], kTailleTitre); }
    void setTitre(const std::string& texte) { EcrireTexte(kOffsetTitre, kTailleTitre, texte); }

private:
    static constexpr std::size_t kOffsetTemps = 256;
    static constexpr std::size_t kOffsetAnalyse = 64356;
    static constexpr std::size_t kOffsetTitre = 64880;

    // Channel numbers outside 0..7 are a programming error: kept in the table.
    static std::size_t Voie(int voie) { return static_cast<std::size_t>(voie & 7); }
    static std::size_t OffsetEchantillon(int voie, int i) {
        const std::size_t indice = i < 0 ? 0 : (i >= kEchantillonsMax ? kEchantillonsMax - 1 : static_cast<std::size_t>(i));
        return kOffsetTemps + 4 * kEchantillonsMax * Voie(voie) + 4 * indice;
    }
    void EcrireTexte(std::size_t offset, std::size_t taille, const std::string& texte) {
        const std::size_t n = texte.size() < taille - 1 ? texte.size() : taille - 1;
        for (std::size_t k = 0; k < n; ++k) octets[offset + k] = static_cast<std::uint8_t>(texte[k]);
        octets[offset + n] = 0;
    }
};
static_assert(sizeof(KorDynReponse) == KorDynReponse::kTaille);
static_assert(256 + 8 * 8000 + 100 == 64356, "channel 7 ends where the reserved bytes before the analysis start");

extern KorDynReponse KorDynG;
