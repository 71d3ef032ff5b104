/*
 * Holds the run-time records of the screen's objects in growable lists and works out which look a
 * button has. The free functions wrap RecordList, adding the growth step, index checks and the
 * release of a record's watch list. Inserting, appending and erasing here leave LastInstanceIndex
 * alone, so a caller that changes TheInstanceList has to keep it in step. Walks take the smaller
 * of that index and the real count, and UpdateButtonState writes the check flag to both the
 * instance and its stored object.
 */
#include "player/runtime/object_instance.h"

#include <algorithm>

#include "player/model/input_state.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/event_queue.h"

namespace lv6 {

InstanceList TheInstanceList;
std::int16_t LastInstanceIndex = -1;
InstanceList KeptInstanceList;

namespace {

constexpr std::int16_t kInstanceGrowth = 10;
constexpr std::int16_t kFlashWatchGrowth = 10;
constexpr std::uint16_t kCheckedEvent = 17;
constexpr std::uint16_t kUncheckedEvent = 18;

// Swapping with an empty temporary gives the memory back, which clear() need not do. Capacity goes
// to 0 with it, so a later AddFlashWatch grows afresh from 0 to 10.
void FreeFlashWatches(FlashWatchList& list) {
    std::vector<FlashWatchEntry>().swap(list.entries);
    list.capacity = 0;
    list.count = 0;
}

}  // namespace

void AddFlashWatch(FlashWatchList& list, const FlashWatchEntry& entry) {
    if (list.count >= list.capacity) {
        // A full list of 10 grows to 20. At kMaxListCount the result is no larger than the count,
        // and the new entry is dropped without a sign to the caller.
        const std::int32_t grown = std::min<std::int32_t>(list.capacity + kFlashWatchGrowth, kMaxListCount);
        if (grown <= list.count) return;
        list.entries.resize(static_cast<std::size_t>(grown));
        list.capacity = static_cast<std::int16_t>(grown);
    }
    FlashWatchEntry& kept = list.entries[static_cast<std::size_t>(list.count++)];
    kept = entry;
    kept.path.resize(std::min(kept.path.size(), kFlashPathCut));
    kept.lastValue.resize(std::min(kept.lastValue.size(), kFlashValueCut));
    kept.variableName.resize(std::min(kept.variableName.size(), kFlashVariableNameCut));
    kept.eventName.resize(std::min(kept.eventName.size(), kFlashEventNameCut));
}

void SetMotionMessage(ObjectInstance& instance, std::string_view message) {
    // The text is copied before the assignment, so the view may point into the instance's own old
    // message.
    instance.motionMessage = std::string(message.substr(0, kMotionMessageCut));
}

ObjectInstance& ObjectInstanceAt(InstanceList& list, std::int32_t index) { return list.At(index); }

ObjectInstance& ObjectInstanceAt(std::int32_t index) { return TheInstanceList.At(index); }

ObjectInstance& LastObjectInstance(InstanceList& list) { return list.Last(); }

void InsertObjectInstance(InstanceList& list, std::int32_t index, const ObjectInstance& instance) {
    // The count itself is a valid place, meaning the end: with 5 records, index 9 inserts at 5 and
    // index -2 at 0.
    list.InsertAt(std::clamp<std::int32_t>(index, 0, list.Count()), instance, kInstanceGrowth);
}

void AppendObjectInstance(InstanceList& list, const ObjectInstance& instance, std::int16_t step) {
    list.Append(instance, step);
}

void EraseObjectInstance(InstanceList& list, std::int32_t index) {
    // A bad index is ignored here, not clamped as in lookups, since clamping would erase some
    // other record.
    if (index < 0 || index >= list.Count()) return;
    DestroyObjectInstance(list.Items()[index]);
    list.RemoveAt(index);
}

void GrowInstanceList(InstanceList& list, std::int16_t newCapacity) {
    // Never below the count: growing moves instances, it never drops one.
    list.SetCapacity(std::max(newCapacity, list.Count()));
}

void AssignObjectInstance(ObjectInstance& destination, const ObjectInstance& source) {
    if (&destination != &source) destination = source;
}

void DestroyObjectInstance(ObjectInstance& instance) { FreeFlashWatches(instance.flashWatches); }

void DestroyInstanceList(InstanceList& list) {
    for (std::int32_t i = 0; i < list.Count(); ++i) DestroyObjectInstance(list.Items()[i]);
    list.FreeStorage();
}

std::int16_t LastWalkedInstanceIndex() {
    // With LastInstanceIndex 7 and 5 records the answer is 4; an empty list gives -1, so walks do
    // nothing.
    return static_cast<std::int16_t>(std::min<std::int32_t>(LastInstanceIndex, TheInstanceList.Count() - 1));
}

std::int16_t InstanceIndexOfObject(std::int16_t objectIndex) {
    const std::int32_t last = LastWalkedInstanceIndex();
    for (std::int32_t i = 0; i <= last; ++i)
        if (TheInstanceList.Items()[i].objectIndex == objectIndex) return static_cast<std::int16_t>(i);
    return -1;
}

std::int16_t UpdateButtonState(std::int16_t instanceIndex, bool toggle) {
    if (TheInstanceList.Empty()) return -1;
    ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    // Before posting: the poster updates the look of the button it posts
    // for, and the answer is the look this call started from.
    const std::int16_t previous = instance.visualState;
    // The look is settled in layers: checked or normal, then pressed, then hovered, and inactive
    // last, which overrides the rest.
    std::int16_t state = instance.checked ? 4 : 1;
    const bool hovered = instance.objectIndex == ThePlayerState.hoveredObject;
    if (hovered && IsMouseButtonDown()) {
        state = 2;
        const bool checkButton = instance.mediaIndex >= 0 && MediaListAt(instance.mediaIndex).CheckMode() != 0;
        if (toggle && checkButton) {
            ObjectRecord& object = ObjectListAt(instance.objectIndex);
            if (!instance.checked) {
                // The flag flips before the event is posted, because the poster may work out this
                // button's look from it.
                instance.checked = 1;
                PostEvent(0, kCheckedEvent, instance.objectIndex, "", 0, 0, 0, 0, nullptr);
                object.SetChecked(1);
                state = 4;
            } else {
                instance.checked = 0;
                PostEvent(0, kUncheckedEvent, instance.objectIndex, "", 0, 0, 0, 0, nullptr);
                object.SetChecked(0);
                state = 2;
            }
        }
    }
    // Hovering turns 4 into 5 and 1 into 3. A press that has just checked the button therefore
    // ends at 5, while one that unchecks it stays at 2.
    if (hovered && state != 2) state = state == 4 ? 5 : 3;
    if (!instance.active) state = 6;
    instance.visualState = state;
    return previous;
}

void ResetInstanceLists() {
    DestroyInstanceList(TheInstanceList);
    DestroyInstanceList(KeptInstanceList);
    LastInstanceIndex = -1;
}

}  // namespace lv6
