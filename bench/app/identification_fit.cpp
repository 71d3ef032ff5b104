#include "bench/app/identification_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "bench/app/response_texts.h"

namespace {

// π and π² as the bench has always written them.
constexpr double kPi = 3.141592654;
constexpr double kPiCarre = 9.869604403666765;

// Below this exponent the exponential (e^-41 is some 2^-59) taken from 1.0
// leaves 1.0: a converged model point is computed without it, to the bit.
constexpr double kExposantNegligeable = -41.0;

// A model point within the record's 32 bits; false when it is not a number.
bool Point(double v, int* out) {
    if (!std::isfinite(v)) return false;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    *out = static_cast<int>(std::clamp(v, lo, hi));
    return true;
}

double Ecart(const KorDynReponse& r, const std::vector<int>& modele, double degresParPoint) {
    const int n = static_cast<int>(modele.size());
    if (n < 2) return 0.0;
    double somme = 0.0;
    for (int i = 1; i < n; ++i) {
        const double ecart = static_cast<double>(r.echantillon(kKorDynPosition, i)) - modele[static_cast<std::size_t>(i)];
        const double d = ecart * degresParPoint;
        somme += d * d;
    }
    return std::sqrt(somme / (n - 1));
}

}  // namespace

bool KdxPremierOrdrePermis(int depassement) { return depassement >= -20 && depassement <= 20; }

KdxModele KdxPremierOrdre(const KorDynReponse& r, double gain, double degresParPoint) {
    KdxModele m;
    m.gain = gain;
    const int n = r.echantillons();
    if (n < 2 || !std::isfinite(gain)) return m;
    const double p0 = r.positionInitiale();
    const double delta = r.deplacement();
    const double t0 = r.decalage();
    const double seuil = p0 + std::trunc(0.63 * delta);
    const bool monte = r.amplitudeEchelon() > 0;
    int i = 1;
    for (; i < n; ++i) {
        const double x = r.echantillon(kKorDynPosition, i);
        if (monte ? x >= seuil : x <= seuil) break;
    }
    if (i == n) return m;
    // Reached at or before the step, the threshold gives no time constant.
    const double T = r.temps(i) - t0;
    if (!(T > 0)) return m;

    m.courbe.assign(static_cast<std::size_t>(n), 0);
    m.courbe[0] = r.positionInitiale();
    for (int k = 1; k < n; ++k) {
        const double t = r.temps(k);
        int& v = m.courbe[static_cast<std::size_t>(k)];
        if (t < t0) {
            v = r.echantillon(kKorDynPosition, k);
            continue;
        }
        const double x = -(t - t0) / T;
        const double e = x < kExposantNegligeable ? 0.0 : std::exp(x);
        if (!Point(p0 + std::trunc(delta * (1.0 - e)), &v)) return KdxModele{};
    }
    m.constanteTemps = T;
    m.ecart = Ecart(r, m.courbe, degresParPoint);
    m.texte = KorDynTexte("%6.3f\n----------------\n1 + %6.3f p\nécart moyen de %4.1f°", gain, T / 1000.0, m.ecart);
    m.reussi = true;
    return m;
}

KdxModele KdxSecondOrdre(const KorDynReponse& r, double gain, double degresParPoint) {
    KdxModele m;
    m.gain = gain;
    const int n = r.echantillons();
    const double delta = r.deplacement();
    if (n < 2 || !std::isfinite(gain) || gain == 0.0 || delta == 0.0) return m;
    // An overshoot on the final value's far side, up to the displacement
    // itself excluded: anything else has no logarithm or never decays.
    const double rapport = r.depassement() / delta;
    if (!(rapport > 0.0 && rapport < 1.0)) return m;
    const double L = std::log(rapport);
    const double zeta = -L / std::sqrt(kPiCarre + L * L);
    const double w = std::sqrt(1.0 - zeta * zeta);
    if (w == 0.0) return m;
    const double t0 = r.decalage();
    const double tp = r.tempsDepassement();
    if (!(tp > t0)) return m;
    const double wn = kPi / (w * (tp - t0));
    const double phase = std::atan(w / zeta);

    const double p0 = r.positionInitiale();
    // Below this exponent the damped term, divided by w, is under 2^-59:
    // 1.0 - reste is 1.0 whatever the sine.
    const double negligeable = std::log(w) + kExposantNegligeable;
    m.courbe.assign(static_cast<std::size_t>(n), 0);
    m.courbe[0] = r.positionInitiale();
    for (int k = 1; k < n; ++k) {
        const double tau = r.temps(k) - t0;
        int& v = m.courbe[static_cast<std::size_t>(k)];
        if (tau < 0) {
            v = r.echantillon(kKorDynPosition, k);
            continue;
        }
        const double x = -zeta * wn * tau;
        const double reste = x < negligeable ? 0.0 : std::exp(x) * std::sin(wn * w * tau + phase) / w;
        if (!Point(p0 + std::trunc(delta * (1.0 - reste)), &v)) return KdxModele{};
    }
    m.amortissement = zeta;
    m.pulsation = wn;
    m.ecart = Ecart(r, m.courbe, degresParPoint);
    m.texte = KorDynTexte("%6.3f\n-------------------------------------------------\n"
                          "1 + 2*%5.2f/%5.1f p + p²/%5.1f²\nécart moyen de %4.1f°",
                          gain, zeta, 1000.0 * wn, 1000.0 * wn, m.ecart);
    m.reussi = true;
    return m;
}
