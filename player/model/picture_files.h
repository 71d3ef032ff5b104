#pragma once
// Picture files loaded into new 32-bit offscreens of a rectangle, the
// picture scaled to it. The format comes from the file's content.

#include <string>
#include <string_view>

#include "player/model/offscreens.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

using tbx::FSSpec;

// True when the picture was drawn into a new offscreen of the rectangle;
// false when no importer reads the file, the offscreen cannot be made, or
// drawing fails (the offscreen is then disposed again and both variables
// cleared). Each toolbox result goes to LastOSError.
bool LoadPictureFile(const FSSpec& spec, GWorldPtr* world, PixMapHandle* pixels, const Rect& rect);
// The same from a native path; the file spec is handed back when asked for.
bool LoadPictureFromPath(std::string_view path, GWorldPtr* world, PixMapHandle* pixels, const Rect& rect,
                         FSSpec* specOut);
// The natural bounds of a picture file; false when no importer reads it.
bool PictureFileBounds(const FSSpec& spec, Rect& bounds);

}  // namespace lv6
