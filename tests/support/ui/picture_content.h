#pragma once
// Whether a screenshot shows anything: a blank or unpainted window is one
// flat colour.

#include <QImage>

namespace testsupport {

// Whether a picture shows more than one flat colour (every third pixel of
// every third row is enough for a window's contents).
inline bool PictureHasContent(const QImage& picture) {
    if (picture.isNull()) return false;
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            if (picture.pixel(x, y) != first) return true;
    return false;
}

}  // namespace testsupport
