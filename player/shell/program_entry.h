#pragma once
// The player program's entry: the process is prepared, the media gate
// passed, the scenario chosen from the command line, from a file named
// after the program beside it, or from the open dialog, read, pointed at
// its data folder and played by the host (player_host.h).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/region.h"

namespace lv6 {

// The command line's child-player name ("-=") was given.
extern std::uint8_t ChildPlayerMode;
// "==x,y"; -1 when not given.
extern std::int16_t WindowPositionX;
extern std::int16_t WindowPositionY;
extern std::uint8_t InstallerStarted;
extern std::uint8_t DocumentHasFile;
extern tbx::RgnHandle ScratchRegion;

// The longest command line and option value kept (the rest is cut).
inline constexpr std::size_t kCommandLineLength = 255;
// The longest player name taken from the program's file name.
inline constexpr std::size_t kProgramNameLength = 31;

// What the command line says, before the document is opened.
struct CommandLineOptions {
    std::string documentPath;  // original case, quotes removed
    bool hasChildName = false;
    std::string childName;  // upper case
    bool hasStartScreen = false;
    std::int32_t startScreen = -1;
    std::int16_t windowX = -1;
    std::int16_t windowY = -1;
};
// Splits a command line (Windows-1252, at most kCommandLineLength
// characters kept). Markers are found on the folded upper-case copy, the
// path is taken from the same place of the original text.
CommandLineOptions ParseCommandLine(std::string_view commandLine);
// The arguments joined by blanks, as the window system hands a program
// its command line.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// The three sources; each answers true when a scenario was read.
bool OpenDocumentFromCommandLine(std::string_view commandLine);
bool OpenDocumentNamedAfterProgram();
bool OpenDocumentFromDialog();
// The file spec of the document chosen last (empty before).
const tbx::FSSpec& DocumentFileSpec();

// Fetches the scenario a link document (".lvu", its path given) points at
// and points the file spec at the local copy; false when that failed. Until
// downloads are provided every link document fails. Null puts that back.
using LinkDocumentDownloader = std::function<bool(const std::string& path, tbx::FSSpec& spec)>;
void SetLinkDocumentDownloader(LinkDocumentDownloader downloader);

// The media gate's pieces.
void InitMediaToolkit();
bool HasMediaToolkit();
bool StartMediaInstaller();

// The program: answers the process's exit status (0 in every case the
// program itself ends). It runs on whatever backends are installed: model
// windows and the test backends unless InstallProgramBackends ran first.
int PlayerProgramMain(const std::vector<std::string>& arguments);
// The program's start-up less the runtime services (InstallPlayerBackends,
// player_startup.h, for the program); the program's main starts the whole
// player with StartPlayer. Tests do not, except the tours.
void InstallProgramBackends();

// Puts every value of this file back to its start (tests).
void ResetProgramEntry();

}  // namespace lv6
