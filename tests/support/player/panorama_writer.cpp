#include "support/player/panorama_writer.h"
