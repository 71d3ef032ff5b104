#include "player/script/text_tables.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "player/model/last_os_error.h"
#include "player/model/number_text.h"
#include "player/model/text_ops.h"
#include "player/script/text_table_cache.h"
#include "player/script/text_table_stream.h"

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

// The part of a line that is read.
std::string_view Addressed(std::string_view raw) { return raw.substr(0, kTextTableLineBytes); }

// Walks the lines of a text once, from its start: each call costs the
// length of the line it answers, so a search never goes back to the start.
class LineWalk {
public:
    // From the line that starts at `at`.
    explicit LineWalk(std::string_view text, std::size_t at = 0) : text_(text), at_(at) {}

    // The next line's addressed part as stored, line feeds still in; false
    // past the last.
    bool Next(std::string_view& raw) {
        if (done_) return false;
        const std::size_t rest = text_.size() - at_;
        const void* end = rest == 0 ? nullptr : std::memchr(text_.data() + at_, kLineEnd, rest);
        if (!end) {
            raw = Addressed(text_.substr(at_));
            done_ = true;
            return true;
        }
        const std::size_t cut = static_cast<std::size_t>(static_cast<const char*>(end) - text_.data());
        raw = Addressed(text_.substr(at_, cut - at_));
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

// Field n of a line as a cell gives it: as stored, without its line feeds.
std::string FieldText(std::int32_t n, std::string_view line) {
    std::string scratch;
    return std::string(WithoutFeeds(RawField(n, line), scratch));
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
    ReadDouble(text.data() + digits, text.data() + last, value, std::chars_format::fixed);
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

    // What a matching field holds for sure, up to case and accents: the
    // compared part of a text pattern. Empty for the numeric patterns and
    // for a text that every field matches.
    std::string_view Sought() const { return kind_ == Kind::Text ? text_.substr(0, compared_) : std::string_view(); }

private:
    enum class Kind { Greater, Less, Equal, Range, Text };
    Kind kind_ = Kind::Text;
    std::string_view text_;
    std::size_t compared_;
    double low_ = 0;
    double high_ = 0;
};

// The bytes that EqualTextNoCase takes for one another, one class each.
class FoldClasses {
public:
    FoldClasses() {
        for (int b = 0; b < 256; ++b) {
            class_[b] = static_cast<unsigned char>(b);
            const char c = static_cast<char>(b);
            for (int a = 1; a < b; ++a) {
                const char d = static_cast<char>(a);
                if (EqualTextNoCase(std::string_view(&c, 1), std::string_view(&d, 1))) {
                    class_[b] = class_[a];
                    break;
                }
            }
        }
        for (int b = 0; b < 256; ++b) {
            for (int a = 0; a < 256; ++a)
                if (class_[a] == class_[b]) mask_[b] = static_cast<unsigned char>(mask_[b] | (a ^ b));
            value_[b] = static_cast<unsigned char>(b | mask_[b]);
        }
    }
    unsigned char Of(char c) const { return class_[static_cast<unsigned char>(c)]; }
    const unsigned char* Table() const { return class_; }
    // The bytes b with (b | mask) == value take in the byte's class (and
    // a few more for the accented letters).
    unsigned char Mask(char c) const { return mask_[static_cast<unsigned char>(c)]; }
    unsigned char Value(char c) const { return value_[static_cast<unsigned char>(c)]; }
    bool Covers(char c, char b) const { return (static_cast<unsigned char>(b) | Mask(c)) == Value(c); }

private:
    unsigned char class_[256];
    unsigned char mask_[256] = {};
    unsigned char value_[256] = {};
};

const FoldClasses& Folds() {
    static const FoldClasses folds;
    return folds;
}

struct Candidate {
    std::size_t at;     // where, or npos
    std::int64_t ends;  // CRs passed from the scan's start to there
};

// What the scan looks for: three anchor bytes of the text sought, each as
// a cover of its class, then the whole text sought, class by class.
struct ScanPlan {
    std::size_t gap = 0;    // from the first anchor to the second
    std::size_t first = 0;  // the first anchor's place in the text sought
    std::size_t middle = 0;  // from the first anchor to the third, at most gap
    unsigned char firstMask = 0, firstValue = 0, secondMask = 0, secondValue = 0, thirdMask = 0, thirdValue = 0;
    const unsigned char* classes = nullptr;  // of every byte
    const unsigned char* sought = nullptr;   // of the bytes of the text sought
    std::size_t length = 0;
};

// Whether a line may match at the anchor found there: the text sought
// stands around it with case and accents folded, or a line feed follows a
// byte other than CR (a feed dropped from inside a field can join the text
// sought).
inline bool Holds(const char* text, std::size_t size, std::size_t at, const ScanPlan& plan) {
    if (at + 1 < size && text[at + 1] == '\n' && text[at] != '\r') return true;
    if (at < plan.first) return false;
    const std::size_t start = at - plan.first;
    if (size - start < plan.length) return false;
    for (std::size_t k = 0; k < plan.length; ++k)
        if (plan.classes[static_cast<unsigned char>(text[start + k])] != plan.sought[k]) return false;
    return true;
}

// Whether the scan flags the place: the three anchor bytes in place, or a line
// feed after a byte other than CR.
inline bool Anchored(const char* text, std::size_t size, std::size_t at, const ScanPlan& plan) {
    const bool anchored = at + plan.gap < size &&
                          (static_cast<unsigned char>(text[at]) | plan.firstMask) == plan.firstValue &&
                          (static_cast<unsigned char>(text[at + plan.gap]) | plan.secondMask) == plan.secondValue &&
                          (static_cast<unsigned char>(text[at + plan.middle]) | plan.thirdMask) == plan.thirdValue;
    const bool feed = at + 1 < size && text[at + 1] == '\n' && text[at] != '\r';
    return anchored || feed;
}

// The first place flagged in `hits` (bit k: the place at + k) where Holds,
// npos when none.
inline std::size_t FirstHolding(std::uint64_t hits, const char* text, std::size_t size, std::size_t at,
                                const ScanPlan& plan) {
    for (; hits != 0; hits &= hits - 1) {
        const auto k = static_cast<std::size_t>(__builtin_ctzll(hits));
        if (Holds(text, size, at + k, plan)) return k;
    }
    return std::string_view::npos;
}

// The bytes left after the last whole block, one at a time.
Candidate ScanRest(const char* text, std::size_t size, std::size_t at, std::int64_t ends, const ScanPlan& plan) {
    for (; at < size; ++at) {
        if (Anchored(text, size, at, plan) && Holds(text, size, at, plan)) return {at, ends};
        ends += text[at] == '\r';
    }
    return {std::string_view::npos, ends};
}

using Bytes16 = char __attribute__((vector_size(16)));
using Counts16 = unsigned char __attribute__((vector_size(16)));

// A bit a lane of a comparison's result (all ones or all zeros a lane),
// without instructions of a given processor: the top bit of each byte of a
// word gathered by one multiplication.
inline std::uint64_t LaneBits(const Bytes16& flags) {
    std::uint64_t words[2];
    std::memcpy(words, &flags, sizeof words);
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    constexpr std::uint64_t kGather = 0x0002040810204081u;
    return (((words[0] & kTops) * kGather) >> 56) | ((((words[1] & kTops) * kGather) >> 56) << 8);
}

inline bool AnyLane(const Bytes16& flags) {
    std::uint64_t words[2];
    std::memcpy(words, &flags, sizeof words);
    return (words[0] | words[1]) != 0;
}

// Portable: four 16-byte vectors a block, the CRs counted in byte lanes
// and the places to look at taken one by one only in blocks that have any.
Candidate ScanBy16(const char* text, std::size_t size, std::size_t from, const ScanPlan& plan) {
    const Bytes16 crs = Bytes16{} + '\r';
    const Bytes16 feeds = Bytes16{} + '\n';
    const Bytes16 firstMask = Bytes16{} + static_cast<char>(plan.firstMask);
    const Bytes16 firstValue = Bytes16{} + static_cast<char>(plan.firstValue);
    const Bytes16 secondMask = Bytes16{} + static_cast<char>(plan.secondMask);
    const Bytes16 secondValue = Bytes16{} + static_cast<char>(plan.secondValue);
    const Bytes16 thirdMask = Bytes16{} + static_cast<char>(plan.thirdMask);
    const Bytes16 thirdValue = Bytes16{} + static_cast<char>(plan.thirdValue);
    const std::size_t reach = std::max<std::size_t>(plan.gap, 1);
    std::size_t at = from;
    std::int64_t ends = 0;
    Counts16 counts = {};
    int steps = 0;
    const auto flush = [&] {
        for (std::size_t lane = 0; lane < 16; ++lane) ends += counts[lane];
        counts = Counts16{};
        steps = 0;
    };
    while (at + 64 + reach <= size) {
        Bytes16 hits[4];
        Bytes16 either = {};
        for (std::size_t v = 0; v < 4; ++v) {
            Bytes16 here;
            Bytes16 there;
            Bytes16 next;
            std::memcpy(&here, text + at + 16 * v, 16);
            std::memcpy(&there, text + at + 16 * v + plan.gap, 16);
            Bytes16 between;
            std::memcpy(&between, text + at + 16 * v + plan.middle, 16);
            std::memcpy(&next, text + at + 16 * v + 1, 16);
            const auto cr = here == crs;
            const auto anchored = ((here | firstMask) == firstValue) & ((there | secondMask) == secondValue) &
                                  ((between | thirdMask) == thirdValue);
            hits[v] = reinterpret_cast<Bytes16>(anchored | ((next == feeds) & ~cr));
            either |= hits[v];
            // A lane that compares equal is all ones: subtracting it adds 1.
            counts -= reinterpret_cast<Counts16>(cr);
        }
        if (AnyLane(either)) {
            std::uint64_t bits = 0;
            for (std::size_t v = 0; v < 4; ++v) bits |= LaneBits(hits[v]) << (16 * v);
            const std::size_t k = FirstHolding(bits, text, size, at, plan);
            if (k != std::string_view::npos) {
                flush();
                // This block's CRs were counted whole: those from the place on go again.
                return {at + k, ends - std::count(text + at + k, text + at + 64, '\r')};
            }
        }
        if (++steps == 63) flush();
        at += 64;
    }
    flush();
    return ScanRest(text, size, at, ends, plan);
}

#if defined(__x86_64__) && defined(__GNUC__)
using Bytes32 = char __attribute__((vector_size(32)));

// With AVX2: 64 bytes a step as two 32-byte vectors, the CRs counted in
// byte lanes and summed every 127 steps. Line feeds are rare in tables:
// without kFeeds the scan only watches for one, and goes on from there with
// the check of the places before a feed.
[[gnu::target("avx2")]] inline unsigned LaneBits32(const Bytes32& flags) {
    return static_cast<unsigned>(__builtin_ia32_pmovmskb256(flags));
}

// The sum of the 32 byte lanes.
// Counters of up to 254 a lane: unsigned, as the sum reads them.
using Counts32 = unsigned char __attribute__((vector_size(32)));

[[gnu::target("avx2")]] inline std::int64_t LaneSum(const Counts32& counts) {
    using Words32 = long long __attribute__((vector_size(32)));
    const auto sums =
        reinterpret_cast<Words32>(__builtin_ia32_psadbw256(reinterpret_cast<Bytes32>(counts), Bytes32{}));
    return sums[0] + sums[1] + sums[2] + sums[3];
}

template <bool kFeeds>
[[gnu::target("avx2,popcnt")]] Candidate ScanBy32Feeds(const char* text, std::size_t size, std::size_t from,
                                                        const ScanPlan& plan) {
    const Bytes32 crs = Bytes32{} + '\r';
    const Bytes32 feeds = Bytes32{} + '\n';
    const Bytes32 firstMask = Bytes32{} + static_cast<char>(plan.firstMask);
    const Bytes32 firstValue = Bytes32{} + static_cast<char>(plan.firstValue);
    const Bytes32 secondMask = Bytes32{} + static_cast<char>(plan.secondMask);
    const Bytes32 secondValue = Bytes32{} + static_cast<char>(plan.secondValue);
    const Bytes32 thirdMask = Bytes32{} + static_cast<char>(plan.thirdMask);
    const Bytes32 thirdValue = Bytes32{} + static_cast<char>(plan.thirdValue);
    const std::size_t reach = std::max<std::size_t>(plan.gap, 1);
    std::int64_t ends = 0;
    Counts32 counts = {};
    int steps = 0;
    std::size_t at = from;
    Candidate found{std::string_view::npos, 0};
    while (at + 64 + reach <= size) {
        Bytes32 hit[2];
        Bytes32 cr[2];
#pragma GCC unroll 2
        for (std::size_t v = 0; v < 2; ++v) {
            Bytes32 here;
            Bytes32 there;
            std::memcpy(&here, text + at + 32 * v, 32);
            std::memcpy(&there, text + at + 32 * v + plan.gap, 32);
            Bytes32 between;
            std::memcpy(&between, text + at + 32 * v + plan.middle, 32);
            cr[v] = reinterpret_cast<Bytes32>(here == crs);
            hit[v] = reinterpret_cast<Bytes32>(((here | firstMask) == firstValue) &
                                               ((there | secondMask) == secondValue) &
                                               ((between | thirdMask) == thirdValue));
            if constexpr (kFeeds) {
                Bytes32 next;
                std::memcpy(&next, text + at + 32 * v + 1, 32);
                hit[v] |= reinterpret_cast<Bytes32>((next == feeds) & ~cr[v]);
            } else {
                hit[v] |= reinterpret_cast<Bytes32>(here == feeds);
            }
        }
        if (__builtin_expect(LaneBits32(hit[0] | hit[1]) != 0, 0)) {
            if constexpr (!kFeeds) {
                if (std::memchr(text + at, '\n', 64)) {
                    // The place before a feed at the step's start is the previous step's.
                    const std::size_t back = at > from && text[at - 1] != '\r' ? 1 : 0;
                    const Candidate rest = ScanBy32Feeds<true>(text, size, at - back, plan);
                    return {rest.at, ends + LaneSum(counts) + rest.ends};
                }
            }
            const std::uint64_t hits = std::uint64_t{LaneBits32(hit[0])} | (std::uint64_t{LaneBits32(hit[1])} << 32);
            const std::size_t k = FirstHolding(hits, text, size, at, plan);
            if (k != std::string_view::npos) {
                ends += LaneSum(counts);
                const std::uint64_t lineEnds = std::uint64_t{LaneBits32(cr[0])} | (std::uint64_t{LaneBits32(cr[1])} << 32);
                found = {at + k, ends + __builtin_popcountll(lineEnds & ((std::uint64_t{1} << k) - 1))};
                break;
            }
        }
        // A lane that compares equal is all ones: subtracting it adds 1.
        counts -= reinterpret_cast<Counts32>(cr[0]);
        counts -= reinterpret_cast<Counts32>(cr[1]);
        if (++steps == 127) {
            ends += LaneSum(counts);
            counts = Counts32{};
            steps = 0;
        }
        at += 64;
    }
    if (found.at == std::string_view::npos) ends += LaneSum(counts);
    // The registers' upper halves are cleared: left in use, they slowed the
    // program's later vector code and system calls (the next reads of a
    // table by a third).
    __builtin_ia32_vzeroupper();
    return found.at != std::string_view::npos ? found : ScanRest(text, size, at, ends, plan);
}

Candidate ScanBy32(const char* text, std::size_t size, std::size_t from, const ScanPlan& plan) {
    return ScanBy32Feeds<false>(text, size, from, plan);
}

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

using Scan = Candidate (*)(const char*, std::size_t, std::size_t, const ScanPlan&);
using Count = std::int64_t (*)(const char*, std::size_t);

struct Scans {
    Scan scan;
    Count count;
};

// The widest scans the processor has, at most `widest` bytes a vector.
Scans ScansUpTo(int widest) {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    // With 64-byte vectors a search's scan measured slower than with 32-byte
    // ones; a count, faster.
    if (widest >= 64 && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx2"))
        return {ScanBy32, CountBy64};
    if (widest >= 32 && __builtin_cpu_supports("avx2")) return {ScanBy32, CountBy32};
#else
    (void)widest;
#endif
    return {ScanBy16, CountBy16};
}

Scans g_scans = ScansUpTo(64);

Candidate NextCandidate(const char* text, std::size_t size, std::size_t from, const ScanPlan& plan) {
    return g_scans.scan(text, size, from, plan);
}

// A search for a text pattern: lines are looked at only where the scan
// finds the text sought (with case and accents folded) or a line feed that
// could hide it; each such line is then matched as every line is.
class TextSearch {
public:
    // False when the pattern gives nothing to look for: every line is
    // matched in turn.
    static bool Applies(std::string_view sought) {
        return !sought.empty() && sought.find_first_of("\r\n") == std::string_view::npos;
    }

    // The three anchor bytes are chosen on samples of the text from `from`
    // on, starting from the rarest byte of the text sought there.
    TextSearch(std::string_view sought, std::string_view text, std::size_t from) {
        const FoldClasses& folds = Folds();
        std::vector<std::string_view> samples;
        const std::size_t span = text.size() - from;
        for (std::size_t k = 0; k < kSamples; ++k) {
            const std::size_t at = from + span / kSamples * k;
            samples.push_back(text.substr(at, std::min(kSampleBytes, text.size() - at)));
        }
        std::size_t counts[256] = {};
        for (const std::string_view sample : samples)
            for (const char c : sample) ++counts[static_cast<unsigned char>(c)];
        // At most 32 places of a long text are weighed.
        const std::size_t step = (sought.size() + 31) / 32;
        std::size_t rarest = 0;
        std::size_t fewest = SIZE_MAX;
        for (std::size_t k = 0; k < sought.size(); k += step) {
            // The bytes of a cover: its value with any part of its mask off.
            const unsigned char mask = folds.Mask(sought[k]);
            const unsigned char value = folds.Value(sought[k]);
            std::size_t n = 0;
            for (unsigned part = mask;; part = (part - 1) & mask) {
                n += counts[(value & ~mask) | part];
                if (part == 0) break;
            }
            if (n < fewest) {
                fewest = n;
                rarest = k;
            }
        }
        // Where the rarest byte stands: sample, place. Two more anchors are
        // added in turn, each the byte found least often with those chosen
        // in place (ties to the one farther from the rarest), and the places
        // kept are those where all chosen stand.
        std::vector<std::pair<std::size_t, std::size_t>> found;
        for (std::size_t h = 0; h < samples.size(); ++h)
            for (std::size_t q = 0; q < samples[h].size(); ++q)
                if (folds.Covers(sought[rarest], samples[h][q])) found.emplace_back(h, q);
        const auto standsAt = [&](std::size_t k, std::size_t h, std::size_t q) {
            const std::ptrdiff_t other =
                static_cast<std::ptrdiff_t>(q) + static_cast<std::ptrdiff_t>(k) - static_cast<std::ptrdiff_t>(rarest);
            return other >= 0 && other < static_cast<std::ptrdiff_t>(samples[h].size()) &&
                   folds.Covers(sought[k], samples[h][static_cast<std::size_t>(other)]);
        };
        const auto distance = [rarest](std::size_t place) { return place > rarest ? place - rarest : rarest - place; };
        std::size_t anchors[3] = {rarest, rarest, rarest};
        for (std::size_t chosen = 1; chosen < 3; ++chosen) {
            std::size_t best = rarest;
            fewest = SIZE_MAX;
            for (std::size_t k = 0; k < sought.size(); k += step) {
                if (std::find(anchors, anchors + chosen, k) != anchors + chosen) continue;
                std::size_t n = 0;
                for (const auto& [h, q] : found) n += standsAt(k, h, q);
                if (n < fewest || (n == fewest && distance(k) > distance(best))) {
                    fewest = n;
                    best = k;
                }
            }
            anchors[chosen] = best;
            std::erase_if(found, [&](const auto& place) { return !standsAt(best, place.first, place.second); });
        }
        std::sort(anchors, anchors + 3);
        const std::size_t first = anchors[0];
        const std::size_t last = anchors[2];
        for (const char c : sought) classes_.push_back(folds.Of(c));
        plan_.gap = last - first;
        plan_.first = first;
        plan_.firstMask = folds.Mask(sought[first]);
        plan_.firstValue = folds.Value(sought[first]);
        plan_.secondMask = folds.Mask(sought[last]);
        plan_.secondValue = folds.Value(sought[last]);
        plan_.middle = anchors[1] - first;
        plan_.thirdMask = folds.Mask(sought[anchors[1]]);
        plan_.thirdValue = folds.Value(sought[anchors[1]]);
        plan_.classes = folds.Table();
        plan_.sought = classes_.data();
        plan_.length = classes_.size();
    }

    TextSearch(const TextSearch&) = delete;
    TextSearch& operator=(const TextSearch&) = delete;

    // The next line from the one starting at `lineStart` (index `line`)
    // that may match, up to line `last`: its index and bounds. False when
    // there is none; `textLast` then becomes the index of the text's last
    // line when the scan went to the text's end.
    bool NextLine(std::string_view text, std::size_t& lineStart, std::int32_t& line, std::size_t& lineEnd,
                  std::int32_t last, std::int64_t& textLast) const {
        const Candidate found = NextCandidate(text.data(), text.size(), lineStart, plan_);
        if (found.at == std::string_view::npos) {
            textLast = line + found.ends;
            return false;
        }
        const std::int64_t index = line + found.ends;
        if (index > last) return false;
        // The place found is no CR: its line ends at the next one.
        if (index > line) lineStart = text.rfind('\r', found.at - 1) + 1;
        line = static_cast<std::int32_t>(index);
        const std::size_t end = text.find('\r', found.at);
        lineEnd = end == std::string_view::npos ? text.size() : end;
        return true;
    }

private:
    static constexpr std::size_t kSamples = 8;
    static constexpr std::size_t kSampleBytes = 128;

    std::vector<unsigned char> classes_;
    ScanPlan plan_;
};

// The first line from the walk's place (numbered `line`) to line `last`
// whose field n matches, -1. `textLast` becomes the index of the text's
// last line when the search goes through it without a match.
std::int32_t FirstMatch(std::string_view text, LineWalk walk, std::int32_t line, std::int32_t last,
                        std::int32_t field, std::string_view pattern, std::int64_t& textLast) {
    const FieldPattern matcher(pattern);
    std::string scratch;
    std::string_view raw;
    if (TextSearch::Applies(matcher.Sought())) {
        std::size_t lineStart = 0;
        std::size_t lineEnd = 0;
        if (!walk.At(lineStart)) return -1;
        const TextSearch search(matcher.Sought(), text, lineStart);
        while (search.NextLine(text, lineStart, line, lineEnd, last, textLast)) {
            raw = Addressed(text.substr(lineStart, lineEnd - lineStart));
            if (matcher.Matches(WithoutFeeds(RawField(field, raw), scratch))) return line;
            if (lineEnd == text.size()) {
                textLast = line;
                break;
            }
            lineStart = lineEnd + 1;
            ++line;
        }
        return -1;
    }
    for (; line <= last; ++line) {
        if (!walk.Next(raw)) {
            textLast = line - 1;
            return -1;
        }
        if (matcher.Matches(WithoutFeeds(RawField(field, raw), scratch))) return line;
    }
    return -1;
}

// FirstMatch from the search position on: a match puts the position after
// it, a failed search back at 0.
std::int16_t SearchFrom(std::string_view text, LineWalk walk, std::int32_t field, std::string_view pattern) {
    std::int64_t textLast = -1;
    const std::int32_t found = FirstMatch(text, walk, SearchPosition, kTextTableLastLine, field, pattern, textLast);
    SearchPosition = found + 1;
    return static_cast<std::int16_t>(found);
}

}  // namespace
}  // namespace text_tables_impl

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
    const std::size_t end = next < starts_.size() ? starts_[next] - 1 : std::min(bytes_.find('\r', start), bytes_.size());
    raw = text_tables_impl::Addressed(std::string_view(bytes_).substr(start, end - start));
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
    out = text_tables_impl::FieldText(n, line);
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
    return text_tables_impl::FieldText(field, raw);
}

std::int16_t FindTextTableLineIn(std::string_view text, std::int32_t field, std::string_view pattern, bool restart) {
    using text_tables_impl::LineWalk;
    using text_tables_impl::SearchPosition;
    if (restart) SearchPosition = 0;
    LineWalk walk(text);
    if (SearchPosition < 0 || SearchPosition > kTextTableLastLine || !walk.Skip(SearchPosition)) {
        SearchPosition = 0;
        walk = LineWalk(text);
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
    return text_tables_impl::SearchFrom(table.Bytes(), text_tables_impl::LineWalk(table.Bytes(), at), field, pattern);
}

std::string TextTableCell(const TextTableText& table, std::int32_t line, std::int32_t field) {
    std::string_view raw;
    if (!table.RawLine(line, raw)) return std::string(kTextTableOutOfRange);
    return text_tables_impl::FieldText(field, raw);
}

std::int64_t CountTextTableLineEnds(std::string_view text) {
    return text_tables_impl::g_scans.count(text.data(), text.size());
}

std::int32_t FirstMatchingTextTableLine(std::string_view lines, std::int64_t first, std::int32_t from,
                                        std::int32_t last, std::int32_t field, std::string_view pattern,
                                        std::int64_t& linesLast) {
    linesLast = -1;
    text_tables_impl::LineWalk walk(lines);
    if (!walk.Skip(static_cast<std::int32_t>(from - first))) return -1;
    return text_tables_impl::FirstMatch(lines, walk, from, last, field, pattern, linesLast);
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

void SetTextTableScanWidth(int widest) { text_tables_impl::g_scans = text_tables_impl::ScansUpTo(widest); }

std::int32_t TextTableSearchPosition() { return text_tables_impl::SearchPosition; }

void ResetTextTables() {
    text_tables_impl::SearchPosition = 0;
    ForgetTextTables();
    SetTextTablePieceBytes(0);
    ForgetTextTableStreamPeak();
}

}  // namespace lv6
