/*
 * Cuts a script into trimmed lines without their comments and keeps them, numbered, in one shared
 * list. CutScriptText does the cutting and passes each line that StripLineComment accepts to a
 * callback; SplitDefineText gives it Keep, which appends to the list. The getters read that list
 * by position, so ClearDefineLines has to run before a split that should start afresh.
 */
#include "player/model/define_lines.h"

#include <algorithm>
#include <vector>

#include "player/model/record_list.h"

namespace lv6 {

namespace {

struct DefineLine {
    std::uint16_t number = 0;
    std::string text;
};

std::vector<DefineLine> g_lines;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == 3; }

// Once the list holds kMaxListCount lines, further ones are dropped without any sign to the
// caller.
void Keep(std::uint16_t number, std::string& line) {
    if (g_lines.size() < static_cast<std::size_t>(kMaxListCount)) g_lines.push_back(DefineLine{number, line});
}

}  // namespace

void TrimWhiteSpace(std::string& text) {
    // The view points into text itself, so its offset is worked out before anything is erased. The
    // tail goes first because erasing the front would shift the kept part.
    const std::string_view kept = TrimmedWhiteSpace(text);
    const auto first = static_cast<std::size_t>(kept.data() - text.data());
    text.erase(first + kept.size());
    text.erase(0, first);
}

std::string_view TrimmedWhiteSpace(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::size_t LineCommentStart(std::string_view text) {
    bool quoted = false;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (!quoted && text[i] == '/' && text[i + 1] == '*')
            return i;
    }
    return std::string_view::npos;
}

bool StripLineComment(std::string& text) {
    TrimWhiteSpace(text);
    if (!text.empty() && text[0] == '_') return false;
    const std::size_t comment = LineCommentStart(text);
    if (comment != std::string_view::npos) text.resize(comment);
    return !text.empty();
}

void ClearDefineLines() { std::vector<DefineLine>().swap(g_lines); }

void CutScriptText(std::string_view text, const std::function<void(std::uint16_t, std::string&)>& keep) {
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    std::string buffer;
    std::uint16_t number = 0;
    // The end of the text ends the last line like a carriage return.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        // Without a carriage return, characters 0 to 998 fill the buffer, character 999 is dropped
        // here, and character 1000 opens the next line.
        if (atEnd || text[i] == '\r' || buffer.size() >= kMaxScriptLineLength) {
            if (StripLineComment(buffer)) keep(number, buffer);
            ++number;
            buffer.clear();
            continue;
        }
        buffer += text[i];
    }
}

void SplitDefineText(std::string_view text) { CutScriptText(text, Keep); }

std::int32_t CountDefineLines() { return static_cast<std::int32_t>(g_lines.size()); }

std::string GetDefineLine(std::int32_t n) {
    // An empty list must be answered first: the clamp below would get -1 as its upper bound. With
    // three lines, n = 7 gives the last and n = -1 the first.
    if (g_lines.empty()) return {};
    return g_lines[static_cast<std::size_t>(std::clamp<std::int32_t>(n, 0, CountDefineLines() - 1))].text;
}

std::uint16_t GetDefineLineNumber(std::int32_t n) {
    if (g_lines.empty()) return 0;
    return g_lines[static_cast<std::size_t>(std::clamp<std::int32_t>(n, 0, CountDefineLines() - 1))].number;
}

}  // namespace lv6
