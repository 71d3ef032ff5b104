#pragma once
// What a media's kind decides: the kind of a file type, the natural size,
// drawing into a rectangle or a preview cell, the placeholder of an object
// whose media cannot be shown, whether anything still uses the media, and
// the size of its file.

#include <cstdint>
#include <string>
#include <vector>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/movie.h"

namespace lv6 {

// 65535 for a type outside the table.
void FileTypeToMediaKind(std::uint32_t fileType, std::uint16_t& kind);
// Kinds without a size of their own leave the rectangle as it is.
void GetMediaNaturalBounds(std::int16_t mediaIndex, tbx::Rect& bounds);
void DrawMediaInRect(std::int16_t mediaIndex, tbx::Rect rect);
void DrawMediaPreview(std::int16_t mediaIndex, tbx::Rect cell);
// 0 the kind has no preview, 1 drawn (or the path failed), 2 only a movie
// preview would do and quick is set.
std::int16_t DrawFilePreview(const std::string& nativePath, tbx::Rect cell, std::uint8_t quick);
void DrawMediaPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const tbx::Rect* rect);
// The placeholder's frame and diagonals in the rectangle inset by the
// object's frame width; the box drawn.
tbx::Rect DrawPlaceholderBox(const tbx::Rect& rect, std::int16_t objectIndex);
bool IsMediaInUse(std::int16_t mediaIndex);
// A use of a media: an object showing it, a sound or effect command playing
// it (index into its list), or the window skin (index -1).
struct MediaUse {
    enum Kind : std::uint8_t { Object, Command, WindowSkin };
    Kind kind = Object;
    std::int16_t index = -1;
};
// Every use, objects first, then commands, then the skin: the walk that
// IsMediaInUse stops at its first find.
std::vector<MediaUse> MediaUses(std::int16_t mediaIndex);
tbx::OSErr GetMediaFileSize(std::int16_t mediaIndex, std::int32_t& size);

// Rewinds the movie and draws its first frame through a hidden controller
// over the rectangle (the bar's room below it) into the port (null: the
// one current when the controller is made). False when no controller
// could be made; else MCDraw's result in drawResult.
bool DrawMovieFirstFrameThroughController(tbx::Movie movie, tbx::Rect rect, std::uint32_t flags, tbx::GrafPtr port,
                                          tbx::OSErr& drawResult);

}  // namespace lv6
