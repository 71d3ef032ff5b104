/*
 * Defines the shared response record and tests whether a record's count, axis, times, planned
 * values and texts are usable, stopping at the first that fails.
 */
#include "bench/app/response_record.h"

#include <cmath>

KorDynReponse KorDynG;

namespace {

bool Termine(const std::uint8_t* texte, std::size_t taille) {
    for (std::size_t k = 0; k < taille; ++k) {
        if (texte[k] == 0) return true;
    }
    return false;
}

}  // namespace

bool KorDynReponse::coherente() const {
    const std::int32_t n = nombreEchantillons();
    if (n < 0 || n > kEchantillonsMax || !axeValide()) return false;
    for (int i = 1; i < n; ++i) {
        // Equal neighbours pass: 0, 5, 5 is accepted, 0, 5, 4 is not.
        if (temps(i) < temps(i - 1)) return false;
    }
    for (double v : {tempsAcceleration(), vitesseCroisiere(), tempsAccelCroisiere()}) {
        if (!std::isfinite(v)) return false;
    }
    return Termine(&octets[kOffsetAnalyse], kTailleAnalyse) && Termine(&octets[kOffsetTitre], kTailleTitre);
}
