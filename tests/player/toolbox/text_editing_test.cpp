// The text control's editing mode: typing in the insertion format, the
// editing and moving keys, Shift and drag selection, the clipboard, undo
// steps and their counters, the limit, text lines, freezing, what the
// window is told; a read-only control untouched; the Qt view's keys.
#include <QApplication>
#include <QGuiApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "player/toolbox/clipboard.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/text_control.h"
#include "text_host_window.h"
#include "player/toolbox/text_control_view.h"

namespace text_editing_test {
namespace {

using tbx::Point;
using tbx::TextControl;

// Components as the control keeps them (8 bits, repeated).
constexpr tbx::RGBColor kRed{0xC8C8, 0, 0};

// Point takes v before h; here h comes first, as in MakeRect.
Point At(int h, int v) { return Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}; }

// The caret place of a position (parent port coordinates): the first point
// whose press puts the caret there.
Point PointAtCaret(TextControl& control, std::int32_t position) {
    // The place is found by clicking on every point in turn, rows from the top and each from the
    // left. This changes the control: its caret ends at the position asked for, and the old
    // selection is lost. Call it before setting up a selection, and with Shift up, since Shift
    // would extend instead of placing the caret.
    const tbx::Rect r = control.Bounds();
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h) {
            control.MouseDown(At(h, v));
            // The button has to come up before the next press, so that no drag is left open when
            // the point is returned.
            control.MouseUp(At(h, v));
            if (control.SelectionStart() == position && control.SelectionEnd() == position) return At(h, v);
        }
    ADD_FAILURE() << "no point puts the caret at " << position;
    return At(-1, -1);
}

// Gives each test an editable control on an in-memory port, a scripted user and an empty clipboard
// in memory. SetClipboardBackend(nullptr) both puts the memory clipboard back and empties it, so
// nothing copied in one test reaches the next.
class TextEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        tbx::SetClipboardBackend(nullptr);
        control.SetEditable(true);
    }
    void TearDown() override {
        tbx::SetClipboardBackend(nullptr);
        tbx::ResetHostWindows();
    }
    void Type(std::string_view text) {
        // Each character is typed by itself, so the limit, the undo runs and the notifications see
        // separate keystrokes. The cast keeps bytes such as 0xE9 from turning negative where char
        // is signed.
        for (const char c : text) control.CharTyped(static_cast<unsigned char>(c));
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // control goes before its port, and the user backend is put back before the user itself goes.
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend userScope{user};
    tbx::ScopedGWorld port{tbx::MakeRect(0, 0, 200, 150), 32};
    TextControl control{port.get(), tbx::MakeRect(10, 10, 190, 140)};
};

TEST_F(TextEditTest, TypingTakesTheInsertionFormatSetAtTheCaret) {
    control.SetPlainText("ab");
    control.SetSelection(0, 2);
    tbx::TextFormatChange bold;
    bold.bold = true;
    control.ApplyToSelection(bold);

    // The caret after a bold character: typing goes on in bold.
    control.SetSelection(1, 1);
    // The caret stands between two bold characters, and no format was set on it, so "x" takes over
    // the bold.
    Type("x");
    EXPECT_EQ(control.Text(), "axb");
    EXPECT_TRUE(control.CharFormatAt(1).bold);

    // A colour and unbold set on the empty selection are what comes next,
    // and what the selection's format reads; the text is not touched.
    tbx::TextFormatChange plainRed;
    plainRed.color = &kRed;
    // Leaving bold false would change nothing; turning the effect off takes a flag of its own.
    plainRed.unbold = true;
    plainRed.protect = true;
    control.ApplyToSelection(plainRed);
    // The empty selection reads the format that is waiting to be typed, while character 1, the "x"
    // before the caret, still has the default colour.
    EXPECT_EQ(control.SelectionFormat().color, kRed);
    EXPECT_FALSE(control.SelectionFormat().bold);
    EXPECT_EQ(control.CharFormatAt(1).color, tbx::RGBColor{});
    Type("yz");
    EXPECT_EQ(control.Text(), "axyzb");
    // "yz" went in after "ax", so it stands at 2 and 3, and the bold "b" has moved from 2 to 4.
    for (const std::int32_t p : {2, 3}) {
        EXPECT_EQ(control.CharFormatAt(p).color, kRed) << p;
        EXPECT_FALSE(control.CharFormatAt(p).bold) << p;
        EXPECT_TRUE(control.CharFormatAt(p).protectedText) << p;
    }
    EXPECT_TRUE(control.CharFormatAt(4).bold);

    // Protected text blocks nothing.
    control.SetSelection(2, 4);
    control.EditKey(tbx::VK_DELETE, false, false);
    EXPECT_EQ(control.Text(), "axb");

    // Once the caret moves, the insertion format is the one before it.
    control.ApplyToSelection(plainRed);
    // The red is set at caret 2 and End moves to 3. The move drops the waiting format, so "w" is
    // bold like the "b" before it.
    control.EditKey(tbx::VK_END, false, false);
    Type("w");
    EXPECT_TRUE(control.CharFormatAt(3).bold);
}

// Formats are read without placing a cursor (which would lay the line
// out); they read as a cursor over the character reads them, line ends and
// empty lines included.
TEST_F(TextEditTest, FormatsReadAsACursorOverTheCharacterReadsThem) {
    // "ab" is at 0, line ends are at 2 and 3 with an empty line between them, "cd" is at 4, its
    // end at 6 and "ef" at 7. The styled ranges 1 to 3 and 6 to 8 each take in a line end.
    control.SetPlainText("ab\r\rcd\ref");
    const struct {
        std::int32_t start, end;
        bool bold, italic, underline;
    } styles[] = {{1, 3, true, false, false}, {4, 5, false, true, false}, {6, 8, false, false, true}};
    for (const auto& st : styles) {
        control.SetSelection(st.start, st.end);
        tbx::TextFormatChange change;
        change.bold = st.bold;
        change.italic = st.italic;
        change.underline = st.underline;
        control.ApplyToSelection(change);
    }
    // The loop goes on to the text's length, one past the last character, since a format can be
    // asked for there too.
    for (std::int32_t p = 0; p <= control.TextLength(); ++p) {
        SCOPED_TRACE(p);
        QTextCursor cursor(&control.Document());
        cursor.setPosition(p);
        // A Qt cursor reads the character before its position, so it is placed after character p.
        // For the place past the last character, the format expected is the one at the text's
        // start.
        if (p < control.TextLength()) cursor.setPosition(p + 1, QTextCursor::KeepAnchor);
        else cursor.setPosition(0);
        const QTextCharFormat expected = cursor.charFormat();
        const tbx::TextCharFormat got = control.CharFormatAt(p);
        // The document keeps a font weight and not a flag; whatever is heavier than Medium has to
        // read as bold.
        EXPECT_EQ(got.bold, expected.fontWeight() > QFont::Medium);
        EXPECT_EQ(got.italic, expected.fontItalic());
        EXPECT_EQ(got.underline, expected.fontUnderline());
    }
}

TEST_F(TextEditTest, ControlCharactersTypeNothingButLineEndsAndTabs) {
    // CR and LF both type one line end. Backspace and Ctrl+C can also arrive as the characters
    // 0x08 and 0x03; EditKey does their work, so typing them must do nothing, or the key would act
    // twice. The literal after 0xE9 is split because "b" would be read as another hex digit.
    const struct {
        unsigned char typed;
        const char* after;
    } cases[] = {
        {'\r', "a\rb"}, {'\n', "a\rb"}, {'\t', "a\tb"}, {0xE9, "a\xE9" "b"},
        {'\b', "ab"},   {0x03, "ab"},     {0x7F, "ab"},  {0x00, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.typed));
        control.SetPlainText("ab");
        control.SetSelection(1, 1);
        control.CharTyped(c.typed);
        EXPECT_EQ(control.Text(), c.after);
        // A character that types nothing must not leave an empty undo step either. SetPlainText
        // has dropped the steps of the case before.
        EXPECT_EQ(control.CanUndo(), std::string(c.after) != "ab");
    }
}

// One key pressed on a given text and selection. A null after says the key is not an edit, and one
// equal to text says that the edit found nothing to do; in both cases no undo step may be left.
// The selection is given with its smaller end first, whichever end moved.
struct KeyCase {
    const char* name;
    const char* text;
    std::int32_t start;
    std::int32_t end;
    int key;
    bool shift;
    bool ctrl;
    const char* after;
    std::int32_t afterStart;
    std::int32_t afterEnd;
};

// "ab\rcdef\rg": lines start at 0, 3 and 8.
constexpr KeyCase kKeyCases[] = {
    {"BackspaceAtTheStart", "ab\rcdef\rg", 0, 0, tbx::VK_BACK, false, false, "ab\rcdef\rg", 0, 0},
    {"BackspaceJoinsLines", "ab\rcdef\rg", 3, 3, tbx::VK_BACK, false, false, "abcdef\rg", 2, 2},
    {"BackspaceTakesTheSelection", "ab\rcdef\rg", 1, 5, tbx::VK_BACK, false, false, "aef\rg", 1, 1},
    {"DeleteAtTheEnd", "ab\rcdef\rg", 9, 9, tbx::VK_DELETE, false, false, "ab\rcdef\rg", 9, 9},
    {"DeleteTheLineEnd", "ab\rcdef\rg", 2, 2, tbx::VK_DELETE, false, false, "abcdef\rg", 2, 2},
    {"ReturnIsAParagraphEnd", "ab\rcdef\rg", 5, 5, tbx::VK_RETURN, false, false, "ab\rcd\ref\rg", 6, 6},
    {"ReturnReplacesTheSelection", "ab\rcdef\rg", 1, 4, tbx::VK_RETURN, false, false, "a\rdef\rg", 2, 2},
    {"TabIsACharacter", "ab\rcdef\rg", 1, 1, tbx::VK_TAB, false, false, "a\tb\rcdef\rg", 2, 2},
    {"LeftStopsAtTheStart", "ab\rcdef\rg", 0, 0, tbx::VK_LEFT, false, false, nullptr, 0, 0},
    {"LeftCrossesALineEnd", "ab\rcdef\rg", 3, 3, tbx::VK_LEFT, false, false, nullptr, 2, 2},
    {"LeftEndsASelectionAtItsStart", "ab\rcdef\rg", 4, 6, tbx::VK_LEFT, false, false, nullptr, 4, 4},
    {"RightEndsASelectionAtItsEnd", "ab\rcdef\rg", 4, 6, tbx::VK_RIGHT, false, false, nullptr, 6, 6},
    {"RightStopsAtTheEnd", "ab\rcdef\rg", 9, 9, tbx::VK_RIGHT, false, false, nullptr, 9, 9},
    {"ShiftLeftExtends", "ab\rcdef\rg", 4, 4, tbx::VK_LEFT, true, false, nullptr, 3, 4},
    {"ShiftRightExtends", "ab\rcdef\rg", 4, 6, tbx::VK_RIGHT, true, false, nullptr, 4, 7},
    {"CtrlLeftGoesToTheWordStart", "one two three", 10, 10, tbx::VK_LEFT, false, true, nullptr, 8, 8},
    {"CtrlRightGoesToTheNextWord", "one two three", 1, 1, tbx::VK_RIGHT, false, true, nullptr, 4, 4},
    {"ShiftCtrlRightExtends", "one two three", 4, 4, tbx::VK_RIGHT, true, true, nullptr, 4, 8},
    {"UpKeepsTheColumnHeldToTheLine", "ab\rcdef\rg", 7, 7, tbx::VK_UP, false, false, nullptr, 2, 2},
    {"UpOnTheFirstLineKeepsTheColumn", "ab\rcdef\rg", 1, 1, tbx::VK_UP, false, false, nullptr, 1, 1},
    {"DownKeepsTheColumn", "ab\rcdef\rg", 1, 1, tbx::VK_DOWN, false, false, nullptr, 4, 4},
    {"DownOnTheLastLine", "ab\rcdef\rg", 8, 8, tbx::VK_DOWN, false, false, nullptr, 8, 8},
    {"ShiftDownExtends", "ab\rcdef\rg", 4, 4, tbx::VK_DOWN, true, false, nullptr, 4, 9},
    {"HomeGoesToTheLineStart", "ab\rcdef\rg", 6, 6, tbx::VK_HOME, false, false, nullptr, 3, 3},
    {"EndGoesToTheLineEnd", "ab\rcdef\rg", 4, 4, tbx::VK_END, false, false, nullptr, 7, 7},
    {"ShiftHomeExtends", "ab\rcdef\rg", 6, 6, tbx::VK_HOME, true, false, nullptr, 3, 6},
    {"CtrlHomeGoesToTheTextStart", "ab\rcdef\rg", 6, 6, tbx::VK_HOME, false, true, nullptr, 0, 0},
    {"CtrlEndGoesToTheTextEnd", "ab\rcdef\rg", 1, 1, tbx::VK_END, false, true, nullptr, 9, 9},
    {"CtrlASelectsAll", "ab\rcdef\rg", 4, 4, 'A', false, true, nullptr, 0, 9},
    {"PageUpOnAShortTextGoesToTheFirstLine", "ab\rcdef\rg", 8, 8, tbx::VK_PRIOR, false, false, nullptr, 0, 0},
    {"PageDownOnAShortTextGoesToTheLastLine", "ab\rcdef\rg", 1, 1, tbx::VK_NEXT, false, false, nullptr, 9, 9},
    {"ALetterKeyWithoutControlIsNoEdit", "ab\rcdef\rg", 1, 1, 'X', false, false, nullptr, 1, 1},
};

TEST_F(TextEditTest, EditingAndMovingKeys) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        control.SetPlainText(c.text);
        control.SetSelection(c.start, c.end);
        // Up from 7 in "cdef", which starts at 3, is column 4; the line above has only two
        // characters, so the caret is held at 2. Shift and Down from 4 is column 1, which on the
        // last line, starting at 8, is 9.
        control.EditKey(c.key, c.shift, c.ctrl);
        EXPECT_EQ(control.Text(), c.after ? c.after : c.text);
        EXPECT_EQ(control.SelectionStart(), c.afterStart);
        EXPECT_EQ(control.SelectionEnd(), c.afterEnd);
        // An edit is one step back to the text and the selection before;
        // a move or an edit that changed nothing is none.
        const bool changed = c.after && std::string(c.after) != c.text;
        EXPECT_EQ(control.CanUndo(), changed);
        if (!changed) continue;
        // The selection comes back with the text: after BackspaceTakesTheSelection it is 1 to 5
        // again, not a caret at 1. A second step left over would mean that one key was recorded
        // twice.
        control.Undo();
        EXPECT_EQ(control.Text(), c.text);
        EXPECT_EQ(control.SelectionStart(), c.start);
        EXPECT_EQ(control.SelectionEnd(), c.end);
        EXPECT_FALSE(control.CanUndo());
    }
}

TEST_F(TextEditTest, ShiftMovesTheCaretEndAndKeepsTheOther) {
    control.SetPlainText("abcdef");
    control.SetSelection(3, 3);
    // From an empty selection the first Shift move settles the ends: 3 stays fixed and the caret
    // goes to 2, then to 1.
    control.EditKey(tbx::VK_LEFT, true, false);
    control.EditKey(tbx::VK_LEFT, true, false);
    EXPECT_EQ(control.SelectionStart(), 1);
    EXPECT_EQ(control.SelectionEnd(), 3);
    // Back across the fixed end: the selection turns over it.
    for (int i = 0; i < 4; ++i) control.EditKey(tbx::VK_RIGHT, true, false);
    // Four steps right take the moving end from 1 to 5. It passes the fixed end at 3, which is now
    // the start of the selection.
    EXPECT_EQ(control.SelectionStart(), 3);
    EXPECT_EQ(control.SelectionEnd(), 5);
    // Put back as it was after a pass over other ranges (as colouring
    // does), it keeps its moving end.
    control.EditKey(tbx::VK_LEFT, false, false);
    // The plain Left before this closes 3 to 5 at its start, so Shift and Left now give 2 to 3
    // with the moving end at 2.
    control.EditKey(tbx::VK_LEFT, true, false);
    EXPECT_EQ(control.SelectionStart(), 2);
    EXPECT_EQ(control.SelectionEnd(), 3);
    control.SetSelection(0, 6);
    control.SetSelection(2, 3);
    // If putting 2 to 3 back had made its end the moving one, this key would close the selection
    // at 2. It gives 1 to 3, so the moving end is still the start.
    control.EditKey(tbx::VK_LEFT, true, false);
    EXPECT_EQ(control.SelectionStart(), 1);
    EXPECT_EQ(control.SelectionEnd(), 3);
    // Any other selection the code makes moves at its end.
    control.SetSelection(3, 4);
    control.EditKey(tbx::VK_RIGHT, true, false);
    EXPECT_EQ(control.SelectionStart(), 3);
    EXPECT_EQ(control.SelectionEnd(), 5);
}

TEST_F(TextEditTest, PagingMovesByTheLinesShownAndScrollsToTheCaret) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r";
    control.SetPlainText(text);
    control.EditKey(tbx::VK_NEXT, false, false);
    // -1 asks for the line of the selection's start, which is the caret's line while nothing is
    // selected. The bounds below are loose because the number of lines in a page depends on the
    // font.
    const std::int32_t line = control.LineFromChar(-1);
    EXPECT_GT(line, 2);
    EXPECT_LT(line, 59);
    EXPECT_GT(control.FirstVisibleLine(), 0);
    EXPECT_LE(control.FirstVisibleLine(), line);
    control.EditKey(tbx::VK_END, false, true);
    // The 60 lines each end in a line end, so the caret lands on the empty line after them, number
    // 60 counted from 0.
    EXPECT_EQ(control.LineFromChar(-1), 60);
    const std::int32_t bottom = control.FirstVisibleLine();
    control.EditKey(tbx::VK_PRIOR, false, false);
    EXPECT_LT(control.LineFromChar(-1), 60);
    control.EditKey(tbx::VK_HOME, false, true);
    EXPECT_EQ(control.FirstVisibleLine(), 0);
    EXPECT_GT(bottom, 0);
}

// Unwrapped lines scroll across to the caret, and points read through
// the scrolled text.
TEST_F(TextEditTest, ALongLineScrollsAcrossToTheCaret) {
    std::string wide;
    for (int i = 0; i < 20; ++i) wide += "word" + std::to_string(i) + " ";
    control.SetPlainText(wide + "\rshort");
    // The first line starts at 0, so its length is also the position of its end and can be
    // compared with PositionAt below.
    const std::int32_t lineEnd = control.LineLength(0);
    // Only the height of the first line is needed from this. The clicks also leave the caret at 1
    // on that line, which is where the End key starts from.
    const std::int32_t v = PointAtCaret(control, 1).v;
    EXPECT_LT(control.PositionAt(At(170, v)), lineEnd / 2);
    control.EditKey(tbx::VK_END, false, false);
    EXPECT_GT(tbx::detail::TextHorizontalOffset(control), 0);
    // Before scrolling, even a point near the right edge read in the first half of the line. Now
    // one much further left reads in the second half, so points are read through the scrolled
    // offset.
    const std::int32_t shown = control.PositionAt(At(60, v));
    EXPECT_GT(shown, lineEnd / 2);
    // A click there puts the caret on what it shows.
    control.MouseDown(At(60, v));
    control.MouseUp(At(60, v));
    // A press puts the caret on one side or the other of the character under it, so it may be one
    // off from what PositionAt names.
    EXPECT_NEAR(control.SelectionStart(), shown, 1);
    // Back at the line start, the text is back at its left.
    control.EditKey(tbx::VK_HOME, false, false);
    EXPECT_EQ(tbx::detail::TextHorizontalOffset(control), 0);
    EXPECT_LT(control.PositionAt(At(170, v)), lineEnd / 2);
    // The short line's end is in view without scrolling.
    control.EditKey(tbx::VK_END, false, true);
    EXPECT_EQ(tbx::detail::TextHorizontalOffset(control), 0);
}

TEST_F(TextEditTest, DragAndShiftClickSelect) {
    control.SetPlainText("hello world");
    // Both points are looked up before the press, because PointAtCaret clicks its way to them and
    // would break up a drag.
    const Point two = PointAtCaret(control, 2);
    const Point eight = PointAtCaret(control, 8);
    control.MouseDown(two);
    control.MouseMove(eight);
    EXPECT_EQ(control.SelectionStart(), 2);
    EXPECT_EQ(control.SelectionEnd(), 8);
    control.MouseUp(eight);
    // Moving with the button up selects nothing more.
    control.MouseMove(two);
    EXPECT_EQ(control.SelectionStart(), 2);
    EXPECT_EQ(control.SelectionEnd(), 8);

    // Dragged backwards, the press point is the fixed end; Shift and a
    // click select from it to the click.
    const Point five = PointAtCaret(control, 5);
    // The press at 8 is the fixed end, and the drag back to 2 gives the selection 2 to 8. A Shift
    // click at 5 then gives 5 to 8; had 2 been the fixed end, it would give 2 to 5.
    control.MouseDown(eight);
    control.MouseMove(two);
    control.MouseUp(two);
    EXPECT_EQ(control.SelectionStart(), 2);
    EXPECT_EQ(control.SelectionEnd(), 8);
    // The control learns about Shift from the user backend, as the mouse calls carry no modifiers.
    // It is let go again below so that the next click places a caret.
    user.SetKeyDown(tbx::Key::Shift, true);
    control.MouseDown(five);
    control.MouseUp(five);
    user.SetKeyDown(tbx::Key::Shift, false);
    EXPECT_EQ(control.SelectionStart(), 5);
    EXPECT_EQ(control.SelectionEnd(), 8);
    // Without Shift a click only places the caret.
    control.MouseDown(two);
    EXPECT_EQ(control.SelectionStart(), 2);
    EXPECT_EQ(control.SelectionEnd(), 2);
}

TEST_F(TextEditTest, CutCopyAndPasteGoThroughTheClipboard) {
    control.SetPlainText("one\r\ntwo\r\nthree");
    // Characters 2 to 5 are "e", the line end, "t" and "w". The clipboard gets the line end as CR
    // LF, so four characters become five bytes.
    control.SetSelection(2, 6);
    control.EditKey('C', false, true);
    EXPECT_EQ(tbx::Clipboard().Text(), "e\r\ntw");
    EXPECT_EQ(control.Text(), "one\rtwo\rthree");

    control.SetSelection(0, 0);
    control.EditKey('V', false, true);
    EXPECT_EQ(control.Text(), "e\rtwone\rtwo\rthree");
    // The CR LF comes back as one line end, so the caret is after four characters.
    EXPECT_EQ(control.SelectionStart(), 4);

    control.SetSelection(0, 4);
    control.EditKey('X', false, true);
    EXPECT_EQ(control.Text(), "one\rtwo\rthree");
    EXPECT_EQ(tbx::Clipboard().Text(), "e\r\ntw");

    // Any line end in the clipboard is one paragraph end.
    tbx::Clipboard().SetText("a\nb\rc\r\n");
    // The range 3 to 8 is "two" with the line ends on both sides. The clipboard's LF, CR and CR LF
    // take its place as three line ends of one kind.
    control.SetSelection(3, 8);
    control.Paste();
    EXPECT_EQ(control.Text(), "onea\rb\rc\rthree");

    // Nothing selected: a cut or a copy leaves the clipboard alone; an
    // empty clipboard pastes nothing.
    control.SetSelection(1, 1);
    control.Cut();
    control.Copy();
    // With nothing selected, Cut and Copy return without writing. The old text is still there,
    // where an empty string would have wiped it.
    EXPECT_EQ(tbx::Clipboard().Text(), "a\nb\rc\r\n");
    tbx::Clipboard().SetText("");
    control.Paste();
    EXPECT_EQ(control.Text(), "onea\rb\rc\rthree");
}

TEST_F(TextEditTest, EachTextChangeIsOneUndoStepAndFormatsNone) {
    control.SetPlainText("start");
    EXPECT_FALSE(control.CanUndo());
    control.SetSelection(5, 5);
    Type(" abc");
    // A colour on the typed run and the caret's insertion format: no step.
    control.SetSelection(0, 3);
    tbx::TextFormatChange red;
    red.color = &kRed;
    control.ApplyToSelection(red);
    control.SetSelection(9, 9);
    control.ApplyToSelection(red);
    // "start abc" ends at 9, where the typing had stopped. Selections made by the code and put
    // back, and formats laid in between, do not break the typing run.
    Type("d");  // the run goes on: the caret did not move
    control.EditKey(tbx::VK_BACK, false, false);
    control.EditKey(tbx::VK_BACK, false, false);
    tbx::Clipboard().SetText("XY");
    control.SetSelection(1, 3);
    control.Paste();
    EXPECT_EQ(control.Text(), "sXYrt ab");

    // The steps are listed from the last to the first, as Undo meets them: the paste over 1 to 3,
    // then the two Backspaces that took "cd", then the nine-character text's typing, which began
    // at 5.
    const std::vector<std::pair<std::string, std::pair<int, int>>> steps = {
        {"start ab", {1, 3}},      // the paste, selection as it was
        {"start abcd", {10, 10}},  // both Backspaces: one deleting run
        {"start", {5, 5}},         // the whole typing run, "d" included
    };
    for (const auto& [text, selection] : steps) {
        ASSERT_TRUE(control.CanUndo()) << text;
        control.Undo();
        EXPECT_EQ(control.Text(), text);
        EXPECT_EQ(control.SelectionStart(), selection.first) << text;
        EXPECT_EQ(control.SelectionEnd(), selection.second) << text;
    }
    EXPECT_FALSE(control.CanUndo());
    // The colour put on is not taken back.
    EXPECT_EQ(control.CharFormatAt(0).color, kRed);
    // An Undo with no step left does nothing.
    control.Undo();
    EXPECT_EQ(control.Text(), "start");
}

// Each case types or deletes in the text "" with the fake clock, then
// undoes once: what one Undo leaves shows where the last run began.
TEST_F(TextEditTest, UndoTakesBackOneRunAtMostALine) {
    // A pause in typing ends a run, so time has to stand still unless a case moves it. An advance
    // of 400 keeps the run going and one of 1500 ends it.
    tbx::FakeClock clock;
    tbx::ScopedClock clockScope{clock};
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string afterOneUndo;
    };
    const auto key = [this](int vk) { control.EditKey(vk, false, false); };
    // The expected text is what the earlier runs left. A line end opens the run of the line it
    // begins, so undoing "four" takes the line end before it too. In the last case, Left goes
    // between "c" and "d"; the Backspaces take "c", the line end and "b", and the one after the
    // line end is a run of its own, so "abd" is left.
    const Case cases[] = {
        {"four typed lines go one line at a time",
         [&] { Type("one\rtwo\rthree\rfour"); }, "one\rtwo\rthree"},
        {"a pause begins a run", [&] { Type("ab"); clock.Advance(1500); Type("cd"); }, "ab"},
        {"typing goes on without a pause", [&] { Type("ab"); clock.Advance(400); Type("cd"); }, ""},
        {"deleting after typing is a step of its own",
         [&] { Type("abcd"); key(tbx::VK_BACK); key(tbx::VK_BACK); }, "abcd"},
        {"typing after deleting too",
         [&] { Type("abcd"); key(tbx::VK_BACK); Type("x"); }, "abc"},
        {"a paste is its own step",
         [&] { Type("ab"); tbx::Clipboard().SetText("P"); control.Paste(); Type("c"); }, "abP"},
        {"a line end deleted ends the deleting run",
         [&] { Type("ab\rcd"); control.EditKey(tbx::VK_LEFT, false, false); key(tbx::VK_BACK); key(tbx::VK_BACK);
               key(tbx::VK_BACK); }, "abd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also drops the steps of the case before, so that CanUndo speaks for this case
        // alone.
        control.SetPlainText("");
        c.act();
        ASSERT_TRUE(control.CanUndo());
        control.Undo();
        EXPECT_EQ(control.Text(), c.afterOneUndo);
    }
}

TEST_F(TextEditTest, RedoPutsBackWhatUndoTookUntilTheNextChange) {
    tbx::FakeClock clock;
    tbx::ScopedClock clockScope{clock};
    control.SetPlainText("");
    Type("first\rsecond");
    control.EditKey(tbx::VK_BACK, false, false);
    EXPECT_FALSE(control.CanRedo());
    // There are three steps: "first", the second line with its line end, and the Backspace. The
    // two undos take the last two back, which leaves "first".
    control.EditKey('Z', false, true);
    control.EditKey('Z', false, true);
    EXPECT_EQ(control.Text(), "first");
    ASSERT_TRUE(control.CanRedo());
    // Ctrl+Y and Ctrl+Shift+Z both redo, each one step, caret after it.
    control.EditKey('Y', false, true);
    EXPECT_EQ(control.Text(), "first\rsecond");
    // 5 characters, the line end and 6 more: the caret stands after the text that was put back.
    EXPECT_EQ(control.SelectionStart(), 12);
    control.EditKey('Z', true, true);
    EXPECT_EQ(control.Text(), "first\rsecon");
    EXPECT_FALSE(control.CanRedo());
    control.Undo();
    control.Undo();
    EXPECT_EQ(control.Text(), "first");
    Type("!");
    // The new typing drops the steps that were waiting to be redone, so the Redo below changes
    // nothing.
    EXPECT_FALSE(control.CanRedo());
    control.Redo();
    EXPECT_EQ(control.Text(), "first!");
}

TEST_F(TextEditTest, AMoveEndsATypingRunAndUndoPutsBackTheDeletedFormats) {
    control.SetPlainText("ab");
    control.SetSelection(0, 1);
    tbx::TextFormatChange bold;
    bold.bold = true;
    control.ApplyToSelection(bold);
    control.SetSelection(2, 2);
    Type("x");
    control.EditKey(tbx::VK_LEFT, false, false);
    control.EditKey(tbx::VK_RIGHT, false, false);
    // The caret is back at 3, where typing stopped, but keys moved it, and that ends the run. Undo
    // therefore takes "y" and leaves "x".
    Type("y");
    control.Undo();
    EXPECT_EQ(control.Text(), "abx");
    control.SetSelection(0, 3);
    control.Cut();
    control.Undo();
    EXPECT_EQ(control.Text(), "abx");
    EXPECT_EQ(control.SelectionStart(), 0);
    EXPECT_EQ(control.SelectionEnd(), 3);
    // The text cut had two formats, bold on "a" and none on the rest. Undo has to bring back each
    // character's own format, not one format for the whole piece.
    EXPECT_TRUE(control.CharFormatAt(0).bold);
    EXPECT_FALSE(control.CharFormatAt(1).bold);
}

TEST_F(TextEditTest, SuspensionRecordsNothingAndACollectionMakesOneStep) {
    control.SetPlainText("abc");
    control.SetSelection(3, 3);
    Type("d");
    // Nested: the first Resume still suspends.
    control.SuspendUndo();
    control.SuspendUndo();
    // Suspensions are counted. The replacement below still goes unrecorded, because one of the two
    // is open.
    control.ResumeUndo();
    control.SetSelection(0, 0);
    control.ReplaceSelection("_");
    control.ResumeUndo();
    // The earlier step would no longer find its text.
    EXPECT_FALSE(control.CanUndo());
    EXPECT_EQ(control.Text(), "_abcd");

    // Collections nest as well: the inner end closes nothing, and both insertions belong to one
    // step. They turn "_abcd" into "_1abcd2", and the removal of "_" after the outer end is a step
    // of its own.
    control.BeginEditCollection();
    control.BeginEditCollection();
    control.SetSelection(1, 1);
    control.ReplaceSelection("1");
    control.EndEditCollection();
    control.SetSelection(6, 6);
    control.ReplaceSelection("2");
    control.EndEditCollection();
    control.SetSelection(0, 1);
    control.ReplaceSelection("");
    EXPECT_EQ(control.Text(), "1abcd2");
    control.Undo();
    EXPECT_EQ(control.Text(), "_1abcd2");
    control.Undo();
    EXPECT_EQ(control.Text(), "_abcd");
    // Undoing the collection brings back the selection from before its first change, the caret at
    // 1, and not the one before the second insertion at 6.
    EXPECT_EQ(control.SelectionStart(), 1);
    EXPECT_FALSE(control.CanUndo());

    // A collection of format changes alone makes no step.
    control.BeginEditCollection();
    control.SetSelection(0, 2);
    tbx::TextFormatChange bold;
    bold.bold = true;
    control.ApplyToSelection(bold);
    control.EndEditCollection();
    EXPECT_FALSE(control.CanUndo());
}

TEST_F(TextEditTest, PastTheLimitBeepsAndChangesNothing) {
    control.SetTextLimit(5);
    control.SetPlainText("abcd");
    control.SetSelection(4, 4);
    Type("e");
    EXPECT_EQ(user.beeps, 0);
    // The text is full at 5 characters. This letter and the Return below are refused with a beep
    // each, and the caret stays where it is.
    Type("f");
    control.EditKey(tbx::VK_RETURN, false, false);
    EXPECT_EQ(user.beeps, 2);
    EXPECT_EQ(control.Text(), "abcde");
    EXPECT_EQ(control.SelectionStart(), 5);

    tbx::Clipboard().SetText("XY");
    control.SetSelection(0, 1);
    // Two characters for one would make 5 - 1 + 2 = 6, over the limit. The paste is refused as a
    // whole: it is not cut to fit, and the selected character stays.
    control.Paste();
    EXPECT_EQ(user.beeps, 3);
    EXPECT_EQ(control.Text(), "abcde");
    // Replacing as many as it brings fits.
    control.SetSelection(0, 2);
    control.Paste();
    EXPECT_EQ(control.Text(), "XYcde");
    // Over a selection, typing takes its place.
    control.SetSelection(0, 1);
    Type("z");
    EXPECT_EQ(control.Text(), "zYcde");
    EXPECT_EQ(user.beeps, 3);
    // 0: no limit.
    control.SetTextLimit(0);
    control.SetSelection(5, 5);
    Type("long");
    EXPECT_EQ(control.Text(), "zYcdelong");
}

TEST_F(TextEditTest, LinesAreParagraphsAndNeverWrap) {
    control.SetPlainText("one\r\ntwo\rthree\n\nlast");
    // Line ends of each kind count once.
    struct Line {
        std::int32_t index;
        std::int32_t length;
        const char* text;
    };
    // "three" ends at 13 with the first LF. The second LF, at 14, is the end of an empty line, so
    // "last" starts at 15.
    const Line lines[] = {{0, 3, "one"}, {4, 3, "two"}, {8, 5, "three"}, {14, 0, ""}, {15, 4, "last"}};
    ASSERT_EQ(control.TextLineCount(), 5);
    for (std::int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(control.LineIndex(i), lines[i].index);
        EXPECT_EQ(control.LineLength(i), lines[i].length);
        EXPECT_EQ(control.LineText(i), lines[i].text);
        EXPECT_EQ(control.LineFromChar(lines[i].index), i);
        // The line end belongs to its line.
        EXPECT_EQ(control.LineFromChar(lines[i].index + lines[i].length), i);
    }
    // Past the last line; before the first.
    EXPECT_EQ(control.LineIndex(5), -1);
    EXPECT_EQ(control.LineLength(5), 0);
    EXPECT_EQ(control.LineText(5), "");
    EXPECT_EQ(control.LineIndex(-2), -1);
    // A position past the text is held to the last line, unlike a line number past the last, which
    // gives -1, 0 or an empty text.
    EXPECT_EQ(control.LineFromChar(1000), 4);
    // -1: the selection start's line.
    control.SetSelection(9, 16);
    EXPECT_EQ(control.LineFromChar(-1), 2);
    EXPECT_EQ(control.LineIndex(-1), 8);
    EXPECT_EQ(control.LineLength(-1), 5);
    EXPECT_EQ(control.LineText(-1), "three");

    control.SetPlainText("");
    EXPECT_EQ(control.TextLineCount(), 1);
    EXPECT_EQ(control.LineIndex(0), 0);
    EXPECT_EQ(control.LineLength(0), 0);

    // A line far wider than the control stays one line; a read-only
    // control wraps it.
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "word ";
    control.SetPlainText(wide);
    // LineCount counts lines as they are laid out, so it shows wrapping. Switching the editing
    // mode lays the same text out anew each way.
    EXPECT_EQ(control.LineCount(), 1);
    control.SetEditable(false);
    EXPECT_GT(control.LineCount(), 2);
    control.SetEditable(true);
    EXPECT_EQ(control.LineCount(), 1);
}

TEST_F(TextEditTest, AFrozenControlRepaintsOnceAtTheLastUnfreeze) {
    control.SetPlainText("frozen text");
    control.Show(true);
    tbx::PixMap* pm = port.pixels();
    const auto fill = [&] {
        for (int v = 0; v < 150; ++v)
            for (int h = 0; h < 200; ++h) tbx::WritePixel(pm, h, v, 0xFF00FF00);
    };
    fill();
    // Showing the control may have painted already, so repaints are counted from here.
    const int before = tbx::detail::TextRepaints(control);
    control.Freeze();
    control.Freeze();
    EXPECT_TRUE(control.Frozen());
    control.SetSelection(0, 6);
    tbx::TextFormatChange red;
    red.color = &kRed;
    control.ApplyToSelection(red);
    // Update, Invalidate and the typing would each repaint by themselves. While the control is
    // frozen they leave the count and the green pixels as they are.
    control.Update();
    control.Invalidate();
    Type("typed");
    control.Unfreeze();
    // Freezes are counted: the first Unfreeze answers one of two, and nothing is painted yet. The
    // second paints once for all that was held back.
    EXPECT_TRUE(control.Frozen());
    EXPECT_EQ(tbx::detail::TextRepaints(control), before);
    EXPECT_EQ(tbx::ReadPixel(pm, 100, 75) & 0xFFFFFF, 0x00FF00u);
    control.Unfreeze();
    EXPECT_FALSE(control.Frozen());
    EXPECT_EQ(tbx::detail::TextRepaints(control), before + 1);
    EXPECT_EQ(tbx::ReadPixel(pm, 180, 130) & 0xFFFFFF, 0xFFFFFFu);
    // One Unfreeze too many does nothing.
    control.Unfreeze();
    EXPECT_EQ(tbx::detail::TextRepaints(control), before + 1);
}

// Colours laid while frozen are kept beside the text: they must read,
// draw, and stay on their characters through edits and undo.
TEST_F(TextEditTest, ColoursLaidWhileFrozenReadDrawAndFollowTheirCharacters) {
    control.SetPlainText("abc def\rghi");
    control.Show(true);
    const auto redPixels = [&] {
        tbx::PixMap* pm = port.pixels();
        for (int v = 0; v < 150; ++v)
            for (int h = 0; h < 200; ++h) tbx::WritePixel(pm, h, v, 0xFFFFFFFF);
        control.Draw(port.get());
        int count = 0;
        for (int v = 10; v < 140; ++v)
            for (int h = 10; h < 190; ++h) {
                const std::uint32_t p = tbx::ReadPixel(pm, h, v);
                // Strong red with little green is the red text. White has full green, and black
                // and blue have no red, so neither the background nor the other text is counted.
                if (((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 90) ++count;
            }
        return count;
    };
    EXPECT_EQ(redPixels(), 0);
    tbx::TextFormatChange red;
    red.color = &kRed;
    red.protect = true;
    control.Freeze();
    control.SetSelection(4, 7);
    control.ApplyToSelection(red);
    control.SetSelection(8, 11);
    control.ApplyToSelection(red);
    control.SetSelection(5, 6);  // over part of a range laid before
    tbx::TextFormatChange blue;
    const tbx::RGBColor kBlue{0, 0, 0xFFFF};
    blue.color = &kBlue;
    // The blue on 5 splits the red laid on 4 to 7: "d" and "f" stay red on either side of "e".
    control.ApplyToSelection(blue);
    control.Unfreeze();
    struct Expect {
        std::int32_t at;
        tbx::RGBColor colour;
    };
    const tbx::RGBColor black{0, 0, 0};
    const auto check = [&](const std::vector<Expect>& expects) {
        for (const Expect& e : expects) EXPECT_EQ(control.CharFormatAt(e.at).color, e.colour) << "at " << e.at;
    };
    check({{3, black}, {4, kRed}, {5, kBlue}, {6, kRed}, {8, kRed}, {10, kRed}});
    EXPECT_TRUE(control.CharFormatAt(4).protectedText);
    EXPECT_FALSE(control.CharFormatAt(3).protectedText);
    EXPECT_GT(redPixels(), 10);

    // Typed before them on their line: they move with their characters.
    control.SetSelection(0, 0);
    Type("XY");
    EXPECT_EQ(control.Text(), "XYabc def\rghi");
    // Two characters typed at the start move every place up by two: the blue goes from 5 to 7, and
    // the "g" that was at 8 is now the red one at 10. A colour tied to its old position would show
    // up here.
    check({{5, black}, {6, kRed}, {7, kBlue}, {8, kRed}, {10, kRed}});
    control.Undo();
    check({{3, black}, {4, kRed}, {5, kBlue}, {6, kRed}, {8, kRed}});
    EXPECT_GT(redPixels(), 10);
}

TEST_F(TextEditTest, TheCaretIsDrawnOnlyInAnEditableControl) {
    const auto dark = [&] {
        tbx::PixMap* pm = port.pixels();
        int n = 0;
        for (int v = 10; v < 140; ++v)
            for (int h = 10; h < 190; ++h)
                if ((tbx::ReadPixel(pm, h, v) & 0xFF) < 90) ++n;
        return n;
    };
    control.SetPlainText("");
    control.Draw(port.get());
    EXPECT_GT(dark(), 5);
    // Hiding the selection hides the caret as well, even though the control can still be edited.
    control.HideSelection(true);
    control.Draw(port.get());
    EXPECT_EQ(dark(), 0);
    control.HideSelection(false);
    control.SetEditable(false);
    control.Draw(port.get());
    EXPECT_EQ(dark(), 0);
}

class TextEditNotifyTest : public TextEditTest {
protected:
    void SetUp() override {
        // The base comes first because it makes the control editable. No event mask is set here,
        // so until a test sets one, nothing is sent to the window.
        TextEditTest::SetUp();
        window = texttest::NotifyWindow("TextEditNotifyTest");
        ASSERT_NE(window, nullptr);
        control.SetNotifyWindow(window);
    }
    std::vector<tbx::NotifyMessage> Taken() {
        std::vector<tbx::NotifyMessage> out;
        tbx::MSG msg;
        // Takes everything off the queue and keeps only this window's notifications, copied out of
        // the messages, so a second call sees only what came after the first.
        while (tbx::PeekHostMessage(&msg, true)) {
            if (msg.hwnd == window && msg.message == tbx::WM_NOTIFY)
                out.push_back(*reinterpret_cast<const tbx::NotifyMessage*>(msg.lParam));
        }
        return out;
    }
    std::vector<std::uint32_t> Codes() {
        std::vector<std::uint32_t> codes;
        for (const tbx::NotifyMessage& n : Taken()) codes.push_back(n.header.code);
        return codes;
    }
    tbx::HWND window = nullptr;
};

TEST_F(TextEditNotifyTest, TextChangesAndSelectionMovesAreToldAsTheMaskAllows) {
    control.SetPlainText("abc");
    control.SetSelection(3, 3);
    // Nothing asked for: nothing sent.
    Type("d");
    control.EditKey(tbx::VK_LEFT, false, false);
    EXPECT_TRUE(Taken().empty());

    control.SetEventMask(tbx::ENM_CHANGE | tbx::ENM_SELCHANGE);
    Type("e");
    const std::vector<tbx::NotifyMessage> typed = Taken();
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed[0].header.code, tbx::EN_CHANGE);
    // The header's id is the control's own address, which tells the receiver which control is
    // speaking.
    EXPECT_EQ(typed[0].header.id, reinterpret_cast<std::uintptr_t>(&control));
    EXPECT_EQ(typed[1].header.code, tbx::EN_SELCHANGE);
    // The caret was at 3 after the Left key, and one typed character brings it to 4. The change of
    // text is told before the move of the selection.
    EXPECT_EQ(typed[1].rangeStart, 4);
    EXPECT_EQ(typed[1].rangeEnd, 4);

    // Formats and the code's own selections are no change to tell.
    control.SetSelection(0, 2);
    tbx::TextFormatChange red;
    red.color = &kRed;
    control.ApplyToSelection(red);
    EXPECT_TRUE(Taken().empty());

    const std::vector<std::pair<std::string, std::vector<std::uint32_t>>> cases = {
        {"a Shift move", {tbx::EN_SELCHANGE}},
        {"a move that goes nowhere", {}},
        {"a deletion", {tbx::EN_CHANGE, tbx::EN_SELCHANGE}},
        {"an undo", {tbx::EN_CHANGE, tbx::EN_SELCHANGE}},
        {"a paste in place", {tbx::EN_CHANGE, tbx::EN_SELCHANGE}},
    };
    // The cases below run in order, each on what the one before left: the Shift move selects the
    // first character, the deletion takes it, and the undo brings it back.
    control.SetSelection(0, 0);
    for (const auto& [name, codes] : cases) {
        SCOPED_TRACE(name);
        if (name == "a Shift move") control.EditKey(tbx::VK_RIGHT, true, false);
        // Up on the first line keeps its column, so the selection stays the same and nothing is
        // told, though the key was handled.
        if (name == "a move that goes nowhere") control.EditKey(tbx::VK_UP, true, false);
        if (name == "a deletion") control.EditKey(tbx::VK_DELETE, false, false);
        if (name == "an undo") control.Undo();
        if (name == "a paste in place") {
            tbx::Clipboard().SetText("Q");
            control.SetSelection(1, 1);
            control.Paste();
        }
        EXPECT_EQ(Codes(), codes);
    }

    // The two bits work apart from each other: the same keystroke is told only as a selection move
    // here and only as a text change below.
    control.SetEventMask(tbx::ENM_SELCHANGE);
    Type("f");
    EXPECT_EQ(Codes(), std::vector<std::uint32_t>{tbx::EN_SELCHANGE});
    control.SetEventMask(tbx::ENM_CHANGE);
    Type("g");
    EXPECT_EQ(Codes(), std::vector<std::uint32_t>{tbx::EN_CHANGE});
}

TEST_F(TextEditNotifyTest, AReadOnlyControlTakesNoEditing) {
    control.SetEditable(false);
    control.SetEventMask(tbx::ENM_CHANGE | tbx::ENM_SELCHANGE);
    control.SetPlainText("text");
    control.SetSelection(1, 1);
    control.CharTyped('x');
    control.EditKey(tbx::VK_BACK, false, false);
    control.EditKey(tbx::VK_RIGHT, false, false);
    tbx::Clipboard().SetText("pasted");
    control.Paste();
    control.EditKey('V', false, true);
    // An empty selection keeps no insertion format.
    tbx::TextFormatChange red;
    red.color = &kRed;
    control.ApplyToSelection(red);
    control.ReplaceSelection("R");
    // The typing, keys and pastes have left no trace. ReplaceSelection still works, since it is
    // the code's call and not the user's; it leaves no undo step, sends no notification and does
    // not take up the red set on the empty selection.
    EXPECT_EQ(control.Text(), "tRext");
    EXPECT_EQ(control.CharFormatAt(1).color, tbx::RGBColor{});
    EXPECT_FALSE(control.CanUndo());
    EXPECT_TRUE(Taken().empty());
}

TEST(Clipboard, TheMemoryOneIsEmptiedWhenPutBackAndTheQtOneKeepsLines) {
    tbx::Clipboard().SetText("kept");
    tbx::SetClipboardBackend(nullptr);
    EXPECT_EQ(tbx::Clipboard().Text(), "");

    // A control makes the application object the system's clipboard needs.
    tbx::ScopedGWorld port{tbx::MakeRect(0, 0, 10, 10), 32};
    TextControl control(port.get(), tbx::MakeRect(0, 0, 10, 10));
    tbx::SetClipboardBackend(&tbx::QtClipboard());
    // Windows-1252 with CR LF in, Unicode with LF on the system's.
    tbx::Clipboard().SetText("caf\xE9\r\nsecond\rthird");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("café\nsecond\nthird"));
    // Line ends do not come back byte for byte: the lone CR was put on the system's clipboard as
    // LF and reads back as CR LF like the other.
    EXPECT_EQ(tbx::Clipboard().Text(), "caf\xE9\r\nsecond\r\nthird");
    QGuiApplication::clipboard()->clear();
    tbx::SetClipboardBackend(nullptr);
}

// In the Qt backend a key pressed on the view types into the model, which
// the view shows; Ctrl+Z takes it back.
TEST(TextControlQtView, KeysOnAnEditableViewEditTheModel) {
    texttest::QtTextHost host("TextEditViewHost");
    tbx::SetClipboardBackend(nullptr);
    tbx::HWND window = host.window;
    ASSERT_NE(window, nullptr);
    tbx::GrafPtr port = host.port;
    ASSERT_NE(port, nullptr);
    {
        // The control has a block of its own so that it is gone before the host. Inside the block,
        // host names the window's widget and not the fixture object outside.
        TextControl control(port, tbx::MakeRect(20, 20, 220, 140));
        control.SetEditable(true);
        control.SetPlainText("ab");
        control.SetSelection(1, 1);
        control.Show(true);
        QWidget* host = nullptr;
        const QVariant mark = QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(window)));
        for (QWidget* w : QApplication::allWidgets())
            if (w->property("lv6HostWindow") == mark) host = w;
        ASSERT_NE(host, nullptr);
        QTextEdit* edit = host->findChild<QTextEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->lineWrapMode(), QTextEdit::NoWrap);
        // Shown to be edited, it has the window's keys.
        EXPECT_EQ(edit->window()->focusWidget(), edit);

        const auto press = [&](int key, Qt::KeyboardModifiers mods, const QString& text) {
            // The event goes straight to the view and is handled before sendEvent returns, so the
            // model can be checked at once.
            QKeyEvent event(QEvent::KeyPress, key, mods, text);
            QApplication::sendEvent(edit, &event);
        };
        press(Qt::Key_E, Qt::NoModifier, QStringLiteral("\u00e9"));
        // Qt hands over the character in Unicode; the model answers with the single Windows-1252
        // byte.
        EXPECT_EQ(control.Text(), "a\xE9" "b");
        // The widget shows the model's caret.
        EXPECT_EQ(edit->textCursor().position(), 2);
        press(Qt::Key_Left, Qt::ShiftModifier, QString());
        EXPECT_EQ(control.SelectionStart(), 1);
        EXPECT_EQ(control.SelectionEnd(), 2);
        // Qt gives a Ctrl key its control character as text. The key must copy without that
        // character being typed over the selection.
        press(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
        EXPECT_EQ(tbx::Clipboard().Text(), "\xE9");
        press(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        EXPECT_EQ(control.Text(), "ab");
        // Undo puts back the caret from before the typing, at 1, and the Shift selection made
        // since is gone.
        EXPECT_EQ(control.SelectionStart(), 1);
        // Control with '%' or '\'', whose codes are the left and right
        // arrows', moves nothing; with the arrows, a word.
        press(Qt::Key_Percent, Qt::ControlModifier, QStringLiteral("%"));
        press(Qt::Key_Apostrophe, Qt::ControlModifier, QStringLiteral("'"));
        EXPECT_EQ(control.SelectionStart(), 1);
        EXPECT_EQ(control.SelectionEnd(), 1);
        EXPECT_EQ(control.Text(), "ab");
        press(Qt::Key_Right, Qt::ControlModifier, QString());
        EXPECT_EQ(control.SelectionStart(), 2);
        control.SetSelection(1, 1);
        // With the keys, the widget draws the model's caret (steady here,
        // not blinking); a hidden selection hides it.
        const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
        // The flash time belongs to the whole application, so the old value is kept and put back
        // at the end for the tests that follow.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        control.SetPlainText("");
        control.SetSelection(0, 0);
        // Qt draws a text caret only in the widget that has the focus, in an active window, so
        // both are asked for and the event loop is run before the picture is taken.
        host->activateWindow();
        edit->setFocus();
        QApplication::processEvents();
        const auto dark = [&] {
            const QImage shot = host->grab().toImage();
            int n = 0;
            for (int y = 20; y < 140; ++y)
                for (int x = 20; x < 220; ++x)
                    if (shot.pixelColor(x, y).red() < 90) ++n;
            return n;
        };
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_GT(dark(), 5);
        control.HideSelection(true);
        EXPECT_EQ(dark(), 0);
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
        // What is still queued for the window is dispatched while the control is alive, so no
        // message is left for a later test.
        tbx::MSG msg;
        while (tbx::PeekHostMessage(&msg, true)) tbx::DispatchHostMessage(msg);
    }
}

}  // namespace
}  // namespace text_editing_test
