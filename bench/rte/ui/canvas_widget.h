#pragma once
// Private to the user-interface layer (it holds Qt): bench code includes
// userint.h and the other Qt-free headers of this folder, never this one.
// The canvas control: draws each operation at once into its picture
// (antialiasing off) and keeps the display list of what is on it.

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <vector>

#include "bench/rte/ui/canvas_list.h"

namespace rte::ui::detail {

class CanvasWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor background READ background WRITE setBackground)
    // The canvas coordinates shown at the control's top-left corner (0, 0
    // by default): a drawing whose coordinates are given can be moved
    // inside the control, to show what it puts left of or above 0.
    Q_PROPERTY(int xCoordAtOrigin READ xCoordAtOrigin WRITE setXCoordAtOrigin)
    Q_PROPERTY(int yCoordAtOrigin READ yCoordAtOrigin WRITE setYCoordAtOrigin)

public:
    explicit CanvasWidget(QWidget* parent = nullptr);

    QColor background() const;
    void setBackground(const QColor& color);
    int BackgroundRgb() const { return bg_; }
    int xCoordAtOrigin() const { return origin_.x(); }
    int yCoordAtOrigin() const { return origin_.y(); }
    void setXCoordAtOrigin(int x) { origin_.setX(x); }
    void setYCoordAtOrigin(int y) { origin_.setY(y); }
    void SetBackgroundRgb(int rgb);

    CanvasPen& pen() { return pen_; }
    int drawPolicy() const { return policy_; }
    void setDrawPolicy(int policy) { policy_ = policy; }

    void StartBatch();
    void EndBatch();
    void Clear(Rect area);
    void Line(Point start, Point end);
    void DrawRect(Rect rect, int mode);
    void Oval(Rect rect, int mode);
    void Arc(Rect rect, int begin, int arc, int mode);
    void Poly(const std::vector<Point>& points, int wrap, int mode);
    void Text(const std::string& text, const std::string& font, Rect rect, int alignment);
    void TextAtPoint(const std::string& text, const std::string& font, Point anchor, int alignment);

    const std::vector<CanvasOp>& DisplayList() const { return list_; }
    const QImage& Picture();
    // The colour 0xRRGGBB of the pixel at canvas coordinates; false outside the control.
    bool PixelAt(Point at, int* rgb);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The picture follows the control's size (which a hidden control gets
    // without a resize event).
    void Fit();
    void Record(CanvasOp op);
    void Changed();
    QPen Pen() const;
    QBrush Fill() const;
    QRect Area(Rect r) const;
    // Paints the picture in canvas coordinates.
    void Begin(QPainter& p);

    QImage image_;
    CanvasPen pen_;
    int bg_ = VAL_WHITE;
    int policy_ = DRAW_POLICY_UPDATE_IMMEDIATELY;
    int batch_ = 0;
    QPoint origin_;
    std::vector<CanvasOp> list_;
};

}  // namespace rte::ui::detail
