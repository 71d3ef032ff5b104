#pragma once
// Version records of program files, and file dates in the user's format.
// There is no version resource inside a Linux executable: the bench program
// registers the record its build generated for its own file, and every other
// file has none.

#include <cstdint>
#include <string>

namespace rte {

struct VersionResource {
    std::uint32_t fileVersionMS = 0, fileVersionLS = 0;
    std::uint32_t productVersionMS = 0, productVersionLS = 0;
    std::uint32_t fileFlagsMask = 0, fileFlags = 0;
    std::uint32_t fileOS = 0, fileType = 0;
    std::uint32_t fileDateMS = 0, fileDateLS = 0;
    bool hasTranslation = false;
    std::uint16_t language = 0, codePage = 0;
    std::string fileDescription, productName, productVersion, companyName;  // Windows-1252
};

// Gives the file at `nativePath` this record (the file is known by its
// identity, so another name of the same file finds it too).
bool RegisterVersionResource(const std::string& nativePath, const VersionResource& resource);
void ForgetVersionResources();
// The record of a file; false when it has none or does not exist.
bool ReadVersionResource(const std::string& nativePath, VersionResource* resource);

// The file's modification date and time in the user's regional format
// (Windows-1252); false when the file cannot be examined.
bool InternationalFileDate(const std::string& nativePath, std::string* date);
bool InternationalFileTime(const std::string& nativePath, std::string* time);
// The same as numbers: month, day, year and hours, minutes, seconds.
bool GetFileDate(const std::string& nativePath, int* month, int* day, int* year);
bool GetFileTime(const std::string& nativePath, int* hours, int* minutes, int* seconds);

}  // namespace rte
