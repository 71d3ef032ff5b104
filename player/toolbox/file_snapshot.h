#pragma once
// A file's data fork read whole into memory, with what tells that state of
// the file from a later one: a reader that keeps the bytes between uses
// checks the stamp at each use and reads again when it differs. The bytes
// are the reader's own, so a file that another program cuts short or
// rewrites meanwhile changes nothing already read.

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

// The stamp of the file an FSSpec names now: noErr, or the result FSpOpenDF
// would answer (fnfErr for a missing file, permErr for a folder).
OSErr StampFile(const FSSpec& spec, FileStamp& stamp);
// The same by the host path alone.
OSErr StampFile(const std::string& hostPath, FileStamp& stamp);

// Reads the whole file into `bytes`, stamped as it was when opened: noErr,
// or the result FSpOpenDF or FSRead would answer (permErr for a folder),
// memFullErr when its size cannot be held, ioErr when the program is asked
// to stop meanwhile; `bytes` is then empty. A file that is empty or no
// regular file reads as no bytes; past the File Manager's 32-bit sizes the
// rest is left out; a file cut short while it is read gives the bytes it
// still had.
OSErr ReadFileSnapshot(const FSSpec& spec, std::string& bytes, FileStamp& stamp);

}  // namespace tbx
