#pragma once
// Strings: the texts that text objects show, each naming the style it is
// drawn in. A string lives as long as the object that names it.

#include <cstdint>

#include "player/model/memory_stream.h"
#include "player/model/record_image.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr std::size_t kStringRecordSize = 1004;
// Plain files before version 6000.
inline constexpr std::size_t kOldStringRecordSize = 260;

class StringRecord : public RecordImage<kStringRecordSize> {
public:
    LV6_FIELD(std::uint16_t, Id, 0)
    LV6_TEXT(Text, 2, 1000)
    LV6_FIELD(std::uint16_t, StyleId, 1002)
};

StringRecord& StringListAt(std::int16_t index);
StringRecord& LastStringRecord();
// -1 for 65535 and when absent.
std::int16_t StringIndexFromId(std::uint16_t id);
bool IsStringIdUsed(std::uint16_t id);
std::uint16_t FindFreeStringId();
// An empty string of style 0 with a new id; null when the list is full.
StringRecord* AddStringRecord();
StringRecord* AppendStringRecord(const StringRecord& record, std::int16_t step = 10);
void SetStringListCapacity(std::int16_t capacity);
void DeleteStringRecord(std::uint16_t id);
void RemoveStringRecordAt(std::int16_t index);
// A copy under a new id; -1 when the id names no string.
std::int32_t DuplicateStringRecord(std::uint16_t id);
void SwapStringRecord(std::int16_t index);
void SwapStringRecordBytes(StringRecord& record);
std::uint8_t WriteStringRecord(MemoryStream& stream, std::int16_t index);
tbx::OSErr ReadStringRecord(std::int16_t refNum);
std::uint8_t ReadStringRecordFromStream(MemoryStream& stream);
// What `count` calls of ReadStringRecordFromStream do, stopping at the first
// that fails (1).
std::uint8_t ReadStringRecordsFromStream(MemoryStream& stream, std::int32_t count);
void InitStringList();
void FreeStringListStorage();
void DisposeStringList();

}  // namespace lv6
