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

// The stretch at rest that ends the record: its first sample, the final
// value (the mean of its last third, which one reading's flicker hardly
// moves) and the readings' largest distance from it.
struct Repos {
    int debut = 0;
    long long finale = 0;
    long long ecartMax = 0;
};

// How far a reading at rest may waver either way: two of the sensor's steps,
// or a few points on a fine sensor.
long long Tolerance(int pas) {
    return std::max<long long>(static_cast<long long>(kKorDynReposPas) * pas, kKorDynReposPoints);
}

// Sums over the readings before each sample: the mean of any stretch, and
// how much its readings change from one to the next, at once.
class Sommes {
public:
    explicit Sommes(int n) : x_(I(n) + 1), d2_(I(n) + 1) {
        for (int k = 0; k < n; ++k) {
            x_[I(k) + 1] = x_[I(k)] + Position(k);
            const double d = k == 0 ? 0.0 : static_cast<double>(Position(k) - Position(k - 1));
            d2_[I(k) + 1] = d2_[I(k)] + d * d;
        }
    }
    double Moyenne(int a, int b) const { return static_cast<double>(x_[I(b)] - x_[I(a)]) / (b - a); }
    // How far the readings of [a, b) flicker about their level (a standard
    // deviation): a reading drawn anew each time differs from the one before
    // by √2 times that, an arm creeping a step now and then hardly at all.
    double Scintillement(int a, int b) const {
        return b - a < 2 ? 0.0 : std::sqrt((d2_[I(b)] - d2_[I(a) + 1]) / (2.0 * (b - a - 1)));
    }

private:
    static std::size_t I(int k) { return static_cast<std::size_t>(k); }
    std::vector<long long> x_;
    std::vector<double> d2_;
};

// The level of [a, n) stays put: the means of its three thirds agree, two
// by two, to half a step, or to three times what the readings' flicker
// lets two such means differ by. A creep moves the last third away from the
// first, a turn the middle one away from both.
bool NiveauStable(const Sommes& s, int a, int n, int pas) {
    const int b = a + (n - a) / 3, c = a + 2 * (n - a) / 3;
    if (b == a || c == b) return true;
    const double scintillement = s.Scintillement(a, n);
    const int debut[] = {a, b, c}, fin[] = {b, c, n};
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const double permis = 3.0 * scintillement * std::sqrt(1.0 / (fin[i] - debut[i]) + 1.0 / (fin[j] - debut[j]));
        const double ecart = std::fabs(s.Moyenne(debut[i], fin[i]) - s.Moyenne(debut[j], fin[j]));
        if (ecart > std::max(permis, pas / 2.0)) return false;
    }
    return true;
}

// At rest from the earliest sample from which, up to the end, the readings
// stay in a band twice the tolerance wide (a reading wavering by the
// tolerance either way stays in it) and their level stays put, both in
// the sensor's steps.
Repos ReposFinal() {
    const int pas = KorDynPasCapteur();
    const int n = KorDynG.echantillons();
    Repos repos;
    repos.debut = n;
    if (n == 0) return repos;
    const long long bande = 2 * Tolerance(pas);
    long long bas = Position(n - 1), haut = bas;
    int a = n - 1;
    for (; a > 0; --a) {
        const long long x = Position(a - 1);
        if (std::max(haut, x) - std::min(bas, x) > bande) break;
        bas = std::min(bas, x);
        haut = std::max(haut, x);
    }
    const Sommes s(n);
    while (!NiveauStable(s, a, n, pas)) ++a;
    repos.debut = a;
    // The last third of the rest: where the arm came to, to a fraction of a
    // step once a few readings are averaged.
    repos.finale = static_cast<long long>(std::floor(s.Moyenne(a + 2 * (n - a) / 3, n) + 0.5));
    for (int k = a; k < n; ++k) repos.ecartMax = std::max(repos.ecartMax, std::llabs(Position(k) - repos.finale));
    return repos;
}

bool Etablie(const Repos& repos) {
    const KorDynReponse& r = KorDynG;
    const int n = r.echantillons();
    if (n < 3) return false;
    // At rest before the step says nothing of the arm's answer to it.
    const long long arrivee = std::max<long long>(r.temps(repos.debut), r.decalage());
    return static_cast<long long>(r.temps(n - 1)) - arrivee >= kKorDynReposMinMs;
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
// is never narrower than the readings' wavering at rest, so the whole rest
// is within it.
int EchantillonReponse(long long finale, long long ecartMax) {
    const long long course = std::llabs(finale - KorDynG.positionInitiale());
    const long long bande20 = std::max(course, 20 * ecartMax);
    int k = KorDynG.echantillons() - 1;
    while (k >= 1 && Ecart20(k, finale) <= bande20) --k;
    return std::max(1, k + 1);
}

// The overshoot is the curve's farthest point beyond the final value over
// the whole record (its first sample at that value): a flat spot on the way
// up is no peak. The sample before the step is not looked at, and within 8
// points of the final value, or within the readings' wavering at rest,
// there is no overshoot.
int Pic(long long finale, long long seuil) {
    const KorDynReponse& r = KorDynG;
    const int n = r.echantillons();
    if (r.amplitudeEchelon() == 0 || n < 2) return 0;
    const long long sens = r.amplitudeEchelon() > 0 ? 1 : -1;
    int pic = 1;
    for (int j = 2; j < n; ++j) {
        if (sens * Position(j) > sens * Position(pic)) pic = j;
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

}  // namespace

int KorDynPasCapteur() {
    const KorDynReponse& r = KorDynG;
    // A power of two divides every difference when no difference has a bit
    // below it: the lowest bit set over all of them is the step.
    unsigned long long bits = 0;
    for (int i = 1; i < r.echantillons(); ++i)
        bits |= static_cast<unsigned long long>(std::llabs(Position(i) - Position(i - 1)));
    int pas = 1;
    while (pas < kKorDynPasCapteurMax && bits != 0 && (bits & static_cast<unsigned long long>(pas)) == 0) pas *= 2;
    return pas;
}

bool KorDynReponseEtablie() { return Etablie(ReposFinal()); }

KorDynMesureEchelon KorDynMesurerEchelon() {
    const KorDynReponse& r = KorDynG;
    KorDynMesureEchelon m;
    const Repos repos = ReposFinal();
    m.etablie = Etablie(repos);
    m.repos = repos.debut;
    // Unsettled, the position where the record ends, as recorded.
    m.finale = m.etablie ? repos.finale : r.positionFinale();
    m.ecart = m.finale - r.positionCible();
    if (!m.etablie) return m;
    const int periode = PeriodeUsuelle();
    const int reponse = EchantillonReponse(m.finale, repos.ecartMax);
    m.tempsReponse = r.temps(reponse);
    m.trouReponse = Trou(reponse - 1, periode);
    const long long seuil = std::max<long long>(8, repos.ecartMax);
    m.pic = Pic(m.finale, seuil);
    m.tempsDepassement = r.temps(m.pic);
    m.trouPic = TrouAuPic(m.pic, periode);
    const long long deplacement = m.finale - r.positionInitiale();
    if (m.pic != 0 && m.finale != 0 && deplacement != 0) {
        m.depassement = Position(m.pic) - m.finale;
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
