// The statements that download a media's file, copy it into a local folder,
// delete that copy and copy any file, run as script lines over temporary
// folders and a loopback web server; and the cache keywords that do
// nothing.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/runtime/media_downloads.h"
#include "player/script/system_variables.h"
#include "player/toolbox/data_handler.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/net.h"
#include "statements_fixture.h"
#include "support/player/loopback_http_server.h"
#include "support/player/temp_dir.h"

namespace media_file_statements_test {
namespace {

using namespace lv6;
using lv6test::LoopbackHttpServer;
using lv6test::ReadFileText;

// The tests run a statement through Line and then compare three separate results: the code Line
// returns, the globals FileError or URLError, and the bytes left on disk. A file operation or
// transfer that fails still makes Line return 0 and is told only through the globals, while a
// wrong number of arguments gives 2. Copies and deletions are over when Line returns, but a
// download is only started by it: FinishScriptDownload must drive it to its end before its outcome
// is checked. Error globals, media records and the script's transfer outlive a statement, so later
// steps in a test build on earlier ones.
bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// Moves the script's transfer on until it is over, or 30 s of real time
// passed (the server runs in threads of its own).
bool FinishScriptDownload() {
    // The steady clock keeps the limit right even if the system time is changed during the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The call does the work as well as answering: each one gives the transfer a turn, and true
    // means it is still open. With no transfer begun the loop ends at once and the result is true.
    while (ScriptDownloadIdle()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // The pause leaves processor time to the server's threads instead of spinning between
        // turns.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Fixture that puts the process-wide download and error state into a known condition before and
// after each test, and offers helpers to make a media backed by a file and to read back the path
// it points at.
class MediaFileStatementsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        ResetMediaDownloads();
        // A fixed answer keeps the downloads independent of the machine's real network state;
        // TearDown withdraws it with nullopt.
        tbx::SetInternetConnectedAnswer(true);
        UrlMediaMode = 0;
        FileError = 0;
        URLError = 0;
    }
    void TearDown() override {
        // This has to come before the two counts: a test may end with its transfer still open, as
        // the one using /slow does, and what that transfer holds must be released first.
        ResetMediaDownloads();
        EXPECT_EQ(tbx::OpenDataHandlerCount(), 0);
        EXPECT_EQ(tbx::OpenFileCount(), 0);
        tbx::SetInternetConnectedAnswer(std::nullopt);
        FileError = 0;
        URLError = 0;
        StatementsTest::TearDown();
    }

    // A picture media named so whose file (written when `content` is given)
    // is at that path; its index.
    std::int16_t AddFileMedia(std::uint16_t id, const std::string& name, const std::string& path,
                              const std::string* content) {
        MediaRecord& media = AddMedia(id, kMediaImage);
        media.SetName(name);
        media.SetFileType(FourCharCode("PNGf"));
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the path is looked up below.
        if (content) std::ofstream(path, std::ios::binary) << *content;
        // Read after AddMedia, whose new record is the last one in the scenario.
        const std::int16_t index = TheScenario.LastMediaIndex;
        tbx::FSSpec spec;
        // A missing file answers fnfErr, yet the spec is still filled in with the path. The failed
        // copy test depends on that, as its media must point at a file that does not exist yet.
        EXPECT_EQ(tbx::NativePathNameToFSSpec(path, spec), content ? tbx::noErr : tbx::fnfErr);
        SetMediaFileSpec(index, spec);
        return index;
    }
    // Takes literals such as "old" directly; a nullptr argument picks the pointer overload
    // instead, which writes no file.
    std::int16_t AddFileMedia(std::uint16_t id, const std::string& name, const std::string& path,
                              const std::string& content) {
        return AddFileMedia(id, name, path, &content);
    }
    static std::string MediaPath(std::int16_t mediaIndex) {
        tbx::FSSpec spec;
        GetMediaFileSpec(mediaIndex, spec);
        return spec.hostPath;
    }
    // Nothing is escaped, so the text must not contain a quote itself.
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
};

// --- DownloadMediaFile ----------------------------------------------------------------

TEST_F(MediaFileStatementsTest, DownloadMediaFileFetchesTheAddressIntoTheMediaFile) {
    LoopbackHttpServer server;
    server.Serve("/photo.png", LoopbackHttpServer::Reply(200, std::string(40000, 'p')));
    const std::string file = dir / "photo.png";
    AddFileMedia(5, "Photo", file, "old");
    // Here the address reaches the statement through a script variable; the other download tests
    // write it as a quoted literal.
    lv6test::AppendTestVariable("where", 0, 1, server.Url("/photo.png"), 1, 190);

    // 77 is a marker that no expected result equals, so the 0 below proves that the statement
    // itself cleared URLError.
    URLError = 77;
    ASSERT_EQ(Line("DownloadMediaFile Photo, where"), 0);
    EXPECT_EQ(URLError, 0);
    ASSERT_TRUE(FinishScriptDownload());
    EXPECT_EQ(ReadFileText(file), std::string(40000, 'p'));
}

TEST_F(MediaFileStatementsTest, DownloadMediaFileTellsTheFailingStepOrTheTransferStillOpen) {
    LoopbackHttpServer server;
    server.Serve("/slow", LoopbackHttpServer::Reply::Stalled(std::string(5000, 's'), 1000));
    server.Serve("/gone", LoopbackHttpServer::Reply(404, ""));
    AddFileMedia(5, "Photo", dir / "photo.png", "old");
    AddFileMedia(6, "Other", dir / "other.png", "old");

    // The server's refusal is known from a later idle turn, not at once.
    URLError = 77;
    ASSERT_EQ(Line("DownloadMediaFile Photo, " + Quoted(server.Url("/gone"))), 0);
    EXPECT_EQ(URLError, 0);
    ASSERT_TRUE(FinishScriptDownload());
    EXPECT_EQ(URLError, tbx::couldNotResolveDataRef);

    // This transfer can start because the refused one was run to its end above. It also shows that
    // a new start replaces the earlier error with 0.
    ASSERT_EQ(Line("DownloadMediaFile Photo, " + Quoted(server.Url("/slow"))), 0);
    EXPECT_EQ(URLError, 0);
    // The first transfer has been given no turn since it began, so it is still open. The second
    // statement is turned away with URLError 1, although Line returns 0, and the other media's
    // file keeps its content.
    ASSERT_EQ(Line("DownloadMediaFile Other, " + Quoted(server.Url("/slow"))), 0);
    EXPECT_EQ(URLError, 1);
    EXPECT_EQ(ReadFileText(dir / "other.png"), "old");
}

// A reply cut short fails with -36; one that announces no length (sent in
// chunks) is not downloaded, its size unknown: -2053, whole or cut. The
// file stays as it was.
TEST_F(MediaFileStatementsTest, DownloadMediaFileOfACutOrUnmeasuredReplyLeavesTheFile) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply cut(200, std::string(1000, 'c'));
    // The header promises 5000 bytes but only 1000 follow, which makes the reply a cut one.
    cut.announcedLength = 5000;
    server.Serve("/cut", cut);
    server.Serve("/chunks", LoopbackHttpServer::Reply::Chunked(std::string(3000, 'k')));
    AddFileMedia(5, "Photo", dir / "photo.png", "old");
    const struct {
        const char* path;
        std::int16_t error;
    } cases[] = {{"/cut", tbx::ioErr}, {"/chunks", tbx::featureUnsupported}};
    // Both cases share one media and one file, so each transfer must be over before the next
    // begins, and "old" has to survive both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        URLError = 77;
        ASSERT_EQ(Line("DownloadMediaFile Photo, " + Quoted(server.Url(c.path))), 0);
        EXPECT_EQ(URLError, 0);
        ASSERT_TRUE(FinishScriptDownload());
        EXPECT_EQ(URLError, c.error);
        EXPECT_EQ(ReadFileText(dir / "photo.png"), "old");
    }
}

TEST_F(MediaFileStatementsTest, DownloadMediaFileOfNoMediaDoesNothing) {
    LoopbackHttpServer server;
    server.Serve("/p", LoopbackHttpServer::Reply(200, "new"));
    AddFileMedia(5, "Photo", dir / "photo.png", "old");
    const std::string url = Quoted(server.Url("/p"));
    // The expected code is what Line returns: 0 when the name matches no media, 2 when the address
    // is missing. In all three cases URLError keeps its marker.
    struct Case {
        std::string line;
        std::int16_t error;
    };
    // The media as written: a quoted name keeps its quotes.
    const Case cases[] = {{"DownloadMediaFile \"Photo\", " + url, 0},
                          {"DownloadMediaFile Nothing, " + url, 0},
                          {"DownloadMediaFile Photo", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        URLError = 77;
        EXPECT_EQ(Line(c.line), c.error);
        EXPECT_EQ(URLError, 77);
        // False on the very first call means that no transfer was opened.
        EXPECT_FALSE(ScriptDownloadIdle());
    }
    EXPECT_EQ(ReadFileText(dir / "photo.png"), "old");
}

// --- MediaToLocalDisk and DeleteLocalMediaFile ---------------------------------------

TEST_F(MediaFileStatementsTest, MediaToLocalDiskCopiesOnceThenOnlyPointsAtTheCopy) {
    const std::string source = dir / "photo.png";
    const std::int16_t media = AddFileMedia(5, "Photo", source, "original");
    const std::string folder = dir / "local";
    const std::string line = "MediaToLocalDisk \"Photo\", " + Quoted(folder);
    const std::string copy = folder + "/photo.png";

    FileError = 77;
    ASSERT_EQ(Line(line), 0);
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(ReadFileText(copy), "original");
    EXPECT_EQ(MediaPath(media), copy);
    EXPECT_EQ(MediaListAt(media).OwnsFileCopy(), 1u);

    // The media back at a changed source: the copy already there is taken.
    std::ofstream(source, std::ios::binary) << "changed";
    tbx::FSSpec spec;
    ASSERT_EQ(tbx::NativePathNameToFSSpec(source, spec), tbx::noErr);
    SetMediaFileSpec(media, spec);
    // Cleared by hand so that the check at the end shows the flag being set even when the existing
    // copy is merely taken over.
    MediaListAt(media).SetOwnsFileCopy(0);
    FileError = 77;
    ASSERT_EQ(Line(line), 0);
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(ReadFileText(copy), "original");
    EXPECT_EQ(MediaPath(media), copy);
    EXPECT_EQ(MediaListAt(media).OwnsFileCopy(), 1u);
}

TEST_F(MediaFileStatementsTest, MediaToLocalDiskCutsTheCopysNameAt40Characters) {
    // The name has 45 characters, 41 letters and ".png". The first 40 are all letters, so the copy
    // loses its extension.
    const std::string longName = std::string(41, 'n') + ".png";
    const std::int16_t media = AddFileMedia(5, "Photo", dir / longName, "pixels");
    ASSERT_EQ(Line("MediaToLocalDisk \"Photo\", " + Quoted(dir / "local")), 0);
    const std::string copy = dir / ("local/" + longName.substr(0, 40));
    EXPECT_EQ(ReadFileText(copy), "pixels");
    EXPECT_EQ(MediaPath(media), copy);
}

// A copy that fails leaves no file behind that a later call would take for
// a good copy.
TEST_F(MediaFileStatementsTest, AFailedLocalCopyLeavesTheMediaAndTheFolderAsTheyWere) {
    const std::string source = dir / "late.png";
    const std::int16_t media = AddFileMedia(5, "Late", source, nullptr);
    const std::string line = "MediaToLocalDisk \"Late\", " + Quoted(dir / "local");
    const std::string copy = dir / "local/late.png";

    ASSERT_EQ(Line(line), 0);
    // SetUp left FileError at 0, so a nonzero value can only come from this statement.
    EXPECT_NE(FileError, 0);
    EXPECT_FALSE(Exists(copy));
    EXPECT_EQ(MediaPath(media), source);
    EXPECT_EQ(MediaListAt(media).OwnsFileCopy(), 0u);

    std::ofstream(source, std::ios::binary) << "arrived";
    // The media needs no new spec, since the failed call left it pointing at the source. Had an
    // empty copy been left in the folder, it would be taken as it is and "arrived" would not be
    // found.
    ASSERT_EQ(Line(line), 0);
    EXPECT_EQ(FileError, 0);
    EXPECT_EQ(ReadFileText(copy), "arrived");
}

TEST_F(MediaFileStatementsTest, DeleteLocalMediaFileDeletesOnlyTheCopyItMade) {
    const std::string source = dir / "photo.png";
    const std::int16_t media = AddFileMedia(5, "Photo", source, "original");

    // Never copied: nothing, FileError untouched.
    FileError = 77;
    ASSERT_EQ(Line("DeleteLocalMediaFile \"Photo\""), 0);
    EXPECT_EQ(FileError, 77);
    EXPECT_TRUE(Exists(source));

    ASSERT_EQ(Line("MediaToLocalDisk \"Photo\", " + Quoted(dir / "local")), 0);
    const std::string copy = dir / "local/photo.png";
    ASSERT_TRUE(Exists(copy));
    FileError = 77;
    ASSERT_EQ(Line("DeleteLocalMediaFile \"Photo\""), 0);
    EXPECT_EQ(FileError, 0);
    EXPECT_FALSE(Exists(copy));
    EXPECT_TRUE(Exists(source));
    EXPECT_EQ(MediaListAt(media).OwnsFileCopy(), 0u);
    // It still names the deleted copy.
    EXPECT_EQ(MediaPath(media), copy);

    // A copy gone already: the failure is told and the flag cleared all
    // the same.
    MediaListAt(media).SetOwnsFileCopy(1);
    ASSERT_EQ(Line("DeleteLocalMediaFile \"Photo\""), 0);
    EXPECT_EQ(FileError, tbx::fnfErr);
    EXPECT_EQ(MediaListAt(media).OwnsFileCopy(), 0u);
    EXPECT_EQ(Line("DeleteLocalMediaFile"), 2);
}

// --- CopyFile ----------------------------------------------------------------------------

TEST_F(MediaFileStatementsTest, CopyFileNeverOverwritesAndLeavesNothingOfAFailedCopy) {
    const std::string source = dir.Write("a.txt", "first");
    const std::string taken = dir.Write("taken.txt", "second");
    // One CopyFile line with the state expected afterwards. For the taken destination that is its
    // old content, "second", which shows it was not overwritten.
    struct Case {
        std::string line;
        bool succeeds;
        std::string destination;
        std::string content;  // of the destination afterwards; empty: none
    };
    const Case cases[] = {
        {"CopyFile " + Quoted(source) + ", " + Quoted(dir / "b.txt"), true, dir / "b.txt", "first"},
        {"CopyFile " + Quoted(source) + ", " + Quoted(dir / "c.txt") + ", \"TEXT\"", true, dir / "c.txt", "first"},
        {"CopyFile " + Quoted(source) + ", " + Quoted(dir / "d.txt") + ", \"\"", true, dir / "d.txt", "first"},
        {"CopyFile " + Quoted(source) + ", " + Quoted(taken), false, taken, "second"},
        {"CopyFile " + Quoted(dir / "missing.txt") + ", " + Quoted(dir / "e.txt"), false, dir / "e.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FileError = 77;
        ASSERT_EQ(Line(c.line), 0);
        if (c.succeeds) {
            EXPECT_EQ(FileError, 0);
        } else {
            EXPECT_NE(FileError, 0);
            // Ruling out the marker too proves that the failure was really written to FileError.
            EXPECT_NE(FileError, 77);
        }
        EXPECT_EQ(Exists(c.destination), !c.content.empty());
        // For a missing file ReadFileText gives an empty string, so the last case passes here as
        // well; the line above is what tells a missing file from an empty one.
        EXPECT_EQ(ReadFileText(c.destination), c.content);
    }
    EXPECT_EQ(ReadFileText(source), "first");
    // One argument is too few and four are too many; the cases above show that two and three are
    // accepted.
    for (const char* line : {"CopyFile \"a\"", "CopyFile \"a\", \"b\", \"c\", \"d\""}) {
        EXPECT_EQ(Line(line), 2) << line;
    }
}

// --- The cache keywords -----------------------------------------------------------------

TEST_F(MediaFileStatementsTest, TheCacheKeywordsDoNothingWhateverTheirArguments) {
    // The lines mix missing, surplus and unknown arguments, and even unclosed parentheses, which
    // would be an error if the arguments were evaluated.
    const char* const lines[] = {
        "NewCache",           "NewCache 1, 2, 3, 4, 5, 6", "DisposeCache x",   "UpdateCache ((",
        "CopyCache a, b",     "GetCacheInfo",              "FillCache \"a\"",  "UpdateMediaImageFromURL m, \"u\", 3",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        SetLastErrorCode(0);
        // Two different markers, so that a value copied from one global to the other would also be
        // noticed.
        FileError = 77;
        URLError = 78;
        EXPECT_EQ(Line(line), 0);
        EXPECT_EQ(GetLastErrorCode(), 0);
        EXPECT_EQ(FileError, 77);
        EXPECT_EQ(URLError, 78);
    }
}

}  // namespace
}  // namespace media_file_statements_test
