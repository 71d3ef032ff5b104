// The welcome window's and the desk's loops left alone: they rest between
// turns while nothing is due, the desk asks a connected board for the angle
// every tenth of a second, a braking ramp still goes out at its instant,
// and a window showing live readings keeps the boards' pace. The scripted
// user's rests move the fake clock, as a person doing nothing would let it.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bench/app/set_point_window.h"
#include "desk_fixture.h"

namespace desk_rest_test {
namespace {

using namespace kdx_bureau;

constexpr double kReadingPeriod = 0.1;
constexpr double kAfterABoard = 0.001;

class DeskRest : public DeskFixture {
protected:
    // Counts the loop's idle turns over `seconds` of the program's clock,
    // from the first turn the step sees.
    void CountTurns(double seconds, int* turns) {
        auto from = std::make_shared<double>(-1);
        user->Do("let the loop run", [=, this] {
            if (*from < 0) *from = clock_.Peek();
            ++*turns;
            return clock_.Peek() - *from >= seconds;
        });
    }
    std::size_t Readings() const {
        const std::vector<std::uint8_t> w = Wire(2);
        return static_cast<std::size_t>(std::count(w.begin(), w.end(), 'C'));
    }
};

TEST_F(DeskRest, WithNothingDueTheWelcomeWindowAndTheDeskTurnAFewTimesASecond) {
    struct Case {
        const char* what;
        std::function<void()> run;
        std::function<void(testsupport::ScriptedUser&)> leave;
    };
    const std::vector<Case> cases = {
        {"the welcome window", [] { EXPECT_EQ(KdxAccueil(0), 1); },
         [](testsupport::ScriptedUser& u) { u.Press("FKdx.uir", 5, 3); }},
        {"the desk without a board", [] { KdxBureau(0); },
         [](testsupport::ScriptedUser& u) { u.Press("FKdx.uir", kPanneau, kQuitter); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user->RecordRests(&clock_);
        int turns = 0;
        CountTurns(5.0, &turns);
        c.leave(*user);
        c.run();
        // A quarter of a second at most between two turns: 20 in 5 s, and
        // the turn that ends the count.
        EXPECT_GE(turns, 18);
        EXPECT_LE(turns, 22);
    }
}

TEST_F(DeskRest, TheDeskAsksTheConnectedBoardForTheAngleEveryTenthOfASecond) {
    sim::SimBoard& b = Connected(true, true, 1800);
    user->RecordRests(&clock_);
    user->Do("clear the wire", [this] {
        if (!DeskPanel()) return false;
        sim_.ClearWire();
        return true;
    });
    int turns = 0;
    CountTurns(3.0, &turns);
    double angle = 0, reading = 0;
    std::size_t readings = 0;
    AtTheDesk([&](int d) {
        readings = Readings();
        angle = Real(d, kAngle);
        reading = KorPosEnDegres(1, b.Position());
        return true;
    });
    Quit();
    KdxBureau(0);
    // 30 readings in 3 s, give or take the one under way at either end.
    EXPECT_GE(readings, 29u);
    EXPECT_LE(readings, 31u);
    // Each reading turn is followed by one that rests until the next.
    EXPECT_LE(turns, 70);
    EXPECT_NEAR(angle, reading, 0.05);
    const std::vector<double>& rests = user->rests();
    ASSERT_FALSE(rests.empty());
    EXPECT_LE(*std::max_element(rests.begin(), rests.end()), kReadingPeriod + 1e-9);
}

TEST_F(DeskRest, ABrakingRampGoesOutAtItsInstantWhileTheDeskRests) {
    Connected(true, true, 1500);
    user->RecordRests(&clock_);
    double instant = -1, sentAt = -1;
    user->Do("start a move", [&] {
        if (!DeskPanel()) return false;
        KdxLanceTrapeze(KorProchainePositionAxe(1) + 2300);
        instant = KdxInstantFreinage();
        return true;
    });
    user->Do("see the braking sent", [&] {
        if (KdxDerRampeEnvoyeeG != 1) return false;
        sentAt = Timer();
        return true;
    });
    Quit();
    KdxBureau(0);
    ASSERT_GT(instant, 0);
    // Sent on the turn its instant woke, not at the desk's next reading.
    EXPECT_GE(sentAt, instant);
    EXPECT_LT(sentAt - instant, 0.01);
}

TEST_F(DeskRest, AWindowShowingLiveReadingsKeepsTheBoardsPace) {
    Connected(true, true, 1500);
    user->Press("FKdx.uir", kPanneau, kConsigne);
    std::size_t before = 0;
    int turns = 0;
    user->Do("watch the set-point window", [&] {
        const int p = uisim::FindPanel("FKdx.uir", kdx_consigne::kPanneau);
        if (!p || !uisim::PanelShown(p)) return false;
        if (turns == 0) {
            user->RecordRests(&clock_);
            before = Readings();
        }
        return ++turns > 20;
    });
    std::size_t during = 0;
    std::vector<double> rests;
    user->Do("note what it read", [&] {
        during = Readings() - before;
        rests = user->rests();
        return true;
    });
    user->Press("FKdx.uir", kdx_consigne::kPanneau, kdx_consigne::kFermer);
    Quit();
    KdxBureau(0);
    // It reads the arm on every turn and rests only the pause it always had.
    EXPECT_GE(during, 20u);
    ASSERT_FALSE(rests.empty());
    EXPECT_LE(*std::max_element(rests.begin(), rests.end()), kAfterABoard + 1e-9);
}

}  // namespace
}  // namespace desk_rest_test
