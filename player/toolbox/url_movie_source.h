#pragma once
// Movies read from a web address while they arrive: the transfer fills a
// temporary file, the decoder reads that file, and the file goes with the
// movie.

#include <cstdint>
#include <string>

#include "player/toolbox/movie.h"

namespace tbx {

// A frame is decoded only once this many bytes past the decoder's read
// position have arrived (or the whole file): until then the movie holds.
inline constexpr std::int64_t kUrlMovieReadAhead = 256 * 1024;

// Makes a movie of the address, bound to the port current now. Waits (on
// the layer's clock, running the data handlers' tasks) until the container's
// header is read; a source that sends nothing for 30 s, answers an HTTP
// error or announces no length fails with the data handler's code.
OSErr NewMovieFromURL(Movie* movie, const std::string& url);

// The temporary file of a movie made by NewMovieFromURL; empty for others.
std::string UrlMovieTemporaryPath(Movie movie);

}  // namespace tbx
