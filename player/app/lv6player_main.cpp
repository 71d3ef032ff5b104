// LV6Player and its copies: the program's start. Its work is the library
// beside it (liblv6program.so, lv6player_program.cpp), which the system
// loads here with the two hundred libraries it needs: a fifth of a second
// of processor time, seconds on a busy machine, in which nothing of the
// program runs yet. The stops from the system are taken first: one that
// comes meanwhile ends the program at once with status 0, as its own end
// would, nothing being made yet; the library's handlers then take over.

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr const char* kProgramLibrary = "liblv6program.so";
constexpr const char* kProgramEntry = "LV6PlayerProgramMain";
constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};

void EndOnEarlyStop(int) { ::_exit(0); }

// A signal the process was started with ignored stays ignored.
void TakeStops() {
    struct sigaction action {};
    action.sa_handler = EndOnEarlyStop;
    sigemptyset(&action.sa_mask);
    for (const int sig : kStopSignals) {
        struct sigaction before {};
        if (::sigaction(sig, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) ::sigaction(sig, &action, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    TakeStops();
    // Found beside the program, or one folder up for its copies (its run
    // path).
    void* program = ::dlopen(kProgramLibrary, RTLD_LAZY | RTLD_LOCAL);
    const auto entry = program ? reinterpret_cast<int (*)(int, char**)>(::dlsym(program, kProgramEntry)) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : "LV6Player", ::dlerror());
        return 1;
    }
    return entry(argc, argv);
}
