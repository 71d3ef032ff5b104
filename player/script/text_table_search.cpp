#include "player/script/text_table_search.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "player/model/number_text.h"
#include "player/model/text_ops.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace text_table_search_impl {
namespace {

// EqualTextNoCase folds this many characters of each side.
constexpr std::size_t kFoldedLength = 255;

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
// a cover of its class, then the whole text sought, class by class. Where
// fewer anchors tell the places apart, the others are the first one again
// (`anchors` says how many differ), and need no look.
struct ScanPlan {
    std::size_t gap = 0;    // from the first anchor to the second
    std::size_t first = 0;  // the first anchor's place in the text sought
    std::size_t middle = 0;  // from the first anchor to the third, at most gap
    int anchors = 3;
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

// With AVX2: 128 bytes a step as four 32-byte vectors (fewer steps cost
// less than their own work: two vectors a step scanned a tenth slower), the
// CRs counted in byte lanes and summed before a lane can pass 255. Line
// feeds are rare in tables: without kFeeds the scan only watches for one,
// and goes on from there with the check of the places before a feed.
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

// The broadcast bytes of a plan.
struct PlanLanes32 {
    Bytes32 crs, feeds, firstMask, firstValue, secondMask, secondValue, thirdMask, thirdValue;
};

// The places of the 32 bytes at p that the scan flags, and its line ends in `cr`.
template <bool kFeeds, int kAnchors>
[[gnu::target("avx2")]] inline Bytes32 Flagged32(const char* p, const ScanPlan& plan, const PlanLanes32& lanes,
                                                 Bytes32& cr) {
    Bytes32 here;
    std::memcpy(&here, p, 32);
    cr = reinterpret_cast<Bytes32>(here == lanes.crs);
    Bytes32 hit = reinterpret_cast<Bytes32>((here | lanes.firstMask) == lanes.firstValue);
    // Each further anchor costs a load at its own place: most of the scan's time.
    if constexpr (kAnchors >= 2) {
        Bytes32 there;
        std::memcpy(&there, p + plan.gap, 32);
        hit &= reinterpret_cast<Bytes32>((there | lanes.secondMask) == lanes.secondValue);
    }
    if constexpr (kAnchors >= 3) {
        Bytes32 between;
        std::memcpy(&between, p + plan.middle, 32);
        hit &= reinterpret_cast<Bytes32>((between | lanes.thirdMask) == lanes.thirdValue);
    }
    if constexpr (kFeeds) {
        Bytes32 next;
        std::memcpy(&next, p + 1, 32);
        hit |= reinterpret_cast<Bytes32>((next == lanes.feeds) & ~cr);
    } else {
        hit |= reinterpret_cast<Bytes32>(here == lanes.feeds);
    }
    return hit;
}

template <bool kFeeds, int kAnchors>
[[gnu::target("avx2,popcnt")]] Candidate ScanBy32Feeds(const char* text, std::size_t size, std::size_t from,
                                                        const ScanPlan& plan) {
    const PlanLanes32 lanes{Bytes32{} + '\r',
                            Bytes32{} + '\n',
                            Bytes32{} + static_cast<char>(plan.firstMask),
                            Bytes32{} + static_cast<char>(plan.firstValue),
                            Bytes32{} + static_cast<char>(plan.secondMask),
                            Bytes32{} + static_cast<char>(plan.secondValue),
                            Bytes32{} + static_cast<char>(plan.thirdMask),
                            Bytes32{} + static_cast<char>(plan.thirdValue)};
    const std::size_t reach = std::max<std::size_t>(plan.gap, 1);
    std::int64_t ends = 0;
    Counts32 counts = {};
    int steps = 0;
    std::size_t at = from;
    // The places up to a 32-byte boundary one at a time: a step's vectors
    // loaded across two cache lines took twice as long.
    const auto misalignment = reinterpret_cast<std::uintptr_t>(text + from) % 32;
    const std::size_t head = std::min(size, from + (misalignment == 0 ? 0 : 32 - misalignment));
    for (; at < head; ++at) {
        if (Anchored(text, size, at, plan) && Holds(text, size, at, plan)) return {at, ends};
        ends += text[at] == '\r';
    }
    constexpr std::size_t kStep = 128;
    constexpr int kStepsPerSum = 255 / (kStep / 32);
    Candidate found{std::string_view::npos, 0};
    while (at + kStep + reach <= size) {
        Bytes32 any = {};
        Bytes32 cr;
#pragma GCC unroll 4
        for (std::size_t v = 0; v < kStep; v += 32) {
            any |= Flagged32<kFeeds, kAnchors>(text + at + v, plan, lanes, cr);
            // A lane that compares equal is all ones: subtracting it adds 1.
            counts -= reinterpret_cast<Counts32>(cr);
        }
        if (__builtin_expect(LaneBits32(any) != 0, 0)) {
            // Looked at again, rarely. The counts took the step's line ends
            // whole: those before it.
            Counts32 step = {};
            for (std::size_t v = 0; v < kStep; v += 32) {
                Flagged32<kFeeds, kAnchors>(text + at + v, plan, lanes, cr);
                step -= reinterpret_cast<Counts32>(cr);
            }
            std::int64_t endsBefore = ends + LaneSum(counts - step);
            if constexpr (!kFeeds) {
                if (std::memchr(text + at, '\n', kStep)) {
                    // The place before a feed at the step's start is the previous step's.
                    const std::size_t back = at > from && text[at - 1] != '\r' ? 1 : 0;
                    const Candidate rest = ScanBy32Feeds<true, kAnchors>(text, size, at - back, plan);
                    return {rest.at, endsBefore + rest.ends};
                }
            }
            // 64 places a mask: the step's halves in turn.
            for (std::size_t half = 0; half < kStep; half += 64) {
                Bytes32 crLow;
                Bytes32 crHigh;
                const Bytes32 low = Flagged32<kFeeds, kAnchors>(text + at + half, plan, lanes, crLow);
                const Bytes32 high = Flagged32<kFeeds, kAnchors>(text + at + half + 32, plan, lanes, crHigh);
                const std::uint64_t lineEnds =
                    std::uint64_t{LaneBits32(crLow)} | (std::uint64_t{LaneBits32(crHigh)} << 32);
                const std::uint64_t hits = std::uint64_t{LaneBits32(low)} | (std::uint64_t{LaneBits32(high)} << 32);
                const std::size_t k = FirstHolding(hits, text, size, at + half, plan);
                if (k != std::string_view::npos) {
                    const std::uint64_t endsBeforeIt = lineEnds & ((std::uint64_t{1} << k) - 1);
                    found = {at + half + k, endsBefore + __builtin_popcountll(endsBeforeIt)};
                    break;
                }
                endsBefore += __builtin_popcountll(lineEnds);
            }
            if (found.at != std::string_view::npos) break;
        }
        if (++steps == kStepsPerSum) {
            ends += LaneSum(counts);
            counts = Counts32{};
            steps = 0;
        }
        at += kStep;
    }
    if (found.at == std::string_view::npos) ends += LaneSum(counts);
    // The registers' upper halves are cleared: left in use, they slowed the
    // program's later vector code and system calls (the next reads of a
    // table by a third).
    __builtin_ia32_vzeroupper();
    return found.at != std::string_view::npos ? found : ScanRest(text, size, at, ends, plan);
}

Candidate ScanBy32(const char* text, std::size_t size, std::size_t from, const ScanPlan& plan) {
    switch (plan.anchors) {
        case 1: return ScanBy32Feeds<false, 1>(text, size, from, plan);
        case 2: return ScanBy32Feeds<false, 2>(text, size, from, plan);
        default: return ScanBy32Feeds<false, 3>(text, size, from, plan);
    }
}

#endif

using Scan = Candidate (*)(const char*, std::size_t, std::size_t, const ScanPlan&);

// The widest scan the processor has, at most `widest` bytes a vector. With
// 64-byte vectors a search's scan measured slower than with 32-byte ones.
Scan ScanUpTo(int widest) {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (widest >= 32 && __builtin_cpu_supports("avx2")) return ScanBy32;
#else
    (void)widest;
#endif
    return ScanBy16;
}

Scan g_scan = ScanUpTo(64);

Candidate NextCandidate(const char* text, std::size_t size, std::size_t from, const ScanPlan& plan) {
    return g_scan(text, size, from, plan);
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
        // Where the rarest byte stands: sample, place. Up to two more anchors
        // are added in turn, each the byte found least often with those
        // chosen in place (ties to the one farther from the rarest), and the
        // places kept are those where all chosen stand; once none is kept,
        // the anchors chosen tell the places apart, and no more are added.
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
        std::size_t chosen = 1;
        for (; chosen < 3 && !found.empty(); ++chosen) {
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
        // The ones not chosen stay the rarest: the same look again.
        std::sort(anchors, anchors + chosen);
        const std::size_t first = anchors[0];
        const std::size_t last = anchors[chosen - 1];
        if (chosen < 3) anchors[1] = first;
        for (const char c : sought) classes_.push_back(folds.Of(c));
        plan_.gap = last - first;
        plan_.first = first;
        plan_.anchors = static_cast<int>(chosen);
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
std::int32_t FirstMatch(std::string_view text, TextTableLineWalk walk, std::int32_t line, std::int32_t last,
                        std::int32_t field, std::string_view pattern, std::int64_t& textLast) {
    const FieldPattern matcher(pattern);
    std::string scratch;
    std::string_view raw;
    std::string_view cell;
    if (TextSearch::Applies(matcher.Sought())) {
        std::size_t lineStart = 0;
        std::size_t lineEnd = 0;
        if (!walk.At(lineStart)) return -1;
        const TextSearch search(matcher.Sought(), text, lineStart);
        while (search.NextLine(text, lineStart, line, lineEnd, last, textLast)) {
            raw = KeptTextTableLine(text.substr(lineStart, lineEnd - lineStart));
            if (ReadTextTableField(field, raw, scratch, cell) && matcher.Matches(cell)) return line;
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
        if (ReadTextTableField(field, raw, scratch, cell) && matcher.Matches(cell)) return line;
    }
    return -1;
}

}  // namespace
}  // namespace text_table_search_impl

bool TextTableFieldMatches(std::string_view pattern, std::string_view field) {
    return text_table_search_impl::FieldPattern(pattern).Matches(field);
}

std::int32_t FirstMatchingTextTableLineFrom(std::string_view text, const TextTableLineWalk& walk, std::int32_t line,
                                            std::int32_t last, std::int32_t field, std::string_view pattern,
                                            std::int64_t& textLast) {
    return text_table_search_impl::FirstMatch(text, walk, line, last, field, pattern, textLast);
}

std::int32_t FirstMatchingTextTableLine(std::string_view lines, std::int64_t first, std::int32_t from,
                                        std::int32_t last, std::int32_t field, std::string_view pattern,
                                        std::int64_t& linesLast) {
    linesLast = -1;
    TextTableLineWalk walk(lines);
    if (!walk.Skip(static_cast<std::int32_t>(from - first))) return -1;
    return text_table_search_impl::FirstMatch(lines, walk, from, last, field, pattern, linesLast);
}

void SetTextTableScanWidth(int widest) {
    text_table_search_impl::g_scan = text_table_search_impl::ScanUpTo(widest);
    SetTextTableCountWidth(widest);
}

}  // namespace lv6
