/*
 * Gives a test a directory of its own on disk, tied to a scope: the constructor creates it,
 * helpers fill it through relative paths, and the destructor deletes the tree. The second class
 * restores the working directory the same way. Where both are used, declare the guard after the
 * folder, so that reverse destruction leaves the directory before it is removed.
 */
#pragma once
// A temporary folder for one test, removed afterwards, and a guard that
// puts the current folder back.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace rte_test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kdx_rte_XXXXXX").string();
        // mkdtemp replaces the X's inside pattern itself; on failure path_ stays empty, which
        // Path() shows and the destructor skips.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    void Folder(const std::string& relative) const { std::filesystem::create_directories(*this / relative); }
    void File(const std::string& relative, mode_t mode = 0644, const std::string& content = "") const {
        const std::string full = *this / relative;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        // The unnamed stream closes at the end of this statement, so the content is written before
        // chmod may take write permission away.
        std::ofstream(full, std::ios::binary) << content;
        ::chmod(full.c_str(), mode);
    }

private:
    std::string path_;
};

class CurrentFolderGuard {
public:
    CurrentFolderGuard() : saved_(std::filesystem::current_path()) {}
    // Delegating first saves the old folder before entering the new one.
    explicit CurrentFolderGuard(const std::string& enter) : CurrentFolderGuard() {
        std::filesystem::current_path(enter);
    }
    ~CurrentFolderGuard() {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

private:
    std::filesystem::path saved_;
};

}  // namespace rte_test
