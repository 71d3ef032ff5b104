#pragma once
// What the tour programs share: a person on the simulated bench in real
// windows (run under kordax-sim), each window saved as a picture. The
// command line is "<panel folder> <output folder> <work folder>".

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench/app/program_start.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/scripted_user.h"

namespace testsupport {

// Real seconds: a tour lets windows paint before it saves them.
inline double TourSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Starts the engine, moves into the work folder and names the panel folder;
// false, after saying how to call the program, when that cannot be done.
inline bool StartTour(int argc, char** argv, const char* program) {
    if (argc != 4 || !InitCVIRTE(0, argv, 0)) {
        std::fprintf(stderr, "usage: %s <panel folder> <output folder> <work folder>\n", program);
        return false;
    }
    if (SetDir(argv[3]) != 0) return false;
    rte::ui::SetPanelDirectory(argv[1]);
    return true;
}

// Once `shot` answers a panel (0 while the window is not ready), lets the
// screen paint for `settle` seconds, then saves that panel as `path`;
// `failed` is set when the picture cannot be written.
inline void SaveWhenReady(ScriptedUser& user, const std::string& path, std::function<int()> shot, bool& failed,
                          double settle = 0.8) {
    auto since = std::make_shared<double>(0);
    user.Do("save " + path, [=, &failed] {
        const int panel = shot();
        if (!panel) return false;
        if (*since == 0) *since = TourSeconds();
        if (TourSeconds() - *since < settle) return false;
        if (SavePanelPicture(panel, path) < 0) {
            std::fprintf(stderr, "cannot save %s\n", path.c_str());
            failed = true;
        }
        return true;
    });
}

// The panel of that resource when it is shown, else 0.
inline int ShownPanel(const char* resource, int number) {
    const int p = rte::ui::sim::FindPanel(resource, number);
    return p && rte::ui::sim::PanelShown(p) ? p : 0;
}

// From the welcome window: the desk, the board connected on COM2, then the
// servo defaults (closed loop).
inline void ConnectAndServo(ScriptedUser& user) {
    namespace uisim = rte::ui::sim;
    auto lampOn = [](int control) {
        int lamp = 0;
        GetCtrlVal(uisim::FindPanel("FKdx.uir", 6), control, &lamp);
        return lamp == 1;
    };
    user.Press("FKdx.uir", 5, 3);
    user.Enter("FKdx.uir", 6, 15, 1);
    user.Press("FKdx.uir", 3, 2);
    user.Do("connected", [=] { return lampOn(22) && uisim::FindPanel("FKdx.uir", 3) == 0; });
    user.Press("FKdx.uir", 6, 8);
    user.Press("FKdx.uir", 4, 4);
    user.Press("FKdx.uir", 4, 2);
    user.Do("servo-controlled", [=] { return lampOn(21) && uisim::FindPanel("FKdx.uir", 4) == 0; });
}

// Runs the program from its welcome window while the user's script plays;
// false, after saying why, when the script failed.
inline bool RunBenchProgram() {
    try {
        if (KdxAccueil(0) == 1) KdxLancerBanc(0);
    } catch (const ScriptFailure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace testsupport
