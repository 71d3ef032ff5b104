#include "player/toolbox/power.h"

namespace tbx {

void InstallDesktopPowerBackend() {}

}  // namespace tbx
