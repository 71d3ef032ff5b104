#include "player/toolbox/mac_files.h"
#include "player/toolbox/file_snapshot.h"
#include "player/toolbox/whole_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "player/toolbox/forced_end.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/system_folders.h"
#include "support/player/temp_dir.h"
#include "support/player/whole_write_sweep.h"

namespace {

using lv6test::TempDir;

constexpr std::uint32_t Code(const char (&s)[5]) {
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
           (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

tbx::FSSpec SpecOf(const std::string& hostPath) {
    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(hostPath, spec);
    return spec;
}

class MacFilesTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(tbx::OpenFileCount(), 0) << "a file was left open"; }
    TempDir dir;
};

TEST_F(MacFilesTest, ReadsInCountedBlocksAndReportsTheEnd) {
    const tbx::FSSpec spec = SpecOf(dir.Write("data.bin", "0123456789"));
    std::int16_t ref = 0;
    ASSERT_EQ(tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref), tbx::noErr);
    EXPECT_GT(ref, 0);
    std::int32_t size = 0;
    EXPECT_EQ(tbx::GetEOF(ref, &size), tbx::noErr);
    EXPECT_EQ(size, 10);
    char buffer[16] = {};
    std::int32_t count = 4;
    EXPECT_EQ(tbx::FSRead(ref, &count, buffer), tbx::noErr);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    count = 10;
    EXPECT_EQ(tbx::FSRead(ref, &count, buffer), tbx::eofErr);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");

    EXPECT_EQ(tbx::SetFPos(ref, tbx::fsFromLEOF, -3), tbx::noErr);
    std::int32_t at = 0;
    EXPECT_EQ(tbx::GetFPos(ref, &at), tbx::noErr);
    EXPECT_EQ(at, 7);
    EXPECT_EQ(tbx::SetFPos(ref, tbx::fsFromMark, -10), tbx::posErr);
    EXPECT_EQ(tbx::SetFPos(ref, tbx::fsFromStart, 11), tbx::eofErr);
    EXPECT_EQ(tbx::GetFPos(ref, &at), tbx::noErr);
    EXPECT_EQ(at, 10);
    // A read-only file takes no writing.
    count = 1;
    EXPECT_NE(tbx::FSWrite(ref, &count, "x"), tbx::noErr);
    EXPECT_EQ(tbx::FSClose(ref), tbx::noErr);
    EXPECT_EQ(tbx::FSClose(ref), tbx::rfNumErr);
    EXPECT_EQ(tbx::FSRead(ref, &count, buffer), tbx::rfNumErr);
}

TEST_F(MacFilesTest, CreatesWritesTruncatesAndDeletes) {
    const tbx::FSSpec spec = SpecOf(dir / "new.dat");
    EXPECT_EQ(tbx::FSpCreate(spec, Code("TSmP"), Code("LVfa"), 0), tbx::noErr);
    EXPECT_EQ(tbx::FSpCreate(spec, Code("TSmP"), Code("LVfa"), 0), tbx::dupFNErr);
    std::int16_t ref = 0;
    ASSERT_EQ(tbx::FSpOpenDF(spec, tbx::fsRdWrPerm, &ref), tbx::noErr);
    std::int32_t count = 5;
    EXPECT_EQ(tbx::FSWrite(ref, &count, "hello"), tbx::noErr);
    EXPECT_EQ(tbx::SetEOF(ref, 2), tbx::noErr);
    std::int32_t size = 0;
    EXPECT_EQ(tbx::GetEOF(ref, &size), tbx::noErr);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(tbx::FSClose(ref), tbx::noErr);
    EXPECT_EQ(tbx::FSpDelete(spec), tbx::noErr);
    EXPECT_EQ(tbx::FSpDelete(spec), tbx::fnfErr);

    const tbx::FSSpec folder = SpecOf(dir / "Cache");
    EXPECT_EQ(tbx::FSpDirCreate(folder), tbx::noErr);
    EXPECT_EQ(tbx::FSpDirCreate(folder), tbx::dupFNErr);
}

TEST_F(MacFilesTest, FailuresAnswerTheirCodes) {
    std::int16_t ref = 0;
    EXPECT_EQ(tbx::FSpOpenDF(SpecOf(dir / "missing.txt"), tbx::fsRdPerm, &ref), tbx::fnfErr);
    EXPECT_EQ(tbx::FSpOpenDF(tbx::FSSpec{}, tbx::fsRdPerm, &ref), tbx::fnfErr);
    // A folder is not a file to open.
    EXPECT_EQ(tbx::FSpOpenDF(SpecOf(dir.path()), tbx::fsRdPerm, &ref), tbx::permErr);
    // Which the caller tells from a file it may not read.
    EXPECT_TRUE(tbx::FSpIsFolder(SpecOf(dir.path())));
    EXPECT_FALSE(tbx::FSpIsFolder(SpecOf(dir.Write("plain.txt", "x"))));
    EXPECT_FALSE(tbx::FSpIsFolder(SpecOf(dir / "missing.txt")));
    EXPECT_FALSE(tbx::FSpIsFolder(tbx::FSSpec{}));

    const std::string locked = dir.Write("locked.txt", "x");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    if (::geteuid() != 0) {
        EXPECT_EQ(tbx::FSpOpenDF(SpecOf(locked), tbx::fsRdWrPerm, &ref), tbx::permErr);
    }
    // The default permission falls back to reading.
    ASSERT_EQ(tbx::FSpOpenDF(SpecOf(locked), tbx::fsCurPerm, &ref), tbx::noErr);
    EXPECT_EQ(tbx::FSClose(ref), tbx::noErr);

    std::int32_t count = -1;
    char buffer[4];
    const tbx::FSSpec spec = SpecOf(dir.Write("x.txt", "abc"));
    ASSERT_EQ(tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref), tbx::noErr);
    EXPECT_EQ(tbx::FSRead(ref, &count, buffer), tbx::paramErr);
    EXPECT_EQ(tbx::FSClose(ref), tbx::noErr);
}

TEST_F(MacFilesTest, ReferenceNumbersAreDistinctWhileOpen) {
    const tbx::FSSpec a = SpecOf(dir.Write("a.txt", "a"));
    const tbx::FSSpec b = SpecOf(dir.Write("b.txt", "b"));
    std::int16_t ra = 0, rb = 0;
    ASSERT_EQ(tbx::FSpOpenDF(a, tbx::fsRdPerm, &ra), tbx::noErr);
    ASSERT_EQ(tbx::FSpOpenDF(b, tbx::fsRdPerm, &rb), tbx::noErr);
    EXPECT_NE(ra, rb);
    char c = 0;
    std::int32_t one = 1;
    EXPECT_EQ(tbx::FSRead(rb, &one, &c), tbx::noErr);
    EXPECT_EQ(c, 'b');
    EXPECT_EQ(tbx::OpenFileCount(), 2);
    tbx::FSClose(ra);
    tbx::FSClose(rb);
}

// A snapshot holds the file's own bytes, answers as the File Manager's open
// does when it cannot, and carries the stamp the file has.
TEST_F(MacFilesTest, SnapshotsHoldTheFileBytesAndItsStamp) {
    std::string page(4097, 'a');
    page.back() = 'z';
    const std::string pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* label;
        tbx::FSSpec spec;
        tbx::OSErr result;
        std::string bytes;
    };
    const Case cases[] = {
        {"a short file", SpecOf(dir.Write("short.txt", std::string("ab\0\rcd", 6))), tbx::noErr,
         std::string("ab\0\rcd", 6)},
        {"past a page", SpecOf(dir.Write("page.txt", page)), tbx::noErr, page},
        {"empty", SpecOf(dir.Write("empty.txt", "")), tbx::noErr, ""},
        // No writer: read at once as no bytes rather than waited on.
        {"a pipe", SpecOf(pipe), tbx::noErr, ""},
        {"missing", SpecOf(dir / "missing.txt"), tbx::fnfErr, ""},
        {"no path", tbx::FSSpec{}, tbx::fnfErr, ""},
        {"a folder", SpecOf(dir.path()), tbx::permErr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string bytes = "left from before";
        tbx::FileStamp read;
        tbx::FileStamp now;
        EXPECT_EQ(tbx::ReadFileSnapshot(c.spec, bytes, read), c.result);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(tbx::StampFile(c.spec, now), c.result);
        if (c.result != tbx::noErr) continue;
        EXPECT_EQ(read, now);
        EXPECT_EQ(read.size, static_cast<std::int64_t>(c.bytes.size()));
    }
}

// A file read in pieces gives the bytes it had when opened, as far as it
// still has them; one past the 32-bit sizes (sparse here) is not opened.
TEST_F(MacFilesTest, AFileReadInPiecesStopsAtItsSizeWhenOpened) {
    const std::string path = dir.Write("pieces.txt", "0123456789");
    const auto readAll = [](tbx::FilePieces& file) {
        std::string bytes;
        char piece[4];
        std::size_t got = 0;
        while (file.Read(piece, sizeof piece, got) == tbx::noErr && got > 0) bytes.append(piece, got);
        return bytes;
    };
    tbx::FileStamp stamp;
    {
        tbx::FilePieces file;
        ASSERT_EQ(file.Open(path, stamp), tbx::noErr);
        EXPECT_EQ(stamp.size, 10);
        ASSERT_EQ(::truncate(path.c_str(), 20), 0);
        EXPECT_EQ(readAll(file), "0123456789");
        EXPECT_EQ(file.Done(), 10);
    }
    {
        tbx::FilePieces file;
        ASSERT_EQ(file.Open(path, stamp), tbx::noErr);
        ASSERT_EQ(::truncate(path.c_str(), 6), 0);
        EXPECT_EQ(readAll(file), "012345");
        EXPECT_EQ(file.Left(), 0);
    }
    ASSERT_EQ(::truncate(path.c_str(), std::int64_t{INT32_MAX} + 1), 0);
    tbx::FilePieces file;
    EXPECT_EQ(file.Open(path, stamp), tbx::fileBoundsErr);
    std::string bytes = "left from before";
    EXPECT_EQ(tbx::ReadFileSnapshot(SpecOf(path), bytes, stamp), tbx::fileBoundsErr);
    EXPECT_EQ(bytes, "");
}

// A stamp tells a file from itself with its modification time put back
// (by the change time), and from another file renamed over it.
TEST_F(MacFilesTest, StampsTellAFileFromItsChanges) {
    const std::string path = dir.Write("table.txt", "0123456789");
    ASSERT_TRUE(lv6test::SetModificationTime(path, 1000000000));
    tbx::FileStamp before;
    ASSERT_EQ(tbx::StampFile(SpecOf(path), before), tbx::noErr);
    const auto stampNow = [&] {
        tbx::FileStamp now;
        EXPECT_EQ(tbx::StampFile(SpecOf(path), now), tbx::noErr);
        return now;
    };
    ASSERT_TRUE(lv6test::SetModificationTime(path, 1000000000, lv6test::ChangeTime(path)));
    const tbx::FileStamp touched = stampNow();
    EXPECT_EQ(touched.modifiedSeconds, before.modifiedSeconds);
    EXPECT_EQ(touched.modifiedNanoseconds, before.modifiedNanoseconds);
    EXPECT_EQ(touched.inode, before.inode);
    EXPECT_EQ(touched.size, before.size);
    EXPECT_NE(touched, before);

    dir.Write("other.txt", "0123456789");
    ASSERT_EQ(::rename((dir / "other.txt").c_str(), path.c_str()), 0);
    EXPECT_NE(stampNow().inode, before.inode);
}

// --- Files written whole ------------------------------------------------------------

class WholeFilesTest : public MacFilesTest {
protected:
    void SetUp() override {
        prefs = dir.MakeFolder("prefs");
        tbx::SetPreferencesFolderOverride(prefs);
    }
    void TearDown() override {
        tbx::SetWholeFileStepHook(nullptr);
        tbx::SetPreferencesFolderOverride("");
        MacFilesTest::TearDown();
    }
    static mode_t ModeOf(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    std::string prefs;
};

// The write of WriteWholeFile with its commit in two halves, as a caller
// whose turn may not wait for the disk makes it.
tbx::OSErr WriteCommittingInHalves(const std::string& path, const std::string& bytes) {
    tbx::FileInMaking file;
    tbx::OSErr result = file.Begin(path);
    if (result == tbx::noErr) result = file.Append(bytes);
    if (result == tbx::noErr) result = file.BeginCommit();
    while (result == tbx::noErr && !file.CommitReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return result == tbx::noErr ? file.Commit() : result;
}

// At every step a write fails (a full disk), the file keeps its bytes and
// nothing of the write stays; at each step, a forced end or a kill would
// leave the file as it was too; with the commit in one call or in two. A
// file replaced keeps its permissions.
TEST_F(WholeFilesTest, AWriteThatFailsAtAnyStepLeavesTheFileAsItWas) {
    struct Case {
        const char* what;
        std::string written;  // the name the write is given
        std::string file;     // the file it replaces or makes
        std::optional<std::string> before;
    };
    const std::string longName(240, 'n');
    // The link's file by the name the system resolves it to.
    const std::string linked = (std::filesystem::canonical(dir.path()) / "real.bin").string();
    ASSERT_EQ(::symlink(linked.c_str(), (dir / "link.bin").c_str()), 0);
    const Case cases[] = {
        {"replaced", dir / "old.bin", dir / "old.bin", std::string(3000, 'o')},
        {"made", dir / "new.bin", dir / "new.bin", std::nullopt},
        {"through a link", dir / "link.bin", linked, std::string("linked")},
        {"a name too long to be in the hidden one", dir / longName, dir / longName, std::string("long")},
    };
    const std::string after(5000, 'N');
    for (const bool halves : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (halves ? ", committed in two halves" : ""));
            const lv6test::WholeWrite w{c.file, c.before, after, prefs};
            const auto reset = [&] {
                std::filesystem::remove(c.file);
                if (c.before) {
                    std::ofstream(c.file, std::ios::binary) << *c.before;
                    ::chmod(c.file.c_str(), 0640);
                }
            };
            tbx::OSErr result = tbx::noErr;
            const auto write = [&] {
                result = halves ? WriteCommittingInHalves(c.written, after) : tbx::WriteWholeFile(c.written, after);
            };
            reset();
            const std::size_t steps = lv6test::CountWriteSteps(c.file, write);
            ASSERT_EQ(result, tbx::noErr);
            EXPECT_EQ(lv6test::ReadFileText(c.file), after);
            if (c.before) {
                EXPECT_EQ(ModeOf(c.file), 0640u);
            }
            lv6test::ExpectNothingLeftOver(w);
            lv6test::SweepWholeWrite(w, steps, ENOSPC, reset, write, [&](std::size_t) {
                EXPECT_EQ(result, tbx::dskFulErr);
                EXPECT_EQ(lv6test::ReadFileText(c.file), c.before.value_or(""));
                EXPECT_EQ(std::filesystem::exists(c.file), c.before.has_value());
            });
        }
    }
    // The link still names the file it named.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.bin"));
}

// A file larger than what goes to the disk at a time, written in pieces and
// committed as a download does, comes out whole and in order.
TEST_F(WholeFilesTest, ALargeFileWrittenInPiecesComesOutWhole) {
    const std::string file = dir / "large.bin";
    std::ofstream(file, std::ios::binary) << "old";
    std::string bytes(3 * 1024 * 1024 + 12345, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 8);
    tbx::FileInMaking making;
    ASSERT_EQ(making.Begin(file), tbx::noErr);
    for (std::size_t at = 0; at < bytes.size(); at += 65536)
        ASSERT_EQ(making.Append(std::string_view(bytes).substr(at, 65536)), tbx::noErr);
    ASSERT_EQ(making.BeginCommit(), tbx::noErr);
    EXPECT_EQ(lv6test::ReadFileText(file), "old");
    ASSERT_EQ(making.Commit(), tbx::noErr);
    EXPECT_TRUE(lv6test::ReadFileText(file) == bytes);
}

// A commit begun without waiting: the file keeps its bytes until the
// commit ends, and for good when the write is discarded meanwhile (a
// stop); nothing more is written once it began.
TEST_F(WholeFilesTest, ACommitBegunLeavesTheFileAsItWasUntilItEnds) {
    const std::string file = dir / "begun.bin";
    for (const bool discarded : {true, false}) {
        SCOPED_TRACE(discarded ? "discarded" : "committed");
        std::ofstream(file, std::ios::binary) << "old";
        tbx::FileInMaking making;
        ASSERT_EQ(making.Begin(file), tbx::noErr);
        ASSERT_EQ(making.Append("new bytes"), tbx::noErr);
        ASSERT_EQ(making.BeginCommit(), tbx::noErr);
        EXPECT_EQ(making.Append(", more"), tbx::fBsyErr);
        EXPECT_EQ(making.BeginCommit(), tbx::noErr);
        EXPECT_EQ(lv6test::ReadFileText(file), "old");
        if (discarded) {
            making.Discard();
            // The writer serves again.
            ASSERT_EQ(making.Begin(file), tbx::noErr);
            EXPECT_EQ(making.Append("again"), tbx::noErr);
            making.Discard();
        } else {
            while (!making.CommitReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_EQ(lv6test::ReadFileText(file), "old");
            ASSERT_EQ(making.Commit(), tbx::noErr);
        }
        EXPECT_FALSE(making.InMaking());
        EXPECT_EQ(lv6test::ReadFileText(file), discarded ? "old" : "new bytes");
        lv6test::ExpectNothingLeftOver({file, std::string("old"), "new bytes", prefs});
    }
}

TEST_F(WholeFilesTest, WhatMayNotBeReplacedIsRefusedAndLeftAlone) {
    namespace fs = std::filesystem;
    const std::string folder = dir.MakeFolder("folder");
    const std::string pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string locked = dir.Write("locked.bin", "locked");
    ::chmod(locked.c_str(), 0444);
    const bool superuser = ::geteuid() == 0;
    struct Case {
        const char* what;
        std::string path;
        bool replace;
        tbx::OSErr result;
    };
    const Case cases[] = {
        {"a folder", folder, true, tbx::dupFNErr},
        {"a pipe", pipe, true, tbx::permErr},
        {"a file that may not be written", locked, true, superuser ? tbx::noErr : tbx::permErr},
        {"a file there, not to be replaced", dir.Write("kept.bin", "kept"), false, tbx::dupFNErr},
        {"no name", "", true, tbx::bdNamErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.result == tbx::noErr) continue;
        tbx::FileInMaking file;
        EXPECT_EQ(file.Begin(c.path, c.replace), c.result);
        EXPECT_FALSE(file.InMaking());
    }
    EXPECT_TRUE(fs::is_directory(folder) && fs::is_empty(folder));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(lv6test::ReadFileText(locked), "locked");
    EXPECT_EQ(lv6test::ReadFileText(dir / "kept.bin"), "kept");
    EXPECT_TRUE(lv6test::HiddenFilesIn(dir.path()).empty());

    // A name taken while a file that is not to replace one was written.
    tbx::FileInMaking late;
    ASSERT_EQ(late.Begin(dir / "late.bin", false), tbx::noErr);
    ASSERT_EQ(late.Append("mine"), tbx::noErr);
    dir.Write("late.bin", "theirs");
    EXPECT_EQ(late.Commit(), tbx::dupFNErr);
    EXPECT_EQ(lv6test::ReadFileText(dir / "late.bin"), "theirs");
    EXPECT_TRUE(lv6test::HiddenFilesIn(dir.path()).empty());
    EXPECT_FALSE(fs::exists(lv6test::OwnWriteJournal(prefs)));
}

// A writer killed at any step leaves the file as it was, and its hidden
// file for the next start, which removes that and nothing else: not a
// hidden file its journal does not list, nor those of a process that runs.
TEST_F(WholeFilesTest, AKilledWriteLeavesOnlyWhatTheNextStartRemoves) {
    namespace fs = std::filesystem;
    const std::string target = dir.Write("shot.bmp", "old picture");
    const std::string after(4000, 'p');
    const std::size_t steps = lv6test::CountWriteSteps(target, [&] { tbx::WriteWholeFile(target, after); });
    ASSERT_GE(steps, 5u);
    // A process that runs: the first one.
    const std::string running = dir.Write(".other.bin.lv6part-1-1", "running");
    dir.Write("prefs/LV6_Writing.1", running + '\0');
    for (std::size_t k = 0; k < steps; ++k) {
        SCOPED_TRACE("killed at step " + std::to_string(k));
        dir.Write("shot.bmp", "old picture");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::size_t step = 0;
            tbx::SetWholeFileStepHook([&](tbx::WholeFileStep, const std::string&) {
                if (step++ == k) ::raise(SIGKILL);
                return 0;
            });
            tbx::WriteWholeFile(target, after);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(lv6test::ReadFileText(target), "old picture");
        const std::string unlisted = dir.Write(".shot.bmp.lv6part-" + std::to_string(child) + "-999", "unlisted");
        const std::vector<std::string> left = lv6test::HiddenFilesIn(dir.path());

        const std::vector<std::string> removed = tbx::RemoveWriteLeftovers();
        // The kill at the first step came before any file was made.
        EXPECT_EQ(removed.size(), k == 0 ? 0u : 1u);
        for (const std::string& path : removed) {
            EXPECT_EQ(tbx::WriterOfHiddenName(fs::path(path).filename().string()), child);
            EXPECT_NE(std::find(left.begin(), left.end(), path), left.end());
            EXPECT_FALSE(fs::exists(path));
        }
        EXPECT_FALSE(fs::exists(prefs + "/LV6_Writing." + std::to_string(child)));
        EXPECT_EQ(lv6test::ReadFileText(unlisted), "unlisted");
        EXPECT_EQ(lv6test::ReadFileText(running), "running");
        EXPECT_TRUE(fs::exists(prefs + "/LV6_Writing.1"));
        EXPECT_EQ(lv6test::ReadFileText(target), "old picture");
        fs::remove(unlisted);
    }
}

// A file in making for the whole run (a recording) keeps the journal alive
// while a great many writes come and go beside it: the journal keeps what
// is still in making and stays within the bound the next start reads, and
// a kill still leaves that file listed. A journal past the bound was not
// written by a player: the next start sets it aside at once, unread, says
// so, and removes nothing it names.
TEST_F(WholeFilesTest, AJournalStaysWithinItsBoundAndOneBeyondItIsSetAsideUnread) {
    namespace fs = std::filesystem;
    // Long names, so that the writes listed pass the bound well before the end.
    const std::string name(200, 'n');
    const std::string held = dir / "film.mov";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        tbx::FileInMaking film;
        if (film.Begin(held) != tbx::noErr) ::_exit(2);
        const std::string journal = prefs + "/LV6_Writing." + std::to_string(::getpid());
        std::uintmax_t largest = 0;
        for (int i = 0; i < 6000; ++i) {
            tbx::FileInMaking beside;
            if (beside.Begin(dir / (name + std::to_string(i % 7))) != tbx::noErr) ::_exit(3);
            std::error_code error;
            largest = std::max<std::uintmax_t>(largest, fs::file_size(journal, error));
        }
        std::ofstream(dir / "report") << largest << '\n' << film.hiddenPath() << '\n';
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    std::ifstream report(dir / "report");
    std::uintmax_t largest = 0;
    std::string hidden;
    ASSERT_TRUE(report >> largest >> hidden);
    EXPECT_LE(largest, tbx::kWriteJournalLimit);
    ASSERT_TRUE(fs::exists(hidden));
    EXPECT_EQ(tbx::RemoveWriteLeftovers(), std::vector<std::string>{hidden});
    EXPECT_TRUE(fs::is_empty(prefs));

    // One byte past the bound, the rest a hole: a hidden file of that
    // (ended) process is named first.
    const std::string named = dir.Write(".pic.png.lv6part-" + std::to_string(child) + "-1", "kept");
    const std::string journal = prefs + "/LV6_Writing." + std::to_string(child);
    dir.Write("prefs/LV6_Writing." + std::to_string(child), named + '\0');
    fs::resize_file(journal, tbx::kWriteJournalLimit + 1);
    ::testing::internal::CaptureStderr();
    const std::vector<std::string> removed = tbx::RemoveWriteLeftovers();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(lv6test::ReadFileText(named), "kept");
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(fs::file_size(journal + ".damaged"), tbx::kWriteJournalLimit + 1);
    EXPECT_NE(said.find("LV6_Writing." + std::to_string(child) + " holds 1048577 bytes"), std::string::npos) << said;
    EXPECT_NE(said.find("set aside as LV6_Writing." + std::to_string(child) + ".damaged"), std::string::npos) << said;
}

// The forced end that comes while a write is under way (the program held
// past a stop) takes the hidden file and the journal: the file is as it was.
TEST_F(WholeFilesTest, AForcedEndDuringAWriteLeavesTheFileAsItWas) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string target = dir.Write("kept.bin", "as it was");
    for (const tbx::WholeFileStep at : {tbx::WholeFileStep::Write, tbx::WholeFileStep::Name}) {
        EXPECT_EXIT(
            {
                tbx::EndProcessOnUnheardStops();
                tbx::SetStopExitStatus(3);
                tbx::SetWholeFileStepHook([at](tbx::WholeFileStep step, const std::string&) {
                    if (step != at) return 0;
                    tbx::WatchStopRequests(true);
                    ::raise(SIGTERM);
                    // A step that does not hear it.
                    for (int i = 0; i < 600; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    return 0;
                });
                tbx::WriteWholeFile(target, std::string(3000, 'x'));
                std::_Exit(99);
            },
            ::testing::ExitedWithCode(3), "");
        EXPECT_EQ(lv6test::ReadFileText(target), "as it was");
        EXPECT_TRUE(lv6test::HiddenFilesIn(dir.path()).empty());
        EXPECT_TRUE(lv6test::HiddenFilesIn(prefs).empty());
        EXPECT_TRUE(std::filesystem::is_empty(prefs)) << "the journal stayed";
    }
}

}  // namespace
