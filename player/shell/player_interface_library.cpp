// The shared library's own unit: the entry points come whole from the shell.
#include "player/shell/player_interface.h"
