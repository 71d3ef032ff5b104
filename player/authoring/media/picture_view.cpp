/*
 * Shows one image media in a child window of the editor, copied from an offscreen that is made
 * once at natural size. ShowPictureView checks the selection, makes the window if there is none
 * and loads the picture; painting then comes through the window procedure, which ranges the bars
 * to the window's size and copies the part their values point at. All of it shares g_view, whose
 * port tells whether there is a window to draw in. Destroying the window stores its place in the
 * settings and empties that state.
 */
#include "player/authoring/media/picture_view.h"

#include <algorithm>
#include <string>

#include "player/model/blit.h"
#include "player/model/interface_drawing.h"
#include "player/model/media_files.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace picture_view_impl {
namespace {

constexpr std::uint32_t kPictureExStyle = 0x350;
constexpr std::uint32_t kPictureStyle = 0x300;
constexpr int kPictureBarWidth = 16;
// Our texts' entries.
constexpr std::int16_t kTitleText = 1;
constexpr std::int16_t kPixelsText = 2;
constexpr std::int16_t kUnreadableText = 3;

PictureViewState g_view;

bool IsPictureWindow(tbx::HWND window) {
    return g_view.window != 0 && EditorFrame::WindowOf(window) == g_view.window;
}

// Drops what the state owns before overwriting it, since the assignment would lose the bar numbers
// and the offscreen. Afterwards the bars are -1 again, so a second call deletes none.
void ForgetPictureView() {
    if (g_view.vBar != -1) DeleteScroller(g_view.vBar);
    if (g_view.hBar != -1) DeleteScroller(g_view.hBar);
    DisposeOffscreen(g_view.picture);
    g_view = PictureViewState{};
}

Rect Bounds() { return GetPortBounds(g_view.port); }

void ReadScroll(std::int16_t bar, std::int32_t* minimum, std::int32_t* maximum, std::int32_t* value) {
    const std::int32_t low = GetScrollerMin(bar);
    const std::int32_t high = GetScrollerMax(bar);
    if (minimum) *minimum = low;
    if (maximum) *maximum = high;
    if (value) *value = high == low + 1 ? low : GetScrollerValue(bar);
}

// Both ranges follow the window's size: 0 to what the picture passes D by.
void PlacePictureBars() {
    Rect bar;
    GetPictureViewVBarRect(&bar);
    SetScrollerRect(g_view.vBar, bar);
    GetPictureViewHBarRect(&bar);
    SetScrollerRect(g_view.hBar, bar);
    const Rect d = GetPictureViewDestination();
    const Rect& p = g_view.pictureBounds;
    SetScrollerMin(g_view.vBar, 0);
    // A port 400 high leaves 400 - 30 - 16 = 354 for the picture: one 600 high gets a maximum of
    // 246, one 300 high gets 0 and cannot scroll.
    SetScrollerMax(g_view.vBar, std::max(0, (p.bottom - p.top) - (d.bottom - d.top)));
    SetScrollerValue(g_view.vBar, GetScrollerValue(g_view.vBar));
    SetScrollerMin(g_view.hBar, 0);
    SetScrollerMax(g_view.hBar, std::max(0, (p.right - p.left) - (d.right - d.left)));
    SetScrollerValue(g_view.hBar, GetScrollerValue(g_view.hBar));
}

// The index is tested again here because the media list may have become shorter since the load. A
// picture 640 wide and 480 high gives its name, "640 x 480" and the text of entry 2; an unreadable
// one gives its name, a colon and entry 3.
std::string HeaderText() {
    if (g_view.mediaIndex < 0 || g_view.mediaIndex > TheScenario.LastMediaIndex) return {};
    std::string text = MediaListAt(g_view.mediaIndex).Name();
    if (g_view.unreadable) return text + ": " + GetMessageText(kUnreadableText, kPictureViewTextList);
    const Rect& p = g_view.pictureBounds;
    return text + ", " + std::to_string(p.right - p.left) + " x " + std::to_string(p.bottom - p.top) + " " +
           GetMessageText(kPixelsText, kPictureViewTextList);
}

// Opens an importer as a trial and closes it at once; the drawing itself goes through
// DrawMediaInRect. A call that succeeds but hands back no importer counts as no picture.
bool FileGivesPicture(std::int16_t mediaIndex) {
    tbx::FSSpec spec;
    GetMediaFileSpec(mediaIndex, spec);
    tbx::GraphicsImportComponent importer = nullptr;
    if (tbx::GetGraphicsImporterForFile(&spec, &importer) != tbx::noErr || !importer) return false;
    tbx::CloseComponent(importer);
    return true;
}

Rect PicturePlace(const Rect& stored) { return PlaceEditorWindow(stored, EditorClientArea(), {200, 150, 480, 400}); }

// Begin and end are paired even for a window that is not ours, so a paint message is finished when
// nothing is drawn. The pushed clip holds the paint rectangle to this draw.
void PaintPicture(tbx::HWND window) {
    tbx::PaintInfo paint;
    tbx::BeginHostPaint(window, &paint);
    if (IsPictureWindow(window) && g_view.port) {
        tbx::ScopedPort kept(g_view.port);
        PushClip();
        tbx::ClipRect(paint.paintRect);
        DrawPictureViewWindow();
        PopClip();
    }
    tbx::EndHostPaint(window, paint);
}

WheelBars PictureViewWheel(tbx::HWND window) {
    if (!IsPictureWindow(window) || !g_view.port) return {};
    return {g_view.port, {g_view.vBar, g_view.hBar}};
}

tbx::LRESULT PictureViewProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    // Messages sent while the window is still being created come before g_view.window is set, so
    // they find this false and touch neither the port nor the bars.
    const bool ours = IsPictureWindow(window) && g_view.port;
    switch (message) {
        case tbx::WM_PAINT: PaintPicture(window); return 0;
        case tbx::WM_LBUTTONDOWN:
        case tbx::WM_LBUTTONDBLCLK:
            // The point takes its vertical coordinate first, which is the high word. The casts
            // keep the sign, so a position left of or above the port stays negative.
            if (ours)
                PictureViewPress(tbx::Point{static_cast<std::int16_t>(tbx::HighWord(lParam)),
                                            static_cast<std::int16_t>(tbx::LowWord(lParam))});
            return 0;
        case tbx::WM_SIZE:
            // Header, bars and corner hang on the port's size, so the whole port is redrawn; that
            // draw also moves the bars and ranges them.
            if (ours) EditorWindows().InvalidateWindowRect(g_view.window, Bounds());
            return 0;
        case tbx::WM_CLOSE: tbx::DestroyHostWindow(window); return 0;
        case tbx::WM_DESTROY:
            if (IsPictureWindow(window)) {
                // The place is read before the state is forgotten, while the window still has one.
                // An empty rectangle is not stored, which keeps the earlier place in the settings.
                const Rect place = tbx::GetHostWindowRect(window);
                if (!tbx::EmptyRect(place)) PlayerSettings.Set(settings::WindowRects, place, kPictureViewWindowRect);
                ForgetPictureView();
            }
            return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

bool MakePictureWindow() {
    if (g_view.window) return true;
    tbx::WindowClass windowClass;
    windowClass.name = kPictureViewWindowClassName;
    windowClass.procedure = &PictureViewProc;
    // Refused when it is registered already, which is as good.
    RegisterScrolledWindowClass(windowClass, PictureViewWheel);
    const Rect place = PicturePlace(PlayerSettings.Get(settings::WindowRects, kPictureViewWindowRect));
    const auto [window, port] = CreateEditorChildWindow(kPictureExStyle, kPictureViewWindowClassName,
                                                        GetMessageText(kTitleText, kPictureViewTextList), kPictureStyle, place);
    if (!window) return false;
    g_view.window = window;
    g_view.port = port;
    g_view.vBar = CreateScroller(0, 0, 0, Rect{}, kScrollOwnerPicture, kScrollerVertical);
    g_view.hBar = CreateScroller(0, 0, 0, Rect{}, kScrollOwnerPicture, kScrollerHorizontal);
    SetScrollerLine(g_view.vBar, kScrollerPixelLine);
    SetScrollerLine(g_view.hBar, kScrollerPixelLine);
    return true;
}

}  // namespace
}  // namespace picture_view_impl

using namespace picture_view_impl;

PictureViewState& PictureView() { return g_view; }

// Empties the view first and marks it unreadable, so that each early return leaves that state
// behind. The media index is kept even on failure, because HeaderText needs it for the name.
bool LoadPictureViewMedia(std::int16_t mediaIndex) {
    DisposeOffscreen(g_view.picture);
    g_view.pictureBounds = Rect{};
    g_view.mediaIndex = mediaIndex;
    g_view.unreadable = true;
    if (mediaIndex < 0 || mediaIndex > TheScenario.LastMediaIndex || !FileGivesPicture(mediaIndex)) return false;
    Rect natural{};
    GetMediaNaturalBounds(mediaIndex, natural);
    // Moved to (0, 0) because scrolling and copying count from the picture's own corner: bounds
    // from 10 to 210 become 0 to 200.
    tbx::OffsetRect(&natural, -natural.left, -natural.top);
    if (tbx::EmptyRect(natural)) return false;
    const std::int16_t depth = MediaListAt(mediaIndex).UseAlpha() ? std::int16_t{32} : TheScenario.DocumentDepth;
    if (!NewOffscreen(g_view.picture, natural, depth)) return false;
    tbx::GWorldPtr keptWorld = nullptr;
    tbx::GDHandle keptDevice = nullptr;
    // The current world is kept and put back after the drawing, or later drawing would land in the
    // picture.
    tbx::GetGWorld(&keptWorld, &keptDevice);
    tbx::SetGWorld(g_view.picture.world, nullptr);
    tbx::EraseRect(&natural);
    DrawMediaInRect(mediaIndex, natural);
    tbx::SetGWorld(keptWorld, keptDevice);
    g_view.pictureBounds = natural;
    g_view.unreadable = false;
    return true;
}

void GetPictureViewVBarRect(Rect* rect) {
    if (!rect) return;
    const Rect b = Bounds();
    // The top is 30 from the port's origin, as the header is.
    *rect = tbx::MakeRect(b.right - kPictureBarWidth, kPictureViewHeaderHeight, b.right, b.bottom - kPictureBarWidth);
}

void GetPictureViewHBarRect(Rect* rect) {
    if (!rect) return;
    const Rect b = Bounds();
    *rect = tbx::MakeRect(b.left, b.bottom - kPictureBarWidth, b.right - kPictureBarWidth, b.bottom);
}

Rect GetPictureViewDestination() {
    const Rect b = Bounds();
    return tbx::MakeRect(b.left, b.top + kPictureViewHeaderHeight, b.right - kPictureBarWidth, b.bottom - kPictureBarWidth);
}

void GetPictureViewVScroll(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* value) {
    ReadScroll(g_view.vBar, minimum, maximum, value);
}

void GetPictureViewHScroll(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* value) {
    ReadScroll(g_view.hBar, minimum, maximum, value);
}

void DrawPictureView() {
    if (!g_view.port) return;
    std::int32_t v = 0;
    std::int32_t h = 0;
    GetPictureViewVScroll(nullptr, nullptr, &v);
    GetPictureViewHScroll(nullptr, nullptr, &h);
    const Rect b = Bounds();
    const Rect d = GetPictureViewDestination();
    tbx::ScopedPort kept(g_view.port);
    // A picture smaller than D would leave the window's former pixels beside it.
    tbx::EraseRect(&d);
    if (!g_view.picture) return;
    Rect source = d;
    // Moves D into the picture's coordinates. With the port at (0, 0), D from 30 to 384 down and a
    // scroll value of 100, the source runs from 100 to 454.
    tbx::OffsetRect(&source, b.left + std::max(0, h) - d.left, b.top + std::max(0, v) - d.top);
    // Only what the picture holds is copied, at its place in D.
    Rect held;
    if (!tbx::SectRect(source, g_view.pictureBounds, &held)) return;
    Rect into = held;
    // The opposite shift, so a part cut off at the picture's edge keeps its place in D. A picture
    // 200 by 150, unscrolled, lands at 0 to 200 across and 30 to 180 down.
    tbx::OffsetRect(&into, d.left - source.left, d.top - source.top);
    BlitImage(g_view.picture.world, g_view.port, &held, &into, 1, 0, nullptr);
}

// The bars' values say what to show, so the whole visible part is drawn again and the step is not
// used.
void ScrollPictureWindow(std::int32_t /*delta*/) { DrawPictureView(); }

void DrawPictureViewWindow() {
    if (!g_view.port) return;
    // Must come before the picture is drawn, which reads the bars' values.
    PlacePictureBars();
    tbx::ScopedPort kept(g_view.port);
    SaveDrawingState();
    const Rect b = Bounds();
    const Rect header = tbx::MakeRect(b.left, b.top, b.right, b.top + kPictureViewHeaderHeight);
    EraseToBackground(header);
    Rect text = header;
    tbx::InsetRect(&text, 6, 6);
    DrawTextInRect(0, &text, 0, HeaderText(), 0, 0, -1);
    // The square between the two bars.
    const Rect corner = tbx::MakeRect(b.right - kPictureBarWidth, b.bottom - kPictureBarWidth, b.right, b.bottom);
    EraseToBackground(corner);
    DrawPictureView();
    tbx::SetPort(g_view.port);
    DrawScroller(g_view.vBar, kScrollerNoPart);
    DrawScroller(g_view.hBar, kScrollerNoPart);
    RestoreDrawingState();
}

void PictureViewPress(tbx::Point where) {
    if (!g_view.port) return;
    tbx::ScopedPort kept(g_view.port);
    Rect bar;
    GetPictureViewVBarRect(&bar);
    if (tbx::PtInRect(where, bar)) {
        ScrollerMouseDown(g_view.vBar);
        return;
    }
    GetPictureViewHBarRect(&bar);
    if (tbx::PtInRect(where, bar)) ScrollerMouseDown(g_view.hBar);
}

void ShowPictureView() {
    const std::int16_t media = SelectedMediaIndex();
    if (media < 0 || !IsPictureMediaKind(MediaListAt(media).Kind())) {
        tbx::User().Beep();
        return;
    }
    if (!MakePictureWindow()) return;
    // The result is not needed: a failed load still leaves a window to show, with the name and the
    // unreadable text in its header.
    LoadPictureViewMedia(media);
    // Back to the top left before the bars are ranged, since PlacePictureBars carries their
    // present values over.
    SetScrollerValue(g_view.vBar, 0);
    SetScrollerValue(g_view.hBar, 0);
    PlacePictureBars();
    EditorWindows().ShowWindow(g_view.window, true);
    EditorWindows().BringToFront(g_view.window);
    EditorWindows().InvalidateWindowRect(g_view.window, Bounds());
}

bool PictureViewIsOpen() { return g_view.port != nullptr; }

void ClosePictureView() {
    if (!g_view.window) return;
    EditorWindows().CloseWindow(g_view.window);
    // A window system that sent nothing leaves it to be forgotten here.
    if (g_view.window) ForgetPictureView();
}

void ResetPictureView() { ForgetPictureView(); }

}  // namespace lv6
