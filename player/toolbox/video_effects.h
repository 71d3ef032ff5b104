#pragma once
// Video effects from one picture to another: the effect description files
// (atom containers) read, and our own renderers for the standard effect
// codes. A code without a renderer is not supported, and the caller falls
// back on a plain copy.
//
// The codes drawn (the 'what' atom's data, then the 'wpID' pattern id):
//   'dslv'              cross-dissolve: each component old × (1 − p) + new × p
//   'smpt'  1 or none   wipe, the new picture coming in from the left
//   'smpt'  2           wipe from the top
//   'smpt' 21           vertical barn doors: a band of the new picture
//                       opening from the middle column to both sides
//   'smpt' 22           horizontal barn doors: the same from the middle row
//   'smp2' 101 or none  iris box: a rectangle of the new picture growing
//                       from the centre, in the picture's proportions
//   'smp2' 119          iris circle: a disc growing from the centre until
//                       it covers the corners
//   'push'              push: the new picture comes in from the right and
//                       pushes the old one out of the other side
//   'slid'              slide: the new picture slides in from the right
//                       over the old one, which stays where it is
// The 'dire' atom (32-bit) names the side the new picture comes from for
// the two wipes, push and slide: 1 left, 2 top, 3 right, 4 bottom; any
// other value keeps the default. Every other code or pattern id is not
// supported: the caller makes a plain copy.
//
// Description files are atom containers: a 12-byte header (10 reserved
// bytes, a 16-bit lock count), then atoms with 20-byte big-endian headers
// (size including the header, type, id, 2 reserved bytes, child count, 4
// reserved bytes); a leaf's data follows its header, a parent's children
// follow it. A container written without the 12-byte header is read as
// well: the header is taken to be there when its 10 reserved bytes are
// zero (an atom's first bytes never are: its size and type).

#include <cstddef>
#include <cstdint>

#include "player/toolbox/geometry.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"

namespace tbx {

// The sides of the 'dire' atom.
enum : std::int32_t {
    kEffectFromLeft = 1,
    kEffectFromTop = 2,
    kEffectFromRight = 3,
    kEffectFromBottom = 4,
};

// What a description file asks for: the effect code (the data of its first
// 'what' atom, 0 when none) and the parameters read from its other atoms
// (the first of each type), each -1 when absent.
struct EffectDescription {
    OSType type = 0;
    std::int32_t wipeId = -1;     // the wipe pattern of the wipe and iris codes
    std::int32_t direction = -1;  // wipes, push and slide: where the new picture comes from
};

// Walks the container, at most 16 levels deep; false for bytes that hold no
// 'what' atom, or whose atoms do not fill their container and parents
// exactly (cut short, a size below 20 or past the end, a child count that
// does not match, a 'what' with fewer than 4 bytes of data).
bool ReadEffectDescription(const std::uint8_t* data, std::size_t size, EffectDescription* description);
// Whether one of our renderers draws it.
bool EffectSupported(const EffectDescription& description);

// One frame at `progress` (0 the old picture, 1 the new, clamped): the top
// left width x height of both source worlds, composed into `destination`
// of `target` from its top-left corner, without scaling (the area is cut
// to the destination's size and the sources' pixels). Only the target's
// pixels inside its clip and visible regions change; no port is made
// current. Any depth (8, 16, 32) for each of the three; 32-bit worlds
// throughout are the fast case. False when the effect is not supported, a
// world or its pixels are missing, or a source shares the target's pixels.
bool DrawEffectFrame(const EffectDescription& description, GrafPtr oldPicture, GrafPtr newPicture, int width,
                     int height, GrafPtr target, const Rect& destination, double progress);

}  // namespace tbx
