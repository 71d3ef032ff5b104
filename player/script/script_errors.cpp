/*
 * Keeps one pending error code in the current script context and turns it into the box the user
 * sees. The runner clears the code when a run starts, looks at it after a statement and, for an
 * ordinary error, calls ShowScriptError while the script's lines are still in place.
 */
#include "player/script/script_errors.h"

#include "player/script/script_runner.h"

#include "player/model/message_table.h"
#include "player/runtime/player_state.h"
#include "player/script/script_context.h"
#include "player/toolbox/user.h"

namespace lv6 {

void SetScriptError(std::int16_t code) {
    auto& error = CurrentScriptContext().runner.error;
    // The first code wins: if 19 is pending and 999 is raised after it, 19 stays.
    if (error.pending == 0) error.pending = code;
}

void ClearScriptError() { CurrentScriptContext().runner.error.pending = 0; }

bool ScriptErrorPending() { return CurrentScriptContext().runner.error.pending != 0; }

std::int16_t PendingScriptError() { return CurrentScriptContext().runner.error.pending; }

std::string ScriptErrorText(std::int16_t lineIndex) {
    const std::string description = GetMessageText(PendingScriptError(), kScriptErrorMessageList);
    const std::string closing = GetMessageText(kScriptErrorClosingEntry, kScriptErrorMessageList);
    const std::string line = ScriptLineCount() > 0 ? ScriptLineAt(lineIndex).text : std::string();
    return description + "\nLine : " + std::to_string(lineIndex) + "     " + line + "\n" + closing;
}

std::int16_t ShowScriptError(std::uint16_t /*scriptId*/, std::int16_t /*commandIndex*/, std::int16_t lineIndex) {
    tbx::MessageBoxRequest request;
    request.text = ScriptErrorText(lineIndex);
    request.buttons = tbx::MessageButtons::YesNo;
    request.icon = tbx::MessageIcon::Question;
    request.overMainWindow = true;
    // Yes only sets the quit flag; the return value is the same for either answer.
    if (tbx::User().ShowMessageBox(request) == tbx::kAnswerYes) QuitRequested = 1;
    return -1;
}

}  // namespace lv6
