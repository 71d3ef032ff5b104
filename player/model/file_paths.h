#pragma once
// File specs, paths and the program's folders as the player sees them:
// paths are Windows-1252 texts in which "\", "/" and ":" all separate; the
// toolbox resolves them on this system (player/toolbox/file_spec.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/file_spec.h"

namespace lv6 {

using tbx::FSSpec;
using tbx::OSErr;

FSSpec* CopyFSSpec(FSSpec* destination, const FSSpec* source);
// The full path of a file spec; the toolbox result.
OSErr MakePathFromFSSpec(std::string& path, const FSSpec& spec);
OSErr FileSpecToPath(std::string& path, const FSSpec& spec);
// The file spec of a path: 0, or fnfErr (-43) when the file does not exist yet
// (the file spec is filled, for creating it), or another toolbox result.
OSErr MakeFSSpecFromPath(std::string_view path, FSSpec& spec);
OSErr PathToFileSpec(std::string_view path, FSSpec& spec);

// The player's own file, whose folder is the program folder: the program
// file, or the player library in a program that loaded it. "" puts the
// program file back. A host path.
void SetPlayerFilePath(const std::string& hostPath);
std::string PlayerFilePath();
// Stores the program's folder (the player file's path cut at its last
// separator, no separator at the end) and its spec.
void LocateProgramFolder();
void GetProgramFolder(FSSpec& spec, std::string& path);
// The folder of the scenario file, with a separator at the end.
void GetScenarioFolderPath(const FSSpec& scenario, std::string& path);
void GetSystemFolderPath(std::string& path);
void GetUserDocumentsPath(std::string& path);

// Size in bytes; 0 when the file cannot be found or opened. Each result
// goes to LastOSError.
std::int32_t GetFileSizeByPath(std::string_view path);
// False only when the file is reported missing (-43).
bool FileExistsAtPath(std::string_view path);
// (month difference) × 30 + (year difference) × 365 + (day difference)
// between the file's creation (universal time) and today (local time);
// 0 when the file cannot be read.
std::int32_t GetFileAgeInDays(const FSSpec& spec);

// The part after the last "/"; the whole text when there is none.
void GetUrlFileName(std::string_view text, std::string& out);
// The part after the last ":", "\" or "/" found searching back from the
// next-to-last character (true); the whole path when there is none (false);
// a path shorter than 2 characters leaves out untouched (false).
bool GetPathFileName(std::string_view path, std::string& out);
void CutAfterLastSeparator(std::string& path);
void CutAtFirstPoint(std::string& name);

}  // namespace lv6
