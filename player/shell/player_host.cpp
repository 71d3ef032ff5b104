#include "player/shell/player_host.h"
