#pragma once
// The action commands that copy an object while playing, restyle one, open
// or download an Internet address, print the scene, save a picture of it
// and make an object's movie ready. None changes the screen. The crossed
// box of a media still downloading is drawn by the loaded media.

#include <cstdint>

#include "player/runtime/loaded_media.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

void ActObjectParameter(std::int16_t commandIndex);  // 7
void ActInternet(std::int16_t commandIndex);         // 19
void ActPrint(std::int16_t commandIndex);            // 30
void ActScreenshot(std::int16_t commandIndex);       // 31
void ActOpenMovie(std::int16_t commandIndex);        // 35
void ActDuplicateObject(std::int16_t commandIndex);  // 37

// The player window's area (its port's coordinates) written as a picture
// file of format 0 JPEG, 1 TIFF, 2 BMP, 3 PICT; the first failing step's
// result.
tbx::OSErr ExportScreenPicture(const tbx::Rect& area, const tbx::FSSpec& file, std::int16_t format);

// The media streams in URL media mode; it has an Internet address.
bool StreamingInUrlMode(std::int16_t mediaIndex);
bool HasInternetAddress(std::int16_t mediaIndex);
// The slot's movie opened as a slot's load opens it, once its picture is
// made: in the window at its movie box with a controller, or in its
// picture; from the address when it streams in URL media mode, else from
// its file.
void OpenMovieOfSlot(LoadedMediaSlot& slot, std::int16_t mediaIndex);

}  // namespace lv6
