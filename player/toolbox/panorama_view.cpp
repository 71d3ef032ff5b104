// TEMPORARY stand-in: the projection replaces it.
#include "player/toolbox/panorama_view.h"

namespace tbx {

bool PanoramaIsFullCircle(const PanoramaNode& node) {
    return node.shape == PanoramaShape::cube || node.maxPan - node.minPan >= 360;
}

PanoramaAngles ConstrainPanoramaView(const PanoramaNode& /*node*/, PanoramaAngles view, int /*boxWidth*/,
                                     int /*boxHeight*/) {
    return view;
}

void RenderPanoramaView(const PanoramaNode& /*node*/, const PanoramaAngles& /*view*/, std::uint32_t* /*pixels*/,
                        std::ptrdiff_t /*rowWords*/, int /*width*/, int /*height*/) {}

bool PanoramaPicturePointAt(const PanoramaNode& /*node*/, const PanoramaAngles& /*view*/, int /*boxWidth*/,
                            int /*boxHeight*/, int /*h*/, int /*v*/, double* /*x*/, double* /*y*/) {
    return false;
}

std::uint32_t PanoramaHotSpotAt(const PanoramaNode& /*node*/, const PanoramaAngles& /*view*/, int /*boxWidth*/,
                                int /*boxHeight*/, int /*h*/, int /*v*/) {
    return 0;
}

}  // namespace tbx
