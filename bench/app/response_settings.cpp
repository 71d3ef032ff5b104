/*
 * Moves the response settings between KorDynG and a file image, one 32-bit word at a time. One
 * mapping from file word to record offset serves loading, saving and the defaults, so the three
 * cannot disagree on the layout. A loaded image reaches the record only once its fields have
 * passed the range check; otherwise the built-in defaults are set. Saving copies the record as it
 * stands, without that check.
 */
#include "bench/app/response_settings.h"

#include <cstdint>
#include <cstring>

#include "bench/app/response_record.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_table.h"
#include "bench/link/settings_files.h"
#include "bench/rte/binary.h"

namespace {

constexpr std::size_t kOctetsVoies = 160;     // 8 channels of 5 fields
constexpr std::size_t kDebutBlocSinus = 184;  // in the file

// The file's 32-bit words in order, as offsets into the record.
std::size_t OffsetDansReponse(std::size_t mot) {
    // The file keeps a channel's five fields together, while the record keeps one field's eight
    // channels together, 32 bytes per field. Word 7 is byte 28, so channel 1, field 2 (colour), at
    // record offset 32 + 64 + 4 = 100.
    const std::size_t octet = mot * 4;
    if (octet < kOctetsVoies) {
        const std::size_t voie = octet / 20;
        const std::size_t champ = (octet % 20) / 4;   // shown, plot style, colour, line, point
        return 32 + 32 * champ + 4 * voie;
    }
    if (octet < kDebutBlocSinus) {
        // Six words scattered in the record: word 41 is byte 164, index 1, so the duration at 204.
        constexpr std::size_t kSuite[] = {192, 204, 208, 200, 220, 224};  // background, duration, offset, step, load, plane
        return kSuite[(octet - kOctetsVoies) / 4];
    }
    return KorDynReponse::kBlocSinus + (octet - kDebutBlocSinus);
}
// The sinusoid block must end the file exactly, or the loops over its words would map past the
// block.
static_assert(kDebutBlocSinus + KorDynReponse::kTailleBlocSinus == kKorDynTailleParam);

// Every field of the file: what a missing or damaged one gives must not
// keep what an exercise or a curve put in the record.
void Defauts() {
    // Zeroing first covers what no setter below touches: channel 0, the load, the plane and the
    // reserved words.
    for (std::size_t mot = 0; mot < kKorDynTailleParam / 4; ++mot) std::memset(&KorDynG.octets[OffsetDansReponse(mot)], 0, 4);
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

std::string KorDynParamHorsBornes(const std::vector<std::uint8_t>& image) {
    // The size comes first because the offsets below index the image directly.
    if (image.size() != kKorDynTailleParam) return "taille";
    // Both bounds are allowed values. The offset counts from the channel's own 20 bytes in kVoie,
    // but from the start of the file in kReste.
    struct Borne {
        const char* champ;
        std::size_t offset;
        std::int32_t min, max;
    };
    constexpr std::int32_t kCouleurMax = 0xFFFFFF;
    // The ranges of the response window's controls and of its sinusoid
    // dialog; the rings' item counts.
    static const Borne kVoie[] = {
        {"affichage", 0, 0, 1}, {"trace", 4, 0, 6}, {"couleur", 8, 0, kCouleurMax}, {"ligne", 12, 0, 4}, {"point", 16, 0, 25},
    };
    static const Borne kReste[] = {
        {"couleur du fond", 160, 0, kCouleurMax},
        {"duree", 164, 10, 30000},
        {"decalage", 168, 0, 30000},
        {"amplitude de l'echelon", 172, -2 * kKorPositionMax, 2 * kKorPositionMax},
        {"charge", 176, 0, 3},
        {"plan", 180, 0, 1},
        {"centre du sinus", 184, -kKorPositionMax, kKorPositionMax},
        {"amplitude du sinus", 188, 0, 2 * kKorPositionMax},
        {"periode du sinus", 192, 1, 600000},
        {"nombre de periodes", 196, 0, 1000},
        // The generator counts it down to -1 after the last period, and the
        // window saves it so.
        {"periodes restantes", 200, -1, 1000},
    };
    auto hors = [&](const Borne& b, std::size_t offset) {
        const std::int32_t v = rte::GetLe32(&image[offset]);
        return v < b.min || v > b.max;
    };
    for (std::size_t voie = 0; voie < KorDynReponse::kVoies; ++voie) {
        for (const Borne& b : kVoie) {
            // The line style of channel 2 is read at 20 * 2 + 12 = 52 and reported as "voie 2 :
            // ligne".
            if (hors(b, 20 * voie + b.offset)) return "voie " + std::to_string(voie) + " : " + b.champ;
        }
    }
    for (const Borne& b : kReste) {
        if (hors(b, b.offset)) return b.champ;
    }
    return "";
}

void KorDynChargeParam(const std::string& fileName) {
    std::vector<std::uint8_t> image;
    KorMiseDeCote deCote;
    const KorReglagesEtat etat = KorLireReglages(
        fileName, kKorDynTailleParam, [](const std::vector<std::uint8_t>& lue) { return KorDynParamHorsBornes(lue).empty(); },
        &image, &deCote);
    if (etat == KorReglagesEtat::kLus) {
        for (std::size_t mot = 0; mot < kKorDynTailleParam / 4; ++mot)
            std::memcpy(&KorDynG.octets[OffsetDansReponse(mot)], &image[mot * 4], 4);
        return;
    }
    // Only damaged settings are reported here; the other states that are not kLus get the defaults
    // without a message.
    if (etat == KorReglagesEtat::kEndommages)
        KorBrasSignalerReglagesEndommages("CONFIGURATION ACQUISITION :", "Fichier de réglages d'acquisition", fileName,
                                          deCote);
    Defauts();
}

void KorDynSauveParam(const std::string& fileName, KorMomentSauvegarde moment) {
    std::vector<std::uint8_t> image(kKorDynTailleParam);
    for (std::size_t mot = 0; mot < kKorDynTailleParam / 4; ++mot)
        std::memcpy(&image[mot * 4], &KorDynG.octets[OffsetDansReponse(mot)], 4);
    // The write is an argument of the call, so it is done first, and its result is handed on
    // whatever it is.
    KorBrasSignalerReglagesNonEnregistres("CONFIGURATION ACQUISITION :", "Fichier de réglages d'acquisition", fileName,
                                          KorEcrireReglages(fileName, image), moment);
}
