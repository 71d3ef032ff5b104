// A 20 s step response of one simulated board on the real clock, the
// simulator served on a pseudo-terminal and paced at 19200 baud, through the
// whole host stack; reports how regular the 10 ms sampling is (the interval
// between two readings against the 10 ms period) and the samples lost to a
// schedule that fell more than a period behind. First with set-point and
// position (one exchange a sample), then with every channel the bench
// records (three exchanges a sample).
//
// Beside them, the machine's share: a watcher thread reads, every half
// millisecond, how long the benchmark's other threads (the sampling thread
// and the simulated board) have waited for a processor while ready to run
// (the kernel's run-queue delay, /proc/self/task/*/schedstat). An interval
// during which they waited is the machine's, the others are the program's
// own; the goal holds the program's own intervals and losses to it.
//
//   bench-response-sampling [duration ms]   (default 19980: 1999 samples, the
//                                            most an acquisition takes without
//                                            reaching the 2000-sample limit)

#include <dirent.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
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

double Monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Run-queue delay (seconds) of every thread of the process but `sauf`.
double RunQueueDelay(long sauf) {
    double total = 0;
    DIR* d = opendir("/proc/self/task");
    if (!d) return 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' || std::atol(e->d_name) == sauf) continue;
        char chemin[300];
        std::snprintf(chemin, sizeof chemin, "/proc/self/task/%s/schedstat", e->d_name);
        if (std::FILE* f = std::fopen(chemin, "r")) {
            unsigned long long cpu = 0, attente = 0;
            if (std::fscanf(f, "%llu %llu", &cpu, &attente) == 2) total += attente / 1e9;
            std::fclose(f);
        }
    }
    closedir(d);
    return total;
}

// Notes the run-queue delay of the other threads every half millisecond.
class Watcher {
public:
    Watcher() : thread_([this] { Run(); }) {}
    ~Watcher() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Once stopped: whether the delays could be read.
    bool Available() const { return available_; }
    // The other threads' run-queue delay between two monotonic instants (s).
    double DelayBetween(double from, double to) const { return At(to) - At(from); }

private:
    struct Note {
        double t, delay;
    };
    void Run() {
        const long self = syscall(SYS_gettid);
        if (std::FILE* f = std::fopen("/proc/self/schedstat", "r")) {
            available_ = true;
            std::fclose(f);
        }
        while (!stop_) {
            const Note n{Monotonic(), RunQueueDelay(self)};
            {
                std::lock_guard<std::mutex> lock(mutex_);
                notes_.push_back(n);
            }
            timespec half{0, 500000};
            nanosleep(&half, nullptr);
        }
    }
    double At(double t) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::upper_bound(notes_.begin(), notes_.end(), t, [](double v, const Note& n) { return v < n.t; });
        if (it == notes_.begin()) return notes_.empty() ? 0 : notes_.front().delay;
        return std::prev(it)->delay;
    }
    std::atomic<bool> stop_{false};
    bool available_ = false;
    mutable std::mutex mutex_;
    std::vector<Note> notes_;
    std::thread thread_;
};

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
    // The engine's clock and the monotonic one the watcher notes on.
    const double decalage = Monotonic() - Timer();
    Watcher machine;
    const int result = KorDynAcquerir();
    machine.Stop();
    const int n = r.echantillons();
    const std::vector<double>& instants = KorDynInstantsLecture();
    if (result != 1 || static_cast<int>(instants.size()) != n || n < 3) {
        std::fprintf(stderr, "%s: the acquisition failed (result %d, %d samples, error %d)\n", what, result, n,
                     KorErreurG);
        return false;
    }

    // Each interval between two readings against the 10 ms period (the
    // first reading comes before the schedule's origin and is left out);
    // the samples an interval of two periods or more cost; and whether the
    // machine kept the bench's threads waiting meanwhile.
    std::vector<double> all, own;
    int lost = 0, lostOwn = 0, delayedIntervals = 0;
    double machineMs = 0;
    for (int i = 2; i < n; ++i) {
        const double interval = (instants[i] - instants[i - 1]) * 1000.0;
        const int missing = std::max(0, static_cast<int>(std::lround(interval / 10.0)) - 1);
        const double waited =
            1000.0 * machine.DelayBetween(instants[i - 1] + decalage, instants[i] + decalage + 0.0005);
        const bool machines = waited >= 0.2;
        all.push_back(std::fabs(interval - 10.0));
        lost += missing;
        machineMs += waited;
        if (machines) {
            ++delayedIntervals;
        } else {
            own.push_back(std::fabs(interval - 10.0));
            lostOwn += missing;
        }
    }
    const int expected = durationMs / 10 + 1;
    // Lost at the start or the end (none but the intervals'), as counted before.
    lost = std::max(lost, expected - n);

    const Figures j = Percentiles(all), o = Percentiles(own);
    std::printf("\n%s\n", what);
    std::printf("  samples: %d of %d (0 to %d ms); lost: %d\n", n, expected, r.temps(n - 1), lost);
    std::printf("  sampling period jitter |interval - 10 ms|, all intervals:  p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                j.p50, j.p99, j.max);
    if (machine.Available()) {
        std::printf("  the machine: the bench's threads waited for a processor %.1f ms in all, during %d of %zu "
                    "intervals\n",
                    machineMs, delayedIntervals, all.size());
        std::printf("  the program's own intervals (no such wait): %zu, jitter p50 %.3f ms, p99 %.3f ms, max %.3f ms; "
                    "lost: %d\n",
                    own.size(), o.p50, o.p99, o.max, lostOwn);
    } else {
        std::printf("  the machine's delays cannot be read here (no /proc/self/schedstat): all intervals count\n");
    }
    std::printf("  step %+d pts: position %d -> %d (target %d)\n", amplitude, r.positionInitiale(), r.positionFinale(),
                r.positionCible());
    // Three exchanges a sample leave the line at 19200 baud almost no slack:
    // that run gives figures only.
    if (!everyChannel) {
        const Figures& held = machine.Available() ? o : j;
        const int heldLost = machine.Available() ? lostOwn : lost;
        bench_goal::Report(held.p99 <= 1.0 && heldLost == 0,
                           "sampling jitter p99 at most 1 ms and no sample lost, the machine's delays set aside "
                           "(%.3f ms, %d lost; all intervals: %.3f ms, %d lost, %d delayed by the machine)",
                           held.p99, heldLost, j.p99, lost, delayedIntervals);
    }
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
