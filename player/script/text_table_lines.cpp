#include "player/script/text_table_lines.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace text_table_lines_impl {
namespace {

constexpr char kLineEnd = '\r';
constexpr char kDroppedFeed = '\n';
constexpr char kSeparator = '\t';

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

// The text without its line feeds; the view itself when it has none.
std::string_view WithoutFeeds(std::string_view raw, std::string& scratch) {
    if (raw.find(kDroppedFeed) == std::string_view::npos) return raw;
    scratch.clear();
    for (const char c : raw) {
        if (c != kDroppedFeed) scratch.push_back(c);
    }
    return scratch;
}

// The part of a line that is read and, with one byte more, whether it goes
// on past that.
std::string_view ReadPart(std::string_view line) { return line.substr(0, kTextTableLineBytes); }
bool GoesOn(std::string_view line) { return line.size() > kTextTableLineBytes; }

// Field n of a line as a cell gives it: without its line feeds, or "out of
// range".
std::string FieldText(std::int32_t n, std::string_view line) {
    std::string scratch;
    std::string_view field;
    if (!ReadTextTableField(n, line, scratch, field)) return std::string(kTextTableOutOfRange);
    return std::string(field);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The CRs of a text, 32 or 64 bytes at a time.
[[gnu::target("avx2,popcnt")]] std::int64_t CountBy32(const char* text, std::size_t size) {
    const __m256i crs = _mm256_set1_epi8('\r');
    std::int64_t ends = 0;
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
        ends += __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, crs))));
    }
    _mm256_zeroupper();
    return ends + std::count(text + at, text + size, kLineEnd);
}

[[gnu::target("avx512f,avx512bw,popcnt")]] std::int64_t CountBy64(const char* text, std::size_t size) {
    const __m512i crs = _mm512_set1_epi8('\r');
    std::int64_t ends = 0;
    std::size_t at = 0;
    for (; at + 64 <= size; at += 64)
        ends += __builtin_popcountll(_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(text + at), crs));
    _mm256_zeroupper();
    return ends + std::count(text + at, text + size, kLineEnd);
}
#endif

// Portable: in blocks of byte lanes.
std::int64_t CountBy16(const char* text, std::size_t size) {
    std::int64_t ends = 0;
    const char* at = text;
    const char* const end = text + size;
    for (; end - at >= kBlockBytes; at += kBlockBytes) ends += LineEndsInBlock(at);
    return ends + std::count(at, end, kLineEnd);
}

using Count = std::int64_t (*)(const char*, std::size_t);

// The widest count the processor has, at most `widest` bytes a vector.
Count CountUpTo(int widest) {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (widest >= 64 && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx2")) return CountBy64;
    if (widest >= 32 && __builtin_cpu_supports("avx2")) return CountBy32;
#else
    (void)widest;
#endif
    return CountBy16;
}

Count g_count = CountUpTo(64);

}  // namespace
}  // namespace text_table_lines_impl

TextTableText::TextTableText(std::string bytes) : bytes_(std::move(bytes)) {
    starts_.push_back(0);
    const char* const begin = bytes_.data();
    const char* const end = begin + bytes_.size();
    for (const char* at = begin; starts_.size() <= static_cast<std::size_t>(kTextTableLastLine);) {
        const void* found = at == end ? nullptr : std::memchr(at, '\r', static_cast<std::size_t>(end - at));
        if (!found) break;
        at = static_cast<const char*>(found) + 1;
        starts_.push_back(static_cast<std::uint32_t>(at - begin));
    }
}

bool TextTableText::LineStart(std::int32_t index, std::size_t& at) const {
    if (index < 0 || index > LastLine()) return false;
    at = starts_[static_cast<std::size_t>(index)];
    return true;
}

bool TextTableText::RawLine(std::int32_t index, std::string_view& raw) const {
    std::size_t start = 0;
    if (!LineStart(index, start)) return false;
    // The last addressed line may have more lines after it.
    const std::size_t next = static_cast<std::size_t>(index) + 1;
    const std::size_t end =
        next < starts_.size() ? starts_[next] - 1 : std::min(bytes_.find('\r', start), bytes_.size());
    raw = KeptTextTableLine(std::string_view(bytes_).substr(start, end - start));
    return true;
}

bool TextTableLineWalk::Next(std::string_view& raw) {
    using namespace text_table_lines_impl;
    if (done_) return false;
    const std::size_t rest = text_.size() - at_;
    const void* end = rest == 0 ? nullptr : std::memchr(text_.data() + at_, kLineEnd, rest);
    if (!end) {
        raw = KeptTextTableLine(text_.substr(at_));
        done_ = true;
        return true;
    }
    const std::size_t cut = static_cast<std::size_t>(static_cast<const char*>(end) - text_.data());
    raw = KeptTextTableLine(text_.substr(at_, cut - at_));
    at_ = cut + 1;
    return true;
}

// Whole blocks are passed while they hold fewer line ends than are left.
bool TextTableLineWalk::Skip(std::int32_t n) {
    using namespace text_table_lines_impl;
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

// Only the separators up to the field's end are looked for.
bool ReadTextTableField(std::int32_t n, std::string_view line, std::string& scratch, std::string_view& field) {
    using namespace text_table_lines_impl;
    field = {};
    if (n < 0 || n > kTextTableSeparators) return true;
    const std::string_view read = ReadPart(line);
    std::size_t start = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        const std::size_t tab = read.find(kSeparator, start);
        // The separator may stand past the read part.
        if (tab == std::string_view::npos) return !GoesOn(line);
        start = tab + 1;
    }
    if (start == read.size() && GoesOn(line)) return false;
    const std::size_t end = n == kTextTableSeparators ? std::string_view::npos : read.find(kSeparator, start);
    field = WithoutFeeds(read.substr(start, end == std::string_view::npos ? end : end - start), scratch);
    return true;
}

std::int32_t TextTableLastLine(std::string_view text) {
    const auto breaks = std::count(text.begin(), text.end(), '\r');
    return static_cast<std::int32_t>(std::min<std::ptrdiff_t>(breaks, kTextTableLastLine));
}

bool TextTableLine(std::string_view text, std::int32_t index, std::string& out) {
    using namespace text_table_lines_impl;
    out.clear();
    if (index < 0 || index > kTextTableLastLine) return false;
    TextTableLineWalk walk(text);
    std::string_view raw;
    if (!walk.Skip(index) || !walk.Next(raw)) return false;
    std::string scratch;
    out = WithoutFeeds(ReadPart(raw), scratch);
    return true;
}

void TextTableField(std::int32_t n, std::string_view line, std::string& out) {
    out = text_table_lines_impl::FieldText(n, line);
}

std::string TextTableCell(std::string_view text, std::int32_t line, std::int32_t field) {
    std::string out(kTextTableOutOfRange);
    if (line < 0 || line > kTextTableLastLine) return out;
    TextTableLineWalk walk(text);
    std::string_view raw;
    if (!walk.Skip(line) || !walk.Next(raw)) return out;
    return text_table_lines_impl::FieldText(field, raw);
}

std::string TextTableCell(const TextTableText& table, std::int32_t line, std::int32_t field) {
    std::string_view raw;
    if (!table.RawLine(line, raw)) return std::string(kTextTableOutOfRange);
    return text_table_lines_impl::FieldText(field, raw);
}

std::int64_t CountTextTableLineEnds(std::string_view text) {
    // The bytes up to a 64-byte boundary one at a time: a vector loaded
    // across two cache lines took twice as long.
    const auto misalignment = reinterpret_cast<std::uintptr_t>(text.data()) % 64;
    const std::size_t head = std::min<std::size_t>(text.size(), misalignment == 0 ? 0 : 64 - misalignment);
    const auto headEnds = std::count(text.data(), text.data() + head, '\r');
    return headEnds + text_table_lines_impl::g_count(text.data() + head, text.size() - head);
}

void SetTextTableCountWidth(int widest) { text_table_lines_impl::g_count = text_table_lines_impl::CountUpTo(widest); }

}  // namespace lv6
