#pragma once
// The vocabulary of action commands: each command type with its stored
// number, the word that names it in XML scenarios (whose kinds count from
// 1, so the stored type is the XML kind - 1), its name, and the values a
// new command of the type starts with.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "player/model/command_records.h"
#include "player/model/record_list.h"

namespace lv6 {

// What a type sets over the common defaults of every new command:
//   name "entry type + 1 of list 102", scope 1, timer 0, trigger 6 (Mouse
//   up), no event name, no variable condition (65535, 0.0, operator 1), no
//   object condition (65535, state 1), blend 1, param1 1, param2 0,
//   param3-param7 1, realParam 0.0, param8 and param9 0, no text, rectParam
//   0, trace and outline flags 0, not selected, spare flag 1, enabled.
struct CommandTypeInfo {
    std::uint16_t type = 0;
    // Empty for the types XML scenarios cannot make.
    std::string_view xmlWord;
    std::string_view name;
    // param1 to param9.
    std::array<std::optional<std::int32_t>, 9> params{};
    std::optional<double> realParam;
    std::optional<std::uint16_t> trigger;
    std::optional<std::uint16_t> blend;
    // param7 and realParam: the scenario's document width and height when
    // the command is made.
    bool documentSize = false;
    // The records AddCommandRecord makes with createOwned.
    enum class Owns { Nothing, Script, Path, WebAddress, MailAddress, Formula };
    Owns owns = Owns::Nothing;
};

// Every type, in stored order.
std::span<const CommandTypeInfo> CommandTypes();
// Null for a type the vocabulary does not have.
const CommandTypeInfo* FindCommandType(std::uint16_t type);
// The stored type an XML word names (case and accents folded); none for a
// word that names no type.
std::optional<std::uint16_t> CommandTypeFromXmlWord(std::string_view word);
// The XML kind of a stored type.
inline std::int32_t CommandXmlKind(std::uint16_t type) { return static_cast<std::int32_t>(type) + 1; }

// Appends a command of the type with its defaults and a new id; with
// createOwned, with the records it owns. A type the vocabulary does not
// have gets the common defaults. Null when the list is full.
CommandRecord* AddCommandRecord(std::uint16_t type, bool createOwned);

// AddCommandRecord for a caller that adds many commands in a row: the same
// records, without a walk of the whole list for each. The free-id search
// goes on from the last one and the selection is cleared once. Valid while
// nothing between two adds changes a command's id or selects one; adds or
// removals by others are noticed and make it start again.
class CommandRecordBatch {
public:
    CommandRecord* Add(std::uint16_t type, bool createOwned);

private:
    FreeIdSearch ids_;
    std::int32_t count_ = -1;
    bool deselected_ = false;
};

}  // namespace lv6
