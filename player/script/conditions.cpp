#include "player/script/conditions.h"

namespace lv6 {

bool EvalCondition(std::string&) { return false; }
bool EvalComparison(std::string&) { return false; }
bool ParenthesesBalanced(std::string_view) { return true; }
void ProtectOperatorWords(std::string&) {}
void RestoreOperatorWords(std::string&) {}
bool ConditionKeyword(std::string_view, std::uint8_t&) { return false; }
bool SplitAtOperator(std::string_view, std::string_view, std::int16_t&) { return false; }
bool CompareNumbers(std::string_view, std::string_view, std::int16_t) { return false; }
bool CompareTexts(std::string_view, std::string_view, std::int16_t) { return false; }

}  // namespace lv6
