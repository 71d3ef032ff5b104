// The main of every test program: a run works in a folder of its own, made
// current, with its own settings and cache folders, so that copies of a test
// program run at once never write over each other's files (the bench keeps
// its settings and curves beside where it runs, the player and the window
// manager theirs under $XDG_CONFIG_HOME and $XDG_CACHE_HOME). The folder is
// made in the folder the run starts in (the build's tests folder under
// CTest, on the file system of the programs the tests link into it), and
// removed when every test passed.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>


namespace {

constexpr const char* kRunFolderVariable = "KDX_TEST_RUN_FOLDER";

// A death test's child started again by GoogleTest works in its parent's folder.
bool IsDeathTestChild(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).starts_with("--gtest_internal_run_death_test")) return true;
    return false;
}

// A run whose filter selects no case fails: several CTest tests run the
// cases of one program by their names, and a name that no longer matches
// would otherwise pass without testing anything.
bool NothingRan() {
    if (GTEST_FLAG_GET(list_tests)) return false;
    if (::testing::UnitTest::GetInstance()->test_to_run_count() > 0) return false;
    std::fprintf(stderr, "No test matches the filter \"%s\".\n", GTEST_FLAG_GET(filter).c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (IsDeathTestChild(argc, argv)) {
        const char* parent = std::getenv(kRunFolderVariable);
        if (parent && ::chdir(parent) != 0) return 2;
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    // Before the folder is made current: GoogleTest starts a death test's
    // child again from the folder it was started in.
    ::testing::InitGoogleTest(&argc, argv);
    const std::filesystem::path start = std::filesystem::current_path();
    const std::string name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "test";
    std::string own = "run-" + name + "-XXXXXX";
    if (!::mkdtemp(own.data())) {
        std::perror("cannot make the run's folder");
        return 2;
    }
    own = (start / own).string();
    const std::string config = own + "/config", cache = own + "/cache";
    if (::mkdir(config.c_str(), 0700) != 0 || ::mkdir(cache.c_str(), 0700) != 0 || ::chdir(own.c_str()) != 0 ||
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1) != 0 ||
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1) != 0 || ::setenv(kRunFolderVariable, own.c_str(), 1) != 0) {
        std::fprintf(stderr, "cannot work in %s\n", own.c_str());
        return 2;
    }
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::current_path(start, ignored);
    if (status == 0) {
        std::filesystem::remove_all(own, ignored);
    } else {
        std::fprintf(stderr, "The files of this run stay in %s\n", own.c_str());
    }
    return status == 0 && NothingRan() ? 1 : status;
}
