// The kinematics window following the simulated arm through moves of 60°
// sent from its own dialog, up and back down, on the real clock: the board
// served on a pseudo-terminal paced at 19200 baud, the window on the
// offscreen platform, a person's clicks through the engine's simulated
// user. The window records a row for each whole degree the arm reaches on
// a turn of its loop (each turn reads the position; one that finds the arm
// moved redraws the mechanism and reads the speed), so the rows a move
// records say whether its turns keep up with the arm: the rows against the
// degrees the move went through, and the turns a second.
//   bench-kinematics-follow [moves]   (2 by default: up, then back down)

#include <QtCore/QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "goal.h"
#include "bench/app/kinematics_model.h"
#include "bench/app/kinematics_params.h"
#include "bench/app/kinematics_window.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/link/units.h"
#include "bench/rte/clock.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"
#include "bench/sim/pty_bench.h"
#include "bench/sim/sim_board.h"
#include "support/bench/servo_settings.h"

namespace {

namespace uisim = rte::ui::sim;
using namespace kdx_cine;
using SteadyClock = std::chrono::steady_clock;

constexpr double kLow = 5.0;
constexpr double kHigh = 65.0;
// Past this, the window or the arm is taken for stuck.
constexpr double kDeadlineSeconds = 60.0;

struct Move {
    double from = 0, to = 0;
    double seconds = 0;
    int turns = 0, rows = 0;
    double firstRow = 0, lastRow = 0;
};

// Position reads ('C') among the orders the host wrote from byte `from` on.
int PositionReads(const std::vector<std::uint8_t>& wire, std::size_t from) {
    int reads = 0;
    for (std::size_t i = from; i < wire.size();) {
        const int letter = wire[i];
        const int count = sim::OrderParamCount(letter, 1);
        if (letter == 'C') ++reads;
        i += 1 + static_cast<std::size_t>(std::max(count, 0));
    }
    return reads;
}

// Looks every 20 ms until `until` holds, then runs `then`; past the
// deadline, says what it waited for and ends the benchmark.
void When(const char* what, std::function<bool()> until, std::function<void()> then,
          SteadyClock::time_point since = SteadyClock::now()) {
    QTimer::singleShot(20, [what, until = std::move(until), then = std::move(then), since]() mutable {
        if (until()) {
            then();
        } else if (std::chrono::duration<double>(SteadyClock::now() - since).count() > kDeadlineSeconds) {
            std::fprintf(stderr, "%s: not within %.0f s\n", what, kDeadlineSeconds);
            std::fflush(nullptr);
            std::_Exit(1);
        } else {
            When(what, std::move(until), std::move(then), since);
        }
    });
}

bool Usable(int w) {
    int dimmed = 1;
    return w && uisim::PanelShown(w) && GetPanelAttribute(w, ATTR_DIMMED, &dimmed) == 0 && !dimmed;
}

class Person {
public:
    Person(sim::PtyBench& bench, int moves, std::vector<Move>* done) : bench_(bench), moves_(moves), done_(done) {}

    void Start() { SendWhenAtRest(); }

private:
    int Window() const { return uisim::FindPanel(kFichierPanneaux, kPanneau); }

    void SendWhenAtRest() {
        if (static_cast<int>(done_->size()) == moves_) {
            uisim::Press(Window(), kFermer);
            return;
        }
        When("the window at rest", [this] { return Usable(Window()) && !CineMouvementEnCoursG; }, [this] {
            uisim::Press(Window(), kDeplacer);
            When("the move's dialog", [] {
                const int dialog = uisim::FindPanel(kFichierPanneaux, kPanneauMouvement);
                return dialog && uisim::PanelShown(dialog);
            }, [this] { Send(); });
        });
    }

    void Send() {
        const int dialog = uisim::FindPanel(kFichierPanneaux, kPanneauMouvement);
        Move m;
        GetCtrlVal(dialog, kMvtActuel, &m.from);
        m.to = done_->size() % 2 == 0 ? kHigh : kLow;
        uisim::Enter(dialog, kMvtCible, m.to);
        wireFrom_ = bench_.Wire(2).size();
        start_ = SteadyClock::now();
        uisim::Press(dialog, kMvtValider);
        When("the move under way", [] { return CineMouvementEnCoursG != 0; }, [this, m] {
            When("the move's end", [] { return CineMouvementEnCoursG == 0; }, [this, m] { Done(m); });
        });
    }

    void Done(Move m) {
        m.seconds = std::chrono::duration<double>(SteadyClock::now() - start_).count();
        m.turns = PositionReads(bench_.Wire(2), wireFrom_);
        m.rows = ThetaVitesseG.nombre;
        if (m.rows > 0) {
            m.firstRow = ThetaVitesseG.lignes[0].theta;
            m.lastRow = ThetaVitesseG.lignes[static_cast<std::size_t>(m.rows - 1)].theta;
        }
        done_->push_back(m);
        SendWhenAtRest();
    }

    sim::PtyBench& bench_;
    int moves_;
    std::vector<Move>* done_;
    std::size_t wireFrom_ = 0;
    SteadyClock::time_point start_;
};

}  // namespace

int main(int argc, char** argv) {
    const int moves = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 20) : 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    sim::PtyBench bench(/*paced=*/true);
    if (!bench.AddBoard(2, 1) || !bench.Start()) {
        std::fprintf(stderr, "cannot start the simulated board\n");
        return 1;
    }
    setenv("KORDAX_COM2", bench.DeviceName(2).c_str(), 1);
    if (!InitCVIRTE(0, argv, 0)) return 1;
    rte::ui::SetPanelDirectory(KDX_BENCH_PANELS);

    KorG.setGeneration(1);
    KorCarte c = KorG.carte(1);
    c.setNom("KORDAX");
    c.setPort(2);
    c.setPresent(1);
    c.setPtsParRadian(2470);
    testsupport::BenchServoSettings(1);
    if (KorInitCom(kLiaisonRs232) != 0) {
        std::fprintf(stderr, "the probe failed (error %d)\n", KorErreurG);
        return 1;
    }
    KorChargerCarte();
    // The arm at rest at the low end before the first move.
    KorPositionDesireeAxe(1, KorPosEnPts(1, kLow));
    Delay(1.5);
    KdxCineSchemaInitParam();

    std::vector<Move> done;
    Person person(bench, moves, &done);
    int height = 0, width = 0;
    GetScreenSize(&height, &width);  // the engine and its window system, for the person's timer
    person.Start();
    KdxGereSchemaCinetique();

    std::printf("Moves of %.0f° sent from the kinematics window, on the real clock, one board over a pseudo-terminal "
                "paced at 19200 baud, the window offscreen\n",
                kHigh - kLow);
    double worst = 1.0;
    for (std::size_t i = 0; i < done.size(); ++i) {
        const Move& m = done[i];
        // The whole degrees the arm went through on its way, as the window
        // counts them: those between its first and last rows.
        const int degrees = static_cast<int>(std::lround(std::fabs(m.lastRow - m.firstRow))) + 1;
        const double share = m.rows > 0 ? static_cast<double>(m.rows) / degrees : 0.0;
        worst = std::min(worst, share);
        std::printf("  move %zu, %.1f° -> %.1f°: %.2f s, %d turns (%.1f a second), %d rows from %.1f° to %.1f° "
                    "(%d degrees)\n",
                    i + 1, m.from, m.to, m.seconds, m.turns, m.seconds > 0 ? m.turns / m.seconds : 0.0, m.rows,
                    m.firstRow, m.lastRow, degrees);
    }
    if (static_cast<int>(done.size()) != moves) {
        std::fprintf(stderr, "the window closed after %zu of %d moves\n", done.size(), moves);
        worst = 0.0;
    }
    bench_goal::Report(worst >= 0.9,
                       "a move of %.0f° records a row for at least 9 of every 10 degrees it goes through, as its "
                       "turns keep up with the arm (worst move: %.2f)",
                       kHigh - kLow, worst);
    KorStopper(0);
    KorCouperPuissance(0);
    KorQuitter();
    return static_cast<int>(done.size()) == moves ? 0 : 1;
}
