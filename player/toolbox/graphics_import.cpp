/*
 * Decodes picture bytes into a 32-bit image held by an importer, draws that image through
 * raster::Copy, and encodes a rectangle of a PixMap back into file bytes. The path, file and data
 * entry points all end in Make, which decodes at once, so later calls on an importer read no file.
 * The setters only store values, and GraphicsImportDraw reads them when it runs, so they may come
 * in any order before it. The caller owns the importer until CloseComponent deletes it. Encoding
 * goes the other way: EncodeImageFile builds the bytes in memory and WriteImageFile passes them to
 * WriteWholeFile.
 */
#include "player/toolbox/graphics_import.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <cstring>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/pict_format.h"
#include "player/toolbox/raster.h"
#include "player/toolbox/whole_files.h"

namespace tbx {

struct GraphicsImporter {
    QImage image;  // ARGB32, straight alpha
    // Set by Make and left alone afterwards; bounds and source start as copies of it and are what
    // the setters change.
    Rect natural;
    Rect bounds;
    Rect source;
    // Borrowed: CloseComponent does not dispose of it, and a draw follows the pointer, so the
    // world must outlive the last draw.
    GWorldPtr world = nullptr;
    std::uint32_t quality = codecNormalQuality;
    int mode = ditherCopy;
    RGBColor opColor{32768, 32768, 32768};
};

namespace {

// Tries Qt's readers first and the PICT reader only when they fail. A null image means that
// neither could read the bytes.
QImage Decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image;
    // Straight ARGB32 whatever the file held: GraphicsImportHasAlpha and ViewOf read the rows as
    // 32-bit words with alpha in the top byte.
    if (reader.read(&image)) return image.convertToFormat(QImage::Format_ARGB32);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    DecodedImage pict;
    if (!LooksLikePict(data, size) || !ReadPict(data, size, pict)) return QImage();
    QImage out(pict.width, pict.height, QImage::Format_ARGB32);
    if (out.isNull()) return out;
    // pict.argb is packed, width pixels to a row, so at width 10 row 3 starts at element 30. The
    // target row is asked of scanLine, which knows QImage's own stride.
    for (int y = 0; y < pict.height; ++y)
        std::memcpy(out.scanLine(y), pict.argb.data() + static_cast<std::size_t>(y) * pict.width,
                    static_cast<std::size_t>(pict.width) * 4);
    return out;
}

// Whether Decode could take the file: a Qt reader recognises its content,
// or its first bytes hold a PICT header. The file is left at its start.
bool KnownFromHead(QFile& file) {
    bool known = false;
    {
        // The inner block ends the reader's life before the file is moved and read again below.
        QImageReader reader(&file);
        reader.setDecideFormatFromContent(true);
        known = reader.canRead();
    }
    if (!known) {
        // The reader may have moved the file position while probing, so the head is read from the
        // start again.
        file.seek(0);
        // More than LooksLikePict looks at (a 512-byte header and a frame).
        const QByteArray head = file.read(1024);
        known = LooksLikePict(reinterpret_cast<const std::uint8_t*>(head.constData()),
                              static_cast<std::size_t>(head.size()));
    }
    file.seek(0);
    return known;
}

OSErr Make(const QByteArray& bytes, GraphicsImportComponent* importer) {
    QImage image = Decode(bytes);
    // Rect holds 16-bit coordinates: a width of 40000 would be cut to -25536 and give an empty
    // natural rectangle. Such an image is refused like an unreadable one.
    if (image.isNull() || image.width() > 32767 || image.height() > 32767) return cantFindHandler;
    auto* gi = new GraphicsImporter();
    gi->image = std::move(image);
    gi->natural = MakeRect(0, 0, gi->image.width(), gi->image.height());
    gi->bounds = gi->natural;
    gi->source = gi->natural;
    *importer = gi;
    return noErr;
}

// A PixMap that borrows the importer's pixels for one copy.
PixMap ViewOf(QImage& image) {
    // The view holds a raw pointer into the image, so it is valid only while the image lives and
    // is not replaced. The image is taken by non-const reference because bits() gives writable
    // memory.
    PixMap pm;
    pm.bounds = MakeRect(0, 0, image.width(), image.height());
    pm.pixelSize = 32;
    pm.pixelFormat = k32BGRAPixelFormat;
    pm.rowBytes = static_cast<std::int32_t>(image.bytesPerLine());
    pm.baseAddr = image.bits();
    pm.width = image.width();
    pm.height = image.height();
    return pm;
}

}  // namespace

OSErr GetGraphicsImporterForPath(const std::string& hostPath, GraphicsImportComponent* importer) {
    if (!importer) return paramErr;
    *importer = nullptr;
    QFile file(QString::fromStdString(hostPath));
    if (!file.exists()) return fnfErr;
    if (!file.open(QIODevice::ReadOnly)) return ioErr;
    // A file no reader knows by its first bytes is refused before it is
    // read whole: a download ends by reloading its media, which may be a
    // movie of any size.
    if (!KnownFromHead(file)) return cantFindHandler;
    // KnownFromHead has put the file back at its start, so readAll delivers the whole content.
    return Make(file.readAll(), importer);
}

OSErr GetGraphicsImporterForFile(const FSSpec* spec, GraphicsImportComponent* importer) {
    if (!importer) return paramErr;
    *importer = nullptr;
    if (!spec || spec->hostPath.empty()) return fnfErr;
    return GetGraphicsImporterForPath(spec->hostPath, importer);
}

OSErr GetGraphicsImporterForData(const void* data, std::size_t size, GraphicsImportComponent* importer) {
    if (!importer) return paramErr;
    *importer = nullptr;
    // A null pointer, no bytes, or more than 2^31 - 1 of them is a parameter error rather than an
    // unknown format.
    if (!data || size == 0 || size > 0x7FFFFFFF) return paramErr;
    // This QByteArray constructor copies the bytes, so the caller may free its buffer as soon as
    // the call returns.
    return Make(QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)), importer);
}

OSErr GraphicsImportGetNaturalBounds(GraphicsImportComponent gi, Rect* bounds) {
    if (!gi) return badComponentInstance;
    if (bounds) *bounds = gi->natural;
    return noErr;
}

// Stops at the first pixel whose top byte is not 255, so a fully opaque image costs a look at
// every pixel. A pixel of 0x80FF0000 gives 128 and ends the search. No importer counts as no
// alpha.
bool GraphicsImportHasAlpha(GraphicsImportComponent gi) {
    if (!gi) return false;
    for (int y = 0; y < gi->image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(gi->image.constScanLine(y));
        for (int x = 0; x < gi->image.width(); ++x)
            if ((row[x] >> 24) != 255) return true;
    }
    return false;
}

OSErr GraphicsImportSetGWorld(GraphicsImportComponent gi, GWorldPtr world, GDHandle) {
    if (!gi) return badComponentInstance;
    gi->world = world;
    return noErr;
}

OSErr GraphicsImportSetBoundsRect(GraphicsImportComponent gi, const Rect* bounds) {
    if (!gi) return badComponentInstance;
    if (!bounds) return paramErr;
    gi->bounds = *bounds;
    return noErr;
}

OSErr GraphicsImportSetDestRect(GraphicsImportComponent gi, const Rect* bounds) {
    return GraphicsImportSetBoundsRect(gi, bounds);
}

OSErr GraphicsImportSetSourceRect(GraphicsImportComponent gi, const Rect* source) {
    if (!gi) return badComponentInstance;
    if (!source) return paramErr;
    // Stored as given, without cutting it to the natural bounds.
    gi->source = *source;
    return noErr;
}

OSErr GraphicsImportSetQuality(GraphicsImportComponent gi, std::uint32_t quality) {
    if (!gi) return badComponentInstance;
    gi->quality = quality;
    return noErr;
}

OSErr GraphicsImportSetGraphicsMode(GraphicsImportComponent gi, int mode, const RGBColor* opColor) {
    if (!gi) return badComponentInstance;
    gi->mode = mode;
    // A null colour keeps the one set before, or the mid grey the importer starts with.
    if (opColor) gi->opColor = *opColor;
    return noErr;
}

// Draws with the settings as they stand now. A world that was set is the target; otherwise it is
// the current port's target at the time of the call, not at the time the importer was made.
OSErr GraphicsImportDraw(GraphicsImportComponent gi) {
    if (!gi) return badComponentInstance;
    raster::CopyRequest r;
    if (gi->world) {
        r.dst = gi->world->pixMap;
        if (!r.dst) return paramErr;
        // A pixel is written only where the PixMap's bounds, the clip region and the visible
        // region of the world all overlap.
        r.clip = QRegion(raster::QRectOf(r.dst->bounds))
                     .intersected(gi->world->clipRgn->area)
                     .intersected(gi->world->visRgn->area);
    } else {
        raster::Target t = raster::CurrentTarget();
        if (!t.pixels) return paramErr;
        r.dst = t.pixels;
        r.clip = t.clip;
    }
    // The request keeps the address of this view, so the view has to stay in scope until Copy
    // returns.
    const PixMap view = ViewOf(gi->image);
    r.src = &view;
    r.srcRect = gi->source;
    r.dstRect = gi->bounds;
    r.mode = DecodeTransferMode(gi->mode);
    r.colors.op = gi->opColor;
    r.bilinear = gi->quality >= codecHighQuality;
    raster::Copy(r);
    return noErr;
}

OSErr CloseComponent(GraphicsImportComponent gi) {
    if (!gi) return badComponentInstance;
    delete gi;
    return noErr;
}

// Copies the area into an ARGB image, then takes one of two ways out: WritePict for PICT, Qt's
// image writer for the rest.
OSErr EncodeImageFile(const PixMap* pixels, const Rect& area, ImageFileFormat format, std::string& bytes,
                      int quality) {
    // Emptied before the first check, so a failed call does not leave the caller's earlier bytes
    // behind.
    bytes.clear();
    if (!pixels || EmptyRect(area)) return paramErr;
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull()) return memFullErr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        // ReadPixel takes the PixMap's own coordinates, so with area.left at -200 column 0 of the
        // image comes from column -200.
        for (int x = 0; x < w; ++x) row[x] = ReadPixel(pixels, area.left + x, area.top + y);
    }
    if (format == ImageFileFormat::Pict) {
        DecodedImage d;
        d.width = w;
        d.height = h;
        d.argb.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            std::memcpy(d.argb.data() + static_cast<std::size_t>(y) * w, image.constScanLine(y), static_cast<std::size_t>(w) * 4);
        const std::vector<std::uint8_t> pict = WritePict(d);
        if (pict.empty()) return ioErr;
        bytes.assign(reinterpret_cast<const char*>(pict.data()), pict.size());
        return noErr;
    }
    // PNG is both the Png case and the fallback for a format the switch does not list.
    const char* name = "png";
    switch (format) {
        case ImageFileFormat::Jpeg: name = "jpeg"; break;
        case ImageFileFormat::Tiff: name = "tiff"; break;
        case ImageFileFormat::Bmp: name = "bmp"; break;
        default: break;
    }
    // RGB32 carries no alpha channel, so these two formats get the colours alone.
    if (format == ImageFileFormat::Jpeg || format == ImageFileFormat::Bmp)
        image = image.convertToFormat(QImage::Format_RGB32);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, name);
    // A negative quality leaves the writer at its own default.
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) return ioErr;
    bytes.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    return noErr;
}

OSErr WriteImageFile(const PixMap* pixels, const Rect& area, const std::string& hostPath, ImageFileFormat format,
                     int quality) {
    // Encoded in memory, then written whole: the file there stays as it was
    // until the new picture is complete on the disk.
    std::string bytes;
    // An encoding failure returns here, before the file on the disk is touched.
    const OSErr encoded = EncodeImageFile(pixels, area, format, bytes, quality);
    if (encoded != noErr) return encoded;
    return WriteWholeFile(hostPath, bytes);
}

}  // namespace tbx
