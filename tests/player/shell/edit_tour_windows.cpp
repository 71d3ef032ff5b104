// The "windows" mode of player_edit_tour (edit_tour_modes.h), on a scene
// larger than its window, with the outline shown down the left (its forty
// sequences more than it shows) and the tools window's place over the
// outline. Each picture is taken once the program and the screen show its
// state:
//   open          the tools window placed where it hides neither the outline
//                 nor the scene window;
//   wheel         a notch of the wheel up over the scene: 48 pixels up;
//   across        Shift and a notch: 48 pixels left;
//   arrow_click   a click on the down arrow: one 16-pixel line;
//   arrow_held    the down arrow held until ten lines more;
//   thumb_down    the vertical thumb dragged down 90 pixels, under the
//                 pointer; thumb_up: dragged back up;
//   outline_wheel a notch over the outline: three rows;
//   tools_closed  Alt+F4 over the tools window: hidden;
//   scene_shown   Windows > Scene with the outline in front, which hides
//                 the scene window (scene_hidden.png, taken on the way),
//                 then Windows > Scene again, which shows it;
//   palette       Windows > Inspector palette; palette_closed: Alt+F4 over
//                 it; palette_again: Windows > Inspector palette, its six
//                 headers whole;
//   browser       Windows > Media browser; browser_max: maximised, clear of
//                 the palette.
// What the test needs goes to edit_windows.txt.

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVariant>
#include <QWidget>

#include <string>
#include <vector>

#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/outline/outline.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/stage/tools_window.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::windows_tour {
namespace {

enum class WindowsShot {
    Open,
    Wheel,
    Across,
    ArrowClick,
    ArrowHeld,
    ThumbDown,
    ThumbUp,
    OutlineWheel,
    ToolsClosed,
    SceneShown,
    Palette,
    PaletteClosed,
    PaletteAgain,
    Browser,
    BrowserMax,
    Done
};
const char* const kWindowsShotNames[] = {"open",          "wheel",        "across",        "arrow_click",
                                         "arrow_held",    "thumb_down",   "thumb_up",      "outline_wheel",
                                         "tools_closed",  "scene_shown",  "palette",
                                         "palette_closed", "palette_again", "browser",      "browser_max"};
// The lines the held arrow is held for, and how far the thumb is dragged.
constexpr int kHeldLines = 10;
constexpr int kThumbDrag = 90;

struct WindowsTour : TourBase {
    WindowsShot shot = WindowsShot::Open;
    // The scene's scroll values when the shot began.
    int h0 = 0, v0 = 0;
    // Where the pointer is to end on the thumb (screen row).
    int thumbTarget = 0;
    // The tools window's frame before it closed, and its picture there.
    tbx::Rect toolsFrame{};
    QImage toolsPicture;
    // Windows > Scene: 0 before it, 1 once chosen, 2 once chosen again.
    int sceneStage = 0;
};

int SceneH() {
    std::int16_t h = 0;
    lv6::GetSceneHScroll(nullptr, nullptr, &h);
    return h;
}
int SceneV() {
    std::int16_t v = 0;
    lv6::GetSceneVScroll(nullptr, nullptr, &v);
    return v;
}

// The frame of a shown window on the screen: a sub-window's is given in
// the frame's client.
tbx::Rect ScreenFrame(tbx::HWND window) {
    return lv6::EditorWindows().WindowScreenRect(lv6::EditorFrame::WindowOf(window));
}

// The inside of the tools window's frame below its title, as the test
// compares it.
QImage ToolsArea(const QImage& screen, const tbx::Rect& frame) {
    return screen.copy(QRect(QPoint(frame.left + 2, frame.top + 22), QPoint(frame.right - 3, frame.bottom - 3)));
}

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 0;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The scene's view shows the port on the screen at its corners and middle.
bool SceneViewShown(const QImage& screen) {
    tbx::Rect view;
    lv6::GetSceneViewRect(&view);
    return WindowShown(SceneHandle(), screen,
                       {{view.left + 20, view.top + 20},
                        {(view.left + view.right) / 2, (view.top + view.bottom) / 2},
                        {view.right - 20, view.bottom - 20}});
}

tbx::Rect SceneBarPart(std::int16_t bar, std::int16_t part) {
    tbx::Rect r{};
    const std::int16_t index = lv6::ScrollerIndexFromId(bar);
    if (part == lv6::kScrollerSecondArrow) lv6::GetScrollerSecondArrowRect(index, &r);
    if (part == lv6::kScrollerThumb) lv6::GetScrollerThumbRect(index, &r);
    return r;
}

QPoint OnSceneClient(int h, int v) {
    const tbx::Rect client = SceneClient();
    return {client.left + h, client.top + v};
}

// A click on the window, then, once the keys go to it, Alt+F4.
void CloseByKeys(WindowsTour& tour, tbx::HWND window, const QPoint& p) {
    const auto takesKeys = [window] {
        QWidget* widget = WidgetOf(window);
        return widget && QApplication::focusWidget() == widget && Quiet();
    };
    tour.steps.Start({{ClickAt(p), takesKeys}, {"key alt+F4", nullptr}});
}

// The thumb of the scene's vertical bar lies under the screen row.
bool ThumbUnder(int row) {
    const tbx::Rect thumb = SceneBarPart(lv6::SceneStrip.sceneVBar, lv6::kScrollerThumb);
    const int top = SceneClient().top;
    return row >= top + thumb.top && row < top + thumb.bottom;
}

int OutlineValue() {
    std::int32_t value = 0;
    lv6::GetOutlineScroll(nullptr, nullptr, &value);
    return value;
}

QMdiSubWindow* SubWindowFrameOf(tbx::HWND window) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QMdiSubWindow* sub : top->findChildren<QMdiSubWindow*>()) {
            const QVariant mark = sub->widget() ? sub->widget()->property("lv6HostWindow") : QVariant();
            if (mark.isValid() && reinterpret_cast<tbx::HWND>(static_cast<std::uintptr_t>(mark.toULongLong())) == window)
                return sub;
        }
    return nullptr;
}

void StartWindowsShot(WindowsTour& tour) {
    tour.h0 = SceneH();
    tour.v0 = SceneV();
    tbx::Rect view;
    lv6::GetSceneViewRect(&view);
    const QPoint middle = OnSceneClient((view.left + view.right) / 2, (view.top + view.bottom) / 2);
    switch (tour.shot) {
        case WindowsShot::Wheel: tour.input.Start(ClickAt(middle, "click 4")); break;
        case WindowsShot::Across: tour.input.Start(ClickAt(middle, "keydown shift click 4 keyup shift")); break;
        case WindowsShot::ArrowClick: {
            const tbx::Rect arrow = SceneBarPart(lv6::SceneStrip.sceneVBar, lv6::kScrollerSecondArrow);
            tour.input.Start(ClickAt(OnSceneClient((arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2)));
            break;
        }
        case WindowsShot::ArrowHeld: {
            const tbx::Rect arrow = SceneBarPart(lv6::SceneStrip.sceneVBar, lv6::kScrollerSecondArrow);
            const QPoint p = OnSceneClient((arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2);
            const int start = tour.v0;
            // Held until the lines have gone by (their pace, a clock's
            // matter, is checked on the fake clock).
            tour.drag.Start(p.x(), p.y(), "", [&tour] { return InOwnLoop(tour) || SceneV() > tour.v0; },
                            [start] { return SceneV() >= start + kHeldLines * lv6::kScrollerPixelLine; });
            break;
        }
        case WindowsShot::ThumbUp:
        case WindowsShot::ThumbDown: {
            const tbx::Rect thumb = SceneBarPart(lv6::SceneStrip.sceneVBar, lv6::kScrollerThumb);
            // Grabbed 5 pixels below its top, not at its middle.
            const QPoint p = OnSceneClient((thumb.left + thumb.right) / 2, thumb.top + 5);
            const int by = tour.shot == WindowsShot::ThumbUp ? -kThumbDrag : kThumbDrag;
            tour.thumbTarget = p.y() + by;
            const int target = tour.thumbTarget;
            tour.drag.Start(p.x(), p.y(), Moves(p, 0, by), [&tour] { return InOwnLoop(tour); },
                            [target] { return ThumbUnder(target); });
            break;
        }
        case WindowsShot::OutlineWheel: {
            const tbx::Rect client = tbx::GetHostClientScreenRect(OutlineHandle());
            tour.input.Start(ClickAt({(client.left + client.right) / 2, (client.top + client.bottom) / 2}, "click 5"));
            break;
        }
        case WindowsShot::ToolsClosed: {
            tour.toolsFrame = ScreenFrame(ToolsHandle());
            tour.toolsPicture = ToolsArea(tour.rest.Last(), tour.toolsFrame);
            const tbx::Rect client = tbx::GetHostClientScreenRect(ToolsHandle());
            // The tool that is already chosen, then the keys.
            CloseByKeys(tour, ToolsHandle(), {client.left + 12, client.top + 12});
            break;
        }
        case WindowsShot::SceneShown: {
            // The outline brought in front by a click on a row near its end.
            tour.sceneStage = 0;
            const tbx::Rect client = tbx::GetHostClientScreenRect(OutlineHandle());
            tour.input.Start(ClickAt({(client.left + client.right) / 2, client.bottom - 30}));
            break;
        }
        case WindowsShot::Palette:
        case WindowsShot::PaletteAgain: PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette); break;
        case WindowsShot::PaletteClosed: {
            // A click on the palette's bar track, which has nothing to scroll.
            const tbx::Rect client = PaletteClient();
            CloseByKeys(tour, PaletteHandle(), {client.right - 8, client.bottom - 30});
            break;
        }
        case WindowsShot::Browser: PostToFrame(tbx::WM_COMMAND, lv6::kMenuMediaBrowser); break;
        case WindowsShot::BrowserMax:
            // The sub-window's own maximise button does this.
            if (QMdiSubWindow* sub = SubWindowFrameOf(BrowserHandle())) sub->showMaximized();
            break;
        default: break;
    }
}

bool ShowsWindowsShot(WindowsTour& tour) {
    const QImage& screen = tour.rest.Last();
    const tbx::HWND tools = ToolsHandle();
    const tbx::HWND outline = OutlineHandle();
    switch (tour.shot) {
        case WindowsShot::Open:
            return tools && outline && tbx::IsHostWindowVisible(tools) && lv6::OutlineWindowIsOpen() &&
                   ToolsShown(screen, tools, false) && SceneViewShown(screen) &&
                   WindowShown(outline, screen, {{20, 20}, {60, 60}});
        case WindowsShot::Wheel:
            return tour.input.Done() && SceneV() == tour.v0 - 48 && SceneViewShown(screen);
        case WindowsShot::Across:
            return tour.input.Done() && SceneH() == tour.h0 - 48 && SceneV() == tour.v0 && SceneViewShown(screen);
        case WindowsShot::ArrowClick:
            return tour.input.Done() && SceneV() == tour.v0 + lv6::kScrollerPixelLine && SceneViewShown(screen);
        case WindowsShot::ArrowHeld: return tour.drag.Done() && SceneViewShown(screen);
        case WindowsShot::ThumbUp:
        case WindowsShot::ThumbDown: {
            if (!tour.drag.Done()) return false;
            const tbx::Rect thumb = SceneBarPart(lv6::SceneStrip.sceneVBar, lv6::kScrollerThumb);
            return SceneViewShown(screen) &&
                   WindowShown(SceneHandle(), screen, {{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2}});
        }
        case WindowsShot::OutlineWheel:
            return tour.input.Done() && OutlineValue() == 3 && WindowShown(outline, screen, {{20, 20}, {60, 60}});
        case WindowsShot::ToolsClosed:
            // Hidden, and what was under it drawn again on the screen.
            return tour.input.Done() && tools && !tbx::IsHostWindowVisible(tools) &&
                   DifferingPixels(ToolsArea(screen, tour.toolsFrame), tour.toolsPicture) > 200;
        case WindowsShot::SceneShown:
            if (!tour.input.Done()) return false;
            if (tour.sceneStage == 0 &&
                tbx::TopHostSubWindow(lv6::EditorFrame::HandleOf(lv6::EditorWindows().FrameClient())) == outline) {
                tour.sceneStage = 1;
                tour.rest.Restart();
                PostToFrame(tbx::WM_COMMAND, lv6::kMenuScene);
            }
            return tour.sceneStage == 2 && lv6::IsSceneWindowFront() && SceneViewShown(screen);
        case WindowsShot::Palette:
        case WindowsShot::PaletteAgain: {
            if (!lv6::PaletteWindowIsOpen() || !PalettePainted()) return false;
            // Every header on the screen, the last one whole in the window.
            std::vector<lv6test::Mark> marks;
            for (std::int16_t i = 0; i < lv6::kPaletteSectionCount; ++i)
                for (const lv6test::Mark& m : HeaderMarks(lv6::GetPaletteSectionRect(i, false).top)) marks.push_back(m);
            const tbx::Rect last = lv6::GetPaletteSectionRect(lv6::kPaletteSectionCount - 1, false);
            const tbx::Rect client = PaletteClient();
            return client.top + last.bottom - lv6::Palette().scroll <= client.bottom && lv6test::Shows(screen, marks);
        }
        case WindowsShot::PaletteClosed: return tour.input.Done() && !lv6::PaletteWindowIsOpen();
        case WindowsShot::Browser:
        case WindowsShot::BrowserMax: {
            const tbx::HWND browser = BrowserHandle();
            if (!lv6::MediaBrowserWindowIsOpen() || !browser) return false;
            QMdiSubWindow* sub = SubWindowFrameOf(browser);
            if (tour.shot == WindowsShot::BrowserMax && (!sub || !sub->isMaximized())) return false;
            // Its header's popup and the corners of its client as the port
            // holds them.
            const tbx::Rect popup = lv6::GetMediaBrowserHeaderLayout().modePopup;
            const QSize size = ClientSize(browser);
            return WindowShown(browser, screen, {{(popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2},
                                                 {popup.right - 3, popup.top + 3},
                                                 {5, 5},
                                                 {size.width() - 5, size.height() - 5}});
        }
        default: return false;
    }
}

void InfoAfterWindowsShot(WindowsTour& tour) {
    const std::string shot = std::string(kWindowsShotNames[static_cast<int>(tour.shot)]) + "_";
    Info(tour, shot + "scroll", {SceneH(), SceneV(), tour.h0, tour.v0});
    const auto frameOf = [&](const char* key, tbx::HWND window) {
        if (window && tbx::IsHostWindowVisible(window)) InfoRect(tour, shot + key, ScreenFrame(window));
    };
    frameOf("tools", ToolsHandle());
    frameOf("outline", OutlineHandle());
    frameOf("scene", SceneHandle());
    if (lv6::PaletteWindowIsOpen()) frameOf("palette", PaletteHandle());
    if (lv6::MediaBrowserWindowIsOpen()) {
        frameOf("browser", BrowserHandle());
        const tbx::Rect client = tbx::GetHostClientScreenRect(BrowserHandle());
        tbx::Rect popup = lv6::GetMediaBrowserHeaderLayout().modePopup;
        tbx::OffsetRect(&popup, client.left, client.top);
        InfoRect(tour, shot + "browser_popup", popup);
    }
    switch (tour.shot) {
        case WindowsShot::ThumbUp:
        case WindowsShot::ThumbDown: {
            tbx::Rect thumb = SceneBarPart(lv6::SceneStrip.sceneVBar, lv6::kScrollerThumb);
            const tbx::Rect client = SceneClient();
            tbx::OffsetRect(&thumb, client.left, client.top);
            InfoRect(tour, shot + "thumb", thumb);
            Info(tour, shot + "target", {tour.thumbTarget});
            break;
        }
        case WindowsShot::OutlineWheel: Info(tour, shot + "value", {OutlineValue()}); break;
        case WindowsShot::ToolsClosed:
            InfoRect(tour, shot + "was", tour.toolsFrame);
            Info(tour, shot + "shown", {tbx::IsHostWindowVisible(ToolsHandle()) ? 1 : 0});
            break;
        case WindowsShot::SceneShown: Info(tour, shot + "shown", {lv6::IsSceneWindowShown() ? 1 : 0}); break;
        case WindowsShot::Palette:
        case WindowsShot::PaletteAgain: {
            const tbx::Rect client = PaletteClient();
            Info(tour, shot + "palette_client", {client.left, client.top, client.right, client.bottom, lv6::Palette().scroll});
            std::vector<int> tops;
            for (std::int16_t i = 0; i < lv6::kPaletteSectionCount; ++i) tops.push_back(lv6::GetPaletteSectionRect(i, false).top);
            Info(tour, shot + "header_tops", tops);
            Info(tour, shot + "header_height",
                 {lv6::GetPaletteSectionRect(0, false).bottom - lv6::GetPaletteSectionRect(0, false).top});
            break;
        }
        case WindowsShot::BrowserMax: {
            const tbx::Rect client = tbx::GetHostClientScreenRect(BrowserHandle());
            InfoRect(tour, shot + "browser_client", client);
            break;
        }
        default: break;
    }
    tour.info.flush();
}

// The scene window hidden by Windows > Scene: the shots wait for it to show,
// so its picture is taken here once the screen rests, then the item is
// chosen again.
void SceneHiddenStep(WindowsTour& tour) {
    if (tour.shot != WindowsShot::SceneShown || tour.sceneStage != 1) return;
    const tbx::HWND scene = SceneHandle();
    if (!scene || tbx::IsHostWindowVisible(scene) || lv6::IsSceneWindowShown() || !tour.rest.Settled()) return;
    if (!lv6test::SavePicture(tour.rest.Last(), tour.out + "/edit_windows_scene_hidden.png")) tour.failed = true;
    Info(tour, "scene_hidden_shown", {0});
    tour.sceneStage = 2;
    PostToFrame(tbx::WM_COMMAND, lv6::kMenuScene);
}

void WindowsStep(WindowsTour& tour) {
    SceneHiddenStep(tour);
    StepShots(tour, kWindowsShotNames, "edit_windows_", StartWindowsShot, ShowsWindowsShot, InfoAfterWindowsShot);
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<WindowsTour, WindowsShot>(scenario, out, "edit_windows.txt", WriteToolsPreferences, WindowsStep);
}

}  // namespace edit_tour::windows_tour
