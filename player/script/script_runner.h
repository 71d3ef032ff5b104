#pragma once
// The script runner: a script's text cut into numbered lines (an object
// script keeps only the section of the event that fired), then run line by
// line, the keyword of each looked up in the command table and its body
// run, any other line assigned. Between two statements the periodic tasks
// run and one waiting window message is let through.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/script/script_errors.h"

namespace lv6 {

inline constexpr std::uint16_t kStopProgramCounter = 65535;
// Longer texts prepare no line (a signed 16-bit length).
inline constexpr std::size_t kMaxPreparedTextLength = 32766;
// A first word longer than that is no keyword.
inline constexpr std::size_t kMaxKeywordLength = 259;

struct PreparedStatement;

struct ScriptLine {
    std::uint16_t number = 0;  // physical line, from 0
    std::string text;          // trimmed, comment removed
    // How the dispatcher reads the text, made when the line first runs and
    // kept for the next time (a loop's lines run again and again).
    mutable std::shared_ptr<const PreparedStatement> prepared;
};

// The runner's part of the interpreter state.
struct RunnerState {
    std::vector<ScriptLine> lines;
    std::uint16_t programCounter = 0;
    // Index of the line being run (what an error box names).
    std::int16_t runningLine = 0;
    std::int16_t currentObject = -1;  // MySelf
    std::string eventName;
    // The status scripts read as LastErrorCode.
    std::int16_t lastErrorCode = 0;
    ScriptErrorState error;
};

// --- Lines ----------------------------------------------------------------

// Fills the current line list from the script (false when there is none).
bool PrepareScriptLines(std::uint16_t scriptId, std::int16_t commandIndex, std::int16_t eventKind,
                        std::string_view eventName);
// The current line list from a text, cut as a script's (up to its first
// zero byte); nothing when the text is longer than kMaxPreparedTextLength.
void PrepareLinesFromText(std::string_view text);
// Keeps only the section of the event kind (every line for kinds without
// one).
void KeepEventSection(std::int16_t eventKind, std::string_view eventName);
// The section line of an event kind, empty when the kind keeps everything.
std::string EventSectionLine(std::int16_t eventKind, std::string_view eventName);

std::int16_t ScriptLineCount();
// The line at the index, the last one at or past the end.
const ScriptLine& ScriptLineAt(std::int32_t index);
const ScriptLine& LastScriptLine();
void ClearScriptLines();

// --- Running --------------------------------------------------------------

// -1: nothing further; -2: load the requested scenario; else the screen to
// go to.
std::int16_t RunScript(std::uint16_t scriptId, std::int16_t commandIndex, std::int16_t objectIndex,
                       std::int16_t eventKind, std::string_view eventName);
// Runs the lines already prepared (steps 3 to 10 of a run).
std::int16_t RunPreparedLines(std::uint16_t scriptId, std::int16_t commandIndex, std::int16_t objectIndex,
                              std::string_view eventName);

// The keyword and the argument text of a statement line.
struct SplitStatementResult {
    std::string keyword;
    std::string arguments;
};
SplitStatementResult SplitStatement(std::string_view line);

void ExecuteStatement(std::string_view line);
// A statement sent by another player, run alone in a fresh context; the
// running script's context is put back afterwards.
void ExecuteReceivedStatement(std::string_view line);
// The running script runs no further line.
void StopScriptLines();

// Redraws the screen from its instances (used when a script ends with the
// screen refresh switched off).
void RefreshScreen();

// Host hooks: letting one waiting window message through (installed by the
// shell); the block tables (built and emptied by the block statements).
std::function<void()>& LetOneMessageThroughHook();
std::function<void()>& BuildBlockTablesHook();
std::function<void()>& ClearBlockTablesHook();

}  // namespace lv6
