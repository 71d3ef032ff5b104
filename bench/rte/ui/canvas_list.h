#pragma once
// What a canvas control holds: every drawing operation it received since it
// was last cleared whole, with its arguments and the pen in force, so that
// tests compare a drawing exactly.

#include <ostream>
#include <string>
#include <vector>

#include "bench/rte/ui/userint.h"

namespace rte::ui {

struct CanvasPen {
    int color = VAL_BLACK;
    int fillColor = VAL_WHITE;
    int width = 1;
    int style = LINE_SOLID;
    bool operator==(const CanvasPen&) const = default;
};

enum class CanvasOpKind { kStartBatch, kEndBatch, kClear, kLine, kRect, kOval, kArc, kPoly, kText, kTextAtPoint };

struct CanvasOp {
    CanvasOpKind kind = CanvasOpKind::kLine;
    Rect rect;                    // rectangle, oval, arc, text box, cleared area
    std::vector<Point> points;    // line (start, end), polygon, text anchor
    int beginAngle = 0;           // arc, tenths of a degree
    int arcAngle = 0;
    int drawMode = 0;
    int wrap = 0;                 // polygon closed
    std::string text;
    std::string font;
    int alignment = 0;
    CanvasPen pen;                // pen and fill in force for the operation
    bool operator==(const CanvasOp&) const = default;
};

std::string ToString(const CanvasOp& op);
inline std::ostream& operator<<(std::ostream& out, const CanvasOp& op) { return out << ToString(op); }

// The display list of a canvas control (empty when it is no canvas).
std::vector<CanvasOp> GetCanvasDisplayList(int panel, int control);

// Builders for expected lists in tests and for readers of the list.
CanvasOp LineOp(Point start, Point end, CanvasPen pen);
CanvasOp RectOp(Rect rect, int drawMode, CanvasPen pen);
CanvasOp OvalOp(Rect rect, int drawMode, CanvasPen pen);
CanvasOp ArcOp(Rect rect, int beginAngle, int arcAngle, int drawMode, CanvasPen pen);
CanvasOp PolyOp(std::vector<Point> points, int wrap, int drawMode, CanvasPen pen);
CanvasOp TextAtPointOp(const std::string& text, const std::string& font, Point anchor, int alignment, CanvasPen pen);
CanvasOp TextOp(const std::string& text, const std::string& font, Rect rect, int alignment, CanvasPen pen);

}  // namespace rte::ui
