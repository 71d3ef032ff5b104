/*
 * Runs the scenario's command records by their index in one shared list. An event walks that list
 * from the front, picks records by scope, owner and trigger, and hands them to ExecuteCommand,
 * which checks the record and calls the handler its type has in CommandHandlerTable. While a
 * command runs, RunningTarget holds its target and handlers read it through CommandParam2. A true
 * answer from ExecuteCommand means the screen changed, and the walks stop there. Handlers can run
 * further commands or load another scenario, so the walks read their bound and their record anew
 * each round.
 */
#include "player/runtime/command_execution.h"

#include <algorithm>
#include <array>

#include "player/model/command_records.h"
#include "player/model/data_folder.h"
#include "player/model/file_paths.h"
#include "player/model/input_state.h"
#include "player/model/last_os_error.h"
#include "player/model/motion_paths.h"
#include "player/model/number_utils.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/packed_reader.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_ops.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/launch_commands.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_commands.h"
#include "player/runtime/motion_commands.h"
#include "player/runtime/object_drag.h"
#include "player/runtime/navigation_commands.h"
#include "player/runtime/object_commands.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/scene_output_commands.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_timers.h"
#include "player/toolbox/user.h"

namespace lv6 {

ScenarioLoadRequestRecord ScenarioLoadRequest;

namespace {

// The table has one row for each type from 0 to 254. SetCommandHandler, HasCommandHandler and
// ExecuteCommand all test against this before indexing.
constexpr std::uint16_t kLastHandledCommandType = 254;
// This type has no built-in row, so ExecuteCommand does nothing with it unless a handler is
// registered. Its commands are run by RunObjectScripts instead.
constexpr std::uint16_t kObjectScriptCommand = 26;
// An answer of RunScript that asks for a scenario load. Being negative, it cannot be mistaken for
// a screen index.
constexpr std::int16_t kScriptLoadsScenario = -2;
constexpr std::size_t kMaxScenarioPathLength = 511;

// An empty handler marks a type that does nothing. With answers false the handler's result is
// dropped and the command counts as leaving the screen unchanged.
struct CommandHandlerRow {
    CommandHandler handler = nullptr;
    bool answers = false;
};

// The command whose handler is running and the target it runs with. A
// handler may run other commands (named events, a scenario load); each
// nested run keeps its own and puts the outer one back.
struct RunningCommandTarget {
    // With -1 no command is running, and CommandParam2 falls through to its own range test.
    std::int16_t commandIndex = -1;
    // Wider than the 32-bit parameter. Object ids run from 0 to 65535, so the -1 of
    // kNoTargetOverride is never an id.
    std::int64_t param2 = kNoTargetOverride;
};
RunningCommandTarget RunningTarget;

bool RunGotoScreenCommand(std::int16_t commandIndex, std::int32_t, std::int16_t, std::string_view) {
    return ActGotoScreen(commandIndex);
}

bool RunGotoSequenceCommand(std::int16_t commandIndex, std::int32_t, std::int16_t, std::string_view) {
    return ActGotoSequence(commandIndex);
}

// The answer is false whatever ActGoBack does, so a walk that ran this command goes on to its next
// one.
bool RunGoBackCommand(std::int16_t commandIndex, std::int32_t, std::int16_t, std::string_view) {
    ActGoBack(commandIndex);
    return false;
}

// This only raises the quit flag and removes the controls and windows. The walk that ran the
// command is not cut short, and later commands of the same event can still run.
bool RunStopCommand(std::int16_t, std::int32_t, std::int16_t, std::string_view) {
    QuitRequested = 1;
    Services().DestroyTextControls();
    Services().DestroyHtmlObjectWindows();
    return false;
}

// The handlers that report no change of screen: their rows take no
// answer.
template <void (*Act)(std::int16_t)>
bool RunWithoutScreenChange(std::int16_t commandIndex, std::int32_t, std::int16_t, std::string_view) {
    Act(commandIndex);
    return false;
}

// Of the built-in handlers this is the one that receives the event's parameter; the others ignore
// it.
bool RunMotionPulseCommand(std::int16_t commandIndex, std::int32_t eventParam, std::int16_t, std::string_view) {
    ActMotionPulse(commandIndex, eventParam);
    return false;
}

bool RunScriptCommandRow(std::int16_t commandIndex, std::int32_t, std::int16_t objectIndex, std::string_view eventName) {
    return ActScript(commandIndex, objectIndex, eventName);
}

using CommandHandlerTableRows = std::array<CommandHandlerRow, kLastHandledCommandType + 1>;

// The row number is the command type. Types without an assignment here, such as 5, 26, 32, 34 and
// 38 to 179, keep the empty row and make ExecuteCommand answer false. The function has to stay
// constexpr for the table below to be initialised before any start-up code runs.
constexpr CommandHandlerTableRows BuiltInCommandHandlers() {
    CommandHandlerTableRows rows{};
    rows[0] = {RunGotoScreenCommand, true};
    rows[1] = {RunGotoSequenceCommand, true};
    rows[2] = {RunGoBackCommand, false};
    rows[3] = {RunStopCommand, false};
    rows[4] = {RunWithoutScreenChange<ActObjectBasic>, false};
    rows[6] = {RunWithoutScreenChange<ActObjectPosition>, false};
    rows[7] = {RunWithoutScreenChange<ActObjectParameter>, false};
    rows[8] = {RunWithoutScreenChange<ActObjectLayer>, false};
    rows[9] = {RunWithoutScreenChange<ActSoundBasic>, false};
    rows[10] = {RunWithoutScreenChange<ActSoundStop>, false};
    rows[11] = {RunWithoutScreenChange<ActSoundVolume>, false};
    rows[12] = {RunWithoutScreenChange<ActMotionBasic>, false};
    rows[13] = {RunWithoutScreenChange<ActMotionMouse>, false};
    rows[14] = {RunWithoutScreenChange<ActMotionStop>, false};
    rows[15] = {RunWithoutScreenChange<ActLaunch>, false};
    rows[16] = {RunScriptCommandRow, true};
    rows[17] = {RunWithoutScreenChange<ActMovieVR>, false};
    rows[18] = {RunWithoutScreenChange<ActCursor>, false};
    rows[19] = {RunWithoutScreenChange<ActInternet>, false};
    rows[20] = {RunWithoutScreenChange<ActScreen>, false};
    rows[21] = {RunWithoutScreenChange<ActMessage>, false};
    rows[22] = {RunWithoutScreenChange<ActMotionScreen>, false};
    rows[23] = {RunWithoutScreenChange<ActMotionPath>, false};
    rows[24] = {RunMotionPulseCommand, false};
    rows[25] = {RunWithoutScreenChange<ActMovieAdjust>, false};
    rows[27] = {RunWithoutScreenChange<ActInput>, false};
    rows[28] = {RunWithoutScreenChange<ActMovieBasic>, false};
    rows[29] = {RunWithoutScreenChange<ActVariables>, false};
    rows[30] = {RunWithoutScreenChange<ActPrint>, false};
    rows[31] = {RunWithoutScreenChange<ActScreenshot>, false};
    rows[33] = {RunWithoutScreenChange<ActDragWindow>, false};
    rows[35] = {RunWithoutScreenChange<ActOpenMovie>, false};
    rows[36] = {RunWithoutScreenChange<ActImageStrip>, false};
    rows[37] = {RunWithoutScreenChange<ActDuplicateObject>, false};
    rows[180] = {RunWithoutScreenChange<ActAlphaChannel>, false};
    rows[181] = {RunWithoutScreenChange<ActQuickTimeInfo>, false};
    rows[182] = {RunWithoutScreenChange<ActMail>, false};
    rows[183] = {RunWithoutScreenChange<ActPlaceObject>, false};
    rows[184] = {RunWithoutScreenChange<ActFlash>, false};
    rows[185] = {RunWithoutScreenChange<ActPreloadMedia>, false};
    rows[186] = {RunWithoutScreenChange<ActMediaDocument>, false};
    // The last type the table holds shares the handler of type 16.
    rows[254] = {RunScriptCommandRow, true};
    return rows;
}

// Constant-initialised, so a registration made while other files start up
// is never overwritten.
CommandHandlerTableRows CommandHandlerTable = BuiltInCommandHandlers();

// The last command index a walk may read: the list may have been replaced
// or emptied by a command of the walk.
std::int32_t LastWalkableCommand() {
    // The smaller of the two bounds wins: a last index of 9 over a list of 4 records gives 3. An
    // empty list gives -1, so a loop from 0 does not start.
    return std::min<std::int32_t>(TheScenario.LastCommandIndex, TheScenario.Commands.Count() - 1);
}

bool IsWalkableObject(std::int16_t objectIndex) {
    // Both bounds are tested, as for the commands, because the stored last index and the list's
    // own count are separate values.
    return objectIndex >= 0 && objectIndex <= TheScenario.LastObjectIndex && objectIndex < TheScenario.Objects.Count();
}

// The object an object inherits commands from: its linked object when that
// exists, else 65535.
std::uint16_t InheritedOwnerId(const ObjectRecord& object) {
    const std::uint16_t linked = object.LinkedObjectId();
    // 65535 stands for no link. The lookup also drops a link to an object that the scenario does
    // not hold.
    if (linked == 65535 || ObjectIndexFromId(linked) < 0) return 65535;
    return linked;
}

// The target an object runs an inherited command with: a target naming the
// owner names the inheriting object.
std::int64_t InheritedTarget(const CommandRecord& command, std::uint16_t runnerId) {
    // Say object 25 is linked to object 10. A command of object 10 that targets 10 runs for 25
    // with target 25, while one that targets 30 keeps 30. Types outside IsObjectTargetType keep
    // their param2, since it need not be an object id.
    if (IsObjectTargetType(command.Type()) && command.Param2() == static_cast<std::int32_t>(command.OwnerId()))
        return runnerId;
    return kNoTargetOverride;
}

// The object-scope commands of an object and of the object it is linked to
// that `wanted` picks, each run with `eventParam` and `name`; true as soon as
// one changes the screen.
template <typename Wanted>
bool RunObjectScopeCommands(std::int16_t objectIndex, std::int32_t eventParam, std::string_view name,
                            Wanted wanted) {
    if (!IsWalkableObject(objectIndex)) return false;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    // Both ids are taken before the first command runs. The walk compares with these copies and
    // does not touch the object's record again, which a command could move or replace.
    const std::uint16_t objectId = object.Id();
    const std::uint16_t inheritedId = InheritedOwnerId(object);
    // Own and inherited commands run mixed, in the order of the list, not the object's own ones
    // first.
    for (std::int32_t i = 0; i <= LastWalkableCommand(); ++i) {
        const auto index = static_cast<std::int16_t>(i);
        const CommandRecord& command = CommandListAt(index);
        if (command.Scope() != kScopeObject || !wanted(command)) continue;
        if (command.OwnerId() == objectId) {
            if (ExecuteCommand(index, eventParam, objectIndex, name)) return true;
        } else if (inheritedId != 65535 && command.OwnerId() == inheritedId) {
            // The command runs for the inheriting object: objectIndex stays the inheritor's, and
            // the target is worked out before the handler can move the list that the record lies
            // in.
            if (ExecuteCommand(index, eventParam, objectIndex, name, InheritedTarget(command, objectId))) return true;
        }
    }
    return false;
}

// 65535 when there is no current screen (or sequence).
std::uint16_t CurrentScreenId() {
    return HasCurrentScreen() ? ScreenListAt(ThePlayerState.currentScreen).Id() : 65535;
}

std::uint16_t CurrentSequenceId() {
    const std::int16_t s = ThePlayerState.currentSequence;
    // Without a current screen there is no current sequence either, whatever index the player
    // state still carries.
    if (!HasCurrentScreen() || s < 0 || s > TheScenario.LastSequenceIndex) return 65535;
    return SequenceListAt(s).Id();
}

// A named-event command of an object: run by every instance of its owner
// and of the objects linked to it, while the owner has an instance.
bool RunNamedEventForInstances(std::int16_t commandIndex, std::string_view name) {
    // A copy, not a reference: InheritedTarget reads it again for later instances, after handlers
    // have run that may have moved the list.
    const CommandRecord command = CommandListAt(commandIndex);
    const std::uint16_t ownerId = command.OwnerId();
    // Without an instance of the owner the linked objects do not run the command either, even when
    // they have instances themselves.
    if (!ObjectHasInstance(ownerId)) return false;
    // The bound is asked for again each round, so the walk follows instances that a handler adds
    // or removes. An object with two instances runs the command twice.
    for (std::int32_t j = 0; j <= LastWalkedInstanceIndex(); ++j) {
        const std::int16_t objectIndex = ObjectInstanceAt(j).objectIndex;
        if (!IsWalkableObject(objectIndex)) continue;
        const ObjectRecord& object = ObjectListAt(objectIndex);
        const std::uint16_t objectId = object.Id();
        if (objectId != ownerId && object.LinkedObjectId() != ownerId) continue;
        // The owner runs the command with its stored target; a linked object may have the target
        // turned to itself.
        const std::int64_t target = objectId == ownerId ? kNoTargetOverride : InheritedTarget(command, objectId);
        if (ExecuteCommand(commandIndex, 0, objectIndex, name, target)) return true;
    }
    return false;
}

void EmptyScenarioForLoad() {
    // What a reader expects to append to: every list empty, the built-in
    // variables and the base layer (the layers of the scenario left would
    // otherwise stay under the new one's).
    NewScenario(false);
}

// What a failed read leaves: no screens, objects or commands to run.
void EmptyListsAfterFailedLoad() {
    DisposeStyleList();
    ModelLists().DisposeCommandList();
    DisposeObjectList();
    DisposeScreenList();
    DisposePathList();
    DisposeStringList();
    ModelLists().DisposeScriptList();
    DisposeSequenceList();
}

// The first screen of that name, letter case ignored. When no name matches, the scenario's own
// start screen is taken, and screen 0 if that is negative.
std::int16_t LoadedStartScreen(std::string_view screenName) {
    for (std::int32_t i = 0; i <= TheScenario.LastScreenIndex; ++i)
        if (EqualTextNoCase(ScreenListAt(static_cast<std::int16_t>(i)).Name(), screenName))
            return static_cast<std::int16_t>(i);
    const std::int16_t start = ScenarioStartScreen();
    return start < 0 ? 0 : start;
}

}  // namespace

// Replaces the row of a type, built-in ones included. A null handler empties the row and makes the
// type do nothing; a type above 254 is ignored.
void SetCommandHandler(std::uint16_t type, CommandHandler handler, bool answers) {
    if (type > kLastHandledCommandType) return;
    CommandHandlerTable[type] = {handler, handler != nullptr && answers};
}

bool HasCommandHandler(std::uint16_t type) {
    return type <= kLastHandledCommandType && CommandHandlerTable[type].handler != nullptr;
}

bool ExecuteCommand(std::int16_t commandIndex, std::int32_t eventParam, std::int16_t objectIndex,
                    std::string_view eventName, std::int64_t targetOverride) {
    // Set before the checks, so it changes even when the command is then refused. Callers without
    // an object pass -1.
    ThePlayerState.eventObject = objectIndex;
    if (commandIndex < 0 || commandIndex > LastWalkableCommand()) return false;
    if (CommandListAt(commandIndex).Enabled() == 0) return false;
    // Conditions are looked at only for an enabled command in range, and a command that fails them
    // is not traced.
    if (!CommandConditionsHold(commandIndex)) return false;
    // The handler may append commands and move the list: nothing of the
    // record is read after it starts.
    const CommandRecord& command = CommandListAt(commandIndex);
    // The trace comes before the handler lookup, so a command whose type has no handler still
    // appears in it.
    if (command.Trace() != 0) Services().TraceCommandInDebugWindow(command.Name());
    const std::uint16_t type = command.Type();
    if (type > kLastHandledCommandType) return false;
    // Copied out of the table, so a registration made while the handler runs does not alter
    // whether its answer counts.
    const CommandHandlerRow row = CommandHandlerTable[type];
    if (row.handler == nullptr) return false;

    // Saved for nested runs. If command 5 runs with target 25 and its handler runs command 9,
    // RunningTarget describes 9 meanwhile, and afterwards CommandParam2(5) gives 25 again.
    const RunningCommandTarget outer = RunningTarget;
    RunningTarget = RunningCommandTarget{commandIndex, targetOverride};
    const bool answer = row.handler(commandIndex, eventParam, objectIndex, eventName);
    RunningTarget = outer;
    return row.answers && answer;
}

std::int32_t CommandParam2(std::int16_t commandIndex) {
    // The override is for the running command alone; asked about another index, the function reads
    // the stored record.
    if (RunningTarget.commandIndex == commandIndex && RunningTarget.param2 != kNoTargetOverride)
        return static_cast<std::int32_t>(RunningTarget.param2);
    // The -1 for an index out of range becomes 65535 in CommandIdParameter, so ObjectTargetOfId
    // looks up the id that names nothing.
    if (commandIndex < 0 || commandIndex > LastWalkableCommand()) return -1;
    return CommandListAt(commandIndex).Param2();
}

// The walk ends at the first command that changes the screen, but the caller is not told of it.
void RunObjectCommands(std::int16_t objectIndex, std::int16_t kind, std::int32_t eventParam) {
    const auto trigger = static_cast<std::uint16_t>(kind);
    RunObjectScopeCommands(objectIndex, eventParam, {},
                           [trigger](const CommandRecord& c) { return c.Trigger() == trigger; });
}

// True when a command changed the screen, unlike RunNamedEventCommands, whose true means that a
// name matched.
bool RunObjectMessageCommands(std::string_view name, std::int16_t objectIndex) {
    return RunObjectScopeCommands(objectIndex, 0, name, [name](const CommandRecord& c) {
        return c.Trigger() == kEventNamed && MatchEventName(c.EventName(), name) == 0;
    });
}

bool RunNamedEventCommands(std::string_view name) {
    bool matched = false;
    for (std::int32_t i = 0; i <= LastWalkableCommand(); ++i) {
        const auto index = static_cast<std::int16_t>(i);
        const CommandRecord& command = CommandListAt(index);
        if (command.Trigger() != kEventNamed || MatchEventName(command.EventName(), name) != 0) continue;
        // Set on the name alone, before scope and owner are looked at. A command of another screen
        // therefore makes the answer true although it does not run.
        matched = true;
        switch (command.Scope()) {
        case kScopeSequence:
        case kScopeScreen: {
            // Read again for each command, because an earlier one of the walk may have changed the
            // player state.
            const std::uint16_t current = command.Scope() == kScopeScreen ? CurrentScreenId() : CurrentSequenceId();
            // This break leaves the switch only; the walk goes on with the next command.
            if (current == 65535 || command.OwnerId() != current) break;
            if (ExecuteCommand(index, 0, -1, name)) return true;
            break;
        }
        case kScopeObject:
            if (RunNamedEventForInstances(index, name)) return true;
            break;
        default:
            break;
        }
    }
    return matched;
}

void RunCommandAt(std::int16_t commandIndex) {
    // Leaving here for -1 keeps eventObject as it was; ExecuteCommand would overwrite it before
    // refusing the index.
    if (commandIndex == -1) return;
    ExecuteCommand(commandIndex, 0, -1, {});
}

void FindObjectScripts(std::int16_t screenIndex) {
    // Cleared first, so an index that names no screen leaves the flag at 0. One script command
    // whose owner belongs to the screen is enough to set it.
    ThePlayerState.screenHasObjectScripts = 0;
    if (!IsScreenIndex(screenIndex)) return;
    const std::uint16_t screenId = ScreenListAt(screenIndex).Id();
    for (std::int32_t i = 0; i <= LastWalkableCommand(); ++i) {
        const CommandRecord& command = CommandListAt(static_cast<std::int16_t>(i));
        if (command.Type() != kObjectScriptCommand || command.Scope() != kScopeObject) continue;
        const std::int16_t owner = ObjectIndexFromId(command.OwnerId());
        if (owner >= 0 && ObjectBelongsToScreen(owner, screenId)) {
            ThePlayerState.screenHasObjectScripts = 1;
            return;
        }
    }
}

// Goes past ExecuteCommand: neither the enabled flag nor the conditions are consulted here, and
// eventObject and RunningTarget stay as they are. The kind is handed to the script, not used to
// choose commands.
bool RunObjectScripts(std::int16_t objectIndex, std::int16_t kind, std::string_view name) {
    if (!IsWalkableObject(objectIndex)) return false;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const std::uint16_t objectId = object.Id();
    const std::uint16_t linkedId = object.LinkedObjectId();
    for (std::int32_t i = 0; i <= LastWalkableCommand(); ++i) {
        const auto index = static_cast<std::int16_t>(i);
        const CommandRecord& command = CommandListAt(index);
        if (command.Type() != kObjectScriptCommand || command.Scope() != kScopeObject) continue;
        // The test for 65535 keeps an object without a link from matching commands whose owner id
        // is 65535.
        if (command.OwnerId() != objectId && (linkedId == 65535 || command.OwnerId() != linkedId)) continue;
        if (RunObjectScript(index, objectIndex, kind, name)) return true;
    }
    return false;
}

// The script's answer decides what follows: -2 loads the scenario left in ScenarioLoadRequest, a
// valid screen index opens that screen, and anything else changes nothing.
bool RunObjectScript(std::int16_t commandIndex, std::int16_t objectIndex, std::int16_t kind, std::string_view name) {
    if (commandIndex < 0 || commandIndex > LastWalkableCommand()) return false;
    const auto scriptId = static_cast<std::uint16_t>(CommandListAt(commandIndex).Param1());
    const std::int16_t answer = Services().RunScript(scriptId, commandIndex, objectIndex, kind, name);
    if (answer == kScriptLoadsScenario) return LoadScenarioAndGoto();
    // A screen the script names that the list does not hold opens nothing.
    if (!IsScreenIndex(answer)) return false;
    // Run before OpenScreen, so that screen commands are matched against the screen being left.
    RunNamedEventCommands("Close screen");
    KeepPictureOfWindow();
    OpenScreen(answer, 1);
    ComposeAndShowScreen(answer, -1, -1, 0);
    return true;
}

bool CommandConditionsHold(std::int16_t commandIndex) {
    // The object condition is evaluated only when the variable condition holds.
    return CommandVariableConditionHolds(commandIndex) && CommandObjectConditionHolds(commandIndex);
}

// With variable 5 at 12.5, the value 0x40000006 gives id 5 and the answer 13. A plain value is not
// looked up but is still cut to 16 bits: 40000 comes out as -25536.
std::int16_t ResolveNumericParameter(std::int32_t value) {
    std::int32_t resolved = value;
    if (value > kVariableReferenceLimit) {
        // A reference to a variable that does not exist resolves to 0.
        resolved = 0;
        const std::int32_t id = value - kVariableReferenceBase;
        // The range test comes before the cast, which would otherwise fold a large id onto that of
        // another variable.
        const std::int16_t index = id <= 65535 ? VariableIndexFromId(static_cast<std::uint16_t>(id)) : -1;
        if (index >= 0) resolved = RoundToLong(GetVariableValue(index));
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(resolved));
}

int MatchEventName(std::string_view pattern, std::string_view name) {
    // Without a question mark the whole names must be equal, letter case aside.
    if (pattern.find('?') == std::string_view::npos) return EqualTextNoCase(pattern, name) ? 0 : -1;
    // The wildcard stands for the last character whatever its place.
    std::string shortened(pattern.substr(0, pattern.empty() ? 0 : pattern.size() - 1));
    std::string folded(name);
    FoldUpperCase(shortened);
    FoldUpperCase(folded);
    // The shortened pattern may lie anywhere in the name: "Open?" becomes "OPEN" and matches
    // "Reopen door". A lone "?" leaves an empty text, which is found in every name.
    return folded.find(shortened) != std::string::npos ? 0 : -1;
}

// Looks at trigger and name alone; a disabled command, or one whose conditions fail, counts too.
bool AnyCommandAwaitsNamedEvent(std::string_view name) {
    for (std::int32_t i = 0; i <= LastWalkableCommand(); ++i) {
        const CommandRecord& command = CommandListAt(static_cast<std::int16_t>(i));
        if (command.Trigger() == kEventNamed && MatchEventName(command.EventName(), name) == 0) return true;
    }
    return false;
}

bool ObjectHasInstance(std::uint16_t objectId) {
    const std::int16_t objectIndex = ObjectIndexFromId(objectId);
    return objectIndex >= 0 && InstanceIndexOfObject(objectIndex) >= 0;
}

std::uint16_t CommandIdParameter(std::int32_t value) {
    // Out-of-range values are replaced, not cut: 70000 cut to 16 bits would be 4464, possibly the
    // id of another object.
    return value < 0 || value > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(value);
}

ObjectTarget ObjectTargetOfId(std::int32_t id) {
    ObjectTarget target;
    const std::int16_t object = ObjectIndexFromId(CommandIdParameter(id));
    if (object < 0 || !IsObjectIndex(object)) return target;
    const std::int16_t instance = InstanceIndexOfObject(object);
    if (instance < 0) return target;
    // Both fields are filled only once both lookups have succeeded, so a failed target keeps -1 in
    // each.
    target.object = object;
    target.instance = instance;
    return target;
}

// The types whose param2 InheritedTarget may replace. A type whose param2 names an object has to
// be listed here for a linked object's inherited command to act on that object.
bool IsObjectTargetType(std::uint16_t type) {
    switch (type) {
    case 4: case 5: case 6: case 7: case 8: case 12: case 13: case 14: case 21: case 22: case 23: case 24: case 25:
    case 27: case 28: case 35: case 36: case 37: case 180: case 181: case 184: case 185:
        return true;
    default:
        return false;
    }
}

bool LoadScenarioAndGoto() {
    // Copied at once: the "Close screen" commands below may run a script that writes a new
    // request.
    const std::string fileName = ScenarioLoadRequest.fileName;
    const std::string screenName = ScenarioLoadRequest.screenName;
    if (PlayerMode != 1) {
        // Another host plays the scenario: it is told what was asked.
        tbx::MessageBoxRequest box;
        box.text = "Load : " + fileName + ". Goto screen : " + screenName;
        box.caption = "";
        box.buttons = tbx::MessageButtons::Ok;
        box.icon = tbx::MessageIcon::Question;
        tbx::User().ShowMessageBox(box);
        return false;
    }
    tbx::FSSpec spec;
    LastOSError = MakeFSSpecFromPath(fileName, spec);
    // Up to here nothing has been torn down, so a file name that cannot be resolved leaves the
    // running scenario as it was.
    if (LastOSError != tbx::noErr) return false;

    // The old scenario's closing commands need its lists and instances, so they run before either
    // is released.
    RunNamedEventCommands("Close screen");
    ReleaseScreenInstances();
    std::string path;
    FileSpecToPath(path, spec);
    if (path.size() > kMaxScenarioPathLength) path.resize(kMaxScenarioPathLength);
    TheScenario.FilePath = path;

    ResetEventQueue();
    ClearScreenHistory();
    ReleaseScreenMediaSlots(0);

    // Comes after the instances, events, history and media slots are let go, as those belong to
    // the scenario being left.
    EmptyScenarioForLoad();
    if (!ReadPackedScenario(spec)) {
        // The reader may have appended part of a scenario before it failed; its lists are emptied
        // again.
        EmptyListsAfterFailedLoad();
        for (int beep = 0; beep < 3; ++beep) SystemBeep();
        // With no current screen or sequence, CurrentScreenId and CurrentSequenceId answer 65535
        // and commands of those scopes no longer match.
        ThePlayerState.currentScreen = -1;
        ThePlayerState.currentSequence = -1;
        ThePlayerState.screenHasObjectScripts = 0;
        return false;
    }
    RelinkMediaToDataFolder();
    StartScenario(LoadedStartScreen(screenName), 0, TheRunSnapshot.depthSwitched);
    return true;
}

void ResetCommandExecution() {
    CommandHandlerTable = BuiltInCommandHandlers();
    RunningTarget = RunningCommandTarget{};
    ScenarioLoadRequest = ScenarioLoadRequestRecord{};
}

}  // namespace lv6
