#include "player/authoring/custom_dialog.h"
