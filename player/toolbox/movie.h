#pragma once
// Movies: a file opened as a movie plays into the port that was current
// when it was made (an offscreen world, or a window's port), inside its box
// and display clip. Time counts 36 units a frame (the time scale is 36
// times the nominal frame rate), so frame = time / 36 whatever the file's
// own rate. A movie has no thread of its own: its time follows the layer's
// clock (CurrentClock) and MoviesTask draws the frame due now, so the fake
// clock makes every test exact. Sound goes to the layer's audio mixer.
// A file without picture (a sound file) counts 600 units a second.
//
// A controller is our own 16-pixel bar under the movie with a play button
// and a position bar (zoom-out and zoom-in buttons for a panorama); made
// not visible it only keeps the movie going.
//
// A file holding a panorama opens as a panorama movie: one still frame,
// the view of its current node, which the panorama calls (panorama.h) and
// the person turn.

#include <cstdint>
#include <memory>
#include <string>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/region.h"

namespace tbx {

struct MovieRecord;
using Movie = MovieRecord*;
struct TrackRecord;
using Track = TrackRecord*;
struct MovieControllerRecord;
using MovieController = MovieControllerRecord*;
struct MediaRecord;
using Media = MediaRecord*;
struct MediaHandlerRecord;
using MediaHandler = MediaHandlerRecord*;
using TimeValue = std::int32_t;
using TimeScale = std::int32_t;

inline constexpr TimeValue kMovieUnitsPerFrame = 36;
// A movie's picture side at the most, within a rectangle's coordinates.
inline constexpr std::int32_t kLargestMovieSide = 16384;

// Results.
inline constexpr OSErr invalidMovie = -2010;
inline constexpr OSErr badImageDescription = -2001;
inline constexpr OSErr noCodecErr = -8961;  // no decompressor for the data's format
inline constexpr OSErr couldNotResolveDataRef = -2000;
inline constexpr OSErr noMovieFound = -2048;
inline constexpr OSErr invalidMedia = -2008;
// The program was asked to end while a movie was being read.
inline constexpr OSErr userCanceledErr = -128;

// NewMovieFromFile flags.
inline constexpr std::int16_t newMovieActive = 1;
inline constexpr std::int16_t newMovieAsyncOK = 0x100;

// Movie files: opened read-only; the reference number names the open file.
OSErr OpenMovieFile(const FSSpec* spec, std::int16_t* refNum, std::int8_t permission);
OSErr CloseMovieFile(std::int16_t refNum);
// Makes a movie of the open file, bound to the port current now. Null and
// an error when the file holds no movie we can play.
OSErr NewMovieFromFile(Movie* movie, std::int16_t refNum, std::int16_t flags);
void DisposeMovie(Movie movie);

// A movie's reading that the person's input paused (a panorama's: its
// tables read and its tiles decoded so far), to go on from there.
struct PausedMovieReading;
// While one lives, NewMovieFromFile reads a panorama as a pausable work
// (work_steps.h): input that pauses it answers userCanceledErr, as input
// that ends it does, and what the reading had done is kept (Paused). The
// reading given goes on from where it was at the first NewMovieFromFile of
// its file unchanged; a file changed since is read from its start, and
// what was given is let go with the scope. The innermost scope holds.
class ResumableMovieReading {
public:
    explicit ResumableMovieReading(std::shared_ptr<PausedMovieReading> given);
    ~ResumableMovieReading();
    ResumableMovieReading(const ResumableMovieReading&) = delete;
    ResumableMovieReading& operator=(const ResumableMovieReading&) = delete;
    // The reading input paused within the scope; null when none.
    std::shared_ptr<PausedMovieReading> Paused() const { return paused_; }

private:
    friend OSErr NewMovieFromFile(Movie*, std::int16_t, std::int16_t);
    std::shared_ptr<PausedMovieReading> given_;
    std::shared_ptr<PausedMovieReading> paused_;
    ResumableMovieReading* outer_ = nullptr;
};

// Movies made and not yet disposed of, for the leak checks of tests.
int LiveMovieCount();
// Disposes of every controller and movie and closes every movie file, as
// at program start (tests' reset; nothing may keep a handle across it).
void ResetMovies();

// Where it draws.
void SetMovieGWorld(Movie movie, GWorldPtr port, GDHandle device);
void GetMovieGWorld(Movie movie, GWorldPtr* port, GDHandle* device);
void GetMovieBox(Movie movie, Rect* box);
void SetMovieBox(Movie movie, const Rect* box);
// Null: no clip beyond the port's own.
void SetMovieDisplayClipRgn(Movie movie, RgnHandle clip);
// The natural size of its picture; empty for a movie without picture.
void GetMovieNaturalBounds(Movie movie, Rect* bounds);

// Time.
TimeScale GetMovieTimeScale(Movie movie);
TimeValue GetMovieDuration(Movie movie);
TimeValue GetMovieTime(Movie movie, void* unused);
void SetMovieTimeValue(Movie movie, TimeValue time);
void GoToBeginningOfMovie(Movie movie);
void GoToEndOfMovie(Movie movie);
// The segment that plays; a duration of -1 (or a start of -1) clears it
// back to the whole movie.
void SetMovieActiveSegment(Movie movie, TimeValue start, TimeValue duration);
void GetMovieActiveSegment(Movie movie, TimeValue* start, TimeValue* duration);

// Rates are 16.16 fixed point, 1.0 forward at normal speed.
void StartMovie(Movie movie);  // the preferred rate
void StopMovie(Movie movie);   // rate 0
Fixed GetMovieRate(Movie movie);
void SetMovieRate(Movie movie, Fixed rate);
Fixed GetMoviePreferredRate(Movie movie);
void SetMoviePreferredRate(Movie movie, Fixed rate);
OSErr PrePrerollMovie(Movie movie, TimeValue time, Fixed rate, void* completion);
// True when a playing movie has reached the end of its segment in the
// direction it plays (or its start when it plays backwards).
bool IsMovieDone(Movie movie);
// Some open movie runs (its rate is not 0): its time moves on its own.
bool AnyMovieRunning();
// Brings the movie (null: every movie) to the clock's time and draws the
// frame due when it changed or the movie needs a redraw; feeds its sound.
void MoviesTask(Movie movie, std::int32_t maxMilliseconds);
// Draws the current frame again into the movie's port.
void UpdateMovie(Movie movie);

// Sound: 256 is full volume, 0 or less is silent (a fresh movie is at
// 256); balance -128 (left) to 127 (right). The mixer's balance law
// (audio_mixer.h) turns them into each side's gain.
std::int16_t GetMovieVolume(Movie movie);
void SetMovieVolume(Movie movie, std::int16_t volume);
std::int16_t GetMovieBalance(Movie movie);
void SetMovieBalance(Movie movie, std::int16_t balance);

// Tracks, 1-based; null for an index outside 1..count.
std::int32_t GetMovieTrackCount(Movie movie);
Track GetMovieIndTrack(Movie movie, std::int32_t index);
void SetTrackEnabled(Track track, bool enabled);
bool GetTrackEnabled(Track track);
// 'vide', 'soun' or another four-character code.
OSType GetTrackMediaType(Track track);
// A track's media and its handler; null for a null track or media.
Media GetTrackMedia(Track track);
MediaHandler GetMediaHandler(Media media);
// The balance of a sound media's movie, -128 (left) to 128 (right),
// clamped (127 and 128 are both the right side alone). paramErr for a
// null handler or one whose movie is gone, invalidMedia for a handler of
// a track that is not sound.
OSErr MediaSetSoundBalance(MediaHandler handler, std::int16_t balance);
OSErr MediaGetSoundBalance(MediaHandler handler, std::int16_t* balance);

// The panorama backend's track (panorama.h): a panorama movie's. Flash
// tracks cannot be played here: none is found.
void* QTVRGetQTVRTrack(Movie movie, std::int32_t index);
// The handler of a movie's Flash track; null when it has none (the
// scripted test backend can give one).
void* FindFlashMediaHandler(Movie movie);
// The variable's text, false when there is none.
bool FlashMediaGetFlashVariable(void* handler, const std::string& path, const std::string& name, std::string* value);
// Sets the variable at the path; false when the handler cannot.
bool FlashMediaSetFlashVariable(void* handler, const std::string& path, const std::string& name,
                                const std::string& value, bool updateFocus);
// Runs the actions of the button at the path for the transition code.
bool FlashMediaDoButtonActions(void* handler, const std::string& path, std::int32_t buttonId,
                               std::int32_t transition);

// Controllers.
inline constexpr std::uint32_t mcTopLeftMovie = 1;
inline constexpr std::uint32_t mcScaleMovieToFit = 2;
inline constexpr std::uint32_t mcNotVisible = 8;
// Play at the rate in value (Fixed; 0 stops).
inline constexpr std::int16_t mcActionPlay = 8;
inline constexpr std::int16_t mcActionSetLooping = 21;
// value: a bool* that receives the answer.
inline constexpr std::int16_t mcActionGetLooping = 22;
inline constexpr std::int16_t mcActionSetKeysEnabled = 32;
inline constexpr std::int16_t mcActionGetKeysEnabled = 33;
inline constexpr std::int16_t mcActionLinkToURL = 59;
inline constexpr std::int32_t kMovieControllerHeight = 16;

// An event handed to the controllers: what (0 null, 1 mouse down, 2 mouse
// up, 3 key down, 5 auto key, 6 update), message, when (ticks), where
// (global point), modifiers.
struct MovieEvent {
    std::int16_t what = 0;
    std::int32_t message = 0;
    std::uint32_t when = 0;
    Point where{};
    std::int16_t modifiers = 0;
};

// The controller draws into the port current when it is made; the box is
// the movie's plus the bar (mcTopLeftMovie) or the box as given.
// Otherwise the movie fills the box above the bar (mcScaleMovieToFit) or is
// centred there at its size; the bar's 16 pixels are kept even when it is
// not visible.
MovieController NewMovieController(Movie movie, const Rect* box, std::uint32_t flags);
// The movie stays; a movie disposed of first leaves the controller inert.
void DisposeMovieController(MovieController controller);
// Controllers made and not yet disposed of, for the leak checks of tests.
int LiveMovieControllerCount();
// Draws the movie's frame and, when visible, the bar into the port the
// controller was made in (null: that port).
OSErr MCDraw(MovieController controller, GrafPtr port);
// Handles the event (a click on the bar plays, stops or seeks; with keys
// enabled on a visible bar, space or return plays and stops and the left
// and right arrows step a frame; a null event keeps the movie going through
// MoviesTask and moves the bar's thumb). True when it was the controller's.
bool MCIsPlayerEvent(MovieController controller, const MovieEvent* event);
OSErr MCDoAction(MovieController controller, std::int16_t action, std::intptr_t value);
void MCGetControllerBoundsRect(MovieController controller, Rect* bounds);
bool MCGetVisible(MovieController controller);

}  // namespace tbx
