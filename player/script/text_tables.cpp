#include "player/script/text_tables.h"
