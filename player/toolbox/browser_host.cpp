#include "player/toolbox/browser_host.h"

namespace tbx {

}  // namespace tbx
