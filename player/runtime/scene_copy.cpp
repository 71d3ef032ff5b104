/*
 * Copies pixels between ports, choosing for each copy between the window system's device blits and
 * the toolbox's CopyBits. Both public copy functions go through SceneCopyDispatch, which tests for
 * null ports, then masks, then usable device contexts, and hands over to one worker. The worker
 * that ran records itself in LastSceneCopyPath. The blits from scene to window skip that choice
 * and leave LastSceneCopyPath alone. The zoom helpers at the end only compute coordinates from
 * SceneZoom.
 */
#include "player/runtime/scene_copy.h"

#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/pen.h"

namespace lv6 {

SceneCopyPath LastSceneCopyPath = SceneCopyPath::None;
float SceneZoom = 1.0f;

namespace {

constexpr tbx::RGBColor kSceneCopyBlack{0, 0, 0};
constexpr tbx::RGBColor kSceneCopyWhite{65535, 65535, 65535};

// The toolbox hands every port a device context, but one over a port
// without pixels copies nothing: that is the "none" the fallbacks are for.
tbx::HDC SceneCopyDeviceContext(tbx::GrafPtr port) {
    // A context counts only if the port it draws to has a pixMap, so the check goes back from the
    // context to its port.
    tbx::HDC dc = tbx::GetPortHDC(port);
    const tbx::GrafPtr drawn = tbx::PortOfHDC(dc);
    if (dc && drawn && drawn->pixMap) return dc;
    if (port == PlayerPort) return PlayerDC;
    if (port == SceneOffscreen.world) return SceneDC;
    // Null is no error here: SceneCopyDispatch takes it as the sign to use CopyBits instead of a
    // device copy.
    return nullptr;
}

// Port coordinates to the device pixels of the port.
tbx::Rect SceneCopyDeviceRect(const tbx::Rect& r, tbx::GrafPtr port) {
    // Device pixels count from the port's top left corner, so with a portRect starting at left 10,
    // a left edge of 15 becomes 5.
    tbx::Rect out = r;
    tbx::OffsetRect(&out, -port->portRect.left, -port->portRect.top);
    return out;
}

void SceneCopyMaskedInDestination(tbx::GrafPtr source, tbx::GrafPtr destination, const tbx::Rect& sourceRect,
                                  const tbx::Rect& destinationRect, std::int16_t mode, tbx::RgnHandle mask) {
    const tbx::GrafPtr saved = tbx::GetPort();
    // The port is switched before the colours are read, so those saved and put back belong to the
    // destination, not to the caller's port.
    tbx::SetPort(destination);
    tbx::RGBColor fore, back;
    tbx::GetForeColor(&fore);
    tbx::GetBackColor(&back);
    tbx::PenNormal();
    // A fore colour left by an earlier keyed copy (white) would tint a
    // plain copy.
    tbx::RGBForeColor(&kSceneCopyBlack);
    // Only a plain copy gets the black op colour and white back colour. Other modes compute with
    // these, so there the port's own values must stand.
    if (mode == tbx::srcCopy) {
        tbx::OpColor(&kSceneCopyBlack);
        tbx::RGBBackColor(&kSceneCopyWhite);
    }
    tbx::CopyBits(source->pixMap, destination->pixMap, &sourceRect, &destinationRect, mode, mask);
    // The colours go back while the destination is still current; after SetPort they would land in
    // the saved port.
    tbx::RGBForeColor(&fore);
    tbx::RGBBackColor(&back);
    tbx::SetPort(saved);
    LastSceneCopyPath = SceneCopyPath::MaskedCopyBits;
}

// A device copy into the current port keeps to its clip, as every copy
// of the toolbox does: a repaint of part of the scene then changes no
// pixel outside that part, whichever path each object's copy takes.
// Selected into the destination's device context, with the mask, for one
// copy.
class DeviceCopyLimit {
public:
    DeviceCopyLimit(tbx::GrafPtr destination, tbx::HDC destinationDC, const tbx::Rect& destinationRect,
                    tbx::RgnHandle mask)
        : dc_(destinationDC) {
        // The clip matters only when the destination is the current port and its clip cuts into
        // the rectangle. Otherwise, without a mask, no region is made and native_ stays null.
        const bool clipped = destination == tbx::GetPort() && destination->clipRgn &&
                             !tbx::RectWithinRgn(destinationRect, destination->clipRgn);
        if (!mask && !clipped) return;
        tbx::RgnHandle limit = tbx::NewRgn();
        if (mask) {
            tbx::CopyRgn(mask, limit);
            // With both a mask and a cutting clip, the copy is held to their intersection.
            if (clipped) tbx::SectRgn(limit, destination->clipRgn, limit);
        } else {
            tbx::CopyRgn(destination->clipRgn, limit);
        }
        // Mask and clip are in port coordinates, while the device context's region counts from the
        // port's corner.
        tbx::OffsetRgn(limit, -destination->portRect.left, -destination->portRect.top);
        native_ = tbx::MacRegionToNativeRegion(limit);
        tbx::DisposeRgn(limit);
        tbx::SelectClipRgn(dc_, native_);
    }
    ~DeviceCopyLimit() {
        // A null native_ means the context was left as it was. Otherwise the clip is taken off the
        // context before its region is deleted.
        if (!native_) return;
        tbx::SelectClipRgn(dc_, nullptr);
        tbx::DeleteObject(native_);
    }
    DeviceCopyLimit(const DeviceCopyLimit&) = delete;
    DeviceCopyLimit& operator=(const DeviceCopyLimit&) = delete;

private:
    tbx::HDC dc_;
    tbx::HRGN native_ = nullptr;
};

void SceneCopyTransparentBlt(tbx::GrafPtr source, tbx::GrafPtr destination, tbx::HDC sourceDC, tbx::HDC destinationDC,
                             const tbx::Rect& sourceRect, const tbx::Rect& destinationRect, tbx::RgnHandle mask) {
    const tbx::Rect s = SceneCopyDeviceRect(sourceRect, source);
    const tbx::Rect d = SceneCopyDeviceRect(destinationRect, destination);
    tbx::RGBColor back;
    tbx::GetBackColor(&back);
    // The key is the current port's back colour, cut from 16 to 8 bits a channel: 65535 gives 255,
    // 32768 gives 128. Source pixels of that colour are left out of the copy.
    const tbx::COLORREF key = tbx::RGB(back.red >> 8, back.green >> 8, back.blue >> 8);
    // Must live until the blit below has run, since its destructor removes the clip.
    const DeviceCopyLimit limit(destination, destinationDC, destinationRect, mask);
    tbx::TransparentBlt(destinationDC, d.left, d.top, tbx::RectWidth(d), tbx::RectHeight(d), sourceDC, s.left, s.top,
                        tbx::RectWidth(s), tbx::RectHeight(s), key);
    LastSceneCopyPath = SceneCopyPath::TransparentBlt;
}

void SceneCopyDevicePlain(tbx::GrafPtr destination, tbx::HDC sourceDC, tbx::HDC destinationDC,
                          const tbx::Rect& sourceRect, const tbx::Rect& destinationRect) {
    const int sw = tbx::RectWidth(sourceRect);
    const int sh = tbx::RectHeight(sourceRect);
    const int dw = tbx::RectWidth(destinationRect);
    const int dh = tbx::RectHeight(destinationRect);
    // No mask to pass on: SceneCopyDispatch has already sent a masked srcCopy to CopyBits.
    const DeviceCopyLimit limit(destination, destinationDC, destinationRect, nullptr);
    // Equal sizes need no scaling: 100 by 50 onto 100 by 50 is a BitBlt, onto 200 by 50 a
    // StretchBlt. One rectangle passed for both sides is equal without comparing.
    if (&sourceRect == &destinationRect || (sw == dw && sh == dh)) {
        tbx::BitBlt(destinationDC, destinationRect.left, destinationRect.top, sw, sh, sourceDC, sourceRect.left,
                    sourceRect.top, tbx::SRCCOPY);
        LastSceneCopyPath = SceneCopyPath::BitBlt;
    } else {
        tbx::StretchBlt(destinationDC, destinationRect.left, destinationRect.top, dw, dh, sourceDC, sourceRect.left,
                        sourceRect.top, sw, sh, tbx::SRCCOPY);
        LastSceneCopyPath = SceneCopyPath::StretchBlt;
    }
}

void SceneCopyInCurrentPort(tbx::GrafPtr source, tbx::GrafPtr destination, const tbx::Rect& sourceRect,
                            const tbx::Rect& destinationRect, std::int16_t mode, tbx::RgnHandle mask) {
    tbx::RGBColor fore, back;
    tbx::GetForeColor(&fore);
    tbx::GetBackColor(&back);
    tbx::RGBForeColor(&kSceneCopyBlack);
    // In transparent mode the back colour is the key, so it may be turned white only for a plain
    // copy.
    if (mode == tbx::srcCopy) {
        tbx::OpColor(&kSceneCopyBlack);
        tbx::RGBBackColor(&kSceneCopyWhite);
    }
    tbx::CopyBits(source->pixMap, destination->pixMap, &sourceRect, &destinationRect, mode, mask);
    tbx::RGBForeColor(&fore);
    tbx::RGBBackColor(&back);
    LastSceneCopyPath = SceneCopyPath::CopyBits;
}

void SceneCopyDispatch(tbx::GrafPtr source, tbx::GrafPtr destination, const tbx::Rect& sourceRect,
                       const tbx::Rect& destinationRect, std::int16_t mode, tbx::RgnHandle mask, bool deviceTransparent) {
    if (!source || !destination) {
        LastSceneCopyPath = SceneCopyPath::None;
        return;
    }
    // The order of the tests matters. A mask with any mode but transparent ends here; a masked
    // transparent copy goes on, and both paths open to it below take the mask.
    if (mask && mode != tbx::transparent) {
        SceneCopyMaskedInDestination(source, destination, sourceRect, destinationRect, mode, mask);
        return;
    }
    const tbx::HDC sourceDC = SceneCopyDeviceContext(source);
    const tbx::HDC destinationDC = SceneCopyDeviceContext(destination);
    const bool devices = sourceDC && destinationDC;
    if (deviceTransparent && mode == tbx::transparent && devices) {
        SceneCopyTransparentBlt(source, destination, sourceDC, destinationDC, sourceRect, destinationRect, mask);
        return;
    }
    if (mode == tbx::srcCopy && devices) {
        SceneCopyDevicePlain(destination, sourceDC, destinationDC, sourceRect, destinationRect);
        return;
    }
    // What remains is transparent without device contexts or with deviceTransparent off, srcCopy
    // without device contexts, and the other unmasked modes.
    SceneCopyInCurrentPort(source, destination, sourceRect, destinationRect, mode, mask);
}

}  // namespace

void CopyOffscreenBits(tbx::GrafPtr source, tbx::GrafPtr destination, const tbx::Rect& sourceRect,
                       const tbx::Rect& destinationRect, std::int16_t mode, tbx::RgnHandle mask) {
    SceneCopyDispatch(source, destination, sourceRect, destinationRect, mode, mask, true);
}

void CopyOffscreenBitsPlain(tbx::GrafPtr source, tbx::GrafPtr destination, const tbx::Rect& sourceRect,
                            const tbx::Rect& destinationRect, std::int16_t mode, tbx::RgnHandle mask) {
    SceneCopyDispatch(source, destination, sourceRect, destinationRect, mode, mask, false);
}

void BlitSceneToWindow(const tbx::Rect& sceneRect, tbx::Point destination) {
    // Nothing of a screen goes to the window before it has shown.
    ShowWaitingScreen();
    tbx::BitBlt(PlayerDC, destination.h, destination.v, tbx::RectWidth(sceneRect), tbx::RectHeight(sceneRect), SceneDC,
                sceneRect.left, sceneRect.top, tbx::SRCCOPY);
}

void BlitSceneRectsToWindow(const std::vector<tbx::Rect>& sceneRects) {
    // Once is enough for the whole list, but it must come before the first pixels reach the
    // window.
    ShowWaitingScreen();
    tbx::BitBltRects(PlayerDC, SceneDC, sceneRects);
}

void ClipToRect(const tbx::Rect& rect) { tbx::ClipRect(rect); }

// A zoom of 2 gives 2.0 and one of -2 gives 0.5. Zero counts as a plain factor, so it never
// reaches the division.
double SceneScale() { return SceneZoom >= 0 ? static_cast<double>(SceneZoom) : 1.0 / -static_cast<double>(SceneZoom); }

// Only the low 16 bits are kept: at scale 1, 40000 comes out as -25536.
std::int16_t ZoomCoordinate(int x) { return static_cast<std::int16_t>(static_cast<int>(x * SceneScale())); }

tbx::Rect ZoomedRect(const tbx::Rect& rect) {
    // Edges are scaled one by one, so rectangles that touch still touch, but widths may differ by
    // a pixel. At 0.5, edges 0 and 3 give 0 and 1, while 1 and 4 give 0 and 2.
    return tbx::Rect{ZoomCoordinate(rect.top), ZoomCoordinate(rect.left), ZoomCoordinate(rect.bottom),
                     ZoomCoordinate(rect.right)};
}

}  // namespace lv6
