// app_desk_tour <panel folder> <output folder> <work folder>: the program as
// a person uses it on the simulated bench (run under kordax-sim), in real
// windows: welcome, connect, servo defaults, jog, a set-point, the menus and
// the calibration window, each saved as a picture (the desk once connected,
// before the servo loop is closed, too). Prints what the arm did;
// exits 0 when it connected, jogged and reached the set-point.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench/app/desk.h"
#include "bench/app/program_start.h"
#include "bench/app/software_trapezoid.h"
#include "bench/link/board_table.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/scripted_user.h"

namespace {

namespace uisim = rte::ui::sim;
using Clock = std::chrono::steady_clock;

double Seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// Holds a button on the real clock.
class TourUser : public testsupport::ScriptedUser {
public:
    void HoldFor(int panel, int control, double seconds) {
        uisim::PressDown(panel, control);
        SetMouseOn(panel, control, 5, 5, true);
        releaseAt_ = Seconds() + seconds;
    }
    rte::ui::MouseState Mouse() override {
        rte::ui::MouseState m = ScriptedUser::Mouse();
        if (releaseAt_ > 0 && Seconds() >= releaseAt_) {
            releaseAt_ = 0;
            SetMouse(m.x, m.y, false);
            m.left = false;
        }
        return m;
    }

private:
    double releaseAt_ = 0;
};

int Desk() { return uisim::FindPanel("FKdx.uir", 6); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || !InitCVIRTE(0, argv, 0)) {
        std::fprintf(stderr, "usage: app_desk_tour <panel folder> <output folder> <work folder>\n");
        return 2;
    }
    const std::string out = argv[2];
    if (SetDir(argv[3]) != 0) return 2;
    TourUser user;
    rte::ui::SetPanelDirectory(argv[1]);
    user.SetWatchdog(2000000, 30.0);
    KdxEnregistrerCallbacks();

    bool failed = false;
    // Once the panel shows, lets it paint for a moment, then saves it.
    auto save = [&](const char* resource, int number, const std::string& file, int picturePanel = 0) {
        auto since = std::make_shared<double>(0);
        user.Do("save " + file, [=, &failed] {
            const int p = uisim::FindPanel(resource, number);
            if (!p || !uisim::PanelShown(p)) return false;
            if (*since == 0) *since = Seconds();
            if (Seconds() - *since < 0.6) return false;
            const int target = picturePanel ? picturePanel : p;
            if (SavePanelPicture(target == -1 ? Desk() : target, out + "/" + file) < 0) {
                std::fprintf(stderr, "cannot save %s\n", file.c_str());
                failed = true;
            }
            return true;
        });
    };
    auto waitFor = [&](const std::string& what, std::function<bool()> done) { user.Do(what, std::move(done)); };

    save("FKdx.uir", 5, "tour_welcome.png");
    user.Press("FKdx.uir", 5, 3);
    save("FKdx.uir", 6, "tour_desk_first.png");

    // Connect: the switch, the link window on COM2, validate.
    user.Enter("FKdx.uir", 6, 15, 1);
    save("FKdx.uir", 3, "tour_link.png", -1);
    user.Press("FKdx.uir", 3, 2);
    bool connected = false;
    waitFor("connected", [&] {
        const int d = Desk();
        int lamp = 0;
        GetCtrlVal(d, 22, &lamp);
        connected = lamp == 1 && uisim::FindPanel("FKdx.uir", 3) == 0;
        return connected;
    });
    save("FKdx.uir", 6, "tour_desk_connected.png");

    // Servo parameters: the bench defaults (closed loop), validate.
    user.Press("FKdx.uir", 6, 8);
    user.Press("FKdx.uir", 4, 4);
    save("FKdx.uir", 4, "tour_servo.png", -1);
    user.Press("FKdx.uir", 4, 2);
    waitFor("servo-controlled", [&] {
        int lamp = 0;
        GetCtrlVal(Desk(), 21, &lamp);
        return lamp == 1 && uisim::FindPanel("FKdx.uir", 4) == 0;
    });

    // Jog: +1° held for 1.2 s.
    double before = 0, afterJog = 0, afterSetPoint = 0;
    waitFor("hold +1°", [&] {
        before = KdxAngleBras();
        user.HoldFor(Desk(), 10, 1.2);
        return true;
    });
    auto settled = std::make_shared<double>(0);
    waitFor("the jog ends", [&, settled] {
        if (KdxDerRampeEnvoyeeG == 0) return false;
        if (*settled == 0) *settled = Seconds();
        if (Seconds() - *settled < 1.0) return false;
        afterJog = KdxAngleBras();
        return true;
    });
    save("FKdx.uir", 6, "tour_desk_jogged.png");

    // A set-point of 60° as a trapezoid.
    user.Press("FKdx.uir", 6, 12);
    user.Enter("FKdx.uir", 11, 6, 60.0);
    save("FKdx.uir", 11, "tour_setpoint.png", -1);
    user.Press("FKdx.uir", 11, 4);
    waitFor("the arm at 60°", [&] {
        if (KdxDerRampeEnvoyeeG == 0) return false;
        afterSetPoint = KdxAngleBras();
        return std::fabs(afterSetPoint - 60.0) < 0.6;
    });
    save("FKdx.uir", 6, "tour_desk_60.png");

    // The measurement menu, then back.
    user.Press("FKdx.uir", 6, 3);
    save("FKdx.uir", 15, "tour_menu.png", -1);
    user.Press("FKdx.uir", 15, 2);

    // The calibration window, left without calibrating.
    user.Press("FKdx.uir", 6, 14);
    save("FKdx.uir", 12, "tour_calibration.png", -1);
    user.Press("FKdx.uir", 12, 15);
    user.Press("FKdx.uir", 12, 7);

    user.Press("FKdx.uir", 6, 2);

    try {
        if (KdxAccueil(0) == 1) KdxLancerBanc(0);
    } catch (const testsupport::ScriptFailure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const bool jogged = afterJog - before >= 3.0;
    const bool reached = std::fabs(afterSetPoint - 60.0) < 0.6;
    std::printf("connected %d, jog %.2f -> %.2f, set-point 60 -> %.2f\n", connected ? 1 : 0, before, afterJog,
                afterSetPoint);
    return !failed && connected && jogged && reached ? 0 : 1;
}
