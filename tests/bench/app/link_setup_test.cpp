// The connect switch and the link set-up window.

#include "bench/app/link_setup_window.h"
#include "bench/rte/rs232.h"
#include "desk_fixture.h"

namespace link_setup_test {
namespace {

using namespace kdx_liaison;

// Drives the desk's connect switch and the link window with a scripted user, then checks the desk,
// the board table, the settings file and the simulated port. The steps are queued first and play
// out while KdxBureau(0) runs, so Quit() has to be queued before that call. They write into locals
// captured by reference, which is why the expectations come after KdxBureau returns. Those locals
// start at -1, so a step that never ran cannot pass for a real 0 or 1.
class LinkSetup : public DeskFixture {
protected:
    // The bench's first-run table: board 1 on COM2, absent; saved.
    void FirstRun() {
        KdxInitConf();
        KorChargerConf(kKdxFichierConf);
    }
    void SwitchTo(int on) {
        user->Enter("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kConnecter, on);
    }
    // Gives 0 when there is no link window, so the tests use it both to wait for the window and to
    // check that it has gone. The bare kPanneau is the link window's; the desk's controls need the
    // kdx_bureau prefix.
    static int Window() { return uisim::FindPanel("FKdx.uir", kPanneau); }
};

TEST_F(LinkSetup, SwitchingOnThenCancellingLeavesEverythingAsItWas) {
    FirstRun();
    // Taken before the script runs, as the reference for the byte-for-byte comparison at the end.
    const auto file = ReadFile(kKdxFichierConf);
    // A board does sit on COM2, the port of the table, so an open count of 0 shows that no
    // connection was tried.
    sim_.AddBoard(2);
    int port = -1, deskDimmed = -1, roundedShown = -1, left = -1, switchAfter = -1;
    SwitchTo(1);
    // A step that returns false is tried again, so the values are read only once the window is on
    // screen.
    user->Do("look at the link window", [&] {
        const int w = Window();
        if (!w || !uisim::PanelShown(w)) return false;
        port = Val(w, kPort);
        deskDimmed = PanelAttr(DeskPanel(), ATTR_DIMMED);
        roundedShown = Attr(DeskPanel(), kdx_bureau::kAngleArrondi, ATTR_VISIBLE);
        left = PanelAttr(w, ATTR_LEFT);
        return true;
    });
    // Differs from the 2 in the table, so a cancel that kept the entry would show up as port 5.
    user->Enter("FKdx.uir", kPanneau, kPort, 5);
    user->Press("FKdx.uir", kPanneau, kAnnuler);
    Turns(1);
    AtTheDesk([&](int d) {
        switchAfter = Val(d, kdx_bureau::kConnecter);
        return PanelAttr(d, ATTR_DIMMED) == 0;
    });
    Quit();
    KdxBureau(0);
    EXPECT_EQ(port, 2);
    EXPECT_EQ(deskDimmed, 1);
    EXPECT_EQ(roundedShown, 0);
    EXPECT_EQ(left, kGauche);
    EXPECT_EQ(switchAfter, 0);
    EXPECT_EQ(KorG.carte(1).port(), 2);
    EXPECT_EQ(KorG.carte(1).present(), 0);
    EXPECT_EQ(ReadFile(kKdxFichierConf), file);
    EXPECT_EQ(sim_.OpenCount(2), 0);
}

TEST_F(LinkSetup, ValidatingConnectsTheBoardOnTheChosenPort) {
    FirstRun();
    sim::SimBoard& b = sim_.AddBoard(3);
    int present = -1, connected = -1;
    SwitchTo(1);
    user->Enter("FKdx.uir", kPanneau, kPort, 3);
    user->Press("FKdx.uir", kPanneau, kValider);
    AtTheDesk([&](int d) {
        present = Val(d, kdx_bureau::kVoyantPresent);
        connected = Val(d, kdx_bureau::kConnecter);
        return Window() == 0;
    });
    Quit();
    KdxBureau(0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(present, 1);
    EXPECT_EQ(connected, 1);
    EXPECT_TRUE(rte::ComPortIsOpen(3));
    EXPECT_TRUE(b.Powered());
    EXPECT_EQ(KorG.carte(1).port(), 3);
    EXPECT_EQ(KorG.carte(1).present(), 1);
    KorConfCartes saved;
    const auto file = ReadFile(kKdxFichierConf);
    // The size must match before the copy, since a longer file would run past the end of octets.
    ASSERT_EQ(file.size(), KorConfCartes::kTaille);
    std::copy(file.begin(), file.end(), saved.octets.begin());
    EXPECT_EQ(saved.carte(1).port(), 3);
    EXPECT_EQ(saved.carte(1).present(), 1);
    EXPECT_EQ(GetWaitCursorState(), 0);
    KorQuitter();
}

TEST_F(LinkSetup, AFailedConnectionStillLeavesTheNewPortAndPresenceInTheFile) {
    FirstRun();
    int choice8 = -1, choice9 = -1, connecting = -1, connectedAfter = -1;
    SwitchTo(1);
    user->Enter("FKdx.uir", kPanneau, kPort, 4);   // nothing behind COM4
    user->Press("FKdx.uir", kPanneau, kValider);
    // Must come before Acknowledge(): it waits for the FenGen.uir panel to be up while the link
    // window still exists, and the desk step further down expects that window gone.
    user->Do("look at the window while it connects", [&] {
        const int w = Window();
        if (!w || !uisim::FindPanel("FenGen.uir", 3)) return false;
        choice8 = Attr(w, kChoix1, ATTR_VISIBLE);
        choice9 = Attr(w, kChoix2, ATTR_VISIBLE);
        connecting = Attr(w, kConnexionEnCours, ATTR_VISIBLE);
        return true;
    });
    Acknowledge();
    AtTheDesk([&](int d) {
        connectedAfter = Val(d, kdx_bureau::kConnecter);
        return Window() == 0;
    });
    Quit();
    KdxBureau(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Adressage voie SERIE incorrecte, tous les axes sont consideres comme absents.\nPort 4 : " +
                                    rte::ComDeviceName(4) + " : périphérique introuvable");
    EXPECT_EQ(choice8, 0);
    EXPECT_EQ(choice9, 0);
    EXPECT_EQ(connecting, 1);
    EXPECT_EQ(connectedAfter, 0);
    // Memory and file differ on purpose here: the board ends absent in KorG, while the file keeps
    // port 4 with presence 1.
    EXPECT_EQ(KorG.carte(1).present(), 0);
    KorConfCartes saved;
    const auto file = ReadFile(kKdxFichierConf);
    ASSERT_EQ(file.size(), KorConfCartes::kTaille);
    std::copy(file.begin(), file.end(), saved.octets.begin());
    EXPECT_EQ(saved.carte(1).port(), 4);
    EXPECT_EQ(saved.carte(1).present(), 1);
}

TEST_F(LinkSetup, SwitchingOffStopsAMoveCutsThePowerClosesTheLinkAndMarksTheBoardAbsent) {
    sim::SimBoard& b = Connected(true, true, 800);
    int presentAfter = -1, setPointDimmed = -1;
    user->Do("start a long move", [&] {
        KdxLanceTrapeze(3500);
        // Empties the record once the move has started, so the first 'E' and 'K' found later were
        // sent after that point.
        sim_.ClearWire();
        return true;
    });
    SwitchTo(0);
    AtTheDesk([&](int d) {
        presentAfter = Val(d, kdx_bureau::kVoyantPresent);
        setPointDimmed = Attr(d, kdx_bureau::kConsigne, ATTR_DIMMED);
        return true;
    });
    Quit();
    KdxBureau(0);
    const auto w = Wire(2);
    const auto stop = std::find(w.begin(), w.end(), 'E');
    const auto power = std::find(w.begin(), w.end(), 'K');
    ASSERT_NE(stop, w.end());
    // Without this check a missing 'K' would leave power at w.end(), and any 'E' found would pass
    // the order comparison below.
    ASSERT_NE(power, w.end());
    EXPECT_LT(stop - w.begin(), power - w.begin());
    EXPECT_FALSE(rte::ComPortIsOpen(2));
    EXPECT_FALSE(b.Powered());
    EXPECT_FALSE(b.RampRunning());
    EXPECT_EQ(KorG.carte(1).present(), 0);
    EXPECT_EQ(presentAfter, 0);
    EXPECT_EQ(setPointDimmed, 1);
}

}  // namespace
}  // namespace link_setup_test
