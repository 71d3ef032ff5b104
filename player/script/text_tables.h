#pragma once
// Tables kept in text files: lines ended by CR (line feeds dropped), fields
// split by tabs (text_table_lines.h). A table's bytes and line index are
// kept between calls (text_table_cache.h), a table too large for that is
// read in pieces at each call (text_table_stream.h); the position of the
// next continued search is one for every table.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/script/text_table_lines.h"
#include "player/script/text_table_search.h"

namespace lv6 {

// --- Over a loaded text -------------------------------------------------------

// The first line from the search position on whose field n matches, -1;
// moves the search position as FindTextTableLine does.
std::int16_t FindTextTableLineIn(std::string_view text, std::int32_t field, std::string_view pattern, bool restart);
std::int16_t FindTextTableLineIn(const TextTableText& table, std::int32_t field, std::string_view pattern,
                                 bool restart);

// --- Over a media's file ------------------------------------------------------

// The cell of the media's table, "out of range" when the file cannot be read
// or the line does not exist.
void GetTextTableCell(std::int16_t mediaIndex, std::string& out, std::int16_t line, std::int16_t field);
// The line after the search position (restart: from line 0) whose field
// matches, -1. A match puts the position after it, a failed search back at
// 0; a file that cannot be read answers -1 and leaves it.
std::int16_t FindTextTableLine(std::int16_t mediaIndex, std::int16_t field, std::string_view pattern, bool restart);

// Where the next continued search starts.
std::int32_t TextTableSearchPosition();
// The search position back at 0 (run start and stop).
void ResetTextTables();

}  // namespace lv6
