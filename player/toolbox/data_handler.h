#pragma once
// Data handlers: reading a web address or a local file and writing a local
// file in blocks, with completion routines. Web transfers run in the
// background on one multi-transfer handle; nothing happens to them and no
// completion routine runs except inside DataHandler::Task (or a synchronous
// call), on the caller's thread.
//
// A web source is read strictly in order: what arrives waits in a buffer of
// the handler, and the transfer pauses while that buffer holds
// kDataHandlerBufferLimit bytes, and for the rest of a pass once it took in
// kDataHandlerIntakeBytes in that pass (one idle turn takes a bounded
// share). A transfer that receives nothing for
// kDataHandlerStallMilliseconds (on the player's clock) fails.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "player/toolbox/file_spec.h"

namespace tbx {

// Result codes of the data handlers, besides the File Manager's and
// couldNotResolveDataRef (-2000, movie.h: unreachable, or an HTTP error).
inline constexpr OSErr badComponentType = -2005;
inline constexpr OSErr dataNotOpenForRead = -2042;
inline constexpr OSErr dataNotOpenForWrite = -2043;
inline constexpr OSErr dataAlreadyOpenForWrite = -2044;
inline constexpr OSErr endOfDataReached = -2046;      // read past the end of a source that ended well
inline constexpr OSErr featureUnsupported = -2053;    // the source announces no length
inline constexpr OSErr notEnoughDataErr = -2149;      // the reply's headers have not come yet

// What a data reference names: a web address ('url ') or a file ('alis').
inline constexpr std::uint32_t kURLDataHandlerSubType = 0x75726C20;    // 'url '
inline constexpr std::uint32_t kAliasDataHandlerSubType = 0x616C6973;  // 'alis'

// What the handler is asked to do (GetDataHandler's flags).
inline constexpr std::uint32_t kDataHCanRead = 1u << 0;
inline constexpr std::uint32_t kDataHCanWrite = 1u << 3;
// Ours: a file written whole (whole_files.h). Its bytes go to a hidden file
// beside it, which takes the file's place at CommitWrite; a close without
// that leaves the file as it was. A read through the handler reads the
// file as it was.
inline constexpr std::uint32_t kDataHWritesWhole = 1u << 16;

inline constexpr std::size_t kDataHandlerBufferLimit = 1u << 20;
inline constexpr std::size_t kDataHandlerIntakeBytes = 128u * 1024;
inline constexpr std::int64_t kDataHandlerHeaderMilliseconds = 10000;
inline constexpr std::int64_t kDataHandlerStallMilliseconds = 30000;
inline constexpr int kDataHandlerTaskMilliseconds = 5;
inline constexpr std::size_t kDataHandlerWriteBehindBytes = 64 * 1024;

struct DataRef {
    std::uint32_t type = 0;
    std::string url;  // Windows-1252, for 'url '
    FSSpec file;      // for 'alis'

    static DataRef Url(std::string address);
    static DataRef Alias(const FSSpec& spec);
};

// request = the buffer given with the call, refCon = the caller's reference,
// error = the request's result.
using DataHCompletion = std::function<void(char* request, std::int32_t refCon, OSErr error)>;

class DataHandler {
public:
    virtual ~DataHandler();
    DataHandler(const DataHandler&) = delete;
    DataHandler& operator=(const DataHandler&) = delete;

    std::uint32_t kind() const { return kind_; }

    // Starts reading (a web transfer starts here, without waiting).
    virtual OSErr OpenForRead() = 0;
    // The source's size. A web source waits up to 10 s for the reply's
    // headers and answers its announced length; no length (a chunked reply)
    // is featureUnsupported, an HTTP error status or no reply is
    // couldNotResolveDataRef.
    virtual OSErr GetFileSize(std::int64_t* size) = 0;
    // The same answer without waiting, from what the transfers received up
    // to the last Task: notEnoughDataErr while a web source's headers have
    // not come, for 10 s on the player's clock after OpenForRead.
    virtual OSErr PeekFileSize(std::int64_t* size) { return GetFileSize(size); }
    // Reads `size` bytes at `offset` into `buffer`; the completion runs from
    // a later Task once the bytes are there or the source failed. A web
    // source answers paramErr at once for any offset but the next unread
    // one; a request that cannot be queued gets no completion.
    virtual OSErr ReadAsync(char* buffer, std::int32_t size, std::int64_t offset, DataHCompletion done,
                            std::int32_t refCon) = 0;
    // Reads synchronously into buffer + bufferOffset; a web source waits
    // for the bytes (polling its socket) under the same rules.
    virtual OSErr GetData(char* buffer, std::int32_t bufferOffset, std::int64_t offset, std::int32_t size) = 0;
    virtual OSErr CloseForRead() = 0;

    // Creates the file (dupFNErr when it exists, unless deleteExisting);
    // written whole, the hidden file, the file left as it is until the
    // commit, which then refuses a name taken unless deleteExisting.
    virtual OSErr CreateFile(std::uint32_t creator, bool deleteExisting);
    // Opens the file in place; written whole, the hidden file (made as by
    // CreateFile(.., true) when it was not).
    virtual OSErr OpenForWrite();
    // Without a completion: writes at once and answers the write's result.
    // With one: answers noErr when the request was taken, and the
    // completion runs from a later Task. Such writes that follow each other
    // in the file are kept back and written together, once
    // kDataHandlerWriteBehindBytes are kept, before a read through the
    // handler or a write elsewhere, and at CloseForWrite; a failure goes to
    // the completion of the request that wrote them, or to CloseForWrite.
    virtual OSErr Write(const char* buffer, std::int64_t offset, std::int32_t size, DataHCompletion done,
                        std::int32_t refCon);
    virtual OSErr CloseForWrite();
    // Written whole: the writes kept back, then the hidden file flushed,
    // closed and given the file's name; noErr, or the failing step's code
    // with the file as it was. Writing is closed either way.
    virtual OSErr CommitWrite();
    // The same without waiting for the disk, for a caller's turn: this
    // writes what was kept back and starts the flush (noErr; else the
    // failing step's code, writing closed and the file as it was), no
    // write is taken after it, and once CommitWriteReady, CommitWrite ends
    // the commit without waiting. CloseForWrite meanwhile leaves the file
    // as it was.
    virtual OSErr BeginCommitWrite();
    virtual bool CommitWriteReady() const;

    // Moves every web transfer on without waiting, then runs the completion
    // routines that are due (of any handler, in request order for each) for
    // at most 5 ms.
    OSErr Task();

    // Bytes received from a web source and not read yet (0 for a file).
    virtual std::size_t BufferedBytes() const { return 0; }

protected:
    explicit DataHandler(std::uint32_t kind);

private:
    std::uint32_t kind_;
};

// The handler serving a reference for what the flags ask, or null when none
// does: a web address whose scheme is not http, https or ftp, writing to a
// web address, or an empty file spec. The handler is closed when destroyed.
std::unique_ptr<DataHandler> OpenDataHandler(const DataRef& ref, std::uint32_t flags);

// The user agent of web transfers started from now on.
void SetDataHandlerUserAgent(const std::string& userAgent);

// Handlers alive, for the leak checks of tests.
int OpenDataHandlerCount();
// Closes every handler (they stay valid, closed), forgets their pending
// requests and frees the multi-transfer handle.
void ResetDataHandlers();

}  // namespace tbx
