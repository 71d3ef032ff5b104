/*
 * Manages growable lists of 16-bit ids. The first count entries of the storage are in use and the
 * rest, up to capacity, are spare room. Appending grows the storage through SetIdListCapacity when
 * it is full, removing only lowers count, and CompactIdList gives the spare room back.
 */
#include "player/model/record_list.h"

namespace lv6 {

void InitIdList(IdList& list) { list = IdList{}; }

void FreeIdListStorage(IdList& list) {
    std::vector<std::uint16_t>().swap(list.ids);
    list.capacity = 0;
    list.count = 0;
}

void ResetIdList(IdList& list) { FreeIdListStorage(list); }

void AllocIdList(IdList& list, std::int16_t n) {
    FreeIdListStorage(list);
    if (n < 1) return;
    list.ids.assign(static_cast<std::size_t>(n), 0);
    list.capacity = n;
}

void SetIdListCapacity(IdList& list, std::int16_t n) {
    if (n < 0) n = 0;
    list.ids.resize(static_cast<std::size_t>(n));
    list.ids.shrink_to_fit();
    list.capacity = n;
    // Shrinking cuts ids off the end, so count has to follow or later reads would run past the
    // storage.
    if (list.count > n) list.count = n;
}

void CompactIdList(IdList& list) { SetIdListCapacity(list, list.count); }

std::uint16_t AppendIdListEntry(IdList& list, std::uint16_t id, std::int16_t step) {
    if (list.count >= kMaxListCount) return id;
    if (list.capacity < list.count + 1) {
        // A step below 1 counts as 1, so there is always room for the new id. A full list of 4
        // with step 8 grows to 12, held to kMaxListCount.
        const std::int32_t grown = std::min<std::int32_t>(list.capacity + std::max<std::int16_t>(step, 1), kMaxListCount);
        SetIdListCapacity(list, static_cast<std::int16_t>(grown));
    }
    list.ids[static_cast<std::size_t>(list.count++)] = id;
    return id;
}

void RemoveIdListEntryAt(IdList& list, std::int32_t i) {
    if (i < 0 || i >= list.count) return;
    // Later ids move down one place and keep their order: removing entry 1 of 5, 7, 9 leaves 5, 9.
    std::move(list.ids.begin() + i + 1, list.ids.begin() + list.count, list.ids.begin() + i);
    --list.count;
}

std::uint16_t IdListAt(const IdList& list, std::int32_t i) {
    if (list.count == 0) return 65535;
    return list.ids[static_cast<std::size_t>(std::clamp<std::int32_t>(i, 0, list.count - 1))];
}

// For an empty list this passes -1, which is harmless because IdListAt answers 65535 before it
// looks at the index.
std::uint16_t LastIdListEntry(const IdList& list) { return IdListAt(list, list.count - 1); }
std::int16_t IdListCount(const IdList& list) { return list.count; }
std::int16_t IdListCapacity(const IdList& list) { return list.capacity; }

bool IdListHolds(const IdList& list, std::uint16_t id) {
    return std::find(list.ids.begin(), list.ids.begin() + list.count, id) != list.ids.begin() + list.count;
}

void CopyIdList(IdList& destination, const IdList& source) { destination = source; }

}  // namespace lv6
