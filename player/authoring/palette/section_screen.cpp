/*
 * Draws palette section 3 out of one state record, g_screen, which holds the rectangles of the
 * last layout, the values last loaded and the handle of the layer list's bar. DrawScreenSection
 * lays the section out; the content drawing then reloads the values, paints the controls and layer
 * rows if the section is open, and ends with the header. The row count, the bar's range and the
 * press test read those rectangles, so a layout has to come before them. The bar is made and
 * disposed apart from drawing, and its value decides which layers the rows show.
 */
#include "player/authoring/palette/section_screen.h"

#include <algorithm>

#include "player/authoring/outline/outline.h"
#include "player/authoring/palette/palette.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/layers.h"
#include "player/model/message_table.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/skin_controls.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace section_screen_impl {
namespace {

ScreenSectionState g_screen;

constexpr std::int16_t kNameFieldIcon = 67;
constexpr std::int16_t kFirstButtonIcon = 132;
constexpr std::int16_t kNoScreenColour = 9;
constexpr std::int16_t kCurrentLayerColour = 34;
constexpr int kBarWidth = 16;

Rect Box(int left, int top, int right, int bottom) { return tbx::MakeRect(left, top, right, bottom); }

// Counts whole rows only: the layout makes the list 111 pixels tall, and 111 / 22 gives 5 with a
// pixel left over. The answer means something only once a layout has filled layerList.
int VisibleRows() { return (g_screen.layerList.bottom - g_screen.layerList.top) / kLayerRowHeight; }

// The list's last rows stay in view at the bar's end.
std::int32_t LayerBarMaximum() { return std::max(0, LayerListCount() - 1 - VisibleRows()); }

// LayoutScreenSection overwrites its argument with the inner rectangle, so it gets a local copy
// that is dropped here; only the rectangles kept in g_screen matter.
void LayoutAtSection() {
    Rect r = GetPaletteSectionRect(3, true);
    LayoutScreenSection(r);
}

void DrawIconCell(std::int16_t icon, const Rect& cell, bool framed) {
    DrawSkinIconCentered(icon, cell);
    if (framed) tbx::FrameRect(&cell);
}

void DrawLayerRow(const LayerRecord& layer, const Rect& row) {
    const int left = row.left;
    const int right = row.right;
    DrawIconCell(layer.InTabStrip() ? 120 : 175, Box(left, row.top, left + 22, row.bottom), false);
    DrawIconCell(layer.Visible() ? 89 : 174, Box(left + 22, row.top, left + 44, row.bottom), true);
    DrawIconCell(layer.Locked() ? 53 : 173, Box(right - 22, row.top, right, row.bottom), true);
    Rect name = Box(left + 44, row.top, right, row.bottom);
    const bool current = layer.Current() != 0;
    // The name is cut short by the lock cell's width so that the band stays clear of that cell. In
    // a 22 pixel row the band, inset by 3 above and below, is 16 tall.
    if (current) {
        name.right = static_cast<std::int16_t>(right - 22);
        Rect band = name;
        tbx::InsetRect(&band, 2, 3);
        const tbx::RGBColor colour = ThemeColor(kCurrentLayerColour);
        tbx::RGBForeColor(&colour);
        tbx::PaintRect(&band);
    }
    tbx::ForeColor(current ? tbx::whiteColor : tbx::blackColor);
    tbx::InsetRect(&name, 5, 3);
    DrawTextInRect(0, &name, 0, layer.Name(), 0, 0, -1);
    tbx::ForeColor(tbx::blackColor);
    tbx::FrameRect(&row);
}

}  // namespace
}  // namespace section_screen_impl

using namespace section_screen_impl;

ScreenSectionState& ScreenSection() { return g_screen; }

void ResetScreenSection() {
    // The bar goes first, since the fresh state sets layerBar to -1 and the scroller could then no
    // longer be reached for deletion.
    DisposeLayerListBar();
    g_screen = ScreenSectionState{};
}

std::int16_t GetScreenSectionHeight() { return kScreenSectionHeight; }

bool CanShowScreenSection() { return true; }

void LayoutScreenSection(Rect& r) {
    const int L = r.left;
    const int T = r.top;
    const int R = r.right;
    const int B = r.bottom;
    g_screen.section = r;
    g_screen.outerGroup = Box(L + 3, T + 14, R - 3, B - 1);
    g_screen.nameField = Box(L + 35, T + 40, R - 10, T + 60);
    g_screen.colourSwatch = Box(L + 35, T + 70, L + 55, T + 90);
    g_screen.colourCaption = Box(L + 61, T + 70, L + 361, T + 90);
    g_screen.startScreenBox = Box(L + 35, T + 95, R - 15, T + 111);
    g_screen.layersGroup = Box(L + 10, T + 130, R - 10, T + 250);
    g_screen.layerList = Box(L + 15, T + 135, R - 15, T + 246);
    g_screen.layerBarRect = Box(R - 31, T + 135, R - 15, T + 246);
    // Two rows of six, with columns 30 pixels apart: button 7 is column 1 of the second row, so it
    // starts at L + 67, T + 285.
    for (int k = 0; k < kLayerButtonCount; ++k) {
        const int column = k % 6;
        const int top = k < 6 ? T + 260 : T + 285;
        g_screen.buttons[static_cast<std::size_t>(k)] = Box(L + 37 + 30 * column, top, L + 56 + 30 * column, top + 18);
    }
    r = Box(L + 5, T + 30, R - 5, B - 1);
}

bool LoadScreenSectionValues() {
    std::int16_t index = -1;
    // Without a scene window the outline's selection names the screen; with one, the editor's
    // screen does. Only an empty outline selection clears the fields.
    if (!WindowLayer.sceneWindowMade) {
        index = GetOutlineSelectedScreen();
        if (index == -1) {
            g_screen.screenName.clear();
            g_screen.screenColour = ThemeColor(kNoScreenColour);
            g_screen.startScreen = 0;
            return true;
        }
    } else {
        index = ScreenIndexFromId(static_cast<std::uint16_t>(EditorScreenId));
    }
    // A screen that cannot be found leaves what was shown.
    if (index == -1) return true;
    const ScreenRecord& screen = ScreenListAt(index);
    g_screen.screenName = screen.Name();
    g_screen.screenColour = screen.Background();
    g_screen.startScreen = TheScenario.StartScreenId == screen.Id() ? 1 : 0;
    return true;
}

void DrawScreenSection() {
    Rect r = GetPaletteSectionRect(3, true);
    LayoutScreenSection(r);
    DrawScreenSectionContent(r);
}

void DrawScreenSectionContent(Rect /*inner*/) {
    LoadScreenSectionValues();
    if (IsPaletteSectionOpen(3)) {
        tbx::ForeColor(tbx::blackColor);
        tbx::BackColor(tbx::whiteColor);
        DrawGroupBox(&g_screen.outerGroup, "");
        DrawValueField(&g_screen.nameField, g_screen.screenName, "", 0, kNameFieldIcon);
        DrawSkinToggle(&g_screen.startScreenBox, g_screen.startScreen ? 2 : 0,
                       GetMessageText(1, kScreenSectionTextList), 0);
        tbx::ForeColor(tbx::blackColor);
        tbx::FrameRect(&g_screen.colourSwatch);
        Rect swatch = g_screen.colourSwatch;
        tbx::InsetRect(&swatch, 2, 2);
        // The swatch is filled by erasing with the screen's colour as background, so white must be
        // set again before later drawing erases anything.
        tbx::RGBBackColor(&g_screen.screenColour);
        tbx::EraseRect(&swatch);
        tbx::BackColor(tbx::whiteColor);
        DrawTextInRect(0, &g_screen.colourCaption, 0, GetMessageText(2, kScreenSectionTextList), 0, 0, kPaletteCaptionColour);
        DrawGroupBox(&g_screen.layersGroup, GetMessageText(3, kScreenSectionTextList));
        tbx::ForeColor(tbx::whiteColor);
        tbx::PaintRect(&g_screen.layerList);
        tbx::ForeColor(tbx::blackColor);
        DrawLayerList();
        for (int k = 0; k < kLayerButtonCount; ++k)
            DrawSkinIconButton(&g_screen.buttons[static_cast<std::size_t>(k)], 0,
                               static_cast<std::int16_t>(kFirstButtonIcon + k));
    }
    DrawPaletteSectionHeader(3);
}

void DrawLayerList() {
    const Rect list = g_screen.layerList;
    Rect inside = list;
    tbx::InsetRect(&inside, 1, 1);
    tbx::BackColor(tbx::whiteColor);
    tbx::EraseRect(&inside);
    const int rows = VisibleRows();
    // The layers may have changed since the bar was last ranged.
    if (g_screen.layerBar >= 0) SetScrollerMax(g_screen.layerBar, LayerBarMaximum());
    const std::int32_t value = GetScrollerValue(g_screen.layerBar);
    const std::int16_t count = LayerListCount();
    tbx::ForeColor(tbx::blackColor);
    for (int k = 0; k < rows; ++k) {
        // The bar's value is one less than the first layer shown: value 2 with 5 rows lists layers
        // 3 to 7. With 10 layers the bar ends at 10 - 1 - 5 = 4, which shows 5 to 9.
        const std::int32_t index = value + 1 + k;
        if (index >= count) break;
        const int top = list.top + kLayerRowHeight * k;
        const Rect row = Box(list.left, top, list.right - kBarWidth, top + kLayerRowHeight);
        DrawLayerRow(LayerListAt(static_cast<std::int16_t>(index)), row);
    }
    if (g_screen.layerBar < 0) return;
    // A layout moves only the rectangle in g_screen, so the bar is given it before being drawn.
    SetScrollerRect(g_screen.layerBar, g_screen.layerBarRect);
    DrawScroller(g_screen.layerBar, GetScrollerTrackedPart(g_screen.layerBar));
}

void CreateLayerListBar() {
    // A second call keeps the existing bar instead of overwriting its handle. The layout must come
    // next, because both the bar's maximum and its rectangle are read from it.
    if (g_screen.layerBar >= 0) return;
    LayoutAtSection();
    g_screen.layerBar = CreateScroller(0, LayerBarMaximum(), 0, g_screen.layerBarRect, kScrollOwnerPaletteScreen,
                                       kScrollerVertical);
}

void DisposeLayerListBar() {
    if (g_screen.layerBar >= 0) DeleteScroller(g_screen.layerBar);
    // -1 turns a repeated dispose into a no-op and lets CreateLayerListBar make a bar again.
    g_screen.layerBar = -1;
}

// The amount scrolled is not needed, since DrawLayerList picks its rows from the bar's own value.
void ScrollLayerList(std::int32_t /*change*/) { RedrawPaletteRect(g_screen.layerList, 1); }

bool ScreenSectionMouseDown(tbx::Point where) {
    const CGrafPtr port = Palette().port;
    if (!port || g_screen.layerBar < 0) return false;
    // Laid out afresh so that the point is tested against the section's present position, not that
    // of the last drawing.
    LayoutAtSection();
    if (!tbx::PtInRect(where, g_screen.layerBarRect)) return false;
    TrackPaletteListBar(g_screen.layerBar);
    return true;
}

}  // namespace lv6
