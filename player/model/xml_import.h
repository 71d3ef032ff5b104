#pragma once
// Imports a scenario written as XML.

namespace lv6 {

}  // namespace lv6
