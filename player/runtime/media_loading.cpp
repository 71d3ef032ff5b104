/*
 * Picks the file a media is played from and draws the media's still content into an offscreen.
 * LoadMediaContent chooses a drawing function by kind; each one asks ResolvedMediaFile for the
 * file, then hands it to a graphics importer or opens it as a movie. A packed picture is first
 * rebuilt in memory, and a file that turns out not to be packed goes the plain way. The drawing
 * functions return nothing: they give up quietly and leave codes in LastOSError or
 * LastGraphicsErr. MediaFileAsWritten stands apart and answers from a table of paths kept per
 * media index until ForgetMediaFilesAsWritten drops it.
 */
#include "player/runtime/media_loading.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "player/model/file_paths.h"
#include "player/model/input_state.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/packed_block.h"
#include "player/model/player_settings.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/system_folders.h"

namespace lv6 {

namespace {

// Compared only after the header's byte order has been settled.
constexpr std::uint32_t kPackedPictureMagic = FourCharCode("ClVd");
constexpr std::size_t kPackedHeaderSize = 16;

// Reverses the four bytes: 0x11223344 becomes 0x44332211.
std::uint32_t Swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Built up byte by byte, so neither the buffer's alignment nor the host's byte order matters: the
// bytes 10 01 00 00 (hex) give 0x110, which is 272.
std::uint32_t LittleEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The name a cache copy is filed under: separators, ":" and leading dots
// would reach outside the cache folder, so they become "_"; any other name
// stays as it is, so copies made under plain names still match.
std::string CacheFileName(std::string_view name) {
    std::string out(name);
    // Stays true through a run of dots at the start and ends at the first other character, a
    // replaced separator included. "..\a:b.mov" therefore becomes "___a_b.mov", with the dot of
    // the extension kept.
    bool leading = true;
    for (char& c : out) {
        if (c == '\\' || c == '/' || c == ':') c = '_';
        if (leading && c == '.') c = '_';
        else leading = false;
    }
    return out;
}

bool IsPictureKind(std::uint16_t kind) {
    return kind == kMediaImage || kind == kMediaButton || kind == kMediaSlider || kind == kMediaDial ||
           kind == kMediaAnimatedImage;
}

// Draws with the importer at its natural bounds into the offscreen, which
// stays current; closes the importer.
void DrawImporterAtNaturalBounds(tbx::GraphicsImportComponent importer, tbx::GWorldPtr offscreen,
                                 tbx::GDHandle device) {
    // The steps run on whatever code each returns, so the importer is closed in every case.
    // LastGraphicsErr ends up with the result of the close.
    tbx::SetGWorld(offscreen, device);
    tbx::GraphicsImportSetGWorld(importer, offscreen, device);
    LastGraphicsErr = tbx::GraphicsImportSetQuality(importer, tbx::codecLosslessQuality);
    tbx::Rect bounds{};
    LastGraphicsErr = tbx::GraphicsImportGetNaturalBounds(importer, &bounds);
    LastGraphicsErr = tbx::GraphicsImportSetBoundsRect(importer, &bounds);
    LastGraphicsErr = tbx::GraphicsImportDraw(importer);
    LastGraphicsErr = tbx::CloseComponent(importer);
}

// Reads exactly count bytes; false (LastOSError set) when fewer came.
bool ReadExactly(std::int16_t refNum, std::size_t count, std::uint8_t* buffer) {
    // FSRead takes the wanted count and hands back the count it read through the same variable.
    // For a request of zero bytes the returned code does not matter, so an empty block or tail is
    // no failure.
    std::int32_t got = static_cast<std::int32_t>(count);
    LastOSError = tbx::FSRead(refNum, &got, buffer);
    return got == static_cast<std::int32_t>(count) && (LastOSError == tbx::noErr || count == 0);
}

}  // namespace

// Reads on from the current file position in one pass: 16 header bytes, the packed block, then the
// tail. With a total of 1000 and a 300-byte block that decodes to 600, the tail is 400 bytes and
// the file must hold at least 716. The caller keeps refNum and closes it.
std::vector<std::uint8_t> RebuildPackedPicture(std::int16_t refNum, bool& notPacked) {
    notPacked = false;
    std::int32_t fileSize = 0;
    LastOSError = tbx::GetEOF(refNum, &fileSize);
    // An empty result with notPacked still false means "draw nothing"; only notPacked sends the
    // caller to the plain picture path.
    if (LastOSError != tbx::noErr) return {};
    std::uint8_t header[kPackedHeaderSize] = {};
    // A file too short for the header, or one whose header cannot be read, counts as a plain
    // picture.
    if (fileSize < static_cast<std::int32_t>(kPackedHeaderSize) || !ReadExactly(refNum, kPackedHeaderSize, header)) {
        notPacked = true;
        return {};
    }
    // A single byte reads the same in either order, so it can tell how the 32-bit fields around it
    // are stored.
    const bool bigEndian = header[4] == 2;
    std::uint32_t magic = LittleEndian32(header);
    std::uint32_t packedSize = LittleEndian32(header + 8);
    std::uint32_t totalSize = LittleEndian32(header + 12);
    if (bigEndian) {
        magic = Swap32(magic);
        packedSize = Swap32(packedSize);
        totalSize = Swap32(totalSize);
    }
    if (magic != kPackedPictureMagic) {
        notPacked = true;
        return {};
    }
    // Sizes come from the file: the block must lie in it, decode to no
    // more than the picture, and leave a whole tail behind it.
    const std::uint64_t left = static_cast<std::uint64_t>(fileSize) - kPackedHeaderSize;
    // Checked before the buffer is allocated, so a wrong size in the header cannot ask for more
    // memory than the file is long.
    if (packedSize > left) return {};
    // Two zero bytes follow the block; the decoder is still told the block's real length.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(packedSize) + 2);
    if (!ReadExactly(refNum, packedSize, block.data())) return {};
    std::unique_ptr<std::uint8_t[]> decoded;
    std::int32_t decodedLength = 0;
    if (!UnpackHuffmanBlock(block.data(), packedSize, decoded, decodedLength, bigEndian ? 1 : 0)) return {};
    // The negative test has to come first, since the cast would turn a negative length into a huge
    // one. Past this line the subtraction for the tail cannot go below zero.
    if (decodedLength < 0 || static_cast<std::uint32_t>(decodedLength) > totalSize) return {};
    const std::uint64_t tail = totalSize - static_cast<std::uint32_t>(decodedLength);
    // packedSize is at most left by now, so this difference cannot wrap. Bytes beyond the tail are
    // allowed and ignored.
    if (tail > left - packedSize) return {};
    // A total of 0 gives an empty vector, which the caller treats as nothing to draw.
    std::vector<std::uint8_t> picture(totalSize);
    if (decodedLength > 0) std::memcpy(picture.data(), decoded.get(), static_cast<std::size_t>(decodedLength));
    // The decoded bytes have been copied, so their memory is released before the tail is read.
    decoded.reset();
    if (tail > 0 && !ReadExactly(refNum, static_cast<std::size_t>(tail), picture.data() + decodedLength)) return {};
    return picture;
}

// Tries in order: the cache copy in URL mode, the given spec when KeepMediaSpecs is set, the media
// folder's copy, and the given spec again when that lookup fails.
tbx::FSSpec ResolveMediaFile(std::int16_t mediaIndex, tbx::FSSpec spec) {
    if (!HasMediaBlock() || mediaIndex < 0) return spec;
    const MediaRecord& media = MediaListAt(mediaIndex);
    // A movie with Streaming() equal to 1 is left out of the cache and resolves as it would
    // outside URL mode.
    const bool url = UrlMediaMode && !(media.Kind() == kMediaMovie && media.Streaming() == 1);
    std::string internet;
    if (url) GetMediaInternetURL(mediaIndex, internet);
    tbx::FSSpec cache;
    bool cached = url && !internet.empty();
    if (cached) {
        LastGraphicsErr = MakeCacheFileSpec(media.Name(), cache);
        // A media without a name has no cache copy: it plays as outside URL mode.
        cached = LastGraphicsErr != tbx::bdNamErr;
    }
    if (cached) {
        std::int16_t refNum = 0;
        // The copy is opened only to learn its length. A length of 0 then stands for missing,
        // unreadable and empty alike.
        LastGraphicsErr = tbx::FSpOpenDF(cache, tbx::fsRdPerm, &refNum);
        // A copy that cannot be opened, for whatever reason, is fetched again.
        std::int32_t length = 0;
        if (LastGraphicsErr == tbx::noErr) {
            if (tbx::GetEOF(refNum, &length) != tbx::noErr) length = 0;
            tbx::FSClose(refNum);
        }
        const std::uint32_t delay = media.CacheDelay();
        // A delay of 0 means a copy never goes stale by age. With a delay of 7, a copy 7 days old
        // is kept and one 8 days old is queued again.
        const bool stale = length == 0 || (delay != 0 && GetFileAgeInDays(cache) > static_cast<std::int64_t>(delay));
        if (stale) QueueMediaDownload(mediaIndex);
        // Returned even when a download was just queued, so the caller may get an old copy or a
        // file that is not there yet and has to cope with a failed open.
        return cache;
    }
    if (KeepMediaSpecs) return spec;
    const std::string name = tbx::SpecName(spec);
    // Without a media folder or a file name there is nothing to look up.
    if (ModuleFolderPath.empty() || name.empty()) return spec;
    tbx::FSSpec found;
    LastGraphicsErr = MakeModuleFileSpec(name, found);
    // Any code but noErr, a missing file included, falls back to the media's own file.
    return LastGraphicsErr == tbx::noErr ? found : spec;
}

std::int32_t LookupMediaIdByName(std::string_view name) {
    if (!HasMediaBlock()) return -1;
    return MediaIdFromName(name);
}

// Pictures are drawn at their natural bounds, so rect matters only to movies. Kinds that are
// neither leave the offscreen as it was.
void LoadMediaContent(std::int16_t mediaIndex, const tbx::Rect& rect, tbx::GWorldPtr offscreen, tbx::GDHandle device) {
    if (!HasMediaBlock() || mediaIndex < 0) return;
    const MediaRecord& media = MediaListAt(mediaIndex);
    const std::uint16_t kind = media.Kind();
    if (IsPictureKind(kind)) {
        // The packed reader is used only when the setting is on and the media is not kept
        // external. It copes with plain files too, at the price of opening them twice.
        if (PlayerSettings.Get(settings::PackedMediaPictures) == 0 || media.KeepExternal() != 0)
            DrawMediaFileImage(mediaIndex, offscreen, device);
        else
            DrawPackedMediaImage(mediaIndex, offscreen, device);
    } else if (kind == kMediaMovie) {
        DrawMoviePoster(mediaIndex, rect, offscreen, device);
    }
}

void LoadSliderMediaContent(std::int16_t mediaIndex, const tbx::Rect& rect, tbx::GWorldPtr offscreen,
                            tbx::GDHandle device) {
    LoadMediaContent(mediaIndex, rect, offscreen, device);
}

void DrawMediaFileImage(std::int16_t mediaIndex, tbx::GWorldPtr offscreen, tbx::GDHandle device) {
    if (!HasMediaBlock() || mediaIndex < 0) return;
    const tbx::FSSpec file = ResolvedMediaFile(mediaIndex);
    tbx::GraphicsImportComponent importer = nullptr;
    LastGraphicsErr = tbx::GetGraphicsImporterForFile(&file, &importer);
    // Without an importer the function leaves before the current port is changed.
    if (LastGraphicsErr != tbx::noErr || !importer) return;
    DrawImporterAtNaturalBounds(importer, offscreen, device);
}

void DrawPackedMediaImage(std::int16_t mediaIndex, tbx::GWorldPtr offscreen, tbx::GDHandle device) {
    if (!HasMediaBlock() || mediaIndex < 0) return;
    const tbx::FSSpec file = ResolvedMediaFile(mediaIndex);
    std::int16_t refNum = 0;
    LastOSError = tbx::FSpOpenDF(file, tbx::fsRdPerm, &refNum);
    if (LastOSError != tbx::noErr) return;
    bool notPacked = false;
    std::vector<std::uint8_t> picture = RebuildPackedPicture(refNum, notPacked);
    // Closed before the branches below, because the plain path opens the same file by itself.
    tbx::FSClose(refNum);
    if (notPacked) {
        DrawMediaFileImage(mediaIndex, offscreen, device);
        return;
    }
    if (picture.empty()) return;
    tbx::GraphicsImportComponent importer = nullptr;
    // The importer is given the address of picture's bytes. The vector lives to the end of this
    // function, and the importer is closed before that.
    LastGraphicsErr = tbx::GetGraphicsImporterForData(picture.data(), picture.size(), &importer);
    if (LastGraphicsErr != tbx::noErr || !importer) return;
    DrawImporterAtNaturalBounds(importer, offscreen, device);
}

void DrawMoviePoster(std::int16_t mediaIndex, const tbx::Rect& rect, tbx::GWorldPtr offscreen, tbx::GDHandle device) {
    if (!HasMediaBlock() || mediaIndex < 0) return;
    const tbx::FSSpec file = ResolvedMediaFile(mediaIndex);
    std::int16_t refNum = 0;
    LastGraphicsErr = tbx::OpenMovieFile(&file, &refNum, tbx::fsRdPerm);
    if (LastGraphicsErr != tbx::noErr) return;
    // Set before the movie is made, since a new movie is bound to the port that is current at that
    // moment. The offscreen stays current afterwards.
    tbx::SetGWorld(offscreen, device);
    tbx::Movie movie = nullptr;
    LastOSError = tbx::NewMovieFromFile(&movie, refNum, tbx::newMovieActive);
    if (LastOSError != tbx::noErr || !movie) {
        tbx::CloseMovieFile(refNum);
        return;
    }
    tbx::OSErr drawResult = tbx::noErr;
    // The poster is scaled to rect with the controller itself hidden. drawResult is passed on only
    // when the call returns true.
    if (DrawMovieFirstFrameThroughController(movie, rect, tbx::mcScaleMovieToFit | tbx::mcNotVisible, offscreen,
                                             drawResult))
        LastGraphicsErr = drawResult;
    // The movie goes first and its file after it; the failure exit above closes the file as well.
    tbx::DisposeMovie(movie);
    tbx::CloseMovieFile(refNum);
}

tbx::OSErr MakeModuleFileSpec(std::string_view name, tbx::FSSpec& spec) {
    // The whole joined path, however long.
    std::string path = ModuleFolderPath;
    // Joined without a separator, so ModuleFolderPath must already end in one.
    path.append(name);
    return tbx::NativePathNameToFSSpec(path, spec);
}

tbx::OSErr MakeCacheFileSpec(std::string_view name, tbx::FSSpec& spec) {
    const std::string fileName = CacheFileName(name);
    // ResolveMediaFile relies on this code to tell a media without a name from other failures.
    if (fileName.empty()) return tbx::bdNamErr;
    if (!tbx::CreatePreferencesFolder()) return tbx::dirNFErr;
    std::string folder = tbx::NativePathFromHost(tbx::PreferencesFolderPath());
    folder += "\\TQR_Cache";
    tbx::FSSpec folderSpec;
    const tbx::OSErr found = tbx::NativePathNameToFSSpec(folder, folderSpec);
    // fnfErr means the path is usable but nothing is there yet, the one case in which the folder
    // is made.
    if (found == tbx::fnfErr && tbx::FSpDirCreate(folderSpec) == tbx::noErr) SystemBeep();
    // The code is ignored because a copy not downloaded yet is a normal case: noErr from this
    // function does not promise that the file exists.
    tbx::NativePathNameToFSSpec(folder + "\\" + fileName, spec);
    return tbx::noErr;
}

tbx::FSSpec ResolvedMediaFile(std::int16_t mediaIndex) {
    tbx::FSSpec spec;
    GetMediaFileSpec(mediaIndex, spec);
    return ResolveMediaFile(mediaIndex, spec);
}

namespace {

// The host path depends on the location's text alone: kept by that text.
struct WrittenPath {
    // The text hostPath was made from; a difference from the media's present location marks the
    // entry as outdated.
    std::string location;
    std::string hostPath;
};

// Indexed by media index and grown on demand.
std::vector<WrittenPath> g_writtenPaths;

}  // namespace

const std::string& MediaFileAsWritten(std::int16_t mediaIndex) {
    static const std::string kNone;
    // The cache copy and the media folder's copy are found by lookups of
    // their own.
    if (!HasMediaBlock() || mediaIndex < 0 || UrlMediaMode || (!KeepMediaSpecs && !ModuleFolderPath.empty()))
        return kNone;
    const auto index = static_cast<std::size_t>(mediaIndex);
    // Growing may move the entries, which is why a reference returned earlier does not outlast the
    // next call.
    if (index >= g_writtenPaths.size()) g_writtenPaths.resize(index + 1);
    WrittenPath& written = g_writtenPaths[index];
    const std::string_view location = MediaListAt(mediaIndex).LocationView();
    // A fresh entry holds two empty strings, so a media with an empty location matches at once and
    // gets the empty path without any work.
    if (location != written.location) {
        written.location.assign(location);
        std::string path;
        GetMediaFilePath(mediaIndex, path);
        // A failure is stored as an empty path and so is not tried again until the location
        // changes.
        if (!tbx::HostPathOfSpecAsWritten(path, written.hostPath)) written.hostPath.clear();
    }
    return written.hostPath;
}

// Swapping with a temporary gives the memory back, which clear() need not do. References handed
// out before are dead after this.
void ForgetMediaFilesAsWritten() { std::vector<WrittenPath>().swap(g_writtenPaths); }

}  // namespace lv6
