#pragma once
// The desk and its windows in front of a scripted user, on simulated boards
// in a folder of their own: board 1 on COM2 with the bench's settings.

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "bench/app/block_diagram.h"
#include "bench/app/desk.h"
#include "bench/app/desk_menus.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/kinematics_window.h"
#include "bench/app/program_start.h"
#include "bench/app/response_window.h"
#include "bench/app/software_trapezoid.h"
#include "bench/app/torque_measurement.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/dialog_fixture.h"
#include "bench/link/hover.h"
#include "bench/link/units.h"
#include "bench/rte/clock.h"
#include "bench/rte/recording_process_backend.h"

namespace uisim = rte::ui::sim;

// A user who holds a button down until a given instant of the engine's clock,
// and remembers the panels that showed on the screen.
class HoldingUser : public testsupport::ScriptedUser {
public:
    explicit HoldingUser(rte::FakeClock& clock) : clock_(clock) {}
    // The panels seen on the idle turns since the last ForgetShown, by the
    // resource file the program named and the panel number.
    void Idle() override {
        for (int h : uisim::LivePanels())
            if (uisim::PanelShown(h)) shown_.insert({uisim::PanelResource(h), uisim::PanelNumber(h)});
        ScriptedUser::Idle();
    }
    bool Showed(const std::string& resource, int number) const { return shown_.count({resource, number}) > 0; }
    void ForgetShown() { shown_.clear(); }
    // Presses the control down now and lets go once `seconds` have passed.
    void HoldFor(int panel, int control, double seconds) {
        ASSERT_EQ(uisim::PressDown(panel, control), uisim::Result::kOk);
        SetMouseOn(panel, control, 3, 3, true);
        ReleaseIn(seconds);
    }
    // The left button, down now, goes up once `seconds` have passed.
    void ReleaseIn(double seconds) { releaseAt_ = clock_.Peek() + seconds; }
    // The mouse, button still down, slides off to the screen's corner once
    // `seconds` have passed.
    void SlideOffIn(double seconds) { slideAt_ = clock_.Peek() + seconds; }
    rte::ui::MouseState Mouse() override {
        rte::ui::MouseState m = ScriptedUser::Mouse();
        if (releaseAt_ >= 0 && clock_.Peek() >= releaseAt_) {
            releaseAt_ = -1;
            SetMouse(m.x, m.y, false);
            m.left = false;
        }
        if (slideAt_ >= 0 && clock_.Peek() >= slideAt_) {
            slideAt_ = -1;
            SetMouse(0, 0, m.left);
            m.x = m.y = 0;
        }
        return m;
    }

private:
    rte::FakeClock& clock_;
    double releaseAt_ = -1;
    double slideAt_ = -1;
    std::set<std::pair<std::string, int>> shown_;
};

class DeskFixture : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        user.reset();
        holder = new HoldingUser(clock_);
        user.reset(holder);
        user->SetWatchdog(20000, 20.0);
        KdxEnregistrerCallbacks();
        KdxRazBureau();
        KdxRazTrapeze();
        GenSurvolReinitialiser();
        KdxTitreG = "KORDAX";
    }
    void TearDown() override {
        KdxRazBureau();
        DialogFixture::TearDown();
    }

    // Board 1 on COM2 as the bench sets it, loaded and powered with the arm
    // at `armPoints`; the wire cleared. `calibrated` marks its sensor calibrated.
    sim::SimBoard& Connected(bool closedLoop = true, bool calibrated = true, int armPoints = 1500) {
        sim::SimBoard* b = Board(1, 2);
        b->Arm().SetAngleFromPoints(armPoints);
        ServoSettings(1);
        KorCarte c = KorG.carte(1);
        c.setNom("KORDAX");
        c.setAsservi(closedLoop ? 1 : 0);
        c.setEtalonne(calibrated ? 1 : 0);
        KorSauverConf(kKdxFichierConf);
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        sim_.ClearWire();
        return *b;
    }

    // Runs the desk: `look` is called with the desk's handle on every idle
    // turn until it returns true; then the user quits.
    void AtTheDesk(std::function<bool(int desk)> look) {
        user->Do("look at the desk", [look] {
            const int desk = uisim::FindPanel("FKdx.uir", kdx_bureau::kPanneau);
            return desk && uisim::PanelShown(desk) && look(desk);
        });
    }
    void Quit() { user->Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kQuitter); }
    // Lets the desk loop run `turns` idle turns.
    void Turns(int turns) { user->Wait(turns); }

public:
    static int DeskPanel() { return uisim::FindPanel("FKdx.uir", kdx_bureau::kPanneau); }
    static int PanelAttr(int panel, int attribute) {
        int v = -1;
        GetPanelAttribute(panel, attribute, &v);
        return v;
    }

protected:
    HoldingUser* holder = nullptr;
};
