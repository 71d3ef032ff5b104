#include "player/script/statement_registry.h"

#include "player/script/script_errors.h"

namespace lv6 {

void RegisterStatement(std::int16_t, StatementBody) {}
void RegisterNoBodyStatement(std::int16_t) {}
bool HasStatementBody(std::int16_t) { return false; }
void RunStatementBody(std::int16_t, std::string&) { SetScriptError(kStatementNotAvailable); }
void RegisterEngineStatements() {}

}  // namespace lv6
