#pragma once
// Action commands: when an event happens to an object, a screen or a
// sequence and its conditions hold, do one thing. All commands live in one
// list whose order is the order in which an object's commands run and the
// order of the file. A command owns the scripts, strings or path its
// parameters name; group commands hold members, alias commands stand for
// another command until a run expands them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/memory_stream.h"
#include "player/model/record_image.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

class PathRecord;
class StringRecord;

inline constexpr std::size_t kCommandRecordSize = 408;
// The record of plain files before version 6000: 168 bytes before 5002,
// 424 from 5002.
inline constexpr std::size_t kOldCommandRecordSize = 424;
inline constexpr std::size_t kOldCommandRecordSizeBefore5002 = 168;

// A numeric parameter above this stands for the current value of variable
// (value - kVariableReferenceBase).
inline constexpr std::int32_t kVariableReferenceLimit = 0x40000000;
inline constexpr std::int32_t kVariableReferenceBase = 0x40000001;

// A numeric parameter as a person or a file writes it: a number, or a
// variable's name as its reference (the id from idNamed, 65535 for no such
// variable); none when the text is neither.
std::optional<std::int32_t> ValueOrVariable(std::string_view text, std::uint16_t (*idNamed)(std::string_view));
// The same over the scenario's variables.
std::optional<std::int32_t> ValueOrVariable(std::string_view text);

// What ownerId names.
enum CommandScope : std::uint16_t {
    kScopeObject = 1,
    kScopeScreen = 3,
    kScopeSequence = 4,
    kScopeGroupMember = 5,
};

// The command types the list itself works on (the full vocabulary is in
// command_types.h).
inline constexpr std::uint16_t kCommandGroup = 5;
inline constexpr std::uint16_t kCommandAlias = 100;
inline constexpr std::uint16_t kCommandDefineScript = 254;

// Its numeric parameters go by two sets of names: param1 to param9 with
// realParam and rectParam, and p0 to p12 counted in 32-bit words from 348.
// Both read the same bytes: p0-p6 are param1-param7, p7 and p8 the two
// halves of realParam, p9 param8, p10 param9, p11 and p12 rectParam.
class CommandRecord : public RecordImage<kCommandRecordSize> {
public:
    LV6_FIELD(double, ConditionValue, 0)
    LV6_TEXT(Name, 8, 32)
    LV6_TEXT(EventName, 40, 32)
    LV6_TEXT(TextParam, 72, 256)
    LV6_FIELD(std::uint16_t, Type, 328)
    LV6_FIELD(std::uint16_t, Id, 330)
    LV6_FIELD(std::uint16_t, Scope, 332)
    LV6_FIELD(std::uint16_t, TimerValue, 334)
    LV6_FIELD(std::uint16_t, OwnerId, 336)
    // 65535: none.
    LV6_FIELD(std::uint16_t, Trigger, 338)
    LV6_FIELD(std::uint16_t, ConditionVariableId, 340)
    LV6_FIELD(std::uint16_t, Blend, 342)
    LV6_FIELD(std::uint16_t, ConditionObjectId, 344)
    LV6_FIELD(std::uint16_t, ConditionObjectState, 346)
    LV6_FIELD(std::int32_t, Param1, 348)
    LV6_FIELD(std::int32_t, Param2, 352)
    LV6_FIELD(std::int32_t, Param3, 356)
    LV6_FIELD(std::int32_t, Param4, 360)
    LV6_FIELD(std::int32_t, Param5, 364)
    LV6_FIELD(std::int32_t, Param6, 368)
    LV6_FIELD(std::int32_t, Param7, 372)
    LV6_FIELD(double, RealParam, 376)
    LV6_FIELD(std::int32_t, Param8, 384)
    LV6_FIELD(std::int32_t, Param9, 388)
    // Carried over from old files; never byte-swapped.
    LV6_FIELD(Rect, RectParam, 392)
    LV6_FIELD(std::uint8_t, Trace, 400)
    LV6_FIELD(std::uint8_t, OutlineFlag1, 401)
    LV6_FIELD(std::uint8_t, OutlineFlag2, 402)
    LV6_FIELD(std::uint8_t, Selected, 403)
    LV6_FIELD(std::uint8_t, SpareFlag, 404)
    LV6_FIELD(std::uint8_t, Enabled, 405)
    // 1 =, 2 <>, 3 <=, 4 >=, 5 <, 6 >
    LV6_FIELD(std::uint16_t, ConditionOperator, 406)

    static constexpr std::size_t kParameters = 348;
    static constexpr int kParameterWords = 13;

    // p0 to p12.
    std::int32_t P(int n) const { return Get<std::int32_t>(kParameters + 4 * Word(n)); }
    void SetP(int n, std::int32_t v) { Set<std::int32_t>(kParameters + 4 * Word(n), v); }
    // param1 to param9.
    std::int32_t Param(int n) const { return Get<std::int32_t>(ParamOffset(n)); }
    void SetParam(int n, std::int32_t v) { Set<std::int32_t>(ParamOffset(n), v); }
    static std::size_t ParamOffset(int n) {
        n = n < 1 ? 1 : (n > 9 ? 9 : n);
        return n <= 7 ? kParameters + 4 * static_cast<std::size_t>(n - 1) : 384 + 4 * static_cast<std::size_t>(n - 8);
    }

private:
    static std::size_t Word(int n) { return static_cast<std::size_t>(n < 0 ? 0 : (n >= kParameterWords ? kParameterWords - 1 : n)); }
};
static_assert(sizeof(CommandRecord::bytes) == kCommandRecordSize);

// A record a command owns.
enum class OwnedKind { Script, String, Path };
struct OwnedRecord {
    OwnedKind kind;
    int param;  // 1 to 9: the parameter that holds its id
    std::uint16_t id;
};
// The records the command owns, as its type and parameters say.
std::vector<OwnedRecord> OwnedRecordsOf(const CommandRecord& record);

// The types whose param2 names the object they act on.
bool IsObjectTargetKind(std::uint16_t type);

// --- The list ------------------------------------------------------------------

CommandRecord& CommandListAt(std::int16_t index);
CommandRecord& LastCommandRecord();
std::int16_t CommandListCount();
void InitCommandList();
void DisposeCommandList();
void FreeCommandListStorage();
// Raises nothing: the caller keeps LastCommandIndex.
CommandRecord* AppendCommandRecord(const CommandRecord& record, std::int16_t step = 10);
void SetCommandListCapacity(std::int16_t capacity);
void RemoveCommandRecordAt(std::int16_t index);
// n zeroed records in use (none for n < 1).
void AllocCommandArray(std::int16_t n);

// --- Ids and lookups ---------------------------------------------------------------

// A record other than the last has the id.
bool IsCommandIdUsed(std::uint16_t id);
std::uint16_t FindFreeCommandId();
// -1 for 65535, for an empty list and when absent.
std::int16_t CommandIndexFromId(std::uint16_t id);
// The group command (type 5) the command's ownerId names; -1 when none.
std::int16_t GroupCommandIndex(std::int16_t index);
// A group member answers its group's owner (-1 when the group is missing).
std::int32_t CommandOwnerId(std::int16_t index);
// An alias answers the index of its target; any other command its own.
std::int16_t ResolveAliasCommand(std::int16_t index);
bool IsAliasTarget(std::int16_t index);
void ClearAliasesTo(std::int16_t index);
// Ids, in list order, of the commands of a scope owned by ownerId.
std::vector<std::uint16_t> CommandIdsOwnedBy(std::uint16_t scope, std::uint16_t ownerId);

// --- Editing --------------------------------------------------------------------------

// A copy with copies of what it owns, appended; its id, 65535 when the id
// names no command (or the list is full).
std::uint16_t DuplicateCommandRecord(std::uint16_t id);
void DeleteCommandRecord(std::uint16_t id);
void DeleteCommandRecordAt(std::int16_t index);
// The group and every command it holds, however deep.
void DeleteGroupCommandAt(std::int16_t index);
void DeleteObjectCommands(std::uint16_t objectId);
void DeleteScreenCommands(std::uint16_t screenId);
// Copies of the object's own commands for another object; a copied command
// that acted on its own object acts on the new one.
void CopyObjectCommands(std::uint16_t fromObjectId, std::uint16_t toObjectId);
void DeselectAllCommands();

// --- Run preparation --------------------------------------------------------------

// Each alias with a target becomes a copy of it under its own id and owner.
void ExpandAliasCommands();
// Group members take their group's scope and owner.
void FlattenCommandGroups();

// --- Definition scripts -------------------------------------------------------------

// The main script's text of a definitions command with every "#DEFINE"
// name of its definitions script replaced as a whole word; none when the
// id names no command or its script has no text.
std::optional<std::string> ApplyScriptDefines(std::uint16_t commandId);
// The first definitions command (type 254) whose param1 is the script.
bool FindDefineScriptCommand(std::uint16_t scriptId, std::int32_t& commandId);

// --- Records commands own -----------------------------------------------------------

// Every field of one string or path record over another.
void CopyStringRecord(StringRecord& destination, const StringRecord& source);
// Point i of a path at 0, 0.
void InitPathPoint(PathRecord& record, int index);

// --- Files and streams ------------------------------------------------------------

// Appends a record read from the stream (numbers reversed and the name from
// Mac Roman when the scenario's byte-order flag is 1); 1 when fewer than
// 408 bytes were left or the list is full.
std::int32_t ReadCommandRecordFromStream(MemoryStream& stream);
// What `count` calls of ReadCommandRecordFromStream do, stopping at the
// first that fails (1).
std::uint8_t ReadCommandRecordsFromStream(MemoryStream& stream, std::int32_t count);
// The same from a plain scenario file: the old forms before version 6000.
// The File Manager result.
std::int16_t ReadCommandRecord(std::int16_t refNum);
std::uint8_t WriteCommandRecord(MemoryStream& stream, std::int16_t index);
// Records 0 to last in one block, host order.
std::uint8_t WriteCommandTable(MemoryStream& stream);
// 408 host-order bytes over the record at index.
std::uint8_t ReadCommandRecordAt(MemoryStream& stream, std::int16_t index);
// The block WriteCommandTable wrote, into fresh storage; 1 when it does not
// fit the stream (refused before anything changes).
std::uint8_t ReadCommandTable(MemoryStream& stream, std::int16_t last);
void SwapCommandRecordBytes(CommandRecord& record);
// Old files wrote a variable reference as 10000 + id.
void ConvertOldVariableRefs(CommandRecord& record);

}  // namespace lv6
