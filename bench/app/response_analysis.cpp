#include "bench/app/response_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "bench/app/response_record.h"
#include "bench/app/response_texts.h"
#include "bench/link/units.h"
#include "bench/rte/numeric.h"

namespace {

// Values of a file read as it came stay within the record's 32 bits.
int Borne32(long long v) {
    constexpr long long lo = std::numeric_limits<std::int32_t>::min();
    constexpr long long hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(std::clamp(v, lo, hi));
}

long long Position(int i) { return KorDynG.echantillon(kKorDynPosition, i); }

// Twenty times a sample's gap to the final value: set against the move, it
// compares with the 5 % band exactly, not cut to whole points.
long long Ecart20(int i, long long finale) { return 20 * std::llabs(Position(i) - finale); }

// The move, from the initial position to the final one.
long long Course() {
    return std::llabs(static_cast<long long>(KorDynG.positionFinale()) - KorDynG.positionInitiale());
}

// The first sample of the stretch at rest that ends the record (n when the
// last sample is off the final value).
int DebutRepos(long long finale) {
    int q = KorDynG.echantillons();
    while (q >= 1 && std::llabs(Position(q - 1) - finale) <= kKorDynReposPoints) --q;
    return q;
}

std::string TexteNonEtablie(long long ecart) {
    const KorDynReponse& r = KorDynG;
    if (r.unitesPhysiques())
        return KorDynTexte("%s\n\nEcart de position : %5.1f°", kKorDynNonEtablie,
                           KorPasEnDegres(r.axe(), Borne32(ecart)));
    return KorDynTexte("%s\n\nEcart de position : %4d pts ", kKorDynNonEtablie, Borne32(ecart));
}

// The 5 % response: the first sample from which the position stays within
// the band up to the end, edges within (sample 1 at the earliest). The band
// is never narrower than the rest tolerance, so a settled record's last
// sample is always within it.
int EchantillonReponse(long long finale) {
    const long long bande20 = std::max(Course(), 20LL * kKorDynReposPoints);
    int k = KorDynG.echantillons() - 1;
    while (k >= 1 && Ecart20(k, finale) <= bande20) --k;
    return std::max(1, k + 1);
}

// The overshoot is the curve's farthest point beyond the final value over
// the whole record (its first sample at that value): a flat spot on the way
// up is no peak. The sample before the step is not looked at, and within 8
// points of the final value there is no overshoot.
int Pic(long long finale) {
    const KorDynReponse& r = KorDynG;
    const int n = r.echantillons();
    if (r.amplitudeEchelon() == 0 || n < 2) return 0;
    const long long sens = r.amplitudeEchelon() > 0 ? 1 : -1;
    int pic = 1;
    for (int j = 2; j < n; ++j) {
        if (sens * Position(j) > sens * Position(pic)) pic = j;
    }
    return sens * (Position(pic) - finale) <= 8 ? 0 : pic;
}

}  // namespace

bool KorDynReponseEtablie() {
    const KorDynReponse& r = KorDynG;
    const int n = r.echantillons();
    if (n < 3) return false;
    const int q = DebutRepos(r.positionFinale());
    if (q >= n) return false;
    // At rest before the step says nothing of the arm's answer to it.
    const long long pas = r.decalage();
    const long long arrivee = std::max<long long>(r.temps(q), pas);
    const long long repos = static_cast<long long>(r.temps(n - 1)) - arrivee;
    return repos >= kKorDynReposMinMs;
}

KorDynMesureEchelon KorDynMesurerEchelon() {
    const KorDynReponse& r = KorDynG;
    KorDynMesureEchelon m;
    const long long finale = r.positionFinale();
    m.ecart = finale - r.positionCible();
    m.etablie = KorDynReponseEtablie();
    if (!m.etablie) return m;
    m.tempsReponse = r.temps(EchantillonReponse(finale));
    m.pic = Pic(finale);
    m.tempsDepassement = r.temps(m.pic);
    const long long deplacement = r.deplacement();
    if (m.pic != 0 && finale != 0 && deplacement != 0) {
        m.depassement = Position(m.pic) - r.positionInitiale() - deplacement;
        m.pourcent = static_cast<double>(m.depassement) * 100.0 / static_cast<double>(deplacement);
    }
    return m;
}

int KorDynVitesseAxe(int i) {
    if (i <= 0) return 0;
    const double dt = KorDynG.temps(i) / 1000.0 - KorDynG.temps(i - 1) / 1000.0;
    if (dt == 0.0) return 0;
    const double v = static_cast<double>(Position(i) - Position(i - 1)) / dt;
    return Borne32(RoundRealToNearestInteger(v));
}

void KorDynCalculerVitesses() {
    const int n = KorDynG.echantillons();
    for (int i = 0; i < n; ++i) KorDynG.setEchantillon(kKorDynVitesseAxe, i, KorDynVitesseAxe(i));
    // In place: the two samples before i are already smoothed.
    for (int i = 2; i <= n - 3; ++i) {
        const long long somme = static_cast<long long>(KorDynG.echantillon(kKorDynVitesseAxe, i - 2)) +
                                KorDynG.echantillon(kKorDynVitesseAxe, i - 1) +
                                KorDynG.echantillon(kKorDynVitesseAxe, i + 1) +
                                KorDynG.echantillon(kKorDynVitesseAxe, i + 2);
        KorDynG.setEchantillon(kKorDynVitesseAxe, i, static_cast<int>(somme / 4));
    }
}

double KorDynFacteurEchelle(const std::vector<int>& samples) {
    double lo = 1000000, hi = -1000000;
    for (int v : samples) {
        lo = std::min(lo, static_cast<double>(v));
        hi = std::max(hi, static_cast<double>(v));
    }
    // A bound of 0 asks nothing of the factor.
    const double inf = std::numeric_limits<double>::infinity();
    const double a = hi == 0 ? inf : std::fabs(230.0 / hi);
    const double b = lo == 0 ? inf : std::fabs(230.0 / lo);
    const double f = std::min(a, b);
    return std::isfinite(f) ? f : 1.0;
}

void KorDynAnalyserEchelon() {
    KorDynReponse& r = KorDynG;
    const KorDynMesureEchelon m = KorDynMesurerEchelon();
    if (!m.etablie) {
        // No final value: nothing went beyond it, nothing reached it.
        r.setDepassement(0);
        r.setTempsDepassement(0);
        r.setAnalyse(TexteNonEtablie(m.ecart));
        return;
    }
    r.setTempsDepassement(m.tempsDepassement);
    if (m.pic != 0 && r.positionFinale() != 0 && r.deplacement() != 0) r.setDepassement(Borne32(m.depassement));
    if (r.unitesPhysiques()) {
        r.setAnalyse(KorDynTexte("1er dépassement   : %5.1f %% à %d ms\nEcart de position : %5.1f°\n\n"
                                 "Temps de réponse à 5%% : %d ms.",
                                 m.pourcent, m.tempsDepassement, KorPasEnDegres(r.axe(), Borne32(m.ecart)),
                                 m.tempsReponse));
    } else {
        r.setAnalyse(KorDynTexte("1er dépassement   : %5.1f %% à %d ms\nEcart de position : %4d pts \n\n"
                                 "Temps de réponse à 5%% : %d ms.",
                                 m.pourcent, m.tempsDepassement, Borne32(m.ecart), m.tempsReponse));
    }
}

void KorDynAnalyserTrapeze() {
    KorDynReponse& r = KorDynG;
    const int n = r.echantillons();
    // The end of the planned motion from the first sample; the start offset
    // is not counted.
    const double limite = r.tempsAcceleration() + r.tempsAccelCroisiere() - r.temps(0);
    long long plusGrande = 0;
    int indice = 0;
    for (int i = 0; i < n && r.temps(i) <= limite; ++i) {
        const long long e = std::llabs(static_cast<long long>(r.echantillon(kKorDynConsigne, i)) - Position(i));
        if (e > plusGrande) {
            plusGrande = e;
            indice = i;
        }
    }
    if (r.unitesPhysiques()) {
        r.setAnalyse(KorDynTexte("\n Erreur dynamique maximum :\n%5.1f° au temps %d ms.",
                                 KorPasEnDegres(r.axe(), Borne32(plusGrande)), r.temps(indice)));
    } else {
        r.setAnalyse(KorDynTexte("\n Erreur dynamique maximum : \n%4d pts au temps %d ms.", Borne32(plusGrande),
                                 r.temps(indice)));
    }
}

void KorDynTexteSinus() {
    KorDynReponse& r = KorDynG;
    if (r.unitesPhysiques()) {
        r.setAnalyse(KorDynTexte("Commande Sinusoïdale :\nPosition médiane : %5.1f°\nAmplitude : %5.1f°\n"
                                 "Période : %d ms.",
                                 KorPosEnDegres(r.axe(), r.sinusCentre()), KorPasEnDegres(r.axe(), r.sinusAmplitude()),
                                 r.sinusPeriode()));
    } else {
        r.setAnalyse(KorDynTexte("Commande Sinusoïdale :\nPosition médiane : %d°\nAmplitude : %d°\nPériode : %d ms.",
                                 r.sinusCentre(), r.sinusAmplitude(), r.sinusPeriode()));
    }
}
