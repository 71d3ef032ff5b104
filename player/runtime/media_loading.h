#pragma once
// Which file a media is played from (its cache copy in URL media mode, the
// media folder's copy, or its own file) and the loading of a media's still
// content into an offscreen: pictures (plain or packed), a movie's first
// frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/offscreens.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/gworld.h"

namespace lv6 {

// The file to open for the media; may mark the media for download.
tbx::FSSpec ResolveMediaFile(std::int16_t mediaIndex, tbx::FSSpec spec);
// ResolveMediaFile of the media's own file spec.
tbx::FSSpec ResolvedMediaFile(std::int16_t mediaIndex);
// The host path ResolvedMediaFile answers whenever a file or folder is
// there: the media's stored path as written, found without a look at the
// disk (a caller that looks at the file anyway confirms the answer so).
// Empty when the answer needs a lookup: URL media mode, a media folder, an
// empty or relative path. Valid until the next call.
const std::string& MediaFileAsWritten(std::int16_t mediaIndex);
// Lets go of the paths MediaFileAsWritten keeps.
void ForgetMediaFilesAsWritten();
// The id of the first media of that name (case and accents ignored), -1.
std::int32_t LookupMediaIdByName(std::string_view name);

// Draws the media's content into the offscreen by its kind.
void LoadMediaContent(std::int16_t mediaIndex, const tbx::Rect& rect, tbx::GWorldPtr offscreen, tbx::GDHandle device);
// The second entry point of the same call.
void LoadSliderMediaContent(std::int16_t mediaIndex, const tbx::Rect& rect, tbx::GWorldPtr offscreen,
                            tbx::GDHandle device);
void DrawMediaFileImage(std::int16_t mediaIndex, tbx::GWorldPtr offscreen, tbx::GDHandle device);
// The picture file that a packed file ("ClVd" header, packed block, plain
// tail) rebuilds, read from the file's start; empty when the file is not
// packed (notPacked set) or when its sizes do not hold together (a block
// past the file, more bytes unpacked than the total, a total past the tail).
std::vector<std::uint8_t> RebuildPackedPicture(std::int16_t refNum, bool& notPacked);
void DrawPackedMediaImage(std::int16_t mediaIndex, tbx::GWorldPtr offscreen, tbx::GDHandle device);
void DrawMoviePoster(std::int16_t mediaIndex, const tbx::Rect& rect, tbx::GWorldPtr offscreen, tbx::GDHandle device);

// Module and cache file specs. MakeCacheFileSpec makes the cache folder
// when it is missing (with a beep).
tbx::OSErr MakeModuleFileSpec(std::string_view name, tbx::FSSpec& spec);
tbx::OSErr MakeCacheFileSpec(std::string_view name, tbx::FSSpec& spec);
// The download queue's (media_downloads.cpp): queues the media unless it
// is queued, downloading or failed already.
void QueueMediaDownload(std::int16_t mediaIndex);
// Whether the media waits in the queue.
bool MediaDownloadQueued(std::int16_t mediaIndex);
// Every media back to idle.
void ResetMediaDownloadMarks();

}  // namespace lv6
