/*
 * Carries texts between the program's Windows-1252 strings and Qt's Unicode, through UTF-8 both
 * ways, and converts accelerator marks and colours; no function keeps state, and the label
 * functions build on ToQt and FromQt.
 */
#include "bench/rte/ui/qt_text.h"

#include "bench/rte/cp1252.h"
#include "bench/rte/ui/ui_constants.h"

namespace rte::ui::detail {

QString ToQt(const std::string& cp1252) { return QString::fromStdString(rte::Cp1252ToUtf8(cp1252)); }

std::string FromQt(const QString& text) { return rte::Utf8ToCp1252(text.toStdString()); }

QString LabelToQt(const std::string& cp1252) {
    QString in = ToQt(cp1252);
    QString out;
    out.reserve(in.size() + 2);
    for (qsizetype i = 0; i < in.size(); ++i) {
        // "__Save & quit" becomes "&Save && quit"; a "__" at the very end, with nothing after it
        // to mark, stays two underscores.
        if (in[i] == u'&') {
            out += QStringLiteral("&&");
        } else if (in[i] == u'_' && i + 2 < in.size() && in[i + 1] == u'_') {
            out += u'&';
            ++i;
        } else {
            out += in[i];
        }
    }
    return out;
}

std::string LabelFromQt(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            // The pair is consumed together, so "&&S" gives "&S", not a mark on S; a lone "&" at
            // the end is kept.
            if (text[i + 1] == u'&') {
                out += u'&';
            } else {
                out += QStringLiteral("__");
                out += text[i + 1];
            }
            ++i;
        } else {
            out += text[i];
        }
    }
    return FromQt(out);
}

QString LabelShown(const std::string& cp1252) {
    QString q = LabelToQt(cp1252);
    QString out;
    for (qsizetype i = 0; i < q.size(); ++i) {
        // Skips the mark and copies what follows it, so "&&" shows as one "&".
        if (q[i] == u'&' && i + 1 < q.size()) ++i;
        out += q[i];
    }
    return out;
}

QColor ColorFromInt(int rgb) {
    if (rgb & VAL_TRANSPARENT) return QColor(0, 0, 0, 0);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

int IntFromColor(const QColor& color) {
    // Any other alpha is dropped: a half-transparent red gives 0xFF0000.
    if (color.alpha() == 0) return VAL_TRANSPARENT;
    return (color.red() << 16) | (color.green() << 8) | color.blue();
}

}  // namespace rte::ui::detail
