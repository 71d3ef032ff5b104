#pragma once
// The player's three message boxes. They have no owner window and show
// texts of the message table (or the caller's text).

#include <cstdint>
#include <string>

namespace lv6 {

// Entry n of list 7000 in a warning box with an OK button and the caption
// "Error"; every error message of the model goes through it.
int ShowMessage(std::int16_t entry);
int ShowMessageBox(std::int16_t entry);
// The same box with the caller's text: what a file error says.
int ShowErrorBox(std::string text);
// OK and Cancel with a warning icon: the text is entry n of list 1000, or
// `text` when n is 65535 (-1); the caption is `caption`, or "  " when null.
// True when the answer is OK.
bool AlertOkCancel(std::int16_t entry, const char* text, const char* caption);
// OK with a warning icon; the caption is "Error ..." when null.
int AlertOk(const char* text, const char* caption);

}  // namespace lv6
