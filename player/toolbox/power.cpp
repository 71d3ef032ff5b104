#include "player/toolbox/power.h"
