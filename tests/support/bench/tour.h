#pragma once
// What the tours of bench_tour share: a person on the simulated bench in
// real windows (run under kordax-sim), each window saved as a picture. The
// command line is "bench_tour <tour> <panel folder> <output folder> <work
// folder>".

#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "bench/app/program_start.h"
#include "bench/rte/clock.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/picture_content.h"
#include "support/ui/scripted_user.h"

namespace testsupport {

// Real seconds, to pace a tour's looks at the screen and bound its waits.
inline double TourSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// How long a tour waits for the screen to show one state: far beyond what
// a loaded machine needs.
inline constexpr double kTourStateDeadlineSeconds = 30.0;

// A text caret that does not blink: a picture then shows the same field
// whenever it is taken, and the screen can come to rest.
inline void SteadyCaret() {
    if (QGuiApplication::instance()) QGuiApplication::styleHints()->setCursorFlashTime(0);
}


// The engine's clock in a tour: it follows the real clock, but moves by at
// most a few milliseconds between two readings, so that a stall of a
// loaded machine slows the program's time down instead of making it jump:
// an acquisition still takes a sample in each of its periods, however
// slowly the machine runs it. A sleep moves it by the time asked.
class TourClock final : public rte::Clock {
public:
    double Now() override {
        std::lock_guard<std::mutex> lock(mutex_);
        const double real = real_.Now();
        program_ += std::clamp(real - last_, 0.0, kMostStep);
        last_ = real;
        return program_;
    }
    void Sleep(double seconds) override {
        real_.Sleep(seconds);
        std::lock_guard<std::mutex> lock(mutex_);
        if (seconds > 0) program_ += seconds;
        last_ = real_.Now();
    }

private:
    static constexpr double kMostStep = 0.004;
    std::mutex mutex_;
    rte::SystemClock real_;
    double last_ = real_.Now();
    double program_ = 0;
};

// The time a tour runs the program on.
enum class TourTime {
    // The TourClock: every period of an acquisition has its sample, but
    // while the machine is busy elsewhere the program's time falls behind
    // the arm's, which kordax-sim moves in real time; a curve then shows
    // the arm faster than it moved.
    kEveryPeriod,
    // The real clock, the arm's own: a curve's time axis is the time the
    // arm took, an order timed by the program (a move's braking) reaches
    // the arm when it should, and a busy machine costs samples instead (the
    // curve then joins the readings it has). For a tour whose pictures show
    // the arm's motion against time, or whose window times its orders.
    kArm,
};

// Starts the engine on the tour's clock, moves into the work folder and
// names the panel folder; false, after saying how to call the tour (`tour`,
// "bench_tour <name>"), when that cannot be done.
inline bool StartTour(int argc, char** argv, const char* tour, TourTime time = TourTime::kEveryPeriod) {
    static TourClock clock;
    rte::SetClock(time == TourTime::kEveryPeriod ? &clock : nullptr);
    if (argc != 4 || !InitCVIRTE(0, argv, 0)) {
        std::fprintf(stderr, "usage: %s <panel folder> <output folder> <work folder>\n", tour);
        return false;
    }
    if (SetDir(argv[3]) != 0) return false;
    rte::ui::SetPanelDirectory(argv[1]);
    return true;
}

// Once `shot` answers a panel (0 while the window is not ready), saves that
// panel as `path` when the screen shows it painted and at rest: the same
// picture, not one flat colour, on three looks in a row (a loaded machine
// can map a window well before it paints it). Past a generous deadline the
// picture is kept as it is and `failed` set, as it is when the picture
// cannot be written.
inline void SaveWhenReady(ScriptedUser& user, const std::string& path, std::function<int()> shot, bool& failed) {
    struct Looks {
        double readySince = 0, lastLook = 0;
        QImage last;
        int same = 0;
    };
    auto looks = std::make_shared<Looks>();
    user.Do("save " + path, [=, &failed] {
        const int panel = shot();
        const double now = TourSeconds();
        if (!panel) {
            looks->readySince = 0;
            looks->same = 0;
            return false;
        }
        if (looks->readySince == 0) {
            looks->readySince = now;
            SteadyCaret();
        }
        if (now - looks->lastLook < 0.1) return false;
        looks->lastLook = now;
        if (SavePanelPicture(panel, path) < 0) {
            std::fprintf(stderr, "cannot save %s\n", path.c_str());
            failed = true;
            return true;
        }
        const QImage picture(QString::fromStdString(path));
        looks->same = PictureHasContent(picture) && picture == looks->last ? looks->same + 1 : 0;
        looks->last = picture;
        if (looks->same >= 2) return true;
        if (now - looks->readySince < kTourStateDeadlineSeconds) return false;
        std::fprintf(stderr, "%s: the window did not come to rest in time\n", path.c_str());
        failed = true;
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
