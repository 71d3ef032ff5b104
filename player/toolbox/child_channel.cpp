#include "player/toolbox/child_channel.h"
