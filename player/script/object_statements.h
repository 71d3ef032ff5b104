#pragma once
// The script statements that change how an object of the current screen is
// shown and what state it is in: shown or hidden with an effect, checked,
// active, stacked, its text, border, colours, ink and image transforms, and
// the two that read an object's number and the angle of a point from its
// centre.

namespace lv6 {

void RegisterObjectStatements();

}  // namespace lv6
