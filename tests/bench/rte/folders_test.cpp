/*
 * Checks the calls that find the running program's folder, record its argument vector, and change
 * or make folders. The folder calls take names with backslashes and match existing folders in any
 * case. Much of what is tested belongs to the whole process (current folder, PATH, recorded
 * arguments), so the tests that change it put it back for those that follow.
 */
#include "bench/rte/folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bench/rte/startup.h"
#include "bench/rte/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Here() { return fs::current_path().string(); }

TEST(GetProjectDir, GivesTheRunningProgramsFolderWithinTheBuffer) {
    // The 40 bytes past the permitted length are a guard zone: filled with 'Z', they must still
    // hold it after the call.
    char buffer[MAX_PATHNAME_LEN + 40];
    std::memset(buffer, 'Z', sizeof buffer);
    ASSERT_EQ(GetProjectDir(buffer), 0);
    const std::string expected = fs::read_symlink("/proc/self/exe").parent_path().string();
    // Strictly less, because the closing null needs a place within the length too.
    ASSERT_LT(expected.size(), static_cast<std::size_t>(MAX_PATHNAME_LEN)) << "build folder too deep for this test";
    EXPECT_EQ(std::string(buffer), expected);
    for (std::size_t i = MAX_PATHNAME_LEN; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'Z');
    EXPECT_LT(GetProjectDir(nullptr), 0);
}

TEST(GetProjectDir, ProgramFolderFromArgv0) {
    rte_test::TempFolder tree;
    tree.File("bin/kordax", 0755);
    tree.File("other/notes.txt");
    // The temporary folder may itself be reached through a link, and the answers are expected with
    // links resolved.
    const std::string real = fs::canonical(tree.Path()).string();
    EXPECT_EQ(rte::ProgramFolderFromArgv0(tree / "bin/kordax"), real + "/bin");
    {
        rte_test::CurrentFolderGuard inside(tree.Path());
        EXPECT_EQ(rte::ProgramFolderFromArgv0("./bin/../bin/kordax"), real + "/bin");
    }
    // a bare name is looked up in PATH, as the shell that started it did
    const char* saved = std::getenv("PATH");
    // The new PATH lists "other" before "bin", so finding kordax means going on past a folder that
    // lacks it.
    const std::string savedPath = saved ? saved : "";
    ::setenv("PATH", (tree / "other:" + tree.Path() + "/bin").c_str(), 1);
    EXPECT_EQ(rte::ProgramFolderFromArgv0("kordax"), real + "/bin");
    EXPECT_EQ(rte::ProgramFolderFromArgv0("notes.txt"), "");  // not a program
    ::setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(rte::ProgramFolderFromArgv0(tree / "bin/missing"), "");
    EXPECT_EQ(rte::ProgramFolderFromArgv0(""), "");
}

TEST(InitCVIRTE, RecordsTheArgumentVector) {
    // The recorded arguments are those of the test program itself; they are kept here and recorded
    // again at the end.
    const std::vector<std::string> saved = rte::ProgramArguments();
    EXPECT_EQ(InitCVIRTE(0, nullptr, 0), 0);
    char arg0[] = "/opt/bench/Kordax";
    char arg1[] = "-x";
    char* argv[] = {arg0, arg1, nullptr};
    EXPECT_EQ(InitCVIRTE(0, argv, 0), 1);
    EXPECT_EQ(rte::ProgramArgv0(), "/opt/bench/Kordax");
    EXPECT_EQ(rte::ProgramArguments(), (std::vector<std::string>{"/opt/bench/Kordax", "-x"}));
    // A vector holding only the null still counts as given: the call returns 1, where a null
    // vector returns 0, and the program name becomes empty.
    char* none[] = {nullptr};
    EXPECT_EQ(InitCVIRTE(0, none, 0), 1);
    EXPECT_EQ(rte::ProgramArgv0(), "");
    std::vector<char*> back;
    // These pointers lead into `saved`, which lives until the test ends.
    for (const std::string& s : saved) back.push_back(const_cast<char*>(s.c_str()));
    back.push_back(nullptr);
    InitCVIRTE(0, back.data(), 0);
}

class FolderCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tree.Path().empty());
        tree.Folder("RazIra/Sub");
        tree.File("Kordax.kdxcnf");
    }
    rte_test::TempFolder tree;
    // Declared after the tree, so destroyed before it.
    rte_test::CurrentFolderGuard restore;
};

TEST_F(FolderCallsTest, SetDirChangesTheCurrentFolderFindingNamesInAnyCase) {
    const std::string real = fs::canonical(tree.Path()).string();
    ASSERT_EQ(SetDir(tree.Path().c_str()), 0);
    EXPECT_EQ(Here(), real);
    // Both parts differ in case from the folders on disk, yet the current folder must come out as
    // RazIra/Sub, spelled as it was made.
    EXPECT_EQ(SetDir("razira\\SUB"), 0);
    EXPECT_EQ(Here(), real + "/RazIra/Sub");
    EXPECT_EQ(SetDir("..\\.."), 0);
    EXPECT_EQ(Here(), real);

    EXPECT_EQ(SetDir("Missing"), rte::kFolderNotFound);
    // This name exists but is a file, which counts as no folder found.
    EXPECT_EQ(SetDir("Kordax.kdxcnf"), rte::kFolderNotFound);
    EXPECT_EQ(SetDir(""), rte::kFolderInvalidPath);
    EXPECT_EQ(SetDir(nullptr), rte::kFolderInvalidPath);
    EXPECT_EQ(Here(), real) << "a failed SetDir moved the current folder";
}

TEST_F(FolderCallsTest, MakeDirCreatesOnceAndReportsAnExistingFolder) {
    ASSERT_EQ(SetDir(tree.Path().c_str()), 0);
    EXPECT_EQ(MakeDir("Mesures"), 0);
    EXPECT_TRUE(fs::is_directory(tree / "Mesures"));
    EXPECT_EQ(MakeDir("Mesures"), rte::kFolderAlreadyExists);
    // one folder whatever the case the bench writes it in
    EXPECT_EQ(MakeDir("RAZIRA"), rte::kFolderAlreadyExists);
    EXPECT_FALSE(fs::exists(tree / "RAZIRA"));
    // The part that exists is matched in any case, and the new folder keeps the case it is given,
    // so Nouveau appears inside RazIra and no second "razira" is made.
    EXPECT_EQ(MakeDir("razira\\Nouveau"), 0);
    EXPECT_TRUE(fs::is_directory(tree / "RazIra/Nouveau"));
    EXPECT_EQ(MakeDir("Kordax.kdxcnf"), rte::kFolderAlreadyExists);

    // Only the last folder of a path is made; a missing parent is an error.
    EXPECT_EQ(MakeDir("Missing\\Sub"), rte::kFolderNotFound);
    EXPECT_EQ(MakeDir(""), rte::kFolderInvalidPath);
    EXPECT_EQ(MakeDir(nullptr), rte::kFolderInvalidPath);
}

TEST_F(FolderCallsTest, MakeDirInAFolderWithoutWriteAccessIsRefused) {
    // Permission bits do not stop the superuser, so the refusal could not be seen.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes everywhere";
    tree.Folder("Locked");
    fs::permissions(tree / "Locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(MakeDir((tree / "Locked/New").c_str()), rte::kFolderAccessDenied);
    // Write access is given back so that the tree can be cleared away. The check above is an
    // EXPECT, so this line runs even when it fails.
    fs::permissions(tree / "Locked", fs::perms::owner_all);
}

}  // namespace
