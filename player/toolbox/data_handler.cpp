/*
 * Reads web addresses through libcurl and reads and writes local files, both behind the
 * DataHandler interface, with queued requests finished by a polling Task. Handlers register
 * themselves in one shared State on construction; ReadAsync and Write with a completion append to
 * its single pending queue, and closing or destroying a handler removes its entries. Task first
 * lets PerformAll move the curl transfers, which fill each UrlHandler's buffer, then RunOneDue
 * takes requests whose bytes are there, copies them out and calls the completion. File requests
 * are due at once, and their writes are gathered in memory until a flush. There is no locking
 * around the shared state, so calls belong on one thread.
 */
#include "player/toolbox/data_handler.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>
#include <vector>

#include "player/toolbox/clock.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/net.h"
#include "player/toolbox/text_encoding.h"
#include "player/toolbox/whole_files.h"

namespace tbx {

DataRef DataRef::Url(std::string address) {
    DataRef ref;
    ref.type = kURLDataHandlerSubType;
    ref.url = std::move(address);
    return ref;
}

DataRef DataRef::Alias(const FSSpec& spec) {
    DataRef ref;
    ref.type = kAliasDataHandlerSubType;
    ref.file = spec;
    return ref;
}

namespace data_handler_impl {
namespace {

// One queued operation. The owner pointer is not owned; ~DataHandler erases the handler's
// requests, so a queued entry does not outlive the handler it points to.
struct Request {
    DataHandler* owner = nullptr;
    bool read = false;
    char* buffer = nullptr;
    std::int32_t size = 0;
    std::int64_t offset = 0;
    DataHCompletion done;
    std::int32_t refCon = 0;
    OSErr result = noErr;  // writes: known when asked
};

// Shared by the handlers of both kinds. The handler pointers are not owned: the DataHandler
// constructor adds them and its destructor takes them out. completing is set while Task runs
// completions, so that a nested Task does not start a second round.
struct State {
    CURLM* multi = nullptr;
    std::vector<DataHandler*> handlers;
    std::deque<Request> pending;
    bool completing = false;
    std::string userAgent;
};

// Never destroyed: handlers kept in other modules' state may outlive any
// static destructor order.
State& S() {
    static State* state = new State;
    return *state;
}

// The player's clock, which a test can replace; timeouts for headers and stalls are measured on
// it. Task's own time budget is not.
std::int64_t Now() { return CurrentClock().MonotonicMilliseconds(); }

bool SystemClockInUse() { return dynamic_cast<SystemClock*>(&CurrentClock()) != nullptr; }

CURLM* Multi() {
    State& s = S();
    if (!s.multi) {
        // The global initialisation runs once per process, while the multi handle can be made
        // again after ResetDataHandlers has freed it. The result may be null, which
        // UrlHandler::OpenForRead checks.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        s.multi = curl_multi_init();
    }
    return s.multi;
}

// Removes the requests without running their completions: a caller that closes a handler hears
// nothing more about what it had queued. Reads and writes are dropped apart because the two sides
// of a file close separately.
void DropRequestsOf(DataHandler* owner, bool reads) {
    std::erase_if(S().pending, [&](const Request& r) { return r.owner == owner && r.read == reads; });
}

bool HasScheme(const std::string& url, std::string_view scheme) {
    return url.size() >= scheme.size() && EqualIgnoringCaseCp1252(std::string_view(url).substr(0, scheme.size()), scheme);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualIgnoringCaseCp1252(text.substr(0, prefix.size()), prefix);
}

// ---------------------------------------------------------------- files

class FileHandler final : public DataHandler {
public:
    FileHandler(const FSSpec& spec, bool whole) : DataHandler(kAliasDataHandlerSubType), spec_(spec), whole_(whole) {}
    // The closes belong here and not in the base destructor, where the overrides and the
    // descriptors would already be gone. In-place writes still kept in memory are flushed on the
    // way, but their result is lost; call CloseForWrite first to learn it.
    ~FileHandler() override {
        CloseForRead();
        CloseForWrite();
    }

    OSErr OpenForRead() override {
        if (readFd_ >= 0) return noErr;
        readFd_ = ::open(spec_.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
        return readFd_ < 0 ? OSErrFromErrno(errno) : noErr;
    }

    OSErr GetFileSize(std::int64_t* size) override {
        if (!size) return paramErr;
        struct stat st;
        // An open descriptor is asked first, so the size is that of the file being read even if
        // its name has since been given to another one.
        const int rc = readFd_ >= 0 ? ::fstat(readFd_, &st) : ::stat(spec_.hostPath.c_str(), &st);
        if (rc != 0) return OSErrFromErrno(errno);
        *size = static_cast<std::int64_t>(st.st_size);
        return noErr;
    }

    OSErr ReadAsync(char* buffer, std::int32_t size, std::int64_t offset, DataHCompletion done,
                    std::int32_t refCon) override {
        if (readFd_ < 0) return dataNotOpenForRead;
        if (size < 0 || offset < 0 || (!buffer && size > 0)) return paramErr;
        // Nothing is read yet: the request waits for RunOneDue, so the buffer must stay valid
        // until the completion runs or the read side is closed.
        S().pending.push_back(Request{this, true, buffer, size, offset, std::move(done), refCon, noErr});
        return noErr;
    }

    OSErr GetData(char* buffer, std::int32_t bufferOffset, std::int64_t offset, std::int32_t size) override {
        if (readFd_ < 0) return dataNotOpenForRead;
        if (size < 0 || offset < 0 || bufferOffset < 0 || (!buffer && size > 0)) return paramErr;
        // Bytes still held in kept_ would otherwise be missing from what this reads back. A failed
        // flush becomes the result of the read.
        const OSErr flushed = FlushKept();
        if (flushed != noErr) return flushed;
        return ReadAt(buffer + bufferOffset, size, offset);
    }

    OSErr CloseForRead() override {
        DropRequestsOf(this, true);
        if (readFd_ < 0) return dataNotOpenForRead;
        ::close(readFd_);
        readFd_ = -1;
        return noErr;
    }

    OSErr CreateFile(std::uint32_t, bool deleteExisting) override {
        if (whole_) {
            if (wholeOpen_) return dataAlreadyOpenForWrite;
            // Nothing is put under the real name here; deleteExisting goes along with the file in
            // making.
            return making_.Begin(spec_.hostPath, deleteExisting);
        }
        // Without deleteExisting, O_EXCL makes the open fail when the name exists, so an existing
        // file is not emptied. The descriptor is closed again right away: writing needs a separate
        // OpenForWrite, which does not create the file itself when writing in place.
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (deleteExisting ? O_TRUNC : O_EXCL);
        const int fd = ::open(spec_.hostPath.c_str(), flags, 0644);
        if (fd < 0) return OSErrFromErrno(errno);
        ::close(fd);
        return noErr;
    }

    OSErr OpenForWrite() override {
        if (WriteOpen()) return dataAlreadyOpenForWrite;
        if (whole_) {
            // A file already begun by CreateFile is carried on with the deleteExisting choice made
            // there; one begun here passes true.
            const OSErr begun = making_.InMaking() ? noErr : making_.Begin(spec_.hostPath, true);
            wholeOpen_ = begun == noErr;
            return begun;
        }
        writeFd_ = ::open(spec_.hostPath.c_str(), O_WRONLY | O_CLOEXEC);
        return writeFd_ < 0 ? OSErrFromErrno(errno) : noErr;
    }

    OSErr Write(const char* buffer, std::int64_t offset, std::int32_t size, DataHCompletion done,
                std::int32_t refCon) override {
        if (!WriteOpen()) return dataNotOpenForWrite;
        if (size < 0 || offset < 0 || (!buffer && size > 0)) return paramErr;
        if (!done) {
            // Earlier kept writes go out first, so that where the two overlap the later call wins.
            const OSErr flushed = FlushKept();
            return flushed != noErr ? flushed : WriteAt(buffer, size, offset);
        }
        // The bytes are copied or written now, so the caller may reuse the buffer after the
        // return. Only the news is delayed: the result travels in the request and reaches the
        // completion from Task, while this call answers noErr even when a flush failed.
        const OSErr result = Keep(buffer, size, offset);
        S().pending.push_back(
            Request{this, false, const_cast<char*>(buffer), size, offset, std::move(done), refCon, result});
        return noErr;
    }

    OSErr CloseForWrite() override {
        DropRequestsOf(this, false);
        if (whole_) {
            // Not committed: what was written goes, the file stays.
            const bool open = wholeOpen_ || committing_;
            kept_.clear();
            wholeOpen_ = false;
            committing_ = false;
            making_.Discard();
            return open ? noErr : dataNotOpenForWrite;
        }
        if (writeFd_ < 0) return dataNotOpenForWrite;
        // The last chance for kept bytes to reach the file and for their error to be reported. The
        // descriptor is closed whatever the flush answered.
        const OSErr flushed = FlushKept();
        ::close(writeFd_);
        writeFd_ = -1;
        return flushed;
    }

    OSErr CommitWrite() override {
        // After a successful BeginCommitWrite the kept bytes are already written and wholeOpen_ is
        // false, so running WriteKeptForCommit again would answer dataNotOpenForWrite; committing_
        // skips it.
        const OSErr begun = committing_ ? noErr : WriteKeptForCommit();
        committing_ = false;
        return begun != noErr ? begun : making_.Commit();
    }

    OSErr BeginCommitWrite() override {
        // A repeated call while a commit is under way changes nothing and answers noErr.
        if (committing_) return noErr;
        OSErr result = WriteKeptForCommit();
        if (result == noErr) result = making_.BeginCommit();
        committing_ = result == noErr;
        return result;
    }

    bool CommitWriteReady() const override { return making_.CommitReady(); }

    OSErr FinishRead(const Request& r) {
        const OSErr flushed = FlushKept();
        return flushed != noErr ? flushed : ReadAt(r.buffer, r.size, r.offset);
    }

private:
    // Writing closes, and what was kept back goes to the hidden file.
    OSErr WriteKeptForCommit() {
        // The completions of writes not yet reported are dropped, so a caller that needs them must
        // let Task run before it commits.
        DropRequestsOf(this, false);
        if (!whole_ || !wholeOpen_) return dataNotOpenForWrite;
        wholeOpen_ = false;
        const OSErr flushed = FlushKept();
        // With some bytes lost the hidden file is incomplete, so it is given up and cannot take
        // the real file's place.
        if (flushed != noErr) making_.Discard();
        return flushed;
    }

    // Downloads write a few hundred bytes a request: a system call for each
    // was most of their cost.
    OSErr Keep(const char* buffer, std::int32_t size, std::int64_t offset) {
        // Only a write that starts where the kept bytes end can join them. With 300 bytes kept at
        // 1000, a write at 1300 is appended, while one at 1400 or at 900 first flushes the 300. If
        // that flush fails, the new bytes are not kept either and the request carries the error.
        if (!kept_.empty() && offset != keptAt_ + static_cast<std::int64_t>(kept_.size())) {
            const OSErr flushed = FlushKept();
            if (flushed != noErr) return flushed;
        }
        if (kept_.empty()) {
            keptAt_ = offset;
            kept_.reserve(kDataHandlerWriteBehindBytes);
        }
        kept_.append(buffer, static_cast<std::size_t>(size));
        // The limit is checked after appending, so a flush may exceed it: 65000 kept bytes and 700
        // new ones go out as one write of 65700.
        return kept_.size() >= kDataHandlerWriteBehindBytes ? FlushKept() : noErr;
    }

    OSErr FlushKept() {
        if (kept_.empty()) return noErr;
        const OSErr result = WriteAt(kept_.data(), static_cast<std::int32_t>(kept_.size()), keptAt_);
        // Emptied even after a failure, so the same bytes are not tried again and the error is
        // reported once, to whoever caused the flush.
        kept_.clear();
        return result;
    }

    // Loops because pread may return fewer bytes than asked. Reaching the end early answers
    // eofErr, with the bytes before it already in the buffer. For example, 100 bytes asked at
    // offset 950 of a 1000-byte file copies 50 and then fails.
    OSErr ReadAt(char* buffer, std::int32_t size, std::int64_t offset) {
        std::int32_t got = 0;
        while (got < size) {
            const ssize_t n = ::pread(readFd_, buffer + got, static_cast<std::size_t>(size - got), offset + got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return OSErrFromErrno(errno);
            if (n == 0) return eofErr;
            got += static_cast<std::int32_t>(n);
        }
        return noErr;
    }

    bool WriteOpen() const { return whole_ ? wholeOpen_ : writeFd_ >= 0; }

    OSErr WriteAt(const char* buffer, std::int32_t size, std::int64_t offset) {
        if (whole_) return making_.WriteAt(buffer, static_cast<std::size_t>(size), offset);
        std::int32_t put = 0;
        while (put < size) {
            const ssize_t n = ::pwrite(writeFd_, buffer + put, static_cast<std::size_t>(size - put), offset + put);
            if (n < 0 && errno == EINTR) continue;
            // A return of 0 for a nonzero count is treated as an error, since looping on it might
            // never end.
            if (n <= 0) return n < 0 ? OSErrFromErrno(errno) : ioErr;
            put += static_cast<std::int32_t>(n);
        }
        return noErr;
    }

    FSSpec spec_;
    // Chosen at construction and unchanged afterwards: true sends writes through making_, false
    // through writeFd_. Each mode leaves the other's member unused.
    bool whole_;
    bool wholeOpen_ = false;
    bool committing_ = false;  // between BeginCommitWrite and CommitWrite
    FileInMaking making_;
    int readFd_ = -1;
    int writeFd_ = -1;
    std::string kept_;  // written at keptAt_ by the next flush
    std::int64_t keptAt_ = 0;
};

// ---------------------------------------------------------------- web

class UrlHandler final : public DataHandler {
public:
    explicit UrlHandler(const std::string& url)
        : DataHandler(kURLDataHandlerSubType), address_(EncodeUrlForTransfer(url)), http_(!HasScheme(url, "ftp://")) {}
    ~UrlHandler() override { CloseForRead(); }

    OSErr OpenForRead() override {
        // Opening an open handler keeps the running transfer. After a close, the resets below
        // start again from offset 0.
        if (easy_) return noErr;
        CURLM* multi = Multi();
        easy_ = curl_easy_init();
        if (!multi || !easy_) {
            CloseForRead();
            return memFullErr;
        }
        buffer_.clear();
        head_ = 0;
        bufferOffset_ = 0;
        nextOffset_ = 0;
        paused_ = false;
        headersKnown_ = false;
        status_ = 0;
        announced_ = -1;
        receivedAny_ = false;
        finished_ = false;
        failure_ = noErr;
        block_ = Block{};
        lastByteAt_ = Now();
        openedAt_ = lastByteAt_;
        intake_ = 0;
        // Grown once: each growth of a megabyte buffer touches fresh pages.
        buffer_.reserve(kDataHandlerBufferLimit + CURL_MAX_WRITE_SIZE);
        curl_easy_setopt(easy_, CURLOPT_URL, address_.c_str());
        if (!S().userAgent.empty()) curl_easy_setopt(easy_, CURLOPT_USERAGENT, S().userAgent.c_str());
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
        // Redirects are followed by curl itself, up to ten, within the protocols listed above;
        // OnHeader has to tell their replies from the final one.
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 10L);
        // An HTTP status of 400 or more ends the transfer with an error, so an error page's body
        // is not handed out as the source's data.
        curl_easy_setopt(easy_, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
        // A transfer closed while its name is being looked up would wait
        // for the lookup's thread to end.
        curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
#endif
        // PerformAll gets the handler back from this pointer when curl reports the transfer as
        // done.
        curl_easy_setopt(easy_, CURLOPT_PRIVATE, static_cast<void*>(this));
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &UrlHandler::OnBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, static_cast<void*>(this));
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &UrlHandler::OnHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, static_cast<void*>(this));
        if (curl_multi_add_handle(multi, easy_) != CURLM_OK) {
            CloseForRead();
            return memFullErr;
        }
        added_ = true;
        return noErr;
    }

    OSErr GetFileSize(std::int64_t* size) override {
        if (!size) return paramErr;
        if (!easy_) return dataNotOpenForRead;
        const std::int64_t deadline = Now() + kDataHandlerHeaderMilliseconds;
        for (;;) {
            // The transfer moves only while PerformAll runs, so the loop drives it itself. Running
            // out of time leaves the transfer open, and a later call can still find the size.
            PerformAll();
            if (headersKnown_ || finished_ || !easy_) break;
            if (Now() >= deadline) return couldNotResolveDataRef;
            WaitForSockets();
        }
        return SizeFromHeaders(size);
    }

    OSErr PeekFileSize(std::int64_t* size) override {
        if (!size) return paramErr;
        if (!easy_) return dataNotOpenForRead;
        // Looks only at what earlier passes received. Before the limit the answer is
        // notEnoughDataErr, meaning ask again; from then on it counts as unreachable, though
        // headers that still arrive later are answered normally.
        if (!headersKnown_ && !finished_)
            return Now() - openedAt_ >= kDataHandlerHeaderMilliseconds ? couldNotResolveDataRef : notEnoughDataErr;
        return SizeFromHeaders(size);
    }

    OSErr ReadAsync(char* buffer, std::int32_t size, std::int64_t offset, DataHCompletion done,
                    std::int32_t refCon) override {
        if (!easy_) return dataNotOpenForRead;
        if (size < 0 || (!buffer && size > 0) || offset != nextOffset_) return paramErr;
        // Advanced when the read is queued, not when it finishes, so reads can be queued back to
        // back: after 100 bytes at 0 and 200 at 100, the next must ask for 300. It also raises
        // Limit, letting the transfer fetch enough for all of them.
        nextOffset_ += size;
        S().pending.push_back(Request{this, true, buffer, size, offset, std::move(done), refCon, noErr});
        return noErr;
    }

    OSErr GetData(char* buffer, std::int32_t bufferOffset, std::int64_t offset, std::int32_t size) override {
        if (!easy_) return dataNotOpenForRead;
        if (size < 0 || bufferOffset < 0 || (!buffer && size > 0) || offset != nextOffset_) return paramErr;
        const bool queued = std::any_of(S().pending.begin(), S().pending.end(),
                                        [&](const Request& r) { return r.owner == this; });
        // Reads queued earlier own the next bytes in the buffer, and their completions run only
        // from Task, so waiting here for later bytes could not work.
        if (queued) return paramErr;
        Request r{this, true, buffer + bufferOffset, size, offset, {}, 0, noErr};
        nextOffset_ += size;
        // Ends once the bytes are in or the transfer has finished. A silent source is finished by
        // CheckStall, so the wait is bounded while the clock moves.
        for (;;) {
            PerformAll();
            if (!easy_) return dataNotOpenForRead;
            if (ReadDue(r)) break;
            WaitForSockets();
        }
        return FinishRead(r);
    }

    OSErr CloseForRead() override {
        DropRequestsOf(this, true);
        if (!easy_) return dataNotOpenForRead;
        // curl wants an easy handle taken out of the multi handle before it is cleaned up. Ended
        // may have done so already, which added_ records.
        if (added_ && S().multi) curl_multi_remove_handle(S().multi, easy_);
        added_ = false;
        curl_easy_cleanup(easy_);
        easy_ = nullptr;
        // Swapping with an empty string gives the memory back; clear would keep the megabyte
        // reserved.
        std::string().swap(buffer_);
        head_ = 0;
        return noErr;
    }

    std::size_t BufferedBytes() const override { return Unread(); }

    static void PerformAll();

    // A finished transfer makes each read due, however short, so that it can complete with an
    // error instead of waiting for good. Otherwise the whole range must be buffered: with
    // bufferOffset_ 1000 and 500 bytes unread, 400 bytes at 1000 are due and 600 are not.
    bool ReadDue(const Request& r) const {
        return r.offset + r.size <= bufferOffset_ + static_cast<std::int64_t>(Unread()) || finished_;
    }

    OSErr FinishRead(const Request& r) {
        std::int32_t got = 0;
        // After a short read the offsets no longer meet. From a source of 1000 bytes, reads of 800
        // at 0, 800 at 800 and 800 at 1600 get 800, 200 and none: the second leaves bufferOffset_
        // at 1000, so the third copies nothing. The second and third answer an error, though the
        // 200 bytes were copied.
        if (r.offset == bufferOffset_) {
            got = static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(r.size), Unread()));
            if (got > 0) std::memcpy(r.buffer, buffer_.data() + head_, static_cast<std::size_t>(got));
            head_ += static_cast<std::size_t>(got);
            bufferOffset_ += got;
            // Read bytes are dropped only when they make up at least half of the buffer, so an
            // erase moves no more bytes than were consumed since the last one. With 200000 bytes
            // buffered, it happens once head_ reaches 100000.
            if (head_ >= 65536 && head_ * 2 >= buffer_.size()) {
                buffer_.erase(0, head_);
                head_ = 0;
            }
            // Comes last because resuming can deliver data straight away, and OnBody then appends
            // to buffer_ and reads the offsets updated above.
            Resume();
        }
        if (got == r.size) return noErr;
        return failure_ != noErr ? failure_ : endOfDataReached;
    }

    // What happens between turns: the end of the transfer, a stall, room
    // for the paused transfer again.
    void Ended(CURLcode code) {
        finished_ = true;
        if (code != CURLE_OK) {
            // Separates a source that was reached and then broke off (ioErr) from one that never
            // gave a good answer: a 404 ends as couldNotResolveDataRef, a connection lost after a
            // 200 as ioErr.
            const bool reached = receivedAny_ || (headersKnown_ && status_ >= 200 && status_ <= 299);
            failure_ = reached ? ioErr : couldNotResolveDataRef;
        }
        // Only the transfer is detached. easy_ and the buffer stay until CloseForRead, so the
        // bytes already received can still be read.
        if (added_ && S().multi) curl_multi_remove_handle(S().multi, easy_);
        added_ = false;
    }

    void CheckStall(std::int64_t now) {
        // A paused transfer is silent because the buffer or the pass is full, not because the
        // source stopped, so it cannot stall.
        if (!easy_ || finished_ || paused_) return;
        if (now - lastByteAt_ >= kDataHandlerStallMilliseconds) Ended(CURLE_OPERATION_TIMEDOUT);
    }

    void StartPass() { intake_ = 0; }

    void Resume() {
        if (!paused_ || !easy_ || Unread() >= Limit() || intake_ >= kDataHandlerIntakeBytes) return;
        // Cleared before the call, since curl may run OnBody inside curl_easy_pause and that may
        // pause again; clearing it afterwards would lose the new pause. The stall time also
        // restarts, so the pause is not counted as silence.
        paused_ = false;
        lastByteAt_ = Now();
        curl_easy_pause(easy_, CURLPAUSE_CONT);
    }

private:
    struct Block {
        int code = 0;
        std::int64_t length = -1;
        bool chunked = false;
        bool location = false;
    };

    OSErr SizeFromHeaders(std::int64_t* size) const {
        if (!headersKnown_) return couldNotResolveDataRef;
        if (status_ < 200 || status_ > 299) return couldNotResolveDataRef;
        // A good reply without a length, which also covers a chunked one.
        if (announced_ < 0) return featureUnsupported;
        *size = announced_;
        return noErr;
    }

    std::size_t Unread() const { return buffer_.size() - head_; }
    // A read asked for more than the buffer holds gets its bytes all the same.
    std::size_t Limit() const {
        // If 3 MiB have been asked for and not yet handed over, the limit becomes 3 MiB. With a
        // fixed 1 MiB the transfer would pause before such a read could become due, and neither
        // would move again.
        return std::max<std::size_t>(kDataHandlerBufferLimit, static_cast<std::size_t>(nextOffset_ - bufferOffset_));
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* h = static_cast<UrlHandler*>(user);
        const std::size_t n = size * count;
        // Checked before taking the chunk, and a chunk is taken whole, so either limit can be
        // passed by one chunk. On a pause curl keeps the refused data and delivers it again after
        // the resume, so nothing may be appended here first.
        if (h->Unread() >= h->Limit() || h->intake_ >= kDataHandlerIntakeBytes) {
            h->paused_ = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        // FTP has no HTTP headers to parse, so the first body data stands for a successful reply,
        // and the length is whatever curl knows, -1 when unknown.
        if (!h->http_ && !h->headersKnown_) {
            curl_off_t length = -1;
            curl_easy_getinfo(h->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            h->headersKnown_ = true;
            h->status_ = 200;
            h->announced_ = length;
        }
        h->buffer_.append(data, n);
        h->intake_ += n;
        if (n > 0) {
            h->receivedAny_ = true;
            h->lastByteAt_ = Now();
        }
        return n;
    }

    // Only the last block of HTTP headers counts: provisional replies and
    // the redirects that are followed come before it.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* h = static_cast<UrlHandler*>(user);
        const std::size_t n = size * count;
        h->lastByteAt_ = Now();
        if (!h->http_) return n;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        Block& b = h->block_;
        if (StartsWithIgnoringCase(line, "HTTP/")) {
            // A status line starts a new reply; what a redirect said about its own length must not
            // leak into the next one.
            b = Block{};
            const std::size_t space = line.find(' ');
            // Takes the three characters after the first space: "HTTP/1.1 200 OK" gives 200,
            // whatever the length of the version.
            if (space != std::string_view::npos) b.code = std::atoi(std::string(line.substr(space + 1, 3)).c_str());
        } else if (line.empty()) {
            // The blank line closes a block. A 301 with a Location is passed over and the 200
            // after it sets status_ and announced_; a 3xx without a Location has nowhere to lead,
            // so it counts as the final reply.
            const bool provisional = b.code >= 100 && b.code <= 199;
            const bool followed = b.code >= 300 && b.code <= 399 && b.location;
            if (!provisional && !followed) {
                h->headersKnown_ = true;
                h->status_ = b.code;
                h->announced_ = b.chunked ? -1 : b.length;
            }
        } else if (StartsWithIgnoringCase(line, "content-length:")) {
            const std::string value(line.substr(15));
            char* end = nullptr;
            const long long length = std::strtoll(value.c_str(), &end, 10);
            // A value without digits or below zero leaves the length at -1, so it is not mistaken
            // for an empty source.
            if (end != value.c_str() && length >= 0) b.length = length;
        } else if (StartsWithIgnoringCase(line, "transfer-encoding:")) {
            std::string value(line.substr(18));
            for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            b.chunked = value.find("chunked") != std::string::npos;
        } else if (StartsWithIgnoringCase(line, "location:")) {
            b.location = true;
        }
        return n;
    }

    static void WaitForSockets() {
        if (S().multi) curl_multi_poll(S().multi, nullptr, 0, 10, nullptr);
        // A fake clock moves only when asked to: the wait is its time.
        if (!SystemClockInUse()) CurrentClock().Wait(10);
    }

    std::string address_;
    bool http_;
    CURL* easy_ = nullptr;
    // Whether easy_ is in the multi handle now; false after the transfer ended, while easy_ lives
    // on for the unread bytes.
    bool added_ = false;
    std::string buffer_;
    std::size_t head_ = 0;
    std::int64_t bufferOffset_ = 0;  // source offset of buffer_[head_]
    std::int64_t nextOffset_ = 0;    // the offset the next read must ask for
    bool paused_ = false;
    bool headersKnown_ = false;
    int status_ = 0;
    std::int64_t announced_ = -1;
    bool receivedAny_ = false;
    bool finished_ = false;
    OSErr failure_ = noErr;
    Block block_;
    std::int64_t lastByteAt_ = 0;
    std::int64_t openedAt_ = 0;
    std::size_t intake_ = 0;  // bytes taken in since the pass began
};

// Moves every web transfer on without waiting and settles the ended and
// stalled ones.
void UrlHandler::PerformAll() {
    State& s = S();
    if (!s.multi) return;
    for (DataHandler* h : s.handlers) {
        if (h->kind() != kURLDataHandlerSubType) continue;
        // The intake must be zeroed first: Resume refuses to continue a transfer whose share of
        // the pass is used up.
        static_cast<UrlHandler*>(h)->StartPass();
        static_cast<UrlHandler*>(h)->Resume();
    }
    int running = 0;
    curl_multi_perform(s.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* owner = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
        // Ended removes the easy handle from the multi handle, which invalidates msg, so msg is
        // not touched after this call.
        if (owner) static_cast<UrlHandler*>(owner)->Ended(msg->data.result);
    }
    const std::int64_t now = Now();
    for (DataHandler* h : s.handlers)
        if (h->kind() == kURLDataHandlerSubType) static_cast<UrlHandler*>(h)->CheckStall(now);
}

bool Due(const Request& r) {
    if (!r.read || r.owner->kind() != kURLDataHandlerSubType) return true;
    return static_cast<UrlHandler*>(r.owner)->ReadDue(r);
}

// Runs the first due request (a handler's requests complete in the order
// asked); false when none is due.
bool RunOneDue() {
    State& s = S();
    std::vector<const DataHandler*> waiting;
    for (auto it = s.pending.begin(); it != s.pending.end(); ++it) {
        // Once a handler's request is found not due, its later ones are passed over too, while
        // other handlers go on. With A1 waiting, then B1 and A2, B1 runs and A2 stays behind A1.
        if (std::find(waiting.begin(), waiting.end(), it->owner) != waiting.end()) continue;
        if (!Due(*it)) {
            waiting.push_back(it->owner);
            continue;
        }
        // Taken out of the queue before the completion runs, because the completion may queue
        // requests, close the handler or destroy it. For the same reason neither the iterator nor
        // r.owner is used after the call.
        Request r = std::move(*it);
        s.pending.erase(it);
        OSErr result = r.result;
        if (r.read)
            result = r.owner->kind() == kURLDataHandlerSubType ? static_cast<UrlHandler*>(r.owner)->FinishRead(r)
                                                               : static_cast<FileHandler*>(r.owner)->FinishRead(r);
        if (r.done) r.done(r.buffer, r.refCon, result);
        return true;
    }
    return false;
}

}  // namespace
}  // namespace data_handler_impl

using namespace data_handler_impl;

DataHandler::DataHandler(std::uint32_t kind) : kind_(kind) { S().handlers.push_back(this); }

DataHandler::~DataHandler() {
    State& s = S();
    std::erase(s.handlers, this);
    std::erase_if(s.pending, [&](const Request& r) { return r.owner == this; });
}

OSErr DataHandler::CreateFile(std::uint32_t, bool) { return paramErr; }
OSErr DataHandler::OpenForWrite() { return dataNotOpenForWrite; }
OSErr DataHandler::Write(const char*, std::int64_t, std::int32_t, DataHCompletion, std::int32_t) {
    return dataNotOpenForWrite;
}
OSErr DataHandler::CloseForWrite() { return dataNotOpenForWrite; }
OSErr DataHandler::CommitWrite() { return dataNotOpenForWrite; }
OSErr DataHandler::BeginCommitWrite() { return dataNotOpenForWrite; }
bool DataHandler::CommitWriteReady() const { return true; }

OSErr DataHandler::Task() {
    State& s = S();
    UrlHandler::PerformAll();
    // A completion routine that calls Task moves the transfers only.
    if (s.completing) return noErr;
    s.completing = true;
    // Measured in real time, not on the player's clock, which need not move by itself when
    // replaced. It is checked between requests, so one slow completion can overrun it.
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::milliseconds(kDataHandlerTaskMilliseconds);
    bool ranSincePerform = false;
    while (std::chrono::steady_clock::now() - start < budget) {
        if (RunOneDue()) {
            ranSincePerform = true;
            continue;
        }
        // Completed reads may have made room in a buffer and let a transfer continue, so one more
        // pass is worth making. If nothing ran since the last pass, another would only spin.
        if (!ranSincePerform) break;
        UrlHandler::PerformAll();
        ranSincePerform = false;
    }
    s.completing = false;
    return noErr;
}

std::unique_ptr<DataHandler> OpenDataHandler(const DataRef& ref, std::uint32_t flags) {
    if (ref.type == kURLDataHandlerSubType) {
        // Web sources are read-only here, so asking for writing yields no handler at all, even
        // when reading is asked for as well.
        if ((flags & kDataHCanWrite) != 0) return nullptr;
        const bool readable = HasReadableUrlScheme(ref.url);
        if (!readable) return nullptr;
        return std::make_unique<UrlHandler>(ref.url);
    }
    if (ref.type == kAliasDataHandlerSubType) {
        if (ref.file.hostPath.empty()) return nullptr;
        // The file is not touched yet; whether it exists shows when it is opened or created.
        return std::make_unique<FileHandler>(ref.file, (flags & kDataHWritesWhole) != 0);
    }
    return nullptr;
}

void SetDataHandlerUserAgent(const std::string& userAgent) { S().userAgent = userAgent; }

int OpenDataHandlerCount() { return static_cast<int>(S().handlers.size()); }

void ResetDataHandlers() {
    State& s = S();
    // The handlers close first because their easy handles must leave the multi handle before it is
    // cleaned up. A file written whole and not committed is discarded here, and one written in
    // place gets its kept bytes.
    for (DataHandler* h : s.handlers) {
        h->CloseForRead();
        h->CloseForWrite();
    }
    s.pending.clear();
    s.completing = false;
    if (s.multi) {
        curl_multi_cleanup(s.multi);
        s.multi = nullptr;
    }
}

}  // namespace tbx
