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

// The longest option value kept (the rest is cut) and the longest link
// document path handed to the downloader.
inline constexpr std::size_t kCommandLineLength = 255;
// The longest player name taken from the program's file name.
inline constexpr std::size_t kProgramNameLength = 31;

// What the command line says, before the document is opened.
struct CommandLineOptions {
    std::string documentPath;  // as given: the locale's encoding (UTF-8)
    // Where the arguments that name a document are: the first is
    // documentPath; the program refuses a line with more.
    std::vector<std::size_t> documentArguments;
    bool hasChildName = false;
    std::string childName;  // Windows-1252, upper case, at most kCommandLineLength
    bool hasStartScreen = false;
    std::int32_t startScreen = -1;
    std::int16_t windowX = -1;
    std::int16_t windowY = -1;
};
// Reads the program's arguments (UTF-8). An argument that starts with a
// marker is an option: "==X,Y" the window's place (one number places
// both), "--N" the start screen, "-=NAME" the child player's name, which
// takes the arguments after it up to the next option; the numbers are
// signed decimals, 0 without digits, and the first of each option counts.
// Every other argument names a document: its path is one argument (a path
// with blanks comes quoted, as a parent player gives it).
CommandLineOptions ParseCommandLine(const std::vector<std::string>& arguments);

// Takes the first argument that is exactly "--edit" off the arguments
// (the editing mode), before the rest is read as the command line; "--N"
// keeps its meaning (the program refuses a second "--edit" before). True
// when one was taken.
bool TakeEditArgument(std::vector<std::string>& arguments);

// What the arguments ask before anything starts: to run, the usage ("-h"
// or "--help"), or nothing but a refusal. Options are "--edit" (once),
// "--help", "-h" and the markers: "--" followed by nothing, a sign or a
// digit is the start screen; any other argument that starts with "-" (but
// "-" alone) is an option the program does not know. One document at most:
// a second is refused. The first argument that asks for the usage or is
// refused decides.
struct ProgramRequest {
    enum class Kind { run, usage, refused };
    Kind kind = Kind::run;
    std::string refusal;  // why, for a refusal
};
ProgramRequest CheckProgramArguments(const std::vector<std::string>& arguments);
// The program's usage, under the name it was started by.
std::string ProgramUsage(const std::string& programName);
// Answers a request that is not to run: the usage on standard output
// (status 0), or the refusal and the usage on standard error (status 2).
int AnswerProgramRequest(const ProgramRequest& request, const std::string& programName);

// The three sources; each answers true when a scenario was read. A
// document that cannot be read has had its message, naming the file.
bool OpenDocumentFromCommandLine(const std::vector<std::string>& arguments);
bool OpenDocumentNamedAfterProgram();
bool OpenDocumentFromDialog();
// The file spec of the document chosen last (empty before).
const tbx::FSSpec& DocumentFileSpec();

// Fetches the scenario a link document (".lvu", its path given) points at
// and points the file spec at the local copy; false when that failed. It
// runs under a wait window, and a failure is reported naming the link
// document. Until downloads are provided every link document fails without
// a message. Null puts that back.
using LinkDocumentDownloader = std::function<bool(const std::string& path, tbx::FSSpec& spec)>;
void SetLinkDocumentDownloader(LinkDocumentDownloader downloader);

// The media gate's pieces.
void InitMediaToolkit();
bool HasMediaToolkit();
bool StartMediaInstaller();

// The program: answers the process's exit status: 0, or 1 when the
// command line named a scenario that could not be opened and no other was
// played. It runs on whatever backends are installed: model
// windows and the test backends unless InstallProgramBackends ran first.
int PlayerProgramMain(const std::vector<std::string>& arguments);
// The program's start-up less the runtime services (InstallPlayerBackends,
// player_startup.h, for the program); the program's main starts the whole
// player with StartPlayer. Tests do not, except the tours.
void InstallProgramBackends();

// Puts every value of this file back to its start (tests).
void ResetProgramEntry();

}  // namespace lv6
