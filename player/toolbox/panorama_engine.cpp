#include "player/toolbox/panorama_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "player/toolbox/clock.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/movie_internal.h"
#include "player/toolbox/movie_source.h"
#include "player/toolbox/panorama_file.h"
#include "player/toolbox/panorama_view.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/user.h"

namespace tbx {

struct PanoramaMovieState {
    PanoramaMovieState() = default;
    ~PanoramaMovieState() {
        if (pixels) DisposePixMap(pixels);
    }
    PanoramaMovieState(const PanoramaMovieState&) = delete;
    PanoramaMovieState& operator=(const PanoramaMovieState&) = delete;

    std::unique_ptr<PanoramaMovieFile> file;
    std::uint32_t node = 0;
    // Always within the node's limits for the box it was last fitted to.
    PanoramaAngles view;
    // The view rendered last, and what it shows.
    PixMap* pixels = nullptr;
    bool rendered = false;
    std::uint32_t renderedNode = 0;
    PanoramaAngles renderedView;
};

namespace panorama_engine_impl {
namespace {

// A box larger than this many pixels is rendered smaller and stretched by
// the copy.
constexpr std::int64_t kLargestRenderedView = 4096 * 4096;
// A pointer this near its press (on each axis) neither turns the view nor
// stops a click from being one.
constexpr int kStillPixels = 3;
// Degrees a second the view turns for each pixel of the pointer's distance
// from its press, per degree of field of view over the box's height.
constexpr double kTurnRate = 2.0;
// The field of view's factor each second while Shift (in) or Control
// (out) is held, and at each click of a zoom button.
constexpr double kZoomPerSecond = 0.5;
constexpr float kZoomStep = 1.25f;
// Mac character codes of the arrow keys.
constexpr int kLeftArrowKey = 0x1C;
constexpr int kRightArrowKey = 0x1D;
constexpr int kUpArrowKey = 0x1E;
constexpr int kDownArrowKey = 0x1F;

int drawCount = 0;

// What a panorama movie is played from: one frame that is never decoded
// (the engine draws it) and no sound.
class PanoramaSource final : public MovieSource {
public:
    explicit PanoramaSource(MovieSourceInfo info) : info_(std::move(info)) {}
    const MovieSourceInfo& Info() const override { return info_; }
    bool DecodeFrame(std::int64_t /*frame*/, MovieFrame& /*out*/) override { return false; }
    int ReadSound(std::int64_t /*fromSample*/, int /*count*/, float* /*out*/) override { return 0; }

private:
    MovieSourceInfo info_;
};

// One picture, shown as a movie of one frame.
class StillSource final : public MovieSource {
public:
    // Shown at its own size, which its picture may be smaller than.
    explicit StillSource(PanoramaStill still) : picture_(std::move(still.picture)) {
        info_.width = still.width;
        info_.height = still.height;
        info_.frameCount = 1;
        info_.tracks = {MovieTrackInfo{MovieTrackKind::video, true}};
    }
    const MovieSourceInfo& Info() const override { return info_; }
    bool DecodeFrame(std::int64_t /*frame*/, MovieFrame& out) override {
        out.width = picture_.width;
        out.height = picture_.height;
        out.pixels = picture_.pixels;
        return true;
    }
    int ReadSound(std::int64_t /*fromSample*/, int /*count*/, float* /*out*/) override { return 0; }

private:
    PanoramaPicture picture_;
    MovieSourceInfo info_;
};

bool SameView(const PanoramaAngles& a, const PanoramaAngles& b) {
    return a.pan == b.pan && a.tilt == b.tilt && a.fieldOfView == b.fieldOfView;
}

std::int64_t Now() { return CurrentClock().MonotonicMilliseconds(); }

// The size the view is fitted to: the box's, the natural one while the box
// is empty.
void ViewSize(const MovieRecord& m, int* width, int* height) {
    const Rect& r = EmptyRect(m.box) ? m.natural : m.box;
    *width = std::max(1, RectWidth(r));
    *height = std::max(1, RectHeight(r));
}

PanoramaAngles Fitted(const MovieRecord& m, const PanoramaNode& node, const PanoramaAngles& view) {
    int width = 0;
    int height = 0;
    ViewSize(m, &width, &height);
    return ConstrainPanoramaView(node, view, width, height);
}

const PanoramaNode* CurrentNode(const MovieRecord& m) { return m.panorama->file->Node(m.panorama->node); }

// The view fitted to the box as it is now (the box may have changed since).
PanoramaAngles View(MovieRecord& m) {
    PanoramaMovieState& s = *m.panorama;
    if (const PanoramaNode* node = CurrentNode(m)) s.view = Fitted(m, *node, s.view);
    return s.view;
}

// A new view, drawn at the next task when it changed.
void SetView(MovieRecord& m, const PanoramaAngles& view) {
    const PanoramaNode* node = CurrentNode(m);
    if (!node) return;
    const PanoramaAngles next = Fitted(m, *node, view);
    if (SameView(next, m.panorama->view)) return;
    m.panorama->view = next;
    m.drawnFrame = -1;
}

// The node's own view on arriving, or the link's where it gives one.
void ShowNode(MovieRecord& m, std::uint32_t nodeId, const PanoramaLink* link) {
    PanoramaMovieState& s = *m.panorama;
    const PanoramaNode* node = s.file->Node(nodeId);
    if (!node) return;
    s.node = nodeId;
    PanoramaAngles view{node->defaultPan, node->defaultTilt, node->defaultFieldOfView};
    if (link) {
        if (link->hasPan) view.pan = link->pan;
        if (link->hasTilt) view.tilt = link->tilt;
        if (link->hasFieldOfView) view.fieldOfView = link->fieldOfView;
    }
    s.view = Fitted(m, *node, view);
    m.drawnFrame = -1;
}

void ZoomBy(MovieRecord& m, double factor) {
    PanoramaAngles view = View(m);
    view.fieldOfView = static_cast<float>(view.fieldOfView * factor);
    SetView(m, view);
}

// The drawing due now, when a change asked for one.
void Show(Movie m) {
    if (m && m->drawnFrame != detail::FrameAtTime(*m, detail::CurrentMovieTime(*m)))
        detail::DrawMovieFrame(*m, nullptr);
}

// What one instance's controller sees of the pointer.
struct Pointer {
    Point last{};       // the controller's port coordinates
    bool over = false;  // over the view at the last event
    std::uint32_t hovered = 0;
    bool pressed = false;
    Point pressedAt{};
    std::uint32_t pressedSpot = 0;
    std::int64_t turnedMs = 0;
    int zooming = 0;  // 1 in, -1 out
    std::int64_t zoomedMs = 0;
    // The cursor this instance set last; none once it gave the arrow back.
    std::optional<CursorShape> cursor;
};

class Engine final : public PanoramaBackend {
public:
    void* TrackOf(Movie movie, std::int32_t index) override {
        return index == 1 && movie->panorama ? movie->panorama.get() : nullptr;
    }
    void InstanceMade(QTVRInstance instance) override { pointers_[instance] = Pointer{}; }
    void InstanceGone(QTVRInstance instance) override { pointers_.erase(instance); }

    OSErr GoToNode(QTVRInstance instance, std::uint32_t nodeId) override { return Go(instance, nodeId, nullptr); }

    std::uint32_t CurrentNode(QTVRInstance instance) override {
        const Movie m = MovieOf(instance);
        return m ? m->panorama->node : 0;
    }

    OSErr SetAngle(QTVRInstance instance, Angle which, float degrees) override {
        const Movie m = MovieOf(instance);
        if (!m) return paramErr;
        PanoramaAngles view = View(*m);
        (which == Angle::pan ? view.pan : which == Angle::tilt ? view.tilt : view.fieldOfView) = degrees;
        SetView(*m, view);
        return noErr;
    }

    float GetAngle(QTVRInstance instance, Angle which) override {
        const Movie m = MovieOf(instance);
        if (!m) return 0;
        const PanoramaAngles view = View(*m);
        return which == Angle::pan ? view.pan : which == Angle::tilt ? view.tilt : view.fieldOfView;
    }

    std::uint32_t HotSpotAt(QTVRInstance instance, Point pt) override {
        const Movie m = MovieOf(instance);
        if (!m || !PtInRect(pt, m->box)) return 0;
        const PanoramaNode* node = panorama_engine_impl::CurrentNode(*m);
        if (!node || !node->loaded) return 0;
        return PanoramaHotSpotAt(*node, View(*m), RectWidth(m->box), RectHeight(m->box), pt.h - m->box.left,
                                 pt.v - m->box.top);
    }

    bool NodeInfo(QTVRInstance instance, std::uint32_t nodeId, std::string* bytes) override {
        const Movie m = MovieOf(instance);
        const PanoramaNode* node = m ? m->panorama->file->Node(nodeId) : nullptr;
        if (!node || !bytes) return false;
        *bytes = node->info ? *node->info : std::string();
        return true;
    }

    bool HandleEvent(QTVRInstance instance, const MovieEvent& event) override {
        const Movie m = MovieOf(instance);
        if (!m || !Find(instance)) return false;
        Point where = event.where;
        {
            ScopedPort keep(QTVRInstanceController(instance)->port);
            GlobalToLocal(&where);
        }
        bool handled = false;
        switch (event.what) {
            case 0: handled = Move(instance, where); break;
            case 1: handled = Press(instance, where); break;
            case 2: handled = Release(instance, where); break;
            case 3:
            case 5: handled = ArrowKey(instance, event.message); break;
            default: break;
        }
        // A routine may have disposed of the movie.
        Show(MovieOf(instance));
        return handled;
    }

    void Idle(QTVRInstance instance) override {
        Pointer* p = Find(instance);
        const Movie m = MovieOf(instance);
        if (!p || !m) return;
        if (p->pressed && !User().IsKeyDown(Key::MouseButton)) {
            Release(instance, p->last);
            return;
        }
        const std::int64_t now = Now();
        if (p->pressed) Turn(*m, *p, now);
        Zoom(*m, *p, p->over ? ZoomOfKeys() : 0, now);
    }

    bool Turning(const MovieRecord& movie) {
        for (const auto& [instance, p] : pointers_)
            if ((p.pressed || p.zooming != 0) && MovieOf(instance) == &movie) return true;
        return false;
    }

private:
    // The instance's movie while it is a panorama movie under its
    // controller; null once a routine released the instance or disposed of
    // the movie.
    static Movie MovieOf(QTVRInstance instance) {
        const MovieController c = QTVRInstanceController(instance);
        if (!c || !c->movie || !c->movie->panorama || c->movie->panorama.get() != QTVRInstanceTrack(instance))
            return nullptr;
        return c->movie;
    }

    Pointer* Find(QTVRInstance instance) {
        const auto it = pointers_.find(instance);
        return it == pointers_.end() ? nullptr : &it->second;
    }

    OSErr Go(QTVRInstance instance, std::uint32_t to, const PanoramaLink* link) {
        Movie m = MovieOf(instance);
        if (!m) return paramErr;
        PanoramaMovieFile& file = *m->panorama->file;
        if (!file.Node(to)) return paramErr;
        const std::uint32_t from = m->panorama->node;
        if (to == from) return noErr;
        if (const OSErr err = file.Load(to, from); err != noErr) return err;
        // The link is the node's and the routines may not keep the file.
        const std::optional<PanoramaLink> arriving = link ? std::optional<PanoramaLink>(*link) : std::nullopt;
        if (RunLeavingNodeProc(instance, from, to)) return noErr;
        m = MovieOf(instance);
        if (!m) return noErr;
        // The spots under the pointers are the old node's: each is left
        // while that node is still the current one, so every spot entered
        // is also left.
        std::vector<std::pair<QTVRInstance, std::uint32_t>> left;
        for (auto& [other, p] : pointers_) {
            if (MovieOf(other) != m) continue;
            if (p.hovered != 0) left.emplace_back(other, p.hovered);
            p.hovered = 0;
            p.pressedSpot = 0;
        }
        for (const auto& [other, spot] : left)
            if (MovieOf(other)) RunMouseOverHotSpotProc(other, spot, kQTVRHotSpotLeave);
        m = MovieOf(instance);
        if (!m) return noErr;
        // A routine may have gone elsewhere meanwhile, dropping its picture.
        if (const OSErr err = m->panorama->file->Load(to, m->panorama->node); err != noErr) return err;
        ShowNode(*m, to, arriving ? &*arriving : nullptr);
        RunEnteringNodeProc(instance, to);
        return noErr;
    }

    // The keys as they are now, not as the event's modifiers say: the
    // player's loop hands the last message's modifiers on with every null
    // event, and a key's release brings no message.
    static int ZoomOfKeys() {
        const bool in = User().IsKeyDown(Key::Shift);
        const bool out = User().IsKeyDown(Key::Control);
        return in == out ? 0 : in ? 1 : -1;
    }

    // The view turns for the time since the last turn at the speed the
    // pointer's place since then asks.
    static void Turn(MovieRecord& m, Pointer& p, std::int64_t now) {
        const double seconds = static_cast<double>(now - p.turnedMs) / 1000.0;
        p.turnedMs = now;
        if (!(seconds > 0)) return;
        const int dx = p.last.h - p.pressedAt.h;
        const int dy = p.last.v - p.pressedAt.v;
        PanoramaAngles view = View(m);
        int width = 0;
        int height = 0;
        ViewSize(m, &width, &height);
        const double perPixel = kTurnRate * view.fieldOfView / height * seconds;
        // Pan grows to the left: a pointer right of its press looks right.
        if (std::abs(dx) > kStillPixels) view.pan = static_cast<float>(view.pan - dx * perPixel);
        if (std::abs(dy) > kStillPixels) view.tilt = static_cast<float>(view.tilt - dy * perPixel);
        SetView(m, view);
    }

    static void Zoom(MovieRecord& m, Pointer& p, int direction, std::int64_t now) {
        if (direction != 0 && direction == p.zooming) {
            const double seconds = static_cast<double>(now - p.zoomedMs) / 1000.0;
            if (seconds > 0)
                ZoomBy(m, std::pow(direction > 0 ? kZoomPerSecond : 1.0 / kZoomPerSecond, seconds));
        }
        p.zooming = direction;
        p.zoomedMs = now;
    }

    // The hot spot under the point entered, stayed in or left.
    void Hover(QTVRInstance instance, Point where) {
        Pointer* p = Find(instance);
        if (!p) return;
        const std::uint32_t spot = HotSpotAt(instance, where);
        if (spot == p->hovered) {
            if (spot != 0) RunMouseOverHotSpotProc(instance, spot, kQTVRHotSpotWithin);
            return;
        }
        const std::uint32_t left = p->hovered;
        p->hovered = spot;
        if (left != 0) RunMouseOverHotSpotProc(instance, left, kQTVRHotSpotLeave);
        // Unless the routine released the instance or went to another node.
        p = Find(instance);
        if (spot != 0 && p && p->hovered == spot) RunMouseOverHotSpotProc(instance, spot, kQTVRHotSpotEnter);
    }

    void UpdateCursor(QTVRInstance instance) {
        Pointer* p = Find(instance);
        if (!p || !MovieOf(instance)) return;
        std::optional<CursorShape> shape;
        if (p->pressed) {
            shape = CursorShape::ClosedHand;
        } else if (p->hovered != 0) {
            shape = CursorShape::PointingHand;
        } else if (p->over) {
            shape = CursorShape::OpenHand;
        }
        if (shape == p->cursor) return;
        p->cursor = shape;
        User().SetCursorShape(shape.value_or(CursorShape::Arrow));
    }

    bool Move(QTVRInstance instance, Point where) {
        Pointer* p = Find(instance);
        const Movie m = MovieOf(instance);
        if (!p || !m) return false;
        if (p->pressed && !User().IsKeyDown(Key::MouseButton)) return Release(instance, where);
        const std::int64_t now = Now();
        // The turn since the last event went at the speed of its place.
        if (p->pressed) Turn(*m, *p, now);
        p->last = where;
        p->over = PtInRect(where, m->box);
        Zoom(*m, *p, p->over ? ZoomOfKeys() : 0, now);
        const bool handled = p->over || p->pressed;
        Hover(instance, where);
        UpdateCursor(instance);
        return handled;
    }

    bool Press(QTVRInstance instance, Point where) {
        Pointer* p = Find(instance);
        const Movie m = MovieOf(instance);
        if (!p || !m || !PtInRect(where, m->box)) return false;
        p->last = where;
        p->over = true;
        Hover(instance, where);
        Point local = where;
        QTVRInterceptRecord message;
        message.selector = kQTVRMouseDownSelector;
        message.paramCount = 1;
        message.parameter[0] = &local;
        if (RunInterceptProc(instance, &message)) {
            UpdateCursor(instance);
            return true;
        }
        p = Find(instance);
        if (!p || !MovieOf(instance)) return true;
        p->pressed = true;
        p->pressedAt = where;
        p->pressedSpot = p->hovered;
        p->turnedMs = Now();
        UpdateCursor(instance);
        return true;
    }

    bool Release(QTVRInstance instance, Point where) {
        Pointer* p = Find(instance);
        const Movie m = MovieOf(instance);
        if (!p || !m || !p->pressed) return false;
        Turn(*m, *p, Now());
        p->pressed = false;
        p->last = where;
        p->over = PtInRect(where, m->box);
        std::optional<PanoramaLink> link;
        const bool still = std::abs(where.h - p->pressedAt.h) <= kStillPixels &&
                           std::abs(where.v - p->pressedAt.v) <= kStillPixels;
        const std::uint32_t spot = p->pressedSpot;
        if (still && spot != 0 && HotSpotAt(instance, where) == spot) {
            if (const PanoramaNode* node = panorama_engine_impl::CurrentNode(*m)) {
                for (const PanoramaLink& l : node->links)
                    if (l.hotSpotId == spot) link = l;
            }
        }
        UpdateCursor(instance);
        if (link) {
            Go(instance, link->toNode, &*link);
            UpdateCursor(instance);
        }
        return true;
    }

    bool ArrowKey(QTVRInstance instance, std::int32_t message) {
        const MovieController c = QTVRInstanceController(instance);
        const Movie m = MovieOf(instance);
        if (!m || !MCGetVisible(c) || !c->keysEnabled) return false;
        PanoramaAngles view = View(*m);
        const float step = view.fieldOfView / 10;
        switch (message & 0xFF) {
            case kLeftArrowKey: view.pan += step; break;
            case kRightArrowKey: view.pan -= step; break;
            case kUpArrowKey: view.tilt += step; break;
            case kDownArrowKey: view.tilt -= step; break;
            default: return false;
        }
        SetView(*m, view);
        return true;
    }

    std::map<QTVRInstance, Pointer> pointers_;
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

}  // namespace
}  // namespace panorama_engine_impl

using namespace panorama_engine_impl;

OSErr NewMovieFromPanorama(Movie* movie, std::unique_ptr<PanoramaMovieFile> file) {
    if (!movie) return paramErr;
    *movie = nullptr;
    if (!file) return paramErr;
    const std::uint32_t first = file->defaultNode;
    if (!file->Node(first)) return invalidMovie;
    if (const OSErr err = file->Load(first); err != noErr) return err;
    MovieSourceInfo info;
    info.width = file->viewWidth;
    info.height = file->viewHeight;
    if (info.width <= 0 || info.height <= 0) {
        info.width = kDefaultPanoramaViewWidth;
        info.height = kDefaultPanoramaViewHeight;
    }
    info.frameCount = 1;
    info.tracks = {MovieTrackInfo{MovieTrackKind::video, true}};
    if (const OSErr err = NewMovieFromSource(movie, std::make_unique<PanoramaSource>(std::move(info))); err != noErr)
        return err;
    auto state = std::make_shared<PanoramaMovieState>();
    state->file = std::move(file);
    (*movie)->panorama = std::move(state);
    ShowNode(**movie, first, nullptr);
    return noErr;
}

OSErr NewMovieFromPanoramaStill(Movie* movie, PanoramaStill still) {
    if (!movie) return paramErr;
    *movie = nullptr;
    const PanoramaPicture& p = still.picture;
    if (still.width <= 0 || still.height <= 0 || p.width <= 0 || p.height <= 0 ||
        p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height))
        return paramErr;
    return NewMovieFromSource(movie, std::make_unique<StillSource>(std::move(still)));
}

PanoramaBackend& PanoramaEngine() { return TheEngine(); }

void ZoomPanoramaMovie(Movie movie, bool in) {
    if (movie && movie->panorama) ZoomBy(*movie, in ? 1 / kZoomStep : kZoomStep);
}

int PanoramaDrawCount() { return drawCount; }

namespace detail {

const PixMap* PanoramaFramePixels(MovieRecord& m) {
    if (!m.panorama) return nullptr;
    PanoramaMovieState& s = *m.panorama;
    const PanoramaNode* node = s.file->Node(s.node);
    int width = RectWidth(m.box);
    int height = RectHeight(m.box);
    if (!node || !node->loaded || width <= 0 || height <= 0) return nullptr;
    // Fitted here without asking for another drawing: this is the drawing.
    s.view = Fitted(m, *node, s.view);
    while (static_cast<std::int64_t>(width) * height > kLargestRenderedView) {
        width = (width + 1) / 2;
        height = (height + 1) / 2;
    }
    if (!s.pixels || s.pixels->width != width || s.pixels->height != height) {
        if (s.pixels) DisposePixMap(s.pixels);
        s.pixels = NewPixMap(MakeRect(0, 0, width, height), k32BGRAPixelFormat);
        s.rendered = false;
        if (!s.pixels) return nullptr;
    }
    if (!s.rendered || s.renderedNode != s.node || !SameView(s.renderedView, s.view)) {
        RenderPanoramaView(*node, s.view, reinterpret_cast<std::uint32_t*>(s.pixels->baseAddr),
                           s.pixels->rowBytes / 4, width, height);
        s.rendered = true;
        s.renderedNode = s.node;
        s.renderedView = s.view;
    }
    ++drawCount;
    return s.pixels;
}

bool PanoramaTurning(const MovieRecord& movie) { return movie.panorama && TheEngine().Turning(movie); }

std::unique_ptr<PanoramaMovieFile> TakePanoramaFile(MovieRecord& movie) {
    if (!movie.panorama) return nullptr;
    std::unique_ptr<PanoramaMovieFile> file = std::move(movie.panorama->file);
    movie.panorama.reset();
    return file;
}

}  // namespace detail

}  // namespace tbx
