#pragma once
// File access in the File Manager's terms: a file is opened from its spec
// into a 16-bit reference number, read and written in counted blocks, and
// every call answers a result code (file_spec.h). Reading past the end
// answers eofErr with the count of bytes actually read.

#include <cstdint>

#include "player/toolbox/file_spec.h"

namespace tbx {

// Open permissions.
inline constexpr std::int8_t fsCurPerm = 0;  // read and write when allowed, else read
inline constexpr std::int8_t fsRdPerm = 1;
inline constexpr std::int8_t fsWrPerm = 2;
inline constexpr std::int8_t fsRdWrPerm = 3;
inline constexpr std::int8_t fsRdWrShPerm = 4;

// Position modes of SetFPos.
inline constexpr std::int16_t fsAtMark = 0;
inline constexpr std::int16_t fsFromStart = 1;
inline constexpr std::int16_t fsFromLEOF = 2;
inline constexpr std::int16_t fsFromMark = 3;

OSErr FSpOpenDF(const FSSpec& spec, std::int8_t permission, std::int16_t* refNum);
// Reads *count bytes; *count becomes the number read.
OSErr FSRead(std::int16_t refNum, std::int32_t* count, void* buffer);
OSErr FSWrite(std::int16_t refNum, std::int32_t* count, const void* buffer);
OSErr GetEOF(std::int16_t refNum, std::int32_t* size);
OSErr SetEOF(std::int16_t refNum, std::int32_t size);
OSErr GetFPos(std::int16_t refNum, std::int32_t* position);
OSErr SetFPos(std::int16_t refNum, std::int16_t mode, std::int32_t offset);
OSErr FSClose(std::int16_t refNum);

// Creates an empty file (dupFNErr when the name exists). Type and creator
// codes have no place on this file system and are not kept.
OSErr FSpCreate(const FSSpec& spec, std::uint32_t creator, std::uint32_t fileType, std::int16_t scriptTag);
OSErr FSpDelete(const FSSpec& spec);
OSErr FSpDirCreate(const FSSpec& spec);

// When the file was made (its birth time where the file system keeps one,
// else its last change), in calendar seconds.
OSErr GetFileCreationTime(const FSSpec& spec, std::int64_t* seconds);

// Whether the file named is a folder (FSpOpenDF refuses one with permErr, as
// it refuses a file it may not read).
bool FSpIsFolder(const FSSpec& spec);

// Number of files open through FSpOpenDF, for leak checks.
int OpenFileCount();

}  // namespace tbx
