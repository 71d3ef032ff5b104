#pragma once
// Inside the toolbox only: sets of pixels as row spans, the clip of the
// current drawing target, and the per-pixel rules of the transfer modes
// shared by shapes, text and copies.

#include <QImage>
#include <QPolygon>
#include <QRegion>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/qt_storage.h"
#include "player/toolbox/transfer_modes.h"

namespace tbx {

struct Picture;
struct DeviceContext;

namespace detail {

// A region being recorded (OpenRgn): the frames recorded whole, the
// closed outlines of lines, and the points of the outline being drawn.
// The outlines are filled when the recording closes, within its limit.
struct RegionRecording {
    QRegion area;
    std::vector<QPolygon> outlines;
    QPolygon open;
};

struct PortExtras {
    DeviceContext* dc = nullptr;
    RegionRecording* region = nullptr;
    Picture* picture = nullptr;  // open picture: drawing goes into it
};

PortExtras& ExtrasOf(GrafPort& port);
void DestroyDeviceContext(DeviceContext* dc);
// The port of an open picture goes away: the picture closes.
void DetachPicture(Picture* picture);
// The pixels a recorded picture draws into (its frame's coordinates).
PixMap* PictureRecordingPixels(Picture* picture);

}  // namespace detail

namespace raster {

// A run of pixels on one row, [x0, x1), in the target's coordinates.
struct Span {
    int y;
    int x0;
    int x1;
};
using Spans = std::vector<Span>;  // sorted by row, then left; no overlaps

QRect QRectOf(const Rect& r);
// The region's pixels that lie inside `limit`.
Spans SpansOfRegion(const QRegion& region, const QRect& limit);
Spans Intersect(const Spans& a, const Spans& b);
// The runs cut to one rectangle, without making the rectangle's own runs.
Spans Intersect(const Spans& spans, const QRect& box);
// Adds [x0, x1) on row y to per-row interval lists and flattens them.
class SpanBuilder {
public:
    SpanBuilder(int top, int bottom);
    void Add(int y, int x0, int x1);
    Spans Finish() const;

private:
    int top_;
    std::vector<std::vector<std::pair<int, int>>> rows_;
};
QRegion RegionOfSpans(const Spans& spans);

// Where drawing into the current port lands: its pixels (or those of the
// picture being recorded) and the clip (clip ∩ visible ∩ pixels' bounds).
struct Target {
    PixMap* pixels = nullptr;
    QRegion clip;
    GrafPort* port = nullptr;
};
// Null pixels when there is no current port or it has none.
Target CurrentTarget();
// The clip that a copy into these pixels obeys: the bounds, and the current
// port's clip and visible region when they are its pixels.
QRegion ClipForPixels(const PixMap* pixels);

// The colours a transfer mode reads, from the current port.
struct ModeColors {
    RGBColor fore{0, 0, 0};
    RGBColor back{65535, 65535, 65535};
    RGBColor op{0, 0, 0};
    RGBColor hilite{0, 0, 0};
};
ModeColors CurrentColors();

// Pen and fill painting: pattern bits pick the fore (1) or back (0) colour,
// combined with the destination by the mode.
void PaintSpans(PixMap* pixels, const Spans& spans, int mode, const Pattern& pattern, const ModeColors& colors);
// Text: coverage (0-255) of an Alpha8 image placed at (left, top).
void PaintCoverage(PixMap* pixels, const Spans& clip, const QImage& coverage, int left, int top, int mode,
                   const ModeColors& colors);

// One copy between PixMaps, all coordinates in each PixMap's own system.
struct CopyRequest {
    const PixMap* src = nullptr;
    const PixMap* mask = nullptr;  // deep mask: black copies, white keeps
    PixMap* dst = nullptr;
    Rect srcRect;
    Rect maskRect;
    Rect dstRect;
    TransferMode mode;
    ModeColors colors;
    QRegion clip;  // the destination pixels that may change
    // The key colour of a keyed copy, when not the back colour (0xRRGGBB).
    bool explicitKey = false;
    std::uint32_t key = 0;
    bool bilinear = false;  // smooth scaling
    // A raster operation of the window system on the colours (0xRRGGBB of
    // source and destination) in place of the mode.
    std::uint32_t (*rop)(std::uint32_t src, std::uint32_t dst) = nullptr;
};
void Copy(const CopyRequest& request);
// Each rectangle (coordinates from the top left of each PixMap) of src to
// the same place in dst, as a plain Copy of each would: no clip, no
// region, a pixel that several cover copied once. False, nothing copied,
// unless both are 32 bits and apart.
bool CopyInPlace32(const PixMap* src, PixMap* dst, const std::vector<Rect>& rects);
// The rows of the rectangles, each row's pieces merged: a pixel that several
// of them cover is in one span.
Spans MergedRowSpans(std::vector<Rect> rects);
// Where a copy into these pixels lands (the open picture's pixels when they
// are the recording port's), and the clip it obeys.
PixMap* CopyTarget(const PixMap* dst, QRegion& clip);
// A pixel of smooth scaling at (fx, fy) in pixel indexes (centres at +0.5),
// reading only pixels inside `limit` (pixel indexes).
std::uint32_t SampleBilinear(const PixMap* pm, double fx, double fy, const QRect& limit);

// Raw pixel values, x and y counted from the first pixel. Inline: the
// per-pixel loops of copies call them for every pixel.
inline std::uint32_t LoadRaw(const PixMap* pm, int x, int y) {
    const std::uint8_t* row = pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes;
    switch (pm->pixelSize) {
        case 8: return row[x];
        case 16: {
            std::uint16_t w = 0;
            std::memcpy(&w, row + 2 * x, 2);
            return w;
        }
        default: {
            std::uint32_t p = 0;
            std::memcpy(&p, row + 4 * x, 4);
            return p;
        }
    }
}

inline void StoreRaw(PixMap* pm, int x, int y, std::uint32_t raw) {
    std::uint8_t* row = pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes;
    switch (pm->pixelSize) {
        case 8: row[x] = static_cast<std::uint8_t>(raw); break;
        case 16: {
            const std::uint16_t w = static_cast<std::uint16_t>(raw);
            std::memcpy(row + 2 * x, &w, 2);
            break;
        }
        default: std::memcpy(row + 4 * x, &raw, 4); break;
    }
}

}  // namespace raster
}  // namespace tbx
