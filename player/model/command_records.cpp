/*
 * Manages the scenario's command list: copies, deletes and looks up command records, prepares them
 * for a run, and reads or writes them in files and memory streams. The list lives in TheScenario
 * beside LastCommandIndex, and the two have to move together, since lookups walk up to the lower
 * of that index and the list's end. Commands name each other and their scripts, strings and paths
 * by id, so a copy gets its own duplicates and a deletion takes along the owned records no other
 * command names. Old file layouts are read into a separate image and rebuilt field by field as
 * current records.
 */
#include "player/model/command_records.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "player/model/batch_reading.h"
#include "player/model/command_types.h"
#include "player/model/motion_paths.h"
#include "player/model/scenario.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/number_text.h"
#include "player/model/text_ops.h"
#include "player/model/variables.h"

namespace lv6 {

namespace {

RecordList<CommandRecord>& Commands() { return TheScenario.Commands; }

// The last index a walk may reach.
std::int32_t LastWalked() { return std::min<std::int32_t>(TheScenario.LastCommandIndex, Commands().Count() - 1); }

// A failed lookup's -1 is invalid here, so callers can pass a lookup's result on without testing
// it first.
bool IsValidIndex(std::int32_t index) { return index >= 0 && index <= LastWalked(); }

// Keeps the low 16 bits: -1 becomes 65535, and 65537 becomes 1.
std::uint16_t IdOfParam(std::int32_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }

// Records are read as raw bytes, which may fill a text field to its last byte; the readers call
// this before the texts are used.
void EndTexts(CommandRecord& r) {
    r.EndText(CommandRecord::kNameOffset, CommandRecord::kNameSize);
    r.EndText(CommandRecord::kEventNameOffset, CommandRecord::kEventNameSize);
    r.EndText(CommandRecord::kTextParamOffset, CommandRecord::kTextParamSize);
}

// The new command of a reader: every byte is read over it, so it takes no
// id and no defaults. Adding a command deselects every other one; in a run
// of reads only the command read just before can still be selected.
CommandRecord* AppendForReading() {
    // Taken before the append; -1 means the list was empty and there is no earlier command to
    // deselect.
    const std::int32_t previous = Commands().Count() - 1;
    CommandRecord* r = Commands().Append(CommandRecord{}, 10);
    if (!r) return nullptr;
    TheScenario.LastCommandIndex = static_cast<std::int16_t>(Commands().Count() - 1);
    if (previous >= 0) Commands().At(previous).SetSelected(0);
    return r;
}

// Whether a command other than the one at `except` owns the same record.
bool OwnedElsewhere(const OwnedRecord& owned, std::int32_t except) {
    for (std::int32_t i = 0; i <= LastWalked(); ++i) {
        if (i == except) continue;
        // Kind and id must both match, since a script and a string may carry the same number.
        for (const OwnedRecord& other : OwnedRecordsOf(Commands().At(i)))
            if (other.kind == owned.kind && other.id == owned.id) return true;
    }
    return false;
}

void DeleteOwned(const OwnedRecord& owned) {
    switch (owned.kind) {
    case OwnedKind::Script: DeleteScript(owned.id); break;
    case OwnedKind::String: DeleteStringRecord(owned.id); break;
    case OwnedKind::Path: DeletePathRecord(owned.id); break;
    }
}

std::int32_t DuplicateOwned(const OwnedRecord& owned) {
    switch (owned.kind) {
    case OwnedKind::Script: return DuplicateScript(owned.id);
    case OwnedKind::String: return DuplicateStringRecord(owned.id);
    case OwnedKind::Path: {
        const std::uint16_t id = DuplicatePathRecord(owned.id);
        // A failed path copy comes back as kNoId and is turned into -1, which the caller then
        // stores as the parameter.
        return id == kNoId ? -1 : id;
    }
    }
    return -1;
}

std::uint16_t DuplicateCommandAt(std::int32_t index) {
    if (!IsValidIndex(index)) return kNoId;
    // A copy, not a reference: adding a command may move the list's records and leave a reference
    // dangling.
    const CommandRecord source = Commands().At(index);
    CommandRecord* made = AddCommandRecord(source.Type(), false);
    if (!made) return kNoId;
    // Kept aside because the assignment of the whole source record overwrites it.
    const std::uint16_t newId = made->Id();
    *made = source;
    made->SetId(newId);
    // Each duplicate's id replaces the original's in the same parameter. If parameter 2 names
    // string 12 and its duplicate is 31, the new command names 31, and deleting either command
    // leaves the other's string in place.
    for (const OwnedRecord& owned : OwnedRecordsOf(source)) {
        const std::int32_t copy = DuplicateOwned(owned);
        LastCommandRecord().SetParam(owned.param, copy);
    }
    return newId;
}

// Deletes the command at index the way its type asks.
void DeleteRouted(std::int32_t index) {
    if (Commands().At(index).Type() == kCommandGroup) {
        DeleteGroupCommandAt(static_cast<std::int16_t>(index));
    } else {
        DeleteCommandRecordAt(static_cast<std::int16_t>(index));
    }
}

void DeleteOwnedCommands(std::uint16_t scope, std::uint16_t ownerId) {
    // The search starts again from the front after each deletion, because deleting a group can
    // take several commands with it and shift the indexes of the rest. It ends when no command of
    // this owner is left.
    for (;;) {
        std::int32_t found = -1;
        for (std::int32_t i = 0; i <= LastWalked(); ++i) {
            const CommandRecord& r = Commands().At(i);
            if (r.Scope() == scope && r.OwnerId() == ownerId) {
                found = i;
                break;
            }
        }
        if (found < 0) return;
        DeleteRouted(found);
    }
}

// Moves old references, numbered from 10000, up to start at 1073741825: 10000 becomes 0x40000001
// and 10001 becomes 0x40000002. Values up to 9999 are plain numbers and stay.
std::int32_t ConvertedReference(std::int32_t v) { return v > 9999 ? v + 0x3FFFD8F1 : v; }

}  // namespace

// Which parameters hold ids of owned records depends on the command's type. Copying and deleting
// both rely on this list, so a type missing here would share its records with its copies and leave
// them behind when deleted.
std::vector<OwnedRecord> OwnedRecordsOf(const CommandRecord& r) {
    std::vector<OwnedRecord> owned;
    auto add = [&](OwnedKind kind, int param) {
        const std::uint16_t id = IdOfParam(r.Param(param));
        // A parameter without an id yields no entry, so callers never meet kNoId in the result.
        if (id != kNoId) owned.push_back(OwnedRecord{kind, param, id});
    };
    switch (r.Type()) {
    case 16:
    case 26: add(OwnedKind::Script, 1); break;
    case kCommandDefineScript:
        add(OwnedKind::Script, 1);
        add(OwnedKind::Script, 2);
        break;
    case 23: add(OwnedKind::Path, 7); break;
    case 19:
    case 182: add(OwnedKind::String, 2); break;
    case 29: add(OwnedKind::String, 3); break;
    // Parameter 1 selects the form: 1 owns the string in parameter 3, 2 owns those in 3 and 6, and
    // other values own none.
    case 184:
        if (r.Param1() == 1 || r.Param1() == 2) add(OwnedKind::String, 3);
        if (r.Param1() == 2) add(OwnedKind::String, 6);
        break;
    default: break;
    }
    return owned;
}

// Numeric text gives its number; other text is looked up as a name. A name with id 7 gives
// kVariableReferenceBase + 7, and an unknown name gives no value.
std::optional<std::int32_t> ValueOrVariable(std::string_view text, std::uint16_t (*idNamed)(std::string_view)) {
    if (IsNumericText(text)) return TextToInteger(text);
    const std::uint16_t id = idNamed(text);
    if (id == 0xFFFF) return std::nullopt;
    return kVariableReferenceBase + id;
}

std::optional<std::int32_t> ValueOrVariable(std::string_view text) { return ValueOrVariable(text, VariableIdFromName); }

// For these types parameter 2 is compared with the command's owning object. CopyObjectCommands and
// ExpandAliasCommands redirect it to the new owner when the two are equal.
bool IsObjectTargetKind(std::uint16_t type) {
    switch (type) {
    case 4: case 6: case 7: case 8: case 12: case 13: case 14: case 17: case 21: case 22: case 23: case 24: case 25:
    case 27: case 28: case 35: case 36: case 37: case 180: case 181: case 183: case 184: case 185:
        return true;
    default:
        return false;
    }
}

// --- The list ------------------------------------------------------------------

CommandRecord& CommandListAt(std::int16_t index) { return Commands().At(index); }
// Goes by the list's own end, not by LastCommandIndex.
CommandRecord& LastCommandRecord() { return Commands().Last(); }
std::int16_t CommandListCount() { return Commands().Count(); }

// Storage and index are reset together; -1 stands for no commands.
void InitCommandList() {
    FreeCommandListStorage();
    TheScenario.LastCommandIndex = -1;
}

void DisposeCommandList() { InitCommandList(); }

// Leaves LastCommandIndex as it was; InitCommandList resets both.
void FreeCommandListStorage() { Commands().FreeStorage(); }

// Does not advance LastCommandIndex, so lookups pass over the new record until the caller raises
// it.
CommandRecord* AppendCommandRecord(const CommandRecord& record, std::int16_t step) { return Commands().Append(record, step); }

void SetCommandListCapacity(std::int16_t capacity) { Commands().SetCapacity(capacity); }

// The bare removal: aliases, owned records and LastCommandIndex stay untouched.
// DeleteCommandRecordAt takes care of those.
void RemoveCommandRecordAt(std::int16_t index) { Commands().RemoveAt(index); }

void AllocCommandArray(std::int16_t n) { Commands().Allocate(n); }

// --- Ids and lookups ---------------------------------------------------------------

bool IsCommandIdUsed(std::uint16_t id) {
    for (std::int32_t i = 0; i < LastWalked(); ++i)
        if (Commands().At(i).Id() == id) return true;
    return false;
}

// Considers the ids of the walked commands, so a record beyond LastCommandIndex does not reserve
// its id.
std::uint16_t FindFreeCommandId() {
    return LowestFreeId(LastWalked() + 1, [](std::int32_t i) { return Commands().At(i).Id(); });
}

std::int16_t CommandIndexFromId(std::uint16_t id) {
    // Refused up front, so a record that itself holds kNoId is not taken for a match.
    if (id == kNoId) return -1;
    for (std::int32_t i = 0; i <= LastWalked(); ++i)
        if (Commands().At(i).Id() == id) return static_cast<std::int16_t>(i);
    return -1;
}

// Reads the owner id as a group's id without looking at the scope, so the caller has to know that
// the command is a group member. Gives -1 when no group has that id.
std::int16_t GroupCommandIndex(std::int16_t index) {
    if (!IsValidIndex(index)) return -1;
    const std::uint16_t groupId = Commands().At(index).OwnerId();
    for (std::int32_t i = 0; i <= LastWalked(); ++i) {
        const CommandRecord& r = Commands().At(i);
        if (r.Type() == kCommandGroup && r.Id() == groupId) return static_cast<std::int16_t>(i);
    }
    return -1;
}

// Goes up one level. For a member of a group that is itself a member, the result is the enclosing
// group's id, not that of an object or screen.
std::int32_t CommandOwnerId(std::int16_t index) {
    if (!IsValidIndex(index)) return -1;
    const CommandRecord& r = Commands().At(index);
    if (r.Scope() != kScopeGroupMember) return r.OwnerId();
    const std::int16_t group = GroupCommandIndex(index);
    return group < 0 ? -1 : Commands().At(group).OwnerId();
}

// Follows one step: an alias of an alias gives the second alias. A command that is no alias gives
// its own index, and an alias whose target is gone gives -1.
std::int16_t ResolveAliasCommand(std::int16_t index) {
    if (!IsValidIndex(index)) return index;
    const CommandRecord& r = Commands().At(index);
    if (r.Type() != kCommandAlias) return index;
    return CommandIndexFromId(IdOfParam(r.Param1()));
}

bool IsAliasTarget(std::int16_t index) {
    if (!IsValidIndex(index)) return false;
    const std::int32_t id = Commands().At(index).Id();
    for (std::int32_t i = 0; i <= LastWalked(); ++i) {
        const CommandRecord& r = Commands().At(i);
        if (r.Type() == kCommandAlias && r.Param1() == id) return true;
    }
    return false;
}

// An alias set to -1 has no target, and ExpandAliasCommands passes over it. Without this, a later
// command that takes the freed id would become the target.
void ClearAliasesTo(std::int16_t index) {
    if (!IsValidIndex(index)) return;
    const std::int32_t id = Commands().At(index).Id();
    for (std::int32_t i = 0; i <= LastWalked(); ++i) {
        CommandRecord& r = Commands().At(i);
        if (r.Type() == kCommandAlias && r.Param1() == id) r.SetParam1(-1);
    }
}

// Gives ids rather than indexes, so the result stays usable after deletions shift the list.
std::vector<std::uint16_t> CommandIdsOwnedBy(std::uint16_t scope, std::uint16_t ownerId) {
    std::vector<std::uint16_t> ids;
    for (std::int32_t i = 0; i <= LastWalked(); ++i) {
        const CommandRecord& r = Commands().At(i);
        if (r.Scope() == scope && r.OwnerId() == ownerId) ids.push_back(r.Id());
    }
    return ids;
}

// --- Editing --------------------------------------------------------------------------

std::uint16_t DuplicateCommandRecord(std::uint16_t id) { return DuplicateCommandAt(CommandIndexFromId(id)); }

// Groups go with all their members; an unknown id does nothing.
void DeleteCommandRecord(std::uint16_t id) {
    const std::int16_t index = CommandIndexFromId(id);
    if (index >= 0) DeleteRouted(index);
}

// Aliases and owned records are handled while the command is still in place, because RemoveAt
// moves the following commands down over its index.
void DeleteCommandRecordAt(std::int16_t index) {
    if (!IsValidIndex(index)) return;
    if (IsAliasTarget(index)) ClearAliasesTo(index);
    // After alias expansion an alias holds its target's ids: a record goes
    // only with the last command that names it.
    for (const OwnedRecord& owned : OwnedRecordsOf(Commands().At(index)))
        if (!OwnedElsewhere(owned, index)) DeleteOwned(owned);
    Commands().RemoveAt(index);
    // The list has just become one shorter, so the index follows it down.
    if (TheScenario.LastCommandIndex >= 0) --TheScenario.LastCommandIndex;
}

// Works in two phases: it first marks the group and everything below it, then deletes the marked
// commands. Nothing is removed while marking, so the stored indexes hold.
void DeleteGroupCommandAt(std::int16_t index) {
    if (!IsValidIndex(index)) return;
    const std::int32_t last = LastWalked();
    // One pass collects the members of every group, so the walk below need not search the list
    // again for each nested group.
    std::unordered_map<std::uint16_t, std::vector<std::int32_t>> membersOf;
    for (std::int32_t i = 0; i <= last; ++i) {
        const CommandRecord& r = Commands().At(i);
        if (r.Scope() == kScopeGroupMember) membersOf[r.OwnerId()].push_back(i);
    }
    // Every command the group holds, through member groups, each once: a
    // group that names itself or an enclosing group as its own group is not
    // walked again.
    std::vector<std::uint8_t> doomed(static_cast<std::size_t>(last + 1), 0);
    doomed[static_cast<std::size_t>(index)] = 1;
    std::vector<std::uint16_t> pending{Commands().At(index).Id()};
    std::unordered_set<std::uint16_t> walked{pending.front()};
    // Suppose group 5 holds command 8 and group 9, and group 9 holds command 10. Taking 5 marks 8
    // and 9 and queues 9; taking 9 then marks 10, and the queue is empty.
    while (!pending.empty()) {
        const std::uint16_t groupId = pending.back();
        pending.pop_back();
        const auto found = membersOf.find(groupId);
        if (found == membersOf.end()) continue;
        for (const std::int32_t m : found->second) {
            if (doomed[static_cast<std::size_t>(m)]) continue;
            doomed[static_cast<std::size_t>(m)] = 1;
            const CommandRecord& member = Commands().At(m);
            // Members that are not groups hold nothing further, so they are marked but not queued.
            if (member.Type() == kCommandGroup && walked.insert(member.Id()).second) pending.push_back(member.Id());
        }
    }
    // From the end, so the indexes still to go stay where they are.
    for (std::int32_t i = last; i >= 0; --i)
        if (doomed[static_cast<std::size_t>(i)]) DeleteCommandRecordAt(static_cast<std::int16_t>(i));
}

// Members of a group carry the group's id as owner, not the object's. They are reached through the
// group command, which is deleted with its members.
void DeleteObjectCommands(std::uint16_t objectId) { DeleteOwnedCommands(kScopeObject, objectId); }

void DeleteScreenCommands(std::uint16_t screenId) { DeleteOwnedCommands(kScopeScreen, screenId); }

void CopyObjectCommands(std::uint16_t fromObjectId, std::uint16_t toObjectId) {
    // Fixed before the loop, so the copies appended at the end are not copied in turn. With the
    // same object as source and target the loop would otherwise meet its own copies.
    const std::int32_t last = LastWalked();
    for (std::int32_t i = 0; i <= last; ++i) {
        // By value, since the duplication below appends to the list.
        const CommandRecord source = Commands().At(i);
        if (source.Scope() != kScopeObject || source.OwnerId() != fromObjectId) continue;
        // Stops at the first failure and keeps the copies already made.
        if (DuplicateCommandAt(i) == kNoId) return;
        CommandRecord& made = LastCommandRecord();
        made.SetOwnerId(toObjectId);
        // A command aimed at its own object follows the copy. Copying from object 4 to object 9
        // turns a parameter 2 of 4 into 9, while one of 6 keeps pointing at object 6.
        if (IsObjectTargetKind(source.Type()) && source.Param2() == source.OwnerId()) made.SetParam2(toObjectId);
    }
}

void DeselectAllCommands() {
    // Covers the whole list, including records beyond LastCommandIndex.
    for (std::int32_t i = 0; i < Commands().Count(); ++i) Commands().At(i).SetSelected(0);
}

// --- Run preparation --------------------------------------------------------------

void ExpandAliasCommands() {
    // Each alias with a target still present is overwritten by a copy of that target, keeping its
    // own id and owner. The copy names the same owned records as the target, which is why deletion
    // checks for other owners first.
    for (std::int32_t i = 0; i <= LastWalked(); ++i) {
        CommandRecord& alias = Commands().At(i);
        if (alias.Type() != kCommandAlias || alias.Param1() == -1) continue;
        const std::int16_t target = CommandIndexFromId(IdOfParam(alias.Param1()));
        if (target < 0) continue;
        // Both are saved before the assignment replaces the whole record.
        const std::uint16_t id = alias.Id();
        const std::uint16_t ownerId = alias.OwnerId();
        const CommandRecord copy = Commands().At(target);
        alias = copy;
        alias.SetId(id);
        alias.SetOwnerId(ownerId);
        // If the target sits on object 3 and aims at 3, an alias on object 8 aims at 8 after this.
        // A target aimed at another object keeps that aim.
        if (copy.Scope() == kScopeObject && IsObjectTargetKind(copy.Type()) && copy.Param2() == copy.OwnerId())
            alias.SetParam2(ownerId);
    }
}

// Gives each member the scope and owner its group has at that moment, in one pass in list order.
// Members whose group is not found are left unchanged.
void FlattenCommandGroups() {
    for (std::int32_t i = 0; i <= LastWalked(); ++i) {
        if (Commands().At(i).Scope() != kScopeGroupMember) continue;
        const std::int16_t group = GroupCommandIndex(static_cast<std::int16_t>(i));
        if (group < 0) continue;
        const std::uint16_t scope = Commands().At(group).Scope();
        const std::uint16_t ownerId = Commands().At(group).OwnerId();
        CommandRecord& r = Commands().At(i);
        r.SetScope(scope);
        r.SetOwnerId(ownerId);
    }
}

// --- Definition scripts -------------------------------------------------------------

std::optional<std::string> ApplyScriptDefines(std::uint16_t commandId) {
    // Parameter 1 names the script and parameter 2 its definitions. Without a script there is no
    // result; without definitions the script comes back unchanged.
    const std::int16_t index = CommandIndexFromId(commandId);
    if (index < 0) return std::nullopt;
    const CommandRecord& command = Commands().At(index);
    const std::optional<std::string> script = GetScriptText(IdOfParam(command.Param1()));
    const std::optional<std::string> definitions = GetScriptText(IdOfParam(command.Param2()));
    if (!script) return std::nullopt;
    // Substitutions may lengthen the text as much as they like.
    std::string result = *script;
    if (!definitions) return result;

    ScriptEngineServices& engine = ScriptEngine();
    // The engine keeps the split lines between calls, so the old ones are cleared first, and
    // splitting has to come before counting and fetching.
    engine.ClearDefineLines();
    engine.SplitDefineText(*definitions);
    const std::int32_t count = engine.CountDefineLines();
    for (std::int32_t n = 0; n < count; ++n) {
        const std::string line = engine.GetDefineLine(n);
        // The first blank ends the leading word; a tab does so in lines that have no blank.
        std::size_t p = line.find(' ');
        if (p == std::string::npos) p = line.find('\t');
        std::string word;
        std::optional<std::string> rest;
        if (p != std::string::npos) {
            word = line.substr(0, std::min<std::size_t>(p, 255));
            rest = line.substr(p + 1);
            engine.TrimWhiteSpace(*rest);
        } else {
            word = line;
        }
        engine.TrimWhiteSpace(word);
        // The word must match exactly, in capitals; other lines, and a #DEFINE with nothing after
        // it, are passed over.
        if (word != "#DEFINE" || !rest) continue;
        // "#DEFINE MAX 10 20" gives the name MAX and the value "10 20". With a name alone the
        // value is empty.
        const std::size_t q = rest->find(' ');
        std::string name;
        std::string value;
        if (q != std::string::npos) {
            name = rest->substr(0, q);
            value = rest->substr(q + 1);
            engine.TrimWhiteSpace(value);
        } else {
            name = *rest;
        }
        engine.TrimWhiteSpace(name);
        // Applied to the running result, so a later definition also acts on text put in by an
        // earlier one.
        ReplaceWholeWords(result, name, value);
    }
    return result;
}

// Gives the first match in list order. The result is 32 bits wide so that -1 cannot be mistaken
// for a 16-bit id.
bool FindDefineScriptCommand(std::uint16_t scriptId, std::int32_t& commandId) {
    for (std::int32_t i = 0; i <= LastWalked(); ++i) {
        const CommandRecord& r = Commands().At(i);
        if (r.Type() == kCommandDefineScript && r.Param1() == static_cast<std::int32_t>(scriptId)) {
            commandId = r.Id();
            return true;
        }
    }
    commandId = -1;
    return false;
}

// --- Records commands own -----------------------------------------------------------

void CopyStringRecord(StringRecord& destination, const StringRecord& source) { destination = source; }

void InitPathPoint(PathRecord& record, int index) { record.SetPoint(index, 0.0f, 0.0f); }

// --- Files and streams ------------------------------------------------------------

void SwapCommandRecordBytes(CommandRecord& r) {
    r.Reverse(0, 8);
    r.Reverse(376, 8);
    r.Reverse(328, 2, 10);
    r.Reverse(348, 4, 7);
    r.Reverse(384, 4, 2);
    r.Reverse(406, 2);
    r.MacToAnsiField(CommandRecord::kNameOffset, CommandRecord::kNameSize);
}

// Which parameters may hold a reference depends on the type; other types keep their values even
// above 9999.
void ConvertOldVariableRefs(CommandRecord& r) {
    auto convert = [&r](int param) { r.SetParam(param, ConvertedReference(r.Param(param))); };
    switch (r.Type()) {
    case 11:
    case 24:
    case 25:
        convert(3);
        convert(4);
        break;
    case 12:
        convert(4);
        convert(5);
        break;
    case 6:
    case 17:
        convert(7);
        // The same shift as ConvertedReference, done in floating point: 10000.0 becomes
        // 1073741825.0.
        if (r.RealParam() > 9999.0) r.SetRealParam(r.RealParam() - 10000.0 + 1073741824.0 + 1.0);
        convert(8);
        convert(9);
        break;
    case 28:
    case 36: convert(3); break;
    case 20: convert(2); break;
    default: break;
    }
}

// The record joins the list before its bytes are read, so after a failed read it stays there as
// the last command.
std::int32_t ReadCommandRecordFromStream(MemoryStream& stream) {
    CommandRecord* r = AppendForReading();
    if (!r) return 1;
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kCommandRecordSize), r->Data()) != 0) return 1;
    EndTexts(*r);
    if (ScenarioSwapsBytes()) SwapCommandRecordBytes(*r);
    return 0;
}

// A failure partway keeps the records read before it.
std::uint8_t ReadCommandRecordsFromStream(MemoryStream& stream, std::int32_t count) {
    return ReadRecords(Commands(), stream, count, kCommandRecordSize, ReadCommandRecordFromStream);
}

std::int16_t ReadCommandRecord(std::int16_t refNum) {
    const std::int16_t v = ScenarioFormatVersion();
    if (v >= 6000) {
        CommandRecord* r = AppendForReading();
        if (!r) return kRecordRefusedErr;
        // The error is handed back at the end rather than at once, so the record stays in the list
        // even when the read failed.
        const tbx::OSErr err = ReadFileBlock(refNum, r->Data(), static_cast<std::int32_t>(kCommandRecordSize));
        EndTexts(*r);
        if (ScenarioSwapsBytes()) SwapCommandRecordBytes(*r);
        return err;
    }

    RecordImage<kOldCommandRecordSize> old;
    // The block length depends on the version. A wrong length would leave the file position off
    // for the next record.
    const std::size_t size = v < 5002 ? kOldCommandRecordSizeBefore5002 : kOldCommandRecordSize;
    const tbx::OSErr err = ReadFileBlock(refNum, old.Data(), static_cast<std::int32_t>(size));
    old.EndText(16, 32);
    old.EndText(48, 32);
    old.EndText(80, 32);
    old.EndText(166, 258);
    // Done in the old layout before any value is taken, so the copies below already carry the
    // right byte order.
    if (ScenarioSwapsBytes()) {
        old.Reverse(0, 8);
        old.Reverse(8, 8);
        old.Reverse(112, 2, 19);
        old.Reverse(164, 2);
        old.MacToAnsiField(16, 32);
    }
    // Files before 5000 get condition operator 1, whatever the image holds there.
    if (v < 5000) old.Set<std::uint16_t>(164, 1);
    // Before 5002 the text parameter sat in the short field at 80. It is moved to 166, where the
    // shared code below expects it, at most 30 characters long and ended with a zero.
    if (v < 5002) {
        const std::size_t n = strnlen(old.TextField(80), 30);
        std::memcpy(old.Data() + 166, old.Data() + 80, n);
        old.bytes[166 + n] = 0;
    }

    // Appended after the old block has been read, so a refused record has still been consumed from
    // the file.
    CommandRecord* r = AppendForReading();
    if (!r) return kRecordRefusedErr;
    r->SetConditionValue(old.Get<double>(0));
    r->SetRealParam(old.Get<double>(8));
    r->SetName(old.TextAt(16, 32));
    r->SetEventName(old.TextAt(48, 32));
    std::memcpy(r->Data() + 328, old.Data() + 112, 20);
    // The old parameters are 16-bit and are widened with their sign, so -1 stays -1. Parameter 3
    // comes from offset 136.
    for (int p = 1; p <= 7; ++p) r->SetParam(p, old.Get<std::int16_t>(132 + 2 * static_cast<std::size_t>(p - 1)));
    r->SetParam8(old.Get<std::int16_t>(146));
    r->SetParam9(old.Get<std::int16_t>(148));
    std::memcpy(r->Data() + 392, old.Data() + 150, 8);
    std::memcpy(r->Data() + 400, old.Data() + 158, 6);
    r->SetConditionOperator(old.Get<std::uint16_t>(164));
    r->SetTextParam(old.TextAt(166, 258));
    // Comes last, because it picks by type among the parameters just copied.
    ConvertOldVariableRefs(*r);
    return err;
}

// Writes the bytes as they stand in memory; an empty list gives 1.
std::uint8_t WriteCommandRecord(MemoryStream& stream, std::int16_t index) {
    if (Commands().Empty()) return 1;
    return WriteMemoryStream(stream, static_cast<std::int32_t>(kCommandRecordSize), Commands().At(index).Data());
}

// Writes the records alone, without a count, so a reader has to learn the last index from
// elsewhere, as ReadCommandTable does through its argument.
std::uint8_t WriteCommandTable(MemoryStream& stream) {
    for (std::int32_t i = 0; i <= LastWalked(); ++i)
        if (WriteMemoryStream(stream, static_cast<std::int32_t>(kCommandRecordSize), Commands().At(i).Data()) != 0)
            return 1;
    return 0;
}

// Overwrites a record that already exists and appends nothing. The bytes are taken in memory
// order, without the swap the appending readers make.
std::uint8_t ReadCommandRecordAt(MemoryStream& stream, std::int16_t index) {
    if (index < 0 || index >= Commands().Count()) return 1;
    CommandRecord& r = Commands().At(index);
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kCommandRecordSize), r.Data()) != 0) return 1;
    EndTexts(r);
    return 0;
}

std::uint8_t ReadCommandTable(MemoryStream& stream, std::int16_t last) {
    // A last index of -1 is valid and stands for an empty table.
    if (last < -1 || last >= kMaxListCount) return 1;
    // Computed in 64 bits and checked against what is left in the stream before the list is
    // touched, so a table too long for the stream leaves the present commands alone.
    const std::int64_t bytes = static_cast<std::int64_t>(last + 1) * static_cast<std::int64_t>(kCommandRecordSize);
    if (bytes > MemoryStreamRemaining(stream)) return 1;
    AllocCommandArray(static_cast<std::int16_t>(last + 1));
    // Set before the records are read, so after a failure partway the index still covers the whole
    // allocated table.
    TheScenario.LastCommandIndex = last;
    for (std::int32_t i = 0; i <= last; ++i)
        if (ReadCommandRecordAt(stream, static_cast<std::int16_t>(i)) != 0) return 1;
    return 0;
}

}  // namespace lv6
