#include "player/script/script_context.h"

namespace lv6 {

constinit ScriptContext script_context_detail::theContext;

void SwapScriptContext(ScriptContext& other) {
    using std::swap;
    swap(CurrentScriptContext(), other);
}

void ResetScriptContext() { CurrentScriptContext() = ScriptContext{}; }

}  // namespace lv6
