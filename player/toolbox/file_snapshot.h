#pragma once
// A file's data fork read into memory, whole or in pieces, with what tells
// that state of the file from a later one: a reader that keeps the bytes
// between uses checks the stamp at each use and reads again when it
// differs. The bytes are the reader's own, so a file that another program
// cuts short or rewrites meanwhile changes nothing already read.

#include <cstddef>
#include <cstdint>
#include <string>

#include "player/toolbox/file_spec.h"

namespace tbx {

// The file's identity (device and inode), size, and last modification and
// change times to the nanosecond. Any write, truncation, replacement by
// rename or change of the times gives another stamp, but for one case: a
// file rewritten in place to the same size within one tick of the file
// system's clock (a few milliseconds here, up to 2 s on some volumes) of
// its change before keeps both times, and so its stamp. The change time
// is what sees a rewrite whose modification time is then put back.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// The largest file the File Manager's 32-bit sizes and positions reach.
inline constexpr std::int64_t kLargestReadableFile = INT32_MAX;

// The stamp of the file an FSSpec names now: noErr, or the result FSpOpenDF
// would answer (fnfErr for a missing file, permErr for a folder).
OSErr StampFile(const FSSpec& spec, FileStamp& stamp);
// The same by the host path alone.
OSErr StampFile(const std::string& hostPath, FileStamp& stamp);

// A file open for reading from its start, up to the size it had when
// opened: a file that grows meanwhile gives no more, one cut short gives
// the bytes it still has. Not held up by a pipe or a device that has
// nothing to give: a file that is no regular file reads as no bytes.
class FilePieces {
public:
    FilePieces() = default;
    ~FilePieces();
    FilePieces(const FilePieces&) = delete;
    FilePieces& operator=(const FilePieces&) = delete;

    // noErr, or the result FSpOpenDF would answer (permErr for a folder);
    // fileBoundsErr, with the file closed, when its size is past
    // kLargestReadableFile.
    OSErr Open(const std::string& hostPath, FileStamp& stamp);
    // Up to `room` bytes into `into`; `got` is 0 at the end. ioErr when the
    // program is asked to stop.
    OSErr Read(char* into, std::size_t room, std::size_t& got);
    // The rest of the file into `bytes` (emptied on an error); memFullErr
    // when it cannot be held.
    OSErr ReadRest(std::string& bytes);
    // What is left to read of the size it had when opened.
    std::int64_t Left() const { return left_; }
    // The bytes read so far.
    std::int64_t Done() const { return done_; }

private:
    int fd_ = -1;
    std::int64_t left_ = 0;
    std::int64_t done_ = 0;
};

// Reads the whole file into `bytes`, stamped as it was when opened: noErr,
// or the result FilePieces answers; `bytes` is then empty.
OSErr ReadFileSnapshot(const FSSpec& spec, std::string& bytes, FileStamp& stamp);

}  // namespace tbx
