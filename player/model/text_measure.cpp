#include "player/model/text_measure.h"

#include "player/toolbox/text.h"

namespace lv6 {

std::int16_t MeasureTextWidth(std::string_view text) {
    // The toolbox measures length-prefixed texts: 255 characters at most.
    return tbx::StringWidth(text.substr(0, 255));
}

}  // namespace lv6
