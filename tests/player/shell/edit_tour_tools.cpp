// The "tools" mode of player_edit_tour (edit_tour_modes.h), on a scenario of
// two screens ("First", "Second") whose tools window lies right of the
// scene window: the floating tools window (edit_tools_window.png), a click
// on tool 3 (edit_tools_press.png), a click on next screen
// (edit_tools_next.png), then the tools docked in the scene window's strip,
// the setting changed and the scene window shown again
// (edit_tools_docked.png); what the test needs goes to edit_tools.txt, one
// "key values" line each.

#include <QImage>
#include <QWidget>

#include <string>

#include "player/authoring/stage/tools_window.h"
#include "player/model/player_settings.h"
#include "player/shell/editor_frame.h"
#include "player/shell/window_layer.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::tools_tour {
namespace {

// Drives the tour one picture at a time: StartToolsShot sets a shot's change going, ShowsToolsShot
// tells when the program and the screen both show it, and InfoAfterToolsShot notes what the test
// compares. Run hands the three to RunShots, with the tour's state in one ToolsTour. The shots
// build on each other, so their order matters: Next keeps the tool picked by Press, and Docked
// closes and reshows the scene window that Next left on "Second".
enum class ToolsShot { Window, Press, Next, Docked, Done };
// In the order of ToolsShot's values, Done having none; the test opens its pictures by these
// names.
const char* const kToolsShotNames[] = {"window", "press", "next", "docked"};

struct ToolsTour : TourBase {
    ToolsShot shot = ToolsShot::Window;
};

// Takes a point of the tools window's client and clicks it on the screen: with the client at (701,
// 140), (38, 53) becomes "mousemove 739 193 click 1".
void ToolsClick(ToolsTour& tour, int h, int v) {
    const tbx::Rect client = tbx::GetHostClientScreenRect(ToolsHandle());
    tour.input.Start("mousemove " + std::to_string(client.left + h) + " " + std::to_string(client.top + v) + " click 1");
}

void StartToolsShot(ToolsTour& tour) {
    switch (tour.shot) {
        case ToolsShot::Press: ToolsClick(tour, 38, 53); break;
        case ToolsShot::Next: ToolsClick(tour, 38, 95); break;
        case ToolsShot::Docked:
            // Set before the scene window is shown again, so that the window comes up with the
            // tools in its strip.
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
            // The title alone could change before the window is repainted, so the update bounds
            // must be empty too.
            return tour.input.Done() && tbx::HostWindowTitle(SceneHandle()) == "Second" &&
                   tbx::EmptyRect(tbx::HostUpdateBounds(SceneHandle())) && ToolsShown(screen, tools, false);
        case ToolsShot::Docked:
            // The tools window must still exist but be hidden; the icons are then looked for in
            // the scene window. No input was sent, so none is awaited.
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
            // The test expects 0 1 1 1; a missing widget gives 0 for the middle two.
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
            // The test joins the words under this key without spaces, so only a one-word title
            // reads back unchanged.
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

}  // namespace

int Run(const char* scenario, const char* out) {
    // The notes' file name and the picture prefix must match those the test passes to RunTourOn.
    return RunShots<ToolsTour, ToolsShot>(scenario, out, "edit_tools.txt", WriteToolsPreferences,
        {kToolsShotNames, "edit_tools_", StartToolsShot, ShowsToolsShot, InfoAfterToolsShot});
}

}  // namespace edit_tour::tools_tour
