#include "player/script/functions.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/model/define_lines.h"
#include "player/model/number_utils.h"
#include "player/script/expressions.h"
#include "player/script/script_context.h"
#include "player/script/script_text.h"

namespace lv6 {
namespace {

struct CallArguments {
    std::vector<const ExpressionTemp*> items;
    double Value(std::size_t i) const { return i < items.size() ? items[i]->value : 0.0; }
};

// What follows the name, trimmed: #k gives the group of temporary k.
CallArguments ArgumentsAfter(std::string_view operand, std::size_t nameLength) {
    CallArguments arguments;
    std::string rest(operand.substr(std::min(nameLength, operand.size())));
    TrimWhiteSpace(rest);
    if (rest.size() < 2 || rest[0] != '#') return arguments;
    char* end = nullptr;
    const unsigned long k = std::strtoul(rest.c_str() + 1, &end, 10);
    if (end == rest.c_str() + 1) return arguments;
    const ExpressionTemp* last = ExpressionTempAt(k);
    if (last == nullptr) return arguments;
    for (std::size_t i = last->groupFirst; i <= k; ++i) arguments.items.push_back(ExpressionTempAt(i));
    return arguments;
}

using Body = double (*)(const CallArguments&);

struct Function {
    std::string_view name;
    Body body;  // null: recognised, not built in this player yet (0)
};

double Unary(const CallArguments& a, double (*f)(double)) { return f(a.Value(0)); }

double RandBody(const CallArguments& a) {
    if (a.items.size() != 2) return 0;
    const double low = a.Value(0);
    const double high = a.Value(1);
    const double r = NextRandom() / 32768.0;
    return std::trunc(low + (high + 1 - low) * r);
}

// The order decides which name wins when one begins another.
const std::array<Function, 44> kFunctions = {{
    {"CreateList", nullptr},
    {"GetListCount", nullptr},
    {"CreateLayer", nullptr},
    {"Integer", [](const CallArguments& a) { return std::trunc(a.Value(0)); }},
    {"Cos", [](const CallArguments& a) { return Unary(a, [](double x) { return std::cos(x); }); }},
    {"LastEventMouseH", nullptr},
    {"LastEventMouseV", nullptr},
    {"FindLayerByName", nullptr},
    {"LayerExist", nullptr},
    {"IsPointInObject", nullptr},
    {"real", [](const CallArguments&) { return 2.0; }},
    {"string", [](const CallArguments&) { return 4.0; }},
    {"CtrlDown", nullptr},
    {"ShiftDown", nullptr},
    {"AltDown", nullptr},
    {"ldb_getlinecount", nullptr},
    {"ldb_search", nullptr},
    {"EffectExist", nullptr},
    {"FileExist", nullptr},
    {"GetFileSize", nullptr},
    {"ScreenExist", nullptr},
    {"FindText", nullptr},
    {"Sin", [](const CallArguments& a) { return Unary(a, [](double x) { return std::sin(x); }); }},
    {"IsObjectScript", nullptr},
    {"GetMediaWidth", nullptr},
    {"GetMediaHeight", nullptr},
    {"Rand", RandBody},
    {"Tan", [](const CallArguments& a) { return Unary(a, [](double x) { return std::tan(x); }); }},
    {"ACos", [](const CallArguments& a) { return Unary(a, [](double x) { return std::acos(x); }); }},
    {"ASin", [](const CallArguments& a) { return Unary(a, [](double x) { return std::asin(x); }); }},
    {"ATan", [](const CallArguments& a) { return Unary(a, [](double x) { return std::atan(x); }); }},
    {"Exp", [](const CallArguments& a) { return Unary(a, [](double x) { return std::exp(x); }); }},
    {"Log", [](const CallArguments& a) { return Unary(a, [](double x) { return std::log(x); }); }},
    {"Abs", [](const CallArguments& a) { return Unary(a, [](double x) { return std::fabs(x); }); }},
    {"VarExist", nullptr},
    {"StyleExist", nullptr},
    {"Trunc", [](const CallArguments& a) { return std::trunc(a.Value(0)); }},
    {"Sqrt", [](const CallArguments& a) { return Unary(a, [](double x) { return std::sqrt(x); }); }},
    {"ObjectOverlap", nullptr},
    {"ObjectBefore", nullptr},
    {"ObjectBehind", nullptr},
    {"ObjectExist", nullptr},
    {"ObjectInScreen", nullptr},
    {"LastErrorCode", [](const CallArguments&) { return static_cast<double>(GetLastErrorCode()); }},
}};

}  // namespace

bool EvalFunction(std::string_view operand, double& value) {
    for (const Function& function : kFunctions) {
        if (!StartsWithNoCase(function.name, operand)) continue;
        value = function.body != nullptr ? function.body(ArgumentsAfter(operand, function.name.size())) : 0.0;
        return true;
    }
    return false;
}

std::uint16_t GetLastErrorCode() {
    return static_cast<std::uint16_t>(CurrentScriptContext().runner.lastErrorCode);
}
void SetLastErrorCode(std::uint16_t code) {
    CurrentScriptContext().runner.lastErrorCode = static_cast<std::int16_t>(code);
}

}  // namespace lv6
