#pragma once
// A media's files: the location field that holds its file URL and its
// Internet URL joined by "###", the file spec behind the file URL, adding a
// media for a file on disk, and the tables between Mac file types and file
// name extensions.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr std::string_view kLocationSeparator = "###";
// A media file name as the lookups compare it.
inline constexpr std::size_t kMediaFileNameLength = 39;

// --- The location field -------------------------------------------------------

// Split at the first "###"; a text without one is all file part.
void SplitMediaLocation(std::string_view text, std::string& filePart, std::string& internetPart);
void JoinMediaLocation(std::string& out, std::string_view filePart, std::string_view internetPart);
// "file:///" and the path with every "\" made "/".
void PathToFileURL(std::string_view path, std::string& out);
// The URL without its first eight characters ("file:///"), every "/" made
// "\"; empty for a text of fewer than eight characters.
void FileURLToPath(std::string_view url, std::string& out);

// The file part as the player path GetMediaFileSpec turns into a file spec.
void GetMediaFilePath(std::int16_t index, std::string& path);
// Nothing without a media block; else the file spec of the file part (an empty
// spec when there is none). A conversion failure is not reported.
void GetMediaFileSpec(std::int16_t index, tbx::FSSpec& spec);
// Stores the file spec as the file part, keeping the Internet part; the
// conversion's result goes to LastOSError.
void SetMediaFileSpec(std::int16_t index, const tbx::FSSpec& spec);
// The file's name alone, at most 39 characters.
void GetMediaFileName(std::int16_t index, std::string& out);
// "..." and the file name with the short-names preference on, else the
// file part as stored.
void GetMediaFileURL(std::int16_t index, std::string& out);
void ReplaceMediaFileURL(std::int16_t index, std::string_view text);
void GetMediaInternetURL(std::int16_t index, std::string& out);
void ReplaceMediaInternetURL(std::int16_t index, std::string_view text);

// --- Adding a media --------------------------------------------------------------

// The index of a media of that kind already filed under the same file name
// (now pointing at the file spec), or of a new media for the file; -1 when the
// block is full or absent. Quick leaves out what needs the file itself
// (its size, natural size, folder and thumbnail).
std::int16_t AddMediaFromFile(tbx::FSSpec spec, std::uint16_t kind, std::uint32_t fileType, std::uint8_t quick);
// Control characters, blanks and !()*+,-./:= become "_".
void SanitizeMediaName(std::string& name);

// --- File types ----------------------------------------------------------------

// The extension with its dot; false for a type not in the table.
bool ExtensionFromFileType(std::uint32_t fileType, std::string& out);
// From the last four characters of the file name; the importers of the
// scene runtime are asked unless quick. False when nothing matches.
bool FileTypeFromExtension(const tbx::FSSpec& spec, std::string_view extension, std::uint32_t& fileType,
                           std::uint8_t quick);

}  // namespace lv6
