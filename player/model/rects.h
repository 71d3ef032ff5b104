#pragma once
// Rectangles: the two forms (Rect and the window system's RECT), centring
// and fitting, the screen, and the default layout of the window slots.

#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"

namespace lv6 {

using tbx::Point;
using tbx::Rect;
using tbx::WinRect;

Rect* CopyRect(Rect* destination, const Rect* source);
// Widened to 32 bits (sign kept).
void RectToWinRect(const Rect& rect, WinRect& out);
// Each value cut to its low 16 bits.
void WinRectToRect(const WinRect& rect, Rect& out);
// Both corners from the current port's coordinates to the screen's.
void LocalToGlobalRect(Rect& rect);

// A rectangle of a's size centred on b's centre (single precision, each
// edge truncated toward zero). out may be a or b.
void CenterRectOnRect(const Rect& a, const Rect& b, Rect& out);
// a scaled down (never up) to fit b, then centred on b.
void FitRectInRect(const Rect& a, const Rect& b, Rect& out);

// 0, 0 to the client size of a maximised window on the primary screen.
void GetScreenRect(Rect& out);
// The main window's client rectangle; out untouched without a main window.
void GetMainWindowClientRect(Rect& out);
// The player's main window (set by the shell); null until then.
inline tbx::WindowRef MainWindow = nullptr;

// Fills every slot of the settings' window rectangles but slot 11 with the
// default layout for the screen and the document size of the settings.
void SetDefaultWindowRects();

}  // namespace lv6
