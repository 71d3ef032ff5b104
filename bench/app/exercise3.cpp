#include "bench/app/exercise_framework.h"

// Placeholder until this exercise is written.
int KdxTp3() { return -1; }
