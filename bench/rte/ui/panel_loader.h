#pragma once
// Private to the user-interface layer (it holds Qt): bench code includes
// userint.h and the other Qt-free headers of this folder, never this one.
// Reads a Qt Designer file into widgets, with the layer's own widgets in
// place of the spin boxes and for the graph, canvas, LED, colour and timer
// controls (classes KdxGraph, KdxCanvas, KdxLed, KdxColor, KdxTimer).

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace rte::ui::detail {

// The root widget of the file, or null with the reason in *error.
QWidget* LoadUiFile(const QString& path, QString* error);

}  // namespace rte::ui::detail
