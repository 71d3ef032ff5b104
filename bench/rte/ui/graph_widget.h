#pragma once
// Private to the user-interface layer (it holds Qt): bench code includes
// userint.h and the other Qt-free headers of this folder, never this one.
// The graph control: plots of x-y points on an X axis and two Y axes, each
// axis autoscaled or manual, and cursors that the user drags and that snap
// to the nearest point of a visible plot.

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <map>
#include <string>
#include <vector>

namespace rte::ui::detail {

// The ticks of an axis: `count` values first + i * step, computed once so
// that drawing them is bounded whatever the range.
struct AxisTicks {
    double first = 0;
    double step = 1;
    int count = 1;
    double at(int i) const { return first + i * step; }
};
// About `wanted` ticks at round steps over lo..hi. A range that is not
// finite, or too small for its doubles to step through, has one tick: at lo
// when it is finite.
AxisTicks TicksOf(double lo, double hi, int wanted);

class GraphWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString label READ label WRITE setLabel)
    Q_PROPERTY(QColor plotBackground READ plotBackground WRITE setPlotBackground)
    Q_PROPERTY(int cursors READ cursorCount WRITE setCursorCount)
    Q_PROPERTY(QString xName READ xName WRITE setXName)
    Q_PROPERTY(QString yName READ yName WRITE setYName)

public:
    struct Plot {
        std::vector<double> x, y;
        int style = 0;
        int pointStyle = 0;
        int lineStyle = 0;
        int pointFrequency = 1;
        int color = 0;
        bool visible = true;
        int yAxis = 1;   // VAL_LEFT_YAXIS or VAL_RIGHT_YAXIS
    };
    struct Axis {
        int mode = 1;    // VAL_AUTOSCALE
        double min = 0;
        double max = 10;
        bool used = false;   // the right axis shows once a plot or a range asks for it
    };
    struct Cursor {
        bool attached = false;
        int plot = 0;
        int index = 0;
        double x = 0;
        double y = 0;
    };

    explicit GraphWidget(QWidget* parent = nullptr);

    QString label() const { return label_; }
    void setLabel(const QString& label);
    bool labelVisible() const { return labelVisible_; }
    void setLabelVisible(bool visible);
    QColor plotBackground() const { return plotBg_; }
    void setPlotBackground(const QColor& color);
    int cursorCount() const { return static_cast<int>(cursors_.size()); }
    void setCursorCount(int count);
    QString xName() const { return xName_; }
    void setXName(const QString& name);
    QString yName() const { return yName_; }
    void setYName(const QString& name);

    int AddPlot(Plot plot);
    // false when there is no such plot; VAL_ALL_PLOTS deletes every one.
    bool DeletePlot(int handle);
    Plot* FindPlot(int handle);
    const std::map<int, Plot>& plots() const { return plots_; }
    void SetAxis(int axis, int mode, double min, double max);
    const Axis& axis(int axis) const { return axes_[axis]; }
    // The range the axis shows now (autoscaled ranges from the visible plots).
    void Range(int axis, double* min, double* max) const;

    // Snaps the cursor to the visible point nearest to (x, y); false when no
    // visible plot has a point.
    bool SetCursorAt(int cursor, double x, double y);
    bool SetCursorIndex(int cursor, int plot, int index);
    // The cursor's plot and point, attaching it first to the point nearest to
    // where it stands when it is on no plot; false when there is no plot.
    bool CursorIndex(int cursor, int* plot, int* index);
    bool CursorPosition(int cursor, double* x, double* y);

    void Refresh() { update(); }
    QRect PlotArea() const;

signals:
    // The user let go of a cursor.
    void cursorCommitted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool ValidCursor(int cursor) const { return cursor >= 1 && cursor <= cursorCount(); }
    QPointF ToPixel(double x, double y, int yAxis) const;
    void FromPixel(QPointF p, double* x, double* y) const;
    bool Nearest(double x, double y, int* plot, int* index) const;
    bool RightAxisShown() const;
    void DrawPlot(QPainter& p, const Plot& plot) const;

    std::map<int, Plot> plots_;
    int nextPlot_ = 1;
    Axis axes_[3];
    std::vector<Cursor> cursors_{Cursor{}};
    QString label_;
    bool labelVisible_ = true;
    QString xName_, yName_;
    QColor plotBg_{Qt::white};
    int dragging_ = 0;
};

}  // namespace rte::ui::detail
