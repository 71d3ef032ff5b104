// player_edit_tour <scenario> <output folder> <screen colour, hex RRGGBB> [mode]
// LV6Player's editing mode (ProgramMainWithEditing with "--edit") in a real
// window on a virtual X display, on a plain scenario. Once the scene window
// shows the screen's colour where the scene's corner lies and the screen
// has come to rest, saves the screen (edit_frame.png) and what the test
// needs to read it (edit_frame.txt): the scene window's client on the
// screen (left top), its scroll values (h v), its view (left top right
// bottom), the margin checker's two colours (hex) and the titles of the
// frame's menu bar; then closes the frame as a person would.
//
// With "tour", on the scene of edit_tour_scene.h, and with preferences of
// its own (guides, grid, rulers and undo on) in a folder beside the
// scenario: the stage as read (edit_stage.png), then, each picture taken
// once the program and the screen show its state, a click on the copy
// (edit_click.png), a drag of its bottom-right handle (edit_handle.png),
// Object > Edit path (edit_path.png), a drag of its top-left point
// (edit_point.png), Edit > Undo (edit_undo.png) and the motion command's
// path overlay (edit_command_path.png), Edit > Undo once more, out of the
// path modes (edit_object_undo.png); the pointer is moved and pressed
// with the X server's test input, the menu items are chosen as the menu
// bar chooses them. What the test needs goes to edit_tour.txt, one
// "key values" line each.
//
// With "tools", on a scenario of two screens ("First", "Second") whose
// tools window lies right of the scene window: the floating tools window
// (edit_tools_window.png), a click on tool 3 (edit_tools_press.png), a
// click on next screen (edit_tools_next.png), then the tools docked in
// the scene window's strip, the setting changed and the scene window shown
// again (edit_tools_docked.png); what the test needs goes to
// edit_tools.txt, one "key values" line each.
//
// With "palette", on a plain scenario of one screen: Windows > Inspector
// palette (edit_palette.png), a click on section 3's header
// (edit_palette_open.png), its scroll bar's lower arrow held
// (edit_palette_scrolled.png), Windows > Tip window (edit_palette_tip.png)
// and the pointer moved onto a palette header (edit_palette_hint.png);
// what the test needs goes to edit_palette.txt.
//
// With "sections", on a plain scenario of two picture objects, a text
// object and more layers than the layer list shows: a click on the first
// picture and a shift-click on the second (edit_sections_selected.png),
// Windows > Inspector palette showing what they share in section 0
// (edit_sections_palette.png), and the ink menu pressed, its fourth ink
// chosen in the popup as a person does, both objects drawn with it
// (edit_sections_ink.png); section 1 opened by its header
// (edit_sections_style.png) and the text object clicked, its style shown
// there (edit_sections_text.png); then sections 3, 4 and 5, each opened by
// its header and brought into view by the palette's scroll bar, its thumb
// dragged to the bar's end (edit_sections_screen.png,
// edit_sections_commands.png, edit_sections_window.png), with the layer
// list's lower arrow pressed between the first two until its rows move
// (edit_sections_layers.png); what the test needs goes to
// edit_sections.txt.
//
// With "outline", on a plain scenario of two unfolded sequences of two
// screens each, with pictures: Windows > Outline (edit_outline.png), a
// click on the second sequence's triangle (edit_outline_folded.png) and
// another (edit_outline_unfolded.png), a
// click on the Screen map tab (edit_outline_map.png) and a click on the
// second screen's thumbnail, which the scene window then shows
// (edit_outline_pick.png); what the test needs goes to edit_outline.txt.
//
// With "browser", on a plain scenario of picture media: Windows > Media
// browser showing them as a grid of thumbnails (edit_browser_grid.png),
// its mode popup pressed and its list mode chosen as a person does
// (edit_browser_list.png), a click on the second row selecting its media
// (edit_browser_select.png), Windows > Inspector palette with every
// section closed (edit_browser_palette.png) and section 2 opened by its
// header, showing the selected media (edit_browser_media.png); then the
// palette closed from its menu item, and for each of the large picture, the
// database and the sound its row clicked and a Media item chosen: Show
// Picture (edit_browser_picture.png) and its vertical bar's track held
// until the picture has moved (edit_browser_scrolled.png), Show Table
// (edit_browser_table.png), Show Uses (edit_browser_uses.png) and a click
// on the second use's row (edit_browser_uses_pick.png); then Windows >
// Images showing the scenario's folder as a tree (edit_browser_images.png)
// and its grid toggle pressed, the pictures' previews made
// (edit_browser_images_grid.png); what the test needs goes to
// edit_browser.txt.
//
// With "command", on a plain scenario whose screen holds a gotoScreen and a
// script command, the conditions box tall and the help panes hidden:
// Windows > Outline (edit_command_outline.png), a double-click on the
// gotoScreen's row opening it in the command editor (edit_command_goto.png),
// a click on its enabled toggle, which changes the command
// (edit_command_toggle.png), a double-click on the script's row
// (edit_command_script.png); then in the editor's script control xdotool
// types "If x = 1" (edit_command_typed.png), Ctrl+Z takes it back
// (edit_command_undo.png), "__ note" is typed (edit_command_comment.png),
// the help toggle shows the help panes (edit_command_help_shown.png) and
// the second topic's row is clicked (edit_command_help.png), and a
// double-click on the gotoScreen's icon on the stage opens it again
// (edit_command_stage.png), the script stored as it was left. Then the
// parameter panels: the gotoScreen's mode popup pressed and its first mode
// chosen as a person does, which hides the named screen's popup
// (edit_command_mode.png); the screen's commands of types 7, 9, 12, 23, 25,
// 31 and 184, each opened by a double-click on its outline row
// (edit_command_panel_<type>.png), with the motionBasic's steps slider
// dragged to its end (edit_command_drag.png) before the motion path
// command, whose path the stage shows beside the panel's two path sliders.
// What the test needs goes to edit_command.txt, the editor's rectangles and
// the panels' laid controls in screen coordinates.
//
// With "windows": scrolling and the windows' places and close boxes, as
// edit_tour_windows.h says. With "keys": the editor's keys typed through
// the X server, as edit_tour_keys.h says; with "demo_keys", the keys after
// a menu and the window manager's close on the shipped demonstration, as
// edit_tour_demo_keys.h says. With "screens" and "narrow",
// another screen's motion command and File > Open, and a long narrow
// document, as edit_tour_screens.h says. With "views": object tags, the
// palette over the tip window, the Media items and the script help, as
// edit_tour_views.h says. With "demo_paths": an edited path on the shipped
// demonstration, as edit_tour_demo_paths.h says.
//
// With "gestures", on the editing tour's scene with no aid shown: View >
// Guides and View > Rulers (edit_gestures_aids.png), a drag of the copy's
// body (edit_gestures_move.png), Shift+Right (edit_gestures_nudge.png),
// Edit > Undo (edit_gestures_undo.png), Object > Edit path on the copy
// (edit_gestures_path.png) and a drag of its last corner
// (edit_gestures_corner.png), the item again and the motion command's
// first point dragged, the copy shown in its new shape
// (edit_gestures_command_path.png), the magnifier clicked on the copy
// (edit_gestures_zoom_tool.png), Ctrl+minus (edit_gestures_zoom_key.png)
// and 200% chosen in the zoom box's menu (edit_gestures_zoom_box.png);
// what the test needs goes to edit_gestures.txt.

// Past a generous deadline a picture is saved as it is and the run fails.
// Exits 0 when every picture was saved and the editor ended by itself.

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "player/authoring/authoring_services.h"
#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/commands/command_panels.h"
#include "player/authoring/commands/help_viewer.h"
#include "player/authoring/commands/script_editor.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/media/media_browser.h"
#include "player/authoring/media/icon_list_window.h"
#include "player/authoring/media/image_view.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/media/picture_view.h"
#include "player/authoring/media/table_view.h"
#include "player/authoring/outline/nine_slice_frame.h"
#include "player/authoring/outline/outline.h"
#include "player/authoring/outline/screen_overview.h"
#include "player/authoring/palette/icon_lists.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/section_media.h"
#include "player/authoring/palette/section_objects.h"
#include "player/authoring/palette/section_screen.h"
#include "player/authoring/palette/section_style.h"
#include "player/authoring/palette/section_variables.h"
#include "player/authoring/palette/section_window.h"
#include "player/authoring/palette/tip_window.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/object_overlays.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/tools_window.h"
#include "player/model/command_records.h"
#include "player/model/file_paths.h"
#include "player/model/interface_resources.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/rects.h"
#include "player/model/scenario.h"
#include "player/model/script_records.h"
#include "player/model/screens.h"
#include "player/model/skin_controls.h"
#include "player/model/snapshot_files.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/text_control.h"
#include "player/toolbox/user.h"
#include "support/player/colour_distance.h"
#include "support/player/tour_support.h"
#include "tests/player/shell/edit_tour_scene.h"

namespace edit_tour_main {
namespace {

using namespace edit_tour_scene;

std::string Hex(QRgb rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

QRgb RgbOf(tbx::RGBColor c) { return qRgb(c.red >> 8, c.green >> 8, c.blue >> 8); }

// The menu bar's titles, from the frame's widgets.
std::string MenuTitles() {
    std::string titles;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QMenuBar* bar : top->findChildren<QMenuBar*>())
            for (QAction* action : bar->actions()) titles += " " + action->text().toStdString();
    return titles;
}

tbx::HWND SceneHandle() { return lv6::EditorFrame::HandleOf(lv6::WindowLayer.sceneWindow); }

void PostToFrame(std::uint32_t message, tbx::WPARAM wParam) {
    tbx::PostHostMessage(lv6::EditorFrame::HandleOf(lv6::EditorWindows().FrameClient()), message, wParam, 0);
}

// --- What every tour of shots keeps -------------------------------------

struct TourBase {
    std::string out;
    // The scenario opened.
    std::string scenario;
    bool started = false;
    bool failed = false;
    bool closing = false;
    int saved = 0;
    lv6test::ScreenRest rest;
    lv6test::ScreenInput input;
    // Input of several steps, each begun once the editor has taken the
    // one before.
    lv6test::StagedInput steps;
    lv6test::StagedDrag drag;
    QElapsedTimer sinceStep;
    std::ofstream info;
    // The editor's loop turns; a drag's own loop does not turn it.
    int turns = 0;
    int seenTurns = -1;
    // The window system's events taken in by a busy editor, at the last turn.
    std::uint64_t busyAtTurn = 0;
};

// The editor follows the button in a loop of its own (a drag, a held bar
// arrow): the press taken, and the editor taking in the window system's
// events from inside that loop since its own loop last turned.
bool InOwnLoop(TourBase& tour) {
    if (tour.turns != tour.seenTurns) {
        tour.seenTurns = tour.turns;
        tour.busyAtTurn = tbx::BusyEventTurns();
        return false;
    }
    return lv6test::PressTaken(tbx::PendingHostMessages()) && tbx::BusyEventTurns() != tour.busyAtTurn;
}

// The editor is back in its loop with nothing of the person's left to
// take: the button up, no message waiting. Asked from the tour's turn, it
// says the last input has been handled whole.
bool Quiet() { return !(QGuiApplication::mouseButtons() & Qt::LeftButton) && tbx::PendingHostMessages() == 0; }

void Info(TourBase& tour, const std::string& key, const std::vector<int>& values) {
    tour.info << key;
    for (int value : values) tour.info << " " << value;
    tour.info << "\n";
}

void InfoRect(TourBase& tour, const std::string& key, const tbx::Rect& r) {
    Info(tour, key, {r.left, r.top, r.right, r.bottom});
}

// One turn of a tour: once the scene window shows, starts the shot, waits
// for its state (past the deadline the picture is saved as it is and the
// run fails), saves it as <prefix><name>.png, notes what the test needs,
// and after the last shot or a failure closes the frame.
template <typename Tour>
void StepShots(Tour& tour, const char* const names[], const char* prefix, void (*start)(Tour&), bool (*shows)(Tour&),
               void (*noteAfter)(Tour&)) {
    using Shot = decltype(tour.shot);
    ++tour.turns;
    if (tour.closing) return;
    if (!tour.sinceStep.isValid()) tour.sinceStep.start();
    const tbx::HWND scene = SceneHandle();
    if (!lv6test::PlayerWindowShown(scene && tbx::IsHostWindowVisible(scene), tour.sinceStep)) return;
    if (!tour.started) {
        tour.started = true;
        start(tour);
        tour.rest.Restart();
        tour.sinceStep.start();
    }
    tour.steps.Poll();
    if (tour.steps.Failed()) tour.failed = true;
    const bool settled = tour.rest.Settled();
    if (!settled || !tour.steps.Done() || !shows(tour)) {
        if (tour.sinceStep.elapsed() < lv6test::kTourStateDeadlineMs) return;
        std::fprintf(stderr, "the editor did not show the %s state in time\n", names[static_cast<int>(tour.shot)]);
        tour.failed = true;
    }
    const std::string name = names[static_cast<int>(tour.shot)];
    if (lv6test::SavePicture(tour.rest.Last(), tour.out + "/" + prefix + name + ".png"))
        ++tour.saved;
    else
        tour.failed = true;
    noteAfter(tour);
    tour.shot = static_cast<Shot>(static_cast<int>(tour.shot) + 1);
    tour.started = false;
    if (tour.shot != Shot::Done && !tour.failed) return;
    if (lv6::IsEditingCommandPath()) lv6::EndCommandPathEditing(false);
    tour.closing = true;
    PostToFrame(tbx::WM_CLOSE, 0);
}

// --- The frame alone ------------------------------------------------------

struct FrameTour {
    std::string out;
    QRgb screenColour = 0;
    bool saved = false;
    bool failed = false;
    bool closing = false;
    lv6test::ScreenRest rest;
    QElapsedTimer sinceStart;
};

void FrameStep(FrameTour& tour) {
    if (tour.closing) return;
    if (!tour.sinceStart.isValid()) tour.sinceStart.start();
    const tbx::HWND scene = SceneHandle();
    if (!lv6test::PlayerWindowShown(scene && tbx::IsHostWindowVisible(scene), tour.sinceStart)) return;
    const tbx::Rect client = tbx::GetHostClientScreenRect(scene);
    std::int16_t h = 0, v = 0;
    lv6::GetSceneHScroll(nullptr, nullptr, &h);
    lv6::GetSceneVScroll(nullptr, nullptr, &v);
    // The scene's top-left corner, a few pixels in, where the screen shows.
    const std::vector<lv6test::Mark> marks = {{client.left + 5 - h, client.top + 5 - v, tour.screenColour, 6, false}};
    if (!tour.rest.Settled() || !lv6test::Shows(tour.rest.Last(), marks)) {
        if (tour.sinceStart.elapsed() < lv6test::kTourStateDeadlineMs) return;
        std::fprintf(stderr, "the scene window did not show the screen in time\n");
        tour.failed = true;
    }
    if (!lv6test::SaveScreenPicture(tour.out + "/edit_frame.png")) tour.failed = true;
    tbx::Rect view;
    lv6::GetSceneViewRect(&view);
    std::ofstream info(tour.out + "/edit_frame.txt", std::ios::trunc);
    info << client.left << " " << client.top << "\n"
         << h << " " << v << "\n"
         << view.left << " " << view.top << " " << view.right << " " << view.bottom << "\n"
         << Hex(qRgb(255, 255, 255)) << " " << Hex(RgbOf(lv6::ThemeColor(35))) << "\n"
         << MenuTitles() << "\n";
    tour.saved = true;
    tour.closing = true;
    PostToFrame(tbx::WM_CLOSE, 0);
}

// --- The editing tour ---------------------------------------------------

enum class Shot { Stage, Click, Handle, Path, Point, Undo, CommandPath, ObjectUndo, Done };
const char* const kShotNames[] = {"stage", "click", "handle", "path", "point", "undo", "command_path", "object_undo"};

struct EditTour : TourBase {
    Shot shot = Shot::Stage;
    // Path editing: the index of the copy's top-left point, where it was.
    int point = -1;
    float pointX = 0, pointY = 0;
};

tbx::Rect SceneClient() { return tbx::GetHostClientScreenRect(SceneHandle()); }

// The screen point of a stage point.
QPoint OnScreen(int h, int v) {
    const tbx::Rect client = SceneClient();
    std::int16_t sh = 0, sv = 0;
    lv6::GetSceneHScroll(nullptr, nullptr, &sh);
    lv6::GetSceneVScroll(nullptr, nullptr, &sv);
    return {client.left + h - sh, client.top + v - sv};
}

lv6test::Mark At(int h, int v, QRgb rgb, int tolerance = 40, bool absent = false) {
    const QPoint p = OnScreen(h, v);
    return {p.x(), p.y(), rgb, tolerance, absent};
}

lv6::ObjectRecord* Copy() {
    const std::int16_t index = lv6::ObjectIndexFromId(kCopyId);
    return index < 0 ? nullptr : &lv6::ObjectListAt(index);
}

tbx::Rect CopyOnStage() { return Copy() ? lv6::StageScaleRect(Copy()->Bounds()) : tbx::Rect{}; }

tbx::Rect BottomRightHandle() { return lv6::ObjectHandleRect(CopyOnStage(), 2); }

// The drag's moves in steps, by (dh, dv) stage pixels from the screen
// point.
std::string Moves(const QPoint& from, int dh, int dv) {
    std::string moves;
    constexpr int kSteps = 5;
    for (int i = 1; i <= kSteps; ++i)
        moves += "mousemove " + std::to_string(from.x() + dh * i / kSteps) + " " +
                 std::to_string(from.y() + dv * i / kSteps) + " ";
    return moves;
}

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
    std::int16_t h = 0, v = 0;
    lv6::GetSceneHScroll(nullptr, nullptr, &h);
    lv6::GetSceneVScroll(nullptr, nullptr, &v);
    const tbx::Rect client = SceneClient();
    const std::string name = kShotNames[static_cast<int>(tour.shot)];
    Info(tour, name, {client.left, client.top, h, v});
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

void TourStep(EditTour& tour) { StepShots(tour, kShotNames, "edit_", StartShot, ShowsShot, InfoAfterShot); }

// --- The palette tour ---------------------------------------------------

enum class PaletteShot { Headers, Open, Scrolled, Tip, Hint, Done };
const char* const kPaletteShotNames[] = {"palette", "palette_open", "palette_scrolled", "palette_tip", "palette_hint"};
// The headers' tops with section 0 open, and section 4's once section 3
// (315 high) is open too.
constexpr int kHeaderTops[] = {0, 330, 353, 376, 399, 422};
constexpr int kSection4Open = 376 + 315;

struct PaletteTour : TourBase {
    PaletteShot shot = PaletteShot::Headers;
    // The screen with the tip window shown and no hint yet.
    QImage beforeHint;
};

tbx::Rect PaletteClient() {
    return tbx::GetHostClientScreenRect(lv6::EditorFrame::HandleOf(lv6::Palette().window));
}

// The header picture's colour on a row.
QRgb HeaderRgb(int row) {
    const lv6::Offscreen& frame = lv6::Interface.tabFrame;
    if (!frame) return 0;
    const tbx::Rect r = frame.world->portRect;
    return tbx::ReadPixel(frame.pixMap(), r.left, r.top + row) & 0xFFFFFF;
}

// A header from offscreen row `top`, shown at the scroll: rows 2 and 8 of
// the picture two pixels in (left of its arrow).
std::vector<lv6test::Mark> HeaderMarks(int top) {
    const tbx::Rect client = PaletteClient();
    const int v = client.top + top - lv6::Palette().scroll;
    return {{client.left + 2, v + 2, HeaderRgb(2), 6, false}, {client.left + 2, v + 8, HeaderRgb(8), 6, false}};
}

tbx::Rect TipClient() {
    return tbx::GetHostClientScreenRect(lv6::EditorFrame::HandleOf(lv6::TipWindow().handle));
}

// The pixels of the tip's text colour that the hint brought inside the tip
// window: their count and box.
int HintPixels(const QImage& before, const QImage& after, tbx::Rect* box) {
    *box = tbx::Rect{};
    if (before.isNull() || after.isNull() || before.size() != after.size()) return 0;
    const QRgb text = RgbOf(lv6::ThemeColor(13));
    const tbx::Rect tip = TipClient();
    int count = 0;
    for (int v = std::max<int>(tip.top, 0); v < std::min<int>(tip.bottom, after.height()); ++v)
        for (int h = std::max<int>(tip.left, 0); h < std::min<int>(tip.right, after.width()); ++h) {
            if (before.pixel(h, v) == after.pixel(h, v)) continue;
            if (lv6test::ColourDistance(after.pixel(h, v) | 0xFF000000u, text | 0xFF000000u) > 60) continue;
            if (count++ == 0) *box = tbx::MakeRect(h, v, h + 1, v + 1);
            box->left = std::min<std::int16_t>(box->left, static_cast<std::int16_t>(h));
            box->right = std::max<std::int16_t>(box->right, static_cast<std::int16_t>(h + 1));
            box->bottom = static_cast<std::int16_t>(v + 1);
        }
    return count;
}

std::string ClickAt(int h, int v) {
    return "mousemove " + std::to_string(h) + " " + std::to_string(v) + " click 1";
}

void StartPaletteShot(PaletteTour& tour) {
    switch (tour.shot) {
        case PaletteShot::Headers: PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette); break;
        case PaletteShot::Open: {
            const tbx::Rect client = PaletteClient();
            tour.input.Start(ClickAt(client.left + 60, client.top + kHeaderTops[3] + 10));
            break;
        }
        case PaletteShot::Scrolled: {
            // The bar's lower arrow, held until the palette has moved.
            const tbx::Rect client = PaletteClient();
            const int h = client.left + lv6::kPaletteWidth + 8, v = client.bottom - 8;
            tour.drag.Start(h, v, "", [&tour] { return InOwnLoop(tour); },
                            [] { return lv6::Palette().scroll >= 5; });
            break;
        }
        case PaletteShot::Tip: PostToFrame(tbx::WM_COMMAND, lv6::kMenuTipWindow); break;
        case PaletteShot::Hint: {
            // Onto section 1's header.
            const tbx::Rect client = PaletteClient();
            const int v = client.top + kHeaderTops[1] - lv6::Palette().scroll + 10;
            tour.input.Start("mousemove " + std::to_string(client.left + 120) + " " + std::to_string(v));
            break;
        }
        default: break;
    }
}

bool ShowsPaletteShot(PaletteTour& tour) {
    const QImage& screen = tour.rest.Last();
    if (!lv6::PaletteWindowIsOpen()) return false;
    switch (tour.shot) {
        case PaletteShot::Headers: {
            std::vector<lv6test::Mark> marks;
            for (const int top : kHeaderTops)
                for (const lv6test::Mark& m : HeaderMarks(top)) marks.push_back(m);
            return lv6test::Shows(screen, marks);
        }
        case PaletteShot::Open:
            return tour.input.Done() && lv6::IsPaletteSectionOpen(3) &&
                   lv6test::Shows(screen, HeaderMarks(kSection4Open));
        case PaletteShot::Scrolled:
            return tour.drag.Done() && lv6::Palette().scroll > 0 && lv6test::Shows(screen, HeaderMarks(kSection4Open));
        case PaletteShot::Tip: return lv6::TipWindowIsOpen();
        case PaletteShot::Hint: {
            tbx::Rect box;
            return tour.input.Done() && HintPixels(tour.beforeHint, screen, &box) >= 20;
        }
        default: return false;
    }
}

void InfoAfterPaletteShot(PaletteTour& tour) {
    if (!lv6::PaletteWindowIsOpen()) return;
    const tbx::Rect client = PaletteClient();
    const std::string name = kPaletteShotNames[static_cast<int>(tour.shot)];
    tour.info << name << " " << client.left << " " << client.top << " " << client.right << " " << client.bottom << " "
              << lv6::Palette().scroll << "\n";
    switch (tour.shot) {
        case PaletteShot::Headers:
            tour.info << "header_rgb " << Hex(HeaderRgb(2)) << " " << Hex(HeaderRgb(8)) << "\n";
            tour.info << "text_rgb " << Hex(RgbOf(lv6::ThemeColor(13))) << "\n";
            break;
        case PaletteShot::Open: tour.info << "section3_open " << (lv6::IsPaletteSectionOpen(3) ? 1 : 0) << "\n"; break;
        case PaletteShot::Tip: {
            tour.beforeHint = tour.rest.Last();
            const tbx::Rect tip = TipClient();
            tour.info << "tip " << tip.left << " " << tip.top << " " << tip.right << " " << tip.bottom << "\n";
            break;
        }
        case PaletteShot::Hint: {
            tbx::Rect box;
            const int count = HintPixels(tour.beforeHint, tour.rest.Last(), &box);
            tour.info << "hint " << count << " " << box.left << " " << box.top << " " << box.right << " "
                      << box.bottom << "\n";
            break;
        }
        default: break;
    }
    tour.info.flush();
}

void PaletteStep(PaletteTour& tour) {
    StepShots(tour, kPaletteShotNames, "edit_", StartPaletteShot, ShowsPaletteShot, InfoAfterPaletteShot);
}

// The settings as they stand, as the preferences file the editor reads.
bool SavePreferences(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream file(folder + "/LV6Preferences.prf", std::ios::binary | std::ios::trunc);
    const char version[2] = {static_cast<char>(lv6::kPreferencesVersion & 0xFF),
                             static_cast<char>(lv6::kPreferencesVersion >> 8)};
    file.write(version, 2);
    file.write(reinterpret_cast<const char*>(lv6::PlayerSettings.bytes.data()),
               static_cast<std::streamsize>(lv6::PlayerSettings.bytes.size()));
    return static_cast<bool>(file);
}

// Guides, grid and rulers shown, the guides in a colour of their own, and
// the model's undo on.
bool WritePreferences(const std::string& folder) {
    using namespace lv6::settings;
    lv6::SetDefaultPreferences();
    lv6::PlayerSettings.Set(ShowGuides, std::uint8_t{1});
    lv6::PlayerSettings.Set(ShowGrid, std::uint8_t{1});
    lv6::PlayerSettings.Set(ShowRulers, std::uint8_t{1});
    lv6::PlayerSettings.Set(GuideColor, tbx::RGBColor{0xFFFF, 0x0000, 0x8080});
    lv6::PlayerSettings.Set(UndoOption, std::uint8_t{1});
    return SavePreferences(folder);
}

// The tools in their own window, the rulers off.
bool WriteToolsPreferences(const std::string& folder) {
    lv6::SetDefaultPreferences();
    lv6::PlayerSettings.Set(lv6::settings::ToolsOwnWindow, std::uint8_t{1});
    lv6::PlayerSettings.Set(lv6::settings::ShowRulers, std::uint8_t{0});
    return SavePreferences(folder);
}

// --- The tools ---------------------------------------------------------------

enum class ToolsShot { Window, Press, Next, Docked, Done };
const char* const kToolsShotNames[] = {"window", "press", "next", "docked"};

struct ToolsTour : TourBase {
    ToolsShot shot = ToolsShot::Window;
};

tbx::HWND ToolsHandle() { return lv6::EditorFrame::HandleOf(lv6::Tools().window); }

// The toolkit's widget that shows a host window.
QWidget* WidgetOf(tbx::HWND window) {
    for (QWidget* widget : QApplication::allWidgets()) {
        const QVariant mark = widget->property("lv6HostWindow");
        if (mark.isValid() && reinterpret_cast<tbx::HWND>(static_cast<std::uintptr_t>(mark.toULongLong())) == window)
            return widget;
    }
    return nullptr;
}

// The screen shows the window's port pixel at client point (h, v).
lv6test::Mark PortMark(tbx::HWND window, int h, int v) {
    const tbx::Rect client = tbx::GetHostClientScreenRect(window);
    const tbx::GrafPtr port = tbx::GetNativeWindowPort(window);
    const QRgb rgb = port ? tbx::ReadPixel(port->pixMap, h, v) & 0xFFFFFF : 0;
    return {client.left + h, client.top + v, rgb, 0, false};
}

// Painted, and on the screen as the port holds it: the icons of tool 1,
// tool 10, tool 3, previous and next, or the strip's first three.
bool ToolsShown(const QImage& screen, tbx::HWND window, bool docked) {
    if (!window || !tbx::IsHostWindowVisible(window) || !tbx::EmptyRect(tbx::HostUpdateBounds(window))) return false;
    if (docked)
        return lv6test::Shows(screen, {PortMark(window, 14, 14), PortMark(window, 39, 14), PortMark(window, 64, 14)});
    return lv6test::Shows(screen, {PortMark(window, 12, 12), PortMark(window, 37, 12), PortMark(window, 37, 54),
                                   PortMark(window, 12, 96), PortMark(window, 37, 96)});
}

void ToolsClick(ToolsTour& tour, int h, int v) {
    const tbx::Rect client = tbx::GetHostClientScreenRect(ToolsHandle());
    tour.input.Start("mousemove " + std::to_string(client.left + h) + " " + std::to_string(client.top + v) + " click 1");
}

void StartToolsShot(ToolsTour& tour) {
    switch (tour.shot) {
        case ToolsShot::Press: ToolsClick(tour, 38, 53); break;
        case ToolsShot::Next: ToolsClick(tour, 38, 95); break;
        case ToolsShot::Docked:
            lv6::PlayerSettings.Set(lv6::settings::ToolsOwnWindow, std::uint8_t{0});
            lv6::CloseSceneWindow();
            lv6::ShowScreenInSceneWindow(lv6::EditorScreenId, false);
            break;
        default: break;
    }
}

bool ShowsToolsShot(ToolsTour& tour) {
    const QImage& screen = tour.rest.Last();
    const tbx::HWND tools = ToolsHandle();
    switch (tour.shot) {
        case ToolsShot::Window: return ToolsShown(screen, tools, false);
        case ToolsShot::Press:
            return tour.input.Done() && lv6::Tools().currentTool == 3 && ToolsShown(screen, tools, false);
        case ToolsShot::Next:
            return tour.input.Done() && tbx::HostWindowTitle(SceneHandle()) == "Second" &&
                   tbx::EmptyRect(tbx::HostUpdateBounds(SceneHandle())) && ToolsShown(screen, tools, false);
        case ToolsShot::Docked:
            return tools && !tbx::IsHostWindowVisible(tools) && ToolsShown(screen, SceneHandle(), true);
        default: return false;
    }
}

void InfoAfterToolsShot(ToolsTour& tour) {
    const tbx::HWND tools = ToolsHandle();
    switch (tour.shot) {
        case ToolsShot::Window: {
            InfoRect(tour, "tools_client", tbx::GetHostClientScreenRect(tools));
            InfoRect(tour, "tools_frame", tbx::GetHostWindowRect(tools));
            InfoRect(tour, "scene_client", SceneClient());
            const QWidget* widget = WidgetOf(tools);
            Info(tour, "floating", {tbx::IsHostSubWindow(tools) ? 1 : 0, widget && widget->isWindow() ? 1 : 0,
                                         widget && widget->windowType() == Qt::Tool ? 1 : 0,
                                         tbx::HostWindowParent(tools) ==
                                                 lv6::EditorFrame::HandleOf(lv6::EditorWindows().FrameClient())
                                             ? 1
                                             : 0});
            break;
        }
        case ToolsShot::Press: Info(tour, "tool", {lv6::Tools().currentTool}); break;
        case ToolsShot::Next: {
            const QWidget* widget = WidgetOf(SceneHandle());
            tour.info << "title " << (widget ? widget->windowTitle().toStdString() : std::string("-")) << "\n";
            break;
        }
        case ToolsShot::Docked:
            InfoRect(tour, "docked_client", SceneClient());
            Info(tour, "tools_shown", {tbx::IsHostWindowVisible(tools) ? 1 : 0});
            break;
        default: break;
    }
    tour.info.flush();
}

void ToolsStep(ToolsTour& tour) {
    StepShots(tour, kToolsShotNames, "edit_tools_", StartToolsShot, ShowsToolsShot, InfoAfterToolsShot);
}


// --- The palette's sections ---------------------------------------------------

enum class SectionsShot { Selected, Palette, Ink, Style, Text, Screen, Layers, Commands, Window, Done };
const char* const kSectionsShotNames[] = {"selected", "palette", "ink",      "style", "text",
                                          "screen",   "layers",  "commands", "window"};
// Object ids of the two pictures and of the text object; the ink chosen,
// by its entry of list 100.
constexpr std::uint16_t kFirstId = 1;
constexpr std::uint16_t kSecondId = 2;
constexpr std::uint16_t kTextId = 3;
// The text's style is the scenario's second; the first is shown before.
constexpr std::int16_t kTextStyleIndex = 1;
// The command palette's cells whose icons the test looks for: the first,
// the first row's last, the fourth row's first and the last.
constexpr int kMarkedIcons[] = {0, 9, 30, 39};
constexpr std::int16_t kChosenInk = 4;
constexpr std::int32_t kChosenInkEntry = 4;

// A popup's item chosen as a person does: once the menu shows, the pointer
// moves onto the item and clicks. A timer drives it, so it goes on inside
// the menu's own loop.
class PopupAnswer {
public:
    PopupAnswer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    }
    void Start(const std::string& item) {
        item_ = QString::fromStdString(item);
        clicked_ = false;
        timer_.start(50);
    }
    bool Done() { return clicked_ && input_.Done(); }

private:
    void Step() {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        for (QAction* action : menu->actions()) {
            if (action->text() != item_) continue;
            const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
            input_.Start("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1");
            clicked_ = true;
            timer_.stop();
            return;
        }
    }

    QTimer timer_;
    lv6test::ScreenInput input_;
    QString item_;
    bool clicked_ = false;
};

struct SectionsTour : TourBase {
    SectionsShot shot = SectionsShot::Selected;
    PopupAnswer popup;
};

lv6::ObjectRecord* ObjectOf(std::uint16_t id) {
    const std::int16_t index = lv6::ObjectIndexFromId(id);
    return index < 0 ? nullptr : &lv6::ObjectListAt(index);
}

// The object's centre on the screen.
QPoint ObjectCentre(std::uint16_t id) {
    const lv6::ObjectRecord* object = ObjectOf(id);
    if (!object) return {};
    const tbx::Rect r = lv6::StageScaleRect(object->Bounds());
    return OnScreen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool BothSelected() {
    const lv6::ObjectRecord* first = ObjectOf(kFirstId);
    const lv6::ObjectRecord* second = ObjectOf(kSecondId);
    return first && second && first->Selected() && second->Selected();
}

bool BothInked() {
    const lv6::ObjectRecord* first = ObjectOf(kFirstId);
    const lv6::ObjectRecord* second = ObjectOf(kSecondId);
    return first && second && first->Ink() == kChosenInk && second->Ink() == kChosenInk;
}

tbx::HWND PaletteHandle() { return lv6::EditorFrame::HandleOf(lv6::Palette().window); }

// Painted and on the screen as the port holds them: section 0's swatches
// and its ink menu.
bool SectionZeroShown(const QImage& screen) {
    const tbx::HWND palette = PaletteHandle();
    if (!palette || !tbx::EmptyRect(tbx::HostUpdateBounds(palette))) return false;
    const int scroll = lv6::Palette().scroll;
    return lv6test::Shows(screen, {PortMark(palette, 45, 153 - scroll), PortMark(palette, 60, 168 - scroll),
                                   PortMark(palette, 60, 215 - scroll), PortMark(palette, 100, 215 - scroll)});
}

bool SceneShown() { return tbx::EmptyRect(tbx::HostUpdateBounds(SceneHandle())); }

// A click on the first picture, then, once the editor has taken it, a
// Shift-click on the second; Shift let go once both are selected.
void SelectBoth(TourBase& tour) {
    const QPoint first = ObjectCentre(kFirstId), second = ObjectCentre(kSecondId);
    const auto firstAlone = [] {
        const lv6::ObjectRecord* object = ObjectOf(kFirstId);
        return object && object->Selected() && !BothSelected() && Quiet();
    };
    tour.steps.Start({{ClickAt(first.x(), first.y()), firstAlone},
                      {"mousemove " + std::to_string(second.x()) + " " + std::to_string(second.y()) +
                           " keydown shift click 1",
                       [] { return BothSelected() && Quiet(); }},
                      {"keyup shift", nullptr}},
                     "keyup shift");
}

bool OnlyTextSelected() {
    const lv6::ObjectRecord* first = ObjectOf(kFirstId);
    const lv6::ObjectRecord* second = ObjectOf(kSecondId);
    const lv6::ObjectRecord* text = ObjectOf(kTextId);
    return first && second && text && !first->Selected() && !second->Selected() && text->Selected();
}

bool PalettePainted() {
    const tbx::HWND palette = PaletteHandle();
    return palette && tbx::EmptyRect(tbx::HostUpdateBounds(palette));
}

// The screen shows the palette window's port where it shows offscreen
// point (h, row).
lv6test::Mark PaletteMark(int h, int row) { return PortMark(PaletteHandle(), h, row - lv6::Palette().scroll); }

// Offscreen point (h, row) shows this colour on the screen.
lv6test::Mark PaletteColourMark(int h, int row, QRgb rgb) {
    const tbx::Rect client = PaletteClient();
    return {client.left + h, client.top + row - lv6::Palette().scroll, rgb, 6, false};
}

// A click where the palette window shows offscreen point (h, row).
std::string PaletteClick(int h, int row) {
    const tbx::Rect client = PaletteClient();
    return ClickAt(client.left + h, client.top + row - lv6::Palette().scroll);
}

std::string HeaderClick(int section) {
    const tbx::Rect header = lv6::GetPaletteSectionRect(section, false);
    return PaletteClick(60, (header.top + header.bottom) / 2);
}

std::int32_t PaletteScrollMax() { return lv6::GetScrollerMax(lv6::Palette().scrollBar); }

// The section opened by its header's click, then the palette's scroll bar
// thumb dragged onto its lower arrow, which shows the palette's last rows:
// the open section above the headers below it. True once there.
bool ScrolledToEnd(SectionsTour& tour, int section) {
    if (!tour.input.Done() || !lv6::IsPaletteSectionOpen(section) || !tour.drag.Done()) return false;
    if (lv6::Palette().scroll == PaletteScrollMax()) return true;
    const std::int16_t bar = lv6::ScrollerIndexFromId(lv6::Palette().scrollBar);
    tbx::Rect thumb, arrow;
    lv6::GetScrollerThumbRect(bar, &thumb);
    lv6::GetScrollerSecondArrowRect(bar, &arrow);
    const tbx::Rect client = PaletteClient();
    const QPoint from(client.left + (thumb.left + thumb.right) / 2, client.top + (thumb.top + thumb.bottom) / 2);
    const int dv = client.top + (arrow.top + arrow.bottom) / 2 - from.y();
    tour.drag.Start(from.x(), from.y(), Moves(from, 0, dv), [&tour] { return InOwnLoop(tour); },
                    [] { return lv6::Palette().scroll == PaletteScrollMax(); });
    tour.rest.Restart();
    return false;
}

tbx::Point CentreOf(const tbx::Rect& r) {
    return {static_cast<std::int16_t>((r.top + r.bottom) / 2), static_cast<std::int16_t>((r.left + r.right) / 2)};
}

// Section 1 drawn for the style at `index`: its name field, font menu,
// face and alignment toggles on the screen as the port holds them.
bool StyleShown(const QImage& screen, std::int16_t index) {
    if (!PalettePainted() || !lv6::IsPaletteSectionOpen(lv6::kPaletteStyleSection) ||
        lv6::PaletteStyle().styleIndex != index)
        return false;
    const lv6::PaletteStyleLayout& l = lv6::PaletteStyle().layout;
    std::vector<lv6test::Mark> marks;
    for (const tbx::Rect* r : {&l.nameField, &l.fontMenu, &l.bold, &l.alignLeft, &l.alignCentre, &l.alignRight}) {
        marks.push_back(PaletteMark(r->left + 3, r->top + 3));
        marks.push_back(PaletteMark(CentreOf(*r).h, CentreOf(*r).v));
    }
    for (const lv6test::Mark& m : HeaderMarks(lv6::GetPaletteSectionRect(2, false).top)) marks.push_back(m);
    return lv6test::Shows(screen, marks);
}

// Section 3: the screen's colour in its swatch, its layer list's first
// row and the next header below it.
bool ScreenSectionShown(const QImage& screen) {
    if (!PalettePainted()) return false;
    const lv6::ScreenSectionState& s = lv6::ScreenSection();
    const tbx::Point swatch = CentreOf(s.colourSwatch);
    std::vector<lv6test::Mark> marks = {PaletteColourMark(swatch.h, swatch.v, RgbOf(s.screenColour))};
    for (int h = s.layerList.left + 50; h < s.layerList.left + 120; h += 7)
        marks.push_back(PaletteMark(h, s.layerList.top + 11));
    for (const lv6test::Mark& m : HeaderMarks(lv6::GetPaletteSectionRect(4, false).top)) marks.push_back(m);
    return lv6test::Shows(screen, marks);
}

// Where the command palette's cell k shows the pixel of its icon that
// stands out most from a grey backdrop, coloured or dark (offscreen h,
// row), and that pixel's colour, read from the icon sheet, the sheet's
// clear key (the cell's corner) left out; false for a cell without an icon
// or an icon of pale greys only. The cells are those of the palette grid:
// 22 x 20 from 8 in and 10 down the group box, the icon centred.
bool CommandIconMark(int k, int* h, int* row, QRgb* rgb) {
    const lv6::Offscreen& sheet = lv6::Interface.icons;
    const std::int16_t entry = lv6::IconLists().commandPaletteTypes[static_cast<std::size_t>(k)];
    if (!sheet || entry <= 0) return false;
    const tbx::Rect group = lv6::VariablesSection().commandGroup;
    const int left = group.left + 8, columns = (group.right - 5 - left) / 22;
    if (columns < 1) return false;
    const int cellLeft = left + 22 * (k % columns), cellTop = group.top + 10 + 20 * (k / columns);
    tbx::Rect icon;
    lv6::FitRectInRect(tbx::MakeRect(0, 0, lv6::kIconSize, lv6::kIconSize),
                       tbx::MakeRect(cellLeft, cellTop, cellLeft + 22, cellTop + 20), icon);
    const tbx::Rect cell = lv6::SkinIconCell(static_cast<std::int16_t>(entry - 1));
    const QRgb key = tbx::ReadPixel(sheet.pixMap(), cell.left, cell.top) & 0xFFFFFF;
    int best = -1;
    for (int v = 0; v < lv6::kIconSize; ++v)
        for (int x = 0; x < lv6::kIconSize; ++x) {
            const QRgb c = tbx::ReadPixel(sheet.pixMap(), cell.left + x, cell.top + v) & 0xFFFFFF;
            if (c == key) continue;
            const int high = std::max({qRed(c), qGreen(c), qBlue(c)});
            const int apart = std::max(high - std::min({qRed(c), qGreen(c), qBlue(c)}), 255 - high);
            if (apart <= best) continue;
            best = apart;
            *h = icon.left + x;
            *row = icon.top + v;
            *rgb = c;
        }
    return best >= 80;
}

// Section 4: the marked icons of its command palette, and section 5's
// header below it.
bool CommandsShown(const QImage& screen) {
    if (!PalettePainted()) return false;
    std::vector<lv6test::Mark> marks;
    for (const int k : kMarkedIcons) {
        int h = 0, row = 0;
        QRgb rgb = 0;
        if (!CommandIconMark(k, &h, &row, &rgb)) return false;
        marks.push_back(PaletteColourMark(h, row, rgb));
    }
    for (const lv6test::Mark& m : HeaderMarks(lv6::GetPaletteSectionRect(5, false).top)) marks.push_back(m);
    return lv6test::Shows(screen, marks);
}

// Section 5: the empty preview's black frame, the width field.
bool WindowSectionShown(const QImage& screen) {
    if (!PalettePainted()) return false;
    const lv6::PaletteWindowSectionLayout& r = lv6::PaletteWindowSectionRects();
    std::vector<lv6test::Mark> marks = {PaletteColourMark(r.preview.left, r.preview.top, 0x000000),
                                        PaletteColourMark(r.preview.right - 1, r.preview.top, 0x000000),
                                        PaletteColourMark(r.preview.left, r.preview.bottom - 1, 0x000000)};
    for (int h = r.widthField.left + 3; h < r.widthField.right - 3; h += 5)
        marks.push_back(PaletteMark(h, CentreOf(r.widthField).v));
    return lv6test::Shows(screen, marks);
}

void StartSectionsShot(SectionsTour& tour) {
    switch (tour.shot) {
        case SectionsShot::Selected: SelectBoth(tour); break;
        case SectionsShot::Palette: PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette); break;
        case SectionsShot::Ink: {
            // The item the person looks for, then the press on the menu.
            tour.popup.Start(lv6::GetMessageText(static_cast<std::int16_t>(kChosenInkEntry), lv6::kInkList));
            const tbx::Rect client = tbx::GetHostClientScreenRect(PaletteHandle());
            const tbx::Rect menu = lv6::PaletteObjectSection().layout.inkMenu;
            tour.input.Start(ClickAt(client.left + (menu.left + menu.right) / 2,
                                     client.top + (menu.top + menu.bottom) / 2 - lv6::Palette().scroll));
            break;
        }
        case SectionsShot::Style: tour.input.Start(HeaderClick(lv6::kPaletteStyleSection)); break;
        case SectionsShot::Text: {
            const QPoint text = ObjectCentre(kTextId);
            tour.input.Start(ClickAt(text.x(), text.y()));
            break;
        }
        case SectionsShot::Screen: tour.input.Start(HeaderClick(3)); break;
        case SectionsShot::Layers: {
            // The layer list bar's lower arrow, as the section laid it out,
            // let go once the list has moved: the bar steps only while the
            // button is down, which a click sent at once may no longer be.
            const tbx::Rect bar = lv6::ScreenSection().layerBarRect;
            const tbx::Rect client = PaletteClient();
            const auto moved = [] { return lv6::GetScrollerValue(lv6::ScreenSection().layerBar) > 0; };
            tour.drag.Start(client.left + (bar.left + bar.right) / 2,
                            client.top + bar.bottom - 8 - lv6::Palette().scroll, "", moved, moved);
            break;
        }
        case SectionsShot::Commands: tour.input.Start(HeaderClick(4)); break;
        case SectionsShot::Window: tour.input.Start(HeaderClick(5)); break;
        default: break;
    }
}

bool ShowsSectionsShot(SectionsTour& tour) {
    const QImage& screen = tour.rest.Last();
    switch (tour.shot) {
        case SectionsShot::Selected: return tour.input.Done() && BothSelected() && SceneShown();
        case SectionsShot::Palette:
            return lv6::PaletteWindowIsOpen() && lv6::IsPaletteSectionOpen(0) && SectionZeroShown(screen);
        case SectionsShot::Ink:
            return tour.popup.Done() && BothInked() && SceneShown() && SectionZeroShown(screen);
        case SectionsShot::Style: return tour.input.Done() && StyleShown(screen, 0);
        case SectionsShot::Text:
            return tour.input.Done() && OnlyTextSelected() && SceneShown() && StyleShown(screen, kTextStyleIndex);
        case SectionsShot::Screen: return ScrolledToEnd(tour, 3) && ScreenSectionShown(screen);
        case SectionsShot::Layers:
            return tour.drag.Done() && lv6::GetScrollerValue(lv6::ScreenSection().layerBar) > 0 &&
                   ScreenSectionShown(screen);
        case SectionsShot::Commands: return ScrolledToEnd(tour, 4) && CommandsShown(screen);
        case SectionsShot::Window: return ScrolledToEnd(tour, 5) && WindowSectionShown(screen);
        default: return false;
    }
}

void InfoAfterSectionsShot(SectionsTour& tour) {
    // Keys of their own per shot: "<shot>_<key> values".
    const std::string shot = std::string(kSectionsShotNames[static_cast<int>(tour.shot)]) + "_";
    const QPoint first = ObjectCentre(kFirstId), second = ObjectCentre(kSecondId);
    Info(tour, shot + "centres", {first.x(), first.y(), second.x(), second.y()});
    Info(tour, shot + "selected", {BothSelected() ? 1 : 0});
    if (lv6::PaletteWindowIsOpen()) {
        const tbx::Rect client = tbx::GetHostClientScreenRect(PaletteHandle());
        Info(tour, shot + "palette", {client.left, client.top, client.right, client.bottom, lv6::Palette().scroll});
        const lv6::PaletteObjectValues& v = lv6::PaletteObjectSection().values;
        Info(tour, shot + "values", {v.left, v.top, v.width, v.height, lv6::InkMessageEntry(v.ink)});
        tour.info << shot << "swatches " << Hex(RgbOf(v.foreColor)) << " " << Hex(RgbOf(v.backColor)) << "\n";
    }
    const lv6::ObjectRecord* a = ObjectOf(kFirstId);
    const lv6::ObjectRecord* b = ObjectOf(kSecondId);
    const lv6::ObjectRecord* c = ObjectOf(kTextId);
    Info(tour, shot + "inks", {a ? a->Ink() : -1, b ? b->Ink() : -1});
    Info(tour, shot + "selection", {a ? a->Selected() : -1, b ? b->Selected() : -1, c ? c->Selected() : -1});
    switch (tour.shot) {
        case SectionsShot::Style:
        case SectionsShot::Text: {
            const lv6::PaletteStyleLayout& l = lv6::PaletteStyle().layout;
            Info(tour, shot + "style_index", {lv6::PaletteStyle().styleIndex});
            InfoRect(tour, shot + "name_field", l.nameField);
            InfoRect(tour, shot + "font_menu", l.fontMenu);
            InfoRect(tour, shot + "bold", l.bold);
            InfoRect(tour, shot + "italic", l.italic);
            InfoRect(tour, shot + "align_left", l.alignLeft);
            InfoRect(tour, shot + "align_centre", l.alignCentre);
            InfoRect(tour, shot + "align_right", l.alignRight);
            break;
        }
        case SectionsShot::Screen:
        case SectionsShot::Layers: {
            const lv6::ScreenSectionState& s = lv6::ScreenSection();
            InfoRect(tour, shot + "swatch", s.colourSwatch);
            InfoRect(tour, shot + "layer_list", s.layerList);
            Info(tour, shot + "layer_bar",
                 {lv6::GetScrollerValue(s.layerBar), lv6::GetScrollerMax(s.layerBar), lv6::LayerListCount()});
            Info(tour, shot + "scroll_max", {PaletteScrollMax()});
            break;
        }
        case SectionsShot::Commands: {
            InfoRect(tour, shot + "group", lv6::VariablesSection().commandGroup);
            // Offscreen h and row, and the colour as a number.
            for (const int k : kMarkedIcons) {
                int h = 0, row = 0;
                QRgb rgb = 0;
                if (CommandIconMark(k, &h, &row, &rgb))
                    Info(tour, shot + "icon_" + std::to_string(k), {h, row, static_cast<int>(rgb)});
            }
            Info(tour, shot + "scroll_max", {PaletteScrollMax()});
            break;
        }
        case SectionsShot::Window: {
            const lv6::PaletteWindowSectionLayout& r = lv6::PaletteWindowSectionRects();
            InfoRect(tour, shot + "preview", r.preview);
            InfoRect(tour, shot + "width_field", r.widthField);
            Info(tour, shot + "scroll_max", {PaletteScrollMax()});
            break;
        }
        default: break;
    }
    tour.info.flush();
}

void SectionsStep(SectionsTour& tour) {
    StepShots(tour, kSectionsShotNames, "edit_sections_", StartSectionsShot, ShowsSectionsShot, InfoAfterSectionsShot);
}

// --- The outline ---------------------------------------------------------------

enum class OutlineShot { Rows, Folded, Unfolded, Map, Pick, Done };
const char* const kOutlineShotNames[] = {"outline", "outline_folded", "outline_unfolded", "outline_map",
                                         "outline_pick"};
// The second sequence's row, below the first and its two screens.
constexpr int kOutlineSecondSequenceRow = 3;
// The screen the thumbnail click picks: the first sequence's second.
constexpr std::uint16_t kOutlinePickedScreen = 2;

struct OutlineTour : TourBase {
    OutlineShot shot = OutlineShot::Rows;
};

tbx::HWND OutlineHandle() { return lv6::EditorFrame::HandleOf(lv6::WindowLayer.outlineWindow); }
tbx::Rect OutlineClient() { return tbx::GetHostClientScreenRect(OutlineHandle()); }

// A row's middle, well right of its name, on the screen.
QPoint OutlineRowPoint(int row) {
    const tbx::Rect client = OutlineClient();
    return {client.left + 200, client.top + lv6::GetTabStripHeight() + 20 * row + 10};
}

// The thumbnail's top-left corner of a screen on page 1 (port
// coordinates): the first point of its name and picture, 13 above it. The
// window is narrow: one column, whose cells begin at x 15.
bool OutlineThumbnail(std::uint16_t screenId, tbx::Point* at) {
    tbx::Rect content;
    lv6::GetOutlineContentRect(&content);
    const auto holds = [screenId](int h, int v) {
        return lv6::ScreenOverviewScreenAt(tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}) ==
               screenId;
    };
    for (int v = content.top; v < content.bottom; ++v) {
        if (!holds(30, v)) continue;
        int h = 30;
        while (h > content.left && holds(h - 1, v)) --h;
        *at = tbx::Point{static_cast<std::int16_t>(v + 13), static_cast<std::int16_t>(h)};
        return true;
    }
    return false;
}

// The frame picture's band colour: plain (left half) or highlighted.
QRgb OutlineFrameRgb(bool highlighted) {
    const lv6::Offscreen& frame = lv6::FramePicture;
    if (!frame) return 0;
    const tbx::Rect r = frame.world->portRect;
    const int slice = (r.right - r.left) / 6;
    return tbx::ReadPixel(frame.pixMap(), r.left + (highlighted ? 3 * slice : 0) + slice / 2, r.top + slice + 1) &
           0xFFFFFF;
}

// Left of the thumbnail, inside the frame's band, on the screen.
lv6test::Mark OutlineFrameMark(std::uint16_t screenId, bool highlighted) {
    tbx::Point at{};
    if (!OutlineThumbnail(screenId, &at)) return {0, 0, 0, 0, false};
    const tbx::Rect client = OutlineClient();
    return {client.left + at.h - 2, client.top + at.v + 20, OutlineFrameRgb(highlighted), 6, false};
}

void StartOutlineShot(OutlineTour& tour) {
    const tbx::Rect client = OutlineClient();
    switch (tour.shot) {
        case OutlineShot::Rows: PostToFrame(tbx::WM_COMMAND, lv6::kMenuOutline); break;
        case OutlineShot::Folded:
        case OutlineShot::Unfolded: {
            // The second sequence's triangle: window x 0 to 18.
            const QPoint p = OutlineRowPoint(kOutlineSecondSequenceRow);
            tour.input.Start(ClickAt(client.left + 8, p.y()));
            break;
        }
        case OutlineShot::Map:
            tour.input.Start(ClickAt(client.left + (client.right - client.left) * 3 / 4,
                                     client.top + lv6::GetTabStripHeight() / 2));
            break;
        case OutlineShot::Pick: {
            tbx::Point at{};
            if (!OutlineThumbnail(kOutlinePickedScreen, &at)) {
                std::fprintf(stderr, "the screen map shows no thumbnail of screen %d\n", kOutlinePickedScreen);
                tour.failed = true;
                break;
            }
            tour.input.Start(ClickAt(client.left + at.h + 20, client.top + at.v + 20));
            break;
        }
        default: break;
    }
}

bool ShowsOutlineShot(OutlineTour& tour) {
    const QImage& screen = tour.rest.Last();
    if (!lv6::OutlineWindowIsOpen() || !tour.input.Done()) return false;
    const QRgb sequence = RgbOf(lv6::ThemeColor(30)), screenRow = RgbOf(lv6::ThemeColor(31));
    const auto row = [](int k, QRgb rgb, bool absent = false) {
        const QPoint p = OutlineRowPoint(k);
        return lv6test::Mark{p.x(), p.y(), rgb, 6, absent};
    };
    switch (tour.shot) {
        case OutlineShot::Rows:
        case OutlineShot::Unfolded:
            return lv6::OutlineItems.last == 5 &&
                   lv6test::Shows(screen, {row(0, sequence), row(1, screenRow), row(3, sequence), row(4, screenRow),
                                           row(5, screenRow), row(6, 0xFFFFFF)});
        case OutlineShot::Folded:
            return lv6::OutlineItems.last == 3 &&
                   lv6test::Shows(screen, {row(2, screenRow), row(3, sequence), row(4, 0xFFFFFF)});
        case OutlineShot::Map:
            return lv6::SceneStrip.outlinePage == 1 &&
                   lv6test::Shows(screen, {OutlineFrameMark(1, true), OutlineFrameMark(kOutlinePickedScreen, false)});
        case OutlineShot::Pick:
            return lv6::EditorScreenId == kOutlinePickedScreen &&
                   lv6test::Shows(screen, {OutlineFrameMark(1, false), OutlineFrameMark(kOutlinePickedScreen, true)});
        default: return false;
    }
}

void InfoAfterOutlineShot(OutlineTour& tour) {
    if (!lv6::OutlineWindowIsOpen()) return;
    const std::string name = kOutlineShotNames[static_cast<int>(tour.shot)];
    InfoRect(tour, name, OutlineClient());
    Info(tour, name + "_state", {lv6::OutlineItems.last, lv6::SceneStrip.outlinePage, lv6::EditorScreenId,
                                 lv6::GetTabStripHeight()});
    if (tour.shot == OutlineShot::Rows)
        tour.info << "outline_rgb " << Hex(RgbOf(lv6::ThemeColor(30))) << " " << Hex(RgbOf(lv6::ThemeColor(31))) << " "
                  << Hex(OutlineFrameRgb(false)) << " " << Hex(OutlineFrameRgb(true)) << "\n";
    if (tour.shot == OutlineShot::Map || tour.shot == OutlineShot::Pick) {
        for (std::uint16_t id = 1; id <= 4; ++id) {
            tbx::Point at{};
            if (OutlineThumbnail(id, &at)) Info(tour, name + "_thumb" + std::to_string(id), {at.h, at.v});
        }
        const tbx::Rect scene = SceneClient();
        Info(tour, name + "_scene", {scene.left, scene.top});
    }
    tour.info.flush();
}

void OutlineStep(OutlineTour& tour) {
    StepShots(tour, kOutlineShotNames, "edit_", StartOutlineShot, ShowsOutlineShot, InfoAfterOutlineShot);
}

// No rulers, grid or guides over the objects, the model's undo on.
bool WriteSectionsPreferences(const std::string& folder) {
    using namespace lv6::settings;
    lv6::SetDefaultPreferences();
    lv6::PlayerSettings.Set(ShowRulers, std::uint8_t{0});
    lv6::PlayerSettings.Set(ShowGrid, std::uint8_t{0});
    lv6::PlayerSettings.Set(ShowGuides, std::uint8_t{0});
    lv6::PlayerSettings.Set(UndoOption, std::uint8_t{1});
    return SavePreferences(folder);
}

// --- The media browser ---------------------------------------------------------

enum class BrowserShot {
    Grid, List, Select, Palette, Media, Picture, PictureScrolled, Table, Uses, UsesPick, Images, ImagesGrid, Done
};
const char* const kBrowserShotNames[] = {"grid",     "list",  "select", "palette",   "media",  "picture",
                                         "scrolled", "table", "uses",   "uses_pick", "images", "images_grid"};
// The media the click selects, by its list entry.
constexpr int kBrowserPicked = 1;
constexpr std::int16_t kBrowserPaletteSection = 2;
// The list entries of the large picture, the sound and the database.
constexpr int kLargeEntry = 3;
constexpr int kSoundEntry = 4;
constexpr int kDatabaseEntry = 5;
struct BrowserTour : TourBase {
    BrowserShot shot = BrowserShot::Grid;
    PopupAnswer popup;
    // The window the last Media or Windows item brought to the front.
    tbx::HWND window = nullptr;
    bool menuPosted = false;
    // The picture view: where the picture's top-left corner lies in the
    // port at scroll 0, and the vertical scroll the bar's press made.
    QPoint pictureOrigin{-1, -1};
    int pictureScroll = -1;
    // The icon list: the port rows of its separators.
    std::vector<int> separators;
};

tbx::HWND BrowserHandle() { return lv6::EditorFrame::HandleOf(lv6::WindowLayer.mediaBrowserWindow); }

// The cell of list entry i as the browser lays it out now (port
// coordinates); empty past the list or the columns.
tbx::Rect BrowserCell(int i) {
    const int columns = lv6::LastMediaColumn() + 1;
    tbx::Rect r{};
    if (columns < 1 || i > lv6::MediaBrowserList.last) return r;
    lv6::GetMediaCellRect(static_cast<std::int16_t>(i / columns - lv6::MediaBrowserFirstRow),
                          static_cast<std::int16_t>(i % columns), &r);
    return r;
}

// Painted, and on the screen as the port holds it at each cell's centre
// and a few pixels inside its corners.
bool BrowserShown(const QImage& screen) {
    const tbx::HWND browser = BrowserHandle();
    if (!browser || !tbx::IsHostWindowVisible(browser) || !tbx::EmptyRect(tbx::HostUpdateBounds(browser))) return false;
    if (lv6::MediaBrowserList.last < 0) return false;
    std::vector<lv6test::Mark> marks;
    for (int i = 0; i <= lv6::MediaBrowserList.last; ++i) {
        const tbx::Rect r = BrowserCell(i);
        if (tbx::EmptyRect(r)) return false;
        marks.push_back(PortMark(browser, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        marks.push_back(PortMark(browser, r.left + 3, r.top + 3));
        marks.push_back(PortMark(browser, r.right - 4, r.bottom - 4));
    }
    return lv6test::Shows(screen, marks);
}

// Only the picked entry's media is selected.
bool PickedSelected(int picked = kBrowserPicked) {
    for (int i = 0; i <= lv6::MediaBrowserList.last; ++i) {
        const std::int16_t media = lv6::MediaIndexFromId(lv6::MediaBrowserList.ids[static_cast<std::size_t>(i)]);
        if (media < 0 || (lv6::MediaListAt(media).BrowserSelected() != 0) != (i == picked)) return false;
    }
    return true;
}

// The frame's front sub-window once it is none of those the run opened
// before: the window a menu item just made or brought forward.
tbx::HWND FrontNewWindow() {
    const tbx::HWND front = tbx::TopHostSubWindow(lv6::EditorFrame::HandleOf(lv6::EditorWindows().FrameClient()));
    if (!front || front == SceneHandle() || front == BrowserHandle() ||
        front == lv6::EditorFrame::HandleOf(lv6::Palette().window))
        return nullptr;
    return front;
}

// Painted, nothing left to paint, and on the screen as the port holds it
// at the points given.
bool WindowShown(tbx::HWND window, const QImage& screen, const std::vector<QPoint>& points) {
    if (!window || !tbx::IsHostWindowVisible(window) || !tbx::EmptyRect(tbx::HostUpdateBounds(window))) return false;
    std::vector<lv6test::Mark> marks;
    for (const QPoint& p : points) marks.push_back(PortMark(window, p.x(), p.y()));
    return lv6test::Shows(screen, marks);
}

QSize ClientSize(tbx::HWND window) {
    const tbx::Rect r = tbx::GetHostClientScreenRect(window);
    return {r.right - r.left, r.bottom - r.top};
}

QRgb PortRgb(tbx::HWND window, int h, int v) {
    const tbx::GrafPtr port = tbx::GetNativeWindowPort(window);
    return port ? tbx::ReadPixel(port->pixMap, h, v) & 0xFFFFFF : 0xFF000000u;
}

bool Near(QRgb a, QRgb b) { return lv6test::ColourDistance(a, b) <= 24; }

// The first port point (row by row) showing the large picture's top-left
// block, the block's colour again 10 pixels down and across (not a stray
// pixel of the same colour); (-1, -1) when none.
QPoint FindPictureOrigin(tbx::HWND window) {
    const QSize size = ClientSize(window);
    for (int v = 0; v < size.height(); ++v)
        for (int h = 0; h < size.width(); ++h) {
            if (!Near(PortRgb(window, h, v), kLargeRgbs[0][0])) continue;
            if (h + 10 < size.width() && v + 10 < size.height() && !Near(PortRgb(window, h + 10, v + 10), kLargeRgbs[0][0]))
                continue;
            return {h, v};
        }
    return {-1, -1};
}

// The vertical scroll of the picture from where its third row of blocks
// begins below the origin; -1 when it does not show.
int FindPictureScroll(tbx::HWND window, QPoint origin) {
    const QSize size = ClientSize(window);
    const int h = origin.x() + 5;
    for (int v = origin.y(); v < size.height(); ++v)
        if (Near(PortRgb(window, h, v), kLargeRgbs[2][0])) return 2 * kLargeBlock - (v - origin.y());
    return -1;
}

// The port rows (at the window's middle column) in the colour.
std::vector<int> PortRowsIn(tbx::HWND window, QRgb rgb) {
    std::vector<int> rows;
    const QSize size = ClientSize(window);
    for (int v = 0; v < size.height(); ++v)
        if (PortRgb(window, size.width() / 2, v) == (rgb & 0xFFFFFF)) rows.push_back(v);
    return rows;
}

// The image view's grid cell (port coordinates) of the file item named so;
// empty when there is none.
tbx::Rect ImageFileCell(const std::string& name) {
    const lv6::ImageViewState& view = lv6::ImageView();
    tbx::Rect content;
    lv6::GetImageViewContentRect(&content);
    // Drawn from one pixel inside the content's top, less the scroll.
    const int columns = lv6::ImageGridColumns(content.right - content.left, view.thumbSize);
    const std::int32_t y0 = content.top + 2 - lv6::GetImageViewScroll();
    int k = 0;
    for (const lv6::ImageViewItem& item : view.items) {
        if (item.folder) continue;
        if (item.displayName == name) return lv6::ImageGridCell(k, columns, view.thumbSize, y0).ToRect();
        ++k;
    }
    return {};
}

// The small pictures' files in the image view's grid.
const char* const kSmallFiles[3] = {"Red.png", "Green.png", "Blue.png"};

// The rows of a chain 22 apart (the icon list's bands), from the rows in
// the separators' colour: the header's rule stands apart.
std::vector<int> BandSeparators(const std::vector<int>& rows) {
    std::vector<int> best;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<int> chain = {rows[i]};
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[j] == chain.back() + 22) chain.push_back(rows[j]);
        if (chain.size() > best.size()) best = chain;
    }
    return best;
}

int PictureScroll() {
    std::int32_t value = 0;
    lv6::GetPictureViewVScroll(nullptr, nullptr, &value);
    return value;
}

// Selects a list entry by a click on its row, then (once it is selected)
// chooses the menu item.
bool PickThenChoose(BrowserTour& tour, int entry, std::int32_t item) {
    if (!tour.input.Done() || !PickedSelected(entry)) return false;
    if (!tour.menuPosted) {
        tour.menuPosted = true;
        PostToFrame(tbx::WM_COMMAND, item);
        return false;
    }
    if (!tour.window) tour.window = FrontNewWindow();
    return tour.window != nullptr;
}


std::string BrowserClick(int h, int v) {
    const tbx::Rect client = tbx::GetHostClientScreenRect(BrowserHandle());
    return ClickAt(client.left + h, client.top + v);
}

void ClickEntry(BrowserTour& tour, int entry) {
    const tbx::Rect r = BrowserCell(entry);
    tour.input.Start(BrowserClick(r.left + 40, (r.top + r.bottom) / 2));
}

void ClickInWindow(BrowserTour& tour, int h, int v) {
    const tbx::Rect client = tbx::GetHostClientScreenRect(tour.window);
    tour.input.Start(ClickAt(client.left + h, client.top + v));
}

void StartBrowserShot(BrowserTour& tour) {
    switch (tour.shot) {
        case BrowserShot::Grid: PostToFrame(tbx::WM_COMMAND, lv6::kMenuMediaBrowser); break;
        case BrowserShot::List: {
            tour.popup.Start(lv6::GetMessageText(lv6::MediaBrowserModeEntry(1), lv6::kMediaBrowserHeaderList));
            const tbx::Rect popup = lv6::GetMediaBrowserHeaderLayout().modePopup;
            tour.input.Start(BrowserClick((popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2));
            break;
        }
        case BrowserShot::Select: {
            const tbx::Rect r = BrowserCell(kBrowserPicked);
            tour.input.Start(BrowserClick(r.left + 40, (r.top + r.bottom) / 2));
            break;
        }
        case BrowserShot::Palette:
            // Every section closed: section 2's header is the third.
            lv6::Palette().sectionOpen = {0, 0, 0, 0, 0, 0};
            PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette);
            break;
        case BrowserShot::Media: tour.input.Start(HeaderClick(kBrowserPaletteSection)); break;
        case BrowserShot::Picture:
        case BrowserShot::Table:
        case BrowserShot::Uses:
            // The palette, done with, closed from its menu item: it floats
            // over the windows to come.
            if (tour.shot == BrowserShot::Picture && lv6::PaletteWindowIsOpen())
                PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette);
            tour.window = nullptr;
            tour.menuPosted = false;
            ClickEntry(tour, tour.shot == BrowserShot::Picture ? kLargeEntry
                             : tour.shot == BrowserShot::Table ? kDatabaseEntry
                                                                : kSoundEntry);
            break;
        case BrowserShot::PictureScrolled: {
            // The vertical bar's track two thirds down, below its thumb, let
            // go once the picture has moved: the bar pages only while the
            // button is down.
            tbx::Rect bar;
            lv6::GetPictureViewVBarRect(&bar);
            const tbx::Rect client = tbx::GetHostClientScreenRect(tour.window);
            tour.drag.Start(client.left + (bar.left + bar.right) / 2, client.top + bar.top + (bar.bottom - bar.top) * 2 / 3,
                            "", [] { return PictureScroll() > 0; }, [] { return PictureScroll() > 0; });
            break;
        }
        case BrowserShot::UsesPick:
            if (tour.separators.size() >= 2)
                ClickInWindow(tour, ClientSize(tour.window).width() / 2, (tour.separators[0] + tour.separators[1]) / 2);
            break;
        case BrowserShot::Images:
            tour.window = nullptr;
            PostToFrame(tbx::WM_COMMAND, lv6::kMenuImages);
            break;
        case BrowserShot::ImagesGrid: {
            const tbx::Rect toggle = lv6::ImageView().header[lv6::kImageGridToggle];
            ClickInWindow(tour, (toggle.left + toggle.right) / 2, (toggle.top + toggle.bottom) / 2);
            break;
        }
        default: break;
    }
}

bool ShowsNewWindowShot(BrowserTour& tour, const QImage& screen) {
    switch (tour.shot) {
        case BrowserShot::Picture: {
            if (!PickThenChoose(tour, kLargeEntry, lv6::kMenuShowPicture) || !lv6::PictureViewIsOpen()) return false;
            const QPoint o = FindPictureOrigin(tour.window);
            tour.pictureOrigin = o;
            return o.x() >= 0 && WindowShown(tour.window, screen, {o + QPoint(5, 5), o + QPoint(kLargeBlock + 5, 5),
                                                                     o + QPoint(5, kLargeBlock + 5)});
        }
        case BrowserShot::PictureScrolled: {
            if (!tour.drag.Done()) return false;
            const QPoint o = tour.pictureOrigin;
            tour.pictureScroll = FindPictureScroll(tour.window, o);
            return tour.pictureScroll > 0 && !Near(PortRgb(tour.window, o.x() + 5, o.y() + 5), kLargeRgbs[0][0]) &&
                   WindowShown(tour.window, screen, {o + QPoint(5, 5), o + QPoint(kLargeBlock + 5, 5)});
        }
        case BrowserShot::Table: {
            if (!PickThenChoose(tour, kDatabaseEntry, lv6::kMenuShowTable) || !lv6::TableViewIsOpen()) return false;
            // The grid's lines drawn, a line every row.
            const std::vector<int> lines = PortRowsIn(tour.window, RgbOf(lv6::ThemeColor(5)));
            const QSize size = ClientSize(tour.window);
            return lines.size() >= 5 && WindowShown(tour.window, screen, {{size.width() / 2, lines[0]},
                                                                          {size.width() / 2, lines[4]},
                                                                          {size.width() / 3, lines[3] + 9}});
        }
        case BrowserShot::Uses: {
            if (!PickThenChoose(tour, kSoundEntry, lv6::kMenuShowUses) || !lv6::IconListWindowIsOpen()) return false;
            // The object and the command: two bands.
            tour.separators = BandSeparators(PortRowsIn(tour.window, RgbOf(lv6::ThemeColor(7))));
            if (tour.separators.size() < 2) return false;
            return WindowShown(tour.window, screen, {{12, tour.separators[0] - 11}, {12, tour.separators[1] - 11}});
        }
        case BrowserShot::UsesPick: {
            if (!tour.input.Done() || tour.separators.size() < 2) return false;
            const QSize size = ClientSize(tour.window);
            const int middle = (tour.separators[0] + tour.separators[1]) / 2;
            return Near(PortRgb(tour.window, size.width() - 30, middle), RgbOf(lv6::ThemeColor(34))) &&
                   WindowShown(tour.window, screen, {{size.width() - 30, middle}, {12, middle}});
        }
        case BrowserShot::Images: {
            if (!lv6::ImageViewWindowIsOpen() || lv6::ImageView().items.empty()) return false;
            tour.window = lv6::EditorFrame::HandleOf(lv6::ImageView().window);
            const QSize size = ClientSize(tour.window);
            return tour.window && WindowShown(tour.window, screen, {{13, 13}, {size.width() - 11, 13}, {40, 40}, {40, 60}});
        }
        case BrowserShot::ImagesGrid: {
            if (!tour.input.Done()) return false;
            // Every small picture's preview made (they are deferred) and shown.
            std::vector<QPoint> points;
            for (std::size_t c = 0; c < 3; ++c) {
                const tbx::Rect r = ImageFileCell(kSmallFiles[c]);
                const QPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                if (tbx::EmptyRect(r) || !Near(PortRgb(tour.window, middle.x(), middle.y()), kSmallRgbs[c])) return false;
                points.push_back(middle);
            }
            return WindowShown(tour.window, screen, points);
        }
        default: return false;
    }
}

bool ShowsBrowserShot(BrowserTour& tour) {
    const QImage& screen = tour.rest.Last();
    if (!lv6::MediaBrowserWindowIsOpen() || !BrowserShown(screen)) return false;
    if (tour.shot >= BrowserShot::Picture) return ShowsNewWindowShot(tour, screen);
    switch (tour.shot) {
        case BrowserShot::Grid: return lv6::PlayerSettings.Get(lv6::settings::MediaBrowserMode) == 2;
        case BrowserShot::List:
            return tour.popup.Done() && lv6::PlayerSettings.Get(lv6::settings::MediaBrowserMode) == 1;
        case BrowserShot::Select: return tour.input.Done() && PickedSelected();
        case BrowserShot::Palette:
            return lv6::PaletteWindowIsOpen() && PalettePainted() &&
                   lv6test::Shows(screen, HeaderMarks(lv6::GetPaletteSectionRect(kBrowserPaletteSection, false).top));
        case BrowserShot::Media: {
            if (!tour.input.Done() || !lv6::IsPaletteSectionOpen(kBrowserPaletteSection) || !PalettePainted())
                return false;
            const tbx::Rect field = lv6::PaletteMediaSection().layout.nameField;
            std::vector<lv6test::Mark> marks;
            for (int h = field.left + 3; h < field.right - 3; h += 4) marks.push_back(PaletteMark(h, (field.top + field.bottom) / 2));
            return lv6test::Shows(screen, marks);
        }
        default: return false;
    }
}

void InfoAfterBrowserShot(BrowserTour& tour) {
    const std::string shot = std::string(kBrowserShotNames[static_cast<int>(tour.shot)]) + "_";
    if (lv6::MediaBrowserWindowIsOpen()) {
        InfoRect(tour, shot + "browser", tbx::GetHostClientScreenRect(BrowserHandle()));
        Info(tour, shot + "mode", {lv6::PlayerSettings.Get(lv6::settings::MediaBrowserMode)});
        for (int i = 0; i <= lv6::MediaBrowserList.last; ++i) {
            const std::int16_t media = lv6::MediaIndexFromId(lv6::MediaBrowserList.ids[static_cast<std::size_t>(i)]);
            InfoRect(tour, shot + "cell_" + std::to_string(i), BrowserCell(i));
            Info(tour, shot + "selected_" + std::to_string(i),
                 {media >= 0 ? static_cast<int>(lv6::MediaListAt(media).BrowserSelected()) : -1});
        }
    }
    tour.info << shot << "highlight " << Hex(RgbOf(lv6::ThemeColor(7))) << "\n";
    if (tour.shot >= BrowserShot::Picture && tour.window)
        InfoRect(tour, shot + "window", tbx::GetHostClientScreenRect(tour.window));
    switch (tour.shot) {
        case BrowserShot::Picture:
            Info(tour, shot + "origin", {tour.pictureOrigin.x(), tour.pictureOrigin.y()});
            InfoRect(tour, shot + "destination", lv6::GetPictureViewDestination());
            break;
        case BrowserShot::PictureScrolled:
            Info(tour, shot + "scroll", {tour.pictureScroll});
            Info(tour, shot + "bar", {PictureScroll()});
            break;
        case BrowserShot::Table: tour.info << shot << "lines " << Hex(RgbOf(lv6::ThemeColor(5))) << "\n"; break;
        case BrowserShot::Uses:
        case BrowserShot::UsesPick:
            Info(tour, shot + "separators", tour.separators);
            tour.info << shot << "selected " << Hex(RgbOf(lv6::ThemeColor(34))) << "\n";
            break;
        case BrowserShot::Images:
            Info(tour, shot + "items", {static_cast<int>(lv6::ImageView().items.size())});
            if (tour.window) {
                tbx::Rect content;
                lv6::GetImageViewContentRect(&content);
                InfoRect(tour, shot + "content", content);
            }
            break;
        case BrowserShot::ImagesGrid:
            for (std::size_t c = 0; c < 3; ++c) InfoRect(tour, shot + "file_cell_" + std::to_string(c), ImageFileCell(kSmallFiles[c]));
            break;
        default: break;
    }
    if (lv6::PaletteWindowIsOpen()) {
        Info(tour, shot + "palette", {PaletteClient().left, PaletteClient().top, lv6::Palette().scroll});
        InfoRect(tour, shot + "name_field", lv6::PaletteMediaSection().layout.nameField);
        Info(tour, shot + "kind", {lv6::PaletteMediaSection().layout.kind});
    }
    tour.info.flush();
}

void BrowserStep(BrowserTour& tour) {
    StepShots(tour, kBrowserShotNames, "edit_browser_", StartBrowserShot, ShowsBrowserShot, InfoAfterBrowserShot);
}

}  // namespace
}  // namespace edit_tour_main

namespace edit_tour_main {
namespace {

// One shot run: the preferences written (when a writer is given), the
// editor run with the step on each turn, and the shots counted.
// --- The stage gestures tour ----------------------------------------------

// On the editing tour's scene at zoom -2 with no aids shown: View > Guides
// and View > Rulers; a drag of the copy's body, Shift+Right and Edit >
// Undo; Object > Edit path on the copy (no path of its own) and a drag of
// its last corner; the item again, and the motion command's path with its
// first point dragged; then the magnifier clicked on the copy, Ctrl+minus and the
// zoom box's menu.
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

// The copy's left edge where the program has it: its colour just inside,
// the screen's just outside (a quarter down, clear of the handles).
bool CopyEdgeShown(const QImage& screen) {
    const tbx::Rect z = CopyOnStage();
    const int v = z.top + (z.bottom - z.top) / 4;
    return lv6test::Shows(screen, {At(z.left + 2, v, kCopyRgb), At(z.left - 2, v, kScreenRgb, 6)});
}

tbx::Rect ToolsClient() { return tbx::GetHostClientScreenRect(ToolsHandle()); }

QPoint ToolsButtonCentre(int button) {
    const tbx::Rect client = ToolsClient();
    const tbx::Rect& r = lv6::Tools().buttons[static_cast<std::size_t>(button)];
    return {client.left + (r.left + r.right) / 2, client.top + (r.top + r.bottom) / 2};
}

std::string ClickWords(const QPoint& p) { return ClickAt(p.x(), p.y()); }

// The window shows the stage the program rendered at the zoom: at points
// across the view the screen has the stage's pixel there.
bool WindowShowsStage(const QImage& screen) {
    const lv6::Offscreen& stage = lv6::EditStage().stage;
    if (!stage) return false;
    tbx::Rect view;
    lv6::GetSceneViewRect(&view);
    const tbx::Rect client = SceneClient();
    std::vector<lv6test::Mark> marks;
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 6; ++j) {
            const tbx::Point w{static_cast<std::int16_t>(view.top + (view.bottom - view.top) * j / 6),
                               static_cast<std::int16_t>(view.left + (view.right - view.left) * i / 8)};
            const tbx::Point s = lv6::WindowToStage(w);
            if (!tbx::PtInRect(s, stage.world->portRect)) continue;
            const QRgb rgb = tbx::ReadPixel(stage.pixMap(), s.h, s.v) & 0xFFFFFF;
            marks.push_back({client.left + w.h, client.top + w.v, rgb, 6, false});
        }
    return marks.size() > 20 && lv6test::Shows(screen, marks);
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
            tour.steps.Start({{ClickWords(ToolsButtonCentre(5)), [] { return lv6::Tools().currentTool == 9 && Quiet(); }},
                              {ClickWords(tour.zoomAt), nullptr}});
            break;
        }
        case GestureShot::ZoomKey: tour.input.Start("key --clearmodifiers ctrl+minus"); break;
        case GestureShot::ZoomBox:
            tour.toolsBefore = tour.rest.Last();
            tour.popup.Start("200%");
            tour.input.Start(ClickWords(ToolsButtonCentre(17)));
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

void GestureStep(GestureTour& tour) {
    StepShots(tour, kGestureShotNames, "edit_gestures_", StartGestureShot, ShowsGestureShot, InfoAfterGestureShot);
}

template <typename Tour, typename ShotEnum>
int RunShots(const char* scenario, const char* out, const char* infoName, bool (*writePreferences)(const std::string&),
             void (*step)(Tour&)) {
    const std::string preferences = std::filesystem::path(scenario).parent_path().string() + "/preferences";
    if (writePreferences) {
        if (!writePreferences(preferences)) {
            std::fprintf(stderr, "cannot write the preferences in %s\n", preferences.c_str());
            return 1;
        }
        tbx::SetPreferencesFolderOverride(preferences);
    }
    Tour tour;
    tour.out = out;
    tour.scenario = scenario;
    tour.info.open(tour.out + "/" + infoName, std::ios::trunc);
    lv6::SetEditorTurnHook([&tour, step] { step(tour); });
    const int status = lv6::ProgramMainWithEditing({"--edit", scenario});
    lv6::SetEditorTurnHook(nullptr);
    constexpr int kShots = static_cast<int>(ShotEnum::Done);
    std::printf("status %d, saved %d of %d\n", status, tour.saved, kShots);
    return status == 0 && !tour.failed && tour.saved == kShots ? 0 : 1;
}

// --- The command editor --------------------------------------------------------

enum class CommandShot {
    Outline,
    Goto,
    Toggle,
    Script,
    Typed,
    Undone,
    Comment,
    HelpShown,
    Help,
    Stage,
    Mode,
    Panel7,
    Panel9,
    Panel12,
    Drag,
    Panel23,
    Panel25,
    Panel31,
    Panel184,
    Done
};
const char* const kCommandShotNames[] = {"outline",  "goto",     "toggle",   "script",   "typed",    "undo",    "comment",
                                         "help_shown", "help",   "stage",    "mode",     "panel_7",  "panel_9", "panel_12",
                                         "drag",     "panel_23", "panel_25", "panel_31", "panel_184"};

// The command type each panel shot opens, 0 for the others.
std::uint16_t PanelShotType(CommandShot shot) {
    switch (shot) {
        case CommandShot::Panel7: return 7;
        case CommandShot::Panel9: return 9;
        case CommandShot::Panel12: return 12;
        case CommandShot::Panel23: return 23;
        case CommandShot::Panel25: return 25;
        case CommandShot::Panel31: return 31;
        case CommandShot::Panel184: return 184;
        default: return 0;
    }
}

struct CommandTour : TourBase {
    CommandShot shot = CommandShot::Outline;
    PopupAnswer popup;
};

tbx::HWND CommandEditorHandle() { return lv6::CommandEditor().window; }

std::int16_t CommandIndex(std::uint16_t id) { return lv6::CommandIndexFromId(id); }

// The outline's kind of a screen's command rows.
constexpr std::uint16_t kScreenCommandRow = 8;

// The outline's row of the screen's command, -1 when it shows none.
int CommandRow(std::uint16_t id) {
    for (int i = lv6::OutlineFirstVisible; i <= lv6::OutlineItems.last; ++i) {
        const lv6::OutlineItem& item = lv6::OutlineItems.items[static_cast<std::size_t>(i)];
        if (item.kind == kScreenCommandRow && item.id == id) return i - lv6::OutlineFirstVisible;
    }
    return -1;
}

std::string DoubleClickAt(const QPoint& p) {
    // Both clicks at once: however late the editor takes them, the window
    // system stamps them well within a double-click's time.
    return "mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()) + " click --repeat 2 --delay 0 1";
}

// A click on a rectangle of the editor's port: its centre on the screen.
std::string EditorClick(const tbx::Rect& r) {
    const tbx::Rect client = tbx::GetHostClientScreenRect(CommandEditorHandle());
    return ClickAt(client.left + (r.left + r.right) / 2, client.top + (r.top + r.bottom) / 2);
}

std::string ScriptText() { return lv6::ScriptEditorControl ? lv6::ScriptEditorControl->Text() : std::string(); }

// The script control is shown and the keys go to it: its view has the
// focus.
bool ScriptTakesKeys() {
    if (lv6::ScriptEditorActive == 0 || !lv6::ScriptEditorControl) return false;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (qobject_cast<QTextEdit*>(w)) return true;
    return false;
}

// A click in the script band, then, once the control takes the keys, the
// typing.
void TypeIntoScript(TourBase& tour, const std::string& typing) {
    const tbx::Rect band = lv6::CommandEditorRects().scriptBand;
    const tbx::Rect client = tbx::GetHostClientScreenRect(CommandEditorHandle());
    const std::string click = "mousemove " + std::to_string(client.left + band.left + 40) + " " +
                              std::to_string(client.top + band.top + 20) + " click 1";
    tour.steps.Start({{click, [] { return ScriptTakesKeys() && Quiet(); }}, {typing, nullptr}});
}

// The record's enabled flag, -1 when it is gone.
int RecordEnabled(std::uint16_t id) {
    const std::int16_t index = CommandIndex(id);
    return index < 0 ? -1 : lv6::CommandListAt(index).Enabled();
}

// Painted, holding more than one colour inside the rectangle of its port
// (a blank window fails), and on the screen as the port holds it there.
bool EditorShows(const QImage& screen, const tbx::Rect& r) {
    const tbx::HWND editor = CommandEditorHandle();
    if (!editor || !tbx::IsHostWindowVisible(editor) || !tbx::EmptyRect(tbx::HostUpdateBounds(editor))) return false;
    const tbx::GrafPtr port = tbx::GetNativeWindowPort(editor);
    if (!port || tbx::EmptyRect(r)) return false;
    const std::uint32_t first = tbx::ReadPixel(port->pixMap, r.left, r.top) & 0xFFFFFF;
    bool varied = false;
    for (int v = r.top; v < r.bottom && !varied; ++v)
        for (int h = r.left; h < r.right && !varied; ++h) varied = (tbx::ReadPixel(port->pixMap, h, v) & 0xFFFFFF) != first;
    const int midH = (r.left + r.right) / 2, midV = (r.top + r.bottom) / 2;
    return varied && lv6test::Shows(screen, {PortMark(editor, r.left + 1, r.top + 1), PortMark(editor, midH, midV),
                                             PortMark(editor, r.right - 2, r.bottom - 2)});
}

// The header's pieces: icon, the two toggles and the conditions box; the
// content box but for the script types, whose control covers its middle.
bool EditorHeaderShown(const QImage& screen) {
    const lv6::CommandEditorLayout& l = lv6::CommandEditorRects();
    const std::uint16_t type = lv6::EditedCommand.Type();
    const bool script = type == lv6::kCommandScript || type == lv6::kCommandObjectScript;
    return EditorShows(screen, l.typeIcon) && EditorShows(screen, l.enabledToggle) &&
           EditorShows(screen, l.secondFlagToggle) && EditorShows(screen, l.conditionsBox) &&
           (script || EditorShows(screen, l.contentBox));
}

bool Editing(std::uint16_t id) {
    return lv6::CommandEditorIsOpen() && lv6::EditedCommandIndex >= 0 && lv6::EditedCommandIndex == CommandIndex(id) &&
           lv6::EditedCommand.Id() == id;
}

// The stored command's parameter word, 0 when it is gone.
std::int32_t RecordWord(std::uint16_t id, int n) {
    const std::int16_t index = CommandIndex(id);
    return index < 0 ? 0 : lv6::CommandListAt(index).P(n);
}

// The edited type's panel laid out and on the screen as the port holds
// it: each laid control's corner and middle.
bool PanelShown(const QImage& screen) {
    const tbx::HWND editor = CommandEditorHandle();
    const std::vector<lv6::LaidPanelControl>& laid = lv6::LaidPanelControls();
    if (!editor || !lv6::HasCommandPanel(lv6::EditedCommand.Type()) || laid.empty() ||
        !tbx::EmptyRect(tbx::HostUpdateBounds(editor)))
        return false;
    std::vector<lv6test::Mark> marks;
    for (const lv6::LaidPanelControl& c : laid) {
        if (tbx::EmptyRect(c.rect)) continue;
        marks.push_back(PortMark(editor, c.rect.left + 1, c.rect.top + 1));
        marks.push_back(PortMark(editor, (c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2));
    }
    return lv6test::Shows(screen, marks);
}

// The first laid control of a kind, null for none.
const lv6::LaidPanelControl* LaidOfKind(std::int16_t kind) {
    for (const lv6::LaidPanelControl& c : lv6::LaidPanelControls())
        if (c.kind == kind) return &c;
    return nullptr;
}

int LaidCount(std::int16_t kind) {
    const std::vector<lv6::LaidPanelControl>& laid = lv6::LaidPanelControls();
    return static_cast<int>(std::count_if(laid.begin(), laid.end(), [kind](const auto& c) { return c.kind == kind; }));
}

// Whether the panel lays a control at this offset from its top (the path
// sliders only show while the path is edited).
bool LaidAtTop(int offset) {
    const int top = lv6::CommandEditorRects().contentBox.top + offset;
    const std::vector<lv6::LaidPanelControl>& laid = lv6::LaidPanelControls();
    return std::any_of(laid.begin(), laid.end(), [top](const auto& c) { return c.rect.top == top; });
}

// The popup's item of a mode, as the panel names it.
std::string ModeItem(std::uint16_t type, const lv6::LaidPanelControl& popup, std::int32_t mode) {
    const lv6::CommandPanelDefinition* panel = lv6::FindCommandPanel(type);
    if (!panel || popup.row < 0 || static_cast<std::size_t>(popup.row) >= panel->rows.size()) return {};
    const lv6::PanelControlRow& row = panel->rows[static_cast<std::size_t>(popup.row)];
    return lv6::GetMessageText(static_cast<std::int16_t>(mode + row.k), lv6::PanelRowList(row));
}

// The motion path's two points, where the stage shows them.
std::vector<QPoint> PanelPathPoints() {
    std::vector<QPoint> points;
    for (const auto& point : kPanelPathPoints) {
        const auto h = static_cast<std::int16_t>(point[0]), v = static_cast<std::int16_t>(point[1]);
        const tbx::Rect r = lv6::StageScaleRect(tbx::Rect{v, h, static_cast<std::int16_t>(v + 1),
                                                          static_cast<std::int16_t>(h + 1)});
        points.push_back(OnScreen(r.left, r.top));
    }
    return points;
}

// The edited path's points in the path overlay's yellow.
bool PanelPathShown(const QImage& screen) {
    std::vector<lv6test::Mark> marks;
    for (const QPoint& p : PanelPathPoints()) marks.push_back({p.x(), p.y(), 0xFFFF00, 90, false});
    return lv6test::Shows(screen, marks);
}

// The outline opened with the edited screen's commands in view: its
// sequence and itself unfolded.
void OpenOutlineOnScreenCommands() {
    const std::int16_t screen = lv6::ScreenIndexFromId(kEditedScreenId);
    if (screen >= 0) {
        lv6::ScreenListAt(screen).SetOutlineFlag2(1);
        const std::int16_t sequence = lv6::SequenceIndexFromId(lv6::ScreenListAt(screen).SequenceId());
        if (sequence >= 0) lv6::SequenceListAt(sequence).SetOutlineFlag1(1);
    }
    PostToFrame(tbx::WM_COMMAND, lv6::kMenuOutline);
}

void StartCommandShot(CommandTour& tour) {
    const lv6::CommandEditorLayout& l = lv6::CommandEditorRects();
    switch (tour.shot) {
        case CommandShot::Outline: OpenOutlineOnScreenCommands(); break;
        case CommandShot::Goto:
        case CommandShot::Script: {
            const std::uint16_t id = tour.shot == CommandShot::Goto ? kGotoCommandId : kScriptCommandId;
            const int row = CommandRow(id);
            if (row < 0) {
                std::fprintf(stderr, "the outline shows no row of command %d\n", id);
                tour.failed = true;
                break;
            }
            const QPoint p = OutlineRowPoint(row);
            tour.input.Start(DoubleClickAt(QPoint(OutlineClient().left + 120, p.y())));
            break;
        }
        case CommandShot::Toggle:
            Info(tour, "enabled_before", {RecordEnabled(kGotoCommandId), lv6::EditedCommand.Enabled()});
            tour.input.Start(EditorClick(l.enabledToggle));
            break;
        case CommandShot::Typed: TypeIntoScript(tour, "type --delay 0 'If x = 1'"); break;
        case CommandShot::Undone: tour.input.Start("key ctrl+z"); break;
        case CommandShot::Comment: tour.input.Start("type --delay 0 '__ note'"); break;
        case CommandShot::HelpShown: tour.input.Start(EditorClick(l.helpToggle)); break;
        case CommandShot::Help: {
            const tbx::Rect client = tbx::GetHostClientScreenRect(CommandEditorHandle());
            tour.input.Start(ClickAt(client.left + l.topicList.left + 30,
                                     client.top + l.topicList.top + lv6::kHelpRowHeight + 8));
            break;
        }
        case CommandShot::Stage:
            // The screen's first command icon, in the scene's corner.
            tour.input.Start(DoubleClickAt(OnScreen(11, 11)));
            break;
        case CommandShot::Mode: {
            // The item the person looks for, then the press on the popup.
            const lv6::LaidPanelControl* popup = LaidOfKind(lv6::kPanelModePopup);
            if (!popup) {
                std::fprintf(stderr, "the gotoScreen's panel shows no mode popup\n");
                tour.failed = true;
                break;
            }
            tour.popup.Start(ModeItem(0, *popup, 1));
            tour.input.Start(EditorClick(popup->rect));
            break;
        }
        case CommandShot::Drag: {
            // From the thumb's side of the track to past its right end.
            const lv6::LaidPanelControl* slider = LaidOfKind(lv6::kPanelSlider);
            if (!slider) {
                std::fprintf(stderr, "the motionBasic's panel shows no slider\n");
                tour.failed = true;
                break;
            }
            const tbx::Rect client = tbx::GetHostClientScreenRect(CommandEditorHandle());
            const int y = client.top + (slider->rect.top + slider->rect.bottom) / 2;
            const int x = client.left + slider->rect.left + (slider->rect.right - slider->rect.left) / 5;
            const int end = client.left + slider->rect.right;
            tour.drag.Start(x, y,
                            "mousemove " + std::to_string(end - 40) + " " + std::to_string(y) + " mousemove " +
                                std::to_string(end + 20) + " " + std::to_string(y),
                            [&tour] { return InOwnLoop(tour); },
                            [] { return (lv6::EditedCommand.P(2) & 0xFFFF) == kStepsDragged; });
            break;
        }
        default: {
            const std::uint16_t type = PanelShotType(tour.shot);
            if (type == 0) break;
            const int row = CommandRow(PanelCommandId(type));
            if (row < 0) {
                std::fprintf(stderr, "the outline shows no row of the command of type %d\n", type);
                tour.failed = true;
                break;
            }
            tour.input.Start(DoubleClickAt(QPoint(OutlineClient().left + 120, OutlineRowPoint(row).y())));
            break;
        }
    }
}

bool ShowsCommandShot(CommandTour& tour) {
    if (!tour.input.Done()) return false;
    const QImage& screen = tour.rest.Last();
    const lv6::CommandEditorLayout& l = lv6::CommandEditorRects();
    switch (tour.shot) {
        case CommandShot::Outline: return lv6::OutlineWindowIsOpen() && CommandRow(kScriptCommandId) >= 0;
        case CommandShot::Goto: return Editing(kGotoCommandId) && EditorHeaderShown(screen);
        case CommandShot::Toggle:
            return Editing(kGotoCommandId) && lv6::EditedCommand.Enabled() == 0 && RecordEnabled(kGotoCommandId) == 0 &&
                   EditorHeaderShown(screen);
        case CommandShot::Script:
            return Editing(kScriptCommandId) && EditorHeaderShown(screen) && EditorShows(screen, l.toolButtons[0]) &&
                   EditorShows(screen, l.caretCaption) && lv6::ScriptEditorControl != nullptr;
        case CommandShot::Typed: return ScriptText() == "If x = 1";
        case CommandShot::Undone: return ScriptText().empty();
        case CommandShot::Comment: return ScriptText() == "__ note";
        case CommandShot::HelpShown:
            return lv6::PlayerSettings.Get(lv6::settings::HelpPanesShown) != 0 && lv6::CountHelpTopics() > 1 &&
                   EditorShows(screen, l.topicList);
        case CommandShot::Help:
            return lv6::CountHelpTopics() > 1 && lv6::HelpTopicAt(1).selected && EditorShows(screen, l.helpTextPane);
        case CommandShot::Stage: return Editing(kGotoCommandId) && EditorHeaderShown(screen);
        case CommandShot::Mode:
            return tour.popup.Done() && Editing(kGotoCommandId) && lv6::EditedCommand.P(0) == 1 &&
                   RecordWord(kGotoCommandId, 0) == 1 && LaidCount(lv6::kPanelScreenPopup) == 0 &&
                   EditorHeaderShown(screen) && PanelShown(screen);
        case CommandShot::Drag: {
            const std::uint16_t id = PanelCommandId(12);
            return tour.drag.Done() && !tour.drag.Failed() && Editing(id) &&
                   (RecordWord(id, 2) & 0xFFFF) == kStepsDragged && EditorHeaderShown(screen) && PanelShown(screen);
        }
        case CommandShot::Panel23:
            // The path on the stage, its two sliders in the panel.
            return Editing(PanelCommandId(23)) && lv6::IsEditingCommandPath() && LaidAtTop(169) && LaidAtTop(194) &&
                   EditorHeaderShown(screen) && PanelShown(screen) && PanelPathShown(screen);
        default: {
            const std::uint16_t type = PanelShotType(tour.shot);
            return type != 0 && Editing(PanelCommandId(type)) && EditorHeaderShown(screen) && PanelShown(screen);
        }
    }
}

// The editor's rectangles on the screen, the flags and the script's text.
void InfoAfterCommandShot(CommandTour& tour) {
    const std::string shot = std::string(kCommandShotNames[static_cast<int>(tour.shot)]) + "_";
    Info(tour, shot + "edited", {lv6::EditedCommandIndex, lv6::EditedCommandIndex >= 0 ? lv6::EditedCommand.Id() : -1,
                                 RecordEnabled(kGotoCommandId), CommandIndex(kGotoCommandId),
                                 CommandIndex(kScriptCommandId)});
    tour.info << shot << "text " << ScriptText() << "\n";
    tour.info << shot << "stored " << lv6::GetScriptText(kScriptRecordId).value_or("") << "\n";
    if (lv6::CommandEditorIsOpen()) {
        const tbx::Rect c = tbx::GetHostClientScreenRect(CommandEditorHandle());
        const auto onScreen = [&](const std::string& key, const tbx::Rect& r) {
            Info(tour, shot + key, {c.left + r.left, c.top + r.top, c.left + r.right, c.top + r.bottom});
        };
        const lv6::CommandEditorLayout& l = lv6::CommandEditorRects();
        onScreen("window", l.window);
        onScreen("icon", l.typeIcon);
        onScreen("name", l.nameField);
        onScreen("enabled", l.enabledToggle);
        onScreen("second_flag", l.secondFlagToggle);
        onScreen("conditions", l.conditionsBox);
        onScreen("content", l.contentBox);
        onScreen("tool_first", l.toolButtons[0]);
        onScreen("tool_last", l.toolButtons[lv6::kScriptToolButtons - 1]);
        onScreen("caret_caption", l.caretCaption);
        onScreen("caret_number", l.caretNumber);
        onScreen("band", l.scriptBand);
        onScreen("topics", l.topicList);
        onScreen("help_text", l.helpTextPane);
    }
    if (lv6::CommandEditorIsOpen() && lv6::HasCommandPanel(lv6::EditedCommand.Type())) {
        // The panel's laid controls: kind, rectangle, state; their texts.
        const tbx::Rect c = tbx::GetHostClientScreenRect(CommandEditorHandle());
        const tbx::Rect box = lv6::CommandEditorRects().contentBox;
        Info(tour, shot + "panel", {c.left + box.left, c.top + box.top, c.left + box.right, c.top + box.bottom});
        const std::vector<lv6::LaidPanelControl>& laid = lv6::LaidPanelControls();
        Info(tour, shot + "controls", {static_cast<int>(laid.size())});
        for (std::size_t i = 0; i < laid.size(); ++i) {
            const lv6::LaidPanelControl& control = laid[i];
            const tbx::Rect& r = control.rect;
            Info(tour, shot + "control_" + std::to_string(i),
                 {control.kind, c.left + r.left, c.top + r.top, c.left + r.right, c.top + r.bottom, control.state});
            tour.info << shot << "text_" << i << " " << control.text << "\n";
        }
        const lv6::CommandRecord& e = lv6::EditedCommand;
        Info(tour, shot + "command",
             {e.Type(), e.P(0), e.P(1), e.P(2), e.P(3), e.P(4), lv6::RealParamWord(e.RealParam())});
    }
    Info(tour, shot + "path_editing", {lv6::IsEditingCommandPath() ? 1 : 0});
    if (tour.shot == CommandShot::Panel23) {
        std::vector<int> points;
        for (const QPoint& p : PanelPathPoints()) points.insert(points.end(), {p.x(), p.y()});
        Info(tour, shot + "path_points", points);
    }
    if (tour.shot == CommandShot::Outline) {
        const auto rgb = [&tour](const char* key, const tbx::RGBColor& c) {
            tour.info << key << " " << Hex(RgbOf(c)) << "\n";
        };
        rgb("keyword", lv6::PlayerSettings.Get(lv6::settings::ScriptColours, std::size_t{1}));
        rgb("comment", lv6::kScriptCommentColour);
        rgb("code", lv6::ThemeColor(6));
        rgb("selected", lv6::ThemeColor(34));
    }
    tour.info.flush();
}

void CommandStep(CommandTour& tour) {
    StepShots(tour, kCommandShotNames, "edit_command_", StartCommandShot, ShowsCommandShot, InfoAfterCommandShot);
}

// The conditions box tall, the screen's commands in the outline, the
// help panes hidden until their toggle shows them.
bool WriteCommandPreferences(const std::string& folder) {
    using namespace lv6::settings;
    lv6::SetDefaultPreferences();
    lv6::PlayerSettings.Set(ShowRulers, std::uint8_t{0});
    lv6::PlayerSettings.Set(TallConditionsBox, std::uint8_t{1});
    lv6::PlayerSettings.Set(OutlineShowsScreenCommands, std::uint8_t{1});
    lv6::PlayerSettings.Set(ScriptFontSize, std::int16_t{16});
    lv6::PlayerSettings.Set(HelpPanesShown, std::uint8_t{0});
    lv6::PlayerSettings.Set(ListPaneShown, std::uint8_t{0});
    return SavePreferences(folder);
}

// --- The script editor's undo, redo and colouring off ---------------------------

enum class ScriptShot { Outline, Script, Lines, Undone, Redone, Plain, Done };
const char* const kScriptShotNames[] = {"outline", "script", "lines", "undo", "redo", "plain"};

// Four lines typed with no pause longer than the keys' delay.
constexpr const char* kFourLines = "If x = 1\rBeep\rEnd\rBeep";
constexpr const char* kThreeLines = "If x = 1\rBeep\rEnd";
// The colours the tour's preferences give the words of the typed lines.
constexpr QRgb kBlockWordRgb = 0x0000E0;
constexpr QRgb kCommandWordRgb = 0x00A000;

struct ScriptTour : TourBase {
    ScriptShot shot = ScriptShot::Outline;
};

// xdotool's key names for the text, so that its lines go in one command
// (its "type" takes every word after it as text).
std::string KeysOf(std::string_view text) {
    std::string keys;
    for (const char c : text) {
        if (!keys.empty()) keys += ' ';
        if (c == '\r') keys += "Return";
        else if (c == ' ') keys += "space";
        else if (c == '=') keys += "equal";
        else if (c >= 'A' && c <= 'Z') keys += std::string("shift+") + static_cast<char>(c - 'A' + 'a');
        else keys += c;
    }
    return keys;
}

// Pixels of the colour in the script band as the screen shows it.
int BandPixels(const QImage& screen, QRgb rgb) {
    const tbx::HWND editor = CommandEditorHandle();
    if (!editor) return 0;
    const tbx::Rect c = tbx::GetHostClientScreenRect(editor);
    const tbx::Rect band = lv6::CommandEditorRects().scriptBand;
    int count = 0;
    for (int v = c.top + band.top; v < c.top + band.bottom; ++v)
        for (int h = c.left + band.left; h < c.left + band.right; ++h)
            if (screen.valid(h, v) && lv6test::ColourDistance(screen.pixel(h, v) & 0xFFFFFF, rgb) <= 60) ++count;
    return count;
}

void StartScriptShot(ScriptTour& tour) {
    const lv6::CommandEditorLayout& l = lv6::CommandEditorRects();
    switch (tour.shot) {
        case ScriptShot::Outline: OpenOutlineOnScreenCommands(); break;
        case ScriptShot::Script: {
            const int row = CommandRow(kScriptCommandId);
            if (row < 0) {
                std::fprintf(stderr, "the outline shows no row of the script command\n");
                tour.failed = true;
                break;
            }
            tour.input.Start(DoubleClickAt(QPoint(OutlineClient().left + 120, OutlineRowPoint(row).y())));
            break;
        }
        case ScriptShot::Lines: TypeIntoScript(tour, "key --delay 0 " + KeysOf(kFourLines)); break;
        case ScriptShot::Undone: tour.input.Start("key ctrl+z"); break;
        case ScriptShot::Redone: tour.input.Start("key ctrl+y"); break;
        case ScriptShot::Plain: tour.input.Start(EditorClick(l.colouringToggle)); break;
        default: break;
    }
}

bool ShowsScriptShot(ScriptTour& tour) {
    if (!tour.input.Done()) return false;
    const QImage& screen = tour.rest.Last();
    const std::string text = ScriptText();
    switch (tour.shot) {
        case ScriptShot::Outline: return lv6::OutlineWindowIsOpen() && CommandRow(kScriptCommandId) >= 0;
        case ScriptShot::Script:
            return Editing(kScriptCommandId) && lv6::ScriptEditorControl != nullptr &&
                   EditorShows(screen, lv6::CommandEditorRects().toolButtons[0]);
        case ScriptShot::Lines:
        case ScriptShot::Redone:
            return text == kFourLines && BandPixels(screen, kBlockWordRgb) > 10 && BandPixels(screen, kCommandWordRgb) > 10;
        // One undo takes back the last line's typing at most: the three
        // lines before it stay whole.
        case ScriptShot::Undone: return text != kFourLines && text.rfind(kThreeLines, 0) == 0;
        case ScriptShot::Plain:
            return text == kFourLines && lv6::PlayerSettings.Get(lv6::settings::ScriptColouring) == 0 &&
                   BandPixels(screen, kBlockWordRgb) == 0 && BandPixels(screen, kCommandWordRgb) == 0;
        default: return false;
    }
}

void InfoAfterScriptShot(ScriptTour& tour) {
    const std::string shot = std::string(kScriptShotNames[static_cast<int>(tour.shot)]) + "_";
    std::string text = ScriptText();
    std::replace(text.begin(), text.end(), '\r', '|');
    tour.info << shot << "text " << text << "\n";
    const QImage& screen = tour.rest.Last();
    Info(tour, shot + "colours", {lv6::PlayerSettings.Get(lv6::settings::ScriptColouring),
                                  BandPixels(screen, kBlockWordRgb), BandPixels(screen, kCommandWordRgb)});
    tour.info.flush();
}

void ScriptStep(ScriptTour& tour) {
    StepShots(tour, kScriptShotNames, "edit_script_", StartScriptShot, ShowsScriptShot, InfoAfterScriptShot);
}

// The command editor's preferences, the block words and the commands in
// colours of their own.
bool WriteScriptPreferences(const std::string& folder) {
    using namespace lv6::settings;
    if (!WriteCommandPreferences(folder)) return false;
    const auto wide = [](QRgb rgb) {
        return tbx::RGBColor{static_cast<std::uint16_t>(qRed(rgb) * 0x101), static_cast<std::uint16_t>(qGreen(rgb) * 0x101),
                             static_cast<std::uint16_t>(qBlue(rgb) * 0x101)};
    };
    lv6::PlayerSettings.Set(ScriptColouring, std::uint8_t{1});
    lv6::PlayerSettings.Set(ScriptColours, wide(kBlockWordRgb), std::size_t{1});
    lv6::PlayerSettings.Set(ScriptColours, wide(kCommandWordRgb), std::size_t{2});
    return SavePreferences(folder);
}

// --- Labels, the name two objects share, the map's frame ----------------------

enum class ObjectsShot { Labels, Selected, Palette, One, Outline, Map, Next, Done };
const char* const kObjectsShotNames[] = {"labels", "selected", "palette", "one", "outline", "map", "next"};
// The small picture's colour; the two objects are named apart.
constexpr QRgb kSmallRgb = 0xC02020;

struct ObjectsTour : TourBase {
    ObjectsShot shot = ObjectsShot::Labels;
};

// Pixels darker than mid grey in the palette's name field on the screen:
// its text, if any (the field's own frame left out).
int NameFieldInk(const QImage& screen) {
    const tbx::HWND palette = PaletteHandle();
    if (!palette) return -1;
    const tbx::Rect client = tbx::GetHostClientScreenRect(palette);
    const tbx::Rect field = lv6::PaletteObjectSection().layout.nameField;
    const int scroll = lv6::Palette().scroll;
    int dark = 0;
    for (int v = field.top + 4; v < field.bottom - 4; ++v)
        for (int h = field.left + 4; h < field.right - 4; ++h) {
            const int x = client.left + h, y = client.top + v - scroll;
            if (!screen.valid(x, y)) continue;
            const QRgb p = screen.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) < 3 * 0x60) ++dark;
        }
    return dark;
}

// The small picture's label hangs under it: its own pixels keep their
// colour where the label once lay (inside its bottom-left corner), and the
// label's ground shows under it.
std::vector<lv6test::Mark> LabelMarks() {
    const lv6::ObjectRecord* small = ObjectOf(kFirstId);
    if (!small) return {{0, 0, 0, 0, false}};
    const tbx::Rect r = lv6::StageScaleRect(small->Bounds());
    const QPoint inside = OnScreen(r.left + 6, r.bottom - 6);
    // The box's top row, above its text.
    const QPoint under = OnScreen(r.left + 4, r.bottom + 2);
    return {{inside.x(), inside.y(), kSmallRgb, 40, false},
            {under.x(), under.y(), RgbOf(lv6::ThemeColor(9)), 6, false}};
}

void StartObjectsShot(ObjectsTour& tour) {
    switch (tour.shot) {
        case ObjectsShot::Selected: SelectBoth(tour); break;
        case ObjectsShot::Palette: PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette); break;
        case ObjectsShot::One: {
            const QPoint first = ObjectCentre(kFirstId);
            tour.input.Start(ClickAt(first.x(), first.y()));
            break;
        }
        case ObjectsShot::Outline: PostToFrame(tbx::WM_COMMAND, lv6::kMenuOutline); break;
        case ObjectsShot::Map: {
            const tbx::Rect client = OutlineClient();
            tour.input.Start(ClickAt(client.left + (client.right - client.left) * 3 / 4,
                                     client.top + lv6::GetTabStripHeight() / 2));
            break;
        }
        case ObjectsShot::Next: {
            // The tools' next button, in their own window.
            const tbx::Rect client = tbx::GetHostClientScreenRect(ToolsHandle());
            tour.input.Start("mousemove " + std::to_string(client.left + 38) + " " + std::to_string(client.top + 95) +
                             " click 1");
            break;
        }
        default: break;
    }
}

bool ShowsObjectsShot(ObjectsTour& tour) {
    if (!tour.input.Done()) return false;
    const QImage& screen = tour.rest.Last();
    const lv6::ObjectRecord* first = ObjectOf(kFirstId);
    switch (tour.shot) {
        case ObjectsShot::Labels: return SceneShown() && lv6test::Shows(screen, LabelMarks());
        case ObjectsShot::Selected: return BothSelected() && SceneShown();
        // Two names: the field shows neither.
        case ObjectsShot::Palette:
            return lv6::PaletteWindowIsOpen() && lv6::IsPaletteSectionOpen(0) && SectionZeroShown(screen) &&
                   BothSelected() && lv6::PaletteObjectSection().values.name.empty() && NameFieldInk(screen) == 0;
        case ObjectsShot::One:
            return first && first->Selected() && !BothSelected() && PalettePainted() &&
                   lv6::PaletteObjectSection().values.name == first->Name() && NameFieldInk(screen) > 5;
        case ObjectsShot::Outline: return lv6::OutlineWindowIsOpen();
        case ObjectsShot::Map:
            return lv6::SceneStrip.outlinePage == 1 &&
                   lv6test::Shows(screen, {OutlineFrameMark(1, true), OutlineFrameMark(2, false)});
        // No press in the outline: the tools changed the screen, the map's
        // frame follows.
        case ObjectsShot::Next:
            return lv6::EditorScreenId == 2 && SceneShown() &&
                   lv6test::Shows(screen, {OutlineFrameMark(1, false), OutlineFrameMark(2, true)});
        default: return false;
    }
}

void InfoAfterObjectsShot(ObjectsTour& tour) {
    const std::string shot = std::string(kObjectsShotNames[static_cast<int>(tour.shot)]) + "_";
    const QImage& screen = tour.rest.Last();
    Info(tour, shot + "state", {lv6::EditorScreenId, BothSelected() ? 1 : 0, lv6::SceneStrip.outlinePage});
    if (lv6::PaletteWindowIsOpen()) {
        tour.info << shot << "name [" << lv6::PaletteObjectSection().values.name << "]\n";
        Info(tour, shot + "name_ink", {NameFieldInk(screen)});
    }
    tour.info.flush();
}

void ObjectsStep(ObjectsTour& tour) {
    StepShots(tour, kObjectsShotNames, "edit_objects_", StartObjectsShot, ShowsObjectsShot, InfoAfterObjectsShot);
}

// The sections' preferences with the labels shown and the tools in their
// own window.
bool WriteObjectsPreferences(const std::string& folder) {
    using namespace lv6::settings;
    if (!WriteSectionsPreferences(folder)) return false;
    lv6::PlayerSettings.Set(StageOptions, std::uint8_t{1}, ShowLayerLabels);
    lv6::PlayerSettings.Set(ToolsOwnWindow, std::uint8_t{1});
    return SavePreferences(folder);
}

}  // namespace
}  // namespace edit_tour_main

#include "tests/player/shell/edit_tour_screens.h"
#include "tests/player/shell/edit_tour_windows.h"
#include "tests/player/shell/edit_tour_keys.h"
#include "tests/player/shell/edit_tour_demo_keys.h"
#include "tests/player/shell/edit_tour_views.h"
#include "tests/player/shell/edit_tour_demo_paths.h"

int main(int argc, char** argv) {
    using namespace edit_tour_main;
    const std::string mode = argc == 5 ? argv[4] : "";
    const bool known = mode == "tour" || mode == "tools" || mode == "palette" || mode == "sections" ||
                       mode == "outline" || mode == "browser" || mode == "command" || mode == "windows" ||
                       mode == "damaged" || mode == "gestures" || mode == "script" || mode == "objects" ||
                       mode == "keys" || mode == "screens" || mode == "narrow" || mode == "views" ||
                       mode == "demo_paths" || mode == "demo_keys";
    if (argc != 4 && !known) {
        std::fprintf(stderr, "usage: player_edit_tour <scenario> <output folder> <screen colour>"
                             " [tour|tools|palette|sections|outline|browser|command|windows|damaged|gestures|script|"
                             "objects|keys|screens|narrow|views|demo_paths|demo_keys]\n");
        return 2;
    }
    lv6::StartPlayerWithAuthoring();
    if (argc == 4) {
        FrameTour tour;
        tour.out = argv[2];
        tour.screenColour = static_cast<QRgb>(std::strtoul(argv[3], nullptr, 16));
        lv6::SetEditorTurnHook([&tour] { FrameStep(tour); });
        const int status = lv6::ProgramMainWithEditing({"--edit", argv[1]});
        lv6::SetEditorTurnHook(nullptr);
        std::printf("status %d, saved %d\n", status, tour.saved ? 1 : 0);
        return status == 0 && !tour.failed && tour.saved ? 0 : 1;
    }
    if (mode == "tools")
        return RunShots<ToolsTour, ToolsShot>(argv[1], argv[2], "edit_tools.txt", WriteToolsPreferences, ToolsStep);
    if (mode == "outline")
        return RunShots<OutlineTour, OutlineShot>(argv[1], argv[2], "edit_outline.txt", WriteToolsPreferences,
                                                  OutlineStep);
    if (mode == "sections")
        return RunShots<SectionsTour, SectionsShot>(argv[1], argv[2], "edit_sections.txt", WriteSectionsPreferences,
                                                    SectionsStep);
    if (mode == "command")
        return RunShots<CommandTour, CommandShot>(argv[1], argv[2], "edit_command.txt", WriteCommandPreferences,
                                                  CommandStep);
    if (mode == "objects")
        return RunShots<ObjectsTour, ObjectsShot>(argv[1], argv[2], "edit_objects.txt", WriteObjectsPreferences,
                                                  ObjectsStep);
    if (mode == "script")
        return RunShots<ScriptTour, ScriptShot>(argv[1], argv[2], "edit_script.txt", WriteScriptPreferences,
                                                ScriptStep);
    if (mode == "browser")
        return RunShots<BrowserTour, BrowserShot>(argv[1], argv[2], "edit_browser.txt", WriteSectionsPreferences,
                                                  BrowserStep);
    if (mode == "damaged") return RunDamaged(argv[1], argv[2]);
    if (mode == "screens")
        return RunShots<ScreensTour, ScreensShot>(argv[1], argv[2], "edit_screens.txt", WriteScreensPreferences,
                                                  ScreensStep);
    if (mode == "narrow") {
        WatchNarrowBoxes();
        return RunShots<NarrowTour, NarrowShot>(argv[1], argv[2], "edit_narrow.txt", WriteToolsPreferences, NarrowStep);
    }
    if (mode == "windows")
        return RunShots<WindowsTour, WindowsShot>(argv[1], argv[2], "edit_windows.txt", WriteWindowsPreferences,
                                                  WindowsStep);
    if (mode == "gestures")
        return RunShots<GestureTour, GestureShot>(argv[1], argv[2], "edit_gestures.txt", WriteSectionsPreferences,
                                                  GestureStep);
    if (mode == "keys")
        return RunShots<KeysTour, KeysShot>(argv[1], argv[2], "edit_keys.txt", WriteSectionsPreferences, KeysStep);
    if (mode == "demo_keys")
        return RunShots<DemoTour, DemoShot>(argv[1], argv[2], "edit_demo.txt", WriteSectionsPreferences, DemoStep);
    if (mode == "palette")
        return RunShots<PaletteTour, PaletteShot>(argv[1], argv[2], "edit_palette.txt", WritePreferences, PaletteStep);
    if (mode == "views")
        return RunShots<ViewsTour, ViewsShot>(argv[1], argv[2], "edit_views.txt", WriteViewsPreferences, ViewsStep);
    if (mode == "demo_paths")
        return RunShots<DemoPathsTour, PathsShot>(argv[1], argv[2], "edit_demo_paths.txt", WriteDemoPathsPreferences,
                                                 DemoPathsStep);
    return RunShots<EditTour, Shot>(argv[1], argv[2], "edit_tour.txt", WritePreferences, TourStep);
}
