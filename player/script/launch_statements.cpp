#include "player/script/launch_statements.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "player/runtime/launch_commands.h"
#include "player/script/command_args.h"
#include "player/script/statement_registry.h"
#include "player/toolbox/child_channel.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/processes.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/text_encoding.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace launch_statements_impl {
namespace {

constexpr std::int16_t kLaunchAppCode = 154;
constexpr std::int16_t kLaunchDocCode = 155;
constexpr std::int16_t kPrintDocCode = 156;
constexpr std::int16_t kLoadChildSceneCode = 187;
constexpr std::int16_t kSendPlayerMessageCode = 188;

constexpr const char* kPlayerProgramName = "LV6Player";
constexpr int kChildLooks = 30;
constexpr std::int64_t kChildLookPauseMilliseconds = 5;
// A look is meant to be short: a child that has its channel but is not yet
// serving it counts as not there yet.
constexpr int kChildLookAnswerMilliseconds = 20;
// The receiver answers once the statement ran, which may show a dialog for
// a while; a player that stopped answering altogether does not hold this
// one for ever. A receiver that ends or closes the connection ends the
// wait at once.
constexpr int kSendWaitMilliseconds = 120000;

// "\..." or "/..." (a root), "C:..." (a drive).
bool IsAbsolutePlayerPath(std::string_view path) {
    if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return true;
    return path.size() >= 2 && path[1] == ':';
}

// The running program's folder with its ending "/".
std::string ProgramFolder(const std::string& program) {
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

std::string SearchPathFor(std::string_view name) {
    const char* searchPath = std::getenv("PATH");
    std::string_view folders = searchPath ? searchPath : "";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        // Only absolute folders: the current one is no place to find a
        // program in.
        if (folder.empty() || folder[0] != '/') continue;
        const std::string candidate = std::string(folder) + "/" + std::string(name);
        if (tbx::IsProgramFile(candidate)) return candidate;
    }
    return {};
}

bool StartPlayerProgram(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty()) return false;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return tbx::Processes().StartProgram(argv, std::filesystem::path(program).parent_path().string());
}

void LaunchApp(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({3, 4})) return;
    std::string path;
    if (!args.String(1, path)) return;
    const bool quit = args.Flag(2);
    if (args.Count() == 4) {
        std::string parameters;
        if (!args.String(4, parameters)) return;
        LaunchProgramWithParameters(path, quit, true, parameters);
    } else {
        LaunchProgram(path, quit, true);
    }
}

void LaunchDoc(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::string path;
    if (!args.String(1, path)) return;
    OpenDocumentFile(path, true);
}

void PrintDoc(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::string path;
    if (!args.String(1, path)) return;
    PrintDocumentFile(path, true);
}

void LoadChildScene(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({2, 3, 5})) return;
    std::string file;
    std::string name;
    if (!args.String(2, file) || !args.String(1, name)) return;
    std::int32_t screen = -1;
    std::int32_t left = -1;
    std::int32_t top = -1;
    if (args.Count() >= 3 && !args.Truncated(3, screen)) return;
    if (args.Count() == 5 && (!args.Truncated(4, left) || !args.Truncated(5, top))) return;
    StartChildPlayer(file, name, screen, left, top);
}

void SendPlayerMessage(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::string name;
    if (!args.String(1, name)) return;
    // Without a safe channel folder there is nowhere to send: as a player
    // that has no block for the statements.
    if (!tbx::ChannelFolder()) return;
    std::string statement;
    if (!args.String(2, statement)) return;
    tbx::SendChannelStatement(name, statement, kSendWaitMilliseconds);
}

}  // namespace
}  // namespace launch_statements_impl

std::vector<std::string> ChildPlayerArguments(const std::string& scenarioFile, const std::string& playerName,
                                              std::int32_t startScreen, std::int32_t left, std::int32_t top) {
    // A relative scenario is taken from the program's folder; an absolute
    // one behind that folder would name no file at all.
    const std::string scenario = launch_statements_impl::IsAbsolutePlayerPath(scenarioFile)
                                     ? tbx::Cp1252ToUtf8(scenarioFile)
                                     : launch_statements_impl::ProgramFolder(tbx::ProgramFilePath()) +
                                           tbx::Cp1252ToUtf8(scenarioFile);
    return {scenario, "==" + std::to_string(left) + "," + std::to_string(top), "--" + std::to_string(startScreen),
            "-=" + tbx::Cp1252ToUtf8(playerName)};
}

void StartChildPlayer(const std::string& scenarioFile, const std::string& playerName, std::int32_t startScreen,
                      std::int32_t left, std::int32_t top) {
    namespace impl = launch_statements_impl;
    const std::vector<std::string> arguments = ChildPlayerArguments(scenarioFile, playerName, startScreen, left, top);
    if (!impl::StartPlayerProgram(tbx::ProgramFilePath(), arguments) &&
        !impl::StartPlayerProgram(impl::SearchPathFor(impl::kPlayerProgramName), arguments))
        return;
    for (int look = 1; look <= impl::kChildLooks; ++look) {
        if (tbx::IdentifyChannelPlayer(playerName, impl::kChildLookAnswerMilliseconds) == tbx::kPlayerIdentification)
            return;
        if (look < impl::kChildLooks) tbx::CurrentClock().Wait(impl::kChildLookPauseMilliseconds);
    }
}

void RegisterLaunchStatements() {
    namespace impl = launch_statements_impl;
    RegisterStatement(impl::kLaunchAppCode, impl::LaunchApp);
    RegisterStatement(impl::kLaunchDocCode, impl::LaunchDoc);
    RegisterStatement(impl::kPrintDocCode, impl::PrintDoc);
    RegisterStatement(impl::kLoadChildSceneCode, impl::LoadChildScene);
    RegisterStatement(impl::kSendPlayerMessageCode, impl::SendPlayerMessage);
}

}  // namespace lv6
