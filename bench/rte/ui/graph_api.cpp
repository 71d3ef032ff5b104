// The engine's graph calls.

#include <cstdint>

#include "bench/rte/ui/engine.h"
#include "bench/rte/ui/graph_widget.h"
#include "bench/rte/ui/userint.h"

using rte::ui::detail::Engine;
using rte::ui::detail::GraphWidget;

namespace {

// Turns a panel and control pair into its graph widget. On null, *error holds FindControl's code,
// or UIE_OPERATION_REFUSED when the control exists but its widget is no graph, and the callers
// return that code as it is.
GraphWidget* Graph(int panel, int control, int* error) {
    auto* c = Engine::Get().FindControl(panel, control, error);
    if (!c) return nullptr;
    auto* g = qobject_cast<GraphWidget*>(c->widget());
    if (!g) *error = UIE_OPERATION_REFUSED;
    return g;
}

// Widens a raw array to doubles. The type code alone sets the element width, so it must match what
// the caller really stored. With a count of 0 data is not touched and may be null.
bool ReadArray(const void* data, int type, int count, std::vector<double>* out) {
    out->resize(count);
    for (int i = 0; i < count; ++i) {
        switch (type) {
            case VAL_INTEGER: (*out)[i] = static_cast<const std::int32_t*>(data)[i]; break;
            case VAL_SHORT_INTEGER: (*out)[i] = static_cast<const std::int16_t*>(data)[i]; break;
            case VAL_FLOAT: (*out)[i] = static_cast<const float*>(data)[i]; break;
            case VAL_DOUBLE: (*out)[i] = static_cast<const double*>(data)[i]; break;
            default: return false;
        }
    }
    return true;
}

}  // namespace

int PlotXY(int panel, int control, const void* xArray, const void* yArray, int count, int xType, int yType,
           int plotStyle, int pointStyle, int lineStyle, int pointFrequency, int color) {
    int error = 0;
    GraphWidget* g = Graph(panel, control, &error);
    if (!g) return error;
    // Checked before ReadArray, where a negative count would become a huge resize and a null array
    // would be read. Null arrays pass for an empty plot.
    if (count < 0 || (count > 0 && (!xArray || !yArray))) return UIE_BAD_ARGUMENT;
    GraphWidget::Plot plot;
    if (!ReadArray(xArray, xType, count, &plot.x) || !ReadArray(yArray, yType, count, &plot.y))
        return UIE_BAD_ARGUMENT;
    plot.style = plotStyle;
    plot.pointStyle = pointStyle;
    plot.lineStyle = lineStyle;
    plot.pointFrequency = pointFrequency;
    plot.color = color;
    // The plot owns copies of the samples, so the program may reuse its arrays at once. The result
    // is the new handle, used by the other plot calls.
    return g->AddPlot(std::move(plot));
}

// The refresh argument has no effect: DeletePlot schedules the repaint itself.
int DeleteGraphPlot(int panel, int control, int plot, int /*refresh*/) {
    int error = 0;
    GraphWidget* g = Graph(panel, control, &error);
    if (!g) return error;
    // VAL_ALL_PLOTS succeeds even on an empty graph, as DeletePlot reports it as found.
    return g->DeletePlot(plot) ? 0 : UIE_NO_PLOT;
}

int RefreshGraph(int panel, int control) {
    int error = 0;
    GraphWidget* g = Graph(panel, control, &error);
    if (!g) return error;
    g->Refresh();
    return 0;
}

// Writes straight into the stored plot, which the widget does not notice by itself, hence the
// Refresh at the end. A refused attribute or value returns before anything is changed.
int SetPlotAttribute(int panel, int control, int plot, int attribute, int value) {
    int error = 0;
    GraphWidget* g = Graph(panel, control, &error);
    if (!g) return error;
    GraphWidget::Plot* p = g->FindPlot(plot);
    if (!p) return UIE_NO_PLOT;
    switch (attribute) {
        case ATTR_TRACE_VISIBLE: p->visible = value != 0; break;
        case ATTR_PLOT_YAXIS:
            if (value != VAL_LEFT_YAXIS && value != VAL_RIGHT_YAXIS) return UIE_BAD_ATTRIBUTE_VALUE;
            p->yAxis = value;
            // Hands the right axis its own settings back: the scaling stays as it was, but SetAxis
            // also marks the axis as used, which makes its ticks and margin appear.
            if (value == VAL_RIGHT_YAXIS) g->SetAxis(VAL_RIGHT_YAXIS, g->axis(VAL_RIGHT_YAXIS).mode,
                                                     g->axis(VAL_RIGHT_YAXIS).min, g->axis(VAL_RIGHT_YAXIS).max);
            break;
        case ATTR_TRACE_COLOR: p->color = value; break;
        case ATTR_PLOT_STYLE: p->style = value; break;
        case ATTR_TRACE_POINT_STYLE: p->pointStyle = value; break;
        case ATTR_LINE_STYLE: p->lineStyle = value; break;
        default: return UIE_BAD_ATTRIBUTE;
    }
    g->Refresh();
    return 0;
}

int GetPlotAttribute(int panel, int control, int plot, int attribute, int* value) {
    int error = 0;
    GraphWidget* g = Graph(panel, control, &error);
    if (!g) return error;
    if (!value) return UIE_BAD_ARGUMENT;
    GraphWidget::Plot* p = g->FindPlot(plot);
    if (!p) return UIE_NO_PLOT;
    switch (attribute) {
        case ATTR_TRACE_VISIBLE: *value = p->visible ? 1 : 0; return 0;
        case ATTR_PLOT_YAXIS: *value = p->yAxis; return 0;
        case ATTR_TRACE_COLOR: *value = p->color; return 0;
        case ATTR_PLOT_STYLE: *value = p->style; return 0;
        case ATTR_TRACE_POINT_STYLE: *value = p->pointStyle; return 0;
        case ATTR_LINE_STYLE: *value = p->lineStyle; return 0;
        default: return UIE_BAD_ATTRIBUTE;
    }
}

int SetAxisScalingMode(int panel, int control, int axis, int mode, double minimum, double maximum) {
    int error = 0;
    GraphWidget* g = Graph(panel, control, &error);
    if (!g) return error;
    // The axis code goes on to index the widget's axes_ unchecked, so it must be in range here.
    if (axis < VAL_XAXIS || axis > VAL_RIGHT_YAXIS) return UIE_BAD_ARGUMENT;
    if (mode != VAL_MANUAL && mode != VAL_AUTOSCALE) return UIE_BAD_ATTRIBUTE_VALUE;
    // The negated comparison also refuses NaN limits, besides equal or reversed ones. Autoscaling
    // ignores the limits, so they are not checked for it.
    if (mode == VAL_MANUAL && !(minimum < maximum)) return UIE_BAD_ATTRIBUTE_VALUE;
    g->SetAxis(axis, mode, minimum, maximum);
    return 0;
}

int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* minimum, double* maximum) {
    int error = 0;
    GraphWidget* g = Graph(panel, control, &error);
    if (!g) return error;
    if (axis < VAL_XAXIS || axis > VAL_RIGHT_YAXIS) return UIE_BAD_ARGUMENT;
    double lo, hi;
    // These are the limits in effect: under autoscale they come from the data, not from an earlier
    // call.
    g->Range(axis, &lo, &hi);
    if (mode) *mode = g->axis(axis).mode;
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
    return 0;
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y) {
    int error = 0;
    GraphWidget* g = Graph(panel, control, &error);
    if (!g) return error;
    if (cursor < 1 || cursor > g->cursorCount()) return UIE_BAD_ARGUMENT;
    // The cursor snaps to the visible point nearest on the screen. Without one it stays free at x,
    // y and the call reports UIE_NO_PLOT.
    return g->SetCursorAt(cursor, x, y) ? 0 : UIE_NO_PLOT;
}

int GetGraphCursor(int panel, int control, int cursor, double* x, double* y) {
    int error = 0;
    GraphWidget* g = Graph(panel, control, &error);
    if (!g) return error;
    double cx, cy;
    if (!g->CursorPosition(cursor, &cx, &cy)) return UIE_BAD_ARGUMENT;
    if (x) *x = cx;
    if (y) *y = cy;
    return 0;
}

int SetGraphCursorIndex(int panel, int control, int cursor, int plot, int index) {
    int error = 0;
    GraphWidget* g = Graph(panel, control, &error);
    if (!g) return error;
    if (cursor < 1 || cursor > g->cursorCount()) return UIE_BAD_ARGUMENT;
    // Looked up first so that a missing plot and an index outside its data give different errors.
    if (!g->FindPlot(plot)) return UIE_NO_PLOT;
    return g->SetCursorIndex(cursor, plot, index) ? 0 : UIE_BAD_ARGUMENT;
}

// Asking can move the cursor: a detached one is first snapped to the nearest visible point.
int GetGraphCursorIndex(int panel, int control, int cursor, int* plot, int* index) {
    int error = 0;
    GraphWidget* g = Graph(panel, control, &error);
    if (!g) return error;
    if (cursor < 1 || cursor > g->cursorCount()) return UIE_BAD_ARGUMENT;
    int p = 0, i = 0;
    // Without any plot the cursor is nowhere: callers that index their
    // arrays with the answer get a harmless 0.
    const bool found = g->CursorIndex(cursor, &p, &i);
    if (plot) *plot = found ? p : 0;
    if (index) *index = found ? i : 0;
    return found ? 0 : UIE_NO_PLOT;
}
