#include "player/script/script_runner.h"

#include "player/script/script_context.h"

namespace lv6 {

bool PrepareScriptLines(std::uint16_t, std::int16_t, std::int16_t, std::string_view) { return false; }
void PrepareLinesFromText(std::string_view) {}
void KeepEventSection(std::int16_t, std::string_view) {}
std::string EventSectionLine(std::int16_t, std::string_view) { return {}; }
std::int16_t ScriptLineCount() { return static_cast<std::int16_t>(CurrentScriptContext().runner.lines.size()); }
const ScriptLine& ScriptLineAt(std::int32_t) {
    static const ScriptLine none;
    return none;
}
const ScriptLine& LastScriptLine() { return ScriptLineAt(0); }
void ClearScriptLines() { CurrentScriptContext().runner.lines.clear(); }
std::int16_t RunScript(std::uint16_t, std::int16_t, std::int16_t, std::int16_t, std::string_view) { return -1; }
std::int16_t RunPreparedLines(std::uint16_t, std::int16_t, std::int16_t, std::string_view) { return -1; }
SplitStatementResult SplitStatement(std::string_view) { return {}; }
void ExecuteStatement(std::string_view) {}
void ExecuteReceivedStatement(std::string_view) {}
void StopScriptLines() { CurrentScriptContext().runner.programCounter = kStopProgramCounter; }
void RefreshScreen() {}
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
