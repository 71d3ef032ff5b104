#include "player/runtime/panoramas.h"
