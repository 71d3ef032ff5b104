/*
 * Answers questions about script text by walking it byte by byte, with a quote flag and, where
 * nesting matters, a depth counter. The scanners keep their state in local variables, so no call
 * depends on an earlier one. They differ in whether they respect quotes, square brackets or a
 * backslash before a quote, so one cannot simply stand in for another. The comparisons either trim
 * the caller's strings in place or fold copies cut to a fixed length.
 */
#include "player/script/script_text.h"

#include <algorithm>
#include <array>

#include "player/model/text_ops.h"

namespace lv6 {
namespace {

constexpr std::size_t kWorkBuffer = 255;

bool IsStripBlank(char c) { return c == ' ' || c == '\t' || c == '\x03'; }

// Cuts before folding, so bytes past the first 255 have no part in the prefix and suffix tests.
std::string Folded(std::string_view text) {
    std::string folded(text.substr(0, kWorkBuffer));
    FoldUpperCase(folded);
    return folded;
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Compacts in place: out never overtakes the reading position, so no unread byte is overwritten.
// For a = "b c" the text becomes a="b c" and the answer is 9, the length before.
std::size_t StripBlanksOutsideQuotes(std::string& text) {
    const std::size_t former = text.size();
    bool quoted = false;
    std::size_t out = 0;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (!quoted && IsStripBlank(c)) continue;
        text[out++] = c;
    }
    text.resize(out);
    return former;
}

bool EqualTrimmedNoCase(std::string& a, std::string& b) {
    TrimWhiteSpace(a);
    TrimWhiteSpace(b);
    return EqualTextNoCase(a, b);
}

bool SameTrimmedText(std::string& a, std::string& b) {
    TrimWhiteSpace(a);
    TrimWhiteSpace(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view pattern, std::string_view text) {
    const std::string p = Folded(pattern);
    const std::string t = Folded(text);
    return t.compare(0, p.size(), p) == 0 && t.size() >= p.size();
}

bool EndsWithNoCase(std::string_view pattern, std::string_view text) {
    if (text.size() < pattern.size()) return false;
    // The 0-based place where a true suffix starts: ".left" in "button.left" gives 11 - 5 = 6, and
    // find answers 6 too. An empty pattern is found at 0, so it only counts as a suffix of an
    // empty text.
    const std::size_t d = text.size() - pattern.size();
    const std::string p = Folded(pattern);
    const std::string t = Folded(text);
    const std::size_t at = t.find(p);
    return at != std::string::npos && at >= d;
}

// Quotes are not looked at, so a bracket inside a string counts as well. "[a[1]]" gives 6, the
// inner pair having only raised and lowered the depth.
std::size_t FindClosingBracket(std::string_view text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') ++depth;
        else if (text[i] == ']' && --depth == 0) return i + 1;
    }
    return 0;
}

std::size_t FindTopLevelChar(char c, std::string_view text) {
    // The characters that can change the answer; every other one is passed
    // with one look-up.
    static constexpr auto kMarked = [] {
        std::array<bool, 256> marked{};
        marked['"'] = marked['('] = marked[')'] = true;
        return marked;
    }();
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (!kMarked[static_cast<unsigned char>(ch)] && ch != c) continue;
        // Tested before the depth and quote state change, so a search for '(' can find the one
        // that opens the first group. For '=' in "f(a=1)=2" the first is passed at depth 1 and the
        // answer is 7.
        if (ch == c && depth == 0 && !quoted) return i + 1;
        if (ch == '"' && (i == 0 || text[i - 1] != '\\')) quoted = !quoted;
        else if (!quoted && ch == '(') ++depth;
        else if (!quoted && ch == ')') --depth;
    }
    return 0;
}

// Unlike FindTopLevelChar, square brackets nest here and a backslash does not shield a quote. For
// '+' in "a[i+1]+2" the answer is 7, not 4.
std::size_t FindOperatorChar(char c, std::string_view text) {
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (ch == c && depth == 0) return i + 1;
        if (ch == '(' || ch == '[') ++depth;
        else if (ch == ')' || ch == ']') --depth;
    }
    return 0;
}

std::size_t LastIndexOutsideQuotes(char c, std::string_view text) {
    bool quoted = false;
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        else if (!quoted && text[i] == c) last = i + 1;
    }
    return last;
}

// The parts are ranges into text, not copies, and keep their blanks. "a,f(b,c)," gives {0,1},
// {2,6} and {9,0}: a trailing comma leaves an empty last part.
std::size_t SplitTopLevelCommas(std::string_view text, std::vector<TextPart>& parts) {
    parts.clear();
    int depth = 0;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"') quoted = !quoted;
        else if (quoted) continue;
        else if (ch == '(') ++depth;
        else if (ch == ')') --depth;
        else if (ch == ',' && depth == 0) {
            parts.push_back({start, i - start});
            start = i + 1;
        }
    }
    parts.push_back({start, text.size() - start});
    return parts.size();
}

// Compares totals only, quoted parentheses included and order ignored: ")(" passes as balanced.
bool ParenthesesUnbalanced(std::string_view text) {
    return std::count(text.begin(), text.end(), '(') != std::count(text.begin(), text.end(), ')');
}

void RemoveParenthesesOutsideQuotes(std::string& text) {
    bool quoted = false;
    std::size_t out = 0;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '(' || c == ')')) continue;
        text[out++] = c;
    }
    text.resize(out);
}

bool StripOuterParens(std::string& text) {
    for (;;) {
        if (text.empty()) return true;
        if (text[0] != '(') return true;
        int depth = 0;
        bool quoted = false;
        bool closed = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') quoted = !quoted;
            else if (!quoted && c == '(') ++depth;
            else if (!quoted && c == ')') --depth;
            if (!quoted && depth == 0) {
                // The first '(' closes before the end, so the pair does not enclose the whole:
                // "(a)+(b)" stays as it is.
                if (i + 1 < text.size()) return true;
                closed = true;
                break;
            }
        }
        if (closed) {
            // Drops the first and last characters, known here to be a matching pair, then looks
            // again: "((a))" becomes "(a)", then "a".
            text = text.substr(1, text.size() - 2);
            continue;
        }
        // Never back at depth 0 in one walk: walk again as many times as the
        // text has characters, the depth and quote state carrying on.
        for (std::size_t round = 0; round < text.size(); ++round) {
            for (char c : text) {
                if (c == '"') quoted = !quoted;
                else if (!quoted && c == '(') ++depth;
                else if (!quoted && c == ')') --depth;
            }
        }
        // "((a)" ends its first walk at depth 1 and gains 1 in each of 4 more walks, so it stands
        // at 5 and the answer is false.
        return depth == 0;
    }
}

}  // namespace lv6
