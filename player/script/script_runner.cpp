/*
 * Runs a script: fetches its text, cuts it into lines, keeps only the event's section for an
 * object script, then executes statements until the program counter holds its stop value.
 * RunScript is the whole path, made of PrepareScriptLines followed by RunPreparedLines. A line is
 * prepared when it first runs and that result is reused while the command table keeps its
 * generation. Lines, counter and pending error live in the current ScriptContext, so a statement
 * body steers the loop by changing the counter or raising an error.
 */
#include "player/script/script_runner.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "player/model/command_records.h"
#include "player/model/define_lines.h"
#include "player/model/input_state.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/text_ops.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/screen_opening.h"
#include "player/script/assignment.h"
#include "player/script/expressions.h"
#include "player/script/functions.h"
#include "player/script/script_context.h"
#include "player/script/script_text.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"
#include "player/script/variables.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/ports.h"

namespace lv6 {

namespace {

// A command type, not to be confused with event kind 26; scripts of this type are reduced to one
// event section.
constexpr std::uint16_t kObjectScriptType = 26;
constexpr std::uint16_t kDefineScriptType = 254;
// After this command RunKeywordStatement returns at once, with no message let through and no
// Escape test.
constexpr std::int16_t kExitCode = 60;

// Refers to the one context object. SwapScriptContext exchanges its contents and not its address,
// so a reference held by the run loop still fits after a received statement has been run and the
// context put back.
RunnerState& Runner() { return CurrentScriptContext().runner; }

// Character 3 counts as blank too; a carriage return does not.
bool IsRunnerBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == 3; }

std::string TrimmedText(std::string_view text) {
    while (!text.empty() && IsRunnerBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsRunnerBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// 65535 marks a field as unset. As a signed 16-bit number it is -1, which is also what
// RunPreparedLines returns for an ordinary end.
void ClearPendingTransition() {
    PendingTransition.target = 65535;
    PendingTransition.bookDirection = 65535;
    PendingTransition.effect = 65535;
}

void LetOneMessageThrough() {
    // An empty std::function throws when called, so the hook is tested first.
    if (const std::function<void()>& hook = LetOneMessageThroughHook()) hook();
}

// Escape may end the run when the setting says so or while authoring; a
// stop request from the system ends the script whatever the setting.
void EscapeTest() {
    const bool escapeMayEnd =
        PlayerSettings.Get(settings::EscapeQuits) != 0 || PlayerMode == 0 || PlayerMode == 2;
    // Runs after the statement's body, so the stop value overrides any jump the body made.
    if ((escapeMayEnd && IsEscapeDown()) || tbx::StopRequested()) Runner().programCounter = kStopProgramCounter;
}

// Command codes of the section lines by event kind.
std::int16_t SectionCode(std::int16_t eventKind) {
    // Kinds without a case, such as 3, give 0, which the callers take as having no section.
    switch (eventKind) {
    case 1: return 130;   // OnShow
    case 2: return 131;   // OnHide
    case 4: return 123;   // OnMouseClic
    case 5: return 124;   // OnMouseDoubleClic
    case 6: return 125;   // OnMouseUp
    case 8: return 126;   // OnMouseIn
    case 9: return 127;   // OnMouseOut
    case 10: return 128;  // OnMouseWithin
    case 12: return 129;  // OnMouseStillDown
    case 14: return 132;  // OnActive
    case 15: return 133;  // OnInactive
    case 17: return 134;  // OnChecked
    case 18: return 135;  // OnUnchecked
    case 20: return 136;  // OnStarted
    case 21: return 137;  // OnStopped
    case 23: return 138;  // OnMotionStarted
    case 24: return 139;  // OnMotionEnded
    case 26: return 142;  // OnMessage
    case 28: return 140;  // OnCollision
    case 39: return 206;  // OnSpriteStart
    case 40: return 207;  // OnActivateApp
    case 41: return 208;  // OnDeactivateApp
    default: return 0;
    }
}

// The keyword of this code closes a section.
constexpr std::int16_t kEndOnCode = 141;

// A line's statement, prepared when it first runs (below).
std::shared_ptr<const PreparedStatement> PreparedStatementOf(const ScriptLine& line);
void RunStatement(const PreparedStatement& statement);

}  // namespace

// --- Lines ------------------------------------------------------------------

void PrepareLinesFromText(std::string_view text) {
    // Cleared before the length test, so a text that is too long leaves no lines and the run ends
    // at once with -1.
    ClearScriptLines();
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    // Measured after the cut at the zero character, so what follows that character does not count.
    if (text.size() > kMaxPreparedTextLength) return;
    std::vector<ScriptLine>& lines = Runner().lines;
    CutScriptText(text, [&lines](std::uint16_t number, std::string& line) {
        // The null pointer means not prepared yet; PreparedStatementOf fills it in.
        lines.push_back(ScriptLine{number, line, nullptr});
    });
}

std::string EventSectionLine(std::int16_t eventKind, std::string_view eventName) {
    const std::int16_t code = SectionCode(eventKind);
    if (code == 0) return {};
    std::string line = CommandKeyword(code);
    // Only kind 26 carries a name: with the event name "abc" the line is the keyword of code 142,
    // a space and abc.
    if (eventKind == 26) line += " " + std::string(eventName);
    return line;
}

void KeepEventSection(std::int16_t eventKind, std::string_view eventName) {
    // A kind without a section leaves the script whole, while a known kind whose section is absent
    // from the script leaves no lines.
    if (SectionCode(eventKind) == 0) return;
    const std::string section = EventSectionLine(eventKind, eventName);
    std::vector<ScriptLine>& lines = Runner().lines;
    const auto start = std::find_if(lines.begin(), lines.end(), [&section](const ScriptLine& line) {
        return EqualTextNoCase(line.text, section);
    });
    lines.erase(lines.begin(), start == lines.end() ? lines.end() : start + 1);
    const std::string& endOn = CommandKeyword(kEndOnCode);
    const auto end = std::find_if(lines.begin(), lines.end(), [&endOn](const ScriptLine& line) {
        return EqualTextNoCase(line.text, endOn);
    });
    // Without a closing line the range is empty and the section runs to the end of the script.
    lines.erase(end, lines.end());
}

// False means the script id is 65535 or unknown. True does not promise any lines; RunPreparedLines
// deals with an empty list itself.
bool PrepareScriptLines(std::uint16_t scriptId, std::int16_t commandIndex, std::int16_t eventKind,
                        std::string_view eventName) {
    if (scriptId == 65535 || FindScriptIndex(scriptId) < 0) return false;
    const bool hasCommand = commandIndex >= 0 && commandIndex < TheScenario.Commands.Count();
    // Type 0 stands for no command. As it matches neither script type below, CommandListAt is not
    // reached with a bad index.
    const std::uint16_t commandType = hasCommand ? CommandListAt(commandIndex).Type() : 0;
    std::optional<std::string> text;
    if ((PlayerMode == 0 || PlayerMode == 2) && commandType == kDefineScriptType)
        text = ApplyScriptDefines(CommandListAt(commandIndex).Id());
    else
        text = GetScriptText(scriptId);
    // The line list is left as it was when there is no text.
    if (!text) return true;
    PrepareLinesFromText(*text);
    if (commandType == kObjectScriptType) KeepEventSection(eventKind, eventName);
    return true;
}

std::int16_t ScriptLineCount() { return static_cast<std::int16_t>(Runner().lines.size()); }

const ScriptLine& ScriptLineAt(std::int32_t index) {
    static const ScriptLine none;
    const std::vector<ScriptLine>& lines = Runner().lines;
    if (lines.empty()) return none;
    // With 5 lines, -1 gives the first line and 9 the last. The reference is good until the line
    // list changes.
    return lines[static_cast<std::size_t>(std::clamp<std::int32_t>(index, 0, ScriptLineCount() - 1))];
}

const ScriptLine& LastScriptLine() { return ScriptLineAt(ScriptLineCount() - 1); }

// Swapping with a new vector also gives back the storage, which clear() would keep.
void ClearScriptLines() { std::vector<ScriptLine>().swap(Runner().lines); }

// --- Running ----------------------------------------------------------------

void RefreshScreen() {
    // The flag is held at 1 while the scene is drawn and copied, then put back, so a refresh in
    // the middle of a script does not end a switched-off state.
    const std::uint8_t refresh = ThePlayerState.screenRefresh;
    ThePlayerState.screenRefresh = 1;
    RedrawScreenRect(SceneRect);
    if (PlayerPort) tbx::SetPort(PlayerPort);
    BlitSceneToWindow(SceneRect, tbx::Point{SceneRect.top, SceneRect.left});
    ThePlayerState.screenRefresh = refresh;
}

std::int16_t RunPreparedLines(std::uint16_t scriptId, std::int16_t commandIndex, std::int16_t objectIndex,
                              std::string_view eventName) {
    RunnerState& runner = Runner();
    // Leaves before anything is set, so the error code, current object and event name of the
    // previous run remain.
    if (runner.lines.empty()) return -1;
    SetCurrentScriptObject(static_cast<std::uint16_t>(objectIndex));
    runner.eventName = std::string(eventName);
    // A code left from the previous run would otherwise stop this one after its first statement.
    ClearScriptError();
    runner.programCounter = 0;
    // Called once the lines are final and before the first statement runs, so the tables can be
    // built from these lines.
    if (BuildBlockTablesHook()) BuildBlockTablesHook()();
    SetLastErrorCode(0);
    while (runner.programCounter != kStopProgramCounter) {
        // Kept apart because RunStatement moves the counter on before the body runs; the error box
        // needs the line that was running.
        runner.runningLine = static_cast<std::int16_t>(runner.programCounter);
        // Held: a body may change the line list.
        const std::shared_ptr<const PreparedStatement> statement =
            PreparedStatementOf(ScriptLineAt(runner.programCounter));
        RunStatement(*statement);
        // Tested after the statement, so an error or a screen request beats any jump the body
        // made.
        if (ScriptErrorPending()) runner.programCounter = kStopProgramCounter;
        // Ends the run past the last line: with 3 lines, the statement at 2 leaves the counter at
        // 3, unless its body changed it.
        if (static_cast<std::int16_t>(runner.programCounter) >= ScriptLineCount())
            runner.programCounter = kStopProgramCounter;
        RunPeriodicTasks();
    }
    // A script that ends with the refresh switched off gets it back here. The flag is set before
    // the call because RefreshScreen restores the value it finds.
    if (ThePlayerState.screenRefresh == 0) {
        ThePlayerState.screenRefresh = 1;
        RefreshScreen();
    }
    if (ClearBlockTablesHook()) ClearBlockTablesHook()();
    RemoveScriptLocalVariables();
    // The pending transition survives the two request codes, for the caller to carry out, and is
    // cleared in the other cases.
    switch (PendingScriptError()) {
    case kGotoScreenRequest:
        ClearScriptLines();
        return static_cast<std::int16_t>(PendingTransition.target);
    case kLoadScenarioRequest:
        ClearScriptLines();
        return -2;
    case 0:
        ClearPendingTransition();
        ClearScriptLines();
        return -1;
    default:
        // Must come before the lines are cleared, as the box quotes the text of the failing line.
        ShowScriptError(scriptId, commandIndex, runner.runningLine);
        ClearPendingTransition();
        ClearScriptLines();
        return -1;
    }
}

std::int16_t RunScript(std::uint16_t scriptId, std::int16_t commandIndex, std::int16_t objectIndex,
                       std::int16_t eventKind, std::string_view eventName) {
    // Removes a target left by an earlier run, so that only this script's request can remain at
    // the end.
    ClearPendingTransition();
    if (!PrepareScriptLines(scriptId, commandIndex, eventKind, eventName)) return -1;
    return RunPreparedLines(scriptId, commandIndex, objectIndex, eventName);
}

namespace {

// Makes no copy; the view is good only as long as the text it was cut from.
std::string_view TrimmedView(std::string_view text) {
    while (!text.empty() && IsRunnerBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsRunnerBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The first blank or '(', in one walk.
std::size_t StatementSeparator(std::string_view line) {
    // Filled at compile time. A tab is not a separator, although trimming removes it; the lookup
    // casts to unsigned so that characters above 127 do not give a negative index.
    static constexpr auto kSeparators = [] {
        std::array<bool, 256> separators{};
        separators[' '] = separators['('] = true;
        return separators;
    }();
    for (std::size_t i = 0; i < line.size(); ++i)
        if (kSeparators[static_cast<unsigned char>(line[i])]) return i;
    return std::string_view::npos;
}

// The arguments as SplitStatement cuts them, written into `arguments`.
void CutStatementArguments(std::string_view line, std::size_t separator, std::string& arguments) {
    if (separator == std::string_view::npos) {
        arguments.clear();
        return;
    }
    arguments.assign(TrimmedView(line.substr(separator + 1)));
    // In "Go(3)" the separator is the parenthesis, the rest is "3)" and dropping its last
    // character gives "3". Trimming comes first so that a trailing blank is not dropped in place
    // of the parenthesis. In "Go (3)" the space separates and "(3)" is left to StripOuterParens.
    if (line[separator] == '(' && !arguments.empty()) arguments.pop_back();
    StripOuterParens(arguments);
}

// One argument text per depth of statements running within statements,
// kept so that a long argument text reuses its buffer; a body gets a text
// of its own, as before, whatever it runs.
std::vector<std::unique_ptr<std::string>> argumentPool;
// The number of buffers in use, and so the index of the next free one. It is shared by all
// contexts, so a received statement takes the buffer above those of the running script.
std::size_t argumentDepth = 0;

// Borrows the text of the current depth for as long as it lives. The pool holds pointers so that
// its growth does not move a text that an outer statement is still using.
class ArgumentBuffer {
public:
    ArgumentBuffer() {
        if (argumentDepth == argumentPool.size()) argumentPool.push_back(std::make_unique<std::string>());
        // The text may still hold an earlier statement's arguments, so the user must overwrite it
        // before reading.
        text_ = argumentPool[argumentDepth++].get();
    }
    // Gives back the depth only; the text keeps its storage for the next statement.
    ~ArgumentBuffer() { --argumentDepth; }
    // A copy would lower the depth twice.
    ArgumentBuffer(const ArgumentBuffer&) = delete;
    ArgumentBuffer& operator=(const ArgumentBuffer&) = delete;
    std::string& Text() { return *text_; }

private:
    std::string* text_ = nullptr;
};

}  // namespace

// What a line's text alone decides, for the command table of one
// generation: whether it does nothing, its command code and argument text,
// or how it assigns.
struct PreparedStatement {
    enum class Kind : std::uint8_t { inert, keyword, assignment };
    Kind kind = Kind::inert;
    // The generation this was prepared for; a different current one makes it stale, as the same
    // word may then have another code.
    std::uint32_t commandTable = 0;
    std::int16_t code = 0;
    std::string arguments;
    // Set for the assignment kind only; the code and arguments belong to the keyword kind.
    std::shared_ptr<const PreparedAssignment> assignment;
};

namespace {

bool IsInertLine(std::string_view line) {
    // Only the very first character counts: an empty line, or one with a blank before the brace,
    // is not inert.
    return !line.empty() && (line[0] == '{' || line[0] == '}' || line[0] == ':');
}

// The command code of the line's first word (0 for none) and where that
// word ends: at the separator, or at the line's end.
std::int16_t KeywordCode(std::string_view line, std::size_t& wordEnd) {
    // The word is measured as written, before it is trimmed.
    wordEnd = StatementSeparator(line);
    if (wordEnd == std::string_view::npos) wordEnd = line.size();
    // A longer word is not looked up and gives 0, which makes the line an assignment.
    return wordEnd > kMaxKeywordLength ? 0 : FindCommandCode(line.substr(0, wordEnd));
}

std::size_t SeparatorAt(std::string_view line, std::size_t wordEnd) {
    // Undoes the replacement made in KeywordCode: for a line of 4 characters without a separator
    // the word ends at 4, which becomes npos again and yields empty arguments.
    return wordEnd < line.size() ? wordEnd : std::string_view::npos;
}

PreparedStatement PrepareStatement(std::string_view line) {
    PreparedStatement statement;
    statement.commandTable = CommandTableGeneration();
    if (IsInertLine(line)) return statement;
    std::size_t wordEnd = 0;
    statement.code = KeywordCode(line, wordEnd);
    if (statement.code != 0) {
        statement.kind = PreparedStatement::Kind::keyword;
        CutStatementArguments(line, SeparatorAt(line, wordEnd), statement.arguments);
    } else {
        statement.kind = PreparedStatement::Kind::assignment;
        statement.assignment = PrepareAssignment(line);
    }
    return statement;
}

std::shared_ptr<const PreparedStatement> PreparedStatementOf(const ScriptLine& line) {
    // The result is stored in the line, so a loop prepares its lines once unless the command table
    // changes.
    if (!line.prepared || line.prepared->commandTable != CommandTableGeneration())
        line.prepared = std::make_shared<const PreparedStatement>(PrepareStatement(line.text));
    return line.prepared;
}

// A command's body on the arguments that `write` puts in its buffer.
template <class Write>
void RunKeywordStatement(std::int16_t code, const Write& write) {
    // Held until the function returns, so a statement started from the message hook gets a buffer
    // of its own.
    ArgumentBuffer arguments;
    write(arguments.Text());
    RunStatementBody(code, arguments.Text());
    if (code == kExitCode) return;
    LetOneMessageThrough();
    EscapeTest();
}

void RunStatement(const PreparedStatement& statement) {
    // Advanced before the body runs, so a jump or a stop set by the body has the last word.
    // Advancing afterwards would skip the target line and spoil the stop value.
    ++Runner().programCounter;
    switch (statement.kind) {
    case PreparedStatement::Kind::inert:
        // No message is let through and no Escape test is made.
        return;
    case PreparedStatement::Kind::keyword:
        // The body receives a text it may alter, so it gets a copy and the prepared arguments stay
        // intact for the next pass.
        RunKeywordStatement(statement.code, [&statement](std::string& arguments) { arguments = statement.arguments; });
        return;
    case PreparedStatement::Kind::assignment:
        // Drops the temporaries of earlier expressions before this one is evaluated.
        ClearExpressionTemps();
        ExecutePreparedAssignment(*statement.assignment);
        EscapeTest();
        LetOneMessageThrough();
        return;
    }
}

}  // namespace

SplitStatementResult SplitStatement(std::string_view line) {
    SplitStatementResult result;
    const std::size_t separator = StatementSeparator(line);
    result.keyword = TrimmedText(separator == std::string_view::npos ? line : line.substr(0, separator));
    CutStatementArguments(line, separator, result.arguments);
    return result;
}

void ExecuteStatement(std::string_view line) {
    std::size_t wordEnd = 0;
    const std::int16_t code = IsInertLine(line) ? 0 : KeywordCode(line, wordEnd);
    if (code == 0) {
        // Inert lines and assignments take this way; the prepared form is used once and not kept.
        RunStatement(PrepareStatement(line));
        return;
    }
    // Run once: a command's arguments are cut straight into its buffer.
    ++Runner().programCounter;
    RunKeywordStatement(code, [line, wordEnd](std::string& arguments) {
        CutStatementArguments(line, SeparatorAt(line, wordEnd), arguments);
    });
}

void ExecuteReceivedStatement(std::string_view line) {
    ScriptContext fresh;
    // The transition lies outside the context, so the swap does not protect it and it is saved
    // separately.
    const PendingTransitionRecord transition = PendingTransition;
    SwapScriptContext(fresh);
    ExecuteStatement(line);
    // The second swap puts the running script back; an error or stop raised by the received
    // statement goes away with the fresh context.
    SwapScriptContext(fresh);
    PendingTransition = transition;
}

// The current statement still finishes. With no error pending the run then ends as an ordinary
// one.
void StopScriptLines() { Runner().programCounter = kStopProgramCounter; }

// Assign to the returned reference to install the hook. Being a local static, it exists at the
// first call, even one made during static initialization.
std::function<void()>& LetOneMessageThroughHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& BuildBlockTablesHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& ClearBlockTablesHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace lv6
