/*
 * Makes, resizes and disposes of offscreen worlds, and reads and moves the current port. A world
 * is a GrafPort that owns its PixMap, and its handle is the address of the port's pixMap field, so
 * new pixels can be swapped in behind a handle already given out. Calls that replace pixels
 * allocate the new ones first and drop the old ones only on success. ScopedPort and ScopedGWorld
 * tie restoring and disposal to a scope.
 */
#include "player/toolbox/gworld.h"

#include "player/toolbox/raster.h"

namespace tbx {
namespace detail {

// Frees the port's extras, and its PixMap only when the port owns it. The fields are cleared as it
// goes, so a second call finds nothing to do.
void ReleasePortResources(GrafPort& port) {
    if (port.extras) {
        DestroyDeviceContext(port.extras->dc);
        delete port.extras->region;
        if (port.extras->picture) DetachPicture(port.extras->picture);
        delete port.extras;
        port.extras = nullptr;
    }
    if (port.ownsPixMap) DisposePixMap(port.pixMap);
    port.pixMap = nullptr;
    port.ownsPixMap = false;
}

}  // namespace detail

namespace {

// One static device per depth: callers get pointers into this table, and they stay valid for the
// whole run.
GDevice g_devices[3] = {{8}, {16}, {32}};
int g_liveWorlds = 0;

GDHandle DeviceOfDepth(int depth) {
    switch (depth) {
        case 8: return &g_devices[0];
        case 16: return &g_devices[1];
        default: return &g_devices[2];
    }
}

// 0 passes as known because the callers turn it into the screen's format next.
bool KnownFormat(OSType format) {
    return format == 0 || format == k8IndexedPixelFormat || format == k16LE555PixelFormat ||
           format == k16LE565PixelFormat || format == k32BGRAPixelFormat || format == k32ARGBPixelFormat;
}

}  // namespace

OSErr QTNewGWorld(GWorldPtr* world, OSType pixelFormat, const Rect* bounds, void*, GDHandle, std::uint32_t) {
    if (!world) return paramErr;
    *world = nullptr;
    if (!bounds || EmptyRect(*bounds)) return paramErr;
    if (!KnownFormat(pixelFormat)) return cMatchErr;
    if (pixelFormat == 0) pixelFormat = PixelFormatForDepth(0);
    if (pixelFormat == k16LE565PixelFormat) pixelFormat = k16LE555PixelFormat;
    PixMap* pixels = NewPixMap(*bounds, pixelFormat);
    if (!pixels) return memFullErr;
    auto* port = new GrafPort(*bounds);
    port->pixMap = pixels;
    port->ownsPixMap = true;
    *world = port;
    // Counted only once everything has succeeded; DisposeGWorld takes it back.
    ++g_liveWorlds;
    return noErr;
}

OSErr NewGWorld(GWorldPtr* world, int depth, const Rect* bounds) {
    return QTNewGWorld(world, PixelFormatForDepth(depth), bounds, nullptr, nullptr, 0);
}

GWorldFlags QTUpdateGWorld(GWorldPtr* world, OSType pixelFormat, const Rect* bounds, void*, GDHandle, GWorldFlags) {
    if (!world || !*world || !bounds || EmptyRect(*bounds) || !KnownFormat(pixelFormat)) return gwFlagErr;
    if (pixelFormat == 0) pixelFormat = PixelFormatForDepth(0);
    if (pixelFormat == k16LE565PixelFormat) pixelFormat = k16LE555PixelFormat;
    // The rewrites come before the comparison with the present pixels, so asking for 'L565' on a
    // world that holds 'L555' is no change and returns 0.
    if (pixelFormat == k32ARGBPixelFormat) pixelFormat = k32BGRAPixelFormat;
    GrafPort& port = **world;
    const PixMap* old = port.pixMap;
    if (old && old->pixelFormat == pixelFormat && old->bounds == *bounds && port.portRect == *bounds)
        return 0;
    PixMap* pixels = NewPixMap(*bounds, pixelFormat);
    if (!pixels) return gwFlagErr;
    // Read from the old PixMap, so it has to come before that is disposed of.
    pixels->locked = old && old->locked;
    if (port.ownsPixMap) DisposePixMap(port.pixMap);
    // Handles stay good, since they point at this field, but a PixMap pointer or base address read
    // earlier does not.
    port.pixMap = pixels;
    port.ownsPixMap = true;
    port.portRect = *bounds;
    RectRgn(port.visRgn, *bounds);
    return reallocPix;
}

void DisposeGWorld(GWorldPtr world) {
    if (!world) return;
    --g_liveWorlds;
    delete world;
}

int LiveGWorldCount() { return g_liveWorlds; }

PixMapHandle GetGWorldPixMap(GWorldPtr world) { return world ? &world->pixMap : nullptr; }

// Fails for pixels without a base address, and then leaves the lock flag as it was.
bool LockPixels(PixMapHandle pixels) {
    if (!pixels || !*pixels || !(*pixels)->baseAddr) return false;
    (*pixels)->locked = true;
    return true;
}

void UnlockPixels(PixMapHandle pixels) {
    if (pixels && *pixels) (*pixels)->locked = false;
}

std::uint8_t* GetPixBaseAddr(PixMapHandle pixels) { return pixels && *pixels ? (*pixels)->baseAddr : nullptr; }

std::int32_t GetPixRowBytes(PixMapHandle pixels) { return pixels && *pixels ? (*pixels)->rowBytes : 0; }

int GetPixDepth(PixMapHandle pixels) { return pixels && *pixels ? (*pixels)->pixelSize : 0; }

void GetGWorld(GWorldPtr* port, GDHandle* device) {
    if (port) *port = GetPort();
    if (device) *device = GetGDevice();
}

void SetGWorld(GWorldPtr port, GDHandle) { SetPort(port); }

GDHandle GetGDevice() { return DeviceOfDepth(CurrentDeviceDepth()); }

// A port without pixels also falls back to the screen's depth.
int CurrentDeviceDepth() {
    GrafPtr port = GetPort();
    if (port && port->pixMap) return port->pixMap->pixelSize;
    return ScreenDepth();
}

bool AttachPortPixels(GrafPtr port, int depth) {
    if (!port) return false;
    // Uses the port rectangle as it stands, so a caller that resizes a port sets portRect first.
    PixMap* pixels = NewPixMap(port->portRect, PixelFormatForDepth(depth));
    if (!pixels) return false;
    if (port->ownsPixMap) DisposePixMap(port->pixMap);
    port->pixMap = pixels;
    port->ownsPixMap = true;
    return true;
}

void SetOrigin(int h, int v) {
    GrafPtr port = GetPort();
    if (!port) return;
    const int dh = h - port->portRect.left;
    const int dv = v - port->portRect.top;
    if (dh == 0 && dv == 0) return;
    // The shifts were worked out before portRect moves. With a left edge of 0, SetOrigin(-200, 0)
    // gives dh = -200, and a port from 0 to 100 then runs from -200 to -100.
    OffsetRect(&port->portRect, dh, dv);
    OffsetRgn(port->visRgn, dh, dv);
    OffsetPixMapBounds(port->pixMap, dh, dv);
}

ScopedPort::ScopedPort() : saved_(GetPort()) {}

// saved_ is initialised before the body runs, so it holds the port that was current before
// makeCurrent.
ScopedPort::ScopedPort(GrafPtr makeCurrent) : saved_(GetPort()) { SetPort(makeCurrent); }

ScopedPort::~ScopedPort() { SetPort(saved_); }

// When the world cannot be made, world_ stays null and the destructor's DisposeGWorld returns at
// once.
ScopedGWorld::ScopedGWorld(const Rect& bounds, int depth) { NewGWorld(&world_, depth, &bounds); }

ScopedGWorld::~ScopedGWorld() { DisposeGWorld(world_); }

PixMap* ScopedGWorld::pixels() const { return world_ ? world_->pixMap : nullptr; }

}  // namespace tbx
