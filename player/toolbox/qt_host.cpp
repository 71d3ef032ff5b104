#include "player/toolbox/host_windows.h"
