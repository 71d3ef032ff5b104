// The "gestures" mode of player_edit_tour (edit_tour_modes.h), on the
// editing tour's scene (edit_tour_scene.h) at zoom -2 with no aid shown:
// View > Guides and View > Rulers (edit_gestures_aids.png), a drag of the
// copy's body (edit_gestures_move.png), Shift+Right
// (edit_gestures_nudge.png), Edit > Undo (edit_gestures_undo.png), Object >
// Edit path on the copy, which has no path of its own
// (edit_gestures_path.png), and a drag of its last corner
// (edit_gestures_corner.png), the item again and the motion command's
// first point dragged, the copy shown in its new shape
// (edit_gestures_command_path.png), the magnifier clicked on the copy
// (edit_gestures_zoom_tool.png), Ctrl+minus (edit_gestures_zoom_key.png)
// and 200% chosen in the zoom box's menu (edit_gestures_zoom_box.png);
// what the test needs goes to edit_gestures.txt.

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdio>
#include <string>

#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/tools_window.h"
#include "player/model/motion_paths.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/user.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_scene.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::gestures_tour {
namespace {

using namespace edit_tour_scene;

enum class GestureShot { Stage, Aids, Move, Nudge, Undo, Path, Corner, CommandPath, ZoomTool, ZoomKey, ZoomBox, Done };
const char* const kGestureShotNames[] = {"stage", "aids", "move", "nudge", "undo", "path",
                                         "corner", "command_path", "zoom_tool", "zoom_key", "zoom_box"};

// The body drag and the corner drag, in stage pixels at zoom -2; the
// motion path's first point dragged by this much.
constexpr int kMoveDh = 20, kMoveDv = 10;
constexpr int kCornerDh = -10, kCornerDv = 12;
constexpr int kMotionDh = -20, kMotionDv = 16;

struct GestureTour : TourBase {
    GestureShot shot = GestureShot::Stage;
    PopupAnswer popup;
    // Where the corner and the motion's first point and handle were.
    float cornerX = 0, cornerY = 0;
    tbx::Point motionPoint{}, motionHandle{};
    // The screen point the magnifier clicked, and the tools as the shot
    // before showed them.
    QPoint zoomAt;
    QImage toolsBefore;
    // Shift held, the arrow pressed, Shift let go.
    int nudgeStage = 0;
    // Path editing left, the motion's point drag begun.
    bool commandPathStarted = false;
};

tbx::Rect CopyMovedBy(int dh, int dv) {
    return tbx::Rect{static_cast<std::int16_t>(kCopy.top + dv), static_cast<std::int16_t>(kCopy.left + dh),
                     static_cast<std::int16_t>(kCopy.bottom + dv), static_cast<std::int16_t>(kCopy.right + dh)};
}

tbx::Rect ToolsClient() { return tbx::GetHostClientScreenRect(ToolsHandle()); }

QPoint ToolsButtonCentre(int button) {
    const tbx::Rect client = ToolsClient();
    const tbx::Rect& r = lv6::Tools().buttons[static_cast<std::size_t>(button)];
    return {client.left + (r.left + r.right) / 2, client.top + (r.top + r.bottom) / 2};
}

int ChangedPixels(const QImage& a, const QImage& b, const QRect& area) {
    if (a.isNull() || b.isNull() || a.size() != b.size()) return 0;
    const QRect r = area.intersected(a.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

// The stage's offscreen is as wide as the document at the zoom.
bool StageMadeAt(double f) {
    const lv6::Offscreen& stage = lv6::EditStage().stage;
    return stage && stage.world->portRect.right == static_cast<int>(kSceneWidth * f) + 200;
}

// The motion-path panel is the overlay's door: the tour opens it the way
// the panel does, then drags the path's first point.
bool StartMotionPointDrag(GestureTour& tour) {
    if (!lv6::BeginCommandPathEditing(kMotionCommandIndex)) {
        std::fprintf(stderr, "the motion command's path could not be edited\n");
        return false;
    }
    const lv6::PathRecord& path = lv6::EditedCommandPath();
    tour.motionPoint = tbx::Point{static_cast<std::int16_t>(path.PointY(0)), static_cast<std::int16_t>(path.PointX(0))};
    tour.motionHandle = path.FirstHandle(0);
    const QPoint p = OnScreen(tour.motionPoint.h, tour.motionPoint.v);
    const float x = path.PointX(0) + kMotionDh, y = path.PointY(0) + kMotionDv;
    tour.drag.Start(p.x(), p.y(), Moves(p, kMotionDh, kMotionDv), [&tour] { return InOwnLoop(tour); },
                    [x, y] { return lv6::EditedCommandPath().PointX(0) == x && lv6::EditedCommandPath().PointY(0) == y; });
    tour.rest.Restart();
    return true;
}

void StartGestureShot(GestureTour& tour) {
    const tbx::Rect z = CopyOnStage();
    switch (tour.shot) {
        case GestureShot::Aids:
            PostToFrame(tbx::WM_COMMAND, 13505);
            PostToFrame(tbx::WM_COMMAND, 13507);
            break;
        case GestureShot::Move: {
            // The body's middle, off its handles; the press selects it.
            const QPoint p = OnScreen((z.left + z.right) / 2, (z.top + z.bottom) / 2 + 6);
            const tbx::Rect target = CopyMovedBy(2 * kMoveDh, 2 * kMoveDv);
            tour.drag.Start(
                p.x(), p.y(), Moves(p, kMoveDh, kMoveDv),
                [&tour] { return Copy() && Copy()->Selected() && lv6test::PressTaken(tbx::PendingHostMessages()); },
                [target] { return Copy() && Copy()->Bounds() == target; });
            break;
        }
        // Shift is held first: the editor reads it when the arrow comes.
        case GestureShot::Nudge:
            tour.nudgeStage = 0;
            tour.input.Start("keydown shift");
            break;
        case GestureShot::Undo: PostToFrame(tbx::WM_COMMAND, lv6::kMenuUndo); break;
        case GestureShot::Path: PostToFrame(tbx::WM_COMMAND, lv6::kMenuEditPath); break;
        case GestureShot::Corner: {
            const lv6::PathRecord& path = lv6::PathEditing().edit.path;
            tour.cornerX = path.PointX(3);
            tour.cornerY = path.PointY(3);
            Info(tour, "corner_start", {path.LastPoint(), static_cast<int>(tour.cornerX), static_cast<int>(tour.cornerY)});
            const QPoint p = OnScreen(static_cast<int>(tour.cornerX), static_cast<int>(tour.cornerY));
            const float x = tour.cornerX + kCornerDh, y = tour.cornerY + kCornerDv;
            tour.drag.Start(
                p.x(), p.y(), Moves(p, kCornerDh, kCornerDv),
                [] { return lv6::PathEditing().edit.selected[3] && lv6test::PressTaken(tbx::PendingHostMessages()); },
                [x, y] {
                    const lv6::PathRecord& edited = lv6::PathEditing().edit.path;
                    return edited.PointX(3) == x && edited.PointY(3) == y;
                });
            break;
        }
        // Object > Edit path again stores the path; the motion's path is
        // then edited.
        case GestureShot::CommandPath:
            tour.commandPathStarted = false;
            PostToFrame(tbx::WM_COMMAND, lv6::kMenuEditPath);
            break;
        case GestureShot::ZoomTool: {
            // The magnifier (the standard layout's sixth button), then the
            // copy's middle.
            if (lv6::Tools().keptLayout != 1) {
                std::fprintf(stderr, "the tools do not show their standard layout\n");
                tour.failed = true;
            }
            tour.zoomAt = OnScreen((z.left + z.right) / 2, (z.top + z.bottom) / 2);
            tour.steps.Start({{ClickAt(ToolsButtonCentre(5)), [] { return lv6::Tools().currentTool == 9 && Quiet(); }},
                              {ClickAt(tour.zoomAt), nullptr}});
            break;
        }
        case GestureShot::ZoomKey: tour.input.Start("key --clearmodifiers ctrl+minus"); break;
        case GestureShot::ZoomBox:
            tour.toolsBefore = tour.rest.Last();
            tour.popup.Start("200%");
            tour.input.Start(ClickAt(ToolsButtonCentre(17)));
            break;
        default: break;
    }
}

bool ShowsGestureShot(GestureTour& tour) {
    const tbx::Rect z = CopyOnStage();
    const QImage& screen = tour.rest.Last();
    const QRgb anchor = RgbOf(lv6::kPathAnchorColor), chosen = RgbOf(lv6::kPathAnchorSelectedColor);
    const QRgb yellow = RgbOf(tbx::StandardColor(tbx::yellowColor)), blue = RgbOf(tbx::StandardColor(tbx::blueColor));
    switch (tour.shot) {
        case GestureShot::Stage:
            return lv6test::Shows(screen, {At(Stage(CentreH(kCopy)), Stage(CentreV(kCopy)), kCopyRgb),
                                           At(Stage(kGuideX), 40, kScreenRgb, 6)});
        case GestureShot::Aids: {
            tbx::Rect view;
            lv6::GetSceneViewRect(&view);
            const tbx::HWND frame = lv6::EditorFrame::HandleOf(lv6::EditorWindows().FrameClient());
            return lv6::PlayerSettings.Get(lv6::settings::ShowGuides) != 0 && view.top == 13 && view.left == 13 &&
                   tbx::IsHostMenuItemChecked(frame, 13505) && tbx::IsHostMenuItemChecked(frame, 13507) &&
                   lv6test::Shows(screen, {At(Stage(kGuideX), 40, RgbOf(lv6::PlayerSettings.Get(lv6::settings::GuideColor)), 6)});
        }
        case GestureShot::Move:
            return tour.drag.Done() && Copy() && Copy()->Bounds() == CopyMovedBy(2 * kMoveDh, 2 * kMoveDv) &&
                   CopyEdgeShown(screen);
        case GestureShot::Nudge: {
            if (!tour.input.Done()) return false;
            const bool nudged = Copy() && Copy()->Bounds() == CopyMovedBy(2 * kMoveDh + 10, 2 * kMoveDv);
            if (tour.nudgeStage == 0 && tbx::User().IsKeyDown(tbx::Key::Shift)) {
                tour.input.Start("key Right");
                tour.nudgeStage = 1;
                return false;
            }
            if (tour.nudgeStage == 1 && nudged) {
                tour.input.Start("keyup shift");
                tour.nudgeStage = 2;
                return false;
            }
            return tour.nudgeStage == 2 && nudged && CopyEdgeShown(screen);
        }
        case GestureShot::Undo:
            return Copy() && Copy()->Bounds() == CopyMovedBy(2 * kMoveDh, 2 * kMoveDv) && CopyEdgeShown(screen);
        case GestureShot::Path:
            // Every corner's square, the last one's too, and the closing
            // edge over the copy's left side.
            return lv6::IsEditingPath() &&
                   lv6test::Shows(screen, {At(z.left + 2, z.top + 2, anchor, 6), At(z.right + 2, z.top + 2, anchor, 6),
                                           At(z.right + 2, z.bottom + 2, anchor, 6), At(z.left + 2, z.bottom + 2, anchor, 6),
                                           At(z.left, (z.top + z.bottom) / 2, kCopyRgb, 40, true)});
        case GestureShot::Corner: {
            const int h = static_cast<int>(tour.cornerX) + kCornerDh, v = static_cast<int>(tour.cornerY) + kCornerDv;
            return tour.drag.Done() && lv6::PathEditing().edit.path.PointX(3) == tour.cornerX + kCornerDh &&
                   lv6test::Shows(screen, {At(h + 2, v + 2, chosen, 6)});
        }
        case GestureShot::CommandPath: {
            if (!tour.commandPathStarted) {
                if (!tour.input.Done() || lv6::IsEditingPath()) return false;
                tour.commandPathStarted = true;
                if (!StartMotionPointDrag(tour)) tour.failed = true;
                return false;
            }
            // The copy in the shape its stored path gives it; the point's
            // square and its handle's moved together, nothing of the handle
            // left where it was.
            const lv6::PathRecord& path = lv6::EditedCommandPath();
            const tbx::Point handle = path.FirstHandle(0);
            return tour.drag.Done() && handle.h == tour.motionHandle.h + kMotionDh &&
                   handle.v == tour.motionHandle.v + kMotionDv &&
                   lv6test::Shows(screen, {At(z.left + 10, z.top + 5, kCopyRgb),
                                           At(tour.motionPoint.h + kMotionDh, tour.motionPoint.v + kMotionDv, yellow, 90),
                                           At(handle.h, handle.v, blue, 90),
                                           At(tour.motionHandle.h, tour.motionHandle.v, blue, 90, true)});
        }
        case GestureShot::ZoomTool: {
            // The copy's middle stays under the pointer at twice the size:
            // 45 screen pixels left of it is still the copy (60 wide each
            // side of its middle now, 30 before).
            const QPoint p = tour.zoomAt;
            return lv6::EditZoom == 1.0f && lv6::Tools().currentTool == 9 && StageMadeAt(1.0) &&
                   lv6test::Shows(screen, {{p.x(), p.y(), kCopyRgb, 40, false}, {p.x() - 45, p.y(), kCopyRgb, 40, false}}) &&
                   WindowShowsStage(screen);
        }
        case GestureShot::ZoomKey:
            return tour.input.Done() && lv6::EditZoom == -2.0f && StageMadeAt(0.5) && WindowShowsStage(screen);
        case GestureShot::ZoomBox: {
            // The box reads another zoom: its pixels changed.
            const tbx::Rect client = ToolsClient();
            const tbx::Rect& r = lv6::Tools().buttons[17];
            return tour.popup.Done() && lv6::EditZoom == 2.0f && StageMadeAt(2.0) && WindowShowsStage(screen) &&
                   ChangedPixels(tour.toolsBefore, screen,
                                 QRect(QPoint(client.left + r.left + 2, client.top + r.top + 3),
                                       QPoint(client.left + r.right - 3, client.top + r.bottom - 3))) > 0;
        }
        default: return false;
    }
}

void InfoAfterGestureShot(GestureTour& tour) {
    const std::string name = kGestureShotNames[static_cast<int>(tour.shot)];
    if (Copy()) {
        const tbx::Rect b = Copy()->Bounds();
        Info(tour, name + "_bounds", {b.top, b.left, b.bottom, b.right});
    }
    Info(tour, name + "_zoom", {static_cast<int>(lv6::EditZoom)});
    Info(tour, name + "_undo", {lv6::UndoSnapshotCount()});
    // Out of the overlay before the next shot, so that the tools are drawn
    // in their standard layout by then.
    if (tour.shot == GestureShot::CommandPath) lv6::EndCommandPathEditing(true);
    tour.info.flush();
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<GestureTour, GestureShot>(scenario, out, "edit_gestures.txt", WriteSectionsPreferences,
        {kGestureShotNames, "edit_gestures_", StartGestureShot, ShowsGestureShot, InfoAfterGestureShot});
}

}  // namespace edit_tour::gestures_tour
