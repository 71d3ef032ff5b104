#pragma once
// Script errors: one pending code, the first raised since the last clear.
// 998 and 999 are stop requests (load a scenario, go to a screen), never
// shown. The runner shows any other code in a Yes/No box naming the line.

#include <cstdint>
#include <string>

namespace lv6 {

inline constexpr std::int16_t kStatementNotAvailable = 1;
inline constexpr std::int16_t kLoadScenarioRequest = 998;
inline constexpr std::int16_t kGotoScreenRequest = 999;
// The message list of the error texts; its entry 10 closes every box.
inline constexpr std::int16_t kScriptErrorMessageList = 6500;
inline constexpr std::int16_t kScriptErrorClosingEntry = 10;

struct ScriptErrorState {
    std::int16_t pending = 0;
};

// Kept only when no code is pending.
void SetScriptError(std::int16_t code);
inline constexpr auto& RaiseScriptError = SetScriptError;
void ClearScriptError();
bool ScriptErrorPending();
std::int16_t PendingScriptError();

// The text of the box for the pending code and the line (index in the
// current line list, and its text).
std::string ScriptErrorText(std::int16_t lineIndex);
// Shows the pending error over the main window; Yes stops the player.
// Returns -1.
std::int16_t ShowScriptError(std::uint16_t scriptId, std::int16_t commandIndex, std::int16_t lineIndex);

}  // namespace lv6
