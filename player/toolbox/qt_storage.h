#pragma once
// Inside the toolbox only: the Qt image that holds a PixMap's pixels, and
// the Qt regions behind RgnHandle.

#include <QImage>
#include <QRegion>

#include <optional>

#include "player/toolbox/pixels.h"
#include "player/toolbox/region.h"

namespace tbx {

struct PixelStore {
    QImage image;
};

struct Region {
    QRegion area;
    // Closed within a limit: the shape is whole inside this rectangle only
    // (moved with the region). None: whole everywhere.
    std::optional<QRect> whole;
};

inline QImage::Format QtFormatOf(OSType format) {
    switch (format) {
        case k8IndexedPixelFormat: return QImage::Format_Indexed8;
        case k16LE555PixelFormat: return QImage::Format_RGB555;
        default: return QImage::Format_ARGB32;
    }
}

// The pixels of a PixMap as a Qt image sharing its memory (no copy).
QImage ImageView(const PixMap* pixMap);

// The application object that glyph rendering needs; made on first use
// when the program has none yet.
void EnsureGuiApplication();

}  // namespace tbx
