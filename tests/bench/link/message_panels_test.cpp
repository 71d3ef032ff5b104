// The message dialog, the wait panel, the desktop cover, the screen-size
// test and the print helper, with the program's own "FenGen.uir" panels.

#include <gtest/gtest.h>

#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/link/message_panels.h"
#include "bench/rte/temp_folder.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"
#include "bench/rte/whole_files.h"
#include "support/bench/message_dialog.h"
#include "support/ui/scripted_user.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace message_panels_test {

namespace {

namespace sim = rte::ui::sim;

class MessagePanels : public ::testing::Test {
protected:
    void SetUp() override {
        rte::ui::SetPanelDirectory(KDX_PANELS_DIR);
        GenWaitReinitialiser();
        user.SetWatchdog(5000, 10.0);
    }
    void TearDown() override { GenWaitReinitialiser(); }

    // Reads the open message dialog once it is up, then presses `control`.
    void LookThenPress(int control) {
        user.Do("look at the dialog", [this] {
            const int dialog = sim::FindPanel("FenGen.uir", 3);
            if (!dialog || !sim::PanelShown(dialog)) return false;
            seen.shown = true;
            seen.popup = sim::TopPopup() == dialog;
            GetPanelAttribute(dialog, ATTR_HEIGHT, &seen.height);
            GetPanelAttribute(dialog, ATTR_WIDTH, &seen.width);
            GetPanelAttribute(dialog, ATTR_TOP, &seen.top);
            GetPanelAttribute(dialog, ATTR_LEFT, &seen.left);
            GetCtrlAttribute(dialog, 4, ATTR_WIDTH, &seen.textWidth);
            GetCtrlAttribute(dialog, 2, ATTR_LEFT, &seen.firstLeft);
            seen.focus = GetActiveCtrl(dialog);
            seen.onScreen = TextOnScreen();
            GetCtrlAttribute(dialog, 4, ATTR_HEIGHT, &seen.textHeight);
            GetCtrlAttribute(dialog, 4, ATTR_TEXT_HEIGHT_NEEDED, &seen.textNeeded);
            GetCtrlAttribute(dialog, 2, ATTR_TOP, &seen.firstTop);
            GetCtrlAttribute(dialog, 3, ATTR_TOP, &seen.secondTop);
            GetCtrlAttribute(dialog, 5, ATTR_TOP, &seen.detailTop);
            GetCtrlAttribute(dialog, 2, ATTR_LABEL_TEXT, &seen.first);
            GetCtrlAttribute(dialog, 3, ATTR_LABEL_TEXT, &seen.second);
            GetCtrlAttribute(dialog, 3, ATTR_VISIBLE, &seen.secondVisible);
            GetCtrlAttribute(dialog, 4, ATTR_LABEL_TEXT, &seen.heading);
            GetCtrlVal(dialog, 4, &seen.text);
            GetCtrlVal(dialog, 5, &seen.detail);
            if (behind > 0) GetPanelAttribute(behind, ATTR_DIMMED, &seen.behindDimmed);
            return true;
        });
        user.Press("FenGen.uir", 3, control);
    }

    // The message's text box as the screen has it: whether a scroll bar
    // shows, and whether its first and last lines lie within it.
    struct OnScreen {
        bool found = false, scrollBar = true, firstLineIn = false, lastLineIn = false;
    };
    static OnScreen TextOnScreen() {
        OnScreen o;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = window->isVisible() ? window->findChild<QPlainTextEdit*>(QStringLiteral("text")) : nullptr;
            if (!box) continue;
            o.found = true;
            o.scrollBar = box->verticalScrollBar()->isVisible() || box->horizontalScrollBar()->isVisible();
            const QRect inside = box->viewport()->rect();
            QTextCursor at(box->document());
            o.firstLineIn = inside.contains(box->cursorRect(at));
            at.movePosition(QTextCursor::End);
            o.lastLineIn = inside.contains(box->cursorRect(at));
        }
        return o;
    }

    struct Seen {
        bool shown = false;
        bool popup = false;
        int height = 0, textHeight = 0, textNeeded = 0, firstTop = 0, secondTop = 0, detailTop = 0;
        int width = 0, top = 0, left = 0, textWidth = 0, firstLeft = 0, focus = 0;
        OnScreen onScreen;
        std::string first, second, heading, text, detail;
        int secondVisible = -1;
        int behindDimmed = -1;
    } seen;
    int behind = 0;
    testsupport::ScriptedUser user;
};

TEST_F(MessagePanels, TheDialogAsEveryCallerOpensItIsAOneButtonAcknowledgement) {
    behind = NewPanel(0, "Bureau", 0, 0, 300, 400);
    DisplayPanel(behind);
    SetWaitCursor(1);
    SetMouseCursor(CURSOR_POINTING_HAND);
    LookThenPress(2);
    EXPECT_EQ(GenAfficheErreur("ERREUR KOR 63 : ", "texte de l'erreur", "", "__Valider", 0, ""), 1);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.popup);
    EXPECT_EQ(seen.height, 105);
    EXPECT_EQ(seen.first, "__Valider");
    EXPECT_EQ(seen.secondVisible, 0);
    EXPECT_EQ(seen.heading, "ERREUR KOR 63 : ");
    EXPECT_EQ(seen.text, "texte de l'erreur");
    EXPECT_EQ(seen.behindDimmed, 1);
    // Afterwards: the dialog is gone, the window behind undimmed, the cursors plain.
    EXPECT_EQ(sim::FindPanel("FenGen.uir", 3), 0);
    int dimmed = -1;
    GetPanelAttribute(behind, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    EXPECT_EQ(GetWaitCursorState(), 0);
    int cursor = 0;
    GetMouseCursor(&cursor);
    EXPECT_EQ(cursor, CURSOR_DEFAULT);
}

TEST_F(MessagePanels, ADetailKeepsTheFullHeightAndTheSecondButtonAnswersTwo) {
    LookThenPress(3);
    EXPECT_EQ(GenAfficheErreur("Titre", "Texte", "D\xE9tail", "__Oui", 1, "__Non"), 2);
    EXPECT_GT(seen.height, 105);
    EXPECT_EQ(seen.detail, "D\xE9tail");
    EXPECT_EQ(seen.secondVisible, 1);
    EXPECT_EQ(seen.second, "__Non");
    EXPECT_EQ(seen.behindDimmed, -1);
}

// A text longer than the box makes the box taller and the dialog with it,
// the buttons and the detail going down by as much, so that its last line
// shows and nothing of the detail does; one that fits leaves the dialog 105
// pixels high. Only a text that would fill more than the whole screen, even
// as wide as the screen, scrolls.
TEST_F(MessagePanels, ALongTextGrowsTheDialogSoThatItsLastLineShows) {
    const std::string phrase = "Il n'a pas pu \xEAtre mis de c\xF4t\xE9 (son dossier est prot\xE9g\xE9 en \xE9" "criture) : il est "
                               "laiss\xE9 tel quel.";
    std::string tresLong;
    for (int i = 0; i < 40; ++i) tresLong += phrase + "\n";
    struct Case {
        const char* what;
        std::string text;
        bool grows;
    } cases[] = {
        {"one line", "texte de l'erreur", false},
        {"two short lines", "Fichier de configuration endommag\xE9 : Kordax.kdxcnf\nFin.", false},
        {"a second line that wraps", "Fichier de configuration endommag\xE9 : Kordax.kdxcnf\n" + phrase, true},
        {"a second line that wraps more", "Fichier de configuration endommag\xE9 : Kordax.kdxcnf\n" + phrase + " " + phrase, true},
    };
    int before = 105;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen = Seen();
        LookThenPress(2);
        EXPECT_EQ(GenAfficheErreur("TITRE :", c.text, "", "__Valider", 0, ""), 1);
        EXPECT_EQ(seen.text, c.text);
        const int grown = seen.height - 105;
        EXPECT_EQ(grown > 0, c.grows) << seen.height;
        EXPECT_GE(seen.height, before);
        before = seen.height;
        EXPECT_GE(seen.textHeight, seen.textNeeded);
        EXPECT_EQ(seen.textHeight, 44 + grown);
        EXPECT_EQ(seen.firstTop, 75 + grown);
        EXPECT_EQ(seen.secondTop, 75 + grown);
        EXPECT_EQ(seen.detailTop, 130 + grown);   // still below the dialog's edge
        if (c.grows) {
            EXPECT_EQ(seen.textHeight, seen.textNeeded);
        }
        EXPECT_FALSE(seen.onScreen.scrollBar);
        EXPECT_TRUE(seen.onScreen.lastLineIn);
    }
    // Eighty long lines on a 1024 x 768 screen: as wide and as tall as the
    // screen lets it (60 pixels left for the window's frame), then the box
    // scrolls.
    seen = Seen();
    LookThenPress(2);
    GenAfficheErreur("TITRE :", tresLong + tresLong, "", "__Valider", 0, "");
    EXPECT_EQ(seen.height, 768 - 60);
    EXPECT_EQ(seen.width, 1024 - 60);
    EXPECT_LT(seen.textHeight, seen.textNeeded);
    EXPECT_EQ(seen.firstTop, 75 + 768 - 60 - 105);
    EXPECT_TRUE(seen.onScreen.scrollBar);
}

// The longest message the bench shows (a curve and its table not saved,
// with the longest reason and the last curve's sentence) naming files deep
// in folders of long names, and a path as long as the system allows: the
// dialog is sized to its text, centred on the screen and within it, every
// line shown with no scroll bar; paths too long for the dialog's own width
// widen it, its buttons staying at its right edge. (Two paths of the
// system's 4095 bytes would not fit a 1024 x 768 screen at any width.)
TEST_F(MessagePanels, TheLongestMessageWithALongPathShowsWholeWithoutAScrollBar) {
    struct Case {
        const char* what;
        std::string folder;
        bool widens;
    } cases[] = {
        {"a few folders", "/home/enseignant/Travaux pratiques/Asservissement", false},
        {"three folders of 255 characters", testsupport::DeepFolder(3, 255), false},
        {"paths of 2000 bytes", testsupport::DeepFolder(8, 249).substr(0, 2000 - 10), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = testsupport::LongestBenchMessage(c.folder);
        seen = Seen();
        LookThenPress(2);
        EXPECT_EQ(GenAfficheErreur("Dernier trac\xE9 :", text, "", "__Valider", 0, ""), 1);
        EXPECT_EQ(seen.text, text);
        ASSERT_TRUE(seen.onScreen.found);
        EXPECT_FALSE(seen.onScreen.scrollBar);
        EXPECT_TRUE(seen.onScreen.firstLineIn);
        EXPECT_TRUE(seen.onScreen.lastLineIn);
        EXPECT_EQ(seen.textHeight, seen.textNeeded);
        EXPECT_EQ(seen.height, 105 + seen.textHeight - 44);
        EXPECT_EQ(seen.width > 460, c.widens) << seen.width;
        EXPECT_EQ(seen.textWidth, 436 + seen.width - 460);
        EXPECT_EQ(seen.firstLeft, 352 + seen.width - 460);
        EXPECT_GE(seen.top, 0);
        EXPECT_GE(seen.left, 0);
        EXPECT_LE(seen.top + seen.height, 768);
        EXPECT_LE(seen.left + seen.width, 1024);
        EXPECT_NEAR(seen.left, (1024 - seen.width) / 2, 1);
    }
}

// The dialog takes the keyboard with its first button, the one Return
// presses, with or without the second button (which comes first in the
// panel's order).
TEST_F(MessagePanels, ReturnAnswersTheDialogWithItsFirstButton) {
    for (int second : {0, 1}) {
        SCOPED_TRACE(second);
        int focus = 0;
        sim::Result pressed = sim::Result::kNoSuchPanel;
        user.Do("press Return", [&] {
            const int dialog = sim::FindPanel("FenGen.uir", 3);
            if (!dialog || !sim::PanelShown(dialog)) return false;
            focus = GetActiveCtrl(dialog);
            pressed = sim::PressKey(dialog, focus, sim::Key::kReturn);
            return true;
        });
        EXPECT_EQ(GenAfficheErreur("Titre", "Texte", "", "__Valider", second, "__Annuler"), 1);
        EXPECT_EQ(focus, 2);
        EXPECT_EQ(pressed, sim::Result::kOk);
    }
}

TEST_F(MessagePanels, WithNoActivePanelNothingIsDimmedOrUndimmed) {
    const int hidden = NewPanel(0, "cach\xE9", 0, 0, 50, 50);   // loaded, never shown: not active
    SetPanelAttribute(hidden, ATTR_DIMMED, 1);
    LookThenPress(2);
    EXPECT_EQ(GenAfficheErreur("a", "b", "", "__Valider", 0, ""), 1);
    int dimmed = -1;
    GetPanelAttribute(hidden, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
}

TEST_F(MessagePanels, ADialogThatCannotBeLoadedDoesNotWait) {
    rte::ui::SetPanelDirectory("/nonexistent-folder");
    behind = NewPanel(0, "Bureau", 0, 0, 300, 400);
    DisplayPanel(behind);
    EXPECT_EQ(GenAfficheErreur("a", "b", "", "__Valider", 0, ""), 0);
    int dimmed = -1;
    GetPanelAttribute(behind, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
}

// A wait of known length fills a bar in proportion, in place of the busy
// one; a new wait panel starts without it.
TEST_F(MessagePanels, TheWaitBarFollowsTheFractionGiven) {
    GenWaitAvancement(0.5);  // no panel: nothing
    EXPECT_EQ(GenWaitFraction(), -1);
    GenWait(0, "Acquisition");
    const int wait = GenWaitPanneau();
    ASSERT_GT(wait, 0);
    auto attr = [wait](int control, int attribute) {
        int v = -1;
        GetCtrlAttribute(wait, control, attribute, &v);
        return v;
    };
    EXPECT_EQ(attr(2, ATTR_VISIBLE), 1);
    EXPECT_EQ(attr(4, ATTR_VISIBLE), 0);
    const int plein = attr(5, ATTR_WIDTH);
    ASSERT_GT(plein, 100);
    for (double f : {0.0, 0.2, 0.5, 1.0, 1.7, -0.3}) {
        SCOPED_TRACE(f);
        GenWaitAvancement(f);
        const double tenu = f < 0 ? 0 : (f > 1 ? 1 : f);
        EXPECT_EQ(GenWaitFraction(), tenu);
        EXPECT_NEAR(attr(4, ATTR_WIDTH), tenu * plein, 1.0);
        EXPECT_EQ(attr(4, ATTR_VISIBLE), 1);
        EXPECT_EQ(attr(2, ATTR_VISIBLE), 0);
    }
    GenFermerWait();
    GenWait(0, "Autre attente");
    EXPECT_EQ(GenWaitFraction(), -1);
    EXPECT_EQ(attr(4, ATTR_VISIBLE), -1);  // the panel before is gone
    const int autre = GenWaitPanneau();
    int visible = -1;
    GetCtrlAttribute(autre, 4, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    GenFermerWait();
}

TEST_F(MessagePanels, TheWaitPanelOpensOverItsParentAndASecondCallOnlyChangesTheText) {
    const int parent = NewPanel(0, "Fen\xEAtre", 0, 0, 300, 400);
    const int other = NewPanel(0, "autre", 0, 0, 300, 400);
    DisplayPanel(parent);
    GenWait(parent, "Acquisition en cours...");
    const int wait = GenWaitPanneau();
    ASSERT_GT(wait, 0);
    EXPECT_EQ(wait, sim::FindPanel("FenGen.uir", 4));
    EXPECT_TRUE(sim::PanelShown(wait));
    EXPECT_EQ(sim::TopPopup(), 0);   // not modal: the caller's loop goes on
    EXPECT_EQ(GetWaitCursorState(), 1);
    int dimmed = -1;
    GetPanelAttribute(parent, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    std::string message;
    GetCtrlVal(wait, 3, &message);
    EXPECT_EQ(message, "Acquisition en cours...");

    GenWait(other, "Sauvegarde");
    EXPECT_EQ(GenWaitPanneau(), wait);
    GetCtrlVal(wait, 3, &message);
    EXPECT_EQ(message, "Sauvegarde");
    GetPanelAttribute(other, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);

    GenFermerWait();
    EXPECT_EQ(GenWaitPanneau(), -1);
    EXPECT_EQ(sim::FindPanel("FenGen.uir", 4), 0);
    GetPanelAttribute(parent, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    EXPECT_EQ(GetWaitCursorState(), 0);

    // Closing with no wait panel changes nothing, not even the cursor.
    SetWaitCursor(1);
    GenFermerWait();
    EXPECT_EQ(GetWaitCursorState(), 1);
}

TEST_F(MessagePanels, AWaitMessageLongerThanTheBufferIsCut) {
    const std::string longText(450, 'x');
    GenWait(0, longText);
    EXPECT_EQ(GenWaitMessage(), std::string(kGenTailleMessageWait - 1, 'x'));
    std::string shown;
    GetCtrlVal(GenWaitPanneau(), 3, &shown);
    EXPECT_EQ(shown.size(), 199u);
    GenWait(0, std::string(199, 'y'));
    EXPECT_EQ(GenWaitMessage(), std::string(199, 'y'));
    GenFermerWait();
}

TEST_F(MessagePanels, AWaitPanelThatCannotBeLoadedLeavesNothingBehind) {
    const int parent = NewPanel(0, "p", 0, 0, 100, 100);
    rte::ui::SetPanelDirectory("/nonexistent-folder");
    GenWait(parent, "x");
    EXPECT_EQ(GenWaitPanneau(), -1);
    int dimmed = -1;
    GetPanelAttribute(parent, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    EXPECT_EQ(GetWaitCursorState(), 0);
}

TEST_F(MessagePanels, TheScreenSizeTestUsesStrictComparisons) {
    struct Case {
        int screenHeight, screenWidth, height, width, expected;
    } cases[] = {
        {600, 800, 525, 800, 0}, {500, 1024, 525, 800, 1}, {525, 800, 525, 800, 0},
        {525, 799, 525, 800, 1}, {524, 1280, 525, 800, 1}, {1024, 1280, 525, 800, 0},
    };
    for (const Case& c : cases) {
        user.SetScreen(c.screenHeight, c.screenWidth);
        EXPECT_EQ(GenTailleEcranInferieurTaillePanel(c.height, c.width), c.expected)
            << c.screenWidth << "x" << c.screenHeight;
    }
}

TEST_F(MessagePanels, TheDesktopCoverFillsTheScreenAndIsAtLeast800By600) {
    struct Case {
        int screenHeight, screenWidth, height, width;
    } cases[] = {{550, 1024, 600, 800}, {768, 1024, 768, 1024}, {600, 700, 600, 800}, {1024, 1280, 1024, 1280}};
    for (const Case& c : cases) {
        user.SetScreen(c.screenHeight, c.screenWidth);
        const int cover = GenMasquerBureau(0x000040);
        ASSERT_GT(cover, 0);
        int h = 0, w = 0, colour = 0, titleBar = -1, top = -1, left = -1;
        GetPanelAttribute(cover, ATTR_HEIGHT, &h);
        GetPanelAttribute(cover, ATTR_WIDTH, &w);
        GetPanelAttribute(cover, ATTR_BACKCOLOR, &colour);
        GetPanelAttribute(cover, ATTR_TITLEBAR_VISIBLE, &titleBar);
        GetPanelAttribute(cover, ATTR_TOP, &top);
        GetPanelAttribute(cover, ATTR_LEFT, &left);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(colour, 0x000040);
        EXPECT_EQ(titleBar, 0);
        EXPECT_EQ(top, 0);
        EXPECT_EQ(left, 0);
        EXPECT_TRUE(sim::PanelShown(cover));
        DiscardPanel(cover);
    }
}

TEST_F(MessagePanels, PrintingPrintsTheActivePanelWithOrWithoutTheDialog) {
    rte_test::TempFolder temp;  // tests run side by side: a folder of its own
    ASSERT_FALSE(temp.Path().empty());
    const std::string& folder = temp.Path();
    const int window = NewPanel(0, "Fen\xEAtre", 0, 0, 200, 300);
    DisplayPanel(window);
    SetPrintAttribute(ATTR_PRINT_WIDTH, 100);
    SetPrintAttribute(ATTR_PRINT_GREYSCALE, 1);
    user.PrintTo(folder + "/a.pdf").PrintTo(folder + "/b.pdf");
    GenPrintPanel(1);
    GenPrintPanel(0);
    ASSERT_EQ(user.popups().size(), 2u);
    EXPECT_TRUE(user.popups()[0].printDialog);
    EXPECT_FALSE(user.popups()[1].printDialog);
    EXPECT_GT(std::filesystem::file_size(folder + "/a.pdf"), 0u);
    EXPECT_GT(std::filesystem::file_size(folder + "/b.pdf"), 0u);
    int v = 0;
    GetPrintAttribute(ATTR_PRINT_WIDTH, &v);
    EXPECT_EQ(v, -1);
    GetPrintAttribute(ATTR_PRINT_HEIGHT, &v);
    EXPECT_EQ(v, -1);
    GetPrintAttribute(ATTR_PRINT_GREYSCALE, &v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(GetWaitCursorState(), 0);
}

// A print into a PDF file on a full disk: the file chosen keeps what it
// held, and one message says which file was not written and why.
TEST_F(MessagePanels, APrintTheDiskRefusesIsSaidWithItsFileAndReason) {
    rte_test::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    const std::string pdf = temp.Path() + "/impression.pdf";
    std::ofstream(pdf, std::ios::binary) << "an older print";
    const int window = NewPanel(0, "Fen\xEAtre", 0, 0, 200, 300);
    DisplayPanel(window);
    user.PrintTo(pdf);
    std::vector<testsupport::BenchMessage> messages;
    testsupport::AcknowledgeBenchMessage(user, messages);
    rte::SetWriteFault(rte::WriteFault{100, ENOSPC});
    GenPrintPanel(1);
    rte::SetWriteFault(std::nullopt);
    EXPECT_TRUE(user.ScriptDone());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "IMPRESSION :");
    EXPECT_EQ(messages[0].text, "Impression non enregistrée : " + pdf +
                                    "\nL'écriture a échoué (disque plein) : rien n'a été modifié sur le disque.");
    std::ifstream in(pdf, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an older print");
    EXPECT_EQ(GetWaitCursorState(), 0);
    DiscardPanel(window);
}

}  // namespace

}  // namespace message_panels_test
