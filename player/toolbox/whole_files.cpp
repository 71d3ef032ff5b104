#include "player/toolbox/whole_files.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>

#include "player/toolbox/system_folders.h"

namespace tbx {

namespace whole_files_impl {
namespace {

constexpr std::string_view kHiddenTag = "lv6part-";
constexpr std::string_view kJournalPrefix = "LV6_Writing.";
// A journal's compacted copy in making, beside it: "LV6_Writing.<pid>~".
constexpr std::string_view kJournalNextMark = "~";
// What a journal set aside is renamed to: "LV6_Writing.<pid>.damaged".
constexpr std::string_view kDamagedMark = ".damaged";
constexpr std::size_t kJournalCompactBytes = 64 * 1024;

// Never destroyed, as the journal below.
WholeFileStepHook& Hook() {
    static WholeFileStepHook& hook = *new WholeFileStepHook;
    return hook;
}
unsigned g_lastNumber = 0;

// The journal of this process: it lives while a hidden file is in making.
struct Journal {
    int pid = 0;
    int live = 0;
    std::string path;
    std::size_t bytes = 0;  // what it holds
    RemovedOnForcedEnd noted;
};

// Never destroyed: a file in making of a static object is discarded by
// its destructor at the process's end, in any order.
Journal& OwnJournal() {
    static Journal& journal = *new Journal;
    // A child made by fork has files of its own, and a journal of its own.
    if (journal.pid != ::getpid()) {
        journal.pid = ::getpid();
        journal.live = 0;
        journal.path.clear();
        journal.bytes = 0;
    }
    return journal;
}

int AskHook(WholeFileStep step, const std::string& target) { return Hook() ? Hook()(step, target) : 0; }

int SystemError() { return errno != 0 ? errno : EIO; }

bool AllDecimalDigits(std::string_view text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string FolderOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The entries of this process's hidden files still in making.
std::string LiveEntries() {
    std::string entries;
    for (const std::string& path : FilesRemovedOnForcedEnd())
        if (WriterOfHiddenName(NameOfPath(path)) == ::getpid()) entries += path + '\0';
    return entries;
}

// The journal holds its live entries and `entry` alone: written beside it
// and renamed over it, so that a kill at any point leaves a journal that
// lists every file in making. False when that cannot be done.
bool CompactJournal(Journal& j, const std::string& entry) {
    const std::string bytes = LiveEntries() + entry;
    if (bytes.size() > kWriteJournalLimit) return false;
    const std::string next = j.path + std::string(kJournalNextMark);
    const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (::close(fd) != 0 || !written || ::rename(next.c_str(), j.path.c_str()) != 0) {
        ::unlink(next.c_str());
        return false;
    }
    j.bytes = bytes.size();
    return true;
}

// Listed before the file is made: a kill between the two leaves nothing
// unlisted. A journal that cannot be written does not stop the write. It
// lives while anything is in making, so that a file always in making (a
// long recording) would let it grow with each write beside it: past
// kJournalCompactBytes it keeps only the entries still in making.
void ListInJournal(const std::string& hidden) {
    Journal& j = OwnJournal();
    if (j.path.empty()) {
        CreatePreferencesFolder();
        j.path = PreferencesFolderPath() + "/" + std::string(kJournalPrefix) + std::to_string(j.pid);
        j.bytes = 0;
    }
    // Names may hold any byte but this one.
    const std::string entry = hidden + '\0';
    if (j.bytes + entry.size() > kJournalCompactBytes) {
        if (CompactJournal(j, entry)) j.noted.Note(j.path);
        return;
    }
    const int fd = ::open(j.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const ssize_t written = ::write(fd, entry.data(), entry.size());
    if (written > 0) j.bytes += static_cast<std::size_t>(written);
    ::close(fd);
    j.noted.Note(j.path);
}

void Released() {
    Journal& j = OwnJournal();
    if (j.live > 0) --j.live;
    if (j.live > 0 || j.path.empty()) return;
    j.noted.Forget();
    ::unlink(j.path.c_str());
    j.path.clear();
    j.bytes = 0;
}

// The hidden name beside the file; without the file's name when that
// would make it longer than a name may be.
std::string HiddenBeside(const std::string& target, unsigned number) {
    const std::string name = NameOfPath(target);
    const std::string tail = std::string(kHiddenTag) + std::to_string(::getpid()) + "-" + std::to_string(number);
    std::string hidden = "." + name + "." + tail;
    if (hidden.size() > NAME_MAX) hidden = "." + tail;
    const std::size_t slash = target.rfind('/');
    return slash == std::string::npos ? hidden : target.substr(0, slash + 1) + hidden;
}

// The file a write of `path` replaces, by its whole path (the journal is
// read from another folder): through a symbolic link, the one it names (a
// link that names nothing is itself replaced).
std::string ReplacedFile(std::string path) {
    if (path[0] != '/') {
        char* here = ::getcwd(nullptr, 0);
        if (here) path = std::string(here) + "/" + path;
        std::free(here);
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// 0 or errno. Some file systems have nothing to flush (EINVAL).
int FlushToDisk(int fd) { return ::fsync(fd) != 0 && errno != EINVAL ? SystemError() : 0; }

// The flush of the file on a thread of its own, through a descriptor of its
// own, so that a Discard meanwhile closes nothing under it. Without a
// thread or a descriptor to spare, the flush is done here.
std::future<int> FlushOnWorker(int fd) {
    auto promise = std::make_shared<std::promise<int>>();
    std::future<int> result = promise->get_future();
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy >= 0) {
        try {
            std::thread([copy, promise] {
                const int e = FlushToDisk(copy);
                ::close(copy);
                promise->set_value(e);
            }).detach();
            return result;
        } catch (const std::system_error&) {
            ::close(copy);
        }
    }
    promise->set_value(FlushToDisk(fd));
    return result;
}

// The name is on the disk shortly after: the file under it is whole either way.
void SyncFolderOnWorker(const std::string& folder) {
    try {
        std::thread([folder] { SyncFolder(folder); }).detach();
    } catch (const std::system_error&) {
        SyncFolder(folder);
    }
}

// Gives the hidden file the name unless one is there by then: 0 or errno.
int NameIfFree(const std::string& hidden, const std::string& target) {
    if (::renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return SystemError();
    // A file system that cannot: a second name is given only when free.
    if (::link(hidden.c_str(), target.c_str()) == 0) {
        ::unlink(hidden.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return SystemError();
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) return EEXIST;
    return ::rename(hidden.c_str(), target.c_str()) == 0 ? 0 : SystemError();
}

}  // namespace
}  // namespace whole_files_impl

using namespace whole_files_impl;

struct FileInMaking::Flush {
    std::future<int> result;
};

OSErr FileInMaking::Begin(const std::string& hostPath, bool replace) {
    Discard();
    if (hostPath.empty()) return bdNamErr;
    const std::string target = ReplacedFile(hostPath);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return OSErrFromErrno(SystemError());
    if (exists) {
        if (S_ISDIR(st.st_mode)) return dupFNErr;
        if (!S_ISREG(st.st_mode)) return permErr;
        if (!replace) return dupFNErr;
        if (::access(target.c_str(), W_OK) != 0) return OSErrFromErrno(SystemError());
    }
    if (const int e = AskHook(WholeFileStep::Create, target)) return OSErrFromErrno(e);
    Journal& journal = OwnJournal();
    std::string hidden;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        hidden = HiddenBeside(target, ++g_lastNumber);
        ListInJournal(hidden);
        fd = ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int error = SystemError();
        // The journal goes when nothing else is in making.
        ++journal.live;
        Released();
        return OSErrFromErrno(error);
    }
    if (exists) (void)::fchmod(fd, st.st_mode & 07777);
    ++journal.live;
    fd_ = fd;
    replace_ = replace;
    size_ = 0;
    handedOn_ = 0;
    target_ = target;
    hidden_ = hidden;
    noted_.Note(hidden_);
    return noErr;
}

OSErr FileInMaking::WriteAt(const void* bytes, std::size_t size, std::int64_t offset) {
    if (fd_ < 0) return fnOpnErr;
    if (flushing_) return fBsyErr;
    if (offset < 0 || (!bytes && size > 0)) return paramErr;
    const auto* in = static_cast<const char*>(bytes);
    std::size_t wanted = size;
    const int fault = AskHook(WholeFileStep::Write, target_);
    if (fault != 0) wanted = size / 2;
    std::size_t done = 0;
    while (done < wanted) {
        const ssize_t n = ::pwrite(fd_, in + done, wanted - done, offset + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(n < 0 ? SystemError() : EIO);
        done += static_cast<std::size_t>(n);
    }
    if (fault != 0) return Fail(fault);
    size_ = std::max(size_, offset + static_cast<std::int64_t>(size));
    if (const int e = WriteBehind(); e != 0) return Fail(e);
    return noErr;
}

// A large file is handed on to the disk as it is written, a MiB at a time,
// without waiting for it: neither the writes nor the commit's flush, which
// then finds little left to do, wait for the whole file. A file system
// that cannot leaves it all to the flush (EINVAL).
int FileInMaking::WriteBehind() {
    constexpr std::int64_t kBatch = 1 << 20;
    if (size_ - handedOn_ < kBatch) return 0;
    if (::sync_file_range(fd_, handedOn_, size_ - handedOn_, SYNC_FILE_RANGE_WRITE) != 0 && errno != EINVAL &&
        errno != ESPIPE && errno != ENOSYS)
        return SystemError();
    handedOn_ = size_;
    return 0;
}

OSErr FileInMaking::BeginCommit() {
    if (fd_ < 0) return fnOpnErr;
    if (flushing_) return noErr;
    const int fault = AskHook(WholeFileStep::Flush, target_);
    flushing_ = std::make_shared<Flush>();
    if (fault == 0) {
        flushing_->result = FlushOnWorker(fd_);
    } else {
        // As a flush that the disk fails: told at the commit's end.
        std::promise<int> failed;
        failed.set_value(fault);
        flushing_->result = failed.get_future();
    }
    return noErr;
}

bool FileInMaking::CommitReady() const {
    if (fd_ < 0) return true;
    return flushing_ && flushing_->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

OSErr FileInMaking::Commit() {
    if (fd_ < 0) return fnOpnErr;
    const bool begun = flushing_ != nullptr;
    int e = 0;
    if (begun) {
        e = flushing_->result.get();
        flushing_.reset();
    } else {
        e = AskHook(WholeFileStep::Flush, target_);
        if (e == 0) e = FlushToDisk(fd_);
    }
    if (e != 0) return Fail(e);
    e = AskHook(WholeFileStep::Close, target_);
    const int closed = ::close(fd_);
    fd_ = -1;
    // A close that fails may have lost bytes on their way; one interrupted
    // has released the descriptor all the same.
    if (e == 0 && closed != 0 && errno != EINTR) e = SystemError();
    if (e != 0) return Fail(e);
    e = AskHook(WholeFileStep::Name, target_);
    if (e == 0) {
        if (replace_) {
            if (::rename(hidden_.c_str(), target_.c_str()) != 0) e = SystemError();
        } else {
            e = NameIfFree(hidden_, target_);
        }
    }
    if (e != 0) return Fail(e);
    if (begun) {
        SyncFolderOnWorker(FolderOfPath(target_));
    } else {
        SyncFolder(FolderOfPath(target_));
    }
    noted_.Forget();
    hidden_.clear();
    Released();
    return noErr;
}

void FileInMaking::Discard() {
    // A flush under way ends on its own.
    flushing_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (hidden_.empty()) return;
    noted_.Forget();
    ::unlink(hidden_.c_str());
    hidden_.clear();
    Released();
}

OSErr FileInMaking::Fail(int error) {
    Discard();
    return OSErrFromErrno(error);
}

OSErr WriteWholeFile(const std::string& hostPath, std::string_view bytes) {
    FileInMaking file;
    OSErr result = file.Begin(hostPath);
    if (result == noErr) result = file.Append(bytes);
    if (result == noErr) result = file.Commit();
    return result;
}

std::optional<int> WriterOfHiddenName(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return std::nullopt;
    const std::size_t at = name.rfind(kHiddenTag);
    if (at == std::string_view::npos || at == 0 || name[at - 1] != '.') return std::nullopt;
    const std::string_view numbers = name.substr(at + kHiddenTag.size());
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view pid = numbers.substr(0, dash);
    if (!AllDecimalDigits(pid) || !AllDecimalDigits(numbers.substr(dash + 1))) return std::nullopt;
    return std::stoi(std::string(pid));
}

namespace whole_files_impl {
namespace {

// A journal larger than any a player writes was not written whole by one:
// it is renamed aside at once, unread, and said so.
void SetAside(const std::string& folder, const std::string& name, std::int64_t size) {
    const std::string aside = name + std::string(kDamagedMark);
    if (::rename((folder + "/" + name).c_str(), (folder + "/" + aside).c_str()) != 0) return;
    const std::string line = "LV6Player: " + folder + "/" + name + " holds " + std::to_string(size) +
                             " bytes, more than any list of files in making: set aside as " + aside +
                             ", the files it names left as they are\n";
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
}

// The journal's bytes; none when it is larger than a journal can be.
std::optional<std::string> ReadJournal(const std::string& path, std::int64_t& size) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat st {};
    size = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    char buffer[4096];
    ssize_t n = 0;
    while (size <= static_cast<std::int64_t>(kWriteJournalLimit) && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
        size = std::max<std::int64_t>(size, static_cast<std::int64_t>(bytes.size()));
    }
    ::close(fd);
    if (size > static_cast<std::int64_t>(kWriteJournalLimit)) return std::nullopt;
    return bytes;
}

bool WriterHasEnded(int pid) { return pid == ::getpid() ? OwnJournal().live == 0 : !ProcessIsRunning(pid); }

}  // namespace
}  // namespace whole_files_impl

std::vector<std::string> RemoveWriteLeftovers() {
    std::vector<std::string> removed;
    const std::string folder = PreferencesFolderPath();
    for (const std::string& name : FileNamesInFolder(folder)) {
        // A compacted copy the writer did not get to rename: the journal
        // beside it still lists all.
        if (name.size() > kJournalNextMark.size() && name.ends_with(kJournalNextMark)) {
            const auto writer = ProcessOfFileName(name.substr(0, name.size() - kJournalNextMark.size()), kJournalPrefix);
            if (writer && WriterHasEnded(*writer)) ::unlink((folder + "/" + name).c_str());
            continue;
        }
        const std::optional<int> writer = ProcessOfFileName(name, kJournalPrefix);
        if (!writer || !WriterHasEnded(*writer)) continue;
        const int pid = *writer;
        const std::string journal = folder + "/" + name;
        std::int64_t size = 0;
        const std::optional<std::string> listed = ReadJournal(journal, size);
        if (!listed) {
            SetAside(folder, name, size);
            continue;
        }
        for (std::size_t at = 0; at < listed->size();) {
            std::size_t end = listed->find('\0', at);
            // An entry cut by the kill is no whole name.
            if (end == std::string::npos) break;
            const std::string path = listed->substr(at, end - at);
            at = end + 1;
            struct stat st {};
            if (WriterOfHiddenName(NameOfPath(path)) != pid || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            if (::unlink(path.c_str()) == 0) removed.push_back(path);
        }
        ::unlink(journal.c_str());
    }
    return removed;
}

void SetWholeFileStepHook(WholeFileStepHook hook) { Hook() = std::move(hook); }

}  // namespace tbx
