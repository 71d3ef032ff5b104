#pragma once
// The words of a script line as the script editor colours them: where a
// word starts and ends, whether a line is a comment, and which vocabulary
// (dialog words, command and value keywords, the scenario's variables and
// names) knows a word, in that order of priority.

#include <cstdint>
#include <string>
#include <string_view>

namespace lv6 {

// The colour slots of ScriptColours.
inline constexpr std::int16_t kScriptColourEvents = 0;
inline constexpr std::int16_t kScriptColourBlocks = 1;
inline constexpr std::int16_t kScriptColourCommands = 2;
inline constexpr std::int16_t kScriptColourValues = 3;
inline constexpr std::int16_t kScriptColourVariables = 4;
inline constexpr std::int16_t kScriptColourNames = 5;
inline constexpr std::int16_t kScriptColourOther = 7;

inline constexpr int kDialogKeywordCount = 23;
extern const char* const DialogKeywords[kDialogKeywordCount];

// Codes 3, 9, 10, 13 and ` ()*+,-./:=`.
bool IsScriptSeparator(char c);
// A line the script engine passes by whole: empty, blank (spaces, tabs,
// line feeds, code 3), or starting with "_" or "/*" after the blanks.
bool IsScriptCommentLine(std::string_view text);
// Where the comment at the end of a line begins: its first "/*" outside
// double quotes; npos when it has none.
std::size_t ScriptCommentStart(std::string_view text);
// The next word from the cursor (up to a NUL): separators before it are
// counted in `skipped`, the one after it is left under the cursor; each
// character consumed advances `position`. The word is empty when only
// separators remained. Nothing for a null cursor.
void NextScriptWord(const char*& cursor, std::string& word, std::int32_t& skipped, std::uint32_t& position);

// Each answers whether its vocabulary knows the word (case ignored;
// variables by EqualTextNoCase); the command match gives its colour.
bool MatchDialogKeyword(std::string_view word);
bool MatchCommandKeyword(std::string_view word, std::int16_t* colour);
bool MatchValueKeyword(std::string_view word);
bool MatchVariableName(std::string_view word);
bool MatchScenarioName(std::string_view word);
// The colour slot of the first vocabulary that knows the word, else 7.
std::int16_t ClassifyScriptWord(std::string_view word);

// The lookups read indexes of the vocabularies, made again here (a whole
// text's colouring does it) and kept for the caret line's passes; the
// keyword part follows the keyword tables by itself, the names part a
// variable, object, screen or media added to its list (a rename waits for
// the next whole pass).
void RebuildScriptWordIndex();
// Changes whenever the index is made again or the keyword tables change.
std::uint32_t ScriptWordIndexGeneration();
void ResetScriptWords();

}  // namespace lv6
