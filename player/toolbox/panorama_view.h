#pragma once
// What a viewer inside a panorama node sees: the node's picture projected
// onto a flat view of a box's size at a pan, tilt and field of view, and
// the inverse, the picture's point (and hot spot) under a point of the
// view. Pure pixel work on the node's pictures (panorama_file.h gives the
// layout and the angles' sense); the movie facade draws the result.

#include <cstddef>
#include <cstdint>

#include "player/toolbox/panorama_file.h"

namespace tbx {

// Degrees, as the node's limits.
struct PanoramaAngles {
    float pan = 0;
    float tilt = 0;
    float fieldOfView = 60;
};

// The node covers the whole circle (a cube always does).
bool PanoramaIsFullCircle(const PanoramaNode& node);

// The view nearest to the one asked that the node allows in a box of that
// size: the field of view within the node's limits and no taller than its
// tilt range; the tilt so that the view's top and bottom edges stay within
// the node's tilt limits; the pan wrapped into [0, 360) for a full circle,
// else kept so that the view's left and right edges stay within the pan
// limits (centred when the view is wider than they are). NaN takes the
// node's default.
PanoramaAngles ConstrainPanoramaView(const PanoramaNode& node, PanoramaAngles view, int boxWidth, int boxHeight);

// Draws the loaded node's view (already constrained) into a box of
// width x height 32-bit pixels (0xAARRGGBB words, rowWords words from one
// row to the next), each pixel the picture sampled bilinearly where its
// centre's ray meets the cylinder or cube; opaque. A node not loaded
// leaves the pixels as they are.
void RenderPanoramaView(const PanoramaNode& node, const PanoramaAngles& view, std::uint32_t* pixels,
                        std::ptrdiff_t rowWords, int width, int height);

// The point of the node's picture (its own pixel coordinates, continuous)
// that the centre of the box's pixel (h, v) shows; false when it shows
// none (above or below a cylinder's picture, or a box point outside the
// box).
bool PanoramaPicturePointAt(const PanoramaNode& node, const PanoramaAngles& view, int boxWidth, int boxHeight,
                            int h, int v, double* x, double* y);

// The id of the hot spot the box's pixel (h, v) shows (the hot-spot
// picture's nearest pixel); 0 for none or a node without hot spots.
std::uint32_t PanoramaHotSpotAt(const PanoramaNode& node, const PanoramaAngles& view, int boxWidth, int boxHeight,
                                int h, int v);

}  // namespace tbx
