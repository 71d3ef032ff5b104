#pragma once
// A folder of its own for one test, removed with everything in it.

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

}  // namespace lv6test
