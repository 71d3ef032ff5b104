#pragma once
// The window system's drawing calls over our ports: a device context for
// every port (and window), fonts, brushes and regions as objects, text with
// word breaks and alignment, and the pixel copies BitBlt, StretchBlt and
// TransparentBlt.
//
// Device coordinates count pixels from the top-left pixel of the port's
// PixMap, whatever the port's origin. Drawing through a device context
// obeys its own clip region (SelectClipRgn) and the PixMap's bounds, not
// the port's clip. Colours are 0x00BBGGRR.

#include <cstdint>
#include <vector>

#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"

namespace tbx {

using COLORREF = std::uint32_t;
inline constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
inline constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 255); }
inline constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 255); }
inline constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 255); }

struct DeviceContext;
struct GdiObject;
using HDC = DeviceContext*;
using HGDIOBJ = GdiObject*;
using HFONT = GdiObject*;
using HBRUSH = GdiObject*;
using HRGN = GdiObject*;

struct SIZE {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};

// The port's device context, made on first use and kept with the port.
HDC GetPortHDC(GrafPtr port);
HDC GetDC(GrafPtr window);
int ReleaseDC(GrafPtr window, HDC dc);
// The port a device context draws into.
GrafPtr PortOfHDC(HDC dc);

enum : int { FW_NORMAL = 400, FW_BOLD = 700 };
enum : std::uint32_t {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    OUT_TT_ONLY_PRECIS = 7,
    CLIP_DEFAULT_PRECIS = 0,
    DEFAULT_QUALITY = 0,
    PROOF_QUALITY = 2,
    NONANTIALIASED_QUALITY = 3,
    ANTIALIASED_QUALITY = 4,
    CLEARTYPE_QUALITY = 5,
    DEFAULT_PITCH = 0,
};
// height < 0: the characters' em height in pixels; > 0: the cell height
// (ascent + descent); 0: 12 pixels. Weight 600 and above is bold. Glyphs
// are smoothed for the antialiased and ClearType qualities only, so that
// key-colour copies of rendered text leave no fringes.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, std::uint32_t italic,
                  std::uint32_t underline, std::uint32_t strikeOut, std::uint32_t charSet, std::uint32_t outPrecision,
                  std::uint32_t clipPrecision, std::uint32_t quality, std::uint32_t pitchAndFamily, const char* faceName);
HBRUSH CreateSolidBrush(COLORREF color);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// A native region holding the pixels of a toolbox region (empty for null).
HRGN MacRegionToNativeRegion(RgnHandle rgn);
// Fonts and brushes: answers the one selected before. A region: selects a
// copy as the clip (as SelectClipRgn) and answers it.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// An object still selected in a device context lives until it is replaced.
bool DeleteObject(HGDIOBJ object);

enum : int { TRANSPARENT = 1, OPAQUE = 2 };
int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);

enum : int { HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, LOGPIXELSX = 88, LOGPIXELSY = 90 };
// 96 dots an inch; the PixMap's size and depth.
int GetDeviceCaps(HDC dc, int index);
// a × b / c rounded half away from zero; -1 when c is 0 or the result does
// not fit 32 bits.
int MulDiv(int a, int b, int c);

enum : std::uint32_t {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_EXTERNALLEADING = 0x200,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_HIDEPREFIX = 0x100000,
    DT_END_ELLIPSIS = 0x8000,
};
// Draws the text (count -1: up to its terminating zero) in the rectangle
// in the selected font and text colour; lines break at line ends and, with
// DT_WORDBREAK, between words (a word wider than the rectangle stands alone
// on its line). "&x" underlines x and "&&" draws "&" unless DT_NOPREFIX.
// Lines are ascent + descent apart (plus the leading with
// DT_EXTERNALLEADING); DT_VCENTER and DT_BOTTOM place a single line.
// DT_CALCRECT draws nothing and sets the rectangle's right to the widest
// line and its bottom to the last line's. The answer is the text's height.
int DrawTextA(HDC dc, const char* text, int count, WinRect* rect, std::uint32_t format);
// Draws one line with its top-left corner at (x, y).
bool TextOutA(HDC dc, int x, int y, const char* text, int count);
bool GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);

enum : int { ERROR_REGION = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// A copy of the region becomes the clip; null removes it.
int SelectClipRgn(HDC dc, HRGN rgn);
// Fills with the brush's colour, not beyond the right and bottom edges.
int FillRect(HDC dc, const WinRect* rect, HBRUSH brush);

enum : std::uint32_t {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    NOTSRCCOPY = 0x00330008,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
int SetStretchBltMode(HDC dc, int mode);
// The raster operations act bit by bit on the colours. Copies between
// different sizes take the nearest pixel (HALFTONE: smooth).
bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, std::uint32_t rop);
// A SRCCOPY BitBlt of each rectangle to the same place, in one pass.
bool BitBltRects(HDC dst, HDC src, const std::vector<Rect>& rects);
bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                std::uint32_t rop);
// Source pixels of the transparent colour stay out.
bool TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                    COLORREF transparentColor);

// Objects alive (made and not yet freed), for leak checks.
int LiveGdiObjectCount();

}  // namespace tbx
