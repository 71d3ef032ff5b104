/*
 * Stamps files and reads their bytes through a descriptor, turning system errors into File Manager
 * results. Open takes the stamp and sets how many bytes may be read; Read draws on that count a
 * piece at a time, and ReadRest repeats Read until a piece comes back empty. ReadFileSnapshot
 * joins the two, so a read starts only after Open has succeeded.
 */
#include "player/toolbox/file_snapshot.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "player/toolbox/host_windows.h"

namespace tbx {
namespace {

// Between two pieces of a long read the program looks for a stop request.
constexpr std::size_t kReadPiece = std::size_t{8} << 20;

FileStamp StampOf(const struct stat& st) {
    FileStamp stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    stamp.changedSeconds = st.st_ctim.tv_sec;
    stamp.changedNanoseconds = st.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace

OSErr StampFile(const FSSpec& spec, FileStamp& stamp) { return StampFile(spec.hostPath, stamp); }

OSErr StampFile(const std::string& hostPath, FileStamp& stamp) {
    if (hostPath.empty()) return fnfErr;
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) return OSErrFromErrno(errno);
    if (S_ISDIR(st.st_mode)) return permErr;
    stamp = StampOf(st);
    return noErr;
}

FilePieces::~FilePieces() {
    if (fd_ >= 0) ::close(fd_);
}

OSErr FilePieces::Open(const std::string& hostPath, FileStamp& stamp) {
    if (hostPath.empty()) return fnfErr;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe. The stamp then
    // comes from the descriptor, not the path, so it belongs to the file being read even if the
    // path is replaced meanwhile.
    fd_ = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return OSErrFromErrno(errno);
    struct stat st {};
    OSErr result = noErr;
    if (::fstat(fd_, &st) != 0) {
        result = OSErrFromErrno(errno);
    } else if (S_ISDIR(st.st_mode)) {
        // A folder can be opened read-only without an error, so it has to be refused here.
        result = permErr;
    } else if (st.st_size > kLargestReadableFile) {
        result = fileBoundsErr;
    }
    if (result != noErr) {
        ::close(fd_);
        fd_ = -1;
        return result;
    }
    stamp = StampOf(st);
    left_ = S_ISREG(st.st_mode) ? st.st_size : 0;
    return noErr;
}

OSErr FilePieces::Read(char* into, std::size_t room, std::size_t& got) {
    got = 0;
    // With no room or nothing left this is 0, so the loop is skipped and the answer is noErr with
    // `got` 0.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(left_, static_cast<std::int64_t>(room)));
    while (wanted > 0) {
        if (StopRequested()) return ioErr;
        const ssize_t n = ::read(fd_, into, wanted);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return OSErrFromErrno(errno);
        // Cut short: nothing more to come.
        if (n == 0) left_ = 0;
        got = static_cast<std::size_t>(n);
        left_ -= n;
        done_ += n;
        break;
    }
    return noErr;
}

OSErr FilePieces::ReadRest(std::string& bytes) {
    bytes.clear();
    try {
        bytes.resize(static_cast<std::size_t>(left_));
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    std::size_t at = 0;
    for (;;) {
        std::size_t got = 0;
        // Once `at` reaches the buffer's size the room is 0, which ends the loop. Without short
        // reads, 20 MiB comes as 8, 8 and 4 MiB.
        const OSErr result = Read(bytes.data() + at, std::min(kReadPiece, bytes.size() - at), got);
        if (result != noErr) {
            std::string().swap(bytes);
            return result;
        }
        if (got == 0) break;
        at += got;
    }
    bytes.resize(at);
    return noErr;
}

OSErr ReadFileSnapshot(const FSSpec& spec, std::string& bytes, FileStamp& stamp) {
    bytes.clear();
    FilePieces file;
    const OSErr opened = file.Open(spec.hostPath, stamp);
    return opened != noErr ? opened : file.ReadRest(bytes);
}

}  // namespace tbx
