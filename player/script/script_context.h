#pragma once
// The interpreter's state in one object: the running script's lines,
// program counter, block tables, current object and event name, the
// pending error, the argument slots and expression temporaries, the array
// table. The engine works on the current context; a statement received
// from another player runs in a fresh one and the running one is put back.
//
// Each part of the engine keeps its own state type and declares it in its
// header; this object gathers them.

#include <utility>

namespace lv6 {

struct ScriptContext;

namespace script_context_detail {
// Built before the other static objects and left last; reached inline, as
// the engine asks for it many times a line.
extern ScriptContext theContext;
}  // namespace script_context_detail

// The context in use.
inline ScriptContext& CurrentScriptContext() { return script_context_detail::theContext; }
// Makes `other` the context in use and leaves the one that was in use in
// `other` (swap back to restore).
void SwapScriptContext(ScriptContext& other);
// Puts every part of the current context back to its start.
void ResetScriptContext();

}  // namespace lv6

// The members are added by each part of the engine as it lands (one line
// each: its state type, declared in its own header).
#include "player/script/script_context_parts.h"
