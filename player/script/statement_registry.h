#pragma once
// The bodies of the script statements by command code (1 to 269). A code
// without a body raises script error 1: the statement is not available in
// this player, so no line is silently skipped.

#include <cstdint>
#include <functional>
#include <string>

namespace lv6 {

// A body gets the statement's argument text, which it may change.
using StatementBody = std::function<void(std::string& arguments)>;

// Replaces the body of the code (1 to 269; others are ignored).
void RegisterStatement(std::int16_t code, StatementBody body);
// A code whose line does nothing beyond the runner's own steps.
void RegisterNoBodyStatement(std::int16_t code);
bool HasStatementBody(std::int16_t code);
// Runs the code's body, or raises error 1 when it has none.
void RunStatementBody(std::int16_t code, std::string& arguments);
// Every body built so far, registered again (tests put the table back).
void RegisterEngineStatements();

}  // namespace lv6
