// The "demo_keys" mode of player_edit_tour (edit_tour_modes.h), on a copy of
// the shipped demonstration (Demos/ScriptDemo.lvp) under a window manager,
// the keys typed and the menus opened through the X server. Each picture is
// taken once the program and the screen show its state:
//   stage           the demonstration's first screen, the outline shown;
//   picked          a click on the tile: it alone selected, the stage has
//                   the keys;
//   menu_escape     the Edit menu opened by a click and closed by Escape,
//                   then Shift+Right: the tile ten units right;
//   menu_choice     the Edit menu opened and Select All clicked, then
//                   Shift+Right: the tile (with the rest) ten more;
//   frame_click     a click on the frame's empty client, then Shift+Right:
//                   ten more;
//   outline_closed  a click in the outline, then Alt+F4, which the window
//                   manager takes for itself and turns into a close of the
//                   frame: the outline closed, the editor still there.
// What the test needs goes to edit_demo.txt: per shot "demo_<shot>" (the
// scene window's client left and top, its scroll h and v) and
// "demo_<shot>_tile" (the tile's bounds, top left bottom right); the
// outline's client before its close ("outline_client"), points of it that
// no window covers once it is closed ("outline_probe" h v ...) and a point
// of the frame's empty client ("frame_probe" h v).

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "player/authoring/outline/outline.h"
#include "player/data/tools/script_demo/script_demo_maker.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/user.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::demo_keys_tour {
namespace {

enum class DemoShot { Stage, Picked, MenuEscaped, MenuChosen, FrameClicked, OutlineClosed, Done };
const char* const kDemoShotNames[] = {"stage",       "picked",      "menu_escape",
                                      "menu_choice", "frame_click", "outline_closed"};
// Each Shift+Right moves the selection this far.
constexpr int kDemoNudge = 10;

// Input in steps whose words are made once the step is ready (a menu's
// items are known only once it shows); polled from the tour's checks.
class ReadySteps {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<std::string()> words;
    };
    void Start(std::vector<Step> steps) {
        steps_ = std::move(steps);
        next_ = 0;
    }
    // Sends the next step's input when its time has come; true once every
    // step's input has gone out.
    bool Poll() {
        if (!input_.Done()) return false;
        if (next_ < steps_.size() && (!steps_[next_].ready || steps_[next_].ready())) {
            input_.Start(steps_[next_].words());
            ++next_;
            return false;
        }
        return next_ == steps_.size();
    }
private:
    lv6test::ScreenInput input_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

struct DemoTour : TourBase {
    DemoShot shot = DemoShot::Stage;
    ReadySteps ready;
    // The tile's bounds as the demonstration puts it.
    tbx::Rect home;
    tbx::Rect outlineClient;
    QPoint frameProbe{-1, -1};
    std::vector<QPoint> outlineProbes;
};

lv6::ObjectRecord* DemoTile() {
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i)
        if (std::string(lv6::ObjectListAt(i).Name()) == lv6demo::kTile) return &lv6::ObjectListAt(i);
    return nullptr;
}

// The tile moved right by `dh` from home, nothing else of it changed.
bool TileMovedBy(const DemoTour& tour, int dh) {
    const lv6::ObjectRecord* tile = DemoTile();
    if (!tile) return false;
    tbx::Rect moved = tour.home;
    tbx::OffsetRect(&moved, static_cast<std::int16_t>(dh), 0);
    return tile->Bounds() == moved;
}

// The window shows the tile at its place: its colour just inside its left
// edge, the stage's just outside, a quarter down (clear of the handles).
bool TileShownAt(const QImage& screen) {
    const lv6::ObjectRecord* tile = DemoTile();
    if (!tile) return false;
    const tbx::Rect z = lv6::StageScaleRect(tile->Bounds());
    const int v = z.top + (z.bottom - z.top) / 4;
    return lv6test::Shows(screen, {At(z.left + 2, v, lv6demo::kTileColor, 30),
                                   At(z.left - 3, v, lv6demo::kObjectsStage, 30)});
}

QPoint TileCentre() {
    const lv6::ObjectRecord* tile = DemoTile();
    if (!tile) return {};
    const tbx::Rect z = lv6::StageScaleRect(tile->Bounds());
    return OnScreen((z.left + z.right) / 2, (z.top + z.bottom) / 2);
}

// The frame's menu bar and the popup menu shown, if any.
QMenuBar* FrameMenuBar() {
    QWidget* frame = WidgetOf(lv6::EditorFrame::HandleOf(lv6::EditorWindows().FrameClient()));
    return frame ? frame->findChild<QMenuBar*>() : nullptr;
}
QMenu* ShownMenu() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() ? menu : nullptr;
}

// A click on the Edit menu's title (the menu bar's second).
std::string ClickOnEditMenu() {
    QMenuBar* bar = FrameMenuBar();
    if (!bar || bar->actions().size() < 2) return "";
    const QPoint p = bar->mapToGlobal(bar->actionGeometry(bar->actions().at(1)).center());
    return ClickAt(p);
}

// A click on the shown menu's last item (Select All in Edit).
std::string ClickOnLastItem() {
    QMenu* menu = ShownMenu();
    if (!menu || menu->actions().isEmpty()) return "";
    return ClickAt(menu->mapToGlobal(menu->actionGeometry(menu->actions().back()).center()));
}

// The windows that stand in or over the frame: their outer frames on the
// screen, with room for the window system's title bars and borders.
std::vector<tbx::Rect> DemoWindowsShown() {
    std::vector<tbx::Rect> shown;
    const tbx::HWND frame = lv6::EditorFrame::HandleOf(lv6::EditorWindows().FrameClient());
    for (const tbx::HWND w : tbx::VisibleHostChildWindows(frame)) {
        tbx::Rect r = lv6::EditorWindows().WindowScreenRect(lv6::EditorFrame::WindowOf(w));
        tbx::InsetRect(&r, -8, -30);
        shown.push_back(r);
    }
    return shown;
}

bool Covered(const std::vector<tbx::Rect>& shown, const QPoint& p) {
    const tbx::Point at{static_cast<std::int16_t>(p.y()), static_cast<std::int16_t>(p.x())};
    return std::any_of(shown.begin(), shown.end(), [&](const tbx::Rect& r) { return tbx::PtInRect(at, r); });
}

// The points of the area (screen coordinates) on a 20-pixel grid that no
// window covers.
std::vector<QPoint> Uncovered(const tbx::Rect& area) {
    const std::vector<tbx::Rect> shown = DemoWindowsShown();
    std::vector<QPoint> points;
    for (int v = area.top + 10; v < area.bottom - 5; v += 20)
        for (int h = area.left + 10; h < area.right - 5; h += 20)
            if (!Covered(shown, QPoint(h, v))) points.emplace_back(h, v);
    return points;
}

// A click, then Shift+Right once the editor has taken it whole.
void StartClickAndNudge(DemoTour& tour, std::function<std::string()> click) {
    tour.ready.Start({{nullptr, std::move(click)}, {[] { return !ShownMenu() && Quiet(); }, [] {
                                                        return std::string("key --clearmodifiers shift+Right");
                                                    }}});
}

void StartDemoShot(DemoTour& tour) {
    switch (tour.shot) {
        case DemoShot::Stage:
            if (!lv6::OutlineWindowIsOpen()) PostToFrame(tbx::WM_COMMAND, lv6::kMenuOutline);
            if (const lv6::ObjectRecord* tile = DemoTile()) tour.home = tile->Bounds();
            break;
        case DemoShot::Picked: tour.ready.Start({{nullptr, [] { return ClickAt(TileCentre()); }}}); break;
        case DemoShot::MenuEscaped:
            tour.ready.Start({{nullptr, ClickOnEditMenu},
                              {[] { return ShownMenu() != nullptr; }, [] { return std::string("key Escape"); }},
                              {[] { return !ShownMenu() && Quiet(); },
                               [] { return std::string("key --clearmodifiers shift+Right"); }}});
            break;
        case DemoShot::MenuChosen:
            tour.ready.Start({{nullptr, ClickOnEditMenu},
                              {[] { return ShownMenu() != nullptr; }, ClickOnLastItem},
                              {[] { return !ShownMenu() && Quiet() && AllOnScreenSelected(); },
                               [] { return std::string("key --clearmodifiers shift+Right"); }}});
            break;
        case DemoShot::FrameClicked: {
            const std::vector<QPoint> empty = Uncovered(lv6::EditorWindows().FrameClientScreenRect());
            if (empty.empty()) break;
            tour.frameProbe = empty.back();
            StartClickAndNudge(tour, [p = tour.frameProbe] { return ClickAt(p); });
            break;
        }
        case DemoShot::OutlineClosed: {
            tour.outlineClient = OutlineClient();
            // Below its rows, clear of the tools window at its left.
            const QPoint in(tour.outlineClient.left + 20, tour.outlineClient.bottom - 8);
            tour.ready.Start({{nullptr, [in] { return ClickAt(in); }},
                              {[] { return KeysGoTo(OutlineHandle()) && Quiet(); },
                               [] { return std::string("keydown alt"); }},
                              {nullptr, [] { return std::string("key F4"); }},
                              {[] { return !lv6::OutlineWindowIsOpen(); }, [] { return std::string("keyup alt"); }}});
            break;
        }
        default: break;
    }
}

bool ShowsDemoShot(DemoTour& tour) {
    if (!tour.ready.Poll()) return false;
    const QImage& screen = tour.rest.Last();
    const lv6::ObjectRecord* tile = DemoTile();
    // The palette may lie over the scene: the tile's pixels tell.
    if (!tile || !SceneShown() || !TileShownAt(screen)) return false;
    switch (tour.shot) {
        case DemoShot::Stage: return lv6::OutlineWindowIsOpen() && TileMovedBy(tour, 0);
        case DemoShot::Picked: return tile->Selected() && !AllOnScreenSelected() && KeysGoTo(SceneHandle()) && Quiet();
        case DemoShot::MenuEscaped: return TileMovedBy(tour, kDemoNudge) && KeysGoTo(SceneHandle());
        case DemoShot::MenuChosen: return TileMovedBy(tour, 2 * kDemoNudge) && KeysGoTo(SceneHandle());
        case DemoShot::FrameClicked: return TileMovedBy(tour, 3 * kDemoNudge) && KeysGoTo(SceneHandle());
        case DemoShot::OutlineClosed: {
            if (lv6::OutlineWindowIsOpen() || tbx::User().IsKeyDown(tbx::Key::Alt) || !Quiet()) return false;
            tour.outlineProbes = Uncovered(tour.outlineClient);
            if (tour.outlineProbes.empty()) return false;
            // The frame's empty client shows where the outline was.
            const QRgb empty = screen.pixel(tour.frameProbe) & 0xFFFFFF;
            return std::all_of(tour.outlineProbes.begin(), tour.outlineProbes.end(),
                               [&](const QPoint& p) { return (screen.pixel(p) & 0xFFFFFF) == empty; });
        }
        default: return false;
    }
}

void InfoAfterDemoShot(DemoTour& tour) {
    const std::string name = std::string("demo_") + kDemoShotNames[static_cast<int>(tour.shot)];
    InfoScene(tour, name);
    if (const lv6::ObjectRecord* tile = DemoTile()) {
        const tbx::Rect b = tile->Bounds();
        Info(tour, name + "_tile", {b.top, b.left, b.bottom, b.right});
    }
    Info(tour, name + "_outline", {lv6::OutlineWindowIsOpen() ? 1 : 0});
    if (tour.shot == DemoShot::OutlineClosed) {
        InfoRect(tour, "outline_client", tour.outlineClient);
        std::vector<int> probes;
        for (const QPoint& p : tour.outlineProbes) probes.insert(probes.end(), {p.x(), p.y()});
        Info(tour, "outline_probe", probes);
        Info(tour, "frame_probe", {tour.frameProbe.x(), tour.frameProbe.y()});
    }
    tour.info.flush();
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<DemoTour, DemoShot>(scenario, out, "edit_demo.txt", WriteSectionsPreferences,
        {kDemoShotNames, "edit_demo_", StartDemoShot, ShowsDemoShot, InfoAfterDemoShot});
}

}  // namespace edit_tour::demo_keys_tour
