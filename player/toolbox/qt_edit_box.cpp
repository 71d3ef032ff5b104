// Qt backend of the edit box: a plain-text QTextEdit child of the window's
// widget, bordered, in the request's font and alignment. Return, Tab and
// Esc end it rather than edit it; its viewport holds the mouse, and a
// press outside the box goes to the window's queue as the window's own
// press would, where the box's loop sees it.
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "player/toolbox/edit_box.h"
#include "player/toolbox/font_engine.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/qt_host_widget.h"
#include "player/toolbox/host_windows_internal.h"
#include "player/toolbox/text_encoding.h"
#include "player/toolbox/user.h"

namespace tbx {
namespace {
namespace qt_edit_box {

// The window system's edit control breaks lines at CR LF; Qt at LF.
QString ShownText(const std::string& text) {
    QString shown = QString::fromStdString(Cp1252ToUtf8(text));
    // The CR LF pairs go first, so that each gives one LF; were lone CRs replaced first, a pair
    // would show as two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// The way back from ShownText, with each break written as CR LF. A lone CR in the request's text
// was shown as LF, so it comes back as CR LF: "a\rb" returns as "a\r\nb".
std::string TypedText(QString typed) {
    typed.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    typed.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return Utf8ToCp1252(typed.toStdString());
}

Qt::Alignment AlignmentOf(EditBoxAlignment alignment) {
    switch (alignment) {
        case EditBoxAlignment::Centre: return Qt::AlignHCenter;
        case EditBoxAlignment::Right: return Qt::AlignRight;
        case EditBoxAlignment::Left: break;
    }
    return Qt::AlignLeft;
}

// The button that was just let go is not among Qt's held buttons, so a release forwarded with no
// other button down carries 0.
WPARAM MouseKeys(Qt::MouseButtons buttons) {
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton) keys |= 0x0001;
    if (buttons & Qt::RightButton) keys |= 0x0002;
    return keys;
}

class QtEditBoxView final : public QObject, public EditBoxView {
public:
    QtEditBoxView(const EditBoxRequest& request, HWND window, QWidget* parent)
        : window_(window), initial_(request.text), takes_(request.takes) {
        // The parent widget owns the control too and may delete it first. The QPointer then turns
        // null, which is why the methods below check it before use.
        edit_ = new QTextEdit(parent);
        QTextEdit* edit = edit_.data();
        edit->setObjectName(QStringLiteral("lv6EditBox"));
        edit->setAcceptRichText(false);
        edit->setFrameShape(QFrame::Box);
        edit->setFrameShadow(QFrame::Plain);
        edit->setLineWidth(1);
        QPalette colours = edit->palette();
        colours.setColor(QPalette::Base, Qt::white);
        colours.setColor(QPalette::Text, Qt::black);
        colours.setColor(QPalette::WindowText, Qt::black);
        edit->setPalette(colours);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setLineWrapMode(QTextEdit::WidgetWidth);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->document()->setDocumentMargin(1);

        QFont font(QString::fromStdString(fonts::ResolveFamily(request.fontName)));
        // Qt refuses a pixel size of zero or less, so the height is kept at 1 or more.
        font.setPixelSize(std::max(1, request.pixelHeight));
        font.setWeight(request.bold ? QFont::Bold : QFont::Normal);
        font.setItalic(request.italic);
        font.setUnderline(request.underline);
        edit->setFont(font);
        QTextOption option = edit->document()->defaultTextOption();
        option.setAlignment(AlignmentOf(request.alignment));
        edit->document()->setDefaultTextOption(option);
        // Set before textChanged is connected, so the request's own text is shown unchecked and
        // without a beep. The first edit after that checks the whole text, not just what was
        // added.
        edit->setPlainText(ShownText(request.text));
        // Typed, pasted or composed, a character the box does not take is
        // refused at once rather than dropped when the box ends.
        if (takes_) QObject::connect(edit, &QTextEdit::textChanged, this, [this] { KeepTakenCharacters(); });

        const Rect& r = request.rect;
        // The box sits one pixel lower than the request's rectangle and keeps its height: top 20
        // and bottom 40 give y 21 and height 20.
        edit->setGeometry(r.left, r.top + 1, r.right - r.left, r.bottom - r.top);
        edit->selectAll();
        // Keys and focus changes arrive at the control itself, mouse events at its viewport, so
        // eventFilter has to watch both.
        edit->installEventFilter(this);
        edit->viewport()->installEventFilter(this);
        edit->show();
        edit->raise();
        // Taking the focus brings the window forward as the window system
        // does for a box of its own program.
        if (!edit->window()->isActiveWindow()) edit->window()->activateWindow();
        edit->setFocus(Qt::OtherFocusReason);
        // With the grab, presses outside the box reach the viewport as well. It comes after show
        // because Qt lets only a visible widget grab the mouse.
        edit->viewport()->grabMouse();
    }

    // The filters come off first, so that hiding the control, which takes its focus, no longer
    // calls into this object. The control is deleted at once, not when the loop next turns, so the
    // view must not be destroyed from inside one of the control's own events.
    ~QtEditBoxView() override {
        QTextEdit* edit = edit_.data();
        if (!edit) return;
        edit->removeEventFilter(this);
        edit->viewport()->removeEventFilter(this);
        edit->viewport()->releaseMouse();
        edit->hide();
        delete edit;
    }

    // Hands an ending out once and clears it, after which another key can set a new one.
    std::optional<EditBoxEnding> TakeEnding() override { return std::exchange(ending_, std::nullopt); }

    int TakeFocusLosses() override { return std::exchange(focusLosses_, 0); }

    std::string Text() override {
        QTextEdit* edit = edit_.data();
        // With the control gone, what was typed is gone too, and the request's text stands in for
        // it.
        return edit ? TypedText(edit->toPlainText()) : initial_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QTextEdit* edit = edit_.data();
        if (!edit) return false;
        switch (event->type()) {
            case QEvent::KeyPress:
            // Qt asks with ShortcutOverride before it sends the key press. Accepting it keeps a
            // shortcut from taking the key; only the press that follows records the ending.
            case QEvent::ShortcutOverride: {
                const auto* key = static_cast<QKeyEvent*>(event);
                std::optional<EditBoxEnding> ending;
                switch (key->key()) {
                    case Qt::Key_Return:
                    case Qt::Key_Enter: ending = EditBoxEnding::Return; break;
                    case Qt::Key_Tab:
                    case Qt::Key_Backtab: ending = EditBoxEnding::Tab; break;
                    case Qt::Key_Escape: ending = EditBoxEnding::Escape; break;
                    default: return false;
                }
                event->accept();
                // The first ending stays until TakeEnding fetches it; further ending keys before
                // that are swallowed without replacing it.
                if (event->type() == QEvent::KeyPress && !ending_) ending_ = ending;
                return true;
            }
            case QEvent::FocusOut:
                if (watched == edit) ++focusLosses_;
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease: {
                if (watched != edit->viewport()) return false;
                auto* mouse = static_cast<QMouseEvent*>(event);
                QWidget* parent = edit->parentWidget();
                // In the parent's coordinates, as the control's geometry is. With the geometry at
                // (10, 21) and a border of 1, the viewport's (-1, 5) is (10, 27), on the border
                // and swallowed; its (-5, 5) is (6, 27), outside and forwarded.
                const QPoint at = edit->viewport()->mapTo(parent, mouse->position().toPoint());
                if (QRect(edit->geometry()).contains(at)) {
                    // On the border, not the text: nothing.
                    return !edit->viewport()->rect().contains(mouse->position().toPoint());
                }
                Forward(mouse, at);
                return true;
            }
            default: return false;
        }
    }

private:
    // The character must survive the way to Windows-1252 and back, so a substitute byte from the
    // conversion does not pass for it. "é" becomes the one byte 0xE9, converts back to itself, and
    // takes_ then decides. A line break is asked about as LF.
    bool Takes(QChar c) const {
        const std::string utf8 = QString(c).toStdString();
        const std::string byte = Utf8ToCp1252(utf8);
        // A character Windows-1252 has no byte for is none the box takes.
        return byte.size() == 1 && Cp1252ToUtf8(byte) == utf8 && takes_(static_cast<unsigned char>(byte[0]));
    }

    // Builds the text again from the characters the box takes and puts the caret back among them.
    // If only digits are taken, "12a3" with the caret at 3 becomes "123" with the caret at 2, as
    // one character before it was left out.
    void KeepTakenCharacters() {
        QTextEdit* edit = edit_.data();
        if (!edit || keeping_) return;
        const QString text = edit->toPlainText();
        const int caret = edit->textCursor().position();
        QString kept;
        int leftOutBeforeCaret = 0;
        for (int i = 0; i < text.size(); ++i) {
            if (Takes(text[i])) {
                kept += text[i];
            } else if (i < caret) {
                ++leftOutBeforeCaret;
            }
        }
        // Characters are only ever left out, so equal length means equal text. Returning here
        // spares the caret and the undo history, which setPlainText resets.
        if (kept.size() == text.size()) return;
        // setPlainText emits textChanged again; the flag stops that from entering this method a
        // second time.
        keeping_ = true;
        edit->setPlainText(kept);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(std::clamp(caret - leftOutBeforeCaret, 0, static_cast<int>(kept.size())));
        edit->setTextCursor(cursor);
        keeping_ = false;
        User().Beep();
    }

    // A double click counts as a press. Buttons other than left and right leave the message at 0
    // and are dropped, as is input for a window that has gone while the box was open.
    void Forward(const QMouseEvent* mouse, QPoint at) {
        const bool down = mouse->type() != QEvent::MouseButtonRelease;
        std::uint32_t message = 0;
        if (mouse->button() == Qt::LeftButton) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (mouse->button() == Qt::RightButton) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        if (!message || !IsHostWindow(window_)) return;
        detail::PostHostInput(window_, message, MouseKeys(mouse->buttons()), MakeLParam(at.x(), at.y()));
    }

    HWND window_;
    std::string initial_;
    // Empty when the request sets no limit; textChanged is then not connected and Takes is not
    // called.
    std::function<bool(unsigned char)> takes_;
    bool keeping_ = false;
    QPointer<QTextEdit> edit_;
    std::optional<EditBoxEnding> ending_;
    int focusLosses_ = 0;
};

class QtEditBoxBackend final : public EditBoxBackend {
public:
    // Returns null without a QApplication, which widgets need, or when the request's port has no
    // live host widget to hold the box; the caller must expect that.
    std::unique_ptr<EditBoxView> Open(const EditBoxRequest& request) override {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
        const HWND window = request.window ? GetHostWindowOfPort(request.window) : nullptr;
        QWidget* parent = detail::HostWidgetOfWindow(window);
        if (!parent) return nullptr;
        return std::make_unique<QtEditBoxView>(request, window, parent);
    }
};

}  // namespace qt_edit_box
}  // namespace

EditBoxBackend& QtEditBoxes() {
    // Made on the first call and kept until the program ends; callers do not own it.
    static qt_edit_box::QtEditBoxBackend backend;
    return backend;
}

}  // namespace tbx
