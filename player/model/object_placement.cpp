/*
 * Decides whether an object or a command belongs to a screen, and builds the selection tests on
 * that. Object questions go through PlacedOnScreen, with or without the layer test; commands are
 * traced through their scope to a screen, a sequence or an object. Nothing is cached, so each
 * answer follows the current records.
 */
#include "player/model/object_placement.h"

#include <algorithm>

#include "player/model/command_records.h"
#include "player/model/layers.h"
#include "player/model/object_records.h"
#include "player/model/record_image.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"

namespace lv6 {

namespace {

// Groups held in groups, followed no deeper than this.
constexpr int kLastCommandNesting = 16;

const ObjectRecord& ObjectAt(std::int32_t index) { return ObjectListAt(static_cast<std::int16_t>(index)); }

bool PlacedOnScreen(std::int16_t index, std::uint16_t screenId, bool layerTest) {
    if (index < 0 || index > LastWalkedObjectIndex() || screenId == kNoId) return false;
    const std::int16_t screenIndex = ScreenIndexFromId(screenId);
    if (screenIndex < 0) return false;
    const std::uint16_t sequenceId = ScreenListAt(screenIndex).SequenceId();
    // Refuses even a global object when the screen's sequence does not exist.
    if (SequenceIndexFromId(sequenceId) < 0) return false;
    const ObjectRecord& r = ObjectAt(index);
    bool on;
    if (r.Global() == 1) {
        on = true;
    } else if (r.OwnerIsSequence() != 0) {
        on = r.OwnerId() == sequenceId;
    } else {
        on = r.OwnerId() == screenId;
    }
    return on && (!layerTest || IsLayerVisible(r.Layer()));
}

}  // namespace

bool IsObjectOnScreen(std::int16_t index, std::uint16_t screenId) { return PlacedOnScreen(index, screenId, true); }

bool ObjectBelongsToScreen(std::int16_t index, std::uint16_t screenId) { return PlacedOnScreen(index, screenId, false); }

bool CommandBelongsToScreen(std::int16_t commandIndex, std::uint16_t screenId) {
    const std::int16_t screenIndex = ScreenIndexFromId(screenId);
    if (screenIndex < 0) return false;
    std::int16_t index = commandIndex;
    // A member acts where its group does (a group may sit in another).
    for (int depth = 0; depth <= kLastCommandNesting; ++depth) {
        // Repeated for each step, because the index may have just come from GroupCommandIndex.
        if (index < 0 || index > TheScenario.LastCommandIndex || index >= CommandListCount()) return false;
        const CommandRecord& command = CommandListAt(index);
        switch (command.Scope()) {
            case kScopeScreen: return command.OwnerId() == screenId;
            case kScopeSequence: return command.OwnerId() == ScreenListAt(screenIndex).SequenceId();
            // Uses the test without layers, so hiding an object's layer does not change where its
            // commands belong.
            case kScopeObject: return ObjectBelongsToScreen(ObjectIndexFromId(command.OwnerId()), screenId);
            // This break leaves only the switch; the loop then examines the group in the member's
            // place.
            case kScopeGroupMember: index = GroupCommandIndex(index); break;
            default: return false;
        }
    }
    // Reached after 17 commands (depth 0 to 16) that were all group members, so groups that
    // contain each other end as false instead of looping.
    return false;
}

bool HasMultipleSelection() {
    int selected = 0;
    for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i) {
        // A selected object on a hidden layer does not count, as IsObjectOnScreen includes the
        // layer test. The walk stops at the second match.
        if (ObjectAt(i).Selected() && IsObjectOnScreen(static_cast<std::int16_t>(i), TheScenario.CurrentScreenId))
            if (++selected >= 2) return true;
    }
    return false;
}

bool HasSelectedObjectWithRef() {
    for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i) {
        const ObjectRecord& r = ObjectAt(i);
        if (r.Selected() && r.Reference() < kNoId && IsObjectOnScreen(static_cast<std::int16_t>(i), TheScenario.CurrentScreenId))
            return true;
    }
    return false;
}

bool HasSelectedObjectOnScreen(std::uint16_t screenId) { return FirstSelectedObjectOnScreen(screenId) >= 0; }

std::int16_t FirstSelectedObjectOnScreen(std::uint16_t screenId) {
    // PlacedOnScreen would refuse this id for each object anyway; testing it here saves the walk.
    if (screenId == kNoId) return -1;
    for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i)
        if (ObjectAt(i).Selected() && IsObjectOnScreen(static_cast<std::int16_t>(i), screenId))
            return static_cast<std::int16_t>(i);
    return -1;
}

}  // namespace lv6
