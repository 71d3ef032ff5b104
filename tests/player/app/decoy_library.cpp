// A library put under the name of one of the programs' own libraries in a
// folder that LD_LIBRARY_PATH names: a program that takes it for its own
// says so and ends with status 97 the moment it is loaded.

#include <unistd.h>

#include <cstdio>

namespace {

[[gnu::constructor]] void AnnounceTheDecoy() {
    std::fputs("decoy library loaded\n", stderr);
    std::fflush(stderr);
    ::_exit(97);
}

}  // namespace
