// Closing the desk's window and the windows opened over it, as the window
// manager and the windows' close boxes ask: each does what its own way out
// does, a window under another one ignores the request, and a window always
// shows while the program runs.

#include <filesystem>
#include <functional>
#include <utility>

#include "bench/app/link_setup_window.h"
#include "bench/app/sensor_calibration_window.h"
#include "bench/app/servo_params_window.h"
#include "bench/app/set_point_window.h"
#include "bench/rte/rs232.h"
#include "desk_fixture.h"

namespace desk_close_test {
namespace {

using namespace kdx_bureau;

// The windows the two menus open.
const std::pair<const char*, int> kFenetresDesMenus[] = {
    {"FKdx.uir", kdx_schema::kPanneau},   {"FenDyn.uir", kor_dyn_fenetre::kPanneau},
    {kdx_cine::kFichierPanneaux, kdx_cine::kPanneau}, {"FKdx.uir", kdx_couple::kPanneau},
    {"FKdxTps.uir", 2}, {"FKdxTps.uir", 3}, {"FKdxTps.uir", 4}};

class DeskClose : public DeskFixture {
protected:
    void SetUp() override {
        DeskFixture::SetUp();
        user->RequireAVisibleWindow();
    }
    void CloseDesk() { user->Close("FKdx.uir", kPanneau); }
    // The desk, shown and taking input again, `turns` idle turns after.
    void BackAtTheDesk(int turns = 5) {
        AtTheDesk([](int d) { return PanelAttr(d, ATTR_DIMMED) == 0; });
        Turns(turns);
        AtTheDesk([](int) { return true; });
    }
};

TEST_F(DeskClose, ClosingTheDeskWindowRunsTheExitSequenceAsTheQuitButtonDoes) {
    sim::SimBoard& b = Connected();
    KorQuitter();
    std::filesystem::remove(kKdxFichierParamDyn);
    AtTheDesk([](int) { return KorCartePresente(1); });
    CloseDesk();
    KdxLancerBanc(0);
    EXPECT_EQ(DeskPanel(), 0);
    EXPECT_TRUE(user->ScriptDone());
    // Saved, stopped, powered off and closed: nothing of the exit was skipped.
    EXPECT_EQ(ReadFile(kKdxFichierParamDyn).size(), 216u);
    EXPECT_EQ(ReadFile(kKdxFichierConf).size(), 1164u);
    EXPECT_FALSE(b.Powered());
    EXPECT_FALSE(rte::ComPortIsOpen(2));
}

// Each window opened over the desk: the desk's close does nothing while it
// runs (the desk is dimmed under it), and its own close box is its way out.
TEST_F(DeskClose, EachWindowOverTheDeskLeavesByItsOwnWayOutAndTheDeskWaitsForIt) {
    auto onlyReadings = [this] {
        for (std::uint8_t byte : Wire(2)) EXPECT_EQ(byte, 'C');
    };
    struct Case {
        const char* what;
        int panel;
        std::function<void()> open;   // opens it and changes something in it
        std::function<void(sim::SimBoard&)> check;
    };
    const Case cases[] = {
        {"set-point: close sends nothing", kdx_consigne::kPanneau,
         [this] {
             user->Press("FKdx.uir", kPanneau, kConsigne);
             user->Enter("FKdx.uir", kdx_consigne::kPanneau, kdx_consigne::kCiblePoints, 3000);
         },
         [&](sim::SimBoard& b) {
             EXPECT_EQ(b.SetPoint(), 1500);
             onlyReadings();
         }},
        {"servo parameters: close cancels", kdx_asser::kPanneau,
         [this] {
             user->Press("FKdx.uir", kPanneau, kAsservissement);
             user->Enter("FKdx.uir", kdx_asser::kPanneau, kdx_asser::kKp, 300);
         },
         [&](sim::SimBoard&) {
             EXPECT_EQ(KorG.carte(1).kp(), 150);
             onlyReadings();
         }},
        {"link set-up: close cancels", kdx_liaison::kPanneau,
         [this] {
             // Switched off, then on again: the set-up window.
             user->Enter("FKdx.uir", kPanneau, kConnecter, 0);
             user->Enter("FKdx.uir", kPanneau, kConnecter, 1);
             user->Enter("FKdx.uir", kdx_liaison::kPanneau, kdx_liaison::kPort, 5);
         },
         [](sim::SimBoard&) {
             EXPECT_EQ(KorG.carte(1).port(), 2);
             EXPECT_EQ(KorG.carte(1).present(), 0);
             EXPECT_FALSE(rte::ComPortIsOpen(5));
         }},
        {"measurement menu: close goes back", kPanneauMesures,
         [this] { user->Press("FKdx.uir", kPanneau, kMesures); }, [](sim::SimBoard&) {}},
        {"exercise menu: close goes back", kPanneauExercices,
         [this] { user->Press("FKdx.uir", kPanneau, kExercices); }, [](sim::SimBoard&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetLinkState();
        sim::SimBoard& b = Connected(true, true, 1500);
        KorPositionDesireeAxe(1, 1500);
        sim_.ClearWire();
        holder->ForgetShown();
        int windowShown = -1, deskShown = -1;

        c.open();
        CloseDesk();
        user->Wait(5);
        user->Do("look after the desk's close", [&] {
            const int w = uisim::FindPanel("FKdx.uir", c.panel);
            windowShown = w && uisim::PanelShown(w);
            deskShown = uisim::PanelShown(DeskPanel());
            return true;
        });
        user->Close("FKdx.uir", c.panel);
        BackAtTheDesk();
        CloseDesk();
        KdxBureau(0);

        EXPECT_EQ(windowShown, 1);
        EXPECT_EQ(deskShown, 1);
        EXPECT_EQ(uisim::FindPanel("FKdx.uir", c.panel), 0);
        // The desk's close under a menu chooses none of its windows.
        for (const auto& [resource, panel] : kFenetresDesMenus)
            EXPECT_FALSE(holder->Showed(resource, panel)) << resource << " " << panel;
        EXPECT_TRUE(user->ScriptDone());
        c.check(b);
        KorQuitter();
    }
}

TEST_F(DeskClose, TheCalibrationWindowsCloseShowsItsLeavePageWhichStillAsks) {
    using kdx_etalonnage::kEtape1, kdx_etalonnage::kQuitterSansEtalonner, kdx_etalonnage::kPageQuitter1,
        kdx_etalonnage::kRecommencerQuitter, kdx_etalonnage::kResultatEtape1;
    sim::SimBoard& b = Connected(true, true, 1500);
    const int offset = KorG.carte(1).offset();
    const int scale = KorG.carte(1).ptsParRadian();
    b.Arm().SetAngleFromPoints(100);
    int stepDone = -1, leavePage = -1, leaveButton = -1, stillAsking = -1;
    user->Press("FKdx.uir", kPanneau, kEtalonnage);
    user->Press("FKdx.uir", kdx_etalonnage::kPanneau, kEtape1);   // an offset noted, not yet kept
    user->Do("look at step 1", [&] {
        stepDone = Attr(uisim::FindPanel("FKdx.uir", kdx_etalonnage::kPanneau), kResultatEtape1, ATTR_VISIBLE);
        return true;
    });
    user->Close("FKdx.uir", kdx_etalonnage::kPanneau);
    user->Do("look at the leave page", [&] {
        const int w = uisim::FindPanel("FKdx.uir", kdx_etalonnage::kPanneau);
        leavePage = Attr(w, kPageQuitter1, ATTR_VISIBLE) && Attr(w, kQuitterSansEtalonner, ATTR_VISIBLE) &&
                    Attr(w, kRecommencerQuitter, ATTR_VISIBLE);
        leaveButton = Attr(w, kdx_etalonnage::kQuitter, ATTR_VISIBLE);
        return true;
    });
    // Asked again on the page: it still waits for the user's answer.
    user->Close("FKdx.uir", kdx_etalonnage::kPanneau);
    user->Wait(5);
    user->Do("look again", [&] {
        const int w = uisim::FindPanel("FKdx.uir", kdx_etalonnage::kPanneau);
        stillAsking = w && uisim::PanelShown(w) && Attr(w, kQuitterSansEtalonner, ATTR_VISIBLE);
        return true;
    });
    user->Press("FKdx.uir", kdx_etalonnage::kPanneau, kQuitterSansEtalonner);
    BackAtTheDesk();
    CloseDesk();
    KdxBureau(0);
    EXPECT_EQ(stepDone, 1);
    EXPECT_EQ(leavePage, 1);
    EXPECT_EQ(leaveButton, 0);
    EXPECT_EQ(stillAsking, 1);
    EXPECT_EQ(KorG.carte(1).offset(), offset);
    EXPECT_EQ(KorG.carte(1).ptsParRadian(), scale);
}

TEST_F(DeskClose, AMessageOverTheDeskIsClosedLikeItsButtonAndTheDeskStays) {
    sim::SimBoard& b = Connected();
    // A board error: the desk's turn shows it.
    AtTheDesk([&b](int) {
        b.RaiseError('a');
        return true;
    });
    int messageOnTop = -1;
    user->Do("look during the message", [&] {
        const int m = uisim::FindPanel("FenGen.uir", 3);
        if (!m || !uisim::PanelShown(m)) return false;
        messageOnTop = uisim::TopPopup() == m && uisim::PanelShown(DeskPanel());
        return true;
    });
    CloseDesk();   // under the message: nothing
    user->Close("FenGen.uir", 3);
    BackAtTheDesk();
    CloseDesk();
    KdxBureau(0);
    EXPECT_EQ(messageOnTop, 1);
    EXPECT_EQ(uisim::FindPanel("FenGen.uir", 3), 0);
    EXPECT_EQ(KorErreurG, 0);
    EXPECT_TRUE(user->ScriptDone());
    KorQuitter();
}

}  // namespace
}  // namespace desk_close_test
