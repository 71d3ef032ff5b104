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

std::unique_ptr<MovieSource> OpenMovieSource(const std::string& hostPath) {
    if (InstalledOpener()) return InstalledOpener()(hostPath);
    return OpenDecodedMovieSource(hostPath);
}

}  // namespace tbx
