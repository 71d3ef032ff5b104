/*
 * Gives a test real files to work on: a TempDir owns a folder from construction to destruction,
 * and the free functions read a file back or set its times so that a change can be told from an
 * earlier one.
 */
#include "support/player/temp_dir.h"

#include "support/own_folders.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>

namespace lv6test {

TempDir::TempDir() : path_(testsupport::MakeOwnFolder("lv6test")) {}

TempDir::~TempDir() {
    // With the error_code overload a failed removal is not thrown; an exception leaving this
    // destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& content) const {
    // The path must not start with a slash: joining an absolute path drops path_.
    const std::filesystem::path file = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
    return file.string();
}

std::string TempDir::MakeFolder(const std::string& relative) const {
    const std::filesystem::path folder = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::int64_t ChangeTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return std::int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
}

bool SetModificationTime(const std::string& path, std::int64_t seconds, std::int64_t changedBefore) {
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        // Each successful call also stamps the change time from the current clock, so repeating
        // the same value eventually moves it.
        if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return false;
        if (ChangeTime(path) != changedBefore) return true;
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

}  // namespace lv6test
