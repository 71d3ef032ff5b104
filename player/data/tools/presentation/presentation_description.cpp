/*
 * Turns the text of a description into a PresentationDescription. SplitItems first cuts it into
 * logical lines, joining continuations; ParseDescription then converts each value to Windows-1252
 * and stores it, and last checks that there is a scenario name, a screen, and a title on each
 * screen. Line order matters, because a title, drawing or paragraph goes to the screen opened
 * last. The first fault ends the work with false and its reason, leaving the output partly filled.
 */
#include "player/data/tools/presentation/presentation_description.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "player/toolbox/text_encoding.h"

namespace lv6present {

namespace {

// A single Windows-1252 byte, so it may only go into text already converted: alone in UTF-8 it
// would be a stray continuation byte.
constexpr char kNoBreakSpace = '\xA0';

std::string Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    // A text of blanks alone ends here; without this test first would be npos and substr would
    // throw.
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

// French typography: no line break between a word and the ; : ! ? % or »
// after it, nor between « and the word it opens.
void BindFrenchPunctuation(std::string& text) {
    // One byte replaces another, so the length and the index stay valid. In "Quoi ?" the blank at
    // index 4 is followed by '?' and becomes A0.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ') continue;
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const char before = i > 0 ? text[i - 1] : '\0';
        // BB here and AB below are » and « in Windows-1252, which is why FrenchText converts
        // before it calls this.
        const bool closing = next == ';' || next == ':' || next == '!' || next == '?' || next == '%' || next == '\xBB';
        if (closing || before == '\xAB') text[i] = kNoBreakSpace;
    }
}

bool DrawingOf(const std::string& word, Drawing& out) {
    static const struct {
        const char* name;
        Drawing drawing;
    } kDrawings[] = {{"none", Drawing::None},
                     {"arm", Drawing::Arm},
                     {"boards", Drawing::Boards},
                     {"response", Drawing::Response},
                     {"loop", Drawing::Loop},
                     {"desk", Drawing::Desk}};
    // The match is exact, case included, and out keeps its value when no name fits.
    for (const auto& d : kDrawings) {
        if (word == d.name) {
            out = d.drawing;
            return true;
        }
    }
    return false;
}

// One logical line: its first physical line's number, keyword and value.
struct Item {
    // Kept for error messages: a fault in a continued value is reported at the line where the item
    // began.
    int line = 0;
    std::string keyword;
    std::string value;
};

// Well-formed UTF-8: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing past U+10FFFF. A text saved in a code page
// (Windows-1252: "é" as the one byte E9) is not.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The number of continuation bytes the lead byte announces, or -1 for a byte that cannot
        // lead: 80 to BF only continue, C0 and C1 could only begin overlong forms, and F5 and up
        // would pass U+10FFFF.
        const int extra = b < 0x80 ? 0 : b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : -1;
        // More than extra bytes must remain, which keeps the loop below inside the text. A final
        // lone E9 wants 2 more but leaves 1 in all, and 1 <= 2 refuses it.
        if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) return false;
        // The shifted mask keeps the lead byte's own bits: 1F, 0F or 07 for 1, 2 or 3 continuation
        // bytes. For "é", C3 A9, this gives 3, and the loop makes 3 << 6 | 29 = E9.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point that needs each length. E0 80 80 decodes to 0, below 0x800, and
        // is refused as overlong.
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

bool SplitItems(std::string_view text, std::vector<Item>& items, std::string& error) {
    std::istringstream in{std::string(text)};
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // Checking line by line lets the error name the line; splitting first is harmless, as a
        // newline byte is never part of a longer UTF-8 character.
        if (!IsUtf8(raw)) {
            error = "line " + std::to_string(number) + ": not UTF-8: the description is read as UTF-8 text";
            return false;
        }
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string line = Trim(raw);
        // This comes before the continuation test, so an indented "#" line is still a comment, and
        // an empty line does not part a continuation from its item.
        if (line.empty() || line.front() == '#') continue;
        // The leading blank must be looked for in raw, since Trim has removed it from line.
        if (raw.front() == ' ' || raw.front() == '\t') {
            if (items.empty()) {
                error = "line " + std::to_string(number) + ": a continuation with nothing before it";
                return false;
            }
            // Pieces are joined by one space, but an item whose keyword stood alone takes its
            // first continuation without a leading space.
            items.back().value += (items.back().value.empty() ? "" : " ") + line;
            continue;
        }
        Item item;
        item.line = number;
        const std::size_t blank = line.find_first_of(" \t");
        item.keyword = line.substr(0, blank);
        if (blank != std::string::npos) item.value = Trim(std::string_view(line).substr(blank));
        items.push_back(std::move(item));
    }
    return true;
}

}  // namespace

bool FrenchText(std::string_view utf8, std::string& out) {
    // The '?' characters of the source are counted on both sides below, so a real question passes
    // and only an added '?' makes the call fail.
    out = tbx::Utf8ToCp1252(utf8);
    // The conversion writes '?' for what it cannot hold.
    if (std::count(out.begin(), out.end(), '?') != std::count(utf8.begin(), utf8.end(), '?')) return false;
    BindFrenchPunctuation(out);
    return true;
}

bool ParseDescription(std::string_view text, PresentationDescription& out, std::string& error) {
    out = PresentationDescription{};
    std::vector<Item> items;
    if (!SplitItems(text, items, error)) return false;
    const auto fail = [&](const Item& item, const std::string& why) {
        error = "line " + std::to_string(item.line) + ": " + why;
        return false;
    };
    for (const Item& item : items) {
        std::string value;
        // Parsing goes on with the converted value; the messages below quote item.value, which is
        // still UTF-8.
        if (!FrenchText(item.value, value)) return fail(item, "a character that Windows-1252 cannot hold");
        if (item.keyword == "scenario") {
            if (!out.scenario.empty()) return fail(item, "a second scenario name");
            if (value.empty() || value.find_first_of("/\\") != std::string::npos)
                return fail(item, "the scenario name must be a plain file name");
            out.scenario = value;
            continue;
        }
        if (item.keyword == "screen") {
            if (value.empty()) return fail(item, "a screen needs a name");
            // One byte is one character in Windows-1252, so size() counts characters; on the UTF-8
            // value an accented letter would count twice.
            if (value.size() > kMaxScreenNameLength)
                return fail(item, "a screen name holds at most " + std::to_string(kMaxScreenNameLength) + " characters");
            for (const ScreenDescription& s : out.screens)
                if (s.name == value) return fail(item, "two screens named " + item.value);
            // Tested before the push, so the 30th screen is accepted and the 31st refused.
            if (out.screens.size() == kMaxScreens) return fail(item, "too many screens");
            out.screens.push_back(ScreenDescription{});
            out.screens.back().name = value;
            continue;
        }
        const bool known = item.keyword == "title" || item.keyword == "subtitle" || item.keyword == "drawing" ||
                           item.keyword == "text" || item.keyword == "bullet" || item.keyword == "step";
        if (!known) return fail(item, "unknown keyword \"" + item.keyword + "\"");
        if (out.screens.empty()) return fail(item, "\"" + item.keyword + "\" before the first screen");
        ScreenDescription& screen = out.screens.back();
        if (value.empty()) return fail(item, "\"" + item.keyword + "\" without a value");
        if (item.keyword == "title") {
            if (!screen.title.empty()) return fail(item, "a second title");
            screen.title = value;
        } else if (item.keyword == "subtitle") {
            if (!screen.subtitle.empty()) return fail(item, "a second subtitle");
            screen.subtitle = value;
        } else if (item.keyword == "drawing") {
            if (!DrawingOf(value, screen.drawing)) return fail(item, "unknown drawing \"" + item.value + "\"");
        } else {
            const Mark mark = item.keyword == "bullet" ? Mark::Bullet : item.keyword == "step" ? Mark::Step : Mark::None;
            screen.paragraphs.push_back(Paragraph{mark, value});
        }
    }
    if (out.scenario.empty()) {
        error = "no scenario name";
        return false;
    }
    if (out.screens.empty()) {
        error = "no screen";
        return false;
    }
    // Titles are checked only now because a title may come anywhere among its screen's items.
    for (const ScreenDescription& s : out.screens) {
        if (s.title.empty()) {
            error = "screen " + tbx::Cp1252ToUtf8(s.name) + " has no title";
            return false;
        }
    }
    return true;
}

bool ReadDescription(const std::string& path, PresentationDescription& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!ParseDescription(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace lv6present
