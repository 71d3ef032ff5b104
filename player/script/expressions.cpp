#include "player/script/expressions.h"

#include "player/script/script_context.h"

namespace lv6 {

std::string& ArgumentSlot(std::size_t n) {
    return CurrentScriptContext().expressions.slots[n < kArgumentSlotCount ? n : kArgumentSlotCount - 1];
}
std::int32_t SplitArguments(std::string&) { return 0; }
void TrimArgumentSlots(std::int32_t) {}
double EvalNumericExpr(std::string&) { return 0; }
double EvalNumericExprNested(std::string_view) { return 0; }
double EvalOperand(std::string_view) { return 0; }
bool EvalName(std::string_view, double&) { return false; }
void ClearExpressionTemps() { CurrentScriptContext().expressions.temps.clear(); }
std::size_t ExpressionTempCount() { return CurrentScriptContext().expressions.temps.size(); }
const ExpressionTemp* ExpressionTempAt(std::size_t k) {
    auto& temps = CurrentScriptContext().expressions.temps;
    return k < temps.size() ? &temps[k] : nullptr;
}

}  // namespace lv6
