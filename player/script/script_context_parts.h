#pragma once
// The parts of the interpreter's state (see script_context.h).

#include "player/script/expressions.h"

namespace lv6 {

struct ScriptContext {
    ExpressionState expressions;
};

}  // namespace lv6
