/*
 * Feeds small RTF strings to tbx::ReadRtf and checks the QTextDocument it fills. Most tests are
 * tables of named cases: text cases compare the joined block texts, format cases look up one probe
 * character, and the paragraph test reads block formats directly. Every read gets a document of
 * its own, so no case depends on another. The suite needs a Qt GUI application before its first
 * document, which the fixture sets up once.
 */
#include "player/toolbox/rtf_reader.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <string>

#include "player/toolbox/qt_storage.h"

namespace rtf_reader_test {
namespace {

// Holds static helpers and no state, so the tests can run in any order.
class RtfReaderTest : public ::testing::Test {
protected:
    // Runs once, ahead of the first test: Qt's fonts, which text documents rely on, need a
    // QGuiApplication to exist.
    static void SetUpTestSuite() { tbx::EnsureGuiApplication(); }

    // The blocks' texts joined by '\n', in UTF-8, with every character as
    // stored (no-break spaces and line separators kept).
    static std::string Text(const QTextDocument& document) {
        QString all;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // The separator goes before each block but the first, so a document with a single
            // empty block gives "" and an empty last paragraph shows as a trailing '\n'.
            if (block != document.begin()) all += u'\n';
            // QTextDocument::toPlainText() would turn no-break spaces into spaces and U+2028 into
            // '\n', and the "line" and "nbsp" cases could no longer tell them apart.
            all += block.text();
        }
        return all.toStdString();
    }

    static std::string Read(std::string_view rtf) {
        QTextDocument document;
        tbx::ReadRtf(rtf, document);
        return Text(document);
    }

    // The format of the first character equal to `probe`.
    static QTextCharFormat FormatOf(const QTextDocument& document, QChar probe) {
        // Case counts, so a lower-case x in the text is not taken for the probe X.
        const QTextCursor found = document.find(QString(probe), 0, QTextDocument::FindCaseSensitively);
        EXPECT_FALSE(found.isNull()) << "no " << QString(probe).toStdString();
        // QTextCursor only takes a non-const document; the cursor is used for reading alone.
        QTextCursor cursor(const_cast<QTextDocument*>(&document));
        // charFormat() describes the character before the cursor, hence the end of the match. In
        // "aX" from \b a\b0 X, position 2 gives the format of X, while position 1 would give the
        // bold a.
        cursor.setPosition(found.selectionEnd());
        return cursor.charFormat();
    }
};

// One input and the exact UTF-8 text expected from it; the name is printed when the case fails.
struct TextCase {
    const char* name;
    std::string rtf;
    std::string text;
};

TEST_F(RtfReaderTest, ReadsTheTextOfEveryWordAndSymbol) {
    const TextCase cases[] = {
        {"header words", R"({\rtf1\ansi\ansicpg1252\deff0 Hello})", "Hello"},
        {"other code page read as 1252", R"({\rtf1\ansi\ansicpg1251 caf\'e9})", "caf\xC3\xA9"},
        {"par", R"({\rtf1 one\par two})", "one\ntwo"},
        {"backslash newline is a par", "{\\rtf1 one\\\ntwo}", "one\ntwo"},
        {"line", R"({\rtf1 one\line two})", "one\xE2\x80\xA8two"},
        {"tab", R"({\rtf1 a\tab b})", "a\tb"},
        {"raw line ends ignored", "{\\rtf1 a\r\nb\nc}", "abc"},
        {"hex e9", R"({\rtf1 caf\'e9})", "caf\xC3\xA9"},
        {"hex 80 is the euro", R"({\rtf1 \'80})", "\xE2\x82\xAC"},
        {"hex cut short is dropped", R"({\rtf1 a\'9 b})", "a b"},
        {"unicode with its fallback", R"({\rtf1 \u8364?})", "\xE2\x82\xAC"},
        {"uc2 skips two", R"({\rtf1\uc2 \u8364XYz})", "\xE2\x82\xAC" "z"},
        {"uc0 skips none", R"({\rtf1\uc0\u233 e})", "\xC3\xA9" "e"},
        {"fallback hex skipped", R"({\rtf1 \u233\'e9x})", "\xC3\xA9x"},
        {"uc restored after group", R"({\rtf1 {\uc2 \u233 ab}\u233 cd})", "\xC3\xA9\xC3\xA9" "d"},
        {"brace ends the fallback", R"({\rtf1\uc3 {\u233}xy})", "\xC3\xA9xy"},
        {"negative unicode pair", R"({\rtf1 \u-10179?\u-8704?})", "\xF0\x9F\x98\x80"},
        {"lone surrogate", R"({\rtf1 \u-10179?x})", "\xEF\xBF\xBDx"},
        {"control unicode dropped", R"({\rtf1\uc0 a\u0 \u8233 \u10 b})", "ab"},
        {"nbsp, soft and hard hyphens", R"({\rtf1 a\~b\-c\_d})", "a\xC2\xA0" "b\xC2\xAD" "c\xE2\x80\x91" "d"},
        {"quotes", R"({\rtf1 \lquote a\rquote \ldblquote b\rdblquote})",
         "\xE2\x80\x98" "a\xE2\x80\x99\xE2\x80\x9C" "b\xE2\x80\x9D"},
        {"dashes and bullet", R"({\rtf1 \endash\emdash\bullet})", "\xE2\x80\x93\xE2\x80\x94\xE2\x80\xA2"},
        {"escapes", R"({\rtf1 a\\b\{c\}d})", "a\\b{c}d"},
        {"unknown words ignored", R"({\rtf1 a\foo12 b\bar-3 c\zz d})", "abcd"},
        {"table cells and rows", R"({\rtf1 a\cell b\cell\row c})", "a\tb\t\nc"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(Read(c.rtf), c.text) << c.name;
}

TEST_F(RtfReaderTest, SkipsDestinationsThatHoldNoBodyText) {
    // \bin3 takes the three bytes "}{}" as data. Read as markup, the first would close the picture
    // and the later braces the whole file, losing the "b". A star hides its group even when the
    // word after it is a known one such as \b.
    const TextCase cases[] = {
        {"starred unknown destination", R"({\rtf1 a{\*\mystery hidden {\b deeper}}b})", "ab"},
        {"starred known word", R"({\rtf1 a{\*\b hidden}b})", "ab"},
        {"info", R"({\rtf1{\info{\title T}{\author A}}body})", "body"},
        {"stylesheet", R"({\rtf1{\stylesheet{\s0 Normal;}{\s1 Heading;}}body})", "body"},
        {"header and footer", R"({\rtf1{\header H}{\footerr F}body})", "body"},
        {"object", R"({\rtf1 a{\object\objemb{\*\objdata 0102}{\result r}}b})", "ab"},
        {"picture", R"({\rtf1 a{\pict\pngblip 89504e47}b})", "ab"},
        {"binary data with braces", "{\\rtf1 a{\\pict\\bin3 }{}}b}", "ab"},
        {"field shows its result", R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt shown}}})", "shown"},
        {"field instruction without star", R"({\rtf1 {\field{\fldinst PAGE}{\fldrslt 7}}})", "7"},
        {"font and colour tables", R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}body})", "body"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(Read(c.rtf), c.text) << c.name;
}

TEST_F(RtfReaderTest, BrokenFilesEndTheTextWhereTheyBreakAndKeepWhatWasRead) {
    // The \rtf1 group and 199 more make 200 levels, each holding one x. Reading ends at the 101st,
    // so 100 x's remain.
    std::string nested200 = R"({\rtf1 x)";
    for (int i = 0; i < 199; ++i) nested200 += "{x";
    for (int i = 0; i < 200; ++i) nested200 += "}";
    // Exactly 100 levels, the deepest still accepted: y is read at the bottom, and z shows that
    // reading goes on after the 99 inner groups close.
    std::string nested100 = R"({\rtf1 )";
    for (int i = 0; i < 99; ++i) nested100 += "{";
    nested100 += "y";
    for (int i = 0; i < 99; ++i) nested100 += "}";
    nested100 += "z}";
    // What was read before the break stays: in "cut inside a hex escape" both the paragraph and
    // the c survive, and only the unfinished \'e is lost. Input without the RTF opening is taken
    // as Windows-1252 text, where CR LF, CR and LF each end one line.
    const TextCase cases[] = {
        {"text after the closing brace", R"({\rtf1 a}b)", "a"},
        {"one brace too many", R"({\rtf1 a{\b b}}c})", "ab"},
        {"cut inside a group", R"({\rtf1 {\b bold} plain)", "bold plain"},
        {"cut inside a hex escape", R"({\rtf1 ab\par c\'e)", "ab\nc"},
        {"cut after a backslash", "{\\rtf1 x\\", "x"},
        {"cut inside a control word", R"({\rtf1 x\pa)", "x"},
        {"huge parameters", R"({\rtf1\fs99999999999999999\li-99999999999\uc99999999 a\u99999999999 bc})", "a?"},
        {"200 nested groups stop at 100", nested200, std::string(100, 'x')},
        {"100 nested groups read whole", nested100, "yz"},
        {"not RTF is read as text", "plain\r\nline\rend\n\x80", "plain\nline\nend\n\xE2\x82\xAC"},
        {"empty", "", ""},
        {"only the opening", "{\\rtf", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(Read(c.rtf), c.text) << c.name;
}

TEST_F(RtfReaderTest, ReplacesTheDocumentWithoutAnUndoStep) {
    QTextDocument document;
    document.setPlainText("old text");
    // Makes the last two checks meaningful: undo must be unavailable because the read left no
    // step, not because undo was switched off, and the setting must still be on afterwards.
    ASSERT_TRUE(document.isUndoRedoEnabled());
    tbx::ReadRtf(R"({\rtf1 new})", document);
    EXPECT_EQ(Text(document), "new");
    EXPECT_FALSE(document.isUndoAvailable());
    EXPECT_TRUE(document.isUndoRedoEnabled());
}

// The defaults describe unformatted text, so a case lists only what differs. Values are given by
// position: a new field belongs at the end, or the existing cases shift. 0 can mean "no colour"
// because qRgb() sets full alpha, so even black is not 0.
struct FormatCase {
    const char* name;
    std::string body;  // after the tables below; the probed character is X
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    double points = 12;
    QRgb foreground = 0;  // 0: no colour of its own
    QRgb background = 0;
    const char* family = "Arial";  // as the file names it
};

TEST_F(RtfReaderTest, CharacterFormatsFollowTheWordsAndComeBackAfterAGroup) {
    // Colours are numbered from the empty entry before the first semicolon: 0 automatic, 1 red, 2
    // green, 3 empty, 4 blue. Font 2 has groups on both sides of its name, whose text must not end
    // up in it. The outer group stays open here; the loop adds the body and the closing brace.
    const std::string tables =
        R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\froman Times New Roman;})"
        R"({\f2\fmodern{\*\panose 0}Courier New{\*\falt Cour};}{\f3 Caf\'e9 Sans;}})"
        R"({\colortbl ;\red255\green0\blue0;\red0\green128\blue0;;\red0\green0\blue255;})";
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 128, 0), blue = qRgb(0, 0, 255);
    // \fs counts half points, so \fs36 is 18 points. Text before the X is a lower-case a, which
    // carries the format that must have ended, or been restored, by the time X is read.
    const FormatCase cases[] = {
        {"defaults", "X"},
        {"b", R"(\b X)", true},
        {"b1", R"(\b1 X)", true},
        {"b0", R"(\b a\b0 X)"},
        {"i", R"(\i X)", false, true},
        {"i0", R"(\i a\i0 X)"},
        {"ul", R"(\ul X)", false, false, true},
        {"ul0", R"(\ul a\ul0 X)"},
        {"ulnone", R"(\ul a\ulnone X)"},
        {"strike", R"(\strike X)", false, false, false, true},
        {"strike0", R"(\strike a\strike0 X)"},
        {"fs in half points", R"(\fs36 X)", false, false, false, false, 18},
        {"f1", R"(\f1 X)", false, false, false, false, 12, 0, 0, "Times New Roman"},
        {"f2 with nested groups in its entry", R"(\f2 X)", false, false, false, false, 12, 0, 0, "Courier New"},
        {"accented face", R"(\f3 X)", false, false, false, false, 12, 0, 0, "Caf\xC3\xA9 Sans"},
        {"unknown font is the default", R"(\f9 X)"},
        {"cf", R"(\cf2 X)", false, false, false, false, 12, green},
        {"cf0 is automatic", R"(\cf1 a\cf0 X)"},
        {"empty entry is automatic", R"(\cf3 X)"},
        {"cf past the table", R"(\cf40 X)"},
        {"cb", R"(\cb1 X)", false, false, false, false, 12, 0, red},
        {"highlight", R"(\highlight4 X)", false, false, false, false, 12, 0, blue},
        {"highlight over cb", R"(\cb1\highlight2 X)", false, false, false, false, 12, 0, green},
        {"plain", R"(\f1\b\i\ul\strike\fs40\cf1\cb2 a\plain X)"},
        {"group restores", R"({\f1\b\i\ul\strike\fs40\cf1\highlight2 a}X)"},
        {"group restores the outer format", R"(\b\cf4{\i\cf1 a}X)", true, false, false, false, 12, blue},
        {"symbols take the format", R"(\b\fs20 a\bullet X)", true, false, false, false, 10},
    };
    for (const FormatCase& c : cases) {
        // Names the case in each failure below, including one raised inside FormatOf.
        SCOPED_TRACE(c.name);
        QTextDocument document;
        tbx::ReadRtf(tables + c.body + "}", document);
        const QTextCharFormat f = FormatOf(document, u'X');
        EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold);
        EXPECT_EQ(f.fontItalic(), c.italic);
        EXPECT_EQ(f.fontUnderline(), c.underline);
        EXPECT_EQ(f.fontStrikeOut(), c.strike);
        EXPECT_DOUBLE_EQ(f.fontPointSize(), c.points);
        // foreground() gives a default brush when none is set, so the property itself is asked for
        // first; this separates "no colour" from black.
        EXPECT_EQ(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().rgb() : 0, c.foreground);
        EXPECT_EQ(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().rgb() : 0, c.background);
        // value(0) yields an empty string for an empty list, so a missing family fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(f.fontFamilies().toStringList().value(0).toStdString(), c.family);
    }
}

TEST_F(RtfReaderTest, ParagraphFormatsApplyToTheParagraphTheyEnd) {
    QTextDocument document;
    // Four \par words and the unended "five" make five blocks. "three" gets its alignment inside a
    // group, and its \par comes before that group closes, so \qr still holds when the paragraph
    // ends.
    tbx::ReadRtf(R"({\rtf1 \qc\li300\ri600\fi-150\sb150\sa300 one\par\pard two\par)"
                 R"({\qr three\par}\qj four\par\ql five})",
                 document);
    ASSERT_EQ(document.blockCount(), 5);
    const QTextBlockFormat one = document.findBlockByNumber(0).blockFormat();
    EXPECT_EQ(int(one.alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
    // Indents and spacing are in twips, 1440 to the inch; at 96 pixels to the inch that is 15 to a
    // pixel, so \li300 gives 20 and \fi-150 gives -10.
    EXPECT_DOUBLE_EQ(one.leftMargin(), 20);
    EXPECT_DOUBLE_EQ(one.rightMargin(), 40);
    EXPECT_DOUBLE_EQ(one.textIndent(), -10);
    EXPECT_DOUBLE_EQ(one.topMargin(), 10);
    EXPECT_DOUBLE_EQ(one.bottomMargin(), 20);
    // \pard must clear the alignment, indents and spacing that paragraph one set, since nothing
    // else resets them.
    const QTextBlockFormat two = document.findBlockByNumber(1).blockFormat();
    EXPECT_EQ(int(two.alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignLeft));
    EXPECT_DOUBLE_EQ(two.leftMargin(), 0);
    EXPECT_DOUBLE_EQ(two.textIndent(), 0);
    EXPECT_DOUBLE_EQ(two.topMargin(), 0);
    // Starts at block 2, hence the i - 2 below.
    const Qt::Alignment expected[] = {Qt::AlignRight, Qt::AlignJustify, Qt::AlignLeft};
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(int(document.findBlockByNumber(i).blockFormat().alignment() & Qt::AlignHorizontal_Mask),
                  int(expected[i - 2]))
            << "paragraph " << i;
}

}  // namespace
}  // namespace rtf_reader_test
