#include "player/script/string_expressions.h"

#include "player/model/number_text.h"
#include "player/model/seams.h"

namespace lv6 {

StringSystemHooks& TheStringSystemHooks() {
    static StringSystemHooks hooks;
    return hooks;
}

std::string ScriptNumberText(double value) {
    std::string text = DoubleToText(value, DecimalCount);
    if (text.size() > kStringResultLimit) text.resize(kStringResultLimit);
    return text;
}

std::string StringValueOfPart(std::string_view part) { return std::string(part); }

std::string EvalStringExpr(std::string_view text) { return std::string(text); }

std::string EvalStringExprNested(std::string_view text) { return EvalStringExpr(text); }

}  // namespace lv6
