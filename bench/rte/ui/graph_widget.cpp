/*
 * Draws x/y plots with their axes, grid, ticks and up to four cursors, and lets the user drag the
 * cursors along the data. Plots are kept by handle; Range derives the limits of an axis from its
 * settings or from the visible data, and the pixel conversions, hit testing and painting all build
 * on it. Cursors are numbered from 1 and attach to a data point through Nearest and
 * SetCursorIndex; deleting the plot detaches them but leaves their last position. Changes store
 * state and ask for a repaint, and paintEvent then draws everything from that state.
 */
#include "bench/rte/ui/graph_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

#include "bench/rte/ui/qt_text.h"
#include "bench/rte/ui/ui_constants.h"

namespace rte::ui::detail {

namespace {

// Rounds range / wanted to 1, 2, 5 or 10 times a power of ten, so the tick count comes out near
// the wish, not exactly at it. A range of 100 with 8 wanted gives raw 12.5, mag 10, r 1.25 and so
// a step of 10.
double NiceStep(double range, int wanted) {
    // The negated test catches a NaN range too, which would otherwise go through the logarithm.
    if (!(range > 0) || wanted < 1) return 1;
    const double raw = range / wanted;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double r = raw / mag;
    const double nice = r < 1.5 ? 1 : (r < 3 ? 2 : (r < 7 ? 5 : 10));
    return nice * mag;
}

// Where a value lies along an axis, 0 to 1; the axis' start when the
// range gives no position.
double Fraction(double v, double lo, double hi) {
    const double f = (v - lo) / (hi - lo);
    return std::isfinite(f) ? f : 0.0;
}

// Formats a tick with just the decimals its step needs: a step of 0.5 gives one, 0.01 gives two,
// 20 none.
QString TickText(double v, double step) {
    // A tick meant to be zero may carry a rounding residue; left alone it would be printed as a
    // tiny number in exponent form.
    if (std::fabs(v) < step * 1e-9) v = 0;
    // The 1e-9 keeps a logarithm that lands a hair above a whole number from adding a decimal.
    const int decimals = step >= 1 ? 0 : std::min(9, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    if (std::fabs(v) >= 1e7 || (std::fabs(v) < 1e-4 && v != 0)) return QString::number(v, 'g', 4);
    return QString::number(v, 'f', decimals);
}

Qt::PenStyle PenStyleOf(int lineStyle) {
    switch (lineStyle) {
        case LINE_DASH: return Qt::DashLine;
        case LINE_DOT: return Qt::DotLine;
        case LINE_DASH_DOT: return Qt::DashDotLine;
        case LINE_DASH_DOT_DOT: return Qt::DashDotDotLine;
        default: return Qt::SolidLine;
    }
}

// Draws one marker centred on c in screen pixels. An unknown style draws nothing. The shapes
// change the pen and brush freely because the save and restore around them keep that from the
// caller.
void DrawMarker(QPainter& p, QPointF c, int style, const QColor& color) {
    const double s = 3;     // half size of the normal markers
    const double t = 2;     // half size of the small ones
    p.save();
    p.setPen(QPen(color, 1));
    p.setBrush(Qt::NoBrush);
    auto square = [&](double h, bool solid) {
        if (solid) p.setBrush(color);
        p.drawRect(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h));
    };
    auto circle = [&](double h, bool solid) {
        if (solid) p.setBrush(color);
        p.drawEllipse(c, h, h);
    };
    auto diamond = [&](bool solid) {
        if (solid) p.setBrush(color);
        const QPointF pts[] = {{c.x(), c.y() - s - 1}, {c.x() + s + 1, c.y()}, {c.x(), c.y() + s + 1}, {c.x() - s - 1, c.y()}};
        p.drawPolygon(pts, 4);
    };
    auto triangle = [&](bool solid, bool down) {
        if (solid) p.setBrush(color);
        // Screen y grows downwards, so with k = 1 the tip lies 4 pixels above the centre and the
        // base 3 below; k = -1 mirrors this.
        const double k = down ? -1 : 1;
        const QPointF pts[] = {{c.x(), c.y() - k * (s + 1)}, {c.x() + s + 1, c.y() + k * s}, {c.x() - s - 1, c.y() + k * s}};
        p.drawPolygon(pts, 3);
    };
    auto cross = [&](double h) {
        p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
    };
    auto ex = [&](double h) {
        p.drawLine(QPointF(c.x() - h, c.y() - h), QPointF(c.x() + h, c.y() + h));
        p.drawLine(QPointF(c.x() - h, c.y() + h), QPointF(c.x() + h, c.y() - h));
    };
    switch (style) {
        case POINT_EMPTY_SQUARE: square(s, false); break;
        case POINT_SOLID_SQUARE: square(s, true); break;
        // The diagonals get a half size of 2 against 3 for the cross, which makes the arms about
        // equally long (2 × 1.41 = 2.8).
        case POINT_ASTERISK: cross(s); ex(s - 1); break;
        case POINT_EMPTY_CIRCLE: circle(s, false); break;
        case POINT_SOLID_CIRCLE: circle(s, true); break;
        case POINT_EMPTY_DIAMOND: diamond(false); break;
        case POINT_SOLID_DIAMOND: diamond(true); break;
        case POINT_CROSS: cross(s + 1); break;
        case POINT_X: ex(s); break;
        case POINT_SMALL_CROSS: cross(t); break;
        case POINT_SMALL_X: ex(t); break;
        case POINT_SMALL_EMPTY_SQUARE: square(t, false); break;
        case POINT_SMALL_SOLID_SQUARE: square(t, true); break;
        case POINT_EMPTY_TRIANGLE: triangle(false, false); break;
        case POINT_SOLID_TRIANGLE: triangle(true, false); break;
        case POINT_BOLD_CROSS: p.setPen(QPen(color, 2)); cross(s + 1); break;
        case POINT_BOLD_X: p.setPen(QPen(color, 2)); ex(s); break;
        case POINT_SMALL_EMPTY_CIRCLE: circle(t, false); break;
        case POINT_SIMPLE_DOT: p.drawPoint(c); break;
        case POINT_SMALL_SOLID_CIRCLE: circle(t, true); break;
        case POINT_EMPTY_SQUARE_WITH_X: square(s, false); ex(s); break;
        case POINT_EMPTY_SQUARE_WITH_CROSS: square(s, false); cross(s); break;
        case POINT_EMPTY_TRIANGLE_DOWN: triangle(false, true); break;
        case POINT_SOLID_TRIANGLE_DOWN: triangle(true, true); break;
        case POINT_LARGE_SOLID_CIRCLE: circle(s + 1, true); break;
        default: break;
    }
    p.restore();
}

}  // namespace

// Places ticks on whole multiples of a round step inside lo to hi. For 0.3 to 9.7 with 5 wanted
// the step is 2 and first is 2, giving four ticks: 2, 4, 6 and 8. A range that cannot be divided
// falls back to the lone tick.
AxisTicks TicksOf(double lo, double hi, int wanted) {
    AxisTicks one;
    one.first = std::isfinite(lo) ? lo : (std::isfinite(hi) ? hi : 0.0);
    // The label of the lone tick keeps its value's digits.
    one.step = one.first != 0 ? std::fabs(one.first) : 1.0;
    // The difference is tested as well, since two finite limits such as -1e308 and 1e308 overflow
    // when subtracted.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(hi - lo) || !(hi > lo)) return one;
    wanted = std::max(wanted, 1);
    AxisTicks t;
    t.step = NiceStep(hi - lo, wanted);
    t.first = std::ceil(lo / t.step) * t.step;
    // A step below the spacing of the doubles at either end would not move
    // from one tick to the next.
    if (!std::isfinite(t.first) || t.first + t.step == t.first || hi - t.step == hi || lo + t.step == lo) return one;
    // The 1e-9 saves the last tick when it falls on hi but the division comes out just below a
    // whole number.
    const double n = std::floor((hi - t.first) / t.step + 1e-9) + 1;
    // Bounds the caller's drawing loop and the conversion to int: with 5 wanted, more than 22
    // ticks are refused. NaN fails the first test.
    if (!(n >= 1) || n > 4.0 * wanted + 2) return one;
    t.count = static_cast<int>(n);
    return t;
}

GraphWidget::GraphWidget(QWidget* parent) : QWidget(parent) {
    // Qt must clear the background before painting, because paintEvent fills the plot area but not
    // the margins.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::CrossCursor);
}

void GraphWidget::setLabel(const QString& label) {
    label_ = label;
    update();
}

void GraphWidget::setLabelVisible(bool visible) {
    labelVisible_ = visible;
    update();
}

void GraphWidget::setPlotBackground(const QColor& color) {
    plotBg_ = color;
    update();
}

void GraphWidget::setCursorCount(int count) {
    // Resizing keeps the state of the cursors that remain; the surplus ones at the end are
    // dropped.
    cursors_.resize(std::clamp(count, 0, 4));
    update();
}

void GraphWidget::setXName(const QString& name) {
    xName_ = name;
    update();
}

void GraphWidget::setYName(const QString& name) {
    yName_ = name;
    update();
}

// Handles come from a running counter, not from free slots, so a handle left over from a deleted
// plot does not turn up on a later one. A plot on the right axis brings that axis into view.
int GraphWidget::AddPlot(Plot plot) {
    const int handle = nextPlot_++;
    if (plot.yAxis == VAL_RIGHT_YAXIS) axes_[VAL_RIGHT_YAXIS].used = true;
    plots_.emplace(handle, std::move(plot));
    update();
    return handle;
}

bool GraphWidget::DeletePlot(int handle) {
    bool found;
    if (handle == VAL_ALL_PLOTS) {
        found = true;
        plots_.clear();
    } else {
        found = plots_.erase(handle) > 0;
    }
    // A detached cursor keeps its x and y, from which CursorIndex can later snap it to another
    // plot.
    for (Cursor& c : cursors_) {
        if (c.attached && !plots_.count(c.plot)) c.attached = false;
    }
    update();
    return found;
}

// The pointer is good as long as the plot stays in the map. Whoever writes through it must ask for
// the repaint.
GraphWidget::Plot* GraphWidget::FindPlot(int handle) {
    auto it = plots_.find(handle);
    return it == plots_.end() ? nullptr : &it->second;
}

// The axis is not range checked here. Autoscale leaves the stored manual limits alone, and naming
// the right axis makes it shown whatever the mode.
void GraphWidget::SetAxis(int axis, int mode, double min, double max) {
    Axis& a = axes_[axis];
    a.mode = mode;
    if (mode == VAL_MANUAL) {
        a.min = min;
        a.max = max;
    }
    if (axis == VAL_RIGHT_YAXIS) a.used = true;
    update();
}

// Gives the limits in effect. Autoscale spans the finite values of the visible plots; a y axis
// counts just the plots assigned to it and gets 3% of air at both ends, so 0 to 100 becomes -3 to
// 103, while x stays tight.
void GraphWidget::Range(int axis, double* min, double* max) const {
    const Axis& a = axes_[axis];
    double lo, hi;
    if (a.mode == VAL_MANUAL) {
        lo = std::min(a.min, a.max);
        hi = std::max(a.min, a.max);
    } else {
        // Starting with lo above hi makes that order the sign that no finite value was found.
        lo = std::numeric_limits<double>::infinity();
        hi = -lo;
        for (const auto& [h, plot] : plots_) {
            if (!plot.visible) continue;
            if (axis != VAL_XAXIS && plot.yAxis != axis) continue;
            const auto& v = axis == VAL_XAXIS ? plot.x : plot.y;
            for (double d : v) {
                if (!std::isfinite(d)) continue;
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
        }
        if (lo > hi) {
            lo = 0;
            hi = 10;
        } else if (axis != VAL_XAXIS) {
            const double pad = (hi - lo) * 0.03;
            lo -= pad;
            hi += pad;
        }
    }
    // A flat range is widened so that ToPixel can divide by the span: a lone x of 5 gives 4.95 to
    // 5.05, a lone 0 gives -1 to 1.
    if (!(hi > lo)) {
        const double d = std::fabs(lo) > 1 ? std::fabs(lo) * 0.01 : 1;
        lo -= d;
        hi += d;
    }
    *min = lo;
    *max = hi;
}

bool GraphWidget::RightAxisShown() const { return axes_[VAL_RIGHT_YAXIS].used; }

// What the margins leave of the widget; they grow when a label, an axis name or the right axis
// needs room. At 400 pixels wide, without a y name or right axis, the area is 400 - 52 - 14 = 334
// wide. The minimum of 10 keeps the divisions in FromPixel valid in a tiny widget.
QRect GraphWidget::PlotArea() const {
    const int top = (labelVisible_ && !label_.isEmpty()) ? 22 : 10;
    const int left = yName_.isEmpty() ? 52 : 66;
    const int right = RightAxisShown() ? 52 : 14;
    const int bottom = xName_.isEmpty() ? 24 : 38;
    QRect r(left, top, width() - left - right, height() - top - bottom);
    if (r.width() < 10) r.setWidth(10);
    if (r.height() < 10) r.setHeight(10);
    return r;
}

// Maps linearly and without clamping, so values beyond the range land outside the plot area. Rows
// grow downwards, hence y is taken off the bottom. With left 52, width 334 and x from 0 to 10, an
// x of 5 lands at 219.
QPointF GraphWidget::ToPixel(double x, double y, int yAxis) const {
    const QRect a = PlotArea();
    double x0, x1, y0, y1;
    Range(VAL_XAXIS, &x0, &x1);
    Range(yAxis == VAL_RIGHT_YAXIS ? VAL_RIGHT_YAXIS : VAL_LEFT_YAXIS, &y0, &y1);
    return {a.left() + (x - x0) / (x1 - x0) * a.width(), a.bottom() - (y - y0) / (y1 - y0) * a.height()};
}

// Undoes ToPixel for the left axis, the scale on which Nearest expects its y.
void GraphWidget::FromPixel(QPointF p, double* x, double* y) const {
    const QRect a = PlotArea();
    double x0, x1, y0, y1;
    Range(VAL_XAXIS, &x0, &x1);
    Range(VAL_LEFT_YAXIS, &y0, &y1);
    *x = x0 + (p.x() - a.left()) / a.width() * (x1 - x0);
    *y = y0 + (a.bottom() - p.y()) / a.height() * (y1 - y0);
}

bool GraphWidget::Nearest(double x, double y, int* plotOut, int* indexOut) const {
    // Distances are measured on the screen, so both axes weigh alike. The
    // target is given on the left axis' scale.
    const QPointF target = ToPixel(x, y, VAL_LEFT_YAXIS);
    double best = std::numeric_limits<double>::infinity();
    bool found = false;
    for (const auto& [h, plot] : plots_) {
        if (!plot.visible) continue;
        const std::size_t n = std::min(plot.x.size(), plot.y.size());
        for (std::size_t i = 0; i < n; ++i) {
            const QPointF q = ToPixel(plot.x[i], plot.y[i], plot.yAxis);
            const double d = (q.x() - target.x()) * (q.x() - target.x()) + (q.y() - target.y()) * (q.y() - target.y());
            // The strict comparison keeps the first of equally near points and passes over a point
            // whose distance is NaN. The outputs are written just when a point wins, so callers
            // must look at the result first.
            if (d < best) {
                best = d;
                *plotOut = h;
                *indexOut = static_cast<int>(i);
                found = true;
            }
        }
    }
    return found;
}

bool GraphWidget::SetCursorAt(int cursor, double x, double y) {
    if (!ValidCursor(cursor)) return false;
    Cursor& c = cursors_[cursor - 1];
    int plot, index;
    // No point to snap to: the position is remembered unattached, and CursorIndex tries again from
    // there.
    if (!Nearest(x, y, &plot, &index)) {
        c.attached = false;
        c.x = x;
        c.y = y;
        update();
        return false;
    }
    return SetCursorIndex(cursor, plot, index);
}

// Checks everything before touching the cursor, so a refused call leaves it where it was. The
// point's values are copied, which is what lets the position outlive the plot.
bool GraphWidget::SetCursorIndex(int cursor, int plot, int index) {
    if (!ValidCursor(cursor)) return false;
    auto it = plots_.find(plot);
    if (it == plots_.end()) return false;
    const std::size_t n = std::min(it->second.x.size(), it->second.y.size());
    if (index < 0 || static_cast<std::size_t>(index) >= n) return false;
    Cursor& c = cursors_[cursor - 1];
    c.attached = true;
    c.plot = plot;
    c.index = index;
    c.x = it->second.x[index];
    c.y = it->second.y[index];
    update();
    return true;
}

// Not a plain getter: a cursor without a living plot is snapped to the nearest visible point
// first, which changes its position and repaints.
bool GraphWidget::CursorIndex(int cursor, int* plot, int* index) {
    if (!ValidCursor(cursor)) return false;
    Cursor& c = cursors_[cursor - 1];
    if (!c.attached || !plots_.count(c.plot)) {
        if (!SetCursorAt(cursor, c.x, c.y)) return false;
    }
    *plot = c.plot;
    *index = c.index;
    return true;
}

// Reports the last stored position, attached or not, and does not snap.
bool GraphWidget::CursorPosition(int cursor, double* x, double* y) {
    if (!ValidCursor(cursor)) return false;
    const Cursor& c = cursors_[cursor - 1];
    *x = c.x;
    *y = c.y;
    return true;
}

void GraphWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || cursors_.empty() || !PlotArea().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The cursor nearest to the click follows the mouse.
    dragging_ = 1;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < cursorCount(); ++i) {
        const Cursor& c = cursors_[i];
        const QPointF q = ToPixel(c.x, c.y, c.attached && plots_.count(c.plot) ? plots_.at(c.plot).yAxis : 1);
        // Measured across only, so a click at any height picks the cursor whose vertical line is
        // closest; on a tie the lower number wins.
        const double d = std::fabs(q.x() - event->position().x());
        if (d < best) {
            best = d;
            dragging_ = i + 1;
        }
    }
    // Handled as a move at once, so a click without dragging also brings the cursor to the mouse.
    mouseMoveEvent(event);
}

void GraphWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    double x, y;
    FromPixel(event->position(), &x, &y);
    SetCursorAt(dragging_, x, y);
}

// Takes the final position, then announces the change once for the whole drag. dragging_, the
// number of the cursor being moved or 0, is cleared before the signal, so its receivers find the
// drag over.
void GraphWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    mouseMoveEvent(event);
    dragging_ = 0;
    emit cursorCommitted();
}

void GraphWidget::DrawPlot(QPainter& p, const Plot& plot) const {
    const std::size_t n = std::min(plot.x.size(), plot.y.size());
    if (n == 0) return;
    const QColor color = ColorFromInt(plot.color);
    std::vector<QPointF> pts;
    pts.reserve(n);
    // Converted once and shared by the line and the markers below.
    for (std::size_t i = 0; i < n; ++i) pts.push_back(ToPixel(plot.x[i], plot.y[i], plot.yAxis));
    // Curves are drawn smooth, a little wider than a pixel so that a thin
    // line keeps its colour; markers, grid and cursors stay on the pixels.
    double width = 1.3;
    if (plot.style == PLOT_THICK_LINE) width = 2.2;
    if (plot.style == PLOT_FAT_LINE) width = 3.2;
    QPen pen(color, width, PenStyleOf(plot.lineStyle), Qt::RoundCap, Qt::RoundJoin);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (plot.style) {
        case PLOT_SCATTER: break;
        case PLOT_VERTICAL_BAR: {
            double y0, y1;
            Range(plot.yAxis == VAL_RIGHT_YAXIS ? VAL_RIGHT_YAXIS : VAL_LEFT_YAXIS, &y0, &y1);
            // Bars start at zero, or at the edge closest to it when zero is out of range: with 5
            // to 20 shown they rise from 5.
            const double base = ToPixel(0, std::clamp(0.0, y0, y1), plot.yAxis).y();
            for (const QPointF& q : pts) p.drawLine(QPointF(q.x(), base), q);
            break;
        }
        case PLOT_STEP: {
            QPainterPath path(pts[0]);
            for (std::size_t i = 1; i < n; ++i) {
                // Holds the previous height up to the new x and then jumps: from (0, 1) to (1, 3)
                // the path runs through (1, 1).
                path.lineTo(pts[i].x(), pts[i - 1].y());
                path.lineTo(pts[i]);
            }
            p.drawPath(path);
            break;
        }
        default:
            // A polyline needs two points, so a single sample is drawn as a dot instead.
            if (n == 1) {
                p.drawPoint(pts[0]);
            } else {
                p.drawPolyline(pts.data(), static_cast<int>(n));
            }
            break;
    }
    p.restore();
    // Drawn after the restore, so that smoothing and the line's dash pattern do not reach the
    // markers.
    if (plot.style == PLOT_CONNECTED_POINTS || plot.style == PLOT_SCATTER) {
        // A frequency of 0 or less counts as 1, without which the loop would not advance; 3 marks
        // samples 0, 3, 6 and so on.
        const int every = plot.pointFrequency > 0 ? plot.pointFrequency : 1;
        for (std::size_t i = 0; i < n; i += every) DrawMarker(p, pts[i], plot.pointStyle, color);
    }
}

// Paints from back to front: background, grid and ticks, plots, cursors, and the frame last so
// that it covers the ends of the lines.
void GraphWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect a = PlotArea();
    const QColor ink = isEnabled() ? QColor(30, 30, 30) : QColor(140, 140, 140);
    QFont small = font();
    // The floor also serves fonts sized in pixels, for which Qt reports a point size of -1.
    small.setPointSizeF(std::max(6.5, font().pointSizeF() - 1));
    p.setFont(small);
    const QFontMetrics fm(small);

    if (labelVisible_ && !label_.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(ink);
        p.drawText(QRect(0, 2, width(), 18), Qt::AlignHCenter | Qt::AlignVCenter, label_);
        p.setFont(small);
    }

    // A fully transparent plot background stands for the palette's window colour.
    p.fillRect(a, plotBg_.alpha() ? plotBg_ : palette().window().color());

    // Grid and ticks.
    const QColor grid = plotBg_.lightness() > 128 ? QColor(205, 205, 205) : QColor(90, 90, 90);
    double x0, x1;
    Range(VAL_XAXIS, &x0, &x1);
    // Aims at a tick per 50 pixels, two at the least: a width of 334 asks for 6.
    const AxisTicks xt = TicksOf(x0, x1, std::max(2, a.width() / 50));
    for (int i = 0; i < xt.count; ++i) {
        const double v = xt.at(i);
        // Uses Fraction instead of ToPixel because it yields a finite pixel even when the range
        // gives no position.
        const double px = a.left() + Fraction(v, x0, x1) * a.width();
        p.setPen(QPen(grid, 1, Qt::DotLine));
        p.drawLine(QPointF(px, a.top()), QPointF(px, a.bottom()));
        p.setPen(ink);
        p.drawLine(QPointF(px, a.bottom()), QPointF(px, a.bottom() + 4));
        const QString t = TickText(v, xt.step);
        const int tw = fm.horizontalAdvance(t);
        p.drawText(QPointF(px - tw / 2.0, a.bottom() + 6 + fm.ascent()), t);
    }
    auto yAxisTicks = [&](int axis, bool right) {
        double y0, y1;
        Range(axis, &y0, &y1);
        const AxisTicks yt = TicksOf(y0, y1, std::max(2, a.height() / 36));
        for (int i = 0; i < yt.count; ++i) {
            const double v = yt.at(i);
            const double py = a.bottom() - Fraction(v, y0, y1) * a.height();
            // Grid lines come from the left axis alone; the right one has its own step, and its
            // lines would fall between them.
            if (!right) {
                p.setPen(QPen(grid, 1, Qt::DotLine));
                p.drawLine(QPointF(a.left(), py), QPointF(a.right(), py));
            }
            p.setPen(ink);
            const QString t = TickText(v, yt.step);
            const int tw = fm.horizontalAdvance(t);
            if (right) {
                p.drawLine(QPointF(a.right(), py), QPointF(a.right() + 4, py));
                p.drawText(QPointF(a.right() + 7, py + fm.ascent() / 2.0 - 1), t);
            } else {
                p.drawLine(QPointF(a.left() - 4, py), QPointF(a.left(), py));
                p.drawText(QPointF(a.left() - 7 - tw, py + fm.ascent() / 2.0 - 1), t);
            }
        }
    };
    yAxisTicks(VAL_LEFT_YAXIS, false);
    if (RightAxisShown()) yAxisTicks(VAL_RIGHT_YAXIS, true);
    if (!xName_.isEmpty()) {
        p.setPen(ink);
        p.drawText(QRect(a.left(), a.bottom() + 20, a.width(), 16), Qt::AlignCenter, xName_);
    }
    if (!yName_.isEmpty()) {
        p.save();
        p.setPen(ink);
        // With the origin moved to the middle of the left margin and turned by -90 degrees, the
        // text runs upwards, and the area's height becomes the width it is centred in.
        p.translate(12, a.center().y());
        p.rotate(-90);
        p.drawText(QRect(-a.height() / 2, -8, a.height(), 16), Qt::AlignCenter, yName_);
        p.restore();
    }

    // Plots, clipped to the plot area.
    p.save();
    // ToPixel puts the upper x limit at left + width, one pixel past right(), so the clip is a
    // pixel larger to keep points there.
    p.setClipRect(a.adjusted(0, 0, 1, 1));
    for (const auto& [h, plot] : plots_) {
        if (plot.visible) DrawPlot(p, plot);
    }
    // Cursors: a cross over the whole plot area with a box on the point.
    for (const Cursor& c : cursors_) {
        // A detached cursor still has a position but is not drawn until it is attached again.
        if (!c.attached || !plots_.count(c.plot)) continue;
        const QPointF q = ToPixel(c.x, c.y, plots_.at(c.plot).yAxis);
        const QColor cc(230, 120, 0);
        p.setPen(QPen(cc, 1, Qt::DashLine));
        p.drawLine(QPointF(q.x(), a.top()), QPointF(q.x(), a.bottom()));
        p.drawLine(QPointF(a.left(), q.y()), QPointF(a.right(), q.y()));
        p.setPen(QPen(cc, 1));
        p.drawRect(QRectF(q.x() - 4, q.y() - 4, 8, 8));
    }
    p.restore();

    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(a);
}

}  // namespace rte::ui::detail

#include "moc_graph_widget.cpp"
