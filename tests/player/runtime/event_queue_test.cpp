#include "player/runtime/event_queue.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/ticks.h"
#include "player/runtime/input_events.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_recorder.h"

namespace {

using namespace lv6;

class EventQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEventQueueModule();
        ResetInputEvents();
        ResetInstanceLists();
    }
    void TearDown() override {
        ResetEventQueueModule();
        ResetInputEvents();
        ResetInstanceLists();
    }

    // Moves the fake clock on by whole ticks.
    void PassTicks(int n) {
        const std::int32_t target = TickCount() + n;
        while (TickCount() < target) host.clock().Advance(1);
    }

    static void PostNamed(std::string_view name, std::int16_t delay = 0, std::uint8_t repost = 0,
                          std::uint8_t retry = 0, std::int16_t object = -1) {
        PostEvent(retry, kEventNamed, object, name, delay, repost, 0, 0, nullptr);
    }
    static std::vector<std::string> QueuedNames() {
        std::vector<std::string> names;
        for (std::int16_t i = 0; i <= LastEventIndex; ++i) names.emplace_back(EventQueue[i].name);
        return names;
    }
    static std::vector<std::int32_t> QueuedParams() {
        std::vector<std::int32_t> params;
        for (std::int16_t i = 0; i <= LastEventIndex; ++i) params.push_back(EventQueue[i].param1);
        return params;
    }
    static const QueuedEvent* QueuedNamed(std::string_view name) {
        for (std::int16_t i = 0; i <= LastEventIndex; ++i)
            if (EventQueue[i].name == name) return &EventQueue[i];
        return nullptr;
    }

    lv6test::HeadlessHost host{160, 120};
    lv6test::RuntimeRecorder services;
};

TEST_F(EventQueueTest, AMouseUpIsQueuedOncePerObject) {
    PostEvent(0, kEventMouseUp, 3, "", 0, 0, 0, 0, nullptr);
    PostEvent(0, kEventMouseUp, 3, "", 0, 0, 0, 0, nullptr);
    EXPECT_EQ(LastEventIndex, 0);
    // Another object, no object, another kind: each posted.
    PostEvent(0, kEventMouseUp, 4, "", 0, 0, 0, 0, nullptr);
    PostEvent(0, kEventMouseUp, -1, "", 0, 0, 0, 0, nullptr);
    PostEvent(0, kEventMouseUp, -1, "", 0, 0, 0, 0, nullptr);
    PostEvent(0, kEventMouseDown, 3, "", 0, 0, 0, 0, nullptr);
    EXPECT_EQ(LastEventIndex, 4);
    EXPECT_TRUE(IsEventQueued(kEventMouseUp, 4));
    EXPECT_FALSE(IsEventQueued(kEventMouseUp, 5));
}

TEST_F(EventQueueTest, AFullQueueDropsItsOldestRecord) {
    for (int k = 1; k <= 102; ++k) PostEvent(0, kEventMediaStarted, -1, "", 0, 0, k, 0, nullptr);
    ASSERT_EQ(LastEventIndex, kEventQueueSize - 1);
    std::vector<std::int32_t> expected;
    for (int k = 2; k <= 102; ++k) expected.push_back(k);
    EXPECT_EQ(QueuedParams(), expected);
}

TEST_F(EventQueueTest, PostingFillsTheRecord) {
    const std::int32_t now = TickCount();
    const tbx::Point point{12, 34};
    PostEvent(1, kEventNamed, 2, "A name that runs past thirty characters", 45, 1, 7, -8, &point);
    PostEvent(0, kEventMouseDown, 2, "", 0, 0, 0, 0, nullptr);
    ASSERT_EQ(LastEventIndex, 1);
    const QueuedEvent& named = EventQueue[0];
    EXPECT_EQ(std::string(named.name), "A name that runs past thirty c");
    EXPECT_EQ(named.kind, kEventNamed);
    EXPECT_EQ(named.object, 2);
    EXPECT_EQ(named.dueTick, now + 45);
    EXPECT_EQ(named.delay, 45);
    EXPECT_EQ(named.repost, 1);
    EXPECT_EQ(named.param1, 7);
    EXPECT_EQ(named.param2, -8);
    EXPECT_EQ(named.retry, 1);
    EXPECT_EQ(named.retriesLeft, kEventRetryWalks);
    EXPECT_EQ(named.batchCount, 0);
    EXPECT_EQ(named.point, point);
    EXPECT_EQ(EventQueue[1].point, (tbx::Point{0, 0}));
    EXPECT_EQ(EventQueue[1].retriesLeft, 0);
    EXPECT_LT(named.sequence, EventQueue[1].sequence);
    // The cut name is what the lookups and the debug window see.
    EXPECT_TRUE(IsNamedEventQueued("A name that runs past thirty characters", 2));
    EXPECT_FALSE(IsNamedEventQueued("A name that runs past thirty c", -1));
    EXPECT_EQ(LastEventName, "A name that runs past thirty c");
}

TEST_F(EventQueueTest, TheDebugWindowShowsNamesThatAreNotRoutine) {
    struct Case {
        const char* name;
        bool windowOpen;
        bool redrawn;
    };
    const Case cases[] = {
        {"Hello", true, true},       {"On Idle", true, false},  {"Global mouse move", true, false},
        {"Global click", true, false}, {"Hello", false, false}, {"", true, false},
    };
    for (const Case& c : cases) {
        services.Clear();
        services.debugWindowOpen = c.windowOpen;
        LastEventName = "before";
        PostNamed(c.name);
        EXPECT_EQ(services.Called("DrawDebugWindow 1"), c.redrawn) << c.name << " " << c.windowOpen;
        EXPECT_EQ(LastEventName, *c.name ? std::string(c.name) : "before") << c.name;
    }
}

TEST_F(EventQueueTest, APreparedRecordIsAppendedAsItIs) {
    QueuedEvent event;
    event.kind = kEventMediaStarted;
    event.object = 4;
    event.dueTick = 12345;
    event.batchCount = 3;
    event.retriesLeft = 7;
    event.sequence = 999999;
    for (int k = 0; k < kEventQueueSize; ++k) PostNamed("filler");
    PostPreparedEvent(event);
    ASSERT_EQ(LastEventIndex, kEventQueueSize - 1);
    const QueuedEvent& last = EventQueue[LastEventIndex];
    EXPECT_EQ(last.kind, kEventMediaStarted);
    EXPECT_EQ(last.object, 4);
    EXPECT_EQ(last.dueTick, 12345);
    EXPECT_EQ(last.batchCount, 3);
    EXPECT_EQ(last.retriesLeft, 7);
    EXPECT_GT(last.sequence, EventQueue[LastEventIndex - 1].sequence);
}

TEST_F(EventQueueTest, AWalkRunsTheOldestDueRecordAndTheFirstTwoOfABatch) {
    PostNamed("Later", 100);
    QueuedEvent frame;
    frame.kind = kEventMediaStarted;
    frame.param1 = 1;
    frame.batchCount = 2;
    PostPreparedEvent(frame);
    frame.batchCount = 0;
    frame.param1 = 2;
    PostPreparedEvent(frame);
    frame.param1 = 3;
    PostPreparedEvent(frame);
    PostEvent(0, kEventMediaStopped, -1, "", 0, 0, 4, 0, nullptr);

    ProcessEventQueue();
    EXPECT_EQ(QueuedParams(), (std::vector<std::int32_t>{0, 3, 4}));
    ProcessEventQueue();
    EXPECT_EQ(QueuedParams(), (std::vector<std::int32_t>{0, 4}));
    ProcessEventQueue();
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"Later"});
    ProcessEventQueue();
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"Later"});
    PassTicks(100);
    ProcessEventQueue();
    EXPECT_EQ(LastEventIndex, -1);
}

TEST_F(EventQueueTest, APeriodicEventRunsEveryDelayButOncePerWalk) {
    PostNamed("Tick", 30, 1);
    std::vector<std::int32_t> runs;
    std::uint32_t sequence = QueuedNamed("Tick")->sequence;
    for (int turn = 0; turn < 300; ++turn) {
        PassTicks(1);
        ProcessEventQueue();
        ASSERT_EQ(LastEventIndex, 0);
        if (EventQueue[0].sequence != sequence) {
            runs.push_back(TickCount());
            sequence = EventQueue[0].sequence;
        }
    }
    ASSERT_EQ(runs.size(), 10u);
    for (std::size_t k = 1; k < runs.size(); ++k) EXPECT_EQ(runs[k] - runs[k - 1], 30);

    // Long overdue: one run, then it waits its delay again.
    PassTicks(200);
    ProcessEventQueue();
    ProcessEventQueue();
    ASSERT_EQ(LastEventIndex, 0);
    EXPECT_EQ(EventQueue[0].sequence, sequence + 1);
    EXPECT_EQ(EventQueue[0].dueTick, TickCount() + 30);
    EXPECT_EQ(EventQueue[0].repost, 1);

    // Cancelled: it runs once more and is gone.
    CancelRepeat("Tick");
    PassTicks(30);
    ProcessEventQueue();
    EXPECT_EQ(LastEventIndex, -1);
}

TEST_F(EventQueueTest, CancelRepeatTakesOnlyThatName) {
    PostNamed("Tick", 30, 1);
    PostNamed("Tick2", 30, 1);
    PostNamed("tick", 30, 1);
    PostNamed("Tick", 10, 1, 0, 3);
    CancelRepeat("Tick");
    std::vector<int> repost;
    for (std::int16_t i = 0; i <= LastEventIndex; ++i) repost.push_back(EventQueue[i].repost);
    EXPECT_EQ(repost, (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(EventQueueTest, ARetryEventWithoutReceiverStaysTwentyWalks) {
    PostNamed("Nobody hears", 0, 0, 1);
    for (int walk = 1; walk < kEventRetryWalks; ++walk) {
        // The records behind it still run, one per walk.
        PostNamed("Other");
        ProcessEventQueue();
        ASSERT_EQ(QueuedNames(), std::vector<std::string>{"Nobody hears"}) << walk;
        EXPECT_EQ(EventQueue[0].retriesLeft, kEventRetryWalks - walk);
    }
    ProcessEventQueue();
    EXPECT_EQ(LastEventIndex, -1);
}

TEST_F(EventQueueTest, ResettingEmptiesEverySlotAndTheInputState) {
    for (int k = 0; k < 5; ++k) PostNamed("x", 3, 1, 1, 2);
    ThePlayerState.hoveredObject = 4;
    ThePlayerState.previousHoveredObject = 5;
    ThePlayerState.currentCursor = 2003;
    const std::uint32_t generation = ScreenOpenGeneration;
    ResetEventQueue();
    EXPECT_EQ(LastEventIndex, -1);
    for (const QueuedEvent& slot : EventQueue) {
        EXPECT_EQ(slot.kind, -1);
        EXPECT_EQ(slot.object, -1);
        EXPECT_EQ(slot.name[0], 0);
        EXPECT_EQ(slot.repost + slot.retry + slot.retriesLeft + slot.param1 + slot.param2, 0);
    }
    EXPECT_EQ(ThePlayerState.mousePoint, (tbx::Point{-1, -1}));
    EXPECT_EQ(ThePlayerState.hoveredObject, -1);
    EXPECT_EQ(ThePlayerState.previousHoveredObject, -1);
    EXPECT_EQ(ThePlayerState.currentCursor, 0);
    EXPECT_NE(ScreenOpenGeneration, generation);
}

TEST_F(EventQueueTest, ASavedQueueKeepsItsRecordsAfterEmptying) {
    PostNamed("one", 5, 1);
    PostNamed("two");
    SavedEventQueue saved;
    SaveEventQueue(saved);
    EmptyEventQueue();
    EXPECT_EQ(LastEventIndex, -1);
    ASSERT_EQ(saved.last, 1);
    EXPECT_EQ(std::string(saved.records[0].name), "one");
    EXPECT_EQ(saved.records[0].repost, 1);
    EXPECT_EQ(std::string(saved.records[1].name), "two");
}

TEST_F(EventQueueTest, TheIdleTurnOffersOnIdleEveryThreeTicksOneAtATime) {
    StartRunClocks();
    EXPECT_EQ(ThePlayerState.sceneStartTick, static_cast<std::uint32_t>(TickCount()));
    PassTicks(2);
    EXPECT_EQ(PlayerIdle(), 1);
    EXPECT_EQ(LastEventIndex, -1);
    PassTicks(1);
    PlayerIdle();
    // Posted after the walk: it runs in the next turn.
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"On Idle"});
    PassTicks(1);
    PlayerIdle();
    EXPECT_EQ(LastEventIndex, -1);
    // Not offered while one waits.
    PostNamed("On Idle", 50);
    const std::int32_t due = EventQueue[0].dueTick;
    PassTicks(3);
    PlayerIdle();
    ASSERT_EQ(QueuedNames(), std::vector<std::string>{"On Idle"});
    EXPECT_EQ(EventQueue[0].dueTick, due);
}

TEST_F(EventQueueTest, TheIdleTurnPacesItsServices) {
    ResetEventQueue();
    PlayerIdle();
    PlayerIdle();
    // Sound, MIDI and movies at most once a tick, the rest every turn.
    EXPECT_EQ(services.soundIdles, 0);
    EXPECT_EQ(services.midiServices, 0);
    EXPECT_EQ(services.movieIdles, 1);
    EXPECT_EQ(services.motionSteps, 2);
    EXPECT_EQ(services.downloadIdles, 2);
    EXPECT_EQ(services.recorderSteps, 0);
    EXPECT_EQ(services.idleTimings, 0);
    PassTicks(1);
    ScreenRecording = 1;
    services.debugWindowOpen = true;
    PlayerIdle();
    RunPeriodicTasks();
    ScreenRecording = 0;
    EXPECT_EQ(services.soundIdles, 1);
    EXPECT_EQ(services.midiServices, 1);
    EXPECT_EQ(services.movieIdles, 2);
    EXPECT_EQ(services.motionSteps, 4);
    EXPECT_EQ(services.recorderSteps, 2);
    EXPECT_EQ(services.idleTimings, 1);
}

TEST_F(EventQueueTest, AQuitEndsTheNextTurnBeforeAnythingRuns) {
    PostNamed("Waiting");
    QuitRequested = 1;
    services.debugWindowOpen = true;
    EXPECT_EQ(PlayerIdle(), 0);
    QuitRequested = 0;
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"Waiting"});
    EXPECT_EQ(services.motionSteps, 0);
    EXPECT_EQ(services.idleTimings, 0);
}

}  // namespace
