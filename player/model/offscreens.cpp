/*
 * Makes and frees offscreen worlds: the reporting and the quiet creators share one helper that
 * maps the depth to a pixel format, makes the world and locks its pixels, and disposal undoes
 * those steps in reverse.
 */
#include "player/model/offscreens.h"

#include "player/model/last_os_error.h"
#include "player/model/message_boxes.h"

namespace lv6 {

OSType OffscreenPixelFormat(std::int16_t depth) {
    switch (depth) {
        case 0: return 0;
        case 8: return tbx::k8IndexedPixelFormat;
        case 32: return tbx::k32BGRAPixelFormat;
        default: return tbx::k16LE555PixelFormat;
    }
}

namespace {

bool MakeOffscreen(GWorldPtr* world, PixMapHandle* pixels, const Rect& bounds, std::int16_t depth) {
    LastOSError = tbx::QTNewGWorld(world, OffscreenPixelFormat(depth), &bounds, nullptr, nullptr, 0);
    if (*world && LastOSError == 0) {
        *pixels = tbx::GetGWorldPixMap(*world);
        // A failed lock returns false with LastOSError at 0 and both variables still set, so the
        // world remains the caller's to dispose.
        return tbx::LockPixels(*pixels);
    }
    *pixels = nullptr;
    return false;
}

}  // namespace

bool NewOffscreen(GWorldPtr* world, PixMapHandle* pixels, const Rect& bounds, std::int16_t depth) {
    if (!world || !pixels) return false;
    if (MakeOffscreen(world, pixels, bounds, depth)) return true;
    ShowMessage(12);
    return false;
}

bool NewOffscreen(Offscreen& offscreen, const Rect& bounds, std::int16_t depth) {
    return NewOffscreen(&offscreen.world, &offscreen.pixels, bounds, depth);
}

bool TryNewOffscreen(Offscreen& offscreen, const Rect& bounds, std::int16_t depth) {
    return MakeOffscreen(&offscreen.world, &offscreen.pixels, bounds, depth);
}

void DisposeOffscreen(GWorldPtr* world, PixMapHandle* pixels) {
    // The PixMap belongs to the world, so it must be unlocked while the world still exists.
    if (pixels && *pixels) tbx::UnlockPixels(*pixels);
    if (world && *world) tbx::DisposeGWorld(*world);
    // With both variables cleared, a second call on the same pair does nothing.
    if (world) *world = nullptr;
    if (pixels) *pixels = nullptr;
}

void DisposeOffscreen(Offscreen& offscreen) { DisposeOffscreen(&offscreen.world, &offscreen.pixels); }

}  // namespace lv6
