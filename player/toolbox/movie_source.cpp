/*
 * Holds one process-wide opener: while it is set, OpenMovieSource hands it the path and leaves
 * `refused` untouched; an empty one means the real decoder.
 */
#include "player/toolbox/movie_source.h"

#include <utility>

namespace tbx {

namespace {
MovieSourceOpener& InstalledOpener() {
    static MovieSourceOpener opener;
    return opener;
}
}  // namespace

void SetMovieSourceOpener(MovieSourceOpener opener) { InstalledOpener() = std::move(opener); }

std::unique_ptr<MovieSource> OpenMovieSource(const std::string& hostPath, MovieRefusal* refused) {
    if (InstalledOpener()) return InstalledOpener()(hostPath);
    return OpenDecodedMovieSource(hostPath, refused);
}

}  // namespace tbx
