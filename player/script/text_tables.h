#pragma once
// Tables kept in text files: lines ended by CR (line feeds dropped), fields
// split by tabs. A table's bytes and line index are kept between calls
// (text_table_cache.h); the position of the next continued search is one
// for every table.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv6 {

// The answer for a line that does not exist.
inline constexpr std::string_view kTextTableOutOfRange = "out of range";
// Line indices are 16-bit: lines past this one are read but never
// addressed, whatever the text's size.
inline constexpr std::int32_t kTextTableLastLine = 32767;
// The separators of a line that count; the last field takes the rest of
// the line, tabs included.
inline constexpr std::int32_t kTextTableSeparators = 99;
// The bytes of a line that are read, line feeds included: the rest of a
// longer line belongs to no field, so that a table read in pieces holds
// no more than this of a line.
inline constexpr std::size_t kTextTableLineBytes = std::size_t{1} << 20;

// A table's bytes with where each addressed line starts: a cell of any
// line is found without walking the lines before it.
class TextTableText {
public:
    explicit TextTableText(std::string bytes);

    std::string_view Bytes() const { return bytes_; }
    // The index of the last addressed line (TextTableLastLine).
    std::int32_t LastLine() const { return static_cast<std::int32_t>(starts_.size()) - 1; }
    // The line as stored, line feeds still in; false past the last
    // addressed line.
    bool RawLine(std::int32_t index, std::string_view& raw) const;
    // Where the line starts; false past the last addressed line.
    bool LineStart(std::int32_t index, std::size_t& at) const;
    // The memory it holds.
    std::size_t Footprint() const { return bytes_.size() + starts_.size() * sizeof(std::uint32_t); }

private:
    std::string bytes_;
    std::vector<std::uint32_t> starts_;
};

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
std::string TextTableCell(const TextTableText& table, std::int32_t line, std::int32_t field);
// The first line from the search position on whose field n matches, -1;
// moves the search position as FindTextTableLine does.
std::int16_t FindTextTableLineIn(std::string_view text, std::int32_t field, std::string_view pattern, bool restart);
std::int16_t FindTextTableLineIn(const TextTableText& table, std::int32_t field, std::string_view pattern,
                                 bool restart);

// --- Over a run of whole lines (a table read in pieces) -----------------------

// The CRs of a text.
std::int64_t CountTextTableLineEnds(std::string_view text);
// The first line from `from` to `last` whose field n matches, -1. The lines
// are whole and the first is numbered `first` (at most `from`); the search
// position is left as it is. `linesLast` becomes the index of the last of
// the lines when the search went through them all, else -1.
std::int32_t FirstMatchingTextTableLine(std::string_view lines, std::int64_t first, std::int32_t from,
                                        std::int32_t last, std::int32_t field, std::string_view pattern,
                                        std::int64_t& linesLast);

// --- Over a media's file ------------------------------------------------------

// The cell of the media's table, "out of range" when the file cannot be read
// or the line does not exist.
void GetTextTableCell(std::int16_t mediaIndex, std::string& out, std::int16_t line, std::int16_t field);
// The line after the search position (restart: from line 0) whose field
// matches, -1. A match puts the position after it, a failed search back at
// 0; a file that cannot be read answers -1 and leaves it.
std::int16_t FindTextTableLine(std::int16_t mediaIndex, std::int16_t field, std::string_view pattern, bool restart);

// Tests: searches scan and line ends are counted with vectors of at most
// this many bytes (64, 32, or 16 for the portable scan), as far as the
// processor has them.
void SetTextTableScanWidth(int widest);

// Where the next continued search starts.
std::int32_t TextTableSearchPosition();
// The search position back at 0 (run start and stop).
void ResetTextTables();

}  // namespace lv6
