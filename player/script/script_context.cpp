#include "player/script/script_context.h"

namespace lv6 {

// Made before every other static object (constant-initialized where the
// compiler can), so code run while a library loads finds it.
ScriptContext script_context_detail::theContext __attribute__((init_priority(101)));

void SwapScriptContext(ScriptContext& other) {
    using std::swap;
    swap(CurrentScriptContext(), other);
}

void ResetScriptContext() { CurrentScriptContext() = ScriptContext{}; }

}  // namespace lv6
