#include "player/toolbox/file_spec.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "player/toolbox/text_encoding.h"

namespace tbx {

OSErr OSErrFromErrno(int error) {
    switch (error) {
        case 0: return noErr;
        case ENOENT: return fnfErr;
        case ENOTDIR: return dirNFErr;
        case EEXIST: return dupFNErr;
        case EACCES:
        case EPERM:
        case EISDIR: return permErr;
        case EROFS: return vLckdErr;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return dskFulErr;
        case EMFILE:
        case ENFILE: return tmfoErr;
        case EBUSY:
        case ETXTBSY: return fBsyErr;
        case ENAMETOOLONG: return bdNamErr;
        case EINVAL: return paramErr;
        case EBADF: return rfNumErr;
        case ENOMEM: return memFullErr;
        case ENODEV:
        case ENXIO: return nsvErr;
        default: return ioErr;
    }
}

std::string SpecName(const FSSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

namespace {

bool Exists(const std::string& hostPath) {
    struct stat st;
    return ::lstat(hostPath.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `wanted` (Windows-1252) ignoring
// case; the first in byte order when there are several.
std::string FindIgnoringCase(const std::string& folder, const std::string& wanted) {
    std::vector<std::string> found;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            if (EqualIgnoringCaseCp1252(Utf8ToCp1252(name), wanted)) found.push_back(name);
        }
        ::closedir(dir);
    }
    if (found.empty()) return {};
    return *std::min_element(found.begin(), found.end());
}

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    if (::getcwd(buffer.data(), buffer.size())) return buffer.data();
    return "/";
}

// Components between "/" separators, empty ones dropped.
std::vector<std::string> SplitOnSlash(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        const std::size_t end = std::min(path.find('/', i), path.size());
        if (end > i) parts.push_back(path.substr(i, end - i));
        i = end + 1;
    }
    return parts;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualIgnoringCaseCp1252(text.substr(0, prefix.size()), prefix);
}

bool IsDrive(std::string_view s) {
    return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// A player path with "file://" and a drive dropped and "/" separating;
// `absolute` when it does not start in the current folder.
std::string SlashPath(std::string_view path, bool& absolute) {
    std::string s(path);
    if (StartsWithIgnoringCase(s, "file://")) {
        s.erase(0, 7);
        if (s.size() >= 3 && (s[0] == '/' || s[0] == '\\') && IsDrive(std::string_view(s).substr(1))) s.erase(0, 1);
    }
    std::replace(s.begin(), s.end(), '\\', '/');
    absolute = !s.empty() && s[0] == '/';
    if (IsDrive(s)) {
        s.erase(0, 2);
        absolute = true;
    }
    return s;
}

struct Part {
    std::string text;
    bool host;
};

// The path's names after `parts`, with "." and ".." applied to the text, as
// the window system does.
void AddWrittenParts(const std::string& slashPath, std::vector<Part>& parts) {
    for (std::string& c : SplitOnSlash(slashPath)) {
        if (c == ".") continue;
        if (c == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back({std::move(c), false});
    }
}

// The parts joined as they are written, each name in UTF-8 (a player's
// name converted unless `utf8`); empty for the root.
std::string JoinParts(const std::vector<Part>& parts, bool utf8, std::vector<std::string>& names) {
    std::string out;
    for (const Part& part : parts) {
        names.push_back(part.host || utf8 ? part.text : Cp1252ToUtf8(part.text));
        out += "/" + names.back();
    }
    return out;
}

// The host path of a player path whose names are Windows-1252 text, or
// UTF-8 text (a command line's) when `utf8` is set.
std::string HostPathOf(std::string_view path, bool utf8) {
    bool absolute = false;
    const std::string s = SlashPath(path, absolute);
    // The current folder is a host path that exists; only what the player
    // wrote is looked up.
    std::vector<Part> parts;
    if (!absolute)
        for (std::string& c : SplitOnSlash(CurrentFolder())) parts.push_back({std::move(c), true});
    AddWrittenParts(s, parts);

    std::vector<std::string> names;
    std::string out = JoinParts(parts, utf8, names);
    // Most paths exist as written: one look at the whole path then settles
    // every name on the way (HostPathOfSpecAsWritten relies on it).
    if (out.empty()) return "/";
    if (Exists(out)) return out;
    out.clear();
    bool resolving = true;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Part& part = parts[k];
        std::string& name = names[k];
        if (!part.host && resolving && !Exists(out + "/" + name)) {
            // A UTF-8 name is looked up ignoring case only when Windows-1252
            // holds it: '?' in place of other letters would match any name.
            const std::string wanted = utf8 ? Utf8ToCp1252(part.text) : part.text;
            const bool comparable = !utf8 || Cp1252ToUtf8(wanted) == part.text;
            const std::string match = comparable ? FindIgnoringCase(out.empty() ? "/" : out, wanted) : std::string();
            if (match.empty())
                resolving = false;
            else
                name = match;
        }
        out += "/" + name;
    }
    return out.empty() ? "/" : out;
}

// The name a file spec holds for a host path's last name, in Windows-1252;
// false when it is too long to be held.
bool SpecLeaf(const std::string& hostPath, std::string& leaf) {
    const std::size_t slash = hostPath.find_last_of('/');
    leaf = Utf8ToCp1252(slash == std::string::npos ? std::string_view(hostPath)
                                                   : std::string_view(hostPath).substr(slash + 1));
    return leaf.size() <= 255;
}

}  // namespace

std::string HostPathFromNative(std::string_view path) { return HostPathOf(path, false); }

std::string HostPathFromArgument(std::string_view argument) { return HostPathOf(argument, true); }

std::string NativePathFromHost(std::string_view hostPath) { return Utf8ToCp1252(hostPath); }

bool HostPathOfSpecAsWritten(std::string_view path, std::string& hostPath) {
    if (path.empty()) return false;
    bool absolute = false;
    const std::string s = SlashPath(path, absolute);
    if (!absolute) return false;
    std::vector<Part> parts;
    AddWrittenParts(s, parts);
    std::vector<std::string> names;
    std::string out = JoinParts(parts, false, names);
    if (out.empty()) out = "/";
    std::string leaf;
    if (!SpecLeaf(out, leaf)) return false;
    hostPath = std::move(out);
    return true;
}

OSErr FSSpecFromHostPath(const std::string& hostPath, FSSpec& spec) {
    if (hostPath.empty()) return bdNamErr;
    const std::size_t slash = hostPath.find_last_of('/');
    const std::string parent = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : hostPath.substr(0, slash);
    std::string leafText;
    if (!SpecLeaf(hostPath, leafText)) return bdNamErr;

    FSSpec made;
    made.hostPath = hostPath;
    made.name[0] = static_cast<std::uint8_t>(leafText.size());
    std::memcpy(made.name + 1, leafText.data(), leafText.size());
    struct stat st;
    OSErr result;
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        result = dirNFErr;
    } else {
        made.vRefNum = -1;
        made.parID = static_cast<std::int32_t>(st.st_ino & 0x7FFFFFFF);
        result = ::lstat(hostPath.c_str(), &st) == 0 ? noErr : OSErrFromErrno(errno);
    }
    spec = made;
    return result;
}

OSErr NativePathNameToFSSpec(std::string_view path, FSSpec& spec) {
    if (path.empty()) return bdNamErr;
    return FSSpecFromHostPath(HostPathFromNative(path), spec);
}

OSErr FSSpecToNativePathName(const FSSpec& spec, std::string& path) {
    if (spec.hostPath.empty()) return fnfErr;
    path = NativePathFromHost(spec.hostPath);
    return noErr;
}

}  // namespace tbx
