#include "player/runtime/media_downloads.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "player/model/fixed_table.h"
#include "player/model/file_paths.h"
#include "player/model/input_state.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/data_handler.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/net.h"

namespace lv6 {

namespace media_downloads_impl {
namespace {

constexpr std::uint32_t kAnyCode = FourCharCode("xxxx");
constexpr std::uint32_t kUnknownCreator = FourCharCode("????");
constexpr std::int32_t kQueueBlockSize = 256;
constexpr std::int32_t kFileBlockSize = 1024;
constexpr std::size_t kLinkFileLimit = 255;
constexpr std::string_view kEndStreaming = "End Streaming";

enum class StartKind { Queue, Link, Script };

// One chained block transfer: each written block asks for the next one,
// each block read is written, one buffer serves every block. The
// destination is written whole: it takes the new bytes only once they all
// came and were written, and keeps its old ones otherwise.
struct Transfer {
    explicit Transfer(std::int32_t block) : blockSize(block) {}

    std::unique_ptr<tbx::DataHandler> reader;
    std::unique_ptr<tbx::DataHandler> writer;
    std::int32_t total = 0;
    std::int32_t bytesDone = 0;
    bool done = false;
    std::int32_t blockSize;
    std::vector<char> buffer;
    tbx::FSSpec destination;
    // Called after the next block was asked for (the queue's progress).
    void (*afterRequest)(const Transfer&) = nullptr;
    // Set from the start until the reply's headers tell the size: the
    // player's thread never waits for a server, so the start goes on from
    // the idle turns.
    bool starting = false;
    StartKind kind = StartKind::Queue;
    // The code of the first step that failed, noErr while none did; whether
    // it failed the start; and who is told of a failure once the start
    // returned 0 (script downloads), and whether they were.
    tbx::OSErr failure = tbx::noErr;
    bool failedAtStart = false;
    DownloadFailureHandler onFailure = nullptr;
    bool told = false;
    // The destination's flush to the disk has begun (Settle).
    bool committing = false;

    bool Open() const { return reader && writer; }
    // A step failed or the source ended early: the destination is not
    // replaced.
    bool broken() const { return failure != tbx::noErr; }

    // No outcome yet, for a transfer that starts or is reset.
    void ClearOutcome(DownloadFailureHandler handler = nullptr) {
        starting = false;
        failure = tbx::noErr;
        failedAtStart = false;
        onFailure = handler;
        told = false;
    }

    void Break(tbx::OSErr code) {
        if (failure == tbx::noErr) failure = code != tbx::noErr ? code : tbx::ioErr;
        done = true;
    }

    void Tell() {
        if (told || !onFailure || failure == tbx::noErr) return;
        told = true;
        onFailure(failure);
    }

    void FailStart(tbx::OSErr code) {
        Close();
        failedAtStart = true;
        Break(code);
        Tell();
    }

    // The rest of the start, once the size is known: the queue and link
    // transfers take a size that cannot be read for a sign that the
    // machine is offline.
    void ContinueStart() {
        std::int64_t size = 0;
        tbx::OSErr result = reader->PeekFileSize(&size);
        if (result == tbx::notEnoughDataErr) return;
        starting = false;
        if (result != tbx::noErr) {
            if (kind != StartKind::Script && !tbx::InternetConnected()) UrlMediaMode = 0;
            return FailStart(result);
        }
        if (size < 0 || size > INT32_MAX) return FailStart(tbx::paramErr);
        total = static_cast<std::int32_t>(size);
        result = writer->OpenForWrite();
        if (result != tbx::noErr) return FailStart(result);
        bytesDone = 0;
        WriteDone(0, tbx::noErr);
    }

    void WriteDone(std::int32_t count, tbx::OSErr error) {
        if (error != tbx::noErr) return Break(error);
        bytesDone += count;
        if (bytesDone < total) {
            const std::int32_t n = std::min(total - bytesDone, blockSize);
            const tbx::OSErr asked = reader->ReadAsync(
                buffer.data(), n, bytesDone,
                [this](char*, std::int32_t refCon, tbx::OSErr e) { ReadDone(refCon, e); }, n);
            if (asked != tbx::noErr) return Break(asked);
            if (afterRequest) afterRequest(*this);
        } else {
            done = true;
        }
    }

    void ReadDone(std::int32_t count, tbx::OSErr error) {
        if (error != tbx::noErr) return Break(error);
        const tbx::OSErr asked = writer->Write(
            buffer.data(), bytesDone, count,
            [this](char*, std::int32_t refCon, tbx::OSErr e) { WriteDone(refCon, e); }, count);
        if (asked != tbx::noErr) Break(asked);
    }

    // Closes without replacing the destination.
    void Close() {
        if (reader) reader->CloseForRead();
        if (writer) writer->CloseForWrite();
        reader.reset();
        writer.reset();
        committing = false;
    }

    // Closes a transfer that ran to its end: the destination takes the new
    // bytes when every block came and was written, and a failure there (the
    // last blocks are written then) breaks it.
    void CloseDone() {
        if (!broken() && writer) {
            const tbx::OSErr committed = writer->CommitWrite();
            if (committed != tbx::noErr) Break(committed);
        }
        Close();
    }

    // CloseDone for a transfer that ran to its end, without waiting for the
    // disk: false while the destination's bytes are on their way to it (a
    // later turn asks again), true once closed.
    bool Settle() {
        if (!broken() && writer && !committing) {
            const tbx::OSErr begun = writer->BeginCommitWrite();
            if (begun != tbx::noErr) Break(begun);
            committing = begun == tbx::noErr;
        }
        if (committing && !writer->CommitWriteReady()) return false;
        CloseDone();
        return true;
    }

    void Task() {
        // One Task serves every handler; either handler will do.
        if (reader) reader->Task();
        else if (writer) writer->Task();
        if (starting && Open()) ContinueStart();
    }
};

Transfer g_queueTransfer(kQueueBlockSize);
Transfer g_linkTransfer(kFileBlockSize);
Transfer g_scriptTransfer(kFileBlockSize);

std::array<std::int16_t, kMediaTableSize> g_states{};
// How many of g_states are queued: the idle turn asks on every script line,
// and a scan of the whole table there was most of a script's time.
int g_queuedCount = 0;

void SetState(std::int16_t index, std::int16_t state) {
    std::int16_t& slot = g_states[static_cast<std::size_t>(index)];
    g_queuedCount += (state == kMediaDownloadQueued) - (slot == kMediaDownloadQueued);
    slot = state;
}

void ClearStates() {
    g_states.fill(kMediaDownloadIdle);
    g_queuedCount = 0;
}
std::int16_t g_currentMedia = -1;
bool g_downloading = false;
MediaDownloadProgressObserver g_progressObserver = nullptr;

bool ValidIndex(std::int16_t index) { return index >= 0 && index < kMediaTableSize; }

// The percent last drawn for the current media, -1 before its first bar.
std::int16_t g_drawnPercent = -1;

void ShowMediaDownloadProgress(const Transfer& t) {
    if (g_currentMedia < 0) return;
    const double exact = t.total == 0 ? 0.0 : static_cast<double>(t.bytesDone) / t.total * 100.0;
    const auto percent = static_cast<std::int16_t>(exact);
    // The same bar again gives the same pixels; repainting the scene for
    // each 256-byte block would cost the transfer most of its turn.
    if (percent == g_drawnPercent) return;
    g_drawnPercent = percent;
    DrawMediaSlotProgress(g_currentMedia, percent);
    RedrawScreenRect(SceneRect);
    ShowSceneRect(SceneRect);
    if (g_progressObserver) g_progressObserver(g_currentMedia, percent);
}

// Opens both handlers, the destination's writing into a hidden file beside
// it, and starts reading, without waiting for the server: the idle turns
// ask for the size and the first block once the reply's headers came
// (Transfer::ContinueStart). On a failure here the transfer is closed and
// the destination left as it was.
tbx::OSErr StartTransfer(Transfer& t, const std::string& url, const tbx::FSSpec& destination, StartKind kind,
                         DownloadFailureHandler onFailure = nullptr) {
    tbx::OSErr result = tbx::badComponentType;
    t.destination = destination;
    t.ClearOutcome(onFailure);
    t.kind = kind;
    t.afterRequest = kind == StartKind::Queue ? ShowMediaDownloadProgress : nullptr;
    auto fail = [&](tbx::OSErr code) {
        t.Close();
        if (kind != StartKind::Script) t.done = true;
        return code;
    };
    t.reader = tbx::OpenDataHandler(tbx::DataRef::Url(url), tbx::kDataHCanRead);
    t.writer = tbx::OpenDataHandler(tbx::DataRef::Alias(destination), tbx::kDataHCanWrite | tbx::kDataHWritesWhole);
    if (!t.reader || !t.writer) return fail(result);
    result = t.writer->CreateFile(kAnyCode, true);
    if (result != tbx::noErr) return fail(result);
    t.buffer.assign(static_cast<std::size_t>(t.blockSize), 0);
    result = t.reader->OpenForRead();
    if (result != tbx::noErr) return fail(result);
    t.done = false;
    t.total = t.bytesDone = 0;
    t.starting = true;
    return tbx::noErr;
}

void FinishMediaDownload(std::int16_t mediaIndex) {
    ReloadMediaSlot(mediaIndex);
    RedrawScreenRect(SceneRect);
    ShowSceneRect(SceneRect);
}

bool IsMediaDownloadQueued() { return g_queuedCount > 0; }

void PostEndStreamingOnce() {
    if (IsMediaDownloadQueued() || IsNamedEventQueued(kEndStreaming, -1)) return;
    PostEvent(0, kEventNamed, -1, kEndStreaming, 0, 0, 0, 0, nullptr);
}

bool StartNextMediaDownload() {
    if (g_queuedCount == 0) return false;
    const auto next = std::find(g_states.begin(), g_states.end(), kMediaDownloadQueued);
    const auto index = static_cast<std::int16_t>(next - g_states.begin());
    g_currentMedia = index;
    g_drawnPercent = -1;
    std::string url;
    GetMediaInternetURL(index, url);
    tbx::FSSpec destination;
    tbx::OSErr result = MakeCacheFileSpec(MediaListAt(index).Name(), destination);
    if (result == tbx::noErr) result = StartTransfer(g_queueTransfer, url, destination, StartKind::Queue);
    if (result == tbx::noErr) {
        g_downloading = true;
        SetState(index, kMediaDownloadRunning);
        return true;
    }
    // Marked failed before the reload: resolving the file must not queue it again.
    SetState(index, kMediaDownloadFailed);
    FinishMediaDownload(index);
    g_currentMedia = -1;
    g_downloading = false;
    return true;
}

// The media whose file the player would open is that file.
void ReloadMediaShowing(const tbx::FSSpec& file) {
    if (!HasMediaBlock()) return;
    for (std::int16_t i = 0; i < kMediaTableSize; ++i) {
        if (MediaListAt(i).Name().empty()) continue;
        tbx::FSSpec spec;
        GetMediaFileSpec(i, spec);
        if (ResolveMediaFile(i, spec).hostPath == file.hostPath) ReloadMediaSlot(i);
    }
}

// The last segment of the address, unless it names no file of its own.
bool LinkTargetName(const std::string& url, std::string& name) {
    GetUrlFileName(url, name);
    return !name.empty() && name.find_first_not_of('.') != std::string::npos;
}

}  // namespace
}  // namespace media_downloads_impl

using namespace media_downloads_impl;

void QueueMediaDownload(std::int16_t mediaIndex) {
    if (!ValidIndex(mediaIndex)) return;
    if (g_states[static_cast<std::size_t>(mediaIndex)] == kMediaDownloadIdle) SetState(mediaIndex, kMediaDownloadQueued);
}

bool MediaDownloadQueued(std::int16_t mediaIndex) { return MediaDownloadState(mediaIndex) == kMediaDownloadQueued; }

void ResetMediaDownloadMarks() { ClearStates(); }

std::int16_t MediaDownloadState(std::int16_t mediaIndex) {
    return ValidIndex(mediaIndex) ? g_states[static_cast<std::size_t>(mediaIndex)] : kMediaDownloadIdle;
}

bool DownloadQueueIdle() {
    if (g_currentMedia < 0) return StartNextMediaDownload();
    if (g_downloading && g_queueTransfer.done) {
        if (!g_queueTransfer.Settle()) return true;
        const std::int16_t media = g_currentMedia;
        const bool broken = g_queueTransfer.broken();
        const bool startFailed = g_queueTransfer.failedAtStart;
        g_downloading = false;
        // A failed download leaves the copy there was, which the reload shows.
        SetState(media, broken ? kMediaDownloadFailed : kMediaDownloadIdle);
        FinishMediaDownload(media);
        g_currentMedia = -1;
        // A start that failed ends no download: nothing streamed.
        if (!startFailed) PostEndStreamingOnce();
        return true;
    }
    g_queueTransfer.Task();
    return true;
}

void StartDownloadQueue() {
    ClearStates();
    g_currentMedia = -1;
    g_downloading = false;
    if (!HasMediaBlock()) return;
    for (std::int16_t i = 0; i < kMediaTableSize; ++i) {
        if (MediaListAt(i).CacheDelay() != 1) continue;
        tbx::FSSpec spec;
        GetMediaFileSpec(i, spec);
        ResolveMediaFile(i, spec);
    }
}

void StopDownloadQueue(std::uint8_t deleteCache) {
    ClearStates();
    // A download not yet whole leaves the copy there was.
    g_queueTransfer.Close();
    g_currentMedia = -1;
    g_downloading = false;
    if (!deleteCache || !HasMediaBlock()) return;
    for (std::int16_t i = 0; i < kMediaTableSize; ++i) {
        const MediaRecord& media = MediaListAt(i);
        if (media.CacheDelay() != 0 || media.Name().empty()) continue;
        tbx::FSSpec cache;
        if (MakeCacheFileSpec(media.Name(), cache) == tbx::noErr) tbx::FSpDelete(cache);
    }
}

std::int16_t DownloadUrlToFile(const std::string& url, const tbx::FSSpec& file, std::uint32_t fileType,
                               DownloadFailureHandler onFailure) {
    if (g_scriptTransfer.Open()) return -1;
    // No type codes are kept on this file system.
    (void)fileType;
    return StartTransfer(g_scriptTransfer, url, file, StartKind::Script, onFailure);
}

bool ScriptDownloadIdle() {
    Transfer& t = g_scriptTransfer;
    if (!t.Open()) return false;
    if (!t.done) {
        t.Task();
        return true;
    }
    if (!t.Settle()) return true;
    if (t.broken()) {
        t.Tell();
    } else {
        ReloadMediaShowing(t.destination);
        RedrawScreenRect(SceneRect);
        ShowSceneRect(SceneRect);
    }
    return true;
}

void EndScriptDownload() { g_scriptTransfer.Close(); }

bool DownloadsPending() { return g_currentMedia >= 0 || g_queuedCount > 0 || g_scriptTransfer.Open(); }

tbx::OSErr CopyLocalFile(const tbx::FSSpec& source, const tbx::FSSpec& destination, std::uint32_t /*fileType*/) {
    if (destination.hostPath.empty()) return tbx::bdNamErr;
    // Written whole beside the destination, which takes the name only once
    // the copy is complete: a copy cut short never stands under it.
    auto writer = tbx::OpenDataHandler(tbx::DataRef::Alias(destination), tbx::kDataHCanWrite | tbx::kDataHWritesWhole);
    if (!writer) return tbx::badComponentType;
    tbx::OSErr result = writer->CreateFile(kUnknownCreator, false);
    if (result != tbx::noErr) return result;
    auto reader = tbx::OpenDataHandler(tbx::DataRef::Alias(source), tbx::kDataHCanRead);
    std::int64_t size = 0;
    if (!reader) result = tbx::badComponentType;
    if (result == tbx::noErr) result = reader->OpenForRead();
    if (result == tbx::noErr) result = reader->GetFileSize(&size);
    if (result == tbx::noErr) result = writer->OpenForWrite();
    std::vector<char> buffer(static_cast<std::size_t>(kFileBlockSize));
    for (std::int64_t offset = 0; result == tbx::noErr && offset < size;) {
        // A large file takes a while: the program may be asked to end.
        if (tbx::StopRequested()) {
            result = tbx::userCanceledErr;
            break;
        }
        const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(size - offset, kFileBlockSize));
        result = reader->GetData(buffer.data(), 0, offset, n);
        if (result == tbx::noErr) result = writer->Write(buffer.data(), offset, n, nullptr, 0);
        offset += n;
    }
    // The disk may take its time with a large file: a stop meanwhile
    // leaves the destination as it was.
    if (result == tbx::noErr) result = writer->BeginCommitWrite();
    while (result == tbx::noErr && !writer->CommitWriteReady()) {
        if (tbx::StopRequested()) {
            result = tbx::userCanceledErr;
        } else {
            tbx::CurrentClock().Wait(1);
        }
    }
    // A name taken since the start is refused here too.
    if (result == tbx::noErr) result = writer->CommitWrite();
    if (reader) reader->CloseForRead();
    writer->CloseForWrite();
    return result;
}

void InitLinkFileDownload() { g_linkTransfer.Close(); }

void EndLinkFileDownload() { g_linkTransfer.Close(); }

bool DownloadLinkedScenario(const std::string& /*path*/, tbx::FSSpec& spec) {
    std::int16_t ref = 0;
    LastOSError = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref);
    if (LastOSError != tbx::noErr) return false;
    std::int32_t size = 0;
    tbx::GetEOF(ref, &size);
    if (size < 0 || static_cast<std::size_t>(size) > kLinkFileLimit) {
        tbx::FSClose(ref);
        return false;
    }
    std::string url(static_cast<std::size_t>(size), '\0');
    std::int32_t count = size;
    LastOSError = tbx::FSRead(ref, &count, url.data());
    if (LastOSError != tbx::noErr) {
        LastOSError = tbx::FSClose(ref);
        return false;
    }
    LastOSError = tbx::FSClose(ref);
    url.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (const auto zero = url.find('\0'); zero != std::string::npos) url.resize(zero);
    // A link saved by a text editor ends with a line break, which no
    // address holds: left on, it named the cached copy "show.lvp\r\n".
    while (!url.empty() && (url.back() == '\r' || url.back() == '\n' || url.back() == ' ' || url.back() == '\t'))
        url.pop_back();

    std::string name;
    if (!LinkTargetName(url, name)) return false;
    tbx::FSSpec destination;
    LastOSError = MakeCacheFileSpec(name, destination);
    if (LastOSError != tbx::noErr) return false;
    // The copy there is stays until a new one came whole.
    LastOSError = StartTransfer(g_linkTransfer, url, destination, StartKind::Link);
    if (LastOSError != tbx::noErr) return false;

    SetWaitCursor();
    // A stop from the system ends the wait at once: the server may hold
    // its answer back for as long as it likes, and the disk may take its
    // time with the bytes.
    while (!(g_linkTransfer.done && g_linkTransfer.Settle())) {
        if (tbx::StopRequested()) {
            g_linkTransfer.Break(tbx::userCanceledErr);
            break;
        }
        if (!g_linkTransfer.done) g_linkTransfer.Task();
        // The wait window stays painted meanwhile.
        tbx::ProcessWindowSystemEvents();
        tbx::CurrentClock().Wait(1);
    }
    g_linkTransfer.CloseDone();
    SetArrowCursor();
    if (g_linkTransfer.broken()) {
        if (g_linkTransfer.failedAtStart) LastOSError = g_linkTransfer.failure;
        return false;
    }
    spec = destination;
    return true;
}

bool CanImportAsPicture(const tbx::FSSpec& spec) {
    tbx::GraphicsImportComponent importer = nullptr;
    if (tbx::GetGraphicsImporterForFile(&spec, &importer) != tbx::noErr || !importer) return false;
    tbx::CloseComponent(importer);
    return true;
}

bool CanImportAsMovie(const tbx::FSSpec& spec) {
    // A still picture is no movie, but an animated format is.
    std::int16_t ref = 0;
    char magic[4] = {};
    bool gif = false;
    if (tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref) == tbx::noErr) {
        std::int32_t count = 4;
        gif = tbx::FSRead(ref, &count, magic) == tbx::noErr && count == 4 && std::memcmp(magic, "GIF8", 4) == 0;
        tbx::FSClose(ref);
    }
    if (!gif && CanImportAsPicture(spec)) return false;
    if (tbx::OpenMovieFile(&spec, &ref, tbx::fsRdPerm) != tbx::noErr) return false;
    tbx::Movie movie = nullptr;
    bool found = false;
    if (tbx::NewMovieFromFile(&movie, ref, 0) == tbx::noErr && movie) {
        for (std::int32_t i = 1; i <= tbx::GetMovieTrackCount(movie) && !found; ++i) {
            const tbx::OSType type = tbx::GetTrackMediaType(tbx::GetMovieIndTrack(movie, i));
            found = type == FourCharCode("vide") || type == FourCharCode("soun");
        }
        tbx::DisposeMovie(movie);
    }
    tbx::CloseMovieFile(ref);
    return found;
}

void SetMediaDownloadProgressObserver(MediaDownloadProgressObserver observer) { g_progressObserver = observer; }

tbx::MediaHandler FindFlashMediaHandler(tbx::Movie /*movie*/) { return nullptr; }

void ResetMediaDownloads() {
    for (Transfer* t : {&g_queueTransfer, &g_linkTransfer, &g_scriptTransfer}) {
        t->Close();
        t->done = false;
        t->total = t->bytesDone = 0;
        t->afterRequest = nullptr;
        t->ClearOutcome();
    }
    ClearStates();
    g_currentMedia = -1;
    g_drawnPercent = -1;
    g_downloading = false;
    g_progressObserver = nullptr;
}

}  // namespace lv6
