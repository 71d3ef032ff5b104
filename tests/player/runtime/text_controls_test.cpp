// The runtime's text controls over text objects, on the headless host:
// creation from the media's file, the table's limits, links and their
// events, the script's operations and the drawing into the player window.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "player/model/last_os_error.h"
#include "player/runtime/text_controls.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/text_control.h"

namespace text_controls_test {
namespace {

using displaytest::At;
using lv6::TextControlAt;

// Sets up media files, objects and the pointer so that tests can create text controls and read
// back their state. A test usually goes from a file on disk to a media record, then to an object
// and a control created from both. The control table, the event queue and the scenario are global,
// so the table is reset around each test, and entries can be addressed by the order of creation,
// starting at 0. Helpers that take an object id and those that take an object index are not
// interchangeable; IdOf and MediaIndexOf convert.
class TextControlsTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        // The table outlives a test, so without this reset a control left by an earlier test would
        // shift the entry numbers that the checks rely on.
        lv6::ResetTextControls();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so the controls are given up while the display
        // they were made on still stands.
        lv6::ResetTextControls();
        displaytest::DisplayTest::TearDown();
    }

    // A text media of that id whose file holds the text.
    lv6::MediaRecord& AddTextMedia(std::uint16_t id, const std::string& fileName, const std::string& text) {
        lv6::MediaRecord& media = AddMedia(id, lv6::kMediaText);
        const std::string path = dir / fileName;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before its path is resolved below. Binary mode keeps CR LF as the two bytes
        // the tests count.
        std::ofstream(path, std::ios::binary) << text;
        // Relies on AddMedia having just made the last record of the scenario; adding another
        // media in between would point the wrong one at the file.
        PointAt(static_cast<std::int16_t>(lv6::TheScenario.LastMediaIndex), path);
        return media;
    }
    static void PointAt(std::int16_t mediaIndex, const std::string& path) {
        tbx::FSSpec spec;
        // A fatal failure returns from this helper alone, not from the test that called it, and
        // the media then keeps the file spec it had.
        ASSERT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        lv6::SetMediaFileSpec(mediaIndex, spec);
    }
    static std::int16_t MediaIndexOf(std::uint16_t id) { return lv6::MediaIndexFromId(id); }
    static std::uint16_t IdOf(std::int16_t objectIndex) { return lv6::ObjectListAt(objectIndex).Id(); }
    // Needs an entry with a live control: after DestroyTextControls the window pointer is null,
    // and this would dereference it.
    static tbx::TextControl& Control(std::int16_t entry) { return *TextControlAt(entry).window; }

    // A plain text object over (10, 10, 190, 140); its object index.
    std::int16_t PlainTextObject(const std::string& text, std::uint8_t hypertext = 0) {
        // The media id is always 7, so tests find the media again through MediaIndexOf(7), and a
        // test should call this helper once.
        lv6::MediaRecord& media = AddTextMedia(7, "words.txt", text);
        media.SetController(hypertext);
        const std::int16_t object = AddObject(tbx::MakeRect(10, 10, 190, 140), 7);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(lv6::CreateTextControl(MediaIndexOf(7), IdOf(object), hypertext));
        return object;
    }

    // The pointer over a point of the player window.
    void PointerAt(tbx::Point local) {
        // The host keeps the pointer in screen coordinates, so the window's origin is added. Point
        // takes v before h, while At takes h before v. The casts are needed because the sums are
        // ints, which the braces would refuse to narrow.
        const tbx::Point origin = host.WindowOrigin();
        host.user().pointer = tbx::Point{static_cast<std::int16_t>(origin.v + local.v),
                                         static_cast<std::int16_t>(origin.h + local.h)};
    }

    static std::vector<std::string> QueuedNames(std::int16_t object) {
        std::vector<std::string> names;
        // LastEventIndex is the index of the last event, not a count: the loop includes it, and -1
        // for an empty queue gives no pass. Queue order is kept, so callers can check the order of
        // posting as well.
        for (std::int16_t i = 0; i <= lv6::LastEventIndex; ++i) {
            const lv6::QueuedEvent& e = lv6::EventQueue[i];
            if (e.kind == lv6::kEventNamed && e.object == object) names.push_back(e.name);
        }
        return names;
    }
};

TEST_F(TextControlsTest, RtfInAnyCaseIsStreamedAndATextFileAfterItIsSetPlain) {
    const std::string rtf = "{\\rtf1\\ansi Hello}";
    AddTextMedia(1, "story.rtf", rtf);
    AddTextMedia(2, "other.RtF", rtf);
    // Starts with the same RTF markup but has a .txt name, so the name and not the content must
    // decide. It is loaded after the two RTF files to show that the flag they set does not linger.
    AddTextMedia(3, "markup.txt", rtf + "\r\nnext");
    const std::int16_t object = AddObject(tbx::MakeRect(0, 0, 100, 100));
    for (std::uint16_t id : {1, 2}) {
        ASSERT_TRUE(lv6::CreateTextControl(MediaIndexOf(id), IdOf(object), 0));
        EXPECT_TRUE(lv6::TextBeingLoadedIsRtf()) << id;
    }
    ASSERT_TRUE(lv6::CreateTextControl(MediaIndexOf(3), IdOf(object), 0));
    EXPECT_FALSE(lv6::TextBeingLoadedIsRtf());
    // The markup is shown as it is, the line end counted once; the text
    // length is the file's.
    EXPECT_EQ(Control(2).Text(), rtf + "\rnext");
    // The 6 is CR LF plus the four letters of next, so the length is 24 for 18 bytes of markup.
    // The control's own text has 23 characters, as its line end is a single CR; the two lengths
    // must not be mixed.
    EXPECT_EQ(TextControlAt(2).textLength, static_cast<std::int32_t>(rtf.size() + 6));
    EXPECT_EQ(TextControlAt(0).textLength, static_cast<std::int32_t>(rtf.size()));
    // Three controls were made for the same object: a new one takes the next entry and does not
    // replace the earlier one.
    EXPECT_EQ(lv6::LastTextControlIndex(), 2);
    // The buffer is given up once the control has the text.
    EXPECT_TRUE(lv6::TextBeingLoaded().empty());
}

TEST_F(TextControlsTest, TheControlIsTheObjectInsetByItsFrameHiddenAndInTheBackColour) {
    AddTextMedia(1, "a.txt", "text");
    const std::int16_t object = AddObject(tbx::MakeRect(10, 20, 110, 90), 1);
    lv6::ObjectListAt(object).SetFrame(3);
    // The low bytes are chosen to differ from the high ones, since the control keeps the high byte
    // of a component and doubles it: 0x12FF becomes 0x12 and reads back as 0x1212.
    lv6::ObjectListAt(object).SetBackColor(tbx::RGBColor{0x12FF, 0x3400, 0x56AB});
    lv6::MediaListAt(MediaIndexOf(1)).SetDirectToScreen(1);
    ASSERT_TRUE(lv6::CreateTextControl(MediaIndexOf(1), IdOf(object), 0));
    const lv6::TextControlEntry& entry = TextControlAt(0);
    // The frame of 3 is taken off all four sides: 10 + 3, 20 + 3, 110 - 3 and 90 - 3. Width and
    // height therefore shrink by 6, twice the frame.
    EXPECT_EQ(entry.rect, tbx::MakeRect(13, 23, 107, 87));
    EXPECT_EQ(entry.rect.right - entry.rect.left, 100 - 6);
    EXPECT_EQ(entry.rect.bottom - entry.rect.top, 70 - 6);
    EXPECT_EQ(Control(0).Bounds(), entry.rect);
    EXPECT_EQ(entry.objectIndex, object);
    EXPECT_EQ(entry.mediaIndex, MediaIndexOf(1));
    // Creation does not show the control, even with the media set direct to screen; showing is a
    // separate step.
    EXPECT_FALSE(Control(0).IsShown());
    EXPECT_TRUE(Control(0).SelectionHidden());
    EXPECT_TRUE(Control(0).ScrollBarShown());
    EXPECT_EQ(Control(0).EventMask(), 0x04030000u);
    const tbx::RGBColor back = Control(0).Background();
    EXPECT_EQ(back.red, 0x1212);
    EXPECT_EQ(back.green, 0x3434);
    EXPECT_EQ(back.blue, 0x5656);
}

TEST_F(TextControlsTest, RefusalsLeaveTheTableAsItWas) {
    AddTextMedia(1, "a.txt", "text");
    const std::int16_t object = AddObject(tbx::MakeRect(0, 0, 50, 50), 1);
    EXPECT_FALSE(lv6::CreateTextControl(MediaIndexOf(1), 65535, 0));
    EXPECT_FALSE(lv6::CreateTextControl(-1, IdOf(object), 0));
    EXPECT_FALSE(lv6::CreateTextControl(MediaIndexOf(1), 4321, 0));
    // A file that is not there: its error stays behind.
    AddTextMedia(2, "gone.txt", "x");
    // Removed only after the media was pointed at it, so the spec is valid and the failure comes
    // from loading the file.
    ASSERT_EQ(::unlink((dir / "gone.txt").c_str()), 0);
    // Cleared first, so that the error found below can only come from this call.
    lv6::LastOSError = 0;
    EXPECT_FALSE(lv6::CreateTextControl(MediaIndexOf(2), IdOf(object), 0));
    EXPECT_EQ(lv6::LastOSError, tbx::fnfErr);
    EXPECT_EQ(lv6::LastTextControlIndex(), -1);
}

// A file that claims more bytes than it gives: the read fails, and the
// text it cut must not pass for the whole.
TEST_F(TextControlsTest, AReadErrorMakesNoControl) {
    // A sysfs file reports a size of one page, though reading it gives far less text, which makes
    // a short read without any special file system.
    const char* shortFile = "/sys/kernel/mm/transparent_hugepage/enabled";
    struct stat st {};
    // The test needs exactly this mismatch, so it is skipped where the file is absent or reports
    // another size.
    if (::stat(shortFile, &st) != 0 || st.st_size != 4096) GTEST_SKIP() << "no file reads short here";
    AddMedia(1, lv6::kMediaText);
    const std::string link = dir / "short.txt";
    ASSERT_EQ(::symlink(shortFile, link.c_str()), 0);
    PointAt(MediaIndexOf(1), link);
    const std::int16_t object = AddObject(tbx::MakeRect(0, 0, 50, 50), 1);
    // Loaded directly first, to see the error code itself; CreateTextControl below reports the
    // same failure just as false.
    EXPECT_EQ(lv6::LoadTextMediaFile(MediaIndexOf(1)), tbx::eofErr);
    EXPECT_FALSE(lv6::CreateTextControl(MediaIndexOf(1), IdOf(object), 0));
    EXPECT_EQ(lv6::LastTextControlIndex(), -1);
}

TEST_F(TextControlsTest, The102ndTextObjectIsRefused) {
    AddTextMedia(1, "a.txt", "text");
    // Fills entries 0 to 100, one object for each, so the table holds 101 controls.
    for (int i = 0; i < lv6::kTextControlCount; ++i) {
        const std::int16_t object = AddObject(tbx::MakeRect(0, 0, 20, 20), 1);
        ASSERT_TRUE(lv6::CreateTextControl(MediaIndexOf(1), IdOf(object), 0)) << i;
    }
    const std::int16_t extra = AddObject(tbx::MakeRect(0, 0, 20, 20), 1);
    EXPECT_FALSE(lv6::CreateTextControl(MediaIndexOf(1), IdOf(extra), 0));
    EXPECT_EQ(lv6::LastTextControlIndex(), 100);
    // Objects are added in sequence, so the one before the refused object is the last that was
    // accepted; the refusal has not overwritten its entry.
    EXPECT_EQ(TextControlAt(100).objectId, IdOf(static_cast<std::int16_t>(extra - 1)));

    lv6::DestroyTextControls();
    EXPECT_EQ(lv6::LastTextControlIndex(), -1);
    for (std::int16_t i = 0; i < lv6::kTextControlCount; ++i) {
        EXPECT_EQ(TextControlAt(i).mediaIndex, -1);
        EXPECT_EQ(TextControlAt(i).objectIndex, -1);
        EXPECT_EQ(TextControlAt(i).window, nullptr);
    }
    // The table is used again from 0.
    EXPECT_TRUE(lv6::CreateTextControl(MediaIndexOf(1), IdOf(extra), 0));
    EXPECT_EQ(lv6::LastTextControlIndex(), 0);
}

// Eight runs, run n in the style flags n (1 bold, 2 italic, 4 underline):
// each link style marks exactly the run of its combination.
TEST_F(TextControlsTest, EachLinkStyleMarksItsCombinationOnly) {
    struct Case {
        std::int16_t style;
        int run;  // -1: none
    };
    // The link style is a code of its own, not the style flags: 1 means flags 5 (bold and
    // underline), 2 means 1 (bold), 6 means 4 (underline). Run 0 is plain and is never marked, and
    // values outside 1 to 7 mark nothing.
    const Case cases[] = {{0, -1}, {1, 5}, {2, 1}, {3, 6}, {4, 2}, {5, 3}, {6, 4}, {7, 7}, {8, -1}, {-3, -1}};
    const std::int16_t object = PlainTextObject("r0r0 r1r1 r2r2 r3r3 r4r4 r5r5 r6r6 r7r7");
    const std::uint16_t id = IdOf(object);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // A fresh control each time, styled the same way.
        lv6::DestroyTextControls();
        ASSERT_TRUE(lv6::CreateTextControl(MediaIndexOf(7), id, 0));
        // Runs start 5 characters apart and are 4 long, so run 3 covers 15 to 19 and the blank
        // after it stays plain. Run 0 is left out because it has no flags to set.
        for (std::uint8_t run = 1; run < 8; ++run) lv6::SetTextControlStyle(id, run, run * 5, run * 5 + 4);
        lv6::MediaListAt(MediaIndexOf(7)).SetValue(c.style);
        lv6::MarkTextLinks(TextControlAt(0));
        // Looks at the third character of a run, well inside it, and expects a link on the
        // matching run and none on the other seven.
        for (int run = 0; run < 8; ++run)
            EXPECT_EQ(Control(0).CharFormatAt(run * 5 + 2).link, run == c.run) << "run " << run;
        // Styling left the last run, 35 to 39, selected. Marking the links must put the selection
        // back to the start and keep it hidden, or the user would see it.
        EXPECT_EQ(Control(0).SelectionStart(), 0);
        EXPECT_EQ(Control(0).SelectionEnd(), 0);
        EXPECT_TRUE(Control(0).SelectionHidden());
    }
}

TEST_F(TextControlsTest, PagesScrollByTheControlHeightInTwentieths) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line\r\n";
    AddTextMedia(1, "lines.txt", text);
    // A page is the height divided by 20 and rounded down: 39 gives 1 line and 19 gives 0. The
    // division comes before the multiplication by pages, otherwise 3 pages of 39 would scroll 5
    // lines instead of 3.
    const std::int16_t tall = AddObject(tbx::MakeRect(0, 0, 100, 39), 1);
    const std::int16_t low = AddObject(tbx::MakeRect(0, 50, 100, 69), 1);
    ASSERT_TRUE(lv6::CreateTextControl(MediaIndexOf(1), IdOf(tall), 0));
    ASSERT_TRUE(lv6::CreateTextControl(MediaIndexOf(1), IdOf(low), 0));
    lv6::ScrollTextByPages(IdOf(tall), 1);
    EXPECT_EQ(Control(0).FirstVisibleLine(), 1);
    lv6::ScrollTextByPages(IdOf(tall), 3);
    EXPECT_EQ(Control(0).FirstVisibleLine(), 4);
    lv6::ScrollTextByPages(IdOf(tall), -1);
    EXPECT_EQ(Control(0).FirstVisibleLine(), 3);
    // Five pages of 0 lines leave the low control where it is, while scrolling by lines below does
    // not depend on the height.
    lv6::ScrollTextByPages(IdOf(low), 5);
    EXPECT_EQ(Control(1).FirstVisibleLine(), 0);
    lv6::ScrollTextByLines(IdOf(low), 2);
    EXPECT_EQ(Control(1).FirstVisibleLine(), 2);
}

TEST_F(TextControlsTest, FindKeepsItsHitAndStartsOverAfterAMiss) {
    const std::uint16_t id = IdOf(PlainTextObject("cat dog CAT"));
    const auto selected = [] { return std::make_pair(Control(0).SelectionStart(), Control(0).SelectionEnd()); };
    EXPECT_TRUE(lv6::FindTextInControl(id, "cat"));
    EXPECT_EQ(selected(), std::make_pair(0, 3));
    // The search starts at the last hit's first character and not behind it, so the same word is
    // found again in place.
    EXPECT_TRUE(lv6::FindTextInControl(id, "cat"));
    EXPECT_EQ(selected(), std::make_pair(0, 3));
    EXPECT_TRUE(lv6::FindTextInControl(id, "dog"));
    EXPECT_EQ(TextControlAt(0).findPosition, 4);
    // Starts from 4, where dog was found, so it passes over the first cat and takes CAT at 8: case
    // is ignored.
    EXPECT_TRUE(lv6::FindTextInControl(id, "cat"));
    EXPECT_EQ(selected(), std::make_pair(8, 11));
    EXPECT_EQ(TextControlAt(0).findEnd, 11);
    // A miss sets the position back to 0 instead of wrapping round at once; the next search is the
    // one that finds the first cat again.
    EXPECT_FALSE(lv6::FindTextInControl(id, "bird"));
    EXPECT_EQ(TextControlAt(0).findPosition, 0);
    EXPECT_TRUE(lv6::FindTextInControl(id, "cat"));
    EXPECT_EQ(selected(), std::make_pair(0, 3));
}

TEST_F(TextControlsTest, AMissTriesTheNextControlOfTheObject) {
    AddTextMedia(1, "one.txt", "alpha");
    AddTextMedia(2, "two.txt", "beta gamma");
    const std::int16_t object = AddObject(tbx::MakeRect(0, 0, 100, 100), 1);
    ASSERT_TRUE(lv6::CreateTextControl(MediaIndexOf(1), IdOf(object), 0));
    ASSERT_TRUE(lv6::CreateTextControl(MediaIndexOf(2), IdOf(object), 0));
    // The first control holds no such word, so the search goes on to the second one of the same
    // object and finds it at 5 to 10. Only that entry keeps a position; the one that missed is at
    // 0.
    EXPECT_TRUE(lv6::FindTextInControl(IdOf(object), "GAMMA"));
    EXPECT_EQ(Control(1).SelectionStart(), 5);
    EXPECT_EQ(Control(1).SelectionEnd(), 10);
    EXPECT_EQ(TextControlAt(0).findPosition, 0);
    EXPECT_EQ(TextControlAt(1).findPosition, 5);
}

TEST_F(TextControlsTest, StylesOnlyAddAndAColourWithRedOneIsNone) {
    const std::uint16_t id = IdOf(PlainTextObject("plain italic tail"));
    lv6::SetTextControlStyle(id, 2, 6, 12);
    // Style 0 clears nothing: the italic set just before must survive it.
    lv6::SetTextControlStyle(id, 0, 6, 12);
    EXPECT_FALSE(Control(0).CharFormatAt(7).bold);
    EXPECT_TRUE(Control(0).CharFormatAt(7).italic);
    lv6::SetTextControlStyle(id, 1, 6, 12);
    EXPECT_TRUE(Control(0).CharFormatAt(7).bold);
    EXPECT_TRUE(Control(0).CharFormatAt(7).italic);
    EXPECT_FALSE(Control(0).CharFormatAt(7).underline);
    // -1: the selection as it stands (6..12 from the last call).
    lv6::SetTextControlStyle(id, 4, -1, 0);
    EXPECT_TRUE(Control(0).CharFormatAt(11).underline);
    // The end of a range is exclusive: 11 is the last letter of italic, and 12 is the blank after
    // it.
    EXPECT_FALSE(Control(0).CharFormatAt(12).underline);

    lv6::SetTextControlColor(id, tbx::RGBColor{0xFFFF, 0x80FF, 0x0012}, 0, 5);
    tbx::TextCharFormat f = Control(0).CharFormatAt(0);
    EXPECT_EQ(f.color.red, 0xFFFF);
    EXPECT_EQ(f.color.green, 0x8080);
    EXPECT_EQ(f.color.blue, 0);
    // A red of exactly 1 means no colour, so the call changes nothing and the values from the call
    // before remain. Had it been applied, green would read 0xFFFF.
    lv6::SetTextControlColor(id, tbx::RGBColor{1, 0xFFFF, 0xFFFF}, 0, 5);
    f = Control(0).CharFormatAt(0);
    EXPECT_EQ(f.color.red, 0xFFFF);
    EXPECT_EQ(f.color.green, 0x8080);

    lv6::SetTextControlFont(id, "Times", 13, 17);
    EXPECT_EQ(Control(0).CharFormatAt(14).face, "Times");
    // The new text may differ in length: bare is one letter shorter than plain, so what follows
    // moves down by one.
    lv6::ReplaceTextInControl(id, "bare", 0, 5);
    EXPECT_EQ(Control(0).Text(), "bare italic tail");
    lv6::ShowTextScrollBar(id, 1);
    EXPECT_TRUE(Control(0).ScrollBarShown());
}

TEST_F(TextControlsTest, ALinkClickPostsItsTextCutTo30ThenTheCallForTheObject) {
    const std::string longLink(40, 'L');
    const std::int16_t object = PlainTextObject("go " + longLink + " end", 1);
    PointerAt(At(50, 50));
    // An empty range has no link text, so neither an event nor the current hypertext may result,
    // although the pointer is over a hypertext control.
    lv6::OnTextLinkClick(0, 0);
    EXPECT_TRUE(QueuedNames(object).empty());
    EXPECT_TRUE(lv6::CurrentHyperText.empty());

    // The link starts after the three characters of "go " and is 40 long, hence 3 to 43. Both the
    // event name and CurrentHyperText hold its first 30 characters.
    lv6::OnTextLinkClick(3, 43);
    EXPECT_EQ(QueuedNames(object), (std::vector<std::string>{longLink.substr(0, 30), "HyperText call"}));
    EXPECT_EQ(lv6::CurrentHyperText, longLink.substr(0, 30));
    // The click selects the link and makes the selection visible, which lasts until
    // HideTextSelections is called.
    EXPECT_FALSE(Control(0).SelectionHidden());
    EXPECT_EQ(Control(0).SelectionStart(), 3);
    for (std::int16_t i = 0; i <= lv6::LastEventIndex; ++i) {
        EXPECT_EQ(lv6::EventQueue[i].delay, 0);
        EXPECT_EQ(lv6::EventQueue[i].repost, 0);
    }
    lv6::HideTextSelections();
    EXPECT_TRUE(Control(0).SelectionHidden());
}

TEST_F(TextControlsTest, ALinkClickOutsideTheControlOrWithoutHypertextPostsNothing) {
    const std::int16_t object = PlainTextObject("go somewhere", 0);
    PointerAt(At(50, 50));
    lv6::OnTextLinkClick(3, 12);
    EXPECT_TRUE(QueuedNames(object).empty());
    // Switched on in the entry itself, so that the pointer's place is now the one reason for
    // refusal: (195, 145) lies outside the control, which ends at 190 and 140.
    TextControlAt(0).hypertext = 1;
    PointerAt(At(195, 145));
    lv6::OnTextLinkClick(3, 12);
    EXPECT_TRUE(QueuedNames(object).empty());
}

// The whole road: the press on link text after a CR LF line is notified
// to the window with the control's range, and the window's answer posts
// the link's text.
TEST_F(TextControlsTest, APressOnALinkAfterALineEndPostsTheLinkText) {
    const std::int16_t object = PlainTextObject("first line\r\nsee the link here", 1);
    const std::uint16_t id = IdOf(object);
    // Positions count the line end as one character: first line takes 0 to 9, the CR is 10, and
    // link starts at 19. In the file it starts at 20, so using file offsets would cut the link
    // text wrongly.
    lv6::SetTextControlStyle(id, 5, 19, 23);  // bold underline
    // Link style 1 stands for bold with underline, the flags just set, so the word becomes a link.
    lv6::MediaListAt(MediaIndexOf(7)).SetValue(1);
    lv6::MarkTextLinks(TextControlAt(0));

    tbx::WindowClass c;
    c.name = "TextControlsTestWindow";
    c.procedure = [](tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) -> tbx::LRESULT {
        if (message == tbx::WM_NOTIFY) {
            const auto* n = reinterpret_cast<const tbx::NotifyMessage*>(lParam);
            // Link notifications carry the mouse message that caused them; answering just the
            // button press keeps one click from posting its events more than once.
            if (n->header.code == tbx::EN_LINK && n->message == tbx::WM_LBUTTONDOWN)
                lv6::OnTextLinkClick(n->rangeStart, n->rangeEnd);
            return 0;
        }
        return tbx::DefHostWindowProc(window, message, wParam, lParam);
    };
    ASSERT_TRUE(tbx::RegisterWindowClass(c));
    tbx::HWND window = tbx::CreateHostWindow(0, c.name, "", tbx::WS_POPUP, 0, 0, 200, 150, nullptr);
    ASSERT_NE(window, nullptr);
    tbx::TextControl& control = Control(0);
    control.SetNotifyWindow(window);

    // A negative h means not found yet; it also ends the outer loop, as the break leaves just the
    // inner one.
    tbx::Point over{-1, -1};
    for (int v = 10; v < 140 && over.h < 0; ++v)
        for (int h = 10; h < 190; ++h)
            if (control.PositionAt(At(h, v)) == 21) {
                over = At(h, v);
                break;
            }
    ASSERT_GE(over.h, 0);
    // OnTextLinkClick receives a range and no point, and finds the control by the pointer, so this
    // must agree with the point given to MouseDown.
    PointerAt(over);
    control.MouseDown(over);
    // Pending messages are taken out and dispatched until none is left, so the window procedure
    // has run before the queue is checked.
    tbx::MSG msg;
    while (tbx::PeekHostMessage(&msg, true)) tbx::DispatchHostMessage(msg);
    EXPECT_EQ(QueuedNames(object), (std::vector<std::string>{"link", "HyperText call"}));
    // The window goes before its class, since a class should not be unregistered while a window
    // still uses it.
    tbx::DestroyHostWindow(window);
    tbx::UnregisterWindowClass(c.name);
}

TEST_F(TextControlsTest, WithoutControlsEveryOperationDoesNothing) {
    const std::int16_t object = AddObject(tbx::MakeRect(0, 0, 50, 50));
    // The id belongs to a real object, so what the operations meet is an empty control table and
    // not an unknown object.
    const std::uint16_t id = IdOf(object);
    PointerAt(At(10, 10));
    lv6::ShowTextControls();
    lv6::UpdateTextControls();
    lv6::UpdateTextControl(object);
    lv6::InvalidateTextControls();
    lv6::InvalidateTextControlsInRect(tbx::MakeRect(0, 0, 200, 150));
    lv6::HideTextSelections();
    lv6::OnTextLinkClick(0, 5);
    lv6::TextControlsMouseDown();
    lv6::TextControlsMouseMove();
    lv6::ShowTextScrollBar(id, 1);
    lv6::ReplaceTextInControl(id, "x", 0, 1);
    lv6::SetTextControlFont(id, "Arial", 0, 1);
    lv6::SetTextControlStyle(id, 1, 0, 1);
    lv6::SetTextControlColor(id, tbx::RGBColor{0, 0, 0}, 0, 1);
    lv6::ScrollTextByLines(id, 1);
    lv6::ScrollTextByPages(id, 1);
    EXPECT_FALSE(lv6::FindTextInControl(id, "x"));
    EXPECT_EQ(lv6::LastEventIndex, -1);
    EXPECT_EQ(lv6::LastTextControlIndex(), -1);
}

TEST_F(TextControlsTest, ShownControlsDrawIntoThePlayerWindow) {
    const std::int16_t object = PlainTextObject("Words");
    // The index of a different object must leave this control hidden; the call after it uses the
    // right one.
    lv6::ShowTextControlsOfObject(static_cast<std::int16_t>(object + 1));
    EXPECT_FALSE(Control(0).IsShown());
    lv6::ShowTextControlsOfObject(object);
    EXPECT_TRUE(Control(0).IsShown());
    // The object's back colour (red) where there is no text.
    EXPECT_EQ(WindowPixel(180, 130), displaytest::kRed);
    EXPECT_NE(WindowPixel(5, 5), displaytest::kRed);

    // Empties the update region, which showing the control may have filled, so that the bounds
    // below come from the next calls alone.
    tbx::ValidRect(lv6::PlayerWindow, tbx::MakeRect(0, 0, 200, 150));
    lv6::InvalidateTextControlsInRect(tbx::MakeRect(0, 0, 5, 5));
    EXPECT_EQ(host.UpdateBounds(), tbx::MakeRect(0, 0, 0, 0));
    // The rectangle overlaps just the corner from 10 to 20, yet the whole control is invalidated
    // and not the overlap; the one before it ends at 5 and touches nothing.
    lv6::InvalidateTextControlsInRect(tbx::MakeRect(0, 0, 20, 20));
    EXPECT_EQ(host.UpdateBounds(), tbx::MakeRect(10, 10, 190, 140));
}

}  // namespace
}  // namespace text_controls_test
