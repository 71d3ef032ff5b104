#pragma once
// Media: every picture, text, sound, movie, sprite, button, effect, slider,
// dial, HTML page, document and database a scenario uses, one record each
// in a block of 3001 allocated with the scenario. Objects, commands and
// scripts name a media by its id, which never changes; positions shift only
// when media are appended. Media are filed in folders, which only the
// authoring windows show; a media names its folder by position.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/model/fixed_table.h"
#include "player/model/memory_stream.h"
#include "player/model/record_image.h"
#include "player/model/record_list.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr std::size_t kMediaRecordSize = 372;
// Scenario files before version 4005, and from 4005 to 5999.
inline constexpr std::size_t kMediaRecordSizeBefore4005 = 348;
inline constexpr std::size_t kMediaRecordSizeBefore6000 = 364;
inline constexpr std::size_t kMediaFolderRecordSize = 40;
inline constexpr int kFrameGridWords = 7;

// Media kinds.
enum MediaKind : std::uint16_t {
    kMediaImage = 1,
    kMediaText = 2,
    kMediaSound = 3,
    kMediaMovie = 4,
    kMediaSprite = 5,
    kMediaButton = 6,
    kMediaEffect = 7,
    kMediaSlider = 8,
    kMediaDial = 9,
    kMediaFilter = 10,
    kMediaAnimatedImage = 11,
    kMediaHtml = 12,
    kMediaDocument = 13,
    kMediaDatabase = 14,
    kMediaKindUnknown = 65535,
};

class MediaRecord : public RecordImage<kMediaRecordSize> {
public:
    LV6_TEXT(Name, 0, 32)
    // The file URL, "###", the Internet URL.
    LV6_TEXT(Location, 32, 256)
    LV6_FIELD(std::uint16_t, Kind, 288)
    // Four characters, the first in the high byte.
    LV6_FIELD(std::uint32_t, FileType, 292)
    LV6_FIELD(std::uint16_t, FileSizeK, 296)
    LV6_FIELD(std::int16_t, MinValue, 298)
    LV6_FIELD(std::uint8_t, UseAlpha, 300)
    LV6_FIELD(std::uint16_t, Id, 302)
    // top, left, bottom, right from 0, 0
    LV6_FIELD(Rect, NaturalBounds, 304)
    // The script engine made the file and may delete it.
    LV6_FIELD(std::uint32_t, OwnsFileCopy, 312)
    LV6_FIELD(std::uint32_t, Streaming, 316)
    LV6_FIELD(std::uint32_t, ForceReload, 320)
    // Days a local cache copy stays fresh; 0 none.
    LV6_FIELD(std::uint32_t, CacheDelay, 324)
    LV6_FIELD(std::uint8_t, StartupDownload, 328)
    // Button: a check box; slider and dial: the orientation.
    LV6_FIELD(std::uint8_t, CheckMode, 329)
    LV6_FIELD(std::uint8_t, Byte330, 330)
    LV6_FIELD(std::uint8_t, DirectToScreen, 331)
    LV6_FIELD(std::uint8_t, Controller, 332)
    LV6_FIELD(std::uint8_t, Byte333, 333)
    // 1 to 5: how the picture sits in its object.
    LV6_FIELD(std::uint16_t, ImageFrame, 334)
    LV6_FIELD(std::uint16_t, FolderIndex, 336)
    // Slider and dial: the initial value; text: the link style.
    LV6_FIELD(std::int16_t, Value, 338)
    LV6_FIELD(std::int16_t, MaxValue, 340)
    LV6_FIELD(std::uint8_t, BrowserSelected, 342)
    // Slider and dial: the variable driven, -1 none.
    LV6_FIELD(std::int16_t, VariableId, 344)
    LV6_FIELD(std::uint8_t, PosterOnly, 346)
    LV6_FIELD(std::uint16_t, KeepExternal, 362)
    LV6_FIELD(std::uint16_t, EditorFlag, 364)
    LV6_FIELD(std::uint32_t, Word368, 368)

    // Animated image: current frame, frame count, frame width and height,
    // frames per row, an unread value, ticks per frame.
    static constexpr std::size_t kFrameGrid = 348;
    std::int16_t FrameGrid(int i) const { return Get<std::int16_t>(kFrameGrid + 2 * Held(i)); }
    void SetFrameGrid(int i, std::int16_t v) { Set<std::int16_t>(kFrameGrid + 2 * Held(i), v); }

private:
    static std::size_t Held(int i) { return static_cast<std::size_t>(i < 0 ? 0 : (i >= kFrameGridWords ? kFrameGridWords - 1 : i)); }
};
static_assert(sizeof(MediaRecord::bytes) == kMediaRecordSize);

class MediaFolderRecord : public RecordImage<kMediaFolderRecordSize> {
public:
    LV6_FIELD(std::uint16_t, Id, 0)
    LV6_TEXT(Name, 2, 32)
    LV6_FIELD(std::uint8_t, IsCurrent, 34)
    LV6_FIELD(std::uint16_t, Reserved36, 36)
    LV6_FIELD(std::uint16_t, Reserved38, 38)
};
static_assert(sizeof(MediaFolderRecord::bytes) == kMediaFolderRecordSize);

// Four-character codes, the first character in the high byte.
constexpr std::uint32_t FourCharCode(const char (&c)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c[3]));
}

// --- The list ------------------------------------------------------------------

// Allocates the block (message 1 of list 7000 when it cannot; the list is
// then unusable), empties the folders and prepares the media browser.
void InitMediaList();
void DisposeMediaList();
bool HasMediaBlock();
// The record at index (held to the block).
MediaRecord& MediaListAt(std::int16_t index);
bool IsMediaIdUsed(std::uint16_t id);
std::uint16_t FirstFreeMediaId();
// -1 for 65535 and for ids no record holds.
std::int16_t MediaIndexFromId(std::uint16_t id);
// The first media whose name is equal (EqualTextNoCase); -1 when none.
std::int32_t MediaIdFromName(std::string_view name);
// The same among effect media.
std::int32_t EffectMediaIdFromName(std::string_view name);
// -1 when the media browser is closed or nothing is selected in it.
std::int16_t SelectedMediaIndex();
std::int16_t SelectedMediaKind();
// The kinds the picture view shows at their natural size: pictures and
// frame-grid pictures.
bool IsPictureMediaKind(std::int32_t kind);
void CopyMediaRecord(MediaRecord& destination, const MediaRecord& source);

// From the other byte order (fromMac) or to it: fields reversed, the name
// converted between Mac Roman and Windows-1252. The location and the bytes
// stay as they are.
void SwapMediaRecordBytes(MediaRecord& record, bool fromMac);
void SwapMediaFolderRecordBytes(MediaFolderRecord& record, bool fromMac);

// Appends a record of the size the scenario's format version stores; the
// File Manager result (kRecordRefusedErr when the block is full or absent).
tbx::OSErr ReadMediaFromFile(std::int16_t refNum);
// Appends a 372-byte record; 1 when the stream ran short or the block is
// full.
std::uint8_t ReadMediaFromStream(MemoryStream& stream);
// Records 0 to last in one block, host order (snapshots).
std::uint8_t WriteAllMedia(MemoryStream& stream);
// The block WriteAllMedia wrote; 1 when last does not fit the block or the
// stream (the list then stays as it was).
std::uint8_t ReadAllMedia(MemoryStream& stream, std::int16_t last);

// --- Folders ------------------------------------------------------------------

MediaFolderRecord& MediaFolderListAt(std::int16_t index);
std::int16_t MediaFolderListCount();
// The first current folder; 0 when none is or there is none.
std::int16_t CurrentMediaFolderIndex();
bool IsMediaFolderIdUsed(std::uint16_t id);
std::uint16_t FirstFreeMediaFolderId();
// A new current folder named by entry 1 of list 23; null when the list is
// full.
MediaFolderRecord* AddMediaFolder();
tbx::OSErr ReadMediaFolderFromFile(std::int16_t refNum);
std::uint8_t ReadMediaFolderFromStream(MemoryStream& stream);
// What `count` calls of ReadMediaFolderFromStream do, stopping at the first
// that fails (1).
std::uint8_t ReadMediaFoldersFromStream(MemoryStream& stream, std::int32_t count);
std::uint8_t WriteMediaFolder(MemoryStream& stream, std::int16_t index);

}  // namespace lv6
