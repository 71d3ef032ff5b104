/*
 * Gives time to the movies of playing sound slots and clears a slot's flag once its movie is done,
 * so it needs regular calls.
 */
#include "player/model/interface_sounds.h"

#include "player/model/player_settings.h"

namespace lv6 {

std::array<InterfaceSoundSlot, kInterfaceSoundSlotCount> InterfaceSoundSlots;

void ServiceInterfaceSounds() {
    if (!PlayerSettings.Get(settings::InterfaceSounds)) return;
    for (InterfaceSoundSlot& slot : InterfaceSoundSlots) {
        if (!slot.movie || !slot.playing) continue;
        slot.movie->Task();
        if (slot.movie->IsDone()) slot.playing = 0;
    }
}

}  // namespace lv6
