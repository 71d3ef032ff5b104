// The presentation tool's description: items, continued lines, French
// texts in Windows-1252, and the mistakes it refuses with their line.

#include "player/data/tools/presentation/presentation_description.h"

#include <gtest/gtest.h>

#include <string>

// Apart from the other files of the suite, which build as one unit.
namespace presentation_description_test {
namespace {

using namespace lv6present;

TEST(PresentationDescription, ItemsMakeScreensWithTheirTextsInWindows1252) {
    // Beside the items, the sample holds a comment, a blank line, one line ending in CR LF and two
    // continuations, one indented with spaces and one with a tab.
    const std::string text =
        "# a comment\n"
        "scenario Show\n"
        "\n"
        "screen   Début\r\n"
        "title    Le banc\n"
        "subtitle Sous-titre\n"
        "drawing  loop\n"
        "text     Une phrase\n"
        "         continuée\n"
        "\tet finie.\n"
        "bullet   Une puce\n"
        "step     Une étape\n"
        "screen   Fin\n"
        "title    Fin\n";
    PresentationDescription d;
    std::string error;
    // A failed parse stops the test here, before the checks below index into screens and
    // paragraphs.
    ASSERT_TRUE(ParseDescription(text, d, error)) << error;
    EXPECT_EQ(d.scenario, "Show");
    ASSERT_EQ(d.screens.size(), 2u);
    const ScreenDescription& first = d.screens[0];
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "b" of "but" would become part of \xE9. The same goes for the "e" in the paragraph
    // below, while "\xE9tape" needs no split. The CR at the end of this line in the sample must
    // not end up in the name.
    EXPECT_EQ(first.name, "D\xE9" "but");
    EXPECT_EQ(first.title, "Le banc");
    EXPECT_EQ(first.subtitle, "Sous-titre");
    EXPECT_EQ(first.drawing, Drawing::Loop);
    // One paragraph each for text, bullet and step. The two continuations add none: they join the
    // text before them, with one space in place of the line break and indent.
    ASSERT_EQ(first.paragraphs.size(), 3u);
    EXPECT_EQ(first.paragraphs[0].text, "Une phrase continu\xE9" "e et finie.");
    EXPECT_EQ(first.paragraphs[0].mark, Mark::None);
    EXPECT_EQ(first.paragraphs[1].mark, Mark::Bullet);
    EXPECT_EQ(first.paragraphs[2].text, "Une \xE9tape");
    EXPECT_EQ(first.paragraphs[2].mark, Mark::Step);
    // The first screen's drawing does not carry over: a screen that names none has Drawing::None.
    EXPECT_EQ(d.screens[1].drawing, Drawing::None);
    EXPECT_TRUE(d.screens[1].paragraphs.empty());
}

TEST(PresentationDescription, FrenchPunctuationKeepsToItsWord) {
    // A space after an opening quote, or before a closing quote, colon, semicolon, exclamation
    // mark, question mark or percent sign, becomes the non-breaking 0xA0; other spaces stay plain.
    // In "5 % ; oui ?" three of the four change, and the one after the semicolon does not. A space
    // that opens the text follows the same rule.
    const struct {
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        {"Cliquez sur « Suivant » : bien !", "Cliquez sur \xAB\xA0Suivant\xA0\xBB\xA0: bien\xA0!"},
        {"5 % ; oui ?", "5\xA0%\xA0; oui\xA0?"},
        {"a b", "a b"},
        {" : en t\xC3\xAAte", "\xA0: en t\xEAte"},
        {"Mesures…", "Mesures\x85"},
    };
    for (const auto& c : cases) {
        std::string out;
        ASSERT_TRUE(FrenchText(c.utf8, out)) << c.utf8;
        EXPECT_EQ(out, c.cp1252) << c.utf8;
    }
    std::string out;
    // The degree sign alone would convert to 0xB0; one character without a Windows-1252 byte is
    // enough to refuse the whole text.
    EXPECT_FALSE(FrenchText("\xE2\x88\x92" "1\xC2\xB0", out)) << "the minus sign has no Windows-1252 byte";
    // The same string is passed again after the failure, which must not affect the next call.
    EXPECT_TRUE(FrenchText("Pourquoi ?", out));
}

TEST(PresentationDescription, MistakesAreRefusedWithTheirLine) {
    // Lines count from 1, and comment lines are checked for UTF-8 too. The last three messages
    // carry no line number, since what is missing is known only once the whole text has been read.
    // The long screen name has 29 characters against the 21 allowed. Letters such as "c" and "de"
    // are written as \x63 and \x64\x65 where they follow an escape, which would otherwise swallow
    // them.
    const struct {
        const char* name;
        const char* text;
        const char* error;
    } cases[] = {
        {"unknown keyword", "scenario S\nscreen A\ntitle T\ncolour red\n", "line 4: unknown keyword \"colour\""},
        {"item before a screen", "scenario S\ntitle T\n", "line 2: \"title\" before the first screen"},
        {"continuation first", "  alone\nscenario S\n", "line 1: a continuation with nothing before it"},
        {"long screen name", "scenario S\nscreen Un nom de page bien trop long\ntitle T\n",
         "line 2: a screen name holds at most 21 characters"},
        {"same screen twice", "scenario S\nscreen A\ntitle T\nscreen A\ntitle U\n", "line 4: two screens named A"},
        {"no Windows-1252 byte", "scenario S\nscreen A\ntitle \xE2\x88\x92" "1\n",
         "line 3: a character that Windows-1252 cannot hold"},
        // Saved in Windows-1252, "Précédent" in a comment and "Été" in a
        // continuation; then a stray continuation byte, an overlong "/", a
        // surrogate, a sequence cut by the line's end.
        {"saved in Windows-1252", "# Pr\xE9\x63\xE9\x64\x65nt\nscenario S\n", "line 1: not UTF-8: the description is read as UTF-8 text"},
        {"continued in Windows-1252", "scenario S\nscreen A\ntitle T\ntext Un\n  \xC9t\xE9\n",
         "line 5: not UTF-8: the description is read as UTF-8 text"},
        {"stray continuation byte", "scenario S\x80\n", "line 1: not UTF-8: the description is read as UTF-8 text"},
        {"overlong form", "scenario \xC0\xAFS\n", "line 1: not UTF-8: the description is read as UTF-8 text"},
        {"surrogate", "scenario S\nscreen \xED\xA0\x80\n", "line 2: not UTF-8: the description is read as UTF-8 text"},
        {"cut sequence", "scenario S\nscreen A\xC3\ntitle T\n", "line 2: not UTF-8: the description is read as UTF-8 text"},
        {"unknown drawing", "scenario S\nscreen A\ntitle T\ndrawing robot\n", "line 4: unknown drawing \"robot\""},
        {"second title", "scenario S\nscreen A\ntitle T\ntitle U\n", "line 4: a second title"},
        {"empty text", "scenario S\nscreen A\ntitle T\ntext\n", "line 4: \"text\" without a value"},
        {"scenario in a folder", "scenario ../S\n", "line 1: the scenario name must be a plain file name"},
        {"second scenario", "scenario S\nscenario T\n", "line 2: a second scenario name"},
        {"no scenario", "screen A\ntitle T\n", "no scenario name"},
        {"no screen", "scenario S\n", "no screen"},
        {"screen without title", "scenario S\nscreen A\ntext Rien\n", "screen A has no title"},
    };
    for (const auto& c : cases) {
        // A new description and error for each case, so nothing left by one case can satisfy the
        // next.
        PresentationDescription d;
        std::string error;
        EXPECT_FALSE(ParseDescription(c.text, d, error)) << c.name;
        // The message is compared whole, so changing its wording in the parser means changing it
        // in this table.
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(PresentationDescription, AMissingFileIsSaid) {
    PresentationDescription d;
    std::string error;
    // The folder does not exist either, so the read fails before there is any text to parse; the
    // message names the path instead of a line.
    EXPECT_FALSE(ReadDescription("/nonexistent/folder/show.txt", d, error));
    EXPECT_EQ(error, "cannot read /nonexistent/folder/show.txt");
}

}  // namespace
}  // namespace presentation_description_test
