#pragma once
// The parts of the interpreter's state (see script_context.h).

namespace lv6 {

struct ScriptContext {
};

}  // namespace lv6
