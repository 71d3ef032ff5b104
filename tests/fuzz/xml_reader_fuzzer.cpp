// Feeds outside text to the XML reader: the walk with the import's limits,
// the cursor operations element by element, and the prolog blanking. Any
// broken invariant aborts; the sanitizers catch the rest.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/xml_reader.h"

namespace {

using namespace lv6;

std::size_t Reports = 0;

void CheckName(std::string_view name) {
    if (name.size() > kXmlNameLimit) __builtin_trap();
}
void OnElement(std::string_view name, std::string_view attributes) {
    CheckName(name);
    if (attributes.size() > kXmlNameLimit) __builtin_trap();
    ++Reports;
}
void OnField(std::string_view name, std::string_view text) {
    CheckName(name);
    if (text.size() > kXmlFieldTextLimit) __builtin_trap();
    ++Reports;
}

bool Inside(const char* p, const char* begin, std::size_t size) { return p >= begin && p <= begin + size; }

// Element after element with the cursor, as the help viewer walks.
void WalkWithCursor(const char* text, std::int32_t length) {
    XmlCursor c;
    NewXmlCursor(c);
    const char* at = text;
    std::int32_t left = length;
    for (int guard = 0; guard <= length && FindXmlElement(c, at, left); ++guard) {
        const std::string name = GetXmlElementName(c);
        const std::string attributes = GetXmlAttributes(c);
        const std::string content = GetXmlElementText(c);
        if (name.size() + attributes.size() > static_cast<std::size_t>(left)) __builtin_trap();
        std::int32_t contentLength = 0;
        const char* p = GetXmlContent(c, contentLength);
        if (p && (!Inside(p, at, static_cast<std::size_t>(left)) || contentLength > left)) __builtin_trap();
        if (static_cast<std::size_t>(contentLength) != content.size()) __builtin_trap();
        (void)HasXmlChildElements(c);
        const char* end = GetXmlContentEnd(c);
        if (end && !Inside(end, at, static_cast<std::size_t>(left))) __builtin_trap();
        std::int32_t rest = 0;
        const char* next = GetXmlRemainder(c, rest);
        if (!next || !Inside(next, at, static_cast<std::size_t>(left)) || next + rest > at + left) __builtin_trap();
        // Each step moves on.
        if (next <= at) __builtin_trap();
        at = next;
        left = rest;
    }
    DisposeXmlCursor(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    // An exact-size copy, so any read past the text is caught.
    std::vector<char> text(data, data + size);
    const auto length = static_cast<std::int32_t>(size);

    XmlStream stream(XmlCallbacks{OnElement, OnField});
    Reports = 0;
    if (stream.ParseXmlText(text.data(), length) != (size > 0)) __builtin_trap();
    WalkWithCursor(text.data(), length);

    std::vector<char> blanked = text;
    const std::int32_t n = BlankXmlProlog(blanked.data(), length);
    if (n < 0 || n > length) __builtin_trap();
    for (std::int32_t i = 0; i < n; ++i)
        if (blanked[static_cast<std::size_t>(i)] != ' ') __builtin_trap();
    if (size > 0 && std::memcmp(blanked.data() + n, text.data() + n, size - static_cast<std::size_t>(n)) != 0) __builtin_trap();
    // Blanking twice changes nothing more.
    std::vector<char> again = blanked;
    BlankXmlProlog(again.data(), length);
    if (again != blanked) __builtin_trap();
    stream.ParseXmlText(blanked.data(), length);
    return 0;
}
