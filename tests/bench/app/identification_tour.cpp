// bench_tour identification <panel folder> <output folder> <work folder>: a
// person on the simulated bench (run under kordax-sim with two masses), in
// real windows: connect, servo defaults, the response window with the model
// curve in thick blue, a 30° step from 100 ms, then its identification:
// the final-value dialog, the model choice (the second order when the first
// is dimmed), the model over the measurement and its text. Each step is
// saved as a picture of the graph window. Exits 0 when the model was drawn.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/app/program_start.h"
#include "bench/app/response_record.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/tour.h"

namespace identification_tour {

namespace uisim = rte::ui::sim;

int Run(int argc, char** argv) {
    if (!testsupport::StartTour(argc, argv, "bench_tour identification")) return 2;
    const std::string out = argv[2];
    std::filesystem::create_directory("RazIra");
    testsupport::ScriptedUser user;
    user.SetWatchdog(4000000, 60.0);
    KdxEnregistrerCallbacks();

    bool failed = false;
    // Once panel `number` of `resource` shows, saves the graph window (with
    // its dialogs) as `file`.
    auto save = [&](const char* resource, int number, const std::string& file) {
        testsupport::SaveWhenReady(
            user, out + "/" + file,
            [=] { return testsupport::ShownPanel(resource, number) ? uisim::FindPanel("FenDyn.uir", 3) : 0; },
            failed);
    };
    auto waitFor = [&](const std::string& what, std::function<bool()> done) { user.Do(what, std::move(done)); };

    testsupport::ConnectAndServo(user);

    // The response window: the model in thick blue; two masses, as the
    // simulator holds them; 1.5 s, the step at 100 ms, 30°.
    user.Press("FKdx.uir", 6, 3);
    user.Press("FKdx.uir", 15, 4);
    user.Enter("FenDyn.uir", 2, 28, 0x0060FF);
    user.Enter("FenDyn.uir", 2, 36, 3);
    user.Enter("FenDyn.uir", 2, 15, 2);
    user.Enter("FenDyn.uir", 2, 13, 1500);
    user.Enter("FenDyn.uir", 2, 12, 100);
    user.Enter("FenDyn.uir", 2, 10, 30.0);
    user.Press("FenDyn.uir", 2, 3);
    save("FenDyn.uir", 3, "identification_step.png");

    user.Press("FenDyn.uir", 3, 8);
    save("FKdx.uir", 2, "identification_final_value.png");
    user.Press("FKdx.uir", 2, 2);
    save("FKdx.uir", 1, "identification_choice.png");
    int choice = 0;
    waitFor("choose the model", [&] {
        const int p = uisim::FindPanel("FKdx.uir", 1);
        if (!p || !uisim::PanelShown(p)) return false;
        int firstDimmed = 1;
        GetCtrlAttribute(p, 2, ATTR_DIMMED, &firstDimmed);
        choice = firstDimmed ? 4 : 2;
        return uisim::Press(p, choice) == uisim::Result::kOk;
    });
    waitFor("the model drawn", [&] { return uisim::FindPanel("FKdx.uir", 1) == 0 && KorDynG.affichee(7) == 1; });
    save("FenDyn.uir", 3, "identification_model.png");
    user.Press("FenDyn.uir", 3, 6);
    std::string text;
    waitFor("read the model text", [&] {
        GetCtrlVal(uisim::FindPanel("FenDyn.uir", 3), 39, &text);
        return true;
    });
    save("FenDyn.uir", 3, "identification_model_text.png");
    user.Press("FenDyn.uir", 3, 2);
    user.Press("FenDyn.uir", 2, 2);
    user.Press("FKdx.uir", 6, 2);

    if (!testsupport::RunBenchProgram()) return 1;
    std::printf("step: %d samples, overshoot %d points; model %d:\n%s\n", KorDynG.echantillons(), KorDynG.depassement(),
                choice, rte::Cp1252ToUtf8(text).c_str());
    return !failed && choice != 0 && KorDynG.affichee(7) == 1 && !text.empty() ? 0 : 1;
}

}  // namespace identification_tour
