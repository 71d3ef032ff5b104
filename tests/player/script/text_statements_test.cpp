// The style, rich-edit and string-file statements, run as script lines over
// a text object drawn in the headless player window and real text controls.

#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/text_controls.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/text_control.h"
#include "statements_fixture.h"

namespace text_statements_test {
namespace {

using namespace lv6;
using tbx::MakeRect;

// The channels must sum to less than 384, an average below 128: 0x7F7F7F is dark, 0x808080 is not.
bool Dark(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 128; }

// One style "Plain" and a text object "Label" showing its string in it,
// painted on the window.
class StyleCommandsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so this one has to
        // stop by itself.
        ASSERT_FALSE(HasFatalFailure());
        StyleRecord style;
        style.SetName("Plain");
        style.SetFontName("Arial");
        style.SetId(1);
        style.SetSize(10);
        style.SetColor(tbx::RGBColor{0, 0, 0});
        ASSERT_NE(AppendStyleRecord(style), nullptr);
        TheScenario.StyleListLastIndex = 0;
        StringRecord* string = AddStringRecord();
        ASSERT_NE(string, nullptr);
        // The chain runs by id: the object names the string, and the string names the style.
        // Changing the style therefore changes how the object looks without touching the object.
        string->SetStyleId(1);
        string->SetText("WWW");
        stringId = string->Id();
        label = AddNamedObject("Label", MakeRect(10, 20, 190, 80));
        ObjectListAt(label).SetHasText(1);
        ObjectListAt(label).SetTextId(stringId);
        // Black text on white, so that the dark pixels counted below come from the glyphs.
        ObjectListAt(label).SetBackColor(displaytest::ColorOf(0xFFFFFF));
        BuildScreenMediaSlots(1);
        PaintWindow();
    }
    // Redraws the scene and then copies it to the window, which is where DarkPixels looks. Tests
    // do not call this after a statement, so a changed count proves that the statement repainted
    // by itself.
    static void PaintWindow() {
        RedrawScreenRect(SceneRect);
        tbx::ScopedPort window(PlayerPort);
        BlitSceneToWindow(SceneRect, tbx::Point{0, 0});
    }
    // Counts inside the label's rectangle, one pixel in from its edges: 178 columns by 58 rows.
    // Tests compare counts with one another rather than with fixed numbers, which would depend on
    // the font.
    int DarkPixels() const {
        int n = 0;
        for (int v = 21; v < 79; ++v)
            for (int h = 11; h < 189; ++h) n += Dark(WindowPixel(h, v)) ? 1 : 0;
        return n;
    }
    // Goes from name to id to list index. Use it for styles that exist: an unknown name has the id
    // 65535, which stands for no entry.
    static std::int16_t StyleNamed(std::string_view name) { return StyleIndexFromId(StyleIdFromName(name)); }
    StringRecord& LabelString() const { return StringListAt(StringIndexFromId(stringId)); }

    std::uint16_t stringId = 0;
    std::int16_t label = -1;
};

TEST_F(StyleCommandsTest, SetStyleHeightRendersTheTextAgainLarger) {
    const int before = DarkPixels();
    ASSERT_GT(before, 0);
    // The size is truncated, not rounded: 30.9 becomes 30.
    EXPECT_EQ(Line("SetStyleHeight Plain, 30.9"), 0);
    EXPECT_EQ(StyleListAt(StyleNamed("Plain")).Size(), 30);
    // Tripling the size from 10 to 30 enlarges the glyphs both ways, about nine times the ink; a
    // factor of 3 leaves room for clipping and thin strokes.
    EXPECT_GT(DarkPixels(), before * 3);
    EXPECT_EQ(GetLastErrorCode(), 0);
}

TEST_F(StyleCommandsTest, AStyleIsFoundByNameOrValue) {
    lv6test::AppendTestVariable("which", 0, 1, "Plain", 1,
                                static_cast<std::uint16_t>(200 + TheScenario.LastVariableIndex));
    // No style is called "which", so the variable's text "Plain" selects it. The font statement
    // below builds the same name from an expression.
    EXPECT_EQ(Line("SetStyleHeight which, 22"), 0);
    EXPECT_EQ(StyleListAt(StyleNamed("Plain")).Size(), 22);
    EXPECT_EQ(Line("SetStyleFont \"Pl\" ++ \"ain\", \"Courier\""), 0);
    EXPECT_EQ(StyleListAt(StyleNamed("Plain")).FontName(), "Courier");
}

TEST_F(StyleCommandsTest, AMissingStyleChangesNothing) {
    const int before = DarkPixels();
    for (const char* line : {"SetStyleHeight Nope, 40", "SetStyleFont Nope, \"Times\""}) {
        // Cleared for each line so that the 4 comes from this statement and not from the one
        // before. A missing style is reported in this code alone, while Line still returns 0.
        SetLastErrorCode(0);
        EXPECT_EQ(Line(line), 0) << line;
        EXPECT_EQ(GetLastErrorCode(), 4) << line;
    }
    EXPECT_EQ(StyleListAt(StyleNamed("Plain")).Size(), 10);
    EXPECT_EQ(StyleListAt(StyleNamed("Plain")).FontName(), "Arial");
    EXPECT_EQ(DarkPixels(), before);
    EXPECT_EQ(Line("SetStyleHeight Plain"), 2);
    // An incomplete expression gives the same error here as in a plain assignment: the evaluator's
    // code is passed on unchanged.
    EXPECT_EQ(Line("SetStyleHeight Plain, 1/"), Line("x = 1/"));
    EXPECT_EQ(StyleListAt(StyleNamed("Plain")).Size(), 10);
}

TEST_F(StyleCommandsTest, FontNamesAreCutAtThirtyCharacters) {
    const std::string longName(45, 'f');
    EXPECT_EQ(Line("SetStyleFont Plain, \"" + longName + "\""), 0);
    // Too long a name is shortened without an error, from 45 characters to 30, whether the style
    // is changed or created.
    EXPECT_EQ(StyleListAt(StyleNamed("Plain")).FontName(), std::string(30, 'f'));
    EXPECT_EQ(Line("CreateNewStyle \"Wide\", \"" + longName + "\""), 0);
    EXPECT_EQ(StyleListAt(StyleNamed("Wide")).FontName(), std::string(30, 'f'));
}

TEST_F(StyleCommandsTest, CreateNewStyleTakesTheArgumentsGiven) {
    EXPECT_EQ(Line("CreateNewStyle \"Bare\""), 0);
    std::string name = "Reference";
    // The defaults are read from a style made directly, so the test need not repeat the default
    // font and size.
    const StyleRecord reference = *NewStyle(name);
    const StyleRecord& bare = StyleListAt(StyleNamed("Bare"));
    EXPECT_EQ(bare.FontName(), reference.FontName());
    EXPECT_EQ(bare.Size(), reference.Size());
    EXPECT_EQ(bare.ObjectColor(), 1);

    // Arguments left out keep their defaults, as the check of Bold shows; 18.7 is truncated to 18.
    EXPECT_EQ(Line("CreateNewStyle \"Four\", \"Times\", 18.7, -1"), 0);
    const StyleRecord& four = StyleListAt(StyleNamed("Four"));
    EXPECT_EQ(four.FontName(), "Times");
    EXPECT_EQ(four.Size(), 18);
    EXPECT_EQ(four.Alignment(), -1);
    EXPECT_EQ(four.Bold(), reference.Bold());

    // The nine arguments are the most the statement takes. The single 0 is ObjectColor, which is 1
    // when left out, so the check tells a given value from the default.
    EXPECT_EQ(Line("CreateNewStyle \"All\", \"Courier\", 9, 1, 0, 1, 257, 1, 1"), 0);
    const StyleRecord& all = StyleListAt(StyleNamed("All"));
    EXPECT_EQ(all.Alignment(), 1);
    EXPECT_EQ(all.ObjectColor(), 0);
    EXPECT_EQ(all.AntiAliased(), 1);
    EXPECT_EQ(all.Bold(), 1);  // low 8 bits of 257
    EXPECT_EQ(all.Italic(), 1);
    EXPECT_EQ(all.Underline(), 1);
}

TEST_F(StyleCommandsTest, CreateNewStyleRefusesANameInUseAndMakesNothingOnAnError) {
    const std::int16_t last = TheScenario.StyleListLastIndex;
    // "plain" clashes with "Plain" because names match without regard to case. The refusal leaves
    // code 2 and the existing style's font as it was.
    EXPECT_EQ(Line("CreateNewStyle \"plain\", \"Times\""), 0);
    EXPECT_EQ(GetLastErrorCode(), 2);
    EXPECT_EQ(StyleListAt(StyleNamed("Plain")).FontName(), "Arial");
    // The third argument fails to evaluate after a valid name and font. The style must not exist
    // afterwards, so creation has to wait until the arguments are evaluated.
    EXPECT_NE(Line("CreateNewStyle \"Late\", \"Times\", 1/"), 0);
    EXPECT_EQ(StyleIdFromName("Late"), 65535);
    EXPECT_EQ(TheScenario.StyleListLastIndex, last);
    EXPECT_EQ(Line("CreateNewStyle"), 2);
    // Ten arguments are one too many and give the same error 2 as none at all.
    EXPECT_EQ(Line("CreateNewStyle a, b, 1, 2, 3, 4, 5, 6, 7, 8"), 2);
}

TEST_F(StyleCommandsTest, SetTextStyleLooksUpBothFirst) {
    ASSERT_EQ(Line("CreateNewStyle \"Big\", \"Arial\", 30"), 0);
    const int before = DarkPixels();
    // With both names missing the code is 4, not 5, which shows that the object is reported before
    // the style.
    const struct {
        const char* line;
        std::uint16_t code;
    } refused[] = {
        {"SetTextStyle Nobody, Big", 4},
        {"SetTextStyle Nobody, Nothing", 4},
        {"SetTextStyle Label, Nothing", 5},
    };
    for (const auto& c : refused) {
        SetLastErrorCode(0);
        EXPECT_EQ(Line(c.line), 0) << c.line;
        EXPECT_EQ(GetLastErrorCode(), c.code) << c.line;
        EXPECT_EQ(LabelString().StyleId(), 1) << c.line;
    }
    SetLastErrorCode(0);
    EXPECT_EQ(Line("SetTextStyle Label, Big"), 0);
    EXPECT_EQ(GetLastErrorCode(), 0);
    // The style is stored in the string record the object shows, not in the object.
    EXPECT_EQ(LabelString().StyleId(), StyleIdFromName("Big"));
    EXPECT_GT(DarkPixels(), before * 3);
}

// --- Rich-edit controls ---------------------------------------------------------

class RichEditStatementsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Starts from an empty control list, so that Story's control becomes entry 0 and Away's
        // entry 1, the indices passed to Control throughout.
        ResetTextControls();
        std::string text;
        // Far more lines than a box 60 high can show, which gives the scrolling tests room to
        // move.
        for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
        AddMedia(7, kMediaText);
        tbx::FSSpec spec;
        ASSERT_EQ(tbx::FSSpecFromHostPath(dir.Write("story.txt", "plain text here\r\n" + text), spec), tbx::noErr);
        // The media needs its file before the controls are created, as they take their text from
        // it.
        SetMediaFileSpec(MediaIndexFromId(7), spec);
        story = AddNamedObject("Story", MakeRect(0, 0, 150, 60));
        ASSERT_TRUE(CreateTextControl(MediaIndexFromId(7), ObjectListAt(story).Id(), 0));
        // An object of the scenario with a control but no instance here.
        away = AddObject(MakeRect(0, 80, 150, 140));
        ObjectListAt(away).SetName("Away");
        ASSERT_TRUE(CreateTextControl(MediaIndexFromId(7), ObjectListAt(away).Id(), 0));
    }
    void TearDown() override {
        ResetTextControls();
        StatementsTest::TearDown();
    }
    static tbx::TextControl& Control(std::int16_t entry) { return *TextControlAt(entry).window; }

    std::int16_t story = -1;
    std::int16_t away = -1;
};

TEST_F(RichEditStatementsTest, RangesAndTheSelectionReachTheControl) {
    // 1.8 is truncated to 1, bold. Characters 0 to 5 are "plain", so position 2 lies inside the
    // range and position 7 outside it.
    EXPECT_EQ(Line("SetFontStyle Story, 1.8, 0, 5"), 0);
    EXPECT_TRUE(Control(0).CharFormatAt(2).bold);
    EXPECT_FALSE(Control(0).CharFormatAt(7).bold);

    // No range: the selection left by the last call.
    EXPECT_EQ(Line("SetFontColor Story, 255, 0, 0"), 0);
    const tbx::TextCharFormat red = Control(0).CharFormatAt(2);
    // 255 × 256 is 0xFF00; the high byte is kept and read back in both halves, giving 0xFFFF. The
    // same doubling makes 0x80 into 0x8080 below.
    EXPECT_EQ(red.color.red, 0xFFFF);
    EXPECT_EQ(red.color.green, 0);
    EXPECT_EQ(red.color.blue, 0);
    EXPECT_NE(Control(0).CharFormatAt(7).color.red, 0xFFFF);

    // Components truncated after × 256: 128.9 is 0x80E6, kept as 0x80.
    EXPECT_EQ(Line("SetFontColor Story, 0, 128.9, 0, 6, 10"), 0);
    EXPECT_EQ(Control(0).CharFormatAt(7).color.green, 0x8080);
    EXPECT_EQ(Control(0).CharFormatAt(2).color.red, 0xFFFF);

    // Characters 11 to 15 are the word "here" in "plain text here".
    EXPECT_EQ(Line("SetFont Story, \"Times\", 11, 15"), 0);
    EXPECT_EQ(Control(0).CharFormatAt(12).face, "Times");
    EXPECT_NE(Control(0).CharFormatAt(2).face, "Times");

    EXPECT_EQ(Line("ReplaceText Story, \"bare\", 0, 5"), 0);
    EXPECT_EQ(Control(0).Text().substr(0, 15), "bare text here\r");
    // Replacing leaves an empty selection behind the new text, so the next call without a range
    // inserts there: "bare" becomes "bareX".
    EXPECT_EQ(Control(0).SelectionStart(), Control(0).SelectionEnd());
    EXPECT_EQ(Line("ReplaceText Story, \"X\""), 0);
    EXPECT_EQ(Control(0).Text().substr(0, 15), "bareX text here");
    // The object's other control was left alone.
    EXPECT_EQ(Control(1).Text().substr(0, 5), "plain");
}

TEST_F(RichEditStatementsTest, TheScrollBarTakesTheLowEightBits) {
    EXPECT_EQ(Line("SetTextSlider Story, 1"), 0);
    ASSERT_TRUE(Control(0).ScrollBarShown());
    // 256 is 0x100, whose low byte is 0, so the bar is hidden although the argument is not zero.
    EXPECT_EQ(Line("SetTextSlider Story, 256"), 0);
    EXPECT_FALSE(Control(0).ScrollBarShown());
    EXPECT_EQ(Line("SetTextSlider Story, 1"), 0);
    EXPECT_TRUE(Control(0).ScrollBarShown());
    EXPECT_EQ(Line("SetTextSlider Story"), 2);
}

TEST_F(RichEditStatementsTest, AMissingObjectIsFourAfterTheRangeIsEvaluated) {
    // Both controls were filled from the same file, so one copy serves to check the two of them.
    const std::string before = Control(0).Text();
    for (const char* line : {"SetFont Nobody, \"Times\"", "SetFontStyle Nobody, 1, 0, 3",
                             "SetFontColor Nobody, 255, 0, 0", "ReplaceText Nobody, \"x\"", "SetTextSlider Nobody, 0",
                             "ReplaceText Away, \"x\", 0, 1"}) {
        SetLastErrorCode(0);
        EXPECT_EQ(Line(line), 0) << line;
        EXPECT_EQ(GetLastErrorCode(), 4) << line;
    }
    EXPECT_EQ(Control(0).Text(), before);
    EXPECT_EQ(Control(1).Text(), before);
    // The range comes first: its error ends the command before the lookup.
    SetLastErrorCode(0);
    // The object is missing and the range is broken. The code stays 0 rather than 4, since the
    // statement ends before it looks for the object.
    EXPECT_NE(Line("ReplaceText Nobody, \"x\", 1/, 2"), 0);
    EXPECT_EQ(GetLastErrorCode(), 0);
    // A range needs both ends: a start without an end is a wrong argument count, error 2, as is
    // leaving out the replacement text.
    for (const char* line : {"SetFont Story, \"a\", 1", "SetFontColor Story, 1, 2, 3, 4", "ReplaceText Story"})
        EXPECT_EQ(Line(line), 2) << line;
}

TEST_F(RichEditStatementsTest, OnlyAnObjectOfTheOpenScreenScrolls) {
    EXPECT_EQ(Line("ScrollTextByLine Story, 2.9"), 0);
    EXPECT_EQ(Control(0).FirstVisibleLine(), 2);
    const std::int32_t line = Control(0).FirstVisibleLine();
    EXPECT_EQ(Line("ScrollTextByPage Story, 1"), 0);
    // How far a page goes depends on the height of the box and the font, so the test asks just for
    // a move forward.
    EXPECT_GT(Control(0).FirstVisibleLine(), line);

    // Unlike ReplaceText, which reports 4 for Away, the scroll statements pass over it silently
    // and leave the code at 0.
    SetLastErrorCode(0);
    EXPECT_EQ(Line("ScrollTextByLine Away, 3"), 0);
    EXPECT_EQ(Line("ScrollTextByPage Away, 2"), 0);
    EXPECT_EQ(Control(1).FirstVisibleLine(), 0);
    EXPECT_EQ(GetLastErrorCode(), 0);
    EXPECT_EQ(Line("ScrollTextByLine Story"), 2);
}

// --- String files -----------------------------------------------------------------

class StringFileTest : public StyleCommandsTest {
protected:
    void SetUp() override {
        StyleCommandsTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Added after the label's string, so a loaded file's first text goes to the label and its
        // second to this record.
        StringRecord* second = AddStringRecord();
        ASSERT_NE(second, nullptr);
        second->SetText("second");
        secondId = second->Id();
        // 0 loads bytes unconverted, so tests that do not concern conversion can compare plain
        // text.
        TheScenario.ByteOrderFlag = 0;
    }
    std::string Load(const std::string& content) {
        const std::string path = dir.Write("strings.txt", content);
        EXPECT_EQ(Line("LoadStringFile \"" + path + "\""), 0);
        return path;
    }
    std::string Second() const { return StringListAt(StringIndexFromId(secondId)).Text(); }

    std::uint16_t secondId = 0;
};

TEST_F(StringFileTest, EachTextGoesToItsRecordInOrder) {
    // "!@" and the carriage return after it end a text. Were that return kept, the second text
    // would begin with a line break instead of being "B".
    Load("A!@\r\nB!@\r\n");
    EXPECT_EQ(LabelString().Text(), "A");
    EXPECT_EQ(Second(), "B");
    // Line feeds go, carriage returns stay as the texts' line breaks.
    Load("one\r\ntwo!@\rthree!@\r");
    EXPECT_EQ(LabelString().Text(), "one\rtwo");
    EXPECT_EQ(Second(), "three");
}

TEST_F(StringFileTest, ExtraTextsAreIgnoredAndMissingOnesKeepTheRecords) {
    Load("A!@\r\nB!@\r\nC!@\r\n");
    EXPECT_EQ(LabelString().Text(), "A");
    EXPECT_EQ(Second(), "B");
    // One text for two records: the second still holds "B" from the load before.
    Load("only!@\r\n");
    EXPECT_EQ(LabelString().Text(), "only");
    EXPECT_EQ(Second(), "B");
    // A text without its end marker is not taken.
    Load("x!@\r\nunfinished");
    EXPECT_EQ(LabelString().Text(), "x");
    EXPECT_EQ(Second(), "B");
}

TEST_F(StringFileTest, TheByteOrderFlagConvertsTheCharacters) {
    // Mac Roman 0x8E is é, Windows-1252 0xE9.
    const struct {
        // 1 converts Mac Roman to Windows-1252 and 2 goes the other way; 0 and 3 leave the bytes
        // alone.
        std::int16_t flag;
        const char* file;
        const char* expected;
    } cases[] = {
        {1, "caf\x8E!@\r", "caf\xE9"},
        {2, "caf\xE9!@\r", "caf\x8E"},
        {0, "caf\x8E!@\r", "caf\x8E"},
        {3, "caf\xE9!@\r", "caf\xE9"},
    };
    for (const auto& c : cases) {
        // Set before Load, since the conversion takes place while the file is read.
        TheScenario.ByteOrderFlag = c.flag;
        Load(c.file);
        EXPECT_EQ(LabelString().Text(), c.expected) << c.flag;
    }
}

TEST_F(StringFileTest, LongTextsAreKeptUpToTheRecordsField) {
    const std::string long1200(1200, 'L');
    Load(std::string(600, 'S') + "!@\r\n" + long1200 + "!@\r\n");
    EXPECT_EQ(LabelString().Text(), std::string(600, 'S'));
    // A record keeps at most 999 characters, so the 1200 are cut, while the 600 of the first text
    // fit whole.
    EXPECT_EQ(Second(), std::string(999, 'L'));
}

TEST_F(StringFileTest, TheTextObjectsAreRenderedAgain) {
    const int before = DarkPixels();
    Load("WWWWWWWWWWWW!@\r\n");
    // Twelve letters instead of three must darken more than twice the pixels, and without a call
    // to PaintWindow: loading repaints the objects that show the strings.
    EXPECT_GT(DarkPixels(), before * 2);
}

TEST_F(StringFileTest, AFileThatCannotBeOpenedChangesNothing) {
    SetLastErrorCode(0);
    EXPECT_EQ(Line("LoadStringFile \"" + dir / "missing.txt" + "\""), 0);
    EXPECT_EQ(LabelString().Text(), "WWW");
    EXPECT_EQ(Second(), "second");
    // A file that cannot be opened is passed over silently, with neither a script error nor a
    // code, whereas a missing style leaves 4.
    EXPECT_EQ(GetLastErrorCode(), 0);
    EXPECT_EQ(Line("LoadStringFile"), 2);
}

}  // namespace
}  // namespace text_statements_test
