#pragma once
// The one copy operation between offscreens and window ports (BlitImage),
// in four modes, with the device-context path for plain copies
// (GdiCopyBits) and the bare toolbox copy (CopyPortBits).

#include <cstdint>

#include "player/toolbox/gworld.h"
#include "player/toolbox/region.h"

namespace lv6 {

using tbx::GrafPtr;
using tbx::Rect;
using tbx::RgnHandle;
using tbx::WindowRef;

// The modes of BlitImage.
enum : std::int16_t { kBlitCopy = 1, kBlitTransparent = 2, kBlitAlpha = 3, kBlitNone = 4 };

// The key colour of transparent blits: pure green.
inline constexpr tbx::RGBColor kTransparentKey{0, 65535, 0};

// Copies srcRect of the source onto dstRect of the destination (scaled
// when the sizes differ). Mode 1 copies (black fore, white back), 2 leaves
// the key colour out, 3 blends by the source's alpha, 4 copies nothing;
// with alphaCapable set and the settings' alpha option on, every mode is 3.
// The destination is current afterwards and has the fore and back colours
// the current port had before. False, after error message 20, when a port
// or rectangle is missing or the alpha copy fails.
bool BlitImage(GrafPtr source, GrafPtr destination, const Rect* srcRect, const Rect* dstRect, std::int16_t mode,
               std::uint8_t alphaCapable, RgnHandle mask);

// The device-context copy: true when it copied (transfer mode 0), false
// when it declines (any other mode, no device context), leaving the copy
// to the caller.
bool GdiCopyBits(GrafPtr source, GrafPtr destination, const Rect* srcRect, const Rect* dstRect, std::int16_t mode);

// One toolbox copy between the ports' pixels; no colour set-up.
void CopyPortBits(GrafPtr source, GrafPtr destination, const Rect* srcRect, const Rect* dstRect, std::int16_t mode,
                  RgnHandle mask);

// The program's windows whose device context GdiCopyBits takes from the
// window (at most 8: the scene window, the tools window and six editing
// windows). False when all slots are taken.
bool RegisterProgramWindow(WindowRef window);
void UnregisterProgramWindow(WindowRef window);
bool IsProgramWindow(WindowRef window);

// How the last GdiCopyBits copied, since the last BlitImage began (for
// tests and traces).
enum class GdiCopyPath { None, BitBlt, StretchBlt };
GdiCopyPath LastGdiCopyPath();

}  // namespace lv6
