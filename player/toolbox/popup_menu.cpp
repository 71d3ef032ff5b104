#include "player/toolbox/popup_menu.h"
