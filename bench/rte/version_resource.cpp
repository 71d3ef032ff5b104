/*
 * Keeps version records in memory, keyed by device and inode number, and reads file modification
 * times as local dates and times. Registering and looking up a record both go through stat, so the
 * file must exist at each of those moments. The date functions leave the records alone: each takes
 * the local time from DateLocale, then formats it or hands out its numbers. A failure returns
 * false with the output untouched.
 */
#include "bench/rte/version_resource.h"

#include <sys/stat.h>

#include <clocale>
#include <ctime>
#include <map>
#include <utility>

#include "bench/rte/cp1252.h"

namespace rte {
namespace {

using Identite = std::pair<dev_t, ino_t>;

std::map<Identite, VersionResource>& Registre() {
    static std::map<Identite, VersionResource> registre;
    return registre;
}

// stat follows symbolic links, so a link shares its target's record; a file replaced by renaming a
// new one over it has another inode and no longer finds the old record.
bool Identifier(const std::string& path, Identite* id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    *id = {st.st_dev, st.st_ino};
    return true;
}

bool DateLocale(const std::string& path, std::tm* out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    const std::time_t t = st.st_mtime;
    return ::localtime_r(&t, out) != nullptr;
}

// strftime in the user's regional settings, whatever the program's locale.
std::string FormatRegional(const std::tm& tm, const char* format) {
    locale_t regional = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    char buffer[64] = {};
    std::size_t n = 0;
    if (regional) {
        // A text that does not fit the buffer gives n = 0, hence an empty string.
        n = ::strftime_l(buffer, sizeof buffer, format, &tm, regional);
        ::freelocale(regional);
    } else {
        // Without a usable user locale, the program's current one decides the format.
        n = std::strftime(buffer, sizeof buffer, format, &tm);
    }
    return Utf8ToCp1252(std::string(buffer, n));
}

}  // namespace

bool RegisterVersionResource(const std::string& nativePath, const VersionResource& resource) {
    Identite id;
    if (!Identifier(nativePath, &id)) return false;
    Registre()[id] = resource;
    return true;
}

void ForgetVersionResources() { Registre().clear(); }

bool ReadVersionResource(const std::string& nativePath, VersionResource* resource) {
    Identite id;
    if (!Identifier(nativePath, &id)) return false;
    auto it = Registre().find(id);
    if (it == Registre().end()) return false;
    *resource = it->second;
    return true;
}

bool InternationalFileDate(const std::string& nativePath, std::string* date) {
    std::tm tm{};
    if (!DateLocale(nativePath, &tm)) return false;
    *date = FormatRegional(tm, "%x");
    return true;
}

bool InternationalFileTime(const std::string& nativePath, std::string* time) {
    std::tm tm{};
    if (!DateLocale(nativePath, &tm)) return false;
    *time = FormatRegional(tm, "%X");
    return true;
}

// tm counts months from 0 and years from 1900: March 2024 is held as 2 and 124, and comes out as 3
// and 2024.
bool GetFileDate(const std::string& nativePath, int* month, int* day, int* year) {
    std::tm tm{};
    if (!DateLocale(nativePath, &tm)) return false;
    *month = tm.tm_mon + 1;
    *day = tm.tm_mday;
    *year = tm.tm_year + 1900;
    return true;
}

bool GetFileTime(const std::string& nativePath, int* hours, int* minutes, int* seconds) {
    std::tm tm{};
    if (!DateLocale(nativePath, &tm)) return false;
    *hours = tm.tm_hour;
    *minutes = tm.tm_min;
    *seconds = tm.tm_sec;
    return true;
}

}  // namespace rte
