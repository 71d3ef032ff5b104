#include "player/toolbox/edit_box.h"
