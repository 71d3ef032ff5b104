/*
 * Holds the unterminated-text count and converts a record's Mac Roman text field in place.
 */
#include "player/model/record_image.h"

#include "player/model/charsets.h"

namespace lv6 {

std::uint32_t UnterminatedTextCount = 0;

void MacToAnsiFieldBytes(std::uint8_t* field, std::size_t size) {
    char* text = reinterpret_cast<char*>(field);
    // Without a terminator the length stops at the field's end.
    MacToAnsiText(text, size, static_cast<int>(strnlen(text, size)));
}

}  // namespace lv6
