/*
 * Turns a text resource into one block of carriage-return-ended lines and answers lookups from it.
 * Loading parses the source into sorted maps, lays them out in a new block with a start position
 * and entry count per list, and replaces the shared MessageTable only when everything parsed. A
 * lookup checks the table and list first, then walks from the list's start, counting line ends.
 * Until a load succeeds, and again after an unload, lookups give empty texts.
 */
#include "player/model/message_table.h"

#include <fstream>
#include <map>
#include <sstream>

#include "player/model/file_paths.h"
#include "player/toolbox/text_encoding.h"

namespace lv6 {

MessageTableBlock MessageTable;

namespace {

constexpr std::size_t kLineLimit = 255;

bool Fail(std::string* error, int lineNumber, const std::string& what) {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
}

// Takes unsigned decimal digits only. The limit of six characters keeps the sum at 999999 or less,
// so it cannot overflow a long, and `out` is written only on success.
bool ParseNumber(std::string_view s, long max, long& out) {
    if (s.empty() || s.size() > 6) return false;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > max) return false;
    out = v;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// "\n" stands for a line break inside an entry, "\t" for a tab (a menu
// item's key follows it) and "\\" for a backslash; any other backslash is
// kept as written.
std::string Unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both characters of an escape are consumed together, so a doubled backslash followed by
        // "n" gives a backslash and an "n", not a line break. A backslash at the very end falls to
        // the else branch.
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == 't' || s[i + 1] == '\\')) {
            out += s[i + 1] == 'n' ? '\n' : s[i + 1] == 't' ? '\t' : '\\';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// Counts carriage returns from `position` and drops each line that ends before the wanted one.
// With "A\r\rC\r" and the two closing characters, entry 3 from position 1 skips "A" and the empty
// line and returns "C", leaving `position` at 6.
bool ReadMessageLine(std::int16_t entry, std::int32_t& position, std::string& line) {
    line.clear();
    const MessageTableBlock& t = MessageTable;
    int count = 0;
    for (;;) {
        if (position < 1 || position > t.length) return true;
        const char c = t.text[static_cast<std::size_t>(position - 1)];
        ++position;
        // Tested after the step but before the character is used, so the last two characters of
        // the block are never taken as text.
        if (position >= t.length) return true;
        if (c == '\r') {
            ++count;
            if (count >= entry) return false;
            line.clear();
        } else if (line.size() < kLineLimit) {
            line += c;
            // The wanted line ends at 255 characters; an earlier line that
            // long is skipped to its end rather than taken for the answer.
            if (line.size() == kLineLimit && count + 1 >= entry) return false;
        }
    }
}

std::string GetMessageText(std::int16_t entry, std::int16_t list) {
    std::string out;
    const MessageTableBlock& t = MessageTable;
    // This test must come first: the vectors of a block that was never loaded are empty, and the
    // next tests index them by list.
    if (!t.loaded) return out;
    if (list < 0 || list >= kMessageListCount) return out;
    if (t.presence[list] == kNoMessageList) return out;
    // Without this limit the walk would run past the end of the list into the lines of the next
    // one, since the lists share one text.
    if (entry > t.entryCount[list]) return out;
    std::int32_t position = t.firstPosition[list];
    ReadMessageLine(entry, position, out);
    return out;
}

void GetMessageText(std::int16_t entry, std::int16_t list, char* buffer, std::size_t capacity) {
    if (!buffer || capacity == 0) return;
    const std::string text = GetMessageText(entry, list);
    // One byte is kept for the terminator: a capacity of 4 holds "Err" of "Error". An entry that
    // is not found leaves an empty C string.
    const std::size_t n = std::min(text.size(), capacity - 1);
    text.copy(buffer, n);
    buffer[n] = '\0';
}

bool LoadMessageTableText(std::string_view source, std::string* error) {
    // Sorted by list and entry, so lists may come in any order in the source. Inserting into a
    // std::map moves no element, which keeps `current` valid.
    std::map<long, std::map<long, std::string>> lists;
    std::map<long, std::string>* current = nullptr;
    long lastEntry = 0;
    int lineNumber = 0;
    std::size_t at = 0;
    while (at < source.size()) {
        std::size_t end = source.find('\n', at);
        if (end == std::string_view::npos) end = source.size();
        std::string_view raw = source.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string_view trimmed = Trim(raw);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        if (trimmed.front() == '@') {
            long list = 0;
            if (!ParseNumber(Trim(trimmed.substr(1)), kMessageListCount - 1, list))
                return Fail(error, lineNumber, "bad list number");
            if (lists.count(list)) return Fail(error, lineNumber, "list given twice");
            current = &lists[list];
            lastEntry = 0;
            continue;
        }
        const std::size_t colon = trimmed.find(':');
        long entry = 0;
        if (colon == std::string_view::npos || !ParseNumber(Trim(trimmed.substr(0, colon)), 32767, entry) || entry < 1)
            return Fail(error, lineNumber, "expected \"<entry>: <text>\"");
        if (!current) return Fail(error, lineNumber, "entry before any list");
        if (entry <= lastEntry) return Fail(error, lineNumber, "entries must rise");
        lastEntry = entry;
        // Cut from the untrimmed line, so blanks at the end of a text survive; only one space
        // after the colon is dropped.
        std::string_view text = raw.substr(raw.find(':') + 1);
        if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        std::string line = tbx::Utf8ToCp1252(Unescape(text));
        // A carriage return ends a line in the block, so one inside a text would shift every later
        // entry of its list.
        if (line.find('\r') != std::string::npos) return Fail(error, lineNumber, "carriage return inside a text");
        if (line.size() > kLineLimit) line.resize(kLineLimit);
        (*current)[entry] = std::move(line);
    }

    MessageTableBlock t;
    t.firstPosition.assign(kMessageListCount, 0);
    t.presence.assign(kMessageListCount, kNoMessageList);
    t.entryCount.assign(kMessageListCount, 0);
    for (const auto& [list, entries] : lists) {
        t.firstPosition[list] = static_cast<std::int32_t>(t.text.size()) + 1;
        t.presence[list] = 0;
        long next = 1;
        for (const auto& [entry, line] : entries) {
            // Missing entries become empty lines so that counting still works: entries 1 "A" and 3
            // "C" give "A\r\rC\r", an entry count of 3, and the next list starts 5 positions
            // later.
            for (; next < entry; ++next) t.text += '\r';
            t.text += line;
            t.text += '\r';
            next = entry + 1;
        }
        t.entryCount[list] = static_cast<std::int32_t>(next - 1);
    }
    // The reader stops two characters before the end of the block.
    t.text += "\r\r";
    t.length = static_cast<std::int32_t>(t.text.size());
    t.loaded = true;
    MessageTable = std::move(t);
    return true;
}

bool LoadMessageTableFile(const std::string& hostPath, std::string* error) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + hostPath;
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // The temporary string lives until the call returns, as long as the parser's views into it are
    // needed.
    return LoadMessageTableText(content.str(), error);
}

void UnloadMessageTable() { MessageTable = MessageTableBlock(); }

std::string MessageTablePath(std::int16_t languageIndex) {
    static const char* const kCodes[] = {"en", "fr", "it", "de"};
    const char* code = languageIndex >= 0 && languageIndex < 4 ? kCodes[languageIndex] : "en";
    const std::string program = PlayerFilePath();
    const std::size_t slash = program.find_last_of('/');
    // Without a slash in the program path the folder is the current one; "/opt/app/player" gives
    // "/opt/app/Modules/Text/messages-en.txt" for index 0.
    const std::string folder = slash == std::string::npos ? "." : program.substr(0, slash);
    return folder + "/Modules/Text/messages-" + code + ".txt";
}

bool LoadMessagesForLanguage(std::int16_t languageIndex) {
    // A failed load leaves the table untouched, so when English fails too the previous texts stay
    // in use.
    if (LoadMessageTableFile(MessageTablePath(languageIndex))) return true;
    return languageIndex != 0 && LoadMessageTableFile(MessageTablePath(0));
}

}  // namespace lv6
