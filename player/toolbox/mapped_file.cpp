#include "player/toolbox/mapped_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace tbx {

OSErr MappedFile::Map(const FSSpec& spec) {
    Unmap();
    if (spec.hostPath.empty()) return fnfErr;
    const int fd = ::open(spec.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return OSErrFromErrno(errno);
    struct stat st {};
    OSErr result = noErr;
    if (::fstat(fd, &st) != 0) {
        result = OSErrFromErrno(errno);
    } else if (S_ISDIR(st.st_mode)) {
        result = permErr;
    } else if (S_ISREG(st.st_mode) && st.st_size > 0) {
        const auto size = static_cast<std::size_t>(st.st_size > INT32_MAX ? INT32_MAX : st.st_size);
        // Not filled ahead: the pages are faulted in a few at a time as the
        // reader comes to them, which costs less than filling them all
        // first, and a reader that stops early pays for less.
        void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (at == MAP_FAILED) {
            result = memFullErr;
        } else {
            address_ = at;
            size_ = size;
        }
    }
    ::close(fd);
    return result;
}

void MappedFile::Unmap() {
    if (address_) ::munmap(address_, size_);
    address_ = nullptr;
    size_ = 0;
}

}  // namespace tbx
