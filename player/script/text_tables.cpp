#include "player/script/text_tables.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>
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
// The bytes of the table being read. Each call reads the file again; the
// storage is kept so that a table read again and again is not allocated
// and cleared each time.
std::string LoadedBytes;

// Line ends are counted sixteen bytes at a time, one counter a byte lane
// (at most kBlockBytes / 16 each, so a lane never overflows).
constexpr std::ptrdiff_t kBlockBytes = 2048;
using ByteLanes = unsigned char __attribute__((vector_size(16)));

std::int32_t LineEndsInBlock(const char* block) {
    const ByteLanes ends = {kLineEnd, kLineEnd, kLineEnd, kLineEnd, kLineEnd, kLineEnd, kLineEnd, kLineEnd,
                            kLineEnd, kLineEnd, kLineEnd, kLineEnd, kLineEnd, kLineEnd, kLineEnd, kLineEnd};
    ByteLanes counts = {};
    for (std::ptrdiff_t k = 0; k < kBlockBytes; k += 16) {
        ByteLanes bytes;
        std::memcpy(&bytes, block + k, sizeof bytes);
        // A lane that compares equal is all ones: subtracting it adds 1.
        counts -= reinterpret_cast<ByteLanes>(bytes == ends);
    }
    std::int32_t total = 0;
    for (int lane = 0; lane < 16; ++lane) total += counts[lane];
    return total;
}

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
    // Passes n lines; false when the text ends before line n. Whole blocks
    // are passed while they hold fewer line ends than are left.
    bool Skip(std::int32_t n) {
        if (done_) return n <= 0;
        const char* at = text_.data() + at_;
        const char* const end = text_.data() + text_.size();
        std::int32_t left = n;
        while (left > 0 && end - at >= kBlockBytes) {
            const std::int32_t ends = LineEndsInBlock(at);
            if (ends >= left) break;
            left -= ends;
            at += kBlockBytes;
        }
        for (; left > 0; --left) {
            const void* found = at == end ? nullptr : std::memchr(at, kLineEnd, static_cast<std::size_t>(end - at));
            if (!found) {
                at_ = text_.size();
                done_ = true;
                return false;
            }
            at = static_cast<const char*>(found) + 1;
        }
        at_ = static_cast<std::size_t>(at - text_.data());
        return true;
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

std::size_t ComparedLength(std::string_view text) {
    return std::min({text.find('\0'), text.size(), kFoldedLength});
}


// A pattern read once for a whole search.
class FieldPattern {
public:
    explicit FieldPattern(std::string_view pattern) : text_(pattern), compared_(ComparedLength(pattern)) {
        const char first = pattern.empty() ? '\0' : pattern.front();
        if (first == '>' || first == '<' || first == '=') {
            kind_ = first == '>' ? Kind::Greater : first == '<' ? Kind::Less : Kind::Equal;
            low_ = LeadingNumber(pattern.substr(1));
            return;
        }
        const std::size_t range = pattern.find("<>");
        if (range != std::string_view::npos) {
            kind_ = Kind::Range;
            low_ = LeadingNumber(pattern.substr(0, range));
            high_ = LeadingNumber(pattern.substr(range + 2));
        }
    }

    bool Matches(std::string_view field) const {
        switch (kind_) {
            case Kind::Greater: return LeadingNumber(field) > low_;
            case Kind::Less: return LeadingNumber(field) < low_;
            case Kind::Equal: return LeadingNumber(field) == low_;
            case Kind::Range: {
                const double value = LeadingNumber(field);
                return low_ < value && value < high_;
            }
            case Kind::Text: break;
        }
        // Folding keeps lengths, so sides of different compared lengths differ.
        if (compared_ == ComparedLength(field) && EqualTextNoCase(text_, field)) return true;
        return field.find(text_) != std::string_view::npos;
    }

private:
    enum class Kind { Greater, Less, Equal, Range, Text };
    Kind kind_ = Kind::Text;
    std::string_view text_;
    std::size_t compared_;
    double low_ = 0;
    double high_ = 0;
};

}  // namespace
}  // namespace text_tables_impl

bool LoadTextTableFile(const tbx::FSSpec& spec, std::string& text) {
    std::int16_t refNum = 0;
    LastOSError = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &refNum);
    if (LastOSError != tbx::noErr) {
        text.clear();
        return false;
    }
    std::int32_t size = 0;
    tbx::OSErr result = tbx::GetEOF(refNum, &size);
    // Resized without clearing first: what it held is overwritten.
    try {
        text.resize(result == tbx::noErr && size > 0 ? static_cast<std::size_t>(size) : 0);
    } catch (const std::bad_alloc&) {
        text.clear();
        result = tbx::memFullErr;
    }
    if (!text.empty()) {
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
    return text_tables_impl::FieldPattern(pattern).Matches(field);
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
    const text_tables_impl::FieldPattern matcher(pattern);
    std::string scratch;
    std::string_view raw;
    for (std::int32_t line = SearchPosition; line <= kTextTableLastLine && walk.Next(raw); ++line) {
        const std::string_view cell = text_tables_impl::WithoutFeeds(text_tables_impl::RawField(field, raw), scratch);
        if (matcher.Matches(cell)) {
            SearchPosition = line + 1;
            return static_cast<std::int16_t>(line);
        }
    }
    SearchPosition = 0;
    return -1;
}

void GetTextTableCell(std::int16_t mediaIndex, std::string& out, std::int16_t line, std::int16_t field) {
    using text_tables_impl::LoadedBytes;
    out = kTextTableOutOfRange;
    if (!LoadTextTableFile(ResolvedMediaFile(mediaIndex), LoadedBytes)) return;
    out = TextTableCell(LoadedBytes, line, field);
}

std::int16_t FindTextTableLine(std::int16_t mediaIndex, std::int16_t field, std::string_view pattern, bool restart) {
    using text_tables_impl::LoadedBytes;
    if (!LoadTextTableFile(ResolvedMediaFile(mediaIndex), LoadedBytes)) {
        if (restart) text_tables_impl::SearchPosition = 0;
        return -1;
    }
    return FindTextTableLineIn(LoadedBytes, field, pattern, restart);
}

std::int32_t TextTableSearchPosition() { return text_tables_impl::SearchPosition; }

void ResetTextTables() {
    text_tables_impl::SearchPosition = 0;
    std::string().swap(text_tables_impl::LoadedBytes);
}

}  // namespace lv6
