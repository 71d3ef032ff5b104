// The graph control: plots of int and double arrays, plot attributes, axes
// and cursor 1; the ticks of its axes, whatever their range.

#include <QtGui/QImage>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>

#include "bench/rte/ui/graph_widget.h"
#include "ui_fixture.h"

namespace {

using Graph = UiTest;

TEST_F(Graph, PlotsIntegerAndDoubleArraysOnTheirAxes) {
    const int p = LoadSample();
    const int t[] = {0, 10, 20, 30, 40};
    const int pos[] = {100, 180, 230, 210, 200};
    const double torque[] = {-1.5, 0.5, 2.5, 1.0, 0.0};
    // The arrays are passed without a type of their own, so the two type codes must match them, x
    // first and then y. An integer x may go with a double y, as in the next plot.
    const int a = PlotXY(p, kGraph, t, pos, 5, VAL_INTEGER, VAL_INTEGER, PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, 1, 0x008000);
    const int b = PlotXY(p, kGraph, t, torque, 5, VAL_INTEGER, VAL_DOUBLE, PLOT_CONNECTED_POINTS, POINT_LARGE_SOLID_CIRCLE, LINE_DASH, 1, 0xFF0000);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    // The torque plot moves to the right axis because both plots would otherwise share the left
    // one, where values from -1.5 to 2.5 would pull the range far below the 100 to 230 of the
    // positions.
    EXPECT_EQ(SetPlotAttribute(p, kGraph, b, ATTR_PLOT_YAXIS, VAL_RIGHT_YAXIS), 0);
    int v = 0;
    GetPlotAttribute(p, kGraph, b, ATTR_PLOT_YAXIS, &v);
    EXPECT_EQ(v, VAL_RIGHT_YAXIS);
    GetPlotAttribute(p, kGraph, a, ATTR_TRACE_COLOR, &v);
    EXPECT_EQ(v, 0x008000);

    // Autoscaled axes follow the visible plots of their side.
    int mode = -1;
    double lo = 0, hi = 0;
    // The x range fits the data exactly, 0 to 40. The y axes are checked with inequalities only,
    // which leaves room for a margin around the data.
    GetAxisScalingMode(p, kGraph, VAL_XAXIS, &mode, &lo, &hi);
    EXPECT_EQ(mode, VAL_AUTOSCALE);
    EXPECT_DOUBLE_EQ(lo, 0);
    EXPECT_DOUBLE_EQ(hi, 40);
    GetAxisScalingMode(p, kGraph, VAL_LEFT_YAXIS, &mode, &lo, &hi);
    EXPECT_LE(lo, 100);
    EXPECT_GE(hi, 230);
    // A lower bound above 90 proves that the torque values no longer count on this side. The limit
    // of 10 on the right axis proves the same for the positions.
    EXPECT_GT(lo, 90);
    GetAxisScalingMode(p, kGraph, VAL_RIGHT_YAXIS, &mode, &lo, &hi);
    EXPECT_LE(lo, -1.5);
    EXPECT_GE(hi, 2.5);
    EXPECT_LT(hi, 10);

    // Manual ranges hold until autoscale is asked again.
    EXPECT_EQ(SetAxisScalingMode(p, kGraph, VAL_LEFT_YAXIS, VAL_MANUAL, 50, 300), 0);
    GetAxisScalingMode(p, kGraph, VAL_LEFT_YAXIS, &mode, &lo, &hi);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_DOUBLE_EQ(lo, 50);
    EXPECT_DOUBLE_EQ(hi, 300);
    // A manual range needs a width, so equal bounds are refused.
    EXPECT_EQ(SetAxisScalingMode(p, kGraph, VAL_LEFT_YAXIS, VAL_MANUAL, 300, 300), UIE_BAD_ATTRIBUTE_VALUE);
    EXPECT_EQ(SetAxisScalingMode(p, kGraph, 3, VAL_MANUAL, 0, 1), UIE_BAD_ARGUMENT);

    // Hiding a plot takes it out of the autoscale.
    SetAxisScalingMode(p, kGraph, VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0, 0);
    const int big[] = {0, 5000, 0, 0, 0};
    const int c = PlotXY(p, kGraph, t, big, 5, VAL_INTEGER, VAL_INTEGER, PLOT_THIN_LINE, 0, 0, 1, 0);
    GetAxisScalingMode(p, kGraph, VAL_LEFT_YAXIS, &mode, &lo, &hi);
    EXPECT_GE(hi, 5000);
    SetPlotAttribute(p, kGraph, c, ATTR_TRACE_VISIBLE, 0);
    GetAxisScalingMode(p, kGraph, VAL_LEFT_YAXIS, &mode, &lo, &hi);
    // With the peak of 5000 hidden, the axis comes back to the positions, whose highest value is
    // 230.
    EXPECT_LT(hi, 300);
}

TEST_F(Graph, DeletingPlotsAndRefusingBadCalls) {
    const int p = LoadSample();
    const double x[] = {0, 1};
    const int one = PlotXY(p, kGraph, x, x, 2, VAL_DOUBLE, VAL_DOUBLE, 0, 0, 0, 1, 0);
    // This handle is not needed. The plot is there so that VAL_ALL_PLOTS still has something to
    // delete after the first one is gone.
    PlotXY(p, kGraph, x, x, 2, VAL_DOUBLE, VAL_DOUBLE, 0, 0, 0, 1, 0);
    EXPECT_EQ(DeleteGraphPlot(p, kGraph, one, VAL_IMMEDIATE_DRAW), 0);
    // A handle is dead once its plot is deleted: deleting again or setting an attribute reports
    // UIE_NO_PLOT. The handle 0 gets the same answer.
    EXPECT_EQ(DeleteGraphPlot(p, kGraph, one, VAL_IMMEDIATE_DRAW), UIE_NO_PLOT);
    EXPECT_EQ(SetPlotAttribute(p, kGraph, one, ATTR_TRACE_VISIBLE, 0), UIE_NO_PLOT);
    EXPECT_EQ(SetPlotAttribute(p, kGraph, 0, ATTR_TRACE_VISIBLE, 0), UIE_NO_PLOT);
    EXPECT_EQ(DeleteGraphPlot(p, kGraph, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW), 0);
    // Three refusals with different causes: a control that is not a graph, an unknown type code
    // for x, and a missing x array.
    EXPECT_EQ(PlotXY(p, kOk, x, x, 2, VAL_DOUBLE, VAL_DOUBLE, 0, 0, 0, 1, 0), UIE_OPERATION_REFUSED);
    EXPECT_EQ(PlotXY(p, kGraph, x, x, 2, 9, VAL_DOUBLE, 0, 0, 0, 1, 0), UIE_BAD_ARGUMENT);
    EXPECT_EQ(PlotXY(p, kGraph, nullptr, x, 2, VAL_DOUBLE, VAL_DOUBLE, 0, 0, 0, 1, 0), UIE_BAD_ARGUMENT);
    // The graph has no plots left at this point, and redrawing it must still succeed.
    EXPECT_EQ(RefreshGraph(p, kGraph), 0);
}

TEST_F(Graph, TheCursorSnapsToTheNearestPointOfAVisiblePlot) {
    const int p = LoadSample();
    int plot = -1, index = -1;
    // No plot: the cursor is nowhere, and says so with a harmless index.
    EXPECT_EQ(GetGraphCursorIndex(p, kGraph, 1, &plot, &index), UIE_NO_PLOT);
    EXPECT_EQ(plot, 0);
    EXPECT_EQ(index, 0);

    const int n = 100;
    int t[n], setPoint[n], position[n];
    for (int i = 0; i < n; ++i) {
        t[i] = 10 * i;
        setPoint[i] = 2000;
        // The position curve climbs from 1000 to 1990 and so stays below the set-point line at
        // 2000. The two never meet, and it is clear which one a cursor position belongs to.
        position[i] = 1000 + 10 * i;
    }
    const int sp = PlotXY(p, kGraph, t, setPoint, n, VAL_INTEGER, VAL_INTEGER, 0, 0, 0, 1, 0x808080);
    const int pos = PlotXY(p, kGraph, t, position, n, VAL_INTEGER, VAL_INTEGER, 0, 0, 0, 1, 0x008000);
    // Placed at a sample of the position curve, it is on that curve and that sample.
    EXPECT_EQ(SetGraphCursor(p, kGraph, 1, t[n - 2], position[n - 2]), 0);
    GetGraphCursorIndex(p, kGraph, 1, &plot, &index);
    EXPECT_EQ(plot, pos);
    EXPECT_EQ(index, n - 2);
    double x = 0, y = 0;
    GetGraphCursor(p, kGraph, 1, &x, &y);
    EXPECT_DOUBLE_EQ(x, t[n - 2]);
    EXPECT_DOUBLE_EQ(y, position[n - 2]);
    // Near the set-point line, it snaps there.
    SetGraphCursor(p, kGraph, 1, 503, 1995);
    GetGraphCursorIndex(p, kGraph, 1, &plot, &index);
    EXPECT_EQ(plot, sp);
    EXPECT_EQ(index, 50);
    // By index.
    EXPECT_EQ(SetGraphCursorIndex(p, kGraph, 1, pos, n / 2), 0);
    GetGraphCursorIndex(p, kGraph, 1, &plot, &index);
    EXPECT_EQ(plot, pos);
    EXPECT_EQ(index, n / 2);
    // Valid indexes run from 0 to n - 1, so n is the first one refused. The next call is refused
    // for its cursor number, although its plot and index are good.
    EXPECT_EQ(SetGraphCursorIndex(p, kGraph, 1, pos, n), UIE_BAD_ARGUMENT);
    EXPECT_EQ(SetGraphCursorIndex(p, kGraph, 2, pos, 0), UIE_BAD_ARGUMENT);
    // A hidden plot does not catch it; a deleted one lets it go to the nearest other.
    SetPlotAttribute(p, kGraph, sp, ATTR_TRACE_VISIBLE, 0);
    SetGraphCursor(p, kGraph, 1, 503, 1995);
    GetGraphCursorIndex(p, kGraph, 1, &plot, &index);
    EXPECT_EQ(plot, pos);
    // The only other plot is still hidden when this one goes, and is shown afterwards. The cursor
    // is not set again, so the query must find the new plot without help.
    DeleteGraphPlot(p, kGraph, pos, VAL_IMMEDIATE_DRAW);
    SetPlotAttribute(p, kGraph, sp, ATTR_TRACE_VISIBLE, 1);
    EXPECT_EQ(GetGraphCursorIndex(p, kGraph, 1, &plot, &index), 0);
    EXPECT_EQ(plot, sp);
}

// ---- Axis ticks ------------------------------------------------------------------------------

using rte::ui::detail::AxisTicks;
using rte::ui::detail::GraphWidget;
using rte::ui::detail::TicksOf;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(GraphTicks, EveryRangeGivesABoundedCountOfIncreasingTicks) {
    struct Case {
        const char* what;
        double lo, hi;
        int wanted;
        double first;
        int count;
    };
    // An ordinary range gives round steps: 0 to 40 gets nine ticks, as with steps of 5. A range
    // that cannot be divided gets a single tick, at the lower bound if it is finite, else at the
    // upper one, else at 0. The range from -1e308 to 1e308 belongs here because its width of 2e308
    // overflows to infinity.
    const Case cases[] = {
        {"0 to 40", 0, 40, 8, 0, 9},
        {"0.1 to 0.7", 0.1, 0.7, 6, 0.1, 7},
        {"-3 to 3", -3, 3, 6, -3, 7},
        {"two adjacent doubles", 1.0, std::nextafter(1.0, 2.0), 10, 1.0, 1},
        {"two adjacent doubles far out", 1e15, std::nextafter(1e15, kInf), 10, 1e15, 1},
        {"the two smallest doubles", 0, std::numeric_limits<double>::denorm_min(), 10, 0, 1},
        {"wider than the largest double", -1e308, 1e308, 10, -1e308, 1},
        {"no width", 5, 5, 10, 5, 1},
        {"reversed", 5, 1, 10, 5, 1},
        {"a bound not a number", kNaN, 1, 10, 1, 1},
        {"no bound a number", kNaN, kNaN, 10, 0, 1},
        {"infinite both ways", -kInf, kInf, 10, 0, 1},
        {"infinite one way", 0, kInf, 10, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AxisTicks t = TicksOf(c.lo, c.hi, c.wanted);
        EXPECT_EQ(t.count, c.count);
        EXPECT_DOUBLE_EQ(t.first, c.first);
        // These two are asserted, not just expected, because the loop below runs up to the count,
        // and a runaway value would keep it busy for very long. The number wanted is a target that
        // may be exceeded within this limit.
        ASSERT_GE(t.count, 1);
        ASSERT_LE(t.count, 4 * c.wanted + 2);
        for (int i = 0; i < t.count; ++i) {
            EXPECT_TRUE(std::isfinite(t.at(i))) << i;
            if (i > 0) {
                // Strictly greater, since a step too small for the size of the numbers is lost in
                // rounding and would repeat the same tick. Between two adjacent doubles there is
                // no room for a second one.
                EXPECT_GT(t.at(i), t.at(i - 1)) << i;
            }
        }
    }
}

// Ends the test program when a drawing never returns, rather than leaving
// it turning for good.
class Deadline {
public:
    // The thread starts at once and sleeps until the destructor reports the end or the time runs
    // out. Seconds is captured by value because the thread outlives the constructor's parameter.
    explicit Deadline(int seconds)
        : thread_([this, seconds] {
              std::unique_lock<std::mutex> lock(mutex_);
              // The predicate makes the wait proof against spurious wakeups and against a
              // destructor that sets the flag before the thread gets to wait. The result is false
              // only when the time is up and done_ is still not set.
              if (!done_cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fprintf(stderr, "the graph was still being drawn after %d s\n", seconds);
                  // The drawing runs on another thread that cannot be interrupted from here, so
                  // the whole process is ended.
                  std::abort();
              }
          }) {}
    ~Deadline() {
        {
            // The lock is held only while the flag is set. It must be released before the join,
            // because the thread needs the mutex to come out of its wait, and joining with it held
            // would block both.
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_one();
        thread_.join();
    }

private:
    // Members are constructed in the order of their declaration, and thread_ uses the other three
    // from its first moment. It therefore has to stay last.
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};

// Dark runs along a line of pixels: the tick marks drawn across it.
int DarkRuns(const QImage& image, int fixed, int from, int to, bool alongRow) {
    int runs = 0;
    bool inRun = false;
    for (int k = from; k <= to; ++k) {
        // The fixed coordinate is the row when going along a row, and the column otherwise. Both
        // ends of the range are included.
        const QRgb p = alongRow ? image.pixel(k, fixed) : image.pixel(fixed, k);
        const bool dark = qGray(p) < 128;
        // A run is counted where it begins, so a mark several pixels wide counts once: light,
        // dark, dark, light, dark gives 2. A run that already starts at the first pixel counts as
        // well.
        if (dark && !inRun) ++runs;
        inRun = dark;
    }
    return runs;
}

// The torque window's graph from a file of angles or torques two adjacent
// doubles apart, or of values and ranges that are not finite.
TEST_F(Graph, AxesOfAdjacentOrNonFiniteValuesAreDrawnWithOneTick) {
    LoadSample();   // the application and its fonts
    const double next = std::nextafter(1.0, 2.0);
    struct Case {
        const char* what;
        std::vector<double> x, y;
        double xLo, xHi, yLo, yHi;   // manual when xLo < xHi, yLo < yHi
        int xTicks, yTicks;          // 0: more than one
    };
    // Bounds of 0 and 0 leave an axis on autoscale. The third case expects several ticks on both
    // axes, so values that are not finite must not reduce the axis to the single tick that the
    // infinite manual ranges of the fourth one get.
    const Case cases[] = {
        {"y on two adjacent doubles", {0, 10}, {1.0, next}, 0, 0, 0, 0, 0, 1},
        {"x on two adjacent doubles", {1.0, next}, {0, 5}, 0, 0, 0, 0, 1, 0},
        {"values not finite", {0, kNaN, kInf}, {kNaN, kInf, -kInf}, 0, 0, 0, 0, 0, 0},
        {"infinite and overflowing ranges", {0, 1}, {0, 1}, -kInf, kInf, -1e308, 1e308, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a widget of its own, so no plot or manual range carries over from the one
        // before.
        GraphWidget g;
        g.resize(400, 300);
        GraphWidget::Plot plot;
        plot.x = c.x;
        plot.y = c.y;
        g.AddPlot(plot);
        if (c.xLo < c.xHi) g.SetAxis(VAL_XAXIS, VAL_MANUAL, c.xLo, c.xHi);
        if (c.yLo < c.yHi) g.SetAxis(VAL_LEFT_YAXIS, VAL_MANUAL, c.yLo, c.yHi);
        QImage image(g.size(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels, and stray dark ones would be counted as ticks.
        image.fill(Qt::white);
        {
            // The inner block ends the deadline as soon as render returns, so the 60 seconds cover
            // the drawing alone and start anew for each case.
            Deadline deadline(60);
            g.render(&image);
        }
        const QRect a = g.PlotArea();
        // The line read lies two pixels outside the plot area, where it crosses the tick marks but
        // not the curves. It reaches one pixel further at both ends so that a tick right at the
        // edge is not missed.
        const int xTicks = DarkRuns(image, a.bottom() + 2, a.left() - 1, a.right() + 1, true);
        const int yTicks = DarkRuns(image, a.left() - 2, a.top() - 1, a.bottom() + 1, false);
        EXPECT_TRUE(c.xTicks ? xTicks == c.xTicks : xTicks > 1) << xTicks << " ticks on x";
        EXPECT_TRUE(c.yTicks ? yTicks == c.yTicks : yTicks > 1) << yTicks << " ticks on y";
    }
}

}  // namespace
