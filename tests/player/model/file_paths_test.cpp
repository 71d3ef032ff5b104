/*
 * Exercises the path helpers, from pure text cutting up to specs, program folders and file ages.
 * The text functions need no disk, while the others run on a temporary folder and are given paths
 * with backslashes or the wrong case, which must still reach the real file. Outcomes are also read
 * from the shared last error. The folder and age tests change process-wide state, such as the
 * program file override and the time zone, and put it back at their end.
 */
#include "player/model/file_paths.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "player/model/last_os_error.h"
#include "player/model/message_table.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/locale_time.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/system_folders.h"
#include "support/player/temp_dir.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace file_paths_test {

namespace {

using namespace lv6;
using lv6test::TempDir;

TEST(PathTexts, FileNamesAndCuts) {
    std::string out = "untouched";
    GetUrlFileName("a/b/c.mov", out);
    EXPECT_EQ(out, "c.mov");
    GetUrlFileName("plain.mov", out);
    EXPECT_EQ(out, "plain.mov");

    struct Case {
        const char* path;
        bool found;
        const char* name;
    };
    // The bool tells whether a separator was found before the last character. "a/" has one only at
    // its end, so it counts as none and comes back whole, while "C:\Lumivo\Data\" is cut at the
    // separator before "Data". The name is written in both cases.
    const Case cases[] = {
        {"C:\\Lumivo\\Data\\photo.jpg", true, "photo.jpg"},
        {"C:\\Lumivo\\Data\\", true, "Data\\"},  // a folder keeps its separator
        {"Disk:Folder:file", true, "file"},
        {"/home/user/a.png", true, "a.png"},
        {"name.txt", false, "name.txt"},
        {"a/", false, "a/"},
    };
    for (const Case& c : cases) {
        out.clear();
        EXPECT_EQ(GetPathFileName(c.path, out), c.found) << c.path;
        EXPECT_EQ(out, c.name) << c.path;
    }
    out = "kept";
    // A path of one character fails and leaves the output alone, unlike "name.txt", which fails
    // but still gives its name.
    EXPECT_FALSE(GetPathFileName("x", out));
    EXPECT_EQ(out, "kept");

    // Both kinds of slash count, and the last one of either kind wins and is kept.
    std::string path = "C:\\a\\b/c.txt";
    CutAfterLastSeparator(path);
    EXPECT_EQ(path, "C:\\a\\b/");
    std::string none = "file";
    CutAfterLastSeparator(none);
    EXPECT_EQ(none, "file");
    std::string name = "clip.final.mov";
    CutAtFirstPoint(name);
    EXPECT_EQ(name, "clip");
}

TEST(FileQueries, SizeAndExistenceThroughAnyPathForm) {
    TempDir dir;
    dir.Write("Data/Movie.MOV", std::string(1234, 'm'));
    const std::string windowsStyle = dir.path() + "\\data\\movie.mov";
    // A stale error is planted to show that a successful call resets it to 0.
    LastOSError = 99;
    EXPECT_EQ(GetFileSizeByPath(windowsStyle), 1234);
    EXPECT_EQ(LastOSError, 0);
    // A missing file has size 0, as an empty one would, so the error code is what tells them
    // apart.
    EXPECT_EQ(GetFileSizeByPath(dir.path() + "\\data\\nothing.mov"), 0);
    EXPECT_EQ(LastOSError, -43);

    EXPECT_TRUE(FileExistsAtPath(windowsStyle));
    EXPECT_FALSE(FileExistsAtPath(dir.path() + "/Data/nothing.mov"));
    // A missing parent folder also counts as not there, not just a missing file.
    EXPECT_FALSE(FileExistsAtPath(dir.path() + "/NoFolder/nothing.mov"));
    // Anything but "not found" counts as there: a folder cannot be opened.
    EXPECT_TRUE(FileExistsAtPath(dir.path() + "/DATA"));
}

TEST(FileSpecs, MadeFromPathsAndBack) {
    TempDir dir;
    dir.Write("Scenario/Intro.LVP", "x");
    FSSpec spec;
    EXPECT_EQ(MakeFSSpecFromPath(dir.path() + "\\SCENARIO\\intro.lvp", spec), 0);
    std::string path;
    EXPECT_EQ(MakePathFromFSSpec(path, spec), 0);
    // The path comes back with the case used on disk, not the case that was asked for.
    EXPECT_EQ(path, dir.path() + "/Scenario/Intro.LVP");
    // The error for a file that does not exist yet still leaves a filled spec, which the copy
    // below relies on for its name.
    EXPECT_EQ(PathToFileSpec(dir.path() + "/Scenario/new.txt", spec), -43);
    FSSpec copy;
    EXPECT_EQ(CopyFSSpec(&copy, &spec), &copy);
    EXPECT_EQ(copy.hostPath, spec.hostPath);
    EXPECT_EQ(copy.parID, spec.parID);
    EXPECT_EQ(tbx::SpecName(copy), "new.txt");

    std::string folder;
    ASSERT_EQ(MakeFSSpecFromPath(dir.path() + "/scenario/intro.lvp", spec), 0);
    GetScenarioFolderPath(spec, folder);
    EXPECT_EQ(folder, dir.path() + "/Scenario/");
    // The folder path and a Windows-style tail make a path that resolves.
    EXPECT_TRUE(FileExistsAtPath(folder + "\\INTRO.lvp"));
}

TEST(Folders, ProgramFolderIsStoredOnce) {
    TempDir dir;
    dir.Write("bin/LV6Player", "");
    tbx::SetProgramFileOverride(dir.path() + "/bin/LV6Player");
    LocateProgramFolder();
    // The override is gone before the folder is read, so the result can only come from what was
    // stored when it was located.
    tbx::SetProgramFileOverride("");
    FSSpec spec;
    std::string path;
    GetProgramFolder(spec, path);
    // No separator at the end here, unlike the scenario folder path, which keeps one.
    EXPECT_EQ(path, dir.path() + "/bin");
    EXPECT_EQ(tbx::SpecName(spec), "bin");
    EXPECT_EQ(spec.hostPath, dir.path() + "/bin");

    std::string system, documents;
    GetSystemFolderPath(system);
    GetUserDocumentsPath(documents);
    EXPECT_FALSE(system.empty());
    EXPECT_FALSE(documents.empty());
    EXPECT_EQ(system.back() == '/', false);
}

// In a program that loaded the player library, the player's folder is the
// library's: its texts and pictures lie there, not beside the host.
TEST(Folders, ThePlayerFileNamesTheProgramFolderUntilPutBack) {
    TempDir dir;
    dir.Write("host/Host", "");
    dir.Write("player/liblv6player.so", "");
    dir.Write("player/Modules/Text/messages-en.txt", "");
    tbx::SetProgramFileOverride(dir.path() + "/host/Host");
    // The folder is stored, so it must be located again after each change of the player file or
    // the old one would come back.
    const auto folder = [] {
        LocateProgramFolder();
        FSSpec spec;
        std::string path;
        GetProgramFolder(spec, path);
        return path;
    };
    EXPECT_EQ(PlayerFilePath(), dir.path() + "/host/Host");
    EXPECT_EQ(folder(), dir.path() + "/host");

    SetPlayerFilePath(dir.path() + "/player/liblv6player.so");
    EXPECT_EQ(PlayerFilePath(), dir.path() + "/player/liblv6player.so");
    EXPECT_EQ(folder(), dir.path() + "/player");
    EXPECT_EQ(MessageTablePath(0), dir.path() + "/player/Modules/Text/messages-en.txt");

    SetPlayerFilePath("");
    EXPECT_EQ(folder(), dir.path() + "/host");
    // No message file was written below the host folder, so the path is built without the file
    // having to exist.
    EXPECT_EQ(MessageTablePath(0), dir.path() + "/host/Modules/Text/messages-en.txt");
    tbx::SetProgramFileOverride("");
}

TEST(FileAge, MonthsCountThirtyDaysAndYears365) {
    const char* tz = std::getenv("TZ");
    // The text is copied because setting the variable may invalidate the pointer; afterwards the
    // pointer only tells whether the variable was set.
    const std::string savedTz = tz ? tz : "";
    ::setenv("TZ", "UTC0", 1);
    TempDir dir;
    FSSpec spec;
    ASSERT_EQ(MakeFSSpecFromPath(dir.Write("cached.png", "x"), spec), 0);
    std::int64_t created = 0;
    ASSERT_EQ(tbx::GetFileCreationTime(spec, &created), 0);
    const std::tm made = tbx::UniversalFields(created);

    tbx::FakeClock clock(1000, created);
    tbx::ScopedClock use(clock);
    EXPECT_EQ(GetFileAgeInDays(spec), 0);
    // A file made on 29 February has no such date a year later, so that day is skipped. Months
    // count from 0, so 1 is February. On other days the same date next year is 365, even across a
    // leap day.
    if (!(made.tm_mon == 1 && made.tm_mday == 29)) {
        std::tm nextYear = made;
        nextYear.tm_year += 1;
        clock.SetWallSeconds(static_cast<std::int64_t>(::timegm(&nextYear)));
        EXPECT_EQ(GetFileAgeInDays(spec), 365);
    }
    // Forty days later counts whole months as 30 days: 39 to 42, and 5 more
    // across a new year (-11 months and +1 year).
    clock.SetWallSeconds(created + 40 * 86400);
    // From 10 January to 19 February is one month and 9 days, 30 + 9 = 39. From 10 December to 19
    // January is 365 - 330 + 9 = 44.
    const std::int32_t age = GetFileAgeInDays(spec);
    EXPECT_GE(age, 39);
    EXPECT_LE(age, 47);

    FSSpec missing;
    MakeFSSpecFromPath(dir.path() + "/gone.png", missing);
    // A missing file has age 0, the same as one made today.
    EXPECT_EQ(GetFileAgeInDays(missing), 0);
    if (tz)
        ::setenv("TZ", savedTz.c_str(), 1);
    else
        ::unsetenv("TZ");
}

}  // namespace

}  // namespace file_paths_test
