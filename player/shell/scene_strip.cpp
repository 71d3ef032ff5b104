/*
 * Lays out, scrolls and draws the editing windows. The rectangles are worked out from the window
 * port's present bounds when asked for, so they follow a resize with nothing to invalidate.
 * SceneStrip holds the scroller ids, the layer tabs' offset and the outline page, while ranges and
 * positions live in the scroller table under those ids. A user's scroll arrives as a callback
 * after the table has the new value: the window's pixels are shifted, then the uncovered strip of
 * the scene, or the whole folder list, is redrawn. Bars must exist before their ranges can be set.
 */
#include "player/shell/scene_strip.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "player/model/blit.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/skin_controls.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

// Starts with its ids at -1. New ids count up from 0, so -1 matches no live bar: the scroller
// setters ignore it and the getters answer -1.
SceneStripState SceneStrip;

namespace scene_strip_impl {
namespace {

// Taken off the view and content rectangles as well, so that content and bars do not overlap.
constexpr int kStripBarWidth = 16;
constexpr int kStripRulerWidth = 13;
// Window pixels of slack past the document's edges. It is added after zooming, so it stays 200 at
// any zoom.
constexpr int kStripScrollMargin = 200;
constexpr int kStripLayerTabWidth = 18;
// At 18 pixels a tab, ten tabs fit before the strip overflows.
constexpr int kStripLayerTabsVisible = 180;
// Also the scroll step: the folder list's bar counts rows, and ScrollMediaFolderList multiplies
// its change by this.
constexpr int kStripFolderRowHeight = 18;
constexpr std::int16_t kStripOutlineTabList = 9002;

// The editing zoom as a scale: -n is 1/n.
double StripEditScale() { return ZoomFactor(); }

// Read from the port at each call, so the rectangles built on it need no update after a resize.
Rect ScenePortBounds() { return GetPortBounds(WindowLayer.scenePort); }
Rect OutlinePortBounds() { return GetPortBounds(WindowLayer.outlinePort); }
Rect MediaBrowserPortBounds() { return GetPortBounds(WindowLayer.mediaBrowserPort); }

// Truncates toward zero and pins to the 16-bit range, since casting an out-of-range double is
// undefined: 40000.7 gives 32767. The negated test also catches NaN, which gives -32768.
std::int16_t StripClip16(double value) {
    const double t = std::trunc(value);
    if (!(t > -32768.0)) return -32768;
    if (t > 32767.0) return 32767;
    return static_cast<std::int16_t>(t);
}

// The scroller table holds 32-bit numbers and the scene's callers use 16, hence the narrowing
// casts.
void ReadSceneBar(std::int16_t bar, std::int16_t* minimum, std::int16_t* maximum, std::int16_t* value) {
    const std::int32_t low = GetScrollerMin(bar);
    const std::int32_t high = GetScrollerMax(bar);
    if (minimum) *minimum = static_cast<std::int16_t>(low);
    if (maximum) *maximum = static_cast<std::int16_t>(high);
    // A range of one unit stands for nothing to scroll. SetSceneBar makes one when the zoomed
    // document is smaller than the view, and the arrows, track and wheel leave such a bar alone.
    if (value) *value = static_cast<std::int16_t>(high == low + 1 ? low : GetScrollerValue(bar));
}

// Stores the range first and the value last, because the value is clamped against the range as it
// stands after this call.
void SetSceneBar(std::int16_t bar, std::int16_t minimum, std::int16_t maximum, std::int16_t value, bool horizontal) {
    // The order of the two limits is checked when both are given; a single limit is stored as it
    // is.
    if (minimum != kSceneScrollKeep && maximum != kSceneScrollKeep && maximum < minimum) {
        maximum = static_cast<std::int16_t>(minimum + 1);
    }
    if (minimum != kSceneScrollKeep) SetScrollerMin(bar, minimum);
    if (maximum != kSceneScrollKeep) SetScrollerMax(bar, maximum);
    // Leaves before the clamp and the settings, so a change of range alone keeps the stored
    // position. GetScrollerValue fits it to the range when it is read.
    if (value == kSceneScrollKeep) return;
    std::int32_t v = value;
    // Read back from the bar, not taken from the arguments, because either limit may have been
    // passed as "keep".
    const std::int32_t low = GetScrollerMin(bar);
    const std::int32_t high = GetScrollerMax(bar);
    if (v < low) v = low;
    if (v > high) v = high;
    SetScrollerValue(bar, v);
    // SceneStripValue1 is the horizontal position and SceneStripValue2 the vertical.
    // ScrollSceneWindowBy writes the same pair and must agree.
    if (horizontal) PlayerSettings.Set(settings::SceneStripValue1, static_cast<std::int16_t>(v));
    else PlayerSettings.Set(settings::SceneStripValue2, static_cast<std::int16_t>(v));
}

// Plain storing for the outline and media browser, with no clamp and no copy to the settings. As
// kScrollKeep is -1, a limit or value of -1 cannot be stored through here.
void SetStripBarFields(std::int16_t bar, std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
    if (minimum != kScrollKeep) SetScrollerMin(bar, minimum);
    if (maximum != kScrollKeep) SetScrollerMax(bar, maximum);
    if (value != kScrollKeep) SetScrollerValue(bar, value);
}

// The tab frame picture: left cap, middle and right cap of one width.
void DrawTabFrame(const Rect& box) {
    // Used without a check. DrawTabStrip returns early when the picture is not loaded, and another
    // caller would have to do the same.
    const Offscreen& picture = Interface.tabStrip;
    const Rect from = picture.world->portRect;
    // Integer thirds, with the remainder going to the middle: a picture 32 wide gives caps of 10
    // and a middle of 12.
    const int cap = (from.right - from.left) / 3;
    tbx::GrafPtr port = tbx::GetPort();
    const int width = box.right - box.left;
    // A box no wider than one cap gets the whole picture instead of three pieces.
    if (cap <= 0 || width <= cap) {
        BlitImage(picture.world, port, &from, &box, kBlitTransparent, 0, nullptr);
        return;
    }
    const Rect leftCap = tbx::MakeRect(from.left, from.top, from.left + cap, from.bottom);
    const Rect middle = tbx::MakeRect(from.left + cap, from.top, from.right - cap, from.bottom);
    const Rect rightCap = tbx::MakeRect(from.right - cap, from.top, from.right, from.bottom);
    // The caps keep their picture width whatever the box's width, and the middle takes up the
    // difference.
    const Rect toLeft = tbx::MakeRect(box.left, box.top, box.left + cap, box.bottom);
    const Rect toRight = tbx::MakeRect(box.right - cap, box.top, box.right, box.bottom);
    BlitImage(picture.world, port, &leftCap, &toLeft, kBlitTransparent, 0, nullptr);
    // Between one and two caps wide there is no middle. In a box of 15 with caps of 10, the right
    // cap covers 5..15 and overlaps the left one, being drawn later.
    if (toRight.left > toLeft.right) {
        const Rect toMiddle = tbx::MakeRect(toLeft.right, box.top, toRight.left, box.bottom);
        BlitImage(picture.world, port, &middle, &toMiddle, kBlitTransparent, 0, nullptr);
    }
    BlitImage(picture.world, port, &rightCap, &toRight, kBlitTransparent, 0, nullptr);
}

void DrawOneTab(std::int16_t list, int index, int left, int tabWidth, int top, bool selected) {
    const int height = GetTabStripHeight();
    // Neighbouring tabs share an edge, so the strip has no gaps between them.
    const Rect box = tbx::MakeRect(left + index * tabWidth, top, left + (index + 1) * tabWidth, top + height);
    DrawTabFrame(box);
    // DrawTextInRect's colour n is theme colour n + 13.
    DrawTextInRect(0, &box, 3, GetMessageText(static_cast<std::int16_t>(index + 1), list), selected ? 1 : 0, 0,
                   selected ? 28 - 13 : 27 - 13);
}

// Takes the field by reference so the id is forgotten together with the bar. Scroller ids are
// handed out again, and a stale one could later name somebody else's bar.
void DeleteStripBar(std::int16_t& bar) {
    if (bar != -1) DeleteScroller(bar);
    bar = -1;
}

}  // namespace
}  // namespace scene_strip_impl

using namespace scene_strip_impl;

// The bars go first: clearing the state first would lose their ids and leave their records taking
// up slots in the table. Bars already gone are ignored by DeleteScroller.
void ResetSceneStrip() {
    DeleteStripBar(SceneStrip.sceneVBar);
    DeleteStripBar(SceneStrip.sceneHBar);
    DeleteStripBar(SceneStrip.outlineBar);
    DeleteStripBar(SceneStrip.mediaBrowserBar);
    DeleteStripBar(SceneStrip.folderListBar);
    // Also returns the layer tabs to offset 0 and the outline to its row page.
    SceneStrip = SceneStripState{};
}

// What is left of the port after the tool strip, both bars and, when shown, the rulers. In a port
// 800 by 600 with a tool strip of 28 and rulers on, the view is left 13, top 41, right 784, bottom
// 584.
void GetSceneViewRect(Rect* rect) {
    if (!rect) return;
    Rect r = ScenePortBounds();
    r.top = static_cast<std::int16_t>(r.top + GetSceneToolStripHeight());
    r.right = static_cast<std::int16_t>(r.right - kStripBarWidth);
    r.bottom = static_cast<std::int16_t>(r.bottom - kStripBarWidth);
    if (PlayerSettings.Get(settings::ShowRulers)) {
        r.top = static_cast<std::int16_t>(r.top + kStripRulerWidth);
        r.left = static_cast<std::int16_t>(r.left + kStripRulerWidth);
    }
    *rect = r;
}

// Starts right under the tool strip, beside the ruler and not below it. Both scene bars stop 16
// pixels short of the bottom right corner, so that square belongs to neither.
void GetSceneVBarRect(Rect* rect) {
    if (!rect) return;
    const Rect b = ScenePortBounds();
    *rect = tbx::MakeRect(b.right - kStripBarWidth, b.top + GetSceneToolStripHeight(), b.right, b.bottom - kStripBarWidth);
}

void GetSceneHBarRect(Rect* rect) {
    if (!rect) return;
    const Rect b = ScenePortBounds();
    *rect = tbx::MakeRect(b.left, b.bottom - kStripBarWidth, b.right - kStripBarWidth, b.bottom);
}

void CreateSceneScrollBars() {
    // A window made again gets new bars, not a second pair.
    DeleteStripBar(SceneStrip.sceneVBar);
    DeleteStripBar(SceneStrip.sceneHBar);
    Rect vertical;
    Rect horizontal;
    GetSceneVBarRect(&vertical);
    GetSceneHBarRect(&horizontal);
    // The first range is half the document either way, -300 to 300 for a height of 600.
    // UpdateSceneScrollRanges replaces it with one that takes zoom and view size into account.
    const std::int32_t height = TheScenario.DocumentHeight;
    const std::int32_t width = TheScenario.DocumentWidth;
    // Owner kind 2 routes changes to ScrollSceneWindowBy, which tells the two bars apart by id;
    // the last argument is the orientation. With a full table the id comes back as -1, the field's
    // "none".
    SceneStrip.sceneVBar = CreateScroller(-(height / 2), height / 2, 0, vertical, 2, 1);
    SceneStrip.sceneHBar = CreateScroller(-(width / 2), width / 2, 0, horizontal, 2, 2);
    // A new bar steps one unit at a time. These bars count pixels, so their line is set to a
    // larger step once the ids exist.
    SetScrollerLine(SceneStrip.sceneVBar, kScrollerPixelLine);
    SetScrollerLine(SceneStrip.sceneHBar, kScrollerPixelLine);
}

void GetSceneVScroll(std::int16_t* minimum, std::int16_t* maximum, std::int16_t* value) {
    ReadSceneBar(SceneStrip.sceneVBar, minimum, maximum, value);
}

void GetSceneHScroll(std::int16_t* minimum, std::int16_t* maximum, std::int16_t* value) {
    ReadSceneBar(SceneStrip.sceneHBar, minimum, maximum, value);
}

void SetSceneVScroll(std::int16_t minimum, std::int16_t maximum, std::int16_t value) {
    SetSceneBar(SceneStrip.sceneVBar, minimum, maximum, value, false);
}

void SetSceneHScroll(std::int16_t minimum, std::int16_t maximum, std::int16_t value) {
    SetSceneBar(SceneStrip.sceneHBar, minimum, maximum, value, true);
}

// Has to run again when the zoom, the document size or the view size changes, since the limits are
// stored and not worked out on reading.
void UpdateSceneScrollRanges() {
    const double z = StripEditScale();
    Rect view;
    GetSceneViewRect(&view);
    const std::int16_t strip = GetSceneToolStripHeight();
    // The tool strip's height is added to the vertical maximum only. The position is passed as
    // "keep", so it is neither clamped nor saved here.
    SetSceneVScroll(-kStripScrollMargin,
                    StripClip16(TheScenario.DocumentHeight * z + kStripScrollMargin - (view.bottom - view.top) + strip),
                    kSceneScrollKeep);
    // A document 640 wide at zoom 2 in a view of 771 gives 1280 + 200 - 771 = 709. One 100 wide at
    // zoom 1 gives -471, below the minimum, and SetSceneBar makes that -199.
    SetSceneHScroll(-kStripScrollMargin, StripClip16(TheScenario.DocumentWidth * z + kStripScrollMargin - (view.right - view.left)),
                    kSceneScrollKeep);
}

// DispatchScrollCallback calls this once the bar holds its new value, so the positions read below
// are the new ones.
void ScrollSceneWindowBy(std::int32_t change, std::int16_t scrollerId) {
    // A negative change means the value grew: the content moves left or up, and new content
    // appears at the far edge.
    if (scrollerId == SceneStrip.sceneHBar) ScrollSceneContent(std::abs(change), change < 0, true);
    else if (scrollerId == SceneStrip.sceneVBar) ScrollSceneContent(std::abs(change), change < 0, false);
    // Both positions are saved whichever bar moved, read by the same rule as for other callers, so
    // a range of one unit saves its minimum.
    std::int16_t vertical = 0;
    std::int16_t horizontal = 0;
    GetSceneVScroll(nullptr, nullptr, &vertical);
    GetSceneHScroll(nullptr, nullptr, &horizontal);
    PlayerSettings.Set(settings::SceneStripValue2, vertical);
    PlayerSettings.Set(settings::SceneStripValue1, horizontal);
}

// Shifts the view's pixels and repaints the band this uncovers. For a view from 13 to 784 scrolled
// 40 to the right, the shift is -40 and the band is 744..784.
void ScrollSceneContent(std::int32_t pixels, bool increased, bool horizontal) {
    Rect view;
    GetSceneViewRect(&view);
    Rect strip = view;
    int dh = 0;
    int dv = 0;
    if (!increased) {
        if (horizontal) strip.right = static_cast<std::int16_t>(view.left + pixels), dh = pixels;
        else strip.bottom = static_cast<std::int16_t>(view.top + pixels), dv = pixels;
    } else {
        if (horizontal) strip.left = static_cast<std::int16_t>(view.right - pixels), dh = -pixels;
        else strip.top = static_cast<std::int16_t>(view.bottom - pixels), dv = -pixels;
    }
    // The shift comes before the redraw; the other way round, the freshly painted band would be
    // moved along with the rest.
    EditorWindows().ScrollWindow(WindowLayer.sceneWindow, view, dh, dv);
    if (!WindowLayer.scenePort) return;
    tbx::GrafPtr saved = tbx::GetPort();
    tbx::SetPort(WindowLayer.scenePort);
    PushClip();
    // Limits the update to the uncovered band, so the shifted pixels are not painted over.
    tbx::ClipRect(strip);
    UpdateSceneWindow(8);
    // Set again because the update may have left another port current, and the clip must be popped
    // on the port where it was pushed.
    tbx::SetPort(WindowLayer.scenePort);
    PopClip();
    tbx::SetPort(saved);
}

// Full 32-bit numbers, without the scene bars' rule for a range of one unit. Without a bar the
// outputs are -1.
void GetOutlineScroll(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* value) {
    if (minimum) *minimum = GetScrollerMin(SceneStrip.outlineBar);
    if (maximum) *maximum = GetScrollerMax(SceneStrip.outlineBar);
    if (value) *value = GetScrollerValue(SceneStrip.outlineBar);
}

void SetOutlineScroll(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
    SetStripBarFields(SceneStrip.outlineBar, minimum, maximum, value);
}

// Begins under the tabs. With no tab picture the strip's height is 0, and both the bar and the
// content reach the top of the window.
void GetOutlineBarRect(Rect* rect) {
    if (!rect) return;
    const Rect b = OutlinePortBounds();
    *rect = tbx::MakeRect(b.right - kStripBarWidth, b.top + GetTabStripHeight(), b.right, b.bottom);
}

void GetOutlineContentRect(Rect* rect) {
    if (!rect) return;
    const Rect b = OutlinePortBounds();
    *rect = tbx::MakeRect(b.left, b.top + GetTabStripHeight(), b.right - kStripBarWidth, b.bottom);
}

void DrawOutlineScrollBar() {
    Rect bar;
    GetOutlineBarRect(&bar);
    // The bar's rectangle is refreshed at each draw, so after a resize the drawing and the later
    // hit tests use the same place.
    SetScrollerRect(SceneStrip.outlineBar, bar);
    DrawScroller(SceneStrip.outlineBar, -1);
}

void DrawOutlineContent() {
    const Rect bounds = OutlinePortBounds();
    // Clears the whole port, the tab strip's area included, so the tabs have to be drawn after it.
    tbx::EraseRect(&bounds);
    Rect content;
    GetOutlineContentRect(&content);
    if (SceneStrip.outlinePage == 0) Authoring().DrawOutlineRows(content);
    else Authoring().DrawOutlineScreenMap(content);
    // Last tab 1 means two tabs, and the page number serves as the selected tab's index. In a port
    // 300 wide each tab is 150.
    DrawTabStrip(kStripOutlineTabList, 1, SceneStrip.outlinePage, static_cast<std::int16_t>(bounds.right - bounds.left), 0,
                 false, bounds.top);
}

// A limit belongs to the wider layout: 245 gives 4, 246 gives 3 and 380 gives 1.
std::int16_t GetMediaBrowserLayout() {
    const Rect b = MediaBrowserPortBounds();
    const int width = b.right - b.left;
    if (width < 246) return 4;
    if (width < 288) return 3;
    if (width < 380) return 2;
    return 1;
}

void GetMediaBrowserHeaderRect(Rect* rect) {
    if (!rect) return;
    const Rect b = MediaBrowserPortBounds();
    const std::int16_t layout = GetMediaBrowserLayout();
    // Layouts 2 and 3 share the header height of 54.
    const int height = layout == 1 ? 30 : layout == 4 ? 74 : 54;
    *rect = tbx::MakeRect(b.left, b.top, b.right, b.top + height);
}

void GetMediaFolderListRect(Rect* rect) {
    if (!rect) return;
    const Rect b = MediaBrowserPortBounds();
    Rect header;
    GetMediaBrowserHeaderRect(&header);
    // Below 230 the list lies across the window under the header; from 230 on it is a column at
    // the left. Widths of 230 to 245 still have the narrowest header, layout 4, but already the
    // column.
    if (b.right - b.left < 230) {
        *rect = tbx::MakeRect(b.left, header.bottom, b.right, header.bottom + PlayerSettings.Get(settings::MediaPreviewHeight));
    } else {
        *rect = tbx::MakeRect(b.left, header.bottom, b.left + PlayerSettings.Get(settings::MediaPreviewWidth), b.bottom);
    }
}

void GetMediaBrowserCellRect(Rect* rect) {
    if (!rect) return;
    const Rect b = MediaBrowserPortBounds();
    Rect header;
    Rect folders;
    GetMediaBrowserHeaderRect(&header);
    GetMediaFolderListRect(&folders);
    // Must use the same limit as GetMediaFolderListRect, or cells and folders would overlap. In
    // the column form one pixel is left between them: folders ending at 120 put the cells at 121.
    if (b.right - b.left < 230) *rect = tbx::MakeRect(b.left, folders.bottom, b.right - kStripBarWidth, b.bottom);
    else *rect = tbx::MakeRect(folders.right + 1, header.bottom, b.right - kStripBarWidth, b.bottom);
}

// Narrows to 16 bits, while SetMediaBrowserScroll accepts 32.
void GetMediaBrowserScroll(std::int16_t* minimum, std::int16_t* maximum, std::int16_t* value) {
    if (minimum) *minimum = static_cast<std::int16_t>(GetScrollerMin(SceneStrip.mediaBrowserBar));
    if (maximum) *maximum = static_cast<std::int16_t>(GetScrollerMax(SceneStrip.mediaBrowserBar));
    if (value) *value = static_cast<std::int16_t>(GetScrollerValue(SceneStrip.mediaBrowserBar));
}

void SetMediaBrowserScroll(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
    SetStripBarFields(SceneStrip.mediaBrowserBar, minimum, maximum, value);
}

void GetMediaFolderListScroll(std::int16_t* minimum, std::int16_t* maximum, std::int16_t* value) {
    if (minimum) *minimum = static_cast<std::int16_t>(GetScrollerMin(SceneStrip.folderListBar));
    if (maximum) *maximum = static_cast<std::int16_t>(GetScrollerMax(SceneStrip.folderListBar));
    if (value) *value = static_cast<std::int16_t>(GetScrollerValue(SceneStrip.folderListBar));
}

void DrawMediaFolderList(const Rect& rect) {
    Rect inside = rect;
    // Leaves a border of one pixel around the list unerased.
    tbx::InsetRect(&inside, 1, 1);
    EraseToBackground(inside);
    // The bar's value is the index of the top row. With no bar it reads -1, which becomes row 0.
    std::int32_t index = GetScrollerValue(SceneStrip.folderListBar);
    if (index < 0) index = 0;
    const std::int16_t count = MediaFolderListCount();
    SaveDrawingState();
    // Draws whole rows: a list 100 high gets five, ending at 90, and the last 10 pixels stay
    // empty.
    for (int top = rect.top; top + kStripFolderRowHeight <= rect.bottom && index < count; top += kStripFolderRowHeight, ++index) {
        const Rect row = tbx::MakeRect(rect.left, top, rect.right, top + kStripFolderRowHeight);
        DrawSkinIconCentered(144, tbx::MakeRect(row.left, row.top, row.left + 22, row.bottom));
        Rect rest = tbx::MakeRect(row.left + 22, row.top, row.right, row.bottom);
        const MediaFolderRecord& folder = MediaFolderListAt(static_cast<std::int16_t>(index));
        if (folder.IsCurrent()) {
            // The band goes down before the name, which is then drawn on top of it.
            Rect band = rest;
            tbx::InsetRect(&band, 2, 1);
            const RGBColor colour = ThemeColor(34);
            tbx::RGBForeColor(&colour);
            tbx::PaintRect(&band);
            // Back to black, so the band's colour does not carry over into later drawing.
            tbx::ForeColor(tbx::blackColor);
        }
        rest.left = static_cast<std::int16_t>(rest.left + 5);
        DrawTextInRect(0, &rest, 0, folder.Name(), 0, 0, -1);
    }
    RestoreDrawingState();
}

// The change is in rows, old less new: going from row 3 to row 4 gives -1 and moves the list up 18
// pixels.
void ScrollMediaFolderList(std::int32_t change) {
    Rect list;
    GetMediaFolderListRect(&list);
    Rect area = list;
    // Leaves out the bar's width, so the bar is not shifted along with the rows.
    area.right = static_cast<std::int16_t>(area.right - kStripBarWidth);
    EditorWindows().ScrollWindow(WindowLayer.mediaBrowserWindow, area, 0, change * kStripFolderRowHeight);
    if (!WindowLayer.mediaBrowserPort) return;
    tbx::GrafPtr saved = tbx::GetPort();
    tbx::SetPort(WindowLayer.mediaBrowserPort);
    PushClip();
    DrawMediaFolderList(list);
    tbx::SetPort(WindowLayer.mediaBrowserPort);
    PopClip();
    tbx::SetPort(saved);
}

std::int16_t GetTabStripHeight() {
    const Offscreen& picture = Interface.tabStrip;
    if (!picture) return 0;
    return static_cast<std::int16_t>(picture.world->portRect.bottom - picture.world->portRect.top);
}

void DrawTabStrip(std::int16_t list, std::int16_t lastTab, std::int16_t selected, std::int16_t width,
                  std::int16_t fixedWidth, bool useFixedWidth, std::int16_t top) {
    // Also keeps the division below from meeting zero tabs, which a last tab of -1 would give.
    if (!Interface.tabStrip || lastTab < 0) return;
    const int tabs = lastTab + 1;
    // Whole pixels per tab, with the remainder left over at the right: 100 for three tabs gives 33
    // each and one spare.
    int tabWidth = width / tabs;
    int left = 0;
    if (useFixedWidth) {
        tabWidth = fixedWidth;
        // Centres tabs of a fixed width: three of 80 in a width of 300 start at 30.
        left = (width - fixedWidth * tabs) / 2;
    }
    for (int i = 0; i < tabs; ++i) {
        if (i != selected) DrawOneTab(list, i, left, tabWidth, top, false);
    }
    // A selected index outside the tabs highlights none of them.
    if (selected >= 0 && selected < tabs) DrawOneTab(list, selected, left, tabWidth, top, true);
}

// How far the tabs can be scrolled. The count starts with one tab's width to spare, so nine tabs
// come to exactly 180 and no overflow, while twelve come to 234 and overflow by 54.
std::int32_t GetLayerTabsOverflow() {
    int right = kStripLayerTabWidth;
    const std::int16_t count = LayerListCount();
    // Layer 0 has no tab; DrawLayerTabs starts at 1 too.
    for (std::int16_t i = 1; i < count; ++i) {
        if (LayerListAt(i).InTabStrip()) right += kStripLayerTabWidth;
    }
    const int overflow = right - kStripLayerTabsVisible;
    return overflow > 0 ? overflow : 0;
}

void DrawLayerTabs(std::int16_t selected) {
    const std::int32_t overflow = GetLayerTabsOverflow();
    // The overflow shrinks when layers leave the strip, so the stored offset is pulled back here
    // before it is used.
    if (SceneStrip.layerTabOffset > overflow) SceneStrip.layerTabOffset = overflow;
    const std::int32_t offset = SceneStrip.layerTabOffset;
    const bool docked = PlayerSettings.Get(settings::ToolsOwnWindow) == 0;
    const Rect leftArrow = tbx::MakeRect(552, 5, 570, 23);
    // An arrow shows while tabs are hidden on its side. With the tools docked in the scene window,
    // an arrow no longer needed is erased.
    if (offset > 0) DrawSkinIcon(220, leftArrow);
    else if (docked) EraseToBackground(leftArrow);
    const Rect rightArrow = tbx::MakeRect(750, 5, 768, 23);
    if (offset < overflow) DrawSkinIcon(221, rightArrow);
    else if (docked) EraseToBackground(rightArrow);
    PushClip();
    // Keeps half-scrolled tabs from running over the arrows.
    tbx::ClipRect(tbx::MakeRect(571, 2, 750, 24));
    // With an offset of 54 the first tab lies at 516..534, wholly outside the clip, and the fourth
    // is the first in view.
    Rect tab = tbx::MakeRect(570 - offset, 4, 588 - offset, 22);
    const std::int16_t count = LayerListCount();
    for (std::int16_t i = 1; i < count && tab.left <= 750; ++i) {
        // Skipping does not advance the rectangle, so the tabs close up. Their labels are layer
        // indexes, which can therefore have gaps.
        if (!LayerListAt(i).InTabStrip()) continue;
        EraseToBackground(tab);
        // Being selected wins over being hidden: a selected layer gets its icon without its
        // visibility being asked.
        const std::int16_t icon = i == selected ? 153 : IsLayerVisible(i) ? 151 : 152;
        DrawSkinIcon(icon, tab);
        // A copy, so that lowering the label does not lower the tabs that follow.
        Rect label = tab;
        tbx::OffsetRect(&label, 0, 2);
        DrawTextInRect(0, &label, 3, std::to_string(i), 0, 0, -1);
        tbx::OffsetRect(&tab, kStripLayerTabWidth, 0);
    }
    PopClip();
}

void DrawSceneToolStrip() {
    // With the tools in their own window there is no strip here to draw.
    if (PlayerSettings.Get(settings::ToolsOwnWindow) || !WindowLayer.scenePort) return;
    tbx::GrafPtr saved = tbx::GetPort();
    tbx::SetPort(WindowLayer.scenePort);
    Rect strip;
    GetSceneToolStripRect(&strip);
    Authoring().DrawTools(strip);
    // -1 matches no layer, so the tabs are drawn with none selected.
    DrawLayerTabs(-1);
    tbx::SetPort(WindowLayer.scenePort);
    tbx::ForeColor(tbx::blackColor);
    // The rectangle's bottom and right lie just outside it, so the line runs along the last row of
    // pixels within the strip.
    tbx::MoveTo(strip.left, strip.bottom - 1);
    tbx::LineTo(strip.right - 1, strip.bottom - 1);
    tbx::SetPort(saved);
}

}  // namespace lv6
