#pragma once
// Downloads into files over the data handlers: the media download queue
// (one media at a time into the cache, progress painted into its picture),
// the scenario of a link document, the script's download of an address into
// a file, and the synchronous copy of a local file. Transfers move on only
// while their idle routines run, on the player's thread, and none of these
// waits for a server.
//
// The queue's marks (QueueMediaDownload, MediaDownloadQueued) are declared
// in media_loading.h, which marks media while resolving their files.

#include <cstdint>
#include <string>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/movie.h"

namespace lv6 {

inline constexpr std::int16_t kMediaDownloadIdle = 0;
inline constexpr std::int16_t kMediaDownloadQueued = 1;
inline constexpr std::int16_t kMediaDownloadRunning = 2;
inline constexpr std::int16_t kMediaDownloadFailed = 3;

// The queue state of a media (idle for an index outside the table).
std::int16_t MediaDownloadState(std::int16_t mediaIndex);

// One turn of the queue: starts the next queued media, finishes a completed
// one or moves the running one on. False when nothing ran or was queued.
bool DownloadQueueIdle();
void StartDownloadQueue();
// Copies of media with a delay of 0 are deleted when deleteCache is set.
void StopDownloadQueue(std::uint8_t deleteCache);

// Told the code of the step that failed when a download whose start
// returned 0 ends without its file (the server's answer comes later).
using DownloadFailureHandler = void (*)(tbx::OSErr code);

// Every download is written whole: its file takes the new bytes once they
// all came and were written, and keeps the ones it had when the download
// fails, is cut or is stopped.
//
// Starts fetching the address into the file (its type is kept nowhere on
// this file system; CopyLocalFile's neither): 0
// when started, -1 while another such download runs, else the failing
// step's code. The server is not waited for: a size that cannot be read, a
// reply cut short or a write that fails ends the download from a later
// ScriptDownloadIdle, which tells onFailure. ScriptDownloadIdle moves it
// on, closes it when done and reloads the media slots that show that file.
std::int16_t DownloadUrlToFile(const std::string& url, const tbx::FSSpec& file, std::uint32_t fileType,
                               DownloadFailureHandler onFailure = nullptr);
bool ScriptDownloadIdle();
// Ends the script's download, its file as it was unless it had come whole
// (the run's stop).
void EndScriptDownload();
// A media of the queue or a script's download is being fetched or waits.
bool DownloadsPending();

// Copies a file synchronously; an existing destination is refused, and a
// copy that fails or is stopped leaves no destination behind.
tbx::OSErr CopyLocalFile(const tbx::FSSpec& source, const tbx::FSSpec& destination, std::uint32_t fileType);

// Link documents: the file record names the link file and, on success, the
// downloaded scenario in the cache. A transfer that receives nothing for
// 30 s on the player's clock fails, and so does one a stop request ends.
void InitLinkFileDownload();
bool DownloadLinkedScenario(const std::string& path, tbx::FSSpec& spec);
void EndLinkFileDownload();

// Whether the toolbox can open the file as a picture, or as a movie with a
// video or sound stream (still pictures other than GIF do not count).
bool CanImportAsPicture(const tbx::FSSpec& spec);
bool CanImportAsMovie(const tbx::FSSpec& spec);
// No movie here has a Flash track.
tbx::MediaHandler FindFlashMediaHandler(tbx::Movie movie);

// Told each percent the queue paints, after it is painted (tests watch the
// steps that the repaints would merge). Null: none.
using MediaDownloadProgressObserver = void (*)(std::int16_t mediaIndex, std::int16_t percent);
void SetMediaDownloadProgressObserver(MediaDownloadProgressObserver observer);

// Closes every transfer and empties the queue (tests).
void ResetMediaDownloads();

}  // namespace lv6
