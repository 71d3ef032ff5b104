#pragma once
// Streamed movies: opened from the media's Internet address while they
// arrive.

#include <cstdint>

#include "player/runtime/loaded_media.h"
#include "player/toolbox/movie.h"

namespace lv6 {

// Opens the media's Internet address as a movie, bound to the port current
// now; the result is also left in LastOSError.
tbx::OSErr NewMovieFromMediaURL(std::int16_t mediaIndex, tbx::Movie* movie);

// The slot's movie opened by address into the box and prerolled; none,
// with the code in LastOSError, when it cannot be.
void OpenMovieOfMediaURL(LoadedMediaSlot& slot, std::int16_t mediaIndex, const tbx::Rect& box);

}  // namespace lv6
