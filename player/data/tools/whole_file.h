#pragma once
// A file the tools write is whole or untouched: it is written to a hidden
// file beside it, every write and the close checked and the bytes on the
// disk, and only then does it take the file's place (keeping the old one's
// permissions). A write that fails leaves the old file as it was, removes
// the hidden one and says why.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lv6tools {

namespace whole_file_detail {

inline std::filesystem::path FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

inline std::filesystem::path HiddenBeside(const std::filesystem::path& path) {
    return FolderOf(path) / ("." + path.filename().string() + ".writing-" + std::to_string(::getpid()));
}

inline bool Fail(const std::filesystem::path& path, const std::filesystem::path& hidden, int code,
                 std::string& error) {
    error = "cannot write " + path.string() + ": " + std::strerror(code);
    ::unlink(hidden.c_str());
    return false;
}

// The hidden file, written whole, on the disk and in the file's place.
inline bool PutInPlace(const std::filesystem::path& hidden, const std::filesystem::path& path, std::string& error) {
    const int fd = ::open(hidden.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(path, hidden, errno, error);
    bool synced = true;
    if (struct stat old {}; ::stat(path.c_str(), &old) == 0) synced = ::fchmod(fd, old.st_mode & 07777) == 0;
    synced = synced && ::fsync(fd) == 0;
    const int code = errno;
    if (::close(fd) != 0 || !synced) return Fail(path, hidden, synced ? errno : code, error);
    if (::rename(hidden.c_str(), path.c_str()) != 0) return Fail(path, hidden, errno, error);
    // The new name on the disk too.
    if (const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace whole_file_detail

inline bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    namespace detail = whole_file_detail;
    const std::filesystem::path hidden = detail::HiddenBeside(path);
    const int fd = ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return detail::Fail(path, hidden, errno, error);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int code = n < 0 ? errno : EIO;
            ::close(fd);
            return detail::Fail(path, hidden, code, error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return detail::Fail(path, hidden, errno, error);
    return detail::PutInPlace(hidden, path, error);
}

// The same for a writer that takes a path (a picture's): `write` writes the
// whole file at the path it is given, false when it could not.
inline bool WriteWholeFileWith(const std::filesystem::path& path,
                               const std::function<bool(const std::string& hiddenPath)>& write, std::string& error) {
    namespace detail = whole_file_detail;
    const std::filesystem::path hidden = detail::HiddenBeside(path);
    if (!write(hidden.string())) {
        error = "cannot write " + path.string();
        ::unlink(hidden.c_str());
        return false;
    }
    return detail::PutInPlace(hidden, path, error);
}

}  // namespace lv6tools
