#pragma once
// Screens and sequences: two fixed tables allocated once per scenario
// (2001 screens, 501 sequences). Every screen belongs to a sequence;
// screens made while a scenario plays are removed when it stops.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/model/fixed_table.h"
#include "player/model/memory_stream.h"
#include "player/model/record_image.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr std::size_t kScreenRecordSize = 60;
inline constexpr std::size_t kScreenRecordSizeBefore6000 = 58;
inline constexpr std::size_t kSequenceRecordSize = 54;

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
// What `count` calls of ReadScreenRecordFromStream do, stopping at the first
// that fails (1).
std::uint8_t ReadScreenRecordsFromStream(MemoryStream& stream, std::int32_t count);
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
