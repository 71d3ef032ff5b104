#pragma once
// The words of the script language: the command table (row = command
// code), the value table (system variables, object properties, functions,
// constants) and the built-in word lists of event names (105), media event
// prefixes (106) and text placeholders (136). Empty until the first run
// start fills them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "player/runtime/vocabulary_lists.h"

namespace lv6 {

inline constexpr std::int16_t kCommandTableRows = 301;
inline constexpr std::int16_t kValueTableRows = 201;
inline constexpr std::int16_t kCommandKeywordCount = 269;
inline constexpr std::int16_t kValueKeywordCount = 168;
inline constexpr std::size_t kKeywordRowSize = 102;

// Fills both tables and resets the script pen (through the hook).
void InitScriptVocabulary();
// Back to the state before the first run start (counts -1 and 0).
void ResetScriptVocabulary();
// Called by InitScriptVocabulary after the tables are filled; the drawing
// commands reset their pen there.
std::function<void()>& PenResetHook();

std::int16_t CountCommandKeywords();
// Row 1 to the count; empty outside.
const std::string& CommandKeyword(std::int16_t row);
// Copies the row's text into a buffer of at least kKeywordRowSize bytes.
void GetCommandKeyword(std::int16_t row, char* buffer);
std::int16_t CountValueKeywords();
const std::string& ValueKeyword(std::int16_t row);
void GetValueKeyword(std::int16_t row, char* buffer);

// The entry's text into the buffer; outside the list (or another list
// number) the buffer is left as it was. Returns the buffer.
char* GetVocabularyString(std::int16_t index, std::int16_t list, char* buffer);
std::string& GetVocabularyString(std::int16_t index, std::int16_t list, std::string& buffer);

// The first command row equal to the word (both trimmed, ASCII case
// ignored), 0 when none.
std::int16_t FindCommandCode(std::string_view word);
// Changes whenever the command table is filled or emptied: a code found
// before stands while it is the same.
std::uint32_t CommandTableGeneration();
// The first value row equal to the word, 0 when none (empty rows never
// match).
std::int16_t FindValueKeyword(std::string_view word);

}  // namespace lv6
