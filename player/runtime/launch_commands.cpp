/*
 * Finds the host file behind a scenario's path and hands it to the process service. ActLaunch and
 * ActMediaDocument read a command record and end in the launch, open or print functions, which all
 * go through launching::Resolve; an empty string from it means there is nothing to start. ActMail
 * goes through the link opener instead. Parameter text is split into words here, each becoming one
 * entry of the program's argument vector.
 */
#include "player/runtime/launch_commands.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "player/model/command_records.h"
#include "player/model/links.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/string_records.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/player_state.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/processes.h"
#include "player/toolbox/text_encoding.h"

namespace lv6 {

std::uint8_t QuitAfterLaunch = 0;

// Named, so that its helpers keep to themselves when sources are compiled
// in batches.
namespace launching {
namespace {

namespace fs = std::filesystem;

// ActLaunch does nothing for other values, 3 included.
enum : std::int32_t { kLaunchAndQuit = 1, kLaunch = 2, kOpenDocument = 4, kPrintDocument = 5 };
enum : std::int32_t { kMediaOpen = 1, kMediaPrint = 2 };

// A program must be a regular file, while a document only has to exist, so a folder also passes as
// one.
enum class Wanted { Program, Document };

bool IsRegularFile(const std::string& hostPath) {
    // With an error_code the check answers false on failure instead of throwing.
    std::error_code error;
    return fs::is_regular_file(hostPath, error);
}

bool Exists(const std::string& hostPath) {
    std::error_code error;
    return fs::exists(hostPath, error);
}

bool Found(const std::string& hostPath, Wanted wanted) {
    return wanted == Wanted::Program ? IsRegularFile(hostPath) : Exists(hostPath);
}

bool EndsWithExe(std::string_view path) {
    // The path must be longer than the ending, so that cutting ".exe" off never leaves an empty
    // name.
    return path.size() > 4 && tbx::EqualIgnoringCaseCp1252(path.substr(path.size() - 4), ".exe");
}

// The host path of a player path; programs are named here without the
// ".exe" their scenarios give them.
std::string TranslatePath(std::string_view path) {
    const std::string host = tbx::HostPathFromNative(path);
    // The name as given wins. Only when "setup.exe" is missing is "setup" tried, and it must be a
    // regular file; if that fails too, the first translation is returned and the caller decides
    // what a missing file means.
    if (!Exists(host) && EndsWithExe(path)) {
        const std::string stem = tbx::HostPathFromNative(path.substr(0, path.size() - 4));
        if (IsRegularFile(stem)) return stem;
    }
    return host;
}

// A colon counts as a folder part, so "C:setup" is not searched for.
bool IsBareName(std::string_view path) { return path.find_first_of("\\/:") == std::string_view::npos; }

// The file a launch command names; "" when there is none.
std::string FindFile(std::string_view path, Wanted wanted) {
    if (!IsBareName(path)) {
        const std::string host = TranslatePath(path);
        return Found(host, wanted) ? host : std::string();
    }
    if (!ModuleFolderPath.empty()) {
        const std::string host = TranslatePath(ModuleFolderPath + "\\" + std::string(path));
        if (Found(host, wanted)) return host;
    }
    // Relative: the current folder.
    if (const std::string host = TranslatePath(path); Found(host, wanted)) return host;
    const char* searchPath = std::getenv("PATH");
    // Without a PATH the list is empty and the loop does not run.
    std::string_view folders = searchPath ? searchPath : "";
    while (!folders.empty()) {
        // When no colon is left, find gives npos: substr then takes the whole rest as the last
        // folder, and the emptied list ends the loop.
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        // An empty entry is the current folder, already searched.
        if (folder.empty()) continue;
        // PATH holds host paths, whereas TranslatePath takes a player path, so the folder is
        // converted first. The ".exe" rule thus applies in each folder too.
        const std::string host = TranslatePath(tbx::NativePathFromHost(folder) + "/" + std::string(path));
        if (Found(host, wanted)) return host;
    }
    return {};
}

// A bare name is searched even when handed over directly, as the system
// finds a program named without its folder.
std::string Resolve(const std::string& path, bool direct, Wanted wanted) {
    if (path.empty()) return {};
    // A direct path with a folder part is returned without checking that the file exists.
    return direct && !IsBareName(path) ? TranslatePath(path) : FindFile(path, wanted);
}

}  // namespace
}  // namespace launching

std::vector<std::string> SplitLaunchParameters(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    // The loop header does not advance i, because a run of backslashes or a doubled quote consumes
    // several characters in one turn; each branch moves i itself.
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\\') {
            std::size_t slashes = 0;
            while (i < text.size() && text[i] == '\\') ++slashes, ++i;
            inWord = true;
            if (i < text.size() && text[i] == '"') {
                // Before a quote, pairs are one backslash each and an odd
                // one makes the quote a character.
                word.append(slashes / 2, '\\');
                // Three backslashes and a quote give one backslash and a literal quote. After two,
                // the quote is left for the next turn, where it starts or ends a stretch.
                if (slashes % 2 == 1) {
                    word += '"';
                    ++i;
                }
            } else {
                word.append(slashes, '\\');
            }
            continue;
        }
        ++i;
        if (c == '"') {
            // Set by the quote itself, so that "" alone still yields an empty word.
            inWord = true;
            if (quoted && i < text.size() && text[i] == '"') {
                // "" inside quotes is one quote, and the stretch goes on.
                word += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has an unspecified value and must be cleared before reuse.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // A quote left open is no error: everything up to the end of the text belongs to the last
    // word.
    if (inWord) words.push_back(std::move(word));
    return words;
}

bool LaunchProgramWithParameters(const std::string& path, bool quitAfterStart, bool direct,
                                 const std::string& parameters) {
    const std::string program = launching::Resolve(path, direct, launching::Wanted::Program);
    if (program.empty()) return false;
    std::vector<std::string> argv{program};
    // The text is split first and each word converted to UTF-8 afterwards, so a converted word
    // stays one argument.
    for (const std::string& word : SplitLaunchParameters(parameters)) argv.push_back(tbx::Cp1252ToUtf8(word));
    const std::string folder = std::filesystem::path(program).parent_path().string();
    if (!tbx::Processes().StartProgram(argv, folder)) return false;
    if (quitAfterStart) {
        QuitAfterLaunch = 1;
        QuitRequested = 1;
    }
    return true;
}

bool LaunchProgram(const std::string& path, bool quitAfterStart, bool direct) {
    return LaunchProgramWithParameters(path, quitAfterStart, direct, {});
}

bool OpenDocumentFile(const std::string& path, bool direct) {
    const std::string document = launching::Resolve(path, direct, launching::Wanted::Document);
    return !document.empty() && tbx::Processes().OpenDocument(document);
}

bool PrintDocumentFile(const std::string& path, bool direct) {
    const std::string document = launching::Resolve(path, direct, launching::Wanted::Document);
    return !document.empty() && tbx::Processes().PrintDocument(document);
}

void ActLaunch(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const std::string path = command.TextParam();
    switch (command.Param1()) {
    case launching::kLaunchAndQuit:
        LaunchProgram(path, true, false);
        break;
    case launching::kLaunch:
        LaunchProgram(path, false, false);
        break;
    case launching::kOpenDocument:
        OpenDocumentFile(path, false);
        break;
    case launching::kPrintDocument:
        PrintDocumentFile(path, false);
        break;
    default:
        break;
    }
}

void ActMediaDocument(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    if (!HasMediaBlock()) return;
    const std::int16_t media = MediaIndexFromId(CommandIdParameter(command.Param3()));
    if (media < 0) return;
    // Only the file part: a location with an Internet part has it after the
    // "###".
    std::string filePart;
    std::string internetPart;
    SplitMediaLocation(MediaListAt(media).Location(), filePart, internetPart);
    std::string path;
    FileURLToPath(filePart, path);
    // A location that yields no file path opens and prints nothing.
    if (path.empty()) return;
    if (command.Param1() == launching::kMediaOpen)
        OpenDocumentFile(path, true);
    else if (command.Param1() == launching::kMediaPrint)
        PrintDocumentFile(path, true);
}

void ActMail(std::int16_t commandIndex) {
    const std::int16_t string = StringIndexFromId(CommandIdParameter(CommandParam2(commandIndex)));
    if (string < 0) return;
    // The string's whole text follows the scheme, so a subject, for instance, must already be part
    // of it.
    OpenLinkAddress("mailto:" + StringListAt(string).Text());
}

// QuitRequested, raised together with this flag by a launch, is not cleared here.
void ResetLaunchCommands() { QuitAfterLaunch = 0; }

}  // namespace lv6
