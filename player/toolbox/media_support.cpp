#include "player/toolbox/media_support.h"
