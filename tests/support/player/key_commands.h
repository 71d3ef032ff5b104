#pragma once
// A screen's command that a key sends to another screen, as the tests and
// benchmarks that leave a screen by a key make it.

#include <cstdint>
#include <string>

#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/runtime/event_queue.h"

namespace lv6test {

// The key's named event ("Key-n") on the screen of `screenId` goes to the
// screen of `targetId`, with no history and no transition; null when the
// command list is full.
inline lv6::CommandRecord* AddKeyGoingToScreen(std::uint16_t screenId, const std::string& keyEvent,
                                               std::uint16_t targetId) {
    lv6::CommandRecord* key = lv6::AddCommandRecord(0, false);
    if (!key) return nullptr;
    key->SetScope(lv6::kScopeScreen);
    key->SetOwnerId(screenId);
    key->SetTrigger(lv6::kEventNamed);
    key->SetEventName(keyEvent);
    // To the screen by its id.
    key->SetParam1(3);
    key->SetParam2(targetId);
    key->SetParam3(0);
    key->SetParam4(-1);
    key->SetParam5(-1);
    key->SetParam6(0);
    key->SetParam7(0);
    return key;
}

}  // namespace lv6test
