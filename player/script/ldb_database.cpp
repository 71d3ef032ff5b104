#include "player/script/ldb_database.h"
