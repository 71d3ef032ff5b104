// The set-point window and the software-timed trapezoid on a simulated arm.

#include "bench/app/set_point_window.h"
#include "desk_fixture.h"

namespace set_point_test {
namespace {

using namespace kdx_consigne;

// Timer() follows the simulated clock, so a loop that waits on it has to call clock_.Advance()
// itself to reach its end.
class SetPoint : public DeskFixture {
protected:
    // Polls as a window loop does until the pending braking has gone out and
    // the board has run every ramp; false when that takes over 10 s.
    bool FinishMove(sim::SimBoard& b) {
        const double end = Timer() + 10.0;
        while (Timer() < end) {
            KdxTermineTrapeze();
            KorLirePositionAxe(1);
            // All three are needed: the flag is 0 while the braking waits to be sent, and once it
            // has gone out the board may still be running or holding ramps. A braking that was
            // dropped also leaves the flag at 1, so the wait ends then too.
            if (KdxDerRampeEnvoyeeG == 1 && !b.RampRunning() && b.RampsWaiting() == 0) return true;
            clock_.Advance(0.001);
        }
        return false;
    }
    // Lets the arm settle on its set-point for a while.
    void Settle(double seconds) {
        const double end = Timer() + seconds;
        while (Timer() < end) {
            KorLirePositionAxe(1);
            clock_.Advance(0.005);
        }
    }
    static void Open() { KdxEnvoyerConsigne(0, VAL_AUTO_CENTER, 105); }
    static int Window() { return uisim::FindPanel("FKdx.uir", kPanneau); }
};

TEST_F(SetPoint, TheWindowShowsThePlannedEndTheLimitsAndTheLiveReading) {
    sim::SimBoard& b = Connected(true, true, 1500);
    const int planned = KorProchainePositionAxe(1);
    int setPointPts = 0, targetPts = 0, maxPts = 0, minPts = 0, measuredPts = 0, boardPos = -1;
    double setPointDeg = 0, targetDeg = 0, measuredDeg = 0;
    user->Do("look", [&] {
        const int w = Window();
        if (!w || !uisim::PanelShown(w)) return false;
        setPointPts = Val(w, kConsignePoints);
        setPointDeg = Real(w, kConsigneDegres);
        targetPts = Val(w, kCiblePoints);
        targetDeg = Real(w, kCibleDegres);
        maxPts = Attr(w, kCiblePoints, ATTR_MAX_VALUE);
        minPts = Attr(w, kCiblePoints, ATTR_MIN_VALUE);
        measuredPts = Val(w, kMesurePoints);
        measuredDeg = Real(w, kMesureDegres);
        boardPos = b.Position();
        return true;
    });
    user->Press("FKdx.uir", kPanneau, kFermer);
    Open();
    EXPECT_EQ(setPointPts, planned);
    EXPECT_EQ(targetPts, planned);
    EXPECT_NEAR(setPointDeg, KorPosEnDegres(1, planned), 0.005);
    EXPECT_NEAR(targetDeg, KorPosEnDegres(1, planned), 0.005);
    EXPECT_EQ(maxPts, 4085);
    EXPECT_EQ(minPts, 5);
    EXPECT_EQ(measuredPts, boardPos);
    EXPECT_NEAR(measuredDeg, KorPosEnDegres(1, boardPos), 0.005);
    // Closed without sending: only the position was asked.
    for (std::uint8_t byte : Wire(2)) EXPECT_EQ(byte, 'C');
    EXPECT_EQ(Window(), 0);
}

TEST_F(SetPoint, DegreesAndPointsFollowEachOtherWithinTheSoftLimits) {
    Connected();
    struct Case {
        int control;
        double entered;
        int points;
        double degrees;
    };
    // The window opens afresh for each case. 120° and -20° are brought to the soft limits 4085 and
    // 5; 5000 points is stopped by the range set on the control, whose maximum the test above
    // reads as 4085.
    const Case cases[] = {
        {kCibleDegres, 45.0, KorPosEnPts(1, 45.0), 45.0},
        {kCiblePoints, 2000, 2000, KorPosEnDegres(1, 2000)},
        {kCibleDegres, 120.0, 4085, KorPosEnDegres(1, 4085)},   // beyond the upper limit
        {kCibleDegres, -20.0, 5, KorPosEnDegres(1, 5)},         // below the lower one
        {kCiblePoints, 5000, 4085, KorPosEnDegres(1, 4085)},    // the control's own range
    };
    for (const Case& c : cases) {
        int points = 0, active = 0;
        double degrees = 0;
        user->Enter("FKdx.uir", kPanneau, c.control, c.entered);
        user->Do("read", [&] {
            points = Val(Window(), kCiblePoints);
            degrees = Real(Window(), kCibleDegres);
            active = GetActiveCtrl(Window());
            return true;
        });
        user->Press("FKdx.uir", kPanneau, kFermer);
        Open();
        SCOPED_TRACE(c.entered);
        EXPECT_EQ(points, c.points);
        if (c.control == kCiblePoints) {
            EXPECT_NEAR(degrees, c.degrees, 0.005);
        }
        EXPECT_EQ(active, kFermer);
    }
}

TEST_F(SetPoint, DirectSendsTheDesiredPositionOnceTheWindowHasClosed) {
    sim::SimBoard& b = Connected();
    bool openWhenSent = true;
    user->Enter("FKdx.uir", kPanneau, kCibleDegres, 120.0);   // beyond the limit: 4085
    user->Press("FKdx.uir", kPanneau, kEnvoyerDirect);
    Open();
    openWhenSent = Window() != 0;
    EXPECT_FALSE(openWhenSent);
    const auto w = Wire(2);
    // 4085 goes high byte first: 4085 >> 8 = 15 and 4085 & 0xFF = 245, as 15 × 256 + 245 = 4085.
    // The three bytes are searched for as one run because other bytes, such as position requests,
    // may surround them.
    const std::vector<std::uint8_t> order = {'D', 4085 >> 8, 4085 & 0xFF};
    EXPECT_NE(std::search(w.begin(), w.end(), order.begin(), order.end()), w.end());
    KorLirePositionAxe(1);
    EXPECT_EQ(b.SetPoint(), 4085);
    EXPECT_EQ(KorProchainePositionAxe(1), 4085);
    EXPECT_EQ(KdxDerRampeEnvoyeeG, 1);
}

TEST_F(SetPoint, ATrapezoidBringsTheArmToTheTargetBoundedToTheLowerLimit) {
    sim::SimBoard& b = Connected(true, true, 800);
    user->Enter("FKdx.uir", kPanneau, kCibleDegres, -20.0);
    user->Press("FKdx.uir", kPanneau, kEnvoyerTrapeze);
    Open();
    // The window has sent the acceleration and the cruise, 2 ramps; the 0 says the braking is
    // still to go, and it is sent from the loop in FinishMove().
    EXPECT_EQ(KdxDerRampeEnvoyeeG, 0);
    EXPECT_EQ(b.RampsReceived(), 2);
    ASSERT_TRUE(FinishMove(b));
    EXPECT_EQ(b.RampsReceived(), 3);
    EXPECT_NEAR(b.SetPoint(), 5, 1);
    EXPECT_NEAR(KorProchainePositionAxe(1), 5, 1);
    Settle(1.0);
    EXPECT_NEAR(b.Position(), 5, 8);
}

TEST_F(SetPoint, TheBrakingRampGoesOutAtItsInstant) {
    sim::SimBoard& b = Connected(true, true, 1000);
    const int target = 3000;
    const double start = Timer();
    KdxLanceTrapeze(target);
    const KorProfil& p = KdxProfilTrapeze();
    ASSERT_GT(p.durees[3], 0.3);   // a move long enough to cruise
    // The braking is due 0.1 s before the first three phases are over: phases lasting 1.2 s in all
    // would put it at start + 1.1 s.
    EXPECT_NEAR(KdxInstantFreinage(), start + p.durees[1] + p.durees[2] + p.durees[3] - 0.1, 0.01);
    EXPECT_EQ(b.RampsReceived(), 2);
    double sentAt = -1;
    // The loop runs 1 s past the due time, so a late braking is recorded with its instant instead
    // of being taken for one never sent.
    while (Timer() < KdxInstantFreinage() + 1.0) {
        // Read before the call that may send the ramp, so sentAt is the instant of that call.
        const double now = Timer();
        KdxTermineTrapeze();
        if (b.RampsReceived() == 3 && sentAt < 0) sentAt = now;
        KorLirePositionAxe(1);
        clock_.Advance(0.0005);
    }
    ASSERT_GE(sentAt, 0);
    EXPECT_GE(sentAt, KdxInstantFreinage() - 0.002);
    EXPECT_LE(sentAt, KdxInstantFreinage() + 0.002);
    EXPECT_EQ(KdxDerRampeEnvoyeeG, 1);
    ASSERT_TRUE(FinishMove(b));
    EXPECT_NEAR(b.SetPoint(), target, 1);
    EXPECT_NEAR(KorProchainePositionAxe(1), target, 1);
}

TEST_F(SetPoint, NothingMovesWithoutAServoedBoardOne) {
    // 0 stands for a board marked absent, 1 for one present but not servoed; neither may get a
    // ramp.
    for (int present : {0, 1}) {
        ResetLinkState();
        sim_.ClearWire();
        sim::SimBoard& b = Connected(false);
        if (!present) KorG.carte(1).setPresent(0);
        KdxDerRampeEnvoyeeG = 0;   // as if a move had been left pending
        KdxLanceTrapeze(3000);
        EXPECT_EQ(KdxDerRampeEnvoyeeG, 1);
        // Even a direct call to send the braking must put nothing on the wire, since the refused
        // launch has set the flag back to 1.
        KdxTermineTrapeze();
        EXPECT_EQ(b.RampsReceived(), 0);
        EXPECT_TRUE(Wire(2).empty());
        KorQuitter();
    }
}

TEST_F(SetPoint, AMoveStartedBeforeTheLastOneBrakedStillEndsOnItsTarget) {
    sim::SimBoard& b = Connected(true, true, 1000);
    KdxLanceTrapeze(2500);
    ASSERT_EQ(KdxDerRampeEnvoyeeG, 0);
    // Straight away, before the first move's braking is due.
    KdxLanceTrapeze(2000);
    // The first braking, then the new acceleration and cruise.
    EXPECT_EQ(b.RampsReceived(), 5);
    // The 5 are the first move's 2 ramps, its braking sent early, then 2 of the second move; the
    // last braking goes out in here.
    ASSERT_TRUE(FinishMove(b));
    EXPECT_NEAR(b.SetPoint(), 2000, 1);
    EXPECT_NEAR(KorProchainePositionAxe(1), 2000, 1);
    Settle(1.0);
    EXPECT_NEAR(b.Position(), 2000, 8);
}

TEST_F(SetPoint, ADesiredPositionSentMeanwhileDropsThePendingBraking) {
    sim::SimBoard& b = Connected(true, true, 1000);
    KdxLanceTrapeze(3000);
    // 1800 is neither the start nor the trapezoid's target, so the final set-point can only come
    // from this order. The count staying at 2 shows that the braking was dropped, where a second
    // trapezoid would have sent it early.
    KorPositionDesireeAxe(1, 1800);
    ASSERT_TRUE(FinishMove(b));
    EXPECT_EQ(b.RampsReceived(), 2);
    EXPECT_EQ(b.SetPoint(), 1800);
    EXPECT_EQ(KorProchainePositionAxe(1), 1800);
}

TEST_F(SetPoint, FromTheDeskASetPointReachesTheArm) {
    sim::SimBoard& b = Connected(true, true, 600);
    const int target = KorPosEnPts(1, 60.0);
    user->Press("FKdx.uir", 6, kdx_bureau::kConsigne);
    user->Enter("FKdx.uir", kPanneau, kCibleDegres, 60.0);
    user->Press("FKdx.uir", kPanneau, kEnvoyerTrapeze);
    double shown = 0;
    // This step moves the clock but never calls KdxTermineTrapeze(): the third ramp has to be sent
    // by the desk's own loop while the step keeps returning false.
    user->Do("wait for the arm", [&] {
        clock_.Advance(0.001);
        if (KdxDerRampeEnvoyeeG == 0 || b.RampRunning() || b.RampsWaiting() > 0) return false;
        // A proportional loop holds the arm a little below against gravity.
        if (std::abs(b.Position() - target) > 20) return false;
        shown = Real(DeskPanel(), kdx_bureau::kAngle);
        return true;
    });
    // Queued like the others before KdxBureau(), which runs the whole script; without it the desk
    // would not close.
    Quit();
    KdxBureau(0);
    EXPECT_EQ(b.RampsReceived(), 3);
    EXPECT_NEAR(b.SetPoint(), target, 1);
    // The 20 points accepted above are 0.46°, hence the 0.5° allowed here.
    EXPECT_NEAR(shown, 60.0, 0.5);
    EXPECT_NEAR(shown, KorPosEnDegres(1, b.Position()), 0.05);
}

}  // namespace
}  // namespace set_point_test
