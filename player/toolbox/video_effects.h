#pragma once
// Video effects from one picture to another: the effect description files
// (atom containers) read, and our own renderers for the standard effect
// codes: cross-dissolve, wipes, push and slide, iris, barn-door split. A
// code without a renderer is not supported, and the caller falls back on
// a plain copy.

#include <cstddef>
#include <cstdint>

#include "player/toolbox/geometry.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"

namespace tbx {

// What a description file asks for: the effect code (the data of its first
// 'what' atom, 0 when none) and the parameters read from its other atoms,
// each -1 when absent.
struct EffectDescription {
    OSType type = 0;
    std::int32_t wipeId = -1;     // the wipe pattern of the wipe and iris codes
    std::int32_t direction = -1;  // push and slide: where the new picture comes from
};

// Walks the container (a 12-byte container header, then atoms with 20-byte
// headers); false for bytes that hold no 'what' atom or are cut short.
bool ReadEffectDescription(const std::uint8_t* data, std::size_t size, EffectDescription* description);
// Whether one of our renderers draws it.
bool EffectSupported(const EffectDescription& description);

// One frame at `progress` (0 the old picture, 1 the new, clamped): the top
// left width x height of both source worlds, composed into `destination`
// of `target` (the current port is left as it was). False when the effect
// is not supported or a world is missing.
bool DrawEffectFrame(const EffectDescription& description, GrafPtr oldPicture, GrafPtr newPicture, int width,
                     int height, GrafPtr target, const Rect& destination, double progress);

}  // namespace tbx
