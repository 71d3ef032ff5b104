// The edit box service: the box's own loop over a model window's queue
// with the scripted backend (the endings, presses that reach the window,
// sent messages served, focus losses beeping, a window that goes), and the
// Qt box in the offscreen platform: placed one pixel below the rectangle's
// top in the request's font and alignment, its text selected, typed into,
// ended by its keys or by a press outside it.
#include "player/toolbox/edit_box.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>

#include "player/toolbox/host_windows.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"

namespace edit_box_test {
namespace {

using tbx::EditBoxEnding;

std::vector<tbx::MSG> g_received;

tbx::LRESULT RecordingProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    if (message != tbx::WM_PAINT) g_received.push_back(tbx::MSG{window, message, wParam, lParam, 0, {}});
    return tbx::DefHostWindowProc(window, message, wParam, lParam);
}

class EditBoxLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_received.clear();
        tbx::WindowClass c;
        c.name = "EditBoxHost";
        c.procedure = RecordingProc;
        ASSERT_TRUE(tbx::RegisterWindowClass(c));
        window = tbx::CreateHostWindow(0, "EditBoxHost", "", tbx::WS_POPUP | tbx::WS_VISIBLE, 0, 0, 200, 150, nullptr);
        ASSERT_NE(window, nullptr);
        port = tbx::CreatePortAssociation(window, 0);
        ASSERT_NE(port, nullptr);
        request.window = port;
        request.rect = tbx::MakeRect(20, 30, 120, 60);
        request.text = "Anne";
        g_received.clear();
    }
    void TearDown() override { tbx::ResetHostWindows(); }

    std::vector<std::uint32_t> Received() const {
        std::vector<std::uint32_t> out;
        for (const tbx::MSG& m : g_received) out.push_back(m.message);
        return out;
    }

    tbx::ScriptedUser user;
    tbx::ScopedUserBackend installedUser{user};
    tbx::ScriptedEditBoxes boxes;
    tbx::ScopedEditBoxBackend installedBoxes{boxes};
    tbx::HWND window = nullptr;
    tbx::GrafPtr port = nullptr;
    tbx::EditBoxRequest request;
};

TEST_F(EditBoxLoopTest, ReturnTabAndAPressOutsideAcceptTheTypedTextEscKeepsTheInitialOne) {
    struct Case {
        EditBoxEnding ending;
        bool accepted;
        const char* text;
    };
    const Case cases[] = {
        {EditBoxEnding::Return, true, "Bruno"},
        {EditBoxEnding::Tab, true, "Bruno"},
        {EditBoxEnding::PressOutside, true, "Bruno"},
        {EditBoxEnding::Escape, false, "Anne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ending));
        g_received.clear();
        boxes.QueueAnswer("Bruno", c.ending);
        const tbx::EditBoxResult result = tbx::RunEditBox(request);
        EXPECT_EQ(result.accepted, c.accepted);
        EXPECT_EQ(result.ending, c.ending);
        EXPECT_EQ(result.text, c.text);
        // The press outside went to the window as any press does.
        const bool pressed = !g_received.empty() && g_received.back().message == tbx::WM_LBUTTONDOWN;
        EXPECT_EQ(pressed, c.ending == EditBoxEnding::PressOutside);
    }
    ASSERT_EQ(boxes.requests.size(), std::size(cases));
    EXPECT_EQ(boxes.requests[0].rect, request.rect);
    EXPECT_EQ(boxes.requests[0].text, "Anne");
}

// A box that takes only some characters gives none of the others,
// whatever its backend let through, and says so with a beep.
TEST_F(EditBoxLoopTest, CharactersTheRequestDoesNotTakeAreLeftOutWithABeep) {
    request.maxLength = 5;
    boxes.QueueAnswer("Tile%&'(-\xE9s", EditBoxEnding::Return);
    boxes.QueueAnswer("Tile%&'(-\xE9s", EditBoxEnding::Return);
    tbx::EditBoxResult result = tbx::RunEditBox(request);
    EXPECT_EQ(result.text, "Tile%");
    EXPECT_EQ(user.beeps, 0);
    request.takes = [](unsigned char c) { return (c >= 'A' && c <= 'z') || c == 0xE9; };
    result = tbx::RunEditBox(request);
    EXPECT_EQ(result.text, "Tile\xE9");
    EXPECT_EQ(user.beeps, 1);
}

TEST_F(EditBoxLoopTest, WindowMessagesAreDispatchedAndOnlyAPressOutsideTheRectangleEndsTheBox) {
    // Inside (the rectangle's corners) and a key of the window's own: both
    // reach the window, neither ends the box; then the box's press outside.
    tbx::PostHostMessage(window, tbx::WM_LBUTTONDOWN, 1, tbx::MakeLParam(20, 30));
    tbx::PostHostMessage(window, tbx::WM_LBUTTONDOWN, 1, tbx::MakeLParam(119, 59));
    tbx::PostHostMessage(window, tbx::WM_KEYDOWN, 'A', 1);
    tbx::PostThreadMessage(tbx::WM_USER, 0, 0);
    int served = 0;
    tbx::SetSentMessageService([&served] { ++served; }, -1);
    boxes.QueueAnswer("Typed", EditBoxEnding::PressOutside);
    const tbx::EditBoxResult result = tbx::RunEditBox(request);
    tbx::SetSentMessageService({}, -1);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.ending, EditBoxEnding::PressOutside);
    EXPECT_EQ(Received(), (std::vector<std::uint32_t>{tbx::WM_LBUTTONDOWN, tbx::WM_LBUTTONDOWN, tbx::WM_KEYDOWN,
                                                      tbx::WM_LBUTTONDOWN}));
    EXPECT_GT(served, 0);
}

TEST_F(EditBoxLoopTest, KeysTheWindowGetsEndTheBoxAsTheBoxsOwnDo) {
    struct Case {
        int key;
        bool accepted;
        EditBoxEnding ending;
    };
    const Case cases[] = {{tbx::VK_RETURN, true, EditBoxEnding::Return},
                          {tbx::VK_TAB, true, EditBoxEnding::Tab},
                          {tbx::VK_ESCAPE, false, EditBoxEnding::Escape}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The box's view says nothing for a while: its press is still to come.
        tbx::PostHostMessage(window, tbx::WM_KEYDOWN, static_cast<tbx::WPARAM>(c.key), 1);
        boxes.QueueAnswer("Typed", EditBoxEnding::PressOutside);
        const tbx::EditBoxResult result = tbx::RunEditBox(request);
        EXPECT_EQ(result.accepted, c.accepted);
        EXPECT_EQ(result.ending, c.ending);
        EXPECT_EQ(result.text, c.accepted ? "Typed" : "Anne");
        // The box's own press was left for the player's loop.
        tbx::MSG left;
        while (tbx::PeekHostMessage(&left, true)) tbx::DispatchHostMessage(left);
    }
}

TEST_F(EditBoxLoopTest, EachFocusLossBeepsAndTheTextIsCutToTheLength) {
    request.maxLength = 5;
    boxes.QueueAnswer("Bernadette", EditBoxEnding::Return, 2);
    const tbx::EditBoxResult result = tbx::RunEditBox(request);
    EXPECT_EQ(result.text, "Berna");
    EXPECT_EQ(user.beeps, 2);
}

TEST_F(EditBoxLoopTest, NoBoxOrAWindowThatGoesIsACancelWithoutAnEnding) {
    boxes.refuse = true;
    boxes.QueueAnswer("Bruno", EditBoxEnding::Return);
    tbx::EditBoxResult result = tbx::RunEditBox(request);
    EXPECT_FALSE(result.accepted);
    EXPECT_FALSE(result.ending.has_value());
    EXPECT_EQ(result.text, "Anne");

    // Closed by a message the loop dispatched.
    boxes.refuse = false;
    tbx::PostHostMessage(window, tbx::WM_CLOSE, 0, 0);
    result = tbx::RunEditBox(request);
    EXPECT_FALSE(tbx::IsHostWindow(window));
    EXPECT_FALSE(result.accepted);
    EXPECT_FALSE(result.ending.has_value());
    EXPECT_EQ(result.text, "Anne");
}

TEST(EditBoxHeadless, CancelsEveryBox) {
    tbx::EditBoxRequest request;
    request.text = "Anne";
    const tbx::EditBoxResult result = tbx::RunEditBox(request);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.ending, EditBoxEnding::Escape);
    EXPECT_EQ(result.text, "Anne");
}

// --- The Qt box -----------------------------------------------------------------

void SendKey(QWidget* to, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

class EditBoxQtTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_received.clear();
        tbx::SetHostBackend(&tbx::QtHostBackend());
        tbx::WindowClass c;
        c.name = "EditBoxQtHost";
        c.procedure = RecordingProc;
        ASSERT_TRUE(tbx::RegisterWindowClass(c));
        window = tbx::CreateHostWindow(0, "EditBoxQtHost", "", tbx::WS_POPUP | tbx::WS_VISIBLE, 0, 0, 240, 160, nullptr);
        ASSERT_NE(window, nullptr);
        port = tbx::CreatePortAssociation(window, 0);
        ASSERT_NE(port, nullptr);
        g_received.clear();
        // Widgets of windows of earlier tests may still wait to be deleted.
        const auto key = static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(window));
        for (QWidget* w : QApplication::allWidgets())
            if (w->property("lv6HostWindow").toULongLong() == key && w->isVisible()) host = w;
        ASSERT_NE(host, nullptr);
        request.window = port;
        request.rect = tbx::MakeRect(20, 30, 180, 70);
        request.text = "Anne";
        request.fontName = "Arial";
        request.pixelHeight = 16;
        request.bold = true;
        request.alignment = tbx::EditBoxAlignment::Centre;
    }
    void TearDown() override {
        tbx::SetEditBoxBackend(nullptr);
        tbx::SetHostBackend(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTextEdit* Box() const { return host ? host->findChild<QTextEdit*>(QStringLiteral("lv6EditBox")) : nullptr; }

    // Runs the box; `act` once it is up, inside its loop.
    tbx::EditBoxResult RunWhileUp(std::function<void(QTextEdit*)> act) {
        QTimer::singleShot(0, [this, act] {
            // The window system's answer to the box taking the focus first.
            QCoreApplication::processEvents();
            if (QTextEdit* box = Box()) act(box);
        });
        // Should `act` not end it, Esc does.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            if (QTextEdit* box = Box()) SendKey(box, Qt::Key_Escape);
        });
        guard.start(3000);
        return tbx::RunEditBox(request);
    }

    tbx::ScriptedUser user;
    tbx::ScopedUserBackend installedUser{user};
    tbx::ScopedEditBoxBackend installedBoxes{tbx::QtEditBoxes()};
    tbx::HWND window = nullptr;
    tbx::GrafPtr port = nullptr;
    QWidget* host = nullptr;
    tbx::EditBoxRequest request;
};

TEST_F(EditBoxQtTest, TheBoxStandsBelowTheTopInTheStylesFontAndTakesTheTypedTextOnReturn) {
    QRect place;
    QString selected;
    QFont font;
    Qt::Alignment alignment;
    bool focused = false, grabbed = false;
    const tbx::EditBoxResult result = RunWhileUp([&](QTextEdit* box) {
        place = box->geometry();
        selected = box->textCursor().selectedText();
        font = box->font();
        alignment = box->document()->defaultTextOption().alignment();
        focused = box->hasFocus();
        grabbed = QWidget::mouseGrabber() == box->viewport();
        // Typing replaces the selection.
        for (const QChar ch : QStringLiteral("Bruno")) SendKey(box, 0, QString(ch));
        SendKey(box, Qt::Key_Return);
    });
    EXPECT_EQ(place, QRect(20, 31, 160, 40));
    EXPECT_EQ(selected, QStringLiteral("Anne"));
    EXPECT_EQ(font.pixelSize(), 16);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(grabbed);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.ending, EditBoxEnding::Return);
    EXPECT_EQ(result.text, "Bruno");
    // Gone, the mouse given back, and Return typed no line.
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(EditBoxQtTest, EscCancelsAndTabAccepts) {
    tbx::EditBoxResult result = RunWhileUp([](QTextEdit* box) {
        SendKey(box, 0, QStringLiteral("x"));
        SendKey(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.ending, EditBoxEnding::Escape);
    EXPECT_EQ(result.text, "Anne");

    result = RunWhileUp([](QTextEdit* box) {
        SendKey(box, Qt::Key_End);
        SendKey(box, 0, QStringLiteral("\xE9"));
        SendKey(box, Qt::Key_Tab);
    });
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.ending, EditBoxEnding::Tab);
    EXPECT_EQ(result.text, "Anne\xE9");
}

// A box that takes only some characters shows only those while they are
// typed, the caret after the last taken, and beeps for each refused.
TEST_F(EditBoxQtTest, ACharacterTheBoxDoesNotTakeIsRefusedAsItIsTyped) {
    request.takes = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0xE9; };
    QString shown;
    int caret = -1;
    const tbx::EditBoxResult result = RunWhileUp([&](QTextEdit* box) {
        for (const QChar ch : QStringLiteral("Tile%&'(-\u00e9")) SendKey(box, 0, QString(ch));
        shown = box->toPlainText();
        caret = box->textCursor().position();
        // Typed between two taken characters, still refused there.
        box->moveCursor(QTextCursor::Start);
        SendKey(box, 0, QStringLiteral("#"));
        SendKey(box, Qt::Key_Return);
    });
    EXPECT_EQ(shown, QStringLiteral("Tile\u00e9"));
    EXPECT_EQ(caret, 5);
    EXPECT_EQ(user.beeps, 6);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.text, "Tile\xE9");
}

// What the input method composes (a dead key and a letter) is typed as a
// key's character is: kept when the box takes it, refused with a beep
// when not.
TEST_F(EditBoxQtTest, ComposedCharactersAreTakenOrRefusedAsTypedOnes) {
    request.takes = [](unsigned char c) { return (c >= 'a' && c <= 'z') || c == 0xE8 || c == 0xE9; };
    const tbx::EditBoxResult result = RunWhileUp([](QTextEdit* box) {
        for (const QString& composed : {QStringLiteral("\u00e9"), QStringLiteral("\u00f1"), QStringLiteral("\u00e8")}) {
            QInputMethodEvent commit;
            commit.setCommitString(composed);
            QApplication::sendEvent(box, &commit);
        }
        SendKey(box, Qt::Key_Return);
    });
    EXPECT_EQ(user.beeps, 1);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.text, "\xE9\xE8");
}

TEST_F(EditBoxQtTest, AStopRequestFromTheSystemEndsTheTypingAsEscapeWould) {
    tbx::WatchStopRequests(true);
    QTimer::singleShot(0, [this] {
        QCoreApplication::processEvents();
        if (QTextEdit* box = Box()) SendKey(box, 0, QStringLiteral("x"));
        ::raise(SIGTERM);
    });
    // Without the request's ending, Return would end it much later.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] {
        if (QTextEdit* box = Box()) SendKey(box, Qt::Key_Return);
    });
    guard.start(30000);
    const tbx::EditBoxResult result = tbx::RunEditBox(request);
    tbx::WatchStopRequests(false);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.ending, EditBoxEnding::Escape);
    EXPECT_EQ(result.text, "Anne");
    EXPECT_EQ(Box(), nullptr);
}

TEST_F(EditBoxQtTest, APressOutsideReachesTheWindowAndAcceptsAPressInsideDoesNot) {
    const tbx::EditBoxResult result = RunWhileUp([this](QTextEdit* box) {
        // The viewport holds the mouse: presses anywhere come to it.
        QWidget* view = box->viewport();
        const auto press = [view](QPoint inHost) {
            const QPoint at = view->mapFrom(view->window(), inHost);
            QMouseEvent down(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(view, &down);
        };
        SendKey(box, 0, QStringLiteral("Z"));
        press(QPoint(100, 50));
        press(QPoint(200, 120));
        // The focus leaves: a beep.
        host->setFocus(Qt::OtherFocusReason);
    });
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.ending, EditBoxEnding::PressOutside);
    EXPECT_EQ(result.text, "Z");
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, tbx::WM_LBUTTONDOWN);
    EXPECT_EQ(tbx::LowWord(g_received[0].lParam), 200);
    EXPECT_EQ(tbx::HighWord(g_received[0].lParam), 120);
    EXPECT_EQ(user.beeps, 1);
}

}  // namespace
}  // namespace edit_box_test
