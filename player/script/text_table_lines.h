#pragma once
// The lines and fields of a text table's bytes, cut one way for the kept
// tables (text_tables.h), the reads in pieces (text_table_stream.h) and the
// searches (text_table_search.h): lines ended by CR, line feeds dropped,
// fields split by tabs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv6 {

// The answer for a line that does not exist, and for a field past the part
// of its line that is read.
inline constexpr std::string_view kTextTableOutOfRange = "out of range";
// Line indices are 16-bit: lines past this one are read but never
// addressed, whatever the text's size.
inline constexpr std::int32_t kTextTableLastLine = 32767;
// The separators of a line that count; the last field takes the rest of
// the line, tabs included.
inline constexpr std::int32_t kTextTableSeparators = 99;
// The bytes of a line that are read, line feeds included: a field that
// starts past them is out of range (nothing can be said of it), so that a
// table read in pieces holds no more than this of a line.
inline constexpr std::size_t kTextTableLineBytes = std::size_t{1} << 20;
// What is kept of a line to read it: its read part, and one byte more when
// it goes on past that.
inline constexpr std::size_t kTextTableKeptLineBytes = kTextTableLineBytes + 1;

inline std::string_view KeptTextTableLine(std::string_view line) { return line.substr(0, kTextTableKeptLineBytes); }

// A table's bytes with where each addressed line starts: a cell of any
// line is found without walking the lines before it.
class TextTableText {
public:
    explicit TextTableText(std::string bytes);

    std::string_view Bytes() const { return bytes_; }
    // The index of the last addressed line (TextTableLastLine).
    std::int32_t LastLine() const { return static_cast<std::int32_t>(starts_.size()) - 1; }
    // The line as kept (KeptTextTableLine), line feeds still in; false past
    // the last addressed line.
    bool RawLine(std::int32_t index, std::string_view& raw) const;
    // Where the line starts; false past the last addressed line.
    bool LineStart(std::int32_t index, std::size_t& at) const;
    // The memory it holds.
    std::size_t Footprint() const { return bytes_.size() + starts_.size() * sizeof(std::uint32_t); }

private:
    std::string bytes_;
    std::vector<std::uint32_t> starts_;
};

// Walks the lines of a text once, from its start: each call costs the
// length of the line it answers, so a search never goes back to the start.
class TextTableLineWalk {
public:
    // From the line that starts at `at`.
    explicit TextTableLineWalk(std::string_view text, std::size_t at = 0) : text_(text), at_(at) {}

    // The next line as kept, line feeds still in; false past the last.
    bool Next(std::string_view& raw);
    // Passes n lines; false when the text ends before line n.
    bool Skip(std::int32_t n);
    // Where the next line starts; false past the last line.
    bool At(std::size_t& offset) const {
        offset = at_;
        return !done_;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    bool done_ = false;
};

// Field n of a line (as kept, or whole), line feeds dropped (into
// `scratch` when it has any): empty below 0, past field 99 or past the
// last separator of a line read to its end. False when the field starts
// past the line's read part.
bool ReadTextTableField(std::int32_t n, std::string_view line, std::string& scratch, std::string_view& field);

// --- Over a loaded text -------------------------------------------------------

// The index of the last addressed line: the count of CRs, at most
// kTextTableLastLine.
std::int32_t TextTableLastLine(std::string_view text);
// The line's read part without its line feeds; false past the last
// addressed line.
bool TextTableLine(std::string_view text, std::int32_t index, std::string& out);
// Field n of a line as ReadTextTableField gives it, or "out of range".
void TextTableField(std::int32_t n, std::string_view line, std::string& out);
// Field n of that line, or "out of range".
std::string TextTableCell(std::string_view text, std::int32_t line, std::int32_t field);
std::string TextTableCell(const TextTableText& table, std::int32_t line, std::int32_t field);
// The CRs of a text.
std::int64_t CountTextTableLineEnds(std::string_view text);

// Tests: line ends are counted with vectors of at most this many bytes
// (64, 32, or 16 for the portable count), as far as the processor has them.
void SetTextTableCountWidth(int widest);

}  // namespace lv6
