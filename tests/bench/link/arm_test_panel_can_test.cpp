// The arm test panel over the CAN link: the simulated card and boards on one
// bus, in front of a scripted user.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/link/arm_test_panel.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/rte/registers.h"
#include "bench/sim/can_bus.h"
#include "dialog_fixture.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace arm_test_panel_can_test {

namespace {

namespace uisim = rte::ui::sim;

const char* const kConfCan = "BrasMenuCan.kdxcnf";

// The panel functions only return once their panel closes, so each test queues its steps on user
// first, then makes the blocking call, and checks the recorded values after it. ScriptDone() tells
// whether the whole script was played.
class ArmPanelCan : public DialogFixture {
protected:
    void SetUp() override {
        // Cleared before the base set-up, so that a value inherited from the shell is gone for
        // whatever that set-up starts.
        unsetenv("KORDAX_CAN");
        DialogFixture::SetUp();
        KorG.setSelecteurCan(0);
        card_ = std::make_unique<sim::SimCanCard>(bus_, 0);
        // The provider gets a raw pointer and card_ keeps the ownership, which is why TearDown()
        // has to take the provider away again.
        rte::SetRegisterProvider(card_.get());
    }
    void TearDown() override {
        DialogFixture::TearDown();
        // card_ is still alive here, as members are destroyed after TearDown(); the provider is
        // never left pointing at a destroyed card.
        rte::SetRegisterProvider(nullptr);
    }
    // Fills row n of the board table and puts a simulated board with the same number on the bus.
    // It has to run before the table is saved, or the saved configuration would lack the board.
    sim::SimBoard* CanBoard(int n, double degrees) {
        KorG.setGeneration(1);
        KorCarte c = KorG.carte(n);
        c.setNom("Axe " + std::to_string(n));
        c.setPresent(1);
        // By this scale the 15 degrees between the two arms, about 0.262 radian, make some 647
        // points, far above the 100 the first test asks for.
        c.setPtsParRadian(2470);
        ServoSettings(n);
        sim::SimBoard* b = &bus_.AddBoard(n, 1);
        b->Arm().SetAngleDegrees(degrees);
        return b;
    }
    void Start() {
        b1 = CanBoard(1, 30.0);
        b3 = CanBoard(3, 45.0);
        KorSauverConf(kConfCan);
        ASSERT_EQ(KorBrasInitCartes(kLiaisonCan, kConfCan), 0);
    }
    static int Panel(int number) { return uisim::FindPanel("FenBras.uir", number); }

    // Declared before card_, so destroyed after it: the card is built on this bus.
    sim::CanBus bus_;
    std::unique_ptr<sim::SimCanCard> card_;
    sim::SimBoard* b1 = nullptr;
    sim::SimBoard* b3 = nullptr;
};

TEST_F(ArmPanelCan, TheTimerShowsPresentBoardsAndTheJogClicksAddUp) {
    Start();
    const int start = KorProchainePositionAxe(1);
    std::vector<int> shown;
    int at1 = 0, at3 = 0, planned = 0;
    user->Do("mark board 2", [] {
        // Board n shows in control n + 1, so control 3 is absent board 2's. A timer that wrote
        // there would replace the -7.
        SetCtrlVal(Panel(4), 3, -7);
        return true;
    });
    user->FireTimers();
    user->Do("read", [&] {
        for (int c = 2; c <= 4; ++c) shown.push_back(Val(Panel(4), c));
        // Taken in the same step as the indicators, so that both describe nearly the same moment;
        // the checks allow 8 points between them.
        at1 = b1->Position();
        at3 = b3->Position();
        return true;
    });
    user->ChooseMenuItem("FenBras.uir", 4, 29);
    // Two presses with a step of 100 must plan start + 200, even when the second comes before the
    // arm has finished the first.
    user->Enter("FenBras.uir", 7, 44, 100.0).Press("FenBras.uir", 7, 4).Press("FenBras.uir", 7, 4).Wait(2);
    user->Do("planned", [&] {
        planned = Val(Panel(7), 21);
        return true;
    });
    user->Press("FenBras.uir", 7, 2);
    user->ChooseMenuItem("FenBras.uir", 4, 30).AnswerConfirm(true);
    KorBrasMenu(0, kLiaisonCan, kConfCan);
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_EQ(KorErreur(), 0);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NEAR(shown[0], at1, 8);
    EXPECT_EQ(shown[1], -7);
    EXPECT_NEAR(shown[2], at3, 8);
    EXPECT_GT(shown[2] - shown[0], 100);
    EXPECT_EQ(planned, start + 200);
}

TEST_F(ArmPanelCan, ATypedCommandOf300Drives255AndClosingLeavesZero) {
    Start();
    int typed = 0;
    user->Enter("FenBras.uir", 8, 5, 300.0);
    user->Do("typed", [&] {
        typed = b3->OpenLoopCommand();
        return true;
    });
    user->Press("FenBras.uir", 8, 3);
    KorBrasCommanderMoteur(3);
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_EQ(typed, 255);
    EXPECT_EQ(b3->OpenLoopCommand(), 0);
    EXPECT_EQ(KorErreur(), 0);
}

// Board 1's alarm frame, read by the arm panel's timer: one dialog for as
// long as it waits for its answer, however often the timer ticks meanwhile.
TEST_F(ArmPanelCan, AnAlarmFrameOpensOneDialogWhileTheTimerTicks) {
    Start();
    int most = 0, afterAnswer = -1;
    std::vector<testsupport::BenchMessage> read;
    const auto dialogsOpen = [] {
        int n = 0;
        for (int p : uisim::LivePanels()) {
            if (uisim::PanelResource(p) == "FenGen.uir" && uisim::PanelNumber(p) == 3) ++n;
        }
        return n;
    };
    user->Do("board 1 runs into its lower stop", [&] {
        b1->RaiseError('e');
        return true;
    });
    // The alarm frame takes its time on the bus: the timer ticks until it is read.
    user->Do("tick until the error dialog", [&] {
        // Returning false has the step tried again. The dialog is looked for before the timers
        // fire, so no further tick is forced once it is open.
        if (dialogsOpen() > 0) return true;
        uisim::FireAllTimers();
        return false;
    });
    for (int i = 0; i < 6; ++i) {
        user->FireTimers().Wait(3);
        user->Do("count the dialogs", [&] {
            most = std::max(most, dialogsOpen());
            return true;
        });
    }
    testsupport::AcknowledgeBenchMessage(*user, read);
    // If the alarm were still pending after the answer, these ticks would open a second dialog and
    // afterAnswer would not be 0.
    user->FireTimers().Wait(3).FireTimers().Wait(3);
    user->Do("after the answer", [&] {
        afterAnswer = dialogsOpen();
        return true;
    });
    user->ChooseMenuItem("FenBras.uir", 4, 30).AnswerConfirm(true);
    KorBrasMenu(0, kLiaisonCan, kConfCan);
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_EQ(most, 1);
    EXPECT_EQ(afterAnswer, 0);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].title, "ERREUR KOR 41 : ");
    EXPECT_EQ(read[0].text, "Carte Axe 1 : butee basse atteinte.");
    EXPECT_EQ(KorErreur(), 0);
}

}  // namespace

}  // namespace arm_test_panel_can_test
