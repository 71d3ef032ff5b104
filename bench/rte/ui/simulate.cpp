/*
 * Drives the panels as a person would, by handle and control number, and reports through a Result
 * why an action was refused. User actions on controls first pass through Check, which looks at the
 * panel, any modal popup and the control's state; the action then goes to the control's SimPress
 * or SimEnter, or to Qt as key events. Closing a panel and choosing a menu item have their own
 * checks, and timers are fired without asking whether the panel is shown. The state lives in the
 * Engine, so each call looks its panel up again.
 */
#include "bench/rte/ui/simulate.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>

#include "bench/rte/paths.h"
#include "bench/rte/ui/engine.h"
#include "bench/rte/ui/graph_widget.h"

namespace rte::ui::sim {

using detail::Control;
using detail::Engine;
using detail::Panel;

namespace {

// "ui\Main.uir" and "ui/Main.uir" both give "Main". A dot in first place is not taken for an
// extension: ".uir" stays whole.
std::string Stem(const std::string& resource) {
    std::string name = resource;
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

// What stands between a person and the panel.
Result CheckPanel(int panel) {
    Engine& e = Engine::Get();
    if (!e.FindPanel(panel)) return Result::kNoSuchPanel;
    if (!e.Shown(panel)) return Result::kPanelNotShown;
    if (!e.AllowedByPopups(panel)) return Result::kBlockedByPopup;
    return Result::kOk;
}

// The first obstacle met decides the Result, so a control both hidden and dimmed reports kHidden.
// `*out` is written only with kOk. A control without a widget counts as no such control.
Result Check(int panel, int control, Control** out, bool needHot = true) {
    Engine& e = Engine::Get();
    Panel* p = e.FindPanel(panel);
    if (!p) return Result::kNoSuchPanel;
    Control* c = p->FindControl(control);
    if (!c || !c->widget()) return Result::kNoSuchControl;
    if (Result r = CheckPanel(panel); r != Result::kOk) return r;
    // Visibility is judged relative to the host: a hidden container in between counts, while the
    // host's own visibility is left to CheckPanel.
    if (!c->widget()->isVisibleTo(p->host)) return Result::kHidden;
    if (!c->widget()->isEnabled()) return Result::kDimmed;
    if (needHot && !c->Hot()) return Result::kNotOperable;
    *out = c;
    return Result::kOk;
}

}  // namespace

const char* ToString(Result result) {
    switch (result) {
        case Result::kOk: return "ok";
        case Result::kNoSuchPanel: return "no such panel";
        case Result::kNoSuchControl: return "no such control";
        case Result::kPanelNotShown: return "panel not shown";
        case Result::kHidden: return "control hidden";
        case Result::kDimmed: return "control dimmed";
        case Result::kBlockedByPopup: return "blocked by a modal popup";
        case Result::kNotOperable: return "control not operable";
        case Result::kBadValue: return "value refused";
    }
    return "?";
}

int FindPanel(const std::string& resourceFile, int number) {
    // Walks from the end, so when the same panel is loaded several times the last one in the
    // engine's order is returned; 0 means none. Panels with no resource name are never matched.
    const auto& panels = Engine::Get().panels();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        const Panel& p = *it->second;
        if (p.number == number && !p.resource.empty() && rte::SameNameIgnoringCase(Stem(p.resource), Stem(resourceFile)))
            return p.handle;
    }
    return 0;
}

std::vector<int> LivePanels() {
    std::vector<int> out;
    for (const auto& [h, p] : Engine::Get().panels()) out.push_back(h);
    return out;
}

// An unknown handle gives an empty string, the same answer as a panel that has no resource.
std::string PanelResource(int panel) {
    const Panel* p = Engine::Get().FindPanel(panel);
    return p ? p->resource : std::string();
}

int PanelNumber(int panel) {
    const Panel* p = Engine::Get().FindPanel(panel);
    return p ? p->number : 0;
}

bool PanelShown(int panel) {
    Engine& e = Engine::Get();
    const Panel* p = e.FindPanel(panel);
    // What the program asked for, and what Qt really shows.
    return p && p->host && e.Shown(panel) && p->host->isVisible() && p->root && p->root->isVisible();
}

int TopPopup() { return Engine::Get().TopPopup(); }

Result Press(int panel, int control) {
    Control* c = nullptr;
    if (Result r = Check(panel, control, &c); r != Result::kOk) return r;
    return c->SimPress(true);
}

// Refused for the same reasons as Press; only the flag given to SimPress differs.
Result PressDown(int panel, int control) {
    Control* c = nullptr;
    if (Result r = Check(panel, control, &c); r != Result::kOk) return r;
    return c->SimPress(false);
}

Result Enter(int panel, int control, double value) {
    Control* c = nullptr;
    if (Result r = Check(panel, control, &c); r != Result::kOk) return r;
    return c->SimEnter(value);
}

Result Enter(int panel, int control, const std::string& text) {
    Control* c = nullptr;
    if (Result r = Check(panel, control, &c); r != Result::kOk) return r;
    return c->SimEnter(text);
}

Result PressKey(int panel, int control, Key key) {
    Control* c = nullptr;
    // Keys are also sent to controls that are not Hot, but the control must still be visible and
    // enabled.
    if (Result r = Check(panel, control, &c, false); r != Result::kOk) return r;
    QWidget* w = c->widget();
    w->setFocus(Qt::OtherFocusReason);
    const int code = key == Key::kEscape ? Qt::Key_Escape : Qt::Key_Return;
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    // sendEvent delivers before it returns, so the press is fully handled before the release is
    // sent, and both events can live on the stack.
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    return Result::kOk;
}

Result PressShortcut(int panel, const std::string& key) {
    Panel* p = Engine::Get().FindPanel(panel);
    if (!p) return Result::kNoSuchPanel;
    const QKeySequence wanted(QString::fromStdString(key));
    // An empty sequence would match every button that has no shortcut.
    if (wanted.isEmpty()) return Result::kBadValue;
    Result refused = Result::kNoSuchControl;
    Control* found = nullptr;
    for (auto& [id, c] : p->controls) {
        auto* button = qobject_cast<QAbstractButton*>(c->widget());
        if (!button || button->shortcut() != wanted) continue;
        Control* ready = nullptr;
        const Result r = Check(panel, id, &ready);
        if (r != Result::kOk) {
            // These two concern the whole panel, so no other button could do better.
            if (r == Result::kPanelNotShown || r == Result::kBlockedByPopup) return r;
            // The first refusal is kept and used only if no button is ready: a dimmed button
            // followed by a hidden one gives kDimmed, while a ready one further on is still
            // pressed.
            if (refused == Result::kNoSuchControl) refused = r;
            continue;
        }
        // Qt gives an ambiguous key to no button.
        if (found) return Result::kNotOperable;
        found = ready;
    }
    if (!found) return refused;
    found->widget()->setFocus(Qt::ShortcutFocusReason);
    return found->SimPress(true);
}

Result DragGraphCursor(int panel, int control, int cursor, double x, double y) {
    Control* c = nullptr;
    if (Result r = Check(panel, control, &c); r != Result::kOk) return r;
    auto* g = qobject_cast<detail::GraphWidget*>(c->widget());
    // Cursors are numbered from 1: with two cursors, 0 and 3 are refused.
    if (!g || cursor < 1 || cursor > g->cursorCount()) return Result::kNotOperable;
    g->SetCursorAt(cursor, x, y);
    // Emitted after the move, so that a directly connected slot runs once the cursor has been
    // placed.
    emit g->cursorCommitted();
    return Result::kOk;
}

Result ClosePanel(int panel) {
    Engine& e = Engine::Get();
    Panel* p = e.FindPanel(panel);
    if (!p || !p->host) return Result::kNoSuchPanel;
    if (!e.Shown(panel)) return Result::kPanelNotShown;
    detail::PanelHost* host = p->host;
    if (host->isWindow()) {
        // The window manager's close (its button, Alt-F4): whether the
        // window offers a button or not, the request goes through Qt.
        QWindow* window = host->windowHandle();
        // Qt has no window handle until the native window is created.
        if (!window) return Result::kPanelNotShown;
        // The answer of close() is not passed on: kOk means the close was requested, not that the
        // panel is gone.
        window->close();
        return Result::kOk;
    }
    // A frame inside its parent window: a click on its own close box.
    const QRect box = host->CloseBox();
    // An empty rectangle means there is no close box to click.
    if (box.isEmpty()) return Result::kNotOperable;
    const QPoint at = box.center();
    const QPoint global = host->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &press);
    // The buttons still held are NoButton here, since a release event describes the state after
    // the button went up.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &release);
    return Result::kOk;
}

Result ChooseMenuItem(int panel, int item) {
    // This also proves that the panel exists, so the pointer below needs no test.
    if (Result r = CheckPanel(panel); r != Result::kOk) return r;
    Panel* p = Engine::Get().FindPanel(panel);
    auto it = p->menuItems.find(item);
    if (it == p->menuItems.end() || !it->second.action) return Result::kNoSuchControl;
    // trigger() does nothing on a disabled action, and kOk would then report a choice that never
    // happened.
    if (!it->second.action->isEnabled()) return Result::kDimmed;
    it->second.action->trigger();
    return Result::kOk;
}

Result FireTimer(int panel, int control) {
    Panel* p = Engine::Get().FindPanel(panel);
    if (!p) return Result::kNoSuchPanel;
    Control* c = p->FindControl(control);
    if (!c) return Result::kNoSuchControl;
    // Neither the panel's visibility nor a modal popup is checked, so a timer on a hidden panel
    // can be fired too.
    if (c->Kind() != CTRL_KIND_TIMER) return Result::kNotOperable;
    return c->SimPress(true);
}

void FireAllTimers() {
    // LivePanels copies the handles, and each is looked up again at its turn: a panel discarded by
    // an earlier panel's timer is skipped.
    for (int h : LivePanels()) {
        Panel* p = Engine::Get().FindPanel(h);
        if (!p) continue;
        for (auto& [id, c] : p->controls) {
            if (c->Kind() == CTRL_KIND_TIMER) c->SimPress(true);
        }
    }
}

Result ScreenPosition(int panel, int control, int x, int y, int* screenX, int* screenY) {
    Panel* p = Engine::Get().FindPanel(panel);
    if (!p) return Result::kNoSuchPanel;
    // Control 0 stands for the panel's root. x and y count from the widget's top left corner: if
    // that is at (100, 50) on the screen, (5, 7) gives (105, 57). Either output pointer may be
    // null.
    QWidget* w = p->root;
    if (control != 0) {
        Control* c = p->FindControl(control);
        if (!c || !c->widget()) return Result::kNoSuchControl;
        w = c->widget();
    }
    const QPoint g = w->mapToGlobal(QPoint(x, y));
    if (screenX) *screenX = g.x();
    if (screenY) *screenY = g.y();
    return Result::kOk;
}

}  // namespace rte::ui::sim
