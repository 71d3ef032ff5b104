/*
 * Draws a picture file through a graphics importer into a new 32-bit offscreen, or only asks the
 * importer for the picture's natural bounds. Loading by path makes a file spec and then takes the
 * same route as loading by spec.
 */
#include "player/model/picture_files.h"

#include "player/model/file_paths.h"
#include "player/model/last_os_error.h"
#include "player/toolbox/graphics_import.h"

namespace lv6 {

bool LoadPictureFile(const FSSpec& spec, GWorldPtr* world, PixMapHandle* pixels, const Rect& rect) {
    if (!world || !pixels) return false;
    tbx::GraphicsImportComponent importer = nullptr;
    LastOSError = tbx::GetGraphicsImporterForFile(&spec, &importer);
    if (!importer) return false;
    if (!NewOffscreen(world, pixels, rect, 32)) {
        tbx::CloseComponent(importer);
        return false;
    }
    // Each call runs only if the one before returned 0. The importer is closed before the outcome
    // is tested, so a failed draw does not leave it open.
    OSErr result = tbx::GraphicsImportSetGWorld(importer, *world, nullptr);
    if (result == 0) result = tbx::GraphicsImportSetBoundsRect(importer, &rect);
    if (result == 0) result = tbx::GraphicsImportDraw(importer);
    const OSErr closed = tbx::CloseComponent(importer);
    LastOSError = result != 0 ? result : closed;
    // A picture that could not be drawn is no picture.
    if (result != 0) {
        DisposeOffscreen(world, pixels);
        return false;
    }
    return true;
}

bool LoadPictureFromPath(std::string_view path, GWorldPtr* world, PixMapHandle* pixels, const Rect& rect,
                         FSSpec* specOut) {
    FSSpec spec;
    if (MakeFSSpecFromPath(path, spec) != 0) return false;
    // Handed back before loading, so the caller has the spec even when the picture then fails to
    // load.
    if (specOut) CopyFSSpec(specOut, &spec);
    return LoadPictureFile(spec, world, pixels, rect);
}

bool PictureFileBounds(const FSSpec& spec, Rect& bounds) {
    tbx::GraphicsImportComponent importer = nullptr;
    LastOSError = tbx::GetGraphicsImporterForFile(&spec, &importer);
    if (!importer) return false;
    tbx::GraphicsImportGetNaturalBounds(importer, &bounds);
    tbx::CloseComponent(importer);
    return true;
}

}  // namespace lv6
