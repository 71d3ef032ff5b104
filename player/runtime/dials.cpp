#include "player/runtime/dials.h"
