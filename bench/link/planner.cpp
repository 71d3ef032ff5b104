/*
 * Splits a move of the closed-loop boards into four phases with common durations, turns each phase
 * into a ramp in board units and sends it. Displacements are counted from ProchainDepartG, the
 * planned position, which KorRampe advances even when nothing is sent. KorCalculerTrapeze builds
 * the profile and blends in the braking left by an earlier pass-through move, then
 * KorTransmettrePas bounds and sends it. That braking sits in g_freinage and counts while
 * FreinagePrevuG is 1; computing a profile uses it up, so its displacement has to be read
 * beforehand.
 */
#include "bench/link/planner.h"

#include <cmath>
#include <cstdint>

#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/gen_arithmetic.h"
#include "bench/link/order_layer.h"
#include "bench/rte/clock.h"

namespace {

// The arrays here hold 9 elements indexed by board from 1, so this must not exceed 8.
constexpr int kCartes = KorConfCartes::kCartesMax;
constexpr double kAccelMaxCarte = 32760;
// This is 2 to the power 20, so a bounded speed fits, sign included, in the three low bytes of its
// table column. The RS-232 link relies on that when it leaves out row 4 for boards that are not
// generation 1.
constexpr double kVitesseMaxCarte = 1048576;
constexpr double kDureeMinimaleFin = 0.015;

// The braking phase a pass-through move left pending.
struct Freinage {
    double duree = 0;
    double accel[9] = {};
    double vitesse[9] = {};
} g_freinage;

int g_copieBloquee[9] = {};

bool AxeAsservi(int n) { return KorCartePresente(n) && KorG.carte(n).asservi() != 0; }

// floor(x + 0.5) within a board's limit, which a value beyond it takes.
std::int32_t VersCarte(double x, double limite) {
    if (x > limite) return static_cast<std::int32_t>(limite);
    if (x < -limite) return static_cast<std::int32_t>(-limite);
    return static_cast<std::int32_t>(std::floor(x + 0.5));
}

double Borne(double v, double limite) {
    if (std::fabs(v) > limite) return v < 0 ? -limite : limite;
    return v;
}

// Corrects the caller's array in place, so displacements must be computed after this call.
void BornerCibles(int targets[9]) {
    for (int n = 1; n <= kCartes; ++n) {
        if (!AxeAsservi(n) || KorG.carte(n).buteesActives() == 0) continue;
        KorCarteLue c = KorG.carte(n);
        if (targets[n] > c.buteeHaute()) targets[n] = c.buteeHaute();
        else if (targets[n] < c.buteeBasse()) targets[n] = c.buteeBasse();
    }
}

double SommeDurees(const KorProfil& p) { return p.durees[1] + p.durees[2] + p.durees[3] + p.durees[4]; }

}  // namespace

int KorArrondir(double value) { return GenArrondir(value); }

// Same sum as in KorRampe, but in seconds: speed changes once a period, hence the extra period
// beside tb. With tb = 0.1, a speed of 1000 and an acceleration of -10000, it is -51.1 + 100,
// about 49 points.
int KorDeplacementFreinage(int board) {
    if (FreinagePrevuG != 1 || board < 1 || board > kCartes) return 0;
    const double tb = g_freinage.duree;
    return KorArrondir(((kSecondesParPeriode + tb) * tb * g_freinage.accel[board]) / 2 +
                       tb * g_freinage.vitesse[board]);
}

void KorRampe(double duration, const double accelerations[9], const double speeds[9]) {
    std::int32_t a[9] = {};
    std::int32_t v[9] = {};
    for (int n = 1; n <= kCartes; ++n) {
        if (!AxeAsservi(n)) continue;
        a[n] = VersCarte(accelerations[n] * kAccelEnUnitesCarte, kAccelMaxCarte);
        v[n] = VersCarte(speeds[n] * kVitesseEnUnitesCarte, kVitesseMaxCarte);
    }
    // The board counts a ramp's periods on 16 bits: a longer or negative
    // duration is clamped, and the plan follows what the board will run.
    double periodes = std::floor(duration * kPeriodesParSeconde + 0.5);
    // Written as a negation so that a NaN duration also becomes 0 instead of reaching the integer
    // conversion.
    if (!(periodes >= 0)) periodes = 0;
    if (periodes > 65535) periodes = 65535;
    const std::int64_t nb = static_cast<std::int64_t>(periodes);

    const double fin = duration < kDureeMinimaleFin ? kDureeMinimaleFin : duration;
    const double maintenant = Timer();
    // A ramp sent while earlier ones still run is added after them; otherwise the end is counted
    // from now.
    if (maintenant < InstantFinMouvementG) InstantFinMouvementG += fin;
    else InstantFinMouvementG = maintenant + fin;

    KorTableRampes table = {};
    for (int n = 1; n <= kCartes; ++n) {
        if (!KorCartePresente(n)) continue;
        // Uses the rounded board values, so the plan includes their rounding. For 12 periods at a
        // = 81 from rest, 13 * 12 * 81 / 2 = 6318, and 6318 / 4096 = 1.54 advances the plan by 2
        // points. The 64-bit nb matters: 65536 * 65535 would overflow 32 bits.
        const double pas = ((nb + 1) * nb * static_cast<double>(a[n]) / 2 + nb * static_cast<double>(v[n])) / 4096;
        ProchainDepartG[n] += static_cast<int>(std::floor(pas + 0.5));
        // Shifting the unsigned form gives the two's complement bytes of a negative speed, high
        // byte first: -2 is sent as 255, 255, 255, 254.
        const std::uint32_t vu = static_cast<std::uint32_t>(v[n]);
        table[0][n] = static_cast<std::uint8_t>(nb >> 8);
        table[1][n] = static_cast<std::uint8_t>(nb);
        table[2][n] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(a[n]) >> 8);
        table[3][n] = static_cast<std::uint8_t>(a[n]);
        table[4][n] = static_cast<std::uint8_t>(vu >> 24);
        table[5][n] = static_cast<std::uint8_t>(vu >> 16);
        table[6][n] = static_cast<std::uint8_t>(vu >> 8);
        table[7][n] = static_cast<std::uint8_t>(vu);
    }
    if (LancerMouvementG == 1) KorEnvoieRampes(table);
}

// Finds the shortest common timing that the slowest axis can hold, then scales every axis to it so
// that they start and stop together. Times are in board periods until the durations are filled in.
// A percentage outside 1 to 100 raises error 200 and is computed as 0, where the 0.1 substitutes
// below prevent a division by zero.
void KorCalculerTrapeze(const int displacements[9], double percent, KorProfil& profile,
                        double* totalDuration) {
    double grandD[9] = {}, d[9] = {}, vm[9] = {}, am[9] = {};
    bool unAxe = false;
    for (int n = 1; n <= kCartes; ++n) unAxe = unAxe || AxeAsservi(n);
    if (unAxe && (percent < 1 || percent > 100)) {
        percent = 0;
        KorPoserErreur(200);
    }
    for (int n = 1; n <= kCartes; ++n) {
        if (!AxeAsservi(n)) continue;
        KorCarteLue c = KorG.carte(n);
        grandD[n] = displacements[n] * 4096.0;
        d[n] = std::fabs(grandD[n]);
        vm[n] = c.vitesseMax() * percent * 0.01 * kVitesseEnUnitesCarte;
        am[n] = c.accelMax() * percent * 0.01 * kAccelEnUnitesCarte;
    }

    double t1 = 0, q = 0;
    profile.axeLimiteVitesse = 0;
    profile.axeLimiteAccel = 0;
    for (int n = 1; n <= kCartes; ++n) {
        if (d[n] <= 0) continue;
        // Peak speed of a move that accelerates and brakes with no cruise. When it is below the
        // maximum speed, the axis never reaches that maximum.
        const double vt = std::sqrt(am[n] * d[n]);
        double vp = vm[n] <= vt ? vm[n] : vt;
        if (vp == 0) vp = 0.1;
        if (d[n] / vp > t1) {
            t1 = d[n] / vp;
            profile.axeLimiteVitesse = n;
        }
        const double a = am[n] == 0 ? 0.1 : am[n];
        if (d[n] / a > q) {
            q = d[n] / a;
            profile.axeLimiteAccel = n;
        }
    }
    // t1 is the largest distance over speed and q the largest distance over acceleration, perhaps
    // from different axes. Their quotient is an acceleration time that suits both.
    const double ta = t1 > 0 ? q / t1 : 0;
    double taPrime = std::ceil(ta);
    // Both times are rounded up to whole periods, which lowers the speed rather than raising it.
    // With d = 40960, vm = 1000 and am = 90: t1 = 40.96, ta = 11.11, so taPrime = 12 and tc = 30.
    // The speed becomes 40960 / 42 = 975.2 and the acceleration 81.
    const double tc = t1 - ta >= 0.5 ? std::ceil(t1 - ta) : 0;

    double v[9] = {}, a[9] = {};
    for (int n = 1; n <= kCartes; ++n) {
        if (d[n] <= 0) continue;
        if (tc + taPrime == 0) taPrime = 0.001;
        v[n] = grandD[n] / (tc + taPrime);
        if (taPrime == 0) taPrime = 0.001;
        // Rounds toward zero for either sign, so rounding never makes the ramp harder.
        a[n] = v[n] < 0 ? std::ceil(v[n] / taPrime) : std::floor(v[n] / taPrime);
    }

    const double dureeAccel = taPrime / kPeriodesParSeconde;
    profile.durees[0] = 0;
    profile.durees[1] = dureeAccel;
    // Phase 2 stays empty unless a pending braking has to be blended in.
    profile.durees[2] = 0;
    profile.durees[3] = tc / kPeriodesParSeconde;
    profile.durees[4] = dureeAccel;
    for (int n = 0; n <= kCartes; ++n) {
        for (int p = 0; p <= 4; ++p) profile.accels[p][n] = profile.vitesses[p][n] = 0;
        if (n == 0) continue;
        profile.accels[1][n] = a[n] / kAccelEnUnitesCarte;
        profile.accels[4][n] = -a[n] / kAccelEnUnitesCarte;
        profile.vitesses[3][n] = profile.vitesses[4][n] = v[n] / kVitesseEnUnitesCarte;
    }

    KorEnchainerFreinage(profile);
    if (totalDuration) *totalDuration = SommeDurees(profile);
}

// Overlaps the pending braking with the new acceleration, so the arm need not stop between two
// moves. Phases 1 and 2 are rewritten, while cruise and final braking keep their values.
void KorEnchainerFreinage(KorProfil& profile) {
    if (FreinagePrevuG != 1) return;
    const double t1 = profile.durees[1];
    const double tb = g_freinage.duree;
    double a1[9];
    // Kept apart because the loop overwrites phase 1, and the brake-first case below still needs
    // the original accelerations.
    for (int n = 0; n <= kCartes; ++n) a1[n] = profile.accels[1][n];

    bool tropFort = false;
    for (int n = 1; n <= kCartes; ++n) {
        const double pa = g_freinage.accel[n];
        const double mixte = pa + a1[n];
        // When braking lasts longer, it runs alone first and both end together. With tb = 0.3 and
        // t1 = 0.1, phase 1 lasts 0.2 and phase 2 lasts 0.1, starting from the braking speed still
        // left, -t1 * pa. Otherwise both start together and the acceleration finishes alone.
        if (tb >= t1) {
            profile.accels[1][n] = pa;
            profile.vitesses[1][n] = g_freinage.vitesse[n];
            profile.accels[2][n] = mixte;
            profile.vitesses[2][n] = -t1 * pa;
        } else {
            profile.accels[1][n] = mixte;
            profile.vitesses[1][n] = g_freinage.vitesse[n];
            profile.accels[2][n] = a1[n];
            profile.vitesses[2][n] = tb * a1[n];
        }
        // KorTransmettrePas cuts accelerations at this same bound, which would change the distance
        // covered. One board over it is enough to drop the blend for all, since durations are
        // shared.
        if (std::fabs(mixte) > 2.0 * KorG.carte(n).accelMax()) tropFort = true;
    }
    if (tb >= t1) {
        profile.durees[1] = tb - t1;
        profile.durees[2] = t1;
    } else {
        profile.durees[1] = tb;
        profile.durees[2] = t1 - tb;
    }
    if (tropFort) {  // too hard to blend: brake first, then accelerate
        profile.durees[1] = tb;
        profile.durees[2] = t1;
        for (int n = 1; n <= kCartes; ++n) {
            profile.accels[1][n] = g_freinage.accel[n];
            profile.vitesses[1][n] = g_freinage.vitesse[n];
            profile.accels[2][n] = a1[n];
            profile.vitesses[2][n] = 0;
        }
    }
    FreinagePrevuG = 0;
}

// Takes the final braking out of the profile and keeps it for the next one. The zero duration left
// behind makes KorTransmettrePas skip phase 4.
void KorReporterFreinage(KorProfil& profile) {
    for (int n = 0; n <= kCartes; ++n) {
        g_freinage.accel[n] = profile.accels[4][n];
        g_freinage.vitesse[n] = profile.vitesses[4][n];
        profile.accels[4][n] = 0;
        profile.vitesses[4][n] = 0;
    }
    g_freinage.duree = profile.durees[4];
    profile.durees[4] = 0;
    FreinagePrevuG = 1;
}

void KorTransmettrePas(KorProfil& profile) {
    if (KorErreurG != 0) return;
    for (int p = 1; p <= 4; ++p) {
        for (int n = 1; n <= kCartes; ++n) {
            if (!AxeAsservi(n)) continue;
            KorCarteLue c = KorG.carte(n);
            profile.accels[p][n] = Borne(profile.accels[p][n], 2.0 * c.accelMax());
            profile.vitesses[p][n] = Borne(profile.vitesses[p][n], c.vitesseMax());
        }
    }
    // Generation 1 runs each ramp as it comes, so the end of one is awaited before the next is
    // sent. Otherwise all the ramps are sent first and KorDepartRampes starts them together.
    const bool gen1 = KorG.generation() == 1;
    for (int p = 1; p <= 4; ++p) {
        if (profile.durees[p] <= 0.001) continue;
        KorRampe(profile.durees[p], profile.accels[p], profile.vitesses[p]);
        if (gen1) {
            KorAttendreArret(10.0, kEtatFinMouvement);
            // A board that did not take its ramp has been stopped: sending
            // the next phases would set the arm moving again.
            if (KorErreurG != 0) return;
        }
    }
    if (!gen1 && LancerMouvementG == 1) KorDepartRampes();
}

void KorMouvementDepuis(const int starts[9], int targets[9], double percent, double* totalDuration) {
    if (totalDuration) *totalDuration = 0;
    if (KorErreurG != 0) return;
    BornerCibles(targets);
    int deplacements[9] = {};
    for (int n = 1; n <= kCartes; ++n) deplacements[n] = targets[n] - starts[n];
    KorProfil profil;
    KorCalculerTrapeze(deplacements, percent, profil, totalDuration);
    KorTransmettrePas(profil);
}

// The pending braking will still move the boards, so the start is where it will leave them. It is
// read here because KorCalculerTrapeze clears the flag.
void KorMouvementVers(int targets[9], double percent, double* totalDuration) {
    int departs[9] = {};
    for (int n = 1; n <= kCartes; ++n) departs[n] = ProchainDepartG[n] + KorDeplacementFreinage(n);
    KorMouvementDepuis(departs, targets, percent, totalDuration);
}

void KorMouvementAxe(int board, int target, double percent, double* totalDuration) {
    int departs[9] = {};
    int cibles[9] = {};
    // Target equals start for the other boards, which gives them no displacement unless their
    // bounds correct the target.
    for (int n = 1; n <= kCartes; ++n) departs[n] = cibles[n] = ProchainDepartG[n];
    if (board >= 1 && board <= kCartes) cibles[board] = target;
    KorMouvementDepuis(departs, cibles, percent, totalDuration);
}

void KorMouvementRelatifAxe(int board, int displacement, double percent, double* totalDuration) {
    // Checked before ProchainDepartG is indexed; a board out of range becomes a move that names no
    // board.
    if (board < 1 || board > kCartes) return KorMouvementAxe(0, 0, percent, totalDuration);
    KorMouvementAxe(board, ProchainDepartG[board] + displacement, percent, totalDuration);
}

void KorPasserPar(int targets[9], double percent, double* totalDuration) {
    if (totalDuration) *totalDuration = 0;
    if (KorErreurG != 0) return;
    BornerCibles(targets);
    int deplacements[9] = {};
    for (int n = 1; n <= kCartes; ++n)
        deplacements[n] = targets[n] - ProchainDepartG[n] - KorDeplacementFreinage(n);
    KorProfil profil;
    KorCalculerTrapeze(deplacements, percent, profil, nullptr);
    // Must come after the computation, which still needs the previous braking held in g_freinage,
    // and before the sending, which would otherwise run phase 4.
    KorReporterFreinage(profil);
    KorTransmettrePas(profil);
    if (totalDuration) *totalDuration = SommeDurees(profil);
}

void KorAttendreArret(double timeOut, int level) {
    if (KorErreurG != 0) return;
    const double debut = Timer();
    bool atteint = false;
    int carte = 0;
    while (KorErreurG == 0 && LancerMouvementG == 1 && !atteint && Timer() - debut <= timeOut) {
        atteint = KorEtatMouvement(&carte) <= level;
    }
    if (!atteint) {
        // Keeps the code within its tens: level 2 with board 3 gives 233.
        const int niveau = level < 0 ? 0 : (level > 3 ? 3 : level);
        KorPoserErreur(210 + 10 * niveau + carte);
        KorStopper(1);
    }
    if (LancerMouvementG == 0) KorPoserErreur(250);
}

// Moves made from here on advance the plan without being sent, and KorLibererMouvement undoes that
// advance. A second call before the release would overwrite the saved positions with the advanced
// ones.
void KorBloquerMouvement() {
    for (int n = 1; n <= kCartes; ++n) g_copieBloquee[n] = ProchainDepartG[n];
    LancerMouvementG = 0;
}

// Needs an earlier KorBloquerMouvement: the copy starts at zero, and restoring it then would set
// every planned position to 0.
void KorLibererMouvement() {
    for (int n = 1; n <= kCartes; ++n) ProchainDepartG[n] = g_copieBloquee[n];
    LancerMouvementG = 1;
}

void KorRazPlanificateur() {
    g_freinage = Freinage{};
    for (int& p : g_copieBloquee) p = 0;
}
