// bench_tour desk <panel folder> <output folder> <work folder>: the program as
// a person uses it on the simulated bench (run under kordax-sim), in real
// windows: welcome, connect, servo defaults, jog, a set-point, the menus and
// the calibration window, each saved as a picture (the desk once connected,
// before the servo loop is closed, too). The work folder holds damaged
// settings files and a damaged exercise text: their messages are saved as
// pictures too. Then the desk is moved onto a simulator of the tour's own,
// ended by its pid while the servo window is open. Prints what the arm did,
// what each message showed and what the desk showed after the loss; exits 0
// when it connected, jogged, reached the set-point, each message showed its
// whole text and the lost board showed absent.

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/app/desk.h"
#include "bench/app/program_start.h"
#include "bench/app/software_trapezoid.h"
#include "bench/link/board_table.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/message_dialog.h"
#include "support/bench/tour.h"
#include "support/bench/own_simulator.h"
#include "support/child_process.h"
#include "support/ui/scripted_user.h"

namespace desk_tour {

namespace {

namespace uisim = rte::ui::sim;
using Clock = std::chrono::steady_clock;

double Seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// Holds a button until `enough` holds, as a person watching the arm would
// (or for a generous deadline at most).
class TourUser : public testsupport::ScriptedUser {
public:
    void HoldUntil(int panel, int control, std::function<bool()> enough) {
        uisim::PressDown(panel, control);
        SetMouseOn(panel, control, 5, 5, true);
        enough_ = std::move(enough);
        heldSince_ = Seconds();
    }
    rte::ui::MouseState Mouse() override {
        rte::ui::MouseState m = ScriptedUser::Mouse();
        if (enough_ && (enough_() || Seconds() - heldSince_ > testsupport::kTourStateDeadlineSeconds)) {
            enough_ = nullptr;
            SetMouse(m.x, m.y, false);
            m.left = false;
        }
        return m;
    }

private:
    std::function<bool()> enough_;
    double heldSince_ = 0;
};

// Whether the arm has come to rest: the same angle on three looks in a
// row, a look at most every 0.2 s.
class ArmRest {
public:
    bool Settled() {
        const double now = Seconds();
        if (now - lastLook_ < 0.2) return same_ >= 2;
        lastLook_ = now;
        const double angle = KdxAngleBras();
        same_ = std::fabs(angle - last_) < 0.05 ? same_ + 1 : 0;
        last_ = angle;
        return same_ >= 2;
    }

private:
    double lastLook_ = 0, last_ = -1e9;
    int same_ = 0;
};

int Desk() { return uisim::FindPanel("FKdx.uir", 6); }

int DeskValue(int control) {
    int v = -1;
    GetCtrlVal(Desk(), control, &v);
    return v;
}

int DeskDimmed(int control) {
    int v = -1;
    GetCtrlAttribute(Desk(), control, ATTR_DIMMED, &v);
    return v;
}

// The tour's own simulator serves board 1 on COM3; the tour ends it by its
// pid while the desk uses it.
constexpr int kOwnPort = 3;

// What the desk shows once the board was lost in the servo window.
struct LostBoard {
    bool seen = false;
    int present = -1, servo = -1, connect = -1, setPointDimmed = -1, calibrationDimmed = -1;
    std::vector<testsupport::BenchMessage> messages;
    std::optional<int> simulatorEnd;

    bool ShownAbsent() const {
        return seen && present == 0 && servo == 0 && connect == 0 && setPointDimmed == 1 && calibrationDimmed == 1 &&
               messages.size() == 2 && messages[0].title.rfind("ERREUR KOR 30", 0) == 0 &&
               messages[1].title == "COMMUNICATION CARTES KOR :";
    }
};

// The desk moved onto the tour's own simulator, servo-controlled; the servo
// window opened; the simulator ended by its pid, which the window sees at
// once, sending nothing (its error, then every axis absent); the bench
// defaults pressed; Annuler.
void LoseTheBoardInTheServoWindow(TourUser& user, testsupport::Process& sim, LostBoard& lost) {
    auto waitFor = [&](const std::string& what, std::function<bool()> done) { user.Do(what, std::move(done)); };
    user.Enter("FKdx.uir", 6, 15, 0);
    waitFor("disconnected", [] { return DeskValue(22) == 0; });
    user.Enter("FKdx.uir", 6, 15, 1);
    user.Enter("FKdx.uir", 3, 4, kOwnPort);
    user.Press("FKdx.uir", 3, 2);
    waitFor("servo-controlled on the tour's simulator",
            [] { return DeskValue(22) == 1 && DeskValue(21) == 1 && uisim::FindPanel("FKdx.uir", 3) == 0; });
    user.Press("FKdx.uir", 6, 8);
    waitFor("end the simulator", [&] {
        if (!testsupport::ShownPanel("FKdx.uir", 4)) return false;
        kill(sim.pid(), SIGTERM);
        lost.simulatorEnd = sim.Wait();
        return true;
    });
    testsupport::AcknowledgeBenchMessage(user, lost.messages);
    testsupport::AcknowledgeBenchMessage(user, lost.messages);
    user.Press("FKdx.uir", 4, 4);
    user.Press("FKdx.uir", 4, 3);
    waitFor("the desk after the loss", [&] {
        int dimmed = 1;
        if (uisim::FindPanel("FKdx.uir", 4) != 0 || GetPanelAttribute(Desk(), ATTR_DIMMED, &dimmed) < 0 || dimmed)
            return false;
        lost.seen = true;
        lost.present = DeskValue(22);
        lost.servo = DeskValue(21);
        lost.connect = DeskValue(15);
        lost.setPointDimmed = DeskDimmed(12);
        lost.calibrationDimmed = DeskDimmed(14);
        return true;
    });
}

// The message dialog when it shows under that heading, else 0.
int MessageUnder(const std::string& heading) {
    const int m = uisim::FindPanel("FenGen.uir", 3);
    std::string shown;
    if (!m || !uisim::PanelShown(m) || GetCtrlAttribute(m, 4, ATTR_LABEL_TEXT, &shown) < 0) return 0;
    return rte::Cp1252ToUtf8(shown) == heading ? m : 0;
}

}  // namespace

int Run(int argc, char** argv) {
    if (argc != 4 || !InitCVIRTE(0, argv, 0)) {
        std::fprintf(stderr, "usage: bench_tour desk <panel folder> <output folder> <work folder>\n");
        return 2;
    }
    const std::string out = argv[2];
    if (SetDir(argv[3]) != 0) return 2;
    TourUser user;
    rte::ui::SetPanelDirectory(argv[1]);
    user.SetWatchdog(2000000, 30.0);
    KdxEnregistrerCallbacks();
    const std::unique_ptr<testsupport::Process> ownSimulator = testsupport::StartOwnSimulator(KDX_SIM, kOwnPort);
    if (!ownSimulator) return 1;

    bool failed = false;
    // Once the panel shows and the screen shows it at rest, saves it (or the
    // desk under it, -1, or another panel).
    auto save = [&](const char* resource, int number, const std::string& file, int picturePanel = 0) {
        testsupport::SaveWhenReady(user, out + "/" + file, [=] {
            const int p = uisim::FindPanel(resource, number);
            if (!p || !uisim::PanelShown(p)) return 0;
            const int target = picturePanel ? picturePanel : p;
            return target == -1 ? Desk() : target;
        }, failed);
    };
    auto waitFor = [&](const std::string& what, std::function<bool()> done) { user.Do(what, std::move(done)); };

    // A message under its heading, saved once at rest, its text read (and
    // whether its box shows it whole), then acknowledged.
    struct Seen {
        std::string text;
        int boxHeight = 0, needed = 0, dialogHeight = 0;
    };
    auto message = [&](const std::string& heading, const std::string& file, Seen& seen) {
        testsupport::SaveWhenReady(user, out + "/" + file, [heading] { return MessageUnder(heading); }, failed);
        user.Do("read " + file, [&seen, heading] {
            const int m = MessageUnder(heading);
            GetCtrlVal(m, 4, &seen.text);
            seen.text = rte::Cp1252ToUtf8(seen.text);
            GetCtrlAttribute(m, 4, ATTR_HEIGHT, &seen.boxHeight);
            GetCtrlAttribute(m, 4, ATTR_TEXT_HEIGHT_NEEDED, &seen.needed);
            GetPanelAttribute(m, ATTR_HEIGHT, &seen.dialogHeight);
            return true;
        });
        user.Press("FenGen.uir", 3, 2);
    };
    Seen conf, dyn, text;

    save("FKdx.uir", 5, "tour_welcome.png");
    user.Press("FKdx.uir", 5, 3);
    message("CONFIGURATION CARTES KOR :", "tour_damaged_conf.png", conf);
    message("CONFIGURATION ACQUISITION :", "tour_damaged_dyn.png", dyn);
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

    // Jog: +1° held until the arm has gone 3° on.
    double before = 0, afterJog = 0, afterSetPoint = 0;
    waitFor("hold +1°", [&] {
        before = KdxAngleBras();
        user.HoldUntil(Desk(), 10, [&] { return KdxAngleBras() - before >= 3.0; });
        return true;
    });
    auto rest = std::make_shared<ArmRest>();
    waitFor("the jog ends", [&, rest] {
        if (KdxDerRampeEnvoyeeG == 0 || !rest->Settled()) return false;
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

    // Exercise 1, whose text is damaged: its message, and the desk again.
    user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kExercices);
    user.Press("FKdx.uir", kdx_bureau::kPanneauExercices, kdx_bureau::kExercice1);
    message("FICHIER", "tour_damaged_text.png", text);
    user.Do("back at the desk", [] { return testsupport::ShownPanel("FKdx.uir", 6) != 0; });

    // The board lost while the servo window is open stays absent after it.
    LostBoard lost;
    LoseTheBoardInTheServoWindow(user, *ownSimulator, lost);
    save("FKdx.uir", 6, "tour_desk_lost.png");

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
    std::printf("board lost in the servo window (simulator: %s): present %d, servo %d, switch %d, set-point dimmed "
                "%d, calibration dimmed %d;",
                testsupport::Describe(lost.simulatorEnd).c_str(), lost.present, lost.servo, lost.connect,
                lost.setPointDimmed, lost.calibrationDimmed);
    for (const testsupport::BenchMessage& m : lost.messages) std::printf(" \"%s\"", m.title.c_str());
    std::printf("\n");
    bool whole = true;
    for (const Seen* m : {&conf, &dyn, &text}) {
        std::printf("message of %d pixels, text box %d for %d needed: %s\n", m->dialogHeight, m->boxHeight, m->needed,
                    m->text.c_str());
        whole = whole && !m->text.empty() && m->needed > 0 && m->boxHeight >= m->needed;
    }
    return !failed && connected && jogged && reached && whole && lost.ShownAbsent() ? 0 : 1;
}

}  // namespace desk_tour
