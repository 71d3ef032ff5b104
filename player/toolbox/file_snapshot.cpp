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

// Fills `bytes` from the descriptor up to its size or the file's end.
OSErr ReadAll(int fd, std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (StopRequested()) return ioErr;
        const std::size_t piece = std::min(kReadPiece, bytes.size() - done);
        const ssize_t n = ::read(fd, bytes.data() + done, piece);
        if (n < 0) {
            if (errno == EINTR) continue;
            return OSErrFromErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return noErr;
}

OSErr ReadOpened(int fd, std::string& bytes, FileStamp& stamp) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return OSErrFromErrno(errno);
    if (S_ISDIR(st.st_mode)) return permErr;
    stamp = StampOf(st);
    if (!S_ISREG(st.st_mode) || st.st_size <= 0) return noErr;
    try {
        bytes.resize(static_cast<std::size_t>(std::min<off_t>(st.st_size, INT32_MAX)));
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return ReadAll(fd, bytes);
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

OSErr ReadFileSnapshot(const FSSpec& spec, std::string& bytes, FileStamp& stamp) {
    bytes.clear();
    if (spec.hostPath.empty()) return fnfErr;
    // Not held up by a pipe or a device that has nothing to give.
    const int fd = ::open(spec.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return OSErrFromErrno(errno);
    const OSErr result = ReadOpened(fd, bytes, stamp);
    ::close(fd);
    if (result != noErr) std::string().swap(bytes);
    return result;
}

}  // namespace tbx
