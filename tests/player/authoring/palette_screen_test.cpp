// Section 3 of the palette: which layers the list shows at its bar's
// value, the current layer's band and name, the screen it shows with and
// without a scene window, and its bar tracked where the scrolled palette
// window shows it; the other controls take no press.
#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/palette/section_screen.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/stage/scene_window.h"
#include "player/model/interface_resources.h"
#include "player/model/layers.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

namespace palette_screen_test {
namespace {

using lv6::Palette;
using lv6::PlayerSettings;
using lv6::ScreenSection;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

using palettefix::At;
std::uint32_t PixelOf(const tbx::RGBColor& c) {
    return static_cast<std::uint32_t>((c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8));
}

using ScreenUser = palettefix::PaletteUser;

class PaletteScreenTest : public palettefix::PaletteFrameTest {
protected:
    void SetUp() override {
        PaletteFrameTest::SetUp();
        if (HasFatalFailure()) return;
        band_ = PixelOf(lv6::ThemeColor(34));
        ASSERT_NE(band_, kWhite);
        ASSERT_NE(band_, kBlack);
    }
    static const tbx::PixMap* Offscreen() { return Palette().offscreen.pixMap(); }
    void PressAt(int h, int v) {
        const Rect client = tbx::GetHostClientScreenRect(Window());
        user_.pointer = tbx::Point{static_cast<std::int16_t>(client.top + v), static_cast<std::int16_t>(client.left + h)};
        tbx::PostHostMessage(Window(), tbx::WM_LBUTTONDOWN, 0x0001, tbx::MakeLParam(h, v));
        Drain();
    }
    // The palette with the sections open as given.
    void OpenPalette(std::array<std::uint8_t, 6> open) {
        Palette().sectionOpen = open;
        lv6::DocumentOpen = 1;
        lv6::EditorCommand(lv6::kMenuPalette);
        Drain();
        ASSERT_NE(Palette().port, nullptr);
    }
    // `count` layers named "Layer n", the one at `current` (-1 none)
    // marked current.
    static void MakeLayers(int count, int current) {
        lv6::InitLayerList();
        while (lv6::LayerListCount() < count) ASSERT_GE(lv6::AddLayer(), 0);
        lv6::ClearCurrentLayerMark();
        if (current >= 0) lv6::LayerListAt(static_cast<std::int16_t>(current)).SetCurrent(1);
    }
    static void Redraw(std::int32_t barValue) {
        lv6::SetScrollerValue(ScreenSection().layerBar, barValue);
        lv6::RedrawPaletteRect(Rect{}, 1);
    }
    // Row k of the layer list in offscreen coordinates.
    static Rect Row(int k) {
        const Rect list = ScreenSection().layerList;
        return MakeRect(list.left, list.top + 22 * k, list.right - 16, list.top + 22 * (k + 1));
    }
    // The band's left end on the row, clear of the name.
    bool Banded(const tbx::PixMap* pixels, int k, int shift = 0) const {
        const Rect row = Row(k);
        return At(pixels, row.left + 47, row.top + 4 - shift) == band_;
    }

    ScreenUser user_;
    tbx::ScopedUserBackend useUser_{user_};
    std::uint32_t band_ = 0;
};

TEST_F(PaletteScreenTest, TheListShowsTheLayersAfterTheBarsValue) {
    OpenPalette({0, 0, 0, 1, 0, 0});
    // Below three closed headers: the list 111 high, five rows.
    EXPECT_EQ(ScreenSection().section, MakeRect(0, 69, 246, 69 + 315));
    EXPECT_EQ(ScreenSection().layerList, MakeRect(15, 204, 231, 315));
    EXPECT_EQ(lv6::GetScreenSectionHeight(), lv6::GetPaletteSectionHeight(3));
    const std::int16_t bar = ScreenSection().layerBar;
    ASSERT_TRUE(lv6::ScrollerIdExists(bar));
    EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(lv6::ScrollerIndexFromId(bar))].ownerKind,
              lv6::kScrollOwnerPaletteScreen);
    EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(lv6::ScrollerIndexFromId(bar))].rect,
              MakeRect(215, 204, 231, 315));
    struct Case {
        int count, value, current;
        int bandedRow;  // -1: no row shows the current layer
        int rows;       // rows drawn
        std::int32_t maximum;
    };
    const std::vector<Case> cases = {
        // Layer 0 is never listed at value 0: one layer lists nothing.
        {1, 0, 0, -1, 0, 0},
        // Seven layers: 1 to 5 at value 0, 2 to 6 at value 1.
        {7, 0, 1, 0, 5, 1}, {7, 0, 5, 4, 5, 1}, {7, 0, 0, -1, 5, 1}, {7, 0, 6, -1, 5, 1},
        {7, 1, 2, 0, 5, 1}, {7, 1, 6, 4, 5, 1}, {7, 1, 1, -1, 5, 1},
        // A value past the range is held to it.
        {7, 4, 6, 4, 5, 1},
        {3, 0, 2, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " layers at " + std::to_string(c.value) + ", current " +
                     std::to_string(c.current));
        MakeLayers(c.count, c.current);
        Redraw(c.value);
        EXPECT_EQ(lv6::GetScrollerMax(bar), c.maximum);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(Banded(Offscreen(), k), k == c.bandedRow) << "row " << k;
            // A drawn row is framed; below the last the list is white.
            const Rect row = Row(k);
            EXPECT_EQ(At(Offscreen(), row.left + 60, row.bottom - 1), k < c.rows ? kBlack : kWhite) << "row " << k;
        }
    }
    // One layer: nothing at all in the list left of the bar.
    MakeLayers(1, 0);
    Redraw(0);
    const Rect list = ScreenSection().layerList;
    int marked = 0;
    for (int v = list.top + 1; v < list.bottom - 1; ++v)
        for (int h = list.left + 1; h < list.right - 16; ++h) marked += At(Offscreen(), h, v) != kWhite;
    EXPECT_EQ(marked, 0);

    // Closed: its header alone, whatever the layers.
    Palette().sectionOpen[3] = 0;
    const auto picture = [] {
        std::vector<std::uint32_t> pixels;
        for (int v = 69; v < 400; ++v)
            for (int h = 0; h < 246; ++h) pixels.push_back(At(Offscreen(), h, v));
        return pixels;
    };
    MakeLayers(7, 1);
    lv6::RedrawPaletteRect(Rect{}, 1);
    const std::vector<std::uint32_t> seven = picture();
    MakeLayers(1, 0);
    lv6::RedrawPaletteRect(Rect{}, 1);
    EXPECT_EQ(picture(), seven);
}

TEST_F(PaletteScreenTest, TheCurrentLayersBandStopsBeforeTheLockCellAndKeepsItsWhiteNameThere) {
    OpenPalette({0, 0, 0, 1, 0, 0});
    // Layer 1 (row 0) is current, layer 2 (row 1) is not.
    MakeLayers(7, 1);
    Redraw(0);
    const Rect row = Row(0);
    const int right = row.right;
    // The band: the name area (44 in, 22 short of the right) inset by 2
    // and 3.
    struct Probe {
        int h, v;
        bool band;
    };
    for (const Probe& p : {Probe{row.left + 46, row.top + 3, true}, Probe{row.left + 45, row.top + 3, false},
                           Probe{right - 25, row.bottom - 4, true}, Probe{right - 24, row.top + 10, false},
                           Probe{row.left + 47, row.top + 2, false}, Probe{row.left + 47, row.bottom - 3, false}}) {
        EXPECT_EQ(At(Offscreen(), p.h, p.v) == band_, p.band) << p.h << "," << p.v;
    }
    // Its name is white on the band, the other rows' black on white.
    const auto count = [&](int k, std::uint32_t colour) {
        const Rect r = Row(k);
        int n = 0;
        for (int v = r.top + 3; v < r.bottom - 3; ++v)
            for (int h = r.left + 49; h < r.left + 100; ++h) n += At(Offscreen(), h, v) == colour;
        return n;
    };
    EXPECT_GT(count(0, kWhite), 0);
    EXPECT_EQ(count(0, kBlack), 0);
    EXPECT_GT(count(1, kBlack), 0);

    // A name too long for its row: the current one stays left of the lock
    // cell, the others run into it up to 5 pixels from the edge.
    const auto lockCell = [&](int k) {
        const Rect r = Row(k);
        std::vector<std::uint32_t> pixels;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.right - 22; h < r.right; ++h) pixels.push_back(At(Offscreen(), h, v));
        return pixels;
    };
    for (const int k : {1, 2}) lv6::LayerListAt(static_cast<std::int16_t>(k)).SetName("A");
    Redraw(0);
    const std::vector<std::uint32_t> currentBefore = lockCell(0);
    const std::vector<std::uint32_t> otherBefore = lockCell(1);
    for (const int k : {1, 2}) lv6::LayerListAt(static_cast<std::int16_t>(k)).SetName(std::string(29, 'W'));
    Redraw(0);
    EXPECT_EQ(lockCell(0), currentBefore);
    EXPECT_NE(lockCell(1), otherBefore);
}

TEST_F(PaletteScreenTest, TheSectionShowsTheSceneWindowsScreenAndNothingWithoutIt) {
    const tbx::RGBColor teal{0x0000, 0x8080, 0x8080};
    lv6::ScreenRecord* second = lv6::AddScreenRecord(Rect{}, false);
    ASSERT_NE(second, nullptr);
    second->SetName("Second");
    second->SetBackground(teal);
    const auto secondId = static_cast<std::int16_t>(second->Id());
    TheScenario.StartScreenId = second->Id();
    OpenPalette({0, 0, 0, 1, 0, 0});
    const auto swatch = [] {
        const Rect r = ScreenSection().colourSwatch;
        return At(Offscreen(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };

    // Its captions are the program's own.
    for (const std::int16_t entry : {1, 2, 3}) EXPECT_NE(lv6::GetMessageText(entry, lv6::kScreenSectionTextList), "");

    // No scene window, and the outline selects nothing yet: an empty name,
    // theme colour 9, the box off.
    ASSERT_FALSE(lv6::WindowLayer.sceneWindowMade);
    lv6::RedrawPaletteRect(Rect{}, 1);
    EXPECT_EQ(ScreenSection().screenName, "");
    EXPECT_EQ(ScreenSection().startScreen, 0);
    EXPECT_EQ(swatch(), PixelOf(lv6::ThemeColor(9)));

    // The scene window's screen, its colour in the swatch; the start
    // screen's box on.
    lv6::ShowScreenInSceneWindow(secondId, false);
    Drain();
    ASSERT_TRUE(lv6::WindowLayer.sceneWindowMade);
    lv6::RedrawPaletteRect(Rect{}, 1);
    EXPECT_EQ(ScreenSection().screenName, "Second");
    EXPECT_EQ(ScreenSection().startScreen, 1);
    EXPECT_EQ(swatch(), PixelOf(teal));

    // A screen that cannot be found keeps what was shown.
    lv6::EditorScreenId = 999;
    lv6::RedrawPaletteRect(Rect{}, 1);
    EXPECT_EQ(ScreenSection().screenName, "Second");
    EXPECT_EQ(swatch(), PixelOf(teal));

    // The first screen is not the start screen.
    lv6::ShowScreenInSceneWindow(screenId_, false);
    Drain();
    lv6::RedrawPaletteRect(Rect{}, 1);
    const lv6::ScreenRecord& first = lv6::ScreenListAt(lv6::ScreenIndexFromId(static_cast<std::uint16_t>(screenId_)));
    EXPECT_EQ(ScreenSection().screenName, first.Name());
    EXPECT_EQ(ScreenSection().startScreen, 0);
    EXPECT_EQ(swatch(), PixelOf(first.Background()));
}

TEST_F(PaletteScreenTest, TheBarTracksAPressWhereTheScrolledWindowShowsIt) {
    // Nine layers (the bar's range 0..3; a range of 0..1 takes no step),
    // layer 6 current. Sections 0, 3 and 5 open: taller than the window,
    // shown from row 200.
    MakeLayers(9, 6);
    OpenPalette({1, 0, 0, 1, 0, 1});
    Palette().scroll = 200;
    lv6::RedrawPaletteRect(Rect{}, 1);
    ASSERT_EQ(Palette().scroll, 200);
    const std::int16_t bar = ScreenSection().layerBar;
    const Rect barRect = ScreenSection().layerBarRect;
    ASSERT_EQ(barRect, MakeRect(215, 376 + 135, 231, 376 + 246));
    ASSERT_EQ(lv6::GetScrollerMax(bar), 3);
    ASSERT_EQ(lv6::GetScrollerValue(bar), 0);
    // Layers 1 to 5 listed: not the current one.
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(Banded(Palette().port->pixMap, k, 200)) << k;

    // The second arrow, held a few reads: the list moves up by the steps
    // taken, in the offscreen and where the window shows it.
    user_.held = 3;
    user_.reads = 0;
    PressAt(barRect.left + 8, barRect.bottom - 8 - 200);
    const std::int32_t value = lv6::GetScrollerValue(bar);
    ASSERT_GE(value, 1);
    const int row = 5 - static_cast<int>(value);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Banded(Offscreen(), k), k == row) << k;
        EXPECT_EQ(Banded(Palette().port->pixMap, k, 200), k == row) << k;
    }
    // The window's origin is back at 0.
    const Rect port = lv6::GetWindowPortBounds(Palette().port);
    EXPECT_EQ(port.left, 0);
    EXPECT_EQ(port.top, 0);
    EXPECT_EQ(Palette().scroll, 200);

    // Closing the window disposes the bar.
    lv6::ClosePaletteWindow();
    Drain();
    EXPECT_FALSE(lv6::ScrollerIdExists(bar));
    EXPECT_EQ(ScreenSection().layerBar, -1);
}

TEST_F(PaletteScreenTest, ItsOtherControlsTakeNoPress) {
    tbx::ScriptedPopupMenus popups;
    tbx::ScopedPopupMenuBackend usePopups(popups);
    tbx::ScriptedEditBoxes edits;
    tbx::ScopedEditBoxBackend useEdits(edits);
    MakeLayers(3, 1);
    TheScenario.StartScreenId = 0;
    OpenPalette({0, 0, 0, 1, 0, 0});
    TheScenario.ScenarioChanged = 0;
    const auto centre = [](const Rect& r) {
        return tbx::Point{static_cast<std::int16_t>((r.top + r.bottom) / 2),
                          static_cast<std::int16_t>((r.left + r.right) / 2)};
    };
    const lv6::ScreenSectionState& s = ScreenSection();
    for (const Rect& r : {s.nameField, s.colourSwatch, s.startScreenBox, s.buttons[0], s.buttons[11], Row(0)}) {
        user_.held = 1;
        user_.reads = 0;
        EXPECT_FALSE(lv6::ScreenSectionMouseDown(centre(r)));
    }
    EXPECT_TRUE(popups.requests.empty());
    EXPECT_TRUE(edits.requests.empty());
    EXPECT_EQ(TheScenario.StartScreenId, 0);
    EXPECT_EQ(lv6::LayerListAt(1).Visible(), 1);
    EXPECT_EQ(lv6::LayerListAt(1).Locked(), 0);
    EXPECT_EQ(TheScenario.ScenarioChanged, 0);
    // The bar takes its press, even at the end of its range.
    EXPECT_TRUE(lv6::ScreenSectionMouseDown(centre(s.layerBarRect)));
}

}  // namespace
}  // namespace palette_screen_test
