// Feeds outside bytes to the text-table back end as a table file's text
// (now and then written to a file, loaded back and read in pieces). The first four bytes
// choose a field, a line and the restart flag; the rest holds the pattern
// up to its first NUL, then the table. Each input reads a cell and runs a
// search four times (as asked, then continued; the last two over the table
// with its line index, as kept between calls), and holds the answers
// against the table split the plain way: the cell, the line found (the
// first matching one from the search position) and the position left
// after it.
//
//   build-fuzz/fuzz/fuzz-text-table -max_total_time=300 -max_len=70000 corpus/

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "player/script/text_table_stream.h"
#include "player/script/text_tables.h"
#include "player/toolbox/file_snapshot.h"
#include "player/toolbox/file_spec.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The table split the plain way, to hold the back end's answers against:
// lines at each CR with the line feeds dropped, then field n between tab n
// and tab n + 1 among the first 99.
std::vector<std::string> PlainLines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\r') {
            lines.emplace_back();
        } else if (c != '\n') {
            lines.back().push_back(c);
        }
    }
    return lines;
}

std::string PlainField(const std::string& line, std::int32_t n) {
    std::vector<std::size_t> tabs;
    for (std::size_t i = 0; i < line.size() && tabs.size() < 99; ++i)
        if (line[i] == '\t') tabs.push_back(i);
    if (n < 0 || n > static_cast<std::int32_t>(tabs.size())) return {};
    const std::size_t start = n == 0 ? 0 : tabs[static_cast<std::size_t>(n - 1)] + 1;
    const std::size_t end = n < static_cast<std::int32_t>(tabs.size()) ? tabs[static_cast<std::size_t>(n)] : line.size();
    return line.substr(start, end - start);
}

// The file read in pieces of that many bytes: a cell and a search from a
// line on, as the table split the plain way gives them.
void CheckReadInPieces(const std::string& path, std::string_view text, std::string_view pattern,
                       std::int32_t field, std::int32_t line, std::size_t piece) {
    const std::vector<std::string> lines = PlainLines(text);
    const std::int32_t last =
        std::min<std::int32_t>(static_cast<std::int32_t>(lines.size()) - 1, lv6::kTextTableLastLine);
    lv6::SetTextTablePieceBytes(piece);
    tbx::FileStamp stamp;
    tbx::FilePieces forCell;
    Check(forCell.Open(path, stamp) == tbx::noErr);
    std::string cell;
    Check(lv6::StreamedTextTableCell(forCell, line, field, cell) == tbx::noErr);
    Check(cell == (line >= 0 && line <= last ? PlainField(lines[static_cast<std::size_t>(line)], field)
                                             : std::string(lv6::kTextTableOutOfRange)));
    // Without a line `from`, the search starts at line 0.
    const std::int32_t from = std::clamp(line, 0, lv6::kTextTableLastLine);
    std::int32_t expected = -1;
    for (std::int32_t k = from > last ? 0 : from; k <= last && expected < 0; ++k)
        if (lv6::TextTableFieldMatches(pattern, PlainField(lines[static_cast<std::size_t>(k)], field))) expected = k;
    tbx::FilePieces forSearch;
    Check(forSearch.Open(path, stamp) == tbx::noErr);
    std::int32_t found = -2;
    Check(lv6::StreamedTextTableSearch(forSearch, field, pattern, from, found) == tbx::noErr);
    Check(found == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const std::int32_t field = static_cast<std::int8_t>(data[0]);
    const std::int32_t line = static_cast<std::int16_t>(data[1] | (data[2] << 8));
    const bool restart = (data[3] & 1) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
    const std::size_t cut = rest.find('\0');
    const std::string_view pattern = cut == std::string_view::npos ? std::string_view() : rest.substr(0, cut);
    const std::string_view text = cut == std::string_view::npos ? rest : rest.substr(cut + 1);

    if (data[3] & 2) {
        // Through a file now and then: what is loaded is what was written.
        static const std::string path = "/tmp/fuzz-text-table-" + std::to_string(getpid()) + ".txt";
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
            if (std::fclose(file) == 0 && written) {
                tbx::FSSpec spec;
                std::string bytes;
                tbx::FileStamp stamp;
                Check(tbx::FSSpecFromHostPath(path, spec) == tbx::noErr);
                Check(tbx::ReadFileSnapshot(spec, bytes, stamp) == tbx::noErr && bytes == text);
                CheckReadInPieces(path, text, pattern, field, line, 1 + (data[3] >> 2));
            }
        }
    }

    const std::vector<std::string> lines = PlainLines(text);
    const std::int32_t addressed = std::min<std::int32_t>(static_cast<std::int32_t>(lines.size()) - 1,
                                                          lv6::kTextTableLastLine);
    const std::string cell = lv6::TextTableCell(text, line, field);
    if (line >= 0 && line <= addressed) {
        Check(cell == PlainField(lines[static_cast<std::size_t>(line)], field));
    } else {
        Check(cell == lv6::kTextTableOutOfRange);
    }

    // The same over the table as kept between calls, with its line index.
    const lv6::TextTableText table{std::string(text)};
    Check(lv6::TextTableCell(table, line, field) == cell);

    const std::int32_t last = lv6::TextTableLastLine(text);
    Check(last == addressed);
    Check(table.LastLine() == last);
    std::string whole;
    Check(lv6::TextTableLine(text, last, whole));
    std::string beyond;
    Check(!lv6::TextTableLine(text, last + 1, beyond));
    std::string part;
    lv6::TextTableField(field, whole, part);
    Check(part.size() <= whole.size());
    // The cell of the last line is that line's field.
    Check(lv6::TextTableCell(text, last, field) == part);

    for (int pass = 0; pass < 4; ++pass) {
        const bool again = pass == 0 ? restart : false;
        std::int32_t start = again ? 0 : lv6::TextTableSearchPosition();
        if (start > last) start = 0;
        std::int32_t expected = -1;
        for (std::int32_t k = start; k <= last && expected < 0; ++k)
            if (lv6::TextTableFieldMatches(pattern, PlainField(lines[static_cast<std::size_t>(k)], field))) expected = k;
        const std::int16_t found = pass < 2 ? lv6::FindTextTableLineIn(text, field, pattern, again)
                                            : lv6::FindTextTableLineIn(table, field, pattern, again);
        Check(found == expected);
        const std::int32_t position = lv6::TextTableSearchPosition();
        Check(found >= -1 && found <= last);
        Check(position >= 0 && position <= lv6::kTextTableLastLine + 1);
        if (found >= 0) {
            Check(position == found + 1);
            std::string row;
            Check(lv6::TextTableLine(text, found, row));
            std::string value;
            lv6::TextTableField(field, row, value);
            Check(lv6::TextTableFieldMatches(pattern, value));
        } else {
            Check(position == 0);
        }
    }
    return 0;
}
