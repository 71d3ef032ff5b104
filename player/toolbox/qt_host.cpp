// The host windows in Qt: a top-level widget per window that shows its
// port's pixels and turns the person's input into queued messages.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QAction>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "player/toolbox/host_windows.h"
#include "player/toolbox/host_windows_internal.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/qt_host_widget.h"
#include "player/toolbox/qt_storage.h"
#include "player/toolbox/text_encoding.h"

namespace tbx {

namespace {

// The Windows-1252 byte of a typed character, 0 for a control character or
// one the character set has no byte for (the scenario's texts are in it).
int TypedCharacterByte(char32_t c) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return 0;
    return std::max(Cp1252ByteOf(c), 0);
}

}  // namespace

HostKey HostKeyOfToolkitKey(int toolkitKey, std::u32string_view typed) {
    if (toolkitKey >= Qt::Key_F1 && toolkitKey <= Qt::Key_F24) return {VK_F1 + (toolkitKey - Qt::Key_F1), true};
    switch (toolkitKey) {
        case Qt::Key_Space: return {VK_SPACE, false};
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return {VK_TAB, false};
        case Qt::Key_Return:
        case Qt::Key_Enter: return {VK_RETURN, false};
        case Qt::Key_Backspace: return {VK_BACK, false};
        case Qt::Key_Shift: return {VK_SHIFT, false};
        case Qt::Key_Control: return {VK_CONTROL, false};
        case Qt::Key_Alt: return {VK_MENU, false};
        case Qt::Key_Escape: return {VK_ESCAPE, false};
        // The keypad's too, without Num Lock.
        case Qt::Key_Left: return {VK_LEFT, true};
        case Qt::Key_Up: return {VK_UP, true};
        case Qt::Key_Right: return {VK_RIGHT, true};
        case Qt::Key_Down: return {VK_DOWN, true};
        case Qt::Key_PageUp: return {VK_PRIOR, true};
        case Qt::Key_PageDown: return {VK_NEXT, true};
        case Qt::Key_End: return {VK_END, true};
        case Qt::Key_Home: return {VK_HOME, true};
        case Qt::Key_Insert: return {VK_INSERT, true};
        case Qt::Key_Delete: return {VK_DELETE, true};
        default: break;
    }
    // The text a key typed names it, letters included (in capitals, as the
    // window system's key codes give them); a key that typed nothing, or a
    // control character (Control held), is named by its code: a letter or
    // digit always, another key only without text.
    const bool letterOrDigit =
        (toolkitKey >= Qt::Key_A && toolkitKey <= Qt::Key_Z) || (toolkitKey >= Qt::Key_0 && toolkitKey <= Qt::Key_9);
    int byte = typed.empty() ? 0 : TypedCharacterByte(typed.front());
    if (!byte && (typed.empty() || letterOrDigit)) byte = TypedCharacterByte(static_cast<char32_t>(toolkitKey));
    if (byte >= 'a' && byte <= 'z') byte -= 'a' - 'A';
    return {byte, false};
}

LPARAM KeyDownLParam(const HostKey& key, bool repeat, LPARAM modifierFlags) {
    LPARAM lParam = 1 | (modifierFlags & (kKeyShiftFlag | kKeyControlFlag | kKeyAltFlag | kKeyModifiersToldFlag));
    if (repeat) lParam |= LPARAM{1} << 30;
    if (key.named) lParam |= kNamedKeyFlag;
    return lParam;
}

namespace {
namespace qthost {

QRect QtRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton) keys |= 0x0001;
    if (buttons & Qt::RightButton) keys |= 0x0002;
    if (modifiers & Qt::ShiftModifier) keys |= 0x0004;
    if (modifiers & Qt::ControlModifier) keys |= 0x0008;
    if (buttons & Qt::MiddleButton) keys |= 0x0010;
    return keys;
}

// The modifier keys the toolkit's input event says were held.
std::uint8_t HeldOf(Qt::KeyboardModifiers modifiers) {
    std::uint8_t held = kHeldKnown;
    if (modifiers & Qt::ShiftModifier) held |= kHeldShift;
    if (modifiers & Qt::ControlModifier) held |= kHeldControl;
    if (modifiers & Qt::AltModifier) held |= kHeldAlt;
    return held;
}

// The key-down message's flags of the same keys: the message and the keys
// read while it is handled tell one thing.
LPARAM KeyFlagsOf(std::uint8_t held) {
    LPARAM flags = 0;
    if (held & kHeldShift) flags |= kKeyShiftFlag;
    if (held & kHeldControl) flags |= kKeyControlFlag;
    if (held & kHeldAlt) flags |= kKeyAltFlag;
    if (held & kHeldKnown) flags |= kKeyModifiersToldFlag;
    return flags;
}

Qt::WindowFlags FlagsOf(HWND window) {
    // A sub-window's frame is its QMdiSubWindow's.
    if (IsHostSubWindow(window)) return Qt::Widget;
    const std::uint32_t style = HostWindowStyle(window);
    const std::uint32_t exStyle = HostWindowExStyle(window);
    Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
    if (style & WS_POPUP) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    }
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    // A disabled window (the player's backdrop) takes no focus and stays
    // below the others, whatever the window manager does with a click on
    // it: it never comes over the windows it holds.
    if (style & WS_DISABLED) flags |= Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnBottomHint;
    return flags;
}

// The frame client's area of sub-windows; its margin keeps a maximised one
// clear of the floating windows along the frame's right edge.
class SubWindowArea final : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    void SetRightMargin(int margin) {
        if (margin != viewportMargins().right()) setViewportMargins(0, 0, margin, 0);
    }
};

// One window: shows a copy of its port's pixels, taken whenever they
// changed, so that the widget never holds on to the port's own image.
class HostWidget final : public QWidget {
public:
    HostWidget(HWND window, QWidget* parent) : QWidget(parent, FlagsOf(window)), window_(window), flags_(FlagsOf(window)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // The input method composes what dead keys and compose sequences
        // type (inputMethodEvent); without it the keys come apart.
        setAttribute(Qt::WA_InputMethodEnabled);
        // Child views over the window (text controls) find it by this.
        setProperty("lv6HostWindow", QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(window))));
    }

    // The window is gone; the widget may live on until the loop next turns,
    // and a new window may have the gone one's handle by then: the mark
    // goes with the window.
    void Detach() {
        window_ = nullptr;
        setProperty("lv6HostWindow", QVariant());
    }

    QMdiSubWindow* SubWindowFrame() const { return sub_; }

    // A maximised sub-window leaves out the band of the right edge that
    // floating windows (the palette) cover, so that its own controls stay
    // in sight; nothing is left out while none is maximised.
    void KeepMaximisedClear() {
        if (!area_ || !window_) return;
        bool maximised = false;
        for (QMdiSubWindow* sub : area_->subWindowList()) maximised = maximised || (sub->isVisible() && sub->isMaximized());
        int margin = 0;
        if (maximised) {
            const Rect client = GetHostClientScreenRect(window_);
            for (const HWND child : VisibleHostChildWindows(window_)) {
                if (IsHostSubWindow(child)) continue;
                const Rect r = GetHostWindowRect(child);
                const bool alongRightEdge = r.right >= client.right - kEdgeSlack && r.left > (client.left + client.right) / 2;
                if (alongRightEdge && r.bottom > client.top && r.top < client.bottom)
                    margin = std::max(margin, client.right - r.left);
            }
        }
        area_->SetRightMargin(margin);
    }

    // Puts a sub-window's widget in this window's client area, made for the
    // first one.
    QMdiSubWindow* AddSubWindow(QWidget* widget) {
        if (!area_) {
            area_ = new SubWindowArea(this);
            // Without a frame the area's corner is the client's: the pointer
            // and the sub-windows' places agree with the layer's.
            area_->setFrameShape(QFrame::NoFrame);
            area_->setGeometry(0, top_, width(), std::max(0, height() - top_));
            area_->show();
            // The frame never keeps the keys while it holds a sub-window:
            // a press on its menu bar or its empty client, or a menu
            // closed by Escape, gives them back to the active one.
            QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
                if (now && OwnPart(now)) QTimer::singleShot(0, this, [this] { PassKeysToSubWindow(); });
            });
            QObject::connect(area_, &QMdiArea::subWindowActivated, area_, [](QMdiSubWindow* sub) {
                if (!sub) return;
                const QVariant mark = sub->widget() ? sub->widget()->property("lv6HostWindow") : QVariant();
                if (!mark.isValid()) return;
                const auto window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(mark.toULongLong()));
                if (IsHostWindow(window) && TopHostSubWindow(HostWindowParent(window)) != window)
                    BringHostWindowToTop(window);
            });
        }
        QMdiSubWindow* sub = area_->addSubWindow(widget);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, this, [this] { KeepMaximisedClear(); });
        // No toolkit logo in the title bar: a window of ours has no icon.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        sub->setWindowIcon(QIcon(blank));
        return sub;
    }

    // The frame's own widgets: itself, its menu bar, its sub-window area,
    // not what lies inside a sub-window.
    bool OwnPart(const QWidget* widget) const {
        if (widget != this && !isAncestorOf(widget)) return false;
        for (const QWidget* w = widget; w && w != this; w = w->parentWidget())
            if (qobject_cast<const QMdiSubWindow*>(w)) return false;
        return true;
    }

    // The keys to the active (else the top) shown sub-window, to the part
    // of it that had them last; nothing while the frame holds none shown.
    void PassKeysToSubWindow() {
        if (!area_ || !window_ || !OwnPart(QApplication::focusWidget())) return;
        QMdiSubWindow* sub = area_->activeSubWindow();
        if (!sub || !sub->isVisible()) {
            sub = nullptr;
            for (QMdiSubWindow* s : area_->subWindowList(QMdiArea::StackingOrder))
                if (s->isVisible()) sub = s;
        }
        QWidget* inner = sub ? sub->widget() : nullptr;
        if (!inner) return;
        QWidget* last = inner->focusWidget();
        const bool lastHolds =
            last && last->isVisible() && last->isEnabled() && (last == inner || inner->isAncestorOf(last));
        if (area_->activeSubWindow() != sub) area_->setActiveSubWindow(sub);
        (lastHolds ? last : inner)->setFocus(Qt::OtherFocusReason);
    }

    void SetSubWindowFrame(QMdiSubWindow* sub) {
        sub_ = sub;
        // The person moves and sizes the sub-window's frame.
        sub_->installEventFilter(this);
    }

    // Takes the window's menu bar over: made again when its entries
    // changed, the items' states set each time.
    void ApplyMenuBar() {
        if (!window_) return;
        const std::vector<MenuEntry> menus = HostMenuBar(window_);
        if (menus.empty()) {
            if (menuBar_) {
                menuBar_->deleteLater();
                menuBar_ = nullptr;
                actions_.clear();
                menus_.clear();
                SetTop(0);
            }
            return;
        }
        if (!menuBar_ || menus != menus_) {
            if (!menuBar_) menuBar_ = new QMenuBar(this);
            menuBar_->clear();
            actions_.clear();
            menus_ = menus;
            for (const MenuEntry& entry : menus) AddEntry(menuBar_, nullptr, entry);
            menuBar_->show();
            SetTop(menuBar_->sizeHint().height());
        }
        for (auto& [id, action] : actions_) {
            action->setEnabled(IsHostMenuItemEnabled(window_, id));
            const bool checked = IsHostMenuItemChecked(window_, id);
            action->setCheckable(checked);
            action->setChecked(checked);
        }
    }

    // Takes the window's state over: flags, title, place, shape, enabling,
    // full screen and visibility, each only when it changed.
    void Apply() {
        if (!window_) return;
        const HWND w = window_;
        if (sub_) {
            ApplySubWindow();
            return;
        }
        applying_ = true;
        const Qt::WindowFlags flags = FlagsOf(w);
        if (flags != flags_) {
            flags_ = flags;
            setWindowFlags(flags);  // hides the window; shown again below
        }
        const QString title = QString::fromStdString(Cp1252ToUtf8(HostWindowTitle(w)));
        if (title != windowTitle()) setWindowTitle(title);
        const bool enabled = !(HostWindowStyle(w) & WS_DISABLED);
        if (enabled != isEnabled()) setEnabled(enabled);
        setAttribute(Qt::WA_ShowWithoutActivating, !enabled);

        const bool fullScreen = detail::IsHostWindowFullScreen(w);
        if (fullScreen) {
            if (!(windowState() & Qt::WindowFullScreen)) {
                setMinimumSize(0, 0);
                setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                fixed_ = QSize();
                // Without a window manager the state alone leaves the size;
                // a geometry set after it would drop the state.
                if (QScreen* display = screen()) setGeometry(display->geometry());
                setWindowState(windowState() | Qt::WindowFullScreen);
            }
        } else {
            if (windowState() & Qt::WindowFullScreen) setWindowState(windowState() & ~Qt::WindowFullScreen);
            // The menu bar sits above the client, inside the widget.
            const QRect client = QtRect(GetHostClientScreenRect(w)).adjusted(0, -top_, 0, 0);
            if (HostWindowStyle(w) & WS_THICKFRAME) {
                const Rect frame = GetHostWindowRect(w);
                const Point least = detail::HostWindowMinimumSize(w);
                const int dw = (frame.right - frame.left) - client.width();
                const int dh = (frame.bottom - frame.top) - client.height();
                setMinimumSize(std::max(0, least.h - dw), std::max(0, least.v - dh));
                setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            } else if (client.size() != fixed_) {
                fixed_ = client.size();
                setFixedSize(client.size());
            }
            if (client != geometry()) setGeometry(client);
        }

        RgnHandle shape = NewRgn();
        GetHostWindowRegion(w, shape);
        if (shape->area.isEmpty()) {
            if (!mask().isEmpty()) clearMask();
        } else if (shape->area != mask()) {
            setMask(shape->area);
        }
        DisposeRgn(shape);

        const bool visible = IsHostWindowVisible(w);
        if (visible && !isVisible()) {
            show();
            // The offscreen platform has no stacking (and says so).
            if (enabled && QGuiApplication::platformName() != QLatin1String("offscreen")) {
                raise();
                activateWindow();
            }
        } else if (!visible && isVisible()) {
            hide();
        }
        applying_ = false;
    }

    // Copies what changed in the port's pixels since they were last shown
    // and repaints that band, later or (now) before returning. Once a stop
    // is asked for nothing more is shown, as the program ends: copying and
    // painting a large window costs the end that long. A request taken back
    // leaves the whole port to be shown again.
    void Refresh(bool now = false) {
        if (!window_) return;
        if (StopRequested()) {
            missedByStop_ = true;
            return;
        }
        GrafPtr port = GetNativeWindowPort(window_);
        const PixMap* pm = port ? port->pixMap : nullptr;
        if (!pm || !pm->baseAddr || pm->width <= 0 || pm->height <= 0) {
            if (!shown_.isNull()) {
                shown_ = QImage();
                last_.reset();
                update();
            }
            return;
        }
        const int width = pm->width;
        const int height = pm->height;
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        bool whole = std::exchange(missedByStop_, false);
        if (shown_.width() != width || shown_.height() != height) {
            shown_ = QImage(width, height, QImage::Format_RGB32);
            // Left as it comes: a new picture is copied whole, row by row.
            last_ = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes * height);
            whole = true;
        }
        int first = -1;
        int lastRow = -1;
        std::vector<std::uint32_t> converted;
        for (int y = 0; y < height; ++y) {
            if (StopRequested()) {
                missedByStop_ = true;
                return;
            }
            const std::uint8_t* source = pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes;
            if (pm->pixelSize != 32) {
                converted.resize(width);
                for (int x = 0; x < width; ++x) converted[x] = ReadPixel(pm, pm->bounds.left + x, pm->bounds.top + y);
                source = reinterpret_cast<const std::uint8_t*>(converted.data());
            }
            std::uint8_t* previous = last_.get() + rowBytes * y;
            if (!whole && std::memcmp(previous, source, rowBytes) == 0) continue;
            std::memcpy(previous, source, rowBytes);
            // The window is opaque whatever alpha the drawing left.
            const auto* in = reinterpret_cast<const std::uint32_t*>(source);
            auto* out = reinterpret_cast<std::uint32_t*>(shown_.scanLine(y));
            for (int x = 0; x < width; ++x) out[x] = in[x] | 0xFF000000u;
            if (first < 0) first = y;
            lastRow = y;
        }
        if (first < 0) return;
        if (now && isVisible())
            repaint(0, first + top_, width, lastRow - first + 1);
        else
            update(0, first + top_, width, lastRow - first + 1);
    }

protected:
    bool event(QEvent* event) override {
        // Keys go to the queue before the widget's focus handling sees Tab.
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Alt+F4 asks the window with the keys to close, as its close
            // box does: a sub-window or a floating one alone, not the frame.
            if (key->key() == Qt::Key_F4 && (key->modifiers() & Qt::AltModifier)) {
                if (window_ && isEnabled() && !key->isAutoRepeat()) RequestHostWindowClose(window_, true);
                return true;
            }
            const HostKey typed = HostKeyOfToolkitKey(key->key(), key->text().toStdU32String());
            const std::uint8_t held = HeldOf(key->modifiers());
            if (window_ && isEnabled()) PostKeyDown(typed, key->isAutoRepeat(), held);
            return true;
        }
        if (event->type() == QEvent::KeyRelease) return true;
        if (event->type() == QEvent::Show) WatchExposure();
        if (event->type() == QEvent::WindowActivate && !isEnabled()) GiveFocusToOwnedWindow();
        // A click on a disabled window (the backdrop) is no input of its
        // own: it brings back the window it holds, as its activation does.
        if (event->type() == QEvent::MouseButtonPress && !isEnabled()) GiveFocusToOwnedWindow();
        // The window system (the person through it) minimised the window
        // or gave it back.
        if (event->type() == QEvent::WindowStateChange && window_ && !sub_)
            detail::HostWindowMinimised(window_, isMinimized());
        return QWidget::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (sub_ && watched == sub_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) Placed();
        if (event->type() == QEvent::Expose && window_ && watched == windowHandle() && windowHandle()->isExposed())
            detail::HostWindowExposed(window_);
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent* event) override {
        if (StopRequested()) {
            missedByStop_ = true;
            return;
        }
        QPainter painter(this);
        const QRect area = event->rect();
        const QRect image = shown_.isNull() ? QRect() : shown_.rect().translated(0, top_);
        // Where the port has no pixels the class brush shows.
        const QRegion outside = QRegion(area).subtracted(QRegion(image));
        if (!outside.isEmpty()) {
            const RGBColor brush = window_ ? ClassBackground(window_) : RGBColor{};
            const QColor color(brush.red >> 8, brush.green >> 8, brush.blue >> 8);
            for (const QRect& r : outside) painter.fillRect(r, color);
        }
        const QRect inside = area.intersected(image);
        if (!inside.isEmpty()) painter.drawImage(inside.topLeft(), shown_, inside.translated(0, -top_));
    }

    void mousePressEvent(QMouseEvent* event) override { Button(event, true); }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && window_ && ClassTakesDoubleClicks(window_))
            Post(WM_LBUTTONDBLCLK, event);
        else
            Button(event, true);
    }
    void mouseReleaseEvent(QMouseEvent* event) override { Button(event, false); }
    void mouseMoveEvent(QMouseEvent* event) override { Post(WM_MOUSEMOVE, event); }

    // Taken here: left to the parent, a frame's sub-window area would
    // scroll itself.
    void wheelEvent(QWheelEvent* event) override {
        event->accept();
        if (!window_ || !isEnabled()) return;
        const QPoint at = event->position().toPoint();
        const Rect client = GetHostClientScreenRect(window_);
        const LPARAM where = MakeLParam(client.left + at.x(), client.top + at.y() - top_);
        const int keys = static_cast<int>(MouseKeys(event->buttons(), event->modifiers()));
        const QPoint turn = event->angleDelta();
        const std::uint8_t held = HeldOf(event->modifiers());
        if (turn.y() != 0) detail::PostHostInput(window_, WM_MOUSEWHEEL, MakeWheelWParam(keys, turn.y()), where, held);
        // The toolkit's sideways turn is positive to the left.
        if (turn.x() != 0)
            detail::PostHostInput(window_, WM_MOUSEHWHEEL, MakeWheelWParam(keys, -turn.x()), where, held);
    }

    // Each character composed comes as a key that typed it.
    void inputMethodEvent(QInputMethodEvent* event) override {
        event->accept();
        if (!window_ || !isEnabled()) return;
        const std::uint8_t held = HeldOf(QGuiApplication::keyboardModifiers());
        for (const char32_t c : event->commitString().toStdU32String()) {
            PostKeyDown(HostKeyOfToolkitKey(0, std::u32string_view(&c, 1)), false, held);
        }
    }

    void closeEvent(QCloseEvent* event) override {
        // The window's procedure decides. A window manager that takes
        // Alt+F4 for itself asks the frame while Alt is still held (read
        // from the keyboard now: the last input's state may be stale): the
        // window with the keys is meant, as where the key reaches us.
        event->ignore();
        const bool altHeld = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
        if (window_) RequestHostWindowClose(window_, altHeld);
    }

    void moveEvent(QMoveEvent*) override { Placed(); }
    void resizeEvent(QResizeEvent*) override {
        LayOutBars();
        Placed();
    }

private:
    // A key that names nothing is no key of the scenario's.
    void PostKeyDown(const HostKey& key, bool repeat, std::uint8_t held) {
        if (!key.virtualKey) return;
        detail::PostHostInput(window_, WM_KEYDOWN, static_cast<WPARAM>(key.virtualKey),
                              KeyDownLParam(key, repeat, KeyFlagsOf(held)), held);
    }

    void Post(std::uint32_t message, QMouseEvent* event) {
        if (!window_ || !isEnabled()) return;
        const QPoint at = event->position().toPoint();
        detail::PostHostInput(window_, message, MouseKeys(event->buttons(), event->modifiers()),
                              MakeLParam(at.x(), at.y() - top_), HeldOf(event->modifiers()));
    }

    void Button(QMouseEvent* event, bool down) {
        if (event->button() == Qt::LeftButton) Post(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, event);
        if (event->button() == Qt::RightButton) Post(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, event);
    }

    // The person (or the window manager) placed the window: the port's
    // position follows, so that the pointer converts right.
    void Placed() {
        if (applying_ || !window_ || (windowState() & Qt::WindowFullScreen)) return;
        if (sub_) {
            if (!sub_->isVisible()) return;
            // Where the area shows it, from the frame client's corner.
            const Rect parent = GetHostClientScreenRect(HostWindowParent(window_));
            const QRect now = sub_->geometry().marginsRemoved(sub_->contentsMargins()).translated(parent.left, parent.top);
            if (now == QtRect(GetHostClientScreenRect(window_))) return;
            detail::HostWindowPlaced(window_, now.x(), now.y(), now.width(), now.height());
            return;
        }
        if (!isVisible()) return;
        const QRect now = geometry().adjusted(0, top_, 0, 0);
        if (now == QtRect(GetHostClientScreenRect(window_))) return;
        detail::HostWindowPlaced(window_, now.x(), now.y(), now.width(), now.height());
    }

    // A disabled window made active all the same (a window manager that
    // ignores its hints) hands the focus on to the window it holds, the
    // player's over its backdrop, and that window comes back above it,
    // given back first when it was minimised.
    void GiveFocusToOwnedWindow() {
        QWidget* owned = nullptr;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() || !child->isVisible() || !child->isEnabled()) continue;
            if (!owned || (owned->windowType() == Qt::Tool && child->windowType() != Qt::Tool)) owned = child;
        }
        if (!owned) return;
        if (owned->isMinimized()) owned->setWindowState(owned->windowState() & ~Qt::WindowMinimized);
        owned->raise();
        owned->activateWindow();
    }

    void WatchExposure() {
        QWindow* handle = windowHandle();
        if (!handle || handle == watched_) return;
        watched_ = handle;
        handle->installEventFilter(this);
    }

    // A sub-window: its place in the frame client, its size, title,
    // visibility and stacking.
    void ApplySubWindow() {
        const HWND w = window_;
        applying_ = true;
        const QString title = QString::fromStdString(Cp1252ToUtf8(HostWindowTitle(w)));
        if (title != windowTitle()) setWindowTitle(title);
        const bool enabled = !(HostWindowStyle(w) & WS_DISABLED);
        if (enabled != isEnabled()) setEnabled(enabled);
        const Rect client = GetHostClientScreenRect(w);
        const Rect parent = GetHostClientScreenRect(HostWindowParent(w));
        // The sub-window's frame goes around the client: its title bar and
        // borders are its contents margins.
        const QMargins m = sub_->contentsMargins();
        const QRect frame(client.left - parent.left - m.left(), client.top - parent.top - m.top(),
                          client.right - client.left + m.left() + m.right(),
                          client.bottom - client.top + m.top() + m.bottom());
        if (frame != sub_->geometry()) sub_->setGeometry(frame);
        const bool visible = IsHostWindowVisible(w);
        if (visible) {
            if (!isVisible()) show();
            if (!sub_->isVisible()) sub_->show();
            QMdiArea* area = sub_->mdiArea();
            if (area && TopHostSubWindow(HostWindowParent(w)) == w && area->activeSubWindow() != sub_)
                area->setActiveSubWindow(sub_);
        } else if (sub_->isVisible()) {
            sub_->hide();
        }
        applying_ = false;
    }

    void AddEntry(QMenuBar* bar, QMenu* menu, const MenuEntry& entry) {
        const QString text = QString::fromStdString(Cp1252ToUtf8(entry.text)).replace('&', QStringLiteral("&&"));
        switch (entry.kind) {
            case MenuEntryKind::Separator:
                if (menu) menu->addSeparator();
                break;
            case MenuEntryKind::Submenu: {
                QMenu* sub = menu ? menu->addMenu(text) : bar->addMenu(text);
                for (const MenuEntry& e : entry.entries) AddEntry(bar, sub, e);
                break;
            }
            case MenuEntryKind::Item: {
                QAction* action = menu ? menu->addAction(text) : bar->addAction(text);
                const int id = entry.number;
                actions_[id] = action;
                QObject::connect(action, &QAction::triggered, this, [this, id] {
                    if (window_) PostHostMessage(window_, WM_COMMAND, static_cast<WPARAM>(id), 0);
                });
                break;
            }
        }
    }

    void SetTop(int top) {
        if (top == top_) return;
        top_ = top;
        LayOutBars();
        Apply();
        update();
    }

    void LayOutBars() {
        if (menuBar_) menuBar_->setGeometry(0, 0, width(), top_);
        if (area_) area_->setGeometry(0, top_, width(), std::max(0, height() - top_));
    }

    static constexpr int kEdgeSlack = 24;

    HWND window_;
    QMenuBar* menuBar_ = nullptr;
    std::vector<MenuEntry> menus_;
    std::map<int, QAction*> actions_;
    SubWindowArea* area_ = nullptr;
    QMdiSubWindow* sub_ = nullptr;
    // The menu bar's height: the client starts below it.
    int top_ = 0;
    Qt::WindowFlags flags_;
    QSize fixed_;
    bool applying_ = false;
    QImage shown_;
    std::unique_ptr<std::uint8_t[]> last_;
    // A refresh or a paint left out for a stop request.
    bool missedByStop_ = false;
    QPointer<QWindow> watched_;
};

class QtHost final : public HostBackend, public detail::DescriptorWatcher {
public:
    void WindowCreated(HWND window) override {
        EnsureGuiApplication();
        HostWidget* parent = Find(HostWindowParent(window));
        if (parent && IsHostSubWindow(window)) {
            auto* widget = new HostWidget(window, nullptr);
            widget->SetSubWindowFrame(parent->AddSubWindow(widget));
            widgets_[window] = widget;
            return;
        }
        widgets_[window] = new HostWidget(window, parent);
    }

    void WindowDestroyed(HWND window) override {
        auto found = widgets_.find(window);
        if (found == widgets_.end()) return;
        HostWidget* widget = found->second;
        widgets_.erase(found);
        for (auto& [other, child] : widgets_)
            if (child->parentWidget() == widget) child->setParent(nullptr, child->windowFlags());
        // The widget may be inside one of its own handlers (a procedure ran
        // from there): it goes when the loop next turns.
        widget->Detach();
        widget->hide();
        if (QMdiSubWindow* sub = widget->SubWindowFrame()) {
            // The frame goes with its widget inside.
            sub->hide();
            sub->deleteLater();
            return;
        }
        widget->deleteLater();
        if (HostWidget* frame = Find(HostWindowParent(window))) frame->KeepMaximisedClear();
    }

    // The live window's widget; null for a window gone or never shown here.
    QWidget* WidgetOf(HWND window) { return Find(window); }

    void WindowChanged(HWND window) override {
        if (HostWidget* widget = Find(window)) widget->Apply();
        // A floating window moved, shown or hidden: a maximised sibling
        // sub-window makes room again.
        if (!IsHostSubWindow(window))
            if (HostWidget* frame = Find(HostWindowParent(window))) frame->KeepMaximisedClear();
    }

    void MenuBarChanged(HWND window) override {
        if (HostWidget* widget = Find(window)) widget->ApplyMenuBar();
    }

    void ShowPixels(HWND window, const Rect&) override {
        if (HostWidget* widget = Find(window)) widget->Refresh();
    }

    void ShowPixelsNow(HWND window, const Rect&) override {
        if (HostWidget* widget = Find(window)) widget->Refresh(true);
    }

    void PumpEvents(int maxMilliseconds) override {
        EnsureGuiApplication();
        // The engine also draws outside WM_PAINT: what changed is shown at
        // the latest before a wait, and at most every few milliseconds
        // while the loop is busy.
        if (maxMilliseconds > 0 || !sinceRefresh_.isValid() || sinceRefresh_.elapsed() >= kRefreshMilliseconds) {
            for (auto& [window, widget] : widgets_) widget->Refresh();
            sinceRefresh_.start();
        }
        // What the events taken in now bring ends the wait too.
        const std::uint64_t start = detail::HostActivity();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (maxMilliseconds <= 0) return;
        if (!deadline_) {
            deadline_ = std::make_unique<QTimer>();
            deadline_->setSingleShot(true);
            deadline_->setTimerType(Qt::PreciseTimer);
        }
        QElapsedTimer elapsed;
        elapsed.start();
        while (detail::HostActivity() == start) {
            const qint64 left = maxMilliseconds - elapsed.elapsed();
            if (left <= 0) break;
            // The timer's event ends the wait at the latest.
            deadline_->start(static_cast<int>(left));
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        deadline_->stop();
        // Shown before the wait: the busy loop that follows starts afresh.
        sinceRefresh_.start();
    }

    void EndModalLoops() override {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        // Each ends as its Cancel would; the code that opened it carries on
        // once its loop returns.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            if (QApplication::activePopupWidget() == popup) break;
        }
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) dialog->reject();
    }

    void WatchDescriptors(int serviceFd, int terminationFd) override {
        EnsureGuiApplication();
        Watch(service_, serviceFd, [] { detail::ServeSentMessages(); });
        Watch(termination_, terminationFd, [] { detail::ServeTerminationRequests(); });
        if (service_) service_->setEnabled(!serviceBusy_);
    }

    void ServiceBusy(bool busy) override {
        serviceBusy_ = busy;
        if (service_) service_->setEnabled(!busy);
    }

private:
    static constexpr int kRefreshMilliseconds = 15;

    HostWidget* Find(HWND window) {
        auto found = widgets_.find(window);
        return found == widgets_.end() ? nullptr : found->second;
    }

    template <typename Serve>
    static void Watch(std::unique_ptr<QSocketNotifier>& notifier, int fd, Serve serve) {
        if (notifier && notifier->socket() == fd) return;
        if (notifier) {
            // The service may change its descriptor from inside the
            // notifier's own signal.
            notifier->setEnabled(false);
            notifier.release()->deleteLater();
        }
        if (fd < 0) return;
        // Also inside the toolkit's own loops (a message box): the other
        // player's statement is not kept waiting there.
        notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), serve);
    }

    std::unordered_map<HWND, HostWidget*> widgets_;
    std::unique_ptr<QTimer> deadline_;
    std::unique_ptr<QSocketNotifier> service_;
    std::unique_ptr<QSocketNotifier> termination_;
    bool serviceBusy_ = false;
    QElapsedTimer sinceRefresh_;
};

}  // namespace qthost
}  // namespace

HostBackend& QtHostBackend() {
    static qthost::QtHost backend;
    return backend;
}

// From the backend's own table of live windows: a search of every widget
// by its mark could find the widget of a window gone whose handle the new
// window took, hidden and about to be deleted, whichever the search met
// first.
QWidget* detail::HostWidgetOfWindow(HWND window) {
    if (!window || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return static_cast<qthost::QtHost&>(QtHostBackend()).WidgetOf(window);
}

}  // namespace tbx
