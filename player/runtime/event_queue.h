#pragma once
// The program-wide event queue and the idle turn. Everything that happens
// to a scene becomes a queued event; the idle turn runs the oldest due one
// (a batch of movie frame events runs its first two together) and the event
// runs the commands that wait for it.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/geometry.h"

namespace lv6 {

// Event kinds. 10000 and above run the command whose index is kind - 10000.
enum EventKind : std::int16_t {
    kEventObjectShown = 1,
    kEventObjectHidden = 2,
    kEventMouseDown = 4,
    kEventDoubleClick = 5,
    kEventMouseUp = 6,
    kEventMouseIn = 8,
    kEventMouseOut = 9,
    kEventMouseMovedInside = 10,
    kEventMouseStillDown = 12,
    kEventActivation = 14,
    kEventDeactivation = 15,
    kEventChecked = 17,
    kEventUnchecked = 18,
    kEventMediaStarted = 20,
    kEventMediaStopped = 21,
    kEventMotionStarted = 23,
    kEventMotionEnded = 24,
    kEventNamed = 26,
    kEventReceivedCollision = 28,
    kEventEndOfInput = 30,
    kEventScreenTime = 32,
    kEventNone = 34,
    kEventRightMouseDown = 36,
    kEventRightMouseUp = 37,
    kEventStripAnimation = 39,
};
inline constexpr std::int32_t kRunCommandEventBase = 10000;

// One queued record. In memory only; `sequence` is ours: it finds the
// record again after its commands ran, whatever they posted meanwhile.
struct QueuedEvent {
    std::int16_t kind = -1;
    std::int16_t object = -1;
    std::int32_t dueTick = 0;
    char name[32] = {};  // at most 30 characters
    std::int16_t delay = 0;
    std::uint8_t repost = 0;
    std::int32_t param1 = 0;
    std::int32_t param2 = 0;
    std::uint8_t retry = 0;
    std::int16_t retriesLeft = 0;
    // On the first record of a batch: how many records of the batch follow.
    std::int16_t batchCount = 0;
    tbx::Point point;
    std::uint32_t sequence = 0;
};

inline constexpr int kEventQueueSize = 101;
inline constexpr std::int16_t kEventRetryWalks = 20;
extern QueuedEvent EventQueue[kEventQueueSize];
// -1 when empty; records 0 to last are queued, oldest first.
extern std::int16_t LastEventIndex;
// Bumped by every OpenScreen and ResetEventQueue: a walk whose event
// opened a screen (even the same one) ends there.
extern std::uint32_t ScreenOpenGeneration;
// The name of the last named event posted (the debug window shows it).
extern std::string LastEventName;

// Appends a record (the oldest is dropped when 101 are queued), then shows
// a button's new look at once. A "Mouse up" for an object that already has
// one queued is not posted. The name is cut to 30 characters.
void PostEvent(std::uint8_t retry, std::int16_t kind, std::int16_t object, std::string_view name,
               std::int16_t delay, std::uint8_t repost, std::int32_t param1, std::int32_t param2,
               const tbx::Point* point);
// PostEvent of an unnamed event for an object (not -1) whose first instance
// the caller knows (-1: none), now, without a delay or a re-post.
void PostObjectEvent(std::int16_t kind, std::int16_t object, std::int16_t firstInstance, std::int32_t param1);
// Appends the record as it is (a new sequence number apart).
void PostPreparedEvent(const QueuedEvent& event);
// Clears the re-post flag of every queued record with exactly that name.
void CancelRepeat(std::string_view name);
bool IsNamedEventQueued(std::string_view name, std::int16_t object);
bool IsEventQueued(std::int16_t kind, std::int16_t object);
// Runs one record found at `index`; true when it is to leave the queue.
bool RunQueuedEvent(const QueuedEvent& event, std::int16_t index);
// One walk of the queue.
void ProcessEventQueue();
// Empties the queue and clears every slot, the hover and click state.
void ResetEventQueue();
// Scene start tick and the "On Idle" stamp = now.
void StartRunClocks();
// The tick-paced services: sound and MIDI, movies, motions, downloads,
// the screen recorder.
void RunPeriodicTasks();
// One idle turn: 0 when the run is to end, else 1.
int PlayerIdle();
// Ticks from now until the queue has a record due, or "On Idle" is to be
// posted for a scenario that waits for it (0: due now); kNoIdleWorkDue
// when neither. An "On Idle" nothing waits for is no work.
std::int32_t TicksUntilQueuedWork();
// The number the next queued record gets: every record queued so far has a
// lower one.
std::uint32_t NextEventSequence();
// A record queued before that number is due now (it waits no delay, or its
// delay has passed): an idle turn has it to run.
bool EventDueBefore(std::uint32_t sequence);
// "On Idle", "Global mouse move" and "Global click".
bool IsRoutineEventName(std::string_view name);

// The queue saved by a screen opening and put back in part.
struct SavedEventQueue {
    QueuedEvent records[kEventQueueSize];
    std::int16_t last = -1;
};
void SaveEventQueue(SavedEventQueue& saved);
// Empties the queue (no slot cleared, no state touched).
void EmptyEventQueue();

// Empty queue, stamps and counters at zero (tests, program start).
void ResetEventQueueModule();

}  // namespace lv6
