/*
 * Converts between paths and file specs, remembers the program's folder, and answers questions
 * about files and path texts. LocateProgramFolder stores the folder of PlayerFilePath, and
 * GetProgramFolder only copies out what was stored, so the first has to run before the second, and
 * again after SetPlayerFilePath. The size and existence checks open the file and close it again,
 * while the name helpers at the end work on text alone.
 */
#include "player/model/file_paths.h"

#include "player/model/last_os_error.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/locale_time.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/system_folders.h"

namespace lv6 {
namespace {

std::string g_programFolderPath;
FSSpec g_programFolderSpec;
std::string g_playerFilePath;

bool IsSeparator(char c) { return c == ':' || c == '\\' || c == '/'; }

// "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".", so the result is never empty.
std::string ParentOf(const std::string& hostPath) {
    const std::size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

}  // namespace

FSSpec* CopyFSSpec(FSSpec* destination, const FSSpec* source) {
    if (destination && source) *destination = *source;
    return destination;
}

OSErr MakePathFromFSSpec(std::string& path, const FSSpec& spec) { return tbx::FSSpecToNativePathName(spec, path); }

OSErr FileSpecToPath(std::string& path, const FSSpec& spec) { return MakePathFromFSSpec(path, spec); }

OSErr MakeFSSpecFromPath(std::string_view path, FSSpec& spec) { return tbx::NativePathNameToFSSpec(path, spec); }

OSErr PathToFileSpec(std::string_view path, FSSpec& spec) { return MakeFSSpecFromPath(path, spec); }

void SetPlayerFilePath(const std::string& hostPath) { g_playerFilePath = hostPath; }

std::string PlayerFilePath() { return g_playerFilePath.empty() ? tbx::ProgramFilePath() : g_playerFilePath; }

void LocateProgramFolder() {
    const std::string folder = ParentOf(PlayerFilePath());
    g_programFolderPath = tbx::NativePathFromHost(folder);
    // The spec is blanked first so that it does not start from the folder found by an earlier
    // call; the toolbox result below is not kept.
    g_programFolderSpec = FSSpec();
    tbx::FSSpecFromHostPath(folder, g_programFolderSpec);
}

void GetProgramFolder(FSSpec& spec, std::string& path) {
    spec = g_programFolderSpec;
    path = g_programFolderPath;
}

void GetScenarioFolderPath(const FSSpec& scenario, std::string& path) {
    if (scenario.hostPath.empty()) {
        path.clear();
        return;
    }
    std::string folder = tbx::NativePathFromHost(ParentOf(scenario.hostPath));
    // Callers append "Data\" and a file name directly, so the separator has to be there; a folder
    // already ending in "/" does not get a second one.
    if (folder.empty() || folder.back() != '/') folder += '/';
    path = folder;
}

void GetSystemFolderPath(std::string& path) { path = tbx::NativePathFromHost(tbx::SystemFolderPath()); }

void GetUserDocumentsPath(std::string& path) { path = tbx::NativePathFromHost(tbx::DocumentsFolderPath()); }

std::int32_t GetFileSizeByPath(std::string_view path) {
    FSSpec spec;
    LastOSError = MakeFSSpecFromPath(path, spec);
    if (LastOSError != tbx::noErr) return 0;
    std::int16_t ref = 0;
    LastOSError = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref);
    if (LastOSError != tbx::noErr) return 0;
    std::int32_t size = 0;
    LastOSError = tbx::GetEOF(ref, &size);
    const OSErr closed = tbx::FSClose(ref);
    // An error from GetEOF is kept over one from closing. When only the closing fails, LastOSError
    // holds that error but the size read is still returned.
    if (LastOSError == tbx::noErr) LastOSError = closed;
    return size;
}

bool FileExistsAtPath(std::string_view path) {
    FSSpec spec;
    if (MakeFSSpecFromPath(path, spec) == tbx::fnfErr) return false;
    // A missing folder on the way shows as the open failing.
    std::int16_t ref = 0;
    const OSErr opened = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref);
    if (opened == tbx::noErr) tbx::FSClose(ref);
    // A file that exists but cannot be opened for another reason still counts as existing. Unlike
    // GetFileSizeByPath, this leaves LastOSError alone.
    return opened != tbx::fnfErr;
}

std::int32_t GetFileAgeInDays(const FSSpec& spec) {
    std::string path;
    LastOSError = MakePathFromFSSpec(path, spec);
    std::int64_t created = 0;
    if (LastOSError != tbx::noErr || tbx::GetFileCreationTime(spec, &created) != tbx::noErr) return 0;
    const std::tm made = tbx::UniversalFields(created);
    const std::tm today = tbx::LocalFields(tbx::CurrentClock().WallSeconds());
    // Months count as 30 days and years as 365, so the result is approximate: from 31 December to
    // 1 January it is -330 + 365 - 30 = 5.
    return (today.tm_mon - made.tm_mon) * 30 + (today.tm_year - made.tm_year) * 365 + (today.tm_mday - made.tm_mday);
}

// Only "/" separates here, so "a\b.jpg" comes back whole. A text ending in "/" gives an empty
// name, which RelinkMediaToDataFolder skips.
void GetUrlFileName(std::string_view text, std::string& out) {
    const std::size_t slash = text.find_last_of('/');
    out = std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
}

bool GetPathFileName(std::string_view path, std::string& out) {
    if (path.size() < 2) return false;
    // The search starts one before the last character, so a separator at the very end stays in the
    // name: "a/b/" gives "b/". The size check above keeps path.size() - 1 from wrapping around.
    for (std::size_t i = path.size() - 1; i-- > 0;) {
        if (IsSeparator(path[i])) {
            out = std::string(path.substr(i + 1));
            return true;
        }
    }
    out = std::string(path);
    return false;
}

// The separator itself stays: "C:\a\b.txt" becomes "C:\a\". A path without one is unchanged.
void CutAfterLastSeparator(std::string& path) {
    const std::size_t at = path.find_last_of(":\\/");
    if (at != std::string::npos) path.resize(at + 1);
}

// The first point counts, not the last: "a.b.txt" becomes "a".
void CutAtFirstPoint(std::string& name) {
    const std::size_t at = name.find('.');
    if (at != std::string::npos) name.resize(at);
}

}  // namespace lv6
