#include "player/script/text_tables.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/text_ops.h"
#include "player/runtime/media_loading.h"
#include "player/toolbox/mac_files.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace text_tables_impl {
namespace {

constexpr char kLineEnd = '\r';
constexpr char kDroppedFeed = '\n';
constexpr char kSeparator = '\t';
// EqualTextNoCase folds this many characters of each side.
constexpr std::size_t kFoldedLength = 255;

std::int32_t SearchPosition = 0;

// Walks the lines of a text once, from its start: each call costs the
// length of the line it answers, so a search never goes back to the start.
class LineWalk {
public:
    explicit LineWalk(std::string_view text) : text_(text) {}

    // The next line as stored, line feeds still in; false past the last.
    bool Next(std::string_view& raw) {
        if (done_) return false;
        const std::size_t rest = text_.size() - at_;
        const void* end = rest == 0 ? nullptr : std::memchr(text_.data() + at_, kLineEnd, rest);
        if (!end) {
            raw = text_.substr(at_);
            done_ = true;
            return true;
        }
        const std::size_t cut = static_cast<std::size_t>(static_cast<const char*>(end) - text_.data());
        raw = text_.substr(at_, cut - at_);
        at_ = cut + 1;
        return true;
    }
    // Passes n lines; false when the text ends before line n.
    bool Skip(std::int32_t n) {
        std::string_view ignored;
        for (std::int32_t i = 0; i < n; ++i) {
            if (!Next(ignored)) return false;
        }
        return !done_;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    bool done_ = false;
};

// The text without its line feeds; the view itself when it has none.
std::string_view WithoutFeeds(std::string_view raw, std::string& scratch) {
    if (raw.find(kDroppedFeed) == std::string_view::npos) return raw;
    scratch.clear();
    for (const char c : raw) {
        if (c != kDroppedFeed) scratch.push_back(c);
    }
    return scratch;
}

// Field n of a line as stored; only the separators up to the field's end
// are looked for.
std::string_view RawField(std::int32_t n, std::string_view line) {
    if (n < 0 || n > kTextTableSeparators) return {};
    std::size_t start = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        const std::size_t tab = line.find(kSeparator, start);
        if (tab == std::string_view::npos) return {};
        start = tab + 1;
    }
    if (n == kTextTableSeparators) return line.substr(start);
    const std::size_t end = line.find(kSeparator, start);
    return end == std::string_view::npos ? line.substr(start) : line.substr(start, end - start);
}

// The longest decimal number at the text's start (a sign, digits, a point
// and digits); 0 without one.
double LeadingNumber(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t digits = at;
    std::size_t end = at;
    bool anyDigit = false;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
        anyDigit = true;
    }
    if (end < text.size() && text[end] == '.') {
        std::size_t fraction = end + 1;
        while (fraction < text.size() && text[fraction] >= '0' && text[fraction] <= '9') ++fraction;
        if (fraction > end + 1 || anyDigit) {
            anyDigit = anyDigit || fraction > end + 1;
            end = fraction;
        }
    }
    if (!anyDigit) return 0;
    double value = 0;
    // from_chars reads a bare point badly ("5." is 5): drop it.
    std::size_t last = end;
    if (text[last - 1] == '.') --last;
    const auto read = std::from_chars(text.data() + digits, text.data() + last, value, std::chars_format::fixed);
    if (read.ec == std::errc::result_out_of_range) {
        // Past the double's range: huge with a digit other than 0 before
        // the point, else too small to tell from 0.
        const std::string_view whole = text.substr(digits, last - digits);
        const std::size_t point = std::min(whole.find('.'), whole.size());
        const bool huge = whole.substr(0, point).find_first_not_of('0') != std::string_view::npos;
        value = huge ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

bool FoldedEqual(std::string_view pattern, std::string_view field) {
    // Folding keeps lengths, so sides of different compared lengths differ.
    if (std::min(pattern.size(), kFoldedLength) != std::min(field.size(), kFoldedLength)) return false;
    return EqualTextNoCase(pattern, field);
}

tbx::FSSpec TableFileOf(std::int16_t mediaIndex) {
    tbx::FSSpec spec;
    GetMediaFileSpec(mediaIndex, spec);
    return ResolveMediaFile(mediaIndex, spec);
}

}  // namespace
}  // namespace text_tables_impl

bool LoadTextTableFile(const tbx::FSSpec& spec, std::string& text) {
    text.clear();
    std::int16_t refNum = 0;
    LastOSError = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &refNum);
    if (LastOSError != tbx::noErr) return false;
    std::int32_t size = 0;
    tbx::OSErr result = tbx::GetEOF(refNum, &size);
    if (result == tbx::noErr && size > 0) {
        text.resize(static_cast<std::size_t>(size));
        std::int32_t count = size;
        result = tbx::FSRead(refNum, &count, text.data());
        if (result == tbx::noErr && count != size) result = tbx::eofErr;
    }
    const tbx::OSErr closed = tbx::FSClose(refNum);
    // A failed read is not hidden behind the close's success.
    LastOSError = result != tbx::noErr ? result : closed;
    if (result != tbx::noErr) {
        text.clear();
        return false;
    }
    return true;
}

std::int32_t TextTableLastLine(std::string_view text) {
    const auto breaks = std::count(text.begin(), text.end(), '\r');
    return static_cast<std::int32_t>(std::min<std::ptrdiff_t>(breaks, kTextTableLastLine));
}

bool TextTableLine(std::string_view text, std::int32_t index, std::string& out) {
    out.clear();
    if (index < 0 || index > kTextTableLastLine) return false;
    text_tables_impl::LineWalk walk(text);
    std::string_view raw;
    if (!walk.Skip(index) || !walk.Next(raw)) return false;
    std::string scratch;
    out = text_tables_impl::WithoutFeeds(raw, scratch);
    return true;
}

void TextTableField(std::int32_t n, std::string_view line, std::string& out) {
    std::string scratch;
    out = text_tables_impl::WithoutFeeds(text_tables_impl::RawField(n, line), scratch);
}

bool TextTableFieldMatches(std::string_view pattern, std::string_view field) {
    using text_tables_impl::LeadingNumber;
    if (!pattern.empty()) {
        switch (pattern.front()) {
            case '>': return LeadingNumber(field) > LeadingNumber(pattern.substr(1));
            case '<': return LeadingNumber(field) < LeadingNumber(pattern.substr(1));
            case '=': return LeadingNumber(field) == LeadingNumber(pattern.substr(1));
            default: break;
        }
    }
    const std::size_t range = pattern.find("<>");
    if (range != std::string_view::npos) {
        const double value = LeadingNumber(field);
        return LeadingNumber(pattern.substr(0, range)) < value && value < LeadingNumber(pattern.substr(range + 2));
    }
    return text_tables_impl::FoldedEqual(pattern, field) || field.find(pattern) != std::string_view::npos;
}

std::string TextTableCell(std::string_view text, std::int32_t line, std::int32_t field) {
    std::string out(kTextTableOutOfRange);
    if (line < 0 || line > kTextTableLastLine) return out;
    text_tables_impl::LineWalk walk(text);
    std::string_view raw;
    if (!walk.Skip(line) || !walk.Next(raw)) return out;
    TextTableField(field, raw, out);
    return out;
}

std::int16_t FindTextTableLineIn(std::string_view text, std::int32_t field, std::string_view pattern, bool restart) {
    using text_tables_impl::SearchPosition;
    if (restart) SearchPosition = 0;
    text_tables_impl::LineWalk walk(text);
    if (SearchPosition < 0 || SearchPosition > kTextTableLastLine || !walk.Skip(SearchPosition)) {
        SearchPosition = 0;
        walk = text_tables_impl::LineWalk(text);
    }
    std::string scratch;
    std::string_view raw;
    for (std::int32_t line = SearchPosition; line <= kTextTableLastLine && walk.Next(raw); ++line) {
        const std::string_view cell = text_tables_impl::WithoutFeeds(text_tables_impl::RawField(field, raw), scratch);
        if (TextTableFieldMatches(pattern, cell)) {
            SearchPosition = line + 1;
            return static_cast<std::int16_t>(line);
        }
    }
    SearchPosition = 0;
    return -1;
}

void GetTextTableCell(std::int16_t mediaIndex, std::string& out, std::int16_t line, std::int16_t field) {
    out = kTextTableOutOfRange;
    std::string text;
    if (!LoadTextTableFile(text_tables_impl::TableFileOf(mediaIndex), text)) return;
    out = TextTableCell(text, line, field);
}

std::int16_t FindTextTableLine(std::int16_t mediaIndex, std::int16_t field, std::string_view pattern, bool restart) {
    std::string text;
    const bool loaded = LoadTextTableFile(text_tables_impl::TableFileOf(mediaIndex), text);
    if (!loaded) {
        if (restart) text_tables_impl::SearchPosition = 0;
        return -1;
    }
    return FindTextTableLineIn(text, field, pattern, restart);
}

std::int32_t TextTableSearchPosition() { return text_tables_impl::SearchPosition; }

void ResetTextTables() { text_tables_impl::SearchPosition = 0; }

}  // namespace lv6
