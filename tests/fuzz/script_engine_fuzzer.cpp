// Feeds outside text to the script engine over a small scenario (a few
// variables, a string variable, a kept array, a named screen and a current
// object). The first byte chooses what reads the rest:
//   0  SplitArguments, then each argument through both evaluators
//   1  EvalNumericExpr
//   2  EvalStringExpr
//   3  the lines of the text through ExecuteStatement, one after another
//   4  EvalCondition
//   5  the text as a script: the block tables built from its lines, then
//      its lines run from the first as the runner steps them, for a
//      bounded number of statements (a loop may never end)
// A string result past its limit aborts; the sanitizers catch the rest.
// Every input starts from the same scenario and an emptied context: the
// scenario is made once and what an input adds to it is taken away after.
//
//   build-fuzz/fuzz/fuzz-script-engine -max_total_time=300 -max_len=2048 corpus/

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/variables.h"
#include "player/runtime/player_state.h"
#include "player/script/blocks.h"
#include "player/script/conditions.h"
#include "player/script/engine_services.h"
#include "player/script/expressions.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/string_expressions.h"
#include "player/script/variables.h"

namespace {

// Lines and line lengths as the runner's cutter leaves them at most.
constexpr std::size_t kMaxLines = 64;
constexpr std::size_t kMaxLineLength = 999;
constexpr int kMaxScriptSteps = 2000;

void AddVariable(const char* name, double value, std::uint8_t valueType, const char* text) {
    lv6::VariableRecord r;
    r.SetName(name);
    r.SetCurrentValue(value);
    r.SetValueType(valueType);
    r.SetTextValue(text);
    r.SetPersistent(1);
    r.SetId(lv6::FindFreeVariableId());
    if (lv6::AppendVariableRecord(r)) ++lv6::TheScenario.LastVariableIndex;
}

struct Baseline {
    std::int16_t lastVariable = -1;
    std::vector<lv6::VariableRecord> variables;
    std::vector<lv6::ArrayRecord> arrays;
    std::int16_t lastObject = -1;
    std::int16_t lastScreen = -1;
};

Baseline& TheBaseline() {
    static Baseline baseline;
    return baseline;
}

void MakeScenario() {
    lv6::ResetScenarioState();
    lv6::NewScenario(false);
    lv6::ResetScriptContext();
    lv6::ClearArrayTable();
    AddVariable("x", 12.5, 0, "");
    AddVariable("n", 3, 0, "");
    AddVariable("s", 0, 1, "text");
    std::string dim = "tab, 4";
    lv6::GlobalDim(dim);
    if (lv6::ScreenRecord* screen = lv6::AddScreenRecord(lv6::Rect{}, false)) {
        screen->SetName("Intro");
        if (lv6::ObjectRecord* ball = lv6::AddObjectRecord(screen->Id(), lv6::Rect{}, false, false))
            ball->SetName("Ball");
    }
    Baseline& b = TheBaseline();
    b.lastVariable = lv6::TheScenario.LastVariableIndex;
    for (std::int16_t i = 0; i <= b.lastVariable; ++i) b.variables.push_back(lv6::VariableListAt(i));
    for (std::int32_t i = 0; i < lv6::ArrayCount(); ++i) b.arrays.push_back(lv6::ArrayAt(i));
    b.lastObject = lv6::TheScenario.LastObjectIndex;
    b.lastScreen = lv6::TheScenario.LastScreenIndex;
}

// Back to the scenario as MakeScenario left it; false when an input changed
// more than the variables and arrays (it is then made again).
bool RestoreScenario() {
    const Baseline& b = TheBaseline();
    if (lv6::TheScenario.LastObjectIndex != b.lastObject || lv6::TheScenario.LastScreenIndex != b.lastScreen)
        return false;
    while (lv6::TheScenario.LastVariableIndex > b.lastVariable) {
        lv6::RemoveVariableRecordAt(lv6::TheScenario.LastVariableIndex);
        --lv6::TheScenario.LastVariableIndex;
    }
    if (lv6::TheScenario.LastVariableIndex != b.lastVariable) return false;
    for (std::int16_t i = 0; i <= b.lastVariable; ++i) lv6::VariableListAt(i) = b.variables[static_cast<std::size_t>(i)];
    lv6::ClearArrayTable();
    for (const lv6::ArrayRecord& a : b.arrays) lv6::AppendArray(a);
    return true;
}

void StartInput() {
    if (!RestoreScenario()) {
        TheBaseline() = Baseline{};
        MakeScenario();
    }
    lv6::ResetScriptContext();
    lv6::DecimalCount = 2;
    lv6::ThePlayerState.currentScreen = TheBaseline().lastScreen;
    lv6::SetCurrentScriptObject(static_cast<std::uint16_t>(TheBaseline().lastObject));
    lv6::ClearScriptError();
}

void CheckString(const std::string& text) {
    if (text.size() > lv6::kStringResultLimit) std::abort();
}

void RunLines(std::string_view text) {
    std::size_t lines = 0;
    while (!text.empty() && lines < kMaxLines) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.size() > kMaxLineLength) line = line.substr(0, kMaxLineLength);
        lv6::ExecuteStatement(line);
        ++lines;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

void RunScriptText(std::string text) {
    for (char& c : text)
        if (c == '\n') c = '\r';
    lv6::PrepareLinesFromText(text);
    lv6::BuildBlockTables();
    lv6::RunnerState& runner = lv6::CurrentScriptContext().runner;
    runner.programCounter = 0;
    for (int step = 0; step < kMaxScriptSteps && runner.programCounter != lv6::kStopProgramCounter; ++step) {
        if (static_cast<std::int32_t>(runner.programCounter) >= lv6::ScriptLineCount()) break;
        runner.runningLine = static_cast<std::int16_t>(runner.programCounter);
        const std::string line = lv6::ScriptLineAt(runner.programCounter).text;
        lv6::ExecuteStatement(line);
        if (lv6::ScriptErrorPending()) break;
    }
    lv6::ClearBlockTables();
    lv6::ClearScriptLines();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        lv6::InstallScriptEngine();
        lv6::InitScriptVocabulary();
        MakeScenario();
        return true;
    }();
    (void)installed;
    if (size == 0) return 0;
    StartInput();
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
    case 0: {
        std::string arguments = text;
        const std::int32_t count = lv6::SplitArguments(arguments);
        for (std::int32_t k = 0; k < count && k < static_cast<std::int32_t>(lv6::kArgumentSlotCount); ++k) {
            const std::string argument = lv6::ArgumentSlot(static_cast<std::size_t>(k));
            std::string numeric = argument;
            lv6::EvalNumericExpr(numeric);
            CheckString(lv6::EvalStringExpr(argument));
        }
        break;
    }
    case 1: {
        std::string expression = text;
        lv6::EvalNumericExpr(expression);
        break;
    }
    case 2:
        CheckString(lv6::EvalStringExpr(text));
        break;
    case 3:
        RunLines(text);
        break;
    case 4: {
        std::string condition = text;
        lv6::EvalCondition(condition);
        break;
    }
    default:
        RunScriptText(text);
        break;
    }
    return 0;
}
