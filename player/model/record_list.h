#pragma once
// The growable lists of the scenario. A list holds its capacity, a snapshot
// mark and a saved count (set when a run starts and read when it stops),
// its count and its records. Lists grow by the step their callers pass (10
// everywhere) and never hold more than 32767 records.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace lv6 {

inline constexpr std::int32_t kMaxListCount = 32767;

template <typename Record>
class RecordList {
public:
    std::int16_t Capacity() const { return capacity_; }
    std::int16_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Copies the record into slot count, growing the storage by `step`
    // records when full. The new slot, or null when the list is full.
    Record* Append(const Record& record, std::int16_t step) {
        if (count_ >= kMaxListCount) return nullptr;
        if (capacity_ < count_ + 1) {
            const std::int32_t grown = std::min<std::int32_t>(capacity_ + std::max<std::int16_t>(step, 1), kMaxListCount);
            SetCapacity(static_cast<std::int16_t>(grown));
        }
        items_[static_cast<std::size_t>(count_)] = record;
        return &items_[static_cast<std::size_t>(count_++)];
    }
    // Copies the record into slot i (0 to count), later records moving up
    // one; grows as Append does. Null when i is out of range or the list is
    // full.
    Record* InsertAt(std::int32_t i, const Record& record, std::int16_t step) {
        if (i < 0 || i > count_ || !Append(record, step)) return nullptr;
        std::rotate(items_.begin() + i, items_.begin() + count_ - 1, items_.begin() + count_);
        return &items_[static_cast<std::size_t>(i)];
    }
    // Later records move down one slot; the freed last slot is cleared.
    void RemoveAt(std::int32_t i) {
        if (i < 0 || i >= count_) return;
        std::move(items_.begin() + i + 1, items_.begin() + count_, items_.begin() + i);
        --count_;
        items_[static_cast<std::size_t>(count_)] = Record{};
    }
    // The record at i; past the end, the last record. An empty list answers
    // a blank record (callers never ask one).
    Record& At(std::int32_t i) {
        if (count_ == 0) return Blank();
        return items_[static_cast<std::size_t>(std::clamp<std::int32_t>(i, 0, count_ - 1))];
    }
    const Record& At(std::int32_t i) const { return const_cast<RecordList*>(this)->At(i); }
    Record& Last() { return At(count_ - 1); }
    const Record& Last() const { return At(count_ - 1); }

    // Room for n records in all, so that appending up to n moves no record;
    // the capacity the list reports still grows by its callers' step.
    void Reserve(std::int32_t n) {
        n = std::min(n, kMaxListCount);
        if (n > static_cast<std::int32_t>(items_.capacity())) items_.reserve(static_cast<std::size_t>(n));
    }

    // Storage of exactly n records, keeping the first ones.
    void SetCapacity(std::int16_t n) {
        if (n < 0) n = 0;
        items_.resize(static_cast<std::size_t>(n));
        capacity_ = n;
        if (count_ > n) count_ = n;
    }
    // n fresh records in use (none for n < 1).
    void Allocate(std::int16_t n) {
        FreeStorage();
        if (n < 1) return;
        items_.assign(static_cast<std::size_t>(n), Record{});
        capacity_ = count_ = n;
    }
    void FreeStorage() {
        std::vector<Record>().swap(items_);
        capacity_ = 0;
        count_ = 0;
    }
    Record* Items() { return items_.data(); }
    const Record* Items() const { return items_.data(); }

    std::int16_t snapshotMark = 0;
    std::int16_t savedCount = 0;

private:
    static Record& Blank() {
        static Record blank;
        blank = Record{};
        return blank;
    }

    std::int16_t capacity_ = 0;
    std::int16_t count_ = 0;
    std::vector<Record> items_;
};

// A growable list of 16-bit ids: an object's child objects, the objects
// made while playing.
struct IdList {
    std::int16_t capacity = 0;
    std::int16_t snapshotMark = 0;
    std::int16_t savedCount = 0;
    std::int16_t count = 0;
    std::vector<std::uint16_t> ids;  // capacity entries, count in use

    friend bool operator==(const IdList& a, const IdList& b) {
        return a.count == b.count && std::equal(a.ids.begin(), a.ids.begin() + a.count, b.ids.begin());
    }
};

void InitIdList(IdList& list);
void FreeIdListStorage(IdList& list);
void ResetIdList(IdList& list);
// Storage of n entries, none in use.
void AllocIdList(IdList& list, std::int16_t n);
// Storage of exactly n entries, keeping the first ones.
void SetIdListCapacity(IdList& list, std::int16_t n);
// Storage of exactly count entries.
void CompactIdList(IdList& list);
// Answers the id; nothing is added to a full list (32767 entries).
std::uint16_t AppendIdListEntry(IdList& list, std::uint16_t id, std::int16_t step);
void RemoveIdListEntryAt(IdList& list, std::int32_t i);
// The entry at i (the last one past the end); 65535 for an empty list.
std::uint16_t IdListAt(const IdList& list, std::int32_t i);
std::uint16_t LastIdListEntry(const IdList& list);
std::int16_t IdListCount(const IdList& list);
std::int16_t IdListCapacity(const IdList& list);
bool IdListHolds(const IdList& list, std::uint16_t id);
// A copy with storage of its own.
void CopyIdList(IdList& destination, const IdList& source);

// The lowest id from 0 up that no record but the last of `count` carries
// (the last is the record being made). `idOf(i)` reads record i's id.
// count - 1 records leave one of the ids 0 to count - 1 free, so only those
// are looked at.
template <typename IdOf>
std::uint16_t LowestFreeId(std::int32_t count, IdOf idOf) {
    if (count <= 1) return 0;
    const std::int32_t looked = std::min<std::int32_t>(count, 65535);
    std::vector<bool> used(static_cast<std::size_t>(looked), false);
    for (std::int32_t i = 0; i + 1 < count; ++i) {
        const std::uint16_t id = idOf(i);
        if (id < looked) used[id] = true;
    }
    std::int32_t id = 0;
    while (id < looked && used[static_cast<std::size_t>(id)]) ++id;
    return static_cast<std::uint16_t>(id);
}

// LowestFreeId for a reader that appends records one after another: from
// one call to the next the records before the new one gain only the one
// read in between, so the answer never goes down and each search goes on
// from where the last one stopped. Valid while nothing else changes the
// list's ids.
class FreeIdSearch {
public:
    template <typename IdOf>
    std::uint16_t Next(std::int32_t count, IdOf idOf) {
        for (; marked_ + 1 < count; ++marked_) used_[idOf(marked_)] = true;
        while (free_ < 65535 && used_[free_]) ++free_;
        return static_cast<std::uint16_t>(free_);
    }

private:
    std::vector<bool> used_ = std::vector<bool>(65536, false);
    std::int32_t marked_ = 0;
    std::uint32_t free_ = 0;
};

}  // namespace lv6
