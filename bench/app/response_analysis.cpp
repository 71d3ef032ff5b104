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

// An amount of points as the record's units show it.
std::string Quantite(double points) {
    const KorDynReponse& r = KorDynG;
    if (r.unitesPhysiques()) return KorDynTexte("%.1f°", points * KorPasEnDegres(r.axe(), 1));
    return KorDynTexte("%.0f pts", points);
}

std::string LigneEcart(long long ecart) {
    const KorDynReponse& r = KorDynG;
    if (r.unitesPhysiques())
        return KorDynTexte("\n\nEcart de position : %5.1f°", KorPasEnDegres(r.axe(), Borne32(ecart)));
    return KorDynTexte("\n\nEcart de position : %4d pts ", Borne32(ecart));
}

// Why there are no figures, for the states that have none.
std::string Motif(const KorDynRepos& repos) {
    switch (repos.etat) {
        case KorDynEtat::kEndommage: {
            const std::string ou = repos.ouAbsurde == -1 ? KorDynTexte("la position initiale")
                                   : repos.ouAbsurde == -2
                                       ? KorDynTexte("la position visée")
                                       : KorDynTexte("la position à %d ms", KorDynG.temps(repos.ouAbsurde));
            return KorDynTexte("Enregistrement endommagé : %s (%lld pts) est hors de portée de tout capteur. "
                               "Aucune analyse n'est possible.",
                               KorDynUtf8(ou).c_str(), repos.absurde);
        }
        case KorDynEtat::kEnMouvement:
            return KorDynTexte("%s", KorDynDureeFixeeG ? kKorDynNonEtablieTp : kKorDynNonEtablie);
        case KorDynEtat::kImmobile:
            return KorDynTexte("Aucun déplacement mesurable (%s, bruit ±%s) : ni dépassement ni temps de réponse.",
                               KorDynUtf8(Quantite(std::fabs(repos.deplacement))).c_str(),
                               KorDynUtf8(Quantite(repos.bruit)).c_str());
        case KorDynEtat::kBruite:
            return KorDynTexte("Trop de bruit (±%s) pour la bande des 5 %% (±%s) : ni dépassement ni temps de réponse.",
                               KorDynUtf8(Quantite(repos.bruit)).c_str(),
                               KorDynUtf8(Quantite(std::fabs(repos.deplacement) / 20)).c_str());
        case KorDynEtat::kRepos: break;
    }
    return {};
}

// The 5 % response: the first sample from which the position stays within
// the band up to the end, edges within (sample 1 at the earliest); a glitch
// of the rest is no way out of it. The band is never narrower than the
// rest's readings' distance to the final value, so the whole rest is
// within it and the response is a sample of the record.
int EchantillonReponse(long long finale, const KorDynRepos& repos) {
    const int n = KorDynG.echantillons();
    long long bande20 = std::llabs(finale - KorDynG.positionInitiale());
    for (int k = repos.debut; k < n; ++k) {
        if (!repos.isolee(k)) bande20 = std::max(bande20, Ecart20(k, finale));
    }
    int k = n - 1;
    while (k >= 1 && (Ecart20(k, finale) <= bande20 || repos.isolee(k))) --k;
    return std::max(1, k + 1);
}

// The overshoot is the curve's farthest point beyond the final value over
// the whole record (its first sample at that value): a flat spot on the way
// up is no peak. The sample before the step and the rest's glitches are not
// looked at, and within 8 points of the final value, or within the
// readings' wavering at rest, there is no overshoot.
int Pic(long long finale, long long seuil, const KorDynRepos& repos) {
    const KorDynReponse& r = KorDynG;
    const int n = r.echantillons();
    if (r.amplitudeEchelon() == 0 || n < 2) return 0;
    const long long sens = r.amplitudeEchelon() > 0 ? 1 : -1;
    int pic = 1;
    for (int j = 2; j < n; ++j) {
        if (!repos.isolee(j) && sens * Position(j) > sens * Position(pic)) pic = j;
    }
    return sens * (Position(pic) - finale) <= seuil ? 0 : pic;
}

// The record's usual time between two samples: the median step, which a
// few gaps do not move.
int PeriodeUsuelle() {
    const int n = KorDynG.echantillons();
    std::vector<int> pas;
    for (int i = 1; i < n; ++i) pas.push_back(KorDynG.temps(i) - KorDynG.temps(i - 1));
    if (pas.empty()) return 0;
    auto milieu = pas.begin() + static_cast<long>(pas.size() / 2);
    std::nth_element(pas.begin(), milieu, pas.end());
    return *milieu;
}

// The gap between samples a and a + 1, when it is one.
KorDynTrou Trou(int a, int periode) {
    const int n = KorDynG.echantillons();
    if (a < 0 || a + 1 >= n) return {};
    const long long debut = KorDynG.temps(a), fin = KorDynG.temps(a + 1);
    if (fin - debut <= static_cast<long long>(kKorDynTrouPeriodes) * std::max(periode, 1)) return {};
    return {static_cast<int>(debut), static_cast<int>(fin)};
}

KorDynTrou PlusLong(KorDynTrou a, KorDynTrou b) {
    return static_cast<long long>(b.fin) - b.debut > static_cast<long long>(a.fin) - a.debut ? b : a;
}

// Where the peak may have been missed: a gap beside the peak's sample (the
// longer one when both sides are).
KorDynTrou TrouAuPic(int pic, int periode) {
    if (pic == 0) return {};
    return PlusLong(Trou(pic - 1, periode), Trou(pic, periode));
}

// The figures' text: a figure read over missing samples is marked
// approximate, and the gap told on a line of its own.
std::string TexteFigures(const KorDynMesureEchelon& m) {
    const KorDynReponse& r = KorDynG;
    const bool trouPic = m.trouPic.present(), trouReponse = m.trouReponse.present();
    std::string t = KorDynTexte(trouPic ? "1er dépassement   : ~%.1f %% à ~%d ms" : "1er dépassement   : %5.1f %% à %d ms",
                                m.pourcent, m.tempsDepassement);
    t += r.unitesPhysiques() ? KorDynTexte("\nEcart de position : %5.1f°", KorPasEnDegres(r.axe(), Borne32(m.ecart)))
                             : KorDynTexte("\nEcart de position : %4d pts ", Borne32(m.ecart));
    t += KorDynTexte(trouReponse ? "\n\nTemps de réponse à 5%% : ~%d ms." : "\n\nTemps de réponse à 5%% : %d ms.",
                     m.tempsReponse);
    if (trouPic)
        t += KorDynTexte("\nÉchantillons manquants entre %d et %d ms : 1er dépassement approché.", m.trouPic.debut,
                         m.trouPic.fin);
    if (trouReponse)
        t += KorDynTexte("\nÉchantillons manquants entre %d et %d ms : temps de réponse approché.",
                         m.trouReponse.debut, m.trouReponse.fin);
    return t;
}

KorDynMesureEchelon Mesurer(const KorDynRepos& repos) {
    const KorDynReponse& r = KorDynG;
    KorDynMesureEchelon m;
    m.etat = repos.etat;
    m.etablie = repos.auRepos();
    m.repos = repos.debut;
    m.bruit = repos.bruit;
    // Not at rest, the position where the record ends, as recorded.
    m.finale = m.etablie ? static_cast<long long>(std::floor(repos.niveau + 0.5)) : r.positionFinale();
    m.ecart = m.finale - r.positionCible();
    if (m.etat != KorDynEtat::kRepos) return m;
    const int periode = PeriodeUsuelle();
    const int reponse = EchantillonReponse(m.finale, repos);
    m.tempsReponse = r.temps(reponse);
    m.trouReponse = Trou(reponse - 1, periode);
    const long long seuil = std::max<long long>(8, static_cast<long long>(std::ceil(repos.bruit)));
    m.pic = Pic(m.finale, seuil, repos);
    m.tempsDepassement = r.temps(m.pic);
    m.trouPic = TrouAuPic(m.pic, periode);
    const long long deplacement = m.finale - r.positionInitiale();
    if (m.pic != 0 && m.finale != 0 && deplacement != 0) {
        m.depassement = Position(m.pic) - m.finale;
        m.pourcent = static_cast<double>(m.depassement) * 100.0 / static_cast<double>(deplacement);
    }
    return m;
}

}  // namespace

bool KorDynDureeFixeeG = false;

KorDynMesureEchelon KorDynMesurerEchelon() { return Mesurer(KorDynLireRepos()); }

bool KorDynReponseEtablie() { return KorDynLireRepos().auRepos(); }

std::string KorDynSansValeurFinale() {
    const KorDynRepos repos = KorDynLireRepos();
    return repos.etat == KorDynEtat::kBruite ? std::string() : Motif(repos);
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
    const KorDynRepos repos = KorDynLireRepos();
    const KorDynMesureEchelon m = Mesurer(repos);
    if (m.etat != KorDynEtat::kRepos) {
        // No figures: nothing went beyond the final value, nothing reached
        // it; what the record can give is said, and why.
        r.setDepassement(0);
        r.setTempsDepassement(0);
        r.setAnalyse(Motif(repos) + (m.etat == KorDynEtat::kEndommage ? std::string() : LigneEcart(m.ecart)));
        return;
    }
    r.setTempsDepassement(m.tempsDepassement);
    if (m.pic != 0 && m.finale != 0 && m.finale != r.positionInitiale()) r.setDepassement(Borne32(m.depassement));
    r.setAnalyse(TexteFigures(m));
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
