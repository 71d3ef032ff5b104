#include "bench/rte/whole_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <utility>

#include "bench/rte/cp1252.h"
#include "bench/rte/hidden_files.h"
#include "bench/rte/paths.h"
#include "bench/rte/termination.h"
#include "bench/rte/write_journal.h"

namespace rte {

using hidden::Errno;
using hidden::FlushFolder;
using hidden::ReadWhole;
using hidden::Remove;

namespace {

std::optional<WriteFault> g_fault;
std::size_t g_steps = 0;
// The hidden names this process made, in order: a later name has a
// greater number.
unsigned g_hiddenNames = 0;

int SystemRename(const char* from, const char* to) { return std::rename(from, to); }

const WriteCalls kSystemCalls{::fsync, ::close, ::link, SystemRename, ::kill, ::write, ::unlink};
WriteCalls g_calls = kSystemCalls;

using hidden::kDraft;
using hidden::kNewBytes;
using hidden::kOldBytes;
using hidden::kRecord;

// One step of a save: 0, or the fault's error when it falls on this step
// (and on every step after it, as a full disk stays full).
int Step() {
    if (g_fault && g_steps >= g_fault->steps) return g_fault->error;
    ++g_steps;
    return 0;
}

// A step that is a call already made (the flush, the close): the fault's
// error when one falls on it, else the call's.
int StepOf(int callError) {
    const int fault = Step();
    return fault != 0 ? fault : callError;
}

// `counted`: each byte is a step of the save.
int WriteAll(int fd, std::string_view bytes, bool counted) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t chunk = bytes.size() - done;
        if (counted && g_fault) {
            const std::size_t room = g_fault->steps > g_steps ? g_fault->steps - g_steps : 0;
            if (room == 0) return g_fault->error;
            if (chunk > room) chunk = room;
        }
        const ssize_t n = g_calls.write(fd, bytes.data() + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Errno();
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
        if (counted) g_steps += static_cast<std::size_t>(n);
    }
    return 0;
}

// The flush of a written file to the disk. A device has nothing to flush;
// some file systems cannot (EINVAL).
int Flush(int fd, bool device) {
    if (device) return 0;
    errno = 0;
    if (g_calls.sync(fd) == 0 || errno == EINVAL) return 0;
    return Errno();
}

// A close that fails may have lost bytes on their way to the disk; one
// interrupted has released the descriptor all the same.
int Close(int fd) {
    errno = 0;
    if (g_calls.close(fd) == 0 || errno == EINTR) return 0;
    return Errno();
}

using FolderId = std::pair<dev_t, ino_t>;

struct Pending {
    std::string target;  // native name of the file to replace
    std::string temp;    // the temporary file beside it, "" when none (or in place)
    std::string kept;    // its old bytes kept aside, "" when none
    bool existed = false;
    bool inPlace = false;
    bool keepMode = false;
    mode_t mode = 0;
    journal::Contents written, old;  // what its new bytes, and its old bytes kept aside, hold
    FolderId folder{};
};

std::string FolderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return "";
    return file.substr(0, slash + 1);
}

std::string NameOf(const std::string& file) { return file.substr(FolderOf(file).size()); }

int Prepare(const WholeFile& file, Pending* p) {
    p->target = WrittenFile(file);
    struct stat st;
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
    p->existed = true;
    p->keepMode = true;
    p->mode = st.st_mode & 07777;
    return 0;
}

// Makes a hidden name of the writer's beside `target` with `make` (which
// creates the name it is given, or fails with errno): the name, or "" with
// errno set. Hidden, so that no file dialog lists one a crash left behind;
// a name too long to take more is left out of it.
template <typename Make>
std::string Beside(const std::string& target, const char* word, Make make) {
    const std::string folder = FolderOf(target);
    const std::string name = target.substr(folder.size());
    bool court = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string hidden = folder + "." + (court ? "" : name + ".") + word + "-" +
                                   std::to_string(::getpid()) + "-" + std::to_string(++g_hiddenNames);
        errno = 0;
        if (make(hidden)) return hidden;
        if (errno == ENAMETOOLONG && !court) {
            court = true;
            continue;
        }
        if (errno != EEXIST) return "";
    }
    errno = EEXIST;
    return "";
}

int CreateBeside(const std::string& target, const char* word, const Pending& p, std::string* name) {
    int fd = -1;
    *name = Beside(target, word, [&](const std::string& hidden) {
        fd = ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd >= 0;
    });
    if (fd >= 0 && p.keepMode) (void)::fchmod(fd, p.mode);
    return fd;
}

// Writes one file's bytes to its temporary file (or in place), flushed to
// the disk and closed: 0, or the errno of the step that failed, the
// temporary file then removed.
int WriteOne(Pending* p, std::string_view bytes) {
    int e = Step();
    if (e != 0) return e;
    const int fd = p->inPlace ? ::open(p->target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY)
                              : CreateBeside(p->target, kNewBytes, *p, &p->temp);
    if (fd < 0) return Errno();
    e = WriteAll(fd, bytes, true);
    if (e == 0) e = StepOf(Flush(fd, p->inPlace));
    const int closed = Close(fd);
    if (e == 0) e = StepOf(closed);
    if (e != 0 && !p->temp.empty()) {
        (void)Remove(p->temp);
        p->temp.clear();
    }
    return e;
}

// A disk without links (a FAT key) keeps a copy of the old bytes instead,
// flushed as any file the writer makes: it may be renamed back.
int CopyAside(Pending* p, std::string_view old) {
    const int fd = CreateBeside(p->target, kOldBytes, *p, &p->kept);
    if (fd < 0) return Errno();
    int e = WriteAll(fd, old, false);
    if (e == 0) e = Flush(fd, false);
    const int closed = Close(fd);
    return e != 0 ? e : closed;
}

// The old bytes of a file kept under a second name until every file of the
// save is in place, and what they hold: a start after a crash uses only a
// whole copy.
int KeepAside(Pending* p) {
    if (const int e = Step(); e != 0) return e;
    // Old bytes that cannot be read are kept all the same by a link, with
    // nothing said of them: a start never uses them.
    std::string old;
    const int unread = ReadWhole(p->target, &old);
    if (unread == 0) p->old = journal::ContentsOf(old);
    p->kept = Beside(p->target, kOldBytes,
                     [&](const std::string& hidden) { return g_calls.link(p->target.c_str(), hidden.c_str()) == 0; });
    if (!p->kept.empty()) return 0;
    return unread != 0 ? unread : CopyAside(p, old);
}

FolderId IdOf(const std::string& folder) {
    struct stat st {};
    (void)::stat(folder.empty() ? "." : folder.c_str(), &st);
    return {st.st_dev, st.st_ino};
}

// The record of a save of several files, one in each folder it writes to:
// made first, so that every hidden name of the save in that folder comes
// after it, under a name that says it is being written (kDraft); then
// written whole, flushed, given its record's name (kRecord) and its
// folder flushed, before the first rename. A record still being written
// tells a start that the save renamed nothing.
struct Record {
    std::string name;
    std::string folder;
    FolderId id{};
    int fd = -1;
    unsigned number = 0;  // of its hidden name
};

// A record's name once it is whole: the same but for its word.
std::string Sealed(const std::string& draft) {
    const std::size_t word = draft.rfind(std::string(".") + kDraft + "-");
    return draft.substr(0, word + 1) + kRecord + draft.substr(word + 1 + std::string(kDraft).size());
}

int OpenRecords(std::vector<Pending>& pending, std::vector<Record>* records) {
    if (const int e = Step(); e != 0) return e;
    for (Pending& p : pending) {
        if (p.inPlace) continue;
        p.folder = IdOf(FolderOf(p.target));
        if (std::any_of(records->begin(), records->end(), [&](const Record& r) { return r.id == p.folder; })) continue;
        Record r{"", FolderOf(p.target), p.folder};
        r.name = Beside(p.target, kDraft, [&](const std::string& draft) {
            // The name it will take must be free too: a record of an ended
            // process that had this number is not replaced.
            struct stat st;
            if (::lstat(Sealed(draft).c_str(), &st) == 0) {
                errno = EEXIST;
                return false;
            }
            r.fd = ::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            return r.fd >= 0;
        });
        if (r.fd < 0) return Errno();
        r.number = g_hiddenNames;
        records->push_back(r);
    }
    return 0;
}

std::uint64_t NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

int WriteRecords(const std::vector<Pending>& pending, std::vector<Record>& records) {
    if (const int e = Step(); e != 0) return e;
    if (records.empty()) return 0;
    journal::Record save;
    save.pid = static_cast<std::uint64_t>(::getpid());
    save.first = records.front().number;
    save.began = NowNs();
    for (const Record& r : records) save.sequence = std::max(save.sequence, hidden::LastSequence(r.folder));
    ++save.sequence;
    save.files = static_cast<std::uint64_t>(
        std::count_if(pending.begin(), pending.end(), [](const Pending& p) { return !p.inPlace; }));
    for (Record& r : records) {
        journal::Record here = save;
        std::uint64_t rank = 0;
        for (const Pending& p : pending) {
            if (p.inPlace) continue;
            if (p.folder == r.id)
                here.entries.push_back({rank, NameOf(p.target), NameOf(p.temp), p.kept.empty() ? "" : NameOf(p.kept),
                                        p.existed, p.written, p.old});
            ++rank;
        }
        int e = WriteAll(r.fd, journal::Encode(here), false);
        if (e == 0) e = Flush(r.fd, false);
        const int closed = Close(r.fd);
        r.fd = -1;
        if (e == 0) e = closed;
        if (e != 0) return e;
    }
    for (Record& r : records) {
        const std::string sealed = Sealed(r.name);
        if (g_calls.rename(r.name.c_str(), sealed.c_str()) != 0) return Errno();
        r.name = sealed;
    }
    for (const Record& r : records)
        if (const int e = FlushFolder(r.folder); e != 0) return e;
    return 0;
}

// A file renamed into place goes back to what it was: its old bytes, or
// no file at all.
bool PutBack(Pending* p) {
    if (p->inPlace) return false;
    if (!p->existed) return Remove(p->target) == 0;
    if (p->kept.empty() || g_calls.rename(p->kept.c_str(), p->target.c_str()) != 0) return false;
    p->kept.clear();
    return true;
}

// The hidden files of a save taken away. Of a save that went through, its
// records last and only once every other one is gone: a record left tells
// a later start what they are. Of a save that failed, its records first:
// its files are as they were (or as its message says), nothing a start
// should judge.
void Discard(std::vector<Pending>& pending, std::vector<Record>& records, bool failed) {
    auto removeRecords = [&] {
        bool all = true;
        for (const Record& r : records) all = Remove(r.name) == 0 && all;
        return all;
    };
    for (Record& r : records)
        if (r.fd >= 0) (void)g_calls.close(r.fd);
    // A failed save's record that stays keeps the files it names.
    const bool recordsGone = !failed || removeRecords();
    bool all = true;
    for (Pending& p : pending) {
        for (std::string* name : {&p.temp, &p.kept}) {
            if (!name->empty() && recordsGone) all = Remove(*name) == 0 && all;
            name->clear();
        }
    }
    if (!failed && all) removeRecords();
    records.clear();
}

// A renamed file's new entry reaches the disk with its folder's flush.
// Whether that flush fails or not, the files are whole and in place: a
// crash before it finds each file old or new, whole either way, which no
// message could mend; so it is not a failure of the save.
void FlushFolders(const std::vector<Pending>& pending) {
    std::vector<std::string> done;
    for (const Pending& p : pending) {
        if (p.inPlace) continue;
        const std::string folder = FolderOf(p.target);
        if (std::find(done.begin(), done.end(), folder) != done.end()) continue;
        done.push_back(folder);
        (void)FlushFolder(folder);
    }
}

}  // namespace

std::string WrittenFile(const WholeFile& file) {
    std::string target = file.native ? FindNativePath(file.path) : NativePath(file.path);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Through a link, the file it names is replaced, not the link.
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    return target;
}

std::string FileReplaced(const WholeFile& file) {
    const std::string target = WrittenFile(file);
    struct stat st;
    return ::stat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? target : std::string();
}

WriteOutcome WriteWholeFiles(const std::vector<WholeFile>& files) {
    // A file-size limit makes the write fail (EFBIG) instead of ending the
    // program.
    static std::once_flag signalIgnored;
    std::call_once(signalIgnored, [] { std::signal(SIGXFSZ, SIG_IGN); });

    WriteOutcome out;
    std::vector<Pending> pending(files.size());
    std::vector<Record> records;
    auto fail = [&](int error, std::size_t i) {
        Discard(pending, records, true);
        out.error = error;
        out.failed = i;
        return out;
    };
    // A stop request that has come before the first rename goes first: the
    // files stay as they were, which is said, and its routine runs (its own
    // saves go through) and ends the program.
    auto giveWayToStop = [&] {
        if (!TerminationPending()) return;
        Discard(pending, records, true);
        for (const WholeFile& f : files)
            std::fprintf(stderr, "Kordax: arrêt demandé : %s n'est pas enregistré, il reste tel qu'il était\n",
                         (f.native ? f.path : Cp1252ToUtf8(f.path)).c_str());
        ServeTermination();
    };
    giveWayToStop();
    for (std::size_t i = 0; i < files.size(); ++i)
        if (const int e = Prepare(files[i], &pending[i]); e != 0) return fail(e, i);
    if (files.size() > 1)
        if (const int e = OpenRecords(pending, &records); e != 0) return fail(e, 0);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (const int e = WriteOne(&pending[i], files[i].bytes); e != 0) return fail(e, i);
    for (std::size_t i = 0; i + 1 < pending.size(); ++i) {
        if (pending[i].inPlace || !pending[i].existed) continue;
        if (const int e = KeepAside(&pending[i]); e != 0) return fail(e, i);
    }
    // A device written in place has its bytes already: the save is done.
    const bool stoppable = std::none_of(pending.begin(), pending.end(), [](const Pending& p) { return p.inPlace; });
    if (files.size() > 1) {
        if (stoppable) giveWayToStop();
        for (std::size_t i = 0; i < files.size(); ++i)
            if (!pending[i].inPlace) pending[i].written = journal::ContentsOf(files[i].bytes);
        if (const int e = WriteRecords(pending, records); e != 0) return fail(e, 0);
    }
    if (stoppable) giveWayToStop();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Pending& p = pending[i];
        int e = 0;
        if (!p.inPlace) {
            e = Step();
            if (e == 0 && g_calls.rename(p.temp.c_str(), p.target.c_str()) != 0) e = Errno();
        }
        if (e != 0) {
            // The files before it as they were, the last renamed first; one
            // that cannot be put back stays new with every file before it.
            for (std::size_t j = i; j-- > 0;) {
                if (!PutBack(&pending[j])) {
                    out.replaced = j + 1;
                    break;
                }
            }
            FlushFolders(pending);
            return fail(e, i);
        }
        p.temp.clear();
    }
    FlushFolders(pending);
    Discard(pending, records, false);
    out.replaced = pending.size();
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

void SetWriteCalls(const WriteCalls& calls) {
    g_calls.sync = calls.sync ? calls.sync : kSystemCalls.sync;
    g_calls.close = calls.close ? calls.close : kSystemCalls.close;
    g_calls.link = calls.link ? calls.link : kSystemCalls.link;
    g_calls.rename = calls.rename ? calls.rename : kSystemCalls.rename;
    g_calls.kill = calls.kill ? calls.kill : kSystemCalls.kill;
    g_calls.write = calls.write ? calls.write : kSystemCalls.write;
    g_calls.unlink = calls.unlink ? calls.unlink : kSystemCalls.unlink;
}

namespace hidden {

const WriteCalls& Calls() { return g_calls; }

int Errno() { return errno != 0 ? errno : EIO; }

int Remove(const std::string& path) {
    errno = 0;
    if (g_calls.unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
    return Errno();
}

int FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Errno();
    const int e = Flush(fd, false);
    (void)g_calls.close(fd);
    return e;
}

int ReadWhole(const std::string& path, std::string* bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Errno();
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return failed ? EIO : 0;
}

}  // namespace hidden
}  // namespace rte
