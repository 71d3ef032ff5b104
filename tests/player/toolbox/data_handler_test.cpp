/*
 * Exercises the toolbox's data handlers against a loopback HTTP server and files in a temporary
 * directory. A handler is made from a data reference, opened for reading or writing, given
 * requests, and then driven by repeated calls to Task, from which the completions run. TaskUntil
 * is that driving loop, and ChainedTransfer joins a reader and a writer into a block-by-block
 * copy. The expectations cover result codes, the order of requests, when written bytes reach the
 * file, and how much is buffered. Tests about timeouts put a FakeClock in place of the player's
 * clock, while the loop itself still runs on real time.
 */
#include "player/toolbox/data_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "player/toolbox/clock.h"
#include "player/toolbox/movie.h"
#include "support/player/loopback_http_server.h"
#include "support/player/temp_dir.h"

namespace data_handler_test {
namespace {

using lv6test::LoopbackHttpServer;
using tbx::DataHandler;
using tbx::DataRef;
using tbx::OSErr;

// Makes n letters whose order shows where a block came from. Stepping by 7 visits all 26 letters
// in each row of 26, and i / 26 shifts the next row by one: index 0 gives 'a', index 1 'h', index
// 26 'b' (183 % 26 = 1). The text repeats only after 676 bytes, so a block of 1000 copied to the
// neighbouring block's place shows up as a mismatch.
std::string Pattern(std::size_t n) {
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return s;
}

tbx::FSSpec SpecOf(const std::string& path) {
    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(path, spec);
    return spec;
}

// Yields null when the address is not one that can be read, so callers check the pointer first.
// Getting a handler is separate from opening it; OpenForRead must still follow before any request
// is taken.
std::unique_ptr<DataHandler> UrlReader(const std::string& url) {
    return tbx::OpenDataHandler(DataRef::Url(url), tbx::kDataHCanRead);
}

// A path with no file behind it still yields a handler; the absence is reported by OpenForRead, or
// cured by CreateFile.
std::unique_ptr<DataHandler> FileHandler(const std::string& path, std::uint32_t flags) {
    return tbx::OpenDataHandler(DataRef::Alias(SpecOf(path)), flags);
}

// Calls Task until the condition holds or 20 s of real time have passed;
// `inside` is set while Task runs so completions can tell where they run.
bool TaskUntil(DataHandler& handler, const std::function<bool()>& condition, bool* inside = nullptr,
               const std::function<void()>& afterEachTurn = {}) {
    // The limit is thirty seconds of steady_clock, so a FakeClock installed by a test neither
    // shortens nor stretches it. The condition is tested before the first Task, so one that
    // already holds returns true without running any.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (inside) *inside = true;
        handler.Task();
        if (inside) *inside = false;
        if (afterEachTurn) afterEachTurn();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The chained block transfer the downloads are made of: each write's
// completion asks for the next block, each read's completion writes it,
// one buffer for every block, a count of 0 starting it.
struct ChainedTransfer {
    // Neither handler is owned; both must outlive the transfer, because their queued completions
    // hold a pointer to this object. For the same reason the object must stay where it is once
    // Start has run.
    DataHandler* reader = nullptr;
    DataHandler* writer = nullptr;
    std::int32_t total = 0;
    std::int32_t blockSize = 0;
    // Advances only when a write completes, never when a read does. During a block it is therefore
    // the offset of both the read and the write that follows it.
    std::int32_t bytesDone = 0;
    bool done = false;
    // Reused for each block. That is sound because the next read is requested only from the
    // completion of the write that was using these bytes.
    std::vector<char> buffer;
    // Points at the flag TaskUntil raises around Task. Left null, it makes each completion count
    // as running outside.
    const bool* insideTask = nullptr;
    int completionsOutsideTask = 0;
    std::vector<std::pair<std::int64_t, std::int32_t>> reads;  // offset, count
    // Errors are recorded but do not stop the chain, so a test has to compare these lists, not
    // just look at done.
    std::vector<OSErr> readErrors;
    std::vector<OSErr> writeErrors;

    // Sizes the buffer first, then enters the chain through WriteDone with nothing written, which
    // requests the read at offset 0. With a total of 0 it finishes at once and reads nothing.
    void Start() {
        buffer.assign(static_cast<std::size_t>(blockSize), 0);
        WriteDone(0);
    }
    void Note() {
        if (!insideTask || !*insideTask) ++completionsOutsideTask;
    }
    // Ends the chain when the total is reached, otherwise requests the next block. The block's
    // size travels as the reference value of the read and comes back as the count for ReadDone. If
    // a request were refused, no completion would follow and the surrounding TaskUntil would run
    // into its time limit.
    void WriteDone(std::int32_t count) {
        bytesDone += count;
        if (bytesDone < total) {
            // The last block is cut to what is left: with 1000 bytes in blocks of 256, the fourth
            // read starts at 768 and asks for 232.
            const std::int32_t n = std::min(total - bytesDone, blockSize);
            reads.emplace_back(bytesDone, n);
            reader->ReadAsync(
                buffer.data(), n, bytesDone,
                [this](char*, std::int32_t ref, OSErr error) {
                    Note();
                    readErrors.push_back(error);
                    ReadDone(ref);
                },
                n);
        } else {
            done = true;
        }
    }
    // Writes at bytesDone, which still holds the offset just read from, and passes the count on so
    // that WriteDone can add it.
    void ReadDone(std::int32_t count) {
        writer->Write(
            buffer.data(), bytesDone, count,
            [this](char*, std::int32_t ref, OSErr error) {
                Note();
                writeErrors.push_back(error);
                WriteDone(ref);
            },
            count);
    }
};

class DataHandlerTransferTest : public ::testing::Test {
protected:
    // Runs after the test body's local handlers are destroyed, so a count other than zero means
    // one was not released. The reset then keeps leftovers of a failed test out of the next one.
    void TearDown() override {
        EXPECT_EQ(tbx::OpenDataHandlerCount(), 0);
        tbx::ResetDataHandlers();
    }

    // Gives a handler already open for writing on an emptied file. Replacement is asked for, so a
    // path used again in a loop starts without the earlier bytes. EXPECT is used because gtest's
    // ASSERT macros need a function returning void; callers must assert on the pointer themselves.
    std::unique_ptr<DataHandler> Destination(const std::string& path) {
        auto writer = FileHandler(path, tbx::kDataHCanWrite);
        EXPECT_NE(writer, nullptr);
        if (!writer) return writer;
        EXPECT_EQ(writer->CreateFile(0x78787878, true), tbx::noErr);
        EXPECT_EQ(writer->OpenForWrite(), tbx::noErr);
        return writer;
    }

    lv6test::TempDir dir_;
};

TEST_F(DataHandlerTransferTest, SizeIsTheAnnouncedLengthOnlyForASuccessfulReply) {
    LoopbackHttpServer server;
    server.Serve("/file", {200, Pattern(1000)});
    server.Serve("/empty", {200, ""});
    // A redirect to another served path is followed, and the size is the target's 1000. The next
    // one leads to a file address and must be refused even though the server itself answered.
    server.Serve("/moved", {302, "", -1, "/file"});
    server.Serve("/tofile", {302, "", -1, "file:///etc/hostname"});
    server.Serve("/chunked", LoopbackHttpServer::Reply::Chunked(Pattern(3000)));
    server.Serve("/error", {500, "server trouble"});
    int closedPort = 0;
    {
        // Lives only long enough to obtain a port number. Once it is destroyed at the end of the
        // block, the last case asks a port where this server no longer listens.
        LoopbackHttpServer closed;
        closedPort = closed.port();
    }
    struct Case {
        std::string url;
        OSErr result;
        std::int64_t size;
    };
    const std::vector<Case> cases = {
        {server.Url("/file"), tbx::noErr, 1000},
        {server.Url("/empty"), tbx::noErr, 0},
        {server.Url("/moved"), tbx::noErr, 1000},
        {server.Url("/tofile"), tbx::couldNotResolveDataRef, -7},
        {server.Url("/chunked"), tbx::featureUnsupported, -7},
        {server.Url("/absent"), tbx::couldNotResolveDataRef, -7},
        {server.Url("/error"), tbx::couldNotResolveDataRef, -7},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/file", tbx::couldNotResolveDataRef, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto reader = UrlReader(c.url);
        ASSERT_NE(reader, nullptr);
        ASSERT_EQ(reader->OpenForRead(), tbx::noErr);
        // A value no reply could give. Failed cases expect it back, which shows that the size is
        // left untouched when the result is an error.
        std::int64_t size = -7;
        EXPECT_EQ(reader->GetFileSize(&size), c.result);
        EXPECT_EQ(size, c.size);
        // Asked without waiting, once the reply came: the same answer.
        auto peeked = UrlReader(c.url);
        ASSERT_EQ(peeked->OpenForRead(), tbx::noErr);
        std::int64_t peekedSize = -7;
        // notEnoughDataErr is the one answer meaning "not yet", so the loop stops at success and
        // failure alike and the lines below check which it was.
        ASSERT_TRUE(TaskUntil(*peeked, [&] { return peeked->PeekFileSize(&peekedSize) != tbx::notEnoughDataErr; }));
        EXPECT_EQ(peeked->PeekFileSize(&peekedSize), c.result);
        EXPECT_EQ(peekedSize, c.size);
    }
}

TEST_F(DataHandlerTransferTest, TheSizeIsAskedWithoutWaitingForAServerSlowToAnswer) {
    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    LoopbackHttpServer server;
    server.Serve("/late", LoopbackHttpServer::Reply::Held({200, Pattern(1000)}));
    server.Serve("/never", LoopbackHttpServer::Reply::Held({200, Pattern(10)}));
    auto late = UrlReader(server.Url("/late"));
    auto never = UrlReader(server.Url("/never"));
    ASSERT_EQ(late->OpenForRead(), tbx::noErr);
    ASSERT_EQ(never->OpenForRead(), tbx::noErr);
    std::int64_t size = -7;
    // The reply is held back, so each turn must come back with "not yet" and leave size at -7. The
    // fake clock then shows that neither Task nor the question waited for the server.
    for (int i = 0; i < 20; ++i) {
        late->Task();
        ASSERT_EQ(late->PeekFileSize(&size), tbx::notEnoughDataErr);
    }
    EXPECT_EQ(size, -7);
    EXPECT_EQ(clock.waitedMilliseconds(), 0) << "a Task or a size waited on the player's clock";

    server.Release("/late");
    ASSERT_TRUE(TaskUntil(*late, [&] { return late->PeekFileSize(&size) != tbx::notEnoughDataErr; }));
    EXPECT_EQ(late->PeekFileSize(&size), tbx::noErr);
    EXPECT_EQ(size, 1000);

    // Ten seconds on the player's clock without the reply's headers: the
    // server is taken for unreachable, as GetFileSize takes it.
    clock.Advance(tbx::kDataHandlerHeaderMilliseconds - 1);
    never->Task();
    EXPECT_EQ(never->PeekFileSize(&size), tbx::notEnoughDataErr);
    clock.Advance(1);
    // No Task runs between the last millisecond and this question, so asking for the size must
    // notice the expiry by itself. The 1000 left by the other reader stays in size because the
    // call fails.
    EXPECT_EQ(never->PeekFileSize(&size), tbx::couldNotResolveDataRef);
    EXPECT_EQ(size, 1000);
}

TEST_F(DataHandlerTransferTest, ReadsOfAMissingSourceCompleteWithTheError) {
    LoopbackHttpServer server;
    auto reader = UrlReader(server.Url("/absent"));
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->OpenForRead(), tbx::noErr);
    std::int64_t size = 0;
    EXPECT_EQ(reader->GetFileSize(&size), tbx::couldNotResolveDataRef);
    char buffer[16];
    // Means "no completion yet", and the loop waits for it to change. The request is still
    // accepted after the source has failed; the error arrives through the completion.
    OSErr error = 1;
    ASSERT_EQ(reader->ReadAsync(buffer, 16, 0, [&](char*, std::int32_t, OSErr e) { error = e; }, 0), tbx::noErr);
    ASSERT_TRUE(TaskUntil(*reader, [&] { return error != 1; }));
    EXPECT_EQ(error, tbx::couldNotResolveDataRef);
}

TEST_F(DataHandlerTransferTest, ChainedTransferOfAServedFileRunsCompletionsOnlyInsideTask) {
    LoopbackHttpServer server;
    const std::string body = Pattern(1000);
    server.Serve("/media.bin", {200, body});
    auto reader = UrlReader(server.Url("/media.bin"));
    ASSERT_NE(reader, nullptr);
    const std::string target = dir_ / "media.bin";
    auto writer = Destination(target);
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(reader->OpenForRead(), tbx::noErr);
    std::int64_t size = 0;
    ASSERT_EQ(reader->GetFileSize(&size), tbx::noErr);

    bool inside = false;
    ChainedTransfer t;
    t.reader = reader.get();
    t.writer = writer.get();
    t.total = static_cast<std::int32_t>(size);
    t.blockSize = 256;
    t.insideTask = &inside;
    t.Start();
    EXPECT_TRUE(t.readErrors.empty()) << "a read completed before any Task";
    // Each turn runs the reader's Task and then the writer's. A finished read queues its write
    // during the first, and a finished write requests the next read during the second. The flag is
    // raised by hand around the writer's Task because TaskUntil covers only the handler it was
    // given.
    ASSERT_TRUE(TaskUntil(*reader, [&] { return t.done; }, &inside, [&] {
        inside = true;
        writer->Task();
        inside = false;
    }));

    const std::vector<std::pair<std::int64_t, std::int32_t>> expectedReads = {{0, 256}, {256, 256}, {512, 256}, {768, 232}};
    EXPECT_EQ(t.reads, expectedReads);
    EXPECT_EQ(t.readErrors, std::vector<OSErr>(4, tbx::noErr));
    EXPECT_EQ(t.writeErrors, std::vector<OSErr>(4, tbx::noErr));
    EXPECT_EQ(t.completionsOutsideTask, 0);
    EXPECT_EQ(writer->CloseForWrite(), tbx::noErr);
    EXPECT_EQ(reader->CloseForRead(), tbx::noErr);
    EXPECT_EQ(lv6test::ReadFileText(target), body);
}

TEST_F(DataHandlerTransferTest, ALocalFileIsASourceAsWellAsADestination) {
    const std::string body = Pattern(3000);
    const std::string source = dir_.Write("source.dat", body);
    const std::string target = dir_ / "copy.dat";

    auto missing = FileHandler(dir_ / "absent.dat", tbx::kDataHCanRead);
    ASSERT_NE(missing, nullptr);
    // The handler exists although the file does not; opening is the step that finds out.
    EXPECT_EQ(missing->OpenForRead(), tbx::fnfErr);

    auto reader = FileHandler(source, tbx::kDataHCanRead);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->OpenForRead(), tbx::noErr);
    std::int64_t size = 0;
    ASSERT_EQ(reader->GetFileSize(&size), tbx::noErr);
    EXPECT_EQ(size, 3000);
    char some[12] = {};
    // The arguments are buffer, offset in the buffer, offset in the file and count: bytes 1000 to
    // 1009 land at some[2] to some[11], filling the array exactly.
    EXPECT_EQ(reader->GetData(some, 2, 1000, 10), tbx::noErr);
    EXPECT_EQ(std::string(some + 2, 10), body.substr(1000, 10));
    // Bytes 2995 to 3004 are asked of a file that ends at 2999, so a request reaching past the end
    // is an error, not a short success.
    EXPECT_EQ(reader->GetData(some, 0, 2995, 10), tbx::eofErr);

    auto writer = Destination(target);
    ASSERT_NE(writer, nullptr);
    bool inside = false;
    ChainedTransfer t;
    t.reader = reader.get();
    t.writer = writer.get();
    t.total = static_cast<std::int32_t>(size);
    t.blockSize = 1024;
    t.insideTask = &inside;
    t.Start();
    EXPECT_TRUE(t.readErrors.empty());
    // Only the writer is driven here, yet the reader's completions have to arrive as well and be
    // counted as inside Task. The chain of local reads and writes thus depends on one handler's
    // Task serving both.
    ASSERT_TRUE(TaskUntil(*writer, [&] { return t.done; }, &inside));
    const std::vector<std::pair<std::int64_t, std::int32_t>> expectedReads = {{0, 1024}, {1024, 1024}, {2048, 952}};
    EXPECT_EQ(t.reads, expectedReads);
    EXPECT_EQ(t.readErrors, std::vector<OSErr>(3, tbx::noErr));
    EXPECT_EQ(t.completionsOutsideTask, 0);
    // No CloseForWrite comes first: destroying the handler must itself bring the outstanding bytes
    // to the file before it is read back.
    writer.reset();
    EXPECT_EQ(lv6test::ReadFileText(target), body);

    // A file that exists is created again only when asked to be replaced.
    auto again = FileHandler(target, tbx::kDataHCanWrite);
    EXPECT_EQ(again->CreateFile(0x3F3F3F3F, false), tbx::dupFNErr);
    EXPECT_EQ(lv6test::ReadFileText(target), body);
    // Being able to write is not enough; the refusal lasts until OpenForWrite has been called.
    EXPECT_EQ(again->Write("x", 0, 1, {}, 0), tbx::dataNotOpenForWrite);
    EXPECT_EQ(again->CreateFile(0x3F3F3F3F, true), tbx::noErr);
    // Replacing empties the file at CreateFile itself, before it is opened for writing.
    EXPECT_EQ(lv6test::ReadFileText(target), "");
    ASSERT_EQ(again->OpenForWrite(), tbx::noErr);
    EXPECT_EQ(again->OpenForWrite(), tbx::dataAlreadyOpenForWrite);
    // Starts beyond the end of an empty file, so bytes 0 and 1 read back as zeros. With no
    // completion given the bytes must be in the file on return, as the next line reads them
    // without a Task or a close. The expected string carries its length because it contains zero
    // bytes.
    EXPECT_EQ(again->Write("xyz", 2, 3, {}, 0), tbx::noErr);
    EXPECT_EQ(lv6test::ReadFileText(target), std::string("\0\0xyz", 5));
}

TEST_F(DataHandlerTransferTest, WritesKeptBackReachTheFileInPlaceByTheClose) {
    // One write of a case; completion selects between the asynchronous form, which may be kept
    // back, and the synchronous one.
    struct Write {
        std::int64_t offset;
        std::string bytes;
        bool completion;
    };
    const std::string written = Pattern(200000);
    std::vector<Write> many;
    // Cuts 200,000 bytes into 200 adjacent writes of 1000, enough that keeping back has to give
    // way to real writes along the way.
    for (std::size_t at = 0; at < written.size(); at += 1000)
        many.push_back({static_cast<std::int64_t>(at), written.substr(at, 1000), true});
    struct Case {
        const char* what;
        std::vector<Write> writes;
        std::string file;
    };
    // The expected file follows from applying the writes in the order asked. In the gap case bytes
    // 3 and 4 become zeros. In the synchronous case "abc" with Z at offset 1 gives "aZc", then d
    // gives "aZcd"; had the synchronous write overtaken the kept one, the result would be "abcd".
    const Case cases[] = {
        {"following each other", {{0, "abc", true}, {3, "def", true}}, "abcdef"},
        {"a gap", {{0, "abc", true}, {5, "xyz", true}}, std::string("abc\0\0xyz", 8)},
        {"back to the start", {{4, "late", true}, {0, "head", true}}, "headlate"},
        {"a synchronous write over kept ones", {{0, "abc", true}, {1, "Z", false}, {3, "d", true}}, "aZcd"},
        {"past the kept size, twice over", many, written},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = dir_ / "written.bin";
        auto writer = Destination(target);
        ASSERT_NE(writer, nullptr);
        std::vector<OSErr> errors;
        const auto note = [&](char*, std::int32_t, OSErr e) { errors.push_back(e); };
        // Counts just the writes given a completion, since the synchronous ones add nothing to
        // errors; the wait below compares the two.
        std::size_t asked = 0;
        for (const Write& w : c.writes) {
            const auto size = static_cast<std::int32_t>(w.bytes.size());
            if (!w.completion) {
                EXPECT_EQ(writer->Write(w.bytes.data(), w.offset, size, {}, 0), tbx::noErr);
                continue;
            }
            ++asked;
            ASSERT_EQ(writer->Write(w.bytes.data(), w.offset, size, note, 0), tbx::noErr);
        }
        ASSERT_TRUE(TaskUntil(*writer, [&] { return errors.size() == asked; }));
        EXPECT_EQ(errors, std::vector<OSErr>(asked, tbx::noErr));
        EXPECT_EQ(writer->CloseForWrite(), tbx::noErr);
        // Compared inside EXPECT_TRUE, so a mismatch in the long case does not print both
        // 200,000-byte strings.
        EXPECT_TRUE(lv6test::ReadFileText(target) == c.file);
    }
}

// Written whole, the file keeps its bytes while the blocks are written,
// takes the new ones at the commit, and keeps its own when writing is
// closed without one or the commit finds its name taken.
TEST_F(DataHandlerTransferTest, AFileWrittenWholeTakesItsBytesOnlyAtTheCommit) {
    const std::string target = dir_.Write("whole.bin", "old bytes");
    const std::string written = Pattern(200000);
    // Queues the whole text in blocks of 1000 and waits for the answers. Only successes are
    // counted, so one failed write makes the wait run out and the expectation fail. It neither
    // commits nor closes, leaving that to each scenario.
    const auto writeAll = [&](DataHandler& writer) {
        std::size_t answered = 0;
        const auto note = [&](char*, std::int32_t, OSErr e) { answered += e == tbx::noErr; };
        std::size_t asked = 0;
        for (std::size_t at = 0; at < written.size(); at += 1000, ++asked)
            EXPECT_EQ(writer.Write(written.data() + at, static_cast<std::int64_t>(at), 1000, note, 0), tbx::noErr);
        EXPECT_TRUE(TaskUntil(writer, [&] { return answered == asked; }));
    };
    const std::uint32_t whole = tbx::kDataHCanWrite | tbx::kDataHWritesWhole;
    {
        auto writer = FileHandler(target, whole);
        // Unlike a plain handler, this mode leaves the existing file intact even when replacement
        // is asked for, as the reads below show.
        ASSERT_EQ(writer->CreateFile(0x78787878, true), tbx::noErr);
        ASSERT_EQ(writer->OpenForWrite(), tbx::noErr);
        writeAll(*writer);
        EXPECT_EQ(lv6test::ReadFileText(target), "old bytes");
        EXPECT_EQ(writer->CloseForWrite(), tbx::noErr);
    }
    EXPECT_EQ(lv6test::ReadFileText(target), "old bytes");
    {
        auto writer = FileHandler(target, whole);
        // The refusal does not spoil the handler: the existing file can still be opened for
        // writing, and the commit replaces its contents.
        EXPECT_EQ(writer->CreateFile(0x78787878, false), tbx::dupFNErr);
        ASSERT_EQ(writer->OpenForWrite(), tbx::noErr);
        writeAll(*writer);
        EXPECT_EQ(lv6test::ReadFileText(target), "old bytes");
        EXPECT_EQ(writer->CommitWrite(), tbx::noErr);
        // The commit also ended the writing, so a second one finds nothing open.
        EXPECT_EQ(writer->CommitWrite(), tbx::dataNotOpenForWrite);
    }
    EXPECT_TRUE(lv6test::ReadFileText(target) == written);
    {
        const std::string fresh = dir_ / "fresh.bin";
        auto writer = FileHandler(fresh, whole);
        ASSERT_EQ(writer->CreateFile(0x78787878, false), tbx::noErr);
        ASSERT_EQ(writer->OpenForWrite(), tbx::noErr);
        ASSERT_EQ(writer->Write("mine", 0, 4, {}, 0), tbx::noErr);
        // Another file takes the name after CreateFile found it free. The commit must report the
        // duplicate and leave the newcomer's bytes alone.
        dir_.Write("fresh.bin", "theirs");
        EXPECT_EQ(writer->CommitWrite(), tbx::dupFNErr);
        EXPECT_EQ(lv6test::ReadFileText(fresh), "theirs");
    }
    // The commit in two halves: the writes kept back go at its start, none
    // is taken after it, and a close before its end keeps the old bytes.
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed while committing" : "committed in two halves");
        dir_.Write("whole.bin", "old bytes");
        auto writer = FileHandler(target, whole);
        // No CreateFile is needed here, because the file already exists.
        ASSERT_EQ(writer->OpenForWrite(), tbx::noErr);
        writeAll(*writer);
        ASSERT_EQ(writer->BeginCommitWrite(), tbx::noErr);
        EXPECT_EQ(writer->Write("late", 0, 4, {}, 0), tbx::dataNotOpenForWrite);
        EXPECT_EQ(lv6test::ReadFileText(target), "old bytes");
        if (closed) {
            EXPECT_EQ(writer->CloseForWrite(), tbx::noErr);
            EXPECT_EQ(lv6test::ReadFileText(target), "old bytes");
            continue;
        }
        while (!writer->CommitWriteReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The new bytes take the file's place here and not when the commit becomes ready, so this
        // call is still required after the wait.
        EXPECT_EQ(writer->CommitWrite(), tbx::noErr);
        EXPECT_TRUE(lv6test::ReadFileText(target) == written);
    }
    // All the writers above are gone by now. A name starting with a dot would be a working file
    // left behind by a commit, by a close without one, or by the commit that was refused.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "left " << entry.path();
}

TEST_F(DataHandlerTransferTest, AReadThroughTheHandlerSeesTheWritesKeptBack) {
    const std::string path = dir_ / "both.bin";
    // One handler holds both directions, so reads and kept writes meet in the same object.
    auto handler = FileHandler(path, tbx::kDataHCanRead | tbx::kDataHCanWrite);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->CreateFile(0x78787878, true), tbx::noErr);
    ASSERT_EQ(handler->OpenForWrite(), tbx::noErr);
    ASSERT_EQ(handler->OpenForRead(), tbx::noErr);
    int written = 0;
    const auto count = [&](char*, std::int32_t, OSErr e) { written += e == tbx::noErr; };
    ASSERT_EQ(handler->Write("hello", 0, 5, count, 0), tbx::noErr);
    char now[6] = {};
    // No Task has run since the write, so the bytes have to be visible through the handler whether
    // or not they have reached the file. The sixth, zeroed element ends the string for the
    // comparison.
    EXPECT_EQ(handler->GetData(now, 0, 0, 5), tbx::noErr);
    EXPECT_STREQ(now, "hello");

    ASSERT_EQ(handler->Write("world", 5, 5, count, 0), tbx::noErr);
    char later[6] = {};
    OSErr read = 1;
    ASSERT_EQ(handler->ReadAsync(later, 5, 5, [&](char*, std::int32_t, OSErr e) { read = e; }, 0), tbx::noErr);
    // Waits for both write completions as well as the read, so the callbacks that refer to these
    // locals have run before the test ends.
    ASSERT_TRUE(TaskUntil(*handler, [&] { return read != 1 && written == 2; }));
    EXPECT_EQ(read, tbx::noErr);
    EXPECT_STREQ(later, "world");
}

TEST_F(DataHandlerTransferTest, AWriteKeptBackThatFailsFailsTheClose) {
    // Every write to this device fails for want of space.
    auto full = FileHandler("/dev/full", tbx::kDataHCanWrite);
    ASSERT_NE(full, nullptr);
    if (full->OpenForWrite() != tbx::noErr) GTEST_SKIP() << "no /dev/full to write to";
    std::vector<OSErr> errors;
    const auto note = [&](char*, std::int32_t, OSErr e) { errors.push_back(e); };
    for (int k = 0; k < 3; ++k) ASSERT_EQ(full->Write("block", 5 * k, 5, note, 0), tbx::noErr);
    // The completions may report success or failure, as a kept write can be answered before it
    // reaches the device. Three answers are required either way.
    ASSERT_TRUE(TaskUntil(*full, [&] { return errors.size() == 3; }));
    const OSErr closed = full->CloseForWrite();
    const bool toldAWrite = std::any_of(errors.begin(), errors.end(), [](OSErr e) { return e != tbx::noErr; });
    EXPECT_TRUE(toldAWrite || closed != tbx::noErr) << "a failed write went unreported";
    EXPECT_NE(closed, tbx::noErr) << "the kept writes are written at the close";
    // A write without a completion is written at once and answers its failure.
    auto again = FileHandler("/dev/full", tbx::kDataHCanWrite);
    ASSERT_EQ(again->OpenForWrite(), tbx::noErr);
    // With no completion to carry the error, the return value is the only place for it.
    EXPECT_NE(again->Write("x", 0, 1, {}, 0), tbx::noErr);
}

TEST_F(DataHandlerTransferTest, ABrokenReplyFailsTheReadThatFindsTheGap) {
    LoopbackHttpServer server;
    // The third field is the announced length: 5000 bytes are promised and 300 sent.
    server.Serve("/broken", {200, Pattern(300), 5000});
    auto reader = UrlReader(server.Url("/broken"));
    ASSERT_EQ(reader->OpenForRead(), tbx::noErr);
    std::int64_t size = 0;
    ASSERT_EQ(reader->GetFileSize(&size), tbx::noErr);
    EXPECT_EQ(size, 5000);
    std::vector<char> buffer(512);
    std::vector<OSErr> errors;
    const auto note = [&](char*, std::int32_t, OSErr e) { errors.push_back(e); };
    ASSERT_EQ(reader->ReadAsync(buffer.data(), 256, 0, note, 0), tbx::noErr);
    ASSERT_EQ(reader->ReadAsync(buffer.data() + 256, 256, 256, note, 0), tbx::noErr);
    ASSERT_TRUE(TaskUntil(*reader, [&] { return errors.size() == 2; }));
    EXPECT_EQ(errors[0], tbx::noErr);
    // The second read wants bytes 256 to 511, but just 44 exist (256 to 299), so it fails while
    // the first, fully covered, succeeds. Those 44 are still delivered, which is why 300 bytes can
    // be compared below.
    EXPECT_EQ(errors[1], tbx::ioErr);
    EXPECT_EQ(std::string(buffer.data(), 300), Pattern(300));
}

TEST_F(DataHandlerTransferTest, AStalledTransferFailsAfterThirtySecondsOnTheClock) {
    // Declared before ScopedClock, and both before the reader, since locals are destroyed in
    // reverse order: the clock must outlast everything that may still consult it.
    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    LoopbackHttpServer server;
    server.Serve("/stalled", LoopbackHttpServer::Reply::Stalled(Pattern(1000), 100));
    auto reader = UrlReader(server.Url("/stalled"));
    ASSERT_EQ(reader->OpenForRead(), tbx::noErr);
    std::int64_t size = 0;
    ASSERT_EQ(reader->GetFileSize(&size), tbx::noErr);
    EXPECT_EQ(size, 1000);

    char buffer[256];
    OSErr error = 1;
    ASSERT_EQ(reader->ReadAsync(buffer, 256, 0, [&](char*, std::int32_t, OSErr e) { error = e; }, 0), tbx::noErr);
    // The 100 bytes that arrived stay buffered while the read of 256 is incomplete. Waiting for
    // them first means that no more data can come and restart the stall period.
    ASSERT_TRUE(TaskUntil(*reader, [&] { return reader->BufferedBytes() == 100; }));
    // Held by the server, the read waits; it fails when the player's
    // clock, not the real one (which has hardly moved), says the transfer
    // stalled.
    reader->Task();
    EXPECT_EQ(error, 1);
    // One second short of the limit the read must still be waiting; the further 1000 ms reach the
    // limit exactly, and the next Task fails it.
    clock.Advance(tbx::kDataHandlerStallMilliseconds - 1000);
    reader->Task();
    EXPECT_EQ(error, 1);
    clock.Advance(1000);
    reader->Task();
    EXPECT_EQ(error, tbx::ioErr);
    // The failing read hands over what had arrived before the stall.
    EXPECT_EQ(std::string(buffer, 100), Pattern(100));
}

TEST_F(DataHandlerTransferTest, OnlyHttpHttpsAndFtpAddressesAreRead) {
    // The list includes near misses: "httpx" would pass a test of the first four letters, and the
    // last entry has a leading space. A bare host without a scheme and an empty address are
    // refused too.
    for (const std::string url : {"file:///etc/hostname", "gopher://127.0.0.1/", "mailto:a@b.c", "", "127.0.0.1/x",
                                  "httpx://127.0.0.1/", " http://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(UrlReader(url), nullptr);
    }
    // The scheme is matched without regard to case. The same addresses yield no handler for
    // writing.
    for (const std::string url : {"http://127.0.0.1/", "HTTPS://127.0.0.1/", "Ftp://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        EXPECT_NE(UrlReader(url), nullptr);
        EXPECT_EQ(tbx::OpenDataHandler(DataRef::Url(url), tbx::kDataHCanWrite), nullptr);
    }
    EXPECT_EQ(tbx::OpenDataHandler(DataRef::Alias(tbx::FSSpec{}), tbx::kDataHCanRead), nullptr);
    EXPECT_EQ(tbx::OpenDataHandler(DataRef{}, tbx::kDataHCanRead), nullptr);
}

TEST_F(DataHandlerTransferTest, AWebSourceIsReadOnlyInOrder) {
    LoopbackHttpServer server;
    const std::string body = Pattern(1000);
    server.Serve("/file", {200, body});
    auto reader = UrlReader(server.Url("/file"));
    char buffer[64] = {};
    std::vector<std::int32_t> completed;
    const auto note = [&](char*, std::int32_t ref, OSErr e) {
        EXPECT_EQ(e, tbx::noErr);
        completed.push_back(ref);
    };
    EXPECT_EQ(reader->ReadAsync(buffer, 10, 0, note, 1), tbx::dataNotOpenForRead);
    ASSERT_EQ(reader->OpenForRead(), tbx::noErr);
    // The first read has to start at 0. A refused request neither moves the expected position nor
    // runs its completion, so the read at 0 is still accepted next.
    EXPECT_EQ(reader->ReadAsync(buffer, 10, 100, note, 2), tbx::paramErr);
    EXPECT_EQ(reader->ReadAsync(buffer, 10, 0, note, 3), tbx::noErr);
    // Reading 0 to 9 is already queued, so the next offset has to be 10 and 20 would leave a hole.
    // The position counts queued requests, not just finished ones.
    EXPECT_EQ(reader->ReadAsync(buffer + 10, 10, 20, note, 4), tbx::paramErr);
    EXPECT_EQ(reader->ReadAsync(buffer + 10, 10, 10, note, 5), tbx::noErr);
    EXPECT_EQ(reader->GetData(buffer, 20, 20, 10), tbx::paramErr) << "requests still queued";
    ASSERT_TRUE(TaskUntil(*reader, [&] { return completed.size() >= 2; }));
    // The values 3 and 5 are those of the accepted reads, in the order asked; the refused 1, 2 and
    // 4 never appear.
    EXPECT_EQ(completed, (std::vector<std::int32_t>{3, 5}));
    EXPECT_EQ(std::string(buffer, 20), body.substr(0, 20));
    // Bytes already passed cannot be read again; the synchronous read must carry on at 20, as the
    // next one does.
    EXPECT_EQ(reader->GetData(buffer, 20, 0, 10), tbx::paramErr);
    EXPECT_EQ(reader->GetData(buffer, 20, 20, 30), tbx::noErr);
    EXPECT_EQ(std::string(buffer + 20, 30), body.substr(20, 30));
    reader->Task();
    EXPECT_EQ(completed.size(), 2u);
}

TEST_F(DataHandlerTransferTest, ClosingOrResettingDropsWhatIsPending) {
    LoopbackHttpServer server;
    server.Serve("/file", {200, Pattern(1000)});
    const std::string source = dir_.Write("source.dat", Pattern(100));
    auto web = UrlReader(server.Url("/file"));
    auto file = FileHandler(source, tbx::kDataHCanRead);
    ASSERT_EQ(web->OpenForRead(), tbx::noErr);
    ASSERT_EQ(file->OpenForRead(), tbx::noErr);
    std::int64_t size = 0;
    ASSERT_EQ(web->GetFileSize(&size), tbx::noErr);
    char buffer[10];
    int completions = 0;
    const auto note = [&](char*, std::int32_t, OSErr) { ++completions; };
    ASSERT_EQ(web->ReadAsync(buffer, 10, 0, note, 0), tbx::noErr);
    ASSERT_EQ(file->ReadAsync(buffer, 10, 0, note, 0), tbx::noErr);
    // Closing succeeds with a read still queued, and that read's completion must never run, not
    // even with an error.
    EXPECT_EQ(web->CloseForRead(), tbx::noErr);
    EXPECT_EQ(file->CloseForRead(), tbx::noErr);
    // A reader of the same address opened after the close: once its read
    // is done, the dropped ones would have had their data too.
    auto beside = UrlReader(server.Url("/file"));
    ASSERT_EQ(beside->OpenForRead(), tbx::noErr);
    std::int64_t besideSize = 0;
    ASSERT_EQ(beside->GetFileSize(&besideSize), tbx::noErr);
    char besideBuffer[10];
    bool besideDone = false;
    ASSERT_EQ(beside->ReadAsync(besideBuffer, 10, 0, [&](char*, std::int32_t, OSErr) { besideDone = true; }, 0),
              tbx::noErr);
    ASSERT_TRUE(TaskUntil(*beside, [&] { return besideDone; }));
    // Driven after the close, with the data certainly available by now, so a read that had wrongly
    // survived would complete here.
    web->Task();
    file->Task();
    EXPECT_EQ(completions, 0);
    beside->CloseForRead();

    // A reset closes every handler; they can be opened again afterwards.
    ASSERT_EQ(web->OpenForRead(), tbx::noErr);
    ASSERT_EQ(web->ReadAsync(buffer, 10, 0, note, 0), tbx::noErr);
    // The reset acts on handlers that the test still owns: the objects stay valid but are closed,
    // and the pending read is dropped without a completion.
    tbx::ResetDataHandlers();
    EXPECT_EQ(web->ReadAsync(buffer, 10, 0, note, 0), tbx::dataNotOpenForRead);
    web->Task();
    EXPECT_EQ(completions, 0);
    ASSERT_EQ(web->OpenForRead(), tbx::noErr);
    ASSERT_EQ(web->GetFileSize(&size), tbx::noErr);
    ASSERT_EQ(web->ReadAsync(buffer, 10, 0, note, 0), tbx::noErr);
    // Reopening starts again from offset 0. The count must reach one through the new read alone;
    // the two dropped earlier add nothing.
    EXPECT_TRUE(TaskUntil(*web, [&] { return completions == 1; }));
    EXPECT_EQ(std::string(buffer, 10), Pattern(10));
}

TEST_F(DataHandlerTransferTest, ALargeBodyReadSlowlyStaysWithinTheBuffer) {
    // On the fake clock: the hold while paused must not count as a stall.
    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    LoopbackHttpServer server;
    const std::string body = Pattern(4u << 20);
    server.Serve("/large", {200, body});
    auto reader = UrlReader(server.Url("/large"));
    ASSERT_EQ(reader->OpenForRead(), tbx::noErr);
    std::int64_t size = 0;
    ASSERT_EQ(reader->GetFileSize(&size), tbx::noErr);
    ASSERT_EQ(size, static_cast<std::int64_t>(body.size()));

    // Slack for the one block the library hands over beyond the limit.
    const std::size_t bound = tbx::kDataHandlerBufferLimit + 64 * 1024;
    std::size_t most = 0;
    const auto watch = [&] { most = std::max(most, reader->BufferedBytes()); };
    // Nothing is requested, so the body piles up until the limit is reached; watch records the
    // highest level after each Task.
    ASSERT_TRUE(TaskUntil(*reader, [&] { return reader->BufferedBytes() >= tbx::kDataHandlerBufferLimit; }, nullptr, watch));
    // Goes on for fifty turns with the buffer full, giving an intake that failed to pause the
    // chance to exceed the bound.
    for (int i = 0; i < 50; ++i) {
        reader->Task();
        watch();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_LE(most, bound);
    clock.Advance(2 * tbx::kDataHandlerStallMilliseconds);

    std::string received;
    std::vector<char> block(64 * 1024);
    OSErr error = tbx::noErr;
    bool pending = false;
    // The condition doubles as the consumer: it requests the next block whenever none is
    // outstanding. The pending flag keeps a second read from overwriting block before the
    // completion has appended it. 4 MiB in blocks of 64 KiB makes 64 reads, and an error ends the
    // loop early.
    ASSERT_TRUE(TaskUntil(*reader, [&] {
        if (!pending && received.size() < body.size()) {
            pending = true;
            const auto n = static_cast<std::int32_t>(std::min(block.size(), body.size() - received.size()));
            reader->ReadAsync(block.data(), n, static_cast<std::int64_t>(received.size()),
                              [&](char* data, std::int32_t count, OSErr e) {
                                  if (e != tbx::noErr) error = e;
                                  received.append(data, static_cast<std::size_t>(count));
                                  pending = false;
                              },
                              n);
        }
        return received.size() == body.size() || error != tbx::noErr;
    }, nullptr, watch));
    EXPECT_EQ(error, tbx::noErr);
    EXPECT_LE(most, bound);
    EXPECT_TRUE(received == body);
}

TEST_F(DataHandlerTransferTest, OnePassTakesInABoundedShareOfWhatArrived) {
    LoopbackHttpServer server;
    const std::string body = Pattern(16u << 20);
    server.Serve("/large", {200, body});
    auto reader = UrlReader(server.Url("/large"));
    ASSERT_EQ(reader->OpenForRead(), tbx::noErr);
    // Read fast at first, so that the system lets much more than one pass
    // may take wait for the reader (its socket buffers grow with the pace).
    std::string first(8u << 20, '\0');
    ASSERT_EQ(reader->GetData(first.data(), 0, 0, static_cast<std::int32_t>(first.size())), tbx::noErr);
    ASSERT_TRUE(first == body.substr(0, first.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Nothing is read now, so each Task is one pass. Slack for the block in
    // which the share was reached.
    std::size_t last = reader->BufferedBytes();
    std::size_t mostInOnePass = 0;
    // Measures how much each Task added. The unsigned subtraction cannot wrap, because with no
    // reads the buffer only grows.
    const auto watch = [&] {
        mostInOnePass = std::max(mostInOnePass, reader->BufferedBytes() - last);
        last = reader->BufferedBytes();
    };
    const auto full = [&] { return reader->BufferedBytes() >= tbx::kDataHandlerBufferLimit; };
    ASSERT_TRUE(TaskUntil(*reader, full, nullptr, watch));
    // Shows that at least one pass took something in; without it, a buffer already full at the
    // start would satisfy the upper bound with nothing measured.
    EXPECT_GT(mostInOnePass, 0u);
    EXPECT_LE(mostInOnePass, tbx::kDataHandlerIntakeBytes + 64 * 1024);
}

TEST_F(DataHandlerTransferTest, AReadLargerThanTheBufferIsServed) {
    LoopbackHttpServer server;
    const std::string body = Pattern(2u << 20);
    server.Serve("/large", {200, body});
    auto reader = UrlReader(server.Url("/large"));
    ASSERT_EQ(reader->OpenForRead(), tbx::noErr);
    // Half as much again as the buffer may hold. Waiting until the whole request was buffered
    // would never end, so the bytes must be passed on as they come.
    std::string first(tbx::kDataHandlerBufferLimit * 3 / 2, '\0');
    ASSERT_EQ(reader->GetData(first.data(), 0, 0, static_cast<std::int32_t>(first.size())), tbx::noErr);
    EXPECT_TRUE(first == body.substr(0, first.size()));
    // Asks for the remainder and ten bytes more, to run into the end of the body.
    std::string rest(body.size() - first.size() + 10, '\0');
    OSErr error = 1;
    ASSERT_EQ(reader->ReadAsync(rest.data(), static_cast<std::int32_t>(rest.size()), static_cast<std::int64_t>(first.size()),
                                [&](char*, std::int32_t, OSErr e) { error = e; }, 0),
              tbx::noErr);
    ASSERT_TRUE(TaskUntil(*reader, [&] { return error != 1; }));
    // The source ended well, ten bytes short of the request.
    EXPECT_EQ(error, tbx::endOfDataReached);
    EXPECT_TRUE(rest.substr(0, rest.size() - 10) == body.substr(first.size()));
}

}  // namespace
}  // namespace data_handler_test
