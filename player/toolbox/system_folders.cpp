/*
 * Answers questions about the host system: where the running program, its preferences and the
 * user's folders are, what a folder holds, and whether a process is alive. Nothing is cached, so
 * each call asks the environment or the file system again. Two process-wide override strings take
 * precedence while they are non-empty, and setting one to an empty string restores the computed
 * answer. Lookups that fail give an empty string, an empty list or false.
 */
#include "player/toolbox/system_folders.h"

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tbx {
namespace {

std::string g_programOverride;
std::string g_preferencesOverride;

// The size test keeps the root: "/a//" becomes "/a", while "///" stops at "/".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

// Creates each missing ancestor in turn: "/a/b" makes "/a", then "/a/b". The search starts one
// past the last slash, so a leading slash never yields an empty part. An empty path skips the loop
// and fails at the final stat.
bool MakeFolders(const std::string& path) {
    std::string partial;
    std::size_t i = 0;
    while (i < path.size()) {
        const std::size_t end = path.find('/', i + 1);
        partial = path.substr(0, end == std::string::npos ? path.size() : end);
        // Ancestors usually exist already, so EEXIST is passed over. A plain file in the way gives
        // EEXIST too, which is why the stat at the end decides.
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (end == std::string::npos) break;
        i = end;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExistingOrNone(const std::string& path) { return IsFolder(path) ? path : std::string(); }

std::string StandardFolder(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? std::string() : WithoutTrailingSlash(path.toStdString());
}

}  // namespace

std::string ProgramFilePath() {
    if (!g_programOverride.empty()) return g_programOverride;
    std::vector<char> buffer(4096);
    // readlink writes no terminator, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

void SetProgramFileOverride(const std::string& hostPath) { g_programOverride = hostPath; }

std::string ModuleFilePath(const void* address) {
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
    // For the program itself the system gives the name it was started by
    // (that very text), which may be relative to a folder it has since
    // left: its file is the one running.
    const char* file = info.dli_fname == program_invocation_name ? "/proc/self/exe" : info.dli_fname;
    // Given a null buffer, realpath allocates its result, which must be freed once it is copied.
    char* real = ::realpath(file, nullptr);
    if (!real) return {};
    std::string path = real;
    std::free(real);
    return path;
}

// An override is the whole path, with no subfolder added. Nothing is created here;
// CreatePreferencesFolder does that.
std::string PreferencesFolderPath() {
    if (!g_preferencesOverride.empty()) return WithoutTrailingSlash(g_preferencesOverride);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The variable counts only when it holds an absolute path.
    std::string base = config && config[0] == '/' ? config : HomeFolder() + "/.config";
    return WithoutTrailingSlash(base) + "/LV6Player";
}

bool CreatePreferencesFolder() { return MakeFolders(PreferencesFolderPath()); }

void SetPreferencesFolderOverride(const std::string& hostPath) { g_preferencesOverride = hostPath; }

// Leaves a value already set alone, and leaves the variable unset when no suitable folder can be
// had. It changes the process environment, so call it before other threads read that.
void ProvideRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return;
    const char* tmp = std::getenv("TMPDIR");
    const uid_t uid = ::geteuid();
    passwd entry{}, *found = nullptr;
    std::vector<char> names(4096);
    // getpwuid_r also returns 0 when the user has no entry, leaving found null; the numeric id
    // then names the folder. pw_name points into the names buffer, which must outlive its use.
    const bool named = ::getpwuid_r(uid, &entry, names.data(), names.size(), &found) == 0 && found;
    const std::string folder = WithoutTrailingSlash(tmp && *tmp ? tmp : "/tmp") + "/runtime-" +
                               (named ? std::string(entry.pw_name) : std::to_string(uid));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    // The checks below go through this descriptor, so owner, mode and fchmod all concern the same
    // folder. O_NOFOLLOW refuses a symbolic link in its place.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // A folder left with another mode, say 0755, is accepted only if fchmod brings it to 0700.
    const bool ours = ::fstat(fd, &st) == 0 && st.st_uid == uid && ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    if (ours) ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

// Unlike ExistingDocumentsFolderPath, this may name a folder that does not exist.
std::string DocumentsFolderPath() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty()) return HomeFolder();
    return WithoutTrailingSlash(path.toStdString());
}

std::string ExistingHomeFolderPath() { return ExistingOrNone(WithoutTrailingSlash(HomeFolder())); }

std::string ExistingDocumentsFolderPath() {
    return ExistingOrNone(StandardFolder(QStandardPaths::DocumentsLocation));
}

std::string ExistingPicturesFolderPath() {
    return ExistingOrNone(StandardFolder(QStandardPaths::PicturesLocation));
}

std::string SystemFolderPath() { return "/usr/lib"; }

// Names come in readdir's order, dot files included. stat follows links, so a link to a regular
// file counts and a dangling one does not.
std::vector<std::string> FileNamesInFolder(const std::string& hostPath) {
    std::vector<std::string> names;
    DIR* folder = opendir(hostPath.c_str());
    if (!folder) return names;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        struct stat info {};
        if (stat((hostPath + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
    }
    closedir(folder);
    return names;
}

std::vector<FolderEntry> FolderEntriesOf(const std::string& hostPath) {
    std::vector<FolderEntry> entries;
    DIR* folder = opendir(hostPath.c_str());
    if (!folder) return entries;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        // Drops "." and ".." along with hidden entries.
        if (name.empty() || name[0] == '.') continue;
        struct stat info {};
        if (stat((hostPath + "/" + name).c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) entries.push_back({name, true});
        else if (S_ISREG(info.st_mode)) entries.push_back({name, false});
    }
    closedir(folder);
    return entries;
}

int CurrentProcessId() { return static_cast<int>(getpid()); }

bool ProcessIsRunning(int processId) {
    // To kill, zero and negative numbers mean process groups, not single processes.
    if (processId <= 0) return false;
    // A process of another user answers EPERM: it runs all the same.
    return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

// With prefix "lock-", "lock-123" gives 123, while "lock-" and "lock-12a" give nothing.
std::optional<int> ProcessOfFileName(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = name.substr(std::min(prefix.size(), name.size()));
    // Nine digits at most: every process id, and no overflow.
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return std::nullopt;
    return std::stoi(std::string(digits));
}

}  // namespace tbx
