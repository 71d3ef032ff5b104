// Kordax and kordax-bras: the programs' start. Their work is the library
// beside them (libkordax_programme.so), which the system loads here with the
// window system's libraries: tens of milliseconds of processor time, seconds
// on a busy machine, in which nothing of the program runs yet. The stops from
// the system are taken first: one that comes meanwhile ends the program at
// once with status 0, nothing being loaded yet; the library's handlers then
// take over. The program's entry is KDX_ENTRY.

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr const char* kBibliotheque = "libkordax_programme.so";
constexpr int kSignauxArret[] = {SIGINT, SIGTERM, SIGHUP};

void FinImmediate(int) { ::_exit(0); }

// A signal the process was started with ignored stays ignored.
void PrendreArrets() {
    struct sigaction action {};
    action.sa_handler = FinImmediate;
    sigemptyset(&action.sa_mask);
    for (const int s : kSignauxArret) {
        struct sigaction avant {};
        if (::sigaction(s, nullptr, &avant) == 0 && avant.sa_handler != SIG_IGN) ::sigaction(s, &action, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    PrendreArrets();
    // Found beside the program (its run path).
    void* bibliotheque = ::dlopen(kBibliotheque, RTLD_LAZY | RTLD_LOCAL);
    using Entree = int (*)(int, char**);
    const auto entree = bibliotheque ? reinterpret_cast<Entree>(::dlsym(bibliotheque, KDX_ENTRY)) : nullptr;
    if (!entree) {
        std::fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : KDX_ENTRY, ::dlerror());
        return 1;
    }
    return entree(argc, argv);
}
