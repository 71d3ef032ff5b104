#pragma once
// A folder of its own for one test, removed with everything in it.

#include <cstdint>
#include <string>

namespace lv6test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
    // Writes a file (making its folders) and answers its path.
    std::string Write(const std::string& relative, const std::string& content) const;
    std::string MakeFolder(const std::string& relative) const;

private:
    std::string path_;
};

// A whole file's bytes; empty when it cannot be read.
std::string ReadFileText(const std::string& path);

// The file's change time in nanoseconds; -1 when it cannot be read.
std::int64_t ChangeTime(const std::string& path);
// Sets the file's modification time to `seconds` after 1970, again and
// again until its change time differs from `changedBefore`: the file
// system's clock moves in ticks of a few milliseconds, and a change within
// the tick of an earlier one leaves the change time as it was. False when
// it cannot be set, or the change time does not move within 10 s.
bool SetModificationTime(const std::string& path, std::int64_t seconds, std::int64_t changedBefore = -1);

}  // namespace lv6test
