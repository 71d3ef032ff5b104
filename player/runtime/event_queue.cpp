/*
 * Turns what happens to a scene into records in one array and runs them from the idle turn. The
 * posting functions append a record with a rising sequence number; PlayerIdle reads the mouse,
 * runs the screen timers, walks the queue and then gives the paced services their turn. Commands
 * run by a record may post, push out old records or open a screen in the middle of a walk, so the
 * walk works from a copy and finds the record again by its number. ScreenOpenGeneration tells it
 * that the queue was replaced. TicksUntilQueuedWork tells a caller how long the next turn can
 * wait.
 */
#include "player/runtime/event_queue.h"

#include <algorithm>
#include <cstring>

#include "player/model/object_records.h"
#include "player/model/ticks.h"
#include "player/model/input_state.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/idle_wake.h"
#include "player/runtime/input_events.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_timers.h"
#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/user.h"

namespace lv6 {

QueuedEvent EventQueue[kEventQueueSize]{};
std::int16_t LastEventIndex = -1;
std::uint32_t ScreenOpenGeneration = 0;
std::string LastEventName;

namespace {

// Leaves room for the terminating zero in the 32-byte name field, provided the slot was cleared
// first.
constexpr std::size_t kQueuedNameLength = 30;
constexpr std::int16_t kLastQueueSlot = kEventQueueSize - 1;
constexpr std::string_view kOnIdle = "On Idle";
constexpr std::uint32_t kOnIdleTicks = 3;

// Stamps of the paced work, in ticks.
std::uint32_t QueueOnIdleStamp = 0;
std::uint32_t QueueSoundStamp = 0;
std::uint32_t QueueMovieStamp = 0;
// The next record's number; records are appended in number order, so the
// queue stays sorted by it.
std::uint32_t NextQueueSequence = 1;
// Whether a command waits for "On Idle", as of the screen opening named.
bool OnIdleWalked = false;
std::uint32_t OnIdleWalkedAt = 0;
bool OnIdleAwaited = true;

// Ticks are kept unsigned so that the difference of two stamps stays right when the counter wraps.
std::uint32_t QueueNow() { return static_cast<std::uint32_t>(TickCount()); }

// A 40-character name is stored as its first 30, so a lookup has to cut the name it is given in
// the same way, or a long name would never match.
std::string_view QueuedNameOf(std::string_view name) { return name.substr(0, std::min(name.size(), kQueuedNameLength)); }

// The length is bounded by the field, should a record's name fill it. The view points into the
// record and goes stale when that is moved or cleared.
std::string_view RecordName(const QueuedEvent& event) {
    return std::string_view(event.name, strnlen(event.name, sizeof(event.name)));
}

void ClearQueueSlot(QueuedEvent& slot) { slot = QueuedEvent{}; }

// The slot the next record goes to: the end, or slot 100 once the oldest
// record is dropped from a full queue.
QueuedEvent& MakeQueueRoom() {
    if (LastEventIndex < kLastQueueSlot) return EventQueue[++LastEventIndex];
    // Records 1 to 100 move down to 0 to 99, so the record in slot 0 is lost whether or not it
    // ran, and an index held from before now names another record.
    std::copy(EventQueue + 1, EventQueue + kEventQueueSize, EventQueue);
    return EventQueue[kLastQueueSlot];
}

void NoteQueuedName(std::string_view name) {
    if (name.empty()) return;
    LastEventName = std::string(name);
    // Routine names are noted too but draw nothing, which spares the debug window a redraw every
    // few ticks for "On Idle".
    if (Services().DebugWindowOpen() && !IsRoutineEventName(name)) Services().DrawDebugWindow(1);
}

// A button shows its pressed, hovered or checked look before its event runs;
// instanceIndex is the object's first instance.
void ShowButtonLookOfEvent(std::int16_t kind, std::int16_t objectIndex, std::int16_t instanceIndex) {
    if (instanceIndex < 0) return;
    ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    if (!instance.button || !instance.shown) return;
    std::int16_t previous;
    if (kind == kEventMouseDown) {
        previous = UpdateButtonState(instanceIndex, true);
    } else if (kind == kEventMouseMovedInside) {
        return;
    } else {
        // An inactive button keeps its look, except for the two events that tell of a change in
        // its activity.
        if (!instance.active && kind != kEventActivation && kind != kEventDeactivation) return;
        previous = UpdateButtonState(instanceIndex, false);
    }
    // Only a changed look is redrawn, so repeated events do not repaint the object each time.
    if (previous == ObjectInstanceAt(instanceIndex).visualState) return;
    RedrawAndShowObject(objectIndex);
}

// Where the record with that number is, or, when it has left the queue,
// where the first later record is.
std::int16_t QueuePlaceOf(std::uint32_t sequence, bool& present) {
    // Relies on the ascending numbers. With 5, 7 and 9 queued, 7 gives place 1 and present; 6
    // gives place 1 and not present, so a walk can go on from there without skipping a record.
    std::int16_t at = 0;
    while (at <= LastEventIndex && EventQueue[at].sequence < sequence) ++at;
    present = at <= LastEventIndex && EventQueue[at].sequence == sequence;
    return at;
}

// The place must be a queued one. Afterwards it holds the record that followed, which is where a
// walk continues.
void RemoveQueuedRecordAt(std::int16_t at) {
    std::copy(EventQueue + at + 1, EventQueue + LastEventIndex + 1, EventQueue + at);
    --LastEventIndex;
}

// The answer is that of the commands alone; what the scripts do has no say in whether a retried
// record leaves.
bool RunNamedQueuedEvent(const QueuedEvent& event) {
    const std::string_view name = RecordName(event);
    const bool answer =
        event.object == -1 ? RunNamedEventCommands(name) : RunObjectMessageCommands(name, event.object);
    if (ThePlayerState.screenHasObjectScripts) RunObjectScripts(event.object, event.kind, name);
    return answer;
}

// The new delay counts from this posting, not from the old due tick: a delay of 60 that ran at
// tick 105 falls due at 165. The retry flag and the point are not carried over.
void RepostQueuedEvent(const QueuedEvent& event) {
    if (!event.repost) return;
    PostEvent(0, event.kind, event.object, RecordName(event), event.delay, event.repost, event.param1, event.param2,
              nullptr);
}

void AppendEvent(std::uint8_t retry, std::int16_t kind, std::int16_t object, std::string_view name,
                 std::int16_t delay, std::uint8_t repost, std::int32_t param1, std::int32_t param2,
                 const tbx::Point* point) {
    // The name must not point into EventQueue, because shifting the records and clearing the slot
    // both come before its bytes are copied. A re-post meets this by using the walk's copy of the
    // record.
    const std::string_view cut = QueuedNameOf(name);

    QueuedEvent& slot = MakeQueueRoom();
    ClearQueueSlot(slot);
    slot.kind = kind;
    slot.object = object;
    slot.dueTick = static_cast<std::int32_t>(QueueNow() + static_cast<std::uint32_t>(delay));
    std::memcpy(slot.name, cut.data(), cut.size());
    slot.repost = repost;
    slot.delay = delay;
    slot.param1 = param1;
    slot.param2 = param2;
    slot.retry = retry;
    if (retry) slot.retriesLeft = kEventRetryWalks;
    slot.batchCount = 0;
    slot.point = point ? *point : tbx::Point{0, 0};
    slot.sequence = NextQueueSequence++;
    NoteQueuedName(cut);
}

// Ticks until the queued event is due, 0 once it is: everything but a
// named event that waits its delay runs at once.
std::int32_t TicksUntilDue(const QueuedEvent& event, std::uint32_t now) {
    // Mirrors RunQueuedEvent, which heeds the delay of named records only. The two must agree, or
    // a caller would wake with nothing to run or sleep past a due record.
    if (event.name[0] == 0 || event.delay == 0) return 0;
    return std::max(0, static_cast<std::int32_t>(static_cast<std::uint32_t>(event.dueTick) - now));
}

}  // namespace

void PostEvent(std::uint8_t retry, std::int16_t kind, std::int16_t object, std::string_view name, std::int16_t delay,
               std::uint8_t repost, std::int32_t param1, std::int32_t param2, const tbx::Point* point) {
    if (kind == kEventMouseUp && object != -1 && IsEventQueued(kEventMouseUp, object)) return;
    AppendEvent(retry, kind, object, name, delay, repost, param1, param2, point);
    if (object != -1) ShowButtonLookOfEvent(kind, object, InstanceIndexOfObject(object));
}

void PostObjectEvent(std::int16_t kind, std::int16_t object, std::int16_t firstInstance, std::int32_t param1) {
    if (kind == kEventMouseUp && IsEventQueued(kEventMouseUp, object)) return;
    AppendEvent(0, kind, object, "", 0, 0, param1, 0, nullptr);
    ShowButtonLookOfEvent(kind, object, firstInstance);
}

// The record keeps its own due tick, delay and retry count. Only the number must be new, since an
// old one would break the ascending order that QueuePlaceOf relies on.
void PostPreparedEvent(const QueuedEvent& event) {
    QueuedEvent& slot = MakeQueueRoom();
    slot = event;
    slot.sequence = NextQueueSequence++;
    NoteQueuedName(RecordName(slot));
}

void CancelRepeat(std::string_view name) {
    const std::string_view cut = QueuedNameOf(name);
    for (std::int16_t i = 0; i <= LastEventIndex; ++i)
        if (RecordName(EventQueue[i]) == cut) EventQueue[i].repost = 0;
}

bool IsNamedEventQueued(std::string_view name, std::int16_t object) {
    const std::string_view cut = QueuedNameOf(name);
    for (std::int16_t i = 0; i <= LastEventIndex; ++i)
        if (EventQueue[i].object == object && RecordName(EventQueue[i]) == cut) return true;
    return false;
}

bool IsEventQueued(std::int16_t kind, std::int16_t object) {
    for (std::int16_t i = 0; i <= LastEventIndex; ++i)
        if (EventQueue[i].kind == kind && EventQueue[i].object == object) return true;
    return false;
}

// An unnamed record runs its object's commands by kind, or a single command from kind 10000 up
// (10012 runs command 12), and leaves at once whatever its delay. A named record first waits out
// its delay, if it has one; without a delay it runs now and may stay for a retry.
bool RunQueuedEvent(const QueuedEvent& event, std::int16_t index) {
    ThePlayerState.eventPoint = event.point;

    if (event.name[0] == 0) {
        if (event.kind < kRunCommandEventBase) {
            RunObjectCommands(event.object, event.kind, event.param1);
            if (event.object != -1 && ThePlayerState.screenHasObjectScripts)
                RunObjectScripts(event.object, event.kind, "");
        } else {
            ExecuteCommand(static_cast<std::int16_t>(event.kind - kRunCommandEventBase), 0, event.object, "");
        }
        return true;
    }

    if (event.delay != 0) {
        // The signed difference holds across a wrap of the counter: at tick 990 a record due at
        // 1000 gives -10 and stays. The delay is tested before the retry flag, so a delayed record
        // runs once even with that flag set.
        if (static_cast<std::int32_t>(QueueNow() - static_cast<std::uint32_t>(event.dueTick)) < 0) return false;
        RunNamedQueuedEvent(event);
        RepostQueuedEvent(event);
        return true;
    }

    if (event.retry) {
        const bool answer = RunNamedQueuedEvent(event);
        // Counted from the copy: the first run takes 20 to 19, the twentieth takes 1 to 0, and
        // then the record leaves even if unanswered.
        const std::int16_t left = static_cast<std::int16_t>(event.retriesLeft - 1);
        // The commands may have posted meanwhile: the record is found again
        // by its number, and gets nothing when it was dropped.
        if (index >= 0 && index <= LastEventIndex && EventQueue[index].sequence == event.sequence) {
            EventQueue[index].retriesLeft = left;
        } else {
            bool present = false;
            const std::int16_t at = QueuePlaceOf(event.sequence, present);
            if (present) EventQueue[at].retriesLeft = left;
        }
        return answer || left <= 0;
    }

    RunNamedQueuedEvent(event);
    RepostQueuedEvent(event);
    return true;
}

void ProcessEventQueue() {
    std::int16_t i = 0;
    while (i <= LastEventIndex) {
        // A copy, because the commands may shift or empty the array while this record runs.
        const QueuedEvent event = EventQueue[i];
        const std::int16_t screen = ThePlayerState.currentScreen;
        const std::uint32_t generation = ScreenOpenGeneration;
        const bool leaves = RunQueuedEvent(event, i);
        // A screen opened meanwhile, the same one too: it has its own queue.
        if (ScreenOpenGeneration != generation || ThePlayerState.currentScreen != screen) return;
        bool present = false;
        const std::int16_t at = QueuePlaceOf(event.sequence, present);
        if (!leaves) {
            // A record that stays is stepped over, so one waiting out its delay does not hold up
            // those behind it.
            i = present ? static_cast<std::int16_t>(at + 1) : at;
            continue;
        }
        if (present) RemoveQueuedRecordAt(at);
        // A record that leaves normally ends the walk, leaving the rest to later turns. A batch
        // count other than 0 lets it go on with the next record, which has moved into the same
        // place.
        if (event.batchCount == 0) return;
        i = at;
    }
}

void ResetEventQueue() {
    for (QueuedEvent& slot : EventQueue) ClearQueueSlot(slot);
    LastEventIndex = -1;
    // Makes a walk in progress return without touching the new queue. NextQueueSequence is left
    // alone, so a number from before the reset cannot match a later record.
    ++ScreenOpenGeneration;
    ThePlayerState.mousePoint = tbx::Point{-1, -1};
    ThePlayerState.hoveredObject = -1;
    ThePlayerState.previousHoveredObject = -1;
    ThePlayerState.currentCursor = 0;
    StampSingleClickTime();
    QueueSoundStamp = QueueNow();
}

void StartRunClocks() {
    const std::uint32_t now = QueueNow();
    ThePlayerState.sceneStartTick = now;
    QueueOnIdleStamp = now;
}

void RunPeriodicTasks() {
    RuntimeServices& services = Services();
    // The clock is read once a turn unless the sound services ran: a script
    // line runs these tasks and the clock costs more than the line.
    std::uint32_t now = QueueNow();
    // Several calls within one tick run these services once; motions and downloads below run on
    // every call.
    if (now - QueueSoundStamp >= 1) {
        services.SoundIdle();
        services.ServiceMidiNotes();
        now = QueueNow();
        QueueSoundStamp = now;
    }
    if (now - QueueMovieStamp >= 1) {
        services.MovieIdle();
        // Notes and sounds reach the output even when no movie is tasked.
        tbx::ServiceAudio();
        QueueMovieStamp = QueueNow();
    }
    services.RunMotions();
    services.DownloadIdle();
    if (ScreenRecording) services.ScreenRecorderStep();
}

int PlayerIdle() {
    if (QuitRequested) return 0;
    // Kept for the whole turn, so that the begin and end calls stay paired even if the debug
    // window opens or closes meanwhile.
    const bool timing = Services().DebugWindowOpen();
    if (timing) Services().BeginIdleTiming();

    if (PollMouseButton()) {
        tbx::Point point;
        {
            // GetMouse answers in the current port's coordinates; the block puts the former port
            // back before the object is looked up.
            tbx::ScopedPort keep(PlayerPort);
            tbx::GetMouse(&point);
        }
        ThePlayerState.mousePoint = point;
        ThePlayerState.previousHoveredObject = ThePlayerState.hoveredObject;
        ThePlayerState.hoveredObject = ObjectAtPoint(point);
        const std::int16_t hovered = ThePlayerState.hoveredObject;
        // The object must be the same on two successive readings, so sliding onto another one does
        // not report it as held at once. The queue check keeps a long press from filling the
        // slots.
        if (hovered != -1 && hovered == ThePlayerState.previousHoveredObject && IsMouseButtonDown() &&
            !IsEventQueued(kEventMouseStillDown, hovered))
            PostEvent(0, kEventMouseStillDown, hovered, "", 0, 0, 0, 0, &point);
    }

    if (QueueNow() - ScreenClockTick >= 1) RunScreenTimers();
    ProcessEventQueue();
    RunPeriodicTasks();
    // What the person's input cut short, once the input was answered.
    ResumeCutShortMediaLoads();

    if (QueueNow() - QueueOnIdleStamp >= kOnIdleTicks) {
        // Posted after the walk, so it runs in a later turn. The stamp moves on even when one is
        // still queued and nothing is posted.
        if (!IsNamedEventQueued(kOnIdle, -1)) PostEvent(0, kEventNamed, -1, kOnIdle, 0, 0, 0, 0, nullptr);
        QueueOnIdleStamp = QueueNow();
    }

    if (timing) Services().EndIdleTiming();
    return 1;
}

// The smallest wait wins: with records 40 and 12 ticks away and an awaited "On Idle" stamped one
// tick ago, the answer is 2.
std::int32_t TicksUntilQueuedWork() {
    // The commands are walked again only when a screen opened (a new
    // scenario opens one too).
    if (!OnIdleWalked || OnIdleWalkedAt != ScreenOpenGeneration) {
        OnIdleAwaited = AnyCommandAwaitsNamedEvent(kOnIdle);
        OnIdleWalkedAt = ScreenOpenGeneration;
        OnIdleWalked = true;
    }
    const std::uint32_t now = QueueNow();
    std::int32_t least = kNoIdleWorkDue;
    for (std::int16_t i = 0; i <= LastEventIndex; ++i) {
        const QueuedEvent& event = EventQueue[i];
        // "On Idle" that nothing waits for runs nothing: it may wait for
        // the next turn that has work.
        if (!OnIdleAwaited && event.object == -1 && RecordName(event) == kOnIdle) continue;
        const std::int32_t left = TicksUntilDue(event, now);
        if (left == 0) return 0;
        least = std::min(least, left);
    }
    if (OnIdleAwaited) {
        const auto left = static_cast<std::int32_t>(QueueOnIdleStamp + kOnIdleTicks - now);
        least = std::min(least, std::max(0, left));
    }
    return least;
}

std::uint32_t NextEventSequence() { return NextQueueSequence; }

// NextEventSequence supplies the mark. Ascending numbers let the loop stop at the first later
// record. An "On Idle" that nothing awaits does count here, unlike in TicksUntilQueuedWork.
bool EventDueBefore(std::uint32_t sequence) {
    const std::uint32_t now = QueueNow();
    for (std::int16_t i = 0; i <= LastEventIndex && EventQueue[i].sequence < sequence; ++i) {
        if (TicksUntilDue(EventQueue[i], now) == 0) return true;
    }
    return false;
}

bool IsRoutineEventName(std::string_view name) {
    return name == "On Idle" || name == "Global mouse move" || name == "Global click";
}

void SaveEventQueue(SavedEventQueue& saved) {
    saved.last = LastEventIndex;
    // Slots of the copy beyond its last index keep what they held before.
    std::copy(EventQueue, EventQueue + LastEventIndex + 1, saved.records);
}

// Appending clears or overwrites a slot anyway. The generation stays, so a walk in progress merely
// finds its record gone.
void EmptyEventQueue() { LastEventIndex = -1; }

void ResetEventQueueModule() {
    for (QueuedEvent& slot : EventQueue) ClearQueueSlot(slot);
    LastEventIndex = -1;
    ScreenOpenGeneration = 0;
    LastEventName.clear();
    QueueOnIdleStamp = 0;
    QueueSoundStamp = 0;
    QueueMovieStamp = 0;
    NextQueueSequence = 1;
    // The generation is back at 0 and could equal OnIdleWalkedAt, which would let an old answer
    // pass as current.
    OnIdleWalked = false;
}

}  // namespace lv6
