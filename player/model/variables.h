#pragma once
// Variables: the scenario's named values (numbers or texts) that commands
// and scripts read and write. Seven built-in variables open every list.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/model/memory_stream.h"
#include "player/model/record_image.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr std::size_t kVariableRecordSize = 1072;
// Plain files before version 6000.
inline constexpr std::size_t kOldVariableRecordSize = 176;
inline constexpr int kBuiltInVariableCount = 7;

class VariableRecord : public RecordImage<kVariableRecordSize> {
public:
    LV6_FIELD(double, InitialValue, 0)
    LV6_FIELD(double, CurrentValue, 8)
    LV6_TEXT(Name, 16, 42)
    LV6_FIELD(std::uint16_t, Id, 58)
    LV6_TEXT(TextValue, 60, 1000)
    // 0 real, 1 string.
    LV6_FIELD(std::uint8_t, ValueType, 1060)
    LV6_FIELD(Rect, RectValue, 1062)
    // 0: a temporary variable the script runner removes.
    LV6_FIELD(std::uint8_t, Persistent, 1070)
};

// The names of the built-in variables, ids 0 to 6.
inline constexpr const char* kBuiltInVariableNames[kBuiltInVariableCount] = {
    "MouseH", "MouseV", "ScreenTime", "SceneTime", "DeltaH", "DeltaV", "Random"};

VariableRecord& VariableListAt(std::int16_t index);
VariableRecord& LastVariableRecord();
std::int16_t VariableIndexFromId(std::uint16_t id);
// 65535 when no variable has the name (EqualTextNoCase).
std::uint16_t VariableIdFromName(std::string_view name);
// `name` untouched when no variable has the id.
void GetVariableName(std::uint16_t id, std::string& name);
bool IsVariableIdUsed(std::uint16_t id);
std::uint16_t FindFreeVariableId();
// Appends a real, persistent variable of value 0 with the name filtered;
// null when the list is full.
VariableRecord* AddVariableRecord(std::string name);
// Appends a copy, growing by step; the caller raises the last index.
VariableRecord* AppendVariableRecord(const VariableRecord& record, std::int16_t step = 10);
void CopyVariableRecord(VariableRecord& destination, const VariableRecord& source);
void SetVariableListCapacity(std::int16_t capacity);
void DeleteVariableRecord(std::uint16_t id);
// Later records move down; the caller lowers the last index.
void RemoveVariableRecordAt(std::int16_t index);
void SwapVariableRecord(std::int16_t index);
void SwapVariableRecordBytes(VariableRecord& record);
std::uint8_t WriteVariableRecord(MemoryStream& stream, std::int16_t index);
tbx::OSErr ReadVariableRecord(std::int16_t refNum);
std::uint8_t ReadVariableRecordFromStream(MemoryStream& stream);
// What `count` calls of ReadVariableRecordFromStream do, stopping at the
// first that fails (1).
std::uint8_t ReadVariableRecordsFromStream(MemoryStream& stream, std::int32_t count);
// The built-in variables only.
void InitVariableList();
void FreeVariableListStorage();
void DisposeVariableList();

}  // namespace lv6
