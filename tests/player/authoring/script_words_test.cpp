// The script editor's words: where a word starts and ends, which lines are
// comments, and which vocabulary knows a word when several could.
#include "player/authoring/commands/script_words.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/variables.h"
#include "player/script/script_vocabulary.h"
#include "support/player/scenario_fixture.h"

namespace script_words_test {
namespace {

using lv6::ClassifyScriptWord;

TEST(ScriptWords, SeparatorsAreTheControlCodesAndThePunctuationOfExpressions) {
    const std::string separators = std::string("\x03\t\n\r") + " ()*+,-./:=";
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        EXPECT_EQ(lv6::IsScriptSeparator(ch), ch != 0 && separators.find(ch) != std::string::npos) << "code " << c;
    }
}

TEST(ScriptWords, CommentLinesAreBlankOrStartWithTheirMarkAfterBlanks) {
    struct Case {
        std::string text;
        bool comment;
    };
    const Case cases[] = {
        {"", true},          {"  \t ", true},        {"  __note", true}, {"/* note", true},
        {"\t/*", true},      {"_x", true},           {" \3_x", true},    {"/ *", false},
        {"x __", false},     {"x _", false},         {"\r", false},      {std::string("\0x", 2), true},
    };
    for (const Case& c : cases) EXPECT_EQ(lv6::IsScriptCommentLine(c.text), c.comment) << "'" << c.text << "'";
}

// The end of a line from its first "/*" outside double quotes is a comment,
// as the script engine cuts it.
TEST(ScriptWords, ALinesCommentStartsAtItsFirstMarkOutsideQuotes) {
    struct Case {
        std::string text;
        std::size_t start;
    };
    constexpr std::size_t kNone = std::string_view::npos;
    const Case cases[] = {
        {"Show Box /* why", 9},          {"Show Box/*", 8},         {"/* whole", 0},
        {"Show \"a /* b\" /* c", 14},    {"Show \"a /* b", kNone},  {"Show Box / * x", kNone},
        {"Show Box */ x", kNone},        {"Show Box /", kNone},     {std::string("x\0/*", 4), kNone},
    };
    for (const Case& c : cases) EXPECT_EQ(lv6::ScriptCommentStart(c.text), c.start) << "'" << c.text << "'";
}

TEST(ScriptWords, NextWordCountsTheSeparatorsBeforeItAndLeavesTheOneAfter) {
    struct Case {
        const char* text;
        const char* word;
        std::int32_t skipped;
        std::uint32_t advanced;  // characters consumed
    };
    const Case cases[] = {
        {"if(x=1)", "if", 0, 2},   {"(x=1)", "x", 1, 2},   {" \t ==Box.left", "Box", 5, 8},
        {"word", "word", 0, 4},    {" ,.()", "", 5, 5},    {"", "", 0, 0},
        {"a\rb", "a", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* cursor = c.text;
        std::string word = "stale";
        std::int32_t skipped = 99;
        std::uint32_t position = 10;
        lv6::NextScriptWord(cursor, word, skipped, position);
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(skipped, c.skipped);
        EXPECT_EQ(position, 10 + c.advanced);
        EXPECT_EQ(cursor, c.text + c.advanced);
    }
    // A null cursor: nothing is touched.
    const char* none = nullptr;
    std::string word = "kept";
    std::int32_t skipped = 7;
    std::uint32_t position = 3;
    lv6::NextScriptWord(none, word, skipped, position);
    EXPECT_EQ(word, "kept");
    EXPECT_EQ(skipped, 7);
    EXPECT_EQ(position, 3u);
}

class ScriptWordClassTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        editorfix::ResetEditor();
        lv6::InitScriptVocabulary();
        screenId_ = editorfix::MakeEditedDocument();
        ASSERT_NE(screenId_, -1);
    }
    void TearDown() override {
        editorfix::ResetEditor();
        lv6::ResetScriptVocabulary();
        ScenarioTest::TearDown();
    }
    void AddVariable(const std::string& name) { ASSERT_NE(lv6::AddVariableRecord(name), nullptr); }
    void AddObject(const std::string& name) {
        lv6::ObjectRecord* object = lv6::AddObjectRecord(static_cast<std::uint16_t>(screenId_),
                                                         tbx::MakeRect(0, 0, 10, 10), false, false);
        ASSERT_NE(object, nullptr);
        object->SetName(name);
    }
    std::int16_t screenId_ = -1;
};

TEST_F(ScriptWordClassTest, TheFirstVocabularyThatKnowsAWordGivesItsColour) {
    // The rows the colours are told apart by.
    ASSERT_EQ(lv6::FindCommandCode("If"), 1);
    ASSERT_EQ(lv6::FindCommandCode("IfObjectOverlap"), 54);
    ASSERT_GE(lv6::FindCommandCode("OnMouseClic"), 123);
    ASSERT_LE(lv6::FindCommandCode("OnMessage"), 142);
    AddVariable("Beep");
    AddVariable("Score");
    AddVariable("\xE9t\xE9");  // "été"
    AddVariable("Box");
    AddObject("box");
    AddObject("Left");
    lv6::ScreenListAt(0).SetName("Menu");
    lv6::RebuildScriptWordIndex();

    struct Case {
        const char* word;
        std::int16_t colour;
    };
    const Case cases[] = {
        {"combobox", 1},       // a dialog word in any case
        {"IF", 1},             // dialog word and command row 1
        {"#define", 1},
        {"ifobjectoverlap", 1},
        {"IfObjectBehind", 1},
        {"OnMouseClic", 0},
        {"ENDON", 0},
        {"GotoScreen", 2},
        {"Beep", 2},           // a keyword before the variable of that name
        {"left", 3},           // ".left" without its dot, before the object "Left"
        {"shown", 3},
        {"MouseH", 3},         // a system variable before the built-in variable
        {"SCORE", 4},
        {"ETE", 4},            // variables compare with accents folded
        {"box", 4},            // a variable before the object of that name
        {"menu", 5},
        {"LEFTY", 7},
        {"x", 7},
        {"1", 7},
        {"\xC9T\xC9", 7},      // "ÉTÉ": capitals with accents are not folded
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyScriptWord(c.word), c.colour) << c.word;
}

TEST_F(ScriptWordClassTest, EmptyKeywordTablesLeaveOnlyTheDialogWordsAndTheScenario) {
    lv6::ResetScriptVocabulary();
    AddObject("Door");
    lv6::RebuildScriptWordIndex();
    struct Case {
        const char* word;
        std::int16_t colour;
    };
    const Case cases[] = {{"GotoScreen", 7}, {"left", 7}, {"OnMouseClic", 7}, {"End", 1}, {"door", 5}};
    for (const Case& c : cases) EXPECT_EQ(ClassifyScriptWord(c.word), c.colour) << c.word;
    // The tables filled again reach a kept index without a whole pass.
    lv6::InitScriptVocabulary();
    EXPECT_EQ(ClassifyScriptWord("GotoScreen"), 2);
}

TEST_F(ScriptWordClassTest, NamesAddedSinceTheLastWholePassAreKnownAtTheNextWord) {
    EXPECT_EQ(ClassifyScriptWord("Score"), 7);
    EXPECT_EQ(ClassifyScriptWord("Door"), 7);
    // No whole pass between: the caret line's pass must still know them.
    AddVariable("Score");
    EXPECT_EQ(ClassifyScriptWord("Score"), 4);
    AddObject("Door");
    EXPECT_EQ(ClassifyScriptWord("Door"), 5);
    EXPECT_EQ(ClassifyScriptWord("score"), 4);
}

}  // namespace
}  // namespace script_words_test
