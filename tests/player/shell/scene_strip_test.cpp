/*
 * Checks the geometry, scrolling and drawing of the scene window's tool strip and bars, the layer
 * tabs, the media browser and the outline against exact rectangles and pixels. The code under test
 * works on globals (PlayerSettings, WindowLayer, SceneStrip, the scroller table), so the base
 * fixture resets strip, window and scroller state before and after a test and installs objects
 * that record window and authoring calls as text. A second fixture adds interface pictures with
 * known colours and a canvas as the current port, so that a pixel tells which part was drawn
 * there. Tests that point WindowLayer at a local port clear that pointer before they end.
 */
#include "player/shell/scene_strip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text.h"
#include "support/player/scenario_fixture.h"
#include "support/player/window_layer_recorder.h"

namespace scene_strip_test {
namespace {

using lv6::PlayerSettings;
using lv6::SceneStrip;
using lv6::TheScenario;
using lv6::WindowLayer;
using tbx::MakeRect;
using tbx::Rect;
using windowfix::RectText;
namespace settings = lv6::settings;

// Table 9002 is the one the tab tests pass to DrawTabStrip; its two entries match the two tabs
// drawn there.
constexpr const char* kMessages =
    "@ 999\n"
    "1: Object\n"
    "2: Screen\n"
    "@ 9002\n"
    "1: Rows\n"
    "2: Map\n";

// Gives the tests a 300 by 200 scene port, a 640 by 480 document and recorders for the calls that
// leave the strip code. The expected rectangles and scroll ranges below are worked out from these
// sizes.
class SceneStripTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(lv6::LoadMessageTableText(kMessages));
        lv6::ResetScrollers();
        lv6::ResetSceneStrip();
        lv6::ResetWindowLayer();
        // The globals now point at members of this fixture, so TearDown has to take them back
        // before the fixture is destroyed.
        lv6::SetEditorWindows(&windows);
        lv6::SetAuthoring(&authoring);
        lv6::PlayerMode = 0;
        TheScenario.DocumentWidth = 640;
        TheScenario.DocumentHeight = 480;
        // An arbitrary window number; it comes back in the recorded text, as in "scroll 7 ...".
        WindowLayer.sceneWindow = 7;
        WindowLayer.scenePort = scenePort.get();
    }
    void TearDown() override {
        // The current port may be a GWorld owned by the test, so it is let go before those worlds
        // are destroyed.
        tbx::SetPort(nullptr);
        lv6::ResetSceneStrip();
        lv6::ResetWindowLayer();
        lv6::ResetScrollers();
        lv6::UnloadInterfaceResources();
        lv6::SetEditorWindows(nullptr);
        // Puts back the authoring object of the base fixture, and the player mode below, before
        // the base class tears down.
        lv6::SetAuthoring(&seams);
        lv6::PlayerMode = 1;
        ScenarioTest::TearDown();
    }
    // Runs a getter that fills a rectangle and returns it as "left,top,right,bottom", so cases can
    // be written as text.
    static std::string Rects(void (*get)(Rect*)) {
        Rect r{};
        get(&r);
        return RectText(r);
    }

    windowfix::RecordingWindows windows;
    windowfix::RecordingAuthoring authoring;
    tbx::ScopedGWorld scenePort{MakeRect(0, 0, 300, 200), 32};
};

TEST_F(SceneStripTest, StripViewAndBarsFollowTheToolsAndTheRulers) {
    struct Case {
        std::uint8_t toolsOwnWindow, rulers;
        const char *strip, *view, *vbar, *hbar;
    };
    // Bars are 16 thick, so the view ends at 300 - 16 = 284 and 200 - 16 = 184. A docked strip
    // takes 27 rows from the top. Rulers take 13 more from the view's left and top (27 + 13 = 40)
    // but do not move the bars.
    for (const Case& c : {Case{0, 0, "0,0,300,27", "0,27,284,184", "284,27,300,184", "0,184,284,200"},
                          Case{1, 0, "0,0,300,0", "0,0,284,184", "284,0,300,184", "0,184,284,200"},
                          Case{0, 1, "0,0,300,27", "13,40,284,184", "284,27,300,184", "0,184,284,200"},
                          Case{1, 1, "0,0,300,0", "13,13,284,184", "284,0,300,184", "0,184,284,200"}}) {
        PlayerSettings.Set(settings::ToolsOwnWindow, c.toolsOwnWindow);
        PlayerSettings.Set(settings::ShowRulers, c.rulers);
        const std::string at = std::to_string(c.toolsOwnWindow) + "/" + std::to_string(c.rulers);
        EXPECT_EQ(Rects(lv6::GetSceneToolStripRect), c.strip) << at;
        EXPECT_EQ(Rects(lv6::GetSceneViewRect), c.view) << at;
        EXPECT_EQ(Rects(lv6::GetSceneVBarRect), c.vbar) << at;
        EXPECT_EQ(Rects(lv6::GetSceneHBarRect), c.hbar) << at;
        EXPECT_EQ(lv6::GetSceneToolStripHeight(), c.toolsOwnWindow ? 0 : 27);
    }
}

TEST_F(SceneStripTest, TheToolStripIsDrawnOnlyWhenDocked) {
    PlayerSettings.Set(settings::ToolsOwnWindow, std::uint8_t{1});
    lv6::DrawSceneToolStrip();
    EXPECT_TRUE(authoring.calls.empty());
    PlayerSettings.Set(settings::ToolsOwnWindow, std::uint8_t{0});
    lv6::DrawSceneToolStrip();
    // A whole vector is compared, so this also proves that the first call, with the tools in their
    // own window, recorded nothing.
    EXPECT_EQ(authoring.calls, std::vector<std::string>{"DrawTools 0,0,300,27"});
    // The strip's last row is a black line.
    EXPECT_EQ(tbx::ReadPixel(scenePort.pixels(), 150, 26) & 0xFFFFFF, 0u);
}

TEST_F(SceneStripTest, TheBarsSpanHalfTheSceneEachWay) {
    lv6::CreateSceneScrollBars();
    // The value starts at 9 so that the expected 0 proves the getter wrote it.
    std::int16_t low = 0, high = 0, value = 9;
    lv6::GetSceneVScroll(&low, &high, &value);
    // Half the document each way: 480 / 2 = 240 here and 640 / 2 = 320 for the horizontal bar.
    EXPECT_EQ(low, -240);
    EXPECT_EQ(high, 240);
    EXPECT_EQ(value, 0);
    // A null pointer skips a result the caller does not want.
    lv6::GetSceneHScroll(&low, &high, nullptr);
    EXPECT_EQ(low, -320);
    EXPECT_EQ(high, 320);
    const std::int16_t index = lv6::ScrollerIndexFromId(SceneStrip.sceneVBar);
    ASSERT_GE(index, 0);
    EXPECT_EQ(lv6::ScrollerTable[index].ownerKind, 2);
    EXPECT_EQ(lv6::ScrollerTable[index].orientation, 1);
    EXPECT_EQ(lv6::ScrollerTable[lv6::ScrollerIndexFromId(SceneStrip.sceneHBar)].orientation, 2);
    // Made again, the window still has two bars.
    lv6::CreateSceneScrollBars();
    // SetUp emptied the table, so two bars fill indexes 0 and 1. If the second call added bars
    // instead of replacing them, the last index would be 3.
    EXPECT_EQ(lv6::LastScrollerIndex, 1);
}

TEST_F(SceneStripTest, SettersMendTheRangeClampTheValueAndCopyItToTheSettings) {
    lv6::CreateSceneScrollBars();
    // A maximum below the minimum is raised to minimum + 1, so 10 and 5 become 10 and 11.
    // kSceneScrollKeep leaves that argument's current setting as it is.
    lv6::SetSceneVScroll(10, 5, lv6::kSceneScrollKeep);
    std::int16_t low = 0, high = 0, value = 0;
    lv6::GetSceneVScroll(&low, &high, &value);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 11);
    // maximum = minimum + 1: the value reads as the minimum.
    EXPECT_EQ(value, 10);

    struct Case {
        std::int16_t set, stored;
    };
    lv6::SetSceneVScroll(-50, 60, lv6::kSceneScrollKeep);
    lv6::SetSceneHScroll(-70, 80, lv6::kSceneScrollKeep);
    // One below the minimum, both ends, a value inside, one above the maximum and one far above:
    // values outside -50 to 60 are stored as the nearer end, in the bar and in the settings alike.
    for (const Case& c : {Case{-51, -50}, Case{-50, -50}, Case{7, 7}, Case{60, 60}, Case{61, 60}, Case{30000, 60}}) {
        lv6::SetSceneVScroll(lv6::kSceneScrollKeep, lv6::kSceneScrollKeep, c.set);
        lv6::GetSceneVScroll(nullptr, nullptr, &value);
        EXPECT_EQ(value, c.stored) << c.set;
        EXPECT_EQ(PlayerSettings.Get(settings::SceneStripValue2), c.stored) << c.set;
    }
    lv6::SetSceneHScroll(lv6::kSceneScrollKeep, lv6::kSceneScrollKeep, -90);
    lv6::GetSceneHScroll(nullptr, nullptr, &value);
    EXPECT_EQ(value, -70);
    EXPECT_EQ(PlayerSettings.Get(settings::SceneStripValue1), -70);
    // The vertical bar writes SceneStripValue2 and the horizontal one SceneStripValue1; the 60
    // left by the last vertical case shows that the horizontal setter did not touch it.
    EXPECT_EQ(PlayerSettings.Get(settings::SceneStripValue2), 60);
}

TEST_F(SceneStripTest, RangesKeepAMarginAroundTheZoomedScene) {
    lv6::CreateSceneScrollBars();
    struct Case {
        float zoom;
        std::int16_t toolsOwnWindow;
        std::int16_t vertical, horizontal;
    };
    // View 284 × 157 docked, 284 × 184 with the tools apart.
    for (const Case& c : {Case{1.0f, 0, 480 + 200 - 157 + 27, 640 + 200 - 284}, Case{-2.0f, 0, 310, 236},
                          Case{0.5f, 0, 310, 236}, Case{0.33f, 0, 228, 127}, Case{1.0f, 1, 480 + 200 - 184, 556},
                          Case{1.5f, 0, 790, 876}}) {
        lv6::EditZoom = c.zoom;
        PlayerSettings.Set(settings::ToolsOwnWindow, static_cast<std::uint8_t>(c.toolsOwnWindow));
        // A value inside the new ranges, set beforehand to show that the update changes the limits
        // and keeps the position.
        lv6::SetSceneVScroll(lv6::kSceneScrollKeep, lv6::kSceneScrollKeep, 5);
        lv6::UpdateSceneScrollRanges();
        std::int16_t low = 0, high = 0, value = 0;
        lv6::GetSceneVScroll(&low, &high, &value);
        EXPECT_EQ(low, -200) << c.zoom;
        EXPECT_EQ(high, c.vertical) << c.zoom << " tools " << c.toolsOwnWindow;
        EXPECT_EQ(value, 5) << c.zoom;
        lv6::GetSceneHScroll(&low, &high, nullptr);
        EXPECT_EQ(low, -200);
        EXPECT_EQ(high, c.horizontal) << c.zoom;
    }
}

TEST_F(SceneStripTest, ScrollingMovesTheViewAndRedrawsTheUncoveredBand) {
    // The lambda returns a value, so it can only use EXPECT; a failed record gives screen id 0
    // instead of a null dereference.
    const std::uint16_t screen = [] {
        EXPECT_NE(lv6::AddSequenceRecord("A"), nullptr);
        lv6::ScreenRecord* s = lv6::AddScreenRecord(Rect{}, false);
        return s ? s->Id() : std::uint16_t{0};
    }();
    lv6::EditorScreenId = static_cast<std::int16_t>(screen);
    lv6::CreateSceneScrollBars();
    lv6::UpdateSceneScrollRanges();
    struct Case {
        bool horizontal;
        std::int32_t change;
        const char* scroll;
    };
    for (const Case& c : {Case{false, -10, "scroll 7 0,27,284,184 by 0,-10"},
                          Case{false, 4, "scroll 7 0,27,284,184 by 0,4"},
                          Case{true, -6, "scroll 7 0,27,284,184 by -6,0"},
                          Case{true, 3, "scroll 7 0,27,284,184 by 3,0"}}) {
        windows.calls.clear();
        authoring.calls.clear();
        const std::int16_t bar = c.horizontal ? SceneStrip.sceneHBar : SceneStrip.sceneVBar;
        // The picture moves against the bar: a change of -10 means the bar's value went up by 10.
        // The value is set first, as ScrollSceneWindowBy takes only the change and the bar's id.
        lv6::SetScrollerValue(bar, lv6::GetScrollerValue(bar) - c.change);
        lv6::ScrollSceneWindowBy(c.change, bar);
        EXPECT_EQ(windows.calls, std::vector<std::string>{c.scroll});
        // The view rectangle is passed whole to the copy, and the rulers follow after it.
        EXPECT_EQ(authoring.calls, (std::vector<std::string>{"CopyStageToSceneWindow 0,27,284,184", "DrawStageRulers"}));
    }
    // Both bars began at 0 and moved by minus each change: 10 - 4 = 6 vertically and 6 - 3 = 3
    // horizontally. Scrolling also copied these values to the settings.
    EXPECT_EQ(PlayerSettings.Get(settings::SceneStripValue2), 6);
    EXPECT_EQ(PlayerSettings.Get(settings::SceneStripValue1), 3);
    // Another bar's id scrolls nothing.
    windows.calls.clear();
    lv6::ScrollSceneWindowBy(5, 99);
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(SceneStripTest, TenTabbedLayersOverflowByOneTabNineFit) {
    struct Case {
        int tabbed, untabbed;
        std::int32_t overflow;
    };
    // A tab is 18 wide and nine fit, so the overflow is (tabs - 9) × 18: ten give 18 and twelve
    // give 54. Layers outside the tab strip add nothing.
    for (const Case& c : {Case{0, 0, 0}, Case{9, 0, 0}, Case{9, 4, 0}, Case{10, 0, 18}, Case{12, 2, 54}}) {
        lv6::InitLayerList();
        for (int i = 0; i < c.tabbed + c.untabbed; ++i) {
            const std::int16_t index = lv6::AddLayer();
            ASSERT_GE(index, 0);
            lv6::LayerListAt(index).SetInTabStrip(i < c.tabbed ? 1 : 0);
        }
        // Layer 0 is there even when none was added, and it must not count although its flag is
        // set: with nine tabbed layers it would make ten and give 18 instead of 0.
        lv6::LayerListAt(0).SetInTabStrip(1);
        EXPECT_EQ(lv6::GetLayerTabsOverflow(), c.overflow) << c.tabbed << " + " << c.untabbed;
    }
}

TEST_F(SceneStripTest, TheMediaBrowserLaysItsFolderListByItsWidth) {
    PlayerSettings.Set(settings::MediaPreviewWidth, std::int16_t{80});
    PlayerSettings.Set(settings::MediaPreviewHeight, std::int16_t{60});
    struct Case {
        int width;
        std::int16_t layout;
        const char *header, *folders, *cells;
    };
    // The widths sit on both sides of each switch: 230, 246, 288 and 380. Below 230 the folder
    // list lies across the full width, 60 high (the preview height), with the cells under it. From
    // 230 on it is a column 80 wide (the preview width) with the cells beside it from 81. The
    // cells stop 16 short of the right edge: 229 - 16 = 213.
    for (const Case& c : {Case{229, 4, "0,0,229,74", "0,74,229,134", "0,134,213,400"},
                          Case{230, 4, "0,0,230,74", "0,74,80,400", "81,74,214,400"},
                          Case{245, 4, "0,0,245,74", "0,74,80,400", "81,74,229,400"},
                          Case{246, 3, "0,0,246,54", "0,54,80,400", "81,54,230,400"},
                          Case{287, 3, "0,0,287,54", "0,54,80,400", "81,54,271,400"},
                          Case{288, 2, "0,0,288,54", "0,54,80,400", "81,54,272,400"},
                          Case{379, 2, "0,0,379,54", "0,54,80,400", "81,54,363,400"},
                          Case{380, 1, "0,0,380,30", "0,30,80,400", "81,30,364,400"}}) {
        tbx::ScopedGWorld port(MakeRect(0, 0, c.width, 400), 32);
        WindowLayer.mediaBrowserPort = port.get();
        EXPECT_EQ(lv6::GetMediaBrowserLayout(), c.layout) << c.width;
        EXPECT_EQ(Rects(lv6::GetMediaBrowserHeaderRect), c.header) << c.width;
        EXPECT_EQ(Rects(lv6::GetMediaFolderListRect), c.folders) << c.width;
        EXPECT_EQ(Rects(lv6::GetMediaBrowserCellRect), c.cells) << c.width;
    }
    // The last port was destroyed with its loop pass, so the global must not keep pointing at it.
    WindowLayer.mediaBrowserPort = nullptr;
}

// Interface pictures made by the test: a tab frame of three 10-pixel
// thirds (red, blue, yellow), an icon sheet with a colour per icon and the
// theme colours.
class StripPixelsTest : public SceneStripTest {
protected:
    static constexpr std::uint32_t kRed = 0xC00000, kBlue = 0x0000C0, kYellow = 0xC0C000;

    // Writes the three pictures to the test's folder, loads them in place of those loaded before
    // and makes the erased canvas the current port. White therefore means "nothing drawn here" in
    // the tests below.
    void SetUp() override {
        SceneStripTest::SetUp();
        Write("TeskTabStrip.pct", 30, 20, [](int x, int) { return x < 10 ? kRed : x < 20 ? kBlue : kYellow; });
        // Twenty columns by thirteen rows of 18-pixel cells. A green border two pixels wide
        // surrounds each 14 by 14 icon, so a probe that is slightly off hits green instead of the
        // icon's colour. Icon 151 is in row 7, column 11 (7 × 20 + 11).
        Write("TeskImages.pct", 20 * 18, 13 * 18, [](int x, int y) {
            if (x % 18 < 2 || x % 18 > 15 || y % 18 < 2 || y % 18 > 15) return 0x00FF00u;
            return IconColor((y / 18) * 20 + x / 18);
        });
        Write("TeskThemeColors.pct", lv6::kThemeColorCount * lv6::kThemeCell, lv6::kThemeCell,
              [](int x, int) { return ThemeColour(x / lv6::kThemeCell); });
        lv6::UnloadInterfaceResources();
        // The count proves that each of the three pictures was found and read.
        ASSERT_EQ(lv6::LoadInterfaceResourcesFrom(dir.path()), 3);
        tbx::SetPort(canvas.get());
        const Rect all = MakeRect(0, 0, 800, 40);
        tbx::EraseRect(&all);
    }
    void Write(const std::string& name, int w, int h, std::uint32_t (*colour)(int, int)) {
        tbx::ScopedGWorld world(MakeRect(0, 0, w, h), 32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) tbx::WritePixel(world.pixels(), x, y, 0xFF000000u | colour(x, y));
        // PNG keeps pixels exactly, which the comparisons for equal colours need; the .pct names
        // are the ones the loader is expected to look for.
        ASSERT_EQ(tbx::WriteImageFile(world.pixels(), MakeRect(0, 0, w, h), dir / name, tbx::ImageFileFormat::Png), 0);
    }
    // The icon number is the green byte, so a pixel names its icon: 151 is 0x97, giving 0x309750.
    // Numbers from 256 on would repeat the first ones.
    static std::uint32_t IconColor(int n) { return 0x300000u | static_cast<std::uint32_t>(n & 255) << 8 | 0x50u; }
    // The red byte is the number times 7: 36 gives 252, so 0xFC2080. Beyond 36 the product no
    // longer fits in a byte, and the masked comparison in At would fail.
    static std::uint32_t ThemeColour(int n) { return static_cast<std::uint32_t>(n * 7) << 16 | 0x2080u; }
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(canvas.pixels(), h, v) & 0xFFFFFF; }
    // Right and bottom are outside, as with other rectangles here; each matching pixel adds 1.
    int Count(std::uint32_t colour, const Rect& in) const {
        int n = 0;
        for (int v = in.top; v < in.bottom; ++v)
            for (int h = in.left; h < in.right; ++h) n += At(h, v) == colour;
        return n;
    }

    tbx::ScopedTestFont font_;
    tbx::ScopedGWorld canvas{MakeRect(0, 0, 800, 40), 32};
};

TEST_F(StripPixelsTest, TabsAreCapsAroundAStretchedMiddle) {
    EXPECT_EQ(lv6::GetTabStripHeight(), 20);
    // Two tabs (last index 1) share 200 pixels from row 10, the second one selected. Each is 100
    // wide: a 10-pixel red cap, 80 pixels of stretched blue and a yellow cap.
    lv6::DrawTabStrip(9002, 1, 1, 200, 0, false, 10);
    struct Probe {
        int h, v;
        std::uint32_t colour;
    };
    // Rows 9 and 30 and column 201 lie just outside the strip and must keep the white of the
    // canvas.
    for (const Probe& p : {Probe{1, 11, kRed}, Probe{9, 11, kRed}, Probe{10, 11, kBlue}, Probe{50, 11, kBlue},
                           Probe{89, 11, kBlue}, Probe{91, 11, kYellow}, Probe{99, 29, kYellow},
                           Probe{101, 11, kRed}, Probe{150, 11, kBlue}, Probe{199, 11, kYellow},
                           Probe{50, 9, 0xFFFFFF}, Probe{50, 30, 0xFFFFFF}, Probe{201, 11, 0xFFFFFF}}) {
        EXPECT_EQ(At(p.h, p.v), p.colour) << p.h << "," << p.v;
    }
    // The labels: colour 27 on the other tab, 28 on the selected one.
    const Rect first = MakeRect(0, 10, 100, 30), second = MakeRect(100, 10, 200, 30);
    // Only the presence of the label colour is checked, not its place, so the test does not depend
    // on the shapes of the letters.
    EXPECT_GT(Count(ThemeColour(27), first), 0);
    EXPECT_EQ(Count(ThemeColour(28), first), 0);
    EXPECT_GT(Count(ThemeColour(28), second), 0);
    EXPECT_EQ(Count(ThemeColour(27), second), 0);
}

TEST_F(StripPixelsTest, FixedWidthTabsAreCentredAndNarrowOnesShowTheWholeFrame) {
    // Two tabs of 40 take 80 of the 200 pixels, so centring starts them at (200 - 80) / 2 = 60:
    // the first covers 60 to 99, the second 100 to 139.
    lv6::DrawTabStrip(9002, 1, 0, 200, 40, true, 0);
    EXPECT_EQ(At(59, 1), 0xFFFFFFu);
    EXPECT_EQ(At(61, 1), kRed);
    EXPECT_EQ(At(99, 1), kYellow);
    EXPECT_EQ(At(101, 1), kRed);
    EXPECT_EQ(At(139, 1), kYellow);
    EXPECT_EQ(At(141, 1), 0xFFFFFFu);

    const Rect all = MakeRect(0, 0, 800, 40);
    tbx::EraseRect(&all);
    // Four tabs in 40 pixels: each one cap wide, the frame scaled whole.
    lv6::DrawTabStrip(9002, 3, 0, 40, 0, false, 0);
    // At 10 pixels a tab has no room for two caps and a middle, so the 30-pixel frame is shrunk to
    // a third: red, blue and yellow take about 3 pixels each. The fourth tab starts at 30.
    EXPECT_EQ(At(1, 1), kRed);
    EXPECT_EQ(At(5, 1), kBlue);
    EXPECT_EQ(At(8, 1), kYellow);
    EXPECT_EQ(At(31, 1), kRed);
}

TEST_F(StripPixelsTest, WithoutTheFramePictureNoTabIsDrawn) {
    lv6::UnloadInterfaceResources();
    EXPECT_EQ(lv6::GetTabStripHeight(), 0);
    lv6::DrawTabStrip(9002, 1, 0, 200, 0, false, 0);
    // The strip has no height and the canvas keeps its 32000 white pixels, labels included.
    EXPECT_EQ(Count(0xFFFFFF, MakeRect(0, 0, 800, 40)), 800 * 40);
}

TEST_F(StripPixelsTest, LayerTabsShowTheirStateAndTheArrowsTheHiddenOnes) {
    lv6::InitLayerList();
    for (int i = 0; i < 3; ++i) ASSERT_GE(lv6::AddLayer(), 0);
    lv6::LayerListAt(2).SetVisible(0);
    lv6::DrawLayerTabs(3);
    // Tabs start from layer 1 and are 18 apart. Layer 1 shows icon 151, the hidden layer 2 icon
    // 152, and layer 3, passed to the call, icon 153. The place of a fourth tab, at 627, stays
    // white.
    EXPECT_EQ(At(573, 7), IconColor(151));
    EXPECT_EQ(At(591, 7), IconColor(152));
    EXPECT_EQ(At(609, 7), IconColor(153));
    EXPECT_EQ(At(627, 7), 0xFFFFFFu);
    // Nothing hidden: both arrow boxes show the background.
    EXPECT_EQ(At(555, 8), ThemeColour(36));
    EXPECT_EQ(At(753, 8), ThemeColour(36));

    // Twelve tabs overflow by 54: an offset past that is lowered to it.
    for (int i = 0; i < 9; ++i) ASSERT_GE(lv6::AddLayer(), 0);
    // Twelve tabs overflow by (12 - 9) × 18 = 54, and the lowered offset is written back to
    // SceneStrip, not just used for drawing.
    SceneStrip.layerTabOffset = 100;
    lv6::DrawLayerTabs(-1);
    EXPECT_EQ(SceneStrip.layerTabOffset, 54);
    // At the far end the hidden tabs are on the left, so only the left box shows an arrow (icon
    // 220).
    EXPECT_EQ(At(555, 8), IconColor(220));
    EXPECT_EQ(At(753, 8), ThemeColour(36));
    // Three tabs are scrolled out under the clip (the arrow box stays
    // whole); the fourth starts at it.
    EXPECT_EQ(At(560, 7), IconColor(220));
    EXPECT_EQ(At(573, 7), IconColor(151));
    EXPECT_EQ(At(751, 7), ThemeColour(36));

    // Back at the start the three hidden tabs are on the right, so the arrow changes sides and is
    // icon 221.
    SceneStrip.layerTabOffset = 0;
    lv6::DrawLayerTabs(-1);
    EXPECT_EQ(At(753, 8), IconColor(221));
    EXPECT_EQ(At(555, 8), ThemeColour(36));
}

TEST_F(StripPixelsTest, TheOutlineDrawsItsPageUnderTwoTabs) {
    tbx::ScopedGWorld outline(MakeRect(0, 0, 200, 100), 32);
    WindowLayer.outlinePort = outline.get();
    // The tab strip's 20 rows come off the top, which is the height of the loaded frame picture,
    // and the bar's 16 columns off the right.
    EXPECT_EQ(Rects(lv6::GetOutlineBarRect), "184,20,200,100");
    EXPECT_EQ(Rects(lv6::GetOutlineContentRect), "0,20,184,100");
    lv6::DrawOutlineContent();
    // Page 0 draws the rows and page 1 the screen map, both in the same content rectangle.
    SceneStrip.outlinePage = 1;
    lv6::DrawOutlineContent();
    EXPECT_EQ(authoring.calls,
              (std::vector<std::string>{"DrawOutlineRows 0,20,184,100", "DrawOutlineScreenMap 0,20,184,100"}));
    // Two tabs across the port's width, drawn into the current port.
    EXPECT_EQ(At(1, 1), kRed);
    EXPECT_EQ(At(101, 1), kRed);
    EXPECT_EQ(At(199, 1), kYellow);
    EXPECT_EQ(At(201, 1), 0xFFFFFFu);
    WindowLayer.outlinePort = nullptr;
}

TEST_F(StripPixelsTest, TheOutlineWindowGetsOnlyTheRectangleDrawn) {
    tbx::ScopedGWorld outline(MakeRect(0, 0, 200, 100), 32);
    tbx::SetPort(outline.get());
    const Rect all = MakeRect(0, 0, 200, 100);
    tbx::EraseRect(&all);
    WindowLayer.outlinePort = outline.get();
    // Asks for the left 120 columns only, while the tabs are laid out over the full 200.
    lv6::RenderOutlineWindow(MakeRect(0, 0, 120, 100), false);
    auto at = [&](int h, int v) { return tbx::ReadPixel(outline.pixels(), h, v) & 0xFFFFFF; };
    EXPECT_EQ(at(1, 1), kRed);
    EXPECT_EQ(at(50, 1), kBlue);
    EXPECT_EQ(at(101, 1), kRed);
    // Column 119 is in the second tab's stretched middle and was asked for. Column 150 is in the
    // same middle but beyond 120, so it keeps its white. The rows are still drawn with the full
    // content rectangle.
    EXPECT_EQ(at(119, 1), kBlue);
    EXPECT_EQ(at(150, 1), 0xFFFFFFu);
    EXPECT_EQ(authoring.calls, std::vector<std::string>{"DrawOutlineRows 0,20,184,100"});
    // The caller's port is current again.
    EXPECT_EQ(tbx::GetPort(), outline.get());
    // The outline world ends with this test, so the current port moves back to the canvas first.
    tbx::SetPort(canvas.get());
    WindowLayer.outlinePort = nullptr;
    // No outline window: nothing.
    authoring.calls.clear();
    lv6::RenderOutlineWindow(MakeRect(0, 0, 120, 100), false);
    EXPECT_TRUE(authoring.calls.empty());
}

TEST_F(StripPixelsTest, TheFolderListStartsAtItsBarsValueAndMarksTheCurrentFolder) {
    while (lv6::MediaFolderListCount() < 4) ASSERT_NE(lv6::AddMediaFolder(), nullptr);
    // Folder 1 is made the only current one, so exactly one row can carry the band.
    for (std::int16_t i = 0; i < lv6::MediaFolderListCount(); ++i) lv6::MediaFolderListAt(i).SetIsCurrent(i == 1);
    tbx::ScopedGWorld browser(MakeRect(0, 0, 300, 200), 32);
    WindowLayer.mediaBrowserPort = browser.get();
    WindowLayer.mediaBrowserWindow = 8;
    PlayerSettings.Set(settings::MediaPreviewWidth, std::int16_t{100});
    const Rect list = MakeRect(0, 54, 100, 200);
    tbx::SetPort(browser.get());
    const Rect all = MakeRect(0, 0, 300, 200);
    tbx::EraseRect(&all);
    auto inBrowser = [&](int h, int v) { return tbx::ReadPixel(browser.pixels(), h, v) & 0xFFFFFF; };
    // The bar stands at 1 in the list's right 16 columns, so row 0 shows folder 1 and the rows
    // themselves have columns 0 to 84.
    SceneStrip.folderListBar = lv6::CreateScroller(0, 3, 1, MakeRect(84, 54, 100, 200), 10, 1);

    lv6::DrawMediaFolderList(list);
    // Row 0 is folder 1, the current one: its band in colour 34.
    EXPECT_EQ(inBrowser(5, 57), IconColor(144));
    EXPECT_EQ(inBrowser(40, 56), ThemeColour(34));
    EXPECT_EQ(inBrowser(23, 56), ThemeColour(36));
    EXPECT_EQ(inBrowser(40, 74), ThemeColour(36));
    EXPECT_EQ(inBrowser(5, 75), IconColor(144));
    // Three folders from row 0: row 3 stays empty.
    EXPECT_EQ(inBrowser(5, 57 + 3 * 18), ThemeColour(36));

    // One row down: the area left of the bar moves up a row and is redrawn
    // whole in the browser's port.
    lv6::SetScrollerValue(SceneStrip.folderListBar, 2);
    // The bar's value is set before the call because the redraw starts at it. One row down moves
    // the pixels by -18.
    lv6::ScrollMediaFolderList(-1);
    EXPECT_EQ(windows.calls, std::vector<std::string>{"scroll 8 0,54,84,200 by 0,-18"});
    // Row 0 now shows folder 2, so the current folder's band has gone with folder 1 while an icon
    // is still there.
    EXPECT_EQ(inBrowser(40, 56), ThemeColour(36));
    EXPECT_EQ(inBrowser(5, 57), IconColor(144));
    // Scrolling draws in the browser's port and leaves it current, so the test itself switches
    // back to the canvas before the browser world is destroyed.
    EXPECT_EQ(tbx::GetPort(), browser.get());
    tbx::SetPort(canvas.get());
    WindowLayer.mediaBrowserPort = nullptr;
}

}  // namespace
}  // namespace scene_strip_test
