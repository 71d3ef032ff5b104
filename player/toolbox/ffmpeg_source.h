#pragma once
// What the real movie source did to reach the frames asked of it, for the
// tests that check it decodes no more than it must.

#include <cstdint>

#include "player/toolbox/movie_source.h"

namespace tbx {

struct MovieDecodeCounts {
    std::int64_t seeks = 0;     // starts from a key frame (or the file's start)
    std::int64_t pictures = 0;  // pictures the decoder gave
};

// False for a source that is not the real decoder's.
bool GetMovieDecodeCounts(const MovieSource& source, MovieDecodeCounts* counts);

}  // namespace tbx
