#include "player/script/script_context.h"

namespace lv6 {
namespace {

// Built before any dynamic initialization and left last: reached with no
// guard, as the engine asks for it many times a line.
constinit ScriptContext context;

ScriptContext& Storage() { return context; }

}  // namespace

ScriptContext& CurrentScriptContext() { return Storage(); }

void SwapScriptContext(ScriptContext& other) {
    using std::swap;
    swap(Storage(), other);
}

void ResetScriptContext() { Storage() = ScriptContext{}; }

}  // namespace lv6
