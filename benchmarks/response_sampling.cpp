// A 20 s step response of one simulated board on the real clock, the
// simulator served on a pseudo-terminal and paced at 19200 baud, through the
// whole host stack; reports how regular the 10 ms sampling is (the interval
// between two readings against the scheduled 10 ms, and how late each
// reading starts after its instant) and the samples lost to a restarted
// schedule. First with set-point and position (one exchange a sample), then
// with every channel the bench records (three exchanges a sample).
//
//   bench-response-sampling [duration ms]   (default 19980: 1999 samples, the
//                                            most an acquisition takes without
//                                            reaching the 2000-sample limit)

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "goal.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_record.h"
#include "bench/app/response_settings.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/rte/clock.h"
#include "bench/sim/pty_bench.h"

namespace {

struct Figures {
    double p50 = 0, p99 = 0, max = 0;
};

Figures Percentiles(std::vector<double> v) {
    Figures f;
    if (v.empty()) return f;
    std::sort(v.begin(), v.end());
    f.p50 = v[v.size() / 2];
    f.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    f.max = v.back();
    return f;
}

bool Run(const char* what, bool everyChannel, int durationMs) {
    KorDynChargeParam("/nonexistent/defaults.dyncnf");
    KorDynReponse& r = KorDynG;
    r.setAxe(1);
    r.setUnites(0);
    r.setTypeReponse(kKorDynEchelon);
    r.setDuree(durationMs);
    r.setDecalage(0);
    for (int v = kKorDynCommande; v <= kKorDynVoie6; ++v) r.setAffichee(v, everyChannel ? 1 : 0);
    const int amplitude = KorProchainePositionAxe(1) > 2000 ? -800 : 800;
    r.setAmplitudeEchelon(amplitude);
    const int result = KorDynAcquerir();
    const int n = r.echantillons();
    const std::vector<double>& instants = KorDynInstantsLecture();
    if (result != 1 || static_cast<int>(instants.size()) != n || n < 3) {
        std::fprintf(stderr, "%s: the acquisition failed (result %d, %d samples, error %d)\n", what, result, n,
                     KorErreurG);
        return false;
    }

    // Interval between two readings against the scheduled one; the first
    // reading comes before the schedule's origin and is left out.
    std::vector<double> interval;
    for (int i = 2; i < n; ++i) {
        const double actual = (instants[i] - instants[i - 1]) * 1000.0;
        interval.push_back(std::fabs(actual - (r.temps(i) - r.temps(i - 1))));
    }
    // How late each reading starts after its scheduled instant, counted from
    // the earliest one (the schedule's origin is a whole millisecond).
    double origin = 1e300;
    for (int i = 1; i < n; ++i) origin = std::min(origin, instants[i] * 1000.0 - r.temps(i));
    std::vector<double> lateness;
    for (int i = 1; i < n; ++i) lateness.push_back(instants[i] * 1000.0 - r.temps(i) - origin);
    // A restarted schedule shifts every later instant: the samples it costs
    // are those missing at the end.
    int restarts = 0;
    for (int i = 1; i < n; ++i) restarts += r.temps(i) - r.temps(i - 1) != 10 ? 1 : 0;
    const int expected = durationMs / 10 + 1;
    const int lost = expected - n;

    const Figures j = Percentiles(interval), l = Percentiles(lateness);
    std::printf("\n%s\n", what);
    std::printf("  samples: %d of %d (0 to %d ms); lost: %d; schedule restarts: %d\n", n, expected, r.temps(n - 1),
                lost, restarts);
    std::printf("  sampling period jitter |interval - 10 ms|: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", j.p50, j.p99,
                j.max);
    std::printf("  reading start after its instant:           p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", l.p50, l.p99,
                l.max);
    std::printf("  step %+d pts: position %d -> %d (target %d)\n", amplitude, r.positionInitiale(), r.positionFinale(),
                r.positionCible());
    // Three exchanges a sample leave the line at 19200 baud almost no slack:
    // that run gives figures only.
    if (!everyChannel)
        bench_goal::Report(j.p99 <= 1.0 && lost == 0,
                           "sampling jitter p99 at most 1 ms and no sample lost (%.3f ms, %d lost)", j.p99, lost);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int duration = argc > 1 ? std::clamp(std::atoi(argv[1]), 100, 19980) : 19980;
    sim::PtyBench bench(/*paced=*/true);
    if (!bench.AddBoard(2, 1) || !bench.Start()) {
        std::fprintf(stderr, "cannot start the simulated board\n");
        return 1;
    }
    setenv("KORDAX_COM2", bench.DeviceName(2).c_str(), 1);
    KorG.setGeneration(1);
    KorCarte c = KorG.carte(1);
    c.setNom("KORDAX");
    c.setPort(2);
    c.setPresent(1);
    c.setTypeCapteur(1);
    c.setAsservi(1);
    c.setParam1(2);
    c.setKp(150);
    c.setCourantMax(6);
    c.setPtsParRadian(2470);
    c.setVitesseMax(3705);
    c.setAccelMax(19019);
    c.setButeeBasse(5);
    c.setButeeHaute(4085);
    c.setTolerance16(431);
    c.setTolerance8(43);
    if (KorInitCom(kLiaisonRs232) != 0) {
        std::fprintf(stderr, "the probe failed (error %d)\n", KorErreurG);
        return 1;
    }
    KorChargerCarte();
    KorPositionDesireeAxe(1, 1500);
    Delay(1.0);

    std::printf("Step response of %d ms on the real clock, one board over a pseudo-terminal paced at 19200 baud\n",
                duration);
    const bool ok = Run("set-point and position (one exchange a sample)", false, duration) &&
                    Run("every channel: set-point, position, command, current, motor speed (three exchanges a sample)",
                        true, duration);
    KorStopper(0);
    KorCouperPuissance(0);
    KorQuitter();
    return ok ? 0 : 1;
}
