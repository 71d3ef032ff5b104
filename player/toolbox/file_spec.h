#pragma once
// File specs and paths. The player writes paths the way its scenario files
// and scripts do: Windows style ("C:\Lumivo\Data\photo.JPG", "..\Data\a.png"),
// as "file:///" addresses, or as paths of this system, all in Windows-1252.
// A file spec holds the volume, parent id and name that callers read, plus
// the host path (UTF-8) that the file calls use.

#include <cstdint>
#include <string>
#include <string_view>

namespace tbx {

using OSErr = std::int16_t;

// File Manager result codes.
inline constexpr OSErr noErr = 0;
inline constexpr OSErr dskFulErr = -34;   // disk full
inline constexpr OSErr nsvErr = -35;      // no such volume
inline constexpr OSErr ioErr = -36;       // input/output error
inline constexpr OSErr bdNamErr = -37;    // bad file name
inline constexpr OSErr fnOpnErr = -38;    // file not open
inline constexpr OSErr eofErr = -39;      // end of file reached
inline constexpr OSErr posErr = -40;      // position before the start of the file
inline constexpr OSErr mFulErr = -41;     // memory full
inline constexpr OSErr tmfoErr = -42;     // too many files open
inline constexpr OSErr fnfErr = -43;      // file not found
inline constexpr OSErr wPrErr = -44;      // volume write-protected
inline constexpr OSErr fLckdErr = -45;    // file locked
inline constexpr OSErr vLckdErr = -46;    // volume locked
inline constexpr OSErr fBsyErr = -47;     // file busy
inline constexpr OSErr dupFNErr = -48;    // a file of that name exists
inline constexpr OSErr opWrErr = -49;     // already open for writing
inline constexpr OSErr paramErr = -50;    // bad parameter
inline constexpr OSErr rfNumErr = -51;    // not an open reference number
inline constexpr OSErr permErr = -54;     // permission refused
inline constexpr OSErr wrPermErr = -61;   // no write permission
inline constexpr OSErr memFullErr = -108; // out of memory
inline constexpr OSErr dirNFErr = -120;   // folder not found
inline constexpr OSErr fileBoundsErr = -1309;  // a size past the 32-bit counts

// The result code of a failed system call's errno.
OSErr OSErrFromErrno(int error);

struct FSSpec {
    std::int16_t vRefNum = 0;
    std::int32_t parID = 0;
    // Length byte, then up to 255 Windows-1252 characters.
    std::uint8_t name[256] = {};
    // Absolute path on this system; empty for an empty file spec.
    std::string hostPath;
};

// The file spec's name as a Windows-1252 text.
std::string SpecName(const FSSpec& spec);

// The host path that a player path names: "\" and "/" both separate, a
// drive ("C:") stands for the root, "file://" is dropped, "." and ".." are
// applied, a relative path starts in the current folder, and each component
// that does not exist under its exact name is looked up ignoring case (the
// first match in byte order). Components after the first missing one are
// kept as written.
std::string HostPathFromNative(std::string_view path);

// The same for a path given in the locale's encoding (UTF-8), as a command
// line gives it: each name is taken as it is, and one that does not exist
// is looked up ignoring case when Windows-1252 can hold it.
std::string HostPathFromArgument(std::string_view argument);

// A host path as the player's in-memory text (Windows-1252).
std::string NativePathFromHost(std::string_view hostPath);

// The host path of the file spec that NativePathNameToFSSpec makes of a
// player path whenever a file or folder is at the path as written (the
// lookup settles on such a path at once), found without a look at the
// disk: whoever finds something there has the answer. False when the
// answer depends on more than the text: an empty or relative path, or a
// name too long for a file spec.
bool HostPathOfSpecAsWritten(std::string_view path, std::string& hostPath);

// Spec of a player path: noErr when the file or folder exists; fnfErr when
// only its parent folder exists (the file spec is filled, for creating the file);
// dirNFErr when the parent folder is missing; bdNamErr for an empty path or
// a name longer than 255 characters.
OSErr NativePathNameToFSSpec(std::string_view path, FSSpec& spec);
// The same from a host path.
OSErr FSSpecFromHostPath(const std::string& hostPath, FSSpec& spec);
// The file spec's full path as the player's text; fnfErr for an empty file spec.
OSErr FSSpecToNativePathName(const FSSpec& spec, std::string& path);

}  // namespace tbx
