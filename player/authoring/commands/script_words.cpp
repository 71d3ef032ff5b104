/*
 * Cuts a script line into words and gives each word a colour slot by looking it up in hash sets
 * made from the keyword tables and the scenario's lists. Lookups in those sets go through Index(),
 * which builds them at first use and refills the keyword or the scenario part when the table
 * generation or a list size has moved. A key is folded both when stored and when asked for, so the
 * two sides must fold alike: FoldedKey for variables, AsciiUpper for the other vocabularies. The
 * index and its generation number are shared by the whole file, without locking.
 */
#include "player/authoring/commands/script_words.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "player/model/define_lines.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/text_ops.h"
#include "player/model/variables.h"
#include "player/script/script_vocabulary.h"

namespace lv6 {

const char* const DialogKeywords[kDialogKeywordCount] = {
    "COMBOBOX",    "GROUPBOX",      "STATICTEXT",     "EDITCONTROL", "CHECKBOX",   "IF",          "ELSE",
    "END",         "LISTBOX",       "RADIOBUTTON",    "SLIDERCONTROL", "CHECKBUTTON", "#DEFINE",  "DROPLISTBOX",
    "BIGEDITCONTROL", "MAINLOOP",   "SHOWCONTROL",    "RESIZEWINDOW", "POPUPMENU", "PICKCOLOR",   "#REDEFINE",
    "PICTURE",     "SEPARATOR",
};

namespace script_words_impl {
namespace {

// EqualTextNoCase compares this many characters.
constexpr std::size_t kFoldedLength = 255;

// Changes only a to z, whatever the locale: an accented letter keeps its byte, so it matches only
// in the same case.
std::string AsciiUpper(std::string_view text) {
    std::string key(text);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// The key under which EqualTextNoCase finds the text equal to another.
std::string FoldedKey(std::string_view text) {
    // Without a NUL, find gives npos and the minimum is 255: a text of 300 characters is keyed by
    // its first 255.
    std::string key(text.substr(0, std::min(text.find('\0'), kFoldedLength)));
    FoldUpperCase(key);
    return key;
}

// How many records each named list held: one added since the last whole
// pass (a variable the author just made) is read at the next word.
struct ListSizes {
    std::int32_t variables = -1;
    std::int32_t objects = -1;
    std::int32_t screens = -1;
    std::int32_t media = -1;
    friend bool operator==(const ListSizes&, const ListSizes&) = default;
};

// These are last indexes, not counts: a list of five records gives 4. Equal sizes do not prove
// equal names, as a rename leaves them alone.
ListSizes CurrentListSizes() {
    return ListSizes{TheScenario.LastVariableIndex, TheScenario.LastObjectIndex, TheScenario.LastScreenIndex,
                     TheScenario.LastMediaIndex};
}

struct WordIndex {
    bool built = false;
    std::uint32_t keywordGeneration = 0;
    ListSizes sizes;
    // The colour of the first row equal to the key.
    std::unordered_map<std::string, std::int16_t> commands;
    std::unordered_set<std::string> values;
    std::unordered_set<std::string> variables;
    std::unordered_set<std::string> names;
};

// Counts up and is not set back by ResetScriptWords, so a number kept from before a reset does not
// match afterwards.
std::uint32_t g_generation = 0;

WordIndex g_index;

// The class comes from the row's position in the command table: row 2 or 55 is a block word, 130
// an event, 60 a plain command. Rows inserted into the table shift these ranges, which must then
// be moved with them.
std::int16_t CommandRowColour(std::int16_t row) {
    if (row >= 123 && row <= 142) return kScriptColourEvents;
    if ((row >= 1 && row <= 4) || (row >= 54 && row <= 56)) return kScriptColourBlocks;
    return kScriptColourCommands;
}

void IndexKeywords() {
    g_index.commands.clear();
    g_index.values.clear();
    char buffer[kKeywordRowSize + 1] = {};
    const std::int16_t commands = CountCommandKeywords();
    for (std::int16_t row = 0; row <= commands; ++row) {
        GetCommandKeyword(row, buffer);
        // emplace leaves a key that is already there alone, which is what lets the first of two
        // equal rows keep its colour; an assignment would let the last one win.
        if (buffer[0]) g_index.commands.emplace(AsciiUpper(buffer), CommandRowColour(row));
    }
    const std::int16_t values = CountValueKeywords();
    for (std::int16_t row = 0; row <= values; ++row) {
        GetValueKeyword(row, buffer);
        std::string_view keyword(buffer);
        // ".left" meets the word that the separator "." cut from its object.
        if (keyword.find('.') != std::string_view::npos) keyword.remove_prefix(1);
        if (!keyword.empty()) g_index.values.insert(AsciiUpper(keyword));
    }
    // Marks the sets as matching the tables; Index() compares this number to decide whether to
    // read them again.
    g_index.keywordGeneration = CommandTableGeneration();
}

void IndexScenario() {
    g_index.variables.clear();
    g_index.names.clear();
    for (std::int16_t i = 0; i <= TheScenario.LastVariableIndex; ++i)
        g_index.variables.insert(FoldedKey(VariableListAt(i).Name()));
    for (std::int16_t i = 0; i <= TheScenario.LastObjectIndex; ++i)
        g_index.names.insert(AsciiUpper(ObjectListAt(i).Name()));
    for (std::int16_t i = 0; i <= TheScenario.LastScreenIndex; ++i)
        g_index.names.insert(AsciiUpper(ScreenListAt(i).Name()));
    for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex; ++i)
        g_index.names.insert(AsciiUpper(MediaListAt(i).Name()));
    // Names are never empty words: an unnamed record meets no word.
    g_index.names.erase(std::string());
    g_index.variables.erase(std::string());
    g_index.sizes = CurrentListSizes();
}

// The reference is to the one shared index, whose sets a later call may clear and refill, so no
// iterator into them should be kept across calls. The two parts are checked separately: a new
// variable does not cause the keyword tables to be read again.
const WordIndex& Index() {
    if (!g_index.built) {
        IndexKeywords();
        IndexScenario();
        g_index.built = true;
        ++g_generation;
    } else {
        if (g_index.keywordGeneration != CommandTableGeneration()) {
            IndexKeywords();
            ++g_generation;
        }
        if (!(g_index.sizes == CurrentListSizes())) {
            IndexScenario();
            ++g_generation;
        }
    }
    return g_index;
}

// The key must already be in capitals, as the keywords are stored that way and compared exactly.
bool IsDialogKey(const std::string& key) {
    // Asked for every word of a text: one lookup, not 23 comparisons.
    static const std::unordered_set<std::string_view> words(std::begin(DialogKeywords), std::end(DialogKeywords));
    return words.count(key) != 0;
}

// The colour may be null, and is left untouched when the key is not found.
bool FindCommandKey(const std::string& key, std::int16_t* colour) {
    const WordIndex& index = Index();
    const auto found = index.commands.find(key);
    if (found == index.commands.end()) return false;
    if (colour) *colour = found->second;
    return true;
}

}  // namespace
}  // namespace script_words_impl

using namespace script_words_impl;

// "#" is not a separator, so "#define" stays one word and can meet the dialog keyword "#DEFINE".
bool IsScriptSeparator(char c) {
    switch (c) {
        case 3: case 9: case 10: case 13:
        case ' ': case '(': case ')': case '*': case '+': case ',': case '-': case '.': case '/': case ':': case '=':
            return true;
        default: return false;
    }
}

bool IsScriptCommentLine(std::string_view text) {
    // The script engine's own rule: nothing of the line is left to run.
    std::string line(text.substr(0, text.find('\0')));
    return !StripLineComment(line);
}

std::size_t ScriptCommentStart(std::string_view text) { return LineCommentStart(text.substr(0, text.find('\0'))); }

// From the start of " (GO 5" the first call gives "GO" with 2 skipped, advances the position by 4
// and stops on the space; the next gives "5" with 1 skipped and advances by 2. The word therefore
// starts at position minus its length. The position is added to, not cleared, so the caller sets
// it before the first call.
void NextScriptWord(const char*& cursor, std::string& word, std::int32_t& skipped, std::uint32_t& position) {
    if (!cursor) return;
    word.clear();
    skipped = 0;
    for (; *cursor; ++cursor, ++position) {
        if (IsScriptSeparator(*cursor)) {
            if (!word.empty()) break;
            ++skipped;
        } else {
            word.push_back(*cursor);
        }
    }
}

bool MatchDialogKeyword(std::string_view word) { return IsDialogKey(AsciiUpper(word)); }

bool MatchCommandKeyword(std::string_view word, std::int16_t* colour) {
    return FindCommandKey(AsciiUpper(word), colour);
}

bool MatchValueKeyword(std::string_view word) { return Index().values.count(AsciiUpper(word)) != 0; }

bool MatchVariableName(std::string_view word) { return Index().variables.count(FoldedKey(word)) != 0; }

bool MatchScenarioName(std::string_view word) { return Index().names.count(AsciiUpper(word)) != 0; }

// The first match wins: "if" becomes "IF", is found among the dialog words and returns the blocks
// slot before the index is consulted. A variable named like a command gets the command's colour.
std::int16_t ClassifyScriptWord(std::string_view word) {
    if (word.empty()) return kScriptColourOther;
    // Every lookup but the variables' takes the word in capitals.
    const std::string key = AsciiUpper(word);
    std::int16_t colour = kScriptColourOther;
    if (IsDialogKey(key)) return kScriptColourBlocks;
    if (FindCommandKey(key, &colour)) return colour;
    const WordIndex& index = Index();
    if (index.values.count(key)) return kScriptColourValues;
    if (index.variables.count(FoldedKey(word))) return kScriptColourVariables;
    if (index.names.count(key)) return kScriptColourNames;
    return kScriptColourOther;
}

void RebuildScriptWordIndex() {
    // Forces both parts to be read again, which is how a renamed record is picked up although the
    // list sizes are unchanged.
    g_index.built = false;
    Index();
}

std::uint32_t ScriptWordIndexGeneration() {
    // Brings the index up to date first, so that a change not yet noticed is already counted in
    // the number returned.
    Index();
    return g_generation;
}

void ResetScriptWords() {
    g_index = WordIndex{};
    ++g_generation;
}

}  // namespace lv6
