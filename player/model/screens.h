#pragma once
// Screens and sequences: two fixed tables allocated once per scenario
// (2001 screens, 501 sequences). Every screen belongs to a sequence;
// screens made while a scenario plays are removed when it stops.

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/memory_stream.h"
#include "player/model/record_image.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr std::size_t kScreenRecordSize = 60;
inline constexpr std::size_t kScreenRecordSizeBefore6000 = 58;
inline constexpr std::size_t kSequenceRecordSize = 54;
inline constexpr std::int16_t kScreenTableSize = 2001;
inline constexpr std::int16_t kSequenceTableSize = 501;

class ScreenRecord : public RecordImage<kScreenRecordSize> {
public:
    LV6_TEXT(Name, 0, 22)
    LV6_FIELD(std::uint16_t, Id, 22)
    LV6_FIELD(std::uint16_t, SequenceId, 24)
    LV6_FIELD(Rect, Bounds, 26)
    LV6_FIELD(std::uint8_t, OutlineFlag1, 34)
    LV6_FIELD(std::uint16_t, Word38, 38)
    LV6_FIELD(std::uint16_t, Word40, 40)
    LV6_FIELD(RGBColor, Background, 42)
    LV6_FIELD(std::uint8_t, OutlineFlag2, 56)
    LV6_FIELD(std::uint8_t, OutlineFlag3, 57)
    LV6_FIELD(std::uint8_t, MadeWhilePlaying, 58)
};

class SequenceRecord : public RecordImage<kSequenceRecordSize> {
public:
    LV6_TEXT(Name, 0, 42)
    LV6_FIELD(std::uint16_t, Id, 42)
    LV6_FIELD(std::uint8_t, OutlineFlag1, 52)
    LV6_FIELD(std::uint8_t, OutlineFlag2, 53)
};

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

using ScreenTable = FixedTable<ScreenRecord, kScreenTableSize>;
using SequenceTable = FixedTable<SequenceRecord, kSequenceTableSize>;

// Filters the name to name characters; true when it was clean already.
bool IsCleanName(std::string& name);

// --- Screens ------------------------------------------------------------------

ScreenRecord& ScreenListAt(std::int16_t index);
// -1 for 65535 and for ids that name no screen.
std::int16_t ScreenIndexFromId(std::uint16_t id);
std::uint16_t ScreenIdFromName(std::string_view name);
bool IsScreenIdUsed(std::uint16_t id);
std::uint16_t FindFreeScreenId();
bool IsScreenNameUsed(std::int16_t index, std::string_view name);
// Like the object's, but the numbered candidates keep the characters the
// filter took out; the result fits the 21-character field.
void MakeUniqueScreenName(std::int16_t index, std::string& name);
// Adds a screen in the current sequence; null when the table is full or
// absent.
ScreenRecord* AddScreenRecord(Rect rect, bool refreshThumbnail);
// A copy of the screen in the given sequence, with copies of its screen
// commands and of its objects with their texts, commands and paths. The
// new screen's id, 65535 when nothing was made.
std::uint16_t DuplicateScreenRecord(std::uint16_t sourceScreenId, std::uint16_t sequenceId);
// The screen, its objects and its commands.
void DeleteScreenRecord(std::uint16_t id);
// The screen and its commands; its objects stay.
void RemoveRuntimeScreen(std::uint16_t id);
bool IsRuntimeScreen(std::uint16_t id);
// Every screen made while playing.
void DeleteRuntimeScreens();
void CopyScreenRecord(ScreenRecord& destination, const ScreenRecord& source);
void SwapScreenRecord(std::int16_t index);
void SwapScreenRecordBytes(ScreenRecord& record);
std::uint8_t WriteScreenRecord(MemoryStream& stream, std::int16_t index);
// Screens 0 to last in one block.
std::uint8_t WriteScreenTable(MemoryStream& stream);
tbx::OSErr ReadScreenRecord(std::int16_t refNum);
std::uint8_t ReadScreenRecordFromStream(MemoryStream& stream);
std::uint8_t ReadScreenRecordAt(MemoryStream& stream, std::int16_t index);
// The block WriteScreenTable wrote; 1 when last does not fit the table or
// the stream.
std::uint8_t ReadScreenTable(MemoryStream& stream, std::int16_t last);
void InitScreenList();
void DisposeScreenList();

// --- Sequences ----------------------------------------------------------------

SequenceRecord& SequenceListAt(std::int16_t index);
std::int16_t SequenceIndexFromId(std::uint16_t id);
std::uint16_t SequenceIdFromName(std::string_view name);
bool IsSequenceIdUsed(std::uint16_t id);
std::uint16_t FindFreeSequenceId();
// Adds a sequence and makes it current; null when the table is full or
// absent.
SequenceRecord* AddSequenceRecord(std::string name);
void SwapSequenceRecord(std::int16_t index);
void SwapSequenceRecordBytes(SequenceRecord& record);
std::uint8_t WriteSequenceRecord(MemoryStream& stream, std::int16_t index);
tbx::OSErr ReadSequenceRecord(std::int16_t refNum);
std::uint8_t ReadSequenceRecordFromStream(MemoryStream& stream);
std::uint8_t ReadSequenceRecordAt(MemoryStream& stream, std::int16_t index);
void InitSequenceList();
void DisposeSequenceList();

}  // namespace lv6
