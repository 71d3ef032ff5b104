#pragma once
// Private to the user-interface layer (it holds Qt): bench code includes
// userint.h and the other Qt-free headers of this folder, never this one.
// Reads a Qt Designer file into widgets, with the layer's own widgets in
// place of the spin boxes and for the graph, canvas, LED, colour and timer
// controls (classes KdxGraph, KdxCanvas, KdxLed, KdxColor, KdxTimer). A
// stop request that comes meanwhile is served there (rte::ServeTermination).

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace rte::ui::detail {

// Does once what the first panel would do as it loads (a tenth of a second
// of processor): the loader looks its plugins up, the style and the fonts
// are made ready. For the start of a program, while a stop still ends it
// at once.
void PreparePanelLoading();
// The root widget of the file, or null with the reason in *error.
QWidget* LoadUiFile(const QString& path, QString* error);

}  // namespace rte::ui::detail
