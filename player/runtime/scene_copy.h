#pragma once
// The runtime's copies between ports: CopyOffscreenBits chooses between
// the window system's BitBlt, StretchBlt and TransparentBlt (the plain and
// the colour-keyed cases, between ports with device contexts) and the
// toolbox CopyBits (masks and every other mode). Also the window blit of
// the scene and the scene zoom.

#include <cstdint>
#include <vector>

#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"

namespace lv6 {

// Which way the last CopyOffscreenBits or CopyOffscreenBitsPlain went. Named
// apart from the model blit's GdiCopyPath, whose header the runtime's
// drawing files include too.
enum class SceneCopyPath : std::uint8_t {
    None,           // a port was null
    MaskedCopyBits, // CopyBits in the destination port, with the mask
    TransparentBlt,
    BitBlt,
    StretchBlt,
    CopyBits,       // CopyBits in the current port
};
extern SceneCopyPath LastSceneCopyPath;

// A port's device context counts only when it has pixels to copy; without
// one the player window's port falls back on PlayerDC and the scene
// offscreen's on SceneDC. The colours, pen and op colour of a toolbox copy
// are those of the port that is current (the destination when masked);
// the fore and back colours are put back, the op colour and pen stay set.
void CopyOffscreenBits(tbx::GrafPtr source, tbx::GrafPtr destination, const tbx::Rect& sourceRect,
                       const tbx::Rect& destinationRect, std::int16_t mode, tbx::RgnHandle mask);
// The same without the transparent device copy (mode 36 goes to CopyBits).
void CopyOffscreenBitsPlain(tbx::GrafPtr source, tbx::GrafPtr destination, const tbx::Rect& sourceRect,
                            const tbx::Rect& destinationRect, std::int16_t mode, tbx::RgnHandle mask);
// BitBlt of a scene rectangle to (v, h) of the player window; no clipping.
void BlitSceneToWindow(const tbx::Rect& sceneRect, tbx::Point destination);
// Each scene rectangle to the same place in the window, as BlitSceneToWindow
// of each does, in one pass.
void BlitSceneRectsToWindow(const std::vector<tbx::Rect>& sceneRects);
// The current port's clip becomes the rectangle.
void ClipToRect(const tbx::Rect& rect);

// The scene zoom: z >= 0 scales by z, a negative -n by 1/n.
extern float SceneZoom;
double SceneScale();
// x × scale, truncated toward zero, as 16 bits.
std::int16_t ZoomCoordinate(int x);
tbx::Rect ZoomedRect(const tbx::Rect& rect);

}  // namespace lv6
