#include "player/shell/program_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "player/model/charsets.h"
#include "player/model/data_folder.h"
#include "player/model/file_dialogs.h"
#include "player/model/file_paths.h"
#include "player/model/input_state.h"
#include "player/model/last_os_error.h"
#include "player/model/packed_reader.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"
#include "player/model/text_ops.h"
#include "player/runtime/player_state.h"
#include "player/shell/load_progress.h"
#include "player/shell/player_host.h"
#include "player/toolbox/forced_end.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/media_support.h"
#include "player/toolbox/shell.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/text_encoding.h"
#include "player/toolbox/user.h"

namespace lv6 {

std::uint8_t ChildPlayerMode = 0;
std::int16_t WindowPositionX = -1;
std::int16_t WindowPositionY = -1;
std::uint8_t InstallerStarted = 0;
std::uint8_t DocumentHasFile = 0;
tbx::RgnHandle ScratchRegion = nullptr;

namespace {

constexpr const char* kDefaultPlayerName = "Player";
constexpr const char* kInstallerName = "QuickTimeInstaller.exe";
constexpr const char* kNeedToolkitText =
    "QuickTime is needed to use this presentation. Would you like to install it ?";
constexpr const char* kInstallerRunningText =
    "QuickTime installation is running. Please wait until completion and click OK.";

tbx::FSSpec g_documentSpec;
LinkDocumentDownloader g_linkDownloader;

// The option markers, taken from the end of the child's command line
// backwards so that each option keeps only its own value.
constexpr std::string_view kChildNameMarker = "-=";
constexpr std::string_view kStartScreenMarker = "--";
constexpr std::string_view kWindowPlaceMarker = "==";

// Entries of list 7003: the wait window's line while a link document's
// scenario is fetched, and the reason when it could not be.
constexpr std::int16_t kServerEntry = 16;
constexpr std::int16_t kDownloadingEntry = 17;
// The exit status when the scenario the command line named could not be
// opened and no other was played.
constexpr int kUnopenedDocumentStatus = 1;

// Leading blanks, one optional sign, then digits; 0 without digits. The
// minus that follows a "--" marker makes the value negative ("---1").
std::int32_t SignedDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::uint16_t HeaderColorWord(std::size_t at) {
    return static_cast<std::uint16_t>(TheScenario.Header[at] | (TheScenario.Header[at + 1] << 8));
}

// Reads the chosen document into a fresh scenario. Sources 1 and 2 leave
// no partial scenario behind for the next source.
bool ReadChosenDocument(const tbx::FSSpec& spec, bool disposeOnFailure) {
    NewScenario(false);
    CopyFSSpec(&g_documentSpec, &spec);
    if (ReadPackedScenario(g_documentSpec)) {
        DocumentOpen = DocumentHasFile = 1;
        return true;
    }
    if (disposeOnFailure) {
        DisposeScenario(true);
        DocumentOpen = DocumentHasFile = 0;
    }
    return false;
}

// A link document is fetched under a wait window, and a failure says so:
// the server may take many seconds before it answers, or never answer.
bool DownloadLinkDocument(const std::string& path, tbx::FSSpec& spec) {
    if (!g_linkDownloader) return false;
    const std::string name = tbx::SpecName(spec);
    std::int16_t ref = 0;
    const tbx::OSErr opened = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref);
    if (opened != tbx::noErr) {
        ReportUnopenableFile(spec, opened);
        return false;
    }
    tbx::FSClose(ref);
    OpenLoadProgress(0);
    AdvanceLoadProgress(0, name, GetMessageText(kDownloadingEntry, 7003));
    const bool downloaded = g_linkDownloader(path, spec);
    CloseLoadProgress();
    // A stop ended the wait: the server was not given its time, and the
    // program ends without another word.
    if (!downloaded && !tbx::StopRequested()) ReportScenarioProblem(name, GetMessageText(kServerEntry, 7003));
    return downloaded;
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && EqualTextNoCase(text.substr(text.size() - tail.size()), tail);
}

// Where the system's search finds a program: the program's own folder,
// then each folder of PATH. Host paths.
std::string SearchProgramPath(const std::string& fileName) {
    std::vector<std::string> folders;
    const std::string program = tbx::ProgramFilePath();
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos) folders.push_back(program.substr(0, slash));
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest(path);
        while (true) {
            const std::size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            if (!folder.empty()) folders.emplace_back(folder);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const std::string& folder : folders) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / fileName;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
    }
    return {};
}

int AskUser(const char* text, tbx::MessageButtons buttons, tbx::MessageIcon icon) {
    tbx::MessageBoxRequest request;
    request.text = text;
    request.buttons = buttons;
    request.icon = icon;
    return tbx::User().ShowMessageBox(request);
}

// The media gate: false when the program is to end.
bool PassMediaGate() {
    while (true) {
        InitMediaToolkit();
        if (HasMediaToolkit()) return true;
        if (AskUser(kNeedToolkitText, tbx::MessageButtons::OkCancel, tbx::MessageIcon::Error) != tbx::kAnswerOk)
            return false;
        if (!StartMediaInstaller()) return false;
        AskUser(kInstallerRunningText, tbx::MessageButtons::Ok, tbx::MessageIcon::Information);
    }
}

}  // namespace

CommandLineOptions ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineOptions options;
    // Only an argument that starts with a marker is an option: "my--demo.lvp"
    // is a file. The name runs to the next option, as it ends the child's
    // command line.
    std::string name;
    bool inName = false;
    bool hasPlace = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        const std::string_view text(argument);
        const std::string_view marker = text.substr(0, 2);
        const std::string_view value = text.size() > 2 ? text.substr(2) : std::string_view();
        if (marker == kChildNameMarker || marker == kStartScreenMarker || marker == kWindowPlaceMarker) {
            inName = false;
            if (marker == kChildNameMarker && !options.hasChildName) {
                options.hasChildName = true;
                name = value;
                inName = true;
            } else if (marker == kStartScreenMarker && !options.hasStartScreen) {
                options.hasStartScreen = true;
                options.startScreen = SignedDecimal(value);
            } else if (marker == kWindowPlaceMarker && !hasPlace) {
                hasPlace = true;
                const std::size_t comma = value.find(',');
                options.windowX = static_cast<std::int16_t>(SignedDecimal(value.substr(0, comma)));
                options.windowY = comma == std::string_view::npos
                                      ? options.windowX
                                      : static_cast<std::int16_t>(SignedDecimal(value.substr(comma + 1)));
            }
        } else if (inName) {
            name += ' ';
            name += argument;
        } else {
            options.documentArguments.push_back(at);
        }
    }
    if (options.hasChildName) {
        options.childName = tbx::Utf8ToCp1252(name);
        if (options.childName.size() > kCommandLineLength) options.childName.resize(kCommandLineLength);
        FoldUpperCase(options.childName);
    }
    if (!options.documentArguments.empty()) options.documentPath = arguments[options.documentArguments.front()];
    return options;
}

ProgramRequest CheckProgramArguments(const std::vector<std::string>& arguments) {
    // The documents as the program reads them: its first "--edit" taken off.
    std::vector<std::string> line = arguments;
    const std::size_t editAt = std::find(line.begin(), line.end(), "--edit") - line.begin();
    if (editAt < line.size()) line.erase(line.begin() + static_cast<std::ptrdiff_t>(editAt));
    const std::vector<std::size_t> documents = ParseCommandLine(line).documentArguments;
    const auto original = [editAt](std::size_t at) { return at < editAt ? at : at + 1; };
    const std::size_t second = documents.size() > 1 ? original(documents[1]) : arguments.size();

    ProgramRequest request;
    bool edit = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        const std::string_view text(argument);
        if (text == "-h" || text == "--help") {
            request.kind = ProgramRequest::Kind::usage;
            return request;
        }
        if (text.size() < 2 || text[0] != '-' || text.substr(0, 2) == kChildNameMarker) {
            if (at != second) continue;
            request.kind = ProgramRequest::Kind::refused;
            request.refusal = "more than one scenario: \"" + arguments[original(documents[0])] + "\" and \"" +
                              argument + "\"";
            return request;
        }
        if (text == "--edit" && !edit) {
            edit = true;
            continue;
        }
        // The start screen: "--3", "---1", "--" (screen 0).
        if (text.substr(0, 2) == kStartScreenMarker &&
            (text.size() == 2 || text[2] == '-' || text[2] == '+' || (text[2] >= '0' && text[2] <= '9')))
            continue;
        request.kind = ProgramRequest::Kind::refused;
        request.refusal = text == "--edit" ? "--edit is given once" : "unknown option " + argument;
        return request;
    }
    return request;
}

std::string ProgramUsage(const std::string& programName) {
    const std::string& p = programName;
    return "usage: " + p + " [SCENARIO.lvp | LINK.lvu] [==X,Y] [--SCREEN] [-=NAME]\n"
           "       " + p + " --edit [SCENARIO.lv6 | .lv5 | .lv4 | .lvp]\n"
           "       " + p + " -h | --help\n"
           "Plays the packed scenario named, or the one a link document names; without\n"
           "one, the scenario named after the program beside it (" + p + ".lvp),\n"
           "else the one chosen in the open dialog.\n"
           "  ==X,Y     the window's place on the screen (one number places both)\n"
           "  --SCREEN  starts at the screen of that id (--3; ---1 is -1)\n"
           "  -=NAME    the player's name, as a player names the child it starts\n"
           "  --edit    opens the scenario (plain or packed) in the editor, which\n"
           "            saves nothing\n"
           "  -h, --help  shows this text\n"
           "One scenario at most, its path one argument (quoted when it holds blanks).\n"
           "An option is a whole argument: my--demo.lvp is a file. Name a file that\n"
           "starts with \"-\" as ./-file.lvp.\n";
}

int AnswerProgramRequest(const ProgramRequest& request, const std::string& programName) {
    const std::string usage = ProgramUsage(programName);
    if (request.kind == ProgramRequest::Kind::usage) {
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        std::fflush(stdout);
        return 0;
    }
    std::fprintf(stderr, "%s: %s\n%s", programName.c_str(), request.refusal.c_str(), usage.c_str());
    return 2;
}

bool TakeEditArgument(std::vector<std::string>& arguments) {
    const auto edit = std::find(arguments.begin(), arguments.end(), std::string_view("--edit"));
    if (edit == arguments.end()) return false;
    arguments.erase(edit);
    return true;
}

bool OpenDocumentFromCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    const CommandLineOptions options = ParseCommandLine(arguments);
    if (options.hasChildName) {
        PlayerName = options.childName;
        ChildPlayerMode = 1;
    }
    if (options.hasStartScreen) StartScreenOverride = options.startScreen;
    WindowPositionX = options.windowX;
    WindowPositionY = options.windowY;

    // Options alone name no document: nothing to read, nothing to report.
    if (options.documentPath.empty()) return false;
    // The file by its real name: the argument's bytes, not a Windows-1252
    // reading of them.
    tbx::FSSpec spec;
    LastOSError = tbx::FSSpecFromHostPath(tbx::HostPathFromArgument(options.documentPath), spec);

    const std::string_view path = options.documentPath;
    if (EndsWithNoCase(path, ".lv6") || EndsWithNoCase(path, ".lv5") || EndsWithNoCase(path, ".lv4")) return false;
    if (EndsWithNoCase(path, ".lvu") && !DownloadLinkDocument(tbx::NativePathFromHost(spec.hostPath), spec))
        return false;
    return ReadChosenDocument(spec, true);
}

bool OpenDocumentNamedAfterProgram() {
    const std::string program = tbx::NativePathFromHost(tbx::ProgramFilePath());
    const std::size_t separator = program.find_last_of("/\\");
    // A bare file name lies in the current folder.
    const std::string folder = separator == std::string::npos ? "." : program.substr(0, separator);
    std::string name = separator == std::string::npos ? program : program.substr(separator + 1);
    if (name.size() > kProgramNameLength) name.resize(kProgramNameLength);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (const std::size_t exe = name.find(".EXE"); exe != std::string::npos) name.resize(exe);
    PlayerName = name;

    tbx::FSSpec spec;
    LastOSError = MakeFSSpecFromPath(folder + "/" + name + ".lvp", spec);
    std::int16_t ref = 0;
    if (LastOSError == tbx::noErr) LastOSError = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref);
    if (LastOSError != tbx::noErr) {
        PlayerName = kDefaultPlayerName;
        return false;
    }
    tbx::FSClose(ref);
    return ReadChosenDocument(spec, true);
}

bool OpenDocumentFromDialog() {
    tbx::FSSpec spec;
    const std::int16_t kind = ChooseDocumentFile(spec);
    if (kind == 4) {
        std::string path;
        FileSpecToPath(path, spec);
        if (path.size() > kCommandLineLength) path.resize(kCommandLineLength);
        if (!DownloadLinkDocument(path, spec)) return false;
    } else if (kind != 1) {
        return false;
    }
    return ReadChosenDocument(spec, false);
}

const tbx::FSSpec& DocumentFileSpec() { return g_documentSpec; }

void SetLinkDocumentDownloader(LinkDocumentDownloader downloader) { g_linkDownloader = std::move(downloader); }

void InitMediaToolkit() { LastOSError = tbx::CurrentMediaProvider().EnterMovies(); }

bool HasMediaToolkit() {
    std::int32_t response = 0;
    LastOSError = tbx::CurrentMediaProvider().Gestalt(tbx::gestaltQuickTimeVersion, &response);
    if (LastOSError != tbx::noErr || static_cast<std::int16_t>(response >> 16) < 0x0500) return false;
    response = 0;
    LastOSError = tbx::CurrentMediaProvider().Gestalt(tbx::gestaltQTVRMgrVersion, &response);
    if (LastOSError != tbx::noErr || static_cast<std::int16_t>(response >> 16) < 0x0200) return false;
    return true;
}

bool StartMediaInstaller() {
    if (InstallerStarted == 1) return true;
    std::string found = SearchProgramPath(kInstallerName);
    if (found.empty()) found = SearchProgramPath(std::string(kInstallerName) + ".lnk");
    if (found.empty()) return false;
    // Opened as a document by the desktop: never through a command line.
    if (!tbx::Shell().Open(tbx::ShellTarget::Document, found)) return false;
    InstallerStarted = 1;
    return true;
}

int PlayerProgramMain(const std::vector<std::string>& arguments) {
    // A stop from the system, from the first dialog on, ends the program as
    // Escape does: through its own end, its files removed.
    struct StopWatch {
        StopWatch() { tbx::WatchStopRequests(true); }
        ~StopWatch() { tbx::WatchStopRequests(false); }
    } stopWatch;
    PlayerName = kDefaultPlayerName;
    BuildCharsetTables();
    SetWaitCursor();
    RegisterProgressWindowClass();
    if (!PassMediaGate()) return 0;

    if (!ScratchRegion) ScratchRegion = tbx::NewRgn();
    tbx::SetEmptyRgn(ScratchRegion);
    LocateProgramFolder();
    CreateSnapshotFile();
    PlayerMode = 1;
    LoadPreferences();

    // The snapshot files are this process's own: no way out leaves them.
    const auto removeSnapshotFiles = [] {
        DisposeUndoFile();
        DeleteSnapshotFile();
    };
    // A stop that came while the program started (its main watches from
    // the first instant) ends it before a scenario is chosen: nothing was
    // refused, nothing is read.
    if (tbx::StopRequested()) {
        removeSnapshotFiles();
        return 0;
    }
    // A stop does not hide that the named scenario was never opened.
    const int unopened = ParseCommandLine(arguments).documentPath.empty() ? 0 : kUnopenedDocumentStatus;
    tbx::SetStopExitStatus(unopened);
    if (!OpenDocumentFromCommandLine(arguments) && !OpenDocumentNamedAfterProgram() && !OpenDocumentFromDialog()) {
        removeSnapshotFiles();
        return unopened;
    }
    tbx::SetStopExitStatus(0);
    if (tbx::StopRequested()) {
        removeSnapshotFiles();
        return 0;
    }
    DocumentModeByte = TheScenario.Header[6];
    RelinkMediaToDataFolder();

    PlayerMainOptions options;
    options.debugWindow = 0;
    options.urlMediaMode = 1;
    options.backdrop = TheScenario.Header[9];
    options.windowColor = tbx::RGBColor{HeaderColorWord(14), HeaderColorWord(16), HeaderColorWord(18)};
    options.screenDepthFlag = TheScenario.Header[10];
    options.screenRecording = 0;
    PlayerMain(options);

    removeSnapshotFiles();
    return 0;
}

void ResetProgramEntry() {
    ChildPlayerMode = 0;
    WindowPositionX = WindowPositionY = -1;
    InstallerStarted = 0;
    DocumentOpen = DocumentHasFile = 0;
    DocumentModeByte = 0;
    StartScreenOverride = -1;
    PlayerMode = 0;
    PlayerName = kDefaultPlayerName;
    if (ScratchRegion) tbx::DisposeRgn(ScratchRegion);
    ScratchRegion = nullptr;
    g_documentSpec = tbx::FSSpec();
    g_linkDownloader = nullptr;
}

}  // namespace lv6
