#include "player/toolbox/file_spec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/player/temp_dir.h"

namespace {

using lv6test::TempDir;

class FileSpecTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("Scenario/Data/Photo.JPG", "jpeg");
        dir.Write("Scenario/Intro.lvp", "scenario");
        dir.Write("Scenario/\xC3\xA9t\xC3\xA9/Note.txt", "utf-8 folder name");  // été
    }
    TempDir dir;
};

TEST_F(FileSpecTest, WindowsPathsAreFoundWhateverTheirCase) {
    const std::string root = dir.path();
    struct Case {
        std::string written;
        std::string found;
    };
    const Case cases[] = {
        {root + "\\scenario\\data\\photo.jpg", root + "/Scenario/Data/Photo.JPG"},
        {root + "/SCENARIO/Data\\PHOTO.jpg", root + "/Scenario/Data/Photo.JPG"},
        {root + "\\Scenario\\.\\Data\\..\\intro.LVP", root + "/Scenario/Intro.lvp"},
        {"C:" + root + "\\Scenario\\Intro.lvp", root + "/Scenario/Intro.lvp"},
        {"file://" + root + "/scenario/intro.lvp", root + "/Scenario/Intro.lvp"},
        {"file:///C:" + root + "/Scenario/Intro.lvp", root + "/Scenario/Intro.lvp"},
        // The Windows-1252 name finds the folder stored in UTF-8, in any case.
        {root + "\\Scenario\\\xC9T\xC9\\note.TXT", root + "/Scenario/\xC3\xA9t\xC3\xA9/Note.txt"},
        // A missing component stops the lookup; what follows stays as written.
        {root + "\\Scenario\\Missing\\data\\photo.jpg", root + "/Scenario/Missing/data/photo.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(tbx::HostPathFromNative(c.written), c.found) << c.written;
}

TEST_F(FileSpecTest, RelativePathsStartInTheCurrentFolder) {
    char previous[4096];
    ASSERT_TRUE(::getcwd(previous, sizeof previous));
    ASSERT_EQ(::chdir((dir.path() + "/Scenario/Data").c_str()), 0);
    const std::string found = tbx::HostPathFromNative("..\\INTRO.lvp");
    const std::string other = tbx::HostPathFromNative("photo.jpg");
    ASSERT_EQ(::chdir(previous), 0);
    char real[4096];
    ASSERT_TRUE(::realpath(dir.path().c_str(), real));
    EXPECT_EQ(found, std::string(real) + "/Scenario/Intro.lvp");
    EXPECT_EQ(other, std::string(real) + "/Scenario/Data/Photo.JPG");
}

TEST_F(FileSpecTest, SpecsCarryTheResultOfTheLookup) {
    tbx::FSSpec spec;
    EXPECT_EQ(tbx::NativePathNameToFSSpec(dir.path() + "\\scenario\\INTRO.LVP", spec), tbx::noErr);
    EXPECT_EQ(tbx::SpecName(spec), "Intro.lvp");
    EXPECT_EQ(spec.hostPath, dir.path() + "/Scenario/Intro.lvp");
    struct stat folder;
    ASSERT_EQ(::stat((dir.path() + "/Scenario").c_str(), &folder), 0);
    EXPECT_EQ(spec.parID, static_cast<std::int32_t>(folder.st_ino & 0x7FFFFFFF));
    EXPECT_EQ(spec.vRefNum, -1);

    // A file still to be made: the file spec is there to create it.
    EXPECT_EQ(tbx::NativePathNameToFSSpec(dir.path() + "\\Scenario\\New file.txt", spec), tbx::fnfErr);
    EXPECT_EQ(spec.hostPath, dir.path() + "/Scenario/New file.txt");
    EXPECT_EQ(tbx::SpecName(spec), "New file.txt");

    EXPECT_EQ(tbx::NativePathNameToFSSpec(dir.path() + "\\Nowhere\\x.txt", spec), tbx::dirNFErr);
    EXPECT_EQ(tbx::NativePathNameToFSSpec("", spec), tbx::bdNamErr);
    EXPECT_EQ(tbx::NativePathNameToFSSpec(dir.path() + "/" + std::string(256, 'n'), spec), tbx::bdNamErr);

    // A name in Windows-1252 comes back as it was written.
    dir.Write("caf\xC3\xA9.txt", "x");
    EXPECT_EQ(tbx::NativePathNameToFSSpec(dir.path() + "/CAF\xC9.TXT", spec), tbx::noErr);
    EXPECT_EQ(tbx::SpecName(spec), "caf\xE9.txt");
    std::string path;
    EXPECT_EQ(tbx::FSSpecToNativePathName(spec, path), tbx::noErr);
    EXPECT_EQ(path, dir.path() + "/caf\xE9.txt");
    EXPECT_EQ(tbx::FSSpecToNativePathName(tbx::FSSpec{}, path), tbx::fnfErr);
}

TEST_F(FileSpecTest, NamesWindows1252CannotHoldStillFindTheirFile) {
    // A Cyrillic name reads "?.txt" in memory; the lookup takes it back.
    const std::string cyrillic = dir.Write("\xD0\x96.txt", "x");
    tbx::FSSpec spec;
    ASSERT_EQ(tbx::FSSpecFromHostPath(cyrillic, spec), tbx::noErr);
    EXPECT_EQ(tbx::SpecName(spec), "?.txt");
    std::string path;
    ASSERT_EQ(tbx::FSSpecToNativePathName(spec, path), tbx::noErr);
    EXPECT_EQ(tbx::HostPathFromNative(path), cyrillic);
}

// A command line's path arrives in UTF-8: its names are taken as they are,
// and looked up ignoring case only where Windows-1252 holds them.
TEST_F(FileSpecTest, CommandLinePathsAreUtf8) {
    const std::string root = dir.path();
    const std::string demo = dir.Write("films \xC3\xA9t\xC3\xA9/d\xC3\xA9mo.lvp", "x");  // films été/démo.lvp
    const std::string cyrillic = dir.Write("Scenario/\xD0\x96.lvp", "x");                  // Ж.lvp
    struct Case {
        std::string given;
        std::string found;
    };
    const Case cases[] = {
        {demo, demo},
        {root + "/FILMS \xC3\x89T\xC3\x89/D\xC3\x89MO.LVP", demo},
        {root + "\\films \xC3\xA9t\xC3\xA9\\demo.lvp", root + "/films \xC3\xA9t\xC3\xA9/demo.lvp"},
        {cyrillic, cyrillic},
        // Another letter Windows-1252 cannot hold is another name, not "?".
        {root + "/Scenario/\xD0\x97.lvp", root + "/Scenario/\xD0\x97.lvp"},
        {root + "/scenario/intro.LVP", root + "/Scenario/Intro.lvp"},
    };
    for (const Case& c : cases) EXPECT_EQ(tbx::HostPathFromArgument(c.given), c.found) << c.given;
    // The same bytes read as Windows-1252 name another file.
    EXPECT_NE(tbx::HostPathFromNative(demo), demo);
}

// The path as written is what the lookup answers whenever something is
// there, so a caller that finds it there needs no lookup.
TEST_F(FileSpecTest, APathAsWrittenIsTheLookupsAnswerWhenItExists) {
    const std::string root = dir.path();
    struct Case {
        std::string written;
        const char* asWritten;  // under root; null: no answer without a look
    };
    const Case cases[] = {
        {root + "\\Scenario\\Intro.lvp", "/Scenario/Intro.lvp"},
        {"C:" + root + "\\Scenario\\.\\Data\\..\\Intro.lvp", "/Scenario/Intro.lvp"},
        {"file:///C:" + root + "/Scenario/Data/Photo.JPG", "/Scenario/Data/Photo.JPG"},
        {root + "\\Scenario\\\xE9t\xE9\\Note.txt", "/Scenario/\xC3\xA9t\xC3\xA9/Note.txt"},
        // Not there as written: the lookup finds another name.
        {root + "\\scenario\\intro.LVP", "/scenario/intro.LVP"},
        {"Scenario\\Intro.lvp", nullptr},
        {"", nullptr},
        {root + "\\" + std::string(256, 'n'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        std::string hostPath = "unchanged";
        ASSERT_EQ(tbx::HostPathOfSpecAsWritten(c.written, hostPath), c.asWritten != nullptr);
        if (!c.asWritten) {
            EXPECT_EQ(hostPath, "unchanged");
            continue;
        }
        EXPECT_EQ(hostPath, root + c.asWritten);
        struct stat st;
        if (::stat(hostPath.c_str(), &st) != 0) continue;
        tbx::FSSpec spec;
        tbx::NativePathNameToFSSpec(c.written, spec);
        EXPECT_EQ(spec.hostPath, hostPath);
    }
}

TEST(FileSpec, ErrnoValuesMapOntoFileManagerCodes) {
    EXPECT_EQ(tbx::OSErrFromErrno(0), 0);
    EXPECT_EQ(tbx::OSErrFromErrno(ENOENT), -43);
    EXPECT_EQ(tbx::OSErrFromErrno(EEXIST), -48);
    EXPECT_EQ(tbx::OSErrFromErrno(ENOSPC), -34);
    EXPECT_EQ(tbx::OSErrFromErrno(ENODEV), -35);
    EXPECT_EQ(tbx::OSErrFromErrno(ENAMETOOLONG), -37);
    EXPECT_EQ(tbx::OSErrFromErrno(EROFS), -46);
    EXPECT_EQ(tbx::OSErrFromErrno(EBUSY), -47);
    EXPECT_EQ(tbx::OSErrFromErrno(EBADF), -51);
    EXPECT_EQ(tbx::OSErrFromErrno(EACCES), -54);
    EXPECT_EQ(tbx::OSErrFromErrno(ENOTDIR), -120);
    EXPECT_EQ(tbx::OSErrFromErrno(EIO), -36);
}

}  // namespace
