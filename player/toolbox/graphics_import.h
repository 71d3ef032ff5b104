#pragma once
// Image files in and out. An importer is found for a file (or bytes in
// memory) from its content, not its name: PNG, JPEG, BMP, GIF, TIFF and
// the other formats of the image readers, and PICT pictures (so a ".pct"
// name may hold a PNG). It draws the image, or a source rectangle of it,
// scaled into a bounds rectangle of a graphics world.
//
// An importer's default graphics mode is ditherCopy: a 32-bit world takes
// the image's alpha as it is. Scaling takes the nearest pixel up to normal
// quality and is smooth from codecHighQuality.

#include <cstddef>
#include <cstdint>
#include <string>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/image_compression.h"

namespace tbx {

struct GraphicsImporter;
using GraphicsImportComponent = GraphicsImporter*;

inline constexpr OSErr cantFindHandler = -2003;  // no importer reads this content
inline constexpr OSErr badComponentInstance = -2147;


// noErr and an importer, or fnfErr (no such file), ioErr, cantFindHandler
// with a null importer.
OSErr GetGraphicsImporterForFile(const FSSpec* spec, GraphicsImportComponent* importer);
OSErr GetGraphicsImporterForPath(const std::string& hostPath, GraphicsImportComponent* importer);
OSErr GetGraphicsImporterForData(const void* data, std::size_t size, GraphicsImportComponent* importer);
OSErr GraphicsImportGetNaturalBounds(GraphicsImportComponent importer, Rect* bounds);
// Does the image hold pixels that are not fully opaque?
bool GraphicsImportHasAlpha(GraphicsImportComponent importer);
// The world to draw into (null: the current port when drawing).
OSErr GraphicsImportSetGWorld(GraphicsImportComponent importer, GWorldPtr world, GDHandle device);
// Where the image goes: its natural bounds until set.
OSErr GraphicsImportSetBoundsRect(GraphicsImportComponent importer, const Rect* bounds);
OSErr GraphicsImportSetDestRect(GraphicsImportComponent importer, const Rect* bounds);
// The part of the image drawn: all of it until set.
OSErr GraphicsImportSetSourceRect(GraphicsImportComponent importer, const Rect* source);
OSErr GraphicsImportSetQuality(GraphicsImportComponent importer, std::uint32_t quality);
OSErr GraphicsImportSetGraphicsMode(GraphicsImportComponent importer, int mode, const RGBColor* opColor);
OSErr GraphicsImportDraw(GraphicsImportComponent importer);
OSErr CloseComponent(GraphicsImportComponent importer);

enum class ImageFileFormat { Png, Jpeg, Tiff, Bmp, Pict };
// Writes a rectangle of a PixMap as an image file (quality 0-100 for JPEG,
// -1 the default), whole (whole_files.h): noErr, or why not, the file there
// as it was: the code of the failing step (as OSErrFromErrno gives it;
// dupFNErr when a folder has the file's name, dskFulErr when the disk
// fills), ioErr when the picture cannot be encoded.
OSErr WriteImageFile(const PixMap* pixels, const Rect& area, const std::string& hostPath, ImageFileFormat format,
                     int quality = -1);
// The bytes such a file holds: noErr, or paramErr, memFullErr, ioErr.
OSErr EncodeImageFile(const PixMap* pixels, const Rect& area, ImageFileFormat format, std::string& bytes,
                      int quality = -1);

}  // namespace tbx
