#pragma once
// The engine's folder calls. Names are bench file names (Windows-1252,
// "\" or "/"), mapped through NativePath.

#include <string>

// Size of the engine's path buffers, terminating zero included.
inline constexpr int MAX_PATHNAME_LEN = 260;

namespace rte {

// Results of the folder calls.
enum FolderResult : int {
    kFolderOk = 0,
    kFolderNotFound = -1,      // a folder of the path is missing
    kFolderIoError = -2,
    kFolderAccessDenied = -3,
    kFolderInvalidPath = -4,   // empty, or not a valid name here
    kFolderPathTooLong = -5,   // does not fit MAX_PATHNAME_LEN
    kFolderDiskFull = -6,
    kFolderAlreadyExists = -7,
    kFolderProgramUnknown = -8,  // the running program's file cannot be found
};

// The native folder of the running program ("" when unknown): from
// /proc/self/exe, else from the argv[0] that InitCVIRTE recorded.
std::string ProgramFolder();
// The folder of a program started as argv0 (a path, or a name looked up in
// PATH); "" when it cannot be found.
std::string ProgramFolderFromArgv0(const std::string& argv0);

// Qt says "XDG_RUNTIME_DIR not set" at every start without that variable
// (a login with no desktop session: su, ssh, a service), then takes
// runtime-<user> in the temporary folder. Called before Qt starts: the
// variable, when unset or empty, names that folder, made as the base
// directory rules want it (a real folder of ours, mode 0700), so the start
// is quiet and the programs started from here share it. A folder that
// cannot be had so (a link, another user's) is left to Qt, which says why.
void ProvideRuntimeFolder();

}  // namespace rte

// The running program's folder, without a trailing separator, into `dir`
// (at least MAX_PATHNAME_LEN bytes). 0, or a negative FolderResult (then
// `dir` holds "").
int GetProjectDir(char* dir);
// Makes `dir` the current folder; 0 or a negative FolderResult.
int SetDir(const char* dir);
// Creates the folder; 0 or a negative FolderResult, kFolderAlreadyExists
// when the name is already taken (a folder named so in another case counts).
int MakeDir(const char* dir);
