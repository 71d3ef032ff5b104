// The identification of one 20 s step of the simulated arm (two masses,
// vertical plane, KP 200: some 160 points of overshoot), acquired once on
// the in-process bench: both fits as the program runs them (threshold and
// overshoot, model curves, deviation, text), against least-squares fits of
// the same models on the same samples with Eigen's Householder QR:
// x[k+1] = a x[k] + b, and x[k+1] = a1 x[k] + a2 x[k-1] + b, turned into K,
// T, ζ and ωn. Reports the time of each, their ratio, and how far the
// parameters lie apart.
//
//   bench-identification [repetitions]   (default 2000)

#include <Eigen/Dense>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "goal.h"
#include "bench/app/identification_fit.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_analysis.h"
#include "bench/app/response_record.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/link/units.h"
#include "bench/rte/clock.h"
#include "bench/rte/rs232.h"
#include "bench/sim/inprocess_bench.h"

namespace {

using Seconds = std::chrono::duration<double>;

struct Parametres {
    double K = NAN, T = NAN, zeta = NAN, wn = NAN;  // T in ms, ωn in rad/s
};

// The least-squares fits on the samples from the step on (10 ms apart).
struct MoindresCarres {
    Parametres premier, second;
};

MoindresCarres Ajuster(const KorDynReponse& r) {
    const int n = r.echantillons();
    const int t0 = r.decalage();
    int debut = 0;
    while (debut < n && r.temps(debut) < t0) ++debut;
    const double h = 10.0;  // ms
    const double p0 = r.positionInitiale();
    const double course = static_cast<double>(r.positionCible()) - p0;
    MoindresCarres out;

    const int m1 = n - 1 - debut;
    Eigen::MatrixXd A1(m1, 2);
    Eigen::VectorXd y1(m1);
    for (int k = debut; k < n - 1; ++k) {
        A1(k - debut, 0) = r.echantillon(kKorDynPosition, k);
        A1(k - debut, 1) = 1.0;
        y1(k - debut) = r.echantillon(kKorDynPosition, k + 1);
    }
    const Eigen::Vector2d c1 = A1.householderQr().solve(y1);
    out.premier.T = -h / std::log(c1(0));
    out.premier.K = (c1(1) / (1.0 - c1(0)) - p0) / course;

    const int m2 = n - 2 - debut;
    Eigen::MatrixXd A2(m2, 3);
    Eigen::VectorXd y2(m2);
    for (int k = debut + 1; k < n - 1; ++k) {
        A2(k - debut - 1, 0) = r.echantillon(kKorDynPosition, k);
        A2(k - debut - 1, 1) = r.echantillon(kKorDynPosition, k - 1);
        A2(k - debut - 1, 2) = 1.0;
        y2(k - debut - 1) = r.echantillon(kKorDynPosition, k + 1);
    }
    const Eigen::Vector3d c2 = A2.householderQr().solve(y2);
    // The poles of z² - a1 z - a2 in the s plane: s = ln z / h.
    const std::complex<double> racine = std::sqrt(std::complex<double>(c2(0) * c2(0) + 4.0 * c2(1)));
    const std::complex<double> s1 = std::log((c2(0) + racine) / 2.0) / (h / 1000.0);
    const std::complex<double> s2 = std::log((c2(0) - racine) / 2.0) / (h / 1000.0);
    out.second.wn = std::sqrt((s1 * s2).real());
    out.second.zeta = -(s1 + s2).real() / (2.0 * out.second.wn);
    out.second.K = (c2(2) / (1.0 - c2(0) - c2(1)) - p0) / course;
    return out;
}

template <typename F>
double Mediane(int repetitions, F&& f) {
    std::vector<double> temps;
    temps.reserve(static_cast<std::size_t>(repetitions));
    for (int i = 0; i < repetitions; ++i) {
        const auto debut = std::chrono::steady_clock::now();
        f();
        temps.push_back(Seconds(std::chrono::steady_clock::now() - debut).count());
    }
    std::nth_element(temps.begin(), temps.begin() + repetitions / 2, temps.end());
    return temps[static_cast<std::size_t>(repetitions / 2)];
}

bool Acquerir() {
    KorG.setGeneration(1);
    KorCarte c = KorG.carte(1);
    c.setNom("KORDAX");
    c.setPort(2);
    c.setPresent(1);
    c.setTypeCapteur(1);
    c.setAsservi(1);
    c.setParam1(2);
    c.setKp(200);
    c.setCourantMax(6);
    c.setPtsParRadian(2470);
    c.setOffset(120);
    c.setVitesseMax(3705);
    c.setAccelMax(19019);
    c.setButeeBasse(5);
    c.setButeeHaute(4085);
    c.setTolerance16(431);
    c.setTolerance8(43);
    if (KorInitCom(kLiaisonRs232) != 0) return false;
    KorChargerCarte();
    Delay(2.0);

    KorDynReponse& r = KorDynG;
    r.setAxe(1);
    r.setUnites(0);
    r.setTypeReponse(kKorDynEchelon);
    r.setAffichee(kKorDynConsigne, 1);
    r.setAffichee(kKorDynPosition, 1);
    r.setDuree(19980);  // 1999 samples, the most an acquisition takes without reaching its limit
    r.setDecalage(100);
    r.setAmplitudeEchelon(KorPasEnPts(1, 30.0));
    if (KorDynAcquerir() != 1) return false;
    KorDynAnalyserEchelon();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    rte::FakeClock clock(0.0001);
    rte::ScopedClock horloge(clock);
    sim::InProcessBench bench;
    sim::SimBoard& board = bench.AddBoard(2, 1);
    board.Arm().SetLoad(2);
    board.Arm().SetVerticalPlane(true);
    board.Arm().SetAngleDegrees(10.0);
    rte::SetSerialProvider(&bench);
    if (!Acquerir()) {
        std::fprintf(stderr, "the acquisition failed (error %d)\n", KorErreurG);
        return 1;
    }
    rte::SetSerialProvider(nullptr);

    const KorDynReponse& r = KorDynG;
    // The final value where the dialog puts the cursor: sample n - 2.
    const double gain = static_cast<double>(r.deplacement()) / (r.positionCible() - r.positionInitiale());
    const double degres = KorPasEnDegres(1, 1);
    std::printf("Step of %+d pts from %d, %d samples, overshoot %d pts at %d ms (step at %d ms)\n",
                r.amplitudeEchelon(), r.positionInitiale(), r.echantillons(), r.depassement(), r.tempsDepassement(),
                r.decalage());

    KdxModele premier, second;
    MoindresCarres mc;
    for (int i = 0; i < 50; ++i) {  // warm-up
        premier = KdxPremierOrdre(r, gain, degres);
        second = KdxSecondOrdre(r, gain, degres);
        mc = Ajuster(r);
    }
    if (!premier.reussi || !second.reussi) {
        std::fprintf(stderr, "a fit failed (first %d, second %d)\n", premier.reussi, second.reussi);
        return 1;
    }
    const double tFits = Mediane(repetitions, [&] {
        premier = KdxPremierOrdre(r, gain, degres);
        second = KdxSecondOrdre(r, gain, degres);
    });
    const double tMc = Mediane(repetitions, [&] { mc = Ajuster(r); });

    std::printf("\nmedian of %d runs, both models each:\n", repetitions);
    std::printf("  characteristic points (curves, deviation, text): %8.1f us\n", tFits * 1e6);
    std::printf("  least squares by QR (parameters only):           %8.1f us\n", tMc * 1e6);
    std::printf("  ratio characteristic points / least squares:     %8.2f\n", tFits / tMc);

    std::printf("\n                 points         least squares   apart\n");
    std::printf("first order  K  %8.4f       %8.4f        %+.4f\n", premier.gain, mc.premier.K,
                premier.gain - mc.premier.K);
    std::printf("             T  %8.1f ms    %8.1f ms     %+.1f ms\n", premier.constanteTemps, mc.premier.T,
                premier.constanteTemps - mc.premier.T);
    std::printf("second order K  %8.4f       %8.4f        %+.4f\n", second.gain, mc.second.K, second.gain - mc.second.K);
    std::printf("             ζ  %8.3f       %8.3f        %+.3f\n", second.amortissement, mc.second.zeta,
                second.amortissement - mc.second.zeta);
    std::printf("             ωn %8.2f rad/s %8.2f rad/s  %+.1f %%\n", 1000 * second.pulsation, mc.second.wn,
                100.0 * (1000 * second.pulsation / mc.second.wn - 1.0));
    std::printf("deviation of the models: first order %.2f°, second order %.2f°\n", premier.ecart, second.ecart);
    bench_goal::Report(tFits <= tMc, "the identification at most the least-squares time (%.2f)", tFits / tMc);
    return 0;
}
