/*
 * Keeps the one current port and the regions of each port. Clip and coordinate calls act on the
 * current port and do nothing without one, while update-region and window calls name their port. A
 * grown update region or a moved window is passed on to the window's host when it has one.
 */
#include "player/toolbox/ports.h"

namespace tbx {
namespace {
GrafPtr g_current = nullptr;
constexpr int kWideOpen = 32767;
}  // namespace

GrafPort::GrafPort(const Rect& bounds, bool window)
    : portRect(bounds), clipRgn(NewRgn()), visRgn(NewRgn()), updateRgn(NewRgn()), isWindow(window) {
    SetRectRgn(clipRgn, -kWideOpen, -kWideOpen, kWideOpen, kWideOpen);
    RectRgn(visRgn, bounds);
}

GrafPort::~GrafPort() {
    // Cleared first, so GetPort cannot hand out a port that is being destroyed.
    if (g_current == this) g_current = nullptr;
    detail::ReleasePortResources(*this);
    DisposeRgn(clipRgn);
    DisposeRgn(visRgn);
    DisposeRgn(updateRgn);
}

GrafPtr GetPort() { return g_current; }

void SetPort(GrafPtr port) { g_current = port; }

void GetClip(RgnHandle dst) {
    if (g_current) CopyRgn(g_current->clipRgn, dst);
}

void SetClip(RgnHandle src) {
    if (g_current) CopyRgn(src, g_current->clipRgn);
}

void ClipRect(const Rect& r) {
    if (g_current) RectRgn(g_current->clipRgn, r);
}

void LocalToGlobal(Point* pt) {
    if (!g_current || !pt) return;
    // With portRect.left 10 and position.h 200, local 15 becomes 15 - 10 + 200 = 205;
    // GlobalToLocal takes 205 back to 15.
    pt->h = static_cast<std::int16_t>(pt->h - g_current->portRect.left + g_current->position.h);
    pt->v = static_cast<std::int16_t>(pt->v - g_current->portRect.top + g_current->position.v);
}

void GlobalToLocal(Point* pt) {
    if (!g_current || !pt) return;
    pt->h = static_cast<std::int16_t>(pt->h + g_current->portRect.left - g_current->position.h);
    pt->v = static_cast<std::int16_t>(pt->v + g_current->portRect.top - g_current->position.v);
}

void InvalRect(GrafPtr window, const Rect& r) {
    if (!window || !window->isWindow || EmptyRect(r)) return;
    RgnHandle add = NewRgn();
    RectRgn(add, r);
    UnionRgn(window->updateRgn, add, window->updateRgn);
    DisposeRgn(add);
    // Told only after the region has grown, so a host that reads it at once finds the new area.
    if (window->host) window->host->UpdateRequested();
}

void ValidRect(GrafPtr window, const Rect& r) {
    if (!window || !window->isWindow || EmptyRect(r)) return;
    RgnHandle drop = NewRgn();
    RectRgn(drop, r);
    DiffRgn(window->updateRgn, drop, window->updateRgn);
    DisposeRgn(drop);
}

void MoveWindow(WindowRef window, int h, int v) {
    if (!window) return;
    // Point takes v before h, the reverse of the arguments here.
    window->position = Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)};
    if (window->host) window->host->WindowMoved(h, v);
}

Point WindowPosition(WindowRef window) { return window ? window->position : Point{}; }

void SetWindowFullScreen(WindowRef window, bool on) {
    if (window && window->host) window->host->FullScreenChanged(on);
}

}  // namespace tbx
