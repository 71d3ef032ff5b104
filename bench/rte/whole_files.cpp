#include "bench/rte/whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "bench/rte/cp1252.h"
#include "bench/rte/paths.h"

namespace rte {
namespace {

std::optional<WriteFault> g_fault;
std::size_t g_steps = 0;

int Errno() { return errno != 0 ? errno : EIO; }

// One step of a save: 0, or the fault's error when it falls on this step
// (and on every step after it, as a full disk stays full).
int Step() {
    if (g_fault && g_steps >= g_fault->steps) return g_fault->error;
    ++g_steps;
    return 0;
}

int WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t chunk = bytes.size() - done;
        if (g_fault) {
            const std::size_t room = g_fault->steps > g_steps ? g_fault->steps - g_steps : 0;
            if (room == 0) return g_fault->error;
            if (chunk > room) chunk = room;
        }
        const ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Errno();
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
        g_steps += static_cast<std::size_t>(n);
    }
    return 0;
}

struct Pending {
    std::string target;  // native name of the file to replace
    std::string temp;    // the temporary file beside it, "" when none (or in place)
    bool inPlace = false;
    bool keepMode = false;
    mode_t mode = 0;
};

std::string FolderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return "";
    return file.substr(0, slash + 1);
}

int Prepare(const WholeFile& file, Pending* p) {
    p->target = file.native ? file.path : NativePath(file.path);
    struct stat st;
    if (::lstat(p->target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Through a link, the file it names is replaced, not the link.
        if (char* real = ::realpath(p->target.c_str(), nullptr)) {
            p->target = real;
            std::free(real);
        }
    }
    if (::stat(p->target.c_str(), &st) != 0) return errno == ENOENT ? 0 : Errno();
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) {
        p->inPlace = true;
        return 0;
    }
    // Made read-only on purpose: kept, even for a user whom the system lets
    // write anything.
    if ((st.st_mode & 0222) == 0) return EACCES;
    if (::access(p->target.c_str(), W_OK) != 0) return Errno();
    p->keepMode = true;
    p->mode = st.st_mode & 07777;
    return 0;
}

int CreateTemp(Pending* p) {
    const std::string folder = FolderOf(p->target);
    const std::string name = p->target.substr(folder.size());
    static unsigned counter = 0;
    bool court = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Hidden, so that no file dialog lists one a crash left behind; a
        // name too long to take more is left out of it.
        const std::string temp = folder + "." + (court ? "" : name + ".") + "ecriture-" + std::to_string(::getpid()) +
                                 "-" + std::to_string(++counter);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            p->temp = temp;
            if (p->keepMode) (void)::fchmod(fd, p->mode);
            return fd;
        }
        if (errno == ENAMETOOLONG && !court) {
            court = true;
            continue;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Writes one file's bytes to its temporary file (or in place), flushed to
// the disk and closed: 0, or the errno of the step that failed, the
// temporary file then removed.
int WriteOne(Pending* p, std::string_view bytes) {
    int e = Step();
    if (e != 0) return e;
    const int fd = p->inPlace ? ::open(p->target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY) : CreateTemp(p);
    if (fd < 0) return Errno();
    e = WriteAll(fd, bytes);
    if (e == 0) e = Step();
    // A device has nothing to flush; some file systems cannot.
    if (e == 0 && !p->inPlace && ::fsync(fd) != 0 && errno != EINVAL) e = Errno();
    if (e == 0) e = Step();
    if (::close(fd) != 0 && errno != EINTR && e == 0) e = Errno();
    if (e != 0 && !p->temp.empty()) {
        ::unlink(p->temp.c_str());
        p->temp.clear();
    }
    return e;
}

void Discard(std::vector<Pending>& pending, std::size_t from) {
    for (std::size_t i = from; i < pending.size(); ++i) {
        if (!pending[i].temp.empty()) ::unlink(pending[i].temp.c_str());
    }
}

}  // namespace

WriteOutcome WriteWholeFiles(const std::vector<WholeFile>& files) {
    // A file-size limit makes the write fail (EFBIG) instead of ending the
    // program.
    static std::once_flag signalIgnored;
    std::call_once(signalIgnored, [] { std::signal(SIGXFSZ, SIG_IGN); });

    WriteOutcome out;
    std::vector<Pending> pending(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        int e = Prepare(files[i], &pending[i]);
        if (e == 0) e = WriteOne(&pending[i], files[i].bytes);
        if (e != 0) {
            Discard(pending, 0);
            out.error = e;
            out.failed = i;
            return out;
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        int e = 0;
        if (!pending[i].inPlace) {
            e = Step();
            if (e == 0 && std::rename(pending[i].temp.c_str(), pending[i].target.c_str()) != 0) e = Errno();
        }
        if (e != 0) {
            Discard(pending, i);
            out.error = e;
            out.failed = i;
            return out;
        }
        pending[i].temp.clear();
        ++out.replaced;
    }
    return out;
}

int WriteWholeFile(const std::string& path, std::string_view bytes) {
    return WriteWholeFiles({{path, bytes}}).error;
}

int WriteWholeNativeFile(const std::string& nativePath, std::string_view bytes) {
    return WriteWholeFiles({{nativePath, bytes, true}}).error;
}

std::string WriteFailureReason(int error) {
    const char* reason = nullptr;
    switch (error) {
        case ENOSPC:
        case EDQUOT: reason = "disque plein"; break;
        case EFBIG: reason = "taille de fichier maximale dépassée"; break;
        case EIO: reason = "erreur d'entrée-sortie du disque"; break;
        case EACCES:
        case EPERM: reason = "accès refusé"; break;
        case EROFS: reason = "disque en lecture seule"; break;
        case ENOENT:
        case ENOTDIR: reason = "dossier introuvable"; break;
        case EISDIR: reason = "un dossier porte ce nom"; break;
        case ENAMETOOLONG: reason = "nom trop long"; break;
        case EBUSY:
        case ETXTBSY: reason = "fichier en cours d'utilisation"; break;
        default: return Utf8ToCp1252("erreur système n° ") + std::to_string(error);
    }
    return Utf8ToCp1252(reason);
}

void SetWriteFault(std::optional<WriteFault> fault) {
    g_fault = fault;
    g_steps = 0;
}

std::size_t WriteStepsTaken() { return g_steps; }

}  // namespace rte
