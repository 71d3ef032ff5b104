#pragma once
// The folders of this system that the player names: its own program file,
// the preferences folder, the user's documents and the system folder. All
// paths here are host paths (UTF-8, "/" separators, no trailing "/").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbx {

// The running program's file (/proc/self/exe), or the override.
std::string ProgramFilePath();
// Tests make the program look as if it lay elsewhere; "" removes that.
void SetProgramFileOverride(const std::string& hostPath);
// The file, made absolute, of the program or shared library whose code
// holds the address (a function of the caller's own); "" when none does.
std::string ModuleFilePath(const void* address);

// $XDG_CONFIG_HOME/LV6Player (~/.config/LV6Player when the variable is not
// set), or the override; created on request only.
std::string PreferencesFolderPath();
bool CreatePreferencesFolder();
void SetPreferencesFolderOverride(const std::string& hostPath);

// Qt says "XDG_RUNTIME_DIR not set" at every start without that variable
// (a login with no desktop session: su, ssh, a service), then takes
// runtime-<user> in the temporary folder. Called before Qt starts: the
// variable, when unset or empty, names that folder, made as the base
// directory rules want it (a real folder of ours, mode 0700), so the start
// is quiet and the programs started from here share it. A folder that
// cannot be had so (a link, another user's) is left to Qt, which says why.
void ProvideRuntimeFolder();

// The user's documents folder (as the desktop names it), never created.
std::string DocumentsFolderPath();

// The user's home folder, and the documents and pictures folders as the
// desktop names them; each only when it exists as a folder ("" otherwise).
std::string ExistingHomeFolderPath();
std::string ExistingDocumentsFolderPath();
std::string ExistingPicturesFolderPath();

// The folder of the system's shared libraries, which stands for the window
// system's own folder.
std::string SystemFolderPath();

// The names of the plain files in a folder (none when it cannot be read).
std::vector<std::string> FileNamesInFolder(const std::string& hostPath);

// The entries of a folder, files and subfolders (links followed), without
// "." and ".."; none when it cannot be read. Hidden entries (a leading
// ".") are left out.
struct FolderEntry {
    std::string name;
    bool folder = false;
};
std::vector<FolderEntry> FolderEntriesOf(const std::string& hostPath);

// This process's id, and whether a process with that id still runs.
int CurrentProcessId();
bool ProcessIsRunning(int processId);
// The process id a file of one process is named by, "<prefix><digits>",
// or nothing when the name is not exactly of that form.
std::optional<int> ProcessOfFileName(std::string_view name, std::string_view prefix);

}  // namespace tbx
