/*
 * Answers the toolbox's requests for message boxes, cursors, key states, screen sizes and file
 * dialogs with Qt widgets. InstallQtBackends makes sure a widget application exists, hooks the
 * Escape watcher into it and registers the two backend singletons built here beside those for the
 * shell, menus, edit boxes and clipboard. Boxes and dialogs block in event loops of their own,
 * take Windows-1252 text through FromText, and can sit over the shared g_mainWindow. Once
 * StopRequested is true they return a cancelled answer without showing anything. The cursor lives
 * as one entry on Qt's override stack, which a message box covers while it is up.
 */
#include "player/toolbox/qt_backends.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTimer>

#include "player/toolbox/clipboard.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/host_windows_internal.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/qt_application.h"
#include "player/toolbox/shell.h"
#include "player/toolbox/text_encoding.h"
#include "player/toolbox/user.h"

namespace tbx {
namespace {

// Not owned. The pointer turns null when the widget is destroyed, so a later box or dialog opens
// without an owner instead of over a dead one.
QPointer<QWidget> g_mainWindow;

// Toolbox texts are Windows-1252 bytes while fromStdString expects UTF-8, so accented letters
// would be garbled without the conversion.
QString FromText(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

// Keeps the state of the Escape key, which the modifier query cannot tell.
class EscapeWatcher final : public QObject {
public:
    // Whether Escape was down at the last event seen; read by QtUserBackend::IsKeyDown.
    bool down = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Auto-repeat events are skipped, because a held key can arrive as release and press pairs
        // that would make the state flicker.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) down = event->type() == QEvent::KeyPress;
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            // While another program is active the release of the key goes there, so a key held at
            // the switch would otherwise seem down for good.
            down = false;
        }
        // The base class answers false: events are only observed and go on to their receivers.
        return QObject::eventFilter(watched, event);
    }
};

Qt::CursorShape QtShape(CursorShape shape) {
    switch (shape) {
        case CursorShape::Arrow: return Qt::ArrowCursor;
        case CursorShape::Wait: return Qt::WaitCursor;
        case CursorShape::IBeam: return Qt::IBeamCursor;
        case CursorShape::Cross: return Qt::CrossCursor;
        case CursorShape::PointingHand: return Qt::PointingHandCursor;
        case CursorShape::OpenHand: return Qt::OpenHandCursor;
        case CursorShape::ClosedHand: return Qt::ClosedHandCursor;
        case CursorShape::Forbidden: return Qt::ForbiddenCursor;
        case CursorShape::SizeAll: return Qt::SizeAllCursor;
        case CursorShape::SizeHorizontal: return Qt::SizeHorCursor;
        case CursorShape::SizeVertical: return Qt::SizeVerCursor;
        case CursorShape::Help: return Qt::WhatsThisCursor;
        case CursorShape::UpArrow: return Qt::UpArrowCursor;
        case CursorShape::Busy: return Qt::BusyCursor;
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn of a shape left out.
    return Qt::ArrowCursor;
}

class QtUserBackend final : public UserBackend {
public:
    // Shows the box and blocks until it is answered. Qt's button codes are mapped to the toolbox's
    // answers, with anything but Ok, Yes and No counted as Cancel.
    int ShowMessageBox(const MessageBoxRequest& request) override {
        // The program is ending: nobody is asked any more.
        if (StopRequested()) return kAnswerCancel;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (request.icon) {
            case MessageIcon::None: break;
            case MessageIcon::Information: icon = QMessageBox::Information; break;
            case MessageIcon::Warning: icon = QMessageBox::Warning; break;
            case MessageIcon::Error: icon = QMessageBox::Critical; break;
            case MessageIcon::Question: icon = QMessageBox::Question; break;
        }
        QMessageBox::StandardButtons buttons;
        switch (request.buttons) {
            case MessageButtons::Ok: buttons = QMessageBox::Ok; break;
            case MessageButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
            case MessageButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
            case MessageButtons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        }
        QWidget* owner = request.overMainWindow ? g_mainWindow.data() : nullptr;
        QMessageBox box(icon, FromText(request.caption), FromText(request.text), buttons, owner);
        // The cursor may be hidden or busy while the player runs; a box
        // needs the arrow.
        const bool overridden = QGuiApplication::overrideCursor() != nullptr;
        // Pushed on top of the present override rather than replacing it, so that the restore
        // after the box brings back the player's cursor, hidden or not.
        if (overridden) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        // Up and waiting for the person: the program is at rest (the note
        // that tells its tests so).
        QTimer::singleShot(0, &box, [] { NoteHostRest(true); });
        // The zero timer above can fire only inside this loop, so rest is noted once the box is
        // running and withdrawn as soon as it returns.
        const int answer = box.exec();
        NoteHostRest(false);
        if (overridden) QGuiApplication::restoreOverrideCursor();
        switch (answer) {
            case QMessageBox::Ok: return kAnswerOk;
            case QMessageBox::Yes: return kAnswerYes;
            case QMessageBox::No: return kAnswerNo;
            default: return kAnswerCancel;
        }
    }

    // A shape set while the cursor is hidden is only remembered: Wait set after hiding shows
    // nothing until SetCursorVisible(true) applies it.
    void SetCursorShape(CursorShape shape) override {
        shape_ = QtShape(shape);
        if (visible_) Apply(shape_);
    }

    // Hiding is done with a blank shape, and shape_ is left alone so that showing the cursor again
    // can return to it.
    void SetCursorVisible(bool visible) override {
        visible_ = visible;
        Apply(visible ? shape_ : Qt::BlankCursor);
    }

    void Beep() override { QApplication::beep(); }

    // Shift, Alt and Control go through Held, the mouse button is Qt's current state, and Escape
    // comes from the watcher. Without a watcher Escape reads as up.
    bool IsKeyDown(Key key) override {
        switch (key) {
            case Key::MouseButton: return QGuiApplication::mouseButtons() & Qt::LeftButton;
            case Key::Shift: return Held(Qt::ShiftModifier, kHeldShift);
            case Key::Alt: return Held(Qt::AltModifier, kHeldAlt);
            case Key::Control: return Held(Qt::ControlModifier, kHeldControl);
            case Key::Escape: return escape_ && escape_->down;
        }
        return false;
    }

    Point PointerPosition() override {
        const QPoint at = QCursor::pos();
        // Point holds 16-bit coordinates, the vertical one first. On a very wide desktop x = 40000
        // becomes 32767 instead of wrapping to a negative number.
        const auto clamp16 = [](int n) { return static_cast<std::int16_t>(std::clamp(n, -32768, 32767)); };
        return Point{clamp16(at.y()), clamp16(at.x())};
    }

    ScreenMetrics Screen() override {
        ScreenMetrics m;
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen the caller gets the default ScreenMetrics.
        if (!screen) return m;
        const QRect whole = screen->geometry();
        const QRect work = screen->availableGeometry();
        const int titleBar = QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
        m.width = whole.width();
        m.height = whole.height();
        m.clientWidth = work.width();
        // The room for a window's contents: a work area 1040 high with a title bar of 30 gives
        // 1010, and a bar taller than the area gives 0.
        m.clientHeight = std::max(0, work.height() - titleBar);
        // QRect::bottom is the last row inside, hence the 1 added. A work area of 1040 rows at the
        // top of the screen has bottom 1039 and gives 1040, counted from the screen's top edge.
        m.workBottom = work.bottom() + 1 - whole.top();
        m.depth = screen->depth();
        return m;
    }

    // The watcher is not owned and must outlive its use here; InstallQtBackends never deletes it.
    void WatchEscape(EscapeWatcher* watcher) { escape_ = watcher; }

private:
    // With the input being handled, as the person held it then: read live,
    // a key handled late would lose the modifier let go since.
    static bool Held(Qt::KeyboardModifier modifier, std::uint8_t bit) {
        // When kHeldKnown is set the recorded bits decide, even if they say the key was up. The
        // live query serves only when no such record exists.
        const std::uint8_t held = detail::DispatchedInputHeld();
        if (held & kHeldKnown) return held & bit;
        return QGuiApplication::queryKeyboardModifiers() & modifier;
    }

    // Changes the existing override when there is one. Pushing at every call would pile up
    // entries, and one restore would no longer uncover the system's cursor.
    void Apply(Qt::CursorShape shape) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(QCursor(shape));
        else
            QGuiApplication::setOverrideCursor(QCursor(shape));
    }

    // The last shape asked for, kept while the cursor is hidden.
    Qt::CursorShape shape_ = Qt::ArrowCursor;
    bool visible_ = true;
    EscapeWatcher* escape_ = nullptr;
};

// "*.*" means every file to the window system, but only names with a dot
// to Qt.
QString QtPattern(const std::string& pattern) {
    if (pattern == "*.*") return QStringLiteral("*");
    return FromText(pattern);
}

// Builds the "description (patterns)" text that Qt parses. For the pattern "*.txt", "Text (*.TXT)"
// stays as it is, while "Text (plain)" becomes "Text (*.txt)".
QString QtFilter(const FileFilter& filter) {
    QStringList patterns;
    for (const std::string& p : filter.patterns) patterns << QtPattern(p);
    // A filter with no patterns lets every file through.
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    const QString wanted = patterns.join(QLatin1Char(' '));
    QString description = FromText(filter.description).trimmed();
    // Qt reads the patterns from the last parenthesised part of the text.
    // A description that names its own patterns (in any case: matching
    // ignores case) is shown as it is; otherwise that part is replaced.
    if (description.endsWith(QLatin1Char(')'))) {
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open >= 0) {
            // Cuts out what stands between the brackets: "Text (*.txt)" has 12 characters and its
            // bracket at 5, so 5 characters are taken from position 6.
            const QString named = description.mid(open + 1, description.size() - open - 2).trimmed();
            if (named.compare(wanted, Qt::CaseInsensitive) == 0) return description;
            description = description.left(open).trimmed();
        }
    }
    return description + QStringLiteral(" (") + wanted + QLatin1Char(')');
}

class QtDialogBackend final : public DialogBackend {
public:
    // Runs the dialog modally and returns the first chosen path as UTF-8, unlike the Windows-1252
    // texts of the request. Cancelling gives nullopt.
    std::optional<std::string> Run(const FileDialogRequest& request) override {
        if (StopRequested()) return std::nullopt;
        QWidget* owner = request.overMainWindow ? g_mainWindow.data() : nullptr;
        QFileDialog dialog(owner);
        // Qt's own dialog is used, so the settings below do not depend on what a desktop's dialog
        // supports.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // Patterns match whatever the case of the names.
        dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
        if (!request.title.empty()) dialog.setWindowTitle(FromText(request.title));
        switch (request.kind) {
            case FileDialogKind::Open:
                dialog.setAcceptMode(QFileDialog::AcceptOpen);
                dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
                break;
            case FileDialogKind::Save:
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                dialog.setFileMode(QFileDialog::AnyFile);
                // Qt's option is the negative of the request, hence the inversion.
                dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
                // Qt adds the suffix only to a name that has none.
                if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(FromText(request.defaultExtension));
                if (!request.initialName.empty()) dialog.selectFile(FromText(request.initialName));
                break;
            case FileDialogKind::Folder:
                dialog.setAcceptMode(QFileDialog::AcceptOpen);
                dialog.setFileMode(QFileDialog::Directory);
                dialog.setOption(QFileDialog::ShowDirsOnly, true);
                break;
        }
        if (request.kind != FileDialogKind::Folder) {
            // A folder dialog skips this part. The list is never left empty, and its order must
            // stay that of the request, because filterIndex points into it.
            QStringList filters;
            for (const FileFilter& f : request.filters) filters << QtFilter(f);
            if (filters.isEmpty()) filters << QStringLiteral("All files (*)");
            dialog.setNameFilters(filters);
            // filterIndex counts from 1: 2 selects filters[1]. Zero or a number past the end
            // leaves the dialog's own choice.
            const int index = request.filterIndex - 1;
            if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
        }
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) return std::nullopt;
        return chosen.front().toStdString();
    }
};

// Made at the first call. InstallQtBackends needs the concrete type for WatchEscape, which
// UserBackend does not offer here.
QtUserBackend& UserInstance() {
    static QtUserBackend backend;
    return backend;
}

QtDialogBackend& DialogInstance() {
    static QtDialogBackend backend;
    return backend;
}

}  // namespace

// May be called again: the watcher, the shell and the singletons are reused and the same backends
// registered once more.
bool InstallQtBackends() {
    if (!QCoreApplication::instance()) NewQtApplication();
    // Message boxes and dialogs are widgets and need a QApplication; a plain core or GUI
    // application makes the cast fail, and nothing is installed.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return false;
    static EscapeWatcher* watcher = nullptr;
    // Installed on the application object, so it sees the events of all its widgets, whichever has
    // the focus.
    if (!watcher) {
        watcher = new EscapeWatcher();
        app->installEventFilter(watcher);
    }
    UserInstance().WatchEscape(watcher);
    // Static, so that the address handed over below stays valid after the return.
    static DesktopShell shell;
    SetUserBackend(&UserInstance());
    SetDialogBackend(&DialogInstance());
    SetShellBackend(&shell);
    SetPopupMenuBackend(&QtPopupMenus());
    SetEditBoxBackend(&QtEditBoxes());
    SetClipboardBackend(&QtClipboard());
    return true;
}

// Affects boxes and dialogs opened from now on; one already up keeps its owner.
void SetQtMainWindow(QWidget* window) { g_mainWindow = window; }

// Usable before InstallQtBackends has run, except that Escape then always reads as up.
UserBackend& QtUser() { return UserInstance(); }

DialogBackend& QtDialogs() { return DialogInstance(); }

}  // namespace tbx
