#include "player/script/blocks.h"

#include "player/script/script_context.h"

namespace lv6 {

const BlockTables& CurrentBlockTables() { return CurrentScriptContext().blocks; }
void BuildBlockTables() {}
void BuildIfTable() {}
void BuildForTable() {}
void BuildSwitchTable() {}
void ClearBlockTables() {}

void RegisterBlockStatements() {}

}  // namespace lv6
