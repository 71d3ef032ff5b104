/*
 * Holds the table of command types and makes new command records from it. A new record is appended
 * to the command list, then gets its id, name and type, then the defaults shared by all types,
 * then the values its table row overrides, and last, if asked for, the script, path or string it
 * owns. That order matters because each later step overwrites parameters the earlier ones set.
 * Single adds and batch adds share this path and differ only in how they find a free id and clear
 * the selection. Lookups by stored number or XML word read the same table.
 */
#include "player/model/command_types.h"

#include <algorithm>
#include <vector>

#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/scenario.h"
#include "player/model/script_records.h"
#include "player/model/string_records.h"
#include "player/model/text_ops.h"

namespace lv6 {

namespace {

using Owns = CommandTypeInfo::Owns;

// A table row written as the defaults that differ from the common ones.
struct Row : CommandTypeInfo {
    // Both views are kept, not copied, so they must refer to text that lives as long as the table,
    // as the string literals in BuildTable do.
    Row(std::uint16_t t, std::string_view word, std::string_view n) {
        type = t;
        xmlWord = word;
        name = n;
    }
    // Counts from 1, so P(5, 80) is param5. CommandRecord::P counts 32-bit words from 0, and there
    // the same field is P(4). There is no range check: n must be 1 to 9.
    Row& P(int n, std::int32_t v) {
        params[static_cast<std::size_t>(n - 1)] = v;
        return *this;
    }
    // paramFirst to paramLast.
    Row& Ps(int first, int last, std::int32_t v) {
        for (int n = first; n <= last; ++n) P(n, v);
        return *this;
    }
    Row& Real(double v) {
        realParam = v;
        return *this;
    }
    Row& Trigger(std::uint16_t v) {
        trigger = v;
        return *this;
    }
    Row& Blend(std::uint16_t v) {
        blend = v;
        return *this;
    }
    Row& DocumentSize() {
        documentSize = true;
        return *this;
    }
    Row& Owning(Owns o) {
        owns = o;
        return *this;
    }
    // param3 to param9 and realParam 0.
    Row& ZeroFrom3() { return Ps(3, 9, 0).Real(0.0); }
};

// The row helpers are for types that share a pattern. Their chained calls return a reference to a
// temporary Row, but the lambdas return by value, so the row is copied out before the temporary
// ends.
std::vector<CommandTypeInfo> BuildTable() {
    const auto gotoLike = [](std::uint16_t t, std::string_view word, std::string_view n) {
        return Row(t, word, n).P(3, 0).P(4, -1).P(5, 80).P(6, 0);
    };
    const auto printLike = [](std::uint16_t t, std::string_view n) {
        return Row(t, "", n).P(2, -1).P(3, 1).Ps(4, 6, 0).DocumentSize();
    };
    const auto still = [](std::uint16_t t, std::string_view word, std::string_view n) {
        return Row(t, word, n).P(2, -1).Ps(3, 7, 0).Real(0.0);
    };
    const auto targetOnly = [](std::uint16_t t, std::string_view word, std::string_view n) {
        return Row(t, word, n).P(2, -1).ZeroFrom3();
    };
    // A row lists only what differs from SetCommonDefaults; a value not named stays empty and the
    // common one holds. For type 0 the row gives param3 to param6 as 0, -1, 80, 0, while param1,
    // param2 and param7 keep the common 1, 0 and 1. Keep the rows ascending by type, since
    // CommandTypes hands them out in this order.
    const std::vector<Row> rows = {
        gotoLike(0, "gotoScreen", "gotoScreen"),
        gotoLike(1, "gotoSequence", "gotoSequence"),
        Row(2, "goBack", "goBack").P(4, -1).P(5, 80).P(6, 0),
        Row(3, "stopScenario", "stopScenario"),
        Row(4, "objectBasic", "objectBasic").P(3, -1).P(4, 80).P(5, 0),
        Row(5, "", "group"),
        Row(6, "objectPosition", "objectPosition").ZeroFrom3(),
        Row(7, "objectParameter", "objectParameter").Ps(3, 5, 65280).P(6, 0).P(7, 0).Real(0.0).P(8, 0).P(9, 0).Blend(100),
        Row(8, "objectLayer", "objectLayer"),
        Row(9, "soundBasic", "soundBasic").P(2, -1).P(3, 0),
        Row(10, "soundStop", "soundStop").P(2, -1).P(3, 150).P(4, 0).P(5, 0),
        Row(11, "soundVolume", "soundVolume").P(2, -1).P(3, 150).P(4, 0).P(5, 0),
        Row(12, "motionBasic", "motionBasic").P(2, -1).P(3, 10).P(4, 0).P(5, 0).P(7, 0),
        Row(13, "motionMouse", "motionMouse").Trigger(4).P(2, -1).P(3, 0).P(4, -1).Ps(5, 7, 0),
        Row(14, "motionStop", "motionStop"),
        Row(15, "launch", "launch"),
        Row(16, "script", "script").Owning(Owns::Script),
        Row(17, "movieVR", "movieVR").P(1, 5).P(2, -1).P(3, 0).Ps(5, 7, 0).Real(180.0).P(8, 0).P(9, 45),
        Row(18, "cursor", "cursor"),
        Row(19, "internet", "internet").Owning(Owns::WebAddress),
        Row(20, "screen", "screen").P(3, 0),
        Row(21, "message", "message").P(2, -1).Ps(3, 9, 0),
        Row(22, "motionScreen", "motionScreen").P(2, -1).P(3, 10).P(4, 0),
        Row(23, "motionPath", "motionPath").P(2, -1).P(3, 1).Ps(4, 6, 0).Real(1.0).P(8, 0).Owning(Owns::Path),
        Row(24, "motionPulse", "motionPulse").P(2, -1).P(3, 45).P(4, 10).P(5, 0).P(6, 1).P(7, 0),
        targetOnly(25, "movieAdjust", "movieAdjust"),
        Row(26, "objectScript", "objectScript").Trigger(65535).Owning(Owns::Script),
        Row(27, "input", "input").P(1, 2).P(2, -1).P(3, 0),
        targetOnly(28, "movieBasic", "movieBasic"),
        Row(29, "variables", "variables").Owning(Owns::Formula),
        printLike(30, "printScene"),
        printLike(31, "screenshot"),
        still(33, "", "dragWindow"),
        still(35, "", "openMovie"),
        targetOnly(36, "", "animatedImage"),
        targetOnly(37, "", "duplicateObject"),
        Row(100, "", "alias"),
        targetOnly(180, "alphaChannel", "alphaChannel"),
        Row(181, "", "quickTimeInfo").P(1, 2).P(2, -1).P(3, 0),
        Row(182, "mail", "mail").Owning(Owns::MailAddress),
        Row(183, "", "placeObject").ZeroFrom3(),
        Row(184, "", "flash").P(2, -1).P(3, -1).P(4, -1).P(5, 0).P(6, -1).P(7, -1).Real(1.0).P(8, 0).P(9, 0),
        targetOnly(185, "", "preloadMedia"),
        Row(186, "", "mediaDocument"),
        Row(254, "", "defineScript"),
    };
    // Row adds functions but no data to CommandTypeInfo, so copying only the base part loses
    // nothing. A data member added to Row would be dropped here.
    return std::vector<CommandTypeInfo>(rows.begin(), rows.end());
}

const std::vector<CommandTypeInfo>& Table() {
    // Built on the first call and never changed afterwards, so pointers and spans into it stay
    // valid while the program runs.
    static const std::vector<CommandTypeInfo> table = BuildTable();
    return table;
}

// Leaves id, name, type and ownerId alone; the first three are already set when this runs.
void SetCommonDefaults(CommandRecord& r) {
    r.SetScope(kScopeObject);
    r.SetTimerValue(0);
    r.SetTrigger(6);
    r.SetEventName("");
    r.SetConditionVariableId(kNoId);
    r.SetConditionValue(0.0);
    r.SetConditionOperator(1);
    r.SetConditionObjectId(kNoId);
    r.SetConditionObjectState(1);
    r.SetBlend(1);
    r.SetParam1(1);
    r.SetParam2(0);
    for (int n = 3; n <= 7; ++n) r.SetParam(n, 1);
    r.SetRealParam(0.0);
    r.SetParam8(0);
    r.SetParam9(0);
    r.SetTextParam("");
    r.SetRectParam(Rect{0, 0, 0, 0});
    r.SetTrace(0);
    r.SetOutlineFlag1(0);
    r.SetOutlineFlag2(0);
    r.SetSelected(0);
    r.SetSpareFlag(1);
    r.SetEnabled(1);
}

// Must follow SetCommonDefaults, which would otherwise wipe these values. An empty optional means
// "keep the common value", so a row can still ask for an explicit 0.
void ApplyTypeDefaults(CommandRecord& r, const CommandTypeInfo& info) {
    for (int n = 1; n <= 9; ++n)
        if (const auto& v = info.params[static_cast<std::size_t>(n - 1)]) r.SetParam(n, *v);
    if (info.realParam) r.SetRealParam(*info.realParam);
    if (info.trigger) r.SetTrigger(*info.trigger);
    if (info.blend) r.SetBlend(*info.blend);
    // Read when the command is made, not when the table is built, because the table is built once
    // and the document size belongs to the current scenario. A print type thus ends with the width
    // in param7 and the height in realParam.
    if (info.documentSize) {
        r.SetParam7(TheScenario.DocumentWidth);
        r.SetRealParam(TheScenario.DocumentHeight);
    }
}

// The records a new command owns; their ids go into its parameters.
void MakeOwnedRecords(std::int16_t index, CommandTypeInfo::Owns owns) {
    auto newString = [](std::string_view text) -> std::int32_t {
        StringRecord* s = AddStringRecord();
        if (!s) return -1;
        s->SetText(text);
        return s->Id();
    };
    switch (owns) {
    case Owns::Nothing: break;
    case Owns::Script: {
        ScriptRecord* s = AddScriptRecord();
        CommandListAt(index).SetParam1(s ? s->Id() : -1);
        break;
    }
    case Owns::Path: {
        PathRecord* p = AddPathRecord();
        CommandListAt(index).SetParam7(p ? p->Id() : -1);
        break;
    }
    case Owns::WebAddress: CommandListAt(index).SetParam2(newString("http://")); break;
    case Owns::MailAddress: CommandListAt(index).SetParam2(newString("")); break;
    case Owns::Formula: CommandListAt(index).SetParam3(newString("0")); break;
    }
}

}  // namespace

std::span<const CommandTypeInfo> CommandTypes() { return Table(); }

const CommandTypeInfo* FindCommandType(std::uint16_t type) {
    const auto& table = Table();
    // Searched by value because the stored numbers have gaps: 0 to 31 match their positions, but
    // type 33 sits at position 32.
    const auto found = std::find_if(table.begin(), table.end(), [type](const CommandTypeInfo& i) { return i.type == type; });
    return found == table.end() ? nullptr : &*found;
}

std::optional<std::uint16_t> CommandTypeFromXmlWord(std::string_view word) {
    if (word.empty()) return std::nullopt;
    for (const CommandTypeInfo& info : Table())
        if (!info.xmlWord.empty() && EqualTextNoCase(word, info.xmlWord)) return info.type;
    return std::nullopt;
}

namespace {

// The list and its last index must already hold the new record.
template <typename FreeId, typename Deselect>
CommandRecord& MakeCommandRecord(std::uint16_t type, bool createOwned, FreeId freeId, Deselect deselect) {
    // The new record is the last one, and IsCommandIdUsed leaves the last record out of its check,
    // so the id search does not collide with the record being filled.
    const std::int16_t index = TheScenario.LastCommandIndex;
    {
        CommandRecord& r = CommandListAt(index);
        r.SetId(freeId());
        // List 102 counts from 1, so type 0 takes entry 1 and type 254 entry 255. Aliases get a
        // fixed name instead.
        r.SetName(type == kCommandAlias ? std::string("Alias") : GetMessageText(static_cast<std::int16_t>(type + 1), 102));
        r.SetType(type);
    }
    deselect();
    CommandRecord& r = CommandListAt(index);
    SetCommonDefaults(r);
    const CommandTypeInfo* info = FindCommandType(type);
    // A type missing from the table keeps the common defaults and gets no owned record, even with
    // createOwned.
    if (info) ApplyTypeDefaults(r, *info);
    if (createOwned && info) MakeOwnedRecords(index, info->owns);
    CommandRecord& made = CommandListAt(index);
    made.SetOutlineFlag1(0);
    made.SetOutlineFlag2(0);
    made.SetConditionOperator(1);
    return made;
}

}  // namespace

CommandRecord* AddCommandRecord(std::uint16_t type, bool createOwned) {
    if (!AppendCommandRecord(CommandRecord{}, 10)) return nullptr;
    // AppendCommandRecord does not move the last index, and MakeCommandRecord finds its record
    // through it, so it has to be raised in between. When the append fails it stays as it was.
    TheScenario.LastCommandIndex = static_cast<std::int16_t>(CommandListCount() - 1);
    return &MakeCommandRecord(type, createOwned, FindFreeCommandId, DeselectAllCommands);
}

CommandRecord* CommandRecordBatch::Add(std::uint16_t type, bool createOwned) {
    // Anything else that added or removed a command may have changed the
    // ids or the selection: start again from the whole list.
    if (CommandListCount() != count_ || TheScenario.LastCommandIndex != count_ - 1) {
        ids_ = FreeIdSearch{};
        deselected_ = false;
    }
    if (!AppendCommandRecord(CommandRecord{}, 10)) return nullptr;
    // Updated before the id search, which takes count_ as the number of records to look through,
    // the new one included.
    count_ = CommandListCount();
    TheScenario.LastCommandIndex = static_cast<std::int16_t>(count_ - 1);
    const auto freeId = [this] {
        return ids_.Next(count_, [](std::int32_t i) { return CommandListAt(static_cast<std::int16_t>(i)).Id(); });
    };
    // A new command is never selected, so once every command is deselected
    // they stay so.
    const auto deselect = [this] {
        if (!deselected_) DeselectAllCommands();
        deselected_ = true;
    };
    return &MakeCommandRecord(type, createOwned, freeId, deselect);
}

}  // namespace lv6
