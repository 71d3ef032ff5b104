// The graph control: plots of int and double arrays, plot attributes, axes
// and cursor 1.

#include "ui_fixture.h"

namespace {

using Graph = UiTest;
constexpr int kGraph = 13, kOk = 2;

TEST_F(Graph, PlotsIntegerAndDoubleArraysOnTheirAxes) {
    const int p = LoadSample();
    const int t[] = {0, 10, 20, 30, 40};
    const int pos[] = {100, 180, 230, 210, 200};
    const double torque[] = {-1.5, 0.5, 2.5, 1.0, 0.0};
    const int a = PlotXY(p, kGraph, t, pos, 5, VAL_INTEGER, VAL_INTEGER, PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, 1, 0x008000);
    const int b = PlotXY(p, kGraph, t, torque, 5, VAL_INTEGER, VAL_DOUBLE, PLOT_CONNECTED_POINTS, POINT_LARGE_SOLID_CIRCLE, LINE_DASH, 1, 0xFF0000);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(SetPlotAttribute(p, kGraph, b, ATTR_PLOT_YAXIS, VAL_RIGHT_YAXIS), 0);
    int v = 0;
    GetPlotAttribute(p, kGraph, b, ATTR_PLOT_YAXIS, &v);
    EXPECT_EQ(v, VAL_RIGHT_YAXIS);
    GetPlotAttribute(p, kGraph, a, ATTR_TRACE_COLOR, &v);
    EXPECT_EQ(v, 0x008000);

    // Autoscaled axes follow the visible plots of their side.
    int mode = -1;
    double lo = 0, hi = 0;
    GetAxisScalingMode(p, kGraph, VAL_XAXIS, &mode, &lo, &hi);
    EXPECT_EQ(mode, VAL_AUTOSCALE);
    EXPECT_DOUBLE_EQ(lo, 0);
    EXPECT_DOUBLE_EQ(hi, 40);
    GetAxisScalingMode(p, kGraph, VAL_LEFT_YAXIS, &mode, &lo, &hi);
    EXPECT_LE(lo, 100);
    EXPECT_GE(hi, 230);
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
    EXPECT_LT(hi, 300);
}

TEST_F(Graph, DeletingPlotsAndRefusingBadCalls) {
    const int p = LoadSample();
    const double x[] = {0, 1};
    const int one = PlotXY(p, kGraph, x, x, 2, VAL_DOUBLE, VAL_DOUBLE, 0, 0, 0, 1, 0);
    PlotXY(p, kGraph, x, x, 2, VAL_DOUBLE, VAL_DOUBLE, 0, 0, 0, 1, 0);
    EXPECT_EQ(DeleteGraphPlot(p, kGraph, one, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_EQ(DeleteGraphPlot(p, kGraph, one, VAL_IMMEDIATE_DRAW), UIE_NO_PLOT);
    EXPECT_EQ(SetPlotAttribute(p, kGraph, one, ATTR_TRACE_VISIBLE, 0), UIE_NO_PLOT);
    EXPECT_EQ(SetPlotAttribute(p, kGraph, 0, ATTR_TRACE_VISIBLE, 0), UIE_NO_PLOT);
    EXPECT_EQ(DeleteGraphPlot(p, kGraph, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_EQ(PlotXY(p, kOk, x, x, 2, VAL_DOUBLE, VAL_DOUBLE, 0, 0, 0, 1, 0), UIE_OPERATION_REFUSED);
    EXPECT_EQ(PlotXY(p, kGraph, x, x, 2, 9, VAL_DOUBLE, 0, 0, 0, 1, 0), UIE_BAD_ARGUMENT);
    EXPECT_EQ(PlotXY(p, kGraph, nullptr, x, 2, VAL_DOUBLE, VAL_DOUBLE, 0, 0, 0, 1, 0), UIE_BAD_ARGUMENT);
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
    EXPECT_EQ(SetGraphCursorIndex(p, kGraph, 1, pos, n), UIE_BAD_ARGUMENT);
    EXPECT_EQ(SetGraphCursorIndex(p, kGraph, 2, pos, 0), UIE_BAD_ARGUMENT);
    // A hidden plot does not catch it; a deleted one lets it go to the nearest other.
    SetPlotAttribute(p, kGraph, sp, ATTR_TRACE_VISIBLE, 0);
    SetGraphCursor(p, kGraph, 1, 503, 1995);
    GetGraphCursorIndex(p, kGraph, 1, &plot, &index);
    EXPECT_EQ(plot, pos);
    DeleteGraphPlot(p, kGraph, pos, VAL_IMMEDIATE_DRAW);
    SetPlotAttribute(p, kGraph, sp, ATTR_TRACE_VISIBLE, 1);
    EXPECT_EQ(GetGraphCursorIndex(p, kGraph, 1, &plot, &index), 0);
    EXPECT_EQ(plot, sp);
}

}  // namespace
