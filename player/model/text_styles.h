#pragma once
// Text styles: the named styles that strings are drawn in. Styles are
// appended and never removed one by one; a run's own styles are cut off
// when it stops.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/model/memory_stream.h"
#include "player/model/record_image.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr std::size_t kStyleRecordSize = 92;

class StyleRecord : public RecordImage<kStyleRecordSize> {
public:
    LV6_TEXT(Name, 0, 42)
    LV6_TEXT(FontName, 42, 32)
    LV6_FIELD(std::uint16_t, Id, 74)
    LV6_FIELD(std::uint16_t, Size, 76)
    // 0 left, 1 centred, -1 right.
    LV6_FIELD(std::int16_t, Alignment, 78)
    LV6_FIELD(RGBColor, Color, 80)
    // The text takes the object's fore colour.
    LV6_FIELD(std::uint8_t, ObjectColor, 86)
    LV6_FIELD(std::uint8_t, AntiAliased, 87)
    LV6_FIELD(std::uint8_t, Bold, 88)
    LV6_FIELD(std::uint8_t, Italic, 89)
    LV6_FIELD(std::uint8_t, Underline, 90)
};

// The record at index; past the end, the last one.
StyleRecord& StyleListAt(std::int16_t index);
// Appends a style with a new id and the defaults; cleans `name` in place
// (name characters only) and stores at most 41 characters of it. Null when
// the list is full.
StyleRecord* NewStyle(std::string& name);
std::uint16_t NewStyleId();
bool StyleIdInUse(std::uint16_t id);
void CleanStyleName(std::string& name);
// -1 when none.
std::int16_t StyleIndexFromId(std::uint16_t id);
// 65535 when none.
std::uint16_t StyleIdFromName(std::string_view name);
StyleRecord* AppendStyleRecord(const StyleRecord& record, std::int16_t step = 10);
void SetStyleListCapacity(std::int16_t capacity);
// Empties the list; with addDefault, one style named by entry 5 of list 999.
void InitStyleList(bool addDefault);
void DisposeStyleList();
void ClearStyleList();
void SwapStyleMacToAnsi(StyleRecord& record);
std::uint8_t WriteStyleToStream(MemoryStream& stream, std::int16_t index);
tbx::OSErr ReadStyleFromFile(std::int16_t refNum);
std::uint8_t ReadStyleFromStream(MemoryStream& stream);
// What `count` calls of ReadStyleFromStream do, stopping at the first that
// fails (1).
std::uint8_t ReadStylesFromStream(MemoryStream& stream, std::int32_t count);

}  // namespace lv6
