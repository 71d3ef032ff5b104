/*
 * Drives the movies in the loaded-media table, both for commands and on the idle turn. An
 * operation names its movie by media index; MovieSlotOfMedia turns that into a slot, and without a
 * slot the call does nothing. The instance index matters just for the playing flag, the clip, the
 * stop event and the repaint. On idle, MovieIdle walks the instances and treats movies drawn
 * straight into the window apart from those painted through the scene. Ends and passed frames go
 * to the event queue as named events, and the slot carries the looping, reporting and last-time
 * state between turns.
 */
#include "player/runtime/movie_slots.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "player/model/media_records.h"
#include "player/model/number_text.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/panorama.h"

namespace lv6 {
namespace {

// Movie times are divided by this to get a frame number and multiplied by it to seek; the integer
// division drops a part frame.
constexpr tbx::TimeValue kFrame = tbx::kMovieUnitsPerFrame;
// The prefix of the named event a movie's end posts.
constexpr const char* kStopPrefix = "Stop ";
// Bounds the memcpy in ReportMovieFrames, so it must not exceed the name field of QueuedEvent. The
// cut falls on the media name and frame number taken together.
constexpr std::size_t kQueuedNameCut = 30;
// Longest text a Flash watch writes into a variable; the comparison for changes uses its own cut,
// kFlashValueCut.
constexpr std::size_t kVariableTextCut = 99;

bool IsMediaIndex(std::int16_t mediaIndex) { return mediaIndex >= 0 && mediaIndex <= TheScenario.LastMediaIndex; }

// Null means no such instance. The movie operations accept that and still act on the movie,
// leaving out just the flag, clip, event or repaint that belongs to the instance.
ObjectInstance* InstanceAt(std::int16_t instanceIndex) {
    if (instanceIndex < 0 || instanceIndex > LastWalkedInstanceIndex()) return nullptr;
    return &TheInstanceList.Items()[instanceIndex];
}

// Clamped to the table, so that loops running up to and including this slot cannot read past its
// end.
int LastSlot() { return std::min<int>(LastLoadedMediaIndex, kLoadedMediaSize - 1); }

// The first slot of the media that holds a movie (and a controller when
// asked): several objects showing one movie all reach the first.
LoadedMediaSlot* MovieSlotOfMedia(std::int16_t mediaIndex, bool needController) {
    // An index such as -1 ends here, before MediaListAt is asked for a record that does not exist.
    if (!IsMediaIndex(mediaIndex)) return nullptr;
    const std::uint16_t id = MediaListAt(mediaIndex).Id();
    for (int k = 0; k <= LastSlot(); ++k) {
        LoadedMediaSlot& slot = LoadedMediaTable[k];
        if (slot.mediaId != id || !slot.movie) continue;
        // The search goes on past a slot without a controller, so the same media can yield a
        // different slot depending on needController.
        if (needController && !slot.controller) continue;
        return &slot;
    }
    return nullptr;
}

// The object's rectangle painted again into the scene and copied to the
// window.
void RepaintObjectRect(std::int16_t instanceIndex) {
    const ObjectInstance* instance = InstanceAt(instanceIndex);
    if (!instance || !IsObjectIndex(instance->objectIndex)) return;
    RedrawAndShowObject(instance->objectIndex);
}

// Needs a valid index. The callers get here after MovieSlotOfMedia has found a slot, which implies
// one.
std::string MediaName(std::int16_t mediaIndex) { return MediaListAt(mediaIndex).Name(); }

void PostGlobalNamed(const std::string& name) { PostEvent(0, kEventNamed, -1, name, 0, 0, 0, 0, nullptr); }

// Each frame passed since the last report becomes a named event; the run
// is one batch, so the queue walk takes it whole.
void ReportMovieFrames(LoadedMediaSlot& slot, std::int16_t mediaIndex) {
    const std::int32_t frame = tbx::GetMovieTime(slot.movie, nullptr) / kFrame;
    // After a report the next frame is exactly frame + 1, which is normal. Anything higher means
    // the movie went back, and counting restarts at 0. With frame 10 reported, next is 11; if the
    // movie is then found at frame 2, 11 > 3 resets it and frames 0, 1 and 2 are reported.
    if (slot.nextReportedFrame > frame + 1) slot.nextReportedFrame = 0;
    if (slot.nextReportedFrame > frame) return;
    const std::string name = MediaName(mediaIndex);
    // One tick for the whole run, so that its events fall due together.
    const std::int32_t now = TickCount();
    for (std::int32_t f = slot.nextReportedFrame; f <= frame; ++f) {
        QueuedEvent event;
        event.kind = kEventNamed;
        event.object = -1;
        event.dueTick = now;
        const std::string text = (name + " " + std::to_string(f)).substr(0, kQueuedNameCut);
        std::memcpy(event.name, text.data(), text.size());
        // The first event carries the number of events that follow it. With next at 4 and the
        // movie at frame 6, three events are posted and the first has a batch count of 2. Longer
        // runs are clamped to what 16 bits hold.
        if (f == slot.nextReportedFrame) {
            event.batchCount = static_cast<std::int16_t>(std::min<std::int32_t>(frame - f, INT16_MAX));
        }
        PostPreparedEvent(event);
    }
    slot.nextReportedFrame = frame + 1;
}

void PollFlashWatches(ObjectInstance& instance, tbx::Movie movie) {
    void* handler = tbx::FindFlashMediaHandler(movie);
    if (!handler) return;
    // A watch whose Flash variable cannot be read, or whose target variable is gone, is passed
    // over with lastValue unchanged, so a difference is still noticed on a later turn.
    for (std::int16_t w = 0; w < instance.flashWatches.count; ++w) {
        FlashWatchEntry& watch = instance.flashWatches.entries[static_cast<std::size_t>(w)];
        std::string value;
        const bool found = tbx::FlashMediaGetFlashVariable(handler, watch.path, watch.variableName, &value);
        // The id is stored signed and must be cast back before the lookup: 40000 is kept as -25536
        // and becomes 40000 again here.
        const std::int16_t variableIndex = VariableIndexFromId(static_cast<std::uint16_t>(watch.targetVariable));
        if (!found || variableIndex < 0) continue;
        // The last value is kept cut, so a longer one is compared cut too:
        // else it would count as a change on every turn.
        const std::string kept = value.substr(0, kFlashValueCut);
        if (kept == watch.lastValue) continue;
        VariableRecord& variable = VariableListAt(variableIndex);
        const std::string text = value.substr(0, kVariableTextCut);
        variable.SetTextValue(text);
        // The text is set in either case; a variable of value type 1 also gets the number read
        // from the full value, not from the cut text.
        if (variable.ValueType() == 1) variable.SetCurrentValue(TextToDouble(text));
        watch.lastValue = kept;
        // A watch without an event name of its own posts the name of the object that shows the
        // movie.
        const std::string eventName =
            !watch.eventName.empty() ? watch.eventName : ObjectListAt(instance.objectIndex).Name();
        PostGlobalNamed(eventName);
    }
}

// Serves a movie drawn straight into the window. There is no scene repaint here, and no rewinding:
// StartMediaMovie hands looping to the controller.
void ServiceDirectMovie(ObjectInstance& instance) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(instance.mediaIndex, true);
    if (!slot) return;
    if (PlayerPort) tbx::SetPort(PlayerPort);
    if (instance.flashWatches.count > 0) PollFlashWatches(instance, slot->movie);
    // Read once, so the report and the ending below agree: on the turn that finds the movie done,
    // the \"Stop \" event is posted and no frame events are.
    const bool done = tbx::IsMovieDone(slot->movie);
    if (slot->frameEvents && !done) ReportMovieFrames(*slot, instance.mediaIndex);
    if (done) {
        PostGlobalNamed(kStopPrefix + MediaName(instance.mediaIndex));
        tbx::StopMovie(slot->movie);
        // The next run reports its frames from 0 again.
        slot->nextReportedFrame = 0;
    }
}

void ServiceMovieInstance(std::int16_t instanceIndex, std::int16_t mediaIndex) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    const tbx::TimeValue t = tbx::GetMovieTime(slot->movie, nullptr);
    // Tasking and repainting are tied to a change of movie time, so a turn on which the movie has
    // not advanced costs no redraw.
    if (t != slot->lastMovieTime) {
        tbx::MoviesTask(slot->movie, 0);
        RepaintObjectRect(instanceIndex);
        slot->lastMovieTime = t;
    }
    if (tbx::IsMovieDone(slot->movie)) {
        // Posted before the looping test, so a looping movie announces its end on each pass, not
        // just the last.
        PostGlobalNamed(kStopPrefix + MediaName(mediaIndex));
        if (slot->looping) {
            // Any backwards rate, however slow, loops from the end.
            if (tbx::GetMovieRate(slot->movie) < 0) {
                tbx::GoToEndOfMovie(slot->movie);
            } else {
                tbx::GoToBeginningOfMovie(slot->movie);
            }
        } else {
            // Clears the playing flag, after which MovieIdle no longer comes here for this
            // instance and the end is not posted again.
            StopMediaMovie(instanceIndex, mediaIndex);
        }
    }
    // Asked afresh because the branch above may have sent the movie back to its start. In that
    // case the frames of the new pass are reported on this same turn.
    if (slot->frameEvents && !tbx::IsMovieDone(slot->movie)) ReportMovieFrames(*slot, mediaIndex);
}

// Tracks 1 to the count; -1 names them all.
void SetMovieTracks(tbx::Movie movie, std::int16_t track, bool enabled) {
    if (track != -1) {
        // A number with no track behind it yields null and is ignored.
        if (tbx::Track t = tbx::GetMovieIndTrack(movie, track)) tbx::SetTrackEnabled(t, enabled);
        return;
    }
    const std::int32_t count = tbx::GetMovieTrackCount(movie);
    for (std::int32_t i = 1; i <= count; ++i) {
        if (tbx::Track t = tbx::GetMovieIndTrack(movie, i)) tbx::SetTrackEnabled(t, enabled);
    }
}

void SeekAndTask(LoadedMediaSlot& slot, std::int32_t frame) {
    // Reporting resumes at the target, so the frames jumped over produce no events: after a seek
    // to 120 the first report is for 120, not for everything since the last one.
    slot.nextReportedFrame = frame;
    tbx::SetMovieTimeValue(slot.movie, frame * kFrame);
    // Lets the movie act on its new time before a caller repaints the object.
    tbx::MoviesTask(slot.movie, 0);
}

}  // namespace

void StartMediaMovie(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint8_t loop, std::uint8_t frameEvents,
                     std::uint8_t rewind, std::int16_t speed) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    // Both settings live in the slot, so the latest start decides them for all objects that show
    // this movie.
    slot->looping = loop;
    slot->frameEvents = frameEvents;
    if (rewind) tbx::GoToBeginningOfMovie(slot->movie);
    ObjectInstance* instance = InstanceAt(instanceIndex);
    // For a movie in the window the controller has to do the looping, since ServiceDirectMovie
    // stops at the end without looking at the slot's looping flag.
    if (instance && instance->directToScreen && slot->controller && loop) {
        tbx::MCDoAction(slot->controller, tbx::mcActionSetLooping, 1);
    }
    tbx::StartMovie(slot->movie);
    // Must follow StartMovie, which sets the movie going at its preferred rate and would undo a
    // rate set earlier.
    SetMediaMovieRate(instanceIndex, mediaIndex, speed);
    if (instance) instance->playing = 1;
}

// Zero gives the preferred rate, a positive value that percentage of it, a negative one the same
// backwards in whole percents. With a preferred rate of 65536 (1.0 in 16.16 fixed point), 50 gives
// 32768, and -50.7 is cut to 50 and gives -32768.
void SetMediaMovieRate(std::int16_t /*instanceIndex*/, std::int16_t mediaIndex, double percent) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    const double preferred = tbx::GetMoviePreferredRate(slot->movie);
    double rate = preferred;
    if (percent > 0) {
        rate = preferred * percent / 100.0;
    } else if (percent < 0) {
        rate = -preferred * std::trunc(std::fabs(percent)) / 100.0;
    }
    tbx::SetMovieRate(slot->movie, static_cast<tbx::Fixed>(rate));
}

// The stop event goes to the instance's object and is separate from the \"Stop \" named event of a
// movie that reached its end. Without a valid instance the movie still stops, but no event is
// posted.
void StopMediaMovie(std::int16_t instanceIndex, std::int16_t mediaIndex) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    ObjectInstance* instance = InstanceAt(instanceIndex);
    if (instance) instance->playing = 0;
    tbx::StopMovie(slot->movie);
    if (instance) PostEvent(0, kEventMediaStopped, instance->objectIndex, "", 0, 0, 0, 0, nullptr);
}

void SeekMediaMovieFrame(std::int16_t instanceIndex, std::int16_t mediaIndex, std::int32_t frame) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    SeekAndTask(*slot, frame);
    RepaintObjectRect(instanceIndex);
}

void StepMediaMovieFrames(std::int16_t /*instanceIndex*/, std::int16_t mediaIndex, std::int32_t frames) {
    if (mediaIndex == -1) return;
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    // Relative to the frame now showing: from frame 12, -3 seeks to 9. Unlike SeekMediaMovieFrame,
    // no repaint follows.
    SeekAndTask(*slot, tbx::GetMovieTime(slot->movie, nullptr) / kFrame + frames);
}

void SeekMediaMovieStart(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint8_t repaint) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    // nextReportedFrame is left alone; ReportMovieFrames sees that the time went back and restarts
    // its count.
    tbx::GoToBeginningOfMovie(slot->movie);
    tbx::MoviesTask(slot->movie, 0);
    if (repaint) RepaintObjectRect(instanceIndex);
}

void SeekMediaMovieEnd(std::int16_t instanceIndex, std::int16_t mediaIndex) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    tbx::GoToEndOfMovie(slot->movie);
    tbx::MoviesTask(slot->movie, 0);
    RepaintObjectRect(instanceIndex);
}

void SetMediaMovieRange(std::int16_t instanceIndex, std::int16_t mediaIndex, std::int32_t startFrame,
                        std::int32_t endFrame) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    // The toolbox wants a start and a length, so the end frame itself lies outside the segment: 10
    // to 25 plays 15 frames from frame 10.
    tbx::SetMovieActiveSegment(slot->movie, startFrame * kFrame, (endFrame - startFrame) * kFrame);
    RepaintObjectRect(instanceIndex);
}

void EnableMediaMovieTrack(std::int16_t instanceIndex, std::int16_t mediaIndex, std::int16_t track,
                           std::uint8_t exclusive) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    // All tracks go off before the chosen one goes on; in the other order the chosen track would
    // be switched off as well.
    if (exclusive) SetMovieTracks(slot->movie, -1, false);
    SetMovieTracks(slot->movie, track, true);
    RepaintObjectRect(instanceIndex);
}

void DisableMediaMovieTrack(std::int16_t instanceIndex, std::int16_t mediaIndex, std::int16_t track) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    SetMovieTracks(slot->movie, track, false);
    RepaintObjectRect(instanceIndex);
}

void SetMediaMovieVolume(std::int16_t /*instanceIndex*/, std::int16_t mediaIndex, std::int16_t volume) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    tbx::SetMovieVolume(slot->movie, volume);
}

void SetAllMovieVolumes(std::int16_t volume) {
    // Walks the slots themselves instead of looking movies up by media, so a second slot of the
    // same media is reached too.
    for (int k = 0; k <= LastSlot(); ++k) {
        if (LoadedMediaTable[k].movie) tbx::SetMovieVolume(LoadedMediaTable[k].movie, volume);
    }
}

void ReadMediaMovieState(std::int16_t mediaIndex, std::int32_t& frame, std::int32_t& segmentStart,
                         std::int32_t& segmentLength, std::int32_t& volume, double& rate) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    frame = tbx::GetMovieTime(slot->movie, nullptr) / kFrame;
    tbx::TimeValue start = 0;
    tbx::TimeValue length = 0;
    tbx::GetMovieActiveSegment(slot->movie, &start, &length);
    segmentStart = start / kFrame;
    segmentLength = length / kFrame;
    volume = tbx::GetMovieVolume(slot->movie);
    // The rate is 16.16 fixed point, so 65536 reads as 1.0 and -32768 as -0.5.
    rate = tbx::GetMovieRate(slot->movie) / 65536.0;
}

void HideMediaMovie(std::int16_t /*instanceIndex*/, std::int16_t mediaIndex) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    // Hiding moves the box far outside the window and does not stop the movie. The slot's movieBox
    // is untouched, and ShowMediaMovie puts the movie back from it.
    const tbx::Rect away{9999, 9999, 10999, 10999};
    tbx::SetMovieBox(slot->movie, &away);
}

void ShowMediaMovie(std::int16_t instanceIndex, std::int16_t mediaIndex) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, false);
    if (!slot) return;
    tbx::SetMovieBox(slot->movie, &slot->movieBox);
    const ObjectInstance* instance = InstanceAt(instanceIndex);
    // Just a movie drawn straight into the window needs the object's shape as its clip.
    if (instance && instance->directToScreen && IsObjectIndex(instance->objectIndex)) {
        tbx::SetMovieDisplayClipRgn(slot->movie, ObjectListAt(instance->objectIndex).shapeRegion.Get());
    }
}

void MovieIdle() {
    if (LastWalkedInstanceIndex() < 0) return;
    for (std::int16_t k = 0; k <= LastWalkedInstanceIndex(); ++k) {
        ObjectInstance& instance = TheInstanceList.Items()[k];
        if (!instance.movie) continue;
        // A movie in the window is served whatever its playing and shown flags say; one painted
        // through the scene must have both set.
        if (instance.directToScreen) {
            ServiceDirectMovie(instance);
        } else if (instance.playing && instance.shown) {
            ServiceMovieInstance(k, instance.mediaIndex);
        }
    }
    AnimateImageStrips();
}

bool MoviesBusy() {
    if (tbx::AnyMovieRunning()) return true;
    for (int s = 0; s <= LastSlot(); ++s)
        if (LoadedMediaTable[s].animationRunning) return true;
    return false;
}

void AnimateImageStrips() {
    for (std::int16_t k = 0; k <= LastWalkedInstanceIndex(); ++k) {
        const std::int16_t mediaIndex = TheInstanceList.Items()[k].mediaIndex;
        if (!IsMediaIndex(mediaIndex)) continue;
        const MediaRecord& media = MediaListAt(mediaIndex);
        if (media.Kind() != kMediaAnimatedImage) continue;
        for (int s = 0; s <= LastSlot(); ++s) {
            LoadedMediaSlot& slot = LoadedMediaTable[s];
            if (slot.mediaId != media.Id()) continue;
            // Taken unsigned, so that the elapsed time below stays right when the tick counter
            // wraps.
            const std::uint32_t now = static_cast<std::uint32_t>(TickCount());
            const FrameGrid& grid = slot.frameGrid;
            // A strip without frames has nothing to step through.
            if (grid.ticksPerFrame == 0 || !slot.animationRunning || grid.frameCount < 1) continue;
            const std::int32_t steps =
                static_cast<std::int32_t>((now - slot.animationStart) / static_cast<std::uint32_t>(std::abs(grid.ticksPerFrame)));
            const std::int32_t count = grid.frameCount;
            // Steps count from the start of the animation, while the frame numbers wrap at count.
            // With 8 frames and both frame fields at 2, step 5 gives 2 + 3 = 5; with both at 7,
            // step 9 gives 7 + 2 = 9, which wraps to 1.
            const std::int32_t next = (grid.currentFrame + (steps - slot.lastFrameShown) % count) % count;
            slot.frameGrid.currentFrame = static_cast<std::int16_t>(next);
            if (next == slot.lastFrameShown) continue;
            // A number lower than the last one shown means the strip has wrapped. Without looping
            // that ends the animation, and the wrapped frame is not shown. The return also ends
            // this walk, so instances further on wait for the next call.
            if (!slot.animationLoops && slot.lastFrameShown > next) {
                slot.animationRunning = 0;
                return;
            }
            slot.lastFrameShown = next;
            ShowObjectInstance(k, 0, 0, 0);
        }
    }
}

void DrawMediaMovieController(std::int16_t mediaIndex) {
    LoadedMediaSlot* slot = MovieSlotOfMedia(mediaIndex, true);
    if (!slot || !PlayerPort) return;
    tbx::SetPort(PlayerPort);
    tbx::MCDraw(slot->controller, PlayerPort);
}

void DrawMovieControllers() {
    for (std::int16_t k = 0; k <= LastWalkedInstanceIndex(); ++k) {
        const ObjectInstance& instance = TheInstanceList.Items()[k];
        // Controllers are drawn just for movies that play in the window.
        if (!instance.movie || !instance.directToScreen) continue;
        LoadedMediaSlot* slot = MovieSlotOfMedia(instance.mediaIndex, true);
        if (slot) tbx::MCDraw(slot->controller, PlayerPort);
    }
}

void DispatchMovieControllerEvent(const EventRecord& event) {
    tbx::MovieEvent movieEvent;
    movieEvent.what = static_cast<std::int16_t>(event.What());
    movieEvent.message = static_cast<std::int32_t>(event.Message());
    movieEvent.when = event.When();
    movieEvent.where = event.Where();
    movieEvent.modifiers = static_cast<std::int16_t>(event.Modifiers());
    for (std::int16_t k = 0; k <= LastWalkedInstanceIndex(); ++k) {
        const ObjectInstance& instance = TheInstanceList.Items()[k];
        if (!instance.movie || !instance.directToScreen) continue;
        LoadedMediaSlot* slot = MovieSlotOfMedia(instance.mediaIndex, true);
        // Every controller sees every event, whatever the others answered.
        if (!slot) continue;
        // Both calls get the same copied record and their answers are dropped, so the caller
        // cannot learn from here whether a controller used the event.
        tbx::MCIsPlayerEvent(slot->controller, &movieEvent);
        tbx::QTVRIsPlayerEvent(slot->controller, &movieEvent);
    }
}

}  // namespace lv6
