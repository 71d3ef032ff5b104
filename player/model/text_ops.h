#pragma once
// The player's text operations. Texts are Windows-1252 byte strings;
// positions are 1-based unless a name says otherwise. Operations that can
// lengthen a text work on std::string, so they never write past a buffer;
// fixed-size text fields of records are read and written with FieldText
// and SetFieldText, which cut at the field's size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lv6 {

// --- Fixed-size text fields ----------------------------------------------

// The zero-terminated text of a field of `size` bytes (all of it when no
// zero byte ends it).
std::string FieldText(const char* field, std::size_t size);
// Stores at most size - 1 characters and fills the rest of the field with
// zero bytes.
void SetFieldText(char* field, std::size_t size, std::string_view text);

// --- Searching ------------------------------------------------------------

// Null when absent (or when either argument is null).
const char* FindSubstringPtr(const char* text, const char* pattern);
const char* FindFirstChar(const char* text, char c);
const char* FindLastChar(const char* text, char c);
// 1-based position of the first occurrence; -1 when absent.
int FindSubstring(std::string_view pattern, std::string_view text);
// 1-based position of the first occurrence; 0 when absent.
std::int16_t FindSubstringPos(std::string_view pattern, std::string_view text);

// --- Cutting and joining --------------------------------------------------

// Characters first..last of the source; empty when last < first; stops at
// the source's end.
std::string CopySubstring(std::string_view source, int first, int last);
// The same into a buffer of `capacity` bytes: the copied characters (at
// most capacity - 1), then zero bytes up to the asked length, then the
// terminator.
void CopySubstring(char* destination, std::size_t capacity, const char* source, int first, int last);
std::string ExtractSubstring(std::string_view source, int from, int to);

// Removes count characters at a 0-based position.
void DeleteChars(std::string& text, int position, int count);
// Removes count characters at a 1-based position.
void RemoveCharsAt(std::string& text, int position, int count);
// Inserts before the character at a 1-based position (past the end: at the end).
void InsertSubstring(std::string_view inserted, std::string& text, int position);
void TruncateText(std::string& text, int n);
void TruncateText(char* text, std::size_t capacity, int n);
void AppendCrLf(std::string& text);

// --- Length-prefixed texts --------------------------------------------------

// In place, within a buffer of `capacity` bytes: a length byte followed by
// the characters, and the zero-terminated form.
void PascalToCString(unsigned char* buffer, std::size_t capacity);
// Keeps at most 255 characters (and at most capacity - 1).
void CToPascalString(unsigned char* buffer, std::size_t capacity);

// --- Names ------------------------------------------------------------------

// Upper-cases a-z and folds é è ê to E, à to A, ô to O, ù û to U; answers
// the text's length.
int FoldUpperCase(std::string& text);
int FoldUpperCase(char* text);
// Equal after folding the first 255 characters of each.
bool EqualTextNoCase(std::string_view a, std::string_view b);
bool EqualTextNoCase(const char* a, const char* b);
// Blank, é è à ç, A-Z, a-z, 0-9 and underscore: what a name may hold.
bool IsNameCharacter(unsigned char c);
// Keeps the name characters.
void KeepNameCharacters(std::string& text);
// The same; true when the name was clean already.
bool IsCleanName(std::string& name);

// --- Replacing --------------------------------------------------------------

// Every occurrence; true when at least one was replaced. An empty pattern
// replaces nothing.
bool ReplaceAllSubstrings(std::string& text, std::string_view pattern, std::string_view replacement);
// Only occurrences that stand as whole words (see IsWordSeparator).
bool ReplaceWholeWords(std::string& text, std::string_view pattern, std::string_view replacement);
bool IsWordSeparator(unsigned char c);

}  // namespace lv6
