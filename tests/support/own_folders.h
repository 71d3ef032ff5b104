#pragma once
// Folders of a run's own, so that copies of the tests run at once never
// write over or read each other's files: one for a test's work, and one in
// place of a known folder of pictures (the build's screenshots), whose
// pictures are published there when the program ends.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

// A folder of the caller's own under $TMPDIR (/tmp without it), named
// after `prefix`; an exception when it cannot be made.
inline std::string MakeOwnFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder " + pattern);
    return pattern;
}

// Writes `from`'s bytes beside `to`, then renames the copy over `to`: a
// reader finds the old file or the new one, never a part. False (and
// `to` untouched) when a step fails.
inline bool PublishFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) return false;
    std::string temp = (to.parent_path() / ("." + to.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0644) == 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), to.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// A folder of one test's own, removed with it when the test passed, kept
// and named on the error output otherwise.
class OwnFolder {
public:
    explicit OwnFolder(const std::string& prefix) : path_(MakeOwnFolder(prefix)) {}
    ~OwnFolder() {
        std::error_code ignored;
        if (!::testing::Test::HasFailure()) {
            std::filesystem::remove_all(path_, ignored);
        } else {
            std::fprintf(stderr, "The files of this test stay in %s\n", path_.c_str());
        }
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

namespace detail {

class PictureFolders {
public:
    static PictureFolders& Get() {
        static PictureFolders folders;
        return folders;
    }
    std::string For(const std::string& known) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = own_.find(known);
        if (found == own_.end()) found = own_.emplace(known, MakeOwnFolder("kdx-pictures")).first;
        return found->second;
    }
    ~PictureFolders() {
        // A child forked by a test ends without publishing its parent's.
        if (::getpid() != creator_) return;
        const bool passed = ::testing::UnitTest::GetInstance()->Passed();
        for (const auto& [known, own] : own_) {
            Publish(own, known);
            std::error_code ignored;
            if (passed) {
                std::filesystem::remove_all(own, ignored);
            } else {
                std::fprintf(stderr, "The pictures and files of this run stay in %s\n", own.c_str());
            }
        }
    }

private:
    PictureFolders() : creator_(::getpid()) {}

    static bool IsPicture(const std::filesystem::path& file) {
        const std::string kind = file.extension().string();
        return kind == ".png" || kind == ".jpg";
    }
    static void Publish(const std::string& own, const std::string& known) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(own, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_regular_file() || !IsPicture(it->path())) continue;
            const std::filesystem::path to = std::filesystem::path(known) / std::filesystem::relative(it->path(), own);
            std::error_code made;
            std::filesystem::create_directories(to.parent_path(), made);
            if (made || !PublishFile(it->path(), to))
                std::fprintf(stderr, "cannot publish %s as %s\n", it->path().c_str(), to.c_str());
        }
    }

    std::mutex mutex_;
    std::map<std::string, std::string> own_;
    pid_t creator_;
};

}  // namespace detail

// This program's own folder standing for the known folder `known` (the
// same for every call with it): the checks write and read their pictures
// there. When the program ends, each picture is published into `known`,
// whole (written beside, then renamed over the last run's), so that a
// person finds there the pictures of the last run to end; then the folder
// is removed if every test passed, and kept and named otherwise.
inline std::string PictureFolder(const std::string& known) { return detail::PictureFolders::Get().For(known); }

}  // namespace testsupport
