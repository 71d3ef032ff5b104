/*
 * Finds the name a file really has on disk when the caller's spelling may differ in case. The path
 * is walked from left to right, and each component is looked up in the folder resolved so far, so
 * a corrected folder name serves the lookups below it. Conversion to UTF-8 and the change of
 * separators come before that walk; the way back to Windows-1252 comes after it.
 */
#include "bench/rte/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "bench/rte/cp1252.h"

namespace rte {
namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool NameExists(const std::string& path) {
    struct stat st;
    // Not followed: a dangling symbolic link still counts as existing and keeps its name.
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    // Followed: a link to a program counts, a folder does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Entries of `folder` equal to `name` ignoring case, in byte order.
std::vector<std::string> CaseMatches(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (SameNameIgnoringCase(entryName, name)) found.push_back(entryName);
    }
    ::closedir(dir);
    // readdir promises no order; sorting keeps the choice among several matches stable.
    std::sort(found.begin(), found.end());
    return found;
}

bool EndsWithExe(const std::string& name) {
    // Longer than four, so a bare ".exe" never leaves an empty stem.
    return name.size() > 4 && SameNameIgnoringCase(name.substr(name.size() - 4), ".exe");
}

// The name under which `name` exists in `folder` (which ends with "/" or is
// empty for the current folder), or nothing.
std::optional<std::string> Resolve(const std::string& folder, const std::string& name, bool last) {
    if (name == "." || name == ".." || NameExists(folder + name)) return name;
    const std::vector<std::string> matches = CaseMatches(folder, name);
    if (!matches.empty()) return matches.front();
    if (last && EndsWithExe(name)) {
        // Programs are named without the suffix here.
        const std::string stem = name.substr(0, name.size() - 4);
        if (IsRegularFile(folder + stem)) return stem;
        for (const std::string& candidate : CaseMatches(folder, stem))
            if (IsRegularFile(folder + candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

std::string FindNativePath(const std::string& p) {
    std::string out;
    out.reserve(p.size());
    bool resolving = true;
    for (std::size_t i = 0; i < p.size();) {
        // Slashes are copied one by one, so out is empty or ends with "/" whenever Resolve is
        // called.
        if (p[i] == '/') {
            out += '/';
            ++i;
            continue;
        }
        std::size_t end = p.find('/', i);
        if (end == std::string::npos) end = p.size();
        std::string name = p.substr(i, end - i);
        if (resolving) {
            // In "a/b.exe" end reaches the size, 7, only for "b.exe": a folder never loses its
            // suffix.
            if (std::optional<std::string> found = Resolve(out, name, end == p.size()))
                name = std::move(*found);
            else
                resolving = false;
        }
        out += name;
        i = end;
    }
    return out;
}

std::string NativePath(const std::string& path) {
    std::string p = Cp1252ToUtf8(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    return FindNativePath(p);
}

std::string ShownPath(const std::string& path) { return Utf8ToCp1252(NativePath(path)); }

}  // namespace rte
