#pragma once
// A small, forgiving reader of XML-like text. It finds elements by searching
// for "<", ">" and the closing tag built from the element's name, and knows
// nothing of comments, processing instructions, CDATA, entities or
// namespaces: which records a scenario file imports depends on exactly these
// rules (names end only at a blank, a leaf's text comes back raw), so no
// library parser stands in for it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/toolbox/file_spec.h"

namespace lv6 {

// The parse state over one text range. Positions are 0-based indices into
// the range, inclusive, -1 meaning none. The cursor never owns the text.
struct XmlCursor {
    const char* buffer = nullptr;
    std::int32_t length = 0;
    // Where the next search starts.
    std::int32_t position = 0;
    // The "<" and the ">" of the opening tag.
    std::int32_t tagStart = -1;
    std::int32_t tagEnd = -1;
    // The closing tag's first character, and the index just after it.
    std::int32_t closeStart = -1;
    std::int32_t closeEnd = -1;
    std::int32_t nameStart = -1;
    std::int32_t nameEnd = -1;
    std::int32_t attributesStart = -1;
    std::int32_t attributesEnd = -1;
    std::int32_t contentStart = -1;
    std::int32_t contentEnd = -1;
};

// last - first + 1 when both are >= 0 and last >= first; else 0.
std::int32_t XmlSpan(std::int32_t first, std::int32_t last);

void NewXmlCursor(XmlCursor& cursor);
void DisposeXmlCursor(XmlCursor& cursor);
// Points the cursor at the text and parses its first element; false for a
// null text, a length <= 0, or when no whole element is found.
bool FindXmlElement(XmlCursor& cursor, const char* text, std::int32_t length);
std::string GetXmlElementName(const XmlCursor& cursor);
// The raw attribute text of the opening tag.
std::string GetXmlAttributes(const XmlCursor& cursor);
// The content, raw: child markup and white space included.
std::string GetXmlElementText(const XmlCursor& cursor);
// Null when the element has no content.
const char* GetXmlContent(const XmlCursor& cursor, std::int32_t& length);
bool HasXmlChildElements(const XmlCursor& cursor);
// The first character of the closing tag; null without an opening tag.
const char* GetXmlContentEnd(const XmlCursor& cursor);
// Where the next search starts; null for a cursor without a valid range.
const char* GetXmlCursorPointer(const XmlCursor& cursor);
// The text from the cursor's position on (null and 0 for an invalid cursor).
const char* GetXmlRemainder(const XmlCursor& cursor, std::int32_t& length);

// What the walk reports. Names and attribute texts come cut to 255
// characters, field texts to 29999.
struct XmlCallbacks {
    // An element whose content holds child elements.
    void (*element)(std::string_view name, std::string_view attributes) = nullptr;
    // An element without child elements.
    void (*field)(std::string_view name, std::string_view text) = nullptr;
};

inline constexpr std::size_t kXmlNameLimit = 255;
inline constexpr std::size_t kXmlFieldTextLimit = 29999;

class XmlStream {
public:
    explicit XmlStream(const XmlCallbacks& callbacks) : callbacks_(callbacks) {}
    virtual ~XmlStream();
    // Reports every element of the text, in document order; false for a
    // null text or a length <= 0.
    bool ParseXmlText(const char* text, std::int32_t length);

private:
    XmlCallbacks callbacks_;
};

// Blanks the XML declaration and the document type block (with its
// internal subset) that stand before the first element, and any comments
// between them; nothing else. Answers how many characters were blanked.
std::int32_t BlankXmlProlog(char* text, std::int32_t length);

// The file being imported: one at a time, program-wide.
bool OpenXmlFile(const tbx::FSSpec& spec);
// Reads the whole open file, blanks its prolog and walks it.
bool ParseXmlFile(const XmlCallbacks& callbacks);
// False when closing fails (or no file is open).
bool CloseXmlFile();
// Closes a file left open and forgets it (tests).
void ResetXmlReaderState();

}  // namespace lv6
