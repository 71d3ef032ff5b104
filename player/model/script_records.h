#pragma once
// Scripts: the texts that script and object-script commands run, one
// record each with the text beside it. A command names its script by id;
// the script lives as long as that command.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/model/memory_stream.h"
#include "player/model/record_image.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr std::size_t kScriptRecordSize = 32;
// Plain files before version 6000.
inline constexpr std::size_t kOldScriptRecordSize = 24;
inline constexpr std::int32_t kMaxScriptTextLength = 32767;

// In files the text follows the record: its length in characters in the
// 32-bit field (the 16-bit field at 8 before version 6005; from 6005 plain
// files store the length of the packed text there).
class ScriptRecord : public RecordImage<kScriptRecordSize> {
public:
    LV6_FIELD(std::uint16_t, Id, 0)
    // The writer's text handle; meaningless here, carried as read.
    LV6_FIELD(std::uint32_t, TextWord, 4)
    LV6_FIELD(std::uint16_t, OldLength, 8)
    LV6_FIELD(std::uint32_t, Length, 24)

    // Length characters; none for a script without text.
    std::optional<std::string> text;
};
static_assert(sizeof(ScriptRecord::bytes) == kScriptRecordSize);

// The record at index; past the end, the last one.
ScriptRecord& ScriptListAt(std::int16_t index);
ScriptRecord& LastScriptRecord();
std::int16_t ScriptListCount();
// -1 when none.
std::int16_t FindScriptIndex(std::uint16_t id);
// A record other than the last has the id.
bool IsScriptIdUsed(std::uint16_t id);
std::uint16_t FindFreeScriptId();
// A script without text and a new id; null when the list is full.
ScriptRecord* AddScriptRecord();
ScriptRecord* AppendScriptRecord(const ScriptRecord& record, std::int16_t step = 10);
void CopyScriptRecord(ScriptRecord& destination, const ScriptRecord& source);
void SetScriptListCapacity(std::int16_t capacity);
void RemoveScriptRecordAt(std::int16_t index);

// A copy of the text; none for a missing script or one without text.
std::optional<std::string> GetScriptText(std::uint16_t id);
// Up to the first zero byte. False (nothing changes) for a missing script
// or a text longer than 32767 characters.
bool SetScriptText(std::uint16_t id, std::string_view text);
// A copy with its text under a new id; -1 when the id names no script.
std::int32_t DuplicateScript(std::uint16_t id);
void DeleteScript(std::uint16_t id);

// From the other byte order: fields reversed, the text from Mac Roman.
void SwapScriptRecord(std::int16_t index);
void SwapScriptRecordBytes(ScriptRecord& record);
// The record and its text (a definitions command's script with its
// definitions applied); 1 when the stream cannot grow.
std::uint8_t WriteScriptRecord(MemoryStream& stream, std::int16_t index);
// From a plain scenario file of the scenario's format version; the File
// Manager result.
tbx::OSErr ReadScriptRecord(std::int16_t refNum);
// 1 when the stream ran short (a text longer than what is left is refused
// before anything is allocated for it) or the list is full.
std::uint8_t ReadScriptRecordFromStream(MemoryStream& stream);
// What `count` calls of ReadScriptRecordFromStream do, stopping at the first
// that fails (1).
std::uint8_t ReadScriptRecordsFromStream(MemoryStream& stream, std::int32_t count);

void InitScriptList();
void DisposeScriptList();
// The storage only.
void ClearScriptList();

}  // namespace lv6
