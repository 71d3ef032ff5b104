/*
 * Exercises region arithmetic, the clip and visible regions of ports, and what a window reports to
 * its host. Region shortcuts are compared with the plain union and intersection, used as the
 * reference, and a small table pins down when a rectangle counts as within a region. Regions are
 * handles that the caller makes and disposes of; one test counts the live ones to prove that none
 * is left over. The current port is shared state that clip and coordinate calls work on, so the
 * port tests set it first and leave none current at their end.
 */
#include "player/toolbox/ports.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tbx::MakeRect;

// Stands in for a window's real host and keeps what it is told, so a test can check both the
// number of calls and their arguments.
struct RecordingHost final : tbx::WindowHost {
    void WindowMoved(int h, int v) override { moves.push_back({h, v}); }
    void FullScreenChanged(bool on) override { fullScreen.push_back(on); }
    void UpdateRequested() override { ++updates; }
    std::vector<std::pair<int, int>> moves;
    std::vector<bool> fullScreen;
    int updates = 0;
};

TEST(Regions, SetOperationsAndBounds) {
    // The count is compared with itself at the end, so regions that were already alive elsewhere
    // do not matter.
    const int live = tbx::LiveRegionCount();
    tbx::RgnHandle a = tbx::NewRgn();
    tbx::RgnHandle b = tbx::NewRgn();
    tbx::RgnHandle c = tbx::NewRgn();
    tbx::RectRgn(a, MakeRect(0, 0, 10, 10));
    tbx::RectRgn(b, MakeRect(5, 5, 20, 20));
    tbx::UnionRgn(a, b, c);
    EXPECT_EQ(tbx::RegionBounds(c), MakeRect(0, 0, 20, 20));
    EXPECT_FALSE(tbx::PtInRgn(tbx::Point{15, 2}, c));  // outside both squares
    EXPECT_TRUE(tbx::PtInRgn(tbx::Point{15, 15}, c));
    tbx::SectRgn(a, b, c);
    EXPECT_EQ(tbx::RegionBounds(c), MakeRect(5, 5, 10, 10));
    // The result goes into one of its own operands, so the difference must work in place: (7, 7)
    // lies in both squares and goes, (2, 2) lies only in the first and stays.
    tbx::DiffRgn(a, b, a);
    EXPECT_FALSE(tbx::PtInRgn(tbx::Point{7, 7}, a));
    EXPECT_TRUE(tbx::PtInRgn(tbx::Point{2, 2}, a));
    tbx::OffsetRgn(b, 100, -5);
    EXPECT_EQ(tbx::RegionBounds(b), MakeRect(105, 0, 120, 15));
    // A rectangle with no area makes an empty region.
    tbx::RectRgn(c, MakeRect(10, 10, 10, 30));
    EXPECT_TRUE(tbx::EmptyRgn(c));
    // The bounds are those of a default rectangle, not the 10, 10, 10, 30 that was given, so empty
    // regions compare equal whatever they were made from.
    EXPECT_EQ(tbx::RegionBounds(c), tbx::Rect{});
    tbx::CopyRgn(b, c);
    EXPECT_TRUE(tbx::EqualRgn(b, c));
    // Null regions are ignored.
    tbx::CopyRgn(nullptr, c);
    EXPECT_TRUE(tbx::EmptyRgn(nullptr));
    EXPECT_EQ(tbx::RegionBounds(nullptr), tbx::Rect{});
    tbx::DisposeRgn(a);
    tbx::DisposeRgn(b);
    tbx::DisposeRgn(c);
    // Must leave the live count alone; a null counted as a disposal would fail the check below.
    tbx::DisposeRgn(nullptr);
    EXPECT_EQ(tbx::LiveRegionCount(), live);
}

// The shortcuts a repaint of many places takes give the regions that the
// operations one by one give, on a region of many bands and pieces.
TEST(Regions, ManyRectanglesAndCutsByARectangleAgreeWithTheOperationsOneByOne) {
    std::vector<tbx::Rect> rects;
    // A fixed seed makes the same rectangles on each run, so a failure can be repeated.
    unsigned seed = 7;
    const auto next = [&seed](int below) {
        // A linear congruential step on unsigned values, which wrap without harm. The low bits of
        // such a generator repeat quickly, hence the shift before the remainder. The result is
        // from 0 to below - 1.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(below));
    };
    // Left and top start at -50, so that rounding to the grid is also tried below zero.
    for (int k = 0; k < 60; ++k) {
        const int left = next(600) - 50;
        const int top = next(400) - 50;
        rects.push_back(MakeRect(left, top, left + 5 + next(70), top + 5 + next(50)));
    }
    rects.push_back(MakeRect(30, 30, 10, 40));  // empty: adds nothing
    tbx::RgnHandle one = tbx::NewRgn();
    tbx::RgnHandle expected = tbx::NewRgn();
    tbx::RgnHandle got = tbx::NewRgn();
    // The same with one far away: too many cells between them to map.
    std::vector<tbx::Rect> spread = rects;
    spread.push_back(MakeRect(-32000, 31000, -31990, 31020));
    for (const std::vector<tbx::Rect>* set : {&rects, &spread}) {
        for (const int grid : {1, 3, 16}) {
            // Rounds down to a multiple of the grid for negative values too: with grid 16, -5
            // gives a remainder of 11 and so -16, where a plain division would cut towards 0.
            const auto down = [grid](int v) { return v - ((v % grid) + grid) % grid; };
            tbx::SetEmptyRgn(expected);
            for (const tbx::Rect& r : *set) {
                // Rounding outwards could give a rectangle without area one: left and right both
                // 10 would become 0 and 16 on a grid of 16.
                if (tbx::EmptyRect(r)) continue;
                // Right and bottom are exclusive, so the last covered row or column is rounded and
                // one cell added: a right edge of 16 stays 16 on a grid of 16, where rounding 16
                // itself would give 32.
                tbx::SetRectRgn(one, down(r.left), down(r.top), down(r.right - 1) + grid, down(r.bottom - 1) + grid);
                tbx::UnionRgn(expected, one, expected);
            }
            tbx::RectsRgn(got, *set, grid);
            EXPECT_TRUE(tbx::EqualRgn(got, expected)) << "grid " << grid << ", " << set->size() << " rectangles";
        }
    }
    // No rectangles must also clear what the region held from the loop above.
    tbx::RectsRgn(got, {});
    EXPECT_TRUE(tbx::EmptyRgn(got));

    tbx::RgnHandle area = tbx::NewRgn();
    tbx::RectsRgn(area, rects);
    int met = 0;
    int within = 0;
    for (int k = 0; k < 200; ++k) {
        const int left = next(700) - 100;
        const int top = next(500) - 100;
        const tbx::Rect cut = MakeRect(left, top, left + 1 + next(90), top + 1 + next(90));
        tbx::RectRgn(one, cut);
        // This intersection is the reference for three shortcuts: the cut itself must equal it,
        // the two regions meet when it is not empty, and the cut is within the area when it equals
        // the whole cut.
        tbx::SectRgn(one, area, expected);
        tbx::SectRgnRect(area, cut, got);
        EXPECT_TRUE(tbx::EqualRgn(got, expected)) << cut.left << "," << cut.top;
        EXPECT_EQ(tbx::RgnsMeet(one, area), !tbx::EmptyRgn(expected));
        EXPECT_EQ(tbx::RgnsMeet(area, one), !tbx::EmptyRgn(expected));
        EXPECT_EQ(tbx::RectWithinRgn(cut, area), tbx::EqualRgn(expected, one)) << cut.left << "," << cut.top;
        met += !tbx::EmptyRgn(expected);
        within += tbx::EqualRgn(expected, one);
    }
    // Cuts within the rectangles, and across the edges of those they
    // overlap: rows of several bands and pieces.
    for (const tbx::Rect& r : rects) {
        if (tbx::EmptyRect(r)) continue;
        // Growing by -1 shrinks the cut by one on each side, so it surely lies within; growing by
        // 3 takes it past the edges, where only overlapping neighbours can still cover it.
        for (const int grow : {-1, 3}) {
            const tbx::Rect cut = MakeRect(r.left - grow, r.top - grow, r.right + grow, r.bottom + grow);
            tbx::RectRgn(one, cut);
            tbx::SectRgn(one, area, expected);
            EXPECT_EQ(tbx::RectWithinRgn(cut, area), tbx::EqualRgn(expected, one)) << cut.left << "," << cut.top;
            within += tbx::EqualRgn(expected, one);
        }
    }
    // By the intersection rule an empty cut would equal its empty intersection and count as
    // within; the answer is defined as no.
    EXPECT_FALSE(tbx::RectWithinRgn(MakeRect(5, 5, 5, 9), area)) << "empty";
    // The 60 shrunk cuts alone give 60, so at least one other cut must be within as well. The
    // bounds on met likewise make sure that the random cuts gave both answers.
    EXPECT_GT(within, 60);
    EXPECT_GT(met, 20);
    EXPECT_LT(met, 200);
    tbx::DisposeRgn(area);
    tbx::DisposeRgn(got);
    tbx::DisposeRgn(expected);
    tbx::DisposeRgn(one);
}

TEST(Regions, ARectangleIsWithinWhenEveryRowOfItIs) {
    // Cuts may span several pieces as long as no row has a gap. In "narrower band below" the rows
    // from 10 on cover 2 to 8, so a cut from 3 to 7 fits and one from 1 to 7 does not.
    const struct Case {
        const char* what;
        std::vector<tbx::Rect> region;
        tbx::Rect cut;
        bool within;
    } cases[] = {
        {"inside one", {MakeRect(0, 0, 10, 10)}, MakeRect(2, 2, 8, 8), true},
        {"the whole of one", {MakeRect(0, 0, 10, 10)}, MakeRect(0, 0, 10, 10), true},
        {"a row past it", {MakeRect(0, 0, 10, 10)}, MakeRect(0, 0, 10, 11), false},
        {"a gap between bands", {MakeRect(0, 0, 10, 10), MakeRect(0, 12, 10, 20)}, MakeRect(2, 2, 8, 18), false},
        {"side by side", {MakeRect(0, 0, 5, 10), MakeRect(5, 0, 10, 10)}, MakeRect(2, 2, 8, 8), true},
        {"narrower band below", {MakeRect(0, 0, 10, 10), MakeRect(2, 10, 8, 20)}, MakeRect(3, 5, 7, 15), true},
        {"past the narrower band", {MakeRect(0, 0, 10, 10), MakeRect(2, 10, 8, 20)}, MakeRect(1, 5, 7, 15), false},
        {"over a hole",
         {MakeRect(0, 0, 10, 3), MakeRect(0, 3, 3, 7), MakeRect(7, 3, 10, 7), MakeRect(0, 7, 10, 10)},
         MakeRect(1, 1, 9, 9), false},
        {"beside a hole",
         {MakeRect(0, 0, 10, 3), MakeRect(0, 3, 3, 7), MakeRect(7, 3, 10, 7), MakeRect(0, 7, 10, 10)},
         MakeRect(0, 0, 3, 10), true},
        {"empty", {MakeRect(0, 0, 10, 10)}, MakeRect(4, 4, 4, 6), false},
    };
    tbx::RgnHandle region = tbx::NewRgn();
    for (const Case& c : cases) {
        tbx::RectsRgn(region, c.region);
        EXPECT_EQ(tbx::RectWithinRgn(c.cut, region), c.within) << c.what;
    }
    tbx::DisposeRgn(region);
}

TEST(Ports, ClipOfTheCurrentPort) {
    tbx::GrafPort port(MakeRect(0, 0, 640, 480));
    tbx::SetPort(&port);
    // A new port clips to nearly the whole 16-bit range, while its visible region is just its own
    // rectangle.
    EXPECT_EQ(tbx::RegionBounds(port.clipRgn), MakeRect(-32767, -32767, 32767, 32767));
    EXPECT_EQ(tbx::RegionBounds(port.visRgn), MakeRect(0, 0, 640, 480));
    tbx::ClipRect(MakeRect(10, 20, 30, 40));
    tbx::RgnHandle saved = tbx::NewRgn();
    tbx::GetClip(saved);
    EXPECT_EQ(tbx::RegionBounds(saved), MakeRect(10, 20, 30, 40));
    // Changes the clip after it was saved: the saved region must keep the old rectangle for the
    // restore to work.
    tbx::ClipRect(MakeRect(0, 0, 1, 1));
    tbx::SetClip(saved);
    EXPECT_EQ(tbx::RegionBounds(port.clipRgn), MakeRect(10, 20, 30, 40));
    tbx::DisposeRgn(saved);
    tbx::SetPort(nullptr);
}

// The port dies at the end of the inner block while it is current, so its destruction has to clear
// the current port, or later calls would reach a dead object.
TEST(Ports, DestroyingTheCurrentPortLeavesNoneCurrent) {
    {
        tbx::GrafPort port(MakeRect(0, 0, 10, 10));
        tbx::SetPort(&port);
    }
    EXPECT_EQ(tbx::GetPort(), nullptr);
    tbx::ClipRect(MakeRect(0, 0, 5, 5));  // no port: nothing happens
}

TEST(Ports, WindowsKeepTheirUpdateRegionAndPlace) {
    // Declared before the window, which points to it, and so destroyed after it.
    RecordingHost host;
    tbx::GrafPort window(MakeRect(0, 0, 800, 600), true);
    window.host = &host;
    tbx::InvalRect(&window, MakeRect(0, 0, 100, 100));
    tbx::InvalRect(&window, MakeRect(50, 50, 200, 120));
    EXPECT_EQ(tbx::RegionBounds(window.updateRgn), MakeRect(0, 0, 200, 120));
    // The host is told once for each call, even though the second rectangle overlaps the first.
    EXPECT_EQ(host.updates, 2);
    tbx::ValidRect(&window, MakeRect(0, 0, 200, 120));
    EXPECT_TRUE(tbx::EmptyRgn(window.updateRgn));

    tbx::MoveWindow(&window, 120, 80);
    ASSERT_EQ(host.moves.size(), 1u);
    EXPECT_EQ(host.moves[0], std::make_pair(120, 80));
    tbx::SetPort(&window);
    // A point holds its vertical part first. With the window at 120 across and 80 down, 10 down
    // and 5 across become 90 and 125. The conversion uses the current port, hence SetPort above.
    tbx::Point p{10, 5};
    tbx::LocalToGlobal(&p);
    EXPECT_EQ(p, (tbx::Point{90, 125}));
    tbx::GlobalToLocal(&p);
    EXPECT_EQ(p, (tbx::Point{10, 5}));
    tbx::SetWindowFullScreen(&window, true);
    EXPECT_EQ(host.fullScreen, std::vector<bool>{true});
    tbx::SetPort(nullptr);

    // An offscreen has no update region to mark.
    tbx::GrafPort offscreen(MakeRect(0, 0, 10, 10));
    tbx::InvalRect(&offscreen, MakeRect(0, 0, 5, 5));
    EXPECT_TRUE(tbx::EmptyRgn(offscreen.updateRgn));
}

}  // namespace
