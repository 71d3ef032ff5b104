// The start of Kordax, kordax-bras and LV6Player (with its copies): each
// program's work is a library (KDX_PROGRAM_LIBRARY) that the system loads
// here with the window system's libraries: tens of milliseconds of
// processor time for the bench, a fifth of a second for the player, seconds
// on a busy machine, in which nothing of the program runs yet. The stops
// from the system are taken first: one that comes meanwhile ends the
// program at once with status 0, nothing being loaded yet; the library's
// handlers then take over. The program's entry is KDX_PROGRAM_ENTRY. The
// launcher itself needs the C library alone.
//
// The library is loaded by its full path in the program's own folder, never
// by its bare name: LD_LIBRARY_PATH would come first and lend another copy
// or version of it. With KDX_PROGRAM_LIBRARY_ABOVE, a copy of the program
// one folder down (Dezuravo/Dezuravo_KORDAX) takes it from the folder above
// when there is none beside it.

#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr char kLibrary[] = KDX_PROGRAM_LIBRARY;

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

// folder/library into `out`; false when that is too long a path.
bool Join(char (&out)[PATH_MAX], const char* folder) {
    const int length = std::snprintf(out, sizeof out, "%s/%s", folder, kLibrary);
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof out) return true;
    errno = ENAMETOOLONG;
    return false;
}

// The library's full path into `path`: in the folder of the program's own
// file, links resolved (a link to the program elsewhere, or an argv[0] its
// caller chose, names another folder), or for a copy one folder down, in
// the folder above. False, errno set, when the program's file is not known.
bool LibraryPath(char (&path)[PATH_MAX]) {
    char folder[PATH_MAX];
    if (!::realpath("/proc/self/exe", folder)) return false;
    *std::strrchr(folder, '/') = '\0';
    if (!Join(path, folder)) return false;
#ifdef KDX_PROGRAM_LIBRARY_ABOVE
    struct stat st {};
    char* const up = std::strrchr(folder, '/');
    if (up && ::stat(path, &st) != 0 && errno == ENOENT) {
        *up = '\0';
        char above[PATH_MAX];
        if (Join(above, folder) && ::stat(above, &st) == 0) std::memcpy(path, above, sizeof above);
    }
#endif
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    TakeStops();
    const char* name = argc > 0 && argv[0] ? argv[0] : KDX_PROGRAM_ENTRY;
    char path[PATH_MAX];
    if (!LibraryPath(path)) {
        std::fprintf(stderr, "%s: cannot find its own folder (/proc/self/exe): %s\n", name, std::strerror(errno));
        return 1;
    }
    void* library = ::dlopen(path, RTLD_LAZY | RTLD_LOCAL);
    using Entry = int (*)(int, char**);
    const auto entry = library ? reinterpret_cast<Entry>(::dlsym(library, KDX_PROGRAM_ENTRY)) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "%s: %s\n", name, ::dlerror());
        return 1;
    }
    return entry(argc, argv);
}
