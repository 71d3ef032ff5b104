/*
 * Paints canvas operations into an off-screen image and keeps a list of them beside it. A drawing
 * method first records its operation with the pen in force, then paints it into the image through
 * Begin, then calls Changed, which asks for a repaint unless a batch is open; the paint event
 * merely copies the image to the screen. Fit brings the image to the widget's size before it is
 * used. Callers' coordinates are shifted by origin_ to reach image pixels. The builders at the top
 * make the recorded operations, and ToString prints them for comparison.
 */
#include "bench/rte/ui/canvas_widget.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cmath>
#include <sstream>

#include "bench/rte/ui/qt_text.h"

namespace rte::ui {

namespace {

const char* KindName(CanvasOpKind k) {
    switch (k) {
        case CanvasOpKind::kStartBatch: return "StartBatch";
        case CanvasOpKind::kEndBatch: return "EndBatch";
        case CanvasOpKind::kClear: return "Clear";
        case CanvasOpKind::kLine: return "Line";
        case CanvasOpKind::kRect: return "Rect";
        case CanvasOpKind::kOval: return "Oval";
        case CanvasOpKind::kArc: return "Arc";
        case CanvasOpKind::kPoly: return "Poly";
        case CanvasOpKind::kText: return "Text";
        case CanvasOpKind::kTextAtPoint: return "TextAtPoint";
    }
    return "?";
}

CanvasOp Make(CanvasOpKind kind, CanvasPen pen) {
    CanvasOp op;
    op.kind = kind;
    op.pen = pen;
    return op;
}

}  // namespace

// A line from (1,2) to (3,4) prints as "Line points (1,2) (3,4) pen 0x...", followed by the fill,
// width and style.
std::string ToString(const CanvasOp& op) {
    std::ostringstream s;
    s << KindName(op.kind);
    switch (op.kind) {
        case CanvasOpKind::kStartBatch:
        // Batch marks print as their bare name. Their pen is still recorded and compared by
        // operator==, so two marks can print alike and yet differ.
        case CanvasOpKind::kEndBatch: return s.str();
        case CanvasOpKind::kLine:
        case CanvasOpKind::kPoly:
        case CanvasOpKind::kTextAtPoint:
            s << " points";
            for (const Point& p : op.points) s << " (" << p.x << "," << p.y << ")";
            break;
        default:
            s << " rect {top " << op.rect.top << ", left " << op.rect.left << ", h " << op.rect.height << ", w "
              << op.rect.width << "}";
    }
    if (op.kind == CanvasOpKind::kArc) s << " begin " << op.beginAngle << " arc " << op.arcAngle;
    if (op.kind == CanvasOpKind::kPoly) s << " wrap " << op.wrap;
    if (op.kind == CanvasOpKind::kText || op.kind == CanvasOpKind::kTextAtPoint)
        s << " \"" << op.text << "\" font " << op.font << " align " << op.alignment;
    // A mode of 0 is left out, which keeps it off operations that have none.
    if (op.drawMode) s << " mode " << op.drawMode;
    // Only the two colours are in hexadecimal; std::dec puts the stream back before the width.
    s << std::hex << " pen 0x" << op.pen.color << " fill 0x" << op.pen.fillColor << std::dec << " width "
      << op.pen.width << " style " << op.pen.style;
    return s.str();
}

// This builder and those below set only the fields their kind uses and leave the rest at their
// defaults. The widget records through the same builders, so an expected operation built here
// equals the recorded one under the memberwise operator==.
CanvasOp LineOp(Point start, Point end, CanvasPen pen) {
    CanvasOp op = Make(CanvasOpKind::kLine, pen);
    op.points = {start, end};
    return op;
}

CanvasOp RectOp(Rect rect, int drawMode, CanvasPen pen) {
    CanvasOp op = Make(CanvasOpKind::kRect, pen);
    op.rect = rect;
    op.drawMode = drawMode;
    return op;
}

CanvasOp OvalOp(Rect rect, int drawMode, CanvasPen pen) {
    CanvasOp op = Make(CanvasOpKind::kOval, pen);
    op.rect = rect;
    op.drawMode = drawMode;
    return op;
}

CanvasOp ArcOp(Rect rect, int beginAngle, int arcAngle, int drawMode, CanvasPen pen) {
    CanvasOp op = Make(CanvasOpKind::kArc, pen);
    op.rect = rect;
    op.beginAngle = beginAngle;
    op.arcAngle = arcAngle;
    op.drawMode = drawMode;
    return op;
}

CanvasOp PolyOp(std::vector<Point> points, int wrap, int drawMode, CanvasPen pen) {
    CanvasOp op = Make(CanvasOpKind::kPoly, pen);
    op.points = std::move(points);
    op.wrap = wrap;
    op.drawMode = drawMode;
    return op;
}

CanvasOp TextAtPointOp(const std::string& text, const std::string& font, Point anchor, int alignment, CanvasPen pen) {
    CanvasOp op = Make(CanvasOpKind::kTextAtPoint, pen);
    op.text = text;
    op.font = font;
    op.points = {anchor};
    op.alignment = alignment;
    return op;
}

CanvasOp TextOp(const std::string& text, const std::string& font, Rect rect, int alignment, CanvasPen pen) {
    CanvasOp op = Make(CanvasOpKind::kText, pen);
    op.text = text;
    op.font = font;
    op.rect = rect;
    op.alignment = alignment;
    return op;
}

}  // namespace rte::ui

namespace rte::ui::detail {

namespace {

Qt::PenStyle StyleOf(int style) {
    switch (style) {
        case LINE_DASH: return Qt::DashLine;
        case LINE_DOT: return Qt::DotLine;
        case LINE_DASH_DOT: return Qt::DashDotLine;
        case LINE_DASH_DOT_DOT: return Qt::DashDotDotLine;
        default: return Qt::SolidLine;
    }
}

// Font names of the engine that stand for the program's own text font
// ("...MetaFont") get the application font at a fixed pixel size; other
// names are looked up as families.
QFont FontOf(const std::string& name) {
    QFont f = QApplication::font();
    const QString n = ToQt(name);
    if (!n.isEmpty() && !n.endsWith(QStringLiteral("MetaFont"), Qt::CaseInsensitive)) f.setFamily(n);
    // A size in pixels rather than points keeps the text from growing with the screen's
    // resolution.
    f.setPixelSize(13);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Where a box of `size` goes so that its point named by `alignment` sits on `anchor`.
QRect PlaceAt(QPoint anchor, QSize size, int alignment) {
    // Alignments 1 to 9 are read as a grid of three columns, row by row: 1 is top left, 5 the
    // centre, 9 bottom right; any other value counts as the centre. Alignment 6 gives column 2 and
    // row 1, so a 40 by 20 box on anchor (100,50) has its corner at (60,40).
    const int col = (alignment >= 1 && alignment <= 9) ? (alignment - 1) % 3 : 1;
    const int row = (alignment >= 1 && alignment <= 9) ? (alignment - 1) / 3 : 1;
    const int x = anchor.x() - (col == 0 ? 0 : (col == 1 ? size.width() / 2 : size.width()));
    const int y = anchor.y() - (row == 0 ? 0 : (row == 1 ? size.height() / 2 : size.height()));
    return QRect(QPoint(x, y), size);
}

Qt::Alignment QtAlignment(int alignment) {
    // Same grid as PlaceAt: 8 gives column 1 and row 2, hence centred at the bottom.
    const int col = (alignment >= 1 && alignment <= 9) ? (alignment - 1) % 3 : 1;
    const int row = (alignment >= 1 && alignment <= 9) ? (alignment - 1) / 3 : 1;
    Qt::Alignment a = col == 0 ? Qt::AlignLeft : (col == 1 ? Qt::AlignHCenter : Qt::AlignRight);
    a |= row == 0 ? Qt::AlignTop : (row == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
    return a;
}

}  // namespace

CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent) {
    // Tells Qt not to erase the widget before painting, so paintEvent has to cover all of it; the
    // call to Fit there sees to that.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    // At least one pixel each way, because a QImage with a zero side is null and cannot be painted
    // on.
    image_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    image_.fill(ColorFromInt(bg_));
}

QColor CanvasWidget::background() const { return ColorFromInt(bg_); }

void CanvasWidget::setBackground(const QColor& color) { SetBackgroundRgb(IntFromColor(color)); }

// Changing the background wipes the picture and the list together, so neither keeps drawings the
// other has lost. Bits above the 24 of the colour are dropped, and the repaint is asked for even
// inside a batch.
void CanvasWidget::SetBackgroundRgb(int rgb) {
    bg_ = rgb & 0xFFFFFF;
    image_.fill(ColorFromInt(bg_));
    list_.clear();
    update();
}

void CanvasWidget::resizeEvent(QResizeEvent*) { Fit(); }

const QImage& CanvasWidget::Picture() {
    Fit();
    return image_;
}

bool CanvasWidget::PixelAt(Point at, int* rgb) {
    Fit();
    // From canvas coordinates to image pixels: with an origin of (-5,-5), point (0,0) is pixel
    // (5,5).
    const QPoint p = QPoint(at.x, at.y) - origin_;
    if (!image_.valid(p)) return false;
    *rgb = static_cast<int>(image_.pixel(p) & 0xFFFFFF);
    return true;
}

// Shifts the painter so that canvas point origin_ falls on image pixel (0,0). The painter is open
// on image_ from here on, so Fit, which replaces that image, has to run before.
void CanvasWidget::Begin(QPainter& p) {
    p.begin(&image_);
    p.translate(-origin_);
}

void CanvasWidget::Fit() {
    // A widget collapsed to no width or height keeps its old image, so the drawing is still there
    // when it opens again.
    if (image_.size() == size() || width() < 1 || height() < 1) return;
    QImage next(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    next.fill(ColorFromInt(bg_));
    QPainter p(&next);
    // The old pixels stay at the top left and new room gets the background. The list is not
    // replayed, so what a smaller size cuts off does not come back when the widget grows.
    p.drawImage(0, 0, image_);
    image_ = next;
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    Fit();
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void CanvasWidget::Record(CanvasOp op) {
    Fit();
    // Overwrites whatever pen the operation carried, so the marks and clears built by hand below
    // also get the pen in force.
    op.pen = pen_;
    list_.push_back(std::move(op));
}

void CanvasWidget::Changed() {
    // A batch holds back only this request: the image is painted at once, and a repaint that Qt
    // starts for its own reasons shows the drawing so far.
    if (batch_ == 0) update();
}

QPen CanvasWidget::Pen() const {
    // Width 0 is Qt's cosmetic pen, always one pixel wide. A colour with the VAL_TRANSPARENT bit
    // gives no pen at all.
    QPen pen(ColorFromInt(pen_.color), pen_.width <= 1 ? 0 : pen_.width, StyleOf(pen_.style));
    return pen_.color & VAL_TRANSPARENT ? QPen(Qt::NoPen) : pen;
}

QBrush CanvasWidget::Fill() const {
    return pen_.fillColor & VAL_TRANSPARENT ? QBrush(Qt::NoBrush) : QBrush(ColorFromInt(pen_.fillColor));
}

QRect CanvasWidget::Area(Rect r) const {
    // The entire object is the whole control, wherever its corner stands.
    if (r.top == 0 && r.left == 0 && r.width == VAL_TO_EDGE && r.height == VAL_TO_EDGE)
        return image_.rect().translated(origin_);
    // The size runs from the given corner to the picture's far edge in canvas coordinates. With an
    // image 200 wide, an origin of -5 and left 50, the width is 200 - 5 - 50 = 145, ending at 195.
    const int w = r.width == VAL_TO_EDGE ? image_.width() + origin_.x() - r.left : r.width;
    const int h = r.height == VAL_TO_EDGE ? image_.height() + origin_.y() - r.top : r.height;
    return QRect(r.left, r.top, w, h);
}

void CanvasWidget::StartBatch() {
    CanvasOp op;
    op.kind = CanvasOpKind::kStartBatch;
    Record(op);
    ++batch_;
}

void CanvasWidget::EndBatch() {
    CanvasOp op;
    op.kind = CanvasOpKind::kEndBatch;
    Record(op);
    // An end without a start is recorded but cannot take the count below zero. With nested
    // batches, only the outermost end brings the repaint.
    if (batch_ > 0) --batch_;
    Changed();
}

void CanvasWidget::Clear(Rect area) {
    Fit();
    const QRect r = Area(area);
    // A clear that covers the whole picture makes earlier operations irrelevant, so the list
    // restarts with this clear as its first entry. A batch still open stays open, although its
    // start mark is gone.
    if (r.contains(image_.rect().translated(origin_))) list_.clear();
    CanvasOp op;
    op.kind = CanvasOpKind::kClear;
    // Keeps the area as the caller gave it, VAL_TO_EDGE included, not the resolved rectangle.
    op.rect = area;
    Record(op);
    QPainter p;
    Begin(p);
    p.fillRect(r, ColorFromInt(bg_));
    Changed();
}

void CanvasWidget::Line(Point start, Point end) {
    Record(LineOp(start, end, pen_));
    QPainter p;
    Begin(p);
    p.setPen(Pen());
    p.drawLine(start.x, start.y, end.x, end.y);
    Changed();
}

void CanvasWidget::DrawRect(Rect rect, int mode) {
    Record(RectOp(rect, mode, pen_));
    QPainter p;
    Begin(p);
    const QRect r(rect.left, rect.top, rect.width, rect.height);
    // The interior is painted first so that the frame lies on top of it.
    if ((mode & DRAW_INTERIOR) && !(pen_.fillColor & VAL_TRANSPARENT)) p.fillRect(r, ColorFromInt(pen_.fillColor));
    if ((mode & DRAW_FRAME) && r.width() > 0 && r.height() > 0) {
        p.setPen(Pen());
        p.setBrush(Qt::NoBrush);
        // QPainter's outline reaches one pixel past the given width and height. Taking one off
        // keeps it inside: a width of 10 from left 0 frames columns 0 to 9.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    Changed();
}

void CanvasWidget::Oval(Rect rect, int mode) {
    Record(OvalOp(rect, mode, pen_));
    QPainter p;
    Begin(p);
    p.setPen((mode & DRAW_FRAME) ? Pen() : QPen(Qt::NoPen));
    p.setBrush((mode & DRAW_INTERIOR) ? Fill() : QBrush(Qt::NoBrush));
    // One less each way for the same reason as the frame in DrawRect.
    p.drawEllipse(QRect(rect.left, rect.top, rect.width - 1, rect.height - 1));
    Changed();
}

void CanvasWidget::Arc(Rect rect, int begin, int arc, int mode) {
    Record(ArcOp(rect, begin, arc, mode, pen_));
    QPainter p;
    Begin(p);
    const QRect r(rect.left, rect.top, rect.width - 1, rect.height - 1);
    // Tenths of a degree to the sixteenths that QPainter takes.
    const int a = static_cast<int>(std::lround(begin * 1.6));
    // A sweep of 900 tenths, a quarter turn, becomes 1440 sixteenths; fractions are rounded, so 1
    // tenth becomes 2.
    const int s = static_cast<int>(std::lround(arc * 1.6));
    if ((mode & DRAW_INTERIOR) && !(pen_.fillColor & VAL_TRANSPARENT)) {
        p.setPen(Qt::NoPen);
        p.setBrush(Fill());
        // The interior is the whole slice up to the centre, while the frame below follows the
        // curve alone, without the two radii.
        p.drawPie(r, a, s);
    }
    if (mode & DRAW_FRAME) {
        p.setPen(Pen());
        p.setBrush(Qt::NoBrush);
        p.drawArc(r, a, s);
    }
    Changed();
}

void CanvasWidget::Poly(const std::vector<Point>& points, int wrap, int mode) {
    Record(PolyOp(points, wrap, mode, pen_));
    std::vector<QPoint> q;
    q.reserve(points.size());
    for (const Point& pt : points) q.emplace_back(pt.x, pt.y);
    // An empty polygon stays in the list but paints nothing and asks for no repaint.
    if (q.empty()) return;
    QPainter p;
    Begin(p);
    if ((mode & DRAW_INTERIOR) && !(pen_.fillColor & VAL_TRANSPARENT)) {
        p.setPen(Qt::NoPen);
        p.setBrush(Fill());
        // The interior is filled as a closed shape whatever `wrap` says; `wrap` decides only
        // whether the frame joins the last point to the first.
        p.drawPolygon(q.data(), static_cast<int>(q.size()));
    }
    if (mode & DRAW_FRAME) {
        p.setPen(Pen());
        p.setBrush(Qt::NoBrush);
        if (wrap) {
            p.drawPolygon(q.data(), static_cast<int>(q.size()));
        } else {
            p.drawPolyline(q.data(), static_cast<int>(q.size()));
        }
    }
    Changed();
}

void CanvasWidget::Text(const std::string& text, const std::string& font, Rect rect, int alignment) {
    Record(TextOp(text, font, rect, alignment, pen_));
    QPainter p;
    Begin(p);
    const QFont f = FontOf(font);
    p.setFont(f);
    const QRect r(rect.left, rect.top, rect.width, rect.height);
    const QString t = ToQt(text);
    if (!(pen_.fillColor & VAL_TRANSPARENT)) {
        // The fill colour goes behind the measured text only, not over the whole rectangle.
        const QRect box = p.boundingRect(r, static_cast<int>(QtAlignment(alignment)), t);
        p.fillRect(box, ColorFromInt(pen_.fillColor));
    }
    if (!(pen_.color & VAL_TRANSPARENT)) {
        p.setPen(ColorFromInt(pen_.color));
        p.drawText(r, static_cast<int>(QtAlignment(alignment)), t);
    }
    Changed();
}

void CanvasWidget::TextAtPoint(const std::string& text, const std::string& font, Point anchor, int alignment) {
    Record(TextAtPointOp(text, font, anchor, alignment, pen_));
    QPainter p;
    Begin(p);
    const QFont f = FontOf(font);
    p.setFont(f);
    const QFontMetrics fm(f);
    const QString t = ToQt(text);
    // The box is as wide as the text's advance and as high as the font's line, so its height does
    // not vary with the letters.
    const QSize size(fm.horizontalAdvance(t), fm.height());
    const QRect box = PlaceAt(QPoint(anchor.x, anchor.y), size, alignment);
    if (!(pen_.fillColor & VAL_TRANSPARENT)) p.fillRect(box, ColorFromInt(pen_.fillColor));
    if (!(pen_.color & VAL_TRANSPARENT)) {
        p.setPen(ColorFromInt(pen_.color));
        // PlaceAt has already applied the alignment to the box, so the text simply starts at its
        // left edge.
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, t);
    }
    Changed();
}

}  // namespace rte::ui::detail

#include "moc_canvas_widget.cpp"
