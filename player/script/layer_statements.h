#pragma once
// The script statements that stack an object against another, add and move
// layers, link children, read an origin, and set an object's alpha, picture
// strip, rotation centre and shape vertices.

namespace lv6 {

void RegisterLayerStatements();

}  // namespace lv6
