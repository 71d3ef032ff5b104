/*
 * Checks the script engine's two keyword lists, command words and value words, and the numbered
 * string lists beside them. The keyword lists are shared state: ResetScriptVocabulary empties
 * them, InitScriptVocabulary fills them and calls the pen hook. Words are read by row number, and
 * rows are found by word, with 0 for a word that is not there. The fixture empties the lists
 * before each test, so a test that expects words has to fill them itself.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "player/script/script_vocabulary.h"

namespace vocabulary_test {
namespace {

using namespace lv6;

class VocabularyTest : public ::testing::Test {
protected:
    void SetUp() override { ResetScriptVocabulary(); }
    void TearDown() override {
        // The hook has to go first: InitScriptVocabulary calls it, and the one set by a test
        // refers to a local variable that no longer exists here.
        PenResetHook() = nullptr;
        // Leaves the lists filled for whatever test runs next in the same process.
        InitScriptVocabulary();
    }
};

TEST_F(VocabularyTest, EmptyUntilTheFirstRunStartSoNoLineIsAKeyword) {
    // An empty command list counts -1, whereas an empty value list counts 0.
    EXPECT_EQ(CountCommandKeywords(), -1);
    EXPECT_EQ(CountValueKeywords(), 0);
    EXPECT_EQ(FindCommandCode("Show"), 0);
    EXPECT_EQ(FindValueKeyword("MySelf"), 0);
    EXPECT_EQ(CommandKeyword(5), "");
}

TEST_F(VocabularyTest, FillingGivesTheCountsAndResetsThePenEachTime) {
    int penResets = 0;
    PenResetHook() = [&penResets] { ++penResets; };
    InitScriptVocabulary();
    EXPECT_EQ(CountCommandKeywords(), 269);
    EXPECT_EQ(CountValueKeywords(), 168);
    // A second filling replaces the first: the count stays at 269 and does not double, while the
    // pen is reset again.
    InitScriptVocabulary();
    EXPECT_EQ(CountCommandKeywords(), 269);
    EXPECT_EQ(penResets, 2);
}

TEST_F(VocabularyTest, RowsHoldTheirWords) {
    InitScriptVocabulary();
    // A row number is also the code that FindCommandCode returns, so a word moved by one row would
    // change its meaning. Rows 0 and 270 lie just outside the list and read as empty.
    const struct {
        std::int16_t row;
        const char* word;
    } commands[] = {{1, "If"},          {3, "End"},         {59, "Beep"},        {60, "Exit"},
                    {105, "RefreshScreen"}, {123, "OnMouseClic"}, {141, "EndOn"},  {142, "OnMessage"},
                    {178, "Case"},      {180, "Dim"},        {224, "ldb_close_db"}, {227, "GlobalDim"},
                    {228, "SetFloatPrecision"}, {237, "ResetPlayerToDefautSettings"}, {255, "ldb_getlineelement"},
                    {269, "SetBlend"},  {270, ""},           {0, ""}};
    for (const auto& c : commands) EXPECT_EQ(CommandKeyword(c.row), c.word) << c.row;
    // Rows 137 and 147 are empty rows inside the list, and the count of 168 includes them. Row 169
    // is past the end.
    const struct {
        std::int16_t row;
        const char* word;
    } values[] = {{1, "shown"},      {7, ".left"},         {17, "MySelf"},      {31, "ObjectNumber"},
                  {59, ".runing"},   {133, "LastErrorCode"}, {136, "CreateList"}, {137, ""},
                  {138, "GetListCount"}, {146, "string"},  {147, ""},           {148, "ldb_search"},
                  {164, "ldb_getlinecount"}, {168, ".MediaName"}, {169, ""}};
    for (const auto& v : values) EXPECT_EQ(ValueKeyword(v.row), v.word) << v.row;
    // The other form of the reading calls copies the word into the caller's array, here of one
    // row's size.
    char buffer[kKeywordRowSize];
    GetCommandKeyword(172, buffer);
    EXPECT_STREQ(buffer, "For");
    GetValueKeyword(104, buffer);
    EXPECT_STREQ(buffer, "Rand");
}

TEST_F(VocabularyTest, LookupTrimsAndIgnoresAsciiCaseOnly) {
    InitScriptVocabulary();
    EXPECT_EQ(FindCommandCode("show"), 5);
    EXPECT_EQ(FindCommandCode("  SHOW\t"), 5);
    EXPECT_EQ(FindCommandCode("LDB_SELECT_MEDIADB"), 267);
    EXPECT_EQ(FindCommandCode("ldb_search"), 0);  // a value word, not a command
    // The start of a word is not enough; it has to match in full.
    EXPECT_EQ(FindCommandCode("Sho"), 0);
    EXPECT_EQ(FindCommandCode(""), 0);
    EXPECT_EQ(FindValueKeyword("ldb_search"), 148);
    EXPECT_EQ(FindValueKeyword(".MEDIANAME"), 168);
    EXPECT_EQ(FindValueKeyword(""), 0);  // the empty rows never match
    EXPECT_EQ(FindValueKeyword("Shown"), 1);  // first of "shown" and ".shown"
}

// Look-ups are remembered by the word as written: an answer must follow the
// lists through an emptying and a refill, and must not pass to another word
// of the same length and ends, nor from one list to the other.
TEST_F(VocabularyTest, RememberedLookupsFollowTheListsAndTheExactWord) {
    enum Step { kCommand, kValue, kReset, kInit };
    // One table in a fixed order, because each answer depends on the steps before it. The expected
    // value is not looked at for kReset and kInit.
    const struct {
        Step step;
        const char* word;
        std::int16_t expected;
    } steps[] = {
        {kCommand, "Show", 0},  // empty lists, remembered as nothing
        {kInit, "", 0},
        {kCommand, "Show", 5},
        {kCommand, "Scow", 0},  // same length, first and last letters
        {kCommand, "Show", 5},
        {kCommand, "SHOW", 5},
        {kCommand, "ldb_search", 0},
        {kValue, "ldb_search", 148},
        {kCommand, "ldb_search", 0},
        {kCommand, "For", 172},
        {kReset, "", 0},
        {kCommand, "For", 0},
        {kCommand, "Show", 0},
        {kValue, "ldb_search", 0},
        {kInit, "", 0},
        {kCommand, "For", 172},
        {kValue, "ldb_search", 148},
        {kCommand, "LDB_SELECT_MEDIADB", 267},  // longer than what is remembered
        {kCommand, "LDB_SELECT_MEDIADB", 267},
    };
    int i = 0;
    for (const auto& s : steps) {
        switch (s.step) {
            // The step number tells repeated words apart: "Show" is asked for four times, with
            // different answers.
            case kCommand: EXPECT_EQ(FindCommandCode(s.word), s.expected) << "step " << i << " " << s.word; break;
            case kValue: EXPECT_EQ(FindValueKeyword(s.word), s.expected) << "step " << i << " " << s.word; break;
            case kReset: ResetScriptVocabulary(); break;
            case kInit: InitScriptVocabulary(); break;
        }
        ++i;
    }
}

// The lists are not filled here, so these strings have to be available even after a reset.
TEST_F(VocabularyTest, WordListsAreExactAndLeaveTheBufferOutsideThem) {
    const struct {
        std::int16_t index;
        std::int16_t list;
        const char* text;
    } entries[] = {{1, 105, "Open scenario"}, {4, 105, "Close screen"},   {5, 105, "(-"},   {6, 105, "Key-"},
                   {15, 105, "Maj"},          {16, 105, "(-"},            {18, 105, "(-"},  {20, 105, "(-"},
                   {22, 105, "(-"},           {27, 105, "Escape"},        {1, 106, "Start "}, {2, 106, "Stop "},
                   {1, 136, "#ScreenName"},   {6, 136, "#LongTime"}};
    for (const auto& e : entries) {
        // The old content shows that an entry replaces the buffer's text and is not added to it.
        std::string buffer = "x";
        EXPECT_EQ(GetVocabularyString(e.index, e.list, buffer), e.text) << e.list << "/" << e.index;
    }
    // Entries count from 1. Index 28 is one past the end of list 105, 3 of list 106 and 7 of list
    // 136.
    const struct {
        std::int16_t index;
        std::int16_t list;
    } outside[] = {{28, 105}, {0, 105}, {3, 106}, {7, 136}, {1, 107}};
    for (const auto& o : outside) {
        // Nothing is written for an entry outside the lists, so a caller that reuses a buffer
        // still finds the earlier text in it.
        char buffer[16] = "before";
        EXPECT_STREQ(GetVocabularyString(o.index, o.list, buffer), "before") << o.list << "/" << o.index;
    }
}

}  // namespace
}  // namespace vocabulary_test
