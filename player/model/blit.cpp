/*
 * Copies pixel rectangles between offscreen ports and windows. BlitImage keeps the current port's
 * colours, makes the destination current, sets the colours its mode needs and puts the kept
 * colours back at the end. A plain copy without a mask first tries GdiCopyBits and falls back to
 * CopyPortBits when that declines. The table of registered windows decides where GdiCopyBits takes
 * the destination's device context from, and g_lastPath records which of its two copies ran.
 */
#include "player/model/blit.h"

#include <array>

#include "player/model/last_os_error.h"
#include "player/model/message_boxes.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/pen.h"

namespace lv6 {
namespace {

// A null slot is free. The table holds plain references and neither opens nor closes a window.
std::array<WindowRef, 8> g_windows{};
GdiCopyPath g_lastPath = GdiCopyPath::None;

int Width(const Rect& r) { return r.right - r.left; }
int Height(const Rect& r) { return r.bottom - r.top; }

// Port coordinates to the device's (pixels from the PixMap's top-left).
int DeviceX(GrafPtr port, int h) { return port->pixMap ? h - port->pixMap->bounds.left : h - port->portRect.left; }
// Without a PixMap the port rectangle's corner is the origin instead. With bounds.top at 40, the
// coordinate 55 gives pixel row 15.
int DeviceY(GrafPtr port, int v) { return port->pixMap ? v - port->pixMap->bounds.top : v - port->portRect.top; }

}  // namespace

// Registering a window twice succeeds without taking a second slot; null fails.
bool RegisterProgramWindow(WindowRef window) {
    if (!window || IsProgramWindow(window)) return window != nullptr;
    for (WindowRef& slot : g_windows)
        if (!slot) {
            slot = window;
            return true;
        }
    return false;
}

// The freed slot may lie between used ones; the next registration takes the first free slot.
void UnregisterProgramWindow(WindowRef window) {
    for (WindowRef& slot : g_windows)
        if (slot == window) slot = nullptr;
}

bool IsProgramWindow(WindowRef window) {
    // Free slots hold null, so without this test null would match one of them.
    if (!window) return false;
    for (WindowRef slot : g_windows)
        if (slot == window) return true;
    return false;
}

GdiCopyPath LastGdiCopyPath() { return g_lastPath; }

bool GdiCopyBits(GrafPtr source, GrafPtr destination, const Rect* srcRect, const Rect* dstRect, std::int16_t mode) {
    g_lastPath = GdiCopyPath::None;
    if (mode == tbx::transparent) return false;
    if (!srcRect || !dstRect) return false;
    tbx::HDC from = tbx::GetPortHDC(source);
    if (!from) return false;
    // Asked once and kept, so that a context taken with GetDC is given back with ReleaseDC below,
    // and a port's own context is not.
    const bool window = IsProgramWindow(destination);
    tbx::HDC to = window ? tbx::GetDC(destination) : tbx::GetPortHDC(destination);
    if (!to) return false;
    // Modes other than srcCopy pass on to the release with done still false.
    bool done = false;
    if (mode == tbx::srcCopy) {
        const Rect& s = *srcRect;
        const Rect& d = *dstRect;
        // The same pointer for both rectangles means equal sizes without measuring. A 100 by 50
        // source onto 200 by 50 goes to StretchBlt.
        if (srcRect == dstRect || (Width(s) == Width(d) && Height(s) == Height(d))) {
            tbx::BitBlt(to, DeviceX(destination, d.left), DeviceY(destination, d.top), Width(s), Height(s), from,
                        DeviceX(source, s.left), DeviceY(source, s.top), tbx::SRCCOPY);
            g_lastPath = GdiCopyPath::BitBlt;
        } else {
            tbx::StretchBlt(to, DeviceX(destination, d.left), DeviceY(destination, d.top), Width(d), Height(d), from,
                            DeviceX(source, s.left), DeviceY(source, s.top), Width(s), Height(s), tbx::SRCCOPY);
            g_lastPath = GdiCopyPath::StretchBlt;
        }
        done = true;
    }
    if (window) tbx::ReleaseDC(destination, to);
    return done;
}

void CopyPortBits(GrafPtr source, GrafPtr destination, const Rect* srcRect, const Rect* dstRect, std::int16_t mode,
                  RgnHandle mask) {
    if (!source || !destination) return;
    tbx::CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(destination), srcRect, dstRect, mode, mask);
}

bool BlitImage(GrafPtr source, GrafPtr destination, const Rect* srcRect, const Rect* dstRect, std::int16_t mode,
               std::uint8_t alphaCapable, RgnHandle mask) {
    g_lastPath = GdiCopyPath::None;
    tbx::RGBColor fore;
    tbx::RGBColor back;
    // Read before SetGWorld, while they still belong to the port that was current on entry.
    tbx::GetForeColor(&fore);
    tbx::GetBackColor(&back);
    // A missing destination leaves the current port as it was.
    if (!source || !destination || !srcRect || !dstRect) {
        ShowMessage(20);
        return false;
    }
    tbx::SetGWorld(destination, nullptr);
    if (alphaCapable && PlayerSettings.Get(settings::AlphaOption)) mode = kBlitAlpha;
    switch (mode) {
        case kBlitCopy:
            tbx::ForeColor(tbx::blackColor);
            tbx::BackColor(tbx::whiteColor);
            // GdiCopyBits takes no region, so a mask sends the copy straight to the toolbox.
            if (mask || !GdiCopyBits(source, destination, srcRect, dstRect, tbx::srcCopy))
                CopyPortBits(source, destination, srcRect, dstRect, tbx::srcCopy, mask);
            break;
        case kBlitTransparent:
            tbx::ForeColor(tbx::blackColor);
            // The toolbox's transparent mode skips pixels of the back colour, so the key has to be
            // the back colour during the copy.
            tbx::RGBBackColor(&kTransparentKey);
            CopyPortBits(source, destination, srcRect, dstRect, tbx::transparent, mask);
            break;
        case kBlitAlpha: {
            tbx::ForeColor(tbx::blackColor);
            tbx::BackColor(tbx::whiteColor);
            tbx::SetGWorld(destination, nullptr);
            tbx::ImageDescriptionHandle desc = nullptr;
            LastOSError = tbx::MakeImageDescriptionForPixMap(GetPortPixMap(source), &desc);
            if (LastOSError == 0) {
                // Image coordinates count from the source's first pixel.
                Rect from = *srcRect;
                // With bounds.left at 10, a source rectangle starting at 30 starts at 20 in the
                // image.
                tbx::OffsetRect(&from, -source->pixMap->bounds.left, -source->pixMap->bounds.top);
                // Our 32-bit pixels hold straight alpha: blend by it.
                LastOSError = tbx::DecompressImage(GetPortPixMap(source), desc, GetPortPixMap(destination), &from, dstRect,
                                                   tbx::graphicsModeStraightAlpha, mask);
            }
            tbx::DisposeImageDescription(desc);
            if (LastOSError != 0) {
                ShowMessage(20);
                // This branch returns before the common end, so it puts the colours back itself.
                tbx::RGBForeColor(&fore);
                tbx::RGBBackColor(&back);
                return false;
            }
            break;
        }
        case kBlitNone: break;
        // An unknown mode copies nothing and still returns true, with the destination current.
        default:
            tbx::ForeColor(tbx::blackColor);
            tbx::BackColor(tbx::whiteColor);
            break;
    }
    tbx::RGBForeColor(&fore);
    tbx::RGBBackColor(&back);
    return true;
}

}  // namespace lv6
