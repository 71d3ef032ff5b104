#pragma once
// name.property: a property of an object shown on the current screen, of
// its media, of a media named directly, or of the object's instance.

#include <string_view>

namespace lv6 {

enum class PropertyRead {
    none,     // not a property: the caller tries its next rule
    value,    // the value was read
    refused,  // a property this object cannot have: the text is no name
};

PropertyRead ReadProperty(std::string_view text, double& value);

}  // namespace lv6
