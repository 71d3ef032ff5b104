#pragma once
// Drawing ports: the rectangle, clip, visible and update regions of a window
// or an offscreen, the pen, colours and text settings that drawing uses, and
// the one current port that drawing goes to. A window port is tied to its
// host window through WindowHost; the host layer reads the update region and
// places the window. Pixel storage (PixMap, pixels.h) is made by the drawing
// layer (gworld.h) and only pointed at here.

#include "player/toolbox/geometry.h"
#include "player/toolbox/region.h"

namespace tbx {

struct PixMap;
using PixMapHandle = PixMap**;

// An 8×8 one-bit pattern; bit 7 of byte 0 is the top-left pixel.
struct Pattern {
    std::uint8_t pat[8] = {};
    friend bool operator==(const Pattern&, const Pattern&) = default;
};

struct GrafPort;

namespace detail {
// What the drawing layer keeps for a port beyond its fields (device
// context, open region or picture recording); freed with the port.
struct PortExtras;
void ReleasePortResources(GrafPort& port);
}  // namespace detail

// What a window port tells the window behind it.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // The content's top-left corner is now at (h, v) on the screen.
    virtual void WindowMoved(int h, int v) = 0;
    // The window covers the whole screen (or no longer does).
    virtual void FullScreenChanged(bool on) = 0;
    // The update region grew: the window should be painted again.
    virtual void UpdateRequested() = 0;
};

struct GrafPort {
    explicit GrafPort(const Rect& bounds, bool window = false);
    ~GrafPort();
    GrafPort(const GrafPort&) = delete;
    GrafPort& operator=(const GrafPort&) = delete;

    Rect portRect;
    RgnHandle clipRgn;    // wide open when made
    RgnHandle visRgn;     // the port rectangle when made
    RgnHandle updateRgn;  // windows only: what needs painting again
    // Screen position of the port rectangle's top-left corner.
    Point position;
    PixMap* pixMap = nullptr;
    bool isWindow;
    WindowHost* host = nullptr;

    // The pen: location, size (hanging below and to the right of the
    // location), transfer mode and pattern; drawn while pnVis is 0 or more.
    Point pnLoc;
    Point pnSize{1, 1};
    std::int16_t pnMode = 8;  // patCopy
    Pattern pnPat{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    std::int16_t pnVis = 0;
    Pattern bkPat{};
    RGBColor rgbFgColor{0, 0, 0};
    RGBColor rgbBkColor{65535, 65535, 65535};
    RGBColor rgbOpColor{0, 0, 0};
    RGBColor rgbHiliteColor{0, 0, 0};
    // Text: font number, face bits, size (0: the font's own), text mode.
    std::int16_t txFont = 0;
    std::int16_t txFace = 0;
    std::int16_t txSize = 0;
    std::int16_t txMode = 1;  // srcOr
    // The PixMap is the port's own and goes with it.
    bool ownsPixMap = false;
    detail::PortExtras* extras = nullptr;
};

using GrafPtr = GrafPort*;
using CGrafPtr = GrafPort*;
using WindowRef = GrafPort*;

// The current port (null until one is set). A port that is destroyed while
// current leaves no port current.
GrafPtr GetPort();
void SetPort(GrafPtr port);

// Clip region of the current port; nothing without a current port.
void GetClip(RgnHandle dst);
void SetClip(RgnHandle src);
void ClipRect(const Rect& r);

// Between the current port's coordinates and the screen's.
void LocalToGlobal(Point* pt);
void GlobalToLocal(Point* pt);

// Adds a rectangle (port coordinates) to a window's update region, or takes
// it out. Nothing for a null port or one that is not a window.
void InvalRect(GrafPtr window, const Rect& r);
void ValidRect(GrafPtr window, const Rect& r);

// Places a window's content at (h, v) on the screen.
void MoveWindow(WindowRef window, int h, int v);
Point WindowPosition(WindowRef window);
// Lets the window cover the screen, or puts it back.
void SetWindowFullScreen(WindowRef window, bool on);

}  // namespace tbx
