// The rich-edit text control model: positions as the platform control
// counts them, formats, links and their notifications, finding, line
// scrolling, drawing into a port, and the Qt view over a host window.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextDocument>
#include <QTextBlock>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/text_control.h"
#include "text_host_window.h"

namespace text_control_test {
namespace {

using tbx::Point;
using tbx::TextControl;

// Point takes v before h. Taking h first here keeps the tests in the left, top order that MakeRect
// and the pixel helpers use.
Point At(int h, int v) { return Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}; }

// A point over the character (parent port coordinates); fails the test when
// none is found.
Point PointOver(const TextControl& control, std::int32_t position) {
    // Rows are tried from the top and each from the left, so the point found is the topmost, then
    // leftmost, one that PositionAt reads as the character. Right and bottom are outside the
    // bounds.
    const tbx::Rect r = control.Bounds();
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h)
            if (control.PositionAt(At(h, v)) == position) return At(h, v);
    // ADD_FAILURE marks the test failed but does not leave it, so the caller goes on with a point
    // outside the control's bounds.
    ADD_FAILURE() << "no point over character " << position;
    return At(-1, -1);
}

// Applies bold, italic and underline to a range.
void Style(TextControl& control, std::int32_t start, std::int32_t end, bool bold, bool italic, bool underline) {
    // The selection stays on the range afterwards. A false flag does not take an effect off, it
    // only leaves it as it was, so calls on the same range add up.
    control.SetSelection(start, end);
    tbx::TextFormatChange change;
    change.bold = bold;
    change.italic = italic;
    change.underline = underline;
    control.ApplyToSelection(change);
}

// The port is a member and the controls are locals of the test bodies, so a control is gone before
// TearDown resets the host windows, and the port it was made on goes last.
class TextControlTest : public ::testing::Test {
protected:
    void TearDown() override { tbx::ResetHostWindows(); }
    tbx::ScopedGWorld port{tbx::MakeRect(0, 0, 200, 150), 32};
};

TEST_F(TextControlTest, EachLineEndIsOneCharacterAndReadsAsCarriageReturn) {
    TextControl control(port.get(), tbx::MakeRect(10, 10, 190, 140));
    // CR LF, a lone CR and a lone LF each become one CR: "ab" is at 0, its end at 2, "cd" at 3,
    // its end at 5, "ef" at 6, its end at 8 and "gh" at 9, which makes 11 characters from 12
    // bytes.
    control.SetPlainText("ab\r\ncd\ref\ngh");
    EXPECT_EQ(control.TextLength(), 11);
    EXPECT_EQ(control.Text(), "ab\rcd\ref\rgh");
    EXPECT_EQ(control.Find("gh", 0, -1), 9);
    EXPECT_EQ(control.TextRange(3, 5), "cd");
    // Windows-1252 in, Windows-1252 out, one character a byte.
    control.SetPlainText("caf\xE9 \x80");
    EXPECT_EQ(control.TextLength(), 6);
    EXPECT_EQ(control.Text(), "caf\xE9 \x80");
}

TEST_F(TextControlTest, SelectionFollowsThePlatformRules) {
    TextControl control(port.get(), tbx::MakeRect(10, 10, 190, 140));
    control.SetPlainText("hello world");
    // An end of -1 means the end of the text. The number given to SelectedText is the most
    // characters it returns: 511 leaves "world" whole, while 3 cuts "hello" to "hel".
    control.SetSelection(6, -1);
    EXPECT_EQ(control.SelectedText(511), "world");
    control.SetSelection(5, 0);
    EXPECT_EQ(control.SelectionStart(), 0);
    EXPECT_EQ(control.SelectionEnd(), 5);
    EXPECT_EQ(control.SelectedText(3), "hel");
    // A negative start leaves an empty selection. Only that is checked, not where the caret
    // stands.
    control.SetSelection(-1, 4);
    EXPECT_EQ(control.SelectionStart(), control.SelectionEnd());
    control.SetSelection(0, 5);
    control.ReplaceSelection("bye\r\nnow");
    EXPECT_EQ(control.Text(), "bye\rnow world");
    // The caret follows what was put in: 3 characters, one line end and 3 more make 7, though the
    // string passed has 8 bytes.
    EXPECT_EQ(control.SelectionStart(), 7);
}

TEST_F(TextControlTest, FindIgnoresCaseByDefaultAndKeepsInsideTheRange) {
    TextControl control(port.get(), tbx::MakeRect(10, 10, 190, 140));
    control.SetPlainText("One two ONE two");
    EXPECT_EQ(control.Find("one", 0, -1), 0);
    // The second "one" is at 8 to 11 and in capitals. A search from 1 skips the hit at 0, and one
    // that minds case finds nothing. The range's end is exclusive, so the whole hit fits with an
    // end of 11 but not with 10.
    EXPECT_EQ(control.Find("one", 1, -1), 8);
    EXPECT_EQ(control.Find("one", 1, -1, true), -1);
    EXPECT_EQ(control.Find("ONE", 1, 10), -1);  // the hit would end past 10
    EXPECT_EQ(control.Find("ONE", 1, 11), 8);
    EXPECT_EQ(control.Find("three", 0, -1), -1);
}

TEST_F(TextControlTest, FormatChangesOnlyTurnEffectsOn) {
    TextControl control(port.get(), tbx::MakeRect(10, 10, 190, 140));
    control.SetPlainText("plain italic tail");
    Style(control, 6, 12, false, true, false);

    control.SetSelection(6, 12);
    // A change with nothing set must leave the run as it is: the italic stays on, and bold is not
    // touched.
    control.ApplyToSelection(tbx::TextFormatChange{});
    tbx::TextCharFormat f = control.CharFormatAt(7);
    EXPECT_FALSE(f.bold);
    EXPECT_TRUE(f.italic);

    // Bold is added to the italic already there. Positions 2 and 14, on either side of the range,
    // show that nothing spilled over.
    Style(control, 6, 12, true, false, false);
    f = control.CharFormatAt(7);
    EXPECT_TRUE(f.bold);
    EXPECT_TRUE(f.italic);
    EXPECT_FALSE(f.underline);
    EXPECT_FALSE(control.CharFormatAt(2).bold);
    EXPECT_FALSE(control.CharFormatAt(14).italic);

    const tbx::RGBColor red{0xFFFF, 0, 0};
    const std::string face = "Arial";
    control.SetSelection(0, 5);
    tbx::TextFormatChange change;
    // The colour and the face are handed over by address, so both variables have to live until
    // ApplyToSelection returns.
    change.color = &red;
    change.face = &face;
    control.ApplyToSelection(change);
    f = control.CharFormatAt(0);
    EXPECT_EQ(f.color.red, 0xFFFF);
    EXPECT_EQ(f.color.green, 0);
    EXPECT_EQ(f.face, "Arial");
    // The face shown is the toolbox's stand-in.
    const QTextBlock block = control.Document().begin();
    // CharFormatAt goes on answering Arial, the face asked for. Only the font families of the
    // document, from which Qt draws, name the substitute. The first fragment of the first block is
    // the run just changed, characters 0 to 4.
    EXPECT_EQ(block.begin().fragment().charFormat().fontFamilies().toStringList().value(0),
              QStringLiteral("Liberation Sans"));
    EXPECT_EQ(control.CharFormatAt(7).color.red, 0);
}

// One run per combination of bold, italic and underline: the wanted
// combination, and only it, becomes link text.
TEST_F(TextControlTest, LinksMarkExactlyTheRunsOfTheCombination) {
    struct Run {
        bool bold, italic, underline;
    };
    const Run runs[8] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true},
                         {true, true, false},   {true, false, true},  {false, true, true},  {true, true, true}};
    // Each combination gets a new control, since links marked for one would still be there for the
    // next.
    for (const Run& wanted : runs) {
        TextControl control(port.get(), tbx::MakeRect(0, 0, 200, 150));
        control.SetPlainText("aaaa bbbb cccc dddd eeee ffff gggg hhhh");
        // Run i covers i * 5 to i * 5 + 4. The blank after it stays unstyled and parts it from the
        // next run; i * 5 + 1, read below, is the run's second character.
        for (int i = 0; i < 8; ++i) Style(control, i * 5, i * 5 + 4, runs[i].bold, runs[i].italic, runs[i].underline);
        control.MarkLinks(wanted.bold, wanted.italic, wanted.underline, control.TextLength());
        for (int i = 0; i < 8; ++i) {
            const bool same = runs[i].bold == wanted.bold && runs[i].italic == wanted.italic &&
                              runs[i].underline == wanted.underline;
            SCOPED_TRACE(testing::Message() << "run " << i << " wanted " << wanted.bold << wanted.italic
                                            << wanted.underline);
            EXPECT_EQ(control.CharFormatAt(i * 5 + 1).link, same);
            EXPECT_EQ(control.CharFormatAt(i * 5 + 1).bold, runs[i].bold);  // the rest of the format kept
        }
    }
}

TEST_F(TextControlTest, MarkingStopsAtTheEndGiven) {
    TextControl control(port.get(), tbx::MakeRect(0, 0, 200, 150));
    control.SetPlainText("abcdefgh");
    Style(control, 0, 8, true, false, false);
    // The end is exclusive: the bold run goes on to 8, but only characters 0 to 2 become a link.
    // LinkRangeAt then gives 0 to 3, the link's range and not the bold run's.
    control.MarkLinks(true, false, false, 3);
    EXPECT_TRUE(control.CharFormatAt(2).link);
    EXPECT_FALSE(control.CharFormatAt(3).link);
    std::int32_t start = -1;
    std::int32_t end = -1;
    ASSERT_TRUE(control.LinkRangeAt(1, &start, &end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);
    EXPECT_FALSE(control.LinkRangeAt(5, &start, &end));
}

// Adds a window to be notified. The control queues its notifications as WM_NOTIFY messages, and a
// test reads them with Taken after the input it sends. The base's TearDown resets the window.
class TextNotifyTest : public TextControlTest {
protected:
    void SetUp() override {
        window = texttest::NotifyWindow("TextNotifyTest");
        ASSERT_NE(window, nullptr);
    }
    // The notifications queued for the window, taken out.
    std::vector<tbx::NotifyMessage> Taken() {
        std::vector<tbx::NotifyMessage> out;
        tbx::MSG msg;
        // Passing true takes each message off the queue. Messages of other kinds or for other
        // windows are dropped, so after a call the queue is empty and the next call sees only what
        // came later.
        while (tbx::PeekHostMessage(&msg, true)) {
            // lParam holds the address of the notification. It is copied out here, so the list
            // returned does not depend on the message it came with.
            if (msg.hwnd == window && msg.message == tbx::WM_NOTIFY)
                out.push_back(*reinterpret_cast<const tbx::NotifyMessage*>(msg.lParam));
        }
        return out;
    }
    tbx::HWND window = nullptr;
};

TEST_F(TextNotifyTest, PressOnLinkAfterALineEndReportsTheRunInControlPositions) {
    TextControl control(port.get(), tbx::MakeRect(10, 10, 190, 140));
    control.SetNotifyWindow(window);
    // Mouse events are left out of the mask, so a press on the link brings the link notification
    // alone.
    control.SetEventMask(tbx::ENM_LINK | tbx::ENM_KEYEVENTS);
    control.SetPlainText("first line\r\nsee the link here");
    // One character for the line end: "link" is at 19..23.
    ASSERT_EQ(control.Find("link", 0, -1), 19);
    Style(control, 19, 23, true, false, false);
    control.MarkLinks(true, false, false, control.TextLength());

    // "first line" takes 0 to 9 and its end 10, so "see" starts at 11 and "link" at 19. Position
    // 21 is the "n", inside the link rather than at its edge.
    const Point over = PointOver(control, 21);
    control.MouseDown(over);
    control.MouseUp(over);
    const std::vector<tbx::NotifyMessage> got = Taken();
    // The press and the release are told separately. Both carry the code EN_LINK, and the message
    // field says which of the two it was.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].header.code, tbx::EN_LINK);
    EXPECT_EQ(got[0].message, tbx::WM_LBUTTONDOWN);
    EXPECT_EQ(got[0].rangeStart, 19);
    EXPECT_EQ(got[0].rangeEnd, 23);
    EXPECT_EQ(got[1].message, tbx::WM_LBUTTONUP);
    EXPECT_EQ(control.TextRange(got[0].rangeStart, got[0].rangeEnd), "link");

    // Off the link: nothing; a key: the filter form.
    control.MouseDown(PointOver(control, 13));
    // The press before this was on position 13, the last letter of "see", and sends nothing under
    // this mask. The key is therefore the one notification left, with its virtual key code in
    // wParam.
    control.KeyDown(tbx::VK_ESCAPE);
    const std::vector<tbx::NotifyMessage> next = Taken();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].header.code, tbx::EN_MSGFILTER);
    EXPECT_EQ(next[0].message, tbx::WM_KEYDOWN);
    EXPECT_EQ(next[0].wParam, static_cast<tbx::WPARAM>(tbx::VK_ESCAPE));
}

TEST_F(TextNotifyTest, TheEventMaskDecidesWhatIsSent) {
    TextControl control(port.get(), tbx::MakeRect(10, 10, 190, 140));
    control.SetNotifyWindow(window);
    control.SetPlainText("link");
    Style(control, 0, 4, false, false, true);
    control.MarkLinks(false, false, true, 4);
    // The window is set and the press is on a link, but no event was asked for yet, so neither the
    // press nor the key is sent.
    control.MouseDown(PointOver(control, 1));
    control.KeyDown(tbx::VK_ESCAPE);
    EXPECT_TRUE(Taken().empty());
    // With both bits set a single press is sent twice, first in the filter form for mouse events,
    // then as a link. The order is part of what is checked.
    control.SetEventMask(tbx::ENM_MOUSEEVENTS | tbx::ENM_LINK);
    control.MouseDown(PointOver(control, 1));
    const std::vector<tbx::NotifyMessage> got = Taken();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].header.code, tbx::EN_MSGFILTER);
    EXPECT_EQ(got[1].header.code, tbx::EN_LINK);
}

TEST_F(TextControlTest, ScrollingIsHeldByTheLayout) {
    TextControl control(port.get(), tbx::MakeRect(0, 0, 120, 60));
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
    control.SetPlainText(text);
    // All 30 lines end in a line end, and the empty line after the last one counts too, which
    // makes 31.
    const std::int32_t lines = control.LineCount();
    EXPECT_EQ(lines, 31);
    // The number is a step from the present line, not a line to go to. Two down and five up would
    // be -3 and is held at 0.
    control.ScrollLines(2);
    EXPECT_EQ(control.FirstVisibleLine(), 2);
    control.ScrollLines(-5);
    EXPECT_EQ(control.FirstVisibleLine(), 0);
    control.ScrollLines(1000);
    const std::int32_t last = control.FirstVisibleLine();
    // The end of the text fits from there: a 60-pixel control shows a few
    // lines, so the last first line is well before the last line.
    EXPECT_GT(last, lines - 8);
    EXPECT_LT(last, lines - 1);
    control.ScrollLines(1);
    EXPECT_EQ(control.FirstVisibleLine(), last);

    control.SetPlainText("short");
    control.ScrollLines(3);
    EXPECT_EQ(control.FirstVisibleLine(), 0);
}

TEST_F(TextControlTest, WrappingFollowsTheScrollBar) {
    TextControl control(port.get(), tbx::MakeRect(0, 0, 100, 100));
    control.SetPlainText("word word word word word word word word word word word");
    const std::int32_t without = control.LineCount();
    control.ShowScrollBar(true);
    // The bar takes its width from the text, so the text may need more lines but not fewer. That
    // there was more than one line without it shows that the text wraps at all.
    EXPECT_TRUE(control.ScrollBarShown());
    EXPECT_GE(control.LineCount(), without);
    EXPECT_GT(without, 1);
}

// Dark pixels (text) inside a rectangle of the port.
int DarkPixels(const tbx::PixMap* pm, int left, int top, int right, int bottom) {
    // A pixel counts when red, green and blue are all under 90. The light edges of smoothed glyphs
    // do not count, nor does the green that the tests fill the port with.
    int n = 0;
    for (int v = top; v < bottom; ++v)
        for (int h = left; h < right; ++h) {
            const std::uint32_t p = tbx::ReadPixel(pm, h, v);
            if (((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90) ++n;
        }
    return n;
}

TEST_F(TextControlTest, DrawsItselfIntoAPortWithinItsBounds) {
    tbx::PixMap* pm = port.pixels();
    // Green is used by neither the control nor its text, so a pixel that is still green was not
    // drawn on.
    for (int v = 0; v < 150; ++v)
        for (int h = 0; h < 200; ++h) tbx::WritePixel(pm, h, v, 0xFF00FF00);
    TextControl control(port.get(), tbx::MakeRect(20, 30, 180, 100));
    control.SetPlainText("Hello there\r\nsecond line");
    control.SetBackground(tbx::RGBColor{0xFFFF, 0xFFFF, 0xCCCC});
    control.Draw(port.get());
    EXPECT_EQ(tbx::ReadPixel(pm, 10, 10) & 0xFFFFFF, 0x00FF00u);           // outside: untouched
    // Colour components have 16 bits and the port keeps 8, so 0xCCCC reads back as 0xCC. The point
    // is near the lower right corner, away from the text.
    EXPECT_EQ(tbx::ReadPixel(pm, 175, 95) & 0xFFFFFF, 0xFFFFCCu);          // background
    EXPECT_GT(DarkPixels(pm, 20, 30, 180, 100), 20);                       // glyphs
    EXPECT_EQ(DarkPixels(pm, 0, 0, 200, 30) + DarkPixels(pm, 0, 100, 200, 150), 0);

    // A shown selection is painted in the highlight; a hidden one is not.
    const auto blue = [&] {
        int n = 0;
        for (int v = 30; v < 100; ++v)
            for (int h = 20; h < 180; ++h)
                if ((tbx::ReadPixel(pm, h, v) & 0xFFFFFF) == 0x0078D7u) ++n;
        return n;
    };
    control.SetSelection(0, 5);
    control.HideSelection(true);
    control.Draw(port.get());
    // The selection 0 to 5 exists here too; hiding it only stops the highlight from being painted.
    // It shows again below without being set anew.
    EXPECT_EQ(blue(), 0);
    control.HideSelection(false);
    control.Draw(port.get());
    EXPECT_GT(blue(), 20);
}

TEST_F(TextControlTest, UpdateDrawsOnlyAShownControlIntoItsParent) {
    tbx::PixMap* pm = port.pixels();
    for (int v = 0; v < 150; ++v)
        for (int h = 0; h < 200; ++h) tbx::WritePixel(pm, h, v, 0xFF00FF00);
    TextControl control(port.get(), tbx::MakeRect(20, 30, 180, 100));
    control.SetPlainText("Hello");
    control.Update();
    // The point lies inside the control but clear of the word, so it stays green until the shown
    // control paints its white background there.
    EXPECT_EQ(tbx::ReadPixel(pm, 100, 60) & 0xFFFFFF, 0x00FF00u);
    control.Show(true);
    control.Update();
    EXPECT_EQ(tbx::ReadPixel(pm, 100, 60) & 0xFFFFFF, 0xFFFFFFu);
}

// The Qt view: a QTextEdit child of the host window's widget, at the
// control's place, hidden until shown, showing the model's text.
TEST(TextControlQtView, ShowsTheTextOverTheHostWindow) {
    const tbx::RGBColor background = tbx::RGBColor{0, 0, 0xFFFF};
    texttest::QtTextHost host("TextViewHost", &background);
    tbx::HWND window = host.window;
    ASSERT_NE(window, nullptr);
    tbx::GrafPtr port = host.port;
    ASSERT_NE(port, nullptr);
    {
        // The control lives in a block of its own, so that it is destroyed before the host whose
        // window and port it was made with.
        TextControl control(port, tbx::MakeRect(20, 20, 220, 140));
        control.SetPlainText("Quite a large text\r\nover two lines");
        control.SetBackground(tbx::RGBColor{0xFFFF, 0xFFFF, 0xFFFF});

        QWidget* host = nullptr;
        // This window's widget: another test's may still wait to be deleted.
        const QVariant mark = QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(window)));
        for (QWidget* w : QApplication::allWidgets())
            if (w->property("lv6HostWindow") == mark) host = w;
        ASSERT_NE(host, nullptr);
        QTextEdit* edit = host->findChild<QTextEdit*>();
        ASSERT_NE(edit, nullptr);
        // The view works on the model's own document, not on a copy, so a change in the control
        // needs no passing on of text.
        EXPECT_EQ(edit->document(), &control.Document());
        EXPECT_EQ(edit->geometry(), QRect(20, 20, 200, 120));
        EXPECT_FALSE(edit->isVisible());

        control.Show(true);
        control.Update();
        // Showing and painting a widget go through Qt's event loop. Without this call, isVisible
        // and the grab below could come too early.
        QApplication::processEvents();
        EXPECT_TRUE(edit->isVisible());
        const QImage shot = host->grab().toImage();
        int dark = 0;
        for (int y = 20; y < 140; ++y)
            for (int x = 20; x < 220; ++x) {
                const QColor p = shot.pixelColor(x, y);
                if (p.red() < 90 && p.green() < 90 && p.blue() < 90) ++dark;
            }
        EXPECT_GT(dark, 30);
        // Its background over the window's blue.
        EXPECT_EQ(shot.pixelColor(210, 130), QColor(255, 255, 255));

        // A press on link text reaches the control, which tells the window;
        // the window gets no press of its own. The pointer shows a hand.
        const std::int32_t link = control.Find("large", 0, -1);
        Style(control, link, link + 5, true, false, false);
        control.MarkLinks(true, false, false, control.TextLength());
        control.SetEventMask(tbx::ENM_LINK);
        const Point over = PointOver(control, link + 2);
        // PointOver answers in port coordinates, while the view's mouse events count from its own
        // corner, hence the 20 taken off both ways.
        const QPointF inView(over.h - 20, over.v - 20);
        QMouseEvent move(QEvent::MouseMove, inView, edit->viewport()->mapToGlobal(inView), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers before it returns, so the cursor can be read on the next line without
        // running the event loop.
        QApplication::sendEvent(edit->viewport(), &move);
        EXPECT_EQ(edit->viewport()->cursor().shape(), Qt::PointingHandCursor);
        QMouseEvent press(QEvent::MouseButtonPress, inView, edit->viewport()->mapToGlobal(inView), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit->viewport(), &press);
        std::vector<std::uint32_t> messages;
        tbx::NotifyMessage notified;
        tbx::MSG msg;
        while (tbx::PeekHostMessage(&msg, true)) {
            if (msg.hwnd != window) continue;
            messages.push_back(msg.message);
            if (msg.message == tbx::WM_NOTIFY) notified = *reinterpret_cast<const tbx::NotifyMessage*>(msg.lParam);
            // Paints are answered, else they are asked for again.
            tbx::DispatchHostMessage(msg);
        }
        // The view keeps the press to itself. The window learns of it only through the one
        // WM_NOTIFY, whose message field still says WM_LBUTTONDOWN.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), tbx::WM_LBUTTONDOWN), 0);
        ASSERT_EQ(std::count(messages.begin(), messages.end(), tbx::WM_NOTIFY), 1);
        EXPECT_EQ(notified.header.code, tbx::EN_LINK);
        EXPECT_EQ(notified.message, tbx::WM_LBUTTONDOWN);
        EXPECT_EQ(notified.rangeStart, link);
        EXPECT_EQ(notified.rangeEnd, link + 5);
    }
}

// A text longer than its control opens at its first line in the Qt view
// too, RTF and plain text alike, made as the player makes its text
// objects' controls; the view's own scrolling (to its caret, on a layout)
// does not move the text, a person's scrolling does, and so do the
// script's lines.
TEST(TextControlQtView, ALongTextOpensAtItsFirstLine) {
    texttest::QtTextHost host("LongTextHost");
    tbx::HWND window = host.window;
    ASSERT_NE(window, nullptr);
    tbx::GrafPtr port = host.port;
    ASSERT_NE(port, nullptr);
    std::string plain;
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Arial;}\\f0\\fs20 ";
    // The line ends stand between the lines and not after the last, so both texts have 12 lines,
    // more than the 100-pixel control can show.
    for (int i = 1; i <= 12; ++i) {
        plain += "line " + std::to_string(i) + (i < 12 ? "\r\n" : "");
        rtf += "line " + std::to_string(i) + (i < 12 ? "\\par " : "}");
    }
    for (const bool isRtf : {false, true}) {
        SCOPED_TRACE(isRtf ? "RTF" : "plain text");
        TextControl control(port, tbx::MakeRect(20, 20, 220, 120));
        QTextEdit* edit = nullptr;
        // The view is told by the document it shows. The host serves both passes of the loop, so
        // looking by window would not say whose view it is.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* e = qobject_cast<QTextEdit*>(w); e && &control.Document() == e->document()) edit = e;
        ASSERT_NE(edit, nullptr);
        if (isRtf)
            control.SetRtf(rtf);
        else
            control.SetPlainText(plain);
        control.SetBackground(tbx::RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
        control.SetEventMask(tbx::ENM_KEYEVENTS | tbx::ENM_MOUSEEVENTS | tbx::ENM_LINK);
        control.ShowScrollBar(true);
        // An end one past the text's length is allowed. No run here is both bold and underlined,
        // so no link is made.
        control.MarkLinks(true, false, true, control.TextLength() + 1);
        control.MouseDown(At(20, 20));
        control.HideSelection(true);
        control.Show(true);
        control.Update();
        QApplication::processEvents();
        ASSERT_EQ(control.LineCount(), 12);
        EXPECT_EQ(control.FirstVisibleLine(), 0);
        EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
        // The first line is under the control's top-left corner.
        EXPECT_EQ(control.PositionAt(At(24, 24)), 0);

        control.ScrollLines(3);
        QApplication::processEvents();
        // The script's scrolling moves the model's first line and the view's bar together. The
        // person's scrolling below goes the other way, from the bar to the model.
        EXPECT_EQ(control.FirstVisibleLine(), 3);
        EXPECT_GT(edit->verticalScrollBar()->value(), 0);
        // A person scrolls back with the bar.
        edit->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        QApplication::processEvents();
        EXPECT_EQ(control.FirstVisibleLine(), 0);
        EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
        // Text replaced: at its first line again.
        control.ScrollLines(5);
        // The text was scrolled by five lines just before, so a view or model that kept its old
        // place would be caught here.
        control.SetPlainText(plain);
        QApplication::processEvents();
        EXPECT_EQ(control.FirstVisibleLine(), 0);
        EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
    }
}

}  // namespace
}  // namespace text_control_test
