/*
 * Keeps a port's drawing as a 32-bit pixel map and copies it back scaled to a rectangle. While a
 * picture is open, the port's extras point at it and its recording field points back at the port;
 * closing clears both sides, killing clears the port's side before the picture goes. The pixel map
 * belongs to the picture.
 */
#include "player/toolbox/pictures.h"

#include "player/toolbox/raster.h"

namespace tbx {

struct Picture {
    Rect frame;
    PixMap* pixels = nullptr;
    GrafPort* recording = nullptr;
};

namespace detail {

// Drops only the picture's side of the link, after which KillPicture no longer follows the port
// pointer.
void DetachPicture(Picture* picture) {
    if (picture) picture->recording = nullptr;
}

PixMap* PictureRecordingPixels(Picture* picture) { return picture ? picture->pixels : nullptr; }

}  // namespace detail

PicHandle OpenPicture(const Rect* frame) {
    GrafPtr port = GetPort();
    if (!port || !frame || EmptyRect(*frame)) return nullptr;
    detail::PortExtras& extras = detail::ExtrasOf(*port);
    if (extras.picture) return nullptr;
    PixMap* pixels = NewPixMap(*frame, k32BGRAPixelFormat);
    if (!pixels) return nullptr;
    auto* picture = new Picture{*frame, pixels, port};
    extras.picture = picture;
    return picture;
}

// Acts on the port that is current now, so the recording port must be current again.
void ClosePicture() {
    GrafPtr port = GetPort();
    if (!port || !port->extras || !port->extras->picture) return;
    port->extras->picture->recording = nullptr;
    port->extras->picture = nullptr;
}

void DrawPicture(PicHandle picture, const Rect* dstRect) {
    if (!picture || !dstRect || EmptyRect(*dstRect)) return;
    raster::Target t = raster::CurrentTarget();
    // An open picture can be its own target; copying its pixels onto themselves is skipped.
    if (!t.pixels || t.pixels == picture->pixels) return;
    raster::CopyRequest r;
    r.src = picture->pixels;
    r.dst = t.pixels;
    r.srcRect = picture->frame;
    r.dstRect = *dstRect;
    r.mode.alpha = AlphaKind::Straight;
    r.clip = t.clip;
    r.bilinear = true;
    raster::Copy(r);
}

void KillPicture(PicHandle picture) {
    if (!picture) return;
    if (picture->recording && picture->recording->extras) picture->recording->extras->picture = nullptr;
    DisposePixMap(picture->pixels);
    delete picture;
}

Rect PictureFrame(PicHandle picture) { return picture ? picture->frame : Rect{}; }

PicHandle PictureFromPixels(const PixMap* pixels, const Rect& area) {
    if (!pixels || EmptyRect(area)) return nullptr;
    PixMap* copy = NewPixMap(area, k32BGRAPixelFormat);
    if (!copy) return nullptr;
    raster::CopyRequest r;
    r.src = pixels;
    r.dst = copy;
    // Both maps use the area's coordinates, so equal rectangles copy without scaling.
    r.srcRect = area;
    r.dstRect = area;
    r.clip = QRegion(raster::QRectOf(area));
    raster::Copy(r);
    return new Picture{area, copy, nullptr};
}

const PixMap* PicturePixels(PicHandle picture) { return picture ? picture->pixels : nullptr; }

}  // namespace tbx
