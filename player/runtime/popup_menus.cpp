#include "player/runtime/popup_menus.h"
