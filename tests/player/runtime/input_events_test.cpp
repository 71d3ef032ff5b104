/*
 * Checks how keyboard and mouse input becomes events in the player's queue. The first fixture
 * mostly calls the handlers directly, with no scenario running and the hovered object set by hand;
 * the second binds the player's entry points to the host and delivers moves and presses over a
 * scenario's objects. Results are mostly read while the events still wait, as summaries of kind,
 * object and name, so what is already queued affects what a later input adds. The queue, the
 * remembered press and the player state are shared globals, which is why fixtures and loops reset
 * them.
 */
#include "player/runtime/input_events.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/player_settings.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_host.h"
#include "support/player/runtime_recorder.h"
#include "queue_fixture.h"

// Apart from the other files of the suite, which build as one unit.
namespace input_events_test {
namespace {

using namespace lv6;
using namespace queuetest;

class InputEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEventQueueModule();
        ResetInputEvents();
        ResetInstanceLists();
        // The setting and the mode are globals that outlive the test, so their values are kept
        // here and put back in TearDown.
        keptEscapeQuits = PlayerSettings.Get(settings::EscapeQuits);
        keptMode = PlayerMode;
    }
    void TearDown() override {
        PlayerSettings.Set(settings::EscapeQuits, keptEscapeQuits);
        PlayerMode = keptMode;
        // The Escape test ends on a case that quits; left at 1, the request would carry over into
        // the next test.
        QuitRequested = 0;
        ResetEventQueueModule();
        ResetInputEvents();
        ResetInstanceLists();
    }

    void PassTicks(int n) { host.PassTicks(n); }

    lv6test::HeadlessHost host{160, 120};
    lv6test::RuntimeRecorder services;
    std::uint8_t keptEscapeQuits = 0;
    std::int16_t keptMode = 0;
};

TEST_F(InputEventsTest, KeysPostTheirNamesThenTheModifier) {
    struct Case {
        char character;
        std::int16_t modifier;
        std::vector<std::string> names;
    };
    // The character's name comes first, then the modifier's: 1 is "Maj", 2 "Alt", 3 "Ctrl", while
    // 0 and 4 add nothing. Characters 14 to 25 are F1 to F12 (25 - 14 + 1 = 12), so 26 is past
    // them and gets the plain "Key-" form. Character 0 has no name: only its modifier is posted,
    // if there is one.
    const Case cases[] = {
        {'a', 0, {"Key-a"}},
        {'a', 1, {"Key-a", "Maj"}},
        {'Z', 2, {"Key-Z", "Alt"}},
        {'\t', 3, {"Tab", "Ctrl"}},
        {'\r', 0, {"Return"}},
        {28, 0, {"Left arrow"}},
        {29, 0, {"Right arrow"}},
        {30, 0, {"Up arrow"}},
        {31, 4, {"Down arrow"}},
        {'\xE9', 0, {"Key-\xE9"}},
        {' ', 0, {"Key- "}},
        // The named keys' characters, which no key types.
        {1, 0, {"Home"}},
        {4, 0, {"End"}},
        {5, 1, {"Insert", "Maj"}},
        {11, 0, {"Page up"}},
        {12, 0, {"Page down"}},
        {127, 3, {"Delete", "Ctrl"}},
        {14, 0, {"F1"}},
        {25, 0, {"F12"}},
        {26, 0, {"Key-\x1A"}},
        {0, 1, {"Maj"}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        EmptyEventQueue();
        // Where char is signed, '\xE9' is negative; the cast gives the handler 233 either way.
        EXPECT_EQ(HandleKeyboard(static_cast<std::uint8_t>(c.character), c.modifier), 1);
        std::vector<QueuedSummary> expected;
        for (const std::string& name : c.names) expected.push_back(Named(name));
        EXPECT_EQ(Queued(), expected) << int(static_cast<std::uint8_t>(c.character)) << " " << c.modifier;
        for (std::int16_t i = 0; i <= LastEventIndex; ++i) EXPECT_EQ(EventQueue[i].delay, 0);
    }
}

TEST_F(InputEventsTest, EscapeEndsTheRunUnlessTheProgramKeepsIt) {
    struct Case {
        std::uint8_t escapeQuits;
        std::int16_t mode;
        bool quits;
    };
    // The setting counts only in mode 1: of these cases just {0, 1} keeps Escape as a key, while
    // {0, 0} and {0, 3} quit although the setting is off.
    const Case cases[] = {{1, 1, true}, {0, 1, false}, {0, 0, true}, {0, 3, true}, {1, 0, true}};
    for (const Case& c : cases) {
        EmptyEventQueue();
        QuitRequested = 0;
        // Without this the {0, 1} case would still find the DestroyTextControls call recorded by
        // {1, 1} before it.
        services.Clear();
        PlayerSettings.Set(settings::EscapeQuits, c.escapeQuits);
        PlayerMode = c.mode;
        const std::string label = std::to_string(c.escapeQuits) + " " + std::to_string(c.mode);

        // The answer 0 means the run ends. Modifier 1 is passed to show that a quitting Escape
        // drops its "Maj" as well.
        EXPECT_EQ(HandleKeyboard(27, 1), c.quits ? 0 : 1) << label;
        if (c.quits) {
            EXPECT_EQ(QuitRequested, 1) << label;
            EXPECT_TRUE(Queued().empty()) << label;
            EXPECT_TRUE(services.Called("DestroyTextControls")) << label;
            EXPECT_TRUE(services.Called("DestroyHtmlObjectWindows")) << label;
            // With a quit requested, a turn answers 0 and doesn't even post "On Idle".
            EXPECT_EQ(PlayerIdle(), 0) << label;
            EXPECT_TRUE(Queued().empty()) << label;
        } else {
            EXPECT_EQ(QuitRequested, 0) << label;
            EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{Named("Escape"), Named("Maj")})) << label;
            EXPECT_FALSE(services.Called("DestroyTextControls")) << label;
        }
    }
}

TEST_F(InputEventsTest, EveryInputReadsTheMouseAndStampsTheActivity) {
    const std::vector<std::pair<const char*, std::function<void()>>> bodies = {
        {"down", HandleMouseDown},
        {"up", HandleMouseUp},
        {"right down", HandleRightMouseDown},
        {"right up", HandleRightMouseUp},
        {"move", HandleMouseMove},
        {"key", [] { HandleKeyboard('k', 0); }},
    };
    int h = 10;
    for (const auto& [label, body] : bodies) {
        PassTicks(5);
        host.Deliver({0, lv6test::HostInputKind::Move, h, 20});
        // No move handler is bound to the host here, so the delivered move changes only the host's
        // mouse. With the player's point zeroed, the body itself has to read the new position.
        ThePlayerState.mousePoint = tbx::Point{0, 0};
        body();
        EXPECT_EQ(ThePlayerState.lastActivityTick, static_cast<std::uint32_t>(TickCount())) << label;
        // A Point holds the vertical coordinate first: h 10, v 20 is Point{20, 10}.
        EXPECT_EQ(ThePlayerState.mousePoint, (tbx::Point{20, static_cast<std::int16_t>(h)})) << label;
        h += 7;
    }
}

TEST_F(InputEventsTest, EveryMoveIsAGlobalMouseMoveWithItsPoint) {
    host.onMouseMove = HandleMouseMove;
    host.Deliver({0, lv6test::HostInputKind::Move, 30, 40});
    // The same place again still posts an event: moves are neither compared nor merged.
    host.Deliver({0, lv6test::HostInputKind::Move, 30, 40});
    host.Deliver({0, lv6test::HostInputKind::Move, 31, 45});
    ASSERT_EQ(Queued(), std::vector<QueuedSummary>(3, Named("Global mouse move")));
    EXPECT_EQ(EventQueue[0].point, (tbx::Point{40, 30}));
    EXPECT_EQ(EventQueue[2].point, (tbx::Point{45, 31}));
}

TEST_F(InputEventsTest, RightButtonEventsGoToTheObjectAlreadyUnderTheMouse) {
    HandleRightMouseDown();
    HandleRightMouseUp();
    EXPECT_TRUE(Queued().empty());

    ThePlayerState.hoveredObject = 3;
    HandleRightMouseDown();
    HandleRightMouseUp();
    HandleRightMouseDown();
    HandleRightMouseUp();
    // Four calls leave three events: the second press is queued beside the first, but the second
    // release adds nothing while one for object 3 still waits.
    EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{{kEventRightMouseDown, 3, ""},
                                                    {kEventRightMouseUp, 3, ""},
                                                    {kEventRightMouseDown, 3, ""}}));
}


// --- Over the objects of a running scenario ---------------------------------

class InputRunTest : public QueueRunTest {
protected:
    void SetUp() override {
        QueueRunTest::SetUp();
        // Needed for delivered input to reach the player's handlers.
        lv6test::BindPlayerEntryPoints(host);
        ResetInputEvents();
    }
    void MoveTo(int h, int v) { host.Deliver({0, lv6test::HostInputKind::Move, h, v}); }
    void Press() { host.Deliver({0, lv6test::HostInputKind::LeftDown}); }
    void Release() { host.Deliver({0, lv6test::HostInputKind::LeftUp}); }
    // Kinds of the queued presses (single and double) on the button.
    static std::vector<std::int16_t> ButtonPresses() {
        // Leaves out the moves, releases and hover events that the same input queues.
        std::vector<std::int16_t> kinds;
        for (const QueuedSummary& q : Queued())
            if (q.object == kButton && (q.kind == kEventMouseDown || q.kind == kEventDoubleClick)) kinds.push_back(q.kind);
        return kinds;
    }
    static int LogCount(const std::string& line) {
        return static_cast<int>(std::count(RunLog().begin(), RunLog().end(), line));
    }
};

TEST_F(InputRunTest, ASecondPressCloseInPlaceAndTimeIsADoubleClick) {
    struct Case {
        int dh, dv, ticks;
        bool isDouble;
    };
    // The limits are inclusive: up to 2 pixels each way and 20 ticks make a double click; 3 pixels
    // or 21 ticks don't.
    const Case cases[] = {
        {2, 2, 20, true}, {-2, -2, 20, true}, {0, 0, 0, true},    {3, 0, 1, false},
        {0, -3, 1, false}, {0, 0, 21, false}, {2, 2, 21, false},
    };
    for (const Case& c : cases) {
        // Forgets the last press. Otherwise {0, 0, 21} would leave a single press at 30, 30, and
        // the next case's first press, at the same place with no ticks between, would be a double
        // click.
        ResetInputEvents();
        EmptyEventQueue();
        MoveTo(30, 30);
        Press();
        Release();
        PassTicks(c.ticks);
        MoveTo(30 + c.dh, 30 + c.dv);
        Press();
        Release();
        EXPECT_EQ(ButtonPresses(),
                  (std::vector<std::int16_t>{kEventMouseDown, c.isDouble ? kEventDoubleClick : kEventMouseDown}))
            << c.dh << " " << c.dv << " " << c.ticks;
    }
}

TEST_F(InputRunTest, AThirdQuickPressIsMeasuredAgainstTheFirst) {
    // The ticks are the wait before each press. The third, at 34, is 2 pixels and 5 ticks from the
    // second but 4 pixels from the first, so it is a single press. The fourth is 1 pixel and 5
    // ticks from the third and makes a double click with it.
    const struct {
        int h, ticks;
    } presses[] = {{30, 0}, {32, 10}, {34, 5}, {35, 5}};
    for (const auto& p : presses) {
        PassTicks(p.ticks);
        MoveTo(p.h, 30);
        Press();
        Release();
    }
    EXPECT_EQ(ButtonPresses(),
              (std::vector<std::int16_t>{kEventMouseDown, kEventDoubleClick, kEventMouseDown, kEventDoubleClick}));
}

TEST_F(InputRunTest, HoldingThePressOverAnObjectRepeatsStillDownOneAtATime) {
    int mostQueued = 0;
    // Replaces the bound idle handler: runs the player's turn, then counts the still-down events
    // left waiting.
    host.onIdle = [&] {
        const int answer = lv6test::PlayerIdleEntry();
        int queued = 0;
        for (const QueuedSummary& q : Queued()) queued += q.kind == kEventMouseStillDown;
        mostQueued = std::max(mostQueued, queued);
        return answer;
    };
    host.MoveAt(0, 30, 30);
    host.LeftDownAt(50);
    host.LeftUpAt(1050);
    // The button is also up before the press arrives, so the pending input must be checked too or
    // the run would stop at once.
    host.RunUntil([&] { return !host.user().IsKeyDown(tbx::Key::MouseButton) && host.PendingInput() == 0; });
    const int held = LogCount("still 0 0 ");
    host.Pump(30);
    const int afterRelease = LogCount("still 0 0 ");
    host.Pump(30);

    EXPECT_EQ(LogCount("down 0 0 "), 1);
    EXPECT_EQ(mostQueued, 1);
    // A second of holding at one turn a tick: many, though the walks share
    // their turns with the other events.
    EXPECT_GT(held, 10);
    // One still-down may already be queued at the release and run afterwards; the second pump
    // shows that no more follow.
    EXPECT_LE(afterRelease, held + 1);
    EXPECT_EQ(LogCount("still 0 0 "), afterRelease);
}

TEST_F(InputRunTest, MovesPostInOutAndInsideAndTheCursorFollows) {
    struct Step {
        int h, v;
        std::vector<QueuedSummary> posted;
        std::vector<std::string> dials;
        std::int16_t cursor;
    };
    const QueuedSummary move = Named("Global mouse move");
    // No turn runs between steps, so the move to 32, 31 posts no second moved-inside event while
    // the first waits. The dial update is for the object hovered before the move: none on the
    // first step, and still 0 when the mouse goes from the button to the pad.
    const Step steps[] = {
        {30, 30, {move, {kEventMouseIn, kButton, ""}}, {}, 3},
        {31, 30, {move, {kEventMouseMovedInside, kButton, ""}}, {"UpdateDialLook 0"}, 3},
        {32, 31, {move}, {"UpdateDialLook 0"}, 3},
        {100, 30, {move, {kEventMouseOut, kButton, ""}, {kEventMouseIn, kPad, ""}}, {"UpdateDialLook 0"}, 5},
        {140, 100, {move, {kEventMouseOut, kPad, ""}}, {"UpdateDialLook 1"}, -1},
        {141, 100, {move}, {}, -1},
    };
    for (const Step& step : steps) {
        const std::size_t before = Queued().size();
        services.Clear();
        host.user().cursors.clear();
        MoveTo(step.h, step.v);
        const std::vector<QueuedSummary> queued = Queued();
        EXPECT_EQ(std::vector<QueuedSummary>(queued.begin() + static_cast<std::ptrdiff_t>(before), queued.end()),
                  step.posted)
            << step.h;
        EXPECT_EQ(services.CallsStartingWith("UpdateDialLook"), step.dials) << step.h;
        EXPECT_EQ(ThePlayerState.currentCursor, step.cursor) << step.h;
        // These moves keep the cursor they had, so the host isn't asked to set it again.
        if (step.h == 31 || step.h == 32 || step.h == 141) {
            EXPECT_TRUE(host.user().cursors.empty()) << step.h;
        } else {
            ASSERT_EQ(host.user().cursors.size(), 1u) << step.h;
            EXPECT_EQ(host.user().cursors[0], *tbx::CursorOfResource(step.cursor == -1 ? 128 : 2000 + step.cursor))
                << step.h;
        }
    }
    EXPECT_EQ(EventQueue[1].point, (tbx::Point{30, 30}));

    // Without a current screen the cursor stays as it is.
    ThePlayerState.currentScreen = -1;
    // The button would give cursor 3; staying at -1 shows that the missing screen stops the
    // update.
    ThePlayerState.hoveredObject = kButton;
    UpdateHoverCursor();
    EXPECT_EQ(ThePlayerState.currentCursor, -1);
    EXPECT_TRUE(host.user().cursors.empty());
    ThePlayerState.currentScreen = 0;
}

TEST_F(InputRunTest, PressesAndReleasesGoToTheObjectUnderTheMouse) {
    MoveTo(30, 30);
    EmptyEventQueue();
    services.Clear();
    Press();
    Release();
    Release();
    MoveTo(150, 110);
    Press();
    Release();
    // The second release queues nothing, since one for the button already waits, and the last
    // press and release have no object under them. The dial is updated four times all the same:
    // for the press, for both releases and for the move off the button.
    const std::vector<QueuedSummary> expected = {
        {kEventMouseDown, kButton, ""}, {kEventMouseUp, kButton, ""}, Named("Global mouse move"),
        {kEventMouseOut, kButton, ""}};
    EXPECT_EQ(Queued(), expected);
    EXPECT_EQ(EventQueue[0].point, (tbx::Point{30, 30}));
    EXPECT_EQ(ThePlayerState.hoveredObject, -1);
    EXPECT_EQ(services.CallsStartingWith("UpdateDialLook"),
              (std::vector<std::string>{"UpdateDialLook 0", "UpdateDialLook 0", "UpdateDialLook 0", "UpdateDialLook 0"}));
}

}  // namespace
}  // namespace input_events_test
