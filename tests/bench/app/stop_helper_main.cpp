// kordax_stop_helper: a program stopped from outside, for the stop-request
// tests. Prints "ready <pid>" once it waits for the request.
//
//   kordax_stop_helper bench [WINDOW]
//       The bench program itself (its whole start, the same exit routine)
//       with a person who continues past the welcome window; ready once the
//       desk shows with board 1 present. With a window, the person then
//       opens it and goes on to where it has put in settings of its own:
//         tp1, tp2      the exercise on its first page;
//         tp3           exercise 3 on page 3 (KP 50), the arm placed at 0°;
//         tp3-placing   the same, its offer to place the arm still open;
//         torque        the torque window (its KP 100);
//         calibration   the calibration window past step 1 (a new offset);
//         torque-then-servo  the torque window opened and closed, then
//                       KP 130 validated in the servo window; ready at the desk;
//         acquisition   a 15 s step acquired from the response window; ready
//                       once it samples. From the stop on, the board's answers
//                       are left unread, as a board gone silent, and each byte
//                       written ("stop: wrote 45") and each wait for an answer
//                       ("stop: awaited 0.400") is printed.
//   kordax_stop_helper bras [--stop-after N]
//       kordax-bras itself (its start, the arm test panel, the same exit
//       routine) over RS-232, counting what it does outside itself: a file
//       replaced, a serial port opened, an answer coming. Alone, it prints
//       "acts N" once the arm test panel shows, then stops itself. With N,
//       the stop request comes right after the N-th ("stop after: replaced
//       BrasMenu.kdxcnf; ports open: 0"); from then on each port opened
//       ("stop: opened COM2"), byte written ("stop: wrote 45") and file
//       replaced ("stop: replaced NAME") is printed.
//   kordax_stop_helper wait events|popup|redraw|panels [--grace S] [--slow] [--ignore-hup] [--at-once]
//       The engine alone, with a routine that prints "routine"; it waits in a
//       window loop, in a modal popup, in a busy loop that only redraws, or
//       in one that only loads and discards the servo dialog (no window
//       events processed).
//       --slow: the routine prints "routine begins" and waits for a line on
//       standard input before "routine ends". --ignore-hup: started as under
//       nohup. --at-once: as a program before it has loaded anything, a
//       request ends it at once. Exits 3 when no request was served within 60 s.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "bench/app/block_diagram.h"
#include "bench/app/desk.h"
#include "bench/app/exercise1.h"
#include "bench/app/exercise2.h"
#include "bench/app/exercise3.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/program_start.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_record.h"
#include "bench/app/response_window.h"
#include "bench/app/sensor_calibration_window.h"
#include "bench/app/servo_params_window.h"
#include "bench/app/torque_measurement.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/link/serial_tap.h"
#include "bench/rte/rs232.h"
#include "bench/rte/startup.h"
#include "bench/rte/termination.h"
#include "bench/rte/whole_files.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/termination_watch.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/exercise_tour.h"
#include "support/bench/stop_watch_ports.h"
#include "support/ui/scripted_user.h"

namespace {

namespace uisim = rte::ui::sim;
using Clock = std::chrono::steady_clock;

void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void Ready() {
    std::printf("ready %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
}

void Routine() { Say("routine"); }

void SlowRoutine() {
    Say("routine begins");
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end) {
        pollfd p{0, POLLIN, 0};
        if (poll(&p, 1, 1000) > 0) break;   // interrupted by a signal: waits on
    }
    Say("routine ends");
}

int Kp1() { return KorG.carte(1).kp(); }

// From the desk, the window opened and taken to where it has put in its
// own settings; ready there. False for a window it does not know.
bool OpenBorrowingWindow(testsupport::ScriptedUser& user, const std::string& window) {
    auto ready = [&user](const std::string& what, std::function<bool()> there) {
        user.Do(what, [there] {
            if (!there()) return false;
            Ready();
            return true;
        });
    };
    auto exercise = [&user](int item) {
        user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kExercices);
        user.Press("FKdx.uir", kdx_bureau::kPanneauExercices, item);
    };
    auto tp3Page3 = [&user, exercise] {
        exercise(kdx_bureau::kExercice3);
        for (int page = 1; page <= 2; ++page) {
            user.Do("page " + std::to_string(page),
                    [page] { return testsupport::ExerciseAtRest(kdx_tp3::kPanneau, page) != 0; });
            user.Press("FKdxTps.uir", kdx_tp3::kPanneau, kdx_tp3::kSuivant);
        }
    };
    if (window == "tp1") {
        exercise(kdx_bureau::kExercice1);
        ready("exercise 1 with KP 100", [] { return testsupport::ExerciseAtRest(kdx_tp1::kPanneau, 1) && Kp1() == 100; });
    } else if (window == "tp2") {
        exercise(kdx_bureau::kExercice2);
        ready("exercise 2 with KP 150 and 2000 ms", [] {
            return testsupport::ExerciseAtRest(kdx_tp2::kPanneau, 1) && Kp1() == 150 && KorDynG.duree() == 2000;
        });
    } else if (window == "tp3") {
        tp3Page3();
        ready("page 3 with KP 50", [] { return testsupport::ExerciseAtRest(kdx_tp3::kPanneau, 3) && Kp1() == 50; });
    } else if (window == "tp3-placing") {
        tp3Page3();
        ready("page 3 offering to place the arm", [] {
            const int offer = uisim::FindPanel("FKdx.uir", kdx_positionnement::kPanneau);
            return offer && uisim::TopPopup() == offer && NumPageG == 3 && Kp1() == 50;
        });
    } else if (window == "torque") {
        user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kMesures);
        user.Press("FKdx.uir", kdx_bureau::kPanneauMesures, kdx_bureau::kMesuresCouple);
        ready("the torque window with KP 100", [] {
            const int w = uisim::FindPanel("FKdx.uir", kdx_couple::kPanneau);
            return w && uisim::PanelShown(w) && Kp1() == 100;
        });
    } else if (window == "torque-then-servo") {
        auto torqueWindow = [] { return uisim::FindPanel("FKdx.uir", kdx_couple::kPanneau); };
        user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kMesures);
        user.Press("FKdx.uir", kdx_bureau::kPanneauMesures, kdx_bureau::kMesuresCouple);
        user.Do("the torque window with KP 100", [=] { return torqueWindow() && Kp1() == 100; });
        user.Press("FKdx.uir", kdx_couple::kPanneau, kdx_couple::kFermer);
        user.Do("the torque window closed", [=] { return !torqueWindow() && Kp1() == 120; });
        user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kAsservissement);
        user.Enter("FKdx.uir", kdx_asser::kPanneau, kdx_asser::kKp, 130);
        user.Press("FKdx.uir", kdx_asser::kPanneau, kdx_asser::kValider);
        ready("the desk with KP 130 validated",
              [] { return !uisim::FindPanel("FKdx.uir", kdx_asser::kPanneau) && Kp1() == 130; });
    } else if (window == "acquisition") {
        using namespace kor_dyn_fenetre;
        user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kMesures);
        user.Press("FKdx.uir", kdx_bureau::kPanneauMesures, kdx_bureau::kMesuresReponse);
        user.Enter("FenDyn.uir", kPanneau, kDuree, 15000);
        user.Enter("FenDyn.uir", kPanneau, kAmplitude, 20);
        user.Press("FenDyn.uir", kPanneau, kEchelon);
    } else if (window == "calibration") {
        user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kEtalonnage);
        user.Press("FKdx.uir", kdx_etalonnage::kPanneau, kdx_etalonnage::kEtape1);
        ready("the calibration past step 1", [] {
            const int w = uisim::FindPanel("FKdx.uir", kdx_etalonnage::kPanneau);
            int done = 0;
            return w && GetCtrlAttribute(w, kdx_etalonnage::kEtape1, ATTR_DIMMED, &done) >= 0 && done == 1;
        });
    } else {
        return false;
    }
    return true;
}

int Bench(char** argv, const std::string& window) {
    KdxPrendreArrets(KdxFinSurDemande);
    // Offers to place the arm are taken, except where the stop must find one open.
    std::unique_ptr<testsupport::ScriptedUser> person;
    if (window == "tp3-placing") {
        person = std::make_unique<testsupport::ScriptedUser>();
    } else {
        person = std::make_unique<testsupport::PlacingStudent>();
    }
    testsupport::ScriptedUser& user = *person;
    // The acquisition is under way once it has taken a few samples.
    testsupport::StopWatchPorts ports(rte::TermiosSerialProvider(), true, [sampling = false]() mutable {
        if (sampling || KorDynInstantsLecture().size() < 30) return;
        sampling = true;
        Ready();
    });
    if (window == "acquisition") rte::SetSerialProvider(&ports);
    // The test stops it long before; a program never stopped fails here.
    user.SetWatchdog(INT_MAX, 90.0);
    user.Press("FKdx.uir", 5, 3);
    user.Do("the desk with board 1", [window] {
        const int desk = uisim::FindPanel("FKdx.uir", 6);
        if (!desk || !uisim::PanelShown(desk) || !KorCartePresente(1)) return false;
        if (window.empty()) Ready();
        return true;
    });
    if (!window.empty() && !OpenBorrowingWindow(user, window)) return 2;
    try {
        return KdxProgramme(argv);
    } catch (const testsupport::ScriptFailure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// What kordax-bras does outside itself, counted; the stop request comes
// right after the one asked for.
class ArmPanelActs : public testsupport::SerialTap {
public:
    ArmPanelActs(rte::SerialProvider& inner, int stopAfter) : SerialTap(inner), stopAfter_(stopAfter) {}

    std::unique_ptr<rte::SerialDevice> Open(int port, const std::string& name,
                                            const rte::SerialSettings& settings) override {
        if (rte::TerminationRequested()) std::printf("stop: opened COM%d\n", port);
        auto device = SerialTap::Open(port, name, settings);
        if (device) {
            ++portsOpen_;
            Act("opened COM" + std::to_string(port));
        }
        return device;
    }
    void Act(const std::string& what) {
        if (rte::TerminationRequested()) return;
        if (++acts_ != stopAfter_) return;
        std::printf("stop after: %s; ports open: %d\n", what.c_str(), portsOpen_);
        std::fflush(stdout);
        ::raise(SIGTERM);
    }
    int Acts() const { return acts_; }

protected:
    int Write(rte::SerialDevice& inner, const std::uint8_t* data, int count) override {
        for (int i = 0; rte::TerminationRequested() && i < count; ++i) std::printf("stop: wrote %02X\n", data[i]);
        std::fflush(stdout);
        answered_ = false;
        return inner.Write(data, count);
    }
    // One act an answer, however its bytes come.
    int Read(rte::SerialDevice& inner, std::uint8_t* data, int max, double wait) override {
        const int n = inner.Read(data, max, wait);
        if (n > 0 && !answered_) {
            answered_ = true;
            Act("answer");
        }
        return n;
    }

private:
    int stopAfter_;
    int acts_ = 0;
    int portsOpen_ = 0;
    bool answered_ = true;
};

ArmPanelActs* gArmPanelActs = nullptr;

int RenameCounted(const char* from, const char* to) {
    const int r = std::rename(from, to);
    const std::string name = std::strrchr(to, '/') ? std::strrchr(to, '/') + 1 : to;
    if (r == 0 && rte::TerminationRequested()) std::printf("stop: replaced %s\n", name.c_str());
    if (r == 0) gArmPanelActs->Act("replaced " + name);
    return r;
}

int ArmPanel(char** argv, int argc) {
    int stopAfter = 0;
    if (argc == 4 && std::string(argv[2]) == "--stop-after") stopAfter = std::atoi(argv[3]);
    else if (argc != 2) return 2;
    KdxPrendreArrets(KdxFinBrasSurDemande);
    ArmPanelActs acts(rte::TermiosSerialProvider(), stopAfter);
    gArmPanelActs = &acts;
    rte::SetSerialProvider(&acts);
    rte::WriteCalls calls;
    calls.rename = RenameCounted;
    rte::SetWriteCalls(calls);
    testsupport::ScriptedUser user;
    user.SetWatchdog(INT_MAX, 90.0);
    if (stopAfter == 0) {
        user.Do("the arm test panel", [&acts] {
            const int panel = uisim::FindPanel("FenBras.uir", 4);
            if (!panel || !uisim::PanelShown(panel)) return false;
            std::printf("acts %d\n", acts.Acts());
            std::fflush(stdout);
            ::raise(SIGTERM);
            return true;
        });
    }
    char* programme[] = {argv[0], nullptr};
    if (!KdxDemarrer(programme)) return 2;
    KdxLancerBras(kLiaisonRs232, "BrasMenu.kdxcnf");
    return 0;
}

int Wait(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string where = argv[2];
    bool slow = false;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--grace" && i + 1 < argc) {
            rte::SetTerminationGrace(std::atof(argv[++i]));
        } else if (a == "--slow") {
            slow = true;
        } else if (a == "--ignore-hup") {
            signal(SIGHUP, SIG_IGN);
        } else if (a == "--at-once") {
            rte::SetEndAtOnceOnStop(true);
        } else {
            return 2;
        }
    }
    if (!InitCVIRTE(0, argv, 0)) return 2;
    rte::ui::EndOnStopRequests(slow ? SlowRoutine : Routine);
    GetUserEvent(0, nullptr, nullptr);   // the toolkit is up
    Ready();
    const auto end = Clock::now() + std::chrono::seconds(60);
    if (where == "popup") {
        MessagePopup("Kordax", "En attente");
    } else if (where == "events") {
        while (Clock::now() < end) {
            GetUserEvent(0, nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else if (where == "redraw") {
        while (Clock::now() < end) {
            ProcessDrawEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else if (where == "panels") {
        while (Clock::now() < end) {
            const int panel = LoadPanel(0, "FenBras.uir", 11);
            if (panel <= 0) return 2;
            DiscardPanel(panel);
        }
    } else {
        return 2;
    }
    Say("no stop request served");
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "bench") return Bench(argv, argc > 2 ? argv[2] : "");
    if (mode == "wait") return Wait(argc, argv);
    if (mode == "bras") return ArmPanel(argv, argc);
    std::fprintf(stderr, "usage: kordax_stop_helper bench [WINDOW] | bras [--stop-after N] | wait events|popup|redraw|panels "
                         "[--grace S] [--slow] [--ignore-hup] [--at-once]\n");
    return 2;
}
