/*
 * Finds elements in XML-like text by plain character search and hands them to two callbacks in
 * document order. A cursor holds the positions of one element; the getters cut its name,
 * attributes and content out of them, and moving on points the cursor at the remaining text. The
 * walk keeps a stack of such cursors, one for each level with an element still to report.
 * Importing a file goes through one shared handle: open, parse, close, in that order, with the
 * whole file read into memory and its prolog blanked before the walk.
 */
#include "player/model/xml_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "player/toolbox/mac_files.h"

namespace lv6 {

namespace xml_reader_impl {
namespace {

// Index of the first occurrence of the pattern that starts inside
// [from, from + count) and lies wholly within the cursor's range; count -1
// means the rest of the range.
std::int32_t Search(const XmlCursor& c, std::int32_t from, std::int32_t count, std::string_view pattern) {
    if (!c.buffer || from < 0 || from >= c.length || pattern.empty() || count == 0) return -1;
    // The sum is made in 64 bits, so a large count cannot overflow. The window reaches the
    // pattern's size less 1 past the limit: with count 1 and "</a>" it is 4 characters long, which
    // fits a match at from and none that starts later.
    const std::int64_t limit = count < 0 ? c.length : std::min<std::int64_t>(std::int64_t{from} + count, c.length);
    // Only what can hold an occurrence starting before the limit is looked
    // at, so a short search stays short in a long text.
    const std::int64_t end = std::min<std::int64_t>(c.length, limit + static_cast<std::int64_t>(pattern.size()) - 1);
    const std::string_view window(c.buffer + from, static_cast<std::size_t>(end - from));
    const std::size_t at = window.find(pattern);
    if (at == std::string_view::npos) return -1;
    return from + static_cast<std::int32_t>(at);
}

std::int32_t SearchChar(const XmlCursor& c, std::int32_t from, std::int32_t count, char ch) {
    return Search(c, from, count, std::string_view(&ch, 1));
}

std::string Slice(const XmlCursor& c, std::int32_t first, std::int32_t last) {
    const std::int32_t n = XmlSpan(first, last);
    if (n == 0 || !c.buffer) return {};
    return std::string(c.buffer + first, static_cast<std::size_t>(n));
}

bool EndsWithSlash(const XmlCursor& c, std::int32_t s, std::int32_t e) { return e - 1 > s && c.buffer[e - 1] == '/'; }

// One element from the cursor's position.
bool ParseElement(XmlCursor& c) {
    const std::int32_t p = c.position;
    c.tagStart = c.tagEnd = c.closeStart = c.closeEnd = p;

    const std::int32_t s = SearchChar(c, p, -1, '<');
    if (s < 0) return false;
    const std::int32_t e = SearchChar(c, s, -1, '>');
    if (e < 0) return false;
    c.tagStart = s;
    c.tagEnd = e;
    if (e <= s) return false;

    const bool empty = EndsWithSlash(c, s, e);
    c.nameStart = s + 1;
    c.nameEnd = empty ? e - 2 : e - 1;
    const std::int32_t blank = SearchChar(c, c.nameStart, XmlSpan(c.nameStart, c.nameEnd), ' ');
    if (blank >= 0) c.nameEnd = blank - 1;

    // Without attributes a tag has "<", ">" and at most one more character beyond its name: "<a/>"
    // gives 4 - 1 = 3, while "<a b>" gives 5 - 1 = 4 and attributes from index 3 to 3. "<a />"
    // also gives 4, but its range runs from 3 to 2, which reads as empty.
    if (XmlSpan(s, e) - XmlSpan(c.nameStart, c.nameEnd) <= 3) {
        c.attributesStart = c.attributesEnd = -1;
    } else {
        c.attributesStart = c.nameEnd + 2;
        c.attributesEnd = empty ? e - 2 : e - 1;
    }

    if (empty) {
        c.contentStart = c.contentEnd = -1;
        c.position = e + 1;
        return true;
    }

    // The closing tag must match the name to the letter, with no blank before ">", and the first
    // match ends the element; nesting is not counted. Without a match the parse fails, and the
    // walk gives up the rest of that level.
    const std::string closing = "</" + Slice(c, c.nameStart, c.nameEnd) + ">";
    const std::int32_t close = Search(c, e, -1, closing);
    if (close < 0) return false;
    c.closeStart = close;
    c.closeEnd = close + static_cast<std::int32_t>(closing.size());
    if (c.tagStart < 0 || c.closeEnd < 0 || c.closeEnd <= c.tagStart) {
        c.contentStart = c.contentEnd = -1;
    } else {
        c.contentStart = e + 1;
        c.contentEnd = close - 1;
    }

    const std::int32_t next = SearchChar(c, c.closeEnd, -1, '<');
    c.position = next >= 0 ? next : c.closeEnd;
    return true;
}

// The element after the current one, on the same cursor.
bool NextElement(XmlCursor& c) {
    // The remaining text becomes the cursor's buffer and positions start again from 0, so anything
    // still needed of the current element must come from a copy made before this call.
    std::int32_t length = 0;
    const char* rest = GetXmlRemainder(c, length);
    return FindXmlElement(c, rest, length);
}

// The view points into the given string. The walk passes temporaries, which last until the
// callback returns, so a callback must copy what it keeps.
std::string_view CutText(const std::string& text, std::size_t limit) {
    return std::string_view(text).substr(0, limit);
}

bool StartsWithAt(const char* text, std::int32_t length, std::int32_t at, std::string_view word, bool foldCase) {
    if (at < 0 || std::int64_t{at} + static_cast<std::int64_t>(word.size()) > length) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char ch = text[at + static_cast<std::int32_t>(i)];
        if (foldCase && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (ch != word[i]) return false;
    }
    return true;
}

// The index just after the end of a markup item that starts at `at`
// ("<?...?>", "<!--...-->", "<!DOCTYPE ...[...]>"); -1 when it is not
// closed.
std::int32_t EndOfProcessing(const char* text, std::int32_t length, std::int32_t at) {
    const std::string_view all(text, static_cast<std::size_t>(length));
    const std::size_t end = all.find("?>", static_cast<std::size_t>(at) + 2);
    return end == std::string_view::npos ? -1 : static_cast<std::int32_t>(end + 2);
}

std::int32_t EndOfComment(const char* text, std::int32_t length, std::int32_t at) {
    const std::string_view all(text, static_cast<std::size_t>(length));
    // The four characters of the opener are skipped, or "<!-->" would count as closed by its own
    // dashes.
    const std::size_t end = all.find("-->", static_cast<std::size_t>(at) + 4);
    return end == std::string_view::npos ? -1 : static_cast<std::int32_t>(end + 3);
}

std::int32_t EndOfDoctype(const char* text, std::int32_t length, std::int32_t at) {
    // A ">" ends the block only outside quotes and square brackets: in "<!DOCTYPE a [<!ELEMENT b
    // ANY>]>" the first ">" stands at depth 1 and is passed over.
    int depth = 0;
    char quote = 0;
    for (std::int32_t i = at + 2; i < length; ++i) {
        const char ch = text[i];
        if (quote) {
            if (ch == quote) quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == '[') {
            ++depth;
        } else if (ch == ']') {
            if (depth > 0) --depth;
        } else if (ch == '>' && depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// The one file being imported.
struct OpenFile {
    bool open = false;
    std::int16_t refNum = 0;
};
OpenFile TheXmlFile;

}  // namespace
}  // namespace xml_reader_impl

using namespace xml_reader_impl;

std::int32_t XmlSpan(std::int32_t first, std::int32_t last) {
    if (first < 0 || last < 0 || last < first) return 0;
    return last - first + 1;
}

void NewXmlCursor(XmlCursor& cursor) { cursor = XmlCursor{}; }

void DisposeXmlCursor(XmlCursor& cursor) { cursor = XmlCursor{}; }

// A refused text leaves the cursor as it was, but a failed parse can leave a mix of new and old
// positions, so the getters are meaningful only after true.
bool FindXmlElement(XmlCursor& cursor, const char* text, std::int32_t length) {
    if (!text || length <= 0) return false;
    cursor.buffer = text;
    cursor.length = length;
    cursor.position = 0;
    return ParseElement(cursor);
}

std::string GetXmlElementName(const XmlCursor& cursor) { return Slice(cursor, cursor.nameStart, cursor.nameEnd); }

std::string GetXmlAttributes(const XmlCursor& cursor) {
    return Slice(cursor, cursor.attributesStart, cursor.attributesEnd);
}

std::string GetXmlElementText(const XmlCursor& cursor) { return Slice(cursor, cursor.contentStart, cursor.contentEnd); }

const char* GetXmlContent(const XmlCursor& cursor, std::int32_t& length) {
    length = XmlSpan(cursor.contentStart, cursor.contentEnd);
    if (!cursor.buffer || cursor.contentStart < 0) return nullptr;
    return cursor.buffer + cursor.contentStart;
}

// Any "<" in the content counts as a child. Empty content gives a count of 0, which Search answers
// with -1 instead of running on into the closing tag.
bool HasXmlChildElements(const XmlCursor& cursor) {
    return SearchChar(cursor, cursor.contentStart, XmlSpan(cursor.contentStart, cursor.contentEnd), '<') >= 0;
}

const char* GetXmlContentEnd(const XmlCursor& cursor) {
    if (!cursor.buffer || XmlSpan(cursor.tagStart, cursor.tagEnd) <= 0 || cursor.closeStart < 0) return nullptr;
    return cursor.buffer + cursor.closeStart;
}

const char* GetXmlCursorPointer(const XmlCursor& cursor) {
    if (!cursor.buffer || cursor.length <= 0 || cursor.position < 0 || cursor.position > cursor.length) return nullptr;
    return cursor.buffer + cursor.position;
}

const char* GetXmlRemainder(const XmlCursor& cursor, std::int32_t& length) {
    const char* pointer = GetXmlCursorPointer(cursor);
    length = pointer ? XmlSpan(cursor.position, cursor.length - 1) : 0;
    return pointer;
}

XmlStream::~XmlStream() = default;

bool XmlStream::ParseXmlText(const char* text, std::int32_t length) {
    if (!text || length <= 0) return false;
    // One cursor per open level, each holding its level's pending element;
    // a list rather than recursion, so deep nesting cannot exhaust the stack.
    std::vector<XmlCursor> levels(1);
    if (!FindXmlElement(levels.back(), text, length)) return true;
    while (!levels.empty()) {
        // Copied because the cursor moves to the sibling before this element is reported. The
        // sibling then waits on the stack beneath the children pushed below, so
        // "<a><b>1</b></a><c>2</c>" reports a, b, c.
        XmlCursor element = levels.back();
        // Siblings always follow, even when the last child's closing tag
        // touches the parent's.
        if (!NextElement(levels.back())) levels.pop_back();
        if (HasXmlChildElements(element)) {
            if (callbacks_.element)
                callbacks_.element(CutText(GetXmlElementName(element), kXmlNameLimit),
                                   CutText(GetXmlAttributes(element), kXmlNameLimit));
            std::int32_t contentLength = 0;
            const char* content = GetXmlContent(element, contentLength);
            XmlCursor child;
            // Content with a "<" but no whole element, such as "1 < 2", pushes nothing: the
            // element has been reported without its text, and the walk goes on.
            if (FindXmlElement(child, content, contentLength)) levels.push_back(child);
        } else if (callbacks_.field) {
            callbacks_.field(CutText(GetXmlElementName(element), kXmlNameLimit),
                             CutText(GetXmlElementText(element), kXmlFieldTextLimit));
        }
    }
    return true;
}

// A declaration left in place would be taken for an element without a closing tag, and the walk
// would end at once. Writing blanks keeps the text's length unchanged.
std::int32_t BlankXmlProlog(char* text, std::int32_t length) {
    if (!text || length <= 0) return 0;
    std::int32_t blanked = 0;
    std::int32_t at = 0;
    for (;;) {
        while (at < length && text[at] != '<') ++at;
        if (at >= length) break;
        std::int32_t end = -1;
        bool counts = true;
        if (StartsWithAt(text, length, at, "<?", false)) {
            end = EndOfProcessing(text, length, at);
        } else if (StartsWithAt(text, length, at, "<!--", false)) {
            end = EndOfComment(text, length, at);
            // A comment moves the scan on but is blanked only if a counted item follows: for
            // "<?xml?><!--c--><r>" the answer is 7, the length of the declaration alone.
            counts = false;
        } else if (StartsWithAt(text, length, at, "<!DOCTYPE", true)) {
            end = EndOfDoctype(text, length, at);
        }
        if (end < 0) break;
        if (counts) blanked = end;
        at = end;
    }
    std::memset(text, ' ', static_cast<std::size_t>(blanked));
    return blanked;
}

bool OpenXmlFile(const tbx::FSSpec& spec) {
    std::int16_t ref = 0;
    if (tbx::FSpOpenDF(spec, tbx::fsCurPerm, &ref) != tbx::noErr) return false;
    // The earlier file is closed only once the new one is open, so a failed open leaves it in use.
    if (TheXmlFile.open) tbx::FSClose(TheXmlFile.refNum);
    TheXmlFile = {true, ref};
    return true;
}

bool ParseXmlFile(const XmlCallbacks& callbacks) {
    if (!TheXmlFile.open) return false;
    std::int32_t size = 0;
    if (tbx::GetEOF(TheXmlFile.refNum, &size) != tbx::noErr || size <= 0) return false;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(size)]);
    if (!buffer) return false;
    if (tbx::SetFPos(TheXmlFile.refNum, tbx::fsFromStart, 0) != tbx::noErr) return false;
    std::int32_t count = size;
    if (tbx::FSRead(TheXmlFile.refNum, &count, buffer.get()) != tbx::noErr || count != size) return false;
    BlankXmlProlog(buffer.get(), size);
    XmlStream stream(callbacks);
    // The walk's answer is not passed on: true means the file was read, even when no element was
    // found. The file stays open until CloseXmlFile.
    stream.ParseXmlText(buffer.get(), size);
    return true;
}

bool CloseXmlFile() {
    if (!TheXmlFile.open) return false;
    const tbx::OSErr result = tbx::FSClose(TheXmlFile.refNum);
    // The file is forgotten even when closing fails, so a second call answers false without using
    // the reference number again.
    TheXmlFile = {};
    return result == tbx::noErr;
}

void ResetXmlReaderState() {
    if (TheXmlFile.open) tbx::FSClose(TheXmlFile.refNum);
    TheXmlFile = {};
}

}  // namespace lv6
