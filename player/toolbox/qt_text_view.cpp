// Qt backend of the text controls: the model's document shown by a
// read-only QTextEdit, a child of the player window's widget at the
// control's place, above the scene's pixels. The person's presses,
// releases and keys go to the model, which tells the window through its
// message queue, so both backends notify alike; an editable control's
// typing and editing keys go there too, and the widget only shows the
// model's text, selection and caret.
#include <QApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include <memory>

#include "player/toolbox/host_windows.h"
#include "player/toolbox/text_control.h"
#include "player/toolbox/qt_host_widget.h"
#include "player/toolbox/text_control_view.h"
#include "player/toolbox/text_encoding.h"

namespace tbx {
namespace {
namespace qt_text_view {

class QtTextView final : public QObject, public detail::TextControlView {
public:
    QtTextView(TextControl& control, QWidget* parent) : control_(control) {
        edit_ = new QTextEdit(parent);
        QTextEdit* edit = edit_.data();
        edit->hide();
        edit->setFrameShape(QFrame::NoFrame);
        edit->setReadOnly(true);
        edit->setTextInteractionFlags(Qt::NoTextInteraction);
        edit->setLineWrapMode(QTextEdit::WidgetWidth);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setAcceptDrops(false);
        edit->setFocusPolicy(Qt::ClickFocus);
        // The scroll bar takes the width the model's layout leaves it.
        edit->verticalScrollBar()->setStyleSheet(
            QStringLiteral("QScrollBar:vertical { width: %1px; }").arg(kTextScrollBarWidth));
        edit->setFont(control.Document().defaultFont());
        edit->setDocument(&control.Document());
        edit->viewport()->setCursor(Qt::IBeamCursor);
        edit->viewport()->setMouseTracking(true);
        edit->viewport()->installEventFilter(this);
        edit->installEventFilter(this);
        // Only the model's first line and a person's action on the bar (a
        // drag, a click, the wheel) move the text. The widget also scrolls
        // by itself, to its own caret, which new text leaves at the end,
        // and when it lays the text out: those moves are put back.
        QScrollBar* bar = edit->verticalScrollBar();
        QObject::connect(bar, &QAbstractSlider::actionTriggered, this, [this](int) {
            if (QTextEdit* e = edit_.data()) detail::TextScrolledTo(control_, e->verticalScrollBar()->sliderPosition());
        });
        // Also while it is being shown or placed.
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
            if (value != detail::TextScrollOffset(control_)) HoldScroll();
        });
        QObject::connect(bar, &QScrollBar::rangeChanged, this, [this](int, int) { HoldScroll(); });
        // Across, the model alone scrolls an unwrapped text, to its caret.
        QScrollBar* across = edit->horizontalScrollBar();
        QObject::connect(across, &QScrollBar::valueChanged, this, [this](int value) {
            if (value != detail::TextHorizontalOffset(control_)) HoldScroll();
        });
        QObject::connect(across, &QScrollBar::rangeChanged, this, [this](int, int) { HoldScroll(); });
        StateChanged();
    }

    ~QtTextView() override {
        if (QTextEdit* edit = edit_.data()) {
            edit->removeEventFilter(this);
            edit->viewport()->removeEventFilter(this);
            delete edit;
        }
    }

    void StateChanged() override {
        QTextEdit* edit = edit_.data();
        if (!edit) return;
        const Rect r = control_.Bounds();
        const QRect place(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (edit->geometry() != place) edit->setGeometry(place);
        edit->setVerticalScrollBarPolicy(control_.ScrollBarShown() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        const RGBColor back = control_.Background();
        const QColor color(back.red >> 8, back.green >> 8, back.blue >> 8);
        QPalette palette = edit->palette();
        if (palette.color(QPalette::Base) != color || palette.color(QPalette::Text) != Qt::black) {
            palette.setColor(QPalette::Base, color);
            palette.setColor(QPalette::Text, Qt::black);
            edit->setPalette(palette);
        }
        const bool editable = control_.Editable();
        // A read-only widget that takes keys draws its caret, as the model
        // does; the model's Draw never wraps an editable text either.
        const Qt::TextInteractionFlags flags = editable ? Qt::TextSelectableByKeyboard : Qt::NoTextInteraction;
        if (edit->textInteractionFlags() != flags) edit->setTextInteractionFlags(flags);
        const QTextEdit::LineWrapMode wrap = editable ? QTextEdit::NoWrap : QTextEdit::WidgetWidth;
        if (edit->lineWrapMode() != wrap) {
            edit->setLineWrapMode(wrap);
            edit->setWordWrapMode(editable ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        }
        if (editable) {
            QTextCursor caret(&control_.Document());
            const std::int32_t start = control_.SelectionStart();
            const std::int32_t end = control_.SelectionEnd();
            caret.setPosition(end);
            if (edit->textCursor().position() != end || edit->textCursor().hasSelection())
                edit->setTextCursor(caret);
            const int width = control_.SelectionHidden() || start != end ? 0 : 1;
            if (edit->cursorWidth() != width) edit->setCursorWidth(width);
        }
        QList<QTextEdit::ExtraSelection> selections;
        if (!control_.SelectionHidden() && control_.SelectionStart() != control_.SelectionEnd()) {
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(&control_.Document());
            selection.cursor.setPosition(control_.SelectionStart());
            selection.cursor.setPosition(control_.SelectionEnd(), QTextCursor::KeepAnchor);
            selection.format.setBackground(QColor(0, 120, 215));
            selection.format.setForeground(Qt::white);
            selections.append(selection);
        }
        edit->setExtraSelections(selections);
        edit->verticalScrollBar()->setValue(detail::TextScrollOffset(control_));
        edit->horizontalScrollBar()->setValue(detail::TextHorizontalOffset(control_));
        const bool shown = control_.IsShown();
        if (shown && !edit->isVisible()) {
            edit->show();
            edit->raise();
            // Shown to be edited, it takes the keys.
            if (editable) edit->setFocus(Qt::OtherFocusReason);
        } else if (!shown && edit->isVisible()) {
            edit->hide();
        }
    }

    void Repaint(bool now) override {
        QTextEdit* edit = edit_.data();
        if (!edit) return;
        if (now && edit->isVisible())
            edit->viewport()->repaint();
        else
            edit->viewport()->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QTextEdit* edit = edit_.data();
        if (!edit) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: {
                if (watched != edit->viewport()) return false;
                auto* mouse = static_cast<QMouseEvent*>(event);
                const QPoint at = edit->viewport()->mapTo(edit, mouse->position().toPoint());
                const Rect r = control_.Bounds();
                const Point where{static_cast<std::int16_t>(r.top + at.y()), static_cast<std::int16_t>(r.left + at.x())};
                if (event->type() == QEvent::MouseMove) {
                    control_.MouseMove(where);
                    std::int32_t start = 0;
                    std::int32_t end = 0;
                    const bool link = control_.LinkRangeAt(control_.PositionAt(where), &start, &end);
                    edit->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
                } else if (mouse->button() == Qt::LeftButton) {
                    if (event->type() == QEvent::MouseButtonRelease)
                        control_.MouseUp(where);
                    else
                        control_.MouseDown(where);
                }
                return true;
            }
            case QEvent::KeyPress: {
                const auto* key = static_cast<QKeyEvent*>(event);
                const HostKey typed = HostKeyOfToolkitKey(key->key(), key->text().toStdU32String());
                if (typed.virtualKey) control_.KeyDown(typed.virtualKey, typed.named);
                if (control_.Editable()) Edit(*key, typed.virtualKey);
                return true;
            }
            case QEvent::InputMethod: {
                if (!control_.Editable()) return true;
                const auto* input = static_cast<QInputMethodEvent*>(event);
                Type(input->commitString());
                return true;
            }
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride: return true;
            default: return false;
        }
    }

private:
    // Control and the letters, the editing and moving keys go as keys; any
    // other printable text as typed characters.
    void Edit(const QKeyEvent& key, int vk) {
        const Qt::KeyboardModifiers mods = key.modifiers();
        const bool shift = mods & Qt::ShiftModifier;
        const bool ctrl = mods & Qt::ControlModifier;
        switch (key.key()) {
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                if (vk) control_.EditKey(vk, shift, ctrl);
                return;
            default: break;
        }
        // Control with a letter edits; with a character whose code is a
        // moving key's ('%' is the left arrow's) it does nothing.
        if (ctrl || (mods & Qt::AltModifier)) {
            if (ctrl && vk >= 'A' && vk <= 'Z') control_.EditKey(vk, shift, true);
            return;
        }
        Type(key.text());
    }

    void Type(const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) continue;
            for (const char byte : Utf8ToCp1252(QString(c).toStdString()))
                control_.CharTyped(static_cast<unsigned char>(byte));
        }
    }

    // The bar at the model's first line (held to the bar's range).
    void HoldScroll() {
        QTextEdit* edit = edit_.data();
        if (!edit) return;
        edit->verticalScrollBar()->setValue(detail::TextScrollOffset(control_));
        edit->horizontalScrollBar()->setValue(detail::TextHorizontalOffset(control_));
    }

    TextControl& control_;
    QPointer<QTextEdit> edit_;
};

}  // namespace qt_text_view
}  // namespace

namespace detail {

std::unique_ptr<TextControlView> MakeTextControlView(TextControl& control) {
    QWidget* parent = detail::HostWidgetOfWindow(GetHostWindowOfPort(control.Parent()));
    if (!parent) return nullptr;
    return std::make_unique<qt_text_view::QtTextView>(control, parent);
}

}  // namespace detail

}  // namespace tbx
