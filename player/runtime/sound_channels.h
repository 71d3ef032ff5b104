#pragma once
// Sound media played as movies without picture, one channel per playing
// sound, addressed by media id: starting, restarting, stopping, volume and
// balance at once or as a fade, time messages, and what a sound does at
// its end. The sound service runs from the periodic tasks.

#include <cstdint>

namespace lv6 {

void StartSound(std::uint16_t mediaId, std::uint8_t looping, std::uint8_t timeMessages, std::uint8_t stopAtEnd,
                std::uint8_t preload);
void StopSound(std::uint16_t mediaId);
void StopSoundLooping(std::uint16_t mediaId);
void StopAllSounds();
void SetSoundVolume(std::uint16_t mediaId, std::int16_t volume, std::int16_t balance, std::uint8_t fade);
void SetAllSoundVolumes(std::int16_t volume, std::int16_t balance);
void IncreaseSoundVolume(std::uint16_t mediaId, std::int16_t step, std::int16_t balance);
void DecreaseSoundVolume(std::uint16_t mediaId, std::int16_t step, std::int16_t balance);
// All three -1 (65535) when no channel plays the media.
void GetSoundState(std::uint16_t mediaId, std::int16_t& volume, std::int16_t& balance, std::int16_t& time);
void SetSoundTime(std::uint16_t mediaId, std::int16_t timeCount);
void SoundIdle();
void InitSoundChannels();
void TerminateSoundChannels();

// Every channel dropped and the shared time-message tick cleared (tests).
void ResetSoundChannels();

}  // namespace lv6
