/*
 * Drives URL downloads, local file copies and import checks against a loopback HTTP server, then
 * compares the files, media states, request log and error codes they leave. Queued and script
 * downloads move on when a test calls their idle function, so the tests supply the turns through
 * TurnUntil; link-file downloads and copies run to their end inside one call. Progress and
 * failures reach the tests through two file-wide logs that SetUp empties. Timeouts are reached by
 * moving a FakeClock, not by waiting, and TearDown resets the downloads before it counts handlers
 * and files still open.
 */
#include "player/runtime/media_downloads.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_kinds.h"
#include "player/runtime/media_loading.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/data_handler.h"
#include "player/toolbox/forced_end.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/net.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/system_folders.h"
#include "queue_fixture.h"
#include "player/toolbox/movie.h"
#include "support/player/loopback_http_server.h"
#include "support/player/movie_encoder.h"
#include "support/player/stop_request.h"
#include "support/player/temp_dir.h"
#include "support/player/whole_write_sweep.h"

namespace media_downloads_test {
namespace {

using lv6test::LoopbackHttpServer;
using queuetest::Named;
using queuetest::Queued;
using queuetest::QueuedSummary;
namespace fs = std::filesystem;

// Makes text in which a lost, repeated or swapped block shows. The step of 7 visits all 26 letters
// before repeating, and i / 26 shifts each following run by one. Bytes 256 apart differ by 24 + 9
// or 24 + 10, which is 7 or 8 letters modulo 26, so no 256-byte block equals the next one. The
// text repeats after 26 * 26 = 676 bytes.
std::string Pattern(std::size_t n) {
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return s;
}

// Also used for paths where no file exists yet, such as the destinations of copies and downloads.
tbx::FSSpec SpecOf(const std::string& path) {
    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(path, spec);
    return spec;
}

// Pairs of media index and percent, in the order they were painted. It stands outside the fixture
// because NoteProgress is a free function with no test object to write to. A test with several
// cases clears it between them.
std::vector<std::pair<std::int16_t, std::int16_t>> g_progress;

void NoteProgress(std::int16_t media, std::int16_t percent) { g_progress.emplace_back(media, percent); }

// Codes handed to NoteFailure, oldest first. Only script downloads started with that callback add
// to it, so an empty log after such a download means that no failure was told.
std::vector<tbx::OSErr> g_failures;

void NoteFailure(tbx::OSErr code) { g_failures.push_back(code); }

// Turns until the condition holds, or 30 s of real time passed.
bool TurnUntil(const std::function<void()>& turn, const std::function<bool()>& condition) {
    // The limit is taken from the steady clock, not from the player's clock, since a test may have
    // put a FakeClock there that stands still. The condition is tested before the first turn, so
    // one that already holds costs no turn at all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        turn();
        // Gives the loopback server real time to send between two turns; without the pause the
        // loop would spin on a transfer that has nothing new to read.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs the queue until it has nothing left to do.
bool RunQueue() {
    // Starts as true so that at least one idle turn is made; starting as false would end the wait
    // before the queue had run. Media that failed also leave the queue idle, so a true result says
    // only that the work ended, and callers check the state for how.
    bool busy = true;
    return TurnUntil([&] { busy = lv6::DownloadQueueIdle(); }, [&] { return !busy; });
}

// Gives each test a server of its own, a preferences folder inside the test's temporary folder,
// and a connection answer that does not depend on the machine's network.
class MediaDownloadsTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        lv6::ResetMediaDownloads();
        // Emptied after the reset, so that each test starts from empty logs whatever ran before
        // it.
        g_progress.clear();
        g_failures.clear();
        lv6::SetMediaDownloadProgressObserver(NoteProgress);
        prefs = dir.MakeFolder("prefs");
        tbx::SetPreferencesFolderOverride(prefs);
        // A fixed answer: it decides what a failed download does to UrlMediaMode. Tests of the
        // offline case set false here, while the loopback server stays reachable.
        tbx::SetInternetConnectedAnswer(true);
        lv6::UrlMediaMode = 1;
    }
    void TearDown() override {
        lv6::ResetMediaDownloads();
        // Counted after the reset, so a test may end with a transfer still running, as
        // AScriptDownloadAnswersBusyOnlyWhileItRuns does. What remains open here is a leak of the
        // download code.
        EXPECT_EQ(tbx::OpenDataHandlerCount(), 0);
        EXPECT_EQ(tbx::OpenFileCount(), 0);
        // These settings outlive the test object, so they are put back for the tests that follow,
        // which may not use this fixture.
        tbx::SetInternetConnectedAnswer(std::nullopt);
        tbx::SetPreferencesFolderOverride("");
        lv6::UrlMediaMode = 0;
        displaytest::DisplayTest::TearDown();
    }

    // A picture media named so, fetched from that path of the server.
    std::int16_t UrlMedia(std::uint16_t id, const std::string& name, const std::string& path) {
        lv6::MediaRecord& m = AddMedia(id, lv6::kMediaImage);
        m.SetName(name);
        // The media just added is the last one in the scenario. The returned value is this index,
        // which the queue and state calls take; slot calls such as PreloadMediaSlot and
        // FindMediaSlot take the id instead, so the two must not be mixed.
        const std::int16_t index = lv6::TheScenario.LastMediaIndex;
        lv6::ReplaceMediaInternetURL(index, server.Url(path));
        return index;
    }
    // Where the download of a media of this name is expected. It holds for plain names;
    // MediaNamesStayInsideTheCache covers names with separators in them.
    std::string Cache(const std::string& name) const { return prefs + "/TQR_Cache/" + name; }

    // Has no trailing slash, as the paths built from it add their own.
    std::string prefs;
    LoopbackHttpServer server;
};

// Blocks are 256 bytes, and a percent is the bytes already there, rounded down, when the next
// block is asked for. For 1000 bytes that gives 0, 256 / 1000 = 25, 512 / 1000 = 51 and 768 / 1000
// = 76; no 100 follows. A file of 256 bytes needs one request and paints only 0, and an empty one
// paints nothing but still leaves a file.
TEST_F(MediaDownloadsTest, ProgressIsPaintedAfterEachRequestButNotForTheLastBlock) {
    struct Case {
        std::size_t size;
        std::vector<std::int16_t> percents;
    };
    const Case cases[] = {
        {1000, {0, 25, 51, 76}},  // the fourth block (232 bytes) completes it
        {0, {}},
        {256, {0}},
    };
    std::uint16_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        g_progress.clear();
        const std::string name = "m" + std::to_string(c.size);
        server.Serve("/" + name, LoopbackHttpServer::Reply(200, Pattern(c.size)));
        const std::int16_t m = UrlMedia(id++, name, "/" + name);
        lv6::QueueMediaDownload(m);
        ASSERT_TRUE(RunQueue());
        std::vector<std::int16_t> percents;
        for (const auto& [media, percent] : g_progress) {
            // The observer gets the media's index, not its id.
            EXPECT_EQ(media, m);
            percents.push_back(percent);
        }
        EXPECT_EQ(percents, c.percents);
        EXPECT_EQ(lv6::MediaDownloadState(m), lv6::kMediaDownloadIdle);
        // Tested apart from the contents because the empty case expects empty text, which would
        // not by itself prove that a file was made.
        ASSERT_TRUE(fs::exists(Cache(name)));
        EXPECT_EQ(lv6test::ReadFileText(Cache(name)), Pattern(c.size));
    }
}

// Ties the painted bar to the percent, then lets the same transfer run into the stall limit. The
// slot has to be loaded before the download starts, as the bar is drawn into its offscreen
// picture.
TEST_F(MediaDownloadsTest, TheBarFillsTheSlotAsFarAsTheBytesCame) {
    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    // 800 of 1000 bytes, then silence: three blocks written, the fourth waits.
    server.Serve("/pic", LoopbackHttpServer::Reply::Stalled(Pattern(1000), 800));
    const std::int16_t m = UrlMedia(7, "Pic", "/pic");
    // A width of 100 makes one percent equal to one pixel, so the columns checked below can be
    // read as percents. Row 5 is in the middle of the height of 10.
    lv6::MediaListAt(m).SetNaturalBounds(tbx::MakeRect(0, 0, 100, 10));
    lv6::PreloadMediaSlot(7, 1);
    const std::int16_t slot = lv6::FindMediaSlot(7);
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(lv6::LoadedMediaTable[slot].offscreen);
    lv6::QueueMediaDownload(m);
    // 76 is painted once 768 bytes are written. Only 32 of the last 232 bytes have been sent by
    // then, so the transfer cannot finish and the bar stays put for the pixel checks.
    ASSERT_TRUE(TurnUntil([] { lv6::DownloadQueueIdle(); },
                          [] { return !g_progress.empty() && g_progress.back().second == 76; }));
    const tbx::PixMap* pixels = lv6::LoadedMediaTable[slot].offscreen.pixMap();
    // The leftmost pixel serves as the bar's colour, so the test does not depend on which colour
    // is used. Column 75 must match it and column 77 must not; column 76, right at the edge, is
    // left open.
    const std::uint32_t bar = tbx::ReadPixel(pixels, 0, 5);
    EXPECT_EQ(tbx::ReadPixel(pixels, 75, 5), bar);
    EXPECT_NE(tbx::ReadPixel(pixels, 77, 5), bar);

    // Held by the server it runs on; 30 s on the player's clock, with
    // hardly any real time gone, is a stall.
    for (int i = 0; i < 3; ++i) lv6::DownloadQueueIdle();
    // Further turns alone must not fail the transfer: the fake clock has not moved, so no stall
    // time has passed.
    EXPECT_EQ(lv6::MediaDownloadState(m), lv6::kMediaDownloadRunning);
    clock.Advance(tbx::kDataHandlerStallMilliseconds);
    ASSERT_TRUE(RunQueue());
    EXPECT_EQ(lv6::MediaDownloadState(m), lv6::kMediaDownloadFailed);
    // The 768 bytes already received must not appear under the media's name, or a later run could
    // take them for a whole picture.
    EXPECT_FALSE(fs::exists(Cache("Pic")));
}

TEST_F(MediaDownloadsTest, TwoMediaDownloadLowestFirstAndEndStreamingIsPostedOnce) {
    server.Serve("/a", LoopbackHttpServer::Reply(200, Pattern(600)));
    server.Serve("/b", LoopbackHttpServer::Reply(200, Pattern(300)));
    server.Serve("/c", LoopbackHttpServer::Reply(200, Pattern(10)));
    const std::int16_t a = UrlMedia(1, "A", "/a");
    const std::int16_t b = UrlMedia(2, "B", "/b");
    const std::int16_t c = UrlMedia(3, "C", "/c");
    // Queued in reverse, B before A, yet A's request must come first: the queue picks the lowest
    // media index, not the oldest order.
    lv6::QueueMediaDownload(b);
    lv6::QueueMediaDownload(a);
    ASSERT_TRUE(RunQueue());
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // A result of 0 from rfind with start position 0 means that the request begins with this text.
    // The space after the path keeps a longer path from matching.
    EXPECT_EQ(requests[0].rfind("GET /a ", 0), 0u) << requests[0];
    EXPECT_EQ(requests[1].rfind("GET /b ", 0), 0u) << requests[1];
    EXPECT_EQ(lv6test::ReadFileText(Cache("A")), Pattern(600));
    EXPECT_EQ(lv6test::ReadFileText(Cache("B")), Pattern(300));
    // One message for the whole run of the queue, not one for each of the two media.
    EXPECT_EQ(Queued(), std::vector<QueuedSummary>{Named("End Streaming")});

    // The first one still waits: no second.
    lv6::QueueMediaDownload(c);
    ASSERT_TRUE(RunQueue());
    EXPECT_EQ(lv6test::ReadFileText(Cache("C")), Pattern(10));
    EXPECT_EQ(Queued(), std::vector<QueuedSummary>{Named("End Streaming")});
}

// Each way of failing must leave the media marked as failed, the older cached copy intact and no
// hidden partial file. UrlMediaMode drops to 0 only when the failure comes while the connection
// answer is false; online, one bad address must not turn off the other URL media.
TEST_F(MediaDownloadsTest, AFailedMediaIsNotRetriedAndOfflineEndsUrlMediaMode) {
    struct Case {
        const char* what;
        LoopbackHttpServer::Reply reply;
        bool connected;
        std::uint8_t urlModeAfter;
    };
    const Case cases[] = {
        {"not found, online", LoopbackHttpServer::Reply(404, "gone"), true, 1},
        {"not found, offline", LoopbackHttpServer::Reply(404, "gone"), false, 0},
        {"no length, online", LoopbackHttpServer::Reply::Chunked(Pattern(100)), true, 1},
        {"cut short", LoopbackHttpServer::Reply(200, Pattern(500), 1000), true, 1},
    };
    std::uint16_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, since the offline case leaves it at 0 for the one after it.
        lv6::UrlMediaMode = 1;
        tbx::SetInternetConnectedAnswer(c.connected);
        const std::string name = "f" + std::to_string(id);
        server.Serve("/" + name, c.reply);
        const std::int16_t m = UrlMedia(id++, name, "/" + name);
        // The copy a run before this one downloaded stays as it was.
        dir.Write("prefs/TQR_Cache/" + name, "copy of " + name);
        // The request log grows over all the cases, so each case measures from its own starting
        // count.
        const std::size_t before = server.Requests().size();
        lv6::QueueMediaDownload(m);
        ASSERT_TRUE(RunQueue());
        EXPECT_EQ(lv6::MediaDownloadState(m), lv6::kMediaDownloadFailed);
        EXPECT_EQ(lv6test::ReadFileText(Cache(name)), "copy of " + name);
        EXPECT_TRUE(lv6test::HiddenFilesIn(prefs + "/TQR_Cache").empty());
        EXPECT_EQ(lv6::UrlMediaMode, c.urlModeAfter);
        // Queueing a failed media again must do nothing: the idle call has no work, and the count
        // stays at one request for this case.
        lv6::QueueMediaDownload(m);
        EXPECT_FALSE(lv6::DownloadQueueIdle());
        EXPECT_EQ(server.Requests().size(), before + 1);
    }
}

TEST_F(MediaDownloadsTest, AServerSlowToAnswerHoldsUpNoTurn) {
    // Nothing moves the player's clock but a wait: a turn that waited for
    // the server would show on it.
    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    server.Serve("/late", LoopbackHttpServer::Reply::Held(LoopbackHttpServer::Reply(200, Pattern(700))));
    const std::int16_t m = UrlMedia(1, "Late", "/late");
    lv6::QueueMediaDownload(m);
    // Each turn must report that it is busy although nothing can be read yet. A false here would
    // mean that the queue gave up or took the download for finished.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(lv6::DownloadQueueIdle());
    EXPECT_EQ(clock.waitedMilliseconds(), 0);
    EXPECT_EQ(lv6::MediaDownloadState(m), lv6::kMediaDownloadRunning);
    EXPECT_TRUE(g_progress.empty());

    server.Release("/late");
    ASSERT_TRUE(RunQueue());
    EXPECT_EQ(clock.waitedMilliseconds(), 0);
    EXPECT_EQ(lv6::MediaDownloadState(m), lv6::kMediaDownloadIdle);
    EXPECT_EQ(lv6test::ReadFileText(Cache("Late")), Pattern(700));
    // 700 bytes make blocks of 256, 256 and 188, so the percents are 0, 256 / 700 = 36 and 512 /
    // 700 = 73. None were painted while the answer was held back.
    EXPECT_EQ(g_progress, (std::vector<std::pair<std::int16_t, std::int16_t>>{{m, 0}, {m, 36}, {m, 73}}));
    EXPECT_EQ(Queued(), std::vector<QueuedSummary>{Named("End Streaming")});
}

// Waiting for the answer has its own limit, apart from the stall limit that applies once bytes
// flow. Online and offline differ only in what becomes of UrlMediaMode.
TEST_F(MediaDownloadsTest, AServerThatNeverAnswersFailsTheStartAfterTenSecondsOnTheClock) {
    struct Case {
        bool connected;
        std::uint8_t urlModeAfter;
    };
    const Case cases[] = {{true, 1}, {false, 0}};
    std::uint16_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connected);
        // Made anew for each case, so the time moved on for the first does not count towards the
        // second.
        tbx::FakeClock clock;
        tbx::ScopedClock useClock{clock};
        lv6::UrlMediaMode = 1;
        tbx::SetInternetConnectedAnswer(c.connected);
        const std::string name = "n" + std::to_string(id);
        server.Serve("/" + name, LoopbackHttpServer::Reply::Held(LoopbackHttpServer::Reply(200, Pattern(10))));
        const std::int16_t m = UrlMedia(id++, name, "/" + name);
        lv6::QueueMediaDownload(m);
        for (int i = 0; i < 5; ++i) lv6::DownloadQueueIdle();
        EXPECT_EQ(lv6::MediaDownloadState(m), lv6::kMediaDownloadRunning);
        // The mode must stay on while the server may still answer, whatever the connection answer
        // is; only the failure itself may change it.
        EXPECT_EQ(lv6::UrlMediaMode, 1);
        clock.Advance(tbx::kDataHandlerHeaderMilliseconds);
        ASSERT_TRUE(RunQueue());
        EXPECT_EQ(lv6::MediaDownloadState(m), lv6::kMediaDownloadFailed);
        EXPECT_FALSE(fs::exists(Cache(name)));
        EXPECT_EQ(lv6::UrlMediaMode, c.urlModeAfter);
        // A start that failed streamed nothing.
        EXPECT_TRUE(Queued().empty());
    }
}

TEST_F(MediaDownloadsTest, MediaNamesStayInsideTheCache) {
    // Both kinds of slash, a colon and parent folders. The four must also become four different
    // file names, or one download would overwrite another and fewer files would be counted below.
    const char* names[] = {"..\\..\\x", "a/b", "C:x", "../y"};
    std::uint16_t id = 1;
    server.Serve("/p", LoopbackHttpServer::Reply(200, "data"));
    for (const char* name : names) lv6::QueueMediaDownload(UrlMedia(id++, name, "/p"));
    ASSERT_TRUE(RunQueue());
    std::vector<std::string> made;
    // Walks the whole temporary folder, not just the cache. A name taken as a path would land at
    // most two folders up, for instance from prefs/TQR_Cache to the folder that holds prefs, and
    // would still be found.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        if (entry.is_regular_file()) made.push_back(entry.path().string());
    }
    ASSERT_EQ(made.size(), 4u);
    for (const std::string& path : made) {
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(prefs + "/TQR_Cache")) << path;
        EXPECT_EQ(lv6test::ReadFileText(path), "data");
    }
}

// Start and stop each look at one delay value. At the start, an old copy with delay 1 is queued
// for a new download; at the stop, copies with delay 0 are deleted, but only when the argument is
// 1. No idle turn is made, so the paths need not be served.
TEST_F(MediaDownloadsTest, DelayOneIsCheckedAtTheStartAndDelayZeroDeletedAtTheStop) {
    const std::int16_t daily = UrlMedia(1, "Daily", "/d");
    const std::int16_t weekly = UrlMedia(2, "Weekly", "/w");
    const std::int16_t kept = UrlMedia(3, "Kept", "/k");
    lv6::MediaListAt(daily).SetCacheDelay(1);
    lv6::MediaListAt(weekly).SetCacheDelay(3);
    lv6::MediaListAt(kept).SetCacheDelay(0);
    for (const char* name : {"Daily", "Weekly", "Kept"}) dir.Write(std::string("prefs/TQR_Cache/") + name, "old");
    std::int64_t made = 0;
    // The clock is set from the file's own creation time, which the host assigns. 5 * 86400 =
    // 432000 seconds are added to it, so the copies' age does not depend on the machine's date.
    ASSERT_EQ(tbx::GetFileCreationTime(SpecOf(Cache("Daily")), &made), tbx::noErr);
    // Every copy five days old: only a delay of exactly 1 is looked at.
    tbx::FakeClock clock(1000, made + 5 * 86400);
    tbx::ScopedClock use(clock);

    lv6::StartDownloadQueue();
    // Weekly, with delay 3, is also older than its number of days and yet stays idle, which shows
    // that the age alone does not queue a media.
    EXPECT_EQ(lv6::MediaDownloadState(daily), lv6::kMediaDownloadQueued);
    EXPECT_EQ(lv6::MediaDownloadState(weekly), lv6::kMediaDownloadIdle);
    EXPECT_EQ(lv6::MediaDownloadState(kept), lv6::kMediaDownloadIdle);

    lv6::StopDownloadQueue(0);
    // Stopping takes the waiting media back to idle and not to failed, so it can be queued again
    // later.
    EXPECT_EQ(lv6::MediaDownloadState(daily), lv6::kMediaDownloadIdle);
    EXPECT_TRUE(fs::exists(Cache("Kept")));
    lv6::StopDownloadQueue(1);
    EXPECT_FALSE(fs::exists(Cache("Kept")));
    EXPECT_TRUE(fs::exists(Cache("Daily")));
    EXPECT_TRUE(fs::exists(Cache("Weekly")));
}

// S has no earlier copy and T has one. Stopping a half-done transfer must leave each as it was: no
// file for S, the old text for T.
TEST_F(MediaDownloadsTest, StoppingMidwayLeavesTheCopyThereWas) {
    server.Serve("/s", LoopbackHttpServer::Reply::Stalled(Pattern(1000), 300));
    server.Serve("/t", LoopbackHttpServer::Reply::Stalled(Pattern(1000), 300));
    const std::int16_t s = UrlMedia(1, "S", "/s");
    const std::int16_t t = UrlMedia(2, "T", "/t");
    dir.Write("prefs/TQR_Cache/T", "yesterday's copy");
    for (const std::int16_t m : {s, t}) {
        SCOPED_TRACE(m);
        g_progress.clear();
        lv6::QueueMediaDownload(m);
        // Two entries, 0 and 25, mean that one block of 256 bytes was written. That makes sure
        // there is a partial file for the stop to clear away; the other 44 bytes sent are not
        // enough for a second block.
        ASSERT_TRUE(TurnUntil([] { lv6::DownloadQueueIdle(); }, [] { return g_progress.size() >= 2; }));
        lv6::StopDownloadQueue(0);
        EXPECT_FALSE(lv6::DownloadQueueIdle());
    }
    EXPECT_FALSE(fs::exists(Cache("S")));
    EXPECT_EQ(lv6test::ReadFileText(Cache("T")), "yesterday's copy");
    EXPECT_TRUE(lv6test::HiddenFilesIn(prefs + "/TQR_Cache").empty());
}

// Adds link files, whose text is the address of a scenario, and a scripted user that records the
// cursors shown during the wait.
class LinkFileDownloadTest : public MediaDownloadsTest {
protected:
    // A link file holding exactly the text.
    tbx::FSSpec LinkFile(const std::string& text) { return SpecOf(dir.Write("show.lvu", text)); }
    // The host's fake clock moves a millisecond each turn of the wait without
    // waiting, so a loopback server slower than 10,000 turns on a loaded
    // machine would pass for one that never answers: transfers that must
    // arrive run on real time.
    bool Download(tbx::FSSpec& spec) {
        tbx::SystemClock real;
        tbx::ScopedClock use{real};
        return DownloadOnCurrentClock(spec);
    }
    bool DownloadOnCurrentClock(tbx::FSSpec& spec) {
        // The download runs between its init and its end call, and the end call is made after a
        // failure too. On success spec is changed to name the cached scenario; on failure it still
        // names the link file, which the tests compare through hostPath.
        lv6::InitLinkFileDownload();
        const bool ok = lv6::DownloadLinkedScenario("", spec);
        lv6::EndLinkFileDownload();
        return ok;
    }
    tbx::ScriptedUser user;
    // Declared after user, so it is destroyed first and the backend is no longer in use when the
    // user goes.
    tbx::ScopedUserBackend useUser{user};
};

TEST_F(LinkFileDownloadTest, AtMost255BytesOfAddressAreAccepted) {
    const std::string base = server.Url("/");
    for (std::size_t length : {255u, 256u}) {
        SCOPED_TRACE(length);
        // Fills the address up to the exact length. The base ends in a slash and "/show.lvp" has 9
        // characters, so with a base of 23 and a length of 255 the folder gets 255 - 23 - 9 = 223
        // letters.
        const std::string folder(length - base.size() - std::string("/show.lvp").size(), 'd');
        const std::string url = base + folder + "/show.lvp";
        ASSERT_EQ(url.size(), length);
        // Served for both lengths, so the refusal at 256 comes from the length and not from a
        // missing page.
        server.Serve("/" + folder + "/show.lvp", LoopbackHttpServer::Reply(200, Pattern(3000)));
        tbx::FSSpec spec = LinkFile(url);
        const bool ok = Download(spec);
        EXPECT_EQ(ok, length == 255);
        if (ok) {
            // The wait shows the wait cursor, then the arrow again.
            ASSERT_GE(user.cursors.size(), 2u);
            EXPECT_EQ(user.cursors[user.cursors.size() - 2], tbx::CursorShape::Wait);
            EXPECT_EQ(user.cursors.back(), tbx::CursorShape::Arrow);
            EXPECT_EQ(spec.hostPath, Cache("show.lvp"));
            EXPECT_EQ(lv6test::ReadFileText(spec.hostPath), Pattern(3000));
        }
        // Clears the result of this pass, so the next one starts without a cached scenario.
        fs::remove_all(prefs + "/TQR_Cache");
    }
}

TEST_F(LinkFileDownloadTest, AnAddressEndingInALineBreakNamesTheSameScenario) {
    server.Serve("/show.lvp", LoopbackHttpServer::Reply(200, "scenario"));
    for (const std::string end : {"\n", "\r\n", "\r", " \r\n\t"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        tbx::FSSpec spec = LinkFile(server.Url("/show.lvp") + end);
        ASSERT_TRUE(Download(spec)) << "error " << lv6::LastOSError << ", requests " << server.Requests().size();
        EXPECT_EQ(spec.hostPath, Cache("show.lvp"));
        EXPECT_EQ(lv6test::ReadFileText(Cache("show.lvp")), "scenario");
        fs::remove_all(prefs + "/TQR_Cache");
    }
    // One request for each ending. The cache is emptied between passes, so each scenario read
    // above was fetched in its own pass.
    EXPECT_EQ(server.Requests().size(), 4u);
}

TEST_F(LinkFileDownloadTest, NamesOfNoFileAndBrokenTransfersFail) {
    // Announces 5000 bytes and sends 100, so the transfer breaks in the middle; the entry after it
    // fails at the status instead.
    server.Serve("/short", LoopbackHttpServer::Reply(200, Pattern(100), 5000));
    server.Serve("/gone", LoopbackHttpServer::Reply(404, ""));
    // The first three end in dots or in nothing, which gives no file name to store under, so they
    // must fail before a request is made. That leaves the last two for the request count.
    for (const std::string path : {"/..", "/", "/a/...", "/short", "/gone"}) {
        SCOPED_TRACE(path);
        tbx::FSSpec spec = LinkFile(server.Url(path));
        const tbx::FSSpec link = spec;
        EXPECT_FALSE(Download(spec));
        EXPECT_EQ(spec.hostPath, link.hostPath);
        EXPECT_FALSE(fs::exists(Cache("short")));
        EXPECT_FALSE(fs::exists(prefs + "/_")) << "nothing beside the cache";
    }
    // Only the two that named a file were asked for.
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(LinkFileDownloadTest, AServerThatNeverAnswersFailsAfterTenSecondsOnTheClock) {
    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    server.Serve("/show.lvp", LoopbackHttpServer::Reply::Held(LoopbackHttpServer::Reply(200, "scenario")));
    tbx::FSSpec spec = LinkFile(server.Url("/show.lvp"));
    const tbx::FSSpec link = spec;
    // Cleared first, so the code checked after the call can only come from this download.
    lv6::LastOSError = tbx::noErr;
    EXPECT_FALSE(DownloadOnCurrentClock(spec));
    EXPECT_EQ(lv6::LastOSError, tbx::couldNotResolveDataRef);
    // The wait inside the call moves the fake clock itself, so no Advance is needed here, unlike
    // in the queue's tests where the turns do not wait.
    EXPECT_GE(clock.waitedMilliseconds(), tbx::kDataHandlerHeaderMilliseconds);
    EXPECT_EQ(spec.hostPath, link.hostPath);
    EXPECT_FALSE(fs::exists(Cache("show.lvp")));
}

TEST_F(LinkFileDownloadTest, WholePathsAreKeptPastTwoHundredFiftyFiveCharacters) {
    std::string deep = dir.path();
    while (deep.size() < 300) deep += "/folder_with_a_long_name";
    fs::create_directories(deep);
    // Each added folder name has 23 characters, so no single name is long; only the whole path
    // passes 255. This replaces the folder set by SetUp, and TearDown clears it.
    tbx::SetPreferencesFolderOverride(deep);
    server.Serve("/show.lvp", LoopbackHttpServer::Reply(200, "scenario"));
    tbx::FSSpec spec = LinkFile(server.Url("/show.lvp"));
    ASSERT_TRUE(Download(spec));
    EXPECT_EQ(spec.hostPath, deep + "/TQR_Cache/show.lvp");
    EXPECT_GT(spec.hostPath.size(), 255u);
    EXPECT_EQ(lv6test::ReadFileText(deep + "/TQR_Cache/show.lvp"), "scenario");
}

// Four outcomes of one copy: refused, done, unreadable source and stopped. A destination that was
// there before must survive, while one that the copy made itself must be gone after a failure. The
// handler count is checked after each copy that got under way, so a leak is tied to its step.
TEST_F(MediaDownloadsTest, CopyLocalFileCopiesRefusesAnExistingDestinationAndEndsAtAStop) {
    const std::string source = dir.Write("src.bin", Pattern(3000));
    const std::string existing = dir.Write("dst.bin", "keep me");
    EXPECT_EQ(lv6::CopyLocalFile(SpecOf(source), SpecOf(existing), lv6::FourCharCode("BINA")), tbx::dupFNErr);
    EXPECT_EQ(lv6test::ReadFileText(existing), "keep me");
    EXPECT_EQ(lv6test::ReadFileText(source), Pattern(3000));

    const std::string fresh = dir / "copy.bin";
    EXPECT_EQ(lv6::CopyLocalFile(SpecOf(source), SpecOf(fresh), lv6::FourCharCode("BINA")), tbx::noErr);
    EXPECT_EQ(lv6test::ReadFileText(fresh), Pattern(3000));
    EXPECT_EQ(tbx::OpenDataHandlerCount(), 0);

    // A source that cannot be read: the destination made for it goes again.
    const std::string orphan = dir / "orphan.bin";
    EXPECT_NE(lv6::CopyLocalFile(SpecOf(dir / "missing.bin"), SpecOf(orphan), lv6::FourCharCode("BINA")), tbx::noErr);
    EXPECT_FALSE(std::filesystem::exists(orphan));
    EXPECT_EQ(tbx::OpenDataHandlerCount(), 0);

    // A stop asked for ends the copy; its destination goes again too.
    const std::string stopped = dir / "stopped.bin";
    {
        // Lives only in this block, so the stop request has ended before the checks and the
        // teardown.
        const lv6test::ScopedStopRequest stop;
        EXPECT_EQ(lv6::CopyLocalFile(SpecOf(source), SpecOf(stopped), lv6::FourCharCode("BINA")), tbx::userCanceledErr);
    }
    EXPECT_FALSE(std::filesystem::exists(stopped));
    EXPECT_EQ(tbx::OpenDataHandlerCount(), 0);
}

// A stop the program does not hear in time ends it from the watch's own
// thread: the hidden file a download was filling goes with it, and the
// file keeps the bytes it had; a file whose download ended has the new ones.
TEST_F(MediaDownloadsTest, AStopNotHeardInTimeLeavesTheFileBeingDownloadedAsItWas) {
    // The fast style forks without running the program again, so the child works on the same
    // temporary folder and server address as the parent, which checks the files afterwards. The
    // threadsafe style would start the test anew in the child, with a folder of its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    server.Serve("/whole", LoopbackHttpServer::Reply(200, Pattern(2500)));
    server.Serve("/held", LoopbackHttpServer::Reply::Held({200, "never sent"}));
    const std::string whole = dir.Write("whole.bin", "before");
    const std::string held = dir.Write("held.bin", "as it was");
    EXPECT_EXIT(
        {
            tbx::EndProcessOnUnheardStops();
            lv6::DownloadUrlToFile(server.Url("/whole"), SpecOf(whole), lv6::FourCharCode("BINA"));
            bool busy = true;
            if (!TurnUntil([&] { busy = lv6::ScriptDownloadIdle(); }, [&] { return !busy; })) std::_Exit(98);
            lv6::DownloadUrlToFile(server.Url("/held"), SpecOf(held), lv6::FourCharCode("BINA"));
            tbx::WatchStopRequests(true);
            ::raise(SIGTERM);
            // Never looks at its requests again.
            for (int i = 0; i < 600; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(0), "");
    // The first download ended before the signal and so replaced its file. The second was still
    // waiting for its answer, so its file must keep the old text.
    EXPECT_EQ(lv6test::ReadFileText(whole), Pattern(2500));
    EXPECT_EQ(lv6test::ReadFileText(held), "as it was");
    EXPECT_TRUE(lv6test::HiddenFilesIn(dir.path()).empty());
}

// A start answers 0 even when the server will refuse the address, and -1 while another script
// download is running. The second start must not disturb the first, and the first must free the
// place when it fails, when it is reset and when it comes whole.
TEST_F(MediaDownloadsTest, AScriptDownloadAnswersBusyOnlyWhileItRuns) {
    server.Serve("/s", LoopbackHttpServer::Reply::Stalled(Pattern(5000), 2000));
    server.Serve("/t", LoopbackHttpServer::Reply(200, Pattern(2500)));
    server.Serve("/gone", LoopbackHttpServer::Reply(404, ""));
    const std::string first = dir / "first.bin";
    const std::string second = dir / "second.bin";
    // The server's refusal comes after the start, from an idle turn.
    EXPECT_EQ(lv6::DownloadUrlToFile(server.Url("/gone"), SpecOf(first), lv6::FourCharCode("BINA"), NoteFailure),
              0);
    EXPECT_EQ(lv6::DownloadUrlToFile(server.Url("/t"), SpecOf(second), lv6::FourCharCode("BINA")), -1);
    // Set to true before each wait, since the previous wait leaves it false and TurnUntil would
    // then return without a turn.
    bool busy = true;
    ASSERT_TRUE(TurnUntil([&] { busy = lv6::ScriptDownloadIdle(); }, [&] { return !busy; }));
    // Exactly one code: the refused address reports to its callback, and the start answered with
    // -1 adds nothing.
    EXPECT_EQ(g_failures, std::vector<tbx::OSErr>{tbx::couldNotResolveDataRef});
    EXPECT_FALSE(fs::exists(first));

    // This server sends 2000 of 5000 bytes and then goes silent, so the download is sure to be
    // running when the next start is tried.
    EXPECT_EQ(lv6::DownloadUrlToFile(server.Url("/s"), SpecOf(first), lv6::FourCharCode("BINA")), 0);
    EXPECT_EQ(lv6::DownloadUrlToFile(server.Url("/t"), SpecOf(second), lv6::FourCharCode("BINA")), -1);
    lv6::ResetMediaDownloads();

    EXPECT_EQ(lv6::DownloadUrlToFile(server.Url("/t"), SpecOf(second), lv6::FourCharCode("BINA"), NoteFailure), 0);
    busy = true;
    ASSERT_TRUE(TurnUntil([&] { busy = lv6::ScriptDownloadIdle(); }, [&] { return !busy; }));
    EXPECT_EQ(lv6test::ReadFileText(second), Pattern(2500));
    EXPECT_EQ(g_failures.size(), 1u) << "a download that came whole was told of a failure";
    EXPECT_EQ(lv6::DownloadUrlToFile(server.Url("/t"), SpecOf(first), lv6::FourCharCode("BINA")), 0);
}

// A script's download that fails after its start keeps the file's bytes
// and says why; one that came whole replaces them.
TEST_F(MediaDownloadsTest, AScriptDownloadThatFailsKeepsTheFileAndSaysWhy) {
    tbx::SystemClock real;
    tbx::ScopedClock use{real};
    server.Serve("/gone", LoopbackHttpServer::Reply(404, ""));
    server.Serve("/cut", LoopbackHttpServer::Reply(200, Pattern(3000), 9000));
    server.Serve("/whole", LoopbackHttpServer::Reply(200, Pattern(3000)));
    struct Case {
        const char* path;
        std::vector<tbx::OSErr> told;
        std::string after;
    };
    const Case cases[] = {
        {"/gone", {tbx::couldNotResolveDataRef}, "the picture before"},
        {"/cut", {tbx::ioErr}, "the picture before"},
        {"/whole", {}, Pattern(3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        g_failures.clear();
        // Written again for each case, as the case that succeeds replaces the file.
        const std::string file = dir.Write("Data/pic.png", "the picture before");
        ASSERT_EQ(lv6::DownloadUrlToFile(server.Url(c.path), SpecOf(file), lv6::FourCharCode("PNGf"), NoteFailure), 0);
        bool busy = true;
        ASSERT_TRUE(TurnUntil([&] { busy = lv6::ScriptDownloadIdle(); }, [&] { return !busy; }));
        EXPECT_EQ(g_failures, c.told);
        EXPECT_EQ(lv6test::ReadFileText(file), c.after);
        EXPECT_TRUE(lv6test::HiddenFilesIn(dir / "Data").empty());
    }
}

// Every download and copy, at each step of the write of its file through
// the writer's seam: a full disk there, or a stop there that the program
// then ends on as its end does. The file keeps its old bytes or has the
// new ones whole, a failure is said, and nothing else of the write stays.
TEST_F(MediaDownloadsTest, EveryTransferLeavesItsFileWholeAtEveryStep) {
    tbx::SystemClock real;
    tbx::ScopedClock use{real};
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser{user};
    // More than the writes kept back: the file takes two writes.
    const std::string body = Pattern(70000);
    server.Serve("/new.bin", LoopbackHttpServer::Reply(200, body));
    const std::string url = server.Url("/new.bin");
    const std::int16_t media = UrlMedia(1, "new.bin", "/new.bin");
    const std::string source = dir.Write("source.bin", body);
    const std::string link = dir.Write("show.lvu", url);
    const std::string old = "yesterday's bytes";
    // Ends the transfer as the program's end does once a stop came.
    const auto turn = [](const std::function<bool()>& idle, const std::function<void()>& end) {
        bool busy = true;
        return TurnUntil(
            [&] {
                if (tbx::StopRequested()) {
                    end();
                    busy = false;
                } else {
                    busy = idle();
                }
            },
            [&] { return !busy; });
    };
    struct Kind {
        const char* what;
        std::string file;
        bool hadFile;
        bool saysCode;
        // Runs the transfer to its end; true when it said it failed, with
        // the code when it gives one.
        std::function<bool(tbx::OSErr&)> run;
    };
    const Kind kinds[] = {
        {"script download", dir / "Data/pic.bin", true, true,
         [&](tbx::OSErr& code) {
             g_failures.clear();
             code = lv6::DownloadUrlToFile(url, SpecOf(dir / "Data/pic.bin"), lv6::FourCharCode("BINA"), NoteFailure);
             // A start that fails at once gives its code as the result and needs no turns; a later
             // failure arrives through NoteFailure.
             if (code != tbx::noErr) return true;
             EXPECT_TRUE(turn(lv6::ScriptDownloadIdle, lv6::EndScriptDownload));
             if (!g_failures.empty()) code = g_failures.back();
             return !g_failures.empty();
         }},
        {"queued media", Cache("new.bin"), true, false,
         [&](tbx::OSErr&) {
             // A media that failed in an earlier pass would not be fetched again, so its state is
             // cleared before it is queued.
             lv6::ResetMediaDownloads();
             lv6::QueueMediaDownload(media);
             EXPECT_TRUE(turn(lv6::DownloadQueueIdle, [] { lv6::StopDownloadQueue(0); }));
             return lv6::MediaDownloadState(media) == lv6::kMediaDownloadFailed;
         }},
        {"linked scenario", Cache("new.bin"), true, false,
         [&](tbx::OSErr&) {
             tbx::FSSpec spec = SpecOf(link);
             lv6::InitLinkFileDownload();
             // Waits inside the call, so it needs no turns from outside, and neither does the copy
             // below.
             const bool ok = lv6::DownloadLinkedScenario("", spec);
             lv6::EndLinkFileDownload();
             EXPECT_EQ(spec.hostPath, ok ? Cache("new.bin") : link);
             return !ok;
         }},
        {"copy", dir / "copy.bin", false, true,
         [&](tbx::OSErr& code) {
             code = lv6::CopyLocalFile(SpecOf(source), SpecOf(dir / "copy.bin"), lv6::FourCharCode("BINA"));
             return code != tbx::noErr;
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        // Describes the two contents allowed after a pass: the old bytes, or no file for the copy,
        // which refuses an existing destination, and the new body.
        const lv6test::WholeWrite w{k.file, k.hadFile ? std::optional<std::string>(old) : std::nullopt, body, prefs};
        const auto reset = [&] {
            lv6::ResetMediaDownloads();
            fs::remove(k.file);
            // dir.Write takes a path relative to the temporary folder, so the folder and the slash
            // after it are cut off. With a folder of 6 characters, "/tmp/x/Data/pic.bin" from
            // position 7 is "Data/pic.bin".
            if (k.hadFile) dir.Write(k.file.substr(dir.path().size() + 1), old);
        };
        tbx::OSErr code = tbx::noErr;
        bool failed = false;
        const auto run = [&] {
            // Both results are cleared before each pass, so a code from an earlier step cannot
            // pass for this one's.
            code = tbx::noErr;
            failed = k.run(code);
        };
        reset();
        const std::size_t steps = lv6test::CountWriteSteps(k.file, run);
        // The undisturbed pass must succeed, or the step count would describe a write that broke
        // off early.
        ASSERT_FALSE(failed) << code;
        EXPECT_EQ(lv6test::ReadFileText(k.file), body);
        lv6test::ExpectNothingLeftOver(w);

        lv6test::SweepWholeWrite(w, steps, ENOSPC, reset, run, [&](std::size_t) {
            EXPECT_TRUE(failed) << "a download that left its file as it was said nothing";
            // The queue says it in the media's state, a link in its answer.
            if (k.saysCode) {
                EXPECT_EQ(code, tbx::dskFulErr);
            }
            // With a full disk the new bytes must not show at any step, so only the old ones are
            // accepted here. The copy had no file, and its path reads as empty.
            EXPECT_EQ(lv6test::ReadFileText(k.file), k.hadFile ? old : "");
        });
        // Declared outside the sweep because the request made at a step has to last until that
        // transfer has ended. It is dropped right after the run, so the next pass starts without a
        // stop.
        std::optional<lv6test::ScopedStopRequest> stop;
        lv6test::SweepWholeWrite(
            w, steps, 0, reset,
            [&] {
                run();
                stop.reset();
            },
            [&](std::size_t) {
                // A stop may come after the new file is already in place. The transfer then counts
                // as done and must not be called failed; with the old bytes kept, either answer is
                // accepted.
                if (lv6test::ReadFileText(k.file) == body) {
                    EXPECT_FALSE(failed) << "a whole file said to have failed";
                }
            },
            [&] { stop.emplace(); });
    }
}

// Checks that a finished download refreshes the picture already in memory and not only the file on
// disk.
TEST_F(MediaDownloadsTest, TheFinishedScriptDownloadReloadsTheMediaShowingItsFile) {
    // A red picture served to the media whose file (blue now) the script fills.
    AddMedia(9, lv6::kMediaImage);
    const std::int16_t m = lv6::TheScenario.LastMediaIndex;
    WritePicture(m, 10, 10, [](int, int) { return 0xFFFF0000u; });
    tbx::FSSpec file;
    lv6::GetMediaFileSpec(m, file);
    // The picture is written in red only to get its encoded bytes for the server; the same file is
    // then written again in blue, which is what the slot loads.
    const std::string red = lv6test::ReadFileText(file.hostPath);
    WritePicture(m, 10, 10, [](int, int) { return 0xFF0000FFu; });
    lv6::UrlMediaMode = 0;
    lv6::PreloadMediaSlot(9, 1);
    const std::int16_t slot = lv6::FindMediaSlot(9);
    ASSERT_GE(slot, 0);
    // The mask drops the top byte, the alpha, so only red, green and blue are compared.
    EXPECT_EQ(tbx::ReadPixel(lv6::LoadedMediaTable[slot].offscreen.pixMap(), 5, 5) & 0xFFFFFF, 0x0000FFu);

    server.Serve("/red.png", LoopbackHttpServer::Reply(200, red));
    ASSERT_EQ(tbx::FSpDelete(file), tbx::noErr);
    ASSERT_EQ(lv6::DownloadUrlToFile(server.Url("/red.png"), file, lv6::FourCharCode("PNGf")), 0);
    bool busy = true;
    ASSERT_TRUE(TurnUntil([&] { busy = lv6::ScriptDownloadIdle(); }, [&] { return !busy; }));
    // Looked up again and not reused, because a reload may place the media in another slot.
    const std::int16_t reloaded = lv6::FindMediaSlot(9);
    ASSERT_GE(reloaded, 0);
    EXPECT_EQ(tbx::ReadPixel(lv6::LoadedMediaTable[reloaded].offscreen.pixMap(), 5, 5) & 0xFFFFFF, 0xFF0000u);
}

// The two checks are separate questions and not opposites: an animated GIF passes both, plain text
// passes neither, and a movie file with sound but no pictures still counts as a movie.
TEST_F(MediaDownloadsTest, ImportTestsTellPicturesFromMovies) {
    AddMedia(1, lv6::kMediaImage);
    WritePicture(lv6::TheScenario.LastMediaIndex, 4, 4, [](int, int) { return 0xFF00FF00u; });
    tbx::FSSpec png;
    lv6::GetMediaFileSpec(lv6::TheScenario.LastMediaIndex, png);
    lv6test::TestMovieOptions video;
    video.width = 32;
    video.height = 24;
    video.frames = 4;
    lv6test::TestMovieOptions sound;
    // No video frames, so the file holds sound alone.
    sound.frames = 0;
    sound.sound = true;
    sound.soundSeconds = 0.2;
    std::string error;
    ASSERT_TRUE(lv6test::WriteTestMovie(dir / "clip.avi", video, &error)) << error;
    ASSERT_TRUE(lv6test::WriteTestMovie(dir / "tone.mov", sound, &error)) << error;
    ASSERT_TRUE(lv6test::WriteTestGif(dir / "anim.gif", 8, 8, 3));
    dir.Write("notes.txt", "plain words");
    struct Case {
        const char* file;
        bool picture;
        bool movie;
    };
    const Case cases[] = {
        {"png", true, false},
        {"clip.avi", false, true},
        {"tone.mov", false, true},
        {"anim.gif", true, true},
        {"notes.txt", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // "png" is a label and not a file name: that picture was written through the media's own
        // file spec, while the others lie in the temporary folder.
        const tbx::FSSpec spec = std::string(c.file) == "png" ? png : SpecOf(dir / c.file);
        EXPECT_EQ(lv6::CanImportAsPicture(spec), c.picture);
        EXPECT_EQ(lv6::CanImportAsMovie(spec), c.movie);
    }
    // Testing a file may open it as a movie, so none may still be open after all the cases.
    EXPECT_EQ(tbx::LiveMovieCount(), 0);
    EXPECT_EQ(lv6::FindFlashMediaHandler(nullptr), nullptr);
}

}  // namespace
}  // namespace media_downloads_test
