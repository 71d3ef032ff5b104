// Kordax: the bench program.

#include "bench/app/program_start.h"

int main(int /*argc*/, char** argv) { return KdxProgramme(argv); }
