#include "player/script/object_tests.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/model/object_records.h"
#include "player/model/text_ops.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_instance.h"
#include "player/script/command_args.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/script_runner.h"
#include "player/script/script_text.h"
#include "player/script/statement_registry.h"
#include "player/toolbox/region.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace object_tests_impl {
namespace {

constexpr std::int16_t kIfObjectCode = 4;
constexpr std::int16_t kStartLoopCode = 39;
constexpr std::int16_t kExitLoopCode = 40;
constexpr std::int16_t kEndLoopCode = 41;
constexpr std::int16_t kGotoLabelCode = 42;
constexpr std::int16_t kIfObjectOverlapCode = 54;
constexpr std::int16_t kIfObjectBeforeCode = 55;
constexpr std::int16_t kIfObjectBehindCode = 56;

constexpr std::int16_t kUnknownStateWord = 3;
constexpr std::int16_t kNoBlockEnd = 5;
constexpr std::int16_t kNoStartLoop = 17;
constexpr std::int16_t kNoLabel = 18;

// The command table's words for the lines the scans look for.
constexpr std::string_view kElseWord = "Else";
constexpr std::string_view kEndWord = "End";
constexpr std::string_view kStartLoopWord = "StartLoop";
constexpr std::string_view kEndLoopWord = "EndLoop";

// A label line holds 255 characters: longer labels are cut, as the line
// comparison sees no further anyway.
constexpr std::size_t kLabelLineLength = 255;

RunnerState& Runner() { return CurrentScriptContext().runner; }
std::int32_t LineCount() { return ScriptLineCount(); }
const std::string& LineText(std::int32_t index) { return ScriptLineAt(index).text; }
void JumpTo(std::int32_t line) { Runner().programCounter = static_cast<std::uint16_t>(line); }
// The line after the running one, as the runner has already stepped.
std::int32_t NextLine() { return Runner().programCounter; }

bool IsKeywordLine(std::int32_t index, std::string_view keyword) {
    return EqualTextNoCase(LineText(index), keyword);
}

bool IsTrimmedLine(std::int32_t index, std::string_view wanted) {
    std::string line = LineText(index);
    std::string text(wanted);
    return EqualTrimmedNoCase(line, text);
}

// The first line from `from` on that is the keyword; -1 when none.
std::int32_t FindKeywordLine(std::int32_t from, std::string_view keyword) {
    for (std::int32_t line = from; line < LineCount(); ++line)
        if (IsKeywordLine(line, keyword)) return line;
    return -1;
}

// Nesting is not counted: the first Else, else the first End, closes the
// failed test's block.
void SkipFailedBlock() {
    std::int32_t target = FindKeywordLine(NextLine(), kElseWord);
    if (target < 0) target = FindKeywordLine(NextLine(), kEndWord);
    if (target < 0) {
        RaiseScriptError(kNoBlockEnd);
        return;
    }
    JumpTo(target + 1);
}

void Conclude(bool holds) {
    if (!holds) SkipFailedBlock();
}

// The two instances of a two-object test; false when the command ends
// there (an error pending, or an object missing, which lets the block run).
bool TwoInstances(std::string& arguments, std::int32_t& first, std::int32_t& second) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return false;
    return args.Object(1, first) && args.Object(2, second);
}

void IfObjectBody(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int32_t index = -1;
    if (!args.Object(1, index)) return;
    const ObjectInstance& instance = ObjectInstanceAt(index);
    bool holds = false;
    if (args.IsWord(2, "shown")) holds = instance.shown != 0;
    else if (args.IsWord(2, "hidden")) holds = instance.shown == 0;
    else if (args.IsWord(2, "marked")) holds = instance.checked == 1;
    else if (args.IsWord(2, "unmarked")) holds = instance.checked != 1;
    else if (args.IsWord(2, "active")) holds = instance.active != 0;
    else if (args.IsWord(2, "inactive")) holds = instance.active == 0;
    else {
        RaiseScriptError(kUnknownStateWord);
        return;
    }
    Conclude(holds);
}

tbx::RgnHandle ShapeOf(std::int32_t instanceIndex) {
    const std::int16_t object = ObjectInstanceAt(instanceIndex).objectIndex;
    return IsObjectIndex(object) ? ObjectListAt(object).shapeRegion.Get() : nullptr;
}

bool ShapesIntersect(std::int32_t a, std::int32_t b) {
    // The media runtime makes it at run start; a script run alone may come
    // first.
    if (!CollisionRegion) CollisionRegion = tbx::NewRgn();
    // An object without a shape meets nothing; the last test's result must
    // not answer for it.
    tbx::SetEmptyRgn(CollisionRegion);
    tbx::SectRgn(ShapeOf(a), ShapeOf(b), CollisionRegion);
    return !tbx::EmptyRgn(CollisionRegion);
}

void IfObjectOverlapBody(std::string& arguments) {
    std::int32_t first = -1;
    std::int32_t second = -1;
    if (!TwoInstances(arguments, first, second)) return;
    Conclude(ShapesIntersect(first, second));
}

void IfObjectBeforeBody(std::string& arguments) {
    std::int32_t first = -1;
    std::int32_t second = -1;
    if (!TwoInstances(arguments, first, second)) return;
    Conclude(first > second);
}

void IfObjectBehindBody(std::string& arguments) {
    std::int32_t first = -1;
    std::int32_t second = -1;
    if (!TwoInstances(arguments, first, second)) return;
    Conclude(first < second);
}

void ExitLoopBody(std::string&) {
    for (std::int32_t line = NextLine(); line < LineCount(); ++line) {
        if (IsTrimmedLine(line, kEndLoopWord)) {
            JumpTo(line + 1);
            return;
        }
    }
}

void EndLoopBody(std::string&) {
    // The running line is the one before the program counter.
    const std::int32_t from = std::min(NextLine() - 2, LineCount() - 1);
    for (std::int32_t line = from; line >= 0; --line) {
        if (IsTrimmedLine(line, kStartLoopWord)) {
            JumpTo(line);
            return;
        }
    }
    RaiseScriptError(kNoStartLoop);
}

void GotoLabelBody(std::string& arguments) {
    std::string label = ":" + arguments;
    if (label.size() > kLabelLineLength) label.resize(kLabelLineLength);
    for (std::int32_t line = 0; line < LineCount(); ++line) {
        if (IsTrimmedLine(line, label)) {
            JumpTo(line);
            return;
        }
    }
    RaiseScriptError(kNoLabel);
}

}  // namespace
}  // namespace object_tests_impl

void RegisterObjectTestStatements() {
    using namespace object_tests_impl;
    RegisterStatement(kIfObjectCode, IfObjectBody);
    RegisterStatement(kIfObjectOverlapCode, IfObjectOverlapBody);
    RegisterStatement(kIfObjectBeforeCode, IfObjectBeforeBody);
    RegisterStatement(kIfObjectBehindCode, IfObjectBehindBody);
    RegisterNoBodyStatement(kStartLoopCode);
    RegisterStatement(kExitLoopCode, ExitLoopBody);
    RegisterStatement(kEndLoopCode, EndLoopBody);
    RegisterStatement(kGotoLabelCode, GotoLabelBody);
}

}  // namespace lv6
