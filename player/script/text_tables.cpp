#include "player/script/text_tables.h"

#include <cstddef>
#include <cstdint>

#include "player/model/last_os_error.h"
#include "player/script/text_table_cache.h"
#include "player/script/text_table_stream.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace text_tables_impl {
namespace {

std::int32_t SearchPosition = 0;

// The first match from the search position on: a match puts the position
// after it, a failed search back at 0.
std::int16_t SearchFrom(std::string_view text, const TextTableLineWalk& walk, std::int32_t field,
                        std::string_view pattern) {
    std::int64_t textLast = -1;
    const std::int32_t found =
        FirstMatchingTextTableLineFrom(text, walk, SearchPosition, kTextTableLastLine, field, pattern, textLast);
    SearchPosition = found + 1;
    return static_cast<std::int16_t>(found);
}

}  // namespace
}  // namespace text_tables_impl

std::int16_t FindTextTableLineIn(std::string_view text, std::int32_t field, std::string_view pattern, bool restart) {
    using text_tables_impl::SearchPosition;
    if (restart) SearchPosition = 0;
    TextTableLineWalk walk(text);
    if (SearchPosition < 0 || SearchPosition > kTextTableLastLine || !walk.Skip(SearchPosition)) {
        SearchPosition = 0;
        walk = TextTableLineWalk(text);
    }
    return text_tables_impl::SearchFrom(text, walk, field, pattern);
}

// The table's index gives the search position's line.
std::int16_t FindTextTableLineIn(const TextTableText& table, std::int32_t field, std::string_view pattern,
                                 bool restart) {
    using text_tables_impl::SearchPosition;
    if (restart) SearchPosition = 0;
    std::size_t at = 0;
    if (!table.LineStart(SearchPosition, at)) SearchPosition = 0;
    return text_tables_impl::SearchFrom(table.Bytes(), TextTableLineWalk(table.Bytes(), at), field, pattern);
}

void GetTextTableCell(std::int16_t mediaIndex, std::string& out, std::int16_t line, std::int16_t field) {
    const OpenedTextTable table = LoadMediaTextTable(mediaIndex);
    if (table.kept) {
        out = TextTableCell(*table.kept, line, field);
        return;
    }
    out = kTextTableOutOfRange;
    if (table.file) LastOSError = StreamedTextTableCell(*table.file, line, field, out);
}

std::int16_t FindTextTableLine(std::int16_t mediaIndex, std::int16_t field, std::string_view pattern, bool restart) {
    using text_tables_impl::SearchPosition;
    const OpenedTextTable table = LoadMediaTextTable(mediaIndex);
    if (restart) SearchPosition = 0;
    if (table.kept) return FindTextTableLineIn(*table.kept, field, pattern, false);
    if (!table.file) return -1;
    // A position past the lines that have an index starts again at 0, as
    // one past the table's last line does.
    if (SearchPosition < 0 || SearchPosition > kTextTableLastLine) SearchPosition = 0;
    std::int32_t found = -1;
    LastOSError = StreamedTextTableSearch(*table.file, field, pattern, SearchPosition, found);
    // A file that cannot be read to the end of the search leaves the position.
    if (LastOSError != tbx::noErr) return -1;
    SearchPosition = found + 1;
    return static_cast<std::int16_t>(found);
}

std::int32_t TextTableSearchPosition() { return text_tables_impl::SearchPosition; }

void ResetTextTables() {
    text_tables_impl::SearchPosition = 0;
    ForgetTextTables();
    SetTextTablePieceBytes(0);
    ForgetTextTableStreamPeak();
}

}  // namespace lv6
