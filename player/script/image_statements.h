#pragma once
// The image, pixel and rectangle statements: the drawing target, single
// pixels, new blank pictures, copies between loaded pictures, the blend
// weight and rectangles kept in variables.

namespace lv6 {

void RegisterImageStatements();

}  // namespace lv6
