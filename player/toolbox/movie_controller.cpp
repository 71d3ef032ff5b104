// Our movie controller: a 16-pixel bar under the movie with a play and
// stop button and a position track (a panorama's: a zoom-out and a zoom-in
// button), drawn with the port's own shapes so the port's clip applies.

#include <algorithm>
#include <set>
#include <vector>

#include "player/toolbox/movie.h"
#include "player/toolbox/movie_internal.h"
#include "player/toolbox/panorama.h"
#include "player/toolbox/panorama_engine.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace tbx {

namespace {

constexpr RGBColor kBarFace{0xD8D8, 0xD8D8, 0xD8D8};
constexpr RGBColor kBarEdge{0x8080, 0x8080, 0x8080};
constexpr RGBColor kBarInk{0x2020, 0x2020, 0x2020};
constexpr RGBColor kTrackFace{0xFFFF, 0xFFFF, 0xFFFF};

// Mac character codes of the keys the bar answers.
constexpr int kReturnKey = 0x0D;
constexpr int kSpaceKey = 0x20;
constexpr int kLeftArrowKey = 0x1C;
constexpr int kRightArrowKey = 0x1D;

// Controllers made and not yet disposed of. DisposeMovieController looks a pointer up here before
// reading through it, so one no longer in the set is turned away unread.
std::set<MovieControllerRecord*>& LiveControllers() {
    static std::set<MovieControllerRecord*> controllers;
    return controllers;
}

bool Visible(const MovieControllerRecord& c) { return (c.flags & mcNotVisible) == 0; }

// With mcTopLeftMovie the bounds are worked out from the movie's box at each call, so the bar
// follows a movie that is moved; c.box stays empty in that mode.
Rect Bounds(const MovieControllerRecord& c) {
    if ((c.flags & mcTopLeftMovie) == 0 || !c.movie) return c.box;
    Rect r = c.movie->box;
    if (Visible(c)) r.bottom = static_cast<std::int16_t>(r.bottom + kMovieControllerHeight);
    return r;
}

// Counts on a visible bar: with mcTopLeftMovie and a hidden bar, Bounds is the movie alone and
// this would be its lowest rows. Callers test Visible first.
Rect BarRect(const MovieControllerRecord& c) {
    const Rect b = Bounds(c);
    return MakeRect(b.left, b.bottom - kMovieControllerHeight, b.right, b.bottom);
}

// A bar from 0 to 200 has its track from 22 to 194. A bar of 28 pixels or less leaves no track,
// which callers check for.
Rect TrackRect(const Rect& bar) {
    return MakeRect(bar.left + kControllerTrackLeft, bar.top + 6, bar.right - kControllerTrackRightMargin, bar.top + 10);
}

// Maps time 0 to the track's first column and the full duration to its last. On a track from 22 to
// 194 (width 172), time 1800 of 3600 gives 1800 × 171 / 3600 = 85, so column 107. The product
// needs 64 bits for long movies.
int ThumbPosition(const MovieControllerRecord& c, const Rect& track) {
    const int width = RectWidth(track);
    if (!c.movie || c.movie->duration <= 0 || width <= 1) return track.left;
    const std::int64_t time = detail::CurrentMovieTime(*c.movie);
    return track.left + static_cast<int>(time * (width - 1) / c.movie->duration);
}

bool Playing(const MovieControllerRecord& c) { return c.movie && c.movie->rate != 0; }

// A panorama's bar has neither play button nor track: nothing to play.
bool ShowsPanorama(const MovieControllerRecord& c) { return c.movie && c.movie->panorama; }

void Paint(const Rect& r, const RGBColor& color) {
    RGBForeColor(&color);
    PaintRect(&r);
}

// A panorama's "-" then "+", each centred in its button.
void DrawZoomButtons(const Rect& bar) {
    const int in = bar.left + kControllerButtonWidth;
    Paint(MakeRect(in + kControllerButtonWidth, bar.top + 1, in + kControllerButtonWidth + 1, bar.bottom), kBarEdge);
    Paint(MakeRect(bar.left + 4, bar.top + 7, bar.left + 12, bar.top + 9), kBarInk);
    Paint(MakeRect(in + 4, bar.top + 7, in + 12, bar.top + 9), kBarInk);
    Paint(MakeRect(in + 7, bar.top + 4, in + 9, bar.top + 12), kBarInk);
}

void DrawPlayButtonAndTrack(MovieControllerRecord& c, const Rect& bar, bool playing) {
    if (playing) {
        Paint(MakeRect(bar.left + 5, bar.top + 4, bar.left + 11, bar.top + 12), kBarInk);
    } else {
        // A triangle pointing right, one column at a time.
        for (int i = 0; i < 5; ++i)
            Paint(MakeRect(bar.left + 5 + i, bar.top + 3 + i, bar.left + 6 + i, bar.top + 13 - i), kBarInk);
    }
    const Rect track = TrackRect(bar);
    // Without a track drawnThumb keeps its old value; NeedsBarRedraw makes the same test, or such
    // a bar would be drawn again at each idle event.
    if (!EmptyRect(track)) {
        Paint(track, kTrackFace);
        RGBForeColor(&kBarEdge);
        FrameRect(&track);
        const int thumb = ThumbPosition(c, track);
        Paint(MakeRect(thumb - 2, bar.top + 3, thumb + 3, bar.top + 13), kBarInk);
        c.drawnThumb = thumb;
    }
}

// Puts back the current port, pen and foreground colour afterwards, so the program's own drawing
// is not disturbed. What was shown is kept in drawnThumb and drawnPlaying for NeedsBarRedraw.
void DrawBar(MovieControllerRecord& c, GrafPtr port) {
    if (!Visible(c) || !port) return;
    ScopedPort keep(port);
    PenState pen;
    GetPenState(&pen);
    RGBColor fore;
    GetForeColor(&fore);
    PenNormal();

    const Rect bar = BarRect(c);
    Paint(bar, kBarFace);
    Paint(MakeRect(bar.left, bar.top, bar.right, bar.top + 1), kBarEdge);
    Paint(MakeRect(bar.left + kControllerButtonWidth, bar.top + 1, bar.left + kControllerButtonWidth + 1, bar.bottom),
          kBarEdge);
    const bool playing = Playing(c);
    if (ShowsPanorama(c)) {
        DrawZoomButtons(bar);
    } else {
        DrawPlayButtonAndTrack(c, bar, playing);
    }
    c.drawnPlaying = playing;

    RGBForeColor(&fore);
    SetPenState(&pen);
}

// Compares the thumb's pixel, not the time, so a movie that has moved less than a pixel is not
// drawn again.
bool NeedsBarRedraw(const MovieControllerRecord& c) {
    if (!Visible(c) || ShowsPanorama(c)) return false;
    const Rect track = TrackRect(BarRect(c));
    return c.drawnPlaying != Playing(c) || (!EmptyRect(track) && c.drawnThumb != ThumbPosition(c, track));
}

void Refresh(MovieControllerRecord& c) {
    // Served first, so that the bar is compared with the time and rate the movie has afterwards.
    MoviesTask(c.movie, 0);
    if (NeedsBarRedraw(c)) DrawBar(c, c.port);
}

void PlayOrStop(MovieControllerRecord& c) {
    Movie m = c.movie;
    if (m->rate != 0) {
        StopMovie(m);
        return;
    }
    // Play from the start again once the end was reached.
    if (!m->looping && detail::CurrentMovieTime(*m) >= detail::SegmentEnd(*m)) GoToBeginningOfMovie(m);
    StartMovie(m);
}

// Counts from the frame now due: at 36 units a frame, time 100 is in frame 2, so a step forward
// gives 108 and a step back 36. Stopping first keeps the time still while it is read.
void Step(MovieControllerRecord& c, int frames) {
    Movie m = c.movie;
    StopMovie(m);
    const std::int64_t frame = detail::CurrentMovieTime(*m) / kMovieUnitsPerFrame + frames;
    SetMovieTimeValue(m, static_cast<TimeValue>(std::max<std::int64_t>(0, frame) * kMovieUnitsPerFrame));
}

// Takes a global point. True for a hit anywhere in the bar, even where there is nothing to press.
// The port is switched for the conversion alone, before any action runs.
bool Click(MovieControllerRecord& c, Point where) {
    {
        ScopedPort keep(c.port);
        GlobalToLocal(&where);
    }
    const Rect bar = BarRect(c);
    if (!PtInRect(where, bar)) return false;
    if (ShowsPanorama(c)) {
        if (where.h < bar.left + kControllerButtonWidth) {
            ZoomPanoramaMovie(c.movie, false);
        } else if (where.h < bar.left + 2 * kControllerButtonWidth) {
            ZoomPanoramaMovie(c.movie, true);
        }
    } else if (where.h < bar.left + kControllerButtonWidth) {
        PlayOrStop(c);
    } else {
        const Rect track = TrackRect(bar);
        const int width = RectWidth(track);
        if (width > 1) {
            // The inverse of ThumbPosition: with a width of 172, offset 0 gives time 0 and offset
            // 171 the full duration. Clicks in the margins are clamped to these ends.
            const int offset = std::clamp(where.h - track.left, 0, width - 1);
            SetMovieTimeValue(c.movie,
                              static_cast<TimeValue>(static_cast<std::int64_t>(offset) * c.movie->duration / (width - 1)));
        }
    }
    Refresh(c);
    return true;
}

bool Key(MovieControllerRecord& c, std::int32_t message) {
    // A panorama's keys turn its view (the panorama engine's).
    if (ShowsPanorama(c)) return false;
    switch (message & 0xFF) {
        case kSpaceKey:
        case kReturnKey: PlayOrStop(c); break;
        case kLeftArrowKey: Step(c, -1); break;
        case kRightArrowKey: Step(c, 1); break;
        default: return false;
    }
    Refresh(c);
    return true;
}

}  // namespace

// With mcTopLeftMovie only the box's top left counts: the movie keeps its size and moves there.
// Otherwise the box holds movie and bar together. The caller disposes of the result with
// DisposeMovieController.
MovieController NewMovieController(Movie movie, const Rect* box, std::uint32_t flags) {
    if (!movie) return nullptr;
    auto* c = new MovieControllerRecord;
    c->movie = movie;
    c->port = GetPort();
    c->flags = flags;
    Rect movieBox = movie->box;
    if (flags & mcTopLeftMovie) {
        if (box) OffsetRect(&movieBox, box->left - movieBox.left, box->top - movieBox.top);
    } else {
        c->box = box ? *box : MakeRect(movieBox.left, movieBox.top, movieBox.right, movieBox.bottom + kMovieControllerHeight);
        const Rect area = MakeRect(c->box.left, c->box.top, c->box.right, c->box.bottom - kMovieControllerHeight);
        if (flags & mcScaleMovieToFit) {
            movieBox = area;
        } else {
            // Centred at its own size: 160 wide in an area of 200 it starts 20 in; 240 wide it
            // starts at -20 and overhangs both sides alike.
            const int width = RectWidth(movieBox);
            const int height = RectHeight(movieBox);
            const int left = area.left + (RectWidth(area) - width) / 2;
            const int top = area.top + (RectHeight(area) - height) / 2;
            movieBox = MakeRect(left, top, left + width, top + height);
        }
    }
    SetMovieBox(movie, &movieBox);
    movie->controllers.push_back(c);
    LiveControllers().insert(c);
    return c;
}

// The record must outlive the release and the detaching, which both take its address; without the
// detaching the movie's list would keep a pointer to freed memory.
void DisposeMovieController(MovieController controller) {
    if (!controller || !LiveControllers().erase(controller)) return;
    QTVRReleaseController(controller);
    if (controller->movie) detail::DetachController(*controller->movie, controller);
    delete controller;
}

void detail::DisposeOrphanControllers() {
    // Copied, because each disposal erases from the set and would invalidate an iterator walking
    // it.
    const std::vector<MovieControllerRecord*> all(LiveControllers().begin(), LiveControllers().end());
    for (MovieControllerRecord* c : all)
        if (!c->movie) DisposeMovieController(c);
}

int LiveMovieControllerCount() { return static_cast<int>(LiveControllers().size()); }

OSErr MCDraw(MovieController controller, GrafPtr port) {
    if (!controller) return paramErr;
    if (!controller->movie) return invalidMovie;
    if (!port) port = controller->port;
    detail::DrawMovieFrame(*controller->movie, port == controller->movie->port ? nullptr : port);
    DrawBar(*controller, port);
    return noErr;
}

// The cases are the Mac event codes: 0 null, 1 mouse down, 2 mouse up, 3 key down, 5 auto-key, 6
// update. True means the bar used the event; idle and update work is done but answered false,
// leaving the event to the program.
bool MCIsPlayerEvent(MovieController controller, const MovieEvent* event) {
    if (!controller || !controller->movie || !event) return false;
    switch (event->what) {
        case 0: Refresh(*controller); return false;
        case 1: return Visible(*controller) && Click(*controller, event->where);
        case 2: {
            if (!Visible(*controller)) return false;
            Point where = event->where;
            ScopedPort keep(controller->port);
            GlobalToLocal(&where);
            return PtInRect(where, BarRect(*controller));
        }
        case 3:
        case 5: return Visible(*controller) && controller->keysEnabled && Key(*controller, event->message);
        case 6: MCDraw(controller, nullptr); return false;
        default: return false;
    }
}

// What value holds depends on the action: a Fixed rate, a flag that is true when not 0, or for the
// getters the address of a bool to fill.
OSErr MCDoAction(MovieController controller, std::int16_t action, std::intptr_t value) {
    if (!controller) return paramErr;
    Movie m = controller->movie;
    switch (action) {
        case mcActionPlay:
            if (!m) return invalidMovie;
            SetMovieRate(m, static_cast<Fixed>(value));
            return noErr;
        case mcActionSetLooping: {
            if (!m) return invalidMovie;
            // The time stays where it is under the new rule.
            const TimeValue now = detail::CurrentMovieTime(*m);
            // The time had to be read before this line, since CurrentMovieTime wraps by the
            // looping flag.
            m->looping = value != 0;
            SetMovieTimeValue(m, now);
            return noErr;
        }
        case mcActionGetLooping:
            if (!m || !value) return paramErr;
            *reinterpret_cast<bool*>(value) = m->looping;
            return noErr;
        case mcActionSetKeysEnabled: controller->keysEnabled = value != 0; return noErr;
        case mcActionGetKeysEnabled:
            if (!value) return paramErr;
            *reinterpret_cast<bool*>(value) = controller->keysEnabled;
            return noErr;
        default: return paramErr;
    }
}

void MCGetControllerBoundsRect(MovieController controller, Rect* bounds) {
    if (bounds) *bounds = controller ? Bounds(*controller) : Rect{};
}

bool MCGetVisible(MovieController controller) { return controller && Visible(*controller); }

}  // namespace tbx
