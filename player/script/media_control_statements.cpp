/*
 * Handlers for the script statements that control sounds, movies, sprites and panoramas, and the
 * registration that binds them to numeric codes. A handler wraps the raw argument string in
 * CommandArgs, checks the argument count, resolves its target if it has one, reads the values, and
 * only then calls the playback service. A step that fails returns early, with nothing started,
 * changed or posted. Sounds are addressed by media id, movies and panoramas by an object instance
 * together with its media index. The handlers keep no state of their own between calls.
 */
#include "player/script/media_control_statements.h"

#include <cstdint>
#include <string>

#include "player/model/media_records.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/panoramas.h"
#include "player/runtime/sound_channels.h"
#include "player/script/command_args.h"
#include "player/script/statement_registry.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace media_control_statements_impl {
namespace {

// These numbers are the keys under which the handlers are registered at the end, so they have to
// match the codes the scripts carry. Renumbering one detaches its statement from its handler.
constexpr std::int16_t kSoundVolumeCode = 17;
constexpr std::int16_t kSoundStartCode = 18;
constexpr std::int16_t kSoundStopCode = 19;
constexpr std::int16_t kSetMasterVolumeCode = 57;
constexpr std::int16_t kSetVRNodeCode = 61;
constexpr std::int16_t kSetVRPanAngleCode = 62;
constexpr std::int16_t kSetVRTiltAngleCode = 63;
constexpr std::int16_t kSetVRFieldCode = 64;
constexpr std::int16_t kSetAudioTimeCode = 65;
constexpr std::int16_t kSetSpriteSpeedCode = 66;
constexpr std::int16_t kSetSpriteImageCode = 67;
constexpr std::int16_t kSetSpriteActiveCode = 68;
constexpr std::int16_t kSetSpriteRuningCode = 69;
constexpr std::int16_t kStartMovieCode = 75;
constexpr std::int16_t kStopMovieCode = 76;
constexpr std::int16_t kGotoMovieStartCode = 77;
constexpr std::int16_t kGotoMovieEndCode = 78;
constexpr std::int16_t kGotoMovieFrameCode = 79;
constexpr std::int16_t kSetMovieActiveCode = 80;
constexpr std::int16_t kEnableMovieTrackCode = 81;
constexpr std::int16_t kDisableMovieTrackCode = 82;
constexpr std::int16_t kChangeMovieRateCode = 83;
constexpr std::int16_t kSetMovieVolumeCode = 84;
constexpr std::int16_t kSetAllVolumesCode = 160;
constexpr std::int16_t kStopAllAudioCode = 168;

// SetSpriteRuning passes it as it stands for forward play and negated for backward play: 100 or
// -100.
constexpr std::int16_t kForwardRate = 100;
constexpr std::int16_t kAbsoluteView = 0;

// --- Sounds --------------------------------------------------------------

// The sound media named by the argument as written; its value is never
// read, so a variable holding a name finds nothing (error 14).
bool SoundOf(const CommandArgs& args, std::int32_t k, std::uint16_t& mediaId) {
    // The index only serves to reach the media entry; what goes out is the entry's own id, the key
    // the sound calls take. On failure mediaId keeps the caller's value, so the caller has to
    // return without using it.
    std::int16_t index = -1;
    if (!args.MediaByWord(k, kMediaSound, index)) return false;
    mediaId = MediaListAt(index).Id();
    return true;
}

// False means the argument could not be read, and value is then untouched. A result too large for
// 16 bits is not a failure: it is narrowed by Low16 and the answer is still true.
bool Rounded16(const CommandArgs& args, std::int32_t k, std::int16_t& value) {
    std::int32_t rounded = 0;
    if (!args.Rounded(k, rounded)) return false;
    value = Low16(rounded);
    return true;
}

// Drops the fraction where Rounded16 rounds: 2.7 gives 2 here and 3 there. Scripts can see the
// difference, so the two are not interchangeable.
bool Truncated16(const CommandArgs& args, std::int32_t k, std::int16_t& value) {
    std::int32_t truncated = 0;
    if (!args.Truncated(k, truncated)) return false;
    value = Low16(truncated);
    return true;
}

void SoundStart(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(4)) return;
    std::uint16_t mediaId = 0;
    if (!SoundOf(args, 1, mediaId)) return;
    // The script's four arguments fill the first, second, fourth and fifth parameters; the third
    // is fixed at 0.
    StartSound(mediaId, args.Flag(2) ? 1 : 0, 0, args.Flag(3) ? 1 : 0, args.Flag(4) ? 1 : 0);
}

void SoundStop(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::uint16_t mediaId = 0;
    if (!SoundOf(args, 1, mediaId)) return;
    StopSound(mediaId);
}

void SoundVolume(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    std::uint16_t mediaId = 0;
    if (!SoundOf(args, 1, mediaId)) return;
    std::int16_t volume = 0;
    std::int16_t balance = 0;
    // Both values are read before the call, so a faulty balance leaves the volume unchanged too.
    // If the volume fails, the balance is not evaluated.
    if (!Rounded16(args, 2, volume) || !Rounded16(args, 3, balance)) return;
    SetSoundVolume(mediaId, volume, balance, 0);
}

// The time is a count of the sound channels' time messages.
void SetAudioTime(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::uint16_t mediaId = 0;
    if (!SoundOf(args, 1, mediaId)) return;
    std::int16_t count = 0;
    if (!Rounded16(args, 2, count)) return;
    SetSoundTime(mediaId, count);
}

// One rounded number goes to the sounds and to the movies alike. SetMovieVolume truncates instead,
// so 49.6 means 50 here and 49 there.
void SetAllVolumes(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int16_t volume = 0;
    if (!Rounded16(args, 1, volume)) return;
    SetAllSoundVolumes(volume, 0);
    SetAllMovieVolumes(volume);
}

// Calls only the sound side; unlike SetAllVolumes, it makes no movie call.
void StopAllAudio(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(0)) return;
    StopAllSounds();
}

// The player has no volume of its own to set; the value is still read, so
// a faulty expression is reported.
void SetMasterVolume(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int32_t ignored = 0;
    args.Rounded(1, ignored);
}

// --- Movies and sprites ---------------------------------------------------

struct MovieTarget {
    // The slot given to ObjectInstanceAt and to the movie and panorama services; -1 until TargetOf
    // fills it.
    std::int16_t instance = -1;
    // Used only to address the posted events.
    std::int16_t object = -1;
    // The services take this index beside the instance.
    std::int16_t media = -1;
    // Whether the instance had a movie at the time of the lookup; a copy that is not refreshed
    // afterwards.
    bool movie = false;
};

// False, without error, when the object is not on the current screen.
bool TargetOf(const CommandArgs& args, MovieTarget& target) {
    // The object is argument 1 of every statement that comes through here, so their values start
    // at argument 2. The target is written only once the object is found, and its fields are
    // copied, so no reference to the instance outlives this call.
    std::int32_t found = -1;
    if (!args.Object(1, found)) return false;
    const ObjectInstance& instance = ObjectInstanceAt(static_cast<std::int16_t>(found));
    target.instance = static_cast<std::int16_t>(found);
    target.object = instance.objectIndex;
    target.media = instance.mediaIndex;
    target.movie = instance.movie != 0;
    return true;
}

// The object found and showing a movie; anything else ends the command
// quietly.
bool MovieOf(const CommandArgs& args, MovieTarget& target) { return TargetOf(args, target) && target.movie; }

// The event carries the object index, not the instance slot. Callers post before they call the
// movie service, so this event goes in ahead of one the service posts itself.
void PostMediaEvent(std::int16_t kind, const MovieTarget& target) {
    PostEvent(0, kind, target.object, "", 0, 0, 0, 0, nullptr);
}

void StartMovie(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(5)) return;
    MovieTarget target;
    if (!MovieOf(args, target)) return;
    const std::uint8_t rewind = args.Flag(2) ? 1 : 0;
    const std::uint8_t loop = args.Flag(3) ? 1 : 0;
    const std::uint8_t frameEvents = args.Flag(4) ? 1 : 0;
    std::int16_t rate = 0;
    // The last step that can fail, and it comes before the event: a faulty rate gives neither a
    // started event nor a running movie.
    if (!Truncated16(args, 5, rate)) return;
    PostMediaEvent(kEventMediaStarted, target);
    // The service's order is not the script's: it takes loop, frame events, rewind, while the
    // statement has rewind, loop, frame events. All three share one type, so a swap would compile
    // unnoticed.
    StartMediaMovie(target.instance, target.media, loop, frameEvents, rewind, rate);
}

// The movie service posts a second "Media stopped" of its own.
void StopMovie(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    MovieTarget target;
    if (!MovieOf(args, target)) return;
    PostMediaEvent(kEventMediaStopped, target);
    StopMediaMovie(target.instance, target.media);
}

void GotoMovieStart(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    MovieTarget target;
    if (!MovieOf(args, target)) return;
    SeekMediaMovieStart(target.instance, target.media, 1);
}

void GotoMovieEnd(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    MovieTarget target;
    if (!MovieOf(args, target)) return;
    SeekMediaMovieEnd(target.instance, target.media);
}

// GotoMovieFrame and SetSpriteImage.
void SeekFrame(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    MovieTarget target;
    if (!MovieOf(args, target)) return;
    std::int32_t frame = 0;
    // The frame stays 32-bit, unlike the rate, volume and track values read through Truncated16,
    // so frame 40000 is passed on whole.
    if (!args.Truncated(2, frame)) return;
    SeekMediaMovieFrame(target.instance, target.media, frame);
}

void SetMovieActive(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    MovieTarget target;
    if (!MovieOf(args, target)) return;
    std::int32_t start = 0;
    std::int32_t end = 0;
    // Both ends must be read before the range is set, so a faulty end does not leave a
    // half-changed range.
    if (!args.Truncated(2, start) || !args.Truncated(3, end)) return;
    SetMediaMovieRange(target.instance, target.media, start, end);
}

// Unlike SetMovieActive, the range is read before the object's movie is
// asked for, so an object without a movie still reports a faulty range.
void SetSpriteActive(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    MovieTarget target;
    if (!TargetOf(args, target)) return;
    std::int32_t start = 0;
    std::int32_t end = 0;
    if (!args.Truncated(2, start) || !args.Truncated(3, end)) return;
    if (!target.movie) return;
    SetMediaMovieRange(target.instance, target.media, start, end);
}

void EnableMovieTrack(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    MovieTarget target;
    if (!MovieOf(args, target)) return;
    std::int16_t track = 0;
    if (!Truncated16(args, 2, track)) return;
    EnableMediaMovieTrack(target.instance, target.media, track, 0);
}

void DisableMovieTrack(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    MovieTarget target;
    if (!MovieOf(args, target)) return;
    std::int16_t track = 0;
    if (!Truncated16(args, 2, track)) return;
    DisableMediaMovieTrack(target.instance, target.media, track);
}

void ChangeMovieRate(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    MovieTarget target;
    if (!MovieOf(args, target)) return;
    // Kept as a double so that a fraction survives: 62.5 is passed as 62.5, where StartMovie would
    // cut it to 62.
    double percent = 0;
    if (!args.Number(2, percent)) return;
    SetMediaMovieRate(target.instance, target.media, percent);
}

void SetMovieVolume(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    MovieTarget target;
    if (!MovieOf(args, target)) return;
    std::int16_t volume = 0;
    if (!Truncated16(args, 2, volume)) return;
    SetMediaMovieVolume(target.instance, target.media, volume);
}

// Without the direction argument the rate is negative: the short form
// plays backwards from the rewound start, as scenarios written for it
// expect.
void SetSpriteRuning(std::string& arguments) {
    CommandArgs args(arguments);
    // Either two or five arguments are accepted. The fourth of the long form is not read.
    if (!args.Accept({2, 5})) return;
    MovieTarget target;
    if (!MovieOf(args, target)) return;
    if (args.Flag(2)) {
        const std::uint8_t loop = args.Flag(3) ? 1 : 0;
        // In the short form arguments 3 and 5 are absent and count as false, which gives no loop
        // and a rate of -100. A true fifth argument gives 100.
        const std::int16_t rate = args.Flag(5) ? kForwardRate : -kForwardRate;
        PostMediaEvent(kEventMediaStarted, target);
        // Frame events are fixed at 0 and rewind at 1, so a sprite has no say in either.
        StartMediaMovie(target.instance, target.media, loop, 0, 1, rate);
    } else {
        PostMediaEvent(kEventMediaStopped, target);
        StopMediaMovie(target.instance, target.media);
    }
}

// --- Panoramas --------------------------------------------------------------

enum class ViewPart { kNode, kPan, kTilt, kField };

// Any object will do: the view service passes over a media without a
// panorama.
void SetViewPart(std::string& arguments, ViewPart part) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    MovieTarget target;
    if (!TargetOf(args, target)) return;
    // All parts begin as "unchanged" and only the one this statement names is overwritten, so
    // setting the pan leaves node, tilt and field alone.
    std::int32_t node = kVRNodeUnchanged;
    float angles[3] = {kVRAngleUnchanged, kVRAngleUnchanged, kVRAngleUnchanged};
    if (part == ViewPart::kNode) {
        // The node is a whole number in 16 bits, while the angles below keep their fraction.
        std::int16_t rounded = 0;
        if (!Rounded16(args, 2, rounded)) return;
        node = rounded;
    } else {
        double value = 0;
        if (!args.Number(2, value)) return;
        // The node has its own branch, so the slot is the enum value less one: kPan is 1 and gives
        // slot 0, kTilt slot 1, kField slot 2. The order of ViewPart must stay in step with the
        // angle parameters of SetVRView.
        angles[static_cast<int>(part) - 1] = static_cast<float>(value);
    }
    SetVRView(target.instance, target.media, node, angles[0], angles[1], angles[2], kAbsoluteView);
}

// Wrappers are needed because a registered handler receives only the argument string, which leaves
// no room for the part.
void SetVRNode(std::string& arguments) { SetViewPart(arguments, ViewPart::kNode); }
void SetVRPanAngle(std::string& arguments) { SetViewPart(arguments, ViewPart::kPan); }
void SetVRTiltAngle(std::string& arguments) { SetViewPart(arguments, ViewPart::kTilt); }
void SetVRField(std::string& arguments) { SetViewPart(arguments, ViewPart::kField); }

}  // namespace
}  // namespace media_control_statements_impl

// Until this has run, the codes above are not bound to these handlers. A new statement needs both
// a code constant and a line here.
void RegisterMediaControlStatements() {
    namespace impl = media_control_statements_impl;
    RegisterStatement(impl::kSoundStartCode, impl::SoundStart);
    RegisterStatement(impl::kSoundStopCode, impl::SoundStop);
    RegisterStatement(impl::kSoundVolumeCode, impl::SoundVolume);
    RegisterStatement(impl::kSetAudioTimeCode, impl::SetAudioTime);
    RegisterStatement(impl::kSetAllVolumesCode, impl::SetAllVolumes);
    RegisterStatement(impl::kStopAllAudioCode, impl::StopAllAudio);
    RegisterStatement(impl::kSetMasterVolumeCode, impl::SetMasterVolume);
    RegisterStatement(impl::kStartMovieCode, impl::StartMovie);
    RegisterStatement(impl::kStopMovieCode, impl::StopMovie);
    RegisterStatement(impl::kGotoMovieStartCode, impl::GotoMovieStart);
    RegisterStatement(impl::kGotoMovieEndCode, impl::GotoMovieEnd);
    RegisterStatement(impl::kGotoMovieFrameCode, impl::SeekFrame);
    RegisterStatement(impl::kSetMovieActiveCode, impl::SetMovieActive);
    RegisterStatement(impl::kEnableMovieTrackCode, impl::EnableMovieTrack);
    RegisterStatement(impl::kDisableMovieTrackCode, impl::DisableMovieTrack);
    RegisterStatement(impl::kChangeMovieRateCode, impl::ChangeMovieRate);
    RegisterStatement(impl::kSetMovieVolumeCode, impl::SetMovieVolume);
    // Shares its handler with GotoMovieFrame: a sprite's image is chosen by seeking its movie to
    // that frame, so a change to SeekFrame affects both statements.
    RegisterStatement(impl::kSetSpriteImageCode, impl::SeekFrame);
    RegisterStatement(impl::kSetSpriteActiveCode, impl::SetSpriteActive);
    RegisterStatement(impl::kSetSpriteRuningCode, impl::SetSpriteRuning);
    // Accepted and ignored whatever follows it.
    RegisterNoBodyStatement(impl::kSetSpriteSpeedCode);
    RegisterStatement(impl::kSetVRNodeCode, impl::SetVRNode);
    RegisterStatement(impl::kSetVRPanAngleCode, impl::SetVRPanAngle);
    RegisterStatement(impl::kSetVRTiltAngleCode, impl::SetVRTiltAngle);
    RegisterStatement(impl::kSetVRFieldCode, impl::SetVRField);
}

}  // namespace lv6
