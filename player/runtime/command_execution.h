#pragma once
// Running the scenario's action commands: which commands an event runs and
// in which order, one command's enabled flag, conditions, trace and
// handler, and what the handlers share (event-name match, parameters that
// name a variable, the target of a linked object's inherited command,
// loading another scenario).

#include <cstdint>
#include <string>
#include <string_view>

namespace lv6 {

// A handler of one command type. Its answer counts only for the types whose
// row says so (they report a change of screen).
using CommandHandler = bool (*)(std::int16_t commandIndex, std::int32_t eventParam, std::int16_t objectIndex,
                                std::string_view eventName);
// Types without a handler do nothing. Later parts of the player register
// theirs; `answers` says whether the handler's answer is the command's.
void SetCommandHandler(std::uint16_t type, CommandHandler handler, bool answers);
bool HasCommandHandler(std::uint16_t type);

// Runs one command; true when it changed the screen. `targetOverride`,
// when not kNoTargetOverride, is the target object id (param2) the command
// runs with, the stored record left as it is.
inline constexpr std::int64_t kNoTargetOverride = -1;
bool ExecuteCommand(std::int16_t commandIndex, std::int32_t eventParam, std::int16_t objectIndex,
                    std::string_view eventName, std::int64_t targetOverride = kNoTargetOverride);
// param2 of the command as the running command sees it: the override of an
// inherited command while it runs, else the stored value. Every handler
// reads its target through this.
std::int32_t CommandParam2(std::int16_t commandIndex);

void RunObjectCommands(std::int16_t objectIndex, std::int16_t kind, std::int32_t eventParam);
bool RunObjectMessageCommands(std::string_view name, std::int16_t objectIndex);
// True when any command's event name matched (a retry event waits for it).
bool RunNamedEventCommands(std::string_view name);
void RunCommandAt(std::int16_t commandIndex);
void FindObjectScripts(std::int16_t screenIndex);
bool RunObjectScripts(std::int16_t objectIndex, std::int16_t kind, std::string_view name);
bool RunObjectScript(std::int16_t commandIndex, std::int16_t objectIndex, std::int16_t kind, std::string_view name);
bool CommandConditionsHold(std::int16_t commandIndex);
// A value above 0x40000000 reads the variable with id value - 0x40000001,
// rounded (halves away from zero); the answer keeps the low 16 bits.
std::int16_t ResolveNumericParameter(std::int32_t value);
// 0 when the name matches the pattern, -1 otherwise.
int MatchEventName(std::string_view pattern, std::string_view name);
// Some command of the scenario, whatever its owner, waits for the named
// event.
bool AnyCommandAwaitsNamedEvent(std::string_view name);
bool ObjectHasInstance(std::uint16_t objectId);
// An id parameter outside 16 bits names nothing (65535).
std::uint16_t CommandIdParameter(std::int32_t value);
// The object an id parameter names and its first instance on the screen;
// false when either is missing.
struct ObjectTarget {
    std::int16_t object = -1;
    std::int16_t instance = -1;
    explicit operator bool() const { return object >= 0 && instance >= 0; }
};
ObjectTarget ObjectTargetOfId(std::int32_t id);
// The target of the command's param2, as the running command sees it.
inline ObjectTarget CommandTarget(std::int16_t commandIndex) { return ObjectTargetOfId(CommandParam2(commandIndex)); }
bool IsObjectTargetType(std::uint16_t type);

// What the script's load statement leaves for LoadScenarioAndGoto.
struct ScenarioLoadRequestRecord {
    std::string fileName;
    std::string screenName;
};
extern ScenarioLoadRequestRecord ScenarioLoadRequest;
// Replaces the running scenario and starts it at the named screen, with
// the display-depth option the running one started with. On a failed read
// the player is left with no screen (HasCurrentScreen false).
bool LoadScenarioAndGoto();

// Handlers registered back to the built-in rows, no override (tests).
void ResetCommandExecution();

}  // namespace lv6
