#include "bench/app/response_rest.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "bench/app/response_record.h"
#include "bench/link/board_table.h"

namespace {

// The largest step the response settings take.
constexpr long long kCibleMarge = 2LL * kKorPositionMax;

long long X(int i) { return KorDynG.echantillon(kKorDynPosition, i); }
// Seconds before the last sample: small numbers at the end, where the rest is.
double S(int i, int n) { return (KorDynG.temps(i) - static_cast<double>(KorDynG.temps(n - 1))) / 1000.0; }

bool Lisible(long long v) { return v >= kKorDynLectureMin && v <= kKorDynLectureMax; }

double Mediane(std::vector<double> v) {
    const std::size_t m = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(m), v.end());
    const double haut = v[m];
    if (v.size() % 2) return haut;
    return (*std::max_element(v.begin(), v.begin() + static_cast<long>(m)) + haut) / 2;
}

// The first sample of the last kKorDynReposMinMs, three samples at least.
int DebutFin(int n) {
    const long long fin = KorDynG.temps(n - 1);
    int s = n - 1;
    while (s > 0 && fin - KorDynG.temps(s - 1) <= kKorDynReposMinMs) --s;
    return std::min(s, n - 3);
}

// The end's level and how far its readings may stray from it.
struct Bande {
    double niveau = 0;
    double demi = 1;
    bool dedans(long long x) const { return std::fabs(static_cast<double>(x) - niveau) <= demi; }
};

Bande BandeDeFin(int debut, int n) {
    std::vector<double> x;
    for (int i = debut; i < n; ++i) x.push_back(static_cast<double>(X(i)));
    std::sort(x.begin(), x.end());
    auto decile = [&](int k) {
        return x[static_cast<std::size_t>(k * static_cast<double>(x.size() - 1) / 10 + 0.5)];
    };
    Bande b;
    // Halfway between the first and the ninth deciles: the middle of a
    // reading that flickers between two values too, where a median would
    // sit on one of them.
    b.niveau = (decile(1) + decile(9)) / 2;
    std::vector<double> ecarts;
    for (double v : x) ecarts.push_back(std::fabs(v - b.niveau));
    const double robuste = 3.0 * 1.4826 * Mediane(ecarts);
    std::sort(ecarts.begin(), ecarts.end());
    const double neufSurDix = ecarts[static_cast<std::size_t>(0.9 * static_cast<double>(ecarts.size() - 1) + 0.5)];
    b.demi = std::max({robuste, 2 * neufSurDix, 1.0});
    return b;
}

// Sums over the kept readings before each sample: of their time (s), of
// their distance to the end's level (y), and of their products, so that
// any stretch's line and means come at once.
class Sommes {
public:
    struct Ligne {
        double m = 0, s = 0, ss = 0, s3 = 0, s4 = 0, y = 0, sy = 0, ssy = 0, yy = 0;
        Ligne operator-(const Ligne& o) const {
            return {m - o.m, s - o.s, ss - o.ss, s3 - o.s3, s4 - o.s4, y - o.y, sy - o.sy, ssy - o.ssy, yy - o.yy};
        }
        // Their spread about their own mean, summed.
        double Dispersion() const { return m > 0 ? std::max(0.0, yy - y * y / m) : 0; }
    };
    Sommes(int n, const std::vector<char>& gardee, double niveau)
        : v_(static_cast<std::size_t>(n) + 1), saut_(static_cast<std::size_t>(n) + 1),
          carres_(static_cast<std::size_t>(n) + 1), premiere_(static_cast<std::size_t>(n) + 1, n) {
        int avant = -1;
        std::vector<double> change(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            Ligne l = v_[I(i)];
            if (gardee[I(i)]) {
                const double s = S(i, n), y = static_cast<double>(X(i)) - niveau;
                l = {l.m + 1, l.s + s, l.ss + s * s, l.s3 + s * s * s, l.s4 + s * s * s * s,
                     l.y + y, l.sy + s * y, l.ssy + s * s * y, l.yy + y * y};
                if (avant >= 0) change[I(i)] = std::fabs(static_cast<double>(X(i) - X(avant)));
                avant = i;
            }
            v_[I(i) + 1] = l;
            carres_[I(i) + 1] = carres_[I(i)] + change[I(i)] * change[I(i)];
        }
        for (int i = n - 1; i >= 0; --i) {
            saut_[I(i)] = std::max(saut_[I(i) + 1], change[I(i)]);
            premiere_[I(i)] = gardee[I(i)] ? i : premiere_[I(i) + 1];
        }
    }
    Ligne entre(int a, int b) const { return v_[I(b)] - v_[I(a)]; }
    // How far the kept readings of [a, n) waver either way: half the largest
    // change from one of them to the next, which a slow drift too small to
    // tell from the noise hardly adds to.
    double bruit(int a) const {
        const int premiere = premiere_[I(a)];
        return premiere + 1 < static_cast<int>(saut_.size()) ? saut_[I(premiere) + 1] / 2 : 0;
    }
    // The noise's variance as the changes from one kept reading of [a, n)
    // to the next show it (half their mean square), which a smooth trend
    // hardly adds to.
    double varianceDesChangements(int a, double m) const {
        const int premiere = premiere_[I(a)];
        if (m < 2 || premiere + 1 >= static_cast<int>(carres_.size())) return 0;
        return (carres_.back() - carres_[I(premiere) + 1]) / (2 * (m - 1));
    }

private:
    static std::size_t I(int k) { return static_cast<std::size_t>(k); }
    std::vector<Ligne> v_;
    std::vector<double> saut_;   // the largest change between successive kept readings from each on
    std::vector<double> carres_; // the squares of those changes, summed up to each
    std::vector<int> premiere_;  // the first kept reading from each on
};

// A parabola fitted to a stretch's readings, y = c0 + c1 u + c2 u² with u
// the time from the stretch's mean time: its bend and its standard error,
// and the readings' variance about it.
struct Parabole {
    bool ajustee = false;
    double courbure = 0, ecartCourbure = 0, variance = 0;
};

Parabole Ajuster(const Sommes::Ligne& l) {
    Parabole p;
    const double m = l.m, mu = l.s / m;
    if (m < 5) return p;
    // Moments about the mean time.
    const double u2 = l.ss - mu * l.s;
    const double u3 = l.s3 - 3 * mu * l.ss + 3 * mu * mu * l.s - mu * mu * mu * m;
    const double u4 =
        l.s4 - 4 * mu * l.s3 + 6 * mu * mu * l.ss - 4 * mu * mu * mu * l.s + mu * mu * mu * mu * m;
    const double y0 = l.y, y1 = l.sy - mu * l.y, y2 = l.ssy - 2 * mu * l.sy + mu * mu * l.y;
    const double det = m * (u2 * u4 - u3 * u3) - u2 * u2 * u2;
    if (!(det > 0)) return p;
    const double c0 = (y0 * (u2 * u4 - u3 * u3) + u2 * (y1 * u3 - u2 * y2)) / det;
    const double c1 = (m * (y1 * u4 - u3 * y2) + u2 * (u3 * y0 - u2 * y1)) / det;
    p.courbure = (m * (u2 * y2 - u3 * y1) - u2 * u2 * y0) / det;
    p.variance = std::max(0.0, l.yy - (c0 * y0 + c1 * y1 + p.courbure * y2)) / (m - 3);
    p.ecartCourbure = std::sqrt(p.variance * (m * u2) / det);
    p.ajustee = true;
    return p;
}

// The variance that a trend fitted to readings inherits from their noise,
// from their spread about the fitted curve (`residus`) and half the mean
// square of their changes from one to the next (`changements`), which is
// the noise's variance times 1 − ρ for a correlation ρ of successive
// readings. A trend in whole steps of the sensor leaves a spread that the
// changes do not show: the smaller counts. A noise that swings back from
// one reading to the next (ρ < 0) cancels in a trend, by (1 + ρ) / (1 − ρ),
// but no more than to a quarter: over an even count of readings, a swing
// leaves a slope of its own.
double VarianceDeTendance(double residus, double changements) {
    if (changements <= residus || !(residus > 0)) return changements;
    const double rho = std::max(-0.6, 1 - changements / residus);
    return residus * (1 + rho) / (1 - rho);
}

// Whether the kept readings of [a, n), `duree` s long, show a trend their
// noise does not explain: moving them by more than `plancher` points,
// kKorDynDeriveEcarts standard errors away from none:
// - the slope of a line fitted to them, or the bend of a parabola, the
//   noise being their spread about the parabola (a line leaves a turn, or
//   an arm slowing down, in its residuals), as VarianceDeTendance takes it;
// - or the means of the tail's three thirds, two of them apart, the noise
//   being the readings' spread about their own third's mean: an arm moving
//   in whole steps of its sensor, which no smooth curve fits.
bool Derive(const Sommes& sommes, int a, int n, double duree, double plancher) {
    constexpr double z = kKorDynDeriveEcarts;
    const Sommes::Ligne l = sommes.entre(a, n);
    const double m = l.m;
    if (m < 3) return true;  // too few to tell
    const double su = l.ss - l.s * l.s / m, suy = l.sy - l.s * l.y / m;
    if (!(su > 0)) return true;
    const double pente = suy / su;
    const Parabole parabole = Ajuster(l);
    const double residus =
        parabole.ajustee ? parabole.variance : std::max(0.0, l.Dispersion() - pente * suy) / (m - 2);
    const double variance = VarianceDeTendance(residus, sommes.varianceDesChangements(a, m));
    if (std::fabs(pente) * duree > plancher && std::fabs(pente) > z * std::sqrt(variance / su))
        return true;
    const double ecartCourbure = residus > 0 ? parabole.ecartCourbure * std::sqrt(variance / residus) : 0;
    if (parabole.ajustee && std::fabs(parabole.courbure) * duree * duree / 8 > plancher &&
        std::fabs(parabole.courbure) > z * ecartCourbure)
        return true;

    const int bornes[] = {a, a + (n - a) / 3, a + 2 * (n - a) / 3, n};
    Sommes::Ligne tiers[3];
    double dispersion = 0;
    for (int k = 0; k < 3; ++k) {
        tiers[k] = sommes.entre(bornes[k], bornes[k + 1]);
        if (tiers[k].m < 2) return false;
        dispersion += tiers[k].Dispersion();
    }
    // The last third against the first (a creep), the middle one against
    // the other two (a turn).
    const double dansLesTiers = dispersion / (m - 3);
    const double moyennes[] = {tiers[0].y / tiers[0].m, tiers[1].y / tiers[1].m, tiers[2].y / tiers[2].m};
    const double fluage = moyennes[2] - moyennes[0];
    const double virage = moyennes[1] - (moyennes[0] + moyennes[2]) / 2;
    const double ecartFluage = std::sqrt(dansLesTiers * (1 / tiers[0].m + 1 / tiers[2].m));
    const double ecartVirage =
        std::sqrt(dansLesTiers * (1 / tiers[1].m + (1 / tiers[0].m + 1 / tiers[2].m) / 4));
    return (std::fabs(fluage) > plancher && std::fabs(fluage) > z * ecartFluage) ||
           (std::fabs(virage) > plancher && std::fabs(virage) > z * ecartVirage);
}

// The first position out of any sensor's reach: the initial one, the
// target, or a sample's.
bool Absurde(KorDynRepos& r, int n) {
    auto hors = [&](long long v, int ou) {
        r.etat = KorDynEtat::kEndommage;
        r.ouAbsurde = ou;
        r.absurde = v;
        return true;
    };
    const KorDynReponse& d = KorDynG;
    if (!Lisible(d.positionInitiale())) return hors(d.positionInitiale(), -1);
    const long long cible = d.positionCible();
    if (cible < kKorDynLectureMin - kCibleMarge || cible > kKorDynLectureMax + kCibleMarge)
        return hors(cible, -2);
    for (int i = 0; i < n; ++i) {
        if (!Lisible(X(i))) return hors(X(i), i);
    }
    return false;
}

}  // namespace

bool KorDynRepos::isolee(int i) const { return std::binary_search(isolees.begin(), isolees.end(), i); }

KorDynRepos KorDynLireRepos() {
    const KorDynReponse& d = KorDynG;
    const int n = d.echantillons();
    KorDynRepos r;
    r.debut = n;
    if (Absurde(r, n) || n < 3) return r;

    const int fin = DebutFin(n);
    const Bande b = BandeDeFin(fin, n);
    std::vector<char> dedans(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) dedans[static_cast<std::size_t>(i)] = b.dedans(X(i));
    auto seule = [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        return i >= 1 && i + 1 < n && !dedans[k] && dedans[k - 1] && dedans[k + 1];
    };
    // The longest tail within the band; the last reading has no neighbour
    // after it to show it a glitch.
    int a = n;
    while (a > 0 && (dedans[static_cast<std::size_t>(a - 1)] || seule(a - 1))) --a;

    const Sommes sommes(n, dedans, b.niveau);
    const long long bout = d.temps(n - 1);
    // At rest before the step says nothing of the arm's answer to it.
    auto assez = [&](int debut) {
        return bout - std::max<long long>(d.temps(debut), d.decalage()) >= kKorDynReposMinMs;
    };
    // The shortest tail that lasts long enough must show no trend, and the
    // rest reaches back as far as every tail up to it shows none.
    int court = n - 1;
    while (court >= a && !assez(court)) --court;
    const double bande = std::fabs(b.niveau - static_cast<double>(d.positionInitiale())) / 20;
    const double plancher = std::max(kKorDynDeriveMinPoints, bande / kKorDynDeriveBande);
    auto derive = [&](int debut) {
        return Derive(sommes, debut, n, (bout - d.temps(debut)) / 1000.0, plancher);
    };
    if (court < a || derive(court)) return r;
    while (court > a && !derive(court - 1)) --court;
    a = court;

    r.debut = a;
    // The level where the record ends: the mean of the rest's last third,
    // which a drift too slow to tell from the noise moves least.
    const Sommes::Ligne l = sommes.entre(a + 2 * (n - a) / 3, n);
    r.niveau = b.niveau + l.y / l.m;
    r.bruit = sommes.bruit(a);
    for (int i = a; i < n; ++i) {
        if (!dedans[static_cast<std::size_t>(i)]) r.isolees.push_back(i);
    }
    r.deplacement = r.niveau - static_cast<double>(d.positionInitiale());
    const double course = std::fabs(r.deplacement);
    // The first reading and the level may each be off by the noise.
    if (course <= 2 * r.bruit) r.etat = KorDynEtat::kImmobile;
    else if (40 * r.bruit > course) r.etat = KorDynEtat::kBruite;  // more than half of |move| / 20
    else r.etat = KorDynEtat::kRepos;
    return r;
}
