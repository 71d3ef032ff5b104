#pragma once
// The scenario's three fixed tables: one block each, allocated with the
// scenario and never grown (media 3001 records, screens 2001, sequences
// 501). The records are only named here, so that a header can hold a table
// without its record's layout.

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "player/model/record_image.h"

namespace lv6 {

class MediaRecord;
class ScreenRecord;
class SequenceRecord;

inline constexpr std::int16_t kMediaTableSize = 3001;
inline constexpr std::int16_t kScreenTableSize = 2001;
inline constexpr std::int16_t kSequenceTableSize = 501;

// A table of `Slots` records, absent until allocated. Allocating clears
// every slot and gives each an empty name and id 65535.
template <typename Record, std::int16_t Slots>
class FixedTable {
public:
    bool Allocated() const { return !slots_.empty(); }
    // False when the table cannot be had.
    bool Allocate();
    void Free() { std::vector<Record>().swap(slots_); }
    static constexpr std::int16_t Size() { return Slots; }
    void ClearSlot(std::int32_t i);
    // The slot at i (held to the table); a blank record for an absent table.
    Record& Slot(std::int32_t i);
    const Record& Slot(std::int32_t i) const { return const_cast<FixedTable*>(this)->Slot(i); }
    Record* Items() { return slots_.data(); }

    std::int16_t snapshotMark = 0;
    std::int16_t savedCount = 0;

private:
    std::vector<Record> slots_;
};

template <typename Record, std::int16_t Slots>
bool FixedTable<Record, Slots>::Allocate() {
    try {
        slots_.assign(static_cast<std::size_t>(Slots), Record{});
    } catch (const std::bad_alloc&) {
        Free();
        return false;
    }
    for (std::int32_t i = 0; i < Slots; ++i) ClearSlot(i);
    return true;
}

template <typename Record, std::int16_t Slots>
void FixedTable<Record, Slots>::ClearSlot(std::int32_t i) {
    if (i < 0 || i >= static_cast<std::int32_t>(slots_.size())) return;
    Record& r = slots_[static_cast<std::size_t>(i)];
    r.Clear();
    r.SetName("");
    r.SetId(kNoId);
}

template <typename Record, std::int16_t Slots>
Record& FixedTable<Record, Slots>::Slot(std::int32_t i) {
    if (slots_.empty()) {
        static Record blank;
        blank = Record{};
        return blank;
    }
    return slots_[static_cast<std::size_t>(std::clamp<std::int32_t>(i, 0, Slots - 1))];
}

using MediaTable = FixedTable<MediaRecord, kMediaTableSize>;
using ScreenTable = FixedTable<ScreenRecord, kScreenTableSize>;
using SequenceTable = FixedTable<SequenceRecord, kSequenceTableSize>;

}  // namespace lv6
