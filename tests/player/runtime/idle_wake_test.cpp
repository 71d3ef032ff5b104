#include "player/runtime/idle_wake.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_downloads.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_timers.h"
#include "player/runtime/sound_channels.h"
#include "queue_fixture.h"

// Apart from the other files of the suite, which build as one unit.
namespace idle_wake_test {
namespace {

using namespace lv6;
using namespace queuetest;

// The queue tests' screen, playing on the fake clock, with nothing of its
// own going on: what the tests add is all there is.
class IdleWakeTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        SetCommandHandler(kNoteCommand, NoteCommandRan, false);
    }
    void TearDown() override {
        if (ThePlayerState.running) StopScenario(1, 0);
        lv6test::ResetRuntime();
        RunLog().clear();
        lv6test::ScenarioTest::TearDown();
    }

    // Plays the scenario, its queue emptied.
    void Play(const lv6test::TestScenario& s) {
        ReadWrittenScenario(s);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(StartScenario(0, 0, 0));
        EmptyEventQueue();
    }
    // The scenario with one more command, waiting for the named event.
    static lv6test::TestScenario AwaitingNamed(const std::string& name) {
        lv6test::TestScenario s = QueueScenario();
        lv6test::TestCommand c = QueueCommand("idle", kNoteCommand, kScopeScreen, kEventNamed, name);
        c.id = static_cast<std::uint16_t>(s.commands.size() + 1);
        s.commands.push_back(c);
        return s;
    }
    ObjectInstance& Button() { return ObjectInstanceAt(InstanceIndexOfObject(kButton)); }

    lv6test::HeadlessHost host{160, 120};
    lv6test::RuntimeRecorder services;
};

TEST_F(IdleWakeTest, AStillScreenHasNothingDue) {
    Play(QueueScenario());
    EXPECT_EQ(TicksUntilIdleWork(), kNoIdleWorkDue);
    // Its turns post "On Idle", which nothing here waits for: no work.
    host.PassTicks(5);
    PlayerIdle();
    EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{Named("On Idle")}));
    EXPECT_EQ(TicksUntilIdleWork(), kNoIdleWorkDue);
    host.PassTicks(70);
    PlayerIdle();
    EXPECT_EQ(TicksUntilIdleWork(), kNoIdleWorkDue);
    // A message of the same name for an object is another matter.
    PostEvent(0, kEventNamed, kButton, "On Idle", 0, 0, 0, 0, nullptr);
    EXPECT_EQ(TicksUntilIdleWork(), 0);
}

TEST_F(IdleWakeTest, QueuedEventsAreDueAtOnceOrWhenTheirDelayEnds) {
    Play(QueueScenario());
    PostEvent(0, kEventNamed, -1, "Tick", 90, 0, 0, 0, nullptr);
    PostEvent(0, kEventNamed, -1, "Hello", 30, 1, 0, 0, nullptr);
    EXPECT_EQ(TicksUntilIdleWork(), 30);
    host.PassTicks(10);
    EXPECT_EQ(TicksUntilIdleWork(), 20);
    host.PassTicks(25);
    EXPECT_EQ(TicksUntilIdleWork(), 0);  // late is due now
    // The turn runs it and posts it again (repeating): due in its delay.
    PlayerIdle();
    EXPECT_EQ(RunLog(), (std::vector<std::string>{"hello -1 0 Hello"}));
    EXPECT_EQ(TicksUntilIdleWork(), 30);

    const std::vector<std::pair<const char*, std::function<void()>>> atOnce = {
        {"a named event without delay", [] { PostEvent(0, kEventNamed, -1, "Ping", 0, 0, 0, 0, nullptr); }},
        {"a retried one", [] { PostEvent(1, kEventNamed, -1, "Ping", 0, 0, 0, 0, nullptr); }},
        {"an object's event", [] { PostEvent(0, kEventMouseDown, kButton, "", 0, 0, 0, 0, nullptr); }},
    };
    for (const auto& [name, post] : atOnce) {
        SCOPED_TRACE(name);
        post();
        EXPECT_EQ(TicksUntilIdleWork(), 0);
        EmptyEventQueue();
    }
}

TEST_F(IdleWakeTest, OnIdleIsDueEveryThreeTicksOnlyForAScenarioThatWaitsForIt) {
    for (const char* pattern : {"On Idle", "on idle", "On I?"}) {
        SCOPED_TRACE(pattern);
        Play(AwaitingNamed(pattern));
        PlayerIdle();
        const std::int32_t first = TicksUntilIdleWork();
        EXPECT_GE(first, 0);
        EXPECT_LE(first, 3);
        StopScenario(1, 0);
    }
    Play(AwaitingNamed("On Idle later"));
    host.PassTicks(5);
    PlayerIdle();
    EXPECT_EQ(TicksUntilIdleWork(), kNoIdleWorkDue);
}

TEST_F(IdleWakeTest, ScreenTimersAreDueWhenTheScreenClockReachesThem) {
    Play(QueueScenario());
    RunScreenTimers();  // the clock brought to now
    ScreenTimers[0] = ScreenTimerEntry{0, ScreenClock + 120, 2, kTickAt};
    ScreenTimers[1] = ScreenTimerEntry{1, ScreenClock + 10, 2, kTickAt};  // fired already
    LastScreenTimerIndex = 1;
    EXPECT_EQ(TicksUntilIdleWork(), 120);
    host.PassTicks(20);
    EXPECT_EQ(TicksUntilIdleWork(), 100);
    // The clock set by a command re-arms every timer: the one past is due.
    SetScreenClock(ScreenClock);
    EXPECT_EQ(TicksUntilIdleWork(), 0);
}

TEST_F(IdleWakeTest, AMovingObjectIsDueAtItsNextStepWhileShown) {
    Play(QueueScenario());
    ObjectInstance& button = Button();
    ASSERT_EQ(button.shown, 1);
    button.moving = 1;
    button.motionKind = 2;  // along a path, a step every `steps` ticks
    button.steps = 12;
    button.lastStepTick = static_cast<std::uint32_t>(TickCount());
    EXPECT_EQ(TicksUntilIdleWork(), 12);
    host.PassTicks(5);
    EXPECT_EQ(TicksUntilIdleWork(), 7);
    button.motionKind = 1;  // straight: every tick
    EXPECT_EQ(TicksUntilIdleWork(), 0);
    button.shown = 0;
    EXPECT_EQ(TicksUntilIdleWork(), kNoIdleWorkDue);
}

TEST_F(IdleWakeTest, WhatGoesOnByItselfIsServedAtEveryTick) {
    Play(QueueScenario());
    struct Case {
        const char* name;
        std::function<void()> begin;
        std::function<void()> end;
    };
    const std::vector<Case> cases = {
        {"the mouse held down", [this] { host.user().SetKeyDown(tbx::Key::MouseButton, true); },
         [this] { host.user().SetKeyDown(tbx::Key::MouseButton, false); }},
        {"the debug window open", [this] { services.debugWindowOpen = true; },
         [this] { services.debugWindowOpen = false; }},
        {"the screen recorder", [] { ScreenRecording = 1; }, [] { ScreenRecording = 0; }},
        {"a quit asked for", [] { QuitRequested = 1; }, [] { QuitRequested = 0; }},
        {"a media waiting for its download", [] { QueueMediaDownload(0); }, [] { ResetMediaDownloads(); }},
        {"an image strip animating",
         [] {
             LastLoadedMediaIndex = std::max<std::int16_t>(LastLoadedMediaIndex, 0);
             LoadedMediaTable[0].animationRunning = 1;
         },
         [] { LoadedMediaTable[0].animationRunning = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(TicksUntilIdleWork(), kNoIdleWorkDue);
        c.begin();
        EXPECT_EQ(TicksUntilIdleWork(), 0);
        c.end();
    }
    EXPECT_EQ(TicksUntilIdleWork(), kNoIdleWorkDue);
}

}  // namespace
}  // namespace idle_wake_test
