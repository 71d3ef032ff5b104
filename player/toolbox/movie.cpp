#include "player/toolbox/movie.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/movie_internal.h"
#include "player/toolbox/panorama.h"
#include "player/toolbox/panorama_engine.h"
#include "player/toolbox/panorama_file.h"
#include "player/toolbox/pixels.h"

namespace tbx {

namespace {

constexpr OSType kVideoMediaType = 0x76696465;  // 'vide'
constexpr OSType kSoundMediaType = 0x736F756E;  // 'soun'
constexpr OSType kOtherMediaType = 0x6F746872;  // 'othr'

// A movie's sound is submitted this far ahead of the clock, so that the
// output never waits for the next task and several movies served in one
// turn all reach the mixer before it writes that stretch.
constexpr std::int64_t kSoundLeadMilliseconds = 200;

// Boxes larger than this many pixels are scaled by the copy itself.
constexpr std::int64_t kLargestScaledFrame = 4096 * 4096;

std::map<std::int16_t, std::string>& OpenMovieFiles() {
    static std::map<std::int16_t, std::string> files;
    return files;
}

// The panoramas refused, as said on the standard error.
std::set<std::string>& RefusalsSaid() {
    static std::set<std::string> said;
    return said;
}

std::set<MovieRecord*>& LiveMovies() {
    static std::set<MovieRecord*> movies;
    return movies;
}

std::int64_t MovieClockNow() { return CurrentClock().MonotonicMilliseconds(); }

std::int64_t MixerSampleAt(std::int64_t milliseconds) { return MixerSampleAtMilliseconds(milliseconds); }

bool MovieIsLive(Movie movie) { return movie && LiveMovies().count(movie) != 0; }

// The time the movie reaches elapsed milliseconds after its anchor, before
// the segment's bounds are applied.
std::int64_t UnboundedTime(const MovieRecord& m, std::int64_t nowMs) {
    if (m.rate == 0) return m.anchorTime;
    const __int128 units = static_cast<__int128>(nowMs - m.anchorMs) * m.rate * m.scale;
    return m.anchorTime + static_cast<std::int64_t>(units / (static_cast<__int128>(fixed1) * 1000));
}

TimeValue BoundedTime(const MovieRecord& m, std::int64_t time) {
    const std::int64_t start = detail::SegmentStart(m);
    const std::int64_t end = detail::SegmentEnd(m);
    if (m.looping && end > start && m.rate != 0) {
        // Both ends are times of their own: a backward loop starts at the
        // end, a forward one may be set there.
        const std::int64_t length = end - start;
        if (time > end) return static_cast<TimeValue>(start + (time - start) % length);
        if (time < start) return static_cast<TimeValue>(end - (start - time) % length);
        return static_cast<TimeValue>(time);
    }
    return static_cast<TimeValue>(std::clamp(time, start, end));
}

// Starts the clock's run from the movie's time now, at a new time or rate.
// The sound given ahead of now is taken back: it follows the new run.
void Reanchor(MovieRecord& m, TimeValue time) {
    m.anchorTime = time;
    m.anchorMs = MovieClockNow();
    if (m.nextMixerSample >= 0)
        WithdrawAudio(&m, std::max(AudioMixerPosition(), MixerSampleAt(m.anchorMs)));
    m.nextMixerSample = -1;
}

// Takes back the sound given ahead of the mixer, to be given again at a
// new volume or balance from where the mixer stands.
void RetractSound(MovieRecord& m) {
    const std::int64_t written = AudioMixerPosition();
    if (m.nextMixerSample <= written) return;
    WithdrawAudio(&m, written);
    m.nextSourceSample -= m.nextMixerSample - written;
    m.nextMixerSample = written;
    if (m.nextSourceSample < 0) m.nextMixerSample = -1;
}

void ReleaseFramePixels(MovieRecord& m) {
    if (m.framePixels) DisposePixMap(m.framePixels);
    if (m.scaledPixels) DisposePixMap(m.scaledPixels);
    m.framePixels = nullptr;
    m.scaledPixels = nullptr;
    m.decodedFrame = -1;
    m.scaledFrame = -1;
}

bool TrackOfKindEnabled(const MovieRecord& m, MovieTrackKind kind) {
    for (const auto& t : m.tracks)
        if (t->kind == kind && t->enabled) return true;
    return false;
}

// Decodes the frame into the movie's own pixels unless they hold it.
bool DecodeInto(MovieRecord& m, std::int64_t frame) {
    if (frame == m.decodedFrame && m.framePixels) return true;
    MovieFrame decoded;
    if (!m.source->DecodeFrame(frame, decoded) || decoded.width <= 0 || decoded.height <= 0 ||
        decoded.width > kLargestMovieSide || decoded.height > kLargestMovieSide ||
        decoded.pixels.size() < static_cast<std::size_t>(decoded.width) * decoded.height)
        return false;
    if (!m.framePixels || m.framePixels->width != decoded.width || m.framePixels->height != decoded.height) {
        ReleaseFramePixels(m);
        m.framePixels = NewPixMap(MakeRect(0, 0, decoded.width, decoded.height), k32BGRAPixelFormat);
        if (!m.framePixels) return false;
    }
    // 0xAARRGGBB words are 'BGRA' bytes in memory on a little-endian
    // system: rows copy as they are.
    static_assert(std::endian::native == std::endian::little);
    for (int y = 0; y < decoded.height; ++y)
        std::memcpy(m.framePixels->baseAddr + static_cast<std::ptrdiff_t>(y) * m.framePixels->rowBytes,
                    decoded.pixels.data() + static_cast<std::size_t>(y) * decoded.width,
                    static_cast<std::size_t>(decoded.width) * 4);
    m.decodedFrame = frame;
    return true;
}

// The decoded frame at the box's size, scaled once a frame: the copy of
// a frame the box's size is the drawing layer's fast one, where a copy
// that scales takes each pixel apart. Nearest pixel under each centre, as
// a scaling copy takes it.
const PixMap* ScaledToBox(MovieRecord& m) {
    const int width = RectWidth(m.box);
    const int height = RectHeight(m.box);
    const PixMap* frame = m.framePixels;
    if ((width == frame->width && height == frame->height) ||
        static_cast<std::int64_t>(width) * height > kLargestScaledFrame)
        return frame;
    if (m.scaledPixels && m.scaledFrame == m.decodedFrame && m.scaledPixels->width == width &&
        m.scaledPixels->height == height)
        return m.scaledPixels;
    if (!m.scaledPixels || m.scaledPixels->width != width || m.scaledPixels->height != height) {
        if (m.scaledPixels) DisposePixMap(m.scaledPixels);
        m.scaledPixels = NewPixMap(MakeRect(0, 0, width, height), k32BGRAPixelFormat);
        if (!m.scaledPixels) return frame;
    }
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] =
            static_cast<int>((static_cast<std::int64_t>(2 * x + 1) * frame->width) / (2 * static_cast<std::int64_t>(width)));
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>((static_cast<std::int64_t>(2 * y + 1) * frame->height) / (2 * static_cast<std::int64_t>(height)));
        const auto* in = reinterpret_cast<const std::uint32_t*>(frame->baseAddr + static_cast<std::ptrdiff_t>(sy) * frame->rowBytes);
        auto* out = reinterpret_cast<std::uint32_t*>(m.scaledPixels->baseAddr + static_cast<std::ptrdiff_t>(y) * m.scaledPixels->rowBytes);
        for (int x = 0; x < width; ++x) out[x] = in[columns[static_cast<std::size_t>(x)]];
    }
    m.scaledFrame = m.decodedFrame;
    return m.scaledPixels;
}

// Hands the mixer the movie's sound from where it left off up to a little
// past the clock. Sound plays only forward at the normal rate; while it
// plays on, each stretch follows the last one sample for sample.
void FeedSound(MovieRecord& m) {
    if (m.rate != fixed1 || !TrackOfKindEnabled(m, MovieTrackKind::sound)) {
        if (m.nextMixerSample >= 0)
            WithdrawAudio(&m, std::max(AudioMixerPosition(), MixerSampleAt(MovieClockNow())));
        m.nextMixerSample = -1;
        return;
    }
    const std::int64_t nowMs = MovieClockNow();
    const std::int64_t upto = MixerSampleAt(nowMs + kSoundLeadMilliseconds);
    if (m.nextMixerSample < 0) {
        // At the normal rate the movie's sound runs with the mixer from
        // the anchor on. Every movie's sound is fed before the mixer
        // writes, so it has written past the anchor only when the movie
        // started during a long wait: the sound joins where the clock is.
        const std::int64_t anchorSample = MixerSampleAt(m.anchorMs);
        m.nextMixerSample = std::max(anchorSample, AudioMixerPosition());
        m.nextSourceSample = static_cast<std::int64_t>(m.anchorTime) * kMixerSampleRate / m.scale +
                             (m.nextMixerSample - anchorSample);
    } else if (const std::int64_t written = AudioMixerPosition(); m.nextMixerSample < written) {
        // What the mixer wrote without it is gone: the sound goes on in
        // time from where the mixer stands.
        m.nextSourceSample += written - m.nextMixerSample;
        m.nextMixerSample = written;
    }
    const std::int64_t startSample = static_cast<std::int64_t>(detail::SegmentStart(m)) * kMixerSampleRate / m.scale;
    const std::int64_t endSample = static_cast<std::int64_t>(detail::SegmentEnd(m)) * kMixerSampleRate / m.scale;
    if (m.looping && m.nextSourceSample >= endSample && endSample > startSample)
        m.nextSourceSample = startSample + (m.nextSourceSample - endSample) % (endSample - startSample);
    const std::int64_t wanted = std::min(upto - m.nextMixerSample, endSample - m.nextSourceSample);
    if (wanted <= 0) return;
    std::vector<float> samples(static_cast<std::size_t>(wanted) * 2);
    const int got = m.source->ReadSound(m.nextSourceSample, static_cast<int>(wanted), samples.data());
    if (got <= 0) return;
    if (m.volume > 0) {
        ApplyVolumeAndBalance(samples.data(), got, m.volume, m.balance);
        SubmitAudio(&m, m.nextMixerSample, samples.data(), got);
    }
    m.nextMixerSample += got;
    m.nextSourceSample += got;
}

// Brings one movie to the clock: draws the frame due when it changed.
void ServeMovie(MovieRecord& m) {
    m.served = true;
    if (m.source->Stalled(detail::FrameAtTime(m, detail::CurrentMovieTime(m)))) {
        Reanchor(m, m.stalled ? m.anchorTime : detail::CurrentMovieTime(m));
        m.stalled = true;
        return;
    }
    m.stalled = false;
    const std::int64_t frame = detail::FrameAtTime(m, detail::CurrentMovieTime(m));
    if (frame != m.drawnFrame) detail::DrawMovieFrame(m, nullptr);
}

// Sound plays whichever movies are tasked: every movie gives its sound
// before the mixer writes, so sounds started together stay together.
void FeedAllSound() {
    for (MovieRecord* m : LiveMovies()) FeedSound(*m);
}

}  // namespace

namespace detail {

TimeValue SegmentStart(const MovieRecord& m) { return m.hasSegment ? m.segmentStart : 0; }

TimeValue SegmentEnd(const MovieRecord& m) {
    return m.hasSegment ? static_cast<TimeValue>(std::min<std::int64_t>(
                              static_cast<std::int64_t>(m.segmentStart) + m.segmentDuration, m.duration))
                        : m.duration;
}

TimeValue CurrentMovieTime(const MovieRecord& m) { return BoundedTime(m, UnboundedTime(m, MovieClockNow())); }

std::int64_t FrameAtTime(const MovieRecord& m, TimeValue time) {
    const std::int64_t last = m.info.frameCount - 1;
    if (last < 0) return -1;
    return std::clamp<std::int64_t>(time / kMovieUnitsPerFrame, 0, last);
}

void DrawMovieFrame(MovieRecord& m, GrafPtr port) {
    const std::int64_t frame = FrameAtTime(m, CurrentMovieTime(m));
    if (!port) {
        port = m.port;
        m.drawnFrame = frame;
    }
    if (!port || !port->pixMap || frame < 0 || EmptyRect(m.box)) return;
    if (!TrackOfKindEnabled(m, MovieTrackKind::video)) return;
    // Nothing to decode for a movie moved out of sight.
    Rect visible;
    if (!SectRect(m.box, port->pixMap->bounds, &visible)) return;
    const PixMap* pixels = nullptr;
    if (m.panorama) {
        pixels = PanoramaFramePixels(m);
    } else if (DecodeInto(m, frame) || m.framePixels) {
        // A frame the source cannot give (one of another size than the
        // movie's) leaves the last one decoded in the picture.
        pixels = ScaledToBox(m);
    }
    if (!pixels) return;
    const Rect source = pixels->bounds;
    ScopedPort keep(port);
    // A movie's colours are its own, whatever the port's colours would
    // make of a copy.
    const RGBColor fore = port->rgbFgColor;
    const RGBColor back = port->rgbBkColor;
    port->rgbFgColor = RGBColor{0, 0, 0};
    port->rgbBkColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    CopyBits(pixels, port->pixMap, &source, &m.box, srcCopy, m.clip);
    port->rgbFgColor = fore;
    port->rgbBkColor = back;
}

void DetachController(MovieRecord& m, MovieControllerRecord* controller) {
    m.controllers.erase(std::remove(m.controllers.begin(), m.controllers.end(), controller), m.controllers.end());
}

}  // namespace detail

OSErr OpenMovieFile(const FSSpec* spec, std::int16_t* refNum, std::int8_t /*permission*/) {
    if (!spec || !refNum) return paramErr;
    *refNum = 0;
    if (spec->hostPath.empty()) return fnfErr;
    std::FILE* file = std::fopen(spec->hostPath.c_str(), "rb");
    if (!file) return OSErrFromErrno(errno);
    std::fclose(file);
    auto& files = OpenMovieFiles();
    std::int16_t number = 1;
    while (files.count(number)) ++number;
    files[number] = spec->hostPath;
    *refNum = number;
    return noErr;
}

OSErr CloseMovieFile(std::int16_t refNum) { return OpenMovieFiles().erase(refNum) ? noErr : rfNumErr; }

namespace {

// What a panorama movie read (its file, or the still shown in its place),
// kept when the movie is disposed of without ever being served: a screen
// draws a movie's first picture with a movie of its own, disposes of it,
// then opens the movie. A file refused as a panorama is kept as its
// refusal, so that the movie after the first picture is refused without
// reading it again. The next movie made of a file takes what was kept
// when it is that file unchanged and drops it otherwise, so that at most
// one is ever kept, and only until then.
struct KeptPanorama {
    MovieFileOrigin origin;
    std::unique_ptr<PanoramaMovieFile> file;
    std::unique_ptr<MovieSource> still;
    OSErr refusal = noErr;
};

std::optional<KeptPanorama>& Kept() {
    static std::optional<KeptPanorama> kept;
    return kept;
}

// The file at the path as it is now; an empty path when it cannot be told.
MovieFileOrigin OriginOf(const std::string& path) {
    MovieFileOrigin origin{path, {}};
    if (StampFile(path, origin.stamp) != noErr) origin.path.clear();
    return origin;
}

void KeepWhatItRead(MovieRecord& m) {
    if (m.origin.path.empty() || m.served) return;
    KeptPanorama kept{m.origin, detail::TakePanoramaFile(m), nullptr};
    if (!kept.file) kept.still = std::move(m.source);
    Kept() = std::move(kept);
}

// The movie of what was kept of the file, when it is that file unchanged;
// false when nothing was.
bool NewMovieFromKept(Movie* movie, const MovieFileOrigin& origin, OSErr* err) {
    std::optional<KeptPanorama> kept = std::move(Kept());
    Kept().reset();
    if (!kept || origin.path.empty() || !(kept->origin == origin)) return false;
    if (kept->refusal != noErr) {
        *err = kept->refusal;
        return true;
    }
    *err = kept->file ? NewMovieFromPanorama(movie, std::move(kept->file))
                      : NewMovieFromSource(movie, std::move(kept->still));
    if (*err == noErr) (*movie)->origin = origin;
    return true;
}

ResumableMovieReading* g_resumableReading = nullptr;

}  // namespace

struct PausedMovieReading {
    MovieFileOrigin origin;
    PausedPanoramaReading reading;
};

ResumableMovieReading::ResumableMovieReading(std::shared_ptr<PausedMovieReading> given)
    : given_(std::move(given)), outer_(std::exchange(g_resumableReading, this)) {}

ResumableMovieReading::~ResumableMovieReading() { g_resumableReading = outer_; }

OSErr NewMovieFromFile(Movie* movie, std::int16_t refNum, std::int16_t /*flags*/) {
    if (!movie) return paramErr;
    *movie = nullptr;
    const auto file = OpenMovieFiles().find(refNum);
    if (file == OpenMovieFiles().end()) return rfNumErr;
    // Told before it is read: a change while it is read shows at the next.
    const MovieFileOrigin origin = OriginOf(file->second);
    if (OSErr kept = noErr; NewMovieFromKept(movie, origin, &kept)) return kept;
    std::unique_ptr<PanoramaMovieFile> panorama;
    std::string refused;
    PanoramaStill still;
    // Paused, a reading is kept only where it can be told to be of this file unchanged.
    ResumableMovieReading* const resumable = origin.path.empty() ? nullptr : g_resumableReading;
    PausedPanoramaReading reading;
    if (resumable && resumable->given_ && resumable->given_->origin == origin)
        reading = std::move(resumable->given_->reading);
    const OSErr err =
        PanoramaMovieFile::Open(file->second, &panorama, &refused, &still, resumable ? &reading : nullptr);
    if (reading) resumable->paused_.reset(new PausedMovieReading{origin, std::move(reading)});
    // A panorama not shown, or shown as a still, is said so once, not at
    // every load of the file.
    if (!refused.empty() && RefusalsSaid().insert(file->second + ": " + refused).second)
        std::fprintf(stderr, "%s: %s\n", file->second.c_str(), refused.c_str());
    if (err != noErr && !refused.empty() && !origin.path.empty())
        Kept() = KeptPanorama{origin, nullptr, nullptr, err};
    if (err != noErr) return err;
    if (panorama || !still.picture.pixels.empty()) {
        const OSErr made = panorama ? NewMovieFromPanorama(movie, std::move(panorama))
                                    : NewMovieFromPanoramaStill(movie, std::move(still));
        if (made == noErr) (*movie)->origin = origin;
        return made;
    }
    MovieRefusal refusal;
    std::unique_ptr<MovieSource> source = OpenMovieSource(file->second, &refusal);
    if (!source && !refusal.reason.empty()) {
        if (RefusalsSaid().insert(file->second + ": " + refusal.reason).second)
            std::fprintf(stderr, "%s: %s: not shown\n", file->second.c_str(), refusal.reason.c_str());
        return refusal.err;
    }
    // A panorama cut short before its movie atom is no movie at all.
    if (!source && RefusalsSaid().insert(file->second + ": no movie").second)
        std::fprintf(stderr, "%s: no movie can be read from it: not shown\n", file->second.c_str());
    return NewMovieFromSource(movie, std::move(source));
}

OSErr NewMovieFromSource(Movie* movie, std::unique_ptr<MovieSource> source) {
    if (!movie) return paramErr;
    *movie = nullptr;
    if (!source) return noMovieFound;
    auto m = std::make_unique<MovieRecord>();
    m->info = source->Info();
    m->source = std::move(source);
    if (!(m->info.frameRate > 0)) m->info.frameRate = 30.0;
    m->info.frameCount = std::max<std::int64_t>(0, m->info.frameCount);
    if (m->info.width < 0 || m->info.height < 0) m->info.width = m->info.height = 0;
    // Rectangles hold 16-bit coordinates.
    if (m->info.width > kLargestMovieSide || m->info.height > kLargestMovieSide) return badImageDescription;
    if (m->info.timeScale > 0) {
        m->scale = m->info.timeScale;
        m->duration = static_cast<TimeValue>(
            std::clamp<std::int64_t>(m->info.duration, 0, std::numeric_limits<TimeValue>::max()));
    } else {
        m->scale = std::max(1, static_cast<int>(std::lround(m->info.frameRate * kMovieUnitsPerFrame)));
        m->duration = static_cast<TimeValue>(std::min<std::int64_t>(m->info.frameCount * kMovieUnitsPerFrame,
                                                                    std::numeric_limits<TimeValue>::max()));
    }
    m->natural = MakeRect(0, 0, m->info.width, m->info.height);
    m->box = m->natural;
    GetGWorld(&m->port, &m->device);
    for (const MovieTrackInfo& t : m->info.tracks) {
        auto track = std::make_unique<TrackRecord>();
        track->movie = m.get();
        track->kind = t.kind;
        track->enabled = t.enabledAtStart;
        track->media.track = track.get();
        track->handler.track = track.get();
        m->tracks.push_back(std::move(track));
    }
    m->flash.movie = m.get();
    m->anchorMs = MovieClockNow();
    *movie = m.release();
    LiveMovies().insert(*movie);
    SetAudioFeeder(&FeedAllSound);
    return noErr;
}

void DisposeMovie(Movie movie) {
    if (!MovieIsLive(movie)) return;
    for (MovieControllerRecord* c : movie->controllers) c->movie = nullptr;
    ReleaseFramePixels(*movie);
    if (movie->clip) DisposeRgn(movie->clip);
    LiveMovies().erase(movie);
    // Its sound stops now; what the mixer wrote already is out.
    WithdrawAudio(movie, 0);
    ForgetAudioVoice(movie);
    KeepWhatItRead(*movie);
    delete movie;
}

int LiveMovieCount() { return static_cast<int>(LiveMovies().size()); }

void ResetMovies() {
    const std::vector<MovieRecord*> all(LiveMovies().begin(), LiveMovies().end());
    for (MovieRecord* m : all) {
        // Copied: disposing of a controller takes it out of the list.
        const std::vector<MovieControllerRecord*> controllers = m->controllers;
        for (MovieControllerRecord* c : controllers) DisposeMovieController(c);
        DisposeMovie(m);
    }
    detail::DisposeOrphanControllers();
    OpenMovieFiles().clear();
    Kept().reset();
}

void SetMovieGWorld(Movie movie, GWorldPtr port, GDHandle device) {
    if (!movie) return;
    if (!port) GetGWorld(&port, &device);
    movie->port = port;
    movie->device = device;
    movie->drawnFrame = -1;
}

void GetMovieGWorld(Movie movie, GWorldPtr* port, GDHandle* device) {
    if (port) *port = movie ? movie->port : nullptr;
    if (device) *device = movie ? movie->device : nullptr;
}

void GetMovieBox(Movie movie, Rect* box) {
    if (box) *box = movie ? movie->box : Rect{};
}

void SetMovieBox(Movie movie, const Rect* box) {
    if (!movie || !box) return;
    movie->box = *box;
    movie->drawnFrame = -1;
}

void SetMovieDisplayClipRgn(Movie movie, RgnHandle clip) {
    if (!movie) return;
    if (!clip) {
        if (movie->clip) DisposeRgn(movie->clip);
        movie->clip = nullptr;
    } else {
        if (!movie->clip) movie->clip = NewRgn();
        CopyRgn(clip, movie->clip);
    }
    movie->drawnFrame = -1;
}

void GetMovieNaturalBounds(Movie movie, Rect* bounds) {
    if (bounds) *bounds = movie ? movie->natural : Rect{};
}

TimeScale GetMovieTimeScale(Movie movie) { return movie ? movie->scale : 0; }
TimeValue GetMovieDuration(Movie movie) { return movie ? movie->duration : 0; }
TimeValue GetMovieTime(Movie movie, void* /*unused*/) { return movie ? detail::CurrentMovieTime(*movie) : 0; }

void SetMovieTimeValue(Movie movie, TimeValue time) {
    if (!movie) return;
    Reanchor(*movie, std::clamp(time, detail::SegmentStart(*movie), detail::SegmentEnd(*movie)));
}

void GoToBeginningOfMovie(Movie movie) {
    if (movie) Reanchor(*movie, detail::SegmentStart(*movie));
}

void GoToEndOfMovie(Movie movie) {
    if (movie) Reanchor(*movie, detail::SegmentEnd(*movie));
}

void SetMovieActiveSegment(Movie movie, TimeValue start, TimeValue duration) {
    if (!movie) return;
    const TimeValue now = detail::CurrentMovieTime(*movie);
    if (start < 0 || duration < 0) {
        movie->hasSegment = false;
    } else {
        movie->hasSegment = true;
        movie->segmentStart = std::min(start, movie->duration);
        movie->segmentDuration = duration;
    }
    Reanchor(*movie, std::clamp(now, detail::SegmentStart(*movie), detail::SegmentEnd(*movie)));
}

void GetMovieActiveSegment(Movie movie, TimeValue* start, TimeValue* duration) {
    const TimeValue s = movie ? detail::SegmentStart(*movie) : 0;
    if (start) *start = s;
    if (duration) *duration = movie ? detail::SegmentEnd(*movie) - s : 0;
}

void StartMovie(Movie movie) {
    if (movie) SetMovieRate(movie, movie->preferredRate);
}

void StopMovie(Movie movie) { SetMovieRate(movie, 0); }

Fixed GetMovieRate(Movie movie) { return movie ? movie->rate : 0; }

void SetMovieRate(Movie movie, Fixed rate) {
    if (!movie) return;
    const TimeValue now = detail::CurrentMovieTime(*movie);
    movie->rate = rate;
    Reanchor(*movie, now);
}

Fixed GetMoviePreferredRate(Movie movie) { return movie ? movie->preferredRate : 0; }

void SetMoviePreferredRate(Movie movie, Fixed rate) {
    if (movie) movie->preferredRate = rate;
}

OSErr PrePrerollMovie(Movie movie, TimeValue /*time*/, Fixed /*rate*/, void* /*completion*/) {
    return movie ? noErr : invalidMovie;
}

bool IsMovieDone(Movie movie) {
    if (!movie || movie->rate == 0) return false;
    if (movie->looping && detail::SegmentEnd(*movie) > detail::SegmentStart(*movie)) return false;
    const TimeValue now = detail::CurrentMovieTime(*movie);
    return movie->rate > 0 ? now >= detail::SegmentEnd(*movie) : now <= detail::SegmentStart(*movie);
}

bool AnyMovieRunning() {
    // A panorama's single frame never moves: it runs while a person turns it.
    return std::any_of(LiveMovies().begin(), LiveMovies().end(), [](const MovieRecord* m) {
        return m->panorama ? detail::PanoramaTurning(*m) : m->rate != 0;
    });
}

void MoviesTask(Movie movie, std::int32_t /*maxMilliseconds*/) {
    if (movie) {
        ServeMovie(*movie);
    } else {
        // Copied: drawing may not dispose of movies, but the set is not
        // walked while anything else can change it.
        const std::vector<MovieRecord*> all(LiveMovies().begin(), LiveMovies().end());
        for (MovieRecord* m : all) ServeMovie(*m);
    }
    FeedAllSound();
    PumpAudio(MixerSampleAt(MovieClockNow()));
}

void UpdateMovie(Movie movie) {
    if (movie) detail::DrawMovieFrame(*movie, nullptr);
}

std::int16_t GetMovieVolume(Movie movie) { return movie ? movie->volume : 0; }

void SetMovieVolume(Movie movie, std::int16_t volume) {
    if (!movie || movie->volume == volume) return;
    movie->volume = volume;
    RetractSound(*movie);
}

std::int16_t GetMovieBalance(Movie movie) { return movie ? movie->balance : 0; }

void SetMovieBalance(Movie movie, std::int16_t balance) {
    if (!movie) return;
    const std::int16_t kept = std::clamp<std::int16_t>(balance, -128, 127);
    if (kept == movie->balance) return;
    movie->balance = kept;
    RetractSound(*movie);
}

std::int32_t GetMovieTrackCount(Movie movie) { return movie ? static_cast<std::int32_t>(movie->tracks.size()) : 0; }

Track GetMovieIndTrack(Movie movie, std::int32_t index) {
    if (!movie || index < 1 || index > GetMovieTrackCount(movie)) return nullptr;
    return movie->tracks[static_cast<std::size_t>(index - 1)].get();
}

void SetTrackEnabled(Track track, bool enabled) {
    if (!track || track->enabled == enabled) return;
    track->enabled = enabled;
    if (track->movie) track->movie->drawnFrame = -1;
}

bool GetTrackEnabled(Track track) { return track && track->enabled; }

OSType GetTrackMediaType(Track track) {
    if (!track) return 0;
    switch (track->kind) {
        case MovieTrackKind::video: return kVideoMediaType;
        case MovieTrackKind::sound: return kSoundMediaType;
        default: return kOtherMediaType;
    }
}

Media GetTrackMedia(Track track) { return track ? &track->media : nullptr; }

MediaHandler GetMediaHandler(Media media) { return media && media->track ? &media->track->handler : nullptr; }

namespace {
// The handler's track when its movie is still there; found among the
// live movies, so a handler whose movie went is never looked into.
TrackRecord* LiveHandlerTrack(MediaHandler handler) {
    if (!handler) return nullptr;
    for (MovieRecord* m : LiveMovies())
        for (const auto& t : m->tracks)
            if (&t->handler == handler) return t.get();
    return nullptr;
}
}  // namespace

OSErr MediaSetSoundBalance(MediaHandler handler, std::int16_t balance) {
    TrackRecord* track = LiveHandlerTrack(handler);
    if (!track) return paramErr;
    if (track->kind != MovieTrackKind::sound) return invalidMedia;
    const std::int16_t kept = std::clamp<std::int16_t>(balance, -128, 128);
    if (kept != track->movie->balance) {
        track->movie->balance = kept;
        RetractSound(*track->movie);
    }
    return noErr;
}

OSErr MediaGetSoundBalance(MediaHandler handler, std::int16_t* balance) {
    TrackRecord* track = LiveHandlerTrack(handler);
    if (!track || !balance) return paramErr;
    if (track->kind != MovieTrackKind::sound) return invalidMedia;
    *balance = track->movie->balance;
    return noErr;
}

void* QTVRGetQTVRTrack(Movie movie, std::int32_t index) { return QTVRGetPanoramaTrack(movie, index); }

void* FindFlashMediaHandler(Movie movie) {
    if (!movie || !movie->source->HasFlashTrack()) return nullptr;
    return &movie->flash;
}

bool FlashMediaGetFlashVariable(void* handler, const std::string& path, const std::string& name, std::string* value) {
    // Found among the live movies: the handler of a movie disposed of is
    // not looked into.
    for (MovieRecord* m : LiveMovies())
        if (handler && handler == &m->flash) return m->source->FlashVariable(path, name, value);
    return false;
}

bool FlashMediaSetFlashVariable(void* handler, const std::string& path, const std::string& name,
                                const std::string& value, bool updateFocus) {
    for (MovieRecord* m : LiveMovies())
        if (handler && handler == &m->flash) return m->source->SetFlashVariable(path, name, value, updateFocus);
    return false;
}

bool FlashMediaDoButtonActions(void* handler, const std::string& path, std::int32_t buttonId,
                               std::int32_t transition) {
    for (MovieRecord* m : LiveMovies())
        if (handler && handler == &m->flash) return m->source->DoFlashButtonActions(path, buttonId, transition);
    return false;
}

}  // namespace tbx
