#pragma once
// The web from the player: reading the start of an address into a buffer,
// and handing a link or a mail address to the desktop.

#include <cstddef>
#include <string_view>

namespace lv6 {

// Reads at most 1024 bytes of the address (fewer when the buffer is smaller
// than 1025 bytes) with the agent "Vantiro" and terminates them. True when
// the read succeeded; false with the buffer untouched when the address
// cannot be opened; false with what arrived when the read broke off.
bool ReadUrlToBuffer(const char* url, char* buffer, std::size_t capacity = 1025);

// A text that starts with "mailto:" (case and surrounding blanks ignored)
// goes to the mail program; when that is not possible, and for any other
// text, an http, https or ftp address (or one starting with "www.") opens
// in the web browser. Anything else is not opened.
void OpenLinkAddress(std::string_view address);

}  // namespace lv6
