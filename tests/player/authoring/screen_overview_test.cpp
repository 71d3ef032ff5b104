// The outline's screen overview: the page height by columns and rows, each
// sequence's box and its screens' framed, named thumbnails where the page
// puts them (scrolled, past what 16 bits hold), and the screen under a
// point by the same layout.
#include "player/authoring/outline/screen_overview.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/offscreens.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/shapes.h"
#include "support/player/scenario_fixture.h"

namespace screen_overview_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

constexpr int kTab = 20;
constexpr int kBar = 16;
constexpr std::uint32_t kMarker = 0x123456;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kCyan = 0x00FFFF;
// The runtime's stand-in frame, for the current screen and the others.
constexpr std::uint32_t kCurrentFrame = 0x2060E0;
constexpr std::uint32_t kOtherFrame = 0xA0A0A0;

// A 100 × 80 document: thumbnails of its own size, cells 126 × 115.
constexpr int kThumbWidth = 100;
constexpr int kThumbHeight = 80;
constexpr int kCellWidth = 126;
constexpr int kCellHeight = 115;

tbx::RGBColor ColorOf(std::uint32_t rgb) {
    const auto c = [](std::uint32_t v) { return static_cast<std::uint16_t>(v * 0x101); };
    return tbx::RGBColor{c((rgb >> 16) & 255), c((rgb >> 8) & 255), c(rgb & 255)};
}

class ScreenOverviewTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        editorfix::ResetEditor();
        lv6::PlayerMode = 0;
        lv6::TheScenario.DocumentWidth = kThumbWidth;
        lv6::TheScenario.DocumentHeight = kThumbHeight;
        ASSERT_TRUE(lv6::NewOffscreen(lv6::Interface.tabStrip, MakeRect(0, 0, 60, kTab), 32));
    }
    void TearDown() override {
        tbx::SetPort(nullptr);
        lv6::WindowLayer.outlinePort = nullptr;
        lv6::DisposeOffscreen(lv6::Interface.tabStrip);
        editorfix::ResetEditor();
        ScenarioTest::TearDown();
    }

    // The outline's port, its content area width × (height − the tabs).
    void UsePort(int contentWidth, int height) {
        world = std::make_unique<tbx::ScopedGWorld>(MakeRect(0, 0, contentWidth + kBar, height), 32);
        ASSERT_TRUE(world->valid());
        lv6::WindowLayer.outlinePort = world->get();
        tbx::SetPort(world->get());
    }
    // The cells as the first thumbnail sets them.
    static void UseSmallCells() {
        lv6::ScreenThumbnailWidth = kThumbWidth;
        lv6::ScreenThumbnailHeight = kThumbHeight;
        lv6::ScreenThumbnailCellWidth = kCellWidth;
        lv6::ScreenThumbnailCellHeight = kCellHeight;
    }
    static void Scroll(std::int32_t value) {
        if (lv6::SceneStrip.outlineBar < 0)
            lv6::SceneStrip.outlineBar = lv6::CreateScroller(0, 100000, 0, MakeRect(0, 0, 16, 100), 1, 1);
        ASSERT_GE(lv6::SceneStrip.outlineBar, 0);
        lv6::SetScrollerValue(lv6::SceneStrip.outlineBar, value);
    }
    // A sequence of screens in those colours; their ids.
    static std::vector<std::uint16_t> AddSequence(const std::string& name, const std::vector<std::uint32_t>& colours) {
        std::vector<std::uint16_t> ids;
        EXPECT_NE(lv6::AddSequenceRecord(name), nullptr);
        for (const std::uint32_t colour : colours) {
            lv6::ScreenRecord* screen = lv6::AddScreenRecord(Rect{}, false);
            EXPECT_NE(screen, nullptr);
            if (!screen) break;
            screen->SetBackground(ColorOf(colour));
            screen->SetName("S" + std::to_string(screen->Id()));
            ids.push_back(screen->Id());
        }
        return ids;
    }
    void Draw() {
        tbx::FillPixMap(world->pixels(), 0xFF000000 | kMarker);
        lv6::DrawOutlineScreenMap(Rect{});
    }
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(world->pixels(), h, v) & 0xFFFFFF; }
    // Pixels darker than the group box's shading: text and frame lines.
    int DarkIn(const Rect& r) const {
        int dark = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) {
                const std::uint32_t p = At(h, v);
                if (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 3 * 0x80) ++dark;
            }
        return dark;
    }

    std::unique_ptr<tbx::ScopedGWorld> world;
};

TEST_F(ScreenOverviewTest, ThePageHeightCountsRowsByTheColumnsTheWidthHolds) {
    AddSequence("A", {kRed, kRed, kRed});
    AddSequence("B", {});
    AddSequence("C", {kRed, kRed, kRed, kRed, kRed});
    // Cells of 230 before any thumbnail: a column takes 240.
    const struct {
        int width;
        std::int32_t height;
    } cases[] = {
        {500, 30 + (460 + 30) + 30 + (690 + 30)},  // 2 columns
        {480, 1270},                               // just 2
        {479, 30 + (690 + 30) + 30 + (1150 + 30)},  // 1
        {400, 1960},
        {200, 1960},  // below 1 still 1
        {10, 1960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        UsePort(c.width, 300);
        EXPECT_EQ(lv6::ScreenOverviewHeight(), c.height);
    }
    // Rows fill before they count: 4 screens in 2 columns are 2 rows.
    lv6::ScreenListAt(7).SetSequenceId(lv6::ScreenListAt(0).SequenceId());
    UsePort(500, 300);
    EXPECT_EQ(lv6::ScreenOverviewHeight(), 30 + 490 + 30 + 490);
}

TEST_F(ScreenOverviewTest, WithoutSequencesThePageIsItsTopMargin) {
    UsePort(500, 300);
    EXPECT_EQ(lv6::ScreenOverviewHeight(), 30);
    Draw();
    EXPECT_EQ(At(100, 100), kWhite);
    EXPECT_EQ(At(5, 5), kMarker);
    EXPECT_EQ(lv6::ScreenOverviewScreenAt(tbx::Point{100, 100}), -1);
}

// Alpha (red, green, blue), an empty sequence, Beta (yellow), Gamma (cyan),
// in two columns of 126 × 115 under a tab strip of 20.
class ScreenOverviewLayoutTest : public ScreenOverviewTest {
protected:
    void SetUp() override {
        ScreenOverviewTest::SetUp();
        UseSmallCells();
        alpha = AddSequence("Alpha", {kRed, kGreen, kBlue});
        AddSequence("Empty", {});
        beta = AddSequence("Beta", {kYellow});
        gamma = AddSequence("Gamma", {kCyan});
        ASSERT_EQ(alpha.size(), 3u);
        lv6::ScreenListAt(1).SetName("");  // green has no name
        lv6::TheScenario.CurrentScreenId = alpha[0];
        UsePort(284, 300);  // content (0, 20, 284, 300): 2 columns
    }

    std::vector<std::uint16_t> alpha, beta, gamma;
};

TEST_F(ScreenOverviewLayoutTest, ThumbnailsLandByScrollAndOnlyWhatMeetsTheContentIsDrawn) {
    struct Place {
        int left, top;  // of the thumbnail; left -1: not drawn
    };
    const struct {
        std::int32_t scroll;
        Place red, green, blue, yellow, cyan;
    } cases[] = {
        // Beta's box starts at 320, below the content.
        {0, {15, 50}, {141, 50}, {15, 165}, {-1, 0}, {-1, 0}},
        // Alpha's last row reaches into the content by the tab strip's
        // height, but its box only touches it: the sequence is skipped.
        // The empty sequence still moves Beta 30 down.
        {240, {-1, 0}, {-1, 0}, {-1, 0}, {15, 100}, {15, 245}},
        {100, {15, -50}, {141, -50}, {15, 65}, {15, 240}, {-1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scroll);
        lv6::ClearThumbnailCache();
        Scroll(c.scroll);
        Draw();
        const std::pair<std::uint16_t, Place> screens[] = {
            {alpha[0], c.red}, {alpha[1], c.green}, {alpha[2], c.blue}, {beta[0], c.yellow}, {gamma[0], c.cyan}};
        for (const auto& [id, place] : screens) {
            SCOPED_TRACE(id);
            const std::uint32_t colour = id == alpha[0] ? kRed : id == alpha[1] ? kGreen : id == alpha[2] ? kBlue
                                         : id == beta[0]  ? kYellow
                                                          : kCyan;
            if (place.left < 0) {
                EXPECT_EQ(lv6::FindThumbnailIndex(id), -1);
                continue;
            }
            EXPECT_GE(lv6::FindThumbnailIndex(id), 0);
            // The picture's corners, where they fall in the port.
            for (const auto& [h, v] : {std::pair{place.left, place.top},
                                       {place.left + kThumbWidth - 1, place.top + kThumbHeight - 1}})
                if (v >= 0 && v < 300) {
                    EXPECT_EQ(At(h, v), colour) << h << "," << v;
                }
            const int below = place.top + kThumbHeight + 3;
            if (below >= kTab && below < 300) {
                EXPECT_NE(At(place.left + 50, below), colour);
            }
        }
        // The content is erased; above it, the shell draws its tabs later.
        EXPECT_EQ(At(283, 299), kWhite);
        if (c.scroll == 0) {
            EXPECT_EQ(At(5, 5), kMarker);
        }
    }
}

TEST_F(ScreenOverviewLayoutTest, BoxesAreTitledAndThumbnailsFramedAndNamedAboveThem) {
    Draw();
    // Alpha's box from (1, 30) to (257, 260), its title over the top edge.
    EXPECT_GT(DarkIn(MakeRect(9, 21, 60, 32)), 10);
    EXPECT_GT(DarkIn(MakeRect(0, 140, 4, 150)), 0);
    EXPECT_EQ(DarkIn(MakeRect(260, 140, 284, 150)), 0);
    // The frame marks the current screen (red).
    EXPECT_EQ(At(13, 90), kCurrentFrame);
    EXPECT_EQ(At(139, 90), kOtherFrame);
    EXPECT_EQ(At(13, 200), kOtherFrame);
    // Names between 13 and 3 pixels above the picture; green has none.
    EXPECT_GT(DarkIn(MakeRect(15, 37, 15 + kThumbWidth, 47)), 5);
    EXPECT_GT(DarkIn(MakeRect(15, 152, 15 + kThumbWidth, 162)), 5);
    EXPECT_EQ(DarkIn(MakeRect(141, 37, 141 + kThumbWidth, 47)), 0);
    EXPECT_EQ(DarkIn(MakeRect(15, 132, 15 + kThumbWidth, 146)), 0);
    // Each name is its screen's own text, as the same call draws it at the
    // same place over the box's ground (a left-aligned name leaves the
    // rectangle's right end bare); another screen's name would not do.
    const auto sameAsDrawn = [&](const std::string& text, const Rect& r) {
        tbx::ScopedGWorld scratch(MakeRect(0, 0, 284 + kBar, 300), 32);
        tbx::FillPixMap(scratch.pixels(), 0xFF000000 | At(r.right - 1, r.top));
        {
            tbx::ScopedPort port(scratch.get());
            lv6::DrawTextInRect(0, &r, 0, text, 0, 0, 40);
        }
        int differing = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h)
                differing += (tbx::ReadPixel(scratch.pixels(), h, v) & 0xFFFFFF) != At(h, v);
        return differing == 0;
    };
    const std::string red = lv6::ScreenListAt(0).Name();
    const std::string blue = lv6::ScreenListAt(2).Name();
    ASSERT_NE(red, blue);
    const Rect redName = MakeRect(15, 37, 15 + kCellWidth, 47);
    const Rect blueName = MakeRect(15, 152, 15 + kCellWidth, 162);
    EXPECT_TRUE(sameAsDrawn(red, redName));
    EXPECT_TRUE(sameAsDrawn(blue, blueName));
    EXPECT_FALSE(sameAsDrawn(blue, redName));
    EXPECT_FALSE(sameAsDrawn(red, blueName));
}

TEST_F(ScreenOverviewLayoutTest, ThePointPicksTheScreenWhosePictureOrNameHoldsIt) {
    const std::int32_t none = -1;
    const struct {
        std::int32_t scroll;
        std::int16_t h, v;
        std::int32_t screen;  // index into alpha, beta, gamma in turn; -1 none
    } cases[] = {
        {0, 65, 90, 0},     // red's centre
        {0, 191, 90, 1},    // green's
        {0, 65, 205, 2},    // blue's
        {0, 15, 50, 0},     // red's first pixel
        {0, 114, 129, 0},   // and its last
        {0, 115, 90, none},  // right of red, before green's cell
        {0, 140, 90, none},
        {0, 191, 40, 1},    // green's name line
        {0, 65, 36, none},  // above red's name
        {0, 65, 130, none},  // between the rows
        {0, 5, 90, none},   // the left margin
        {0, 65, 10, none},  // the tab strip
        {0, 290, 90, none},  // the bar
        {0, 191, 205, none},  // no fourth screen
        {240, 65, 140, 3},  // yellow, 30 below for the empty sequence
        {240, 65, 285, 4},  // cyan
        {240, 65, 25, none},  // Alpha has scrolled away
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scroll << ": " << c.h << "," << c.v);
        Scroll(c.scroll);
        const std::uint16_t ids[] = {alpha[0], alpha[1], alpha[2], beta[0], gamma[0]};
        EXPECT_EQ(lv6::ScreenOverviewScreenAt(tbx::Point{c.v, c.h}), c.screen < 0 ? -1 : ids[c.screen]);
    }
    // Asking draws nothing and makes no thumbnail.
    EXPECT_EQ(lv6::ScreenThumbnailCount(), 0);
}

// One column of 575 screens reaches 66,000 pixels: screens 350 and 570
// must show where the scroll puts them, and 570 must not wrap onto the top
// of an unscrolled page.
TEST_F(ScreenOverviewTest, ThumbnailsFarDownThePageLandWhereTheScrollPutsThem) {
    UseSmallCells();
    std::vector<std::uint32_t> colours(575, kWhite);
    colours[0] = kGreen;
    colours[350] = kBlue;
    colours[570] = kRed;
    const std::vector<std::uint16_t> ids = AddSequence("Long", colours);
    ASSERT_EQ(ids.size(), 575u);
    UsePort(200, 300);  // one column
    EXPECT_EQ(lv6::ScreenOverviewHeight(), 30 + 575 * kCellHeight + 30);
    const struct {
        std::int32_t scroll;
        int shown;  // the screen whose picture starts at (15, 100)
    } cases[] = {
        {0, -1},
        {350 * kCellHeight + 50 - 100, 350},  // 40,300 pixels down
        {570 * kCellHeight + 50 - 100, 570},  // past 65,536
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scroll);
        lv6::ClearThumbnailCache();
        Scroll(c.scroll);
        Draw();
        if (c.shown < 0) {
            // Screen 570's page position is 65,600: as 16 bits, 64.
            EXPECT_EQ(At(65, 90), kGreen);
            EXPECT_EQ(lv6::FindThumbnailIndex(ids[570]), -1);
            EXPECT_EQ(lv6::ScreenOverviewScreenAt(tbx::Point{90, 65}), ids[0]);
            continue;
        }
        EXPECT_EQ(At(15, 100), colours[c.shown]);
        EXPECT_EQ(At(114, 179), colours[c.shown]);
        EXPECT_EQ(lv6::ScreenOverviewScreenAt(tbx::Point{140, 65}), ids[c.shown]);
        EXPECT_EQ(lv6::ScreenOverviewScreenAt(tbx::Point{255, 65}), ids[c.shown + 1]);
        EXPECT_EQ(lv6::ScreenOverviewScreenAt(tbx::Point{50, 65}), ids[c.shown - 1]);
        EXPECT_EQ(lv6::FindThumbnailIndex(ids[0]), -1);
    }
}

}  // namespace
}  // namespace screen_overview_test
