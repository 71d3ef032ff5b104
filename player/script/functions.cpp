#include "player/script/functions.h"

#include "player/script/script_context.h"

namespace lv6 {

bool EvalFunction(std::string_view, double&) { return false; }
std::uint16_t GetLastErrorCode() { return CurrentScriptContext().expressions.lastErrorCode; }
void SetLastErrorCode(std::uint16_t code) { CurrentScriptContext().expressions.lastErrorCode = code; }

}  // namespace lv6
