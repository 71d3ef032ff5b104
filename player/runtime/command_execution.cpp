#include "player/runtime/command_execution.h"

// Placeholder bodies until this file is written.
namespace lv6 {

void SetCommandHandler(std::uint16_t /*type*/, CommandHandler /*handler*/, bool /*answers*/) {}
bool HasCommandHandler(std::uint16_t /*type*/) { return false; }
bool ExecuteCommand(std::int16_t /*commandIndex*/, std::int32_t /*eventParam*/, std::int16_t /*objectIndex*/, std::string_view /*eventName*/, std::int64_t /*targetOverride*/) { return false; }
std::int32_t CommandParam2(std::int16_t /*commandIndex*/) { return -1; }
void RunObjectCommands(std::int16_t /*objectIndex*/, std::int16_t /*kind*/, std::int32_t /*eventParam*/) {}
bool RunObjectMessageCommands(std::string_view /*name*/, std::int16_t /*objectIndex*/) { return false; }
bool RunNamedEventCommands(std::string_view /*name*/) { return false; }
void RunCommandAt(std::int16_t /*commandIndex*/) {}
void FindObjectScripts(std::int16_t /*screenIndex*/) {}
bool RunObjectScripts(std::int16_t /*objectIndex*/, std::int16_t /*kind*/, std::string_view /*name*/) { return false; }
bool RunObjectScript(std::int16_t /*commandIndex*/, std::int16_t /*objectIndex*/, std::int16_t /*kind*/, std::string_view /*name*/) { return false; }
bool CommandConditionsHold(std::int16_t /*commandIndex*/) { return false; }
std::int16_t ResolveNumericParameter(std::int32_t /*value*/) { return -1; }
int MatchEventName(std::string_view /*pattern*/, std::string_view /*name*/) { return -1; }
bool ObjectHasInstance(std::uint16_t /*objectId*/) { return false; }
bool IsObjectTargetType(std::uint16_t /*type*/) { return false; }
ScenarioLoadRequestRecord ScenarioLoadRequest{};
bool LoadScenarioAndGoto() { return false; }
void ResetCommandExecution() {}

}  // namespace lv6
