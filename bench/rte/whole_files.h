#pragma once
// Every file the bench writes is whole or untouched: it is written to a
// temporary file beside it, every write, the flush to the disk and the close
// checked, and renamed over it only then. A save of several files (a curve
// and its text table) renames none of them until all are whole. Names are
// bench file names (Windows-1252, "\" or "/"), mapped through NativePath.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rte {

// A buffer of octets (a record, a vector) as the bytes of a file.
template <typename Octets>
std::string_view OctetsOf(const Octets& octets) {
    return {reinterpret_cast<const char*>(octets.data()), octets.size()};
}

struct WholeFile {
    std::string path;
    std::string_view bytes;  // the caller's, for the length of the call
    bool native = false;     // `path` is already the system's name (UTF-8), not a bench name
};

// The file a write of `file` puts its bytes in, as the system names it
// (UTF-8): its name looked up ignoring case (NativePath, FindNativePath for
// a system name), and through a symbolic link the file the link names.
// Whatever asks before a file is replaced asks about this one.
std::string WrittenFile(const WholeFile& file);
// That file when a write of `file` replaces one: something other than a
// folder is there. "" otherwise.
std::string FileReplaced(const WholeFile& file);

struct WriteOutcome {
    int error = 0;              // 0: every file replaced; else the errno of the step that failed
    std::size_t failed = 0;     // the file of that step, by index
    std::size_t replaced = 0;   // files replaced, from the first: only a rename that fails after
                                // another one went through, and then the putting back of the
                                // one before it, leaves some
    bool ok() const { return error == 0; }
};

// Writes each file whole, or leaves every one as it was. Of several files,
// each one but the last that is there already has its old bytes kept aside
// (a second name for them, or a copy on a disk that has none) until all
// are renamed: when a rename fails, the files renamed before it are put
// back. Such a save first leaves a record beside its files, whole and
// flushed before its first rename, of what a start after a crash needs to
// put back only what it changed (RemoveWriteLeftovers). A file that has
// no write permission at all, for anyone, is not replaced
// (EACCES), nor is a folder (EISDIR); a device is written in place, having
// no whole to keep. A file replaced keeps its permissions.
WriteOutcome WriteWholeFiles(const std::vector<WholeFile>& files);
// One file: 0, or the errno of the step that failed.
int WriteWholeFile(const std::string& path, std::string_view bytes);
// The same with the system's name of the file (a name a file dialog gave),
// found the same way.
int WriteWholeNativeFile(const std::string& nativePath, std::string_view bytes);

// Why a write failed, as the bench says it ("disque plein", "accès
// refusé", ...), in Windows-1252.
std::string WriteFailureReason(int error);

// A save killed before its end (a crash, a power cut) leaves its hidden
// files beside the files it wrote: ".<name>.ecriture-<pid>-<n>" (the new
// bytes), ".<name>.ancien-<pid>-<n>" (old bytes kept aside) and, for a
// save of several files, ".<name>.journal-<pid>-<n>" (its record), the
// name left out when it leaves no room. In the folder (a bench name), for
// each process that made some and has ended: a save its record tells of
// that stopped between the renames of its files (a curve renamed, its
// table not) has each file it renamed over put back as it was (its old
// bytes, from a kept copy that holds what the record says, or no file),
// but only while that file still holds what the save wrote; a file it
// never renamed over, or that someone changed since, is left as it is.
// Then the hidden files of that save go, the record last; when a file
// cannot be put back, they all stay. A record cut short was being written
// before its save renamed anything: it goes, with the files made after it.
// New bytes no record names, and the empty ".<name>.absent-<pid>-<n>"
// marks of earlier versions, go; old bytes that no record names (left by
// earlier versions) stay, unused. Nothing else is touched. Returns the
// names taken away (put back or removed). A process that may not be
// signalled (EPERM: another user's) still runs. This process is never
// within a save when it asks, so its own pid counts as ended.
std::vector<std::string> RemoveWriteLeftovers(const std::string& folder);

// Test seam: the writes fail as a full disk or a broken one would. A save
// takes steps: of several files, the creation of its record first; for
// each file, the creation of its temporary file, one step per byte, the
// flush and the close; then for each file but the last that is there
// already, the keeping aside of its old bytes; then the writing of the
// record (of several files); then one per rename. Once `steps` of them have gone through, the next one fails with
// `error` (a write takes the bytes up to it first, as a disk filling up
// does; the flush and the close are made, then said to have failed).
// nullopt: no fault.
struct WriteFault {
    std::size_t steps;
    int error;
};
void SetWriteFault(std::optional<WriteFault> fault);
// The steps taken since the fault was last set (or cleared): a save made
// with no fault, then swept from 0 to this, fails at each of its steps.
std::size_t WriteStepsTaken();

// Test seam: the system calls the writer makes on its files and folders,
// for a test to watch them or make them fail (a null member: the system's
// own, fsync(2), close(2), link(2), rename(2), kill(2), write(2),
// unlink(2)). Putting a file back (after a failed rename, or at start)
// goes through `rename` or `unlink` too; `kill` with signal 0 asks whether
// a leftover's writer still runs.
struct WriteCalls {
    int (*sync)(int fd) = nullptr;
    int (*close)(int fd) = nullptr;
    int (*link)(const char* from, const char* to) = nullptr;
    int (*rename)(const char* from, const char* to) = nullptr;
    int (*kill)(pid_t pid, int signal) = nullptr;
    ssize_t (*write)(int fd, const void* bytes, std::size_t count) = nullptr;
    int (*unlink)(const char* path) = nullptr;
};
void SetWriteCalls(const WriteCalls& calls);

}  // namespace rte
