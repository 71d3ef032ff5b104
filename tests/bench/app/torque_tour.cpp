// bench_tour torque <panel folder> <output folder> <work folder>: a person on
// the simulated bench (run under kordax-sim with two masses on the arm), in
// real windows: connect, servo defaults, the measurement menu, the torque
// window, a sweep in 15° steps with the two masses' load, the cursor moved
// onto a point. Each window is saved as a picture. Exits 0 when the sweep
// took its seven points.

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench/app/program_start.h"
#include "bench/app/torque_measurement.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/tour.h"

namespace torque_tour {

namespace uisim = rte::ui::sim;

int Run(int argc, char** argv) {
    if (!testsupport::StartTour(argc, argv, "bench_tour torque")) return 2;
    const std::string out = argv[2];
    testsupport::ScriptedUser user;
    // A sweep holds the window for some twenty seconds without a turn of
    // its loop.
    user.SetWatchdog(4000000, 120.0);
    KdxEnregistrerCallbacks();

    bool failed = false;
    // Once the panel shows and the torque window is not dimmed, saves the
    // picture of the torque window.
    auto save = [&](int number, const std::string& file) {
        testsupport::SaveWhenReady(user, out + "/" + file, [=] {
            const int p = testsupport::ShownPanel("FKdx.uir", number);
            const int w = uisim::FindPanel("FKdx.uir", kdx_couple::kPanneau);
            int dimmed = 1;
            if (!p || !w) return 0;
            if (p == w && (GetPanelAttribute(w, ATTR_DIMMED, &dimmed) < 0 || dimmed)) return 0;
            return w;
        }, failed);
    };
    auto waitFor = [&](const std::string& what, std::function<bool()> done) { user.Do(what, std::move(done)); };

    testsupport::ConnectAndServo(user);

    // Measurement menu, torque window.
    user.Press("FKdx.uir", 6, 3);
    user.Press("FKdx.uir", 15, 6);
    save(kdx_couple::kPanneau, "torque_window.png");
    // 15° steps, the two masses (1300 g) 220 mm from the pivot.
    user.Press("FKdx.uir", kdx_couple::kPanneau, kdx_couple::kMesurer);
    user.Enter("FKdx.uir", kdx_couple::kPanneauReglages, kdx_couple::kReglagesPas, 15.0);
    user.Enter("FKdx.uir", kdx_couple::kPanneauReglages, kdx_couple::kReglagesChargeA, 1300);
    user.Enter("FKdx.uir", kdx_couple::kPanneauReglages, kdx_couple::kReglagesChargeB, 220);
    save(kdx_couple::kPanneauReglages, "torque_settings.png");
    user.Press("FKdx.uir", kdx_couple::kPanneauReglages, kdx_couple::kReglagesLancer);
    save(kdx_couple::kPanneau, "torque_sweep.png");
    // The cursor on the point at 45°.
    user.DragGraphCursor("FKdx.uir", kdx_couple::kPanneau, kdx_couple::kGraphe, 45.0, 30.0);
    save(kdx_couple::kPanneau, "torque_cursor.png");
    int points = 0;
    waitFor("read the sweep", [&] {
        points = KdxMesureCouple.nombrePoints();
        return true;
    });
    user.Press("FKdx.uir", kdx_couple::kPanneau, kdx_couple::kFermer);
    user.Press("FKdx.uir", 6, 2);

    if (!testsupport::RunBenchProgram()) return 1;
    const KdxImageMesureCouple& m = KdxMesureCouple;
    std::printf("sweep: %d points\n", points);
    for (int k = 0; k < points && k < KdxImageMesureCouple::kPointsMax; ++k)
        std::printf("  %6.2f°  measured %7.2f  theoretical %7.2f mN·m\n", m.angle(k), m.coupleMesure(k),
                    m.coupleTheorique(k));
    return !failed && points == 7 ? 0 : 1;
}

}  // namespace torque_tour
