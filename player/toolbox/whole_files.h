#pragma once
// Files the player writes for a user (a download, a copy, a picture, a
// movie) are whole or untouched. The bytes go to a hidden file beside the
// one they are for, ".<name>.lv6part-<pid>-<n>", every write, the flush to
// the disk and the close checked, and it takes the name only then: a
// failure, a stop or the process's end at any step leaves the file that was
// there byte for byte.
//
// A forced end (forced_end.h) removes the hidden files in making. A process
// killed outright cannot: each one it makes is listed first in its journal,
// "LV6_Writing.<pid>" in the preferences folder, which lives while it has
// one in making, and the next start removes what an ended process listed
// (RemoveWriteLeftovers).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/forced_end.h"

namespace tbx {

class FileInMaking {
public:
    FileInMaking() = default;
    // What was not committed goes.
    ~FileInMaking() { Discard(); }
    FileInMaking(const FileInMaking&) = delete;
    FileInMaking& operator=(const FileInMaking&) = delete;

    // Makes the hidden file for the file at `hostPath` (through a symbolic
    // link, the file it names). A file there keeps its permissions once
    // replaced; one this user may not write is refused (permErr), and so is
    // a name held by a folder (dupFNErr) or by anything but a plain file
    // (permErr). `replace` false: the commit refuses a name taken by then.
    OSErr Begin(const std::string& hostPath, bool replace = true);
    // fBsyErr once the commit has begun.
    OSErr WriteAt(const void* bytes, std::size_t size, std::int64_t offset);
    OSErr Append(std::string_view bytes) { return WriteAt(bytes.data(), bytes.size(), size_); }
    // The flush, the close, then the name: noErr with the file replaced (or
    // made), else the failing step's code with the file as it was. Waits
    // for the disk, unless the flush was begun and has ended.
    OSErr Commit();
    // For a caller whose turn may not wait for the disk: the flush goes on
    // a worker, and this answers at once (fnOpnErr when nothing is in
    // making). Once CommitReady, Commit does the rest without waiting and
    // answers as above, a failed flush included; the name's own flush
    // follows on the worker. A Discard meanwhile leaves the file as it was.
    OSErr BeginCommit();
    bool CommitReady() const;
    // Removes the hidden file; nothing when none is in making.
    void Discard();

    bool InMaking() const { return fd_ >= 0; }
    // The bytes written so far, to the furthest.
    std::int64_t size() const { return size_; }
    const std::string& target() const { return target_; }
    const std::string& hiddenPath() const { return hidden_; }

private:
    OSErr Fail(int error);
    int WriteBehind();

    int fd_ = -1;
    bool replace_ = true;
    std::int64_t size_ = 0;
    std::int64_t handedOn_ = 0;  // bytes whose way to the disk has begun
    struct Flush;
    std::shared_ptr<Flush> flushing_;  // begun by BeginCommit
    std::string target_;
    std::string hidden_;
    RemovedOnForcedEnd noted_;
};

// The whole of `bytes` as the file at `hostPath`: noErr, or the code of the
// step that failed, the file as it was.
OSErr WriteWholeFile(const std::string& hostPath, std::string_view bytes);

// The next start's part: for each journal of a process that has ended (this
// one's only while it has nothing in making), the hidden files it lists,
// where they still are and have the form of that process's, are removed,
// then the journal. A journal larger than kWriteJournalLimit, which no
// player writes (a journal keeps only the files still in making once it
// grows), is damaged: it is renamed "LV6_Writing.<pid>.damaged" at once,
// unread, with a line on standard error, and the files it names stay.
// Returns the paths removed.
inline constexpr std::size_t kWriteJournalLimit = 1 << 20;
std::vector<std::string> RemoveWriteLeftovers();

// The process whose hidden file the name (a file name, no folder) is; none
// for any other name.
std::optional<int> WriterOfHiddenName(std::string_view fileName);

// Test seam: each step of a write asks the hook first (the file it is for,
// by its whole path); an errno fails that step as the system would (a
// write failing so takes half its bytes first, as a disk that fills does),
// 0 lets it go. The hook may do anything a stop would (ask for one, end
// the process). Null: no hook.
enum class WholeFileStep { Create, Write, Flush, Close, Name };
using WholeFileStepHook = std::function<int(WholeFileStep step, const std::string& target)>;
void SetWholeFileStepHook(WholeFileStepHook hook);

}  // namespace tbx
