#pragma once
// What the movie facade and its controller share: the records behind the
// Movie, Track and MovieController handles.

#include <memory>
#include <string>
#include <vector>

#include "player/toolbox/file_snapshot.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/movie_source.h"

namespace tbx {

struct TrackRecord;
struct PanoramaMovieState;

// A track's media and media handler are the track seen through them.
struct MediaRecord {
    TrackRecord* track = nullptr;
};
struct MediaHandlerRecord {
    TrackRecord* track = nullptr;
};

struct TrackRecord {
    MovieRecord* movie = nullptr;
    MovieTrackKind kind = MovieTrackKind::other;
    bool enabled = true;
    MediaRecord media;
    MediaHandlerRecord handler;
};

// The handle FindFlashMediaHandler gives.
struct FlashHandlerRecord {
    MovieRecord* movie = nullptr;
};

// A file as it was when a movie was read from it: the same path naming the
// file with the same stamp is taken as unchanged.
struct MovieFileOrigin {
    std::string path;
    FileStamp stamp;
    bool operator==(const MovieFileOrigin&) const = default;
};

struct MovieRecord {
    std::unique_ptr<MovieSource> source;
    MovieSourceInfo info;
    GWorldPtr port = nullptr;
    GDHandle device = nullptr;
    Rect natural{};
    Rect box{};
    RgnHandle clip = nullptr;  // null: the port's own

    TimeScale scale = 0;
    TimeValue duration = 0;
    // The time is anchorTime at the clock's anchorMs and moves at rate
    // from there; every change of time or rate moves the anchor.
    TimeValue anchorTime = 0;
    std::int64_t anchorMs = 0;
    Fixed rate = 0;
    Fixed preferredRate = fixed1;
    bool hasSegment = false;
    TimeValue segmentStart = 0;
    TimeValue segmentDuration = 0;
    bool looping = false;

    std::int16_t volume = 256;
    std::int16_t balance = 0;
    std::vector<std::unique_ptr<TrackRecord>> tracks;
    FlashHandlerRecord flash;

    // The picture: the last frame decoded, its pixels, and the frame last
    // drawn into the port (-1: draw at the next task).
    std::int64_t decodedFrame = -1;
    PixMap* framePixels = nullptr;
    // The decoded frame scaled to the box, and which frame it holds.
    PixMap* scaledPixels = nullptr;
    std::int64_t scaledFrame = -1;
    std::int64_t drawnFrame = -1;

    // Sound: the next mixer sample to submit (-1: start at the clock).
    std::int64_t nextMixerSample = -1;
    std::int64_t nextSourceSample = 0;

    std::vector<MovieControllerRecord*> controllers;
    // The source was stalled at the last task: the time stays at anchorTime.
    bool stalled = false;
    // A panorama movie's file and view, the engine's own type
    // (panorama_engine.cpp); null for a plain movie.
    std::shared_ptr<PanoramaMovieState> panorama;
    // Where a panorama, or the still shown for one, was read from (an
    // empty path: not from a file); and whether the movie was ever served.
    // One disposed of unserved was made to draw its first picture: what it
    // read goes to the next movie made of that file (movie.cpp).
    MovieFileOrigin origin;
    bool served = false;
};

struct MovieControllerRecord {
    Movie movie = nullptr;
    GrafPtr port = nullptr;
    Rect box{};
    std::uint32_t flags = 0;
    bool keysEnabled = false;
    // What the bar showed when last drawn (-1: never drawn).
    int drawnThumb = -1;
    bool drawnPlaying = false;
};

// The bar, from its left edge: the play button, then the position track
// between two margins; the thumb is 5 pixels wide about its position.
inline constexpr int kControllerButtonWidth = 16;
inline constexpr int kControllerTrackLeft = 22;
inline constexpr int kControllerTrackRightMargin = 6;

// Makes a movie of the source, bound to the port current now.
OSErr NewMovieFromSource(Movie* movie, std::unique_ptr<MovieSource> source);

namespace detail {
// The movie's time now, within its segment (wrapped when looping).
TimeValue CurrentMovieTime(const MovieRecord& movie);
// The frame due at a time: time / 36, the last frame at the very end.
std::int64_t FrameAtTime(const MovieRecord& movie, TimeValue time);
// The segment's bounds.
TimeValue SegmentStart(const MovieRecord& movie);
TimeValue SegmentEnd(const MovieRecord& movie);
// Draws the frame due now into the port (the movie's own when null).
void DrawMovieFrame(MovieRecord& movie, GrafPtr port);
// Disposes of the controllers whose movie went first.
void DisposeOrphanControllers();
// Forgets a controller going away.
void DetachController(MovieRecord& movie, MovieControllerRecord* controller);
}  // namespace detail

}  // namespace tbx
