/*
 * Searches, cuts, folds, compares and rewrites byte strings, held in std::string or in plain
 * buffers, and keeps no state between calls. Patterns and inserted texts given as views are first
 * cut at their first zero byte, so both kinds of text behave alike. Functions that take a capacity
 * keep every write within it. Upper-casing and the case-blind comparison share one folding rule,
 * and the two replace functions share one loop that differs only in its word test.
 */
#include "player/model/text_ops.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lv6 {
namespace {

// A text as the C functions see it: up to its first zero byte.
std::string_view AsCText(std::string_view s) {
    const std::size_t zero = s.find('\0');
    return zero == std::string_view::npos ? s : s.substr(0, zero);
}

// Works on the unsigned value, because a plain char may be signed and 233 would then never match
// its case. For example 'a' (97) becomes 65, 'A', and é (233) becomes 'E'; a byte without a rule,
// such as ç (231), comes back unchanged.
constexpr char FoldChar(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    switch (b) {
        case 233:
        case 232:
        case 234: return 'E';
        case 224: return 'A';
        case 244: return 'O';
        case 249:
        case 251: return 'U';
        default: return c;
    }
}

// Texts that agree over this many characters count as equal, whatever follows.
constexpr std::size_t kCompared = 255;

// Holds FoldChar's answer for each byte value, worked out at compile time, so a comparison costs
// one lookup per character. Index it through unsigned char: a negative char would fall outside the
// table.
constexpr std::array<char, 256> kFolded = [] {
    std::array<char, 256> folded{};
    for (int b = 0; b < 256; ++b) folded[static_cast<std::size_t>(b)] = FoldChar(static_cast<char>(b));
    return folded;
}();

}  // namespace

std::string FieldText(const char* field, std::size_t size) {
    if (!field) return {};
    // strnlen stops at size, so a field filled to its last byte is read without running past it.
    return std::string(field, strnlen(field, size));
}

void SetFieldText(char* field, std::size_t size, std::string_view text) {
    if (!field || size == 0) return;
    // One byte is held back for the terminator: a field of 42 bytes takes at most 41 characters.
    // The memset below then always has at least one byte to clear. The text must not overlap the
    // field, since memcpy copies it.
    const std::size_t n = std::min(AsCText(text).size(), size - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
}

const char* FindSubstringPtr(const char* text, const char* pattern) {
    if (!text || !pattern) return nullptr;
    return std::strstr(text, pattern);
}

const char* FindFirstChar(const char* text, char c) { return text ? std::strchr(text, c) : nullptr; }

const char* FindLastChar(const char* text, char c) { return text ? std::strrchr(text, c) : nullptr; }

int FindSubstring(std::string_view pattern, std::string_view text) {
    const std::size_t at = AsCText(text).find(AsCText(pattern));
    // The 0-based find result moves up by one: "lo" in "Hello" is found at 3 and answered as 4. An
    // empty pattern is found at once and gives 1.
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

std::int16_t FindSubstringPos(std::string_view pattern, std::string_view text) {
    const int at = FindSubstring(pattern, text);
    return static_cast<std::int16_t>(at < 0 ? 0 : at);
}

std::string CopySubstring(std::string_view source, int first, int last) {
    source = AsCText(source);
    if (last < first) return {};
    // A start before the text is moved to its first character, and the count below is taken from
    // the moved start. With "Hello", 2 and 4, the count is min(3, 4) = 3 and the result is "ell".
    first = std::max(first, 1);
    if (static_cast<std::size_t>(first) > source.size()) return {};
    const std::size_t count = std::min(static_cast<std::size_t>(last - first + 1), source.size() - (first - 1));
    return std::string(source.substr(static_cast<std::size_t>(first - 1), count));
}

void CopySubstring(char* destination, std::size_t capacity, const char* source, int first, int last) {
    if (!destination || capacity == 0) return;
    const std::string part = CopySubstring(source ? std::string_view(source) : std::string_view(), first, last);
    // The asked length is measured from the same moved start as the copy, and it may exceed what
    // the source could supply.
    const std::size_t asked = last < first ? 0 : static_cast<std::size_t>(last - std::max(first, 1) + 1);
    const std::size_t room = capacity - 1;
    const std::size_t copied = std::min(part.size(), room);
    std::memcpy(destination, part.data(), copied);
    const std::size_t filled = std::min(std::max(asked, copied), room);
    // The + 1 is the terminator. With capacity 10, "Hi" and 1 to 5, copied is 2 and filled is 5,
    // so bytes 2 to 5 become zero and bytes 6 to 9 keep their old content.
    std::memset(destination + copied, 0, filled - copied + 1);
}

std::string ExtractSubstring(std::string_view source, int from, int to) { return CopySubstring(source, from, to); }

void DeleteChars(std::string& text, int position, int count) {
    // A position outside the text changes nothing; erase itself stops at the end when count
    // reaches further.
    if (position < 0 || count <= 0 || static_cast<std::size_t>(position) >= text.size()) return;
    text.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
}

void RemoveCharsAt(std::string& text, int position, int count) { DeleteChars(text, position - 1, count); }

void InsertSubstring(std::string_view inserted, std::string& text, int position) {
    // Positions below 1 insert at the front. Inserting "b" into "ac" at position 2 gives at = 1
    // and so "abc".
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(position, 1) - 1), text.size());
    text.insert(at, AsCText(inserted));
}

void TruncateText(std::string& text, int n) {
    if (n >= 0 && text.size() > static_cast<std::size_t>(n)) text.resize(static_cast<std::size_t>(n));
}

void TruncateText(char* text, std::size_t capacity, int n) {
    if (!text || n < 0 || capacity == 0) return;
    const std::size_t at = std::min(static_cast<std::size_t>(n), capacity - 1);
    // Writes only when the text reaches past the cut, so a shorter one is left alone. A buffer
    // without any zero byte measures as capacity, which makes this line end it at its last byte at
    // the latest.
    if (strnlen(text, capacity) > at) text[at] = '\0';
}

void AppendCrLf(std::string& text) { text += "\r\n"; }

void PascalToCString(unsigned char* buffer, std::size_t capacity) {
    if (!buffer || capacity == 0) return;
    const std::size_t n = std::min<std::size_t>(buffer[0], capacity - 1);
    // Source and destination overlap by all but one byte, hence memmove. The length byte is
    // overwritten, so n has to be taken before the move.
    std::memmove(buffer, buffer + 1, n);
    buffer[n] = 0;
}

void CToPascalString(unsigned char* buffer, std::size_t capacity) {
    if (!buffer || capacity == 0) return;
    const std::size_t length = strnlen(reinterpret_cast<const char*>(buffer), capacity);
    // The length must fit in one byte and the characters must fit after it. A 300-character text
    // in a 256-byte buffer is measured as 256 and cut to 255. No terminator is stored.
    const std::size_t n = std::min<std::size_t>({length, 255, capacity - 1});
    std::memmove(buffer + 1, buffer, n);
    buffer[0] = static_cast<unsigned char>(n);
}

int FoldUpperCase(std::string& text) {
    // Folding replaces one byte by one byte, so the length stays the same. This form also walks
    // past zero bytes, while the buffer form stops at the first.
    for (char& c : text) c = FoldChar(c);
    return static_cast<int>(text.size());
}

int FoldUpperCase(char* text) {
    if (!text) return 0;
    int n = 0;
    for (; text[n]; ++n) text[n] = FoldChar(text[n]);
    return n;
}

// One walk: each side ends at its end, its first zero byte or the compared
// length, and both must end at the same place.
bool EqualTextNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min({a.size(), b.size(), kCompared});
    std::size_t i = 0;
    for (; i < n; ++i) {
        const char x = a[i];
        const char y = b[i];
        if (x == '\0' || y == '\0') break;
        if (kFolded[static_cast<unsigned char>(x)] != kFolded[static_cast<unsigned char>(y)]) return false;
    }
    // The size test comes before s[i], which would otherwise read past a view's end. "Score" and
    // "SCORES" agree up to i = 5; the first ends there but the second still holds 'S', so they
    // differ.
    const auto endsAt = [i](std::string_view s) { return i == s.size() || i == kCompared || s[i] == '\0'; };
    return endsAt(a) && endsAt(b);
}

bool EqualTextNoCase(const char* a, const char* b) {
    // A null pointer compares as an empty text, so two nulls are equal.
    return EqualTextNoCase(std::string_view(a ? a : ""), std::string_view(b ? b : ""));
}

bool IsNameCharacter(unsigned char c) {
    return c == ' ' || c == 233 || c == 232 || c == 224 || c == 231 || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

void KeepNameCharacters(std::string& text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return !IsNameCharacter(static_cast<unsigned char>(c)); }),
               text.end());
}

bool IsCleanName(std::string& name) {
    // The name is filtered in place, so a copy is needed to tell whether anything was dropped.
    const std::string before = name;
    KeepNameCharacters(name);
    return before == name;
}

// Underscore (95), '#' and '$' are not separators, and neither is any byte from 127 up, so
// accented letters stay inside their word.
bool IsWordSeparator(unsigned char c) {
    return c == 9 || c == 10 || c == 13 || c == 32 || c == 33 || c == 34 || (c >= 37 && c <= 47) || (c >= 58 && c <= 64) ||
           (c >= 91 && c <= 94) || c == 96 || c == 126;
}

namespace {

// The pattern and replacement must not point into text, whose storage can move or change while the
// loop still uses them.
bool Replace(std::string& text, std::string_view pattern, std::string_view replacement, bool wholeWords) {
    pattern = AsCText(pattern);
    replacement = AsCText(replacement);
    // An empty pattern would match wherever the search resumes, and the loop would not end.
    if (pattern.empty()) return false;
    bool replaced = false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(pattern, from);
        if (at == std::string::npos) break;
        const std::size_t end = at + pattern.size();
        if (wholeWords) {
            const bool startsWord = at == 0 || IsWordSeparator(static_cast<unsigned char>(text[at - 1]));
            const bool endsWord = end == text.size() || IsWordSeparator(static_cast<unsigned char>(text[end]));
            if (!startsWord || !endsWord) {
                // Moves on by one character only, so an overlapping occurrence can still be found.
                // For "cat" in "concat cat", the match at 3 follows 'n' and is refused; the one at
                // 7 follows a blank and ends the text, so it is replaced.
                from = at + 1;
                continue;
            }
        }
        text.replace(at, pattern.size(), replacement);
        // Resumes after the inserted text, so replacing "a" by "aa" does not match its own output
        // again.
        from = at + replacement.size();
        replaced = true;
    }
    return replaced;
}

}  // namespace

bool ReplaceAllSubstrings(std::string& text, std::string_view pattern, std::string_view replacement) {
    return Replace(text, pattern, replacement, false);
}

bool ReplaceWholeWords(std::string& text, std::string_view pattern, std::string_view replacement) {
    return Replace(text, pattern, replacement, true);
}

}  // namespace lv6
