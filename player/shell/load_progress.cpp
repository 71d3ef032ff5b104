#include "player/shell/load_progress.h"
