#pragma once
// Private to the user-interface layer (it holds Qt): bench code includes
// userint.h and the other Qt-free headers of this folder, never this one.
// The layer's edge between the program's Windows-1252 texts and Qt.

#include <QtCore/QString>
#include <QtGui/QColor>

#include <string>

namespace rte::ui::detail {

QString ToQt(const std::string& cp1252);
std::string FromQt(const QString& text);

// Labels mark their keyboard accelerator with "__" before the letter; Qt
// marks it with "&" (and writes a plain "&" as "&&").
QString LabelToQt(const std::string& cp1252);
std::string LabelFromQt(const QString& text);
// The label as shown, accelerator mark dropped.
QString LabelShown(const std::string& cp1252);

// 0xRRGGBB; VAL_TRANSPARENT gives a transparent colour.
QColor ColorFromInt(int rgb);
int IntFromColor(const QColor& color);

}  // namespace rte::ui::detail
