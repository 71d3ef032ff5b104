#include "player/script/script_errors.h"

#include "player/script/script_context.h"

namespace lv6 {

void SetScriptError(std::int16_t code) {
    auto& error = CurrentScriptContext().runner.error;
    if (error.pending == 0) error.pending = code;
}
void ClearScriptError() { CurrentScriptContext().runner.error.pending = 0; }
bool ScriptErrorPending() { return CurrentScriptContext().runner.error.pending != 0; }
std::int16_t PendingScriptError() { return CurrentScriptContext().runner.error.pending; }
std::string ScriptErrorText(std::int16_t) { return {}; }
std::int16_t ShowScriptError(std::uint16_t, std::int16_t, std::int16_t) { return -1; }

}  // namespace lv6
