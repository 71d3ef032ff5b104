#pragma once
// Graphics worlds: offscreen drawing ports with pixels of their own, the
// current port and world with their save and restore, the port origin, and
// the pixels of window ports.
//
// A graphics world is a GrafPort whose PixMap it owns; the port rectangle
// and the PixMap's bounds are the rectangle it was made for, so a world made
// for (-200, -200, 840, 680) draws at local coordinates from -200.

#include <cstdint>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"

namespace tbx {

using GWorldPtr = GrafPort*;

// The graphics device: only its depth matters here.
struct GDevice {
    std::int16_t pixelSize = 32;
};
using GDHandle = GDevice*;

inline constexpr OSErr cMatchErr = -150;  // no such pixel format

// The 16-bit format the player asks for at depth 16. Its worlds are made
// with the one 16-bit store there is, 'L555': their PixMap says 'L555'.
inline constexpr OSType k16LE565PixelFormat = 0x4C353635;  // 'L565'

// Makes a world of the bounds in the format (8, 'L555', 'L565', 'BGRA', 32;
// 0 the screen's). The colour table, device and flags of the toolbox call
// are taken and ignored. noErr and the world, or an error and null.
OSErr QTNewGWorld(GWorldPtr* world, OSType pixelFormat, const Rect* bounds, void* colorTable, GDHandle device,
                  std::uint32_t flags);
// The same by depth (0 the screen's, 8, 16, 32).
OSErr NewGWorld(GWorldPtr* world, int depth, const Rect* bounds);

using GWorldFlags = std::uint32_t;
inline constexpr GWorldFlags reallocPix = 1u << 20;
inline constexpr GWorldFlags gwFlagErr = 1u << 31;

// Gives a world new pixels when the format (as QTNewGWorld takes it) or the
// bounds differ from its own: reallocPix, the old pixels' contents gone,
// the port rectangle and visible region made the bounds, the lock kept.
// 0 when nothing had to change; gwFlagErr (the world untouched) for no
// world, empty bounds or an unknown format. The PixMap handle of the world
// stays valid. Colour table, device and flags are taken and ignored.
GWorldFlags QTUpdateGWorld(GWorldPtr* world, OSType pixelFormat, const Rect* bounds, void* colorTable,
                           GDHandle device, GWorldFlags flags);
void DisposeGWorld(GWorldPtr world);
// Worlds made by the two calls above and not yet disposed of, for the
// leak checks of tests.
int LiveGWorldCount();
PixMapHandle GetGWorldPixMap(GWorldPtr world);
// Pixels stay where they are for a world's whole life; the lock is kept
// for the callers that ask.
bool LockPixels(PixMapHandle pixels);
void UnlockPixels(PixMapHandle pixels);
std::uint8_t* GetPixBaseAddr(PixMapHandle pixels);
std::int32_t GetPixRowBytes(PixMapHandle pixels);
int GetPixDepth(PixMapHandle pixels);

// The current port doubles as the current world; the device is the
// current port's (its depth), or the screen's without pixels.
void GetGWorld(GWorldPtr* port, GDHandle* device);
void SetGWorld(GWorldPtr port, GDHandle device);
GDHandle GetGDevice();
// Depth of the current port's pixels (the screen's without a port).
int CurrentDeviceDepth();

// Gives a port (a window's) pixels of its own for its port rectangle, in
// the format of the depth (0 the screen's); earlier pixels are dropped.
bool AttachPortPixels(GrafPtr port, int depth);

// Moves the current port's coordinate system so that its rectangle's
// top-left corner becomes (h, v); the pixels and the visible region follow,
// the clip region and the pen location keep their numbers.
void SetOrigin(int h, int v);

// Keeps the current port (and world) and puts it back at scope end.
class ScopedPort {
public:
    ScopedPort();
    explicit ScopedPort(GrafPtr makeCurrent);
    ~ScopedPort();
    ScopedPort(const ScopedPort&) = delete;
    ScopedPort& operator=(const ScopedPort&) = delete;

private:
    GrafPtr saved_;
};

// A world of its own for a scope (tests and short work): made on
// construction, disposed at scope end; valid() tells whether it was made.
class ScopedGWorld {
public:
    ScopedGWorld(const Rect& bounds, int depth);
    ~ScopedGWorld();
    ScopedGWorld(const ScopedGWorld&) = delete;
    ScopedGWorld& operator=(const ScopedGWorld&) = delete;
    bool valid() const { return world_ != nullptr; }
    GWorldPtr get() const { return world_; }
    PixMap* pixels() const;

private:
    GWorldPtr world_ = nullptr;
};

}  // namespace tbx
