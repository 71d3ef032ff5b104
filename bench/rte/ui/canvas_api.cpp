// The engine's canvas calls.

#include "bench/rte/ui/canvas_widget.h"
#include "bench/rte/ui/engine.h"
#include "bench/rte/ui/userint.h"

using rte::ui::detail::CanvasWidget;
using rte::ui::detail::Engine;

namespace {

// Shared lookup of the canvas calls. A control that is found but whose widget is not a
// CanvasWidget gives UIE_OPERATION_REFUSED, because qobject_cast then answers null.
CanvasWidget* Canvas(int panel, int control, int* error) {
    auto* c = Engine::Get().FindControl(panel, control, error);
    if (!c) return nullptr;
    auto* canvas = qobject_cast<CanvasWidget*>(c->widget());
    if (!canvas) *error = UIE_OPERATION_REFUSED;
    return canvas;
}

// A plain range test; the widget itself then reads the mode as the bits DRAW_FRAME and
// DRAW_INTERIOR.
bool ValidMode(int mode) { return mode >= DRAW_FRAME && mode <= DRAW_FRAME_AND_INTERIOR; }

}  // namespace

Rect MakeRect(int top, int left, int height, int width) { return Rect{top, left, height, width}; }
Point MakePoint(int x, int y) { return Point{x, y}; }

// Declares `error` and `canvas` in the calling function and may return from it, so it has to stand
// once, as a statement of its own, before the canvas is used.
#define KDX_CANVAS(panel, control)                  \
    int error = 0;                                  \
    CanvasWidget* canvas = Canvas(panel, control, &error); \
    if (!canvas) return error

int CanvasStartBatchDraw(int panel, int control) {
    KDX_CANVAS(panel, control);
    canvas->StartBatch();
    return 0;
}

int CanvasEndBatchDraw(int panel, int control) {
    KDX_CANVAS(panel, control);
    canvas->EndBatch();
    return 0;
}

int CanvasClear(int panel, int control, Rect area) {
    KDX_CANVAS(panel, control);
    canvas->Clear(area);
    return 0;
}

int CanvasDrawLine(int panel, int control, Point start, Point end) {
    KDX_CANVAS(panel, control);
    canvas->Line(start, end);
    return 0;
}

int CanvasDrawRect(int panel, int control, Rect rect, int drawMode) {
    KDX_CANVAS(panel, control);
    // Tested before the widget is called, so a refused mode leaves both the picture and the
    // display list as they were.
    if (!ValidMode(drawMode)) return UIE_BAD_ARGUMENT;
    canvas->DrawRect(rect, drawMode);
    return 0;
}

int CanvasDrawOval(int panel, int control, Rect rect, int drawMode) {
    KDX_CANVAS(panel, control);
    if (!ValidMode(drawMode)) return UIE_BAD_ARGUMENT;
    canvas->Oval(rect, drawMode);
    return 0;
}

int CanvasDrawArc(int panel, int control, Rect rect, int beginAngle, int arcAngle, int drawMode) {
    KDX_CANVAS(panel, control);
    if (!ValidMode(drawMode)) return UIE_BAD_ARGUMENT;
    canvas->Arc(rect, beginAngle, arcAngle, drawMode);
    return 0;
}

int CanvasDrawPoly(int panel, int control, int count, const Point points[], int wrap, int drawMode) {
    KDX_CANVAS(panel, control);
    // A null array is accepted with a count of 0: the vector is then empty, and the polygon is
    // recorded without painting anything.
    if (count < 0 || (count > 0 && !points) || !ValidMode(drawMode)) return UIE_BAD_ARGUMENT;
    canvas->Poly(std::vector<Point>(points, points + count), wrap, drawMode);
    return 0;
}

int CanvasDrawText(int panel, int control, const std::string& text, const std::string& font, Rect rect,
                   int alignment) {
    KDX_CANVAS(panel, control);
    canvas->Text(text, font, rect, alignment);
    return 0;
}

int CanvasDrawTextAtPoint(int panel, int control, const std::string& text, const std::string& font, Point anchor,
                          int alignment) {
    KDX_CANVAS(panel, control);
    canvas->TextAtPoint(text, font, anchor, alignment);
    return 0;
}

int CanvasGetPixel(int panel, int control, Point pixel, int* color) {
    KDX_CANVAS(panel, control);
    // The null test comes first because PixelAt writes through the pointer. A point outside the
    // picture gives the same error and leaves *color unchanged.
    if (!color || !canvas->PixelAt(pixel, color)) return UIE_BAD_ARGUMENT;
    return 0;
}

namespace rte::ui {

std::vector<CanvasOp> GetCanvasDisplayList(int panel, int control) {
    int error = 0;
    CanvasWidget* canvas = Canvas(panel, control, &error);
    // The lookup error is dropped, so a bad handle, a control of another kind and a canvas with
    // nothing recorded all give an empty list.
    return canvas ? canvas->DisplayList() : std::vector<CanvasOp>{};
}

}  // namespace rte::ui
