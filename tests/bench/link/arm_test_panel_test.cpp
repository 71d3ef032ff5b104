// The arm test panel, its monitors and motion panels over RS-232 on the
// in-process bench, in front of a scripted user.

#include "bench/link/arm_test_panel.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/link/planner.h"
#include "dialog_fixture.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace arm_test_panel_test {

namespace {

namespace uisim = rte::ui::sim;

const char* const kConfBras = "BrasMenuEssai.kdxcnf";   // longer than 15 characters, kept whole
const char* const kFenBras = "FenBras.uir";
constexpr int kPanneauBras = 4;
constexpr int kMenuQuitter = 30;

// Steps queued on user are played while a panel function runs its event loop. A test therefore
// starts the boards, queues its steps, makes the blocking call (Run() for the arm panel, or a
// motion panel's own function) and only then checks what the steps recorded. Control numbers
// follow the board number: on the arm panel and in the chooser, board n is control n + 1.
class ArmPanel : public DialogFixture {
protected:
    // Boards 1 and 3 present and closed-loop, started as the program does.
    void StartTwoBoards(int generation = 1) {
        // The second argument is the line the board hangs on: 2 for board 1 and 4 for board 3.
        // Wire() and Unplug() take the same numbers later.
        b1 = Board(1, 2, generation);
        ServoSettings(1);
        b1->Arm().SetAngleDegrees(30.0);
        b3 = Board(3, 4, generation);
        ServoSettings(3);
        b3->Arm().SetAngleDegrees(45.0);
        // Board 2 gets a name but is never made present, so the tests have an absent axis whose
        // label can still be recognised.
        KorG.carte(2).setNom("Coude");
        // The table goes to the file before the start-up call is given that file's name; anything
        // set in the table later is not in the saved configuration.
        KorSauverConf(kConfBras);
        ASSERT_EQ(KorBrasInitCartes(kLiaisonRs232, kConfBras), 0);
    }
    // What the arm panel runs after the script's steps, then quit.
    void Run() {
        // Quitting is queued here as the last step, so a test must queue all its own steps before
        // calling Run(): KorBrasMenu returns only once the quit has been confirmed.
        user->ChooseMenuItem(kFenBras, kPanneauBras, kMenuQuitter).AnswerConfirm(true);
        KorBrasMenu(0, kLiaisonRs232, kConfBras);
        EXPECT_TRUE(user->ScriptDone());
        EXPECT_EQ(KorBrasPanneau(), 0);
    }
    // Gives 0 when the panel is not loaded. Steps call it afresh each time, because a handle taken
    // while the script is being queued would predate the panel's opening.
    static int Panel(int number) { return uisim::FindPanel(kFenBras, number); }
    // A step that records something about the panels as they are now.
    void Look(const std::string& what, std::function<void()> look) {
        // The function is copied into the step but runs later, inside the panel call. Whatever it
        // captures by reference must live until that call returns. Answering true makes it run
        // once only.
        user->Do(what, [look] {
            look();
            return true;
        });
    }
    // Waits until panel `number` shows.
    void Until(int number) {
        // The step is tried again as long as it answers false. The handle is tested first, so
        // PanelShown() is not asked about a panel that is not loaded yet.
        user->Do("wait for the panel", [number] { return Panel(number) && uisim::PanelShown(Panel(number)); });
    }
    int IndicatorsVisible() {
        int shown = 0;
        // Visible counts 1 and hidden 0, so the sum over the eight board indicators is 8 when all
        // show and 0 when all are hidden.
        for (int c = 2; c <= 9; ++c) shown += Attr(Panel(kPanneauBras), c, ATTR_VISIBLE);
        return shown;
    }

    sim::SimBoard* b1 = nullptr;
    sim::SimBoard* b3 = nullptr;
};

TEST_F(ArmPanel, TheTimerWritesOnlyPresentBoardsAndLabelsDimAbsentOnes) {
    StartTwoBoards();
    std::vector<int> shown;
    Look("mark the absent indicator", [] { SetCtrlVal(Panel(kPanneauBras), 3, -7); });
    user->FireTimers();
    Look("read the indicators", [&] {
        // Control c lands in shown[c - 2], so board n is shown[n - 1]: board 1 at index 0, absent
        // board 2 at index 1, board 3 at index 2.
        for (int c = 2; c <= 9; ++c) shown.push_back(Val(Panel(kPanneauBras), c));
        EXPECT_EQ(Attr(Panel(kPanneauBras), 2, ATTR_DIMMED), 0);
        EXPECT_EQ(Attr(Panel(kPanneauBras), 3, ATTR_DIMMED), 1);
        std::string label;
        GetCtrlAttribute(Panel(kPanneauBras), 3, ATTR_LABEL_TEXT, &label);
        EXPECT_EQ(label, "Coude");
    });
    Run();
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_NEAR(shown[0], b1->Position(), 8);
    EXPECT_NEAR(shown[2], b3->Position(), 8);
    EXPECT_GT(shown[2] - shown[0], 100);   // 45° against 30°
    EXPECT_EQ(shown[1], -7);   // board 2 absent: left as it was
    for (int n = 4; n <= 8; ++n) EXPECT_EQ(shown[n - 1], 0) << n;
}

TEST_F(ArmPanel, TheCloseBoxAsksAndNoLeavesThePanelRunning) {
    StartTwoBoards();
    // The first answer is no and the panel must survive it; the second is yes and ends the call.
    // Run() is not used because it would queue a quit through the menu, for a panel already
    // closed.
    user->Close(kFenBras, kPanneauBras).AnswerConfirm(false);
    bool stillThere = false;
    Look("the panel stays", [&] { stillThere = uisim::PanelShown(Panel(kPanneauBras)); });
    user->Close(kFenBras, kPanneauBras).AnswerConfirm(true);
    KorBrasMenu(0, kLiaisonRs232, kConfBras);
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_TRUE(stillThere);
    int confirms = 0;
    for (const auto& p : user->popups()) {
        if (p.kind != "confirm") continue;
        ++confirms;
        EXPECT_EQ(p.title, " CONFIRMATION ");
        EXPECT_EQ(p.message, " Voulez vous quitter BRASMENU ? ");
    }
    EXPECT_EQ(confirms, 2);
    EXPECT_EQ(Panel(kPanneauBras), 0);
}

TEST_F(ArmPanel, TheChooserDimsAbsentBoardsLabelsAllAndAnswersTheButton) {
    StartTwoBoards();
    std::vector<std::pair<int, std::string>> buttons;
    // Stands in for the recording window and checks what it is handed. Axis 3 comes from the press
    // on control 4 of the chooser further down.
    KorBrasFenetreDyn fenetre = [&](int parent, const std::string& settings, const std::string& picture, int axis,
                                    int units) {
        EXPECT_EQ(parent, KorBrasPanneau());
        EXPECT_EQ(settings, "MenuBras.dyncnf");
        EXPECT_EQ(picture, "");
        EXPECT_EQ(axis, 3);
        EXPECT_EQ(units, 1);   // amplitudes in points
        // The arm panel is hidden while this window has the hand; a later step checks that it
        // shows again afterwards.
        EXPECT_FALSE(uisim::PanelShown(Panel(kPanneauBras)));
        EXPECT_TRUE(std::filesystem::is_directory("RazIra"));
    };
    int calls = 0;
    KorBrasEnregistrerDynVisu([&](int p, const std::string& s, const std::string& i, int a, int u) {
        // Counted because the checks inside fenetre prove nothing if it is never called; one press
        // must give exactly one call.
        ++calls;
        fenetre(p, s, i, a, u);
    });
    user->ChooseMenuItem(kFenBras, kPanneauBras, 20);
    Until(1);
    Look("read the chooser", [&] {
        for (int c = 2; c <= 9; ++c) {
            std::string label;
            GetCtrlAttribute(Panel(1), c, ATTR_LABEL_TEXT, &label);
            buttons.emplace_back(Attr(Panel(1), c, ATTR_DIMMED), label);
        }
    });
    user->Press(kFenBras, 1, 4);
    Look("the arm panel is back", [] { EXPECT_TRUE(uisim::PanelShown(Panel(kPanneauBras))); });
    Run();
    // The registered function refers to locals of this test, so it is withdrawn before they go out
    // of scope.
    KorBrasEnregistrerDynVisu(nullptr);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(buttons.size(), 8u);
    for (int n = 1; n <= 8; ++n) {
        // Only boards 1 and 3 may be chosen, so only their buttons have a dimmed value of 0; the
        // labels are checked for all eight, absent boards included.
        EXPECT_EQ(buttons[n - 1].first, n == 1 || n == 3 ? 0 : 1) << n;
        EXPECT_EQ(buttons[n - 1].second, KorG.carte(n).nom()) << n;
    }
}

TEST_F(ArmPanel, WithNoBoardTheChooserAnswersOneAtOnce) {
    // With the table emptied no board is present. No step is queued, so a chooser that opened and
    // waited would have nobody to answer it.
    KorRazTable();
    EXPECT_EQ(KorBrasChoixAxe(), 1);
    EXPECT_EQ(Panel(1), 0);
}

TEST_F(ArmPanel, MenuItemsHideTheIndicatorsOrNot) {
    StartTwoBoards();
    struct Cas {
        int item;
        int panel;      // the sub-panel it opens
        int close;      // its close button
        bool chooser;
        int visible;    // indicators shown while it is open
    };
    // Read {24, 6, 2, true, 0} as: item 24 asks for an axis, opens panel 6, which control 2
    // closes, and hides every indicator. Item 28 is the one case here that leaves all eight
    // visible.
    const Cas cases[] = {{23, 3, 4, false, 0}, {24, 6, 2, true, 0}, {25, 5, 4, false, 0},
                         {28, 8, 3, true, 8}, {26, 9, 2, false, 0}};
    std::vector<int> during;
    for (const Cas& c : cases) {
        user->ChooseMenuItem(kFenBras, kPanneauBras, c.item);
        if (c.chooser) user->Press(kFenBras, 1, 2);
        Until(c.panel);
        // The steps run in the order they were queued, so during[i] belongs to cases[i]. They run
        // after this loop has ended, when the elements of cases that c refers to are still there.
        Look("indicators while open", [&] { during.push_back(IndicatorsVisible()); });
        user->Press(kFenBras, c.panel, c.close);
        if (c.item == 26) {   // the positioning panel goes on to the information panel
            Until(3);
            user->Press(kFenBras, 3, 4);
        }
        Look("indicators after", [&] { EXPECT_EQ(IndicatorsVisible(), 8) << c.item; });
    }
    Run();
    // Must hold before the loop below, which uses the positions in during to index cases.
    ASSERT_EQ(during.size(), std::size(cases));
    for (std::size_t i = 0; i < during.size(); ++i) EXPECT_EQ(during[i], cases[i].visible) << cases[i].item;
}

TEST_F(ArmPanel, TheInputsAndOutputsPanelShowsChannelZeroInTwelve) {
    StartTwoBoards();
    std::vector<int> channels;
    std::string title;
    user->ChooseMenuItem(kFenBras, kPanneauBras, 24).Press(kFenBras, 1, 4);
    Until(6);
    user->Wait(2);
    Look("read the channels", [&] {
        // The channels are laid out from the bottom up: channel ch sits in control 12 - ch, so
        // channel 0 is control 12 and channel 7 is control 5. Reading downwards puts channel ch at
        // channels[ch].
        for (int c = 12; c >= 5; --c) channels.push_back(Val(Panel(6), c));
        GetPanelAttribute(Panel(6), ATTR_TITLE, &title);
    });
    user->Press(kFenBras, 6, 2);
    Run();
    EXPECT_EQ(title, "E/S Axe 3 : ");
    ASSERT_EQ(channels.size(), 8u);
    EXPECT_EQ(channels[0], b3->AnalogChannel(0));
    // Channels 1 to 5 read 2048. Channel 0 has to differ from that, or showing the channels in the
    // wrong order could go unnoticed.
    EXPECT_NE(channels[0], 2048);
    for (int ch = 1; ch <= 5; ++ch) EXPECT_EQ(channels[ch], 2048) << ch;
    EXPECT_EQ(channels[7], b3->AnalogChannel(7));
}

TEST_F(ArmPanel, TheInformationPanelsStopLeavesItOpenAndSuspendsTheTimer) {
    StartTwoBoards();
    int before = 0, afterStop = 0, absentDimmed = -1, absentValue = -1;
    std::string state;
    user->ChooseMenuItem(kFenBras, kPanneauBras, 23);
    Until(3);
    user->Wait(2);
    Look("read", [&] {
        before = Val(Panel(3), 6 + 2);   // board 1's measured position
        // Each board takes eight control numbers on this panel, and its measured position is 6 + 8
        // * (n - 1) + 2: control 8 for board 1, 16 for board 2, 24 for board 3.
        absentDimmed = Attr(Panel(3), 6 + 8 + 2, ATTR_DIMMED);
        absentValue = Val(Panel(3), 6 + 8 + 2);
        GetCtrlVal(Panel(3), 2, &state);
    });
    // Its timer is suspended: a tick writes nothing on the arm panel.
    Look("mark board 1's indicator", [] { SetCtrlVal(Panel(kPanneauBras), 2, -9); });
    // The arm panel's timer would write board 1's position over the -9 if it were not suspended
    // while this panel is open.
    user->FireTimers();
    Look("unchanged", [] { EXPECT_EQ(Val(Panel(kPanneauBras), 2), -9); });
    Look("clear the wire", [&] { sim_.ClearWire(); });
    user->Press(kFenBras, 3, 3).Wait(2);
    Look("still open", [&] { afterStop = uisim::PanelShown(Panel(3)); });
    user->Press(kFenBras, 3, 4);
    Run();
    EXPECT_NEAR(before, b1->Position(), 8);
    EXPECT_GT(before, 100);
    EXPECT_EQ(absentDimmed, 1);
    EXPECT_EQ(absentValue, 0);
    EXPECT_EQ(U(state), " Bras à l'arrêt.");
    EXPECT_TRUE(afterStop);
    // The stop order (with its flag 1) went to the boards.
    const auto w = Wire(2);
    // The two bytes are looked for side by side and in this order. The wire was cleared just
    // before the stop button was pressed, so orders sent earlier cannot match.
    const std::vector<std::uint8_t> stop = {'E', 1};
    EXPECT_NE(std::search(w.begin(), w.end(), stop.begin(), stop.end()), w.end());
}

TEST_F(ArmPanel, AnErrorDuringARefreshKeepsTheValuesShowsTheErrorAndCloses) {
    StartTwoBoards();
    int board3Before = 0, duringDialog = 0;
    user->ChooseMenuItem(kFenBras, kPanneauBras, 23);
    Until(3);
    user->Wait(2);
    Look("board 1 fails", [&] {
        board3Before = Val(Panel(3), 6 + 16 + 2);
        // Control 24 is board 3's measured position. A refresh reads board 1 first, so if its
        // error ends the refresh, this -123 is still there when the dialog opens.
        SetCtrlVal(Panel(3), 6 + 16 + 2, -123);   // would be overwritten by a refresh
        b1->RaiseError('f');
    });
    user->Do("the error dialog", [&] {
        const int d = uisim::FindPanel("FenGen.uir", 3);
        // Answering false keeps the step waiting until the dialog shows; only then is the value
        // read, before anyone has acknowledged the error.
        if (!d || !uisim::PanelShown(d)) return false;
        duringDialog = Val(Panel(3), 6 + 16 + 2);
        return true;
    });
    Acknowledge();
    Run();
    EXPECT_NEAR(board3Before, b3->Position(), 8);
    ASSERT_FALSE(messages.empty());
    // rfind with position 0 can only match at the start, so this tests the beginning of the title
    // and leaves the error number open.
    EXPECT_EQ(messages[0].title.rfind("ERREUR KOR ", 0), 0u);
    // Board 3 was not read after board 1 failed, the panel closed after the dialog.
    EXPECT_EQ(duringDialog, -123);
    EXPECT_EQ(Panel(3), 0);
}

// The message dialogs open now, however many.
int ErrorDialogsOpen() {
    int n = 0;
    for (int p : uisim::LivePanels()) {
        if (uisim::PanelResource(p) == "FenGen.uir" && uisim::PanelNumber(p) == 3) ++n;
    }
    return n;
}

// The timer keeps ticking while the error dialog waits for its answer: the
// ticks show the error once, in one dialog, and nothing more once answered.
TEST_F(ArmPanel, ALatchedErrorOpensOneDialogWhileTheTimerTicks) {
    for (int generation : {0, 1}) {
        SCOPED_TRACE(generation);
        // Both passes share one fixture. The link state and the messages of the first are dropped,
        // or the count of one message would be wrong in the second.
        ResetLinkState();
        messages.clear();
        StartTwoBoards(generation);
        // afterAnswer starts at -1, a value no count can give, so a step that never ran cannot
        // pass for "no dialog open".
        int most = 0, afterAnswer = -1;
        Look("board 1 runs into its lower stop", [&] { b1->RaiseError('e'); });
        user->FireTimers().FireTimers();
        user->Do("the error dialog", [] { return ErrorDialogsOpen() > 0; });
        // Nobody answers during these six rounds. If each tick opened a dialog of its own, most
        // would climb above 1.
        for (int i = 0; i < 6; ++i) {
            user->FireTimers().Wait(3);
            Look("count the dialogs", [&] { most = std::max(most, ErrorDialogsOpen()); });
        }
        Acknowledge();
        user->FireTimers().Wait(3).FireTimers().Wait(3);
        Look("after the answer", [&] { afterAnswer = ErrorDialogsOpen(); });
        Run();
        EXPECT_EQ(most, 1);
        EXPECT_EQ(afterAnswer, 0);
        ASSERT_EQ(messages.size(), 1u);
        // Read from every board at once: no board's name before the text.
        EXPECT_EQ(messages[0].title, "ERREUR KOR 40 : ");
        EXPECT_EQ(messages[0].text, "butee basse atteinte.");
        // The letter is back to 0 on the board itself: the error has been cleared there, not just
        // hidden from the screen.
        EXPECT_EQ(b1->ErrorLetter(), 0);
    }
}

// The same from inside the open-loop motor panel, whose polls let the arm
// panel's timer run: the arm driven into its upper stop.
TEST_F(ArmPanel, AnUpperStopReachedInOpenLoopOpensOneDialog) {
    StartTwoBoards();
    int most = 0;
    // Control 2 of the chooser is board 1, the one whose error is raised below; panel 8 then opens
    // on that axis.
    user->ChooseMenuItem(kFenBras, kPanneauBras, 28).Press(kFenBras, 1, 2);
    Until(8);
    user->Enter(kFenBras, 8, 5, 40.0);
    Look("the arm reaches its upper stop", [&] { b1->RaiseError('f'); });
    user->FireTimers().FireTimers();
    user->Do("the error dialog", [] { return ErrorDialogsOpen() > 0; });
    for (int i = 0; i < 6; ++i) {
        user->FireTimers().Wait(3);
        Look("count the dialogs", [&] { most = std::max(most, ErrorDialogsOpen()); });
    }
    Acknowledge();
    // The motor panel is still open after the error has been acknowledged, so the script closes it
    // before Run() can quit from the menu.
    user->Press(kFenBras, 8, 3);
    Run();
    EXPECT_EQ(most, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "ERREUR KOR 50 : ");
    EXPECT_EQ(messages[0].text, "butee haute atteinte.");
}

// ---- Motion panels, opened on their own.

TEST_F(ArmPanel, TheRampPanelStartsTheRampOnTheFullOrderSetOnly) {
    for (int generation : {0, 1}) {
        SCOPED_TRACE(generation);
        ResetLinkState();
        StartTwoBoards(generation);
        sim_.ClearWire();
        // Controls 3 and 5 take the speed and the duration: 200 points per second for 0.5 second
        // make the 100 points checked at the end.
        user->Enter(kFenBras, 10, 3, 200.0).Enter(kFenBras, 10, 4, 0.0).Enter(kFenBras, 10, 5, 0.5);
        user->Press(kFenBras, 10, 6);
        KorBrasEnvoyerRampe(3);
        EXPECT_TRUE(user->ScriptDone());
        EXPECT_EQ(Panel(10), 0);
        const auto w = Wire(4);
        // back() must not be called on an empty vector, so the test stops here if nothing was sent
        // to board 3.
        ASSERT_FALSE(w.empty());
        // Both sides are booleans: the last byte on the line must be 'X' with generation 0 and
        // must be something else with generation 1.
        EXPECT_EQ(w.back() == 'X', generation == 0);
        EXPECT_EQ(b3->RampsReceived(), 1);
        // The ramp is still running when the panel has closed. The planned position is already the
        // ramp's end, hence its lead over the set point.
        EXPECT_TRUE(b3->RampRunning());
        // 200 points per second for half a second.
        EXPECT_NEAR(KorProchainePositionAxe(3) - b3->SetPoint(), 100, 2);
    }
}

TEST_F(ArmPanel, TheRampPanelOfAnAxisThatCannotMoveIsDimmed) {
    StartTwoBoards();
    std::vector<int> dimmed;
    std::string name;
    Until(10);
    Look("read", [&] {
        for (int c : {3, 4, 5, 6, 8, 9}) dimmed.push_back(Attr(Panel(10), c, ATTR_DIMMED));
        GetCtrlVal(Panel(10), 7, &name);
    });
    // The close button is not among the dimmed controls: a panel opened on an absent axis can
    // still be left.
    user->Press(kFenBras, 10, 2);
    KorBrasEnvoyerRampe(2);
    EXPECT_EQ(name, "Coude");
    EXPECT_EQ(dimmed, std::vector<int>(6, 1));
}

TEST_F(ArmPanel, TheMotorPanelDrivesOnlyWithPowerAndLeavesTheMotorAtZero) {
    StartTwoBoards();
    std::string title;
    // The starting values of current and poweredOff differ from what is expected, so a step that
    // never ran makes its check fail.
    int typed = 0, whileOff = 0, current = -1, afterOn = 0, poweredOff = 1;
    Until(8);
    Look("title", [&] { GetPanelAttribute(Panel(8), ATTR_TITLE, &title); });
    user->Enter(kFenBras, 8, 5, 300.0);
    Look("typed", [&] { typed = b3->OpenLoopCommand(); });
    user->Enter(kFenBras, 8, 4, 0.0);
    // Typed while the power is off, so no order goes out: the board still holds the 255 from
    // before, not 100.
    user->Enter(kFenBras, 8, 5, 100.0);
    Look("power off", [&] {
        whileOff = b3->OpenLoopCommand();
        poweredOff = b3->Powered();
        // A marker no reading is expected to give. The press on zero that follows must replace it
        // with a fresh value, which the check for 0 or more confirms.
        SetCtrlVal(Panel(8), 6, -1);
    });
    user->Press(kFenBras, 8, 2);   // zero: still no order, the current is read again
    Look("current", [&] { current = Val(Panel(8), 6); });
    // The 80 is typed with the power still off and waits in the control; switching the power on is
    // what sends it, so the board then holds 80.
    user->Enter(kFenBras, 8, 5, 80.0).Enter(kFenBras, 8, 4, 1.0);
    Look("power on", [&] { afterOn = b3->OpenLoopCommand(); });
    user->Press(kFenBras, 8, 3);
    KorBrasCommanderMoteur(3);
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_EQ(title, "COMMANDER MOTEUR Axe 3 : ");
    EXPECT_EQ(typed, 255);   // 300 held to the command's range
    EXPECT_EQ(poweredOff, 0);
    EXPECT_EQ(whileOff, 255);
    EXPECT_GE(current, 0);
    EXPECT_EQ(afterOn, 80);
    EXPECT_TRUE(b3->Powered());
    // Closing the panel brings the command to 0 but leaves the power on, as the line above checks.
    EXPECT_EQ(b3->OpenLoopCommand(), 0);
    EXPECT_EQ(Panel(8), 0);
}

TEST_F(ArmPanel, TwoQuickJogClicksAddUp) {
    StartTwoBoards();
    const int start = KorProchainePositionAxe(1);
    std::vector<int> dimmed;
    int planned = 0;
    Until(7);
    Look("absent board", [&] {
        for (int c : {23, 24, 25, 6, 7}) dimmed.push_back(Attr(Panel(7), c, ATTR_DIMMED));
    });
    // Each press adds 100 to the planned position, not to where the arm is at that moment, so two
    // quick ones give start + 200. Control 21 shows that plan for board 1.
    user->Enter(kFenBras, 7, 44, 100.0).Press(kFenBras, 7, 4).Press(kFenBras, 7, 4).Wait(2);
    Look("planned", [&] { planned = Val(Panel(7), 21); });
    // Control 5 steps the other way: start + 200 - 100 leaves the start + 100 expected after
    // closing.
    user->Press(kFenBras, 7, 5).Press(kFenBras, 7, 2);
    KorBrasPilotageManu(0, -1, -1, 100);
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_EQ(dimmed, std::vector<int>(5, 1));
    EXPECT_EQ(planned, start + 200);
    EXPECT_EQ(KorProchainePositionAxe(1), start + 100);
    EXPECT_EQ(Panel(7), 0);
}

TEST_F(ArmPanel, ThePositioningPanelSendsDesiredPositionsWithinTheSoftLimits) {
    StartTwoBoards();
    const int start1 = KorProchainePositionAxe(1);
    const int start3 = KorProchainePositionAxe(3);
    int absentDimmed = 0, absentTarget = -1, min1 = 0, max1 = 0, target3 = 0;
    Until(9);
    Look("read", [&] {
        // Three attributes of 0 or 1 are added, so only a sum of 3 means that all of board 2's
        // controls are dimmed.
        absentDimmed = Attr(Panel(9), 4, ATTR_DIMMED) + Attr(Panel(9), 17, ATTR_DIMMED) + Attr(Panel(9), 18, ATTR_DIMMED);
        absentTarget = Val(Panel(9), 4);
        GetCtrlAttribute(Panel(9), 3, ATTR_MIN_VALUE, &min1);
        GetCtrlAttribute(Panel(9), 3, ATTR_MAX_VALUE, &max1);
        target3 = Val(Panel(9), 5);
    });
    // Controls 3, 4 and 5 hold the targets of boards 1, 2 and 3. Button 11 sends them and ends the
    // panel, so no close step is queued.
    user->Enter(kFenBras, 9, 3, start1 + 40.0).Press(kFenBras, 9, 11);
    KorBrasDeplacer();
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_EQ(absentDimmed, 3);
    EXPECT_EQ(absentTarget, 0);
    EXPECT_EQ(min1, 5);
    EXPECT_EQ(max1, 4085);
    EXPECT_EQ(target3, start3);
    EXPECT_EQ(b1->SetPoint(), start1 + 40);
    // Board 3's target opened on its planned position and was not edited, so sending it leaves the
    // set point where it was.
    EXPECT_EQ(b3->SetPoint(), start3);
    EXPECT_EQ(KorProchainePositionAxe(1), start1 + 40);
}

TEST_F(ArmPanel, TheEncoderPanelRunsItsBoardsFromTheBottomUp) {
    StartTwoBoards(0);
    std::vector<std::string> names;
    std::vector<int> dimmed;
    Until(5);
    Look("read", [&] {
        // Boards 1 to 4 have their names in controls 17, 15, 13 and 2, each with its reading in
        // the next number up (18, 16, 14, 3). Board 4 was never named, hence the empty string
        // expected last.
        for (int c : {17, 15, 13, 2}) {
            std::string nom;
            GetCtrlVal(Panel(5), c, &nom);
            names.push_back(nom);
        }
        for (int c : {18, 16, 14, 3}) dimmed.push_back(Attr(Panel(5), c, ATTR_DIMMED));
    });
    user->Press(kFenBras, 5, 4);
    KorBrasLireCodeurs();
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_EQ(names, (std::vector<std::string>{"Axe 1", "Coude", "Axe 3", ""}));
    EXPECT_EQ(dimmed, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(Panel(5), 0);
}

TEST_F(ArmPanel, AnErrorInTheJogPanelIsShownThenItClosesAndTheTimerRunsAgain) {
    StartTwoBoards();
    Until(7);
    user->Do("board 3 fails", [&] {
        b3->RaiseError('f');
        return true;
    });
    Acknowledge();
    // No close button is queued: once the error has been acknowledged the panel has to close by
    // itself, or this call would not return.
    KorBrasPilotageManu(0, -1, -1, 100);
    EXPECT_TRUE(user->ScriptDone());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].title.rfind("ERREUR KOR ", 0), 0u);
    EXPECT_EQ(Panel(7), 0);
    // Suspended once, resumed once: a timer of another panel ticks again.
    int ticks = 0;
    // The counter is a local captured by reference, so the callback is replaced by an empty one
    // before the test ends.
    rte::ui::RegisterCallback("MinuterieTick", [&](int, int, int event, void*, int, int) {
        if (event == EVENT_TIMER_TICK) ++ticks;
        return 0;
    });
    rte::ui::SetPanelDirectory(KDX_LINK_TEST_PANELS);
    const int p = LoadPanel(0, "Minuterie.uir", 1);
    ASSERT_GT(p, 0);
    DisplayPanel(p);
    user->FireTimers();
    int ev = 0, ctl = 0;
    // The tick is delivered through the event loop, so it is given up to 50 turns and stops at the
    // first tick. If the timers were still suspended the count would stay at 0.
    for (int i = 0; i < 50 && ticks == 0; ++i) GetUserEvent(0, &ev, &ctl);
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_GT(ticks, 0);
    DiscardPanel(p);
    rte::ui::RegisterCallback("MinuterieTick", [](int, int, int, void*, int, int) { return 0; });
}

TEST_F(ArmPanel, ThePositioningPanelMovesEveryAxisToItsTarget) {
    StartTwoBoards();
    const int start1 = KorProchainePositionAxe(1);
    const int start3 = KorProchainePositionAxe(3);
    // Button 12 moves the axes by ramps, unlike button 11 which sends set points. One axis goes up
    // by 300 and the other down by 200, so both directions are covered.
    user->Enter(kFenBras, 9, 3, start1 + 300.0).Enter(kFenBras, 9, 5, start3 - 200.0).Press(kFenBras, 9, 12);
    KorBrasDeplacer();
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_EQ(KorProchainePositionAxe(1), start1 + 300);
    EXPECT_EQ(KorProchainePositionAxe(3), start3 - 200);
    EXPECT_GT(b1->RampsReceived(), 0);
    EXPECT_GT(b3->RampsReceived(), 0);
    EXPECT_EQ(Panel(9), 0);
}

// ---- The motion panels once the arm's link is lost.

// A control of a motion panel that would send orders, the menu item that
// opens the panel (on board 1 when it asks for an axis) and its close
// button. A value to type, or -1 for a button to press. The panel opened
// before the loss, or once it has been told (`lostFirst`).
struct MotionControl {
    const char* name;
    int item;
    bool chooser;
    int panel;
    int control;
    double value;
    int close;
    bool lostFirst = false;
};
// GoogleTest finds this by its name and uses it to print the parameter; without it a failure would
// show the raw bytes of the structure.
void PrintTo(const MotionControl& m, std::ostream* os) { *os << m.name; }

class ArmPanelLost : public ArmPanel, public ::testing::WithParamInterface<MotionControl> {};

// Board 1's line unplugged: the arm panel's timer tells the loss (its
// error, then every axis absent), and the control, on a panel open then or
// opened after, is dimmed, as for an axis that cannot move: nothing to
// press, nothing more said.
TEST_P(ArmPanelLost, TheControlIsDimmedOnceTheArmPanelHasToldTheLoss) {
    const MotionControl& m = GetParam();
    StartTwoBoards();
    // Queues the loss as steps, to be placed before or after the panel's opening. Two
    // acknowledgements are needed because the loss gives two messages: the error, then the one
    // about communication.
    auto lose = [this] {
        Look("unplug board 1", [this] { sim_.Unplug(2); });
        user->FireTimers().FireTimers();
        Acknowledge();
        Acknowledge();
    };
    if (m.lostFirst) lose();
    user->ChooseMenuItem(kFenBras, kPanneauBras, m.item);
    // With no board left, the chooser answers board 1 without showing.
    if (m.chooser && !m.lostFirst) user->Press(kFenBras, 1, 2);
    Until(m.panel);
    int before = -1, after = -1;
    // Starts as kOk, so the final check fails if the step that acts on the control never ran.
    uisim::Result acted = uisim::Result::kOk;
    if (!m.lostFirst) {
        Look("before", [&] { before = Attr(Panel(m.panel), m.control, ATTR_DIMMED); });
        lose();
        // Gives the panel that is already open time to notice the loss and dim its controls.
        user->Wait(3);
    }
    Look("act on it", [&] {
        const int p = Panel(m.panel);
        after = Attr(p, m.control, ATTR_DIMMED);
        // Called directly and not through user, because the outcome is what is tested: a dimmed
        // control must refuse with kDimmed.
        acted = m.value < 0 ? uisim::Press(p, m.control) : uisim::Enter(p, m.control, m.value);
    });
    user->Press(kFenBras, m.panel, m.close);
    if (m.panel == 9 || m.panel == 10) {   // the positioning and ramp panels go on to the information panel
        Until(3);
        user->Press(kFenBras, 3, 4);
    }
    Run();
    // With lostFirst nothing is read before the loss and -1 stays. Otherwise the control must have
    // been usable, or finding it dimmed later would prove nothing.
    EXPECT_EQ(before, m.lostFirst ? -1 : 0);   // seen able to act before the loss
    // The two messages are those of the loss; acting on the dimmed control must not add a third.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title.rfind("ERREUR KOR 30", 0), 0u) << messages[0].title;
    EXPECT_EQ(messages[1].title, "COMMUNICATION CARTES KOR :");
    EXPECT_EQ(after, 1);
    EXPECT_EQ(acted, uisim::Result::kDimmed);
}

// In the "Move" row, item 26 opens panel 9 without a chooser, control 12 is pressed (-1 means no
// value to type) and control 2 closes. The names become part of the test names, so they must be
// unique and hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(MotionPanels, ArmPanelLost,
                         ::testing::Values(MotionControl{"SetDesiredPositions", 26, false, 9, 11, -1, 2},
                                           MotionControl{"Move", 26, false, 9, 12, -1, 2},
                                           MotionControl{"SendTheRamp", 27, true, 10, 6, -1, 2},
                                           MotionControl{"MotorPower", 28, true, 8, 4, 0.0, 3},
                                           MotionControl{"MotorCommand", 28, true, 8, 5, 40.0, 3},
                                           MotionControl{"MotorCommandToZero", 28, true, 8, 2, -1, 3},
                                           MotionControl{"MotorPowerWithNoBoardLeft", 28, true, 8, 4, 0.0, 3, true},
                                           MotionControl{"StopWithNoBoardLeft", 23, false, 3, 3, -1, 4, true},
                                           MotionControl{"JogStopWithNoBoardLeft", 29, false, 7, 3, -1, 2, true}),
                         [](const ::testing::TestParamInfo<MotionControl>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace arm_test_panel_test
