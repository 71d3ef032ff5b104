#pragma once
// Reads a Qt Designer file into widgets, with the layer's own widgets in
// place of the spin boxes and for the graph, canvas, LED, colour and timer
// controls (classes KdxGraph, KdxCanvas, KdxLed, KdxColor, KdxTimer).

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace rte::ui::detail {

// The root widget of the file, or null with the reason in *error.
QWidget* LoadUiFile(const QString& path, QString* error);

}  // namespace rte::ui::detail
