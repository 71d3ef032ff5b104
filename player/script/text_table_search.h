#pragma once
// The search of a text table's lines for a field that matches a pattern,
// over a text held whole (text_tables.h) or over the runs of whole lines of
// a table read in pieces (text_table_stream.h). A text pattern is looked
// for with a scan of the bytes, lines being cut only where it may stand.

#include <cstdint>
#include <string_view>

#include "player/script/text_table_lines.h"

namespace lv6 {

// ">n", "<n", "=n" and "low<>high" compare the field's number (its longest
// decimal prefix, 0 without one); any other pattern equals the field with
// case and accents folded, or stands in it exactly.
bool TextTableFieldMatches(std::string_view pattern, std::string_view field);

// The first line from the walk's place (numbered `line`) to line `last`
// whose field n matches, -1; a field past its line's read part matches
// nothing. `textLast` becomes the index of the text's last line when the
// search went through it without a match.
std::int32_t FirstMatchingTextTableLineFrom(std::string_view text, const TextTableLineWalk& walk, std::int32_t line,
                                            std::int32_t last, std::int32_t field, std::string_view pattern,
                                            std::int64_t& textLast);
// The same over a run of whole lines (a table read in pieces), the first
// numbered `first` (at most `from`), from line `from`. `linesLast` becomes
// the index of the last of the lines when the search went through them
// all, else -1.
std::int32_t FirstMatchingTextTableLine(std::string_view lines, std::int64_t first, std::int32_t from,
                                        std::int32_t last, std::int32_t field, std::string_view pattern,
                                        std::int64_t& linesLast);

// Tests: searches scan and line ends are counted with vectors of at most
// this many bytes (64, 32, or 16 for the portable scan), as far as the
// processor has them.
void SetTextTableScanWidth(int widest);

}  // namespace lv6
