// Feeds outside bytes to the text-table back end as a table file's text
// (now and then written to a file and loaded back). The first bytes choose
// the call: a pattern (up to the first NUL of the
// head), a field and a line; the rest is the table. Each input reads a
// cell, looks through the lines one by one, and runs a search twice (from
// the start, then continued), checking what the back end answers against
// the text itself: a cell is never longer than the text, a found line
// exists, and the search position stays within the addressed lines.
//
//   build-fuzz/fuzz/fuzz-text-table -max_total_time=300 -max_len=70000 corpus/

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "player/script/text_tables.h"
#include "player/toolbox/file_spec.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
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
                std::string loaded;
                Check(tbx::FSSpecFromHostPath(path, spec) == tbx::noErr);
                Check(lv6::LoadTextTableFile(spec, loaded) && loaded == text);
            }
        }
    }

    const std::string cell = lv6::TextTableCell(text, line, field);
    Check(cell == lv6::kTextTableOutOfRange || cell.size() <= text.size());

    const std::int32_t last = lv6::TextTableLastLine(text);
    Check(last >= 0 && last <= lv6::kTextTableLastLine);
    std::string whole;
    Check(lv6::TextTableLine(text, last, whole));
    std::string beyond;
    Check(!lv6::TextTableLine(text, last + 1, beyond));
    std::string part;
    lv6::TextTableField(field, whole, part);
    Check(part.size() <= whole.size());
    // The cell of the last line is that line's field.
    Check(lv6::TextTableCell(text, last, field) == part);

    for (int pass = 0; pass < 2; ++pass) {
        const std::int16_t found = lv6::FindTextTableLineIn(text, field, pattern, pass == 0 ? restart : false);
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
