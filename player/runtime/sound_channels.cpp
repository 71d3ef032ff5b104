/*
 * Keeps a table of sounds, each a movie placed outside the scene, and drives them from a periodic
 * idle call. Starting a sound appends a record and opens its movie; later calls find the record
 * again by media id and change it or its movie. The idle call does the work that takes time: it
 * moves fades on, gives the movies their time, posts time counts and handles sounds that reached
 * their end. Scripts hear of all this through named events built from the media name. Removing a
 * record shifts those after it, so an index holds only until the next removal.
 */
#include "player/runtime/sound_channels.h"

#include <algorithm>
#include <string>

#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/ticks.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/movie.h"

namespace lv6 {

RecordList<SoundChannel> SoundChannelTable;
// Shared by all channels: the tick at which one of them last posted time counts.
std::int32_t LastTimeMessageTick = 0;

namespace soundch {

// "Start " and "Stop ", rows of the script vocabulary.
constexpr std::int16_t kSoundWordList = 106;
constexpr std::int16_t kStartWord = 1;
constexpr std::int16_t kStopWord = 2;

// Empty for a media id that is not found, so a start or stop event then carries the word alone.
std::string SoundMediaName(std::uint16_t mediaId) {
    const std::int16_t index = LookupMediaIndex(mediaId);
    return index < 0 ? std::string() : MediaListAt(index).Name();
}

// Start and stop events pass 0 for repeat, time counts pass 1.
void PostSoundEvent(const std::string& name, std::uint8_t repeat) {
    PostEvent(repeat, kEventNamed, -1, name, 0, 0, 0, 0, nullptr);
}

// Volume belongs to the whole movie, but balance is set on the media handler of its first track,
// hence the walk from track to media to handler. A channel without a movie keeps its stored
// values, which GetSoundState still reports.
void ApplySoundVolume(const SoundChannel& channel) {
    if (!channel.movie) return;
    tbx::SetMovieVolume(channel.movie, channel.volume);
    const tbx::Track track = tbx::GetMovieIndTrack(channel.movie, 1);
    LastGraphicsErr = tbx::MediaSetSoundBalance(tbx::GetMediaHandler(tbx::GetTrackMedia(track)), channel.balance);
}

// Volume and balance applied at once; a fade under way stops.
void SetVolumeAtOnce(SoundChannel& channel, std::int16_t volume, std::int16_t balance) {
    channel.volume = volume;
    channel.balance = balance;
    channel.fading = 0;
    ApplySoundVolume(channel);
}

// Clearing the pointer makes a second call harmless and lets the other functions see that there is
// nothing to play.
void DisposeChannelMovie(SoundChannel& channel) {
    if (!channel.movie) return;
    tbx::StopMovie(channel.movie);
    tbx::DisposeMovie(channel.movie);
    channel.movie = nullptr;
}

// StopSound on the channel at that index: a preloaded copy of a media is
// stopped as itself, not as the first channel of its media.
void StopSoundChannelAt(std::int16_t index) {
    SoundChannel& channel = SoundChannelTable.At(index);
    // Copied out first: after RemoveAt the reference no longer stands for this sound, and the
    // event still needs its name.
    const std::uint16_t mediaId = channel.mediaId;
    DisposeChannelMovie(channel);
    SoundChannelTable.RemoveAt(index);
    PostSoundEvent(Services().GetVocabularyString(kSoundWordList, kStopWord) + SoundMediaName(mediaId), 0);
}

// Sums are made in 32 bits and held to the 16-bit range here, so 32767 + 1 stays 32767 instead of
// turning negative.
std::int16_t Saturated(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
}

// Posts the counts the sound passed since its last report. Nothing is
// posted for a sound that has not moved (s + 1 is the next count); only a
// real rewind starts the counts again from 0. True when it posted.
bool ReportTimeCounts(SoundChannel& channel) {
    const std::int32_t s = tbx::GetMovieTime(channel.movie, nullptr) / kSoundTimeCountUnits;
    if (channel.nextCount == s + 1) return false;
    if (channel.nextCount > s + 1) channel.nextCount = 0;
    const std::string prefix = SoundMediaName(channel.mediaId) + " ";
    for (std::int32_t n = channel.nextCount; n <= s; ++n) PostSoundEvent(prefix + std::to_string(n), 1);
    channel.nextCount = s + 1;
    return true;
}

// One unit per idle turn for each value, and each stops by itself on reaching its target. Going
// from volume 100, balance 0 to volume 103, balance -1 takes three turns: balance arrives on the
// first, volume on the third, and only then does the fade end.
void StepFade(SoundChannel& channel) {
    if (channel.volume != channel.targetVolume) channel.volume = Saturated(channel.volume + channel.volumeStep);
    if (channel.balance != channel.targetBalance) channel.balance = Saturated(channel.balance + channel.balanceStep);
    ApplySoundVolume(channel);
    if (channel.volume == channel.targetVolume && channel.balance == channel.targetBalance) channel.fading = 0;
}

}  // namespace soundch

// When several channels hold the same media, as preloading allows, the lowest index wins; the
// others are reached by id only once it is gone.
std::int16_t FindSoundChannel(std::uint16_t mediaId) {
    if (mediaId == 65535) return -1;
    for (std::int16_t i = 0; i < SoundChannelTable.Count(); ++i) {
        const SoundChannel& channel = SoundChannelTable.At(i);
        if (channel.inUse && channel.mediaId == mediaId) return i;
    }
    return -1;
}

void StartSound(std::uint16_t mediaId, std::uint8_t looping, std::uint8_t timeMessages, std::uint8_t stopAtEnd,
                std::uint8_t preload) {
    if (mediaId == 65535) return;
    if (!preload) {
        const std::int16_t playing = FindSoundChannel(mediaId);
        if (playing >= 0) {
            // A preloaded sound is also set going here, since its waiting channel is found by id.
            // Only looping is taken from the new call: volume, balance, time messages and the end
            // behaviour stay as they were.
            SoundChannel& channel = SoundChannelTable.At(playing);
            if (channel.movie) {
                tbx::GoToBeginningOfMovie(channel.movie);
                tbx::StartMovie(channel.movie);
            }
            channel.looping = looping;
            return;
        }
    }
    const std::int16_t mediaIndex = LookupMediaIndex(mediaId);
    if (mediaIndex < 0) return;

    SoundChannel fresh;
    fresh.inUse = 1;
    fresh.mediaId = mediaId;
    fresh.balance = 0;
    fresh.looping = looping;
    fresh.timeMessages = timeMessages;
    fresh.stopAtEnd = stopAtEnd;
    // The record goes in before the file is opened, so a failed open has to take it out again; no
    // event is posted in that case.
    if (!SoundChannelTable.Append(fresh, kSoundChannelGrowth)) return;
    const std::int16_t index = static_cast<std::int16_t>(SoundChannelTable.Count() - 1);

    const tbx::FSSpec file = ResolvedMediaFile(mediaIndex);
    std::int16_t refNum = 0;
    LastGraphicsErr = tbx::OpenMovieFile(&file, &refNum, tbx::fsRdPerm);
    if (LastGraphicsErr != tbx::noErr) {
        SoundChannelTable.RemoveAt(index);
        return;
    }
    SoundChannel& channel = SoundChannelTable.At(index);
    tbx::Movie movie = nullptr;
    LastGraphicsErr = tbx::NewMovieFromFile(&movie, refNum, tbx::newMovieActive);
    // A movie returned along with an error is not kept. The channel itself stays in the table
    // without a movie, and its start event is still posted.
    if (LastGraphicsErr != tbx::noErr && movie) {
        tbx::DisposeMovie(movie);
        movie = nullptr;
    }
    channel.movie = movie;
    if (movie) {
        // A 20 x 20 box outside the scene: the movie has nothing to show.
        const tbx::Rect box = tbx::MakeRect(-100, -100, -80, -80);
        tbx::SetMovieBox(movie, &box);
        tbx::GoToBeginningOfMovie(movie);
    }
    // The sound begins at the volume its movie carries, and ApplySoundVolume below sends that back
    // together with the centred balance.
    channel.volume = tbx::GetMovieVolume(movie);
    LastGraphicsErr = tbx::CloseMovieFile(refNum);
    if (!preload && movie) tbx::StartMovie(movie);
    soundch::ApplySoundVolume(channel);
    channel.fading = 0;
    channel.nextCount = 0;
    soundch::PostSoundEvent(
        Services().GetVocabularyString(soundch::kSoundWordList, soundch::kStartWord) + soundch::SoundMediaName(mediaId),
        0);
}

void StopSound(std::uint16_t mediaId) {
    const std::int16_t index = FindSoundChannel(mediaId);
    if (index >= 0) soundch::StopSoundChannelAt(index);
}

void StopSoundLooping(std::uint16_t mediaId) {
    const std::int16_t index = FindSoundChannel(mediaId);
    if (index >= 0) SoundChannelTable.At(index).looping = 0;
}

void StopAllSounds() {
    while (SoundChannelTable.Count() > 0) {
        // The search starts again from 0 after each stop, because the removal has shifted the
        // records.
        std::int16_t index = 0;
        while (index < SoundChannelTable.Count() && !SoundChannelTable.At(index).inUse) ++index;
        if (index >= SoundChannelTable.Count()) break;
        soundch::StopSoundChannelAt(index);
    }
    SoundChannelTable.FreeStorage();
}

void SetSoundVolume(std::uint16_t mediaId, std::int16_t volume, std::int16_t balance, std::uint8_t fade) {
    const std::int16_t index = FindSoundChannel(mediaId);
    if (index < 0) return;
    SoundChannel& channel = SoundChannelTable.At(index);
    if (!fade) {
        soundch::SetVolumeAtOnce(channel, volume, balance);
        return;
    }
    // Only the direction and targets are set here; StepFade does the moving from the current
    // values, so a new fade takes over smoothly from one under way. A value already at its target
    // gets step -1, which StepFade does not apply.
    channel.volumeStep = channel.volume < volume ? 1 : -1;
    channel.balanceStep = channel.balance < balance ? 1 : -1;
    channel.targetVolume = volume;
    channel.targetBalance = balance;
    channel.fading = 1;
}

void SetAllSoundVolumes(std::int16_t volume, std::int16_t balance) {
    for (std::int16_t i = 0; i < SoundChannelTable.Count(); ++i) {
        SoundChannel& channel = SoundChannelTable.At(i);
        if (channel.inUse) soundch::SetVolumeAtOnce(channel, volume, balance);
    }
}

// Volume 250 with step 10 gives 255, and volume -20 with step 30 gives 30, since the count starts
// from 0. Balance is replaced, not stepped, and a running fade ends.
void IncreaseSoundVolume(std::uint16_t mediaId, std::int16_t step, std::int16_t balance) {
    const std::int16_t index = FindSoundChannel(mediaId);
    if (index < 0) return;
    SoundChannel& channel = SoundChannelTable.At(index);
    const std::int32_t from = std::max<std::int32_t>(channel.volume, 0);
    soundch::SetVolumeAtOnce(channel, soundch::Saturated(std::min<std::int32_t>(from + step, 255)), balance);
}

// Volume 5 with step 10 gives 0. As with an increase, balance is set outright and a running fade
// ends.
void DecreaseSoundVolume(std::uint16_t mediaId, std::int16_t step, std::int16_t balance) {
    const std::int16_t index = FindSoundChannel(mediaId);
    if (index < 0) return;
    SoundChannel& channel = SoundChannelTable.At(index);
    const std::int32_t from = std::max<std::int32_t>(channel.volume, 0);
    soundch::SetVolumeAtOnce(channel, soundch::Saturated(std::max<std::int32_t>(from - step, 0)), balance);
}

void GetSoundState(std::uint16_t mediaId, std::int16_t& volume, std::int16_t& balance, std::int16_t& time) {
    const std::int16_t index = FindSoundChannel(mediaId);
    if (index < 0) {
        volume = balance = time = -1;
        return;
    }
    const SoundChannel& channel = SoundChannelTable.At(index);
    volume = channel.volume;
    balance = channel.balance;
    // Whole counts only: a movie at 330 units reports 5.
    time = channel.movie ? soundch::Saturated(tbx::GetMovieTime(channel.movie, nullptr) / kSoundTimeCountUnits)
                         : std::int16_t{-1};
}

void SetSoundTime(std::uint16_t mediaId, std::int16_t timeCount) {
    const std::int16_t index = FindSoundChannel(mediaId);
    if (index < 0) return;
    SoundChannel& channel = SoundChannelTable.At(index);
    if (!channel.movie) return;
    // Count 5 moves the movie to 300 units and makes 5 the next count reported, so the counts
    // skipped over are not posted.
    tbx::SetMovieTimeValue(channel.movie, static_cast<tbx::TimeValue>(timeCount) * kSoundTimeCountUnits);
    // The movie cannot go before its start: neither do the counts.
    channel.nextCount = std::max<std::int32_t>(timeCount, 0);
}

void SoundIdle() {
    // The count is read again each time: a sound stopped at its end leaves
    // the table and the next one moves into its index.
    for (std::int16_t i = 0; i < SoundChannelTable.Count(); ++i) {
        SoundChannel& channel = SoundChannelTable.At(i);
        if (!channel.inUse) continue;
        if (channel.fading) soundch::StepFade(channel);
        if (channel.movie) tbx::MoviesTask(channel.movie, 0);

        const std::int32_t now = TickCount();
        // The unsigned difference stays right when the tick count wraps. Once one channel posts,
        // the gate is shut for those after it in the same pass; they lose nothing, as
        // ReportTimeCounts later posts each count passed in between.
        const bool gateOpen =
            static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(LastTimeMessageTick) >=
            static_cast<std::uint32_t>(kTimeMessageTicks);
        if (gateOpen && channel.timeMessages && channel.movie && !tbx::IsMovieDone(channel.movie)) {
            if (soundch::ReportTimeCounts(channel)) LastTimeMessageTick = now;
        }

        if (!channel.movie || !tbx::IsMovieDone(channel.movie)) continue;
        // Looping is tested before stopAtEnd, so a sound with both set goes on until
        // StopSoundLooping clears the flag, and stops at its next end. The rewind leaves nextCount
        // alone; ReportTimeCounts notices the earlier time and begins again from 0.
        if (channel.looping) {
            tbx::GoToBeginningOfMovie(channel.movie);
        } else if (channel.stopAtEnd) {
            soundch::StopSoundChannelAt(i);
            --i;
        } else {
            // Kept, stopped at its end, until it is started or stopped again.
            tbx::StopMovie(channel.movie);
        }
    }
}

// A preloaded sound still waiting at its start has rate 0 and does not count as busy.
bool SoundChannelsBusy() {
    for (std::int16_t i = 0; i < SoundChannelTable.Count(); ++i) {
        const SoundChannel& channel = SoundChannelTable.At(i);
        if (channel.inUse && (channel.fading || tbx::GetMovieRate(channel.movie) != 0)) return true;
    }
    return false;
}

// The movies go before the storage, since the records hold the only pointers to them kept here.
void InitSoundChannels() {
    for (std::int16_t i = 0; i < SoundChannelTable.Count(); ++i)
        soundch::DisposeChannelMovie(SoundChannelTable.At(i));
    SoundChannelTable.FreeStorage();
}

// Names are looked up as each sound stops, so the media list of the run must still be in place
// when this is called.
void TerminateSoundChannels() { StopAllSounds(); }

void ResetSoundChannels() {
    // Disposal alone: it checks that the movie still lives, should a test
    // have disposed of every movie first.
    for (std::int16_t i = 0; i < SoundChannelTable.Count(); ++i) tbx::DisposeMovie(SoundChannelTable.At(i).movie);
    SoundChannelTable.FreeStorage();
    LastTimeMessageTick = 0;
}

}  // namespace lv6
