/*
 * Finds the running program's folder and wraps the system's folder calls, turning errno into the
 * engine's negative results. The program's own link under /proc is asked first; the recorded
 * argv[0] serves only when that fails, and a relative one is resolved against the current folder,
 * so the answer then depends on earlier SetDir calls. ProvideRuntimeFolder stands apart: it
 * changes the environment, and only after the folder has passed its checks.
 */
#include "bench/rte/folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/rte/cp1252.h"
#include "bench/rte/paths.h"
#include "bench/rte/startup.h"
#include "bench/rte/termination.h"

namespace rte {
namespace {

// The "" that RealPath gives on failure stays "" here, and a program directly under the root gives
// "/" and not an empty name.
std::string FolderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return "";
    std::string result = real;
    std::free(real);
    return result;
}

std::string ReadSelfExe() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return "";
        // readlink cuts silently and adds no zero, so a result that fills the buffer may be
        // incomplete and is read again with twice the room.
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

int FromErrno(int error) {
    switch (error) {
        case ENOENT: case ENOTDIR: return kFolderNotFound;
        case EACCES: case EPERM: case EROFS: return kFolderAccessDenied;
        case EEXIST: return kFolderAlreadyExists;
        case ENAMETOOLONG: return kFolderPathTooLong;
        case EINVAL: case ELOOP: return kFolderInvalidPath;
        case ENOSPC: case EDQUOT: return kFolderDiskFull;
        default: return kFolderIoError;
    }
}

}  // namespace

std::string ProgramFolderFromArgv0(const std::string& argv0) {
    if (argv0.empty()) return "";
    if (argv0.find('/') != std::string::npos) return FolderOf(RealPath(argv0));
    const char* pathVariable = std::getenv("PATH");
    if (!pathVariable) return "";
    const std::string searchPath = pathVariable;
    // The test is <= so that an empty last entry is still seen: in "/bin:" start reaches 5, the
    // size, and that entry stands for the current folder.
    for (std::size_t start = 0; start <= searchPath.size();) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos) end = searchPath.size();
        const std::string folder = end > start ? searchPath.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + argv0;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return FolderOf(RealPath(candidate));
        start = end + 1;
    }
    return "";
}

std::string ProgramFolder() {
    const std::string self = ReadSelfExe();
    if (!self.empty()) return FolderOf(self);
    return ProgramFolderFromArgv0(ProgramArgv0());
}

void ProvideRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const uid_t uid = ::geteuid();
    passwd entry{}, *found = nullptr;
    std::vector<char> names(4096);
    const bool named = ::getpwuid_r(uid, &entry, names.data(), names.size(), &found) == 0 && found;
    folder += "/runtime-" + (named ? std::string(entry.pw_name) : std::to_string(uid));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    // The checks go through one descriptor, so owner and mode concern the very folder opened even
    // if the name is replaced meanwhile; O_NOFOLLOW makes the open fail on a link.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && st.st_uid == uid && ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    // Overwriting is needed because the variable may be set but empty.
    if (ours) ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace rte

int GetProjectDir(char* dir) {
    if (!dir) return rte::kFolderInvalidPath;
    // Cleared first, so each failure below leaves an empty text.
    dir[0] = '\0';
    const std::string native = rte::ProgramFolder();
    if (native.empty()) return rte::kFolderProgramUnknown;
    // The bench holds its texts in Windows-1252; a folder it cannot spell
    // would lead it elsewhere, so it is refused rather than mangled.
    std::string text;
    if (!rte::Utf8ToCp1252Exact(native, &text)) return rte::kFolderInvalidPath;
    // The longest text that fits has 259 bytes, leaving one for the zero.
    if (text.size() >= static_cast<std::size_t>(MAX_PATHNAME_LEN)) return rte::kFolderPathTooLong;
    std::memcpy(dir, text.c_str(), text.size() + 1);
    return rte::kFolderOk;
}

int SetDir(const char* dir) {
    if (!dir || !*dir) return rte::kFolderInvalidPath;
    if (::chdir(rte::NativePath(dir).c_str()) != 0) return rte::FromErrno(errno);
    return rte::kFolderOk;
}

int MakeDir(const char* dir) {
    if (!dir || !*dir) return rte::kFolderInvalidPath;
    // A stop that has come goes before anything new on the disk.
    rte::ServeTermination();
    // Only the last folder of the path is created; a missing parent gives ENOENT, hence
    // kFolderNotFound.
    if (::mkdir(rte::NativePath(dir).c_str(), 0777) != 0) return rte::FromErrno(errno);
    return rte::kFolderOk;
}
