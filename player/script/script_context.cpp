#include "player/script/script_context.h"

namespace lv6 {
namespace {

ScriptContext& Storage() {
    static ScriptContext context;
    return context;
}

}  // namespace

ScriptContext& CurrentScriptContext() { return Storage(); }

void SwapScriptContext(ScriptContext& other) {
    using std::swap;
    swap(Storage(), other);
}

void ResetScriptContext() { Storage() = ScriptContext{}; }

}  // namespace lv6
