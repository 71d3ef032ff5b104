#pragma once
// The message table: numbered lists of texts from which captions, default
// names and error messages are taken. Entry n of list m is the n-th line of
// the list (entries count from 1; entry 0 gives the first line too).
//
// The program ships the texts as a resource file beside it
// (Modules/Text/messages-<language>.txt, UTF-8):
//
//   # comment
//   @ 7000            starts list 7000
//   12: text          entry 12 of it; entries rise, missing ones are empty
//
// Blank lines and lines starting with "#" are skipped; the text after ": "
// is taken as it stands (at most 255 characters once in Windows-1252).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv6 {

inline constexpr int kMessageListCount = 10001;  // lists 0 to 10000
inline constexpr std::int32_t kNoMessageList = -1;  // presence marker: all bits set

struct MessageTableBlock {
    bool loaded = false;
    // Lines ended by carriage returns, the lines of a list following each
    // other; two more characters end the block.
    std::string text;
    std::int32_t length = 0;
    // By list: 1-based position of its first line, and its marker.
    std::vector<std::int32_t> firstPosition;
    std::vector<std::int32_t> presence;
    // By list: the number of its entries; a lookup past it is empty.
    std::vector<std::int32_t> entryCount;
};

extern MessageTableBlock MessageTable;

// Entry n of list m, or an empty text (no table, no such list or entry).
std::string GetMessageText(std::int16_t entry, std::int16_t list);
// The same into a buffer of `capacity` bytes.
void GetMessageText(std::int16_t entry, std::int16_t list, char* buffer, std::size_t capacity);
// Gathers line `entry` starting at the 1-based `position`, which it moves
// on; true when the end of the text was reached.
bool ReadMessageLine(std::int16_t entry, std::int32_t& position, std::string& line);

// Builds the table from the resource text; on a malformed text the table is
// left as it was and `error` names the line.
bool LoadMessageTableText(std::string_view source, std::string* error = nullptr);
bool LoadMessageTableFile(const std::string& hostPath, std::string* error = nullptr);
void UnloadMessageTable();

// The resource file of a language index (0 English, 1 French, 2 Italian,
// 3 German) beside the player's file (PlayerFilePath).
std::string MessageTablePath(std::int16_t languageIndex);
// Loads the table of that language, or the English one when it has none.
bool LoadMessagesForLanguage(std::int16_t languageIndex);

}  // namespace lv6
