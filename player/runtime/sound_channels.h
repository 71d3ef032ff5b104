#pragma once
// Sound media played as movies without picture, one channel per playing
// sound, addressed by media id: starting, restarting, stopping, volume and
// balance at once or as a fade, time messages, and what a sound does at
// its end. The sound service runs from the periodic tasks.

#include <cstdint>

#include "player/model/record_list.h"
#include "player/toolbox/movie.h"

namespace lv6 {

struct SoundChannel {
    std::uint8_t inUse = 0;
    std::uint16_t mediaId = 65535;
    std::int16_t volume = 0;  // 256 is full
    std::int16_t balance = 0;
    std::int16_t targetVolume = 0;
    std::int16_t targetBalance = 0;
    std::int16_t volumeStep = 0;
    std::int16_t balanceStep = 0;
    std::uint8_t fading = 0;
    std::uint8_t looping = 0;
    std::uint8_t timeMessages = 0;
    // Null when the file opened but no movie could be made of it.
    tbx::Movie movie = nullptr;
    std::uint16_t stopAtEnd = 0;
    // The next time count (60 movie units) to report.
    std::int32_t nextCount = 0;
};

inline constexpr std::int16_t kSoundChannelGrowth = 10;
// Time messages of all channels are posted at most once in this many ticks.
inline constexpr std::int32_t kTimeMessageTicks = 6;
inline constexpr std::int32_t kSoundTimeCountUnits = 60;

extern RecordList<SoundChannel> SoundChannelTable;
extern std::int32_t LastTimeMessageTick;

// The first channel in use playing the media, -1 when none (65535 matches
// nothing).
std::int16_t FindSoundChannel(std::uint16_t mediaId);

// Without preload a channel already playing the media restarts from the
// beginning and nothing is posted; preload always opens a channel of its
// own, left stopped at the start. The open's result goes to LastGraphicsErr.
void StartSound(std::uint16_t mediaId, std::uint8_t looping, std::uint8_t timeMessages, std::uint8_t stopAtEnd,
                std::uint8_t preload);
void StopSound(std::uint16_t mediaId);
void StopSoundLooping(std::uint16_t mediaId);
void StopAllSounds();
void SetSoundVolume(std::uint16_t mediaId, std::int16_t volume, std::int16_t balance, std::uint8_t fade);
void SetAllSoundVolumes(std::int16_t volume, std::int16_t balance);
// A negative volume counts as 0; the result stays within 0-255 on the side
// it moves toward.
void IncreaseSoundVolume(std::uint16_t mediaId, std::int16_t step, std::int16_t balance);
void DecreaseSoundVolume(std::uint16_t mediaId, std::int16_t step, std::int16_t balance);
// All three -1 (65535) when no channel plays the media; time is the elapsed
// time count, -1 for a channel without movie.
void GetSoundState(std::uint16_t mediaId, std::int16_t& volume, std::int16_t& balance, std::int16_t& time);
void SetSoundTime(std::uint16_t mediaId, std::int16_t timeCount);
void SoundIdle();
// A channel plays or fades: the idle turn has work at every tick.
bool SoundChannelsBusy();
// Run start. Sounds still playing (a scenario loaded by a script starts a
// run without a stop) are ended without events: their names belong to the
// scenario that was replaced.
void InitSoundChannels();
// Run stop: every sound stopped with its "Stop " event.
void TerminateSoundChannels();

// Every channel dropped and the shared time-message tick cleared (tests).
void ResetSoundChannels();

}  // namespace lv6
