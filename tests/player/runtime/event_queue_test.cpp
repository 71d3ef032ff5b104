/*
 * Checks how the player's event queue stores, orders, runs, reposts and drops its records. The
 * first group works on the queue alone: a test posts records, moves the host's clock with
 * PassTicks, runs a walk with ProcessEventQueue or a whole turn with PlayerIdle, then reads
 * EventQueue up to LastEventIndex, which is -1 when the queue is empty. The second group runs in a
 * scenario with commands and compares what they logged in RunLog as well as what is left in the
 * queue. The queue, the input state and the instance lists are globals shared by the tests, so the
 * first group's fixture resets them on both sides of a test.
 */
#include "player/runtime/event_queue.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/object_records.h"
#include "player/model/screens.h"
#include "player/model/ticks.h"
#include "player/runtime/input_events.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_recorder.h"
#include "queue_fixture.h"

// Apart from the other files of the suite, which build as one unit.
namespace event_queue_test {
namespace {

using namespace lv6;
using namespace queuetest;

// Holds the host and the recorder that notes service calls, and puts the shared globals back to a
// known state before and after a test, so that records left by one test can't run in the next.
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

    void PassTicks(int n) { host.PassTicks(n); }

    // Takes its arguments in another order than PostEvent, where retry comes first and the delay
    // follows the name. With the defaults the event belongs to no object (-1), is due at once and
    // is gone after it has run.
    static void PostNamed(std::string_view name, std::int16_t delay = 0, std::uint8_t repost = 0,
                          std::uint8_t retry = 0, std::int16_t object = -1) {
        PostEvent(retry, kEventNamed, object, name, delay, repost, 0, 0, nullptr);
    }
    // Names in queue order, oldest first. An empty queue has LastEventIndex -1, so the loop
    // doesn't run and the list is empty.
    static std::vector<std::string> QueuedNames() {
        std::vector<std::string> names;
        for (std::int16_t i = 0; i <= LastEventIndex; ++i) names.emplace_back(EventQueue[i].name);
        return names;
    }
    // The first record of that name, or null. The pointer is to a slot of the queue and not to a
    // copy, so it must be read before a walk or a post moves the records.
    static const QueuedEvent* QueuedNamed(std::string_view name) {
        for (std::int16_t i = 0; i <= LastEventIndex; ++i)
            if (EventQueue[i].name == name) return &EventQueue[i];
        return nullptr;
    }

    lv6test::HeadlessHost host{160, 120};
    lv6test::RuntimeRecorder services;
};

TEST_F(EventQueueTest, AMouseUpIsQueuedOncePerObject) {
    // The second post finds a mouse up for object 3 already waiting and adds nothing, so the last
    // index stays 0.
    PostEvent(0, kEventMouseUp, 3, "", 0, 0, 0, 0, nullptr);
    PostEvent(0, kEventMouseUp, 3, "", 0, 0, 0, 0, nullptr);
    EXPECT_EQ(LastEventIndex, 0);
    // Another object, no object, another kind: each posted.
    PostEvent(0, kEventMouseUp, 4, "", 0, 0, 0, 0, nullptr);
    // With no object (-1) the same mouse up may wait twice. The queue then holds 3, 4, -1, -1 and
    // the mouse down on 3: five records, last index 4.
    PostEvent(0, kEventMouseUp, -1, "", 0, 0, 0, 0, nullptr);
    PostEvent(0, kEventMouseUp, -1, "", 0, 0, 0, 0, nullptr);
    PostEvent(0, kEventMouseDown, 3, "", 0, 0, 0, 0, nullptr);
    EXPECT_EQ(LastEventIndex, 4);
    EXPECT_TRUE(IsEventQueued(kEventMouseUp, 4));
    EXPECT_FALSE(IsEventQueued(kEventMouseUp, 5));
}

TEST_F(EventQueueTest, AFullQueueDropsItsOldestRecord) {
    // The queue holds 101 records. Of the 102 posted here the last one pushes out the first, which
    // leaves params 2 to 102 in order.
    for (int k = 1; k <= 102; ++k) PostEvent(0, kEventMediaStarted, -1, "", 0, 0, k, 0, nullptr);
    ASSERT_EQ(LastEventIndex, kEventQueueSize - 1);
    std::vector<std::int32_t> expected;
    for (int k = 2; k <= 102; ++k) expected.push_back(k);
    EXPECT_EQ(QueuedParams(), expected);
}

TEST_F(EventQueueTest, PostingFillsTheRecord) {
    // No tick passes between this reading and the posts, so the due tick can be compared exactly
    // with now + 45.
    const std::int32_t now = TickCount();
    const tbx::Point point{12, 34};
    PostEvent(1, kEventNamed, 2, "A name that runs past thirty characters", 45, 1, 7, -8, &point);
    PostEvent(0, kEventMouseDown, 2, "", 0, 0, 0, 0, nullptr);
    ASSERT_EQ(LastEventIndex, 1);
    const QueuedEvent& named = EventQueue[0];
    // The name is cut to its first 30 characters.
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
    // A null point is stored as 0, 0, and a record posted without retry starts with no retries
    // left.
    EXPECT_EQ(EventQueue[1].point, (tbx::Point{0, 0}));
    EXPECT_EQ(EventQueue[1].retriesLeft, 0);
    EXPECT_LT(named.sequence, EventQueue[1].sequence);
    // The cut name is what the lookups and the debug window see.
    EXPECT_TRUE(IsNamedEventQueued("A name that runs past thirty characters", 2));
    // The object has to match too: -1 looks for an event without an object and doesn't stand for
    // any object.
    EXPECT_FALSE(IsNamedEventQueued("A name that runs past thirty c", -1));
    EXPECT_EQ(LastEventName, "A name that runs past thirty c");
}

TEST_F(EventQueueTest, TheDebugWindowShowsNamesThatAreNotRoutine) {
    // A name redraws the debug window only if the window is open and the name is neither empty nor
    // one of the routine ones.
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
        // A marker that shows whether the post touched the name. An empty name leaves it as it
        // was, while a routine name, or one posted with the window closed, still replaces it.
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
    // Fills the queue first, so the prepared record can only get in by pushing out the oldest
    // filler, and the last index stays at the end.
    for (int k = 0; k < kEventQueueSize; ++k) PostNamed("filler");
    PostPreparedEvent(event);
    ASSERT_EQ(LastEventIndex, kEventQueueSize - 1);
    const QueuedEvent& last = EventQueue[LastEventIndex];
    EXPECT_EQ(last.kind, kEventMediaStarted);
    EXPECT_EQ(last.object, 4);
    EXPECT_EQ(last.dueTick, 12345);
    EXPECT_EQ(last.batchCount, 3);
    EXPECT_EQ(last.retriesLeft, 7);
    // The sequence is checked only against its neighbour's, because records must keep rising in
    // the order they were queued.
    EXPECT_GT(last.sequence, EventQueue[LastEventIndex - 1].sequence);
}

TEST_F(EventQueueTest, AWalkRunsTheOldestDueRecordAndTheFirstTwoOfABatch) {
    // Due in 100 ticks and first in the queue: the walks have to pass over it to the due records
    // behind. Its param1 is 0, the leading 0 in the lists below.
    PostNamed("Later", 100);
    QueuedEvent frame;
    frame.kind = kEventMediaStarted;
    frame.param1 = 1;
    // The batch count lets the walk that runs this record go on to the one after it. The first
    // walk thus takes params 1 and 2 and leaves 0, 3, 4; the next ones, with a count of 0, take a
    // single record each.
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
    // Nothing is due now, so this walk leaves the queue alone.
    ProcessEventQueue();
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"Later"});
    PassTicks(100);
    ProcessEventQueue();
    EXPECT_EQ(LastEventIndex, -1);
}

TEST_F(EventQueueTest, APeriodicEventRunsEveryDelayButOncePerWalk) {
    PostNamed("Tick", 30, 1);
    std::vector<std::int32_t> runs;
    // A repost is queued with a new sequence, so a change of sequence in the loop below marks a
    // run, although the queue holds one record after each turn.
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
    // Posted at tick 0 with delay 30, it runs at 30, 60 and so on up to 300, which makes ten runs
    // in 300 turns.
    ASSERT_EQ(runs.size(), 10u);
    for (std::size_t k = 1; k < runs.size(); ++k) EXPECT_EQ(runs[k] - runs[k - 1], 30);

    // Long overdue: one run, then it waits its delay again.
    PassTicks(200);
    // The first walk runs the overdue event and sets its due tick from the present one, not from
    // the missed one. The second walk then finds nothing due, so the sequence has risen by just 1
    // and missed runs aren't made up.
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
    // In posting order: the name must match in full and in case, so "Tick2" and "tick" go on
    // repeating, while the object doesn't count and the "Tick" of object 3 is cancelled too.
    EXPECT_EQ(repost, (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(EventQueueTest, ARetryEventWithoutReceiverStaysTwentyWalks) {
    PostNamed("Nobody hears", 0, 0, 1);
    // The count starts at kEventRetryWalks and falls by one a walk. The loop makes all but the
    // last of those walks, and the walk after it drops the record.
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
    // Gives the slots a repost flag, a retry count, a name and an object, so that the reset has
    // something to clear.
    for (int k = 0; k < 5; ++k) PostNamed("x", 3, 1, 1, 2);
    ThePlayerState.hoveredObject = 4;
    ThePlayerState.previousHoveredObject = 5;
    ThePlayerState.currentCursor = 2003;
    const std::uint32_t generation = ScreenOpenGeneration;
    ResetEventQueue();
    EXPECT_EQ(LastEventIndex, -1);
    // Goes over the whole array and not just up to the last index, since stale data in unused
    // slots counts as well.
    for (const QueuedEvent& slot : EventQueue) {
        EXPECT_EQ(slot.kind, -1);
        EXPECT_EQ(slot.object, -1);
        EXPECT_EQ(slot.name[0], 0);
        // None of these fields was given a negative value above, so one left uncleared would show
        // in the sum.
        EXPECT_EQ(slot.repost + slot.retry + slot.retriesLeft + slot.param1 + slot.param2, 0);
    }
    EXPECT_EQ(ThePlayerState.mousePoint, (tbx::Point{-1, -1}));
    EXPECT_EQ(ThePlayerState.hoveredObject, -1);
    EXPECT_EQ(ThePlayerState.previousHoveredObject, -1);
    EXPECT_EQ(ThePlayerState.currentCursor, 0);
    // Only the change matters, not the new value.
    EXPECT_NE(ScreenOpenGeneration, generation);
}

TEST_F(EventQueueTest, ASavedQueueKeepsItsRecordsAfterEmptying) {
    PostNamed("one", 5, 1);
    PostNamed("two");
    SavedEventQueue saved;
    // The saved queue has its own copy of the records, with its own last index, and emptying the
    // live queue must not reach it.
    SaveEventQueue(saved);
    EmptyEventQueue();
    EXPECT_EQ(LastEventIndex, -1);
    ASSERT_EQ(saved.last, 1);
    EXPECT_EQ(std::string(saved.records[0].name), "one");
    EXPECT_EQ(saved.records[0].repost, 1);
    EXPECT_EQ(std::string(saved.records[1].name), "two");
}

TEST_F(EventQueueTest, TheIdleTurnOffersOnIdleEveryThreeTicksOneAtATime) {
    // The three ticks are counted from here: nothing is offered after 2, and "On Idle" is queued
    // after the third.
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
    // One tick later the waiting event has run, and no new one is offered because three ticks
    // haven't passed since the last.
    EXPECT_EQ(LastEventIndex, -1);
    // Not offered while one waits.
    PostNamed("On Idle", 50);
    // An unchanged due tick shows that the record found afterwards is still this one and not a
    // fresh offer in its place.
    const std::int32_t due = EventQueue[0].dueTick;
    PassTicks(3);
    PlayerIdle();
    ASSERT_EQ(QueuedNames(), std::vector<std::string>{"On Idle"});
    EXPECT_EQ(EventQueue[0].dueTick, due);
}

TEST_F(EventQueueTest, TheIdleTurnPacesItsServices) {
    ResetEventQueue();
    // Two turns within the same tick: motion and downloads are served twice, movies once, and
    // sound and MIDI not yet.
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
    // In the same tick as the turn before it, so sound, MIDI and movies rise by one for the two
    // calls together, while motion and the screen recorder are stepped by both.
    RunPeriodicTasks();
    // A global flag, cleared before the checks so that it doesn't stay set for later tests.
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
    // The turn returns 0 here where an ordinary turn returns 1, and the waiting event, due at
    // once, is still in the queue.
    EXPECT_EQ(PlayerIdle(), 0);
    QuitRequested = 0;
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"Waiting"});
    EXPECT_EQ(services.motionSteps, 0);
    EXPECT_EQ(services.idleTimings, 0);
}


// --- In a running scenario ---------------------------------------------------

TEST_F(QueueRunTest, EachEventRunsTheCommandsThatWaitForIt) {
    struct Case {
        std::int16_t kind;
        std::int16_t object;
        const char* name;
        std::vector<std::string> ran;
        std::vector<std::string> scripts;
    };
    // A log entry gives the command, the object and, at its end, the event's name. "Ping" runs a
    // command for the button but none for the pad, and a kind of kRunCommandEventBase plus an
    // index runs that command directly. The two events on the button also call its script.
    const Case cases[] = {
        {kEventMouseDown, kButton, "", {"down 0 7 "}, {"RunScript 9 7 0 4 \"\""}},
        {kEventNamed, -1, "Hello", {"hello -1 0 Hello"}, {}},
        {kEventNamed, kButton, "Ping", {"ping 0 0 Ping"}, {"RunScript 9 7 0 26 \"Ping\""}},
        {kEventNamed, kPad, "Ping", {}, {}},
        {static_cast<std::int16_t>(kRunCommandEventBase + kHelloAt), kPad, "", {"hello 1 0 "}, {}},
        {kEventMouseStillDown, kPad, "", {}, {}},
    };
    ASSERT_EQ(ThePlayerState.screenHasObjectScripts, 1);
    std::int16_t h = 1;
    for (const Case& c : cases) {
        EmptyEventQueue();
        RunLog().clear();
        services.Clear();
        // A different point in each case, so the check of eventPoint can't pass on the value left
        // by the case before. The point is set even when no command waits for the event.
        const tbx::Point point{5, h++};
        PostEvent(0, c.kind, c.object, c.name, 0, 0, 7, 0, &point);
        ProcessEventQueue();
        EXPECT_EQ(LastEventIndex, -1) << c.kind << " " << c.name;
        EXPECT_EQ(RunLog(), c.ran) << c.kind << " " << c.name;
        EXPECT_EQ(services.CallsStartingWith("RunScript"), c.scripts) << c.kind << " " << c.name;
        EXPECT_EQ(ThePlayerState.eventPoint, point) << c.kind << " " << c.name;
    }
}

TEST_F(QueueRunTest, AWalkEndsWhenItsEventOpensTheSameScreenAgain) {
    QueuedEvent reopen;
    reopen.kind = kRunCommandEventBase + kReopenAt;
    // A batch count would let the walk go on to the next record. That "Tick" doesn't run until the
    // second walk shows that the reopened screen ended the first.
    reopen.batchCount = 1;
    PostPreparedEvent(reopen);
    PostEvent(0, kEventNamed, -1, "Tick", 0, 1, 0, 0, nullptr);
    PostEvent(0, kEventMediaStarted, -1, "", 0, 0, 0, 0, nullptr);

    ProcessEventQueue();
    // The periodic event waits on the reopened screen; the rest is gone.
    EXPECT_EQ(RunLog(), std::vector<std::string>{"reopen -1 0 "});
    EXPECT_EQ(Queued(), std::vector<QueuedSummary>{Named("Tick")});
    ProcessEventQueue();
    EXPECT_EQ(RunLog(), (std::vector<std::string>{"reopen -1 0 ", "tick -1 0 Tick"}));
}

TEST_F(QueueRunTest, APeriodicEventThatOpensItsScreenAgainIsQueuedTwice) {
    // Reopening the screen keeps periodic records, as in the test above, and the event being run
    // is one itself. Together with its usual repost it ends up in the queue twice.
    PostEvent(0, kEventNamed, -1, "Again", 0, 1, 0, 0, nullptr);
    ProcessEventQueue();
    EXPECT_EQ(RunLog(), std::vector<std::string>{"again -1 0 Again"});
    EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{Named("Again"), Named("Again")}));
}

TEST_F(QueueRunTest, AnEventWhoseCommandsFillTheQueueLeavesItOnce) {
    PostEvent(0, kEventNamed, -1, "Later", 100, 0, 0, 0, nullptr);
    // With "Later" and this event queued, its 100 posts would make 102 records, one more than fit.
    // "Later" is dropped, and the running event moves from index 1 to 0 while its command is still
    // at work. Removing it by its old index would take out a posted record instead.
    PostEvent(0, static_cast<std::int16_t>(kRunCommandEventBase + kFloodAt), -1, "", 0, 0, 0, 0, nullptr);

    ProcessEventQueue();
    // "Later" was dropped to make room and the flood left the queue: the
    // hundred records it posted are all there.
    std::vector<std::int32_t> expected;
    for (int k = 1; k <= 100; ++k) expected.push_back(k);
    EXPECT_EQ(QueuedParams(), expected);
    ProcessEventQueue();
    EXPECT_EQ(RunLog(), std::vector<std::string>{"flood -1 0 "});
    // The second walk ran the record with param1 1.
    EXPECT_EQ(QueuedParams().front(), 2);
}

TEST_F(QueueRunTest, ARetryCountGoesToItsOwnRecordWhateverItsCommandsPosted) {
    // The retry record starts at index 1 behind "Later", and its command posts the given number of
    // records before the walk lowers the retry count. The count must reach the record wherever it
    // is by then, or nobody if it was dropped.
    struct Case {
        std::int32_t posts;
        // Where the retry record is after the walk, -1 when it was dropped.
        std::int16_t retryAt;
        // param1 of the first record after it (or of the first record).
        std::int32_t firstParam;
    };
    // 0: nothing moves and the delayed record stays first; 100: the delayed
    // record is dropped; 101: the retry record is dropped too. The walk
    // goes on past the retry record and runs the next due one.
    const Case cases[] = {{0, 1, 0}, {100, 0, 2}, {101, -1, 2}};
    // Turns the command that waits for the button's "Ping" into one that posts as many records as
    // its param1 says.
    CommandListAt(kPingAt).SetType(kFloodCommand);
    for (const Case& c : cases) {
        EmptyEventQueue();
        CommandListAt(kPingAt).SetParam1(c.posts);
        PostEvent(0, kEventNamed, -1, "Later", 100, 0, 0, 0, nullptr);
        PostEvent(1, kEventNamed, kButton, "Ping", 0, 0, 0, 0, nullptr);
        // The sequence stays with the record, so it finds it again after the indexes have shifted.
        const std::uint32_t retry = EventQueue[1].sequence;

        ProcessEventQueue();
        std::int16_t found = -1;
        for (std::int16_t i = 0; i <= LastEventIndex; ++i) {
            if (EventQueue[i].sequence == retry) {
                found = i;
                EXPECT_EQ(EventQueue[i].retriesLeft, kEventRetryWalks - 1) << c.posts;
            } else {
                // A count written by the old index would show up here, on a record that never
                // asked for retries.
                EXPECT_EQ(EventQueue[i].retriesLeft, 0) << c.posts << " at " << i;
            }
        }
        EXPECT_EQ(found, c.retryAt) << c.posts;
        // When the record was dropped, found is -1 and this is index 0, the first in the queue.
        const std::int16_t next = static_cast<std::int16_t>(found + 1);
        if (c.posts > 0) {
            EXPECT_EQ(EventQueue[next].param1, c.firstParam) << c.posts;
        }
    }
}

TEST_F(QueueRunTest, AButtonShowsItsNewLookAsSoonAsItsEventIsPosted) {
    // No walk is run in this test: a repaint seen here comes from the post itself. Mouse and named
    // events repaint an active button only, while activation and deactivation repaint an inactive
    // one too. In no case is a hidden instance or one that isn't a button repainted.
    struct Case {
        const char* label;
        std::int16_t kind;
        std::uint8_t active, shown, button;
        bool settled;  // the look is already the one the event gives
        bool repainted;
    };
    const Case cases[] = {
        {"press", kEventMouseDown, 1, 1, 1, false, true},
        {"release", kEventMouseUp, 1, 1, 1, false, true},
        {"moved inside", kEventMouseMovedInside, 1, 1, 1, false, false},
        {"inactive", kEventMouseUp, 0, 1, 1, false, false},
        {"activation", kEventActivation, 0, 1, 1, false, true},
        {"deactivation", kEventDeactivation, 0, 1, 1, false, true},
        {"named", kEventNamed, 1, 1, 1, false, true},
        {"hidden", kEventMouseDown, 1, 0, 1, false, false},
        {"not a button", kEventMouseDown, 1, 1, 0, false, false},
        {"same look", kEventMouseUp, 1, 1, 1, true, false},
    };
    const std::int16_t instance = InstanceIndexOfObject(kButton);
    ASSERT_GE(instance, 0);
    ASSERT_EQ(ObjectInstanceAt(instance).button, 1);
    // Drawn without a background, the button shows the screen's colour.
    ObjectListAt(kButton).SetTransparent(1);
    std::uint16_t red = 0;
    for (const Case& c : cases) {
        EmptyEventQueue();
        ObjectInstance& button = ObjectInstanceAt(instance);
        button.active = c.active;
        button.shown = c.shown;
        button.button = c.button;
        // Differs from the look an event gives, so a repaint is held back only by the case's own
        // condition, unless the look is settled next.
        button.visualState = -5;
        if (c.settled) UpdateButtonState(instance, false);
        // A new background colour for each case makes a fresh repaint stand out from an older one.
        // Ten steps of 0x1111 end at 0xAAAA, within 16 bits.
        red = static_cast<std::uint16_t>(red + 0x1111);
        ScreenListAt(0).SetBackground(tbx::RGBColor{red, 0, 0});
        // Read after the background has changed and before the post, so it still has the old
        // colour.
        const std::uint32_t before = host.Pixel(30, 30);

        PostEvent(0, c.kind, kButton, c.kind == kEventNamed ? "Ping" : "", 0, 0, 0, 0, nullptr);
        // The high byte of the 16-bit red becomes the pixel's red: 0x1111 in the first case gives
        // 0xFF110000.
        const std::uint32_t painted = 0xFF000000u | (static_cast<std::uint32_t>(red >> 8) << 16);
        EXPECT_EQ(host.Pixel(30, 30), c.repainted ? painted : before) << c.label;
        // Only the button's rectangle.
        EXPECT_NE(host.Pixel(70, 30), painted) << c.label;
    }
    // The cases wrote straight into the shared instance, so its usual state is put back.
    ObjectInstanceAt(instance).active = 1;
    ObjectInstanceAt(instance).shown = 1;
    ObjectInstanceAt(instance).button = 1;
}

}  // namespace
}  // namespace event_queue_test
