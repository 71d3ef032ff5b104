#pragma once
// The interface sounds: 31 slots, each a movie and a playing flag, given
// time from the idle services while the interface-sound option is on.

#include <array>
#include <cstdint>

namespace lv6 {

// What a slot's movie must answer (the media layer's movies fit it).
class InterfaceSoundMovie {
public:
    virtual ~InterfaceSoundMovie() = default;
    // Gives the movie time, with no time limit.
    virtual void Task() = 0;
    virtual bool IsDone() const = 0;
};

struct InterfaceSoundSlot {
    std::uint8_t playing = 0;
    InterfaceSoundMovie* movie = nullptr;  // not owned
};

inline constexpr int kInterfaceSoundSlotCount = 31;
extern std::array<InterfaceSoundSlot, kInterfaceSoundSlotCount> InterfaceSoundSlots;

// For each slot that holds a movie and plays: give it time, and mark it
// not playing once it is done. Nothing while the option is off.
void ServiceInterfaceSounds();

}  // namespace lv6
