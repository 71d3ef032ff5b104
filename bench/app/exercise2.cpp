#include "bench/app/exercise_framework.h"

// Placeholder until this exercise is written.
int KdxTp2() { return -1; }
