// The event queue: callbacks before the commit they belong to, modality of
// popups, timers, menus, the panel close box, RunUserInterface and the
// watchdog of the scripted user.

#include "ui_fixture.h"

namespace {

using Events = UiTest;
namespace sim = rte::ui::sim;


// Both outputs start at -1 so that the check on panel shows that a call finding no event leaves it
// as it was.
TEST_F(Events, NothingPendingReturnsAtOnce) {
    const int p = LoadSample();
    DisplayPanel(p);
    int panel = -1, control = -1;
    EXPECT_EQ(GetUserEvent(0, &panel, &control), EVENT_NONE);
    EXPECT_EQ(panel, -1);
}

TEST_F(Events, WaitModeWaitsForTheNextCommit) {
    const int p = LoadSample();
    DisplayPanel(p);
    // The wait holds the press back for some turns, so no commit is there yet when GetUserEvent is
    // called. With 1 as its first argument the call has to keep turning until the script gets to
    // the press, where 0 would have returned EVENT_NONE.
    user.Wait(20).Press("UiTest.uir", 1, kCancel);
    int panel = 0, control = 0;
    EXPECT_EQ(GetUserEvent(1, &panel, &control), EVENT_COMMIT);
    EXPECT_EQ(panel, p);
    EXPECT_EQ(control, kCancel);
    EXPECT_TRUE(user.ScriptDone());
}

TEST_F(Events, CallbacksRunInsideGetUserEventBeforeTheirCommit) {
    const int p = LoadSample();
    DisplayPanel(p);
    // The sim calls only queue the events and report whether the user could act. They are asserted
    // because the expectations below count on exactly these three commits in this order.
    ASSERT_EQ(sim::Press(p, kMeasure), sim::Result::kOk);
    ASSERT_EQ(sim::Enter(p, kLoop, 1), sim::Result::kOk);
    ASSERT_EQ(sim::Press(p, kOk), sim::Result::kOk);
    EXPECT_TRUE(log.empty());   // nothing runs before the program asks for events

    int panel = 0, control = 0;
    EXPECT_EQ(GetUserEvent(0, &panel, &control), EVENT_COMMIT);
    EXPECT_EQ(control, kMeasure);
    // The last number of a log entry is the event the callback received, 1 being the commit. Only
    // the callbacks of the first press have run by now; the two later commits stay queued until
    // they are asked for.
    EXPECT_EQ(log, (std::vector<std::string>{"UiTestButton 18 3", "UiTestButton 18 1"}));
    EXPECT_EQ(GetUserEvent(0, &panel, &control), EVENT_COMMIT);
    EXPECT_EQ(control, kLoop);
    EXPECT_EQ(log.back(), "UiTestSwitch 6 1");
    // The log holds four entries here, two from the button and two from the switch, so the last
    // two belong to the switch alone.
    EXPECT_EQ(log[log.size() - 2], "UiTestSwitch 6 2");   // value changed before the commit
    EXPECT_EQ(GetUserEvent(0, &panel, &control), EVENT_COMMIT);
    EXPECT_EQ(panel, p);
    EXPECT_EQ(control, kOk);
    EXPECT_EQ(GetUserEvent(0, &panel, &control), EVENT_NONE);
}

TEST_F(Events, ACallbackReturningNonZeroKeepsTheCommitAndMayDiscardItsPanel) {
    // This empty panel stays out of the events. It is there so that LivePanels can show that only
    // the sample panel was discarded.
    const int p = NewPanel(0, "x", 0, 0, 10, 10);
    const int sample = LoadSample();
    DisplayPanel(sample);
    // A result of 1 swallows the commit: the callback has run, but GetUserEvent does not hand the
    // event to the program.
    InstallCtrlCallback(sample, kOk, [](int, int, int, void*, int, int) { return 1; }, nullptr);
    InstallCtrlCallback(
        sample, kCancel,
        [](int panel, int, int event, void*, int, int) {
            // The panel is discarded from within the callback of its own control. The callback
            // then returns 0, which would normally let the commit through, yet the commit must not
            // come out because its panel no longer exists.
            if (event == EVENT_COMMIT) DiscardPanel(panel);
            return 0;
        },
        nullptr);
    sim::Press(sample, kOk);
    sim::Press(sample, kCancel);
    sim::Press(sample, kMeasure);   // queued on a panel that goes away
    int panel = 0, control = 0;
    // One call works through all three presses: the first is swallowed by its callback, the second
    // loses its panel during the callback, the third was queued on that same panel. Nothing is
    // left to return.
    EXPECT_EQ(GetUserEvent(0, &panel, &control), EVENT_NONE);
    EXPECT_EQ(rte::ui::sim::LivePanels(), std::vector<int>{p});
}

TEST_F(Events, APopupTakesAllTheUsersEventsButNotTheTimers) {
    const int p = LoadSample();
    DisplayPanel(p);
    const int popup = LoadPanel(p, "UiTest.uir", 2);
    sim::Press(p, kMeasure);   // before the popup: dropped once it is up
    InstallPopup(popup);
    // A press behind the popup is refused at once and not queued for later, unlike the earlier
    // press on kMeasure, which was accepted and is dropped at delivery.
    EXPECT_EQ(sim::Press(p, kOk), sim::Result::kBlockedByPopup);
    EXPECT_EQ(sim::Enter(popup, 3, 4), sim::Result::kOk);
    // The timer sits on the panel behind the popup, and its tick must still be accepted and run.
    EXPECT_EQ(sim::FireTimer(p, kTimer), sim::Result::kOk);
    int panel = 0, control = 0;
    EXPECT_EQ(GetUserEvent(0, &panel, &control), EVENT_COMMIT);
    EXPECT_EQ(panel, popup);
    EXPECT_EQ(control, 3);
    EXPECT_EQ(GetUserEvent(0, &panel, &control), EVENT_NONE);
    // The tick is the sole entry, so the dropped press on kMeasure did not run its callback
    // either; it would have left UiTestButton entries.
    EXPECT_EQ(log, std::vector<std::string>{"UiTestTick 15 15"});
    // Once the popup is gone the panel behind takes events again.
    DiscardPanel(popup);
    EXPECT_EQ(sim::Press(p, kOk), sim::Result::kOk);
    EXPECT_EQ(GetUserEvent(0, &panel, &control), EVENT_COMMIT);
    EXPECT_EQ(control, kOk);
}

TEST_F(Events, TimerTicksStopWhileSuspendedAndComeBackOnResume) {
    const int p = LoadSample();
    SuspendTimerCallbacks();
    // This tick is fired while the callbacks are already suspended. The second round below covers
    // the other order, fired first and suspended before delivery.
    sim::FireAllTimers();
    int panel, control;
    GetUserEvent(0, &panel, &control);
    EXPECT_TRUE(log.empty());
    // A tick queued before the suspension is dropped too.
    ResumeTimerCallbacks();
    sim::FireAllTimers();
    SuspendTimerCallbacks();
    GetUserEvent(0, &panel, &control);
    EXPECT_TRUE(log.empty());
    ResumeTimerCallbacks();
    sim::FireAllTimers();
    GetUserEvent(0, &panel, &control);
    // Exactly one entry: the tick of this last round. Had either of the earlier ones merely been
    // held back until the resume, there would be more.
    EXPECT_EQ(log, std::vector<std::string>{"UiTestTick 15 15"});
    // A disabled timer does not tick.
    SetCtrlAttribute(p, kTimer, ATTR_ENABLED, 0);
    sim::FireAllTimers();
    GetUserEvent(0, &panel, &control);
    // The size stays at 1, the entry from before. Disabling the timer also leaves its interval
    // readable, as the check below shows.
    EXPECT_EQ(log.size(), 1u);
    double interval = 0;
    GetCtrlAttribute(p, kTimer, ATTR_INTERVAL, &interval);
    EXPECT_DOUBLE_EQ(interval, 0.5);
}

TEST_F(Events, DimmedHiddenAndUnshownControlsCannotBeOperated) {
    const int p = LoadSample();
    // The panel is loaded but not displayed yet, and that alone is enough to refuse the press.
    EXPECT_EQ(sim::Press(p, kOk), sim::Result::kPanelNotShown);
    DisplayPanel(p);
    SetCtrlAttribute(p, kOk, ATTR_DIMMED, 1);
    EXPECT_EQ(sim::Press(p, kOk), sim::Result::kDimmed);
    // The dimming is taken back before the control is hidden, so that each refusal has a single
    // cause and the result names the right one.
    SetCtrlAttribute(p, kOk, ATTR_DIMMED, 0);
    SetCtrlAttribute(p, kOk, ATTR_VISIBLE, 0);
    EXPECT_EQ(sim::Press(p, kOk), sim::Result::kHidden);
    // Dimming the panel reaches its controls: kCancel was not dimmed itself and is refused all the
    // same.
    SetPanelAttribute(p, ATTR_DIMMED, 1);
    EXPECT_EQ(sim::Press(p, kCancel), sim::Result::kDimmed);
    // The panel is still dimmed here, yet the answer is that the control does not exist, so a
    // wrong number is not masked by the state of the panel.
    EXPECT_EQ(sim::Press(p, 77), sim::Result::kNoSuchControl);
}

TEST_F(Events, RunUserInterfaceRunsMenuPanelAndTimerCallbacksUntilQuit) {
    // Timer, menu and panel callbacks append to one list, so the order between the different kinds
    // can be checked and not just that each one ran.
    std::vector<std::string> calls;
    rte::ui::RegisterCallback("UiTestTick", [&](int, int, int event, void*, int, int) {
        calls.push_back("tick " + std::to_string(event));
        return 0;
    });
    rte::ui::RegisterMenuCallback("UiTestMenuOpen", [&](int, int item, void*, int) { calls.push_back("open " + std::to_string(item)); });
    // The argument of QuitUserInterface becomes the return value of RunUserInterface, hence the 7
    // expected below. This callback adds nothing to the list.
    rte::ui::RegisterMenuCallback("UiTestMenuQuit", [&](int, int, void*, int) { QuitUserInterface(7); });
    rte::ui::RegisterPanelCallback("UiTestPanel", [&](int, int event, void*, int, int) {
        calls.push_back("panel " + std::to_string(event));
        return 0;
    });
    const int p = LoadPanel(0, "UiTest.uir", 3);
    ASSERT_GT(p, 0);
    InstallPopup(p);
    // The item that quits must come last, since it ends the loop and later steps would not be
    // carried out.
    user.FireTimers().ChooseMenuItem("UiTest.uir", 3, 10).Close("UiTest.uir", 3).ChooseMenuItem("UiTest.uir", 3, 11);
    EXPECT_EQ(RunUserInterface(), 7);
    // The numbers differ in kind: 10 is the menu item chosen, while 15 and 11 are events. The 11
    // after "panel" is what the close box sends and has nothing to do with menu item 11.
    EXPECT_EQ(calls, (std::vector<std::string>{"tick 15", "open 10", "panel 11"}));
    EXPECT_TRUE(user.ScriptDone());
}

TEST_F(Events, TheWatchdogFailsALoopThatNeverGetsItsEvent) {
    user.SetWatchdog(500, 5.0);
    const int p = LoadSample();
    DisplayPanel(p);
    // No script step presses kOk, so this loop has no way out of its own. Only the exception
    // thrown by the watchdog through GetUserEvent ends it.
    auto waitForOk = [] {
        for (;;) {
            int panel, control;
            if (GetUserEvent(0, &panel, &control) == EVENT_COMMIT && control == kOk) break;
        }
    };
    EXPECT_THROW(waitForOk(), testsupport::ScriptFailure);
    // And a step that can never be done says why.
    SetCtrlAttribute(p, kOk, ATTR_DIMMED, 1);
    // The press stays impossible because nothing lifts the dimming. RunUserInterface must then
    // throw with the reason for the refusal in its message, and a normal return counts as a
    // failure.
    user.Press("UiTest.uir", 1, kOk);
    try {
        RunUserInterface();
        FAIL() << "the loop ended";
    } catch (const testsupport::ScriptFailure& e) {
        EXPECT_NE(std::string(e.what()).find("control dimmed"), std::string::npos) << e.what();
    }
}

TEST_F(Events, TheScriptedUserWaitsForThePanelItActsOn) {
    // The panel comes up later, from a callback of the first panel.
    const int p = LoadSample();
    DisplayPanel(p);
    InstallCtrlCallback(
        p, kMeasure,
        [](int panel, int, int event, void*, int, int) {
            if (event == EVENT_COMMIT) InstallPopup(LoadPanel(panel, "UiTest.uir", 2));
            return 0;
        },
        nullptr);
    // The whole script is written before the second panel exists. Its steps on that panel have to
    // wait until the callback of the first press has put it up, and must not fail in the meantime.
    user.Press("UiTest.uir", 1, kMeasure).Enter("UiTest.uir", 2, 3, 9).Press("UiTest.uir", 2, 2);
    std::vector<int> commits;
    for (;;) {
        int panel = 0, control = 0;
        // Turns without a commit are expected while the user is still waiting for the popup, so
        // the loop simply asks again.
        if (GetUserEvent(0, &panel, &control) != EVENT_COMMIT) continue;
        commits.push_back(control);
        // Control numbers are unique only within a panel, so the panel is compared as well. The
        // popup's handle comes from the event, since the callback that loaded it does not pass it
        // on.
        if (control == 2 && panel != p) {
            int value = 0;
            GetCtrlVal(panel, 3, &value);
            EXPECT_EQ(value, 9);
            break;
        }
    }
    EXPECT_EQ(commits, (std::vector<int>{kMeasure, 3, 2}));
}

TEST_F(Events, AHeldButtonCallsBackOnPressAndReadsTheMouseUntilReleased) {
    const int p = LoadSample();
    DisplayPanel(p);
    int reads = 0;
    InstallCtrlCallback(
        p, kMeasure,
        [&](int panel, int control, int event, void*, int, int) {
            // The button sends further events besides the press. Without this test the loop below
            // would run for those too and spoil the count of reads.
            if (event != EVENT_LEFT_CLICK) return 0;
            for (;;) {
                int x, y, left;
                // The callback does not return to the event loop while the button is down; it
                // learns of the release by reading the mouse. The position read is relative to the
                // control, so it matches the 5 and 6 given to PressAndHold.
                GetRelativeMouseState(panel, control, &x, &y, &left, nullptr, nullptr);
                ++reads;
                EXPECT_EQ(x, 5);
                EXPECT_EQ(y, 6);
                if (!left) break;
            }
            return 0;
        },
        nullptr);
    user.ReleaseAfterReads(3);
    user.PressAndHold("UiTest.uir", 1, kMeasure, 5, 6);
    int panel, control;
    while (reads == 0) GetUserEvent(0, &panel, &control);
    // Three reads find the button down and the fourth finds it released. That one is counted too,
    // because the counter goes up before the test of left.
    EXPECT_EQ(reads, 4);
}

TEST_F(Events, TheGraphCommitsWhenItsCursorIsLetGo) {
    const int p = LoadSample();
    DisplayPanel(p);
    const double x[] = {0, 1, 2, 3};
    const double y[] = {0, 10, 20, 30};
    const int plot = PlotXY(p, kGraph, x, y, 4, VAL_DOUBLE, VAL_DOUBLE, PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, 1, VAL_RED);
    // The cursor is let go near the point (2, 20): that is 0.1 and 1 away, while (1, 10) is 1.1
    // and 9 away. This is why index 2 is expected below.
    user.DragGraphCursor("UiTest.uir", 1, kGraph, 2.1, 19);
    int panel = 0, control = 0;
    while (GetUserEvent(0, &panel, &control) != EVENT_COMMIT) {
    }
    EXPECT_EQ(control, kGraph);
    // The graph behaves like the switch: its value-changed event, 2, comes before the commit, 1.
    EXPECT_EQ(log, (std::vector<std::string>{"UiTestGraph 13 2", "UiTestGraph 13 1"}));
    int onPlot = 0, index = -1;
    GetGraphCursorIndex(p, kGraph, 1, &onPlot, &index);
    EXPECT_EQ(onPlot, plot);
    EXPECT_EQ(index, 2);
}

TEST_F(Events, CursorStatesAreKept) {
    int c = 0;
    GetMouseCursor(&c);
    EXPECT_EQ(c, CURSOR_DEFAULT);
    SetMouseCursor(CURSOR_POINTING_HAND);
    GetMouseCursor(&c);
    EXPECT_EQ(c, CURSOR_POINTING_HAND);
    SetWaitCursor(1);
    EXPECT_EQ(GetWaitCursorState(), 1);
    SetWaitCursor(0);
    EXPECT_EQ(GetWaitCursorState(), 0);
    int h = 0, w = 0;
    // The height comes first, both here and in GetScreenSize.
    user.SetScreen(500, 1024);
    GetScreenSize(&h, &w);
    EXPECT_EQ(h, 500);
    EXPECT_EQ(w, 1024);
}

}  // namespace
