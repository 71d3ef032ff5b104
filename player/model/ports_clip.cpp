#include "player/model/ports_clip.h"

#include <array>

namespace lv6 {
namespace {

std::array<RgnHandle, kClipStackSlots> g_slots{};
int g_depth = -1;
// Pushes refused for want of a slot; their pops must not take a saved region.
int g_refused = 0;

}  // namespace

CGrafPtr GetWindowPort(WindowRef window) { return window; }

WindowRef GetWindowFromPort(CGrafPtr port) { return port; }

const PixMap* GetPortBitMapForCopyBits(CGrafPtr port) { return port ? port->pixMap : nullptr; }

PixMapHandle GetPortPixMap(CGrafPtr port) { return port ? &port->pixMap : nullptr; }

Rect GetPortBounds(CGrafPtr port) { return port ? port->portRect : Rect{}; }

Rect GetWindowPortBounds(WindowRef window) { return GetPortBounds(window); }

void GetPortVisibleRegion(CGrafPtr port, RgnHandle region) {
    if (port) tbx::CopyRgn(port->visRgn, region);
}

void GetRegionBounds(RgnHandle region, Rect* bounds) {
    if (region && bounds) *bounds = tbx::RegionBounds(region);
}

void SetPortWindowPort(WindowRef window) {
    if (window) tbx::SetPort(window);
}

void InvalWindowRect(WindowRef window, const Rect& rect) { tbx::InvalRect(window, rect); }

void ValidWindowRect(WindowRef window, const Rect& rect) { tbx::ValidRect(window, rect); }

bool PushClip() {
    // The stack has 100 slots; a 101st push would write past them. It is
    // counted so that the pop that pairs with it leaves the stack alone.
    if (g_depth + 1 >= kClipStackSlots) {
        ++g_refused;
        return false;
    }
    ++g_depth;
    g_slots[g_depth] = tbx::NewRgn();
    tbx::GetClip(g_slots[g_depth]);
    return true;
}

void PopClip() {
    if (g_refused > 0) {
        --g_refused;
        return;
    }
    if (g_depth < 0) return;
    tbx::SetClip(g_slots[g_depth]);
    tbx::DisposeRgn(g_slots[g_depth]);
    g_slots[g_depth] = nullptr;
    --g_depth;
}

void ResetClip() { tbx::ClipRect(tbx::MakeRect(-32000, -32000, 32000, 32000)); }

int ClipStackDepth() { return g_depth + 1; }

void ClearClipStack() {
    g_refused = 0;
    for (; g_depth >= 0; --g_depth) {
        tbx::DisposeRgn(g_slots[g_depth]);
        g_slots[g_depth] = nullptr;
    }
}

}  // namespace lv6
