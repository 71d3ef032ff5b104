#pragma once
// The object tests that open a block (IfObject and its overlap and order
// forms), the simple loop (StartLoop, ExitLoop, EndLoop) and GotoLabel: each
// moves the program counter by scanning the running script's lines.

namespace lv6 {

void RegisterObjectTestStatements();

}  // namespace lv6
