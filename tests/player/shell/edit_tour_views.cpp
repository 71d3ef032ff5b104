// The "views" mode of player_edit_tour (edit_tour_modes.h), on the scene of
// edit_tour_views_scene.h, the grid's dots every 4 pixels, with the media
// browser in list mode, the inspector palette and, below the palette, the tip
// window shown as the file says they were. Each picture is taken once the
// program and the screen show its state:
//   stage    the objects' tags: the button's label under it, the text
//            object's label and marker beside it, over the grid;
//   palette  a click on section 3's header: the palette grows down to the
//            tip window's top, not over it;
//   effect   a click on the effect's row in the browser: the Media menu's
//            items as the menu bar shows them;
//   uses     the button picture's row clicked and Media > Show Uses: the
//            uses counted and the rows under the count;
//   help     a double-click on the screen's script command icon: the
//            command editor with the script help, two notches of the wheel
//            over it to bring its first code box into view, and the line
//            above that box compared with the same text drawn alone.
// What the test needs goes to edit_views.txt. No xdotool sleeps: each
// gesture is one click or one double-click.

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/help_viewer.h"
#include "player/authoring/commands/wrapped_text.h"
#include "player/authoring/media/icon_list_window.h"
#include "player/authoring/media/media_browser.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/tip_window.h"
#include "player/model/interface_resources.h"
#include "player/model/media_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_support.h"
#include "tests/player/shell/edit_tour_views_scene.h"

namespace edit_tour::views_tour {
namespace {

enum class ViewsShot { Stage, Palette, Effect, Uses, Help, Done };
const char* const kViewsShotNames[] = {"stage", "palette", "effect", "uses", "help"};

struct ViewsTour : TourBase {
    ViewsShot shot = ViewsShot::Stage;
    bool menuPosted = false;
    bool wheeled = false;
    // The icon list's separators (port rows), once it shows.
    std::vector<int> separators;
};

namespace views = edit_tour_views_scene;

// The browser's list entry of the media named so; -1 when it lists none.
int BrowserEntryNamed(const char* name) {
    for (int i = 0; i <= lv6::MediaBrowserList.last; ++i) {
        const std::int16_t media = lv6::MediaIndexFromId(lv6::MediaBrowserList.ids[static_cast<std::size_t>(i)]);
        if (media >= 0 && lv6::MediaListAt(media).Name() == std::string(name)) return i;
    }
    return -1;
}

QPoint BrowserEntryPoint(int entry) {
    const tbx::Rect r = BrowserCell(entry);
    const tbx::Rect client = tbx::GetHostClientScreenRect(BrowserHandle());
    return {client.left + r.left + 40, client.top + (r.top + r.bottom) / 2};
}

// Whether the menu bar's Media item of that text is enabled; -1 when the
// bar shows no such item.
int MediaItemEnabled(const char* text) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QMenuBar* bar : top->findChildren<QMenuBar*>())
            for (QAction* title : bar->actions()) {
                if (!title->menu() || title->text() != QStringLiteral("Media")) continue;
                for (QAction* item : title->menu()->actions())
                    if (item->text() == QString::fromLatin1(text)) return item->isEnabled() ? 1 : 0;
            }
    return -1;
}

// The three Media items that act on the browser's selection, as the bar
// shows them; empty when it shows one of them not.
std::vector<int> MediaItemsShown() {
    const std::vector<int> shown = {MediaItemEnabled("Show Picture"), MediaItemEnabled("Show Table"),
                                    MediaItemEnabled("Show Uses")};
    return std::count(shown.begin(), shown.end(), -1) == 0 ? shown : std::vector<int>{};
}

// The screen's script command: its icon at the scene's top-left corner.
QPoint ScriptIconPoint() { return OnScreen(2 + 9, 2 + 9); }

tbx::HWND TipHandle() { return lv6::EditorFrame::HandleOf(lv6::TipWindow().handle); }

// The tip window shows on the screen as its port holds it.
bool TipShown(const QImage& screen) {
    const tbx::HWND tip = TipHandle();
    if (!tip || !tbx::IsHostWindowVisible(tip) || !tbx::EmptyRect(tbx::HostUpdateBounds(tip))) return false;
    const QSize size = ClientSize(tip);
    return lv6test::Shows(screen, {PortMark(tip, 4, 4), PortMark(tip, size.width() - 5, size.height() / 2),
                                   PortMark(tip, size.width() / 2, size.height() - 5)});
}

// The line of help just above the first code box of the editor's help
// pane, compared with the same text drawn alone where it should end, right
// above the box: {pixels of its ink, ink pixels the pane shows otherwise};
// empty when no box shows.
std::vector<int> HelpLineAboveTheBox() {
    const tbx::GrafPtr port = tbx::GetNativeWindowPort(CommandEditorHandle());
    if (!port) return {};
    const tbx::Rect pane = lv6::CommandEditorRects().helpTextPane;
    const std::uint32_t box = RgbOf(lv6::ThemeColor(6)) & 0xFFFFFF;
    const auto at = [&](int h, int v) { return tbx::ReadPixel(port->pixMap, h, v) & 0xFFFFFF; };
    // The box's first row: a run of its colour across most of the pane.
    int top = -1, left = 0, right = 0;
    for (int v = pane.top; v < pane.bottom && top < 0; ++v) {
        int run = 0;
        for (int h = pane.left; h < pane.right; ++h) {
            run = at(h, v) == box ? run + 1 : 0;
            if (run >= (pane.right - pane.left) / 2) {
                top = v;
                right = h + 1;
                left = h + 1 - run;
            }
        }
        if (top >= 0)
            while (right < pane.right && at(right, top) == box) ++right;
    }
    if (top < 0) return {};
    // A code box reaches 10 pixels past its text, which is 25 in from the
    // text's own margins.
    tbx::Rect line = tbx::MakeRect(left + 10 - 25, 0, right - 10 + 25, 1);
    tbx::ScopedGWorld alone{tbx::MakeRect(0, 0, pane.right + 40, 200), 32};
    tbx::FillPixMap(alone.pixels(), 0xFFFFFFFFu);
    {
        tbx::ScopedPort into(alone.get());
        if (!lv6::DrawWrappedText(line, views::kLineAboveTheBox, false, false, false, tbx::RGBColor{0, 0, 0}, nullptr,
                                  10, alone.get()->portRect))
            return {};
    }
    const int height = line.bottom - line.top;
    int ink = 0, differing = 0;
    for (int v = 0; v < height; ++v)
        for (int h = line.left; h < line.right; ++h) {
            const std::uint32_t want = tbx::ReadPixel(alone.pixels(), h, v) & 0xFFFFFF;
            if (want == 0xFFFFFF) continue;
            ++ink;
            differing += at(h, top - height + v) != want;
        }
    return {ink, differing};
}

void StartViewsShot(ViewsTour& tour) {
    switch (tour.shot) {
        case ViewsShot::Palette: {
            const tbx::Rect client = PaletteClient();
            const tbx::Rect header = lv6::GetPaletteSectionRect(3, false);
            tour.input.Start(ClickAt({client.left + 60, client.top + (header.top + header.bottom) / 2}));
            break;
        }
        case ViewsShot::Effect:
            tour.input.Start(ClickAt(BrowserEntryPoint(BrowserEntryNamed(views::kEffectName))));
            break;
        case ViewsShot::Uses:
            tour.menuPosted = false;
            tour.input.Start(ClickAt(BrowserEntryPoint(BrowserEntryNamed(views::kButtonPictureName))));
            break;
        case ViewsShot::Help: tour.input.Start(DoubleClickAt(ScriptIconPoint())); break;
        default: break;
    }
}

bool ShowsViewsShot(ViewsTour& tour) {
    if (!tour.input.Done()) return false;
    const QImage& screen = tour.rest.Last();
    if (!SceneShown() || !lv6::PaletteWindowIsOpen() || !lv6::TipWindowIsOpen() || !lv6::MediaBrowserWindowIsOpen())
        return false;
    switch (tour.shot) {
        case ViewsShot::Stage: return PalettePainted() && BrowserShown(screen) && TipShown(screen);
        case ViewsShot::Palette: return lv6::IsPaletteSectionOpen(3) && PalettePainted() && TipShown(screen);
        case ViewsShot::Effect:
            return PickedSelected(BrowserEntryNamed(views::kEffectName)) && BrowserShown(screen) &&
                   !MediaItemsShown().empty();
        case ViewsShot::Uses: {
            if (!PickedSelected(BrowserEntryNamed(views::kButtonPictureName))) return false;
            if (!tour.menuPosted) {
                tour.menuPosted = true;
                PostToFrame(tbx::WM_COMMAND, lv6::kMenuShowUses);
                return false;
            }
            if (!lv6::IconListWindowIsOpen()) return false;
            const tbx::HWND list = lv6::EditorFrame::HandleOf(lv6::IconListWindow().window);
            tour.separators = BandSeparators(PortRowsIn(list, RgbOf(lv6::ThemeColor(7))));
            if (tour.separators.empty()) return false;
            return WindowShown(list, screen, {{12, tour.separators[0] - 11}, {40, tour.separators[0]}});
        }
        case ViewsShot::Help: {
            const tbx::Rect pane = lv6::CommandEditorRects().helpTextPane;
            if (!Editing(views::kScriptCommandId) || lv6::CountHelpTopics() == 0 || !lv6::HelpTopicAt(0).selected ||
                !EditorShows(screen, pane))
                return false;
            if (!tour.wheeled) {
                tour.wheeled = true;
                const tbx::Rect client = tbx::GetHostClientScreenRect(CommandEditorHandle());
                tour.input.Start("mousemove " + std::to_string(client.left + (pane.left + pane.right) / 2) + " " +
                                 std::to_string(client.top + (pane.top + pane.bottom) / 2) + " click 5 click 5");
                return false;
            }
            return !HelpLineAboveTheBox().empty();
        }
        default: return false;
    }
}

void InfoAfterViewsShot(ViewsTour& tour) {
    const std::string shot = std::string("views_") + kViewsShotNames[static_cast<int>(tour.shot)];
    InfoScene(tour, shot);
    switch (tour.shot) {
        case ViewsShot::Stage:
            tour.info << "label_rgb " << Hex(RgbOf(lv6::ThemeColor(9))) << "\n";
            tour.info << "grid_rgb " << Hex(RgbOf(lv6::PlayerSettings.Get(lv6::settings::GuideColor))) << "\n";
            break;
        case ViewsShot::Palette: {
            lv6::EditorWindowSystem& windows = lv6::EditorWindows();
            InfoRect(tour, "palette_frame", windows.WindowScreenRect(lv6::Palette().window));
            InfoRect(tour, "tip_frame", windows.WindowScreenRect(lv6::TipWindow().handle));
            InfoRect(tour, "tip_client", tbx::GetHostClientScreenRect(TipHandle()));
            Info(tour, "palette_range", {lv6::GetScrollerMax(lv6::Palette().scrollBar)});
            break;
        }
        case ViewsShot::Effect: Info(tour, "effect_items", MediaItemsShown()); break;
        case ViewsShot::Uses:
            Info(tour, "uses_count", {lv6::IconListWindow().useCount});
            Info(tour, "uses_separators", tour.separators);
            break;
        case ViewsShot::Help: Info(tour, "help_line", HelpLineAboveTheBox()); break;
        default: break;
    }
    tour.info.flush();
}

// The grid's dots every 4 pixels in a colour of their own, the tags shown,
// the browser in list mode, the script help shown, the tools in the scene
// window's strip (a tools window would float over the command editor).
bool WriteViewsPreferences(const std::string& folder) {
    using namespace lv6::settings;
    lv6::SetDefaultPreferences();
    lv6::PlayerSettings.Set(ShowGrid, std::uint8_t{1});
    lv6::PlayerSettings.Set(GridStep, std::int16_t{views::kGridStep - 1});
    const auto wide = [](int shift) { return static_cast<std::uint16_t>(((views::kGridRgb >> shift) & 0xFF) * 0x101); };
    lv6::PlayerSettings.Set(GuideColor, tbx::RGBColor{wide(16), wide(8), wide(0)});
    lv6::PlayerSettings.Set(ShowRulers, std::uint8_t{0});
    for (const StageOption option : {ShowLayerLabels, ShowMarkers, ShowCommandIcons})
        lv6::PlayerSettings.Set(StageOptions, std::uint8_t{1}, option);
    lv6::PlayerSettings.Set(MediaBrowserMode, std::int16_t{1});
    lv6::PlayerSettings.Set(HelpPanesShown, std::uint8_t{1});
    lv6::PlayerSettings.Set(ToolsOwnWindow, std::uint8_t{0});
    return SavePreferences(folder);
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<ViewsTour, ViewsShot>(scenario, out, "edit_views.txt", WriteViewsPreferences,
        {kViewsShotNames, "edit_views_", StartViewsShot, ShowsViewsShot, InfoAfterViewsShot});
}

}  // namespace edit_tour::views_tour
