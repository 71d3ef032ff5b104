#include "bench/rte/ui/engine.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStyleFactory>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <iostream>

#include <unistd.h>

#include "bench/rte/clock.h"
#include "bench/rte/folders.h"
#include "bench/rte/link_traffic.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/control_widgets.h"
#include "bench/rte/ui/panel_loader.h"
#include "bench/rte/ui/qt_backend.h"
#include "bench/rte/ui/qt_text.h"
#include "bench/rte/ui/translations.h"

namespace rte::ui {

namespace {
UserBackend* g_backend = nullptr;
std::string g_panelDirectory;
}  // namespace

UserBackend& CurrentUserBackend() { return detail::Engine::Get().backend(); }

void SetUserBackend(UserBackend* backend) { g_backend = backend; }

void SetPanelDirectory(const std::string& nativeFolder) { g_panelDirectory = nativeFolder; }

std::string PanelDirectory() {
    if (!g_panelDirectory.empty()) return g_panelDirectory;
    if (const char* env = std::getenv("KORDAX_PANELS"); env && *env) return env;
    const std::string folder = rte::ProgramFolder();
    return (folder.empty() ? std::string(".") : folder) + "/panels";
}

void ResetUserInterface() { detail::Engine::Get().Reset(); }

void StartWindowSystem() {
    detail::Engine::Get();
    detail::PreparePanelLoading();
}

}  // namespace rte::ui

namespace rte::ui::detail {

namespace {

constexpr int kTitleHeight = 22;
constexpr int kFrameWidth = 2;

// The longest rest of a loop with nothing due: whatever a loop watches
// without the engine knowing (a program it started, say) is seen at most
// this late.
constexpr double kLongestRest = 0.25;
// The rest after a turn that wrote to a board: the pause the loops have
// always had, so that one showing live readings keeps its pace.
constexpr double kBoardTurnRest = 0.001;

// Keeps QApplication's argument vector alive for the whole run.
struct AppArguments {
    std::vector<std::string> strings;
    std::vector<char*> pointers;
    int argc = 0;
};

// The program's name once it checked for a display (CheckDisplay): the
// window system's failure to start then ends it with a word of its own.
std::string g_displayProgram;
QtMessageHandler g_qtMessages = nullptr;

void SayNoDisplay(const std::string& program, const char* why) {
    std::fprintf(stderr, "%s : ce programme a besoin d'un affichage pour ses fenêtres (%s)\n", program.c_str(), why);
    std::fflush(stderr);
}

// Qt's messages while it starts, passed on; its fatal one (no display that
// answers, no window system at all) ends the program with status 1.
void EndOnFailedStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    g_qtMessages(type, context, message);
    if (type != QtFatalMsg) return;
    SayNoDisplay(g_displayProgram, "le système de fenêtres n'a pas démarré, voir ci-dessus");
    ::_exit(1);
}

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    static AppArguments args;
    args.strings = rte::ProgramArguments();
    if (args.strings.empty()) args.strings.push_back("kordax");
    for (auto& s : args.strings) args.pointers.push_back(s.data());
    args.pointers.push_back(nullptr);
    args.argc = static_cast<int>(args.strings.size());
    rte::ProvideRuntimeFolder();
    if (!g_displayProgram.empty()) g_qtMessages = qInstallMessageHandler(EndOnFailedStart);
    new QApplication(args.argc, args.pointers.data());
    if (!g_displayProgram.empty()) qInstallMessageHandler(g_qtMessages);
    // The application takes the user's locale; the program's numbers are
    // written and read with a decimal point whatever the desktop's language,
    // as the bench's files and texts have always had them.
    std::setlocale(LC_NUMERIC, "C");
    // One look on every desktop: the style with its own colours, not a
    // desktop theme's (a dark one would put the panels' dark texts on dark).
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    // Qt's own dialogs and buttons in the bench's language.
    InstallQtFrench();
}

// Brings a panel to the front; a window system without stacking (the
// headless one of the tests) is not asked.
void Raise(QWidget* w) {
    if (w->isWindow() && QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    w->raise();
}

std::string Stem(const std::string& resource) {
    std::string name = resource;
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

// The entry of `dir` named `name`, exactly or else ignoring case; "" when none.
QString FindNoCase(const QDir& dir, const QString& name) {
    if (dir.exists(name)) return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    }
    return QString();
}

// panels/<resource without extension>/<nn>.ui, "" when it does not exist.
QString PanelFile(const std::string& resource, int number) {
    const QString stem = ToQt(Stem(resource));
    if (number < 0 || stem.isEmpty()) return QString();
    const QString folder = FindNoCase(QDir(QString::fromStdString(PanelDirectory())), stem);
    if (folder.isEmpty()) return QString();
    const QString file = FindNoCase(QDir(folder), QStringLiteral("%1.ui").arg(number, 2, 10, QLatin1Char('0')));
    return QFileInfo(file).isFile() ? file : QString();
}

}  // namespace

// ---- PanelHost --------------------------------------------------------------------------

PanelHost::PanelHost(int handle, QWidget* parentHost)
    : QWidget(parentHost, parentHost ? Qt::Widget : Qt::Window), handle_(handle), child_(parentHost != nullptr) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (!child_) ApplyWindowFlags();
    hide();
}

void PanelHost::ApplyWindowFlags() {
    // Only a dialog's window names the window it belongs to (WM_TRANSIENT_FOR).
    Qt::WindowFlags flags = (owner_ ? Qt::Dialog : Qt::Window | Qt::WindowMinimizeButtonHint) |
                            Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closable_) flags |= Qt::WindowCloseButtonHint;
    if (!titleBar_) flags |= Qt::FramelessWindowHint;
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible) show();
}

void PanelHost::SetClosable(bool closable) {
    if (closable == closable_) return;
    closable_ = closable;
    if (!child_) ApplyWindowFlags();
    update();
}

void PanelHost::MakeWindow() {
    if (!child_) return;
    const bool wasVisible = isVisible();
    child_ = false;
    setParent(nullptr, Qt::Window);
    ApplyWindowFlags();
    setWindowTitle(title_);
    for (QObject* o : children()) {
        if (auto* w = qobject_cast<QWidget*>(o); w && w->property("kdxRoot").toBool()) FitClient(w);
    }
    if (wasVisible) show();
}

void PanelHost::SetOwner(QWidget* ownerWindow) {
    if (child_ || ownerWindow == owner_.data()) return;
    // The modality and the window's kind reach the window manager when the
    // window is mapped: a shown window is mapped again.
    const bool wasVisible = isVisible();
    if (wasVisible) hide();
    owner_ = ownerWindow;
    setWindowModality(owner_ ? Qt::WindowModal : Qt::NonModal);
    ApplyWindowFlags();
    if (wasVisible) show();
}

void PanelHost::showEvent(QShowEvent* event) {
    // Sent before the window is mapped, and again after the window was made
    // anew by a change of its flags.
    if (!child_ && windowHandle()) {
        QWidget* owner = owner_ ? owner_->window() : nullptr;
        windowHandle()->setTransientParent(owner && owner != this ? owner->windowHandle() : nullptr);
    }
    QWidget::showEvent(event);
}

void PanelHost::SetTitle(const QString& title) {
    title_ = title;
    if (!child_) setWindowTitle(title);
    update();
}

void PanelHost::SetTitleBarVisible(bool visible) {
    if (visible == titleBar_) return;
    titleBar_ = visible;
    if (!child_) ApplyWindowFlags();
    for (QObject* o : children()) {
        if (auto* w = qobject_cast<QWidget*>(o); w && w->property("kdxRoot").toBool()) FitClient(w);
    }
    update();
}

void PanelHost::SetFrameVisible(bool visible) {
    frame_ = visible;
    for (QObject* o : children()) {
        if (auto* w = qobject_cast<QWidget*>(o); w && w->property("kdxRoot").toBool()) FitClient(w);
    }
    update();
}

QPoint PanelHost::ClientOffset() const {
    if (!child_) return {0, 0};
    const int b = frame_ ? kFrameWidth : 0;
    return {b, b + (titleBar_ ? kTitleHeight : 0)};
}

void PanelHost::FitClient(QWidget* root) {
    const QPoint off = ClientOffset();
    const QPoint before = root->pos();
    root->move(off);
    // Child panels' frames keep their place relative to the client area.
    const QPoint delta = off - before;
    if (!delta.isNull()) {
        for (QObject* o : children()) {
            if (auto* w = qobject_cast<PanelHost*>(o)) w->move(w->pos() + delta);
        }
    }
    QSize size = root->size();
    if (child_) {
        const int b = frame_ ? kFrameWidth : 0;
        size += QSize(2 * b, 2 * b + (titleBar_ ? kTitleHeight : 0));
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(size);
    } else {
        setFixedSize(size);
    }
}

void PanelHost::paintEvent(QPaintEvent*) {
    if (!child_) return;
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect r = rect();
    if (frame_) {
        p.setPen(pal.light().color());
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(pal.shadow().color());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(pal.mid().color());
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    if (titleBar_) {
        const int b = frame_ ? kFrameWidth : 0;
        const QRect bar(b, b, width() - 2 * b, kTitleHeight);
        const bool active = Engine::Get().ActivePanel() == handle_;
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        const QColor base = active ? pal.highlight().color() : pal.mid().color();
        g.setColorAt(0, base.lighter(125));
        g.setColorAt(1, base);
        p.fillRect(bar, g);
        p.setPen(active ? pal.highlightedText().color() : pal.windowText().color());
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(bar.adjusted(8, 0, -28, 0), Qt::AlignVCenter | Qt::AlignLeft, title_);
        if (const QRect box = CloseBox(); !box.isEmpty()) {
            p.setPen(pal.windowText().color());
            p.setBrush(pal.button());
            p.drawRect(box.adjusted(0, 0, -1, -1));
            p.drawLine(box.topLeft() + QPoint(4, 4), box.bottomRight() - QPoint(5, 5));
            p.drawLine(QPoint(box.left() + 4, box.bottom() - 5), QPoint(box.right() - 5, box.top() + 4));
        }
    }
}

QRect PanelHost::CloseBox() const {
    if (!child_ || !titleBar_ || !closable_) return QRect();
    const int b = frame_ ? kFrameWidth : 0;
    return QRect(width() - b - 20, b + 3, 16, 16);
}

void PanelHost::closeEvent(QCloseEvent* event) {
    // The engine's event filter has already made the request; an accepted
    // close would hide the window behind the program's back.
    event->ignore();
}

void PanelHost::mousePressEvent(QMouseEvent* event) {
    if (!child_ || !titleBar_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int b = frame_ ? kFrameWidth : 0;
    const QPoint at = event->position().toPoint();
    if (at.y() > b + kTitleHeight) return QWidget::mousePressEvent(event);
    if (const QRect box = CloseBox(); !box.isEmpty() && at.x() >= box.left()) {
        Engine::Get().RequestClose(handle_);
        return;
    }
    Engine::Get().Touched(handle_);
    if (frame_) {
        dragging_ = true;
        dragFrom_ = event->globalPosition().toPoint() - pos();
    }
}

void PanelHost::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) move(event->globalPosition().toPoint() - dragFrom_);
}

void PanelHost::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

// ---- Engine: panels -------------------------------------------------------------------------

Engine& Engine::Get() {
    EnsureApplication();
    static Engine* engine = new Engine();
    return *engine;
}

Engine::Engine() {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !backend().FollowsWindowFocus()) return;
        // A window behind a modal one does not become the active panel when
        // the window manager gives it the focus: the modal one comes forward.
        const int panel = PanelOfWidget(now);
        if (panel && AllowedByPopups(panel)) Touched(panel);
    });
}

UserBackend& Engine::backend() {
    if (g_backend) return *g_backend;
    static QtBackend qt;
    return qt;
}

Panel* Engine::FindPanel(int handle) const {
    auto it = panels_.find(handle);
    return it == panels_.end() ? nullptr : it->second.get();
}

Control* Engine::FindControl(int panel, int control, int* error) const {
    Panel* p = FindPanel(panel);
    if (!p) {
        *error = UIE_BAD_PANEL_HANDLE;
        return nullptr;
    }
    Control* c = p->FindControl(control);
    if (!c || !c->widget()) {
        *error = UIE_BAD_CONTROL_ID;
        return nullptr;
    }
    return c;
}

int Engine::PanelOfWidget(QWidget* widget) const {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* host = qobject_cast<PanelHost*>(w)) return host->handle();
    }
    return 0;
}

int Engine::BindCallbacks(Panel* p) {
    auto missing = [&](const std::string& what, const std::string& name) {
        std::cerr << "Panel " << p->number << " of \"" << p->resource << "\": " << what << " names the callback \""
                  << name << "\", which the program does not provide.\n";
        return UIE_CALLBACK_NOT_FOUND;
    };
    int result = 0;
    for (auto& [id, c] : p->controls) {
        const QString name = c->widget()->property("callback").toString();
        if (name.isEmpty()) continue;
        c->callbackName = FromQt(name);
        c->callback = FindCtrlCallback(c->callbackName);
        if (!c->callback) result = missing("control " + std::to_string(id), c->callbackName);
    }
    const QString panelName = p->root->property("callback").toString();
    if (!panelName.isEmpty()) {
        p->callbackName = FromQt(panelName);
        p->callback = FindPanelCallback(p->callbackName);
        if (!p->callback) result = missing("the panel", p->callbackName);
    }
    for (auto& [id, item] : p->menuItems) {
        if (!item.action) continue;
        const QString name = item.action->property("callback").toString();
        if (name.isEmpty()) continue;
        item.callbackName = FromQt(name);
        item.callback = FindMenuCallback(item.callbackName);
        if (!item.callback) result = missing("menu item " + std::to_string(id), item.callbackName);
    }
    return result;
}

void Engine::Wire(Panel* p) {
    for (auto& [id, item] : p->menuItems) {
        const int handle = p->handle;
        const int itemId = id;
        connect(item.action, &QAction::triggered, this, [this, handle, itemId] {
            Enqueue(RawEvent{RawEvent::Source::kMenu, handle, itemId, EVENT_COMMIT, 0, 0});
            Touched(handle);
        });
    }
}

void Engine::StartTimers(Panel* p) {
    const bool run = backend().TimersRunByThemselves();
    for (auto* t : p->root->findChildren<TimerWidget*>()) t->SetRunning(run);
}

int Engine::LoadPanel(int parent, const std::string& resource, int number) {
    Panel* parentPanel = nullptr;
    if (parent != 0) {
        parentPanel = FindPanel(parent);
        if (!parentPanel) return UIE_BAD_PANEL_HANDLE;
    }
    const QString path = PanelFile(resource, number);
    if (path.isEmpty()) return UIE_PANEL_NOT_FOUND;
    QString error;
    QWidget* root = LoadUiFile(path, &error);
    if (!root) {
        std::cerr << "Panel " << number << " of \"" << resource << "\" (" << path.toStdString() << ") cannot be read: "
                  << error.toStdString() << "\n";
        return UIE_BAD_RESOURCE;
    }

    auto panel = std::make_unique<Panel>();
    Panel* p = panel.get();
    p->handle = nextHandle_++;
    p->parent = parent;
    p->resource = resource;
    p->number = number;
    p->host = new PanelHost(p->handle, parentPanel ? parentPanel->host.data() : nullptr);
    root->setParent(p->host, Qt::Widget);
    root->setProperty("kdxRoot", true);
    // A child panel is drawn over its parent: it must paint its own ground.
    root->setAutoFillBackground(true);
    root->show();
    p->root = root;

    // Controls and their labels.
    std::map<QWidget*, QLabel*> labels;
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (l->buddy()) labels[l->buddy()] = l;
    }
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QVariant id = w->property("ctrlId");
        if (!id.isValid()) continue;
        const int ctrlId = id.toInt();
        if (p->controls.count(ctrlId)) {
            std::cerr << "Panel " << number << " of \"" << resource << "\": control id " << ctrlId
                      << " is given twice.\n";
            delete p->host;
            return UIE_BAD_RESOURCE;
        }
        auto control = MakeControl(p, ctrlId, w);
        if (auto it = labels.find(w); it != labels.end()) control->setLabelWidget(it->second);
        control->InitLabel();
        p->controls.emplace(ctrlId, std::move(control));
    }
    if (auto* main = qobject_cast<QMainWindow*>(root)) {
        p->menuBar = nextHandle_++;
        for (QAction* a : main->findChildren<QAction*>()) {
            const QVariant id = a->property("ctrlId");
            if (id.isValid()) p->menuItems[id.toInt()].action = a;
        }
    }
    panels_.emplace(p->handle, std::move(panel));
    if (const int bound = BindCallbacks(p); bound != 0) {
        DiscardPanel(p->handle);
        return bound;
    }
    if (parentPanel) parentPanel->children.push_back(p->handle);
    Wire(p);

    p->host->SetTitle(root->windowTitle());
    ApplyCloseBox(p);
    GuardDialogRoot(p);
    if (root->property("titleBarVisible").isValid()) p->host->SetTitleBarVisible(root->property("titleBarVisible").toBool());
    p->host->FitClient(root);
    const QVariant top = root->property("panelTop");
    const QVariant left = root->property("panelLeft");
    Place(p, top.isValid() ? top.toInt() : VAL_AUTO_CENTER, left.isValid() ? left.toInt() : VAL_AUTO_CENTER);
    StartTimers(p);
    return p->handle;
}

int Engine::NewPanel(int parent, const std::string& title, int top, int left, int height, int width) {
    Panel* parentPanel = nullptr;
    if (parent != 0) {
        parentPanel = FindPanel(parent);
        if (!parentPanel) return UIE_BAD_PANEL_HANDLE;
    }
    if (height < 0 || width < 0) return UIE_BAD_ARGUMENT;
    auto panel = std::make_unique<Panel>();
    Panel* p = panel.get();
    p->handle = nextHandle_++;
    p->parent = parent;
    p->host = new PanelHost(p->handle, parentPanel ? parentPanel->host.data() : nullptr);
    p->root = new QWidget(p->host);
    p->root->setProperty("kdxRoot", true);
    p->root->setAutoFillBackground(true);
    p->root->resize(width, height);
    p->host->SetTitle(ToQt(title));
    p->host->FitClient(p->root);
    panels_.emplace(p->handle, std::move(panel));
    if (parentPanel) parentPanel->children.push_back(p->handle);
    Place(p, top, left);
    return p->handle;
}

void Engine::Place(Panel* p, int top, int left) {
    PanelHost* host = p->host;
    QSize area;
    QPoint origin;
    if (host->child()) {
        Panel* parent = FindPanel(p->parent);
        area = parent ? parent->root->size() : QSize();
        origin = parent ? parent->host->ClientOffset() : QPoint();
    } else {
        int h = 0, w = 0;
        backend().ScreenSize(&h, &w);
        area = QSize(w, h);
        if (Panel* parent = FindPanel(p->parent); parent && parent->host && parent->root) {
            // A popup made from a child panel stays over its parent.
            origin = parent->root->mapToGlobal(QPoint(0, 0));
            area = parent->root->size();
        }
    }
    const int x = left == VAL_AUTO_CENTER ? (area.width() - host->width()) / 2 : left;
    const int y = top == VAL_AUTO_CENTER ? (area.height() - host->height()) / 2 : top;
    host->move(origin + QPoint(x, y));
}

int Engine::SetPanelPos(int panel, int top, int left) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_PANEL_HANDLE;
    Place(p, top, left);
    return 0;
}

int Engine::DisplayPanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_PANEL_HANDLE;
    p->displayed = true;
    p->host->show();
    Raise(p->host);
    SetActivePanel(panel);
    return 0;
}

int Engine::InstallPopup(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_PANEL_HANDLE;
    // The window it belongs to: its parent's, else the one in front of the
    // user when it comes (the popup under it, or the active panel's).
    Panel* parent = FindPanel(p->parent);
    QWidget* owner = parent && parent->host && parent->host->window()->isVisible() ? parent->host->window()
                                                                                   : DialogOwner(panel);
    if (p->host->child()) {
        const QPoint inParent = p->host->pos();
        const QPoint offset = parent ? parent->host->ClientOffset() : QPoint();
        p->host->MakeWindow();
        const QPoint base = parent && parent->root ? parent->root->mapToGlobal(QPoint(0, 0)) : QPoint();
        p->host->move(base + inParent - offset);
    }
    p->host->SetOwner(owner);
    RemoveFromPopups(panel);
    popups_.push_back(panel);
    p->displayed = true;
    p->host->show();
    Raise(p->host);
    SetActivePanel(panel);
    return 0;
}

int Engine::RemovePopup(bool all) {
    if (popups_.empty()) return UIE_FAILURE;
    const std::vector<int> removed = all ? popups_ : std::vector<int>{popups_.back()};
    for (int h : removed) {
        RemoveFromPopups(h);
        // No longer modal: the window stays, a window of its own.
        if (Panel* p = FindPanel(h); p && p->host) p->host->SetOwner(nullptr);
    }
    return 0;
}

void Engine::RemoveFromPopups(int panel) { popups_.erase(std::remove(popups_.begin(), popups_.end(), panel), popups_.end()); }

int Engine::HidePanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_PANEL_HANDLE;
    p->displayed = false;
    p->host->hide();
    RemoveFromPopups(panel);
    // Shown again later, it is no popup unless installed as one again.
    p->host->SetOwner(nullptr);
    activation_.erase(std::remove(activation_.begin(), activation_.end(), panel), activation_.end());
    return 0;
}

void Engine::Forget(int panel) {
    RemoveFromPopups(panel);
    activation_.erase(std::remove(activation_.begin(), activation_.end(), panel), activation_.end());
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [panel](const RawEvent& e) { return e.panel == panel; }),
                 queue_.end());
}

int Engine::DiscardPanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_PANEL_HANDLE;
    const std::vector<int> children = p->children;
    for (int child : children) DiscardPanel(child);
    if (Panel* parent = FindPanel(p->parent)) {
        parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), panel),
                               parent->children.end());
    }
    Forget(panel);
    delete p->host.data();
    panels_.erase(panel);
    return 0;
}

int Engine::SetActivePanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_PANEL_HANDLE;
    Touched(panel);
    if (!p->host->child() && p->host->isVisible() && backend().FollowsWindowFocus()) p->host->activateWindow();
    return 0;
}

void Engine::Touched(int panel) {
    if (!activation_.empty() && activation_.back() == panel) return;
    const int before = ActivePanel();
    activation_.erase(std::remove(activation_.begin(), activation_.end(), panel), activation_.end());
    activation_.push_back(panel);
    // Child frames show which panel is active in their title strip.
    for (int h : {before, panel}) {
        if (Panel* p = FindPanel(h); p && p->host) p->host->update();
    }
}

int Engine::ActivePanel() {
    for (auto it = activation_.rbegin(); it != activation_.rend(); ++it) {
        if (Shown(*it)) return *it;
    }
    return 0;
}

bool Engine::Shown(int panel) const {
    for (Panel* p = FindPanel(panel); p; p = FindPanel(p->parent)) {
        if (!p->displayed || !p->host) return false;
        if (!p->host->child()) return true;   // a window of its own: its parent does not hide it
    }
    return false;
}

QWidget* Engine::DialogOwner(int except) {
    for (const int h : {TopPopup(), ActivePanel()}) {
        const Panel* p = h != except ? FindPanel(h) : nullptr;
        if (!p || !p->host) continue;
        QWidget* window = p->host->window();
        const Panel* self = FindPanel(except);
        if (window->isVisible() && !(self && self->host && window == self->host->window())) return window;
    }
    return nullptr;
}

bool Engine::BringModalForward() {
    QWidget* front = nullptr;
    for (auto it = dialogs_.rbegin(); it != dialogs_.rend() && !front; ++it) {
        if (*it && (*it)->isVisible()) front = *it;
    }
    if (!front) {
        if (Panel* top = FindPanel(TopPopup()); top && top->host && top->host->window()->isVisible())
            front = top->host->window();
    }
    if (!front) return false;
    Raise(front);
    if (backend().FollowsWindowFocus()) front->activateWindow();
    return true;
}

void Engine::ShowDialog(QWidget* dialog) {
    QWidget* owner = DialogOwner();
    dialog->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    // The window manager learns the window it belongs to when it is mapped.
    dialog->winId();
    if (QWindow* w = dialog->windowHandle()) w->setTransientParent(owner ? owner->windowHandle() : nullptr);
    dialogs_.emplace_back(dialog);
    dialog->show();
    Raise(dialog);
    dialog->activateWindow();
}

void Engine::DialogEnded(QWidget* dialog) {
    dialogs_.erase(std::remove_if(dialogs_.begin(), dialogs_.end(),
                                  [dialog](const QPointer<QWidget>& d) { return !d || d == dialog; }),
                   dialogs_.end());
}

bool Engine::AllowedByPopups(int panel) const {
    if (popups_.empty()) return true;
    const int top = popups_.back();
    for (Panel* p = FindPanel(panel); p; p = FindPanel(p->parent)) {
        if (p->handle == top) return true;
    }
    return false;
}

int Engine::SetPanelAttribute(int panel, int attribute, const Value& value) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_PANEL_HANDLE;
    int i = 0;
    const bool isInt = AsInt(value, &i);
    std::string text;
    switch (attribute) {
        case ATTR_TITLE:
            if (!AsText(value, &text)) return UIE_TYPE_MISMATCH;
            p->host->SetTitle(ToQt(text));
            return 0;
        case ATTR_DIMMED:
        case ATTR_VISIBLE:
        case ATTR_LEFT:
        case ATTR_TOP:
        case ATTR_WIDTH:
        case ATTR_HEIGHT:
        case ATTR_BACKCOLOR:
        case ATTR_TITLEBAR_VISIBLE:
        case ATTR_FRAME_VISIBLE:
        case ATTR_CLOSE_ITEM_VISIBLE:
            if (!isInt) return UIE_TYPE_MISMATCH;
            break;
        default: return UIE_BAD_ATTRIBUTE;
    }
    switch (attribute) {
        case ATTR_DIMMED: p->root->setEnabled(i == 0); break;
        case ATTR_VISIBLE:
            if (i) {
                p->displayed = true;
                p->host->show();
            } else {
                HidePanel(panel);
            }
            break;
        case ATTR_LEFT:
        case ATTR_TOP: {
            int top, left;
            Value v;
            GetPanelAttribute(panel, ATTR_TOP, &v);
            top = std::get<int>(v);
            GetPanelAttribute(panel, ATTR_LEFT, &v);
            left = std::get<int>(v);
            (attribute == ATTR_LEFT ? left : top) = i;
            return SetPanelPos(panel, top, left);
        }
        case ATTR_WIDTH:
        case ATTR_HEIGHT:
            if (i < 0) return UIE_BAD_ATTRIBUTE_VALUE;
            p->root->resize(attribute == ATTR_WIDTH ? i : p->root->width(), attribute == ATTR_HEIGHT ? i : p->root->height());
            p->host->FitClient(p->root);
            break;
        case ATTR_BACKCOLOR: {
            p->backColor = i;
            QPalette pal = p->root->palette();
            pal.setColor(QPalette::Window, ColorFromInt(i));
            p->root->setPalette(pal);
            p->root->setAutoFillBackground(true);
            break;
        }
        case ATTR_TITLEBAR_VISIBLE: p->host->SetTitleBarVisible(i != 0); break;
        case ATTR_FRAME_VISIBLE: p->host->SetFrameVisible(i != 0); break;
        case ATTR_CLOSE_ITEM_VISIBLE:
            p->closeItem = i != 0 ? 1 : 0;
            ApplyCloseBox(p);
            break;
    }
    return 0;
}

int Engine::GetPanelAttribute(int panel, int attribute, Value* value) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_BAD_PANEL_HANDLE;
    const Panel* parent = FindPanel(p->parent);
    const QPoint origin = p->host->child() && parent ? parent->host->ClientOffset() : QPoint();
    switch (attribute) {
        case ATTR_TITLE: *value = FromQt(p->host->Title()); return 0;
        case ATTR_DIMMED: *value = p->root->isEnabled() ? 0 : 1; return 0;
        case ATTR_VISIBLE: *value = p->displayed ? 1 : 0; return 0;
        case ATTR_LEFT: *value = p->host->pos().x() - origin.x(); return 0;
        case ATTR_TOP: *value = p->host->pos().y() - origin.y(); return 0;
        case ATTR_WIDTH: *value = p->root->width(); return 0;
        case ATTR_HEIGHT: *value = p->root->height(); return 0;
        case ATTR_BACKCOLOR:
            *value = p->backColor >= 0 ? p->backColor : IntFromColor(p->root->palette().color(QPalette::Window));
            return 0;
        case ATTR_TITLEBAR_VISIBLE: *value = p->host->TitleBarVisible() ? 1 : 0; return 0;
        case ATTR_FRAME_VISIBLE: *value = p->host->FrameVisible() ? 1 : 0; return 0;
        case ATTR_CLOSE_ITEM_VISIBLE: *value = p->CloseBoxWanted() ? 1 : 0; return 0;
        default: return UIE_BAD_ATTRIBUTE;
    }
}

// ---- Engine: events ---------------------------------------------------------------------------

void Engine::Enqueue(const RawEvent& event) { queue_.push_back(event); }

void Engine::ApplyCloseBox(Panel* p) {
    if (p && p->host) p->host->SetClosable(p->CloseBoxWanted());
}

bool Engine::RequestClose(int panel) {
    Panel* p = FindPanel(panel);
    if (!p || !p->host || !Shown(panel)) return false;
    // A modal window in the way keeps the request from the panel behind it,
    // as it keeps its clicks: nothing is held for later, when the user may
    // have forgotten it. The window in the way comes forward instead.
    if (dialogsUp_ > 0) return false;
    if (!AllowedByPopups(panel)) {
        BringModalForward();
        return false;
    }
    // A dimmed panel waits for the program (a window of its own runs, or a
    // wait shows): it takes no request, like its controls.
    if (p->root && !p->root->isEnabled()) return false;
    // Asked again before the program has heard it: still one request.
    const bool waiting = std::any_of(queue_.begin(), queue_.end(), [panel](const RawEvent& e) {
        return e.source == RawEvent::Source::kPanel && e.panel == panel && e.event == EVENT_CLOSE;
    });
    if (!waiting) Enqueue(RawEvent{RawEvent::Source::kPanel, panel, 0, EVENT_CLOSE, 0, 0});
    return true;
}

void Engine::GuardDialogRoot(Panel* p) {
    auto* dialog = qobject_cast<QDialog*>(p->root.data());
    if (!dialog) return;
    const int handle = p->handle;
    // Whatever ended the dialog (a button wired to accept or reject), the
    // panel stays as the program left it and the program hears a close request.
    connect(dialog, &QDialog::finished, this, [this, handle] {
        Panel* panel = FindPanel(handle);
        if (!panel || !panel->root) return;
        panel->root->show();
        RequestClose(handle);
    });
}

int Engine::Deliver(const RawEvent& e) {
    Panel* p = FindPanel(e.panel);
    if (!p) return EVENT_NONE;
    if (e.event != EVENT_TIMER_TICK && !AllowedByPopups(e.panel)) return EVENT_NONE;
    switch (e.source) {
        case RawEvent::Source::kMenu: {
            auto it = p->menuItems.find(e.control);
            if (it == p->menuItems.end() || !it->second.callback) return EVENT_NONE;
            const MenuCallbackPtr cb = it->second.callback;   // the callback may discard the panel
            cb(p->menuBar, e.control, nullptr, e.panel);
            return EVENT_NONE;
        }
        case RawEvent::Source::kPanel: {
            int swallowed = 0;
            if (p->callback) {
                const PanelCallbackPtr cb = p->callback;
                swallowed = cb(e.panel, e.event, p->callbackData, e.data1, e.data2);
            }
            // A close request not swallowed by the callback reaches the loop
            // that polls, like a commit.
            const bool forLoop = e.event == EVENT_CLOSE && swallowed == 0 && FindPanel(e.panel) != nullptr;
            return forLoop ? EVENT_CLOSE : EVENT_NONE;
        }
        case RawEvent::Source::kControl: break;
    }
    if (e.event == EVENT_TIMER_TICK && timersSuspended_) return EVENT_NONE;
    Control* c = p->FindControl(e.control);
    if (!c) return EVENT_NONE;
    int swallowed = 0;
    if (c->callback) {
        const CtrlCallbackPtr cb = c->callback;
        swallowed = cb(e.panel, e.control, e.event, c->callbackData, e.data1, e.data2);
    }
    return e.event == EVENT_COMMIT && swallowed == 0 && FindPanel(e.panel) != nullptr ? EVENT_COMMIT : EVENT_NONE;
}

void Engine::ProcessWindowEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Engine::WakeAt(double timerSeconds) {
    if (std::isfinite(timerSeconds)) wakes_.insert(timerSeconds);
}

void Engine::Rest() {
    if (!queue_.empty()) return;
    double rest = kLongestRest;
    const std::uint64_t writes = rte::LinkWrites();
    const double now = Timer();
    // Instants that came before this turn began were its reason to run (a
    // clock replaced meanwhile may read less than when it began).
    const double begun = std::min(lastRestEnd_, now);
    while (!wakes_.empty() && *wakes_.begin() <= begun) wakes_.erase(wakes_.begin());
    if (writes != linkWritesSeen_) {
        linkWritesSeen_ = writes;
        rest = kBoardTurnRest;
    }
    if (!wakes_.empty()) rest = std::min(rest, *wakes_.begin() - now);
    if (rest > 0) backend().WaitForUser(rest);
    lastRestEnd_ = Timer();
    ++restsEnded_;
}

void Engine::WaitForActivity(double seconds) {
    if (!(seconds > 0)) return;
    if (!restTimer_) {
        restTimer_ = new QTimer(this);
        restTimer_->setSingleShot(true);
        restTimer_->setTimerType(Qt::PreciseTimer);
    }
    // Whole milliseconds, rounded up: a rest never ends before the instant
    // it waits for.
    const qint64 total = static_cast<qint64>(std::ceil(std::min(seconds, 3600.0) * 1000.0));
    const std::uint64_t before = activity_;
    // A modal loop keeps the user's events queued for later: only a new one counts.
    const std::size_t queued = queue_.size();
    QElapsedTimer elapsed;
    elapsed.start();
    // Paint and other window-system events end one wait of the toolkit, not
    // the rest: only the user's doing and the program's events do.
    while (activity_ == before && queue_.size() == queued) {
        const qint64 left = total - elapsed.elapsed();
        if (left <= 0) break;
        restTimer_->start(static_cast<int>(left));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    restTimer_->stop();
}

int Engine::GetUserEvent(int waitMode, int* panel, int* control) {
    for (;;) {
        ProcessWindowEvents();
        while (!queue_.empty()) {
            const RawEvent e = queue_.front();
            queue_.pop_front();
            if (const int event = Deliver(e); event != EVENT_NONE) {
                if (panel) *panel = e.panel;
                if (control) *control = e.control;
                return event;
            }
        }
        backend().Idle();
        Rest();
        if (waitMode == 0) return EVENT_NONE;
    }
}

int Engine::RunUserInterface() {
    quit_.emplace_back(false, 0);
    const std::size_t level = quit_.size();
    struct Pop {
        std::vector<std::pair<bool, int>>& q;
        std::size_t level;
        ~Pop() { q.resize(level - 1); }
    } pop{quit_, level};
    while (!quit_[level - 1].first) {
        ProcessWindowEvents();
        bool any = false;
        while (!queue_.empty() && !quit_[level - 1].first) {
            const RawEvent e = queue_.front();
            queue_.pop_front();
            Deliver(e);
            any = true;
        }
        if (!any && !quit_[level - 1].first) {
            backend().Idle();
            if (!quit_[level - 1].first) Rest();
        }
    }
    return quit_[level - 1].second;
}

void Engine::QuitUserInterface(int code) {
    if (!quit_.empty()) quit_.back() = {true, code};
}

void Engine::RunModalLoop(const std::function<bool()>& done) {
    while (!done()) {
        ProcessWindowEvents();
        // Timer callbacks go on while the layer's own dialogs show; what the
        // user did to the panels waits (nothing can reach them meanwhile).
        std::deque<RawEvent> keep;
        while (!queue_.empty()) {
            const RawEvent e = queue_.front();
            queue_.pop_front();
            if (e.event == EVENT_TIMER_TICK) {
                Deliver(e);
            } else {
                keep.push_back(e);
            }
        }
        keep.insert(keep.end(), queue_.begin(), queue_.end());
        queue_.swap(keep);
        if (!done()) WaitForActivity(kLongestRest);
    }
}

bool Engine::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        // What the user does ends a loop's rest: the hover follows the mouse.
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::Close:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            ++activity_;
            break;
        default: break;
    }
    if (event->type() == QEvent::WindowActivate) {
        // The window manager made a window behind a modal one active (the
        // user clicked it): the modal one comes back in front of it.
        auto* host = qobject_cast<PanelHost*>(watched);
        if (host && host->isWindow() && backend().FollowsWindowFocus() && !InFront(host->handle()))
            BringModalForward();
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Close:
            break;
        default: return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    if (event->type() == QEvent::Close) {
        // A close that Qt accepted would hide the panel: the window of a
        // panel and its client area only pass the request on. (Swallowing
        // the event without ignoring it would leave it accepted.)
        if (!qobject_cast<PanelHost*>(w) && !w->property("kdxRoot").toBool()) return false;
        event->ignore();
        RequestClose(PanelOfWidget(w));
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        qobject_cast<QDialog*>(w) && w->property("kdxRoot").toBool()) {
        // Escape on a dialog-type panel asks to close it instead of hiding it.
        RequestClose(PanelOfWidget(w));
        return true;
    }
    const int panel = PanelOfWidget(w);
    // Input to panels behind a modal popup or dialog goes nowhere, and a
    // click brings the modal one forward; dialogs of the layer and popup
    // menus are no panels and pass.
    if (panel == 0 || InFront(panel)) return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) BringModalForward();
    return true;
}

bool Engine::InFront(int panel) const {
    for (const auto& d : dialogs_) {
        if (d && d->isVisible()) return false;
    }
    return AllowedByPopups(panel);
}

void Engine::ApplyCursor() {
    const bool had = QGuiApplication::overrideCursor() != nullptr;
    Qt::CursorShape shape = Qt::ArrowCursor;
    bool override = true;
    if (waitCursor) {
        shape = Qt::WaitCursor;
    } else {
        switch (mouseCursor) {
            case CURSOR_DEFAULT: override = false; break;
            case CURSOR_CROSS: shape = Qt::CrossCursor; break;
            case CURSOR_IBEAM: shape = Qt::IBeamCursor; break;
            case CURSOR_HOUR_GLASS: shape = Qt::WaitCursor; break;
            case CURSOR_SIZE_ALL: shape = Qt::SizeAllCursor; break;
            case CURSOR_POINTING_HAND: shape = Qt::PointingHandCursor; break;
            default: shape = Qt::ArrowCursor; break;
        }
    }
    if (!override) {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    } else if (had) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
    }
}

void Engine::Reset() {
    std::vector<int> tops;
    for (const auto& [h, p] : panels_) {
        if (!FindPanel(p->parent)) tops.push_back(h);
    }
    for (int h : tops) DiscardPanel(h);
    panels_.clear();
    queue_.clear();
    popups_.clear();
    dialogs_.clear();
    activation_.clear();
    timersSuspended_ = false;
    quit_.clear();
    wakes_.clear();
    lastRestEnd_ = Timer();
    linkWritesSeen_ = rte::LinkWrites();
    mouseCursor = CURSOR_DEFAULT;
    waitCursor = false;
    ApplyCursor();
    ProcessWindowEvents();
}

}  // namespace rte::ui::detail

namespace rte::ui {

bool CheckDisplay(const char* argv0) {
    const std::string path = argv0 ? argv0 : "";
    detail::g_displayProgram = path.substr(path.find_last_of('/') + 1);
    if (detail::g_displayProgram.empty()) detail::g_displayProgram = "Kordax";
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    detail::SayNoDisplay(detail::g_displayProgram, "ni DISPLAY ni WAYLAND_DISPLAY n'est défini");
    return false;
}

}  // namespace rte::ui

// Built with the leak checker, a process that used the window toolkit would
// end with the font library's cache and the desktop bus connection of the
// toolkit's X11 plugin reported: both are kept for the whole run on purpose.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

#include "moc_engine.cpp"
