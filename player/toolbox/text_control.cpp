#include "player/toolbox/text_control.h"

namespace tbx {

}  // namespace tbx
