/*
 * Carries out the action commands that deal with sounds, movies, image strips, the pointer, text
 * input, scripts and object stacking. A handler gets the index of a command, reads its numbered
 * parameters, and passes the work on to the sound, movie, display or script services. Handlers
 * that act on an object first resolve a target, which pairs an index in the instance list with one
 * in the object list, and return without an error when there is none. What outlasts a call is kept
 * in shared records: the instance's playing flag, the media slot's animation fields, the pointer
 * flag and the pending transition. Changes that other commands may react to are announced through
 * the event queue.
 */
#include "player/runtime/media_commands.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "player/model/command_records.h"
#include "player/model/input_state.h"
#include "player/model/number_text.h"
#include "player/model/number_utils.h"
#include "player/model/object_records.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/input_box.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/sound_channels.h"
#include "player/toolbox/capabilities.h"

namespace lv6 {
// Named apart, as the runtime is compiled in batches of sources.
namespace media_commands_impl {
namespace {

// Negative answers of RunScript with a meaning of their own. Any other answer is tried as a screen
// index.
constexpr std::int16_t kScriptDoesNothing = -1;
constexpr std::int16_t kScriptLoadsScenario = -2;
constexpr std::uint16_t kNoEffect = 65535;
// A panorama setting left as it is.
constexpr std::int32_t kVRUnchanged = -32767;
// Added to the number a command gives to find the cursor resource: number 5 asks for resource
// 2005.
constexpr int kCursorResourceBase = 2000;



// Call this only after the target was tested. The reference is into the shared list, so it must
// not be kept across anything that adds or removes instances.
ObjectInstance& InstanceOf(const ObjectTarget& target) { return ObjectInstanceAt(target.instance); }

// -1 as stored and 65535 both name no media.
bool NamesSound(std::uint16_t mediaId) { return mediaId != 0xFFFF; }

// Only an exact 1 switches an option on. Other nonzero values, such as 2 or -1, count as off.
std::uint8_t IsOne(std::int32_t value) { return value == 1 ? 1 : 0; }

void PostObjectEvent(std::int16_t kind, std::int16_t objectIndex) {
    // Only the kind and the object index carry information here; the name stays empty and the
    // other arguments zero or null.
    PostEvent(0, kind, objectIndex, "", 0, 0, 0, 0, nullptr);
}

// 65535 is the script's "none"; the composition takes -1 for it.
std::int16_t TransitionValue(std::uint16_t value) {
    return value == kNoEffect ? -1 : static_cast<std::int16_t>(value);
}

// --- Movies -------------------------------------------------------------------

struct MovieStart {
    // MovieBasic fills the three flags through IsOne, so they hold 0 or 1, and the speed from the
    // resolved Param3.
    std::uint8_t loop = 0;
    std::uint8_t frameEvents = 0;
    std::uint8_t rewind = 0;
    std::int16_t speed = 0;
};

void StartMovieObject(const ObjectTarget& target, const MovieStart& start) {
    ObjectInstance& instance = InstanceOf(target);
    // The playing flag and the event do not depend on a movie being there: an object without one
    // is still marked as playing and announces its start. The toggle in MovieBasic relies on this
    // flag.
    instance.playing = 1;
    PostObjectEvent(kEventMediaStarted, target.object);
    if (instance.movie) {
        StartMediaMovie(target.instance, instance.mediaIndex, start.loop, start.frameEvents, start.rewind,
                        start.speed);
    }
}

// The movie service posts its own "Media stopped" after this one.
void StopMovieObject(std::int16_t instanceIndex) {
    ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    instance.playing = 0;
    PostObjectEvent(kEventMediaStopped, instance.objectIndex);
    if (instance.movie) StopMediaMovie(instanceIndex, ObjectInstanceAt(instanceIndex).mediaIndex);
}

// Instances may be added or removed by what the posts run later, never
// now; the walk still reads the bound afresh.
void StopEveryPlayingMovie() {
    // The bound is the index of the last instance, not a count, hence the <=.
    for (std::int16_t k = 0; k <= LastWalkedInstanceIndex(); ++k) {
        const ObjectInstance& instance = ObjectInstanceAt(k);
        if (instance.movie && instance.playing) StopMovieObject(k);
    }
}

// --- Image strips ---------------------------------------------------------------

// The animation goes on from the frame last shown: the start tick is put
// back by the frames already shown.
void StartStrip(LoadedMediaSlot& slot, std::int16_t objectIndex) {
    slot.animationRunning = 1;
    // The sign of ticksPerFrame plays no part in the timing, so only its size is used. With 6
    // ticks a frame, frame 4 last shown and a tick count of 1000, the start becomes 1000 - 24 =
    // 976, as if the four frames had just run. Unsigned arithmetic keeps the difference right when
    // the subtraction goes below zero.
    const auto perFrame = static_cast<std::uint32_t>(std::abs(static_cast<int>(slot.frameGrid.ticksPerFrame)));
    slot.animationStart = static_cast<std::uint32_t>(TickCount()) - perFrame * static_cast<std::uint32_t>(slot.lastFrameShown);
    // Cleared only after the start tick was worked out from lastFrameShown. Cleared earlier, the
    // product would be 0 and the strip would begin again at its first frame.
    slot.frameGrid.currentFrame = 0;
    slot.lastFrameShown = 0;
    PostObjectEvent(kEventStripAnimation, objectIndex);
}

// A strip without frames has no frame to go to; a negative frame counts
// from the end, as the drawing never reaches outside the strip.
void GoToStripFrame(LoadedMediaSlot& slot, std::int16_t frame, std::int16_t objectIndex) {
    const int count = slot.frameGrid.frameCount;
    if (count < 1) return;
    // The remainder keeps the sign of the frame in C++, so the count is added and the remainder
    // taken again. With 8 frames, -1 gives -1, then 7, and stays 7; 9 gives 1; -8 gives 0, then 8,
    // and the second remainder brings it back to 0.
    slot.frameGrid.currentFrame = static_cast<std::int16_t>(((frame % count) + count) % count);
    RedrawAndShowObject(objectIndex);
}

// --- Information ------------------------------------------------------------------

// The version as upper-case hexadecimal digits, read back as a decimal
// number: 0x06008000 becomes "6008000", then 6.008.
void StoreMovieVersion(VariableRecord& variable) {
    // An unsigned value of 32 bits takes at most eight hexadecimal digits and the closing zero, so
    // 16 characters are enough.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(tbx::SystemCapabilities().movieVersion));
    variable.SetTextValue(hex);
    variable.SetCurrentValue(static_cast<double>(std::strtol(hex, nullptr, 10)) / 1000000.0);
}

// --- The handlers -------------------------------------------------------------------

void SoundBasic(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    const std::uint16_t mediaId = static_cast<std::uint16_t>(CommandParam2(commandIndex));
    // A stored -1 has become 65535 through the cast above, so one comparison catches both forms.
    if (!NamesSound(mediaId)) return;
    const std::int32_t action = command.Param1();
    if (action < 1 || action > 3) return;
    // The three actions differ only in two flags: action 1 sets neither, action 2 sets the second
    // argument and action 3 the last one.
    StartSound(mediaId, action == 2 ? 1 : 0, IsOne(command.Param3()), IsOne(command.Param4()), action == 3 ? 1 : 0);
}

void SoundStop(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    const std::uint16_t mediaId = static_cast<std::uint16_t>(CommandParam2(commandIndex));
    switch (command.Param1()) {
    case 1:
        if (NamesSound(mediaId)) StopSound(mediaId);
        break;
    case 2:
        if (NamesSound(mediaId)) StopSoundLooping(mediaId);
        break;
    // Needs no media, so the id is not tested here as it is for the other two actions.
    case 3: StopAllSounds(); break;
    default: break;
    }
}

void SoundVolume(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    const std::uint16_t mediaId = static_cast<std::uint16_t>(CommandParam2(commandIndex));
    const std::int16_t volume = ResolveNumericParameter(command.Param3());
    const std::int16_t balance = ResolveNumericParameter(command.Param4());
    const std::int32_t action = command.Param1();
    // Handled before the id is tested, as it addresses all sounds and a command for it may name no
    // media.
    if (action == 5) {
        SetAllSoundVolumes(volume, balance);
        return;
    }
    if (!NamesSound(mediaId)) return;
    switch (action) {
    // Actions 1 and 4 make the same call and differ only in its last argument.
    case 1: SetSoundVolume(mediaId, volume, balance, 0); break;
    case 2: IncreaseSoundVolume(mediaId, volume, balance); break;
    case 3: DecreaseSoundVolume(mediaId, volume, balance); break;
    case 4: SetSoundVolume(mediaId, volume, balance, 1); break;
    default: break;
    }
}

bool Script(std::int16_t commandIndex, std::int16_t objectIndex, std::string_view eventName) {
    const auto scriptId = static_cast<std::uint16_t>(CommandListAt(commandIndex).Param1());
    const std::int16_t answer = Services().RunScript(scriptId, commandIndex, objectIndex, 0, eventName);
    // False tells the caller that the screen is still the same one.
    if (answer == kScriptDoesNothing) return false;
    if (answer == kScriptLoadsScenario) return LoadScenarioAndGoto();
    // A screen the list does not hold opens nothing.
    if (!IsScreenIndex(answer)) return false;
    // The closing commands run and the window's picture is kept before OpenScreen, while the
    // screen being left is still the open one.
    RunNamedEventCommands("Close screen");
    KeepPictureOfWindow();
    OpenScreen(answer, 1);
    // Read only now, so that a transition set by the closing commands still counts.
    ComposeAndShowScreen(answer, TransitionValue(PendingTransition.effect),
                         TransitionValue(PendingTransition.duration), 0);
    // The effect serves one screen change. Left in place, it would be used again by the next one.
    PendingTransition.effect = kNoEffect;
    return true;
}

void MovieVR(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target || !InstanceOf(target).movie) return;
    const auto setting = [](std::int32_t activate, std::int32_t value) -> std::int32_t {
        // Each view value has its own switch parameter, and the value is resolved only when that
        // switch is 1. Otherwise the marker goes through and that part of the view stays as it is.
        return activate == 1 ? ResolveNumericParameter(value) : kVRUnchanged;
    };
    const std::int32_t node = setting(command.Param3(), command.Param7());
    // Pan comes from the real parameter and is rounded to a whole number first, because the
    // resolver works on integers.
    const std::int32_t pan = setting(command.Param4(), RoundToLong(command.RealParam()));
    const std::int32_t tilt = setting(command.Param5(), command.Param8());
    const std::int32_t fieldOfView = setting(command.Param6(), command.Param9());
    Services().SetVRView(InstanceOf(target).mediaIndex, node, static_cast<float>(pan), static_cast<float>(tilt),
                         static_cast<float>(fieldOfView), IsOne(command.Param1()));
}

void ShowPointer(bool show) {
    if (show) {
        ForceShowCursor();
    } else {
        ForceHideCursor();
    }
    // Kept in step with the calls above, since action 3 of Cursor decides from this flag which way
    // to switch.
    ThePlayerState.cursorVisible = show ? 1 : 0;
}

void Cursor(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    // A target is needed for every action, even though only action 5 uses the object.
    if (!target) return;
    switch (command.Param1()) {
    case 1: ShowPointer(true); break;
    case 2: ShowPointer(false); break;
    case 3: ShowPointer(!ThePlayerState.cursorVisible); break;
    case 5: {
        ShowPointer(true);
        const std::int32_t number = command.Param3();
        // The number is stored in the object as well as applied at once, so the object's record
        // agrees with the pointer now shown.
        ObjectListAt(target.object).SetCursor(static_cast<std::uint16_t>(number));
        SetCursorResource(kCursorResourceBase + number);
        break;
    }
    default: break;
    }
}

void MovieAdjust(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target || !InstanceOf(target).movie) return;
    const std::int16_t media = InstanceOf(target).mediaIndex;
    // Both values are resolved before the action is known; what they mean depends on the case: a
    // frame, a volume or a track for the first, and a range for the two together.
    const std::int16_t a = ResolveNumericParameter(command.Param3());
    const std::int16_t b = ResolveNumericParameter(command.Param4());
    switch (command.Param1()) {
    case 1: SeekMediaMovieStart(target.instance, media, 1); break;
    case 2: SeekMediaMovieEnd(target.instance, media); break;
    case 3: SeekMediaMovieFrame(target.instance, media, a); break;
    case 5: SetMediaMovieRange(target.instance, media, a, b); break;
    case 6: SetMediaMovieVolume(target.instance, media, a); break;
    // Actions 8 and 9 pass -1 where 10 and 11 pass the track number from Param3.
    case 8: EnableMediaMovieTrack(target.instance, media, -1, 0); break;
    case 9: DisableMediaMovieTrack(target.instance, media, -1); break;
    case 10: EnableMediaMovieTrack(target.instance, media, a, IsOne(command.Param5())); break;
    case 11: DisableMediaMovieTrack(target.instance, media, a); break;
    default: break;
    }
}

void Input(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target || !ObjectListAt(target.object).HasText()) return;
    // The id is kept, not just the index, because the variable must be looked up a second time
    // after the box closes.
    const std::uint16_t variableId = CommandIdParameter(command.Param3());
    const std::int16_t variable = VariableIndexFromId(variableId);
    if (variable < 0) return;
    const bool textMode = command.Param1() == 1;
    const VariableRecord& before = VariableListAt(variable);
    // A copy, so that the box edits its own text and the variable stays untouched until the input
    // is accepted.
    std::string text = textMode ? std::string(before.TextValue()) : DoubleToText(before.CurrentValue(), DecimalCount);
    // When the box returns false, the variable keeps its value and no end-of-input event is
    // posted.
    if (!RunInputBox(target.object, text)) return;

    // Found again: the lists may have changed while the box was up.
    const std::int16_t after = VariableIndexFromId(variableId);
    if (after < 0) return;
    if (textMode) {
        VariableListAt(after).SetTextValue(text);
    } else {
        VariableListAt(after).SetCurrentValue(TextToDouble(text));
    }
    // The instance index may be out of date by now too, so the target is resolved again. If it is
    // gone, only the refresh is skipped: the value is stored and the event still goes out.
    const ObjectTarget again = CommandTarget(commandIndex);
    if (again) RefreshTextObject(again.instance);
    PostObjectEvent(kEventEndOfInput, target.object);
}

void MovieBasic(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    const std::int32_t action = command.Param1();
    // Stops movies across the whole instance list, so it comes before the target test and works
    // without a target.
    if (action == 4) {
        StopEveryPlayingMovie();
        return;
    }
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    MovieStart start;
    start.loop = IsOne(command.Param6());
    start.frameEvents = IsOne(command.Param4());
    start.rewind = IsOne(command.Param5());
    start.speed = ResolveNumericParameter(command.Param3());
    switch (action) {
    case 1: StartMovieObject(target, start); break;
    case 2: StopMovieObject(target.instance); break;
    case 3:
        if (InstanceOf(target).playing) {
            StopMovieObject(target.instance);
        } else {
            StartMovieObject(target, start);
        }
        break;
    default: break;
    }
}

void ImageStrip(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    const std::int16_t slotIndex = FindMediaSlot(ObjectListAt(target.object).MediaId());
    if (slotIndex < 0) return;
    // The animation state belongs to the media slot, not to the object, so objects that show the
    // same media share it.
    LoadedMediaSlot& slot = LoadedMediaTable[slotIndex];
    slot.animationLoops = IsOne(command.Param6());
    // Clearing lastFrameShown before StartStrip makes the frames already shown count as 0, so the
    // strip starts from the beginning instead of going on.
    if (command.Param5() == 1) {
        slot.frameGrid.currentFrame = 0;
        slot.lastFrameShown = 0;
    }
    const std::int16_t value = ResolveNumericParameter(command.Param3());
    // Zero leaves the pace as it was.
    if (value != 0) slot.frameGrid.ticksPerFrame = value;
    switch (command.Param1()) {
    case 1: StartStrip(slot, target.object); break;
    // lastFrameShown is left alone, which is what lets a later start go on from the same place.
    case 2: slot.animationRunning = 0; break;
    case 3:
        slot.animationRunning = slot.animationRunning ? 0 : 1;
        if (slot.animationRunning) StartStrip(slot, target.object);
        break;
    case 4: GoToStripFrame(slot, value, target.object); break;
    default: break;
    }
}

// Only the eight component flags are kept: n above 9 does nothing, as n
// below 1 does.
void QuickTimeInfo(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    const std::int16_t variable = VariableIndexFromId(CommandIdParameter(CommandParam2(commandIndex)));
    if (variable < 0) return;
    const std::int32_t n = command.Param1();
    if (n < 1 || n > 9) return;
    VariableRecord& record = VariableListAt(variable);
    if (n == 1) {
        StoreMovieVersion(record);
    } else {
        // n runs from 2 to 9 here and picks flags 0 to 7. The variable gets 1 or 0 as its number.
        record.SetCurrentValue(ComponentPresent[static_cast<std::size_t>(n - 2)] ? 1.0 : 0.0);
    }
}

void PlaceObject(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    const ObjectTarget a = CommandTarget(commandIndex);
    const ObjectTarget b = ObjectTargetOfId(command.Param3());
    // Placing an instance next to itself is refused, as its own position would be gone once it was
    // taken out.
    if (!a || !b || a.instance == b.instance) return;
    // A copy and not a reference: the erase below takes the entry out of the list.
    const ObjectInstance moved = InstanceOf(a);
    EraseObjectInstance(TheInstanceList, a.instance);
    // Taking out a moves later entries down by one. With a at 2 and b at 5, b is then at 4: action
    // 2 inserts at 4, just before b in the list, and any other action at 5, just after it. With a
    // at 5 and b at 2, b stays at 2 and the places are 2 and 3.
    const std::int32_t bAfterRemoval = b.instance > a.instance ? b.instance - 1 : b.instance;
    InsertObjectInstance(TheInstanceList, command.Param1() == 2 ? bAfterRemoval : bAfterRemoval + 1, moved);
    // The object index still holds after the move, while the instance indexes in both targets may
    // not.
    RedrawAndShowObject(a.object);
}

}  // namespace
}  // namespace media_commands_impl

// These functions give the handlers above their outside names; the handlers themselves cannot be
// reached from other sources.
void ActSoundBasic(std::int16_t commandIndex) { media_commands_impl::SoundBasic(commandIndex); }
void ActSoundStop(std::int16_t commandIndex) { media_commands_impl::SoundStop(commandIndex); }
void ActSoundVolume(std::int16_t commandIndex) { media_commands_impl::SoundVolume(commandIndex); }
bool ActScript(std::int16_t commandIndex, std::int16_t objectIndex, std::string_view eventName) {
    return media_commands_impl::Script(commandIndex, objectIndex, eventName);
}
// No panorama engine yet: the view goes to the runtime's panorama seam.
void ActMovieVR(std::int16_t commandIndex) { media_commands_impl::MovieVR(commandIndex); }
void ActCursor(std::int16_t commandIndex) { media_commands_impl::Cursor(commandIndex); }
void ActMovieAdjust(std::int16_t commandIndex) { media_commands_impl::MovieAdjust(commandIndex); }
// Returns only after the input box has closed, and the lists may have changed by then, so callers
// should look up again what they held.
void ActInput(std::int16_t commandIndex) { media_commands_impl::Input(commandIndex); }
void ActMovieBasic(std::int16_t commandIndex) { media_commands_impl::MovieBasic(commandIndex); }
void ActImageStrip(std::int16_t commandIndex) { media_commands_impl::ImageStrip(commandIndex); }
void ActQuickTimeInfo(std::int16_t commandIndex) { media_commands_impl::QuickTimeInfo(commandIndex); }
// Reorders the instance list, so an instance index held across this call may name another instance
// afterwards.
void ActPlaceObject(std::int16_t commandIndex) { media_commands_impl::PlaceObject(commandIndex); }

}  // namespace lv6
