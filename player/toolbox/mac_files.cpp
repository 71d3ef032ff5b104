/*
 * Serves File Manager calls with POSIX ones. FSpOpenDF enters a descriptor in a process-wide table
 * under a 16-bit number, the read, write, size and position calls look it up there, and FSClose
 * takes it out. The mark is the kernel's own file offset, so reads and writes advance what SetFPos
 * sets and GetFPos reports. Calls that take a spec work on its host path, and system errors become
 * result codes through errno.
 */
#include "player/toolbox/mac_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <map>

namespace tbx {
namespace {

struct OpenFile {
    int fd;
};

std::map<std::int16_t, OpenFile> g_open;
// The next candidate, kept within 1 to 32767.
std::int16_t g_nextRef = 1;

// Reference numbers count upwards and skip those in use; 0 and negatives
// are never handed out.
std::int16_t NewRefNum() {
    // Enough tries to test each number once. As the counter moves on, a closed number is not
    // handed out again until it has wrapped round, so a stale one tends to get rfNumErr.
    for (int tries = 0; tries < 32767; ++tries) {
        const std::int16_t ref = g_nextRef;
        g_nextRef = static_cast<std::int16_t>(g_nextRef == 32767 ? 1 : g_nextRef + 1);
        if (!g_open.count(ref)) return ref;
    }
    // Every number is in use.
    return 0;
}

// The pointer leads into the table and holds until that entry is erased.
OpenFile* Find(std::int16_t refNum) {
    auto it = g_open.find(refNum);
    return it == g_open.end() ? nullptr : &it->second;
}

// Must come right after the failed call, before anything else can change errno.
OSErr Fail() { return OSErrFromErrno(errno); }

}  // namespace

// *refNum is written only on success.
OSErr FSpOpenDF(const FSSpec& spec, std::int8_t permission, std::int16_t* refNum) {
    if (!refNum) return paramErr;
    if (spec.hostPath.empty()) return fnfErr;
    int fd = -1;
    switch (permission) {
        case fsRdPerm: fd = ::open(spec.hostPath.c_str(), O_RDONLY | O_CLOEXEC); break;
        case fsWrPerm: fd = ::open(spec.hostPath.c_str(), O_WRONLY | O_CLOEXEC); break;
        case fsRdWrPerm:
        case fsRdWrShPerm: fd = ::open(spec.hostPath.c_str(), O_RDWR | O_CLOEXEC); break;
        case fsCurPerm:
            fd = ::open(spec.hostPath.c_str(), O_RDWR | O_CLOEXEC);
            // Falls back to reading only when writing was refused; other errors, such as a missing
            // file, are reported as they are.
            if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
                fd = ::open(spec.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
            break;
        default: return paramErr;
    }
    if (fd < 0) return Fail();
    struct stat st;
    // The system lets a folder be opened for reading, so it has to be caught after the open.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return permErr;
    }
    const std::int16_t ref = NewRefNum();
    // The descriptor is not in the table yet, so it must be closed here or it would leak.
    if (ref == 0) {
        ::close(fd);
        return tmfoErr;
    }
    g_open[ref] = OpenFile{fd};
    *refNum = ref;
    return noErr;
}

// Asking for 100 bytes with 30 left sets *count to 30 and answers eofErr; asking for 0 bytes
// succeeds even at the end.
OSErr FSRead(std::int16_t refNum, std::int32_t* count, void* buffer) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    if (!count || *count < 0 || (*count > 0 && !buffer)) return paramErr;
    std::int32_t done = 0;
    auto* out = static_cast<char*>(buffer);
    // One read may bring less than was asked without being at the end, so only a result of 0 ends
    // the loop early.
    while (done < *count) {
        const ssize_t n = ::read(f->fd, out + done, static_cast<std::size_t>(*count - done));
        if (n < 0) {
            // A signal came before any data; nothing was lost, so the read is repeated.
            if (errno == EINTR) continue;
            *count = done;
            return Fail();
        }
        if (n == 0) break;
        done += static_cast<std::int32_t>(n);
    }
    const bool shortRead = done < *count;
    *count = done;
    return shortRead ? eofErr : noErr;
}

OSErr FSWrite(std::int16_t refNum, std::int32_t* count, const void* buffer) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    if (!count || *count < 0 || (*count > 0 && !buffer)) return paramErr;
    std::int32_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < *count) {
        const ssize_t n = ::write(f->fd, in + done, static_cast<std::size_t>(*count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            *count = done;
            // The number was found in the table, so EBADF here means the file was opened for
            // reading only.
            return errno == EBADF ? wrPermErr : Fail();
        }
        done += static_cast<std::int32_t>(n);
    }
    *count = done;
    return noErr;
}

OSErr GetEOF(std::int16_t refNum, std::int32_t* size) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    if (!size) return paramErr;
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return Fail();
    // Sizes are 32-bit here; a larger file reports the largest size.
    *size = st.st_size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(st.st_size);
    return noErr;
}

OSErr SetEOF(std::int16_t refNum, std::int32_t size) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    if (size < 0) return paramErr;
    // Growing the file fills it with zero bytes and the mark stays where it was. On a descriptor
    // not open for writing, ftruncate answers EBADF or EINVAL, hence wrPermErr for both.
    if (::ftruncate(f->fd, size) != 0) return errno == EBADF || errno == EINVAL ? wrPermErr : Fail();
    return noErr;
}

OSErr GetFPos(std::int16_t refNum, std::int32_t* position) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    if (!position) return paramErr;
    // A move by 0 from the current place reports the offset without changing it.
    const off_t at = ::lseek(f->fd, 0, SEEK_CUR);
    if (at < 0) return Fail();
    *position = at > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(at);
    return noErr;
}

OSErr SetFPos(std::int16_t refNum, std::int16_t mode, std::int32_t offset) {
    OpenFile* f = Find(refNum);
    if (!f) return rfNumErr;
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return Fail();
    const off_t current = ::lseek(f->fd, 0, SEEK_CUR);
    off_t target;
    switch (mode) {
        // Leaves the mark alone whatever the offset.
        case fsAtMark: return noErr;
        case fsFromStart: target = offset; break;
        // Negative offsets reach back into the file: size 100 and offset -10 give 90.
        case fsFromLEOF: target = st.st_size + offset; break;
        case fsFromMark: target = current + offset; break;
        default: return paramErr;
    }
    // Refused before any seek, so the mark does not move.
    if (target < 0) return posErr;
    // Positioning past the end stops at the end, which is reported.
    if (target > st.st_size) {
        ::lseek(f->fd, st.st_size, SEEK_SET);
        return eofErr;
    }
    if (::lseek(f->fd, target, SEEK_SET) < 0) return Fail();
    return noErr;
}

// The entry goes before the descriptor is closed, so the number is invalid afterwards even when
// close reports an error.
OSErr FSClose(std::int16_t refNum) {
    auto it = g_open.find(refNum);
    if (it == g_open.end()) return rfNumErr;
    const int fd = it->second.fd;
    g_open.erase(it);
    return ::close(fd) == 0 ? noErr : Fail();
}

OSErr FSpCreate(const FSSpec& spec, std::uint32_t, std::uint32_t, std::int16_t) {
    if (spec.hostPath.empty()) return bdNamErr;
    // O_EXCL makes an existing name fail instead of opening that file.
    const int fd = ::open(spec.hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Fail();
    ::close(fd);
    return noErr;
}

OSErr FSpDelete(const FSSpec& spec) {
    if (spec.hostPath.empty()) return bdNamErr;
    struct stat st;
    // lstat looks at a symbolic link itself, so a link to a folder is unlinked and the folder
    // stays.
    if (::lstat(spec.hostPath.c_str(), &st) != 0) return Fail();
    // rmdir takes only an empty folder; one with contents is answered with fBsyErr.
    const int rc = S_ISDIR(st.st_mode) ? ::rmdir(spec.hostPath.c_str()) : ::unlink(spec.hostPath.c_str());
    if (rc != 0) return errno == ENOTEMPTY ? fBsyErr : Fail();
    return noErr;
}

OSErr FSpDirCreate(const FSSpec& spec) {
    if (spec.hostPath.empty()) return bdNamErr;
    if (::mkdir(spec.hostPath.c_str(), 0755) != 0) return Fail();
    return noErr;
}

OSErr GetFileCreationTime(const FSSpec& spec, std::int64_t* seconds) {
    if (!seconds) return paramErr;
    if (spec.hostPath.empty()) return fnfErr;
    struct statx sx;
    // A file system without birth times still lets statx succeed; stx_mask tells whether the time
    // was really supplied.
    if (::statx(AT_FDCWD, spec.hostPath.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
        *seconds = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
        return noErr;
    }
    // ENOSYS means the kernel has no statx, and plain stat then gives the last change. Other
    // errors concern the file and are returned.
    if (errno != ENOSYS) return Fail();
    struct stat st;
    if (::stat(spec.hostPath.c_str(), &st) != 0) return Fail();
    *seconds = st.st_mtime;
    return noErr;
}

// Follows symbolic links, so a link to a folder counts as one; an empty path or a failed lookup
// answers false.
bool FSpIsFolder(const FSSpec& spec) {
    struct stat st;
    return !spec.hostPath.empty() && ::stat(spec.hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int OpenFileCount() { return static_cast<int>(g_open.size()); }

}  // namespace tbx
