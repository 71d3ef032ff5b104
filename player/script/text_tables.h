#pragma once
// Tables kept in text files: lines ended by CR (line feeds dropped), fields
// split by tabs. The file is mapped at each call and let go at its end;
// only the position of the next continued search stays, one for every
// table.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/mapped_file.h"

namespace lv6 {

// The answer for a line that does not exist.
inline constexpr std::string_view kTextTableOutOfRange = "out of range";
// Line indices are 16-bit: lines past this one are read but never
// addressed, whatever the text's size.
inline constexpr std::int32_t kTextTableLastLine = 32767;
// The separators of a line that count; the last field takes the rest of
// the line, tabs included.
inline constexpr std::int32_t kTextTableSeparators = 99;

// The file's bytes, seen in place through `file`. False, nothing mapped,
// when the file cannot be opened or mapped; LastOSError keeps the result.
bool MapTextTableFile(const tbx::FSSpec& spec, tbx::MappedFile& file);

// --- Over a loaded text -------------------------------------------------------

// The index of the last addressed line: the count of CRs, at most
// kTextTableLastLine.
std::int32_t TextTableLastLine(std::string_view text);
// The line without its line feeds; false past the last addressed line.
bool TextTableLine(std::string_view text, std::int32_t index, std::string& out);
// Field n of a line; empty below 0 or past the last counted separator.
void TextTableField(std::int32_t n, std::string_view line, std::string& out);
// ">n", "<n", "=n" and "low<>high" compare the field's number (its longest
// decimal prefix, 0 without one); any other pattern equals the field with
// case and accents folded, or stands in it exactly.
bool TextTableFieldMatches(std::string_view pattern, std::string_view field);
// Field n of that line, or "out of range".
std::string TextTableCell(std::string_view text, std::int32_t line, std::int32_t field);
// The first line from the search position on whose field n matches, -1;
// moves the search position as FindTextTableLine does.
std::int16_t FindTextTableLineIn(std::string_view text, std::int32_t field, std::string_view pattern, bool restart);

// --- Over a media's file ------------------------------------------------------

// The cell of the media's table, "out of range" when the file cannot be read
// or the line does not exist.
void GetTextTableCell(std::int16_t mediaIndex, std::string& out, std::int16_t line, std::int16_t field);
// The line after the search position (restart: from line 0) whose field
// matches, -1. A match puts the position after it, a failed search back at
// 0; a file that cannot be read answers -1 and leaves it.
std::int16_t FindTextTableLine(std::int16_t mediaIndex, std::int16_t field, std::string_view pattern, bool restart);

// Tests: searches scan with vectors of at most this many bytes (32, or 16
// for the portable scan), as far as the processor has them.
void SetTextTableScanWidth(int widest);

// Where the next continued search starts.
std::int32_t TextTableSearchPosition();
// The search position back at 0 (run start and stop).
void ResetTextTables();

}  // namespace lv6
