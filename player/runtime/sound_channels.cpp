#include "player/runtime/sound_channels.h"

namespace lv6 {

void StartSound(std::uint16_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) {}
void StopSound(std::uint16_t) {}
void StopSoundLooping(std::uint16_t) {}
void StopAllSounds() {}
void SetSoundVolume(std::uint16_t, std::int16_t, std::int16_t, std::uint8_t) {}
void SetAllSoundVolumes(std::int16_t, std::int16_t) {}
void IncreaseSoundVolume(std::uint16_t, std::int16_t, std::int16_t) {}
void DecreaseSoundVolume(std::uint16_t, std::int16_t, std::int16_t) {}
void GetSoundState(std::uint16_t, std::int16_t& volume, std::int16_t& balance, std::int16_t& time) {
    volume = balance = time = -1;
}
void SetSoundTime(std::uint16_t, std::int16_t) {}
void SoundIdle() {}
void InitSoundChannels() {}
void TerminateSoundChannels() {}
void ResetSoundChannels() {}

}  // namespace lv6
