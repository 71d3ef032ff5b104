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
// back. Such a save first leaves a record in each folder it writes to,
// whole and flushed before its first rename, of what a start after a
// crash needs to finish it or put back only what it changed
// (SettleKilledSaves). A file that has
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
// save of several files, its record in each folder it writes to:
// ".<name>.brouillon-<pid>-<n>" while it is being written (no file renamed
// yet), ".<name>.journal-<pid>-<n>" once whole (rte::journal); the name
// is left out when it leaves no room.
//
// A start settles, in these folders and in those that the symbolic links
// in them lead to, the saves of every process that made such files and
// has ended, the latest first (by the records' sequence, never by process
// number). A save whose last file was renamed went through: a file of it
// whose rename a power cut lost, its new bytes waiting whole and the file
// as the save found it, is renamed into place (finished). Any other save
// has each file it renamed over that still holds what it wrote put back
// (its old bytes, from a kept copy that holds what the record says, or no
// file), so that an earlier save is then judged on the files as it left
// them. A file that someone changed since, or that a later save settled,
// is left as it is. A record judges only regular files of its own folder,
// never through a link: one that names anything else, or that cannot be
// read whole once it was (damaged), is never used; its save's files and
// hidden files stay as they are, and so do those of a save whose records
// are not all in the folders given, and of the earlier saves of the same
// files. The hidden
// files of a save settled go, its record last; a record still being
// written goes with the hidden files made after it. New bytes that no
// record names, and the empty ".<name>.absent-<pid>-<n>" marks of earlier
// versions, go; old bytes that no record names stay, unused. Nothing else
// is touched. A process that may not be signalled (EPERM: another user's)
// still runs. This process is never within a save when it asks, so its
// own pid counts as ended.
struct SettledFile {
    enum class Kind {
        kPutBack,   // its old bytes again
        kRemoved,   // it was not there before the save
        kFinished,  // the save's new bytes, its rename lost
    };
    Kind kind = Kind::kPutBack;
    // The file and the save's other files, each with its folder as the
    // system names it ("RazIra/pas1.dyn", "/media/cle/pas1.dyn"; a file of
    // the current folder alone), UTF-8.
    std::string file;
    std::vector<std::string> others;
};
struct SettledSaves {
    std::vector<std::string> taken;  // the hidden names taken away (put back, renamed into place or removed)
    std::vector<SettledFile> files;  // the files changed, each once, as it ends
};
// `folders` are bench names ("" for the current folder).
SettledSaves SettleKilledSaves(const std::vector<std::string>& folders);
// The same in one folder: the hidden names taken away.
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
