#pragma once
// Dial controls: a round control turned with the mouse, its value kept in
// a scenario variable; its look follows the mouse, and it is drawn as an
// unrotated face under a knob turned to the value's angle.
//
// The media is a strip of six frames of the natural size: the knob for the
// looks 1 (normal), 2 (pressed) and 3 (hovered), then the face for the
// same three. The angle of a value is minimum angle + value × (angle span
// ÷ value span) and the value of an angle (angle − minimum angle) × (value
// span ÷ angle span): the minimum value is added to neither. A dial whose
// two values are equal shows its knob at the minimum angle; one whose two
// angles are equal takes its minimum value at that angle.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

// The look of the object's first instance, when it is a dial, from the
// mouse and button; redrawn when shown and the look changed.
void UpdateDialLook(std::int16_t objectIndex);
// The mouse's angle about the dial as its value (limited to the values,
// the old value outside the angles); redrawn when the value changed.
void TrackDial(std::int16_t instanceIndex);
// The dial into the scene offscreen, fitted into the destination, which
// stays the current port; the third argument is not used.
void DrawDial(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, const tbx::Rect& destination);

}  // namespace lv6
