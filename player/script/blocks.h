#pragma once
// The block statements: If, Else, End, For, EndFor, Switch and their kin,
// over the block tables the runner builds before a script's first line.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lv6 {

inline constexpr std::uint16_t kNoBlockLine16 = 65535;

struct IfBlockRecord {
    std::uint16_t ifLine = kNoBlockLine16;
    std::uint16_t elseLine = kNoBlockLine16;
    std::uint16_t endLine = kNoBlockLine16;
};

struct PreparedAssignment;
struct PreparedCondition;

struct ForBlockRecord {
    std::int32_t forLine = -1;
    std::int32_t endForLine = -1;
    // The step of a loop being run; none while the loop is not entered.
    bool running = false;
    std::string stepText;
    std::shared_ptr<const PreparedAssignment> step;
    // The argument text last split, and its three parts: a loop splits the
    // same text on every turn, and tests its condition and runs its step
    // as prepared once.
    std::string splitFrom;
    std::string initText;
    std::string conditionText;
    std::string stepPart;
    std::shared_ptr<const PreparedCondition> condition;
    std::shared_ptr<const PreparedAssignment> preparedStepPart;
};

struct SwitchCaseEntry {
    std::int32_t caseLine = -1;
    std::string valueText;
};

struct SwitchBlockRecord {
    std::int32_t switchLine = -1;
    std::int32_t endSwitchLine = -1;
    std::vector<SwitchCaseEntry> cases;
    std::vector<std::int32_t> breakLines;
    std::int32_t defaultLine = -1;
};

// The block tables' part of the script context.
struct BlockTables {
    std::vector<IfBlockRecord> ifs;
    std::vector<ForBlockRecord> fors;
    std::vector<SwitchBlockRecord> switches;
};

// Builds the three tables from the current line list (If, For, Switch, in
// that order), emptying them first.
void BuildBlockTables();
void BuildIfTable();
void BuildForTable();
void BuildSwitchTable();
void ClearBlockTables();
const BlockTables& CurrentBlockTables();

// Registers these statements' bodies in the statement registry, and the
// runner's table hooks.
void RegisterBlockStatements();

}  // namespace lv6
