#pragma once
// The panorama engine, inside the toolbox: a movie made of a panorama file
// keeps the file and one view (node, pan, tilt, field of view) shared by
// every instance and controller of it, drawn into the movie's box when the
// view changes. The backend behind panorama.h turns that view as a person
// drags, zooms, clicks links and presses keys, and runs the routines an
// instance installed.

#include <cstdint>
#include <memory>

#include "player/toolbox/movie.h"
#include "player/toolbox/panorama.h"

namespace tbx {

class PanoramaMovieFile;
struct PanoramaStill;
struct PanoramaMovieState;

// A movie showing the file's default node: its natural size is the file's
// view size (320 x 240 when it gives none), one frame, one enabled video
// track, no sound. Bound to the port current now, as NewMovieFromFile.
OSErr NewMovieFromPanorama(Movie* movie, std::unique_ptr<PanoramaMovieFile> file);

// A movie of one frame showing the still a panorama not turned leaves in
// its place (PanoramaMovieFile::Open), at the still's size: a plain movie,
// with no panorama track.
OSErr NewMovieFromPanoramaStill(Movie* movie, PanoramaStill still);

// The engine's backend, the one installed unless a test installs another.
PanoramaBackend& PanoramaEngine();

// The controller's zoom buttons: the field of view one step wider (out)
// or narrower (in), within the node's limits.
void ZoomPanoramaMovie(Movie movie, bool in);

// Views drawn into a port since the program started (tests count what a
// change draws).
int PanoramaDrawCount();

namespace detail {
// The movie's view at its box's size (smaller for a huge box), rendered
// again only when the node, the view or the size changed; null when none
// can be made. Each call is one draw into a port.
const PixMap* PanoramaFramePixels(MovieRecord& movie);
// A person drags or zooms the movie's view: it turns with no event.
bool PanoramaTurning(const MovieRecord& movie);
// The file a panorama movie shows, taken from it (null for another movie);
// the movie then shows nothing.
std::unique_ptr<PanoramaMovieFile> TakePanoramaFile(MovieRecord& movie);
}  // namespace detail

}  // namespace tbx
