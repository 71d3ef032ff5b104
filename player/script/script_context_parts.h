#pragma once
// The parts of the interpreter's state (see script_context.h).

#include "player/script/blocks.h"
#include "player/script/expressions.h"
#include "player/script/script_runner.h"

namespace lv6 {

struct ScriptContext {
    RunnerState runner;
    ExpressionState expressions;
    BlockTables blocks;
};

}  // namespace lv6
