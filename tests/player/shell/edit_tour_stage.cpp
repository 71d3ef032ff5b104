// The "stage" mode of player_edit_tour (edit_tour_modes.h), on the scene of
// edit_tour_scene.h, and with preferences of its own (guides, grid, rulers
// and undo on) in a folder beside the scenario: the stage as read
// (edit_stage.png), then, each picture taken once the program and the
// screen show its state, a click on the copy (edit_click.png), a drag of its
// bottom-right handle (edit_handle.png), Object > Edit path
// (edit_path.png), a drag of its top-left point (edit_point.png), Edit >
// Undo (edit_undo.png) and the motion command's path overlay
// (edit_command_path.png), Edit > Undo once more, out of the path modes
// (edit_object_undo.png); the pointer is moved and pressed with the X
// server's test input, the menu items are chosen as the menu bar chooses
// them. What the test needs goes to edit_tour.txt, one "key values" line
// each.

#include <QImage>
#include <QPoint>

#include <cstdio>
#include <string>

#include "player/authoring/stage/object_overlays.h"
#include "player/authoring/stage/path_editing.h"
#include "player/model/interface_resources.h"
#include "player/model/motion_paths.h"
#include "player/model/preferences.h"
#include "player/model/seams.h"
#include "player/shell/scene_strip.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::stage_tour {
namespace {

using namespace edit_tour_scene;

enum class Shot { Stage, Click, Handle, Path, Point, Undo, CommandPath, ObjectUndo, Done };
const char* const kShotNames[] = {"stage", "click", "handle", "path", "point", "undo", "command_path", "object_undo"};

struct EditTour : TourBase {
    Shot shot = Shot::Stage;
    // Path editing: the index of the copy's top-left point, where it was.
    int point = -1;
    float pointX = 0, pointY = 0;
};

tbx::Rect BottomRightHandle() { return lv6::ObjectHandleRect(CopyOnStage(), 2); }

// How far the tour scrolls left and up before its first picture.
constexpr int kCornerScroll = 20;

// Starts the gesture of the shot.
void StartShot(EditTour& tour) {
    const tbx::Rect z = CopyOnStage();
    switch (tour.shot) {
        case Shot::Click: {
            const QPoint p = OnScreen((z.left + z.right) / 2, (z.top + z.bottom) / 2);
            tour.input.Start("mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()) + " click 1");
            break;
        }
        case Shot::Handle: {
            const tbx::Rect handle = BottomRightHandle();
            InfoRect(tour, "handle_rect", handle);
            const QPoint p = OnScreen((handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2);
            const tbx::Rect target{static_cast<std::int16_t>(kCopy.top), static_cast<std::int16_t>(kCopy.left),
                                   static_cast<std::int16_t>(kCopy.bottom + 2 * kHandleDv),
                                   static_cast<std::int16_t>(kCopy.right + 2 * kHandleDh)};
            tour.drag.Start(p.x(), p.y(), Moves(p, kHandleDh, kHandleDv), [&tour] { return InOwnLoop(tour); },
                            [target] { return Copy() && Copy()->Bounds() == target; });
            break;
        }
        case Shot::Path: PostToFrame(tbx::WM_COMMAND, lv6::kMenuEditPath); break;
        case Shot::Point: {
            const lv6::PathRecord& path = lv6::PathEditing().edit.path;
            for (int i = 0; i <= path.LastPoint() && tour.point < 0; ++i)
                if (path.PointX(i) == z.left && path.PointY(i) == z.top) tour.point = i;
            if (tour.point < 0) {
                std::fprintf(stderr, "the edited path has no point at the copy's top-left corner\n");
                tour.failed = true;
                tour.point = 0;
            }
            tour.pointX = path.PointX(tour.point);
            tour.pointY = path.PointY(tour.point);
            Info(tour, "point_start", {tour.point, static_cast<int>(tour.pointX), static_cast<int>(tour.pointY)});
            const QPoint p = OnScreen(static_cast<int>(tour.pointX), static_cast<int>(tour.pointY));
            const int index = tour.point;
            const float x = tour.pointX + kPointDh, y = tour.pointY + kPointDv;
            tour.drag.Start(p.x(), p.y(), Moves(p, kPointDh, kPointDv), [&tour] { return InOwnLoop(tour); },
                            [index, x, y] {
                                const lv6::PathRecord& edited = lv6::PathEditing().edit.path;
                                return edited.PointX(index) == x && edited.PointY(index) == y;
                            });
            break;
        }
        case Shot::Undo: PostToFrame(tbx::WM_COMMAND, lv6::kMenuUndo); break;
        case Shot::CommandPath:
            // The motion-path panel is this overlay's door; the tour opens it
            // the way the panel will.
            if (!lv6::BeginCommandPathEditing(kMotionCommandIndex)) {
                std::fprintf(stderr, "the motion command's path could not be edited\n");
                tour.failed = true;
            }
            break;
        case Shot::ObjectUndo:
            // Out of the path modes, the model's undo takes the handle drag
            // back.
            lv6::EndCommandPathEditing(false);
            PostToFrame(tbx::WM_COMMAND, lv6::kMenuUndo);
            break;
        default: break;
    }
}

// The rulers cover the view's first 13 pixels: the scroll bars' arrows,
// held as a person does until the margin shows left of and above the
// scene, bring the scene's corner (the screen commands' icons) into view.
std::int16_t Scroll(bool horizontal) {
    std::int16_t value = 0;
    if (horizontal)
        lv6::GetSceneHScroll(nullptr, nullptr, &value);
    else
        lv6::GetSceneVScroll(nullptr, nullptr, &value);
    return value;
}

bool ScrolledToCorner(EditTour& tour) {
    const bool h = Scroll(true) <= -kCornerScroll, v = Scroll(false) <= -kCornerScroll;
    if (!tour.input.Done()) return false;
    if (h && v) return true;
    tbx::Rect bar;
    if (!h)
        lv6::GetSceneHBarRect(&bar);
    else
        lv6::GetSceneVBarRect(&bar);
    const tbx::Rect client = SceneClient();
    const int x = client.left + bar.left + 7, y = client.top + bar.top + 7;
    // A click on the first arrow moves a line; clicked until the corner
    // shows (a held arrow would run on past it).
    tour.input.Start("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    tour.rest.Restart();
    return false;
}

// Whether the program and the screen show the state of the shot.
bool ShowsShot(EditTour& tour) {
    const tbx::Rect z = CopyOnStage();
    const lv6::PathRecord& edited = lv6::PathEditing().edit.path;
    const QImage& screen = tour.rest.Last();
    const QRgb inverse = ~kCopyRgb & 0xFFFFFF;
    // Inside the object at its top-right handle: the copy's colour inverted.
    const int handleH = z.right - 2, handleV = z.top + 1;
    const QRgb anchor = RgbOf(lv6::kPathAnchorColor), chosen = RgbOf(lv6::kPathAnchorSelectedColor);
    switch (tour.shot) {
        case Shot::Stage:
            if (!ScrolledToCorner(tour)) return false;
            return lv6test::Shows(screen, {At(300, 20, kScreenRgb, 6), At(Stage(kGuideX), 20, kGuideRgb, 6),
                                           At(Stage(CentreH(kCopy)), Stage(CentreV(kCopy)), kCopyRgb)});
        case Shot::Click:
            return tour.input.Done() && Copy() && Copy()->Selected() &&
                   lv6test::Shows(screen, {At(handleH, handleV, inverse)});
        case Shot::Handle:
            return tour.drag.Done() && lv6test::Shows(screen, {At(handleH, handleV, inverse),
                                                               At(z.right - 5, z.top + 8, kCopyRgb)});
        case Shot::Path:
            return lv6::IsEditingPath() &&
                   lv6test::Shows(screen, {At(z.left + 2, z.top + 2, anchor, 6), At(z.right + 2, z.top + 2, anchor, 6),
                                           At(z.right + 2, z.bottom + 2, anchor, 6)});
        case Shot::Point:
            return tour.drag.Done() && edited.PointX(tour.point) == tour.pointX + kPointDh &&
                   lv6test::Shows(screen, {At(static_cast<int>(tour.pointX) + kPointDh + 2,
                                              static_cast<int>(tour.pointY) + kPointDv + 2, chosen, 6)});
        case Shot::Undo: {
            // The square back where it was, selected or not as before the
            // drag, and gone from where the drag left it.
            const int h = static_cast<int>(tour.pointX) + 2, v = static_cast<int>(tour.pointY) + 2;
            return edited.PointX(tour.point) == tour.pointX && edited.PointY(tour.point) == tour.pointY &&
                   (lv6test::Shows(screen, {At(h, v, anchor, 6)}) || lv6test::Shows(screen, {At(h, v, chosen, 6)})) &&
                   lv6test::Shows(screen, {At(h + kPointDh, v + kPointDv, chosen, 6, true)});
        }
        case Shot::CommandPath:
            return lv6::IsEditingCommandPath() &&
                   lv6test::Shows(screen, {At(Stage(static_cast<int>(kMotionPoints[0][0])),
                                              Stage(static_cast<int>(kMotionPoints[0][1])), 0xFFFF00, 90),
                                           At(Stage(static_cast<int>(kMotionPoints[1][0])),
                                              Stage(static_cast<int>(kMotionPoints[1][1])), 0xFFFF00, 90)});
        case Shot::ObjectUndo:
            return !lv6::IsEditingCommandPath() && !lv6::IsEditingPath() && Copy() &&
                   Copy()->Bounds() == tbx::Rect{kCopy.top, kCopy.left, kCopy.bottom, kCopy.right} &&
                   lv6test::Shows(screen, {At(Stage(kCopy.right) + 5, Stage(kCopy.top) + 8, kScreenRgb, 6),
                                           At(Stage(kCopy.right) - 5, Stage(kCopy.top) + 8, kCopyRgb)});
        default: return false;
    }
}

// What the program holds once the shot is taken.
void InfoAfterShot(EditTour& tour) {
    const std::string name = kShotNames[static_cast<int>(tour.shot)];
    InfoScene(tour, name);
    const lv6::PathRecord& edited = lv6::PathEditing().edit.path;
    switch (tour.shot) {
        case Shot::Stage: {
            tbx::Rect view;
            lv6::GetSceneViewRect(&view);
            InfoRect(tour, "view", view);
            tour.info << "checker " << Hex(qRgb(255, 255, 255)) << " " << Hex(RgbOf(lv6::ThemeColor(35))) << "\n";
            tour.info << "menus" << MenuTitles() << "\n";
            break;
        }
        case Shot::Click: Info(tour, "selected", {Copy() ? Copy()->Selected() : 0}); break;
        case Shot::Handle:
            if (Copy()) {
                const tbx::Rect b = Copy()->Bounds();
                Info(tour, "bounds", {b.top, b.left, b.bottom, b.right});
            }
            InfoRect(tour, "moved_handle", BottomRightHandle());
            Info(tour, "can_undo", {lv6::Authoring().CanUndo() ? 1 : 0});
            break;
        case Shot::Path: Info(tour, "editing_path", {lv6::IsEditingPath() ? 1 : 0}); break;
        case Shot::Point:
        case Shot::Undo:
            Info(tour, name + "_at", {static_cast<int>(edited.PointX(tour.point)),
                                      static_cast<int>(edited.PointY(tour.point))});
            break;
        case Shot::CommandPath: Info(tour, "editing_command_path", {lv6::IsEditingCommandPath() ? 1 : 0}); break;
        case Shot::ObjectUndo:
            if (Copy()) {
                const tbx::Rect b = Copy()->Bounds();
                Info(tour, "undone_bounds", {b.top, b.left, b.bottom, b.right});
            }
            break;
        default: break;
    }
    tour.info.flush();
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<EditTour, Shot>(scenario, out, "edit_tour.txt", WritePreferences,
        {kShotNames, "edit_", StartShot, ShowsShot, InfoAfterShot});
}

}  // namespace edit_tour::stage_tour
